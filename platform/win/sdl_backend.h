// What the SDL2 backend offers the platform's own display and device libraries.
// Game code never includes this header.
#pragma once

#include "platform/win/backend.h"

struct SDL_Window;
struct SDL_Renderer;

namespace plat::backend {

class SdlBackend : public Backend {
 public:
  // The host window and renderer that show a top-level window (nullptr while hidden).
  virtual SDL_Window* windowFor(HWND hwnd) = 0;
  virtual SDL_Renderer* rendererFor(HWND hwnd) = 0;
  // The size of the picture shown in the window; mouse positions are reported in
  // it and the picture keeps its aspect when the window is resized.
  virtual void setLogicalSize(HWND hwnd, int width, int height) = 0;
};

// The SDL backend when it is the current one, else nullptr.
SdlBackend* sdlBackend();

}  // namespace plat::backend
