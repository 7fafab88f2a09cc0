// The menu bar above a host window's picture and the menu mode it opens.
#include "platform/backend/sdl/menubar.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"
#include "platform/win/internal.h"
#include "platform/win/user.h"

namespace plat::backend::menubar {

using namespace plat::win;
namespace gdi = plat::gdi;

namespace {

// The window system's colours and the menus' measures.
constexpr uint32_t kFace = 0xC0C0C0;
constexpr uint32_t kLight = 0xFFFFFF;
constexpr uint32_t kShadow = 0x808080;
constexpr uint32_t kDark = 0x000000;
constexpr uint32_t kSelection = 0x000080;
constexpr uint32_t kSelectedText = 0xFFFFFF;
constexpr int kTitlePad = 6;       // either side of a title's text
constexpr int kFrame = 3;          // a drop-down's raised frame
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 8;
constexpr int kCheckColumn = 18;   // left of an item's text: its check mark
constexpr int kArrowColumn = 18;   // right of it: the arrow of an item that opens a menu
constexpr int kAcceleratorGap = 18;
constexpr int kMinPopupWidth = 60;

// COLORREF keeps red in its low byte while the constants here keep blue there, so the channels
// swap: 0x000080 becomes RGB(0, 0, 0x80), which is 0x00800000.
COLORREF colorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// A device context with the menus' font, drawing on a canvas (or on one pixel,
// for measuring only). Made for each use: the drawing side's objects do not
// outlive a test's reset of the platform.
class FontDc {
 public:
  explicit FontDc(const Canvas* canvas) {
    gdi::detail::Target t;
    if (canvas && canvas->pixels && canvas->width > 0 && canvas->height > 0) {
      t.top = reinterpret_cast<uint8_t*>(canvas->pixels);
      t.width = canvas->width;
      t.height = canvas->height;
      // Canvas counts its pitch in pixels and the target in bytes, four to a pixel.
      t.pitch = canvas->pitch * 4;
    } else {
      // The target keeps a pointer into this very object, so the object must stay where it is
      // while dc_ lives; this is one reason why copying is deleted.
      t.top = reinterpret_cast<uint8_t*>(&scratch_);
      t.width = 1;
      t.height = 1;
      t.pitch = 4;
    }
    t.format = gdi::detail::Format::Xrgb8888;
    dc_ = gdi::detail::createTargetDC(t);
    // A negative height asks GDI for the height of the characters rather than of the whole line
    // cell.
    font_ = gdi::CreateFontA(-11, 0, 0, 0, gdi::FW_NORMAL, 0, 0, 0, gdi::ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    if (dc_ && font_) previous_ = gdi::SelectObject(dc_, font_);
    if (dc_) gdi::SetBkMode(dc_, gdi::TRANSPARENT);
  }
  ~FontDc() {
    // The old font goes back in first, because a GDI font must not be deleted while a device
    // context still has it selected. The test matches the constructor's, so previous_ is used only
    // where it was set.
    if (dc_ && font_) gdi::SelectObject(dc_, previous_);
    if (dc_) gdi::detail::releaseTargetDC(dc_);
    if (font_) gdi::DeleteObject(font_);
  }
  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;

  int width(const std::string& s) const {
    if (!dc_ || s.empty()) return 0;
    gdi::SIZE size{0, 0};
    gdi::GetTextExtentPoint32A(dc_, s.c_str(), static_cast<int>(s.size()), &size);
    return size.cx;
  }
  // Falls back to 13 when there is no device context or the measurement gives nothing, so that
  // callers centring text still get a usable line height.
  int height() const {
    if (!dc_) return 13;
    gdi::SIZE size{0, 0};
    gdi::GetTextExtentPoint32A(dc_, "Xg", 2, &size);
    return size.cy > 0 ? size.cy : 13;
  }
  void text(const std::string& s, int x, int y, uint32_t colour) const {
    if (!dc_ || s.empty()) return;
    gdi::SetTextColor(dc_, colorRef(colour));
    gdi::TextOutA(dc_, x, y, s.c_str(), static_cast<int>(s.size()));
  }

 private:
  uint32_t scratch_ = 0;
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// Clips the half-open rectangle to the canvas, so callers may pass ones that lie partly outside
// it, such as a title cut by the right edge. The early return matters because std::fill must not
// get a reversed range; an empty height simply ends the loop at once.
void fill(const Canvas& c, RECT r, uint32_t colour) {
  int left = std::max<int>(r.left, 0), top = std::max<int>(r.top, 0);
  int right = std::min<int>(r.right, c.width), bottom = std::min<int>(r.bottom, c.height);
  if (right <= left) return;
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = c.pixels + ptrdiff_t(y) * c.pitch;
    std::fill(row + left, row + right, colour);
  }
}

void dot(const Canvas& c, int x, int y, uint32_t colour) {
  if (x >= 0 && y >= 0 && x < c.width && y < c.height) c.pixels[ptrdiff_t(y) * c.pitch + x] = colour;
}

// A label's text at (x, y) with its letter underlined.
void drawLabel(const Canvas& c, const FontDc& font, const Label& label, int x, int y, uint32_t colour) {
  font.text(label.text, x, y, colour);
  if (label.underline < 0) return;
  // Both ends are measured as widths of the text's beginning, without and with the letter, so the
  // line falls where the letter was drawn within the whole string.
  int from = x + font.width(label.text.substr(0, size_t(label.underline)));
  int to = x + font.width(label.text.substr(0, size_t(label.underline) + 1));
  // Puts the line a little below four fifths of the height: with a height of 13 it is (52 + 2) / 5
  // + 1 = 11 rows below y.
  int line = y + (font.height() * 4 + 2) / 5 + 1;
  // The line stops one pixel short of the next letter but is at least one pixel wide, even for a
  // very narrow letter.
  fill(c, RECT{from, line, std::max(to - 1, from + 1), line + 1}, colour);
}

// A text drawn as the window system draws what cannot be chosen: grey, with a
// white copy one pixel down and right (on the selection, only grey).
void drawEntryText(const Canvas& c, const FontDc& font, const Entry& e, int x, int y, bool selected, int rightEdge) {
  auto draw = [&](int dx, int dy, uint32_t colour) {
    drawLabel(c, font, e.label, x + dx, y + dy, colour);
    if (!e.label.accelerator.empty()) {
      font.text(e.label.accelerator, rightEdge - font.width(e.label.accelerator) + dx, y + dy, colour);
    }
  };
  if (e.grayed()) {
    // The white copy must come first, so that the grey text covers it where the two overlap.
    if (!selected) draw(1, 1, kLight);
    draw(0, 0, kShadow);
  } else {
    draw(0, 0, selected ? kSelectedText : kDark);
  }
}

// The check mark, 7 x 7, its top left at (x, y).
void drawCheck(const Canvas& c, int x, int y, uint32_t colour) {
  static const char* const kRows[7] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
  for (int row = 0; row < 7; ++row) {
    for (int col = 0; col < 7; ++col) {
      if (kRows[row][col] == '#') dot(c, x + col, y + row, colour);
    }
  }
}

// The arrow of an item that opens a menu: a triangle pointing right, 4 x 7.
void drawArrow(const Canvas& c, int x, int y, uint32_t colour) {
  // Each column starts one row lower and ends one row higher than the one before, giving heights
  // of 7, 5, 3 and 1.
  for (int col = 0; col < 4; ++col) fill(c, RECT{x + col, y + col, x + col + 1, y + 7 - col}, colour);
}

// Takes a snapshot of one menu position; later changes to the menu do not show in it until the
// layout is made again.
Entry readEntry(HMENU menu, int position) {
  Entry e;
  e.flags = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // A failed query returns all bits set, which would read as a grayed, checked separator; it is
  // taken as a plain entry instead.
  if (e.flags == static_cast<UINT>(-1)) e.flags = 0;
  e.popup = GetSubMenu(menu, position);
  if (e.popup) e.flags |= MF_POPUP;
  UINT id = GetMenuItemID(menu, position);
  // An item that opens a menu has no command and reports -1; it is stored as 0, the value finish()
  // takes as no command.
  e.id = id == static_cast<UINT>(-1) ? 0 : id;
  if (!e.separator()) {
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    e.label = parseLabel(text);
  }
  return e;
}

// Right and bottom edges are outside, so of two entries that touch, only one can claim a point on
// their border.
bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// Splits off the accelerator at the first tab, then copies the rest while dropping the marks.
// "&Open\tCtrl+O" gives the text "Open", underline 0, mnemonic 'O' and accelerator "Ctrl+O"; "Save
// && E&xit" gives "Save & Exit" with underline 8.
Label parseLabel(const std::string& caption) {
  Label l;
  size_t tab = caption.find('\t');
  std::string head = caption.substr(0, tab);
  if (tab != std::string::npos) l.accelerator = caption.substr(tab + 1);
  for (size_t i = 0; i < head.size(); ++i) {
    if (head[i] == '&' && i + 1 < head.size()) {
      ++i;
      // Only the first marked letter counts; later ones lose their mark and stay in the text as
      // ordinary letters. The index is taken before the letter is appended, so it is the letter's
      // own place in the text.
      if (head[i] != '&' && l.underline < 0) {
        l.underline = static_cast<int>(l.text.size());
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which characters above 127 can have where char is signed.
        l.mnemonic = static_cast<char>(std::toupper(static_cast<unsigned char>(head[i])));
      }
    } else if (head[i] == '&') {
      continue;  // a mark with nothing after it
    }
    l.text += head[i];
  }
  return l;
}

// Measures the string as given, marks included, so pass a Label's text here and not a raw caption.
int textWidth(const std::string& text) { return FontDc(nullptr).width(text); }
int textHeight() { return FontDc(nullptr).height(); }

std::vector<Entry> layoutBar(HMENU bar, int /*width*/) {
  std::vector<Entry> titles;
  // A negative count, the answer for a handle that is not a menu, runs the loop no times and gives
  // an empty bar.
  int n = GetMenuItemCount(bar);
  FontDc font(nullptr);
  int x = 0;
  for (int i = 0; i < n; ++i) {
    Entry e = readEntry(bar, i);
    // A title is its text with 6 pixels on either side, so 20 pixels of text take 32. Separators
    // keep a slot of their own, so that an index in the result is also the position in the menu,
    // which openTitle() passes on.
    int w = e.separator() ? kTitlePad : font.width(e.label.text) + 2 * kTitlePad;
    e.rect = RECT{x, 0, x + w, kBarHeight};
    x += w;
    titles.push_back(std::move(e));
  }
  return titles;
}

// Works in two passes: the first reads the entries and finds the size, the second places them once
// the frame's final position is known. Three items and a separator are 6 + 3 * 18 + 8 = 68 pixels
// high.
Popup layoutPopup(HMENU menu, POINT at, int limitW, int limitH, int alternateX) {
  Popup p;
  p.menu = menu;
  FontDc font(nullptr);
  int n = GetMenuItemCount(menu);
  int textW = 0, accelW = 0, height = 2 * kFrame;
  for (int i = 0; i < n; ++i) {
    Entry e = readEntry(menu, i);
    if (!e.separator()) {
      textW = std::max(textW, font.width(e.label.text));
      accelW = std::max(accelW, font.width(e.label.accelerator));
    }
    height += e.separator() ? kSeparatorHeight : kItemHeight;
    p.entries.push_back(std::move(e));
  }
  // The accelerator column and its gap are added only if some entry has an accelerator. Text of 40
  // and accelerators of 30 give 6 + 18 + 40 + 48 + 18 = 130; without accelerators it would be 82.
  int width = 2 * kFrame + kCheckColumn + textW + (accelW ? kAcceleratorGap + accelW : 0) + kArrowColumn;
  width = std::max(width, kMinPopupWidth);
  int left = at.x, top = at.y;
  // For a cascade 130 wide at x 327 in a window 400 wide, 457 is too far right; with alternateX
  // 203 the left edge becomes 73, so the menu ends at 203.
  if (left + width > limitW) left = alternateX >= 0 ? alternateX - width : limitW - width;
  if (top + height > limitH) top = limitH - height;
  // Clamping to 0 comes last, so a menu larger than the window keeps its left and top edges
  // visible and runs out at the right or bottom.
  left = std::max(left, 0);
  top = std::max(top, 0);
  p.frame = RECT{left, top, left + width, top + height};
  int y = top + kFrame;
  for (Entry& e : p.entries) {
    int h = e.separator() ? kSeparatorHeight : kItemHeight;
    e.rect = RECT{left + kFrame, y, left + width - kFrame, y + h};
    y += h;
  }
  return p;
}

// The point must be in the same coordinates as the entries' rectangles, which are window pixels
// for both the bar and the drop-downs.
int hit(const std::vector<Entry>& entries, POINT p) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (inside(entries[i].rect, p)) return static_cast<int>(i);
  }
  return -1;
}

void paintBar(const Canvas& c, const std::vector<Entry>& titles, int hot) {
  if (!c.pixels) return;
  fill(c, RECT{0, 0, c.width, kBarHeight}, kFace);
  FontDc font(&c);
  int textY = (kBarHeight - font.height()) / 2;
  for (size_t i = 0; i < titles.size(); ++i) {
    const Entry& e = titles[i];
    if (e.separator() || e.rect.left >= c.width) continue;
    bool selected = static_cast<int>(i) == hot;
    // The selection leaves the bar's top and bottom rows in the face colour.
    if (selected) fill(c, RECT{e.rect.left, 1, e.rect.right, kBarHeight - 1}, kSelection);
    drawEntryText(c, font, e, e.rect.left + kTitlePad, textY, selected, e.rect.right - kTitlePad);
  }
}

void paintPopup(const Canvas& c, const Popup& p) {
  if (!c.pixels) return;
  const int w = p.frame.right - p.frame.left, h = p.frame.bottom - p.frame.top;
  fill(c, RECT{0, 0, w, h}, kFace);
  // The raised frame: face and black outside, white and grey inside.
  fill(c, RECT{0, h - 1, w, h}, kDark);
  fill(c, RECT{w - 1, 0, w, h}, kDark);
  fill(c, RECT{1, 1, w - 1, 2}, kLight);
  fill(c, RECT{1, 1, 2, h - 1}, kLight);
  // The grey edges are drawn after the white ones, so they own the two corners where both meet, at
  // the bottom left and the top right.
  fill(c, RECT{1, h - 2, w - 1, h - 1}, kShadow);
  fill(c, RECT{w - 2, 1, w - 1, h - 1}, kShadow);
  FontDc font(&c);
  const int th = font.height();
  for (size_t i = 0; i < p.entries.size(); ++i) {
    const Entry& e = p.entries[i];
    // The entries lie in window pixels while this canvas starts at the frame's corner, hence the
    // shift.
    RECT r{e.rect.left - p.frame.left, e.rect.top - p.frame.top, e.rect.right - p.frame.left,
           e.rect.bottom - p.frame.top};
    if (e.separator()) {
      // The groove is a grey row with a white one beneath: for a separator from 3 to 11, rows 6
      // and 7.
      int mid = (r.top + r.bottom) / 2 - 1;
      fill(c, RECT{r.left + 1, mid, r.right - 1, mid + 1}, kShadow);
      fill(c, RECT{r.left + 1, mid + 1, r.right - 1, mid + 2}, kLight);
      continue;
    }
    bool selected = static_cast<int>(i) == p.highlight;
    if (selected) fill(c, r, kSelection);
    // Chooses the colour of the marks by the same cases as drawEntryText(), so a grayed entry's
    // marks stay grey on the selection too.
    uint32_t ink = e.grayed() ? kShadow : selected ? kSelectedText : kDark;
    int textY = r.top + (kItemHeight - th) / 2;
    drawEntryText(c, font, e, r.left + kCheckColumn, textY, selected, r.right - kArrowColumn);
    int markY = r.top + (kItemHeight - 7) / 2;
    if (e.flags & MF_CHECKED) drawCheck(c, r.left + (kCheckColumn - 7) / 2, markY, ink);
    if (e.popup) drawArrow(c, r.right - kArrowColumn + (kArrowColumn - 4) / 2, markY, ink);
  }
}

// --- The menu mode ------------------------------------------------------------------------

Tracker::Tracker(HWND window, int width, int height) : window_(window), width_(width), height_(height) {}

// The window is checked before its menu is asked for. This is tested again after calls that let
// the program handle messages, since it may destroy the window or give it another menu there.
bool Tracker::alive() { return win::detail::own(window_) && bar_ && GetMenu(window_) == bar_; }

void Tracker::begin() {
  started_ = true;
  bar_ = GetMenu(window_);
  // The mode is marked done directly rather than through finish(), so menuLoopEnd() is not called
  // for a loop that did not begin.
  if (!bar_ || !win::detail::menuLoopBegin(window_)) {
    done_ = true;
    return;
  }
  if (!alive()) {
    finish(0);
    return;
  }
  // The titles are read only now, after the program has had its WM_INITMENU and may have changed
  // the bar.
  titles_ = layoutBar(bar_, width_);
}

// Ends a begun mode once; later calls return at the first test, so the first id stays. The id is
// passed by value because callers take it from entries that clearing popups_ destroys. All state
// is settled before menuLoopEnd() hands control on.
void Tracker::finish(UINT id) {
  if (done_) return;
  done_ = true;
  popups_.clear();
  hot_ = -1;
  chosen_ = id;
  if (win::detail::own(window_)) win::detail::menuLoopEnd(window_, id);
}

// Keeps the levels below `level` and drops the rest, leaving hot_ alone. It only ever shrinks the
// vector, so references to the levels kept stay valid, which choose() and mouseMove() rely on.
void Tracker::closeFrom(size_t level) {
  if (level < popups_.size()) popups_.resize(level);
}

// A grayed entry qualifies, as the highlight may rest on it although it cannot be chosen; -1 means
// there are only separators or nothing.
int Tracker::firstSelectable(const Popup& p) const {
  for (size_t i = 0; i < p.entries.size(); ++i) {
    if (!p.entries[i].separator()) return static_cast<int>(i);
  }
  return -1;
}

void Tracker::openTitle(int index, bool highlightFirst) {
  closeFrom(0);
  if (index < 0 || index >= static_cast<int>(titles_.size())) return;
  // Set before the test for a drop-down, so a title that opens nothing is still highlighted.
  hot_ = index;
  // A copy, not a reference, because the program runs inside menuPopupInit() and the entry must
  // outlast whatever happens there.
  const Entry t = titles_[size_t(index)];
  if (!t.popup || t.grayed()) return;
  if (!win::detail::menuPopupInit(window_, t.popup, index)) {
    done_ = true;
    return;
  }
  // A negative count means the drop-down's menu no longer exists after the program's handler ran.
  // Only after this check is the menu laid out, so entries changed in WM_INITMENUPOPUP show up.
  if (!alive() || GetMenuItemCount(t.popup) < 0) {
    finish(0);
    return;
  }
  Popup p = layoutPopup(t.popup, POINT{t.rect.left, kBarHeight}, width_, height_);
  if (highlightFirst) p.highlight = firstSelectable(p);
  popups_.push_back(std::move(p));
}

// Opens the menu of `entry` in the drop-down at `level`, replacing anything open above it. `entry`
// must be a valid index, as it is not checked here.
void Tracker::openCascade(size_t level, int entry, bool highlightFirst) {
  if (level >= popups_.size()) return;
  closeFrom(level + 1);
  popups_[level].highlight = entry;
  const Entry e = popups_[level].entries[size_t(entry)];
  if (!e.popup || e.grayed()) return;
  if (!win::detail::menuPopupInit(window_, e.popup, entry)) {
    done_ = true;
    return;
  }
  // The level is tested again because the program's handler may have led to the drop-downs being
  // closed meanwhile.
  if (!alive() || GetMenuItemCount(e.popup) < 0 || level >= popups_.size()) {
    finish(0);
    return;
  }
  const RECT parent = popups_[level].frame;
  // Shifting by the frame's width overlaps the parent's edge and lines up the rows: for an entry
  // at top 22 the cascade starts at 19, and its first entry lies at 22 again.
  Popup p = layoutPopup(e.popup, POINT{parent.right - kFrame, e.rect.top - kFrame}, width_, height_,
                        parent.left + kFrame);
  if (highlightFirst) p.highlight = firstSelectable(p);
  popups_.push_back(std::move(p));
}

// The common end of a click, Enter and a letter: a separator does nothing, an item with a menu
// opens it, a grayed item only takes the highlight and leaves the menus open, and a command ends
// the mode. With `byKey` the opened cascade gets its first entry highlighted.
void Tracker::choose(size_t level, int entry, bool byKey) {
  if (level >= popups_.size() || entry < 0 || entry >= static_cast<int>(popups_[level].entries.size())) return;
  const Entry& e = popups_[level].entries[size_t(entry)];
  if (e.separator()) return;
  if (e.popup) {
    if (level + 1 < popups_.size() && popups_[level].highlight == entry) return;  // already open
    openCascade(level, entry, byKey);
    return;
  }
  popups_[level].highlight = entry;
  closeFrom(level + 1);
  if (e.grayed()) return;
  finish(e.id);
}

// Searches from the last opened drop-down down, since a cascade overlaps its parent and is painted
// over it. On the frame's border it returns true with entry -1; when it returns false the outputs
// are untouched.
bool Tracker::popupAt(POINT p, int* level, int* entry) const {
  for (size_t i = popups_.size(); i-- > 0;) {
    if (inside(popups_[i].frame, p)) {
      *level = static_cast<int>(i);
      *entry = hit(popups_[i].entries, p);
      return true;
    }
  }
  return false;
}

void Tracker::startMouse(POINT p) {
  begin();
  if (done_) return;
  int t = p.y < kBarHeight ? hit(titles_, p) : -1;
  if (t < 0 || titles_[size_t(t)].separator()) {
    finish(0);
    return;
  }
  // The press has already begun the mode, so a command here still ends it through finish(), which
  // carries the id.
  const Entry& e = titles_[size_t(t)];
  if (!e.popup) {
    // A command on the bar itself is chosen by the press.
    finish(e.grayed() ? 0 : e.id);
    return;
  }
  openTitle(t, false);
}

void Tracker::startKey(char letter) {
  HMENU bar = GetMenu(window_);
  if (!bar || GetMenuItemCount(bar) <= 0) {
    done_ = true;
    return;
  }
  // With letter 0 this would match a title that has no mnemonic, so both uses come after a test
  // that there is a letter.
  auto byLetter = [&](const std::vector<Entry>& titles) {
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (size_t i = 0; i < titles.size(); ++i) {
      if (titles[i].label.mnemonic == up) return static_cast<int>(i);
    }
    return -1;
  };
  // A letter no title underlines starts nothing.
  if (letter && byLetter(layoutBar(bar, width_)) < 0) {
    done_ = true;
    return;
  }
  begin();
  if (done_) return;
  if (titles_.empty()) {
    finish(0);
    return;
  }
  if (!letter) {
    hot_ = 0;
    return;
  }
  // The letter is looked up again because begin() read the titles anew after the program's
  // handlers ran, and the title may have moved or gone.
  int t = byLetter(titles_);
  if (t < 0) {
    finish(0);
    return;
  }
  if (!titles_[size_t(t)].popup) {
    finish(titles_[size_t(t)].grayed() ? 0 : titles_[size_t(t)].id);
    return;
  }
  openTitle(t, true);
}

void Tracker::mouseMove(POINT p) {
  if (!active()) return;
  if (p.y >= 0 && p.y < kBarHeight) {
    int t = hit(titles_, p);
    // With a drop-down open, pointing at another title opens that one instead.
    if (t >= 0 && t != hot_ && !popups_.empty() && !titles_[size_t(t)].separator()) openTitle(t, false);
    return;
  }
  int level = -1, entry = -1;
  if (popupAt(p, &level, &entry)) {
    Popup& pop = popups_[size_t(level)];
    // On the border or a separator, the cascades above close and nothing in this drop-down stays
    // highlighted.
    if (entry < 0 || pop.entries[size_t(entry)].separator()) {
      closeFrom(size_t(level) + 1);
      pop.highlight = -1;
      return;
    }
    if (pop.highlight == entry) {
      // Still the same item: its cascade stays open (or opens again after a key closed it).
      if (size_t(level) + 1 == popups_.size() && pop.entries[size_t(entry)].popup) {
        openCascade(size_t(level), entry, false);
      }
      return;
    }
    closeFrom(size_t(level) + 1);
    pop.highlight = entry;
    // `pop` must not be used after this call, since openCascade() appends to popups_ and may move
    // its elements.
    if (pop.entries[size_t(entry)].popup) openCascade(size_t(level), entry, false);
    return;
  }
  // Off the menus only the innermost drop-down loses its highlight; the lower levels keep theirs,
  // which mark the path to the open cascade.
  if (!popups_.empty()) popups_.back().highlight = -1;
}

void Tracker::mouseDown(POINT p) {
  if (!active()) return;
  if (p.y >= 0 && p.y < kBarHeight) {
    int t = hit(titles_, p);
    if (t < 0 || titles_[size_t(t)].separator()) {
      finish(0);
    } else if (t == hot_ && !popups_.empty()) {
      finish(0);  // a press on the open title closes it
    } else if (!titles_[size_t(t)].popup) {
      closeFrom(0);
      hot_ = t;  // chosen when the button comes up on it
    } else {
      openTitle(t, false);
    }
    return;
  }
  int level = -1, entry = -1;
  if (popupAt(p, &level, &entry)) return;  // items act when the button comes up
  finish(0);  // a press outside the menus closes them
}

// The release of the press that opened a drop-down lands on a title with a menu and so does
// nothing, which leaves the menu open.
void Tracker::mouseUp(POINT p) {
  if (!active()) return;
  int level = -1, entry = -1;
  if (popupAt(p, &level, &entry)) {
    if (entry >= 0) choose(size_t(level), entry, false);
    return;
  }
  if (p.y >= 0 && p.y < kBarHeight) {
    int t = hit(titles_, p);
    // A command title is chosen only if the release falls on the title that is still the hot one.
    if (t >= 0 && t == hot_ && !titles_[size_t(t)].popup && !titles_[size_t(t)].separator()) {
      finish(titles_[size_t(t)].grayed() ? 0 : titles_[size_t(t)].id);
    }
  }
}

void Tracker::moveTitle(int step) {
  int n = static_cast<int>(titles_.size());
  if (n == 0) return;
  bool open = !popups_.empty();
  int t = hot_ < 0 ? 0 : hot_;
  for (int i = 0; i < n; ++i) {
    // Adding n before the second remainder wraps negative steps: with four titles, -1 from 0 gives
    // 3. The loop takes at most n steps, so it ends even on a bar of separators.
    t = ((t + step) % n + n) % n;
    if (!titles_[size_t(t)].separator()) break;
  }
  // An open drop-down moves along with the title; if the new title has no menu, none is open
  // afterwards and later moves only shift the highlight.
  if (open) {
    openTitle(t, true);
  } else {
    closeFrom(0);
    hot_ = t;
  }
}

void Tracker::moveHighlight(int step) {
  if (popups_.empty()) return;
  Popup& d = popups_.back();
  int n = static_cast<int>(d.entries.size());
  if (n == 0) return;
  // Without a highlight the search starts just outside the list, so with five entries down reaches
  // 0 and up reaches 4.
  int at = d.highlight < 0 ? (step > 0 ? -1 : n) : d.highlight;
  for (int i = 0; i < n; ++i) {
    at = ((at + step) % n + n) % n;
    if (!d.entries[size_t(at)].separator()) {
      d.highlight = at;
      return;
    }
  }
}

void Tracker::key(int vk) {
  if (!active()) return;
  switch (vk) {
    case VK_ESCAPE:
      // One level at a time: a cascade, the drop-down (the title stays chosen), the mode.
      if (!popups_.empty()) {
        closeFrom(popups_.size() - 1);
      } else {
        finish(0);
      }
      return;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_F10: finish(0); return;
    case VK_LEFT:
      if (popups_.size() > 1) {
        closeFrom(popups_.size() - 1);
      } else {
        moveTitle(-1);
      }
      return;
    case VK_RIGHT:
      if (!popups_.empty()) {
        const Popup& d = popups_.back();
        // Right opens a cascade only from an item that can open one; from any other it moves on to
        // the next title, even out of a nested cascade.
        if (d.highlight >= 0 && d.entries[size_t(d.highlight)].popup && !d.entries[size_t(d.highlight)].grayed()) {
          openCascade(popups_.size() - 1, d.highlight, true);
          return;
        }
      }
      moveTitle(1);
      return;
    case VK_DOWN:
    case VK_UP:
      if (popups_.empty()) {
        if (hot_ >= 0 && titles_[size_t(hot_)].popup) openTitle(hot_, true);
      } else {
        moveHighlight(vk == VK_DOWN ? 1 : -1);
      }
      return;
    case VK_RETURN:
      if (popups_.empty()) {
        if (hot_ < 0) return;
        const Entry& t = titles_[size_t(hot_)];
        if (t.popup) {
          openTitle(hot_, true);
        } else if (!t.grayed() && !t.separator()) {
          finish(t.id);
        }
      } else if (popups_.back().highlight >= 0) {
        choose(popups_.size() - 1, popups_.back().highlight, true);
      }
      return;
    default: break;
  }
  bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
  if (!letter) return;
  // The virtual keys of letters and digits equal their upper-case ASCII codes, so they compare
  // directly with the mnemonics parseLabel() stored.
  char c = static_cast<char>(vk);
  if (popups_.empty()) {
    for (size_t i = 0; i < titles_.size(); ++i) {
      if (titles_[i].label.mnemonic != c) continue;
      if (titles_[i].popup) {
        openTitle(static_cast<int>(i), true);
      } else if (!titles_[i].grayed()) {
        finish(titles_[i].id);
      }
      return;
    }
    return;
  }
  // In the open drop-down: the only item with that letter is chosen; with several
  // the highlight moves to the next of them.
  Popup& d = popups_.back();
  // Filled in index order, which the upper_bound below needs.
  std::vector<int> matches;
  for (size_t i = 0; i < d.entries.size(); ++i) {
    if (!d.entries[i].separator() && d.entries[i].label.mnemonic == c) matches.push_back(static_cast<int>(i));
  }
  if (matches.empty()) return;
  if (matches.size() == 1) {
    choose(popups_.size() - 1, matches[0], true);
    return;
  }
  // Finds the first match after the highlight and wraps to the start: with matches 1, 4 and 6, a
  // highlight of 4 goes to 6, and 6 or none goes to 1.
  auto next = std::upper_bound(matches.begin(), matches.end(), d.highlight);
  d.highlight = next == matches.end() ? matches[0] : *next;
}

void Tracker::cancel() { finish(0); }

}  // namespace plat::backend::menubar
