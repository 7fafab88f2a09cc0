// SDL's audio output for the mixer.
#include <SDL2/SDL.h>

#include "platform/backend/sdl/devices.h"
#include "platform/win/runtime.h"

namespace plat::backend::sdl {

namespace {

SDL_AudioDeviceID g_device = 0;
AudioFill g_fill = nullptr;

void callback(void*, Uint8* stream, int len) {
  if (AudioFill fill = g_fill) fill(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4);
}

}  // namespace

bool openAudio(uint32_t rate, AudioFill fill) {
  if (g_device) closeAudio();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    plat::logf("sound", "device none reason=%s", plat::quoted(SDL_GetError()).c_str());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = callback;
  SDL_AudioSpec have{};
  // SDL converts to whatever the device wants; the mixer always makes this format.
  g_fill = fill;
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    g_fill = nullptr;
    plat::logf("sound", "device none reason=%s", plat::quoted(SDL_GetError()).c_str());
    return false;
  }
  g_device = device;
  return true;
}

const char* audioDriver() {
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

void resumeAudio() {
  if (g_device) SDL_PauseAudioDevice(g_device, 0);
}

void closeAudio() {
  SDL_AudioDeviceID device = g_device;
  g_device = 0;
  // Closing waits for the audio thread to leave the callback.
  if (device) SDL_CloseAudioDevice(device);
  g_fill = nullptr;
}

}  // namespace plat::backend::sdl
