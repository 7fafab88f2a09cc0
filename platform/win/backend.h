// The host side of the platform layer: what a backend (SDL2 window or headless)
// does for the windowing core, the audio output and the joysticks, and how host
// input reaches the message queue. The backends themselves are in
// platform/backend/sdl and platform/backend/headless; the platform's libraries
// reach them only through this table. Used by the platform's own libraries and by
// tests, never by game code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/runtime.h"
#include "platform/win/types.h"

namespace plat::backend {

using win::HWND;

// A picture for the screen: the visible surface of the display.
struct Picture {
  const uint8_t* pixels = nullptr;  // row 0, column 0
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes from one row to the next
  int bpp = 8;    // 8 (palette indices), 16 (red 5, green 6, blue 5 bits) or 32 (0x00RRGGBB)
  const uint8_t* palette = nullptr;  // 8 bits: 256 entries of red, green, blue, flags
};

// Converts a picture into 32-bit 0x00RRGGBB pixels, the form the sdl backend
// uploads into its window's texture. `out` has `outPitch` bytes per row.
void toXrgb8888(const Picture& picture, void* out, int outPitch);

// How 8- and 16-bit pictures are converted: kSse2 runs on every processor of the
// build, and for each 8-bit picture picks between a table of pixel pairs and a
// palette look-up per pixel, whichever suits the picture (the table laid out by
// the difference of a pair's indices for a ramp); kSse2Pairs, kSse2Differences and
// kSse2Singles are those ways held fixed (16-bit pictures as kSse2); kAvx512
// needs AVX-512 with byte and word instructions and byte permutes (BW, VBMI);
// kBest, the default, takes the fastest this processor has. Every one gives the
// same pixels; tests and benchmarks choose one to compare them.
enum class PictureConversion { kBest, kSse2, kSse2Pairs, kSse2Singles, kAvx512, kSse2Differences };
bool pictureConversionAvailable(PictureConversion c);
// False (and nothing changes) when this processor cannot run `c`.
bool usePictureConversion(PictureConversion c);

// A joystick as the host reports it (what joyGetDevCaps and joyGetPosEx return).
struct JoystickState {
  bool connected = false;
  char name[32] = {};
  uint16_t vendor = 0;
  uint16_t product = 0;
  unsigned buttonCount = 0;
  unsigned axisCount = 0;
  unsigned caps = 0;                 // the JOYCAPS_ bits of platform/mm
  uint32_t axis[6] = {0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000};  // X Y Z R U V, 0-65535
  uint32_t buttons = 0;              // bit n: button n + 1
  uint32_t pov = 0xFFFF;             // hundredths of a degree; 0xFFFF centred
};
constexpr unsigned kJoystickCount = 16;

// The audio output calls this from its own thread for `frames` interleaved 16-bit
// stereo frames.
using AudioFill = void (*)(int16_t* out, uint32_t frames);

class Backend {
 public:
  virtual ~Backend() = default;
  virtual BackendKind kind() const = 0;
  // Moves host events (keys, mouse, focus, close) into the input queue.
  virtual void pump() = 0;
  // Waits for host events at most `timeoutMs` (sdl), or lets the virtual clock
  // pass that long (headless).
  virtual void wait(uint32_t timeoutMs) = 0;
  // A top-level window became visible, was hidden, destroyed, retitled or resized.
  virtual void windowShown(HWND) {}
  virtual void windowHidden(HWND) {}
  virtual void windowDestroyed(HWND) {}
  virtual void windowChanged(HWND) {}
  // The program activated this top-level window itself (SetActiveWindow): the host's
  // keyboard focus goes to it.
  virtual void windowActivated(HWND) {}
  // Shows a modal message box and returns the button pressed. `defaultAnswer` is
  // the box's default button (what the headless backend answers).
  virtual int messageBox(HWND owner, const std::string& textUtf8, const std::string& captionUtf8, unsigned type,
                         int defaultAnswer) = 0;
  // The help viewer was asked for a help file's topic: the sdl backend shows the text
  // in a message; the headless backend shows nothing.
  virtual void showHelp(HWND owner, const std::string& textUtf8, const std::string& captionUtf8) {}
  // The menu mode of the top-level window `hwnd`'s bar (WM_SYSCOMMAND): SC_MOUSEMENU,
  // a press on the bar at (LOWORD, HIWORD of `lParam`) in the host window's pixels;
  // SC_KEYMENU, the keyboard (`lParam` the letter typed with Alt, or 0). A backend
  // that shows the bar runs the mode until it ends; the headless backend shows none.
  virtual void trackMenu(HWND hwnd, win::WPARAM command, win::LPARAM lParam) {}
  virtual void cursorVisibility(bool visible) {}
  // The program moved the cursor to (x, y) in screen coordinates.
  virtual void cursorMoved(int x, int y) {}
  // The cursor is confined to a rectangle (or freed).
  virtual void cursorClipped(const win::RECT* rect) {}
  // The size of the screen in pixels: the display mode's while one is set, else
  // the desktop's.
  virtual void desktopSize(int* width, int* height) {
    if (modeWidth_ > 0) {
      *width = modeWidth_;
      *height = modeHeight_;
      return;
    }
    *width = 640;
    *height = 480;
  }
  // The display layer changed the display mode (width 0: back to the desktop's).
  void setDisplayMode(int width, int height, int bpp) {
    modeWidth_ = width > 0 ? width : 0;
    modeHeight_ = width > 0 ? height : 0;
    modeBpp_ = width > 0 ? bpp : 0;
    displayModeChanged();
  }
  // The display mode in force; false while the desktop's own is.
  bool displayMode(int* width, int* height, int* bpp) const {
    if (modeWidth_ <= 0) return false;
    if (width) *width = modeWidth_;
    if (height) *height = modeHeight_;
    if (bpp) *bpp = modeBpp_;
    return true;
  }
  // Shows a picture in the host window of `hwnd` (the display's window; the
  // program's main window when null). Called on every flip.
  virtual void present(HWND hwnd, const Picture& picture) {}
  // Whether present() reads the picture's pixels; false for a backend that shows
  // nothing, to which a picture that costs a conversion may be given unmade.
  virtual bool showsPictures() const { return true; }
  // Shows a picture over what the top-level window `hwnd` shows (a movie playing
  // in a child window), stretched over `rect` in the window's client coordinates;
  // a null picture takes it away. The picture is copied.
  virtual void overlay(HWND hwnd, const Picture* picture, const win::RECT* rect) {}
  // --- Audio output ---
  // Opens the host's audio output for 16-bit stereo at `rate`, paused, with `fill`
  // as its source. False when the backend has none (the mixer then keeps time by
  // the clock).
  virtual bool openAudio(uint32_t rate, AudioFill fill) { return false; }
  // The name of the open output's driver.
  virtual const char* audioDriver() const { return ""; }
  virtual void resumeAudio() {}
  // Closes the output; returns once the audio thread has left `fill`.
  virtual void closeAudio() {}

  // --- Joysticks ---
  // Starts reading the host's joysticks; false when the backend has none (the
  // scripted joysticks are read instead).
  virtual bool startJoysticks() { return false; }
  // The joystick at `id` (below kJoystickCount) now; false when none is there.
  virtual bool readJoystick(unsigned id, JoystickState* state) { return false; }
  // Lets go of every host joystick (they are found again on the next read).
  virtual void stopJoysticks() {}

  // True when the backend shows and sounds media to a user (a window, an audio
  // device): movie frames and CD tracks are decoded for it. Headless only keeps
  // their timing.
  virtual bool playsMedia() const { return false; }

  // The process is about to be replaced by another program.
  virtual void beforeExec() {}
  virtual void shutdown() {}

 protected:
  virtual void displayModeChanged() {}
  int modeWidth_ = 0;
  int modeHeight_ = 0;
  int modeBpp_ = 0;
};

// --- Clocked sources -----------------------------------------------------------
// Libraries whose events come with time (the end of a CD play or of a movie, the
// next frame of a movie) register a poll routine. Every backend runs the poll
// routines whenever the program looks at its message queue and finds nothing
// (pump), and the headless backend's waits stop early at the clock reading that
// `nextDueUs` names (UINT64_MAX: nothing due), so what is due happens in time.
using PollRoutine = void (*)();
using DueRoutine = uint64_t (*)();
// Registering the same poll routine again changes nothing.
void addClockedSource(PollRoutine poll, DueRoutine nextDueUs);
void pollClockedSources();
// The earliest due time of all sources (UINT64_MAX when none is due).
uint64_t nextClockedDueUs();

// The backend of this process (created by plat::startup, or by tests).
Backend& current();
// Replaces the backend (tests); the old one is shut down.
void install(Backend* backend);
// The two backends, defined in platform/backend/headless and platform/backend/sdl.
Backend* makeHeadless();
Backend* makeSdl();  // nullptr when SDL2 cannot open a display

}  // namespace plat::backend

namespace plat::input {

using win::HWND;

// Host input, turned into messages for the active window and kept in the key
// state that GetAsyncKeyState reads. A key down always gets its key up: focus
// loss releases every held key.
void keyEvent(int vk, bool down, bool extended = false, int repeat = 1);
// The host's pointer is at (clientX, clientY) of the window under input.
void mouseMove(int clientX, int clientY);
// A scripted player moves the mouse so that the pointer would go from where the hand last
// put it to (clientX, clientY) of the window under input: the pointer moves that far from
// where it is. Until the program moves the pointer itself (SetCursorPos) it lands on
// that place; after a re-centring it goes on from the centre, as a real mouse does.
void handMove(int clientX, int clientY);
void mouseButton(int button /*0 left, 1 right, 2 middle*/, bool down);
void focusEvent(bool active);
void closeRequest();
// Releases every held key and button (posting the ups).
void releaseAll();
// True (once) when Alt was pressed and let go with no other key or button pressed
// in between: the release that opens the menu bar. Taking it also cancels it.
bool takeAltTap();
// Cursor position in screen coordinates, as GetCursorPos reports it.
void setCursorPos(int x, int y);
// The scripted answer for the next message box, if any (headless); 0 = none.
void queueBoxAnswer(int answer);
int takeBoxAnswer();

// Named virtual keys ("VK_RETURN", "RETURN", "A", "0x41", "65"); -1 when unknown.
int vkFromName(const std::string& name);
const char* vkName(int vk);

}  // namespace plat::input

namespace plat::script {

// The scripted input of the headless backend (PLAT_INPUT). Each line:
//   <when> <event> [arguments]        # comments and blank lines are skipped
// <when> is "f<N>" (the Nth idle turn of the message loop) or "<N>ms" (the clock).
// Events: keydown <vk>, keyup <vk>, key <vk> (down now, up on the next turn),
// mousemove <x> <y> (handMove), mousedown <left|right|middle>, mouseup <...>, click <...>,
// focus <on|off>, close, answer <IDOK|IDCANCEL|IDYES|IDNO|number>, and whatever the
// other platform libraries register (joystick events).
using Handler = bool (*)(const std::string& args);
void registerHandler(const char* event, Handler handler);
// Loads a script from text; returns false and sets `error` on a bad line.
bool load(const std::string& text, std::string* error);
void clear();
// Runs the events that are due at this idle turn and time.
void runDue(long idleTurn, uint32_t nowMs);
// Runs, in file order, the events at the head of the script that are due from the
// start ("f0" or "0ms") and carry this name, before the message loop's first turn:
// a device plugged in before the program started, for a program that looks for it
// only while it starts.
void runAtStart(const char* name);
// True while events are still waiting; `nextMs` is the earliest clock-timed one.
bool pending(uint32_t* nextMs);
// The idle turn of the message loop that "f<N>" counts: an event of this turn's number
// given now would reach the program where one in the script does.
long currentTurn();

}  // namespace plat::script
