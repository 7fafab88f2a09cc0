// The menu bar of a host window: its layout, hit testing and drawing, and the
// menu mode a click on it (or Alt, F10, Alt+letter) starts, as the window system
// has them. The bar lies above the program's client area, so the pictures below
// it keep their size and nothing of them is covered; its drop-downs open over the
// picture while the menu mode lasts. Nothing here talks to SDL: the sdl backend
// feeds the mode its mouse and key events (in host-window pixels, the bar's top
// left at 0, 0) and draws what the mode holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace plat::backend::menubar {

using win::HMENU;
using win::HWND;
using win::POINT;
using win::RECT;
using win::UINT;

// The bar's height: the window metrics' menu height.
constexpr int kBarHeight = 19;

// A menu text as it is drawn: '&' marks the next character as the item's
// underlined letter ("&&" is an ampersand); a tab parts the text from the
// accelerator drawn at the right.
struct Label {
  std::string text;         // without the marks, up to the tab
  std::string accelerator;  // after the tab
  int underline = -1;       // index in `text` of the underlined letter
  char mnemonic = 0;        // that letter upper-cased, 0 for none
};
Label parseLabel(const std::string& caption);

// Widths and height of texts in the menus' font (the platform's small sans
// serif, as the dialogs use).
int textWidth(const std::string& text);
int textHeight();

// One entry of a bar or a drop-down, read from the menu at layout time.
struct Entry {
  RECT rect{};      // where it lies
  UINT flags = 0;   // MF_ bits
  UINT id = 0;      // the command (non-popup entries)
  HMENU popup = nullptr;
  Label label;
  bool separator() const { return (flags & win::MF_SEPARATOR) != 0; }
  bool grayed() const { return (flags & (win::MF_GRAYED | win::MF_DISABLED)) != 0; }
};

// The titles of `bar` from the left, in a bar `width` pixels wide. Titles that
// do not fit are still laid out (past the right edge): the keyboard reaches them.
std::vector<Entry> layoutBar(HMENU bar, int width);

// A drop-down: its frame and its entries, in window pixels.
struct Popup {
  HMENU menu = nullptr;
  RECT frame{};
  std::vector<Entry> entries;
  int highlight = -1;  // entry index, -1 none
};
// Lays out `menu` with its top left at `at`, moved left and up as far as needed
// to stay inside a `limitW` x `limitH` window (never past its left or top edge).
// `alternateX` is where its right edge goes when it does not fit on the right (a
// cascade opens to the left of its parent instead); -1 shifts it left instead.
Popup layoutPopup(HMENU menu, POINT at, int limitW, int limitH, int alternateX = -1);

// The index of the entry at `p`, or -1 (separators count as entries).
int hit(const std::vector<Entry>& entries, POINT p);

// 32-bit pixels (0x00RRGGBB) to draw on.
struct Canvas {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;  // pixels from one row to the next
};
// The bar, the title `hot` highlighted (-1 none), over the canvas's top rows.
void paintBar(const Canvas& canvas, const std::vector<Entry>& titles, int hot);
// A drop-down, its frame's top left at the canvas's 0, 0.
void paintPopup(const Canvas& canvas, const Popup& popup);

// The menu mode of one window: which title is chosen, the drop-downs open from
// it (a cascade for items that open a menu of their own), and the messages the
// window gets: WM_ENTERMENULOOP and WM_INITMENU when the mode starts,
// WM_INITMENUPOPUP before each drop-down opens, WM_EXITMENULOOP when it ends and
// then the posted WM_COMMAND of the item chosen, if any. A grayed item, a
// separator or an item that opens a menu sends no command.
class Tracker {
 public:
  // `width` x `height` is the host window's size in pixels.
  Tracker(HWND window, int width, int height);

  // A press of a mouse button at `p` in the bar opened the mode.
  void startMouse(POINT p);
  // Alt or F10 (`letter` 0: the first title is chosen, no drop-down open) or
  // Alt with a letter (the title that letter underlines is opened; when no
  // title has it the mode does not start at all).
  void startKey(char letter);

  void mouseMove(POINT p);
  void mouseDown(POINT p);
  void mouseUp(POINT p);
  // A virtual key pressed while the mode lasts.
  void key(int vk);
  // Ends the mode without a command (the window lost the focus, was closed).
  void cancel();

  bool active() const { return started_ && !done_; }
  bool done() const { return done_; }
  // The command the mode ended with (0 when none).
  UINT chosen() const { return chosen_; }

  const std::vector<Entry>& titles() const { return titles_; }
  int hot() const { return hot_; }
  const std::vector<Popup>& popups() const { return popups_; }

 private:
  bool alive();
  void begin();
  void finish(UINT id);
  void openTitle(int index, bool highlightFirst);
  void openCascade(size_t level, int entry, bool highlightFirst);
  void closeFrom(size_t level);
  void choose(size_t level, int entry, bool byKey);
  void moveHighlight(int step);
  void moveTitle(int step);
  int firstSelectable(const Popup& p) const;
  // The open drop-down and entry under `p` (level -1 when none).
  bool popupAt(POINT p, int* level, int* entry) const;

  HWND window_;
  HMENU bar_ = nullptr;
  int width_;
  int height_;
  std::vector<Entry> titles_;
  std::vector<Popup> popups_;
  int hot_ = -1;
  bool started_ = false;
  bool done_ = false;
  UINT chosen_ = 0;
};

}  // namespace plat::backend::menubar
