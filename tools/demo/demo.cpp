// plat_demo: a small program on the platform layer that shows the display side
// working. It opens a 640 x 480 8-bit full-screen display with one back buffer,
// draws a pattern of diagonal bands once into an off-screen surface, and every
// frame copies it to the back buffer, cycles the palette entries 10-245 under it,
// writes two lines of text (Latin and Shift-JIS) and flips.
//
// Command line: "hold=N" stops the cycling after frame N (the picture then stays
// as it was at frame N, which is what the screenshot test compares). Escape or
// closing the window ends it; so does PLAT_FRAMES. A quiet 441 Hz tone loops
// through a sound buffer while it runs.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ddraw/ddraw.h"
#include "platform/dsound/dsound.h"
#include "platform/gdi/gdi.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

using namespace plat::win;
using namespace plat::ddraw;
namespace gdi = plat::gdi;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFirst = 10;   // the cycled palette range
constexpr int kCount = 236;

IDirectDraw* g_dd = nullptr;
IDirectDrawSurface* g_primary = nullptr;
IDirectDrawSurface* g_back = nullptr;
IDirectDrawSurface* g_pattern = nullptr;
IDirectDrawPalette* g_palette = nullptr;
HFONT g_latin = nullptr;
HFONT g_japanese = nullptr;
PALETTEENTRY g_ramp[kCount];
PALETTEENTRY g_entries[256];
long g_frame = 0;
long g_hold = -1;
plat::dsound::IDirectSound* g_sound = nullptr;
plat::dsound::IDirectSoundBuffer* g_tone = nullptr;

LRESULT DemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) DestroyWindow(hwnd);
      return 0;
    case WM_SETCURSOR:
      SetCursor(nullptr);
      return 1;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

bool fail(const char* step, HRESULT r) {
  std::fprintf(stderr, "plat_demo: %s failed: %s\n", step, resultName(r));
  return false;
}

bool openDisplay(HWND hwnd) {
  HRESULT r = DirectDrawCreate(nullptr, &g_dd, nullptr);
  if (r != DD_OK) return fail("DirectDrawCreate", r);
  r = g_dd->SetCooperativeLevel(hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWMODEX);
  if (r != DD_OK) return fail("SetCooperativeLevel", r);
  r = g_dd->SetDisplayMode(kWidth, kHeight, 8);
  if (r != DD_OK) return fail("SetDisplayMode", r);

  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  desc.dwBackBufferCount = 1;
  r = g_dd->CreateSurface(&desc, &g_primary, nullptr);
  if (r != DD_OK) return fail("CreateSurface (primary)", r);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  r = g_primary->GetAttachedSurface(&caps, &g_back);
  if (r != DD_OK) return fail("GetAttachedSurface", r);

  DDSURFACEDESC plain{};
  plain.dwSize = sizeof plain;
  plain.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  plain.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  plain.dwWidth = kWidth;
  plain.dwHeight = kHeight;
  r = g_dd->CreateSurface(&plain, &g_pattern, nullptr);
  if (r != DD_OK) return fail("CreateSurface (pattern)", r);

  // The system's static colours stay in 0-9 and 246-255; 10-245 get a ramp
  // around the colour wheel that the cycling turns.
  HDC screen = gdi::GetDC(nullptr);
  gdi::GetSystemPaletteEntries(screen, 0, 256, g_entries);
  gdi::ReleaseDC(nullptr, screen);
  for (int i = 0; i < kCount; ++i) {
    int phase = i * 6 * 256 / kCount;  // 0 .. 6*256
    int seg = phase / 256, f = phase % 256;
    int up = f, down = 255 - f;
    int rgb[6][3] = {{255, up, 0}, {down, 255, 0}, {0, 255, up}, {0, down, 255}, {up, 0, 255}, {255, 0, down}};
    g_ramp[i] = PALETTEENTRY{uint8_t(rgb[seg][0]), uint8_t(rgb[seg][1]), uint8_t(rgb[seg][2]), gdi::PC_NOCOLLAPSE};
    g_entries[kFirst + i] = g_ramp[i];
  }
  r = g_dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, g_entries, &g_palette, nullptr);
  if (r != DD_OK) return fail("CreatePalette", r);
  r = g_primary->SetPalette(g_palette);
  if (r != DD_OK) return fail("SetPalette", r);

  // The pattern: diagonal bands of the cycled range.
  DDSURFACEDESC lock{};
  lock.dwSize = sizeof lock;
  r = g_pattern->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr);
  if (r != DD_OK) return fail("Lock", r);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = static_cast<uint8_t*>(lock.lpSurface) + y * lock.lPitch;
    for (int x = 0; x < kWidth; ++x) row[x] = uint8_t(kFirst + ((x + 2 * y) / 4) % kCount);
  }
  g_pattern->Unlock(lock.lpSurface);

  g_latin = gdi::CreateFontA(28, 0, 0, 0, gdi::FW_BOLD, 0, 0, 0, gdi::ANSI_CHARSET, gdi::OUT_DEFAULT_PRECIS,
                             gdi::CLIP_DEFAULT_PRECIS, gdi::NONANTIALIASED_QUALITY, gdi::VARIABLE_PITCH, "Arial");
  g_japanese = gdi::CreateFontA(28, 0, 0, 0, gdi::FW_NORMAL, 0, 0, 0, gdi::SHIFTJIS_CHARSET, gdi::OUT_DEFAULT_PRECIS,
                                gdi::CLIP_DEFAULT_PRECIS, gdi::NONANTIALIASED_QUALITY, gdi::VARIABLE_PITCH,
                                "MS Gothic");
  return g_latin && g_japanese;
}

// The tone: one second of a 441 Hz sine at 22050 Hz, 16-bit mono (a whole number
// of periods, so the loop has no seam), played looping at -10 dB. Without sound
// the demo goes on silent.
void startTone(HWND hwnd) {
  using namespace plat::dsound;
  if (DirectSoundCreate(nullptr, &g_sound, nullptr) != DS_OK) return;
  if (g_sound->SetCooperativeLevel(hwnd, DSSCL_NORMAL) != DS_OK) return;
  constexpr DWORD kRate = 22050;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = kRate * 2;
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLDEFAULT;
  desc.dwBufferBytes = kRate * 2;
  desc.lpwfxFormat = &format;
  if (g_sound->CreateSoundBuffer(&desc, &g_tone, nullptr) != DS_OK) return;
  void* part1 = nullptr;
  void* part2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 0;
  if (g_tone->Lock(0, desc.dwBufferBytes, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) return;
  auto* samples = static_cast<int16_t*>(part1);
  for (DWORD i = 0; i < bytes1 / 2; ++i) {
    samples[i] = int16_t(std::lround(8000.0 * std::sin(2.0 * M_PI * 441.0 * double(i) / kRate)));
  }
  g_tone->Unlock(part1, bytes1, part2, bytes2);
  g_tone->SetVolume(-1000);
  g_tone->Play(0, 0, DSBPLAY_LOOPING);
}

void stopTone() {
  if (g_tone) {
    g_tone->Stop();
    g_tone->Release();
  }
  if (g_sound) g_sound->Release();
  g_tone = nullptr;
  g_sound = nullptr;
}

void closeDisplay() {
  if (g_latin) gdi::DeleteObject(g_latin);
  if (g_japanese) gdi::DeleteObject(g_japanese);
  if (g_pattern) g_pattern->Release();
  if (g_back) g_back->Release();
  if (g_primary) g_primary->Release();
  if (g_palette) g_palette->Release();
  if (g_dd) g_dd->Release();
  g_pattern = g_back = g_primary = nullptr;
  g_palette = nullptr;
  g_dd = nullptr;
}

void frame() {
  if (g_primary->IsLost() == DDERR_SURFACELOST) g_primary->Restore();
  if (g_pattern->IsLost() == DDERR_SURFACELOST) g_pattern->Restore();
  ++g_frame;
  long shown = (g_hold >= 0 && g_frame > g_hold) ? g_hold : g_frame;
  for (int i = 0; i < kCount; ++i) g_entries[kFirst + i] = g_ramp[(i + shown * 2) % kCount];
  g_palette->SetEntries(0, kFirst, kCount, &g_entries[kFirst]);

  g_back->BltFast(0, 0, g_pattern, nullptr, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = 0;
  RECT band{0, 380, kWidth, 470};
  g_back->Blt(&band, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);

  HDC hdc = nullptr;
  if (g_back->GetDC(&hdc) == DD_OK) {
    gdi::SetBkMode(hdc, gdi::TRANSPARENT);
    HGDIOBJ old = gdi::SelectObject(hdc, g_latin);
    gdi::SetTextColor(hdc, RGB(255, 255, 255));
    char line[64];
    std::snprintf(line, sizeof line, "Platform demo - frame %ld", shown);
    gdi::TextOutA(hdc, 24, 388, line, int(std::strlen(line)));
    // "Palette cycling" in Japanese, in the programs' code page.
    static const char kJapanese[] = "\x83\x70\x83\x8c\x83\x62\x83\x67\x82\xcc\x89\xf1\x93\x5d";
    gdi::SelectObject(hdc, g_japanese);
    gdi::SetTextColor(hdc, RGB(255, 255, 0));
    gdi::TextOutA(hdc, 24, 428, kJapanese, int(std::strlen(kJapanese)));
    gdi::SelectObject(hdc, old);
    g_back->ReleaseDC(hdc);
  }
  g_primary->Flip(nullptr, DDFLIP_WAIT);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, char* commandLine, int show) {
  if (const char* hold = std::strstr(commandLine ? commandLine : "", "hold=")) g_hold = std::atol(hold + 5);
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DemoProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "PlatDemo";
  if (!RegisterClassA(&wc)) return 1;
  HWND hwnd = CreateWindowExA(WS_EX_APPWINDOW, "PlatDemo", "Platform Demo", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                              nullptr, instance, nullptr);
  if (!hwnd) return 1;
  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);
  if (!openDisplay(hwnd)) {
    closeDisplay();
    DestroyWindow(hwnd);
    return 1;
  }
  startTone(hwnd);
  MSG msg{};
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      continue;
    }
    frame();
    Sleep(20);
  }
  stopTone();
  closeDisplay();
  return static_cast<int>(msg.wParam);
}
