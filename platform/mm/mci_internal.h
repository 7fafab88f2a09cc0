// The devices behind mciSendCommandA (not for programs): what every device does
// with its commands, and the shared play timeline and notification.
// The timeline and the notification are in mci.cpp, the CD-audio device in
// mci_cdaudio.cpp, the movie device in mci_movie.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/mm/mci.h"

namespace plat::mm::mci {

// A play on the platform clock, counted in units of the device (CD frames or
// milliseconds) at `unitsPerSecond`.
struct Timeline {
  uint32_t unitsPerSecond = 1000;
  int64_t position = 0;  // while not playing
  bool playing = false;
  bool paused = false;  // stopped by MCI_PAUSE (else by MCI_STOP, or never played)
  uint64_t startUs = 0;
  int64_t from = 0;
  int64_t to = 0;

  int64_t at(uint64_t nowUs) const;
  // The clock reading at which the play reaches `to`.
  uint64_t endUs() const;
  void start(int64_t fromUnits, int64_t toUnits, uint64_t nowUs);
  // Stops where it stands.
  void halt(uint64_t nowUs, bool pause);
};

class Device {
 public:
  virtual ~Device() = default;

  MCIDEVICEID id = 0;
  std::string type;     // "cdaudio", "avivideo"
  std::string element;  // the file of a movie
  std::string alias;
  // The name mciGetDeviceIDA finds it by: the alias, else the element, else the type.
  const std::string& name() const { return !alias.empty() ? alias : !element.empty() ? element : type; }

  // The notification the running play owes (a window, or null).
  HWND notifyWindow = nullptr;

  // Commands (the shared part of each is done by the dispatcher). A command that
  // fails changes nothing. Interrupting commands call interrupt() before they
  // change the play.
  virtual MCIERROR set(DWORD flags, MCI_SET_PARMS* p) = 0;
  virtual MCIERROR status(DWORD flags, MCI_STATUS_PARMS* p) = 0;
  virtual MCIERROR play(DWORD flags, MCI_PLAY_PARMS* p) = 0;
  virtual MCIERROR pause() = 0;
  virtual MCIERROR stop() = 0;
  virtual MCIERROR window(DWORD flags, MCI_ANIM_WINDOW_PARMSA* p) { return MCIERR_UNSUPPORTED_FUNCTION; }
  // Before the device goes: lets go of its window, voice and decoder.
  virtual void close() {}

  virtual bool playing() const = 0;
  // Brings the device up to the clock: ends a play that reached its end (and
  // notifies), shows the next movie frame. Returns the next clock reading at
  // which it has something to do (UINT64_MAX: nothing).
  virtual uint64_t update(uint64_t nowUs) = 0;

 protected:
  // A pending notification is aborted (the play it waits for is interrupted).
  void interrupt();
  // The running play reached its end: its notification is successful.
  void finished();
};

// Posts MM_MCINOTIFY (result, device id) to a window and logs it.
void notify(HWND window, UINT result, MCIDEVICEID device);
// True when media are decoded (sdl backend, or the test switch).
bool decoding();

// Device makers. On failure they return the error and nothing is made.
MCIERROR openCdAudio(DWORD flags, const MCI_OPEN_PARMSA* p, std::unique_ptr<Device>* out);
MCIERROR openMovie(DWORD flags, const MCI_ANIM_OPEN_PARMSA* p, std::unique_ptr<Device>* out);

// The time formats' names in the log.
const char* formatName(DWORD format);

}  // namespace plat::mm::mci
