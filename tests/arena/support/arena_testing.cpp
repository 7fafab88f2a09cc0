#include "tests/arena/support/arena_testing.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "arena/display/backdrop.h"
#include "arena/display/sprites/chars.h"
#include "arena/display/display.h"
#include "arena/display/sprites/gfx2d.h"
#include "arena/display/sprites/sprites.h"
#include "arena/display/overlay/overlay.h"
#include "arena/flow/camera.h"
#include "arena/flow/captions.h"
#include "arena/flow/hud.h"
#include "arena/flow/play_clock.h"
#include "arena/flow/team_match.h"
#include "arena/flow/backdrops.h"
#include "arena/flow/overlays.h"
#include "arena/flow/pc_cells.h"
#include "content/arena/pc_overlay_art.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/shell/glue.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "arena/app/app.h"
#include "arena/app/startup.h"
#include "arena/shell/cdaudio.h"
#include "arena/app/commands.h"
#include "arena/shell/input.h"
#include "arena/shell/settings.h"
#include "arena/shell/sound.h"
#include "content/arena/writers.h"
#include "content/arena/glyphs.h"
#include "platform/ddraw/ddraw.h"
#include "platform/gdi/gdi.h"
#include "platform/win/pending.h"
#include "arena/display/planes/scl.h"

namespace arena {

using namespace plat::ddraw;

__attribute__((weak)) int Pal_InitFromSystem(IDirectDraw* directDraw, IDirectDrawSurface* primary,
                                              IDirectDrawPalette** palette) {
  if (!testing::g_PaletteStandInResult) return 0;
  plat::gdi::PALETTEENTRY entries[256];
  plat::win::HDC screen = plat::gdi::GetDC(nullptr);
  plat::gdi::GetSystemPaletteEntries(screen, 0, 256, entries);
  plat::gdi::ReleaseDC(nullptr, screen);
  if (directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, palette, nullptr) != DD_OK) return 0;
  return primary->SetPalette(*palette) == DD_OK ? 1 : 0;
}

__attribute__((weak)) int Ras_LockBackBuffer() {
  if (!g_BackSurface) return 0;
  std::memset(&BackBuffer.description, 0, sizeof BackBuffer.description);
  BackBuffer.description.dwSize = sizeof BackBuffer.description;
  if (g_BackSurface->Lock(nullptr, &BackBuffer.description, DDLOCK_WAIT, nullptr) != DD_OK) return 0;
  if (BackBuffer.description.ddpfPixelFormat.dwRGBBitCount != 8) {
    g_BackSurface->Unlock(nullptr);
    return 0;
  }
  BackBuffer.surface = static_cast<uint8_t*>(BackBuffer.description.lpSurface);
  BackBuffer.pitch = BackBuffer.description.lPitch;
  for (int r = 0; r < 480; ++r) BackBuffer.rowOffsets[r] = r * BackBuffer.pitch;
  return 1;
}

__attribute__((weak)) void Ras_UnlockBackBuffer() {
  if (g_BackSurface) g_BackSurface->Unlock(nullptr);
}

}  // namespace arena

namespace arena::testing {

int g_PaletteStandInResult = 1;

namespace {
PendingRecorder* g_recorder = nullptr;
}

void resetArena() {
  App_RegisterTables();
  Cpu_ResetForTests();
  Pads_ResetForTests();
  VideoMemory_ResetForTests();
  Vbl_ResetForTests();
  Glue_ResetForTests();
  Main_ResetForTests();
  Cfg_ResetForTests();
  Disp_ResetForTests();
  App_ResetForTests();
  Spr_ResetForTests();
  Gfx_ResetForTests();
  Chr_ResetForTests();
  Input_ResetForTests();
  Commands_ResetForTests();
  Ovl_ResetForTests();
  content::arena::restoreBuiltinGlyphs();
  Snd_ResetForTests();
  Cd_ResetForTests();
  Bkd_ResetForTests();
  Cam_ResetForTests();
  Clock_ResetForTests();
  Hud_ResetForTests();
  Captions_ResetForTests();
  Team_ResetMatchForTests();
  Cells_ResetForTests();
  Overlays_ResetForTests();
  Backdrops_ResetForTests();
  content::arena::restoreOverlayArt();
  g_RandomSeed = 0;
  g_PaletteStandInResult = 1;
  Cpu.r[15] = Addr(WorkRam + kMainStackTop);
  Cpu_SlaveStackInit();
}

PendingRecorder::PendingRecorder() {
  g_recorder = this;
  plat::pending::setHook(&PendingRecorder::hook);
}

PendingRecorder::~PendingRecorder() {
  plat::pending::setHook(nullptr);
  g_recorder = nullptr;
}

void PendingRecorder::hook(const char* name) {
  if (!g_recorder) return;
  PendingCall c;
  c.name = name;
  for (int i = 0; i < 16; ++i) c.r[i] = Cpu.r[i];
  g_recorder->calls_.push_back(c);
  auto it = g_recorder->actions_.find(name);
  if (it != g_recorder->actions_.end() && it->second) it->second();
}

std::vector<std::string> PendingRecorder::names() const {
  std::vector<std::string> out;
  for (const PendingCall& c : calls_) out.push_back(c.name);
  return out;
}

std::vector<std::string> PendingRecorder::namesWithout(const std::vector<std::string>& ignore) const {
  std::vector<std::string> out;
  for (const PendingCall& c : calls_) {
    if (std::find(ignore.begin(), ignore.end(), c.name) == ignore.end()) out.push_back(c.name);
  }
  return out;
}

const std::vector<std::string>& builtAlongside() {
  static const std::vector<std::string> names = {
      "Pal_ApplyGamePalette",    "Pal_ApplyPicturePalette", "Pal_ApplyPictureHalfPalette", "Pal_ApplyPicturePalette2",
      "Pal_ApplySelectPalette",  "Pal_ApplyLogoFadePalette", "Pal_InitFromSystem",          "Ras_LockBackBuffer",
      "Ras_UnlockBackBuffer",    "Ld_InitFiles",             "Spr_BuildSizeTables",         "Chr_LoadTextureTable",
      // the keyboard and pad layer, the option overlays
      "Key_PollDevices", "Key_ClearReset", "Key_KeyDown", "Key_KeyUp", "Joy_Detect", "Pad_Refresh", "Pad_Update",
      "Pad_UpdateAlias",
      "Ovl_KeyControlsEnter", "Ovl_RestartEnter", "Ovl_KeyControlsInput", "Ovl_ConfigKey", "Ovl_RestartKey",
      "Ovl_AdjustKey", "Ovl_ToggleKeyControls", "Ovl_ToggleConfig", "Ovl_ToggleAdjust", "Ovl_ToggleRestart",
      "Ovl_ApplyConfig",
      // the judge's ring-edge test, which the camera calls every frame
      "Ring_EdgeBits"};
  return names;
}

TextureTableFolder::TextureTableFolder() {
  char cwd[PATH_MAX];
  previous_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  std::string pattern = std::filesystem::temp_directory_path().string() + "/arena-textures-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
  writeFiles(path_);
  if (chdir(path_.c_str()) != 0) std::abort();
}

TextureTableFolder::~TextureTableFolder() {
  if (chdir(previous_.c_str()) != 0) std::abort();
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TextureTableFolder::writeFiles(const std::string& folder) {
  auto write = [&](const char* name, const content::arena::Bytes& bytes) {
    std::ofstream f(folder + "/" + name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write("TEXTURE.BIN", content::arena::Bytes(128, 0x11));
  write("TEX_TABL.BIN", content::arena::writeSpriteTable({{int(kChar), 16, 16, 0x20000}}));
}

std::vector<std::string> PendingRecorder::sequence() const { return namesWithout(builtAlongside()); }

int PendingRecorder::count(const std::string& name) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const PendingCall& c) { return c.name == name; }));
}

std::vector<PendingCall> PendingRecorder::of(const std::string& name) const {
  std::vector<PendingCall> out;
  for (const PendingCall& c : calls_) {
    if (c.name == name) out.push_back(c);
  }
  return out;
}

}  // namespace arena::testing
