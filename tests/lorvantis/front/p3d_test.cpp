// The 3D front end: screen start-up, projection, models written by the content
// writers, sprites, the three-pass sort and the link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "content/lorvantis/models.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/rotation.h"
#include "lorvantis/front/vreg.h"
#include "tests/lorvantis/support/call_recorder.h"

using namespace lorv;
namespace cl = content::lorvantis;

namespace {

// Drives the 3D front end from screen start-up to the linked command list and checks what each
// stage leaves in the global projection and command-list records. Sprites and models written by
// the content writers go in through the draw calls, which fill a command slot and a sort node with
// a depth key. P3d_EndFrame then runs the callback, sorts the nodes by descending key, links the
// commands and resets the list for the next step. Each projection call lowers the layer bias added
// to the keys, so the order of projection, reset and draw calls decides the expected numbers. The
// last tests cover the relocation of model files from offsets to addresses, and its rejections.
TextureEntry g_textures[4] = {
    {16, 16, nullptr, 0, 0}, {32, 8, nullptr, 1, 0}, {8, 64, nullptr, 0, 0}, {0, 0, nullptr, 0, 0}};

// A model set read into word-aligned buffers, as the game's loaders hold them.
struct LoadedSet {
  // These vectors own the bytes that files and the relocated headers point into. Moving the set
  // keeps those pointers valid, since a moved vector keeps its buffer; a copy would still point
  // into the original's buffers.
  std::vector<uint32_t> pd, poin, poly, attr;
  ModelSetFiles files{};
  // Starts at -1, which is neither of the results the tests expect: 0 for a relocated set, 1 for a
  // rejected one.
  int32_t result = -1;
  // The headers lie one after another at the start of PD. Their fields are addresses only when
  // result is 0; after a rejection they are still offsets.
  const ModelHeader* model(int i) const { return reinterpret_cast<const ModelHeader*>(pd.data()) + i; }
};

std::vector<uint32_t> words(const std::string& bytes) {
  // Rounds up to whole words and adds one, so 20 bytes take 6 words and an empty file still has a
  // buffer to point at.
  std::vector<uint32_t> w((bytes.size() + 3) / 4 + 1, 0);
  std::memcpy(w.data(), bytes.data(), bytes.size());
  return w;
}

LoadedSet load(const cl::ModelSetFiles& f) {
  LoadedSet s;
  s.pd = words(f.pd);
  s.poin = words(f.poin);
  s.poly = words(f.poly);
  s.attr = words(f.attr);
  // Passes the true byte counts, not the padded buffer sizes, so that data running into the
  // padding counts as outside the file. The pointers are taken only after the vectors have their
  // final contents.
  s.files = ModelSetFiles{s.pd.data(),   static_cast<uint32_t>(f.pd.size()),   s.poin.data(),
                          static_cast<uint32_t>(f.poin.size()), s.poly.data(), static_cast<uint32_t>(f.poly.size()),
                          s.attr.data(), static_cast<uint32_t>(f.attr.size())};
  s.result = P3d_RelocateModelSet(s.files);
  return s;
}

// The commands of the linked chain from the head, without the head and the end.
std::vector<DrawCommand*> chain() {
  std::vector<DrawCommand*> out;
  DrawCommand* c = P3d_CommandAt(P3d_ListStart()->link);
  // The guard ends the walk after kCommandSlots commands, so a chain that loops fails the check
  // below instead of hanging the test.
  for (int guard = 0; guard < kCommandSlots && !(c->control & kCommandEnd); ++guard) {
    out.push_back(c);
    c = P3d_CommandAt(c->link);
  }
  EXPECT_EQ(c, &g_CommandList.command[1]) << "the chain ends at the end command";
  return out;
}

// Slot 0 is the head and slot 1 the end, so the first command drawn in a step sits in slot 2 and
// has number 0.
int emitted(const DrawCommand* c) { return static_cast<int>(c - &g_CommandList.command[2]); }

SpritePosition at(float x, float y, float z, float size = 1.0f) { return SpritePosition{x, y, z, size}; }

// Puts each test at the start of a fresh step with the screen, near mode, projection and base view
// set. The first draw then lands in command[2] and node[0].
class Front3d : public ::testing::Test {
 protected:
  void SetUp() override {
    lorvtest::resetFrontEnd();
    // The screen comes first because the near distance is a fraction of the focal length it sets.
    // The list reset follows P3d_SetProjection because that call takes a layer, and the reset puts
    // the bias back to 0x30000.
    P3d_InitScreen(5, g_textures, 0);
    P3d_SetNearMode(3);
    P3d_SetProjection(0, 0, 0, 0, 4000, 176, 120);
    P3d_ResetList();  // a fresh step
    // The base view scales x by -176, y by -160 and z by 160, so a model at z = 1 has depth 160
    // and a negative model x lies to the right.
    Mst_Load(&kBaseView);
  }
  PolygonAttribute sprite_{0, 0, 0, 0x7FFF};
};

TEST_F(Front3d, ScreenStartUpSetsTheLogicalScreenAndProjection) {
  // The fixture has already changed the near mode and the projection; the start-up values can only
  // be seen from a fresh state.
  lorvtest::resetFrontEnd();
  P3d_InitScreen(5, g_textures, 0);
  const ProjectionState& p = g_Projection;
  EXPECT_EQ(p.screenWidth, 352);
  EXPECT_EQ(p.screenHeight, 240);
  EXPECT_EQ(p.centreX, 176);
  EXPECT_EQ(p.centreY, 120);
  // 0x2AAA of 65536 units is about 60 degrees, and half the width over the tangent of half the
  // angle is 176 / 0.577, about 304.8. Near mode 1 halves that to 152.4.
  EXPECT_EQ(p.fieldOfView, 0x2AAA);
  EXPECT_NEAR(p.focalLength, 304.8f, 0.1f);
  EXPECT_NEAR(p.nearDistance, 152.4f, 0.1f);  // near mode 1 at program start
  // The first start-up sets the projection before the field of view: near was still 0.
  EXPECT_EQ(p.farDistance, 32767.0f);
  EXPECT_EQ(g_RotationParams[0].viewZ, 304);
  EXPECT_EQ(g_RotationParams[1].centreZ, 304);
  EXPECT_EQ(g_CommandList.textureTable, g_textures);
  // One layer of 0x10000 below the 0x30000 of a reset list, taken by the projection set during
  // start-up.
  EXPECT_EQ(g_CommandList.layerBias, 0x20000);
  EXPECT_EQ(g_DisplayRegisters.plane[0].priority, 7);
  EXPECT_EQ(g_DisplayRegisters.spritePriority, 6);
  EXPECT_EQ(g_DisplayRegisters.rotationPriority, 4);
  EXPECT_EQ(g_DisplayRegisters.plane[1].priority, 3);
  EXPECT_EQ(g_DisplayRegisters.plane[2].priority, 2);
  EXPECT_EQ(g_DisplayRegisters.plane[3].priority, 1);
  P3d_SetNearMode(3);
  EXPECT_NEAR(p.nearDistance, 38.1f, 0.05f);
}

// Bits 0-1 of the index choose the height (224, 240, 256, or 0 for code 3), bits 2-3 the width
// (320, 352, 640, 704), and bit 4 doubles the height. 0x1E is thus 704 by twice 256. Bit 5 has no
// effect: 0x25 gives the same screen as 5.
TEST_F(Front3d, ResolutionTable) {
  struct Case {
    uint16_t index, width, height;
  } cases[] = {{0, 320, 224}, {1, 320, 240}, {2, 320, 256}, {3, 320, 0},   {5, 352, 240},
               {8, 640, 224}, {14, 704, 256}, {0x11, 320, 480}, {0x15, 352, 480}, {0x1E, 704, 512},
               {0x13, 320, 0}, {0x25, 352, 240}};
  for (const Case& c : cases) {
    P3d_InitScreen(c.index, g_textures, 0);
    EXPECT_EQ(g_Projection.screenWidth, c.width) << c.index;
    EXPECT_EQ(g_Projection.screenHeight, c.height) << c.index;
    EXPECT_EQ(g_Projection.halfWidth, c.width / 2);
  }
}

TEST_F(Front3d, NearModes) {
  // A mode other than 1, 2 or 3 uses the factor 0.5 but is still stored as given.
  struct Case {
    uint16_t mode;
    float factor;
  } cases[] = {{1, 0.5f}, {2, 0.25f}, {3, 0.125f}, {0, 0.5f}, {7, 0.5f}};
  for (const Case& c : cases) {
    P3d_SetNearMode(c.mode);
    EXPECT_EQ(g_Projection.nearDistance, g_Projection.focalLength * c.factor) << c.mode;
    EXPECT_EQ(g_Projection.nearMode, c.mode);
  }
  // A new field of view keeps the mode in force.
  P3d_SetNearMode(2);
  P3d_SetFieldOfView(0x4000);
  // 0x4000 is 90 degrees, so the focal length equals half the width, 176, and mode 2 puts the near
  // distance at 44.
  EXPECT_NEAR(g_Projection.focalLength, 176.0f, 0.01f);
  EXPECT_EQ(g_Projection.nearDistance, g_Projection.focalLength * 0.25f);
}

TEST_F(Front3d, ProjectionClampsToTheNearAndFarDistances) {
  const ProjectionState& p = g_Projection;
  float n = p.nearDistance, f = p.farDistance;
  // A point nearer than the near distance is divided by that distance and gets depth 0, the value
  // by which polygons are later skipped. Beyond the far distance both the divisor and the depth
  // are held there.
  struct Case {
    float x, y, z;
    float divisor;
    int32_t depth;
  } cases[] = {{10, -20, 100, 100, 100},   {10, -20, n / 2, n, 0}, {10, -20, -50, n, 0},
               {300, 30, f * 2, f, static_cast<int32_t>(f)}, {0, 0, 1999.9f, 1999.9f, 1999}};
  for (const Case& c : cases) {
    const float view[3] = {c.x, c.y, c.z};
    ScreenVertex s = P3d_ProjectVertex(view);
    EXPECT_EQ(s.depth, c.depth) << c.z;
    // The offset is truncated before the centre is added: 10 / 100 * 304.8 is 30.48, so x is 176 +
    // 30 = 206. Truncating the sum instead would differ for negative offsets.
    EXPECT_EQ(s.x, static_cast<int16_t>(176 + static_cast<int32_t>(c.x / c.divisor * p.focalLength))) << c.z;
    EXPECT_EQ(s.y, static_cast<int16_t>(120 + static_cast<int32_t>(c.y / c.divisor * p.focalLength))) << c.z;
  }
  // The additions wrap in 16 bits.
  const float far[3] = {40000.0f, 0, n};
  // The offset is about 320000, far more than 16 bits hold, and the expected value is cut to 16
  // bits in the same way.
  EXPECT_EQ(P3d_ProjectVertex(far).x, static_cast<int16_t>(176 + static_cast<int32_t>(40000.0f / n * p.focalLength)));
}

TEST_F(Front3d, AStepThatEmitsNothingLinksTheHeadToTheEnd) {
  P3d_EndFrame();
  // Links count 8 bytes and a command takes 32, so 4 means slot 1, the end command.
  EXPECT_EQ(P3d_ListStart()->link, 4);
  EXPECT_EQ(P3d_ListStart()->control, kCommandHead);
  EXPECT_EQ(g_CommandList.command[1].control, kCommandEnd);
  EXPECT_TRUE(chain().empty());
}

TEST_F(Front3d, SpriteCornersAnchorsAndRotation) {
  SpritePosition p = at(0, 0, 500);
  P3d_DrawSprite(&p, &sprite_, 0);
  const DrawCommand& c = g_CommandList.command[2];
  // With a positive size, x and y are pixel offsets from the screen centre and the depth does not
  // scale the sprite. The 16 by 16 texture centred on (176, 120) spans 168 to 184 and 112 to 128.
  EXPECT_EQ(c.ax, 168);
  EXPECT_EQ(c.ay, 112);
  EXPECT_EQ(c.bx, 184);
  EXPECT_EQ(c.by, 112);
  EXPECT_EQ(c.cx, 184);
  EXPECT_EQ(c.cy, 128);
  EXPECT_EQ(c.dx, 168);
  EXPECT_EQ(c.dy, 128);
  EXPECT_EQ(c.control, 0x1000);
  EXPECT_EQ(c.size, 0x210);
  EXPECT_EQ(c.colour, 0x7FFF);
  EXPECT_EQ(c.spare, 0u);
  // Anchor codes (attribute bits 8-11) on the 32 x 8 texture at (10, 20).
  struct Case {
    // The low two bits of the code place x at the left edge (1), the centre (2) or the right edge
    // (3); the high two do the same for y with top, centre and bottom. If either half is 0 the
    // sprite is centred both ways: code 12 gives (170, 136), not the bottom edge's 132.
    int code;
    int16_t ax, ay;  // corner A
  } cases[] = {{5, 186, 140},  {6, 170, 140}, {7, 154, 140}, {9, 186, 136},  {10, 170, 136},
               {11, 154, 136}, {13, 186, 132}, {14, 170, 132}, {15, 154, 132}, {0, 170, 136}, {12, 170, 136}};
  for (const Case& k : cases) {
    // Rewinds the write slot, so each case finds its sprite in command[2] again.
    P3d_ResetList();
    PolygonAttribute a{static_cast<uint16_t>((k.code << 8) | 0x12), 1, 0x100, 0x1234};
    SpritePosition q = at(10, 20, 300);
    P3d_DrawSprite(&q, &a, 0);
    const DrawCommand& d = g_CommandList.command[2];
    EXPECT_EQ(d.ax, k.ax) << k.code;
    EXPECT_EQ(d.ay, k.ay) << k.code;
    EXPECT_EQ(d.cx, k.ax + 32) << k.code;
    EXPECT_EQ(d.cy, k.ay + 8) << k.code;
    EXPECT_EQ(d.control, 0x1012) << "only bits 0-5 of the attribute control go into the command";
    EXPECT_EQ(d.texture, 1);
    EXPECT_EQ(d.drawMode, 0x100);
  }
  // A quarter turn takes the top-left corner (-8, -8) to (-8, 8): x = lx c + ly s, y = -lx s + ly c.
  P3d_ResetList();
  SpritePosition r = at(0, 0, 500);
  P3d_DrawSprite(&r, &sprite_, 0x4000);
  EXPECT_EQ(g_CommandList.command[2].ax, 176 - 8);
  EXPECT_EQ(g_CommandList.command[2].ay, 120 + 8);
}

TEST_F(Front3d, SpriteSizeInWorldUnitsIsProjected) {
  const ProjectionState& p = g_Projection;
  // A negative size is a length in world units: 200 units at twice the focal length come out about
  // 100 pixels wide, 50 to each side of the centre.
  SpritePosition q = at(0, 0, 609.6f, -200.0f);  // 200 units at twice the focal length
  P3d_DrawSprite(&q, &sprite_, 0);
  float w = 200.0f / 609.6f * p.focalLength;
  EXPECT_EQ(g_CommandList.command[2].ax, static_cast<int16_t>(static_cast<int32_t>(-w / 2) + 176));
  EXPECT_EQ(g_CommandList.command[2].cx, static_cast<int16_t>(static_cast<int32_t>(w / 2) + 176));
  // Nearer than the near distance, the near distance is used (and the sprite is still drawn).
  P3d_ResetList();
  SpritePosition n = at(0, 0, 1.0f, -10.0f);
  P3d_DrawSprite(&n, &sprite_, 0);
  ASSERT_EQ(g_CommandList.writeSlot, 3);
  float wn = 10.0f / p.nearDistance * p.focalLength;
  EXPECT_EQ(g_CommandList.command[2].cx, static_cast<int16_t>(static_cast<int32_t>(wn / 2) + 176));
  // Only the size uses the near distance. The sort key keeps the sprite's own depth of 1, whereas
  // a model corner this near would have depth 0.
  EXPECT_EQ(g_CommandList.node[0].depth, 1 + g_CommandList.layerBias);
}

TEST_F(Front3d, SpriteDepthIsTruncatedAndHeldAtTheFarDistance) {
  SpritePosition a = at(0, 0, 123.9f), b = at(0, 0, 1e9f);
  P3d_DrawSprite(&a, &sprite_, 0);
  P3d_DrawSprite(&b, &sprite_, 0);
  EXPECT_EQ(g_CommandList.node[0].depth, 123 + 0x30000);
  // Without this limit a depth of 1e9 would spill over the layer bits of the key.
  EXPECT_EQ(g_CommandList.node[1].depth, static_cast<int32_t>(g_Projection.farDistance) + 0x30000);
  EXPECT_EQ(g_CommandList.previousDepth, 30000) << "sprites leave the previous depth alone";
}

TEST_F(Front3d, ModelPolygonBecomesACommand) {
  LoadedSet set = load(cl::writeModelSet({cl::square(0.1f, -0.05f, 1.0f, 0.2f, 0x0004, 0x03E0)}));
  ASSERT_EQ(set.result, 0);
  P3d_DrawModel(set.model(0));
  ASSERT_EQ(g_CommandList.writeSlot, 3);
  const DrawCommand& c = g_CommandList.command[2];
  EXPECT_EQ(c.control, 0x1004);
  EXPECT_EQ(c.colour, 0x03E0);
  EXPECT_EQ(c.size, 0x210);
  // The corners are the projected vertices in order A, B, C, D.
  const ModelVertex* v = set.model(0)->vertices;
  for (int k = 0; k < 4; ++k) {
    const float in[3] = {v[k].x, v[k].y, v[k].z};
    float view[3];
    Mst_TransformPoint(in, view);
    ScreenVertex s = P3d_ProjectVertex(view);
    // Reads the eight corner fields as one array, which depends on ax to dy staying adjacent and
    // in this order.
    const int16_t* corners = &c.ax;
    EXPECT_EQ(corners[2 * k], s.x) << k;
    EXPECT_EQ(corners[2 * k + 1], s.y) << k;
  }
  EXPECT_EQ(g_CommandList.node[0].depth, 160 + 0x30000);
  // Unlike a sprite, a model polygon records its depth, which a later polygon in depth mode 3
  // builds on.
  EXPECT_EQ(g_CommandList.previousDepth, 160);
}

TEST_F(Front3d, PolygonsBehindTheNearPlaneOrFacingAwayAreSkipped) {
  cl::Model near = cl::square(0, 0, 1.0f, 0.2f);
  // Depth 0.1 * 160 = 16 lies before the near distance of about 38. One such corner drops the
  // whole polygon; nothing is clipped.
  near.vertices[2].z = 0.1f;  // one corner nearer than the near distance: its depth is 0
  cl::Model away = cl::square(0, 0, 1.0f, 0.2f);
  away.polygons[0].normal = {0, 0, 1};
  cl::Model awayButDoubleSided = away;
  awayButDoubleSided.polygons[0].control = kAttrDoubleSided;
  cl::Model offScreen = cl::square(-5.0f, 0, 1.0f, 0.2f);  // far to the right of the screen
  LoadedSet set = load(cl::writeModelSet({near, away, awayButDoubleSided, offScreen}));
  ASSERT_EQ(set.result, 0);
  for (int i = 0; i < 4; ++i) P3d_DrawModel(set.model(i));
  ASSERT_EQ(g_CommandList.writeSlot, 3) << "only the double-sided polygon is drawn";
  // The double-sided bit steers the facing test and does not reach the command.
  EXPECT_EQ(g_CommandList.command[2].control, 0x1000);
}

TEST_F(Front3d, DepthModes) {
  // A tilted square: depths differ per corner.
  cl::Model m = cl::square(0, 0, 1.0f, 0.2f);
  m.vertices[0].z = 1.0f;  // 160
  m.vertices[1].z = 1.1f;  // 176
  m.vertices[2].z = 1.3f;  // 208
  m.vertices[3].z = 1.2f;  // 192
  std::vector<cl::Model> models;
  for (uint16_t mode = 0; mode < 4; ++mode) {
    cl::Model k = m;
    // Bits 10-11 hold the depth mode: 0 takes the nearest corner, 1 the farthest, 2 the average,
    // and 3 the previous polygon's depth less 1. Double-sided keeps the facing test from dropping
    // the tilted square.
    k.polygons[0].control = static_cast<uint16_t>(kAttrDoubleSided | (mode << 10));
    models.push_back(k);
  }
  LoadedSet set = load(cl::writeModelSet(models));
  ASSERT_EQ(set.result, 0);
  // Drawn before the others, mode 3 finds the 30000 left by the list reset. Drawn again after mode
  // 2, it finds that polygon's average.
  P3d_DrawModel(set.model(3));  // mode 3 first in the step: 30000 - 1
  for (int i = 0; i < 4; ++i) P3d_DrawModel(set.model(i));
  const int32_t bias = 0x30000;
  int32_t depths[4];
  for (int k = 0; k < 4; ++k) {
    const ModelVertex& v = set.model(0)->vertices[k];
    const float in[3] = {v.x, v.y, v.z};
    float view[3];
    Mst_TransformPoint(in, view);
    depths[k] = P3d_ProjectVertex(view).depth;
  }
  int32_t lo = *std::min_element(depths, depths + 4), hi = *std::max_element(depths, depths + 4);
  ASSERT_EQ(g_CommandList.nodeCount, 5);
  EXPECT_EQ(g_CommandList.node[0].depth, 29999 + bias);
  EXPECT_EQ(g_CommandList.node[1].depth, lo + bias);
  EXPECT_EQ(g_CommandList.node[2].depth, hi + bias);
  EXPECT_EQ(g_CommandList.node[3].depth, ((depths[1] + depths[2] + depths[3] + depths[0]) >> 2) + bias);
  // With corner depths 160, 176, 208 and 192 the average is 736 / 4 = 184, so this key holds 183
  // before the bias.
  EXPECT_EQ(g_CommandList.node[4].depth, ((depths[1] + depths[2] + depths[3] + depths[0]) >> 2) - 1 + bias);
}

TEST_F(Front3d, ScreenTestCentreAndEdges) {
  // Takes the corners in the order A, B, C, D. The last quad of this test has its centre at (500,
  // 500), off the 352 by 240 screen, so it is not the centre that lets it pass.
  auto quad = [](int ax, int ay, int bx, int by, int cx, int cy, int dx, int dy) {
    ScreenVertex v[4] = {{static_cast<int16_t>(ax), static_cast<int16_t>(ay), 1},
                         {static_cast<int16_t>(bx), static_cast<int16_t>(by), 1},
                         {static_cast<int16_t>(cx), static_cast<int16_t>(cy), 1},
                         {static_cast<int16_t>(dx), static_cast<int16_t>(dy), 1}};
    return P3d_QuadOnScreen(&v[0], &v[1], &v[2], &v[3]);
  };
  EXPECT_TRUE(quad(100, 100, 120, 100, 120, 120, 100, 120));
  EXPECT_TRUE(quad(0, 100, 15, 100, 15, 110, 0, 110)) << "the invisible margin passes the centre test";
  EXPECT_FALSE(quad(400, 10, 420, 10, 420, 20, 400, 20));
  EXPECT_FALSE(quad(-50, 10, -30, 10, -30, 20, -50, 20));
  EXPECT_FALSE(quad(100, 300, 120, 300, 120, 320, 100, 320));
  // Centre above the screen, but the edge from A (above) to B (right) crosses it.
  EXPECT_TRUE(quad(100, -400, 400, 100, 410, -400, 110, -410));
  // A huge quad around the screen: its corners share no side, so the diagonal passes.
  EXPECT_TRUE(quad(-1000, -1000, 2000, -1000, 2000, 2000, -1000, 2000));
}

// The keys are ordered by their low 18 bits, largest first; equal keys keep their
// emission order (a stable sort).
TEST_F(Front3d, SortIsStableAndLargestFirstOnEighteenBits) {
  std::vector<int32_t> keys;
  uint32_t seed = 12345;
  for (int i = 0; i < 1500; ++i) {
    seed = seed * 1103515245u + 12345u;
    int32_t depth = static_cast<int32_t>((seed >> 8) % 3000);
    if (i % 7 == 0) depth = 500;  // many equal keys
    SpritePosition p = at(0, 0, static_cast<float>(depth));
    P3d_DrawSprite(&p, &sprite_, 0);
    keys.push_back(depth + 0x30000);
    if (i == 900) {
      // Lowers the bias by 0x10000 for the sprites from number 901 on. Depths stay below 3000, so
      // the layers cannot overlap: depth 500 has key 0x301F4 before this call and 0x201F4 after
      // it.
      P3d_SetProjection(0, 0, 0, 0, 4000, 176, 120);  // a new layer in front
    }
    if (i > 900) keys.back() -= 0x10000;
  }
  std::vector<int> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // The reference order comes from the standard stable sort on the masked keys. An unstable one
  // would shuffle the many sprites at depth 500.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return (keys[a] & 0x3FFFF) > (keys[b] & 0x3FFFF); });
  P3d_EndFrame();
  std::vector<DrawCommand*> got = chain();
  ASSERT_EQ(got.size(), order.size());
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(emitted(got[i]), order[i]) << i;
  // Every command after the new projection comes after every command before it.
  size_t firstNewLayer = 0;
  while (emitted(got[firstNewLayer]) <= 900) ++firstNewLayer;
  for (size_t i = firstNewLayer; i < got.size(); ++i) EXPECT_GT(emitted(got[i]), 900);
}

TEST_F(Front3d, LayerKeysWrapModuloTheEighteenBits) {
  // Four projections take the bias below zero: the layer wraps to the back (3).
  for (int i = 0; i < 3; ++i) P3d_SetProjection(0, 0, 0, 0, 4000, 176, 120);
  EXPECT_EQ(g_CommandList.layerBias, 0);
  SpritePosition near = at(0, 0, 10);
  P3d_DrawSprite(&near, &sprite_, 0);                // layer 0
  P3d_SetProjection(0, 0, 0, 0, 4000, 176, 120);     // bias -0x10000: layer 3 after the wrap
  SpritePosition far = at(0, 0, 3000);
  P3d_DrawSprite(&far, &sprite_, 0);
  P3d_EndFrame();
  std::vector<DrawCommand*> got = chain();
  ASSERT_EQ(got.size(), 2u);
  // The key of the second sprite is 3000 - 0x10000, whose low 18 bits are 0x30000 + 3000. That is
  // the largest key, so the sprite is linked first, behind the one at depth 10.
  EXPECT_EQ(emitted(got[0]), 1);
  EXPECT_EQ(emitted(got[1]), 0);
}

TEST_F(Front3d, LinksCountEightByteUnitsAndSurviveTheReset) {
  for (float z : {100.0f, 300.0f, 200.0f}) {
    SpritePosition p = at(0, 0, z);
    P3d_DrawSprite(&p, &sprite_, 0);
  }
  P3d_EndFrame();
  EXPECT_EQ(P3d_ListStart()->link, 4 * 3);               // slot 3 (depth 300) first
  EXPECT_EQ(g_CommandList.command[3].link, 4 * 4);       // then slot 4 (200)
  EXPECT_EQ(g_CommandList.command[4].link, 4 * 2);       // then slot 2 (100)
  EXPECT_EQ(g_CommandList.command[2].link, 4 * 1);       // then the end
  // The reset rewrote only the head and end control words: the chain is still there.
  EXPECT_EQ(g_CommandList.writeSlot, 2);
  EXPECT_EQ(g_CommandList.nodeCount, 0);
  // Walking the chain after P3d_EndFrame depends on the links outliving the reset; the other tests
  // that call chain() need this too.
  EXPECT_EQ(chain().size(), 3u);
}

int g_callbackNodes = -1;
void countNodes() { g_callbackNodes = g_CommandList.nodeCount; }

TEST_F(Front3d, EndFrameRunsTheCallbackBeforeTheSort) {
  P3d_SetFrameCallback(countNodes);
  SpritePosition p = at(0, 0, 100);
  P3d_DrawSprite(&p, &sprite_, 0);
  P3d_DrawSprite(&p, &sprite_, 0);
  // Cleared after the draws, so the 2 below can only come from a call made inside P3d_EndFrame. A
  // callback run after the reset would have counted 0.
  g_callbackNodes = -1;
  P3d_EndFrame();
  EXPECT_EQ(g_callbackNodes, 2);
  EXPECT_EQ(g_CommandList.layerBias, 0x30000);
  EXPECT_EQ(g_CommandList.previousDepth, 30000);
  EXPECT_EQ(g_Projection.centreX, 176);
}

TEST_F(Front3d, SubmissionsPastTheBufferAreRefused) {
  SpritePosition p = at(0, 0, 100);
  // The head and the end take two slots, so this many sprites fill the buffer exactly and none is
  // refused yet.
  for (int i = 0; i < kCommandSlots - 2; ++i) P3d_DrawSprite(&p, &sprite_, 0);
  EXPECT_EQ(g_CommandList.writeSlot, kCommandSlots);
  EXPECT_EQ(g_CommandList.refusedCommands, 0u);
  P3d_DrawSprite(&p, &sprite_, 0);
  LoadedSet set = load(cl::writeModelSet({cl::square(0, 0, 1.0f, 0.2f)}));
  P3d_DrawModel(set.model(0));
  EXPECT_EQ(g_CommandList.writeSlot, kCommandSlots);
  EXPECT_EQ(g_CommandList.nodeCount, kCommandSlots - 2);
  // One for the sprite and one for the model's polygon. A refused command takes neither a slot nor
  // a node, so the full list still sorts and links.
  EXPECT_EQ(g_CommandList.refusedCommands, 2u);
  P3d_EndFrame();
  EXPECT_EQ(chain().size(), static_cast<size_t>(kCommandSlots - 2));
}

TEST_F(Front3d, AModelWithMoreVerticesThanTheArraysIsNotDrawn) {
  cl::Model big = cl::square(0, 0, 1.0f, 0.2f);
  while (big.vertices.size() < 501) big.vertices.push_back({0, 0, 1});
  LoadedSet set = load(cl::writeModelSet({big}));
  // Relocation accepts the model; the vertex limit is applied when it is drawn. The polygon uses
  // only the first four vertices, yet the whole model is left out.
  ASSERT_EQ(set.result, 0);
  P3d_DrawModel(set.model(0));
  EXPECT_EQ(g_CommandList.writeSlot, 2);
}

TEST_F(Front3d, AReferencePastTheModelIsNeverFollowed) {
  // A header that did not come through the relocation check.
  static const ModelVertex vertices[4] = {{-0.1f, -0.1f, 1}, {0.1f, -0.1f, 1}, {0.1f, 0.1f, 1}, {-0.1f, 0.1f, 1}};
  // Vertex references are the index times 16. The 4000 in the second polygon is far past the four
  // vertices, so that polygon alone is skipped and the first, of colour 1, is drawn.
  static const ModelPolygon polygons[2] = {{{0, 16, 32, 48}, {0, 0, -1}}, {{0, 16, 32, 4000 * 16}, {0, 0, -1}}};
  static const PolygonAttribute attributes[2] = {{0, 0, 0, 1}, {0, 0, 0, 2}};
  ModelHeader h{vertices, polygons, attributes, 4, 2};
  P3d_DrawModel(&h);
  ASSERT_EQ(g_CommandList.writeSlot, 3);
  EXPECT_EQ(g_CommandList.command[2].colour, 1);
}

// --- Relocation of model sets -------------------------------------------------------------

TEST(ModelSet, RelocationTurnsOffsetsIntoAddresses) {
  cl::Model a = cl::square(0, 0, 1, 1), b = cl::square(1, 1, 2, 1);
  b.vertices.push_back({5, 6, 7});
  LoadedSet set = load(cl::writeModelSet({a, b}));
  ASSERT_EQ(set.result, 0);
  const ModelHeader* h = set.model(1);
  // A vertex takes 12 bytes, a polygon 20 and an attribute 8. The first model has 4, 1 and 1 of
  // them, so the second starts at 48, 20 and 8.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(h->vertices), reinterpret_cast<const uint8_t*>(set.poin.data()) + 48);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(h->polygons), reinterpret_cast<const uint8_t*>(set.poly.data()) + 20);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(h->attributes), reinterpret_cast<const uint8_t*>(set.attr.data()) + 8);
  EXPECT_EQ(h->vertexCount, 5);
  EXPECT_EQ(h->polygonCount, 1);
  EXPECT_EQ(h->vertices[4].z, 7.0f);
  EXPECT_EQ(h->polygons[0].vertex[2], 2 * 16);
}

TEST(ModelSet, ModelsPointingOutsideWhatWasReadAreRejected) {
  cl::ModelSetFiles good = cl::writeModelSet({cl::square(0, 0, 1, 1), cl::square(0, 0, 2, 1)});
  // Each entry breaks one rule of the good pair, whose files hold 96, 40 and 16 bytes. Five
  // vertices from offset 48 end at 108, and two polygons from 20 end at 60. The huge offset plus
  // 48 wraps to 32 in 32 bits, so a plain 32-bit sum would pass it. The misaligned vertex would
  // fit, so only its alignment is wrong.
  struct Case {
    const char* what;
    std::function<void(cl::ModelSetFiles&)> spoil;
  } cases[] = {
      {"vertices past POIN", [](cl::ModelSetFiles& f) { f.pd = cl::writeHeaders({{0, 0, 0, 4, 1}, {48, 20, 8, 5, 1}}); }},
      {"polygons past POLY", [](cl::ModelSetFiles& f) { f.pd = cl::writeHeaders({{0, 0, 0, 4, 1}, {48, 20, 8, 4, 2}}); }},
      {"attributes past ATTR", [](cl::ModelSetFiles& f) { f.attr.resize(12); }},
      {"huge offset", [](cl::ModelSetFiles& f) { f.pd = cl::writeHeaders({{0xFFFFFFF0u, 0, 0, 4, 1}}); }},
      {"misaligned vertices", [](cl::ModelSetFiles& f) { f.pd = cl::writeHeaders({{2, 0, 0, 1, 0}}); }},
      {"vertex reference past the model",
       [](cl::ModelSetFiles& f) {
         // Byte 6 of a polygon is the low byte of corner D, and 20 skips the first polygon.
         f.poly[20 + 6] = static_cast<char>(4 * 16);  // polygon 2, corner D: vertex 4 of a 4-vertex model
       }},
      {"reference into the next model", [](cl::ModelSetFiles& f) { f.poly[0] = static_cast<char>(5 * 16); }},
  };
  for (const Case& c : cases) {
    cl::ModelSetFiles f = good;
    c.spoil(f);
    LoadedSet set = load(f);
    EXPECT_EQ(set.result, 1) << c.what;
    // Nothing was relocated.
    EXPECT_EQ(std::memcmp(set.pd.data(), f.pd.data(), f.pd.size()), 0) << c.what;
  }
}

TEST(ModelSet, EdgeSizesLoad) {
  // The low four bits of a reference are ignored; trailing PD bytes are not a header.
  cl::ModelSetFiles f = cl::writeModelSet({cl::square(0, 0, 1, 1)});
  // The value 63 divided by 16 is vertex 3, the last of the four, so the reference is still in
  // range.
  f.poly[6] = static_cast<char>(3 * 16 + 15);
  f.pd += "tail";
  LoadedSet set = load(f);
  EXPECT_EQ(set.result, 0);
  cl::ModelSetFiles empty;
  empty.pd = "";
  // With all four sizes zero there is no header to relocate, and that counts as success.
  LoadedSet none = load(empty);
  EXPECT_EQ(none.result, 0);
}

}  // namespace
