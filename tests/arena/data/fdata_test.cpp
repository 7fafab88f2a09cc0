// Fighter data memory: the reload decisions (load, copy, swap or nothing) as a
// table, the textures in and outside main mode 7, the motion layout into the
// pointer table, and the part lists and per-character tables.
#include <cstring>

#include "arena/machine/cpu.h"
#include "arena/machine/workram_map.h"
#include "content/arena/moveset.h"
#include "content/arena/tables.h"
#include "tests/arena/data/data_fixture.h"

namespace arenadata {
namespace {

using namespace arena;
using content::arena::fileFromImage;

// Collects printable bytes from the start of a buffer up to the first other byte, 16 at most. The
// zero after a file's name ends it, so a loaded buffer gives the name alone and a cleared one an
// empty string.
std::string tagAt(const uint8_t* p) {
  std::string s;
  for (int i = 0; i < 16 && p[i] >= 0x20 && p[i] < 0x7F; ++i) s += static_cast<char>(p[i]);
  return s;
}

class FdataTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // Second variants stand nine places after the first, so c = 7 also covers slot 16. The boss,
    // 8, has one model file for both variants; it is written twice with the same content.
    for (int c = 0; c < 9; ++c) {
      for (const char* name : {Ld_MotionName(c), Ld_ModelName(c), Ld_ModelName(c + 9)}) writeTagged(name, true);
      // Textures are loaded without the word swap, so these files hold their bytes in memory
      // order.
      for (const char* name : {Ld_TextureName(c), Ld_TextureName(c + 9)}) writeTagged(name, false);
    }
  }
  // The flag must match the way the loader reads the file. With the wrong one each word of the tag
  // would come back reversed, "MOT_" as "_TOM".
  void writeTagged(const std::string& name, bool swapped) const {
    Bytes image(64, 0);
    std::memcpy(image.data(), name.data(), name.size());
    write(name, swapped ? fileFromImage(image) : image);
  }
};

struct ReloadCase {
  const char* what;
  int32_t before1, before2, now1, now2;
  // Expected result of the compare: bit 0, player 1 keeps its fighter; bit 1, player 2 keeps its
  // own; bit 2, player 1 now has player 2's old one; bit 3, player 2 now has player 1's old one.
  // Leaving a shared fighter, 1 and 1 to 5 and 1, gives 2 + 8 = 10.
  uint32_t bits;
  // Empty where the wanted motions already stand in the two buffers, so that keeping, copying or
  // swapping them is enough.
  std::vector<std::string> opens;
};

TEST_F(FdataTest, ReloadDecisions) {
  const ReloadCase cases[] = {
      {"both unchanged", 0, 2, 0, 2, 3, {}},
      {"both keep the same fighter", 4, 4, 4, 4, 15, {}},
      {"player 2 takes player 1's fighter", 0, 2, 0, 0, 9, {}},
      {"player 1 takes player 2's fighter", 0, 2, 2, 2, 6, {}},
      {"the players exchange fighters", 0, 2, 2, 0, 12, {}},
      {"player 1 changes to a new fighter", 0, 2, 5, 2, 2, {"MOT_LNN.BIN"}},
      {"player 2 changes to a new fighter", 0, 2, 0, 6, 1, {"MOT_OSK.BIN"}},
      {"player 1 takes player 2's, player 2 a new one", 0, 2, 2, 7, 4, {"MOT_VUN.BIN"}},
      {"player 2 takes player 1's, player 1 a new one", 0, 2, 3, 0, 8, {"MOT_TAV.BIN"}},
      {"player 1 leaves a shared fighter", 1, 1, 5, 1, 10, {"MOT_LNN.BIN"}},
      {"both change to new fighters", 0, 2, 3, 4, 0, {"MOT_TAV.BIN", "MOT_DNR.BIN"}},
  };
  for (const ReloadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the fighters of the previous row would still count as loaded and could change
    // what the first update does.
    Ld_ForgetFighterSlots();
    Ld_SetFighterSlots(c.before1, 0, c.before2, 0);
    // Brings the buffers to the row's starting state. It runs before the log is created, so its
    // file opens are not counted.
    ASSERT_EQ(recoveryCode(Ld_UpdateMotions), 0);
    Ld_SetFighterSlots(c.now1, 0, c.now2, 0);
    EXPECT_EQ(Ld_CompareMotionSlots(), c.bits);
    plat::testing::LogCapture log;
    ASSERT_EQ(recoveryCode(Ld_UpdateMotions), 0);
    // The order counts too: when both players need a file, player 1's is opened first.
    EXPECT_EQ(fileNames(log, "fileopen"), c.opens);
    // Afterwards each buffer holds its player's current fighter.
    EXPECT_EQ(tagAt(MotionBuffer(0)), Ld_MotionName(c.now1));
    // This catches a wrong exchange: with 0 and 2 becoming 2 and 0 no file is opened, and copying
    // one buffer straight over the other would lose a motion.
    EXPECT_EQ(tagAt(MotionBuffer(1)), Ld_MotionName(c.now2));
  }
}

TEST_F(FdataTest, AfterForgettingEveryBitIsClearAndEveryFileLoads) {
  // Real slots are set first, so that the -1 values below can come only from forgetting them.
  Ld_SetFighterSlots(0, 0, 2, 0);
  Ld_ForgetFighterSlots();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Ld_GetSlot(i), -1);
  // Index 4 lies past the four slots and also reads as -1.
  EXPECT_EQ(Ld_GetSlot(4), -1);
  // Both players get the same fighter, the case in which a copy between the buffers would be most
  // tempting.
  Ld_SetFighterSlots(0, 0, 0, 0);
  EXPECT_EQ(Ld_CompareMotionSlots(), 0u);
  EXPECT_EQ(Ld_CompareModelSlots(), 0u);
  plat::testing::LogCapture log;
  ASSERT_EQ(recoveryCode([] {
              Ld_UpdateMotions();
              Ld_UpdateModels();
            }),
            0);
  // Each file is opened twice: player 2 does not copy what player 1 has just loaded, because the
  // compare found no earlier owner.
  EXPECT_EQ(fileNames(log, "fileopen"),
            (std::vector<std::string>{"MOT_RNK.BIN", "MOT_RNK.BIN", "P_RNK0.BIN", "P_RNK0.BIN"}));
}

TEST_F(FdataTest, ASecondColourVariantReloadsOnlyModelAndTexture) {
  Ld_ForgetFighterSlots();
  Ld_SetFighterSlots(1, 0, 2, 0);
  ASSERT_EQ(recoveryCode([] {
              Ld_UpdateMotions();
              Ld_UpdateModels();
              Ld_UpdateTextures();
            }),
            0);
  // A negative variant adds 9 to the model slot, 1 + 9 = 10, while the motion slot stays at the
  // character, 1. The motions are therefore unchanged and only two files are due.
  Ld_SetFighterSlots(1, -1, 2, 0);
  EXPECT_EQ(Ld_GetSlot(kSlotModelP1), 10);
  EXPECT_EQ(Ld_GetSlot(kSlotMotionP1), 1);
  // Mode 7 is needed for the texture compare. In another mode player 2's unchanged texture would
  // be opened as well.
  SetRam32(wram::kMainMode, 7);
  plat::testing::LogCapture log;
  ASSERT_EQ(recoveryCode([] {
              Ld_UpdateMotions();
              Ld_UpdateModels();
              Ld_UpdateTextures();
            }),
            0);
  EXPECT_EQ(fileNames(log, "fileopen"), (std::vector<std::string>{"P_NIN1.BIN", "TEX_SRO2.BIN"}));
}

TEST_F(FdataTest, TexturesCompareOnlyInMainMode7AndCopiesSetNoFlag) {
  Ld_ForgetFighterSlots();
  Ld_SetFighterSlots(3, 0, 4, 0);
  ASSERT_EQ(recoveryCode(Ld_UpdateTextures), 0);
  Ld_SetFighterSlots(3, 0, 3, 0);
  // The first update loaded both textures from files. Clearing the flags here makes them tell
  // about the next updates alone.
  g_FighterTexLoaded[0] = g_FighterTexLoaded[1] = 0;
  plat::testing::LogCapture log;
  SetRam32(wram::kMainMode, 7);
  ASSERT_EQ(recoveryCode(Ld_UpdateTextures), 0);
  EXPECT_TRUE(log.of("fileopen").empty());
  // Player 2 moved from 4 to 3, which player 1 already holds, so the texture arrives by a copy
  // within memory.
  EXPECT_EQ(tagAt(TextureBuffer(1)), "TEX_TAV.BIN");
  EXPECT_EQ(g_FighterTexLoaded[0], 0u);
  EXPECT_EQ(g_FighterTexLoaded[1], 0u);
  // In any other mode both textures are loaded, whatever the slots say.
  SetRam32(wram::kMainMode, 11);
  ASSERT_EQ(recoveryCode(Ld_UpdateTextures), 0);
  // The log was not cleared, but the update in mode 7 opened nothing, so these two opens belong to
  // this one.
  EXPECT_EQ(fileNames(log, "fileopen"), (std::vector<std::string>{"TEX_TAV.BIN", "TEX_TAV.BIN"}));
  EXPECT_EQ(g_FighterTexLoaded[0], 1u);
  EXPECT_EQ(g_FighterTexLoaded[1], 1u);
}

TEST_F(FdataTest, ReloadsForTheModelSetMenuCount) {
  Ld_SetFighterSlots(0, 0, 1, -1);
  // SetUp writes no F files, so the two that this test needs are added here.
  for (const char* f : {"F_RNK0.BIN", "F_NIN1.BIN"}) writeTagged(f, true);
  plat::testing::LogCapture log;
  ASSERT_EQ(recoveryCode([] {
              Ld_ReloadModelsForSet();
              Ld_ReloadTexturesForSet();
              Ld_ReloadFDataForSet();
            }),
            0);
  // The count goes up once per call, not per file: three calls, six files.
  EXPECT_EQ(g_ReloadCount, 3u);
  EXPECT_EQ(fileNames(log, "fileopen"), (std::vector<std::string>{"P_RNK0.BIN", "P_NIN1.BIN", "TEX_RNK.BIN",
                                                                  "TEX_SRO2.BIN", "F_RNK0.BIN", "F_NIN1.BIN"}));
  EXPECT_EQ(tagAt(FDataBuffer(1)), "F_NIN1.BIN");
}

TEST_F(FdataTest, SwapBlocksExchangesWholeWords) {
  // Each byte tells its block and its place: the first block counts from 0, the second from 0x80.
  for (uint32_t i = 0; i < 12; ++i) {
    SetRam8(0x100 + i, static_cast<uint8_t>(i));
    SetRam8(0x200 + i, static_cast<uint8_t>(0x80 + i));
  }
  // The arguments go in registers: r4 and r5 hold the block addresses, r6 the length in bytes. Of
  // 10 bytes, 10 / 4 = 2 words are exchanged, offsets 0 to 7.
  Cpu.r[4] = Addr(RamPtr(0x100));
  Cpu.r[5] = Addr(RamPtr(0x200));
  Cpu.r[6] = 10;  // two whole words
  Ld_SwapBlocks();
  EXPECT_EQ(Ram8(0x100), 0x80);
  EXPECT_EQ(Ram8(0x107), 0x87);
  EXPECT_EQ(Ram8(0x108), 8);  // the partial third word stays
  EXPECT_EQ(Ram8(0x207), 7);
}

TEST_F(FdataTest, LayoutFillsThePointerTable) {
  // Each pair is a slot and a size in bytes; slot -1 ends the list.
  const content::arena::LayoutPair pairs[] = {{3, 5}, {7, 4}, {-1, 0}};
  uint32_t table[16] = {};
  Ld_AssignLayout(reinterpret_cast<uint8_t*>(table), pairs, 0x1000);
  EXPECT_EQ(table[3], 0x1000u);
  // The 5 bytes of slot 3 are rounded up to 8, so the next motion starts at 0x1000 + 8.
  EXPECT_EQ(table[7], 0x1008u);
  EXPECT_EQ(table[4], 0u);

  auto entry = [](uint32_t slot) { return Low32(kMotionPointerTable + 4 * slot); };
  Ld_LayoutCommon();
  const content::arena::LayoutPair* common = content::arena::g_MotionLayouts->common;
  // The same rounding up to whole words as in the layout: 5 gives 8, 4 stays 4.
  auto room = [](const content::arena::LayoutPair& p) { return (static_cast<uint32_t>(p.size) + 3) & ~3u; };
  EXPECT_EQ(entry(static_cast<uint32_t>(common[0].slot)), Addr(WorkRamLow));
  EXPECT_EQ(entry(static_cast<uint32_t>(common[1].slot)), Addr(WorkRamLow) + room(common[0]));
  EXPECT_EQ(entry(static_cast<uint32_t>(common[2].slot)), Addr(WorkRamLow) + room(common[0]) + room(common[1]));
  // The players' lists by the character ids of their fighter records.
  SetRam16(kFighterRecordP1 + kFighterCharacterId, 8);
  SetRam16(kFighterRecordP2 + kFighterCharacterId, 3);
  // The ids must be in the records before these calls, which choose the lists by them.
  Ld_LayoutP1();
  Ld_LayoutP2();
  const content::arena::MotionLayoutTable& t = *content::arena::g_MotionLayouts;
  EXPECT_EQ(entry(static_cast<uint32_t>(t.perCharacter[8][0].slot)), Addr(MotionBuffer(0)));
  EXPECT_EQ(entry(static_cast<uint32_t>(t.perCharacter[3][1].slot)),
            Addr(MotionBuffer(1)) + ((static_cast<uint32_t>(t.perCharacter[3][0].size) + 3) & ~3u));
  // A table of a test's own takes the built-in one's place.
  const content::arena::LayoutPair mine[] = {{5, 12}, {6, 1}, {-1, 0}};
  content::arena::MotionLayoutTable own = {mine, {}};
  own.perCharacter[3] = mine;
  content::arena::g_MotionLayouts = &own;
  Ld_LayoutP2();
  // Slot 5 takes 12 bytes, already whole words, so slot 6 follows exactly 12 bytes into player 2's
  // buffer.
  EXPECT_EQ(entry(6), Addr(MotionBuffer(1)) + 12);
  // Ids without a list leave the table alone.
  SetRam16(kFighterRecordP2 + kFighterCharacterId, 200);
  Ld_LayoutP2();
}

TEST_F(FdataTest, BuiltInLayoutListsFitTheirBuffers) {
  using namespace content::arena;
  const MotionLayoutTable& t = builtinMotionLayouts();
  EXPECT_LE(layoutBytes(t.common), kCommonMotionBytes);
  // Each list holds exactly the motions that the move set gives its file.
  std::vector<int> seen(1024, 0);
  auto check = [&](const LayoutPair* list, int file) {
    int n = 0;
    for (int i = 0; list[i].slot != -1; ++i, ++n) {
      SCOPED_TRACE(list[i].slot);
      EXPECT_EQ(motionFileOf(list[i].slot), file);
      // The layout places each motion right after the one before, so a wrong size would shift the
      // pointers of those that follow.
      EXPECT_EQ(static_cast<size_t>(list[i].size), builtinMotionImage(list[i].slot).size());
      EXPECT_GE(list[i].size, 136);  // room for a record of constant channels at the least
      ++seen[static_cast<size_t>(list[i].slot)];
    }
    // Equal counts, together with the file check above and the duplicate check below, prove that
    // no motion is missing from the list.
    int expected = 0;
    for (int m = 1; m <= kMoveCount; ++m) expected += motionFileOf(m) == file ? 1 : 0;
    EXPECT_EQ(n, expected);
  };
  check(t.common, -1);
  for (int c = 0; c < kLayoutCharacterRoom; ++c) {
    SCOPED_TRACE(c);
    // Nine characters have a motion file; the remaining places must hold empty lists.
    if (c >= 9) {
      EXPECT_EQ(layoutCount(t.perCharacter[c]), 0);
      continue;
    }
    check(t.perCharacter[c], c);
    // The boss's file may fill a motion buffer; every other fits a holding area.
    EXPECT_LE(layoutBytes(t.perCharacter[c]), c == 8 ? kMotionBufferBytes : 0x1A000u);
  }
  // Move 1 (the fallback motion of a move without one) is a common motion.
  EXPECT_EQ(motionFileOf(1), -1);
  for (size_t s = 0; s < seen.size(); ++s) {
    EXPECT_LE(seen[s], 1) << "motion " << s << " in two lists";
    if (s > 874 || s == 0) {
      EXPECT_EQ(seen[s], 0);
    }
  }
}

TEST_F(FdataTest, PartListsComeFromTheTableOfTheBodyDatasSlot) {
  uint8_t* record1 = RamPtr(kFighterRecordP1);
  uint8_t* record2 = RamPtr(kFighterRecordP2);
  static uint32_t body[6];
  body[5] = 16;  // VUN, second variant
  // Both records share one body, so the two calls differ only in the player they serve.
  Wr32(record1 + kFighterBodyData, Addr(body));
  Wr32(record2 + kFighterBodyData, Addr(body));
  // The routine takes the fighter record's address in r14.
  Cpu.r[14] = Addr(record1);
  Fdat_SetPartListsP1();
  EXPECT_EQ(Ram32(kSlotWordP1), 16u);
  const content::arena::PartListDesc& head = content::arena::kPartLists.slots[16][2];
  for (int j = 0; j < 16; ++j) {
    uint32_t list = Rd32(record1 + kFighterPartLists + 4 * j);
    ASSERT_EQ(list, Fdat_PartListAddress(0, 16, j));
    const content::arena::PartListDesc& d = content::arena::kPartLists.slots[16][j];
    // The table holds offsets into a model file; the lists in memory hold full addresses in the
    // player's model buffer, ended by 0xFFFFFFFF.
    for (int i = 0; i < d.count; ++i) EXPECT_EQ(Rd32(Ptr(list) + 4 * i), Addr(ModelBuffer(0)) + d.offsets[i]);
    EXPECT_EQ(Rd32(Ptr(list) + 4 * d.count), 0xFFFFFFFFu);
  }
  EXPECT_EQ(head.count, 8);  // VUN wears its head pieces
  // Player 2's lists point into player 2's buffer; its index is not kept.
  SetRam32(kSlotWordP2, 77);
  Cpu.r[14] = Addr(record2);
  Fdat_SetPartListsP2();
  EXPECT_EQ(Ram32(kSlotWordP2), 77u);
  EXPECT_EQ(Rd32(Ptr(Rd32(record2 + kFighterPartLists))), Addr(ModelBuffer(1)) + content::arena::kJointModelOffsets[0]);
  // A table of a test's own.
  content::arena::PartListTable* own = new content::arena::PartListTable(content::arena::kPartLists);
  own->slots[16][0] = {2, {0x10, 0x20}};
  content::arena::g_PartLists = own;
  // r14 still names player 2's record from the call before and must be set again.
  Cpu.r[14] = Addr(record1);
  Fdat_SetPartListsP1();
  uint32_t list = Rd32(record1 + kFighterPartLists);
  EXPECT_EQ(Rd32(Ptr(list) + 4), Addr(ModelBuffer(0)) + 0x20);
  EXPECT_EQ(Rd32(Ptr(list) + 8), 0xFFFFFFFFu);
  // The table pointer must leave the test's own table before that is deleted, or it would point to
  // freed memory.
  content::arena::restoreBuiltinTables();
  delete own;
  // An index outside the table leaves the lists alone.
  body[5] = 18;
  Cpu.r[14] = Addr(record1);
  Fdat_SetPartListsP1();
  // Slots run from 0 to 17, so with 18 the record keeps the address it had.
  EXPECT_EQ(Rd32(record1 + kFighterPartLists), list);
}

TEST_F(FdataTest, PerCharacterTablesBySlotWord) {
  // Both variants are negative, so the slot words become 8 + 9 = 17 and 5 + 9 = 14.
  Ld_SetFighterSlots(8, -1, 5, -1);
  Fdat_FetchLoadedCharP1();
  Fdat_FetchLoadedCharP2();
  EXPECT_EQ(Ram32(kSlotWordP1), 17u);
  EXPECT_EQ(Ram32(kSlotWordP2), 14u);
  // A value other than zero, so that the zero below shows a write and not an untouched word.
  SetRam32(kCharPointerP1, 0x1234);
  Fdat_SelectCharTableP1();
  Fdat_SelectCharTableP2();
  EXPECT_EQ(Ram32(kCharPointerP1), 0u);  // the boss has none
  uint32_t table = Ram32(kCharPointerP2);
  ASSERT_EQ(table, Fdat_CharTableAddress(1, 14));
  // One head list per 8 frames of the win motion, in player 2's model buffer.
  for (int f = 0; f < content::arena::kWinFrames; ++f) {
    // The table is a row of list addresses, four bytes for each entry.
    uint32_t list = Rd32(Ptr(table) + 4 * f);
    const content::arena::PartListDesc& d = content::arena::kWinPartSets.slots[14]->frames[f];
    EXPECT_EQ(Rd32(Ptr(list)), Addr(ModelBuffer(1)) + d.offsets[0]);
    EXPECT_EQ(Rd32(Ptr(list) + 4 * d.count), 0xFFFFFFFFu);
  }
  // An index outside the table is treated like a fighter without one: the pointer is 0.
  SetRam32(kSlotWordP1, 99);
  Fdat_SelectCharTableP1();
  EXPECT_EQ(Ram32(kCharPointerP1), 0u);
}

}  // namespace
}  // namespace arenadata
