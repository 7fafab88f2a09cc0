// The device record `patrolnv` hands to padsetup (PadSetupRecord), with the devices
// it says are present, through SetDialog as a player drives it: the input's first 88
// bytes are the record, the next two the availability word, and each byte after
// them one action in the dialog (a tab, an entry of a list, a button), then Ok or
// Cancel. The gamepad the calibration reads moves as the input says.
#include <cstring>
#include <iterator>
#include <string>

#include "fuzz/support.h"
#include "padsetup/pset.h"
#include "platform/dialog/dialog.h"
#include "platform/win/backend.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

using namespace plat::win;
using namespace padsetup;

namespace {

// A record as patrolnv starts it (the values matter little: the input replaces them).
const PadSetupRecord kStart = {
    kDeviceMouse1, kDeviceKeyboard, 0x400, 0x200, 0x100, 0x400, 0x200, 0x100, 0x400, 0x100, 0x400, 0x100,
    {65, 68, 87, 83, 86, 71, 72, 32}, {37, 39, 38, 40, 96, 98, 99, 13},
    {65, 68, 87, 83, 86, 71, 72, 32, 37, 39, 38, 40, 96, 98, 99, 13}, -32768, -32768, -32768, -32768};
// The empty frame patrolnv registers for the dialog to fill.
const DialogTemplate kMaster = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                "Device Settings", "Helv", 8, 0, 0, 270, 185, nullptr, 0};
// The buttons and lists of the pages.
constexpr int kButtons[] = {110, 111, 112, 113, 114, 115, 116, 117, 118, kIdCalibrate, kIdDefaults};
constexpr int kLists[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115};

std::string g_moves;  // the gamepad's positions, two bytes a poll
size_t g_poll = 0;
void poll(int32_t* x, int32_t* y, int32_t* buttons) {
  if (g_moves.size() >= 2) {
    *x = static_cast<uint8_t>(g_moves[g_poll % g_moves.size()]) * 257;
    *y = static_cast<uint8_t>(g_moves[(g_poll + 1) % g_moves.size()]) * 257;
  } else {
    *x = *y = 32768;
  }
  *buttons = static_cast<int32_t>(g_poll & 3);
  g_poll += 2;
}

LRESULT gameProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProcA(hwnd, msg, w, l); }

}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  std::string record(reinterpret_cast<const char*>(&kStart), sizeof kStart);
  seeds.add("ok.bin", record + std::string("\xFF\x00", 2) + std::string{0, 9, 2, 18, 3, 27, 4});
  seeds.add("calibrate.bin", record + std::string("\x02\x00", 2) + std::string{4, 61, 5, 5, 5, 5, 5, 5});
  PadSetupRecord odd = kStart;
  odd.player1Device = 0xFFFFFFFFu;
  odd.player2Device = 0;
  odd.xLow = 32767;
  odd.xHigh = -32768;
  seeds.add("odd.bin", std::string(reinterpret_cast<const char*>(&odd), sizeof odd) + std::string("\x55\x00", 2) +
                           std::string{1, 1, 1, 7});
}

void FuzzOne(const uint8_t* data, size_t size) {
  static HWND game = [] {
    RegisterDialogResource(nullptr, "MASTERDLG", kMaster);
    Pset_DllMain(ModuleForName("padsetup.dll"), DLL_PROCESS_ATTACH, nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = gameProc;
    wc.lpszClassName = "Game";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "Game", "Lorvantis", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                           nullptr, nullptr);
  }();
  g_PsetCalibration = PsetCalibration{{}, {}, 0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0, 0};
  PadSetupRecord record = kStart;
  std::memcpy(&record, data, size < sizeof record ? size : sizeof record);
  size_t at = sizeof record;
  uint16_t availability = 0xFF;
  if (size >= at + 2) availability = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
  at += 2;
  // One action a turn of the dialog's loop, then Ok (or Cancel).
  std::string script;
  int turn = 2;
  bool ok = true;
  for (size_t i = at; i < size && turn < 200; ++i, turn += 2) {
    const uint8_t b = data[i];
    const std::string f = "f" + std::to_string(turn) + " ";
    switch (b % 4) {
      case 0: script += f + "select " + std::to_string(kIdTabs) + " " + std::to_string((b >> 2) % 5) + "\n"; break;
      case 1: script += f + "press " + std::to_string(kButtons[(b >> 2) % std::size(kButtons)]) + "\n"; break;
      case 2:
        script += f + "select " + std::to_string(kLists[(b >> 2) % std::size(kLists)]) + " " +
                  std::to_string(b >> 6) + "\n";
        break;
      default: ok = (b & 4) != 0; break;
    }
  }
  script += "f" + std::to_string(turn) + " press " + (ok ? "1" : "2") + "\n";
  g_moves.assign(reinterpret_cast<const char*>(data) + (at < size ? at : size), size > at ? size - at : 0);
  g_poll = 0;
  std::string error;
  if (plat::script::load(script, &error)) SetDialog(GetModuleHandleA(nullptr), game, availability, &record, poll);
}
