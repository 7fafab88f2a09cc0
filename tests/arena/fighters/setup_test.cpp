// Fighter set-up from the select result: the character ids, the colour
// variants, the texture index, the reset of the selections, and the control
// entries that set up each fighter.
#include <gtest/gtest.h>

#include <cstring>

#include "arena/data/fdata.h"
#include "arena/fighters/bodies.h"
#include "arena/fighters/control.h"
#include "arena/fighters/record.h"
#include "arena/fighters/setup.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "content/arena/fighter_palettes.h"
#include "content/arena/moveset.h"
#include "tests/arena/fighters/fighter_fixture.h"

namespace arena {
namespace {

// Fixture that writes the inputs of fighter set-up straight into work RAM, so each test can pose a
// select result without running a select screen.
class SetUpTest : public testing::FighterTest {
 protected:
  // The two results are adjacent 16-bit words and the computer flags adjacent bytes, player 1
  // first. The cast stores -1, meaning no selection, as 0xFFFF.
  void select(int16_t r1, int16_t r2, bool cpu1, bool cpu2, uint8_t stage = 1) {
    SetRam16(wram::kSelectResult, static_cast<uint16_t>(r1));
    SetRam16(wram::kSelectResult + 2, static_cast<uint16_t>(r2));
    SetRam8(wram::kComputerFlags, cpu1 ? 1 : 0);
    SetRam8(wram::kComputerFlags + 1, cpu2 ? 1 : 0);
    SetRam8(wram::kStageNumber, stage);
  }
  // Read as signed, so the second colour's stored 0xFFFF comes back as -1; the first colour is 0.
  int16_t variant(const uint8_t* f) { return FS16(f, fgt::kColourVariant); }
};

TEST_F(SetUpTest, TheCharacterOfEachPlayer) {
  struct Case {
    const char* what;
    int16_t r1, r2;
    bool cpu1, cpu2;
    uint8_t stage;
    int id1, id2;
  };
  // The low four bits give the character: 0x105 is character 5 with the 0x100 colour bit. For a
  // human, 0x10 or 0x20 turns the request into character 8, while a computer given 0x12 gets plain
  // character 2.
  const Case cases[] = {
      {"two selections", 3, 0x105, false, false, 1, 3, 5},
      {"a human's boss request, either colour", 0x12, 0x24, false, false, 1, 8, 8},
      {"a computer's boss request: the character", 0x12, 0x24, true, true, 1, 2, 4},
      {"no selections on stage 9: the boss", -1, -1, true, true, 9, 8, 8},
      {"no selections on stage 3", -1, -1, true, true, 3, 5, 5},
      {"a human without a selection takes the stage's character", -1, 2, false, false, 1, 4, 2},
      {"a stage number outside 1-9 takes the first stage's", -1, -1, true, true, 0, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All five inputs are rewritten for each case, so none carries over from the case before.
    select(c.r1, c.r2, c.cpu1, c.cpu2, c.stage);
    Fgt_SetCharacterIds();
    EXPECT_EQ(CharacterId(p1()), c.id1);
    EXPECT_EQ(CharacterId(p2()), c.id2);
  }
  // The table is indexed by stage number minus one: stage 3 reads entry 2, character 5, and stage
  // 9 reads entry 8, the boss.
  EXPECT_EQ(std::vector<int>(kStageCharacter, kStageCharacter + 9), (std::vector<int>{4, 2, 5, 1, 7, 3, 6, 0, 8}));
}

TEST_F(SetUpTest, TheColourOfEachPlayer) {
  struct Case {
    const char* what;
    int16_t r1, r2;
    bool cpu1, cpu2;
    uint8_t stage;
    int16_t before2;  // player 2's variant before
    int16_t v1, v2;
  };
  // A human's own choice stands even if both fighters then look alike. When two computers share a
  // character, player 2 keeps its earlier variant and player 1 takes the other: before2 of 0 gives
  // -1 and 0, before2 of -1 gives 0 and -1.
  const Case cases[] = {
      {"humans choose their colour", 0x103, 0x103, false, false, 1, 0, -1, -1},
      {"a human in the second colour keeps it against the same", 0x103, 3, false, false, 1, 0, -1, 0},
      {"a human without a selection: the second colour", -1, 2, false, false, 1, 0, -1, 0},
      {"two computers of the same character differ", 3, 3, true, true, 1, 0, -1, 0},
      {"... also when player 2 was the second colour before", 3, 3, true, true, 1, -1, 0, -1},
      {"two computers of different characters", 3, 4, true, true, 1, 0, 0, 0},
      {"the boss requested in the second colour", 0x21, 0x11, false, false, 1, 0, -1, 0},
      {"both bosses by the stage", -1, -1, true, true, 9, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    select(c.r1, c.r2, c.cpu1, c.cpu2, c.stage);
    // The ids come first, so the records hold this case's characters, not the last case's, when
    // the colours are settled.
    Fgt_SetCharacterIds();
    SetF16(p2(), fgt::kColourVariant, static_cast<uint16_t>(c.before2));
    Fgt_SetColourVariants();
    EXPECT_EQ(variant(p1()), c.v1);
    EXPECT_EQ(variant(p2()), c.v2);
  }
}

TEST_F(SetUpTest, ResettingTheSelectionsDrawsTwoCharactersOfDifferentLooks) {
  int same = 0;
  // Steps of 97 sample 676 seeds across the 16-bit range.
  for (uint32_t seed = 0; seed < 65536; seed += 97) {
    g_RandomSeed = static_cast<uint16_t>(seed);
    Fgt_ResetSelections();
    EXPECT_EQ(Ram8(wram::kComputerFlags), 255);
    EXPECT_EQ(Ram8(wram::kComputerFlags + 1), 255);
    EXPECT_EQ(RamS16(wram::kSelectResult), -1);
    EXPECT_EQ(RamS16(wram::kSelectResult + 2), -1);
    // Character 8, the boss, must not be drawn.
    ASSERT_LT(CharacterId(p1()), 8);
    ASSERT_LT(CharacterId(p2()), 8);
    EXPECT_EQ(variant(p1()), 0);
    bool equal = CharacterId(p1()) == CharacterId(p2());
    EXPECT_EQ(variant(p2()), equal ? -1 : 0);
    same += equal;
  }
  // At least one seed must draw equal characters, or the -1 expectation for player 2 would go
  // untested.
  EXPECT_GT(same, 0);
}

TEST_F(SetUpTest, TheTextureIndexOfEveryCharacterAndColour) {
  for (int c = 0; c < 9; ++c) {
    for (int v : {0, -1}) {
      SetF16(p1(), fgt::kCharacter, static_cast<uint16_t>(c));
      SetF16(p1(), fgt::kColourVariant, static_cast<uint16_t>(v));
      // The second colour's sets follow the nine of the first: character 3 with variant -1 gives
      // 12.
      EXPECT_EQ(TextureIndexOf(p1()), c + (v ? 9 : 0));
    }
  }
  // A character id outside the tables stays inside the 18 texture sets.
  SetF16(p1(), fgt::kCharacter, 40);
  // The variant is still -1 from the loop's last pass, so an unlimited sum would be 40 + 9 = 49.
  EXPECT_LT(TextureIndexOf(p1()), 18);
}

TEST_F(SetUpTest, TheControlEntrySetsUpEveryCharacterInBothColours) {
  const content::arena::FighterSpritePalettes* palettes = content::arena::g_FighterSpritePalettes;
  for (int player = 0; player < 2; ++player) {
    for (int c = 0; c < 9; ++c) {
      for (int v : {0, -1}) {
        SCOPED_TRACE(::testing::Message() << "player " << player + 1 << " character " << c << " variant " << v);
        uint8_t* f = FighterOf(player);
        // The pattern exposes a field that the entry fails to write. The character and colour are
        // stored after it, since the fill would overwrite them.
        std::memset(f + 12, 0xA5, kFighterRecordBytes - 12);
        SetF16(f, fgt::kCharacter, static_cast<uint16_t>(c));
        SetF16(f, fgt::kColourVariant, static_cast<uint16_t>(v));
        uint8_t task[16] = {};
        Cpu.r[14] = Addr(task);
        // An arbitrary marker: the entry must hand back r9, and the task pointer in r14,
        // unchanged.
        Cpu.r[9] = 99;
        if (player == 0) Fgt_ControlEntryP1(); else Fgt_ControlEntryP2();
        EXPECT_EQ(Cpu.r[14], Addr(task));
        EXPECT_EQ(Cpu.r[9], 99u);
        // The entry leaves the player's own control routine in the task block.
        EXPECT_EQ(Rd32(task + kTaskRoutine), RoutineWord(player ? Ctl_TaskP2 : Ctl_TaskP1));
        const CharacterBlock* block = CharacterBlockOf(c, v);
        EXPECT_EQ(F32(f, fgt::kBodyData), block->bodyData);
        EXPECT_EQ(F32(f, fgt::kBodyData), Addr(BodyDataOf(c, v)));
        EXPECT_EQ(FS32(f, fgt::kFriction), kBodyWeight[c]);
        // The expected moves depend on the character alone, so both colours must load the same
        // list.
        for (int k = 0; k < fgt::kMoveSlotCount; ++k) {
          ASSERT_EQ(MoveSlot(f, k), content::arena::g_MoveLists->words[c][k]) << k;
        }
        EXPECT_EQ(F8(f, fgt::kColourBase), player ? 80 : 16);
        EXPECT_EQ(F16(f, fgt::kTextureSelect), player ? 240 : 224);
        // The fighters start mirrored about x = 0, with opposite facings.
        EXPECT_EQ(PosX(f), player ? 72090 : -72090);
        EXPECT_EQ(Facing(f), player ? 0x4000 : -0x4000);
        EXPECT_EQ(PlayerIndex(f), player);
        EXPECT_EQ(MoveNumber(f), 1u);
        EXPECT_TRUE(TestF32(f, fgt::kStatus, fgt::kSuTurnAllowed));  // the input reset
        EXPECT_EQ(FS16(f, fgt::kAgeLeft), static_cast<int16_t>(kAgeNever));
        EXPECT_EQ(F32(f, fgt::kPoseLayerWeight), 0x10000u);  // the pose layers
        EXPECT_EQ(F32(f, fgt::kPartLists), Fdat_PartListAddress(player, c + (v ? 9 : 0), 0));
        // Its character and colour are what the select result gave.
        EXPECT_EQ(CharacterId(f), c);
        EXPECT_EQ(variant(f), v);
        // Blocks 0-8 hold the first colour and 9-17 the second, so character 4 in the second
        // colour uses block 13.
        const uint16_t* block32 = palettes->blocks[(v ? 9 : 0) + c];
        for (int k = 0; k < 32; ++k) {
          // Entries are two bytes wide: player 1's 32 fill colour RAM bytes 128-191 and player 2's
          // 256-319.
          ASSERT_EQ(ConRd16(ColorRam + (player ? 256 : 128) + 2 * k), block32[k]) << k;
        }
      }
    }
  }
}

}  // namespace
}  // namespace arena
