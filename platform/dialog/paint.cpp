// Drawing a dialog for the screen (the sdl backend shows it in the dialog's own
// window) and the mouse on it. Dialogs are drawn in the grey of the window system:
// raised push buttons, round-free radio boxes with a dot, framed group boxes, white
// drop-down fields with an arrow box, tab headers over a framed page; texts in the
// platform's font; a disabled control's text is grey. A press of the left button on
// a control acts as a user's click: a button is pressed, a drop-down list takes its
// next entry (the right button: the one before), a tab header is chosen.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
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
constexpr int kTabHeader = 18;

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
  void text(const std::string& s, RECT r, UINT format, bool enabled) {
    if (s.empty()) return;
    gdi::SetTextColor(dc, enabled ? RGB(0, 0, 0) : RGB(128, 128, 128));
    gdi::DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &r, format | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  }
};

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
        RECT t{r.left + 6, r.top, r.right - 6, r.top + 14};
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
        cv.text(text, RECT{r.left + 16, r.top, r.right, r.bottom}, gdi::DT_LEFT, enabled);
      } else {
        cv.fill(r, kFace);
        cv.frame(r, kLight, kDark);
        cv.frame(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kFace, kShadow);
        cv.text(text, r, gdi::DT_CENTER, enabled);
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
      RECT field{r.left, r.top, r.right, r.top + 18};
      cv.fill(field, enabled ? kField : kFace);
      cv.frame(field, kShadow, kLight);
      RECT arrow{field.right - 16, field.top + 2, field.right - 2, field.bottom - 2};
      cv.fill(arrow, kFace);
      cv.frame(arrow, kLight, kDark);
      int ax = (arrow.left + arrow.right) / 2, ay = (arrow.top + arrow.bottom) / 2 - 2;
      for (int i = 0; i < 4; ++i) cv.fill(RECT{ax - 3 + i, ay + i, ax + 4 - i, ay + i + 1}, enabled ? kDark : kShadow);
      std::string chosen = rec.selection >= 0 ? rec.items[rec.selection] : "";
      cv.text(chosen, RECT{field.left + 4, field.top, arrow.left - 2, field.bottom}, gdi::DT_LEFT, enabled);
      break;
    }
    case Record::Tab: {
      RECT page{r.left, r.top + kTabHeader, r.right, r.bottom};
      cv.frame(page, kLight, kDark);
      int n = static_cast<int>(rec.items.size());
      if (n == 0) break;
      int w = std::min<int>((r.right - r.left) / n, 96);
      for (int i = 0; i < n; ++i) {
        RECT h{r.left + i * w, r.top + (i == rec.selection ? 0 : 2), r.left + (i + 1) * w, r.top + kTabHeader + 1};
        cv.fill(h, kFace);
        cv.frame(RECT{h.left, h.top, h.right, h.bottom + 1}, kLight, kDark);
        if (i == rec.selection) cv.fill(RECT{h.left + 1, h.bottom - 1, h.right - 1, h.bottom + 1}, kFace);
        cv.text(rec.items[i], h, gdi::DT_CENTER, enabled);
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

// The control under a point of the top dialog's client area, innermost dialogs first.
HWND controlAt(HWND top, HWND parent, POINT p) {
  Window* w = detail::own(parent);
  if (!w) return nullptr;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    HWND c = *it;
    if (!IsWindowVisible(c)) continue;
    const Record* rec = recordOf(c);
    if (!rec || !inside(clientRectIn(top, c), p)) continue;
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

}  // namespace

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
  Canvas cv{pixels, w, h, gdi::detail::createTargetDC(target), nullptr};
  cv.font = gdi::CreateFontA(-11, 0, 0, 0, gdi::FW_NORMAL, 0, 0, 0, gdi::ANSI_CHARSET, 0, 0, 0, 0, "Helv");
  HGDIOBJ previous = cv.font ? gdi::SelectObject(cv.dc, cv.font) : nullptr;
  gdi::SetBkMode(cv.dc, gdi::TRANSPARENT);
  drawChildren(cv, dialog, dialog);
  if (cv.font) {
    gdi::SelectObject(cv.dc, previous);
    gdi::detail::releaseTargetDC(cv.dc);
    gdi::DeleteObject(cv.font);
  } else {
    gdi::detail::releaseTargetDC(cv.dc);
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
  HWND c = controlAt(dialog, dialog, p);
  const Record* rec = recordOf(c);
  if (!rec || !IsWindowEnabled(c)) return;
  switch (rec->kind) {
    case Record::Button: pressControl(c); break;
    case Record::Combo: {
      int n = static_cast<int>(rec->items.size());
      if (n == 0) break;
      int next = rec->selection < 0 ? 0 : (rec->selection + (rightButton ? n - 1 : 1)) % n;
      selectControl(c, next);
      break;
    }
    case Record::Tab: {
      RECT r = clientRectIn(dialog, c);
      int n = static_cast<int>(rec->items.size());
      if (n == 0 || p.y >= r.top + kTabHeader) break;
      int w = std::min<int>((r.right - r.left) / n, 96);
      int index = w > 0 ? (p.x - r.left) / w : n;
      if (index < n && index != rec->selection) selectControl(c, index);
      break;
    }
    default: break;
  }
  if (HWND parent = GetParent(c); parent && IsWindow(parent)) plat::logEvent("dialog", "state " + describe(parent));
}

}  // namespace plat::dialog
