// Host input into key state and queued messages; the cursor; key names.
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/win/backend.h"
#include "platform/win/internal.h"
#include "platform/win/user.h"

namespace plat::input {

using namespace plat::win;

namespace {

// Keys and mouse buttons held now, by virtual key.
std::array<bool, 256> g_down{};
// Set by a press and cleared when GetAsyncKeyState reports it, so a press and release between two
// polls is still noticed.
std::array<bool, 256> g_pressedSince{};
// Flipped by each new press of any key, not just the lock keys; GetKeyState returns it in bit 0.
std::array<bool, 256> g_toggled{};
int g_cursorCount = 0;
// In screen coordinates, and kept inside g_clip while g_clipped is set.
POINT g_cursor{320, 240};
// Has meaning only while g_clipped is true; freeing the clip leaves the old rectangle here.
RECT g_clip{};
bool g_clipped = false;
std::deque<int> g_boxAnswers;
// Alt went down and nothing else has been pressed since (its release opens the menu bar).
bool g_altTap = false;

// Scan codes of the standard keyboard, by virtual key (0 where there is none).
int scanCode(int vk) {
  if (vk >= 'A' && vk <= 'Z') {
    static const unsigned char letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                              0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                              0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    return letters[vk - 'A'];
  }
  // The digit row runs 1 to 9 and then 0, so '1' is 0x02, '9' is 0x0A, and '0' needs its own line.
  if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
  if (vk == '0') return 0x0B;
  if (vk >= VK_F1 && vk <= VK_F10) return 0x3B + (vk - VK_F1);
  switch (vk) {
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    // Left and right share one code here; the extended bit that keyEvent adds to the message is
    // what can tell them apart.
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return 0x1D;
    case VK_SHIFT: case VK_LSHIFT: return 0x2A;
    case VK_RSHIFT: return 0x36;
    case VK_MENU: case VK_LMENU: case VK_RMENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_NUMLOCK: return 0x45;
    case VK_SCROLL: return 0x46;
    case VK_HOME: return 0x47;
    case VK_UP: return 0x48;
    case VK_PRIOR: return 0x49;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_END: return 0x4F;
    case VK_DOWN: return 0x50;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    case VK_OEM_MINUS: return 0x0C;
    case VK_OEM_PLUS: return 0x0D;
    case VK_OEM_4: return 0x1A;
    case VK_OEM_6: return 0x1B;
    case VK_OEM_1: return 0x27;
    case VK_OEM_7: return 0x28;
    case VK_OEM_3: return 0x29;
    case VK_OEM_5: return 0x2B;
    case VK_OEM_COMMA: return 0x33;
    case VK_OEM_PERIOD: return 0x34;
    case VK_OEM_2: return 0x35;
    case VK_MULTIPLY: return 0x37;
    case VK_SUBTRACT: return 0x4A;
    case VK_ADD: return 0x4E;
    case VK_DECIMAL: return 0x53;
    default: break;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    // Indexed by digit. The codes are those of the navigation keys on the same caps: NUMPAD7 gives
    // 0x47, as VK_HOME does.
    static const unsigned char pad[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    return pad[vk - VK_NUMPAD0];
  }
  return 0;
}

// Only a change from up to down counts as a press. Auto-repeat calls this again with the key
// already down, and must not flip the toggle each time. The mask keeps the index within the
// 256-entry arrays.
void setKey(int vk, bool down) {
  vk &= 0xFF;
  if (down && !g_down[vk]) {
    g_pressedSince[vk] = true;
    g_toggled[vk] = !g_toggled[vk];
  }
  g_down[vk] = down;
}

// The generic Shift, Ctrl and Alt keys follow their left and right keys.
void setModifiers(int vk, bool down) {
  // With both Shift keys held, releasing one leaves VK_SHIFT down until the other is released too.
  // The side's own state must therefore be stored before this runs.
  auto both = [](int l, int r) { return g_down[l] || g_down[r]; };
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: setKey(VK_SHIFT, both(VK_LSHIFT, VK_RSHIFT)); break;
    case VK_LCONTROL: case VK_RCONTROL: setKey(VK_CONTROL, both(VK_LCONTROL, VK_RCONTROL)); break;
    case VK_LMENU: case VK_RMENU: setKey(VK_MENU, both(VK_LMENU, VK_RMENU)); break;
    // A host event that names no side is recorded as the left key.
    case VK_SHIFT: setKey(VK_LSHIFT, down); break;
    case VK_CONTROL: setKey(VK_LCONTROL, down); break;
    case VK_MENU: setKey(VK_LMENU, down); break;
    default: break;
  }
}

int normalizedKey(int vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// Where the cursor may be: inside the clip rectangle while one is set, as the
// system keeps it (right and bottom are outside).
POINT confined(POINT p) {
  if (g_clipped) {
    // With left 0 and right 640, an x of 700 becomes 639. The lower bound is applied last, so an
    // empty rectangle yields its left and top edge.
    p.x = std::max<LONG>(g_clip.left, std::min<LONG>(p.x, g_clip.right - 1));
    p.y = std::max<LONG>(g_clip.top, std::min<LONG>(p.y, g_clip.bottom - 1));
  }
  return p;
}

// Builds the MK_ flags that mouse messages carry in wParam, from the key state at the moment of
// the call. Callers must update g_down first.
WPARAM mouseKeys() {
  WPARAM k = 0;
  if (g_down[VK_LBUTTON]) k |= 0x0001;
  if (g_down[VK_RBUTTON]) k |= 0x0002;
  if (g_down[VK_SHIFT]) k |= 0x0004;
  if (g_down[VK_CONTROL]) k |= 0x0008;
  if (g_down[VK_MBUTTON]) k |= 0x0010;
  return k;
}

struct KeyName {
  const char* name;
  int vk;
};
// Searched from the top in both directions. The aliases at the end (ALT, ENTER, ESC, CTRL) are
// accepted as input, while vkName finds the earlier entry and answers MENU or RETURN.
const KeyName kKeyNames[] = {
    {"LBUTTON", VK_LBUTTON}, {"RBUTTON", VK_RBUTTON}, {"CANCEL", VK_CANCEL}, {"MBUTTON", VK_MBUTTON},
    {"BACK", VK_BACK}, {"TAB", VK_TAB}, {"CLEAR", VK_CLEAR}, {"RETURN", VK_RETURN}, {"SHIFT", VK_SHIFT},
    {"CONTROL", VK_CONTROL}, {"MENU", VK_MENU}, {"PAUSE", VK_PAUSE}, {"CAPITAL", VK_CAPITAL},
    {"ESCAPE", VK_ESCAPE}, {"SPACE", VK_SPACE}, {"PRIOR", VK_PRIOR}, {"NEXT", VK_NEXT}, {"END", VK_END},
    {"HOME", VK_HOME}, {"LEFT", VK_LEFT}, {"UP", VK_UP}, {"RIGHT", VK_RIGHT}, {"DOWN", VK_DOWN},
    {"SELECT", VK_SELECT}, {"PRINT", VK_PRINT}, {"EXECUTE", VK_EXECUTE}, {"SNAPSHOT", VK_SNAPSHOT},
    {"INSERT", VK_INSERT}, {"DELETE", VK_DELETE}, {"HELP", VK_HELP}, {"NUMPAD0", 0x60}, {"NUMPAD1", 0x61},
    {"NUMPAD2", 0x62}, {"NUMPAD3", 0x63}, {"NUMPAD4", 0x64}, {"NUMPAD5", 0x65}, {"NUMPAD6", 0x66},
    {"NUMPAD7", 0x67}, {"NUMPAD8", 0x68}, {"NUMPAD9", 0x69}, {"MULTIPLY", VK_MULTIPLY}, {"ADD", VK_ADD},
    {"SEPARATOR", VK_SEPARATOR}, {"SUBTRACT", VK_SUBTRACT}, {"DECIMAL", VK_DECIMAL}, {"DIVIDE", VK_DIVIDE},
    {"F1", VK_F1}, {"F2", VK_F2}, {"F3", VK_F3}, {"F4", VK_F4}, {"F5", VK_F5}, {"F6", VK_F6},
    {"F7", VK_F7}, {"F8", VK_F8}, {"F9", VK_F9}, {"F10", VK_F10}, {"F11", VK_F11}, {"F12", VK_F12},
    {"NUMLOCK", VK_NUMLOCK}, {"SCROLL", VK_SCROLL}, {"LSHIFT", VK_LSHIFT}, {"RSHIFT", VK_RSHIFT},
    {"LCONTROL", VK_LCONTROL}, {"RCONTROL", VK_RCONTROL}, {"LMENU", VK_LMENU}, {"RMENU", VK_RMENU},
    {"OEM_1", VK_OEM_1}, {"OEM_PLUS", VK_OEM_PLUS}, {"OEM_COMMA", VK_OEM_COMMA},
    {"OEM_MINUS", VK_OEM_MINUS}, {"OEM_PERIOD", VK_OEM_PERIOD}, {"OEM_2", VK_OEM_2}, {"OEM_3", VK_OEM_3},
    {"OEM_4", VK_OEM_4}, {"OEM_5", VK_OEM_5}, {"OEM_6", VK_OEM_6}, {"OEM_7", VK_OEM_7},
    {"ALT", VK_MENU}, {"ENTER", VK_RETURN}, {"ESC", VK_ESCAPE}, {"CTRL", VK_CONTROL},
};

}  // namespace

// Accepts a name in any case, with or without the VK_ prefix, or a number; returns -1 for anything
// else.
int vkFromName(const std::string& nameIn) {
  if (nameIn.empty()) return -1;
  std::string name = nameIn;
  if (name.size() > 3 && strncasecmp(name.c_str(), "VK_", 3) == 0) name = name.substr(3);
  // Comes before the number parse, so "5" means the digit key 5 (0x35) and not virtual key 5.
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  if (name[0] >= '0' && name[0] <= '9') {
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hex and leading-zero octal: "65" and "0x41" both give the A key.
    // Trailing characters or a value above 255 refuse the name.
    long v = std::strtol(name.c_str(), &end, 0);
    if (end && *end == 0 && v >= 0 && v < 256) return static_cast<int>(v);
    return -1;
  }
  for (const KeyName& k : kKeyNames) {
    if (strcasecmp(k.name, name.c_str()) == 0) return k.vk;
  }
  return -1;
}

const char* vkName(int vk) {
  // Shared by all letter and digit results, so the next such call overwrites the text; copy it to
  // keep it.
  static char single[2];
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
    single[0] = static_cast<char>(vk);
    single[1] = 0;
    return single;
  }
  for (const KeyName& k : kKeyNames) {
    if (k.vk == vk) return k.name;
  }
  return "?";
}

void keyEvent(int vkIn, bool down, bool extended, int repeat) {
  int vk = vkIn & 0xFF;
  // Read before setKey changes the state. It looks at the generic key, so pressing right Shift
  // while left Shift is held counts as already down.
  bool wasDown = g_down[normalizedKey(vk)];
  setKey(vk, down);
  setModifiers(vk, down);
  int msgKey = normalizedKey(vk);
  // Alt's first press arms the flag, its repeats leave it as it is, and any other key press clears
  // it. Releases don't touch it, so it can still be read after Alt comes up.
  if (down) g_altTap = msgKey == VK_MENU && (wasDown ? g_altTap : true);
  HWND target = detail::inputTarget();
  // The key state above is kept current even when no window can receive the message.
  if (!target) return;
  bool alt = g_down[VK_MENU];
  bool ctrl = g_down[VK_CONTROL];
  // Alt (without Ctrl) turns keys into system keys, and so does F10 alone.
  bool sys = (alt && !ctrl) || msgKey == VK_F10 || (msgKey == VK_MENU && !ctrl);
  // When the last Alt is released, alt is already false here; the VK_MENU test above is what still
  // makes it WM_SYSKEYUP.
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // Packs lParam as Windows does: repeat count in bits 0 to 15, scan code in 16 to 23, then
  // extended (24), Alt held (29), previously down (30) and release (31). A first press of A gives
  // 0x001E0001, its release 0xC01E0001.
  uint32_t lp = static_cast<uint32_t>(down ? (repeat > 0 ? repeat : 1) : 1) & 0xFFFF;
  lp |= static_cast<uint32_t>(scanCode(msgKey) & 0xFF) << 16;
  if (extended) lp |= 1u << 24;
  if (alt && sys) lp |= 1u << 29;
  if (down ? wasDown : true) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  // The cast through int32_t sign-extends the value where LPARAM is 64 bits wide, so a release is
  // negative there too.
  detail::postInput(MSG{target, message, static_cast<WPARAM>(msgKey), static_cast<LPARAM>(static_cast<int32_t>(lp)),
                        0, {0, 0}});
}

namespace {

// Climbs from the input target to its outermost parent, since host mouse positions are taken
// relative to that window's client area.
HWND topLevelInputTarget() {
  HWND target = detail::inputTarget();
  while (target && GetParent(target)) target = GetParent(target);
  return target;
}

// The cursor goes to `screen` (inside the clip) and the window under input hears of it.
void pointerTo(HWND target, POINT screen) {
  // Confined before the conversion below, so the message reports where the cursor really ended up.
  // The cursor moves even without a window.
  g_cursor = confined(screen);
  if (!target) return;
  POINT c = g_cursor;
  ScreenToClient(target, &c);
  detail::postInput(MSG{target, WM_MOUSEMOVE, mouseKeys(),
                        MAKELPARAM(static_cast<unsigned>(c.x), static_cast<unsigned>(c.y)), 0, {0, 0}});
}

// Where the scripted player's hand last put the mouse, in screen coordinates.
bool g_handKnown = false;
// Not confined to the clip and not changed by SetCursorPos, so it can differ from g_cursor. Valid
// only while g_handKnown is set.
POINT g_hand{};

}  // namespace

// Absolute move: the cursor goes to this client position. Without a window the coordinates are
// used as screen coordinates.
void mouseMove(int clientX, int clientY) {
  HWND target = topLevelInputTarget();
  POINT p{clientX, clientY};
  if (target) ClientToScreen(target, &p);
  pointerTo(target, p);
}

// Relative move: the cursor shifts by as much as the hand moved, wherever the program has put it
// meanwhile. With the hand last at (100,100) and the cursor since set to (320,240), a move to
// (110,100) puts the cursor at (330,240).
void handMove(int clientX, int clientY) {
  HWND target = topLevelInputTarget();
  POINT to{clientX, clientY};
  if (target) ClientToScreen(target, &to);
  if (!g_handKnown) {
    // The first move measures from the cursor itself, so it lands exactly on the requested point,
    // unless the clip stops it.
    g_hand = g_cursor;
    g_handKnown = true;
  }
  const POINT from = g_cursor;
  const POINT way{to.x - g_hand.x, to.y - g_hand.y};
  g_hand = to;
  pointerTo(target, POINT{from.x + way.x, from.y + way.y});
}

// Buttons are 0 left, 1 right and 2 middle; other numbers are ignored.
void mouseButton(int button, bool down) {
  static const int vks[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  static const UINT downs[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT ups[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  if (button < 0 || button > 2) return;
  if (down) g_altTap = false;
  // Done before mouseKeys is called below, so a press message includes its own button's flag and a
  // release message does not.
  setKey(vks[button], down);
  HWND target = detail::inputTarget();
  while (target && GetParent(target)) target = GetParent(target);
  if (!target) return;
  POINT p = g_cursor;
  ScreenToClient(target, &p);
  detail::postInput(MSG{target, down ? downs[button] : ups[button], mouseKeys(),
                        MAKELPARAM(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)), 0, {0, 0}});
}

void focusEvent(bool active) {
  plat::logf("focus", "active=%d", active ? 1 : 0);
  detail::hostFocus(active);
}

void closeRequest() {
  HWND target = detail::closeTarget();
  plat::logf("close", "window=%d", target ? 1 : 0);
  // Posted to the queue, so the window handles it when the program next takes its messages, not
  // inside this call.
  if (target) PostMessageA(target, WM_CLOSE, 0, 0);
}

// Releases through the normal event paths, so the input window receives an up message for what was
// held and does not keep believing a key is down.
void releaseAll() {
  for (int vk = 1; vk < 256; ++vk) {
    if (!g_down[vk]) continue;
    // Releasing the last held side clears the generic key through setModifiers; releasing the
    // generic key here first would send an extra up message.
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) continue;  // follow their sides
    if (vk == VK_LBUTTON) {
      mouseButton(0, false);
    } else if (vk == VK_RBUTTON) {
      mouseButton(1, false);
    } else if (vk == VK_MBUTTON) {
      mouseButton(2, false);
    } else {
      keyEvent(vk, false);
    }
  }
  // Catches a generic key that is still down after its sides have been released.
  for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
    if (g_down[vk]) keyEvent(vk, false);
  }
}

// Reading consumes the flag, so one tap is reported at most once. It is set at Alt's press and so
// already reads true while Alt is held; ask at the release.
bool takeAltTap() {
  bool tap = g_altTap;
  g_altTap = false;
  return tap;
}

// Moves the cursor silently: no mouse message is queued and the backend is not called, unlike the
// Win32 SetCursorPos below.
void setCursorPos(int x, int y) { g_cursor = confined(POINT{x, y}); }

void queueBoxAnswer(int answer) { g_boxAnswers.push_back(answer); }

// Answers come out in the order they were queued; 0 means none was waiting.
int takeBoxAnswer() {
  if (g_boxAnswers.empty()) return 0;
  int a = g_boxAnswers.front();
  g_boxAnswers.pop_front();
  return a;
}

}  // namespace plat::input

namespace plat::win {

namespace {
// The address of a token serves as the handle value, which makes the three handles distinct and
// non-null.
struct CursorToken {
  int id;
};
CursorToken g_arrow{1}, g_wait{2}, g_icon{3};
HCURSOR g_currentCursor = reinterpret_cast<HCURSOR>(&g_arrow);

// The cursor shows while its display count is not negative and it has a shape.
bool cursorVisible() { return plat::input::g_cursorCount >= 0 && g_currentCursor != nullptr; }
}  // namespace

namespace detail {
// Puts input back to its starting state without posting messages or calling the backend. g_clip
// and g_hand keep old values, which their cleared flags make unused.
void resetInput() {
  using namespace plat::input;
  g_down.fill(false);
  g_pressedSince.fill(false);
  g_toggled.fill(false);
  g_cursorCount = 0;
  g_cursor = POINT{320, 240};
  g_clipped = false;
  g_boxAnswers.clear();
  g_altTap = false;
  g_handKnown = false;
  g_currentCursor = reinterpret_cast<HCURSOR>(&g_arrow);
}
}  // namespace detail

SHORT GetAsyncKeyState(int vk) {
  using namespace plat::input;
  // Codes outside 1..255 name no key (a setting of -1 or 0 means "none").
  if (vk <= 0 || vk > 0xFF) return 0;
  // 0x8000 is the sign bit of a SHORT, so callers may test for a held key with a negative result.
  SHORT r = g_down[vk] ? static_cast<SHORT>(0x8000) : 0;
  if (g_pressedSince[vk]) r |= 1;
  // Each press is reported in bit 0 once; whichever caller polls first takes it.
  g_pressedSince[vk] = false;
  return r;
}

SHORT GetKeyState(int vk) {
  using namespace plat::input;
  if (vk <= 0 || vk > 0xFF) return 0;
  SHORT r = g_down[vk] ? static_cast<SHORT>(0x8000) : 0;
  // Here bit 0 is the toggle state, and reading it changes nothing, unlike the bit
  // GetAsyncKeyState returns.
  if (g_toggled[vk]) r |= 1;
  return r;
}

// The count nests: two hides from 0 give -2, and the cursor returns only after two shows bring it
// back to 0. The backend hears of a change in visibility, not of each call.
int ShowCursor(BOOL show) {
  using namespace plat::input;
  bool wasVisible = cursorVisible();
  g_cursorCount += show ? 1 : -1;
  bool visible = cursorVisible();
  if (visible != wasVisible) plat::backend::current().cursorVisibility(visible);
  return g_cursorCount;
}

HCURSOR SetCursor(HCURSOR cursor) {
  bool wasVisible = cursorVisible();
  HCURSOR previous = g_currentCursor;
  // A null cursor hides it whatever the display count is, so visibility is compared before and
  // after this assignment.
  g_currentCursor = cursor;
  bool visible = cursorVisible();
  if (visible != wasVisible) plat::backend::current().cursorVisibility(visible);
  return previous;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
  // Compares the pointer value, because IDC_WAIT is a resource number cast to a pointer and not
  // text that could be read.
  if (name == IDC_WAIT) return reinterpret_cast<HCURSOR>(&g_wait);
  return reinterpret_cast<HCURSOR>(&g_arrow);
}

HICON LoadIconA(HINSTANCE, LPCSTR) { return reinterpret_cast<HICON>(&g_icon); }

BOOL SetCursorPos(int x, int y) {
  using namespace plat::input;
  g_cursor = confined(POINT{x, y});
  // From here on x and y are the confined position, so the backend and the posted message agree
  // with g_cursor.
  x = g_cursor.x;
  y = g_cursor.y;
  plat::backend::current().cursorMoved(x, y);
  // Moving the cursor makes a mouse move of its own, as on the real system.
  HWND target = detail::inputTarget();
  while (target && GetParent(target)) target = GetParent(target);
  if (target) {
    POINT p{x, y};
    ScreenToClient(target, &p);
    detail::postInput(MSG{target, WM_MOUSEMOVE, mouseKeys(),
                          MAKELPARAM(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)), 0, {0, 0}});
  }
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = plat::input::g_cursor;
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  using namespace plat::input;
  if (rect) {
    g_clip = *rect;
    g_clipped = true;
    // A cursor outside the new rectangle is pulled in at once; no mouse message is posted for it.
    g_cursor = confined(g_cursor);
    plat::logf("clipcursor", "left=%ld top=%ld right=%ld bottom=%ld", static_cast<long>(rect->left),
               static_cast<long>(rect->top), static_cast<long>(rect->right), static_cast<long>(rect->bottom));
  } else {
    g_clipped = false;
    plat::logf("clipcursor", "free");
  }
  plat::backend::current().cursorClipped(rect);
  return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
  using namespace plat::input;
  if (!rect) return FALSE;
  if (g_clipped) {
    *rect = g_clip;
  } else {
    int w, h;
    // With no clip set the whole desktop is the answer, starting at 0,0, so a program can save
    // this rectangle and pass it to ClipCursor later.
    plat::backend::current().desktopSize(&w, &h);
    *rect = RECT{0, 0, w, h};
  }
  return TRUE;
}

}  // namespace plat::win
