// The open list of a drop-down list control: where it lies in its dialog, which of
// its entries show, which one is highlighted, and what a point on it hits. The
// control's window is its field and, below it, the height its list may take when it
// opens (the template's height); the list opens below the field, or above it when
// there is no room below in the dialog, and shows a scroll bar when the entries do
// not all fit. Only the geometry and the highlight live here; the control's record
// and the notifications are the dialog layer's.
#pragma once

#include "platform/win/types.h"

namespace plat::dialog {

constexpr int kComboFieldHeight = 18;  // the field with the chosen entry and the arrow box
constexpr int kListRowHeight = 14;
constexpr int kListScrollWidth = 16;

struct DropList {
  win::RECT field{};  // the control's field, in the dialog's client pixels
  win::RECT frame{};  // the open list with its one-pixel frame
  int count = 0;      // entries of the control
  int rows = 0;       // entries shown at once
  int top = 0;        // the first entry shown
  int hot = -1;       // the highlighted entry (-1 none)

  bool scrolls() const { return count > rows; }
  // The rectangle of entry `index` (empty when it is scrolled out of view).
  win::RECT rowRect(int index) const;
  // The scroll bar's arrow boxes and thumb (empty when the list does not scroll).
  win::RECT upArrow() const;
  win::RECT downArrow() const;
  win::RECT thumb() const;

  // Shows `top` as the first entry, kept within the entries.
  void scrollTo(int first);
  // Highlights `index` (clamped to the entries) and scrolls it into view.
  void highlight(int index);
};

// The list of a control whose window covers `control` (dialog client pixels) with
// `count` entries, `selection` chosen, opening in a dialog client area of
// `clientWidth` x `clientHeight`. The chosen entry is highlighted and in view.
DropList layoutDropList(win::RECT control, int clientWidth, int clientHeight, int count, int selection);

// What a point (dialog client pixels) hits on an open list and its field: Inside is
// the list's frame, the thumb or the room below its last entry (nothing to act on).
enum class ListHit { Outside, Field, Entry, ScrollUp, ScrollDown, PageUp, PageDown, Inside };
// `entry` gets the entry under the point for ListHit::Entry.
ListHit hitDropList(const DropList& list, win::POINT p, int* entry);

}  // namespace plat::dialog
