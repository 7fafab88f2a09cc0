/*
 * Prepares and drives the game side for one input after another. A target that runs passes writes
 * the data set, overwrites one file with its input, calls resetGameSide and then runPasses, and
 * ends with restoreFile so that the next input meets the original files. The data set and the
 * sound start-up are function statics, done once per process.
 */
#include "fuzz/arena_game.h"

#include "arena/app/app.h"
#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/display/display.h"
#include "arena/display/raster/raster.h"
#include "arena/display/raster/tables.h"
#include "arena/flow/team_battle.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/shell/sound.h"
#include "arena/shell/state.h"
#include "content/arena/moveset.h"
#include "content/arena/tables.h"
#include "fuzz/support.h"
#include "platform/win/user.h"

namespace fuzzarena {

namespace {
uint8_t g_pixels[640 * 480];
arena::Routine g_modes[arena::kMainModeCount];
}  // namespace

const std::map<std::string, content::arena::Bytes>& dataSet() {
  static const std::map<std::string, content::arena::Bytes> files = [] {
    std::map<std::string, content::arena::Bytes> m;
    for (content::arena::DataFile& f : content::arena::makeDataSet()) m[f.name] = std::move(f.bytes);
    return m;
  }();
  return files;
}

bool startSound() {
  using namespace arena;
  static const bool ready = [] {
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plat::win::DefWindowProcA;
    wc.lpszClassName = "FuzzSound";
    plat::win::RegisterClassA(&wc);
    g_MainWindow = plat::win::CreateWindowExA(0, "FuzzSound", "sound", plat::win::WS_POPUP, 0, 0, 10, 10, nullptr,
                                              nullptr, nullptr, nullptr);
    g_DirectSoundAvailable = 1;
    return Se_Command(kSeInit) != 0;
  }();
  return ready;
}

uint16_t padWord(uint8_t byte) {
  using namespace arena;
  static const uint16_t kBits[8] = {kPadRight, kPadLeft, kPadDown, kPadUp, kPadA, kPadB, kPadC, kPadX};
  uint16_t held = 0;
  for (int b = 0; b < 8; ++b) {
    if (byte & (1 << b)) held |= kBits[b];
  }
  // Held bits are gathered as ones, then inverted: byte 0 gives 0xFFFF, nothing held, and byte
  // 0x01 clears kPadRight.
  return static_cast<uint16_t>(~held);
}

bool writeDataSet() {
  // The first result is kept, so a failed write is not tried again.
  static const bool written = content::arena::writeDataSet(fuzzsupport::scratch());
  return written;
}

void restoreFile(const std::string& name) {
  auto f = dataSet().find(name);
  if (f != dataSet().end()) {
    fuzzsupport::writeFile(name.c_str(), std::string(f->second.begin(), f->second.end()));
  } else {
    // Without this, a name outside the data set would keep the input's bytes for the next run.
    fuzzsupport::removeFile(name.c_str());
  }
}

void resetGameSide(void (*const* modes)()) {
  using namespace arena;
  App_ResetAllForTests();
  Team_ResetForTests();  // the team battle's file of the run before, too
  Ld_ResetForTests();
  Fdat_ResetForTests();
  content::arena::restoreBuiltinTables();
  content::arena::restoreBuiltinMoveTables();
  // Copied because g_MainModes still points at the table after the return, while the caller's
  // array may be a local.
  for (int m = 0; m < kMainModeCount; ++m) g_modes[m] = modes[m];
  g_MainModes = g_modes;
  BackBuffer.surface = g_pixels;
  BackBuffer.pitch = 640;
  for (int r = 0; r < 480; ++r) BackBuffer.rowOffsets[r] = r * 640;
  g_DrawThisFrame = 1;
  Ras_BuildTables();
  Disp_SetSizeParameters(kSizeHigh);
}

void runPasses(int passes, const std::function<void(int pass, uint16_t* pad1, uint16_t* pad2)>& pads) {
  using namespace arena;
  for (int pass = 0; pass < passes; ++pass) {
    // Both pads start released, so a callback that returns early leaves no button held.
    uint16_t p1 = 0xFFFF, p2 = 0xFFFF;
    pads(pass, &p1, &p2);
    ConsolePadWords.port[0].pad = p1;
    ConsolePadWords.port[1].pad = p2;
    Main_Enter();
    if (Main_Halted() || GameExitCode == static_cast<uint32_t>(kExitFileError)) break;
  }
  // Detaches the buffer that resetGameSide attached, so another reset must come before the next
  // run.
  BackBuffer.surface = nullptr;
  g_DrawThisFrame = 0;
}

}  // namespace fuzzarena
