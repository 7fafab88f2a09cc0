// Menus, menu bars and menu resources, the messages of the menu mode, and the menu
// command of the input script:
//   menu <id>     chooses the command `id` from the menu bar of the active window (or
//                 the program's main window): WM_ENTERMENULOOP, WM_INITMENU and
//                 WM_EXITMENULOOP are sent, then WM_COMMAND is posted, as when the
//                 user picks the item with the mouse. A grayed or disabled item, or an
//                 id the bar does not hold, chooses nothing.
// The default window procedure opens the bar from the keyboard (F10, Alt alone,
// Alt with a letter) and for a press on the bar: the backend that shows the bar
// runs the menu mode (platform/backend/sdl); the headless backend shows none.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/win/backend.h"
#include "platform/win/internal.h"
#include "platform/win/kernel.h"
#include "platform/win/user.h"

namespace plat::win {

struct MenuObject {
  struct Item {
    UINT flags = 0;  // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_POPUP, MF_SEPARATOR
    UINT id = 0;
    std::string text;
    HMENU popup = nullptr;
  };
  bool bar = false;
  std::vector<Item> items;
};

namespace {

// The live menus. The table owns them: what the program never destroyed goes at
// the end of the process (as the system frees a process's menus), and a test
// reset frees them all.
struct MenuTable : std::unordered_set<MenuObject*> {
  ~MenuTable() { freeAll(); }
  void freeAll() {
    for (MenuObject* m : *this) delete m;
    clear();
  }
};
MenuTable g_menus;

struct MenuResource {
  std::string module;
  std::string name;  // "#<n>" or the upper-cased name
  std::vector<MenuResourceItem> items;
  std::vector<std::string> texts;  // owned copies of the captions
};
std::vector<MenuResource>& menuResources() {
  static std::vector<MenuResource> r;
  return r;
}

std::string key(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  std::string s = name;
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string lowerModule(LPCSTR module) {
  std::string m = module ? module : "";
  for (char& c : m) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return m;
}

bool live(HMENU menu) { return menu && g_menus.count(menu) != 0; }

HMENU makeMenu(bool bar) {
  auto* m = new MenuObject();
  m->bar = bar;
  g_menus.insert(m);
  return m;
}

// The item named by command id (searching the popups too) or by position.
MenuObject::Item* findItem(HMENU menu, UINT item, UINT flags) {
  if (!live(menu)) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= menu->items.size()) return nullptr;
    return &menu->items[item];
  }
  for (MenuObject::Item& i : menu->items) {
    if (!(i.flags & MF_POPUP) && !(i.flags & MF_SEPARATOR) && i.id == item) return &i;
  }
  for (MenuObject::Item& i : menu->items) {
    if (i.flags & MF_POPUP) {
      if (MenuObject::Item* found = findItem(i.popup, item, flags)) return found;
    }
  }
  return nullptr;
}

// Builds a menu from a resource's items from `pos` to the end of that list.
void buildFrom(HMENU menu, const std::vector<MenuResourceItem>& items, size_t* pos) {
  while (*pos < items.size()) {
    const MenuResourceItem& r = items[(*pos)++];
    MenuObject::Item item;
    item.flags = r.flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR);
    item.id = r.id;
    item.text = r.text ? r.text : "";
    if (r.flags & MF_POPUP) {
      item.popup = makeMenu(false);
      buildFrom(item.popup, items, pos);
    }
    menu->items.push_back(std::move(item));
    if (r.flags & MF_END) return;
  }
}

void destroyTree(HMENU menu) {
  if (!live(menu)) return;
  for (MenuObject::Item& i : menu->items) {
    if (i.popup) destroyTree(i.popup);
  }
  g_menus.erase(menu);
  delete menu;
}

bool scriptMenu(const std::string& args) {
  char* end = nullptr;
  unsigned long id = std::strtoul(args.c_str(), &end, 0);
  while (end && *end == ' ') ++end;
  if (!end || end == args.c_str() || *end || id > 0xFFFF) return false;
  HWND target = GetActiveWindow();
  while (target && GetParent(target)) target = GetParent(target);
  if (!target || !GetMenu(target)) target = detail::mainWindow();
  HMENU bar = target ? GetMenu(target) : nullptr;
  MenuObject::Item* item = findItem(bar, static_cast<UINT>(id), MF_BYCOMMAND);
  bool ok = item && !(item->flags & (MF_GRAYED | MF_DISABLED));
  plat::logf("menu", "id=%lu ok=%d", id, ok ? 1 : 0);
  if (!ok) return true;
  if (detail::menuLoopBegin(target)) detail::menuLoopEnd(target, static_cast<UINT>(id));
  return true;
}

struct ScriptEvent {
  ScriptEvent() { plat::script::registerHandler("menu", scriptMenu); }
} g_scriptEvent;

}  // namespace

namespace detail {

HMENU classMenu(const std::string& menuKey, HINSTANCE instance) {
  if (menuKey.empty()) return nullptr;
  std::string module = lowerModule(ModuleName(instance));
  for (const MenuResource& r : menuResources()) {
    if (r.module == module && r.name == menuKey) {
      HMENU m = makeMenu(true);
      size_t pos = 0;
      buildFrom(m, r.items, &pos);
      return m;
    }
  }
  return nullptr;
}

std::string menuResourceKey(LPCSTR name) { return name ? key(name) : std::string(); }

void destroyWindowMenu(HMENU menu) { destroyTree(menu); }

void resetMenus() { g_menus.freeAll(); }

bool menuLoopBegin(HWND window) {
  SendMessageA(window, WM_ENTERMENULOOP, FALSE, 0);
  if (!own(window)) return false;
  SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(window)), 0);
  return own(window) != nullptr;
}

bool menuPopupInit(HWND window, HMENU popup, int position) {
  SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
               MAKELPARAM(static_cast<unsigned>(position), 0));
  return own(window) != nullptr;
}

void menuLoopEnd(HWND window, UINT command) {
  SendMessageA(window, WM_EXITMENULOOP, FALSE, 0);
  if (!own(window) || !command) return;
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

bool menuDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND top = hwnd;
  while (top && GetParent(top)) top = GetParent(top);
  switch (msg) {
    case WM_SYSKEYUP:
      // F10, or Alt pressed and let go with no other key between, opens the bar.
      if (wParam == VK_F10 || (wParam == VK_MENU && plat::input::takeAltTap())) {
        if (GetMenu(top)) SendMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return true;
    case WM_SYSCHAR:
      // Alt with a letter opens the title that letter underlines.
      if ((lParam & (1 << 29)) && wParam != ' ' && GetMenu(top)) {
        SendMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam & 0xFF));
      }
      return true;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) != SC_KEYMENU && (wParam & 0xFFF0) != SC_MOUSEMENU) return false;
      if (GetMenu(top)) plat::backend::current().trackMenu(top, wParam & 0xFFF0, lParam);
      return true;
    default: return false;
  }
}

}  // namespace detail

void RegisterMenuResource(LPCSTR module, LPCSTR name, const MenuResourceItem* items, int count) {
  MenuResource r;
  r.module = lowerModule(module);
  r.name = key(name);
  r.texts.reserve(size_t(count));
  for (int i = 0; i < count; ++i) r.texts.push_back(items[i].text ? items[i].text : "");
  for (int i = 0; i < count; ++i) r.items.push_back(MenuResourceItem{items[i].flags, items[i].id, nullptr});
  menuResources().push_back(std::move(r));
  // The captions point into the stored copies.
  MenuResource& stored = menuResources().back();
  for (int i = 0; i < count; ++i) stored.items[size_t(i)].text = stored.texts[size_t(i)].c_str();
}

HMENU CreateMenu() { return makeMenu(true); }
HMENU CreatePopupMenu() { return makeMenu(false); }

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  if (!live(menu)) return FALSE;
  MenuObject::Item item;
  item.flags = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR);
  if (flags & MF_POPUP) {
    item.popup = reinterpret_cast<HMENU>(idOrPopup);
    if (!live(item.popup)) return FALSE;
  } else {
    item.id = static_cast<UINT>(idOrPopup);
  }
  if (text && !(flags & MF_SEPARATOR)) item.text = text;
  menu->items.push_back(std::move(item));
  return TRUE;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  HMENU m = detail::classMenu(key(name), instance);
  if (!m) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return m;
}

BOOL DestroyMenu(HMENU menu) {
  if (!live(menu)) return FALSE;
  destroyTree(menu);
  return TRUE;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = detail::own(hwnd);
  if (!w || (w->style & WS_CHILD) || (menu && !live(menu))) return FALSE;
  if (w->menu == menu) return TRUE;
  w->menu = menu;
  RECT c;
  GetClientRect(hwnd, &c);
  SendMessageA(hwnd, WM_SIZE, 0, MAKELPARAM(static_cast<unsigned>(c.right), static_cast<unsigned>(c.bottom)));
  if (detail::own(hwnd)) plat::backend::current().windowChanged(hwnd);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = detail::own(hwnd);
  return w && live(w->menu) ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) { return GetMenu(hwnd) ? TRUE : FALSE; }

HMENU GetSubMenu(HMENU menu, int position) {
  if (!live(menu) || position < 0 || size_t(position) >= menu->items.size()) return nullptr;
  return menu->items[size_t(position)].popup;
}

int GetMenuItemCount(HMENU menu) { return live(menu) ? static_cast<int>(menu->items.size()) : -1; }

UINT GetMenuItemID(HMENU menu, int position) {
  if (!live(menu) || position < 0 || size_t(position) >= menu->items.size()) return static_cast<UINT>(-1);
  const MenuObject::Item& i = menu->items[size_t(position)];
  return (i.flags & MF_POPUP) ? static_cast<UINT>(-1) : i.id;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuObject::Item* i = findItem(menu, item, flags);
  if (!i) return static_cast<DWORD>(-1);
  DWORD previous = i->flags & MF_CHECKED;
  i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuObject::Item* i = findItem(menu, item, flags);
  if (!i) return -1;
  BOOL previous = static_cast<BOOL>(i->flags & (MF_GRAYED | MF_DISABLED));
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuObject::Item* i = findItem(menu, item, flags);
  return i ? i->flags : static_cast<UINT>(-1);
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  MenuObject::Item* i = findItem(menu, item, flags);
  if (!i) return 0;
  int n = static_cast<int>(i->text.size());
  if (!buffer || size <= 0) return n;
  n = std::min(n, size - 1);
  std::memcpy(buffer, i->text.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

}  // namespace plat::win
