// The start-up mode and the select screen's modes, on files of this build's data
// set in a folder of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <csetjmp>
#include <fstream>
#include <map>
#include <memory>

#include "arena/data/decomp.h"
#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/data/save.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/sprites/sprites.h"
#include "arena/fighters/record.h"
#include "arena/flow/screen.h"
#include "arena/flow/select_cursor.h"
#include "arena/flow/select_draw.h"
#include "arena/flow/startup.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/vblank.h"
#include "arena/shell/state.h"
#include "content/arena/dataset.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "tests/arena/flow/flow_fixture.h"
#include "tests/support/process.h"

namespace arenaflow {
namespace {

using namespace arena;

// The data set, made once.
const std::map<std::string, Bytes>& dataSet() {
  static const std::map<std::string, Bytes> files = [] {
    std::map<std::string, Bytes> m;
    for (content::arena::DataFile& f : content::arena::makeDataSet()) m[f.name] = std::move(f.bytes);
    return m;
  }();
  return files;
}

class StartUpTest : public FlowTest {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    FlowTest::SetUp();
    Ld_ResetForTests();
    Fdat_ResetForTests();
    Dec_ResetForTests();
    Bup_ResetForTests();
    SelDraw_ResetForTests();
    dir_ = std::make_unique<testsupport::TempDir>("arenaflow");
    char buf[PATH_MAX];
    old_ = getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(chdir(dir_->path().c_str()), 0);
    plat::settings().systemFolder = dir_->path();
    for (const char* name : {"SCL_PVX.BIN", "RAW_J.BIN", "MOT__COM.BIN", "TEXTURE.BIN", "TEX_TABL.BIN", "SELECT.BIN",
                             "SELE_SCL.BIN"}) {
      write(name, dataSet().at(name));
    }
    Cpu.r[10] = Addr(g_TaskTable);
    Task_BuildList();
  }
  void TearDown() override {
    Ld_ResetForTests();
    if (chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_;
  }
  void write(const std::string& name, const Bytes& bytes) {
    std::ofstream f(dir_->file(name), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void writeSave(bool goodHeader, uint8_t flag228 = 0) {
    content::arena::SaveRecordDesc d;
    d.header = goodHeader;
    d.flag228 = flag228;
    d.options[0] = 4;  // life 400: the start-up applies the defaults before the save load
    write("KV_PRAVO_01", content::arena::writeSaveRecord(d));
  }
  // Runs a mode handler; the recovery code it left with, or 0.
  int run(void (*handler)()) {
    if (int code = setjmp(g_RecoveryPoint)) return code;
    handler();
    return 0;
  }
  uint8_t* record(uint32_t handle) { return Ptr(Ram32(handle)); }

 private:
  std::unique_ptr<testsupport::TempDir> dir_;
  std::string old_;
};

TEST_F(StartUpTest, StartUpLoadsTheCommonDataAndGoesToTheLogo) {
  writeSave(true, 1);
  MAIN_MODE = 0;
  g_RankEntryBytes[0] = 1;
  g_RankEntryBytes[1] = 1;
  g_AttractAlternation = 1;
  g_ReplayReloadRequest = 2;
  g_PresentEnabled = 0;
  ASSERT_EQ(run(Mode_StartUp), 0);
  EXPECT_EQ(MAIN_MODE, 1u);
  // Frames are presented from here on: the first logo and title, and a game
  // started from them, are seen before the first opening.
  EXPECT_EQ(g_PresentEnabled, 1u);
  // The common screen file at 0x68000, RAW_J.BIN at WorkRam 0xD1000.
  const Bytes common = content::arena::swapWords(dataSet().at("SCL_PVX.BIN"));
  EXPECT_EQ(Bytes(PlaneMemory + 0x68000, PlaneMemory + 0x68000 + common.size()), common);
  const Bytes raw = content::arena::swapWords(dataSet().at("RAW_J.BIN"));
  EXPECT_EQ(Bytes(WorkRam + 0xD1000, WorkRam + 0xD1000 + raw.size()), raw);
  // The plate of row 102 at text row 23, column 3.
  EXPECT_EQ(Rd32(Ptr(TextCell(23, 3))) >> 20, 4u);
  EXPECT_EQ(g_PcTextSuppress, 1u);
  // The draw task is running; the display comes on at the next vertical blank.
  EXPECT_EQ(Rd32(record(kHandleRow1) + kTaskActive), 1u);
  EXPECT_EQ(Rd32(record(kHandleRow1) + kTaskRoutine), RoutineWord(Draw_FrameTask));
  EXPECT_EQ(g_DisplayRequest.bits, 0x40000000u);
  EXPECT_EQ(g_AttractAlternation, 0);
  EXPECT_EQ(g_ReplayReloadRequest, 0u);
  EXPECT_EQ(g_LightMode, 2);
  EXPECT_EQ(ColourEntry(0) | ColourEntry(15), 0);
  EXPECT_EQ(ColourEntry(1025), 18);  // the base palettes
  // The options: defaults applied, then the save record's block loaded; the boss
  // is offered by the record's flag.
  EXPECT_EQ(g_RuleLife[0], 200);
  EXPECT_EQ(WorkRam[kOptionBlock], 4);
  EXPECT_EQ(g_SelectableCount, 9);
  EXPECT_EQ(g_RankEntryBytes[0] | g_RankEntryBytes[1], 0);  // the ranking's entry flags cleared
}

TEST_F(StartUpTest, ABrokenSaveRecordRestartsTheStartUp) {
  writeSave(false);
  // The save-error path: the record made anew, its restart flag set, and the
  // jump with code 999.
  MAIN_MODE = 0;
  EXPECT_EQ(run(Mode_StartUp), kExitSaveError);
  EXPECT_EQ(MAIN_MODE, 0u);
  // The user's file was kept beside the new one.
  EXPECT_TRUE(testsupport::fileExists("KV_PRAVO_01.BAK"));
  // The second pass goes on to the logo with the options at their defaults.
  ASSERT_EQ(run(Mode_StartUp), 0);
  EXPECT_EQ(MAIN_MODE, 1u);
  EXPECT_EQ(g_BupErrorKind, 0);
  EXPECT_EQ(g_RuleLife[0], 200);
  EXPECT_EQ(g_SelectableCount, 8);
}

TEST_F(StartUpTest, ASaveErrorLeavesTheDrawTaskStoppedAndMainMode0) {
  // The save-error path does not come back: the pass ends at the recovery
  // point with main mode 0 and the draw task not started.
  writeSave(false);
  MAIN_MODE = 0;
  ASSERT_EQ(run(Mode_StartUp), kExitSaveError);
  EXPECT_EQ(MAIN_MODE, 0u);
  EXPECT_EQ(g_BupRestarted, 1);
  EXPECT_EQ(Rd32(record(kHandleRow1) + kTaskActive), 0u);
  EXPECT_EQ(g_PauseFlags & 1u, 0u);
}

TEST_F(StartUpTest, TheSelectScreenOpensRunsAndLeavesForTheMatch) {
  g_PlayMode = 1;
  g_PlayKind = 1;
  g_SelJoined = 1;
  g_AttractAlternation = 1;  // the alternative prompt, row 5
  MAIN_MODE = 8;
  Wr16(FighterOf(0) + fgt::kColourVariant, 0xFFFF);
  Wr32(PlaneMemory + 0x5A000 + 4 * 27, 9);
  ASSERT_EQ(run(Sel_Enter), 0);
  EXPECT_EQ(MAIN_MODE, 9u);
  EXPECT_EQ(g_SelRunning, 1u);
  EXPECT_EQ(Rd32(record(wram::kHandleRow12) + kTaskActive), 1u);
  EXPECT_EQ(Rd32(record(wram::kHandleRow12) + kTaskRoutine), RoutineWord(Sel_P1TaskStart));
  EXPECT_EQ(Rd32(record(wram::kHandleRow13) + kTaskRoutine), RoutineWord(Sel_P2TaskStart));
  EXPECT_EQ(g_DisplayRequest.bits, 0x00401800u);
  EXPECT_EQ(g_DisplayRequest.scaleX, 0x23333);
  EXPECT_EQ(Rd16(FighterOf(0) + fgt::kColourVariant), 0);
  EXPECT_EQ(Rd32(PlaneMemory + 0x5A000 + 4 * 27), 0u);
  EXPECT_EQ(ColourEntry(1025), 18);
  EXPECT_NE(g_HudFlags & kHudContinueShown, 0u);
  EXPECT_EQ(g_PortraitSelector[1], 7);  // the select tables
  // SELECT.BIN's pictures are in the texel store.
  EXPECT_EQ(Screen_TransferRow(5).destination, Addr(PlaneMemory + 0x2280));
  const Bytes prompt = content::arena::elementPicture(5).characters;
  EXPECT_EQ(Bytes(PlaneMemory + 0x2280, PlaneMemory + 0x2280 + prompt.size()), prompt);

  // Main mode 9 copies the layout every frame and waits for the commit; it
  // leaves 31 frames after it.
  g_SelJoined = 1;
  Sel_Run();
  EXPECT_EQ(g_SelBackdropLayout, 1);
  g_SelFinished = 1;
  int frames = 0;
  while (MAIN_MODE == 9 && frames < 100) {
    Sel_Run();
    ++frames;
  }
  EXPECT_EQ(frames, 31);
  EXPECT_EQ(MAIN_MODE, 24u);
  EXPECT_EQ(g_SelRunning, 0u);
  EXPECT_EQ(Rd32(record(wram::kHandleRow12) + kTaskActive), 0u);
  EXPECT_EQ(Rd32(record(wram::kHandleRow13) + kTaskActive), 0u);
  EXPECT_EQ(g_DisplayRequest.bits, 0x80001033u);
  EXPECT_EQ(g_DisplayRequest.scaleX, 0x20000);

  // Main mode 24 always enters the match at its first state.
  SUB_MODE = 13;
  ASSERT_EQ(run(Mode_EnterMatch), 0);
  EXPECT_EQ(MAIN_MODE, 11u);
  EXPECT_EQ(SUB_MODE, 0u);
  EXPECT_EQ(g_DisplayRequest.bits, 0x40800000u);
  EXPECT_EQ(Rd32(Ptr(TextCell(23, 3))) >> 20, 4u);
}

TEST_F(StartUpTest, ClearingTheSelectEntry) {
  g_SelRunning = 1;
  g_SelFinished = 1;
  g_SelJoined = 3;
  g_SelectResult[0] = 3;
  g_SelectResult[1] = 0x104;
  Sel_ClearEntry();
  EXPECT_EQ(g_SelRunning, 0u);
  EXPECT_EQ(g_SelFinished, 0);
  EXPECT_EQ(g_SelJoined, 0);
  EXPECT_EQ(g_SelectResult[0], -1);
  EXPECT_EQ(g_SelectResult[1], -1);
}

}  // namespace
}  // namespace arenaflow
