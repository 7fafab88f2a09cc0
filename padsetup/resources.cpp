// The library's resources: the page host, the five pages and the calibration dialog,
// and the three device pictures (control pad, PC gamepad, mouse), drawn here.
#include <cstdint>
#include <vector>

#include "padsetup/pset.h"
#include "platform/win/user.h"

namespace padsetup {

using namespace plat::win;

namespace {

constexpr const char* kModule = "padsetup.dll";
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kText = kChild | SS_LEFT;
// The height of a drop-down list counts its opened part, so the 80 or 120 units in the tables are
// not the height of the closed box.
constexpr DWORD kList = kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kPush = kChild | BS_PUSHBUTTON | WS_TABSTOP;
// A plain BS_RADIOBUTTON does not move its mark when clicked, so the code that gets the click has
// to set one mark and clear the others.
constexpr DWORD kRadio = kChild | BS_RADIOBUTTON | WS_TABSTOP;
constexpr DWORD kGroup = kChild | BS_GROUPBOX;
constexpr DWORD kPicture = kChild | SS_BITMAP;
// Without WS_VISIBLE a page starts hidden and needs a ShowWindow call, such as the one
// Pset_PageHostProc makes on a tab change.
constexpr DWORD kPage = WS_CHILD | DS_CONTROL | DS_SETFONT;

// The tab control ends at 265, 157. The pages that page() places at 10, 21 with 250 by 135 units
// end at 260, 156, just inside it, so a change of either size must respect the other.
const DialogItemTemplate kPageHostItems[] = {
    {WC_TABCONTROLA, "", kIdTabs, kChild | WS_TABSTOP, 5, 5, 260, 152},
    {"BUTTON", "Ok", IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 164, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kPush, 155, 164, 50, 14},
    {"BUTTON", "Help", kIdHelp, kPush, 210, 164, 50, 14},
};

// Ids 111 to 114 are player 1's choices and 115 to 118 player 2's, both in the order of the kinds
// table in Pset_WriteRecord. An id is unique within its page only: 111 is a radio button here and
// a label on the pad page.
const DialogItemTemplate kDeviceItems[] = {
    {"BUTTON", "Device Select", -1, kGroup, 5, 2, 240, 90},
    {"STATIC", "Player1:", -1, kText, 15, 14, 60, 8},
    {"BUTTON", "ZELK Control Pad", 111, kRadio, 15, 26, 100, 10},
    {"BUTTON", "PC Mouse", 112, kRadio, 15, 38, 100, 10},
    {"BUTTON", "PC Gamepad", 113, kRadio, 15, 50, 100, 10},
    {"BUTTON", "Keyboard", 114, kRadio, 15, 62, 100, 10},
    {"STATIC", "Player2:", -1, kText, 130, 14, 60, 8},
    {"BUTTON", "ZELK Control Pad", 115, kRadio, 130, 26, 100, 10},
    {"BUTTON", "PC Mouse", 116, kRadio, 130, 38, 100, 10},
    {"BUTTON", "PC Gamepad", 117, kRadio, 130, 50, 100, 10},
    {"BUTTON", "Keyboard", 118, kRadio, 130, 62, 100, 10},
    {"STATIC", ">>Select Device to use in the Game", -1, kText, 15, 77, 220, 8},
    {"STATIC", "When you want to switch 1p and 2p control, press this button...", -1, kText, 4, 98, 244, 8},
    {"BUTTON", "SWITCH 1P and 2P", kIdSwitch, kPush, 80, 112, 90, 14},
};

// The lists are numbered 100 + 3 * player + function, in the index order of PsetWorking::pad:
// player 2's RELOAD is 100 + 3 + 1 = 104. The text "#101" of the picture control is a bitmap's
// number and must match the id registered for it below.
const DialogItemTemplate kPadItems[] = {
    {"BUTTON", "ZELK Solvar Pad Button Settings...", -1, kGroup, 5, 2, 240, 128},
    {"STATIC", "Player 1", 110, kText, 12, 14, 60, 8},
    {"STATIC", "SHOOT", 111, kText, 12, 28, 40, 8},
    {"COMBOBOX", "", 100, kList, 55, 26, 62, 80},
    {"STATIC", "RELOAD", 112, kText, 12, 44, 40, 8},
    {"COMBOBOX", "", 101, kList, 55, 42, 62, 80},
    {"STATIC", "SPEED UP", 113, kText, 12, 60, 40, 8},
    {"COMBOBOX", "", 102, kList, 55, 58, 62, 80},
    {"STATIC", "Player 2", 114, kText, 128, 14, 60, 8},
    {"STATIC", "SHOOT", 115, kText, 128, 28, 40, 8},
    {"COMBOBOX", "", 103, kList, 171, 26, 62, 80},
    {"STATIC", "RELOAD", 116, kText, 128, 44, 40, 8},
    {"COMBOBOX", "", 104, kList, 171, 42, 62, 80},
    {"STATIC", "SPEED UP", 117, kText, 128, 60, 40, 8},
    {"COMBOBOX", "", 105, kList, 171, 58, 62, 80},
    {"STATIC", "#101", -1, kPicture, 100, 80, 48, 28},
};

const DialogItemTemplate kMouseItems[] = {
    {"BUTTON", "PC Mouse Button Settings...", -1, kGroup, 5, 2, 240, 128},
    {"STATIC", "Player", 102, kText, 12, 14, 60, 8},
    {"STATIC", "SHOOT", 103, kText, 12, 30, 50, 8},
    {"COMBOBOX", "", 100, kList, 70, 28, 90, 40},
    {"STATIC", "RELOAD", 104, kText, 12, 48, 50, 8},
    {"COMBOBOX", "", 101, kList, 70, 46, 90, 40},
    {"STATIC", "#103", -1, kPicture, 100, 80, 48, 28},
};

// List 101 sets two functions at once, because the record holds a single mask for reload and speed
// up.
const DialogItemTemplate kGamepadItems[] = {
    {"BUTTON", "PC Gamepad Button Setting...", -1, kGroup, 5, 2, 240, 128},
    {"STATIC", "Player", 102, kText, 12, 14, 60, 8},
    {"STATIC", "SHOOT", 103, kText, 12, 30, 94, 8},
    {"COMBOBOX", "", 100, kList, 110, 28, 80, 40},
    {"STATIC", "Reload and Speed Up", 104, kText, 12, 48, 94, 8},
    {"COMBOBOX", "", 101, kList, 110, 46, 80, 40},
    {"BUTTON", "Calibrate Game pad", kIdCalibrate, kPush, 12, 70, 90, 14},
    {"STATIC", "#102", -1, kPicture, 140, 80, 48, 28},
};

// Rows of the key page in list order: up, down, left, right, shoot, speed up, reload, start.
#define KEY_ROW(row, label, labelId)                                          \
  {"STATIC", label, labelId, kText, 8, short(20 + 13 * (row)), 118, 8},       \
      {"COMBOBOX", "", 100 + (row), kList, 128, short(18 + 13 * (row)), 57, 120}, \
      {"COMBOBOX", "", 108 + (row), kList, 188, short(18 + 13 * (row)), 57, 120}
// List ids are 100 + 8 * player + row, the index used in PsetWorking::keys: player 2's SHOOT is
// 100 + 8 + 4 = 112. Label ids do not follow the rows: row 5 has 124 and row 6 has 123. The last
// label ends at 111 + 8 = 119, just above the Defaults button.
const DialogItemTemplate kKeyItems[] = {
    {"BUTTON", "Key Assign", -1, kGroup, 2, 0, 246, 134},
    {"STATIC", "Player 1", 116, kText, 128, 8, 57, 8},
    {"STATIC", "Player 2", 117, kText, 188, 8, 57, 8},
    KEY_ROW(0, "MOVE UP", 118),
    KEY_ROW(1, "MOVE DOWN", 119),
    KEY_ROW(2, "MOVE LEFT", 120),
    KEY_ROW(3, "MOVE RIGHT", 121),
    KEY_ROW(4, "SHOOT", 122),
    KEY_ROW(5, "SPEED UP", 124),
    KEY_ROW(6, "RELOAD(Quickly press twice)", 123),
    KEY_ROW(7, "START", 125),
    {"BUTTON", "Defaults", kIdDefaults, kPush, 8, 120, 50, 12},
};
#undef KEY_ROW

const DialogItemTemplate kCalibrateItems[] = {
    {"STATIC", "Gamepad Calibration Screen", -1, kText, 10, 6, 200, 8},
    {"STATIC", "1.Move the stick/direction button clockwise or counter-clockwise several times.", -1, kText, 10,
     20, 304, 8},
    {"STATIC", "2.Let the stick/direction-button neutral.", -1, kText, 10, 32, 304, 8},
    {"STATIC", "3.Press the OK button if you OK.", -1, kText, 10, 44, 304, 8},
    {"STATIC", "X position", -1, kText, 30, 62, 50, 8},
    {"STATIC", "0", kIdCalX, kText, 90, 62, 40, 8},
    {"STATIC", "Y position", -1, kText, 30, 74, 50, 8},
    {"STATIC", "0", kIdCalY, kText, 90, 74, 40, 8},
    {"BUTTON", "Ok", IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 105, 94, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kPush, 170, 94, 50, 14},
};

// Taking the array by reference makes the compiler supply N, so a row added to a page table is
// counted without further change.
template <size_t N>
DialogTemplate page(const DialogItemTemplate (&items)[N]) {
  return DialogTemplate{kPage, "", "Helv", 8, 10, 21, 250, 135, items, static_cast<int>(N)};
}

// --- Pictures ----------------------------------------------------------------------------------------
constexpr int kPicW = 72, kPicH = 45;

// Pixels lie row by row from the top on a grey ground. Shapes are painted in call order, a later
// one covering an earlier one.
struct Picture {
  std::vector<uint32_t> px = std::vector<uint32_t>(kPicW * kPicH, 0xC0C0C0);
  // Points off the picture are dropped, so no shape can write outside px. The last valid point,
  // 71, 44, is element 44 * 72 + 71 = 3239.
  void dot(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < kPicW && y < kPicH) px[y * kPicW + x] = c;
  }
  // x1 and y1 are exclusive: rect(36, 5, 37, 18) is one pixel wide and 13 high.
  void rect(int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) dot(x, y, c);
  }
  // Fills an ellipse, edges included, so a radius of 3 is 7 pixels across. The ellipse equation is
  // multiplied out to stay in integers: with both radii 3, the offset 2, 2 gives 36 + 36 = 72 <=
  // 81 and is painted, while 3, 1 gives 81 + 9 = 90 and is not.
  void disc(int cx, int cy, int rx, int ry, uint32_t c) {
    for (int y = cy - ry; y <= cy + ry; ++y)
      for (int x = cx - rx; x <= cx + rx; ++x) {
        int dx = x - cx, dy = y - cy;
        if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry) dot(x, y, c);
      }
  }
};

Picture controlPad() {
  Picture p;
  p.disc(14, 24, 12, 14, 0x505058);
  p.disc(57, 24, 12, 14, 0x505058);
  p.rect(14, 12, 58, 38, 0x505058);
  p.rect(9, 21, 21, 27, 0x202020);  // cross
  p.rect(12, 18, 18, 30, 0x202020);
  // The first three colour the lower row of buttons, the last three the upper row.
  const uint32_t colours[6] = {0xD03030, 0x30A030, 0x3050D0, 0xE0E0E0, 0xE0E0E0, 0xE0E0E0};
  for (int i = 0; i < 3; ++i) {
    p.disc(46 + 7 * i, 29, 3, 3, colours[i]);
    p.disc(46 + 7 * i, 20, 2, 2, colours[i + 3]);
  }
  p.rect(16, 8, 26, 12, 0x303030);  // shoulder buttons
  p.rect(46, 8, 56, 12, 0x303030);
  return p;
}

Picture gamepad() {
  Picture p;
  p.rect(10, 14, 62, 36, 0x303038);
  p.disc(22, 25, 7, 7, 0x101010);  // stick
  // Painted after the larger disc, which would otherwise cover it.
  p.disc(22, 25, 3, 3, 0x808080);
  p.disc(46, 22, 4, 4, 0xD03030);  // fire buttons A and B
  p.disc(55, 29, 4, 4, 0x3050D0);
  return p;
}

Picture mouse() {
  Picture p;
  p.disc(36, 24, 14, 19, 0xE8E8E8);
  p.rect(22, 17, 50, 18, 0x404040);  // the button line
  p.rect(36, 5, 37, 18, 0x404040);
  p.rect(35, 0, 37, 6, 0x404040);  // cable
  return p;
}

}  // namespace

// Pset_DllMain calls this on process attach, so the templates and pictures are registered before
// SetDialog opens a window.
void Pset_RegisterResources() {
  // The item count 4 is written by hand and must change together with kPageHostItems.
  RegisterDialogResource(kModule, MAKEINTRESOURCEA(kTplPageHost),
                         DialogTemplate{WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT, "", "Helv", 8, 0, 0, 270, 185,
                                        kPageHostItems, 4});
  RegisterDialogResource(kModule, MAKEINTRESOURCEA(kTplDevicePage), page(kDeviceItems));
  RegisterDialogResource(kModule, MAKEINTRESOURCEA(kTplPadPage), page(kPadItems));
  RegisterDialogResource(kModule, MAKEINTRESOURCEA(kTplMousePage), page(kMouseItems));
  RegisterDialogResource(kModule, MAKEINTRESOURCEA(kTplGamepadPage), page(kGamepadItems));
  RegisterDialogResource(kModule, MAKEINTRESOURCEA(kTplKeyPage), page(kKeyItems));
  // Unlike the page templates, this one is a popup window with its own caption, not a child placed
  // inside the tab control.
  RegisterDialogResource(kModule, kTplCalibrate,
                         DialogTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, "Calibration",
                                        "Helv", 8, 20, 20, 324, 114, kCalibrateItems,
                                        static_cast<int>(sizeof kCalibrateItems / sizeof kCalibrateItems[0])});
  // The ids follow the "#" texts of the picture controls: 102 is the gamepad and 103 the mouse,
  // although the mouse page is registered first.
  Picture pad = controlPad(), pc = gamepad(), m = mouse();
  RegisterBitmapResource(kModule, MAKEINTRESOURCEA(101), kPicW, kPicH, pad.px.data());
  RegisterBitmapResource(kModule, MAKEINTRESOURCEA(102), kPicW, kPicH, pc.px.data());
  RegisterBitmapResource(kModule, MAKEINTRESOURCEA(103), kPicW, kPicH, m.px.data());
}

}  // namespace padsetup
