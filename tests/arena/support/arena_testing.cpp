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
#include "arena/display/planes/scl.h"

namespace arena::testing {

namespace {
// Not owned. hook() is static and has no object, so it depends on this pointer; keep one recorder
// alive at a time, since a second would replace the first and either destructor clears it.
CallRecorder* g_recorder = nullptr;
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
  // Comes after the module resets, so none of them can leave another value in the stack pointer.
  Cpu.r[15] = Addr(WorkRam + kMainStackTop);
  Cpu_SlaveStackInit();
}

CallRecorder::CallRecorder() {
  g_recorder = this;
}

CallRecorder::~CallRecorder() {
  g_recorder = nullptr;
}

void CallRecorder::hook(const char* name) {
  if (!g_recorder) return;
  RecordedCall c;
  c.name = name;
  for (int i = 0; i < 16; ++i) c.r[i] = Cpu.r[i];
  // Stored before the action runs, so the entry keeps the registers as the caller passed them, and
  // calls made by the action follow it.
  g_recorder->calls_.push_back(c);
  auto it = g_recorder->actions_.find(name);
  if (it != g_recorder->actions_.end() && it->second) it->second();
}

std::vector<std::string> CallRecorder::names() const {
  std::vector<std::string> out;
  for (const RecordedCall& c : calls_) out.push_back(c.name);
  return out;
}

std::vector<std::string> CallRecorder::namesWithout(const std::vector<std::string>& ignore) const {
  std::vector<std::string> out;
  for (const RecordedCall& c : calls_) {
    if (std::find(ignore.begin(), ignore.end(), c.name) == ignore.end()) out.push_back(c.name);
  }
  return out;
}

TextureTableFolder::TextureTableFolder() {
  char cwd[PATH_MAX];
  previous_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  std::string pattern = std::filesystem::temp_directory_path().string() + "/arena-textures-XXXXXX";
  // mkdtemp replaces the X's inside the string itself, so pattern holds the real folder name
  // afterwards.
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
  writeFiles(path_);
  if (chdir(path_.c_str()) != 0) std::abort();
}

TextureTableFolder::~TextureTableFolder() {
  // Leaves the folder before deleting it. The current folder belongs to the whole process, so
  // nested objects must end in reverse order.
  if (chdir(previous_.c_str()) != 0) std::abort();
  std::error_code ignored;
  // The error_code form reports failure without throwing, as an exception leaving a destructor
  // would end the program.
  std::filesystem::remove_all(path_, ignored);
}

void TextureTableFolder::writeFiles(const std::string& folder) {
  auto write = [&](const char* name, const content::arena::Bytes& bytes) {
    std::ofstream f(folder + "/" + name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write("TEXTURE.BIN", content::arena::Bytes(128, 0x11));
  // For this record kEntry works out as 0x02104000: 16 / 8 = 2 and height 16 give 0x0210 above,
  // 0x20000 / 8 = 0x4000 below.
  write("TEX_TABL.BIN", content::arena::writeSpriteTable({{int(kChar), 16, 16, 0x20000}}));
}

int CallRecorder::count(const std::string& name) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) { return c.name == name; }));
}

// Returns copies, which stay valid after clear(); an unknown name gives an empty list.
std::vector<RecordedCall> CallRecorder::of(const std::string& name) const {
  std::vector<RecordedCall> out;
  for (const RecordedCall& c : calls_) {
    if (c.name == name) out.push_back(c);
  }
  return out;
}

}  // namespace arena::testing
