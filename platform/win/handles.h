// The one handle table of the platform layer: every object the programs hold a
// handle to (files, GDI objects and device contexts, multimedia files, sound
// objects and buffers, DirectDraw objects, surfaces and palettes) is entered here
// when it is made and taken out when it is closed. A handle is live only while its
// entry is; a closed or stale handle, or one of another kind, is refused without
// the object it once named being read. Each call answers a refused handle with its
// platform's error code (ERROR_INVALID_HANDLE, MMSYSERR_INVALHANDLE,
// DSERR_INVALIDCALL, DDERR_INVALIDOBJECT, a zero result for GDI).
//
// Two forms of handle:
// - opaque handles (files, GDI objects, device contexts, multimedia files): the
//   value names a table entry and its generation, never an address, so a closed
//   handle stays refused even after its entry is used again;
// - interface objects (sound, DirectDraw), whose pointer is the handle because the
//   programs call methods on it: the table knows which pointers are live.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::win::handles {

enum class Kind : uint8_t {
  File = 1,
  GdiObject,
  DeviceContext,
  Mmio,
  Sound,
  SoundBuffer,
  Draw,
  DrawSurface,
  DrawPalette,
};

// --- Opaque handles -----------------------------------------------------------------------
// Enters `object` and returns its handle (never null, never INVALID_HANDLE_VALUE).
void* add(Kind kind, void* object);
// The object of a live handle of this kind; nullptr for a closed, stale or foreign one.
void* get(const void* handle, Kind kind);
template <class T>
T* get(const void* handle, Kind kind) {
  return static_cast<T*>(get(handle, kind));
}
// Takes the handle out (it is refused from now on) and returns its object, or
// nullptr when it was not live.
void* remove(const void* handle, Kind kind);
template <class T>
T* remove(const void* handle, Kind kind) {
  return static_cast<T*>(remove(handle, kind));
}

// --- Interface objects ---------------------------------------------------------------------
void addObject(Kind kind, const void* object);
// True while `object` is a live object of this kind (a null pointer never is).
bool live(Kind kind, const void* object);
void removeObject(Kind kind, const void* object);

// The live entries of a kind (for the tests and the end of a run).
int count(Kind kind);
// Takes every entry of a kind out and returns their objects (the resets of the
// tests free them).
std::vector<void*> clear(Kind kind);

}  // namespace plat::win::handles
