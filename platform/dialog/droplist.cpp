// The open list of a drop-down list control (see droplist.h).
#include "platform/dialog/droplist.h"

#include <algorithm>

namespace plat::dialog {

using win::LONG;
using win::POINT;
using win::RECT;

namespace {

bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The scroll bar's column inside the frame, between its top and bottom edges.
RECT scrollColumn(const DropList& l) {
  return RECT{l.frame.right - 1 - kListScrollWidth, l.frame.top + 1, l.frame.right - 1, l.frame.bottom - 1};
}

// The arrow boxes are square unless the list is too short for two of them.
int arrowHeight(const DropList& l) {
  RECT c = scrollColumn(l);
  return std::min<int>(kListScrollWidth, (c.bottom - c.top) / 2);
}

}  // namespace

RECT DropList::rowRect(int index) const {
  if (index < top || index >= top + rows || index >= count) return RECT{0, 0, 0, 0};
  LONG right = frame.right - 1 - (scrolls() ? kListScrollWidth : 0);
  LONG y = frame.top + 1 + (index - top) * kListRowHeight;
  return RECT{frame.left + 1, y, right, y + kListRowHeight};
}

RECT DropList::upArrow() const {
  if (!scrolls()) return RECT{0, 0, 0, 0};
  RECT c = scrollColumn(*this);
  return RECT{c.left, c.top, c.right, c.top + arrowHeight(*this)};
}

RECT DropList::downArrow() const {
  if (!scrolls()) return RECT{0, 0, 0, 0};
  RECT c = scrollColumn(*this);
  return RECT{c.left, c.bottom - arrowHeight(*this), c.right, c.bottom};
}

RECT DropList::thumb() const {
  if (!scrolls()) return RECT{0, 0, 0, 0};
  RECT c = scrollColumn(*this);
  int trackTop = c.top + arrowHeight(*this), trackBottom = c.bottom - arrowHeight(*this);
  int track = trackBottom - trackTop;
  if (track <= 0) return RECT{0, 0, 0, 0};
  int size = std::clamp(track * rows / count, std::min(8, track), track);
  int offset = (track - size) * top / (count - rows);
  return RECT{c.left, trackTop + offset, c.right, trackTop + offset + size};
}

void DropList::scrollTo(int first) { top = std::clamp(first, 0, std::max(0, count - rows)); }

void DropList::highlight(int index) {
  if (count <= 0) {
    hot = -1;
    return;
  }
  hot = std::clamp(index, 0, count - 1);
  if (hot < top) scrollTo(hot);
  if (hot >= top + rows) scrollTo(hot - rows + 1);
}

DropList layoutDropList(RECT control, int clientWidth, int clientHeight, int count, int selection) {
  (void)clientWidth;  // the list is as wide as its field
  DropList l;
  l.count = std::max(0, count);
  l.field = RECT{control.left, control.top, control.right, control.top + kComboFieldHeight};
  // The template's height beyond the field is the room the list may take; it shows at
  // least one row, and no more rows than it has entries.
  int room = std::max<int>(0, control.bottom - control.top - kComboFieldHeight - 2);
  int wanted = std::max(1, std::min(l.count, std::max(1, room / kListRowHeight)));
  int below = clientHeight - l.field.bottom, above = l.field.top;
  bool down = true;
  int rows = wanted;
  if (rows * kListRowHeight + 2 > below) {
    if (rows * kListRowHeight + 2 <= above) {
      down = false;
    } else {
      // Neither side has the room: the larger one takes as many rows as fit.
      down = below >= above;
      rows = std::max(1, std::min(rows, ((down ? below : above) - 2) / kListRowHeight));
    }
  }
  l.rows = rows;
  int height = rows * kListRowHeight + 2;
  l.frame = down ? RECT{l.field.left, l.field.bottom, l.field.right, l.field.bottom + height}
                 : RECT{l.field.left, l.field.top - height, l.field.right, l.field.top};
  // The chosen entry is highlighted and in view; with none chosen the list shows its start.
  if (selection >= 0 && selection < l.count) l.highlight(selection);
  return l;
}

ListHit hitDropList(const DropList& l, POINT p, int* entry) {
  if (inside(l.field, p)) return ListHit::Field;
  if (!inside(l.frame, p)) return ListHit::Outside;
  if (l.scrolls() && inside(scrollColumn(l), p)) {
    if (inside(l.upArrow(), p)) return ListHit::ScrollUp;
    if (inside(l.downArrow(), p)) return ListHit::ScrollDown;
    RECT t = l.thumb();
    if (p.y < t.top) return ListHit::PageUp;
    if (p.y >= t.bottom) return ListHit::PageDown;
    return ListHit::Inside;
  }
  for (int i = l.top; i < l.top + l.rows && i < l.count; ++i) {
    if (inside(l.rowRect(i), p)) {
      if (entry) *entry = i;
      return ListHit::Entry;
    }
  }
  return ListHit::Inside;
}

}  // namespace plat::dialog
