// The software back end over a recording rasterizer table: the walk of the command
// list (jump modes, calls, counts, its ends), the quads of each command kind at both
// render sizes, the routine chosen for every kind of texture and flat command in 8
// and 16 bits, the colour matching, and the silhouette copies.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lorvantis/ddraw/frame.h"
#include "lorvantis/ddraw/soft.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/vreg.h"
#include "tests/lorvantis/support/call_recorder.h"

using namespace lorv;

namespace {

// One recorded rasterizer call. The pointed-at quad, points and texture are copied by value, so a
// test can inspect them after the walk has returned. Fields a routine does not receive keep their
// defaults, and slot stays -1 until a recording routine sets it.
struct Call {
  int slot = -1;
  ScreenQuad quad{};
  ScreenPoint a{}, b{};
  uint32_t colour = 0, second = 0;
  plat::dize::Texture texture{};
  std::vector<uint8_t> texels;  // a copy of what the texture pointed at
  int flip = -1;
};
std::vector<Call> g_calls;
uint8_t g_texels[1024];

// Each N makes a distinct function, which is how a recorded call reveals the table entry it came
// through. The target pointer and the pitch are ignored, so nothing is ever drawn.
template <int N>
void quadSlot(uint8_t*, int32_t, const ScreenQuad* q, uint32_t colour) {
  Call c;
  c.slot = N;
  c.quad = *q;
  c.colour = colour;
  g_calls.push_back(c);
}
template <int N>
void lineSlot(uint8_t*, int32_t, const ScreenPoint* a, const ScreenPoint* b, uint32_t colour) {
  Call c;
  c.slot = N;
  c.a = *a;
  c.b = *b;
  c.colour = colour;
  g_calls.push_back(c);
}
template <int N>
void texturedSlot(uint8_t*, int32_t, const ScreenQuad* q, const plat::dize::Texture* t, int32_t flip) {
  Call c;
  c.slot = N;
  c.quad = *q;
  c.texture = *t;
  // Slots 23 to 26 are the 16-bit textured entries with two bytes per texel, and 11 to 14 are the
  // 8-bit ones with one. The entry numbers must keep this split, or the copy below would take the
  // wrong number of bytes.
  const size_t bytes = size_t(t->width) * t->height * (N >= 23 ? 2 : 1);
  const auto* p = static_cast<const uint8_t*>(t->pixels);
  // The texels are copied during the call because silhouettes share one buffer, which the next
  // silhouette overwrites.
  c.texels.assign(p, p + bytes);
  c.flip = flip;
  g_calls.push_back(c);
}
void specialSlot(uint8_t*, int32_t, const ScreenQuad* q, uint32_t first, uint32_t second) {
  Call c;
  c.slot = 22;
  c.quad = *q;
  c.colour = first;
  c.second = second;
  g_calls.push_back(c);
}

// Replaces the drawing entries of both depths at once, so a test can switch g_ColorDepth alone. It
// has to follow Soft_InitRasterizer, which sets up the table. A 16-bit entry is numbered 12 above
// its 8-bit counterpart, for example 8 and 20 for flat quads; specialFlat16, number 22, has no
// 8-bit counterpart here.
void installRecorder() {
  plat::dize::RasterTable& t = g_RasterTable;
  t.line8 = lineSlot<4>;
  t.polyline8 = quadSlot<5>;
  t.flat8 = quadSlot<8>;
  t.flatMesh8 = quadSlot<9>;
  t.textured8 = texturedSlot<11>;
  t.texturedTransparent8 = texturedSlot<12>;
  t.texturedMesh8 = texturedSlot<13>;
  t.texturedMeshTransparent8 = texturedSlot<14>;
  t.line16 = lineSlot<16>;
  t.polyline16 = quadSlot<17>;
  t.flat16 = quadSlot<20>;
  t.flatMesh16 = quadSlot<21>;
  t.specialFlat16 = specialSlot;
  t.textured16 = texturedSlot<23>;
  t.texturedTransparent16 = texturedSlot<24>;
  t.texturedMesh16 = texturedSlot<25>;
  t.texturedMeshTransparent16 = texturedSlot<26>;
}

// Compares the corners a, b, c and d as x, y pairs by reading on from a.x. This relies on the
// eight 16-bit coordinates lying one after another in ScreenQuad, and the list must not hold more
// than eight values.
bool sameQuad(const ScreenQuad& q, std::initializer_list<int> xy) {
  const int16_t* v = &q.a.x;
  int i = 0;
  for (int c : xy) {
    if (v[i++] != c) return false;
  }
  return true;
}

// Gives each test an empty command list whose head is slot 0 and whose end is slot 1. Tests put
// their commands from slot 2 on and set the head's link to 8 to reach them. The list, tables and
// mode variables are globals, so they are set up again for every test.
class SoftBackEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    lorvtest::resetFrontEnd();
    g_ColorDepth = 8;
    g_RenderHiRes = 0;
    Soft_InitRasterizer(320, 240, 8);
    // The recorder goes in after the initialisation, otherwise the real routines would be called
    // in place of the recording ones.
    installRecorder();
    g_calls.clear();
    std::memset(g_TextureTable, 0, sizeof g_TextureTable);
    std::memset(g_BasePalette, 0, sizeof g_BasePalette);
    list_ = g_CommandList.command;
    for (int i = 0; i < kCommandSlots; ++i) list_[i] = DrawCommand{};
    list_[0].control = kCommandHead;
    // A link is four times the slot number, so 4 means slot 1.
    list_[0].link = 4;  // straight to the end
    list_[1].control = kCommandEnd;
  }
  void TearDown() override {
    g_ColorDepth = 8;
    g_RenderHiRes = 1;
    // Entries may point at pixels owned by a test's local variables, which are gone by now;
    // clearing the table keeps such pointers from reaching the next test.
    std::memset(g_TextureTable, 0, sizeof g_TextureTable);
  }
  // Puts a command of `type` at `slot` with jump mode `mode` and a link to `next`;
  // `extra` adds control bits (zoom point, flip).
  DrawCommand& at(int slot, uint16_t type, int next, uint16_t extra = 0, int mode = 1) {
    DrawCommand& c = list_[slot];
    c = DrawCommand{};
    // The type is in the low four bits, the flip code in bits 4 and 5, the zoom point in bits 8 to
    // 11 and the jump mode from bit 12 up. The default mode 1 draws and then follows the link.
    c.control = uint16_t((mode << 12) | extra | type);
    c.link = uint16_t(4 * next);
    return c;
  }
  int32_t walk() { return Soft_RunCommandList(list_, g_TextureTable, target_, 320); }
  void depth16() {
    g_ColorDepth = 16;
    Soft_InitRasterizer(320, 240, 16);
    installRecorder();
  }

  DrawCommand* list_ = nullptr;
  // Sixteen bytes are enough, despite the pitch of 320, only because the recording routines never
  // write to the target.
  uint8_t target_[16] = {};
  lorvtest::CallRecorder recorder_;
};

TEST_F(SoftBackEnd, TheWalkCountsCommandsAndFollowsItsJumps) {
  // The head is counted and the end command is not, so the shortest list gives 1. The other counts
  // in these tests follow from that.
  EXPECT_EQ(walk(), 1) << "the head straight to the end";
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(Soft_RunCommandList(nullptr, g_TextureTable, target_, 320), 0);
  // Types without a handler are counted and draw nothing.
  list_[0].link = 8;
  // Nine commands fill slots 2 to 10, each linking to the next. The tenth, in slot 11, links back
  // to the end in slot 1.
  int slot = 2;
  for (uint16_t type : {3, 7, 8, 9, 11, 12, 13, 14, 15}) {
    at(slot, type, slot + 1);
    ++slot;
  }
  at(slot, 8, 1);
  EXPECT_EQ(walk(), 1 + 10);
  EXPECT_TRUE(g_calls.empty());
  // Jump modes 4-7 are counted, not drawn; mode 0 goes on in memory.
  at(2, 4, 0, 0, 4);  // mode 4 (0 without drawing): on to slot 3
  at(3, 4, 5, 0, 5);  // mode 5 (1 without drawing): to slot 5
  at(5, 4, 0, 0, 0);  // mode 0, drawn: on to slot 6
  at(6, 4, 1);
  // The five are the head and slots 2, 3, 5 and 6. Slot 4 still holds a command from the loop
  // above, but mode 5 jumps over it.
  EXPECT_EQ(walk(), 5);
  EXPECT_EQ(g_calls.size(), 2u) << "slots 5 and 6 drew";
}

TEST_F(SoftBackEnd, CallsReturnAndAReturnWithoutACallEndsTheWalk) {
  // Head -> 2 (call 10) ... 10 -> 11 (return) -> 3 -> end.
  list_[0].link = 8;
  at(2, 4, 10, 0, 2);  // mode 2: call
  at(10, 4, 11);
  at(11, 4, 0, 0, 3);  // mode 3: return to slot 3
  at(3, 4, 1);
  // The head and slots 2, 10, 11 and 3 are counted. The last four all draw, so a call and a return
  // draw their own command before they jump.
  EXPECT_EQ(walk(), 5);
  ASSERT_EQ(g_calls.size(), 4u);
  // A return before any call: the walk ends there, the return counted.
  g_calls.clear();
  at(2, 4, 0, 0, 3);
  EXPECT_EQ(walk(), 2);
  // The return command is still drawn before the walk finds that it has nowhere to go back to.
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(SoftBackEnd, LinksPastTheBufferAndLoopsEndTheWalk) {
  list_[0].link = 8;
  at(2, 4, 0);
  list_[2].link = 4 * kCommandSlots;  // past the buffer
  EXPECT_EQ(walk(), 2);
  at(2, 4, 2);  // links to itself
  // A loop never reaches the end command, so the limit on commands per walk is what stops it.
  EXPECT_EQ(walk(), kMaxCommandsPerWalk);
  // The last slot going on in memory ends too.
  list_[0].link = uint16_t(4 * (kCommandSlots - 1));
  // Mode 0 with type 3, which has no handler: the next command in memory would lie outside the
  // list, so the walk stops after counting the head and this slot.
  list_[kCommandSlots - 1].control = 0x0003;
  EXPECT_EQ(walk(), 2);
}

TEST_F(SoftBackEnd, NormalSpritesAtBothRenderSizes) {
  g_TextureTable[1] = TextureEntry{16, 16, g_texels, 0, 0};
  list_[0].link = 8;
  DrawCommand& c = at(2, 0, 1);
  // The output x is the command's x less 16, so 16 lands on the left edge. The size bytes 2 and 16
  // both come out as 16 pixels, one of them counting in steps of eight.
  c.ax = 16, c.ay = 0, c.size = 0x0210, c.texture = 1;
  walk();
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_TRUE(sameQuad(g_calls[0].quad, {0, 0, 16, 0, 16, 16, 0, 16}));
  // The same command is walked again, so the render size is read on each walk and not stored in
  // the list. Positions and sizes both double.
  g_RenderHiRes = 1;
  g_calls.clear();
  walk();
  EXPECT_TRUE(sameQuad(g_calls[0].quad, {0, 0, 32, 0, 32, 32, 0, 32}));
}

TEST_F(SoftBackEnd, ScaledZoomedAndDistortedQuads) {
  g_TextureTable[1] = TextureEntry{4, 4, g_texels, 0, 0};
  struct Case {
    // For type 1, zoom 0 takes a and c as opposite corners and ignores b. Otherwise b holds the
    // width and height, and the zoom code says where a lies: its low two bits place it
    // horizontally and the next two vertically, with 1 for left or top, 2 for the centre and 3 for
    // right or bottom. Code 3, with no vertical part, is handled like 5.
    uint16_t type, zoom;
    int16_t ax, ay, bx, by, cx, cy, dx, dy;
    // Zoom 10 with size 21 by 11 shows the rounding. The x of 100 becomes 84, and half of 21 is
    // cut to 10, giving 74 to 94; half of 11 is cut to 5, giving 45 to 55 around 50. Type 2 uses
    // all four corners, and -6 shows that points left of the screen are passed on unclipped.
    std::initializer_list<int> quad;  // output at 320 x 240
  } cases[] = {
      {1, 0, 20, 10, 99, 99, 40, 30, 0, 0, {4, 10, 24, 10, 24, 30, 4, 30}},
      {1, 5, 100, 50, 20, 10, 0, 0, 0, 0, {84, 50, 104, 50, 104, 60, 84, 60}},
      {1, 6, 100, 50, 20, 10, 0, 0, 0, 0, {74, 50, 94, 50, 94, 60, 74, 60}},
      {1, 7, 100, 50, 20, 10, 0, 0, 0, 0, {64, 50, 84, 50, 84, 60, 64, 60}},
      {1, 9, 100, 50, 20, 10, 0, 0, 0, 0, {84, 45, 104, 45, 104, 55, 84, 55}},
      {1, 10, 100, 50, 21, 11, 0, 0, 0, 0, {74, 45, 94, 45, 94, 55, 74, 55}},  // odd sizes lose a pixel
      {1, 15, 100, 50, 20, 10, 0, 0, 0, 0, {64, 40, 84, 40, 84, 50, 64, 50}},
      {1, 13, 100, 50, 20, 10, 0, 0, 0, 0, {84, 40, 104, 40, 104, 50, 84, 50}},
      {1, 3, 100, 50, 20, 10, 0, 0, 0, 0, {84, 50, 104, 50, 104, 60, 84, 60}},
      {2, 0, 16, 0, 30, 5, 25, 40, 10, 30, {0, 0, 14, 5, 9, 40, -6, 30}},
  };
  list_[0].link = 8;
  for (const Case& k : cases) {
    DrawCommand& c = at(2, k.type, 1, uint16_t(k.zoom << 8));
    c.texture = 1;
    c.ax = k.ax, c.ay = k.ay, c.bx = k.bx, c.by = k.by, c.cx = k.cx, c.cy = k.cy, c.dx = k.dx, c.dy = k.dy;
    g_calls.clear();
    walk();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_TRUE(sameQuad(g_calls[0].quad, k.quad)) << "type " << k.type << " zoom " << k.zoom;
  }
}

TEST_F(SoftBackEnd, TheLocalOriginMovesLaterCommandsOfTheWalkOnly) {
  list_[0].link = 8;
  DrawCommand& o = at(2, 10, 3);
  // The origin is added before the 16 is taken off: the line's start (16, 7) becomes 16 + 5 - 16 =
  // 5 and 7 - 7 = 0.
  o.ax = 5, o.ay = -7;
  DrawCommand& line = at(3, 6, 1);
  line.ax = 16, line.ay = 7, line.bx = 26, line.by = 17;
  walk();
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].slot, 4);
  EXPECT_EQ(g_calls[0].a.x, 5);
  EXPECT_EQ(g_calls[0].a.y, 0);
  EXPECT_EQ(g_calls[0].b.x, 15);
  EXPECT_EQ(g_calls[0].b.y, 10);
  // The next walk starts from (0, 0) again.
  list_[0].link = 12;
  g_calls.clear();
  walk();
  EXPECT_EQ(g_calls[0].a.x, 0);
  EXPECT_EQ(g_calls[0].a.y, 7);
  // Coordinates wrap in 16 bits.
  g_RenderHiRes = 1;
  line.ax = 32767;
  g_calls.clear();
  walk();
  // 32751 doubled is 65502, which reads as -34 in a signed 16-bit coordinate.
  EXPECT_EQ(g_calls[0].a.x, int16_t(uint16_t((32767 - 16) << 1)));
}

TEST_F(SoftBackEnd, TexturedCommandsPickTheirRoutine) {
  static const uint8_t texels8[4] = {0, 3, 4, 0};
  static const uint16_t texels16[4] = {0, 0x1234, 0x4321, 0};
  g_BasePalette[9] = PaletteColour{248, 248, 248, 0};  // white for the silhouettes
  // The exclusive-or gives each 15-bit colour a different value from its own, so a colour handed
  // over without going through the table fails the comparison.
  for (int i = 0; i < 65536; ++i) Colour16Table[i] = uint16_t(i ^ 0x5A5A);
  struct Case {
    int depth;
    // Bit 0 picks the routines that leave texel 0 undrawn. Bit 1 replaces the texture by a flat
    // fill and wins over bit 0, the mesh mode and the silhouette colour: value 255 in 8 bits, and
    // the two-colour routine in 16 bits.
    uint32_t flags;
    bool mesh;
    // Without bit 0 the silhouette is a solid shape, so a flat quad is enough. With it the texels
    // are recoloured and the transparent routine keeps the outline.
    bool silhouette;
    int slot;
    uint32_t colour;    // flat routines: the colour handed over
    int silhouetteOf;   // textured silhouettes: the value of the recoloured texels (0 none)
  } cases[] = {
      {8, 0, false, false, 11, 0, 0},   {8, 1, false, false, 12, 0, 0},   {8, 0, true, false, 13, 0, 0},
      {8, 1, true, false, 14, 0, 0},    {8, 2, false, false, 8, 255, 0},  {8, 3, true, true, 8, 255, 0},
      {8, 0, false, true, 8, 9, 0},     {8, 0, true, true, 9, 9, 0},      {8, 1, false, true, 12, 0, 9},
      {8, 1, true, true, 14, 0, 9},     {16, 0, false, false, 23, 0, 0},  {16, 1, false, false, 24, 0, 0},
      {16, 0, true, false, 25, 0, 0},   {16, 1, true, false, 26, 0, 0},   {16, 2, true, false, 22, 0x7C00 ^ 0x5A5A, 0},
      {16, 0, false, true, 20, 0x7FFF ^ 0x5A5A, 0}, {16, 0, true, true, 21, 0x7FFF ^ 0x5A5A, 0},
      {16, 1, false, true, 24, 0, 0x7FFF ^ 0x5A5A}, {16, 1, true, true, 26, 0, 0x7FFF ^ 0x5A5A},
  };
  for (const Case& k : cases) {
    g_ColorDepth = k.depth;
    const void* pixels = k.depth == 16 ? static_cast<const void*>(texels16) : texels8;
    g_TextureTable[5] = TextureEntry{2, 2, pixels, k.flags, 0};
    list_[0].link = 8;
    DrawCommand& c = at(2, 0, 1, 0x0020);  // flip code 2
    c.texture = 5;
    c.size = 0x0102;
    c.ax = 16;
    c.drawMode = k.mesh ? 0x0100 : 0;
    // The command colour 0xFBB4 is what asks for a silhouette. The other value must have no effect
    // on a textured command.
    c.colour = k.silhouette ? 0xFBB4 : 0x1234;
    g_calls.clear();
    walk();
    ASSERT_EQ(g_calls.size(), 1u) << k.depth << "/" << k.flags << "/" << k.mesh << "/" << k.silhouette;
    const Call& call = g_calls[0];
    EXPECT_EQ(call.slot, k.slot) << k.depth << "/" << k.flags << "/" << k.mesh << "/" << k.silhouette;
    if (k.slot == 22) {
      // The second colour of the two-colour routine is white through the table, next to the blue
      // 0x7C00 as the first.
      EXPECT_EQ(call.second, 0x7FFFu ^ 0x5A5A);
    }
    if (k.slot == 8 || k.slot == 9 || k.slot == 20 || k.slot == 21 || k.slot == 22) {
      EXPECT_EQ(call.colour, k.colour) << "slot " << k.slot;
      // Flat routines get no texture and no flip code, so the checks below do not apply to them.
      continue;
    }
    EXPECT_EQ(call.flip, 2);
    if (k.silhouetteOf) {
      EXPECT_EQ(call.texture.pixels, static_cast<const void*>(g_SilhouetteBuffer));
      if (k.depth == 8) {
        EXPECT_EQ(call.texels, (std::vector<uint8_t>{0, uint8_t(k.silhouetteOf), uint8_t(k.silhouetteOf), 0}));
      } else {
        uint16_t v[4];
        std::memcpy(v, call.texels.data(), 8);
        EXPECT_EQ(v[0], 0);
        EXPECT_EQ(v[1], k.silhouetteOf);
        EXPECT_EQ(v[2], k.silhouetteOf);
        EXPECT_EQ(v[3], 0);
      }
      // The silhouette functions redirect the entry they are given to the shared buffer, so the
      // walk has to hand them a copy. Otherwise every later use of this texture would draw the
      // silhouette.
      EXPECT_EQ(g_TextureTable[5].pixels, pixels) << "the table's entry is not changed";
    } else {
      EXPECT_EQ(call.texture.pixels, pixels);
    }
  }
}

TEST_F(SoftBackEnd, FlatCommandsAndTheirColours) {
  // Green 31 in the command becomes 31 * 8 = 248, an exact match. The cleared entries are black,
  // at distance 248, and entry 1 would win if this one were missed.
  g_BasePalette[20] = PaletteColour{0, 248, 0, 0};
  for (int i = 0; i < 65536; ++i) Colour16Table[i] = uint16_t(i + 1);
  struct Case {
    int depth;
    uint16_t type;
    // The mesh mode changes only the filled quad of type 4; an outline of type 5 goes to the same
    // routine with or without it.
    bool mesh;
    int slot;
    uint32_t colour;
  } cases[] = {{8, 4, false, 8, 20},          {8, 4, true, 9, 20},           {8, 5, false, 5, 20},
               {8, 6, false, 4, 20},          {16, 4, false, 20, 0x03E0 + 1}, {16, 4, true, 21, 0x03E0 + 1},
               {16, 5, true, 17, 0x03E0 + 1}, {16, 6, false, 16, 0x03E0 + 1}};
  for (const Case& k : cases) {
    g_ColorDepth = k.depth;
    list_[0].link = 8;
    DrawCommand& c = at(2, k.type, 1);
    c.colour = 0x03E0;  // green
    c.drawMode = k.mesh ? 0x0100 : 0;
    c.ax = 16, c.bx = 20, c.cx = 30, c.dx = 26, c.cy = 9;
    g_calls.clear();
    walk();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].slot, k.slot) << k.depth << " type " << k.type;
    EXPECT_EQ(g_calls[0].colour, k.colour) << k.depth << " type " << k.type;
    // Type 6 is a line and records two points in place of a quad.
    if (k.type != 6) {
      EXPECT_TRUE(sameQuad(g_calls[0].quad, {0, 0, 4, 0, 14, 9, 10, 0}));
    }
  }
}

// The nearest colours are kept between calls: a walk checks them against the palette
// once at its start, calls outside a walk each time.
TEST_F(SoftBackEnd, NearestColoursFollowThePaletteFromWalkToWalk) {
  list_[0].link = 8;
  DrawCommand& c = at(2, 4, 1);
  c.colour = 0x03E0;  // green
  c.ax = 16, c.bx = 20, c.cx = 30, c.dx = 26, c.cy = 9;
  const int steps[][2] = {{20, -1}, {30, 20}, {31, 30}};  // green entry, entry turned red
  for (const auto& step : steps) {
    // The old green entry has to turn red. Had it stayed green it would tie with the new one and
    // win by its lower index, and an answer kept from the previous walk would go unnoticed.
    if (step[1] >= 0) g_BasePalette[step[1]] = PaletteColour{248, 0, 0, 0};
    g_BasePalette[step[0]] = PaletteColour{0, 248, 0, 0};
    g_calls.clear();
    walk();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].colour, uint32_t(step[0])) << "walk with green at " << step[0];
    // Asks again outside the walk, where the kept answer is checked against the palette once more
    // and must agree.
    EXPECT_EQ(Soft_NearestBaseColourOf(0x03E0), step[0]) << "after that walk";
  }
  g_BasePalette[31] = PaletteColour{248, 0, 0, 0};
  g_BasePalette[40] = PaletteColour{0, 248, 0, 0};
  EXPECT_EQ(Soft_NearestBaseColourOf(0x03E0), 40) << "outside a walk, a change between two calls";
}

TEST_F(SoftBackEnd, TexturesPastTheTableOrWithoutATableDrawNothing) {
  g_TextureTable[kTextureEntries - 1] = TextureEntry{1, 1, g_texels, 0, 0};
  list_[0].link = 8;
  DrawCommand& c = at(2, 0, 1);
  c.size = 0x0101;
  // The first index past the table. The command is still counted but not drawn, while the last
  // valid index below does draw.
  c.texture = kTextureEntries;
  EXPECT_EQ(walk(), 2);
  EXPECT_TRUE(g_calls.empty());
  c.texture = kTextureEntries - 1;
  walk();
  EXPECT_EQ(g_calls.size(), 1u);
  g_calls.clear();
  EXPECT_EQ(Soft_RunCommandList(list_, nullptr, target_, 320), 2);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(SoftBackEnd, NearestBaseColour) {
  // Entries are tried from 1 to 157: the first of the smallest distance wins; an
  // entry whose distance reaches 256 cannot win.
  g_BasePalette[0] = PaletteColour{0, 0, 0, 0};
  for (int i = 1; i < 160; ++i) g_BasePalette[i] = PaletteColour{255, 255, 255, 0};
  g_BasePalette[10] = PaletteColour{200, 0, 0, 0};
  g_BasePalette[11] = PaletteColour{210, 0, 0, 0};
  g_BasePalette[12] = PaletteColour{190, 0, 0, 0};
  // Red 208 is exactly what colour 26 asks for, so the next check would give 158 if the search ran
  // one entry too far.
  g_BasePalette[158] = PaletteColour{208, 0, 0, 0};  // not a base colour
  EXPECT_EQ(Soft_NearestBaseColourOf(26), 11) << "red 208: 210 is nearest";
  EXPECT_EQ(Soft_NearestBaseColourOf(24), 12) << "red 192: 190 and 200 are 2 and 8 away";
  EXPECT_EQ(Soft_NearestBaseColourOf(25), 10) << "red 200 exactly";
  // 248 against 255 differs by 7 in each channel, 21 in all. Every white entry ties, and the
  // lowest index wins.
  EXPECT_EQ(Soft_NearestBaseColourOf(0x7FFF), 1) << "white (248) nearest to the first 255s";
  for (int i = 1; i < 160; ++i) g_BasePalette[i] = PaletteColour{255, 255, 255, 0};
  EXPECT_EQ(Soft_NearestBaseColourOf(0), 0) << "nothing within reach: entry 0";
  g_BasePalette[40] = PaletteColour{0, 0, 255, 0};
  EXPECT_EQ(Soft_NearestBaseColourOf(0), 0) << "a distance of 255 does not beat the start";
  // One less than the starting distance of 255 is the largest distance that can win.
  g_BasePalette[41] = PaletteColour{0, 0, 254, 0};
  EXPECT_EQ(Soft_NearestBaseColourOf(0), 41);
  // Distance 240 from black, which beats the 254 of entry 41. The check below reads the colour
  // from a command and must give the same result as the direct call.
  g_BasePalette[42] = PaletteColour{0, 100, 140, 0};
  DrawCommand c{};
  c.colour = 0;
  EXPECT_EQ(Soft_NearestBaseColour(&c), 42);
}

// The nearest base colour against a plain search, for every 16-bit colour, over
// random palettes changed in place between the calls (one entry, then all).
TEST_F(SoftBackEnd, NearestBaseColourFollowsThePaletteAsItChanges) {
  auto plainNearest = [](uint16_t colour) {
    // Red is the lowest five bits, then green, then blue. Multiplying by 8 gives steps from 0 to
    // 248, and bit 15 is dropped.
    const int r = (colour & 0x1F) * 8, g = ((colour >> 5) & 0x1F) * 8, b = ((colour >> 10) & 0x1F) * 8;
    // With this start a distance must be 254 or less to win, and the strict comparison below keeps
    // the lowest index on a tie. If nothing wins, 0 is returned.
    int best = 255, found = 0;
    for (int i = 1; i <= 157; ++i) {
      const PaletteColour& e = g_BasePalette[i];
      const int d = std::abs(e.red - r) + std::abs(e.green - g) + std::abs(e.blue - b);
      if (std::abs(e.red - r) + std::abs(e.green - g) < 256 && d < 256 && d < best) {
        best = d;
        found = i;
      }
    }
    return found;
  };
  // A fixed seed makes the palettes the same on every run, so a failure can be repeated. The top
  // byte is used because the low bits of such a generator repeat after short periods.
  uint32_t seed = 5;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return uint8_t(seed >> 24);
  };
  for (auto& e : g_BasePalette) e = PaletteColour{next(), next(), next(), 0};
  for (int change = 0; change < 3; ++change) {
    if (change == 1) g_BasePalette[1 + next() % 157] = PaletteColour{next(), next(), next(), 0};
    if (change == 2) {
      // Setting the low two bits keeps blue off the multiples of 8 that colours expand to, so no
      // exact match exists. Red stays at 127 or below, which leaves strong reds far from every
      // entry.
      for (int i = 1; i <= 157; ++i) g_BasePalette[i] = PaletteColour{uint8_t(next() / 2), next(), uint8_t(next() | 3), 0};
    }
    // The counter is wider than a colour, since a 16-bit one would wrap to 0 and never end the
    // loop. The first palette is tested with every colour, the changed ones with every seventh.
    for (uint32_t colour = 0; colour < 65536; colour += (change == 0 ? 1 : 7)) {
      ASSERT_EQ(Soft_NearestBaseColourOf(uint16_t(colour)), plainNearest(uint16_t(colour)))
          << "colour " << std::hex << colour << " change " << change;
    }
  }
}

TEST_F(SoftBackEnd, NearestTextColourAmongTheFixedColours) {
  // The base palette is all zero here, so these answers come from the fixed colours and not from
  // it.
  EXPECT_EQ(Soft_NearestTextColour(0x0000), 161) << "black";
  EXPECT_EQ(Soft_NearestTextColour(0x001F), 160) << "red 248 is both 160 and 173: the first wins";
  EXPECT_EQ(Soft_NearestTextColour(0x7FFF), 167);
  EXPECT_EQ(Soft_NearestTextColour(0x7C00), 201) << "blue";
  EXPECT_EQ(Soft_NearestTextColour(0x8000), 161) << "bit 15 is not a colour";
  for (uint32_t c = 0; c < 0x8000; c += 97) {
    uint8_t n = Soft_NearestTextColour(uint16_t(c));
    EXPECT_GE(n, 160);
    EXPECT_LE(n, 207);
  }
}

TEST_F(SoftBackEnd, SilhouettesAndTexturesTooLargeForTheBuffer) {
  static const uint8_t in[6] = {0, 1, 2, 0, 255, 9};
  TextureEntry e{3, 2, in, 1, 0};
  // Returns 0 when the copy was made. Texel 0 stays 0 and every other value, 255 included, takes
  // the given colour.
  ASSERT_EQ(Soft_SilhouetteTexture8(&e, 77), 0);
  EXPECT_EQ(e.pixels, static_cast<const void*>(g_SilhouetteBuffer));
  // Checked before the 16-bit copy below, which overwrites the same buffer.
  EXPECT_EQ(std::vector<uint8_t>(g_SilhouetteBuffer, g_SilhouetteBuffer + 6), (std::vector<uint8_t>{0, 77, 77, 0, 77, 77}));
  static const uint16_t in16[3] = {0, 0x0100, 1};
  TextureEntry f{3, 1, in16, 1, 0};
  ASSERT_EQ(Soft_SilhouetteTexture16(&f, 0xABCD), 0);
  uint16_t out[3];
  std::memcpy(out, g_SilhouetteBuffer, sizeof out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0xABCD) << "a texel whose low byte is 0 is not 0";
  EXPECT_EQ(out[2], 0xABCD);
  // 512 * 257 is 131584 bytes, and 256 by 257 texels of two bytes need just as many; both are
  // refused with 1 and the entry keeps its own pixels. 256 by 256 in 16 bits needs 131072 bytes
  // and fits.
  std::vector<uint8_t> big(512 * 257, 1);
  TextureEntry large{512, 257, big.data(), 1, 0};
  EXPECT_EQ(Soft_SilhouetteTexture8(&large, 1), 1);
  EXPECT_EQ(large.pixels, static_cast<const void*>(big.data()));
  TextureEntry large16{256, 257, big.data(), 1, 0};
  EXPECT_EQ(Soft_SilhouetteTexture16(&large16, 1), 1);
  TextureEntry fits16{256, 256, big.data(), 1, 0};
  EXPECT_EQ(Soft_SilhouetteTexture16(&fits16, 1), 0);
  // Drawn through the walk, a silhouette that does not fit draws nothing.
  g_TextureTable[7] = large;
  list_[0].link = 8;
  DrawCommand& c = at(2, 0, 1);
  c.texture = 7;
  c.colour = 0xFBB4;
  c.size = 0x0101;
  walk();
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(SoftBackEnd, InitialisingSetsTheOutputOfTheDisplayModel) {
  Soft_InitRasterizer(640, 480, 8);
  EXPECT_EQ(g_DisplayOutput.width, 640u);
  EXPECT_EQ(g_DisplayOutput.height, 480u);
  // installRecorder does not touch clip, so this compares the routine set up by the initialisation
  // itself.
  ASSERT_EQ(g_DisplayOutput.clip, g_RasterTable.clip);
  // A full window of 320 by 240 starting at x 16, the same offset that is taken off the x of the
  // commands. The result is 0 when the window is accepted.
  EXPECT_EQ(Vreg_SetWindow(16, 0, 336, 240), 0);
  EXPECT_EQ(Vreg_SetWindow(10, 10, 10, 20), 1) << "an empty window";
}

}  // namespace
