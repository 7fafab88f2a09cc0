// VS_CG.BIN, the menu graphics of `arena`'s option and name-entry screens: the file
// loaded into the low work RAM as the options mode loads it, then its blocks at the
// offsets the screens use taken each way the screens take them (LZSS unpacked, a
// console cell block copied, a packed big-endian cell block unpacked and copied).
#include <csetjmp>

#include "arena/data/files.h"
#include "arena/display/planes/text_cells.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/cpu.h"
#include "arena/flow/options_mode.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "content/arena/dataset.h"
#include "fuzz/support.h"

using namespace arena;

namespace {
constexpr uint32_t kOffsets[] = {0x0000, 0x022C4, 0x2D07, 0x02F0, 0x05C0, 0x05E4, 0x0858, 0x0954, 0x34EF,
                                 0x3BA3, 0x3FED,  0x0A00, 0x0BF8, 0x4396, 0x0D74, 0x16B4, 0x1448, 0x2058, 0x5E1F};
}

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  for (const content::arena::DataFile& f : content::arena::makeDataSet()) {
    if (f.name == "VS_CG.BIN") seeds.add("vs_cg.bin", std::string(f.bytes.begin(), f.bytes.end()));
  }
  seeds.add("blocks.bin", std::string("\x00\x02\x00\x03\x01\x00\x02\x00\x03\x00\x04\x00\x05\x00\x06\x00", 16));
}

void FuzzOne(const uint8_t* data, size_t size) {
  fuzzsupport::writeFile("VS_CG.BIN", data, size);
  Cpu.r[15] = Addr(WorkRam + kMainStackTop);  // the game's stack, as at its start
  if (setjmp(g_RecoveryPoint) != 0) return;  // a file too long for its room ends with code 99
  Opt_LoadMenuGraphics();
  // The cell map the screens draw on, as the option screen selects it.
  Cpu.r[4] = Addr(PlaneMemory + 0x10000);
  Cpu.r[5] = 0;
  Cell_SetMap();
  for (uint32_t offset : kOffsets) {
    Opt_Unpack(offset, WorkRam + 0x10000);
    Opt_CopyVsBlock(offset, 0, 0x1000, 0x100);
    Opt_CopyPackedBlock(offset, 0x200, 0, 0);
  }
}
