// The routines and the state of the device settings dialog behind SetDialog: the
// master and page-host dialogs, the five pages, the key table and the gamepad
// calibration. One dialog at a time; the state is the library's own.
// The dialogs, the record and the DLL entry are in setdialog.cpp, the pages, the key
// table and the calibration in pages.cpp, the dialog resources and device pictures in resources.cpp.
#pragma once

#include <cstdint>

#include "padsetup/setdialog.h"
#include "platform/dialog/dialog.h"
#include "platform/win/types.h"

namespace padsetup {

using plat::win::BOOL;
using plat::win::DWORD;
using plat::win::HINSTANCE;
using plat::win::HWND;
using plat::win::INT_PTR;
using plat::win::LPARAM;
using plat::win::LPVOID;
using plat::win::UINT;
using plat::win::WPARAM;

// Device positions of the device page's radio groups.
enum DevicePosition : int32_t { kPosPad = 0, kPosMouse = 1, kPosGamepad = 2, kPosKeyboard = 3 };

// The dialog's working copy of the settings: list positions (-1: a stored value that
// is in no list, which selects nothing) and the four thresholds.
struct PsetWorking {
  int32_t device[2];     // per player: DevicePosition
  int32_t pad[2][3];     // per player: shoot, reload, speed up (rows of the pad list)
  int32_t mouse[2];      // shoot, reload (0 left, 1 right)
  int32_t gamepad[2];    // shoot, reload and speed up (0 fire button A, 1 fire button B)
  int32_t keys[16];      // rows of the key table; per player up, down, left, right, shoot, speed up, reload, start
  uint16_t thresholds[4];  // x low, x high, y low, y high
};

// The calibration's statistics, kept for the life of the library.
struct PsetCalibration {
  uint32_t ringX[16];
  uint32_t ringY[16];
  uint32_t position;
  uint32_t minX, maxX, minY, maxY;
  plat::win::UINT_PTR timer;
};

struct PsetKey {
  const char* name;
  uint8_t code;
};
constexpr int kKeyRows = 60;    // row 59 is empty (code 0)
constexpr int kKeyListed = 59;  // the lists show rows 0-58
extern const PsetKey PsetKeyTable[kKeyRows];
// The pad list: masks of the pad combo boxes in their order.
extern const uint32_t kPadMasks[8];
extern const char* const kPadNames[8];

// Template and control ids.
constexpr int kTplPageHost = 1049;
constexpr int kTplDevicePage = 1050;
constexpr int kTplPadPage = 1051;
constexpr int kTplMousePage = 1052;
constexpr int kTplGamepadPage = 1053;
constexpr int kTplKeyPage = 1054;
constexpr const char* kTplMaster = "MASTERDLG";
constexpr const char* kTplCalibrate = "CALIBRATEDLG";
constexpr int kIdHelp = 9;
constexpr int kIdTabs = 1000;
constexpr int kIdSwitch = 110;
constexpr int kIdPlayer1Pad = 111;  // 111-114 player 1, 115-118 player 2
constexpr int kIdPlayer2Pad = 115;
constexpr int kIdCalibrate = 105;
constexpr int kIdDefaults = 126;
constexpr int kIdCalX = 100;
constexpr int kIdCalY = 101;
constexpr unsigned kHelpContext = 103;
constexpr unsigned kCalibrateTimer = 1;
constexpr unsigned kCalibratePeriodMs = 55;

// --- State (exposed for tests) --------------------------------------------------------------
struct PsetState {
  uint16_t availability;
  PadSetupRecord* record;
  GamepadPollFn poll;
  HINSTANCE instance;
  HWND master;
  HWND pageHost;
  HWND pages[5];
  int32_t currentTab;
  PsetWorking work;
};
extern PsetState g_Pset;
extern PsetCalibration g_PsetCalibration;

// --- Routines ---------------------------------------------------------------------------------------
BOOL Pset_DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
// Registers the library's templates and pictures under its module name.
void Pset_RegisterResources();
void Pset_CenterWindow(HWND window, HWND reference);
INT_PTR Pset_MasterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR Pset_PageHostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR Pset_DevicePageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR Pset_PadPageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR Pset_MousePageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR Pset_GamepadPageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR Pset_KeyPageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR Pset_CalibrateProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void Pset_ReadRecord();
void Pset_WriteRecord();
void Pset_BuildTabs(HWND pageHost);
void Pset_FillPadCombo(HWND page, int id);
void Pset_FillMouseCombo(HWND page, int id);
void Pset_FillGamepadCombo(HWND page, int id);
void Pset_FillKeyCombo(HWND page, int id);
int32_t Pset_KeyIndex(uint32_t code);
void Pset_LoadDefaultKeys();

// The exclusivity rules on the working state (what the pages apply on a choice).
void Pset_ChooseDevice(int player, int32_t position);
void Pset_SwitchPlayers();
// `slot`: 0 shoot, 1 reload, 2 speed up.
void Pset_ChoosePadButton(int player, int slot, int32_t button);
// An exclusive pair (the mouse's and the gamepad's two lists): `pair` is work.mouse or work.gamepad.
void Pset_ChoosePairButton(int32_t* pair, int slot, int32_t button);
// `action` 0-15 in list order.
void Pset_ChooseKey(int action, int32_t row);
// The radio position of a device kind (the rule of the highest set bit).
int32_t Pset_DevicePosition(uint32_t kind);

}  // namespace padsetup
