// padsetup.so as patrolnv meets it: loaded through the platform's loader by its Windows
// name, known by that name, its entry attached, its export bound to the platform's
// routines of this program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "padsetup/setdialog.h"
#include "platform/dialog/dialog.h"
#include "platform/win/backend.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"

namespace {

using namespace plat::win;

// Registered with no controls of its own: the pages the test works come from the library's
// templates.
const DialogTemplate kMaster = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                "Device Settings", "Helv", 8, 0, 0, 270, 185, nullptr, 0};

TEST(PadSetupLibrary, LoadsByItsWindowsNameAndEditsTheRecordOnOk) {
  plat::testing::resetPlatform();
  plat::dialog::resetDialogs();
  RegisterDialogResource(nullptr, "MASTERDLG", kMaster);
  // Capturing starts before the library is loaded, so the lines of loading and of the dialog both
  // reach the checks at the end.
  plat::testing::LogCapture log;
  HMODULE library = LoadLibraryA("PADSETUP.dll");
  ASSERT_NE(library, nullptr) << "padsetup.so beside the program";
  EXPECT_STREQ(ModuleName(library), "padsetup.dll");
  EXPECT_EQ(GetModuleHandleA("padsetup.dll"), library);
  using SetDialogFn = int32_t (*)(HINSTANCE, HWND, uint32_t, padsetup::PadSetupRecord*, padsetup::GamepadPollFn);
  // GetProcAddress gives an untyped routine, so SetDialogFn must match the export's real
  // signature; the compiler can't check it.
  auto setDialog = reinterpret_cast<SetDialogFn>(GetProcAddress(library, "SetDialog"));
  ASSERT_NE(setDialog, nullptr);
  EXPECT_EQ(GetProcAddress(library, "Pset_MasterProc"), nullptr) << "one export (and the entry)";

  padsetup::PadSetupRecord record{};
  record.player1Device = padsetup::kDeviceMouse1;
  record.player2Device = padsetup::kDeviceKeyboard;
  std::string error;
  // The script has to be loaded before the call, because setDialog runs a modal loop and returns
  // once the dialog has ended. The poll function may be null here since the script opens no
  // calibration.
  ASSERT_TRUE(plat::script::load("f1 press 110\nf2 press 1\n", &error)) << error;
  // SWITCH 1P and 2P, then Ok.
  EXPECT_EQ(setDialog(GetModuleHandleA(nullptr), nullptr, 0xFF, &record, nullptr), 1);
  // The switch moves the kind of device and not the raw code: player 1 held kDeviceMouse1, and
  // player 2 receives the mouse as kDeviceMouse2.
  EXPECT_EQ(record.player1Device, padsetup::kDeviceKeyboard);
  EXPECT_EQ(record.player2Device, padsetup::kDeviceMouse2);
  bool comctl = false, opened = false;
  for (const std::string& l : log.lines()) {
    comctl = comctl || l.find(" comctl init") != std::string::npos;
    opened = opened || l.find("create name=\"#1054\" module=\"padsetup.dll\" ok=1") != std::string::npos;
  }
  EXPECT_TRUE(comctl) << "InitCommonControls through COMCTL32's ordinal 17";
  EXPECT_TRUE(opened) << "the pages come from the library's own templates";
  EXPECT_TRUE(FreeLibrary(library));
}

TEST(PadSetupLibrary, AMissingImportStopsTheProgramBeforeItStarts) {
  plat::testing::resetPlatform();
  FARPROC slot = nullptr;
  // The slot is what a resolved import would fill; it starts null so that the last check can show
  // it was left alone.
  RegisterImport("NOSUCH.dll", "SetDialog", &slot);
  std::string library, name;
  EXPECT_FALSE(ResolveImports(&library, &name));
  EXPECT_EQ(library, "NOSUCH.dll");
  // The library itself can't be found, so it is the one reported, and the routine's name stays
  // empty even though SetDialog was asked for.
  EXPECT_EQ(name, "");
  EXPECT_EQ(slot, nullptr);
}

}  // namespace
