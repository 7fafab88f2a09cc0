// Message boxes, stock objects and the string helpers of the window system.
#include <iconv.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/backend.h"
#include "platform/win/internal.h"
#include "platform/win/user.h"

namespace plat::win {

namespace detail {

// Text that is pure ASCII is the same in CP932 and UTF-8, so it returns before a converter is
// opened. If the converter cannot be opened or stops on bytes it cannot convert, the caller gets
// the input back unchanged, not a partial result.
std::string ansiToUtf8(const std::string& text) {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (ascii) return text;
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  // A CP932 character of one or two bytes needs at most three in UTF-8, so four per input byte is
  // enough: 3 bytes reserve 16. The resize below drops the unused tail.
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* o = out.data();
  size_t outLeft = out.size();
  size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return text;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace detail

namespace {

int defaultButton(UINT type) {
  // The default button is a zero-based number stored from bit 8 up. MB_YESNOCANCEL with 0x200
  // gives index 2 and so IDCANCEL; an index the box has no button for falls back to its first
  // button.
  int index = static_cast<int>((type & MB_DEFMASK) >> 8);
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return index == 1 ? IDCANCEL : IDOK;
    case MB_ABORTRETRYIGNORE: return index == 1 ? IDRETRY : (index == 2 ? IDIGNORE : IDABORT);
    case MB_YESNOCANCEL: return index == 1 ? IDNO : (index == 2 ? IDCANCEL : IDYES);
    case MB_YESNO: return index == 1 ? IDNO : IDYES;
    case MB_RETRYCANCEL: return index == 1 ? IDCANCEL : IDRETRY;
    default: return IDOK;
  }
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::string t = detail::ansiToUtf8(text ? text : "");
  std::string c = detail::ansiToUtf8(caption ? caption : "Error");
  int def = defaultButton(type);
  int answer = plat::backend::current().messageBox(owner, t, c, type, def);
  // The owner may have been destroyed while the box was open, so it is checked again before its
  // title is read. A dead owner logs an empty title, a null one logs "none".
  std::string ownerTitle = detail::alive(owner) ? owner->title : "";
  plat::logEvent("msgbox", "caption=" + plat::quoted(c) + " text=" + plat::quoted(t) + " type=0x" +
                               [&] {
                                 char b[16];
                                 std::snprintf(b, sizeof b, "%x", type);
                                 return std::string(b);
                               }() +
                               " owner=" + (owner ? plat::quoted(ownerTitle) : std::string("none")) +
                               " answer=" + std::to_string(answer));
  plat::flushLog();
  return answer;
}

// --- Stock objects ---------------------------------------------------------------------

namespace {
struct StockToken {
  int index;
};
// The address of an element serves as the handle, so the array must not move. GetStockObject(4)
// returns &g_stock[4], and StockObjectIndex turns that back into 4.
StockToken g_stock[20] = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9},
                          {10}, {11}, {12}, {13}, {14}, {15}, {16}, {17}, {18}, {19}};
}  // namespace

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= 20) return nullptr;
  return reinterpret_cast<HGDIOBJ>(&g_stock[index]);
}

int StockObjectIndex(HGDIOBJ object) {
  auto* p = reinterpret_cast<StockToken*>(object);
  if (p >= &g_stock[0] && p < &g_stock[20]) return p->index;
  return -1;
}

// --- Strings ----------------------------------------------------------------------------

DWORD CharUpperBuffA(LPSTR text, DWORD length) {
  if (!text) return 0;
  for (DWORD i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'a' && c <= 'z') text[i] = static_cast<char>(c - 'a' + 'A');
  }
  return length;
}

LPSTR CharUpperA(LPSTR text) {
  if (!text) return text;
  CharUpperBuffA(text, static_cast<DWORD>(std::strlen(text)));
  return text;
}

// No buffer size is passed in, so the caller must provide room for whatever the format yields, up
// to 1024 characters and the terminator.
int wvsprintfA(LPSTR out, LPCSTR format, va_list args) {
  if (!out || !format) return 0;
  // The system's formatter writes at most 1024 characters.
  int n = std::vsnprintf(out, 1025, format, args);
  if (n < 0) {
    out[0] = 0;
    return 0;
  }
  // vsnprintf returns the length the full text would have had, so a 1500 character result is
  // reported as the 1024 really stored.
  return n > 1024 ? 1024 : n;
}

int wsprintfA(LPSTR out, LPCSTR format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = wvsprintfA(out, format, ap);
  va_end(ap);
  return n;
}

}  // namespace plat::win
