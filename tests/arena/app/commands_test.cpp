// The shell commands of the overlays: the game hold and release by main mode,
// the pause word kept across them, and the stage-texture, model-set and dither
// commands with the remembered dither value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "arena/display/sprites/chars.h"
#include "arena/fighters/chains.h"
#include "arena/fighters/record.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/app/app.h"
#include "arena/app/commands.h"
#include "arena/data/fdata.h"
#include "arena/shell/input.h"
#include "arena/data/loaders.h"
#include "arena/shell/settings.h"
#include "content/arena/dataset.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "tests/arena/support/arena_testing.h"
#include "tests/support/process.h"

namespace arena {
namespace {

using Names = std::vector<std::string>;

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    testing::resetArena();
    Ld_ResetForTests();
    Fdat_ResetForTests();
  }
  void mode(uint32_t main, int32_t sub) {
    SetRam32(wram::kMainMode, main);
    SetRam32(wram::kSubMode, static_cast<uint32_t>(sub));
  }

  testing::CallRecorder recorder_;
};

TEST_F(CommandsTest, HoldAndReleaseOnlyInTheFightModes) {
  struct Case {
    uint32_t main;
    int32_t sub;
    int granted;
  } cases[] = {{7, 0, 1},  {11, 3, 1}, {11, 7, 1}, {11, 2, 0}, {11, 0, 0}, {11, -1, 0}, {13, 0, 1},
               {33, 5, 1}, {0, 0, 0},  {9, 3, 0},  {12, 3, 0}, {23, 3, 0}, {31, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.main) + "/" + std::to_string(c.sub));
    testing::resetArena();
    mode(c.main, c.sub);
    SetRam32(wram::kPauseFlags, 0x10);
    EXPECT_EQ(App_OverlayHold(), c.granted);
    EXPECT_EQ(g_OverlayHold, c.granted ? 0xFFFFFFFFu : 0u);
    EXPECT_EQ(Ram32(wram::kPauseFlags), c.granted ? 0x11u : 0x10u);
    KeyboardPadWords[0] = KeyboardPadWords[1] = 0x1234;
    EXPECT_EQ(App_OverlayRelease(), c.granted);
    EXPECT_EQ(g_OverlayHold, 0u);
    EXPECT_EQ(Ram32(wram::kPauseFlags), 0x10u);
    EXPECT_EQ(KeyboardPadWords[0], c.granted ? 0xFFFF : 0x1234);
    EXPECT_EQ(KeyboardPadWords[1], c.granted ? 0xFFFF : 0x1234);
  }
}

TEST_F(CommandsTest, ReleaseRestoresThePauseWordExactly) {
  mode(11, 9);
  // Bit 0 already set before the hold stays set; a pause the game took while
  // held is undone by the release.
  for (uint32_t before : {0x0u, 0x1u, 0x6u, 0x80000001u}) {
    SetRam32(wram::kPauseFlags, before);
    ASSERT_EQ(App_OverlayHold(), 1);
    SetRam32(wram::kPauseFlags, Ram32(wram::kPauseFlags) | 0x2);
    ASSERT_EQ(App_OverlayRelease(), 1);
    EXPECT_EQ(Ram32(wram::kPauseFlags), before);
  }
  // A release in a mode that refuses it leaves the game held until one that is
  // granted.
  SetRam32(wram::kPauseFlags, 0);
  ASSERT_EQ(App_OverlayHold(), 1);
  mode(12, 0);
  EXPECT_EQ(App_OverlayRelease(), 0);
  EXPECT_NE(g_OverlayHold, 0u);
  EXPECT_EQ(Ram32(wram::kPauseFlags), 1u);
  mode(13, 0);
  EXPECT_EQ(App_OverlayRelease(), 1);
  EXPECT_EQ(g_OverlayHold, 0u);
  EXPECT_EQ(Ram32(wram::kPauseFlags), 0u);
}

TEST_F(CommandsTest, StageTextureCommands) {
  struct Case {
    int command;
    uint32_t before, after;
  } cases[] = {{40015, 0, 1}, {40015, 1, 1}, {40016, 1, 0}, {40016, 0, 0}, {40017, 1, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    g_StageTexOff = c.before;
    App_SetStageTexture(c.command);
    EXPECT_EQ(g_StageTexOff, c.after) << c.command;
  }
}

TEST_F(CommandsTest, DitherIsRememberedAcrossModelSets) {
  // The dither command while the model set is "Pravo" keeps g_DitherMode 0 but
  // remembers the choice.
  g_ModelSet = 0;
  g_DitherMode = 0;
  App_SetDither(kCmdDitherOn);
  EXPECT_EQ(g_DitherMode, 0u);
  EXPECT_EQ(g_RememberedDither, 0x21u);
  g_ModelSet = 1;
  App_SetDither(kCmdDitherOff);
  EXPECT_EQ(g_DitherMode, 0x20u);
  App_SetDither(kCmdDitherOn);
  EXPECT_EQ(g_DitherMode, 0x21u);
  // Other identifiers change nothing.
  for (int other : {40021, 40024, 40017, 0}) {
    App_SetDither(other);
    EXPECT_EQ(g_DitherMode, 0x21u) << other;
    EXPECT_EQ(g_RememberedDither, 0x21u) << other;
  }
  App_SetModelSet(40018);
  EXPECT_EQ(g_ModelSet, 1u);
  EXPECT_TRUE(recorder_.calls().empty());
}

// The model-set switch reloads both players' fighter files from the current
// folder, a data set of this build's own content.
class ModelSetTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    dir_ = std::make_unique<testsupport::TempDir>("arenamodels");
    char buf[PATH_MAX];
    old_ = getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(chdir(dir_->path().c_str()), 0);
    plat::settings().systemFolder = dir_->path();
    // Player 1 fighter 2, player 2 fighter 5 in its second colour.
    Ld_SetModelSlots(2, 14);
    for (uint32_t set = 0; set < 2; ++set) {
      g_ModelSet = set;
      for (int slot : {2, 14}) {
        write(Ld_ModelName(slot), content::arena::makeModelFile(static_cast<int>(set), slot));
        write(Ld_TextureName(slot), content::arena::makeTexturePack(static_cast<int>(set), slot));
        write(Ld_FDataName(slot), content::arena::makeFData(static_cast<int>(set), slot));
      }
    }
    g_ModelSet = 0;
    g_DitherMode = 0;
    mode(11, 7);
  }
  void TearDown() override {
    if (chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_;
  }
  void write(const std::string& name, const content::arena::Bytes& bytes) {
    std::ofstream f(dir_->file(name), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Names opened() {
    Names out;
    for (const std::string& line : log_.of("fileopen")) {
      size_t a = line.find("name=\"");
      if (a == std::string::npos) continue;
      out.push_back(line.substr(a + 6, line.find('"', a + 6) - a - 6));
    }
    return out;
  }

  std::unique_ptr<testsupport::TempDir> dir_;
  std::string old_;
  plat::testing::LogCapture log_;
};

TEST_F(ModelSetTest, SwitchingReloadsEverythingInOrder) {
  // Player 2 (LNN in its second colour) wears a hair chain built for "Pravo";
  // player 1's head piece is off.
  uint8_t* p1 = FighterP1();
  uint8_t* p2 = FighterP2();
  SetF16(p2, fgt::kCharacter, 5);
  SetF16(p2, fgt::kColourVariant, 0xFFFF);
  SetF8(p2, fgt::kPlayer, 1);
  ChainInit(ChainRecordOf(1), 1, false);
  const uint32_t pravoSegment = F32(ChainRecordOf(1), chain::kNodes + chain::kSegment);
  ASSERT_NE(pravoSegment, 0u);
  SetF32(p1, fgt::kStatus, fgt::kSuHeadPieceOff);
  SetF32(p1, fgt::kHeadPartList, 0);
  App_SetModelSet(kCmdModelOriginal);
  EXPECT_EQ(g_ModelSet, 1u);
  EXPECT_TRUE(recorder_.names().empty());
  // The players' characters are set up again (Chr_SetupPlayer1 and 2), then the
  // chains take the segment models of the new set and the fighter without its
  // head piece the head list without it.
  const uint32_t originalSegment = F32(ChainRecordOf(1), chain::kNodes + chain::kSegment);
  EXPECT_NE(originalSegment, 0u);
  EXPECT_NE(originalSegment, pravoSegment);
  EXPECT_NE(F32(p1, fgt::kHeadPartList), 0u);
  // Models, F files, then textures, of the "Original" set; all of them before
  // the characters are set up again: the set-ups took the new packs (and
  // cleared their flags), their first images registered at the first address.
  g_ModelSet = 1;
  EXPECT_EQ(opened(), (Names{Ld_ModelName(2), Ld_ModelName(14), Ld_FDataName(2), Ld_FDataName(14),
                             Ld_TextureName(2), Ld_TextureName(14)}));
  EXPECT_EQ(g_FighterTexLoaded[0], 0u);
  EXPECT_EQ(g_FighterTexLoaded[1], 0u);
  auto firstImage = [](int slot) {
    const content::arena::Bytes pack = content::arena::makeTexturePack(1, slot);
    const uint32_t w = pack[18] | pack[19] << 8, h = pack[22] | pack[23] << 8;
    return ((((w / 8) << 8) | h) << 16) | (0x30000u / 8);
  };
  EXPECT_EQ(CharTableEntry(200), firstImage(2));
  EXPECT_EQ(CharTableEntry(600), firstImage(14));
  EXPECT_EQ(g_ReloadCount, 3u);
  log_.clear();
  App_SetModelSet(kCmdModelPravo);
  EXPECT_EQ(g_ModelSet, 0u);
  EXPECT_EQ(g_DitherMode, 0u);
  EXPECT_EQ(opened().size(), 6u);
  EXPECT_EQ(opened()[0], Ld_ModelName(2));
}

TEST_F(ModelSetTest, OriginalTakesTheRememberedDither) {
  // The first switch after the start gives dither off (0x20) and remembers it.
  App_SetModelSet(kCmdModelOriginal);
  EXPECT_EQ(g_DitherMode, 0x20u);
  EXPECT_EQ(g_RememberedDither, 0x20u);
  // Dither on, "Pravo", then "Original" again: on.
  App_SetDither(kCmdDitherOn);
  App_SetModelSet(kCmdModelPravo);
  EXPECT_EQ(g_DitherMode, 0u);
  App_SetModelSet(kCmdModelOriginal);
  EXPECT_EQ(g_DitherMode, 0x21u);
}

}  // namespace
}  // namespace arena
