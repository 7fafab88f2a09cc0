// mciSendCommandA: the table of open devices, the part of every command that is
// the same for each device (records, notifications, waits, the log, injected
// failures), mciGetDeviceIDA and mciGetErrorStringA.
#include "platform/mm/mci.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/mm/mci_internal.h"
#include "platform/mm/mixer.h"
#include "platform/mm/testing.h"
#include "platform/win/backend.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

namespace plat::mm {

namespace mci {

namespace {

// Routes each media command to an open device and does the work the devices share. The list here
// owns the devices; openMovie or openCdAudio makes one, and later commands find it by id. A
// command first brings its device up to the present, then checks the record and injected failures,
// runs the device's method, and last settles waits and notifications. Between commands the clocked
// source set up here updates the devices too, so plays end without a call. A device's notifyWindow
// holds its pending play notification, and Timeline turns clock time into media positions.
std::vector<std::unique_ptr<Device>>& devices() {
  static auto* d = new std::vector<std::unique_ptr<Device>>;
  return *d;
}
// Starts at 1 so that 0 can mean "no device" in mciGetDeviceIDA. Ids are not reused until
// resetMci.
MCIDEVICEID g_nextId = 1;
bool g_decodeForTests = false;

Device* find(MCIDEVICEID id) {
  for (auto& d : devices()) {
    if (d->id == id) return d.get();
  }
  return nullptr;
}

bool sameName(const std::string& a, const char* b) { return b && strcasecmp(a.c_str(), b) == 0; }

// Serves both the lookup by name and the duplicate check in open, so the two agree on what counts
// as the same name: case is ignored, and a null or empty name matches nothing.
Device* findByName(const char* name) {
  if (!name || !*name) return nullptr;
  for (auto& d : devices()) {
    if (sameName(d->name(), name)) return d.get();
  }
  return nullptr;
}

// Goes by index and reads the size again at each step, so the loop holds no iterator that a change
// to the list during an update could spoil.
void pollAll() {
  uint64_t now = plat::clock::peekUs();
  for (size_t i = 0; i < devices().size(); ++i) devices()[i]->update(now);
}

// Gives the earliest time any device reports, or UINT64_MAX with none open. It asks through
// update, so this query also moves the devices on.
uint64_t nextDue() {
  uint64_t now = plat::clock::peekUs();
  uint64_t best = UINT64_MAX;
  for (size_t i = 0; i < devices().size(); ++i) best = std::min(best, devices()[i]->update(now));
  return best;
}

void closeAllSilently() {
  auto& all = devices();
  for (auto& d : all) {
    // Cleared before close, so the device has no window left to notify. stop is not called here,
    // unlike in closeDevice.
    d->notifyWindow = nullptr;
    d->close();
  }
  all.clear();
}

void setUp() {
  static bool done = false;
  // mciSendCommandA calls this each time; without the guard the clocked source would be added
  // again with each command.
  if (done) return;
  done = true;
  plat::backend::addClockedSource(pollAll, nextDue);
  // A test that resets the mixer takes the devices' voices first.
  plat::mixer::testing::setResetHook(closeAllSilently);
}

// The command's name (its failure-injection name), and in the log its lower-case
// word after "MCI_".
const char* commandName(UINT command) {
  switch (command) {
    case MCI_OPEN: return "MCI_OPEN";
    case MCI_CLOSE: return "MCI_CLOSE";
    case MCI_PLAY: return "MCI_PLAY";
    case MCI_STOP: return "MCI_STOP";
    case MCI_PAUSE: return "MCI_PAUSE";
    case MCI_SET: return "MCI_SET";
    case MCI_STATUS: return "MCI_STATUS";
    case MCI_WINDOW: return "MCI_WINDOW";
    default: return nullptr;
  }
}

// Skips the four characters of "MCI_", so "MCI_PLAY" becomes "play"; a name added to commandName
// needs that prefix. The cast to unsigned char is there because tolower is undefined for other
// negative values.
std::string logWord(const char* name) {
  std::string w = name + 4;
  for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return w;
}

// Works for any command's record because dwCallback is the first field in all of them. Without a
// record there is no window.
HWND callbackWindow(DWORD_PTR param) {
  if (!param) return nullptr;
  return reinterpret_cast<HWND>(reinterpret_cast<const MCI_GENERIC_PARMS*>(param)->dwCallback);
}

// Plays with MCI_WAIT return when the play is over; the clock runs meanwhile
// (virtual: at once).
void waitForEnd(Device* d) {
  for (;;) {
    uint64_t now = plat::clock::peekUs();
    uint64_t due = d->update(now);
    if (!d->playing()) return;
    // At least 1 us, so the clock still moves when the due time is not ahead of now.
    uint64_t step = due > now ? due - now : 1;
    // On a real clock the wait goes in steps of at most 5 ms: with 20 ms left the first step is
    // 5000 us, where the virtual clock jumps the full 20000.
    if (!plat::clock::isVirtual()) step = std::min<uint64_t>(step, 5000);
    plat::clock::advanceUs(step);
  }
}

MCIERROR open(DWORD flags, DWORD_PTR param) {
  if (!param) return MCIERR_NULL_PARAMETER_BLOCK;
  auto* p = reinterpret_cast<MCI_OPEN_PARMSA*>(param);
  // A pointer in the record counts only when its flag is set; without the flag the field is not
  // read. With the flag, a null or empty string is an error.
  const char* type = (flags & MCI_OPEN_TYPE) ? p->lpstrDeviceType : nullptr;
  const char* element = (flags & MCI_OPEN_ELEMENT) ? p->lpstrElementName : nullptr;
  const char* alias = (flags & MCI_OPEN_ALIAS) ? p->lpstrAlias : nullptr;
  if ((flags & MCI_OPEN_TYPE) && (!type || !*type)) return MCIERR_MISSING_PARAMETER;
  if ((flags & MCI_OPEN_ELEMENT) && (!element || !*element)) return MCIERR_MISSING_PARAMETER;
  if ((flags & MCI_OPEN_ALIAS) && (!alias || !*alias)) return MCIERR_MISSING_PARAMETER;
  if (!type && !element) return MCIERR_MISSING_PARAMETER;
  if (plat::shouldFail("MCI_OPEN")) return MCIERR_CANNOT_LOAD_DRIVER;

  bool movie = false;
  if (type) {
    if (strcasecmp(type, "cdaudio") == 0) {
      movie = false;
    } else if (strcasecmp(type, "avivideo") == 0) {
      movie = true;
      if (!element) return MCIERR_MISSING_PARAMETER;
    } else {
      return MCIERR_INVALID_DEVICE_NAME;
    }
  } else {
    size_t n = std::strlen(element);
    // The length test keeps `element + n - 4` inside the string. "a.avi" has n = 5 and is compared
    // from index 1; case is ignored.
    if (n < 4 || strcasecmp(element + n - 4, ".avi") != 0) return MCIERR_EXTENSION_NOT_FOUND;
    movie = true;
  }
  // A name can be open once.
  std::string name = alias ? alias : element ? element : type;
  // The alias takes precedence over the element, and that over the type. A second plain "cdaudio"
  // open therefore fails with MCIERR_DEVICE_OPEN, while one with a fresh alias passes this check.
  if (findByName(name.c_str())) return alias ? MCIERR_DUPLICATE_ALIAS : MCIERR_DEVICE_OPEN;

  std::unique_ptr<Device> d;
  // The movie record starts with the same fields as the plain one, so one address can be read both
  // ways. Its two extra fields, style and parent, go with their own flags.
  MCIERROR r = movie ? openMovie(flags, reinterpret_cast<MCI_ANIM_OPEN_PARMSA*>(param), &d)
                     : openCdAudio(flags, p, &d);
  if (r) return r;
  // The id is taken only after the device opened, so a failed open uses up no id and leaves
  // wDeviceID unwritten.
  d->id = g_nextId++;
  d->type = movie ? "avivideo" : "cdaudio";
  d->element = element ? element : "";
  d->alias = alias ? alias : "";
  p->wDeviceID = d->id;
  plat::logf("mci", "open device=%u type=%s name=%s", d->id, d->type.c_str(), plat::quoted(d->name()).c_str());
  devices().push_back(std::move(d));
  return 0;
}

MCIERROR closeDevice(Device* d) {
  d->stop();  // interrupts: a pending play notification is aborted
  d->close();
  auto& all = devices();
  // Destroys the device: `d` must not be used after this, which is why mciSendCommandA saves the
  // id first.
  all.erase(std::remove_if(all.begin(), all.end(), [d](const std::unique_ptr<Device>& p) { return p.get() == d; }),
            all.end());
  return 0;
}

}  // namespace

// --- Timeline ---------------------------------------------------------------------------

int64_t Timeline::at(uint64_t nowUs) const {
  if (!playing) return position;
  // A clock reading before the start counts as no time elapsed, which keeps the unsigned
  // subtraction from wrapping.
  uint64_t elapsed = nowUs > startUs ? nowUs - startUs : 0;
  // At 75 units a second, 2000000 us after the start is `from` + 150. The division rounds down, so
  // a unit counts once it has fully passed.
  int64_t p = from + static_cast<int64_t>(elapsed * unitsPerSecond / 1000000);
  return std::min(p, to);
}

uint64_t Timeline::endUs() const {
  uint64_t units = to > from ? static_cast<uint64_t>(to - from) : 0;
  // Rounds up so that at() has reached `to` at this time. One unit at 75 a second takes 13333.3
  // us: at 13333 the position would still be 0, at 13334 it is 1. An empty or reversed range ends
  // at its start.
  return startUs + (units * 1000000 + unitsPerSecond - 1) / unitsPerSecond;
}

// Leaves `position` alone, as at() does not look at it while playing; halt stores the new one.
void Timeline::start(int64_t fromUnits, int64_t toUnits, uint64_t nowUs) {
  from = fromUnits;
  to = toUnits;
  startUs = nowUs;
  playing = true;
  paused = false;
}

void Timeline::halt(uint64_t nowUs, bool pause) {
  // Must come before `playing` is cleared, because at() then returns the old stored position.
  // Halting an already stopped timeline keeps its position and changes only `paused`.
  if (playing) position = at(nowUs);
  playing = false;
  paused = pause;
}

// --- Notifications ----------------------------------------------------------------------

void notify(HWND window, UINT result, MCIDEVICEID device) {
  const char* name = result == MCI_NOTIFY_SUCCESSFUL   ? "successful"
                     : result == MCI_NOTIFY_SUPERSEDED ? "superseded"
                     : result == MCI_NOTIFY_ABORTED    ? "aborted"
                                                       : "failure";
  // Posts only to a window that still exists. The log line is written either way, and a failed
  // post is also logged as "window=none".
  bool sent = window && win::IsWindow(window) &&
              win::PostMessageA(window, win::MM_MCINOTIFY, result, static_cast<win::LPARAM>(device));
  plat::logf("mci", "notify device=%u result=%s%s", device, name, sent ? "" : " window=none");
}

void Device::interrupt() {
  if (HWND w = notifyWindow) {
    // Cleared before notifying, so one play cannot be notified twice, as both aborted and
    // finished.
    notifyWindow = nullptr;
    notify(w, MCI_NOTIFY_ABORTED, id);
  }
}

// The counterpart of interrupt for a play that reached its end; it does nothing when no
// notification is pending.
void Device::finished() {
  if (HWND w = notifyWindow) {
    notifyWindow = nullptr;
    notify(w, MCI_NOTIFY_SUCCESSFUL, id);
  }
}

// A test can force this to true on a backend that plays no media.
bool decoding() { return g_decodeForTests || plat::backend::current().playsMedia(); }

const char* formatName(DWORD format) {
  switch (format) {
    case MCI_FORMAT_MILLISECONDS: return "ms";
    case MCI_FORMAT_MSF: return "msf";
    case MCI_FORMAT_FRAMES: return "frames";
    case MCI_FORMAT_TMSF: return "tmsf";
    default: return "?";
  }
}

}  // namespace mci

using mci::Device;

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT command, DWORD_PTR flags32, DWORD_PTR param) {
  mci::setUp();
  const DWORD flags = static_cast<DWORD>(flags32);
  const char* name = mci::commandName(command);
  if (!name) {
    plat::logf("mci", "command=0x%x device=%u error=%u", command, device, MCIERR_UNRECOGNIZED_COMMAND);
    return MCIERR_UNRECOGNIZED_COMMAND;
  }
  // Handled before the lookup, since no device exists yet; the `device` argument is ignored.
  if (command == MCI_OPEN) {
    MCIERROR r = mci::open(flags, param);
    if (r) {
      plat::logf("mci", "open error=%u", r);
      return r;
    }
    if (flags & MCI_NOTIFY) {
      auto* p = reinterpret_cast<MCI_OPEN_PARMSA*>(param);
      // Here `param` cannot be null, as open would have failed, and wDeviceID already holds the
      // new id.
      mci::notify(mci::callbackWindow(param), MCI_NOTIFY_SUCCESSFUL, p->wDeviceID);
    }
    return 0;
  }

  Device* d = mci::find(device);
  if (!d) {
    plat::logf("mci", "%s device=%u error=%u", mci::logWord(name).c_str(), device, MCIERR_INVALID_DEVICE_ID);
    return MCIERR_INVALID_DEVICE_ID;
  }
  // Whatever ended since the last look ends first (and notifies first).
  d->update(plat::clock::peekUs());
  bool needsRecord = command == MCI_SET || command == MCI_STATUS || command == MCI_WINDOW;
  // Play, pause, stop and close can do without a record, unless MCI_NOTIFY is set: the window to
  // notify is in it.
  if ((needsRecord || (flags & MCI_NOTIFY)) && !param) {
    plat::logf("mci", "%s device=%u error=%u", mci::logWord(name).c_str(), device, MCIERR_NULL_PARAMETER_BLOCK);
    return MCIERR_NULL_PARAMETER_BLOCK;
  }
  // Comes before the device's method, so an injected failure of MCI_CLOSE leaves the device open
  // and its id valid.
  if (plat::shouldFail(name)) {
    plat::logf("mci", "%s device=%u error=%u", mci::logWord(name).c_str(), d->id, MCIERR_HARDWARE);
    return MCIERR_HARDWARE;
  }

  MCIERROR r = 0;
  switch (command) {
    case MCI_SET: r = d->set(flags, reinterpret_cast<MCI_SET_PARMS*>(param)); break;
    case MCI_STATUS: r = d->status(flags, reinterpret_cast<MCI_STATUS_PARMS*>(param)); break;
    case MCI_PLAY: {
      // A play without a record gets a zeroed one, so the device's play receives a valid pointer.
      MCI_PLAY_PARMS none{};
      r = d->play(flags, param ? reinterpret_cast<MCI_PLAY_PARMS*>(param) : &none);
      break;
    }
    case MCI_PAUSE: r = d->pause(); break;
    case MCI_STOP: r = d->stop(); break;
    case MCI_WINDOW: r = d->window(flags, reinterpret_cast<MCI_ANIM_WINDOW_PARMSA*>(param)); break;
    case MCI_CLOSE: {
      MCIDEVICEID id = d->id;
      mci::closeDevice(d);
      plat::logf("mci", "close device=%u", id);
      if (flags & MCI_NOTIFY) mci::notify(mci::callbackWindow(param), MCI_NOTIFY_SUCCESSFUL, id);
      // Has to return here: the code below uses `d`, which closeDevice has destroyed.
      return 0;
    }
    default: break;
  }
  // A failed command ends here, without posting a notification of its own or superseding a pending
  // one.
  if (r) {
    plat::logf("mci", "%s device=%u error=%u", mci::logWord(name).c_str(), d->id, r);
    return r;
  }
  // Waits before the window is stored in notifyWindow, so the end of the play posts nothing during
  // the wait; the code below then finds the device stopped and notifies success once.
  if (command == MCI_PLAY && (flags & MCI_WAIT)) mci::waitForEnd(d);
  if (flags & MCI_NOTIFY) {
    HWND w = mci::callbackWindow(param);
    // An interrupting command has aborted the pending notification already; any
    // other command with a notification of its own supersedes it.
    if (HWND old = d->notifyWindow; old && command != MCI_PLAY) {
      d->notifyWindow = nullptr;
      mci::notify(old, MCI_NOTIFY_SUPERSEDED, d->id);
    }
    // A play still running keeps its window until finished or interrupt uses it. Anything else,
    // including a play that is already over, is notified now.
    if (command == MCI_PLAY && d->playing()) {
      d->notifyWindow = w;
    } else {
      mci::notify(w, MCI_NOTIFY_SUCCESSFUL, d->id);
    }
  }
  return 0;
}

MCIDEVICEID mciGetDeviceIDA(LPCSTR name) {
  Device* d = mci::findByName(name);
  return d ? d->id : 0;
}

namespace {

struct ErrorText {
  MCIERROR code;
  const char* text;
};

// A code without an entry here is treated by mciGetErrorStringA as not being an MCI error.
constexpr ErrorText kErrorTexts[] = {
    {MCIERR_INVALID_DEVICE_ID, "The device id is not that of an open device."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The device does not know this command."},
    {MCIERR_HARDWARE, "The device reports a hardware problem."},
    {MCIERR_INVALID_DEVICE_NAME, "There is no device of this name."},
    {MCIERR_OUT_OF_MEMORY, "There is not enough memory for this command."},
    {MCIERR_DEVICE_OPEN, "The device is open already under this name."},
    {MCIERR_CANNOT_LOAD_DRIVER, "The device cannot be started."},
    {MCIERR_MISSING_PARAMETER, "The command lacks a parameter it needs."},
    {MCIERR_UNSUPPORTED_FUNCTION, "The device cannot do this."},
    {MCIERR_FILE_NOT_FOUND, "The file cannot be found."},
    {MCIERR_DEVICE_NOT_READY, "The device is not ready (is there a disc?)."},
    {MCIERR_EXTENSION_NOT_FOUND, "No device plays files of this kind."},
    {MCIERR_OUTOFRANGE, "The position lies outside the media."},
    {MCIERR_FLAGS_NOT_COMPATIBLE, "These flags cannot be used together."},
    {MCIERR_DEVICE_TYPE_REQUIRED, "The device type must be given."},
    {MCIERR_DUPLICATE_ALIAS, "The alias is in use already."},
    {MCIERR_BAD_TIME_FORMAT, "The device does not know this time format."},
    {MCIERR_INVALID_FILE, "The file cannot be played: it is damaged or of an unknown form."},
    {MCIERR_NULL_PARAMETER_BLOCK, "The command needs its parameter record."},
    {MCIERR_NO_WINDOW, "There is no window to show this in."},
    {MCIERR_CREATEWINDOW, "The window cannot be made."},
};

}  // namespace

BOOL mciGetErrorStringA(MCIERROR error, LPSTR buffer, UINT size) {
  const char* text = nullptr;
  for (const ErrorText& e : kErrorTexts) {
    if (e.code == error) text = e.text;
  }
  // The size test matters because with a size of 0 snprintf would write no terminator. Longer
  // texts are cut.
  if (buffer && size > 0) std::snprintf(buffer, size, "%s", text ? text : "");
  // Depends on the code alone, so a call with a null buffer still tells whether the code is known.
  return text ? win::TRUE : win::FALSE;
}

namespace testing {

void resetMci() {
  mci::setUp();
  // Closes the devices before the counter goes back to 1, so no open device can share an id with a
  // new one.
  mci::closeAllSilently();
  mci::g_nextId = 1;
  mci::g_decodeForTests = false;
}

void setMediaDecoding(bool on) { mci::g_decodeForTests = on; }

}  // namespace testing

}  // namespace plat::mm
