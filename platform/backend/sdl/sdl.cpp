// The SDL2 backend: one host window for each visible top-level window, host
// keyboard, mouse and focus events turned into the programs' messages, modal
// message boxes, the display's pictures shown scaled in the window (Alt+Enter
// toggles full screen), and a window's menu bar above its pictures with the menu
// mode it opens (menubar.h).
//
// The bar lies above the client area rather than over it: the host window is made
// the bar's height taller, so a program's pictures are shown at their own size,
// pixel for pixel, and none of their rows is hidden behind the bar. Its drop-downs
// cover the picture only while the menu mode lasts, when the program is stopped.
#include "platform/backend/sdl/boxtext.h"
#include "platform/backend/sdl/devices.h"
#include "platform/backend/sdl/menubar.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/internal.h"
#include "platform/win/user.h"

namespace plat::backend {

using namespace plat::win;

namespace {

int vkFromScancode(SDL_Scancode sc, bool* extended) {
  *extended = false;
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc == SDL_SCANCODE_0) return '0';
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_KP_ENTER: *extended = true; return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: *extended = true; return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: *extended = true; return VK_INSERT;
    case SDL_SCANCODE_HOME: *extended = true; return VK_HOME;
    case SDL_SCANCODE_PAGEUP: *extended = true; return VK_PRIOR;
    case SDL_SCANCODE_DELETE: *extended = true; return VK_DELETE;
    case SDL_SCANCODE_END: *extended = true; return VK_END;
    case SDL_SCANCODE_PAGEDOWN: *extended = true; return VK_NEXT;
    case SDL_SCANCODE_RIGHT: *extended = true; return VK_RIGHT;
    case SDL_SCANCODE_LEFT: *extended = true; return VK_LEFT;
    case SDL_SCANCODE_DOWN: *extended = true; return VK_DOWN;
    case SDL_SCANCODE_UP: *extended = true; return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: *extended = true; return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: *extended = true; return VK_RCONTROL;
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: *extended = true; return VK_RMENU;
    case SDL_SCANCODE_LGUI: *extended = true; return VK_LWIN;
    case SDL_SCANCODE_RGUI: *extended = true; return VK_RWIN;
    case SDL_SCANCODE_APPLICATION: *extended = true; return VK_APPS;
    default: return 0;
  }
}

}  // namespace

namespace {

class Sdl final : public Backend {
 public:
  ~Sdl() override { shutdown(); }

  BackendKind kind() const override { return BackendKind::Sdl; }

  void pump() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    settleFocus();
    pollClockedSources();
  }

  void wait(uint32_t timeoutMs) override {
    SDL_Event e;
    if (waitEvent(&e, timeoutMs)) {
      handle(e);
      pump();
    }
  }

  void windowActivated(HWND hwnd) override {
    // The program made one of its windows the active one (a modal dialog that ended gives
    // the activation back to its owner): the host's keyboard focus goes there too.
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || !(SDL_GetWindowFlags(it->second.window) & SDL_WINDOW_SHOWN)) return;
    SDL_RaiseWindow(it->second.window);
    SDL_SetWindowInputFocus(it->second.window);
    focusAsked_ = it->second.window;
    focusAskedAt_ = SDL_GetTicks();
  }

  void windowShown(HWND hwnd) override {
    auto it = windows_.find(hwnd);
    if (it != windows_.end()) {
      SDL_ShowWindow(it->second.window);
      return;
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w < 64 || h < 48) {
      w = 640;
      h = 480;
    }
    std::string title = detail::ansiToUtf8(hwnd->title);
    const int bar = barHeightFor(hwnd);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h + bar,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) {
      plat::logf("sdl", "window failed: %s", SDL_GetError());
      return;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    HostWindow hw;
    hw.hwnd = hwnd;
    hw.window = window;
    hw.renderer = renderer;
    hw.logicalW = w;
    hw.logicalH = h;
    hw.bar = bar;
    windows_[hwnd] = hw;
    render(windows_[hwnd]);
    plat::logf("window", "shown title=%s id=%u", plat::quoted(title).c_str(), SDL_GetWindowID(window));
  }

  void windowHidden(HWND hwnd) override {
    auto it = windows_.find(hwnd);
    if (it != windows_.end()) SDL_HideWindow(it->second.window);
  }

  void windowDestroyed(HWND hwnd) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    destroyHost(it->second);
    windows_.erase(it);
  }

  void windowChanged(HWND hwnd) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    HostWindow& hw = it->second;
    SDL_SetWindowTitle(hw.window, detail::ansiToUtf8(hwnd->title).c_str());
    // A bar that comes or goes changes the window's height by its own, so the
    // picture area keeps its size (a full-screen or maximized window keeps its size
    // and the picture is fitted again).
    const int bar = barHeightFor(hwnd);
    if (bar == hw.bar) {
      if (bar) render(hw);  // the titles may have changed
      return;
    }
    Uint32 flags = SDL_GetWindowFlags(hw.window);
    if (!(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED))) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(hw.window, &ww, &wh);
      SDL_SetWindowSize(hw.window, ww, std::max(1, wh - hw.bar + bar));
    }
    hw.bar = bar;
    render(hw);
  }

  void trackMenu(HWND hwnd, WPARAM command, LPARAM lParam) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || !it->second.bar || tracker_) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(it->second.window, &ww, &wh);
    const Uint32 windowId = SDL_GetWindowID(it->second.window);
    menubar::Tracker tracker(hwnd, ww, wh);
    tracker_ = &tracker;
    trackerWindow_ = hwnd;
    if (command == SC_MOUSEMENU) {
      tracker.startMouse(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    } else {
      tracker.startKey(static_cast<char>(lParam & 0xFF));
    }
    // The menu mode: the program waits while host events go to the menus. Keys and
    // buttons that were down before it still have their releases delivered.
    while (tracker.active()) {
      if (auto w = windows_.find(hwnd); w != windows_.end()) render(w->second);
      SDL_Event e;
      if (!waitEvent(&e, 50)) {
        pollClockedSources();
        continue;
      }
      menuEvent(tracker, windowId, e);
    }
    tracker_ = nullptr;
    trackerWindow_ = nullptr;
    if (auto w = windows_.find(hwnd); w != windows_.end()) render(w->second);
    plat::logf("menu", "bar id=%u", tracker.chosen());
  }

  int messageBox(HWND owner, const std::string& text, const std::string& caption, unsigned type,
                 int defaultAnswer) override {
    struct Button {
      int id;
      const char* label;
    };
    std::vector<Button> buttons;
    switch (type & MB_TYPEMASK) {
      case MB_OKCANCEL: buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}; break;
      case MB_ABORTRETRYIGNORE: buttons = {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}}; break;
      case MB_YESNOCANCEL: buttons = {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}}; break;
      case MB_YESNO: buttons = {{IDYES, "Yes"}, {IDNO, "No"}}; break;
      case MB_RETRYCANCEL: buttons = {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}}; break;
      default: buttons = {{IDOK, "OK"}}; break;
    }
    std::vector<SDL_MessageBoxButtonData> data;
    for (const Button& b : buttons) {
      Uint32 flags = 0;
      if (b.id == defaultAnswer) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      if (b.id == IDCANCEL || (buttons.size() == 1)) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      data.push_back(SDL_MessageBoxButtonData{flags, b.id, b.label});
    }
    Uint32 icon = SDL_MESSAGEBOX_INFORMATION;
    unsigned iconBits = type & 0xF0;
    if (iconBits == MB_ICONHAND) icon = SDL_MESSAGEBOX_ERROR;
    if (iconBits == MB_ICONWARNING) icon = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData box{};
    box.flags = icon;
    // The box is centred on the screen, not over its owner: SDL places a box with a
    // parent at the parent's offset twice over, past the screen's edge for a window
    // away from its top left corner. Its lines are wrapped so that it fits the screen.
    (void)owner;
    box.window = nullptr;
    const std::string wrapped = wrapBoxText(text, kBoxColumns);
    box.title = caption.c_str();
    box.message = wrapped.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    // The cursor shows while a box is up, whatever the program set.
    int shown = SDL_ShowCursor(SDL_QUERY);
    SDL_ShowCursor(SDL_ENABLE);
    int answer = 0;
    std::string error;
    if (!boxWithLiveWindows(box, &answer, &error)) {
      // The program goes on with the box's default answer; the player is told what the
      // box said where it can still be read (the X server may lack the fonts SDL's
      // boxes need).
      plat::logf("sdl", "message box failed: %s", error.c_str());
      std::fprintf(stderr, "platform: a message box could not be shown (%s): %s: %s\n", error.c_str(), caption.c_str(),
                   text.c_str());
      answer = defaultAnswer;
    } else if (answer <= 0) {
      answer = defaultAnswer;
    }
    SDL_ShowCursor(shown);
    return answer;
  }

  void showHelp(HWND owner, const std::string& text, const std::string& caption) override {
    messageBox(owner, text, caption, MB_OK | MB_ICONINFORMATION, IDOK);
  }

  void cursorVisibility(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

  void cursorMoved(int x, int y) override {
    // The host cursor follows the program's; mouse moves come back as messages.
    HWND main = detail::mainWindow();
    auto it = windows_.find(main);
    if (it == windows_.end()) return;
    POINT p{x, y};
    ScreenToClient(main, &p);
    int wx, wy;
    toWindow(it->second, p.x, p.y, &wx, &wy);
    ignoreWarp_ = true;
    SDL_WarpMouseInWindow(it->second.window, wx, wy);
  }

  void desktopSize(int* width, int* height) override {
    if (displayMode(width, height, nullptr)) return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      *width = mode.w;
      *height = mode.h;
    } else {
      *width = 640;
      *height = 480;
    }
  }

  void beforeExec() override { shutdown(); }

  void shutdown() override {
    if (!started_) return;
    // Marked first: a fatal display error inside SDL_Quit ends the process from
    // there, and the backend's destructor must not run SDL_Quit a second time.
    started_ = false;
    sdl::closeAudio();
    sdl::stopJoysticks();
    for (auto& [hwnd, hw] : windows_) destroyHost(hw);
    windows_.clear();
    SDL_Quit();
  }

  // The audio output and the joysticks: SDL's, as the headless-with-devices
  // test backend has them too (devices.h).
  bool openAudio(uint32_t rate, AudioFill fill) override { return sdl::openAudio(rate, fill); }
  const char* audioDriver() const override { return sdl::audioDriver(); }
  void resumeAudio() override { sdl::resumeAudio(); }
  void closeAudio() override { sdl::closeAudio(); }
  bool startJoysticks() override { return sdl::startJoysticks(); }
  bool readJoystick(unsigned id, JoystickState* state) override { return sdl::readJoystick(id, state); }
  void stopJoysticks() override { sdl::stopJoysticks(); }
  bool playsMedia() const override { return true; }

  void present(HWND hwnd, const Picture& picture) override {
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0) return;
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) it = windows_.find(detail::mainWindow());
    if (it == windows_.end() || !it->second.renderer) return;
    HostWindow& hw = it->second;
    if (!hw.texture || hw.textureW != picture.width || hw.textureH != picture.height) {
      if (hw.texture) SDL_DestroyTexture(hw.texture);
      hw.texture = SDL_CreateTexture(hw.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, picture.width,
                                     picture.height);
      if (!hw.texture) {
        plat::logf("sdl", "texture failed: %s", SDL_GetError());
        return;
      }
      hw.textureW = picture.width;
      hw.textureH = picture.height;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(hw.texture, nullptr, &pixels, &pitch) != 0) return;
    toXrgb8888(picture, pixels, pitch);
    SDL_UnlockTexture(hw.texture);
    hw.logicalW = picture.width;
    hw.logicalH = picture.height;
    render(hw);
  }

  void overlay(HWND hwnd, const Picture* picture, const RECT* rect) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || !it->second.renderer) return;
    HostWindow& hw = it->second;
    if (!picture || !picture->pixels || picture->width <= 0 || picture->height <= 0 || !rect) {
      if (!hw.overlay) return;
      SDL_DestroyTexture(hw.overlay);
      hw.overlay = nullptr;
      render(hw);
      return;
    }
    if (!hw.overlay || hw.overlayW != picture->width || hw.overlayH != picture->height) {
      if (hw.overlay) SDL_DestroyTexture(hw.overlay);
      hw.overlay = SDL_CreateTexture(hw.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, picture->width,
                                     picture->height);
      if (!hw.overlay) {
        plat::logf("sdl", "texture failed: %s", SDL_GetError());
        return;
      }
      // A movie is stretched smoothly, unlike the palette pictures beneath it.
      SDL_SetTextureScaleMode(hw.overlay, SDL_ScaleModeLinear);
      hw.overlayW = picture->width;
      hw.overlayH = picture->height;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(hw.overlay, nullptr, &pixels, &pitch) != 0) return;
    toXrgb8888(*picture, pixels, pitch);
    SDL_UnlockTexture(hw.overlay);
    hw.overlayRect = *rect;
    render(hw);
  }

  bool start() {
    // Pictures are scaled pixel by pixel: palette pictures stay crisp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    started_ = true;
    SDL_EventState(SDL_TEXTINPUT, SDL_DISABLE);
    return true;
  }

 private:
  // The next host event within `timeoutMs` (at least 1); false when none came.
  // SDL_WaitEventTimeout is not used: while it blocks on a window, an event that
  // arrives makes SDL wake itself with a message sent to that window over a second
  // display connection. When the window is destroyed at once (a dialog that ends on
  // the click, a menu command that closes the program), the server can take the
  // destruction before that message: the error it answers with reaches SDL only when
  // it closes the connection at shutdown, and Xlib's default handler then ends the
  // process. This is the polling wait that SDL itself falls back on, without the
  // wake-up message.
  static bool waitEvent(SDL_Event* e, uint32_t timeoutMs) {
    uint32_t limit = std::max<uint32_t>(timeoutMs, 1);
    uint32_t start = SDL_GetTicks();
    for (;;) {
      if (SDL_PollEvent(e)) return true;
      if (SDL_GetTicks() - start >= limit) return false;
      SDL_Delay(1);
    }
  }

  struct HostWindow {
    HWND hwnd = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    int logicalW = 640;
    int logicalH = 480;
    SDL_Texture* texture = nullptr;  // the last picture presented
    int textureW = 0;
    int textureH = 0;
    SDL_Texture* overlay = nullptr;  // a picture over it (a movie), at overlayRect
    int overlayW = 0;
    int overlayH = 0;
    RECT overlayRect{};
    int bar = 0;                        // the menu bar's height above the picture (window pixels)
    SDL_Texture* barTexture = nullptr;  // the bar as last drawn
    int barTextureW = 0;
    std::string barKey;                 // what it showed
  };

  static int barHeightFor(HWND hwnd) {
    return GetMenu(hwnd) && !(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) ? menubar::kBarHeight : 0;
  }

  void destroyHost(HostWindow& hw) {
    if (hw.barTexture) SDL_DestroyTexture(hw.barTexture);
    if (hw.overlay) SDL_DestroyTexture(hw.overlay);
    if (hw.texture) SDL_DestroyTexture(hw.texture);
    if (hw.renderer) SDL_DestroyRenderer(hw.renderer);
    SDL_DestroyWindow(hw.window);
  }

  // The bar across the top `barOut` rows of the output, and the drop-downs of the
  // menu mode over the picture. They are drawn in window pixels and stretched by
  // the output's own scale (1 unless the display has more pixels than the window).
  void drawMenus(HostWindow& hw, int ow, int oh) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(hw.window, &ww, &wh);
    if (ww <= 0 || wh <= 0) return;
    const double sx = double(ow) / ww, sy = double(oh) / wh;
    const bool tracking = tracker_ && trackerWindow_ == hw.hwnd;
    std::vector<menubar::Entry> titles = tracking ? tracker_->titles() : menubar::layoutBar(GetMenu(hw.hwnd), ww);
    const int hot = tracking ? tracker_->hot() : -1;
    std::string key = std::to_string(ww) + "/" + std::to_string(hot);
    for (const menubar::Entry& t : titles) {
      key += "|" + std::to_string(t.flags) + ":" + std::to_string(t.rect.left) + ":" + t.label.text;
    }
    if (!hw.barTexture || hw.barTextureW != ww || key != hw.barKey) {
      if (hw.barTexture && hw.barTextureW != ww) {
        SDL_DestroyTexture(hw.barTexture);
        hw.barTexture = nullptr;
      }
      if (!hw.barTexture) {
        hw.barTexture =
            SDL_CreateTexture(hw.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, ww, menubar::kBarHeight);
        hw.barTextureW = ww;
      }
      std::vector<uint32_t> pixels(size_t(ww) * menubar::kBarHeight);
      menubar::paintBar(menubar::Canvas{pixels.data(), ww, menubar::kBarHeight, ww}, titles, hot);
      if (hw.barTexture) SDL_UpdateTexture(hw.barTexture, nullptr, pixels.data(), ww * 4);
      hw.barKey = key;
    }
    if (hw.barTexture) {
      SDL_Rect dst{0, 0, ow, std::max(1, int(hw.bar * sy + 0.5))};
      SDL_RenderCopy(hw.renderer, hw.barTexture, nullptr, &dst);
    }
    if (!tracking) return;
    for (const menubar::Popup& p : tracker_->popups()) {
      const int pw = p.frame.right - p.frame.left, ph = p.frame.bottom - p.frame.top;
      if (pw <= 0 || ph <= 0) continue;
      std::vector<uint32_t> pixels(size_t(pw) * ph);
      menubar::paintPopup(menubar::Canvas{pixels.data(), pw, ph, pw}, p);
      SDL_Texture* t = SDL_CreateTexture(hw.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, pw, ph);
      if (!t) continue;
      SDL_UpdateTexture(t, nullptr, pixels.data(), pw * 4);
      SDL_Rect dst{int(p.frame.left * sx), int(p.frame.top * sy), std::max(1, int(pw * sx)), std::max(1, int(ph * sy))};
      SDL_RenderCopy(hw.renderer, t, nullptr, &dst);
      popupTextures_.push_back(t);
    }
  }

  // One host event while the menu mode lasts.
  void menuEvent(menubar::Tracker& tracker, Uint32 windowId, const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        tracker.cancel();
        plat::input::closeRequest();
        break;
      case SDL_KEYDOWN: {
        bool extended = false;
        int vk = vkFromScancode(e.key.keysym.scancode, &extended);
        if (vk) tracker.key(vk);
        break;
      }
      case SDL_KEYUP:
        releaseHeldKey(e);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.windowID == windowId) tracker.mouseMove(POINT{e.motion.x, e.motion.y});
        break;
      case SDL_MOUSEBUTTONDOWN: {
        swallowedButtons_ |= buttonBit(e.button.button);
        if (e.button.windowID == windowId) {
          tracker.mouseDown(POINT{e.button.x, e.button.y});
        } else {
          tracker.cancel();
        }
        break;
      }
      case SDL_MOUSEBUTTONUP: {
        const unsigned bit = buttonBit(e.button.button);
        if (swallowedButtons_ & bit) {
          swallowedButtons_ &= ~bit;
          if (e.button.windowID == windowId) tracker.mouseUp(POINT{e.button.x, e.button.y});
        } else {
          handle(e);  // a button held since before the menu mode: the program gets its release
        }
        break;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_CLOSE:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            tracker.cancel();
            handle(e);
            break;
          default: handle(e); break;
        }
        break;
      default: break;
    }
  }

  // Shows a box and waits for its answer, as a modal box does: the program waits,
  // and its windows take no input meanwhile. What runs on its own clock goes on behind
  // the box, as it does behind a box of the platform's: a movie plays on in its window
  // (and ends on time, its end told to the program when the box has gone), sounds and
  // music play on, and the windows are painted again when the box has covered them.
  // The box itself waits on a thread of its own (SDL's box runs in a process of its
  // own on X11 and only waits for it there); this thread keeps the windows.
  // False when SDL could not show the box (`error` says why: SDL's error is the
  // waiting thread's own).
  bool boxWithLiveWindows(const SDL_MessageBoxData& box, int* answer, std::string* error) {
    std::atomic<bool> done{false};
    int result = -1;
    std::thread waiter([&] {
      result = SDL_ShowMessageBox(&box, answer);
      if (result != 0) *error = SDL_GetError();
      done = true;
    });
    while (!done) {
      SDL_Event e;
      if (waitEvent(&e, 20)) boxEvent(e);
      pollClockedSources();
    }
    waiter.join();
    return result == 0;
  }

  // One host event while a box is up: the program's windows are disabled, so a key or
  // a button pressed now reaches none of them (nor its release), while a key or a
  // button held since before the box has its release delivered, and the windows'
  // own events (paint, size, focus, close) are handled as ever.
  void boxEvent(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYUP:
        releaseHeldKey(e);
        break;
      case SDL_MOUSEBUTTONDOWN:
        swallowedButtons_ |= buttonBit(e.button.button);
        break;
      case SDL_MOUSEBUTTONUP: {
        const unsigned bit = buttonBit(e.button.button);
        if (swallowedButtons_ & bit) {
          swallowedButtons_ &= ~bit;
        } else {
          handle(e);
        }
        break;
      }
      case SDL_QUIT:
      case SDL_WINDOWEVENT:
        handle(e);
        break;
      default:
        break;
    }
  }

  // A key released while the menu mode or a box holds the keys back: the program gets the
  // release of a key it saw go down before; one pressed meanwhile reaches nothing.
  static void releaseHeldKey(const SDL_Event& e) {
    bool extended = false;
    const int vk = vkFromScancode(e.key.keysym.scancode, &extended);
    if (vk && (GetAsyncKeyState(vk) & 0x8000)) plat::input::keyEvent(vk, false, extended);
  }

  static unsigned buttonBit(Uint8 button) {
    return button == SDL_BUTTON_LEFT ? 1u : button == SDL_BUTTON_RIGHT ? 2u : 4u;
  }

  // Draws the last picture scaled into the window below its bar with its aspect
  // kept, then the bar and the menu mode's drop-downs.
  void render(HostWindow& hw) {
    if (!hw.renderer) return;
    SDL_SetRenderDrawColor(hw.renderer, 0, 0, 0, 255);
    SDL_RenderClear(hw.renderer);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(hw.renderer, &ow, &oh);
    int barOut = 0;
    if (hw.bar) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(hw.window, &ww, &wh);
      barOut = wh > 0 ? std::min(oh, int(hw.bar * double(oh) / wh + 0.5)) : hw.bar;
    }
    const int ww = ow, wh = std::max(1, oh - barOut);  // the picture's area
    if (hw.texture) {
      double scale = std::min(double(ww) / hw.textureW, double(wh) / hw.textureH);
      SDL_Rect dst;
      dst.w = std::max(1, int(hw.textureW * scale));
      dst.h = std::max(1, int(hw.textureH * scale));
      dst.x = (ww - dst.w) / 2;
      dst.y = barOut + (wh - dst.h) / 2;
      SDL_RenderCopy(hw.renderer, hw.texture, nullptr, &dst);
    }
    if (hw.overlay) {
      // The rectangle is in client pixels of the picture's logical size.
      double scale = std::min(double(ww) / hw.logicalW, double(wh) / hw.logicalH);
      int vx = (ww - int(hw.logicalW * scale)) / 2;
      int vy = barOut + (wh - int(hw.logicalH * scale)) / 2;
      const RECT& r = hw.overlayRect;
      SDL_Rect dst;
      dst.x = vx + int(r.left * scale);
      dst.y = vy + int(r.top * scale);
      dst.w = std::max(1, int((r.right - r.left) * scale));
      dst.h = std::max(1, int((r.bottom - r.top) * scale));
      SDL_RenderCopy(hw.renderer, hw.overlay, nullptr, &dst);
    }
    if (hw.bar) drawMenus(hw, ow, oh);
    SDL_RenderPresent(hw.renderer);
    for (SDL_Texture* t : popupTextures_) SDL_DestroyTexture(t);
    popupTextures_.clear();
  }

  void toggleFullScreen(SDL_Window* window) {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    plat::logf("window", "fullscreen=%d", full ? 0 : 1);
  }

  // The longest line of a message box, in characters: about 500 pixels of its font.
  static constexpr size_t kBoxColumns = 64;

  // Tells the program when the host's keyboard focus came to its windows or left them
  // all. A window of its own that it asked the focus for counts as focused for a while,
  // until the host has given it (the window it came from may be gone already).
  void settleFocus() {
    SDL_Window* focused = SDL_GetKeyboardFocus();
    bool ours = false;
    for (auto& [hwnd, hw] : windows_) ours = ours || (focused && hw.window == focused);
    if (focusAsked_) {
      bool asked = false;
      for (auto& [hwnd, hw] : windows_) asked = asked || hw.window == focusAsked_;
      if (!asked || focused == focusAsked_ || SDL_GetTicks() - focusAskedAt_ > kFocusWaitMs) {
        focusAsked_ = nullptr;
      } else {
        ours = true;
      }
    }
    if (ours == hostFocused_) return;
    hostFocused_ = ours;
    plat::input::focusEvent(ours);
  }

  HWND hwndFor(Uint32 windowId) {
    for (auto& [hwnd, hw] : windows_) {
      if (SDL_GetWindowID(hw.window) == windowId) return hwnd;
    }
    return nullptr;
  }

  // The picture keeps its aspect inside the window; these map between window
  // pixels and the program's client pixels.
  void viewport(const HostWindow& hw, int* x, int* y, int* w, int* h) {
    int ww, wh;
    SDL_GetWindowSize(hw.window, &ww, &wh);
    wh = std::max(1, wh - hw.bar);
    double scale = std::min(double(ww) / hw.logicalW, double(wh) / hw.logicalH);
    *w = std::max(1, int(hw.logicalW * scale));
    *h = std::max(1, int(hw.logicalH * scale));
    *x = (ww - *w) / 2;
    *y = hw.bar + (wh - *h) / 2;
  }

  void toClient(const HostWindow& hw, int wx, int wy, int* cx, int* cy) {
    int vx, vy, vw, vh;
    viewport(hw, &vx, &vy, &vw, &vh);
    *cx = std::clamp((wx - vx) * hw.logicalW / vw, 0, hw.logicalW - 1);
    *cy = std::clamp((wy - vy) * hw.logicalH / vh, 0, hw.logicalH - 1);
  }

  void toWindow(const HostWindow& hw, int cx, int cy, int* wx, int* wy) {
    int vx, vy, vw, vh;
    viewport(hw, &vx, &vy, &vw, &vh);
    *wx = vx + cx * vw / hw.logicalW;
    *wy = vy + cy * vh / hw.logicalH;
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: plat::input::closeRequest(); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Alt+Enter toggles full screen here; the program never sees that Enter.
        SDL_Scancode sc = e.key.keysym.scancode;
        if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) {
          if (e.type == SDL_KEYDOWN && (e.key.keysym.mod & KMOD_ALT)) {
            plat::input::takeAltTap();  // Alt was not let go alone: it opens no menu
            if (!e.key.repeat) {
              SDL_Window* window = SDL_GetWindowFromID(e.key.windowID);
              if (window) toggleFullScreen(window);
            }
            swallowReturnUp_ = true;
            break;
          }
          if (e.type == SDL_KEYUP && swallowReturnUp_) {
            swallowReturnUp_ = false;
            break;
          }
        }
        bool extended = false;
        int vk = vkFromScancode(e.key.keysym.scancode, &extended);
        if (vk) plat::input::keyEvent(vk, e.type == SDL_KEYDOWN, extended);
        // A window that gets the focus hears at once of the keys already held (the host
        // sends them as presses): an Alt held over from the window that had the focus,
        // as after Alt+F4 closes a dialog, is no Alt pressed here, and its release opens
        // no menu.
        if ((vk == VK_LMENU || vk == VK_RMENU) && e.type == SDL_KEYDOWN && focusGained_ &&
            e.key.timestamp - focusGainedAt_ <= kHeldOverMs) {
          plat::input::takeAltTap();
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        if (ignoreWarp_) {
          ignoreWarp_ = false;
          break;  // the program moved the cursor itself and already has that move
        }
        auto it = windows_.find(hwndFor(e.motion.windowID));
        if (it == windows_.end()) break;
        int cx, cy;
        toClient(it->second, e.motion.x, e.motion.y, &cx, &cy);
        plat::input::mouseMove(cx, cy);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        if (barPress(e)) break;
        auto it = windows_.find(hwndFor(e.button.windowID));
        if (it != windows_.end()) {
          int cx, cy;
          toClient(it->second, e.button.x, e.button.y, &cx, &cy);
          POINT p{cx, cy};
          ClientToScreen(it->first, &p);
          plat::input::setCursorPos(p.x, p.y);
        }
        plat::input::mouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_WINDOWEVENT: {
        HWND hwnd = hwndFor(e.window.windowID);
        switch (e.window.event) {
          // The program hears of the focus once the events of this turn are all in
          // (settleFocus): the focus going from one of its windows to another is no
          // change of the program's activation.
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focusGained_ = true;
            focusGainedAt_ = e.window.timestamp;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST: break;
          case SDL_WINDOWEVENT_CLOSE: plat::input::closeRequest(); break;
          case SDL_WINDOWEVENT_EXPOSED:
            if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
            if (auto it = windows_.find(hwnd); it != windows_.end() &&
                                                (it->second.texture || it->second.overlay || it->second.bar)) {
              render(it->second);
            }
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (auto it = windows_.find(hwnd); it != windows_.end() &&
                                                (it->second.texture || it->second.overlay || it->second.bar)) {
              render(it->second);
            }
            break;
          default: break;
        }
        break;
      }
      default: break;
    }
  }

  // A press on a window's bar belongs to the bar, as does the release that goes
  // with it: the program gets neither. A press on a title asks the window for its
  // menu mode (the default window procedure starts it, trackMenu).
  bool barPress(const SDL_Event& e) {
    const unsigned bit = buttonBit(e.button.button);
    if (e.type == SDL_MOUSEBUTTONUP) {
      if (!(swallowedButtons_ & bit)) return false;
      swallowedButtons_ &= ~bit;
      return true;
    }
    HWND hwnd = hwndFor(e.button.windowID);
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || !it->second.bar || e.button.y >= it->second.bar) return false;
    swallowedButtons_ |= bit;
    plat::input::takeAltTap();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(it->second.window, &ww, &wh);
    POINT p{e.button.x, e.button.y};
    if (e.button.button == SDL_BUTTON_LEFT && menubar::hit(menubar::layoutBar(GetMenu(hwnd), ww), p) >= 0) {
      detail::postInput(MSG{hwnd, WM_SYSCOMMAND, SC_MOUSEMENU,
                            MAKELPARAM(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)), 0, {0, 0}});
    }
    return true;
  }

  std::map<HWND, HostWindow> windows_;
  menubar::Tracker* tracker_ = nullptr;  // the menu mode in progress
  HWND trackerWindow_ = nullptr;
  std::vector<SDL_Texture*> popupTextures_;  // drawn this frame
  unsigned swallowedButtons_ = 0;            // presses the program did not get (bits 1 left, 2 right, 4 middle)
  bool started_ = false;
  bool ignoreWarp_ = false;
  bool swallowReturnUp_ = false;
  // When one of the program's windows last got the host's keyboard focus; the keys
  // the host reports down within a few milliseconds of it were held before it.
  bool focusGained_ = false;
  Uint32 focusGainedAt_ = 0;
  static constexpr Uint32 kHeldOverMs = 5;
  // Whether the program was last told that one of its windows has the host's focus; the
  // window it last asked the focus for, and when.
  bool hostFocused_ = false;
  SDL_Window* focusAsked_ = nullptr;
  Uint32 focusAskedAt_ = 0;
  static constexpr Uint32 kFocusWaitMs = 500;
};

}  // namespace

Backend* makeSdl() {
  auto* s = new Sdl();
  if (!s->start()) {
    delete s;
    return nullptr;
  }
  return s;
}

}  // namespace plat::backend
