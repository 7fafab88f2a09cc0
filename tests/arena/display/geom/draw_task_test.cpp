// The frame draw task: the draw order by ring edges and selector, the bucket
// passes (far to near, the last inserted first, the lists reset), the textured
// faces' character banks, the floor and flat passes, and the small routines
// around the task. The routines the task hands its drawing to are replaced by
// a recording table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/planes/scl.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/flow/select_draw.h"
#include "arena/data/loaders.h"
#include "arena/shell/settings.h"
#include "arena/data/texels.h"
#include "tests/arena/display/geom/geom_fixture.h"
#include "arena/display/sprites/chars.h"
#include "arena/display/sprites/gfx2d.h"
#include "arena/display/sprites/sprites.h"
#include "arena/flow/hud.h"
#include "arena/shell/input.h"

namespace arena {
namespace {

using testing::CentreQuad;
using Names = std::vector<std::string>;

// One logged call. The registers and FaceParams are copied at the moment of the call because they
// are globals that the next call may overwrite, while corners stays a pointer so that faceName can
// tell which record it lies in.
struct Call {
  std::string name;
  uint32_t r4;
  uint32_t r14;
  RasterParams params;
  const ScreenCorner* corners;
};
std::vector<Call> g_calls;

void record(const char* name) { g_calls.push_back({name, Cpu.r[4], Cpu.r[14], FaceParams, FaceCorners}); }

// A face call is named after its record: "A3" is record 3 of list A.
std::string faceName(const ScreenCorner* corners) {
  // FaceCorners points at the corner words inside a record, so taking off their offset gives the
  // start of the record.
  const uint32_t rec = Addr(corners) - draw_record::kCorners;
  for (int list = 0; list < 2; ++list) {
    const DrawListState& l = list == 0 ? DrawListA : DrawListB;
    const uint32_t first = Addr(RamPtr(l.records));
    // Both ends are checked against the room of the list, so the division below gives an index
    // from 0 to recordRoom - 1.
    if (rec >= first && rec < first + l.recordRoom * draw_record::kSize) {
      return std::string(list == 0 ? "A" : "B") + std::to_string((rec - first) / draw_record::kSize);
    }
  }
  return "?";
}

// The entry name is only a placeholder: the record's own name replaces it. The list letter
// therefore comes from where the corners lie, not from which face routine was called.
void spyFace(const char* entry) {
  record(entry);
  g_calls.back().name = faceName(FaceCorners);
}

// Filled by position, so the order must follow the fields of DrawTaskCalls: begin, select, the
// three face routines, the two floor routines, sprite, hud, end and pad. A flat face is logged as
// "A3", a textured one as "A3t".
const DrawTaskCalls kSpies = {
    [] { record("begin"); },
    [] { record("select"); },
    [] { spyFace("flat"); },
    [] {
      spyFace("texA");
      g_calls.back().name += "t";
    },
    [] {
      spyFace("texB");
      g_calls.back().name += "t";
    },
    [] { record("F"); },
    [] { record("Fflat"); },
    [](uint8_t* command) {
      // The command comes as an argument and not in r4, so its address is stored over the logged
      // register to let the tests compare it.
      record("sprite");
      g_calls.back().r4 = Addr(command);
    },
    [] { record("hud"); },
    [] { record("end"); },
    [] { record("pad"); },
};

Names names() {
  Names out;
  for (const Call& c : g_calls) out.push_back(c.name);
  return out;
}

// Runs the task against the spies. Their table is installed after GeomFixture::SetUp because that
// calls Draw_ResetForTests, which selects the real routines again; the same call in TearDown
// removes the spies.
class DrawTaskTest : public testing::GeomFixture {
 protected:
  void SetUp() override {
    GeomFixture::SetUp();
    g_calls.clear();
    g_DrawTaskCalls = &kSpies;
  }
  void TearDown() override {
    g_calls.clear();
    GeomFixture::TearDown();
  }

  // List A: A0 far (slice 4), A1 near (slice 256); list B: B0 between (slice
  // 100); one FloorList tile.
  void ThreeFacesAndAFloorTile() {
    draw(0, CentreQuad(static_cast<float>(kFar - 0x1000), 0, 1));
    draw(1, CentreQuad(static_cast<float>(kFar - 100 * 1024), 0, 1));
    draw(0, CentreQuad(static_cast<float>(kFar - 0x40000), 0, 1));
    uint8_t* rec = Ptr(Ram32(wram::kNextFreeA));
    Wr16(rec + draw_record::kCharacter, 7);
    ASSERT_EQ(Geo_AppendFloorList(), 1);
    // Geo_AppendFloorList leaves the next-free word alone, so it is moved past the tile here;
    // otherwise the next face would be written over it.
    SetRam32(wram::kNextFreeA, Addr(rec) + draw_record::kSize);
  }
  // A pass has to clear both halves of a bucket, the sub-list's byte count and its byte in the
  // masks, besides the rows and the next-free word. A failing ASSERT leaves only this helper, at
  // the first bucket that is not empty.
  static void ExpectListsEmpty() {
    for (int list = 0; list < 2; ++list) {
      EXPECT_EQ(rowCount(list), 0u);
      EXPECT_EQ(nextFreeIndex(list), 0u);
      for (int k = 0; k < kDepthSubLists; ++k) ASSERT_EQ(subList(list, k).byteCount, 0) << list << " " << k;
    }
    for (uint32_t w : DepthBuckets.masks) ASSERT_EQ(w, 0u);
  }
};

// The edge words place each list against the floor: P1 stands for list A and P2 for list B, and a
// list whose word is above 0 is drawn after the floor, one at 0 or below before it. With 2 and 0
// that gives B0, floor, A0, A1. Only when both lists fall on the same side does the selector
// matter: 0 merges them by depth (slices 4, 100, 256), 1 draws A first and 2 draws B first.
TEST_F(DrawTaskTest, DrawOrderByRingEdgesAndSelector) {
  struct Case {
    int32_t edge1, edge2;
    int8_t selector;
    Names order;
  };
  const Names AB = {"A0", "B0", "A1"}, A = {"A0", "A1"}, B = {"B0"};
  auto seq = [](std::initializer_list<Names> parts) {
    Names out;
    for (const Names& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Names F = {"F"};
  const Case cases[] = {
      {2, 8, 0, seq({F, AB})},      {4, 16, 1, seq({F, A, B})},  {2, 2, 2, seq({F, B, A})},
      {2, 0, 0, seq({B, F, A})},    {2, 0, 1, seq({B, F, A})},   {0, 8, -1, seq({A, F, B})},
      {0, 0, 0, seq({AB, F})},      {0, 0, 1, seq({A, B, F})},   {0, 0, 2, seq({B, A, F})},
      {-5, -1, 0, seq({AB, F})},    // negative words are on the ring
  };
  for (const Case& c : cases) {
    resetScene();
    Geo_ResetForTests();
    SetRam16(wram::kFloorList, 0);
    ThreeFacesAndAFloorTile();
    SetRam32(wram::kRingEdgeP1, static_cast<uint32_t>(c.edge1));
    SetRam32(wram::kRingEdgeP2, static_cast<uint32_t>(c.edge2));
    SetRam8(wram::kListOrder, static_cast<uint8_t>(c.selector));
    g_calls.clear();
    Draw_FrameTask();
    Names expected = {"begin", "select"};
    expected.insert(expected.end(), c.order.begin(), c.order.end());
    expected.push_back("hud");
    expected.push_back("end");
    EXPECT_EQ(names(), expected) << c.edge1 << " " << c.edge2 << " " << int(c.selector);
    ExpectListsEmpty();
  }
}

TEST_F(DrawTaskTest, TheTaskKeepsItsRegistersAndStack) {
  ThreeFacesAndAFloorTile();
  Cpu.r[14] = 0x12345678;
  const uint32_t sp = Cpu.r[15];
  Draw_FrameTask();
  EXPECT_EQ(Cpu.r[14], 0x12345678u);
  EXPECT_EQ(Cpu.r[15], sp);
  ASSERT_FALSE(g_calls.empty());
  // r14 holds the address of the task's work area during each call the task makes, while the
  // caller's value is back at the end.
  for (const Call& c : g_calls) EXPECT_EQ(c.r14, Addr(DrawTaskWork)) << c.name;
}

// On this screen the list entries become sprite commands drawn after the faces of the buckets, and
// neither floor routine is called. The command is the draw record itself, so r4 is compared with
// the record addresses.
TEST_F(DrawTaskTest, TheRankingEntryScreenDrawsTheFloorListAsSprites) {
  SetRam8(wram::kScreen2D, 1);
  SetRam32(wram::kRingEdgeP1, 1);  // no effect on this screen
  draw(1, CentreQuad(600000.0f, 0, 1));
  // Two faces of a fixed-point model: draw modes 0x81 and 0x03 (flip bits 1
  // and 3), characters 12 and 13.
  content::arena::FloatModel m = CentreQuad(600000.0f, 0, 0);
  m.faces.push_back(m.faces[0]);
  m.faces[0].e = 0x81000000u | 12;
  m.faces[1].e = 0x03000000u | 13;
  Cpu.r[4] = placeFixed(m);
  Geo_DrawModelToFloorList();
  SetRam32(wram::kCharTable + 4 * 12, 0x0C08ABCDu);
  SetRam32(wram::kCharTable + 4 * 13, 0x1010BEEFu);
  const uint32_t s0 = rowRecord(0, 0), s1 = rowRecord(0, 1);

  Draw_FrameTask();
  EXPECT_EQ(names(), (Names{"begin", "select", "B0", "sprite", "sprite", "hud", "end"}));
  EXPECT_EQ(g_calls[3].r4, s1);  // from the last entry to the first
  EXPECT_EQ(g_calls[4].r4, s0);
  // The low bits of the mode move up by four and join a 2: mode 0x81 gives 0x12 and mode 0x03
  // gives 0x32.
  EXPECT_EQ(Rd16(Ptr(s0)), (1 << 4) | 2);
  EXPECT_EQ(Rd16(Ptr(s1)), (3 << 4) | 2);
  EXPECT_EQ(Rd32(Ptr(s0) + 8), 0x0C08ABCDu);
  EXPECT_EQ(Rd32(Ptr(s1) + 8), 0x1010BEEFu);
  EXPECT_EQ(floorCount(), 0);
}

// The flat routine gets its stage in the low byte of r4: g_FloorStage in mode 11, but 1 in mode 7.
// The spies do not walk the list, so a count of 2 afterwards shows that the pass left the emptying
// to the routine, and 0 in mode 23 that it did the emptying itself.
TEST_F(DrawTaskTest, FloorPass) {
  struct Case {
    uint32_t mainMode;
    uint32_t stageTexOff;
    bool withTiles;
    Names calls;
    uint32_t r4;
    uint16_t countAfter;
  };
  const Case cases[] = {
      {11, 0, true, {"F"}, 0, 2},          // textured (the walker empties the list)
      {11, 1, true, {"Fflat"}, 6, 2},      // flat: the stage of the last floor texture
      {7, 1, true, {"Fflat"}, 1, 2},       // flat in the ending: stage 1
      {23, 0, true, {}, 0, 0},             // the replay scene: emptied, not drawn
      {23, 1, true, {}, 0, 0},
      {11, 0, false, {}, 0, 0},            // nothing to draw
      {11, 1, false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SetRam32(wram::kMainMode, c.mainMode);
    g_StageTexOff = c.stageTexOff;
    g_FloorStage = 6;
    SetRam16(wram::kFloorList, c.withTiles ? 2 : 0);
    Cpu.r[4] = 0;
    g_calls.clear();
    Draw_FloorPass();
    EXPECT_EQ(names(), c.calls) << c.mainMode << " " << c.stageTexOff;
    if (!g_calls.empty()) {
      EXPECT_EQ(g_calls[0].r4 & 0xFF, c.r4) << c.mainMode;
    }
    EXPECT_EQ(floorCount(), c.countAfter);
  }
}

// Slice 10 is farther away than slice 300 and comes first. Within it A4 was inserted after A1, so
// A4 leads; slice 300 then gives A3, A2, A0.
TEST_F(DrawTaskTest, BucketPassesPaintFarToNearAndTheLastInsertedFirst) {
  // Slice 300: three faces; slice 10: two; in list A.
  for (int32_t depth : {kFar - 300 * 1024, kFar - 10 * 1024, kFar - 300 * 1024, kFar - 300 * 1024, kFar - 10 * 1024}) {
    draw(0, CentreQuad(static_cast<float>(depth), 0, 1));
  }
  Draw_BucketPassBoth();
  EXPECT_EQ(names(), (Names{"A4", "A1", "A3", "A2", "A0"}));
  ExpectListsEmpty();

  // A full slice of 63 is walked in the reverse order of insertion.
  g_calls.clear();
  content::arena::FloatModel m = CentreQuad(600000.0f, 0, 1);
  m.faces.resize(63, m.faces[0]);
  draw(1, m);
  Draw_BucketPassB();
  ASSERT_EQ(g_calls.size(), 63u);
  for (int i = 0; i < 63; ++i) EXPECT_EQ(g_calls[i].name, "B" + std::to_string(62 - i));
  ExpectListsEmpty();
}

TEST_F(DrawTaskTest, OneListPassLeavesTheOtherList) {
  draw(0, CentreQuad(600000.0f, 0, 1));
  draw(1, CentreQuad(600000.0f, 0, 1));
  draw(1, CentreQuad(700000.0f, 0, 1));
  // Slice 438 holds one face of each list, and both lists keep their byte for it in the same mask
  // word, so clearing A's byte must leave B's at 2, the size in bytes of one row number.
  const int k = (kFar - 600000) >> 10;
  Draw_BucketPassA();
  EXPECT_EQ(names(), (Names{"A0"}));
  EXPECT_EQ(rowCount(0), 0u);
  EXPECT_EQ(maskByte(0, k), 0u);
  EXPECT_EQ(rowCount(1), 2u);
  EXPECT_EQ(maskByte(1, k), 2u);
  EXPECT_EQ(nextFreeIndex(1), 2u);
  g_calls.clear();
  Draw_BucketPassB();
  EXPECT_EQ(names(), (Names{"B1", "B0"}));
  ExpectListsEmpty();
}

TEST_F(DrawTaskTest, FlatAndOtherKinds) {
  g_ModelSet = 1;
  g_DitherMode = 0x20;
  SetRam32(wram::kModelModeA, 2);
  // With the light along the face normal the shade offset is 5, the upper end of the plain table.
  LightVector[2] = 65536;
  draw(0, CentreQuad(600000.0f, 3, 1));  // flat: 118 + 6 x 3 + 5
  draw(0, CentreQuad(610000.0f, 3, 3));  // kind 3: never drawn
  draw(0, CentreQuad(620000.0f, 3, 0));  // kind 0: never drawn
  Draw_BucketPassA();
  ASSERT_EQ(names(), (Names{"A0"}));
  EXPECT_EQ(g_calls[0].params.colour, 118u + 18u + 5u);
  EXPECT_EQ(g_calls[0].corners, reinterpret_cast<const ScreenCorner*>(record(0, 0) + draw_record::kCorners));
  EXPECT_EQ(rowCount(0), 0u);
}

// Character 5 of the first bank has table word 0x02101234; its low half times 16 is the texel
// offset 0x12340. The second bank starts 400 entries later and adds 0x4000, so entry 405 gives
// 0x5000 times 16, or 0x50000. Character 600 would need entry 1000 there and is dropped, while 999
// in the first bank is still drawn.
TEST_F(DrawTaskTest, TexturedFacesAndTheCharacterBanks) {
  SetRam32(wram::kCharTable + 4 * 5, 0x02101234u);
  SetRam32(wram::kCharTable + 4 * 405, 0x03201000u);
  SetRam32(wram::kCharTable + 4 * 999, 0x0408FFFFu);
  CharInfoEntry[5] = {0x00200010u, 1};
  CharInfoEntry[405] = {0x00400040u, 0};
  CharInfoEntry[999] = {0x00080008u, 1};
  struct Case {
    int list;
    uint16_t select;
    uint32_t character;
    bool drawn;
    uint32_t info;
    uint32_t texelOffset;
    uint32_t colour;
  };
  const Case cases[] = {
      {0, 0, 5, true, 5, 0x12340, 0},                             // the first bank
      {0, 0x1234, 5, true, 5, 0x12340, 0},                        // any select but 0xFFFF
      {0, 0xFFFF, 5, true, 405, ((0x03201000u + 0x4000) * 16) & 0xFFFFF, 64},  // second bank, colour + 64
      {1, 0, 5, true, 405, ((0x03201000u + 0x4000) * 16) & 0xFFFFF, 0},       // list B: always the second bank
      {1, 0xFFFF, 5, true, 405, ((0x03201000u + 0x4000) * 16) & 0xFFFFF, 0},
      {0, 0, 999, true, 999, 0xFFFF0, 0},
      {0, 0xFFFF, 600, false, 0, 0, 0},                           // past the character table
      {1, 0, 600, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    resetScene();
    Geo_ResetForTests();
    SetRam16(c.list == 0 ? wram::kTextureSelectA : wram::kTextureSelectB, c.select);
    // E packs the character in the high half, the mode in the second byte and the kind in the
    // lowest, so character 5 gives 0x00050702.
    draw(c.list, CentreQuad(600000.0f, 0, (c.character << 16) | (0x07 << 8) | 2));
    g_calls.clear();
    Draw_BucketPassBoth();
    if (!c.drawn) {
      EXPECT_TRUE(g_calls.empty()) << c.character;
      continue;
    }
    ASSERT_EQ(g_calls.size(), 1u) << c.list << " " << c.select;
    const Call& k = g_calls[0];
    EXPECT_EQ(k.name, std::string(c.list == 0 ? "A0t" : "B0t"));
    EXPECT_EQ(k.params.mode, 7);
    EXPECT_EQ(k.params.colour, c.colour);
    EXPECT_EQ(k.params.size, CharInfoEntry[c.info].size);
    EXPECT_EQ(k.params.transparent, CharInfoEntry[c.info].routineFlag);
    EXPECT_EQ(static_cast<const uint8_t*>(k.params.texels), TexelMemory + c.texelOffset) << c.list << " " << c.select;
  }
  CharInfoEntry[5] = CharInfoEntry[405] = CharInfoEntry[999] = {0, 0};
}

TEST_F(DrawTaskTest, EndFrameAndCountFrame) {
  Draw_EndFrame();
  EXPECT_EQ(names(), (Names{"end"}));
  g_calls.clear();
  SetRam32(wram::kGameFrameCounter, 41);
  Cpu.r[14] = 0xCAFE;
  const uint32_t sp = Cpu.r[15];
  Draw_CountFrame();
  EXPECT_EQ(names(), (Names{"pad"}));
  EXPECT_EQ(Ram32(wram::kGameFrameCounter), 42u);
  EXPECT_EQ(Cpu.r[14], 0xCAFEu);
  EXPECT_EQ(Cpu.r[15], sp);
  // r14 was on the emulated stack while the pads were updated.
  EXPECT_EQ(Rd32(Ptr(sp - 4)), 0xCAFEu);
}

TEST_F(DrawTaskTest, SmallRoutinesKeepTheirRegisters) {
  const uint32_t sp = Cpu.r[15];
  Cpu.r[11] = 0x1111;
  Draw_EmptyHook();
  EXPECT_EQ(Cpu.r[11], 0x1111u);
  EXPECT_EQ(Cpu.r[15], sp);

  // The 2D set-up keeps r8-r14 across the character and template loads.
  testing::TextureTableFolder textures;
  for (int r = 8; r <= 14; ++r) Cpu.r[r] = 0x100u + r;
  Draw_Init2D();
  EXPECT_TRUE(recorder_.names().empty());
  EXPECT_EQ(CharTableEntry(testing::TextureTableFolder::kChar), testing::TextureTableFolder::kEntry);
  // Then the polygon command template: control word 4, corners (200, 100) ...
  EXPECT_EQ(Ram16(kSclPolygonTemplate), 4);
  EXPECT_EQ(Ram16(kSclPolygonTemplate + 12), 200);
  for (int r = 8; r <= 14; ++r) EXPECT_EQ(Cpu.r[r], 0x100u + r) << r;
  EXPECT_EQ(Cpu.r[15], sp);
}

// Routines of the same type could be swapped without a compile error, so each field is compared by
// address; none of them is called.
TEST_F(DrawTaskTest, TheRealRoutineTable) {
  EXPECT_EQ(DrawTaskCallTable.beginIfPending, &Spr_BeginIfPending);
  EXPECT_EQ(DrawTaskCallTable.selectSprites, &Sel_DrawFrame);
  EXPECT_EQ(DrawTaskCallTable.flatFace, &Gfx_DrawFlatFace);
  EXPECT_EQ(DrawTaskCallTable.texturedFaceA, &Gfx_DrawTexturedFaceA);
  EXPECT_EQ(DrawTaskCallTable.texturedFaceB, &Gfx_DrawTexturedFaceB);
  EXPECT_EQ(DrawTaskCallTable.floorTextured, &Gfx_DrawFloorTextured);
  EXPECT_EQ(DrawTaskCallTable.floorFlat, &Gfx_DrawFloorFlat);
  EXPECT_EQ(DrawTaskCallTable.spriteCommand, &Spr_DrawSpriteCommand);
  EXPECT_EQ(DrawTaskCallTable.hudList, &Hud_DrawList);
  EXPECT_EQ(DrawTaskCallTable.endFrame, &Spr_EndFrame);
  EXPECT_EQ(DrawTaskCallTable.padUpdate, &Pad_Update);
  Draw_ResetForTests();
  EXPECT_EQ(g_DrawTaskCalls, &DrawTaskCallTable);
}

}  // namespace
}  // namespace arena
