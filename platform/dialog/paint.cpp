// Drawing a dialog for the screen (the sdl backend shows it in the dialog's own
// window) and the mouse and keys on it. Dialogs are drawn in the grey of the window
// system: raised push buttons, round-free radio boxes with a dot, framed group boxes,
// white drop-down fields with an arrow box, tab headers over a framed page; texts in
// the platform's font; a disabled control's text is grey. A press of the left button
// on a control acts as a user's click: a button is pressed, a tab header is chosen, a
// drop-down list opens its list over the other controls. On the open list a click
// (or the opening press dragged onto an entry and let go there) chooses an entry
// (CBN_SELCHANGE when it is another one) and closes the list, a click on
// its scroll bar scrolls it, a click anywhere else closes it with no change (and does
// nothing else); the mouse highlights the entry under it, the up and down keys, Page
// Up, Page Down, Home and End move the highlight, Enter chooses it and Escape closes
// the list with no change. A closed drop-down list that has the focus steps its
// choice with the same keys.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/droplist.h"
#include "platform/dialog/internal.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"
#include "platform/win/backend.h"
#include "platform/win/internal.h"
#include "platform/win/user.h"

namespace plat::dialog {

using namespace plat::win;

namespace {

constexpr uint32_t kFace = 0xC0C0C0;
constexpr uint32_t kLight = 0xFFFFFF;
constexpr uint32_t kShadow = 0x808080;
constexpr uint32_t kDark = 0x000000;
constexpr uint32_t kField = 0xFFFFFF;
constexpr uint32_t kHighlight = 0x000080;  // a chosen entry of an open list, a focused field
constexpr int kTabHeader = 18;

// The drop-down list whose list is open: its first entry shown and the highlighted one.
struct OpenList {
  HWND combo = nullptr;
  int top = 0;
  int hot = -1;
  bool held = false;  // the press that opened it is still held: its release on an entry chooses it
};
OpenList g_open;

HWND topOf(HWND hwnd) {
  while (hwnd && GetParent(hwnd)) hwnd = GetParent(hwnd);
  return hwnd;
}

struct Canvas {
  std::vector<uint32_t>* pixels;
  int width;
  int height;
  HDC dc;
  HFONT font;

  void fill(RECT r, uint32_t colour) {
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, width);
    r.bottom = std::min<LONG>(r.bottom, height);
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) (*pixels)[static_cast<size_t>(y) * width + x] = colour;
    }
  }
  void frame(RECT r, uint32_t topLeft, uint32_t bottomRight) {
    fill(RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    fill(RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    fill(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  }
  // The dotted frame round the control that has the focus.
  void focusFrame(RECT r) {
    for (int x = r.left; x < r.right; x += 2) {
      fill(RECT{x, r.top, x + 1, r.top + 1}, kDark);
      fill(RECT{x, r.bottom - 1, x + 1, r.bottom}, kDark);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
      fill(RECT{r.left, y, r.left + 1, y + 1}, kDark);
      fill(RECT{r.right - 1, y, r.right, y + 1}, kDark);
    }
  }
  int textWidth(const std::string& s) {
    gdi::SIZE size{0, 0};
    gdi::GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &size);
    return static_cast<int>(size.cx);
  }
  void text(const std::string& s, RECT r, UINT format, bool enabled) {
    textIn(s, r, format, enabled ? RGB(0, 0, 0) : RGB(128, 128, 128));
  }
  void textIn(const std::string& s, RECT r, UINT format, COLORREF colour) {
    if (s.empty()) return;
    gdi::SetTextColor(dc, colour);
    gdi::DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &r, format | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  }
  // A raised box of the scroll bar with a small triangle pointing up or down.
  void arrowBox(RECT r, bool up) {
    fill(r, kFace);
    frame(r, kLight, kDark);
    int ax = (r.left + r.right) / 2, ay = (r.top + r.bottom) / 2 + (up ? -2 : -1);
    int h = std::min<int>(4, (r.bottom - r.top) / 3);
    for (int i = 0; i < h; ++i) {
      int half = up ? i : h - 1 - i;
      fill(RECT{ax - half, ay + i, ax + half + 1, ay + i + 1}, kDark);
    }
  }
};

// The dialogs' font, selected into a DC for drawing into `target` or, without one,
// for measuring texts.
struct FontDC {
  explicit FontDC(const gdi::detail::Target& target) : dc(gdi::detail::createTargetDC(target)) {
    font = gdi::CreateFontA(-11, 0, 0, 0, gdi::FW_NORMAL, 0, 0, 0, gdi::ANSI_CHARSET, 0, 0, 0, 0, "Helv");
    previous = font ? gdi::SelectObject(dc, font) : nullptr;
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
  }
  FontDC() : FontDC(scratch()) {}
  ~FontDC() {
    if (font) gdi::SelectObject(dc, previous);
    gdi::detail::releaseTargetDC(dc);
    if (font) gdi::DeleteObject(font);
  }
  FontDC(const FontDC&) = delete;
  FontDC& operator=(const FontDC&) = delete;
  static const gdi::detail::Target& scratch() {
    static uint32_t pixel = 0;
    static gdi::detail::Target t = [] {
      gdi::detail::Target target;
      target.top = reinterpret_cast<uint8_t*>(&pixel);
      target.width = target.height = 1;
      target.pitch = 4;
      target.format = gdi::detail::Format::Xrgb8888;
      return target;
    }();
    return t;
  }
  HDC dc;
  HFONT font = nullptr;
  HGDIOBJ previous = nullptr;
};

// The tab headers of a tab control whose rectangle is `r`, from the left: each as wide
// as its text with a margin on either side, as the common control sizes them; when
// they are wider together than the control, they share its width in proportion.
std::vector<RECT> tabHeaders(const Record& rec, RECT r, HDC dc) {
  constexpr int kMargin = 8;
  std::vector<int> widths;
  int total = 0;
  for (const std::string& item : rec.items) {
    gdi::SIZE size{0, 0};
    gdi::GetTextExtentPoint32A(dc, item.c_str(), static_cast<int>(item.size()), &size);
    widths.push_back(static_cast<int>(size.cx) + 2 * kMargin);
    total += widths.back();
  }
  const int room = r.right - r.left;
  std::vector<RECT> out;
  int x = r.left;
  for (size_t i = 0; i < widths.size(); ++i) {
    const int w = total > room ? widths[i] * room / total : widths[i];
    out.push_back(RECT{x, r.top, x + w, r.top + kTabHeader + 1});
    x += w;
  }
  return out;
}

// Where a control with rectangle `r` draws its text (a drop-down list: its choice).
RECT textRectOf(const Record& rec, RECT r) {
  switch (rec.kind) {
    case Record::Button: {
      const DWORD type = rec.style & BS_TYPEMASK;
      if (type == BS_GROUPBOX) return RECT{r.left + 6, r.top, r.right - 6, r.top + 14};
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON || type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
        return RECT{r.left + 16, r.top, r.right, r.bottom};
      }
      return RECT{r.left + 2, r.top, r.right - 2, r.bottom};  // inside the raised frame
    }
    case Record::Combo: return RECT{r.left + 4, r.top, r.right - 18, r.top + kComboFieldHeight};
    default: return r;
  }
}

RECT clientRectIn(HWND top, HWND c) {
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  RECT r;
  GetWindowRect(c, &r);
  return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

void drawControl(Canvas& cv, HWND top, HWND c, const Record& rec) {
  RECT r = clientRectIn(top, c);
  char buf[256];
  GetWindowTextA(c, buf, sizeof buf);
  std::string text = buf;
  bool enabled = IsWindowEnabled(c) != FALSE;
  switch (rec.kind) {
    case Record::Button: {
      DWORD type = rec.style & BS_TYPEMASK;
      if (type == BS_GROUPBOX) {
        RECT f{r.left, r.top + 7, r.right, r.bottom};
        cv.frame(f, kShadow, kLight);
        RECT t = textRectOf(rec, r);
        cv.fill(RECT{t.left - 2, t.top, std::min<LONG>(t.right, t.left + 8 + 7 * static_cast<LONG>(text.size())),
                     t.bottom},
                kFace);
        cv.text(text, t, gdi::DT_LEFT, enabled);
      } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON || type == BS_CHECKBOX ||
                 type == BS_AUTOCHECKBOX) {
        int mid = (r.top + r.bottom) / 2;
        RECT box{r.left, mid - 6, r.left + 12, mid + 6};
        cv.fill(box, kField);
        cv.frame(box, kShadow, kLight);
        if (rec.check) cv.fill(RECT{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, kDark);
        RECT t = textRectOf(rec, r);
        cv.text(text, t, gdi::DT_LEFT, enabled);
        if (enabled && GetFocus() == c) {
          cv.focusFrame(RECT{t.left - 2, r.top, std::min<LONG>(r.right, t.left + cv.textWidth(text) + 2), r.bottom});
        }
      } else {
        cv.fill(r, kFace);
        cv.frame(r, kLight, kDark);
        cv.frame(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kFace, kShadow);
        cv.text(text, textRectOf(rec, r), gdi::DT_CENTER, enabled);
        if (enabled && GetFocus() == c) cv.focusFrame(RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
      }
      break;
    }
    case Record::Static: {
      if ((rec.style & SS_TYPEMASK) == SS_BITMAP) {
        const Bitmap* b = findBitmap(rec.module, resourceKey(text.c_str()));
        if (!b || b->width <= 0 || b->height <= 0) break;
        for (int y = 0; y < b->height; ++y) {
          for (int x = 0; x < b->width; ++x) {
            int px = r.left + x, py = r.top + y;
            if (px < 0 || py < 0 || px >= cv.width || py >= cv.height) continue;
            (*cv.pixels)[static_cast<size_t>(py) * cv.width + px] = b->pixels[static_cast<size_t>(y) * b->width + x];
          }
        }
        break;
      }
      UINT align = (rec.style & SS_TYPEMASK) == SS_CENTER  ? gdi::DT_CENTER
                   : (rec.style & SS_TYPEMASK) == SS_RIGHT ? gdi::DT_RIGHT
                                                           : gdi::DT_LEFT;
      cv.text(text, r, align, enabled);
      break;
    }
    case Record::Combo: {
      RECT field{r.left, r.top, r.right, r.top + kComboFieldHeight};
      cv.fill(field, enabled ? kField : kFace);
      cv.frame(field, kShadow, kLight);
      RECT arrow{field.right - 16, field.top + 2, field.right - 2, field.bottom - 2};
      cv.fill(arrow, kFace);
      cv.frame(arrow, kLight, kDark);
      int ax = (arrow.left + arrow.right) / 2, ay = (arrow.top + arrow.bottom) / 2 - 2;
      for (int i = 0; i < 4; ++i) cv.fill(RECT{ax - 3 + i, ay + i, ax + 4 - i, ay + i + 1}, enabled ? kDark : kShadow);
      std::string chosen = rec.selection >= 0 ? rec.items[rec.selection] : "";
      RECT textRect = textRectOf(rec, r);
      if (enabled && GetFocus() == c) {
        // The focused drop-down list shows its choice highlighted, as the keys step it.
        cv.fill(RECT{field.left + 2, field.top + 2, arrow.left - 1, field.bottom - 2}, kHighlight);
        cv.textIn(chosen, textRect, gdi::DT_LEFT, RGB(255, 255, 255));
      } else {
        cv.text(chosen, textRect, gdi::DT_LEFT, enabled);
      }
      break;
    }
    case Record::Tab: {
      RECT page{r.left, r.top + kTabHeader, r.right, r.bottom};
      cv.frame(page, kLight, kDark);
      const std::vector<RECT> headers = tabHeaders(rec, r, cv.dc);
      for (int i = 0; i < static_cast<int>(headers.size()); ++i) {
        RECT h = headers[static_cast<size_t>(i)];
        if (i != rec.selection) h.top += 2;
        cv.fill(h, kFace);
        cv.frame(RECT{h.left, h.top, h.right, h.bottom + 1}, kLight, kDark);
        if (i == rec.selection) cv.fill(RECT{h.left + 1, h.bottom - 1, h.right - 1, h.bottom + 1}, kFace);
        cv.text(rec.items[i], h, gdi::DT_CENTER, enabled);
        if (i == rec.selection && enabled && GetFocus() == c) {
          cv.focusFrame(RECT{h.left + 3, h.top + 3, h.right - 3, h.bottom - 2});
        }
      }
      break;
    }
    case Record::Dialog: break;
  }
}

void drawChildren(Canvas& cv, HWND top, HWND parent) {
  Window* w = detail::own(parent);
  if (!w) return;
  // Tab controls and group boxes first: they lie under the pages and controls.
  for (int pass = 0; pass < 2; ++pass) {
    for (HWND c : w->children) {
      if (!IsWindowVisible(c)) continue;
      const Record* rec = recordOf(c);
      if (!rec) continue;
      bool under = rec->kind == Record::Tab ||
                   (rec->kind == Record::Button && (rec->style & BS_TYPEMASK) == BS_GROUPBOX);
      if ((pass == 0) != under) continue;
      if (rec->kind == Record::Dialog) {
        drawChildren(cv, top, c);
      } else {
        drawControl(cv, top, c, *rec);
      }
    }
  }
}

bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Where a control takes the mouse: a drop-down list's window also holds the room of
// its list below the field, which belongs to the controls there while it is closed.
RECT hitRect(HWND top, HWND c, const Record& rec) {
  RECT r = clientRectIn(top, c);
  if (rec.kind == Record::Combo) r.bottom = std::min<LONG>(r.bottom, r.top + kComboFieldHeight);
  return r;
}

// The control under a point of the top dialog's client area, innermost dialogs first.
HWND controlAt(HWND top, HWND parent, POINT p) {
  Window* w = detail::own(parent);
  if (!w) return nullptr;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    HWND c = *it;
    if (!IsWindowVisible(c)) continue;
    const Record* rec = recordOf(c);
    if (!rec || !inside(hitRect(top, c, *rec), p)) continue;
    if (rec->kind == Record::Dialog) {
      if (HWND inner = controlAt(top, c, p)) return inner;
      continue;
    }
    if (rec->kind == Record::Tab || (rec->kind == Record::Button && (rec->style & BS_TYPEMASK) == BS_GROUPBOX)) {
      continue;  // under the rest; looked at last
    }
    return c;
  }
  for (HWND c : w->children) {
    const Record* rec = recordOf(c);
    if (rec && rec->kind == Record::Tab && IsWindowVisible(c) && inside(clientRectIn(top, c), p)) return c;
  }
  return nullptr;
}


// The open list as it lies now (its control's place, entries and choice may have
// changed since it opened); false, and nothing is open any more, when its control
// cannot show it: gone, hidden or disabled.
bool currentList(DropList* out) {
  HWND c = g_open.combo;
  if (!c) return false;
  const Record* rec = recordOf(c);
  if (!rec || rec->kind != Record::Combo || !IsWindowVisible(c) || !IsWindowEnabled(c)) {
    g_open = OpenList{};
    return false;
  }
  HWND top = topOf(c);
  RECT client;
  GetClientRect(top, &client);
  DropList l = layoutDropList(clientRectIn(top, c), client.right, client.bottom, static_cast<int>(rec->items.size()),
                              rec->selection);
  l.scrollTo(g_open.top);
  l.hot = g_open.hot >= 0 && g_open.hot < l.count ? g_open.hot : -1;
  *out = l;
  return true;
}

void keep(const DropList& l) {
  g_open.top = l.top;
  g_open.hot = l.hot;
  if (g_open.combo) InvalidateRect(topOf(g_open.combo), nullptr, FALSE);
}

void logList(HWND c, const char* what) { plat::logf("dialog", "list id=%d %s", GetDlgCtrlID(c), what); }

void openList(HWND c) {
  const Record* rec = recordOf(c);
  if (!rec) return;
  HWND top = topOf(c);
  RECT client;
  GetClientRect(top, &client);
  DropList l = layoutDropList(clientRectIn(top, c), client.right, client.bottom, static_cast<int>(rec->items.size()),
                              rec->selection);
  g_open = OpenList{c, l.top, l.hot, true};
  InvalidateRect(top, nullptr, FALSE);
  logList(c, "open");
}

// Closes the open list; with `choose`, entry `index` becomes the choice (with the
// notification when it is another entry than the chosen one).
void closeList(bool choose, int index) {
  HWND c = g_open.combo;
  if (!c) return;
  g_open = OpenList{};
  InvalidateRect(topOf(c), nullptr, FALSE);
  logList(c, "closed");
  const Record* rec = recordOf(c);
  if (choose && rec && index >= 0 && index != rec->selection) selectControl(c, index);
}

void drawOpenList(Canvas& cv, HWND dialog) {
  DropList l;
  if (!currentList(&l) || topOf(g_open.combo) != dialog) return;
  const Record* rec = recordOf(g_open.combo);
  cv.fill(l.frame, kField);
  cv.frame(l.frame, kDark, kDark);
  for (int i = l.top; i < l.top + l.rows && i < l.count; ++i) {
    RECT row = l.rowRect(i);
    bool hot = i == l.hot;
    if (hot) cv.fill(row, kHighlight);
    cv.textIn(rec->items[i], RECT{row.left + 3, row.top, row.right - 2, row.bottom}, gdi::DT_LEFT,
              hot ? RGB(255, 255, 255) : RGB(0, 0, 0));
  }
  if (l.scrolls()) {
    RECT up = l.upArrow(), down = l.downArrow();
    cv.fill(RECT{up.left, up.top, up.right, down.bottom}, 0xE0E0E0);  // the track
    cv.arrowBox(up, true);
    cv.arrowBox(down, false);
    RECT t = l.thumb();
    if (t.bottom > t.top) {
      cv.fill(t, kFace);
      cv.frame(t, kLight, kDark);
    }
  }
}
}  // namespace

std::vector<std::string> clippedTexts() {
  std::vector<std::string> out;
  FontDC measure;
  auto widthOf = [&measure](const std::string& text) {
    gdi::SIZE size{0, 0};
    gdi::GetTextExtentPoint32A(measure.dc, text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  };
  for (HWND dialog : reachableDialogs()) {
    Window* w = detail::own(dialog);
    if (!w) continue;
    const Record* dialogRecord = recordOf(dialog);
    for (HWND c : w->children) {
      const Record* rec = recordOf(c);
      if (!rec || rec->kind == Record::Dialog || !IsWindowVisible(c)) continue;
      if (rec->kind == Record::Static && (rec->style & SS_TYPEMASK) == SS_BITMAP) continue;
      const RECT r = clientRectIn(dialog, c);
      const RECT t = textRectOf(*rec, r);
      std::vector<std::string> texts;
      int room = t.right - t.left;
      if (rec->kind == Record::Combo) {
        texts = rec->items;
      } else if (rec->kind == Record::Tab) {
        std::vector<RECT> headers = tabHeaders(*rec, r, measure.dc);
        for (size_t i = 0; i < headers.size(); ++i) {
          const int need = widthOf(rec->items[i]) + 4, have = headers[i].right - headers[i].left;
          if (need > have) {
            out.push_back((dialogRecord ? dialogRecord->name : std::string()) + " " + std::to_string(GetDlgCtrlID(c)) +
                          " \"" + rec->items[i] + "\" needs " + std::to_string(need) + " has " + std::to_string(have));
          }
        }
        continue;
      } else {
        char buf[256];
        GetWindowTextA(c, buf, sizeof buf);
        texts.push_back(buf);
      }
      for (const std::string& text : texts) {
        const int need = widthOf(text);
        if (need <= room) continue;
        out.push_back((dialogRecord ? dialogRecord->name : std::string()) + " " + std::to_string(GetDlgCtrlID(c)) + " \"" +
                      text + "\" needs " + std::to_string(need) + " has " + std::to_string(room));
      }
    }
  }
  return out;
}

bool render(HWND dialog, std::vector<uint32_t>* pixels, int* width, int* height) {
  const Record* rec = recordOf(dialog);
  if (!rec || rec->kind != Record::Dialog || !pixels) return false;
  RECT client;
  GetClientRect(dialog, &client);
  int w = std::max<int>(1, client.right), h = std::max<int>(1, client.bottom);
  pixels->assign(static_cast<size_t>(w) * h, kFace);
  gdi::detail::Target target;
  target.top = reinterpret_cast<uint8_t*>(pixels->data());
  target.width = w;
  target.height = h;
  target.pitch = w * 4;
  target.format = gdi::detail::Format::Xrgb8888;
  {
    FontDC drawing(target);
    Canvas cv{pixels, w, h, drawing.dc, drawing.font};
    drawChildren(cv, dialog, dialog);
    drawOpenList(cv, dialog);  // over every control
  }
  *width = w;
  *height = h;
  return true;
}

void present(HWND dialog) {
  // Only a backend that shows windows gets the picture; headless the log shows the state.
  if (plat::backend::current().kind() != BackendKind::Sdl) return;
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!render(dialog, &pixels, &w, &h)) return;
  plat::backend::Picture picture;
  picture.pixels = reinterpret_cast<const uint8_t*>(pixels.data());
  picture.width = w;
  picture.height = h;
  picture.pitch = w * 4;
  picture.bpp = 32;
  plat::backend::current().present(dialog, picture);
}

void mouseDown(HWND dialog, bool rightButton) {
  if (!IsWindowEnabled(dialog)) return;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(dialog, &p);
  DropList l;
  if (currentList(&l)) {
    HWND combo = g_open.combo;
    if (topOf(combo) == dialog) {
      // The open list has the mouse: the click acts on it, or closes it and does nothing else.
      int entry = -1;
      ListHit hit = rightButton ? ListHit::Outside : hitDropList(l, p, &entry);
      switch (hit) {
        case ListHit::Entry: closeList(true, entry); break;
        case ListHit::ScrollUp: l.scrollTo(l.top - 1); keep(l); break;
        case ListHit::ScrollDown: l.scrollTo(l.top + 1); keep(l); break;
        case ListHit::PageUp: l.scrollTo(l.top - l.rows); keep(l); break;
        case ListHit::PageDown: l.scrollTo(l.top + l.rows); keep(l); break;
        case ListHit::Inside: break;
        case ListHit::Field:
        case ListHit::Outside: closeList(false, -1); break;
      }
      if (HWND parent = GetParent(combo); parent && IsWindow(parent)) {
        plat::logEvent("dialog", "state " + describe(parent));
      }
      return;
    }
    closeList(false, -1);  // a list of another dialog
  }
  HWND c = controlAt(dialog, dialog, p);
  const Record* rec = recordOf(c);
  if (!rec || !IsWindowEnabled(c)) return;
  switch (rec->kind) {
    case Record::Button:
      // A click gives a button the focus, as the keys do.
      if ((rec->style & WS_TABSTOP) && (rec->style & BS_TYPEMASK) != BS_GROUPBOX) SetFocus(c);
      pressControl(c);
      break;
    case Record::Combo:
      if (!rightButton) {
        SetFocus(c);
        openList(c);
      }
      break;
    case Record::Tab: {
      RECT r = clientRectIn(dialog, c);
      if (p.y >= r.top + kTabHeader) break;
      FontDC measure;
      const std::vector<RECT> headers = tabHeaders(*rec, r, measure.dc);
      for (int i = 0; i < static_cast<int>(headers.size()); ++i) {
        const RECT& h = headers[static_cast<size_t>(i)];
        if (p.x >= h.left && p.x < h.right && i != rec->selection) selectControl(c, i);
      }
      if (rec->style & WS_TABSTOP) SetFocus(c);
      break;
    }
    default: break;
  }
  if (HWND parent = GetParent(c); parent && IsWindow(parent)) plat::logEvent("dialog", "state " + describe(parent));
}

void mouseUp(HWND dialog) {
  DropList l;
  if (!currentList(&l) || topOf(g_open.combo) != dialog) return;
  bool held = g_open.held;
  g_open.held = false;
  if (!held) return;
  // The press opened the list and the mouse was dragged onto an entry: its release chooses it.
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(dialog, &p);
  int entry = -1;
  if (hitDropList(l, p, &entry) == ListHit::Entry) {
    HWND combo = g_open.combo;
    closeList(true, entry);
    if (HWND parent = GetParent(combo); parent && IsWindow(parent)) {
      plat::logEvent("dialog", "state " + describe(parent));
    }
  }
}

void mouseMoved(HWND dialog) {
  DropList l;
  if (!currentList(&l) || topOf(g_open.combo) != dialog) return;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(dialog, &p);
  int entry = -1;
  if (hitDropList(l, p, &entry) == ListHit::Entry && entry != l.hot) {
    l.hot = entry;
    keep(l);
  }
}

namespace {

// The entry a key moves a list from `at` to: a row up or down, a page of `rows`, the
// first or the last, kept within the `count` entries.
int stepped(int at, int vk, int rows, int count) {
  int page = std::max(1, rows - 1);
  int next = at;
  switch (vk) {
    case VK_UP:
      next = at - 1;
      break;
    case VK_DOWN:
      next = at + 1;
      break;
    case VK_PRIOR:
      next = at - page;
      break;
    case VK_NEXT:
      next = at + page;
      break;
    case VK_HOME:
      next = 0;
      break;
    case VK_END:
      next = count - 1;
      break;
    default:
      break;
  }
  return std::clamp(next, 0, count - 1);
}

}  // namespace

bool listKey(HWND modal, int vk) {
  DropList l;
  if (currentList(&l) && topOf(g_open.combo) == modal) {
    switch (vk) {
      case VK_ESCAPE: closeList(false, -1); return true;
      case VK_RETURN: closeList(true, l.hot); return true;
      case VK_UP:
      case VK_DOWN:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_HOME:
      case VK_END:
        l.highlight(l.hot < 0 ? 0 : stepped(l.hot, vk, l.rows, l.count));
        keep(l);
        return true;
      default: return false;
    }
  }
  if (vk != VK_UP && vk != VK_DOWN && vk != VK_PRIOR && vk != VK_NEXT && vk != VK_HOME && vk != VK_END) return false;
  // A closed drop-down list with the focus steps its choice, with the notification.
  HWND c = GetFocus();
  const Record* rec = recordOf(c);
  if (!rec || rec->kind != Record::Combo || topOf(c) != modal || !IsWindowVisible(c) || !IsWindowEnabled(c)) {
    return false;
  }
  int n = static_cast<int>(rec->items.size());
  if (n == 0) return true;
  HWND top = topOf(c);
  RECT client;
  GetClientRect(top, &client);
  int rows = layoutDropList(clientRectIn(top, c), client.right, client.bottom, n, rec->selection).rows;
  int next = rec->selection < 0 ? 0 : stepped(rec->selection, vk, rows, n);
  if (next != rec->selection) selectControl(c, next);
  return true;
}

namespace {

// The entry after `from` (round the end) whose text starts with `ch`, whatever its case; -1 when none.
int entryStartingWith(const std::vector<std::string>& items, int from, int ch) {
  int n = static_cast<int>(items.size());
  int want = std::tolower(ch);
  for (int k = 1; k <= n; ++k) {
    int i = ((from < 0 ? -1 : from) + k) % n;
    if (!items[static_cast<size_t>(i)].empty() &&
        std::tolower(static_cast<unsigned char>(items[static_cast<size_t>(i)][0])) == want) {
      return i;
    }
  }
  return -1;
}

}  // namespace

bool listChar(HWND modal, int ch) {
  if (ch < 0x21 || ch > 0x7E) return false;
  DropList l;
  if (currentList(&l) && topOf(g_open.combo) == modal) {
    const Record* rec = recordOf(g_open.combo);
    int i = entryStartingWith(rec->items, l.hot, ch);
    if (i >= 0) {
      l.highlight(i);
      keep(l);
    }
    return true;
  }
  HWND c = GetFocus();
  const Record* rec = recordOf(c);
  if (!rec || rec->kind != Record::Combo || topOf(c) != modal || !IsWindowVisible(c) || !IsWindowEnabled(c)) {
    return false;
  }
  int i = entryStartingWith(rec->items, rec->selection, ch);
  if (i >= 0 && i != rec->selection) selectControl(c, i);
  return true;
}

bool openListFromKeys(HWND combo) {
  const Record* rec = recordOf(combo);
  if (!rec || rec->kind != Record::Combo || !IsWindowVisible(combo) || !IsWindowEnabled(combo)) return false;
  openList(combo);
  g_open.held = false;  // no press to let go of
  return true;
}

void comboMessage(HWND combo, UINT msg, WPARAM wParam) {
  switch (msg) {
    case WM_SETFOCUS: InvalidateRect(topOf(combo), nullptr, FALSE); break;
    case WM_KILLFOCUS:
      InvalidateRect(topOf(combo), nullptr, FALSE);
      if (g_open.combo == combo) closeList(false, -1);
      break;
    case WM_SHOWWINDOW:
    case WM_ENABLE:
      if (!wParam && g_open.combo == combo) closeList(false, -1);
      break;
    case CB_RESETCONTENT:
    case WM_NCDESTROY:
      if (g_open.combo == combo) closeList(false, -1);
      break;
    case CB_SETCURSEL:
      // The program's own choice is what the open list highlights.
      if (g_open.combo == combo) g_open.hot = static_cast<int>(static_cast<intptr_t>(wParam));
      break;
    default: break;
  }
}

void closeListsOf(HWND dialog) {
  if (g_open.combo && topOf(g_open.combo) == dialog) closeList(false, -1);
}

HWND openListControl() {
  DropList l;
  return currentList(&l) ? g_open.combo : nullptr;
}

void resetLists() { g_open = OpenList{}; }

}  // namespace plat::dialog
