// `arena`'s data files through each kind of loader: the single-file loaders (with and
// without the word swap, each with its own destination and room, and the stage
// texture's post-processing) and the title load set. The input's first byte picks the
// loader, its second the stage, slot or set file; the rest is the file. The other
// files of the data set are this build's own (content/arena).
#include <csetjmp>
#include <string>

#include "arena/data/fdata.h"
#include "arena/data/files.h"
#include "arena/data/loaders.h"
#include "arena/machine/mainloop.h"
#include "content/arena/dataset.h"
#include "fuzz/arena_game.h"
#include "fuzz/support.h"

using namespace arena;

namespace {

constexpr int kKinds = 17;

const char* titleSetFile(int k) {
  switch (k % 6) {
    case 0: return "ST1_SCL.BIN";
    case 1: return "ST1_STG.BIN";
    case 2: return Ld_ModelName(5);
    case 3: return Ld_ModelName(1);
    case 4: return Ld_TextureName(5);
    default: return Ld_TextureName(1);
  }
}

// The file kind `kind` reads, with `arg` its stage, slot or set file.
std::string fileOf(int kind, int arg) {
  switch (kind) {
    case 0: return Ld_StageTextureName(arg % 10);
    case 1: return "TEXTURE.BIN";
    case 2: return Ld_TextureName(arg % kNameTableSize);
    case 3: return Ld_ModelName(arg % kNameTableSize);
    case 4: return Ld_MotionName(arg % 9);
    case 5: return Ld_FDataName(arg % kNameTableSize);
    case 6: return "RAW_J.BIN";
    case 7: return "MOT__COM.BIN";
    case 8: return "SCL_PVX.BIN";
    case 9: return Ld_StageScrollName(arg % 10);
    case 10: return "TITLESCL.BIN";
    case 11: return "SELE_SCL.BIN";
    case 12: return "NINT_SCL.BIN";
    case 13: return "SELECT.BIN";
    case 14: return "RING.BIN";
    case 15: return "TEX_TABL.BIN";
    default: return titleSetFile(arg);
  }
}

void load(int kind, int arg) {
  static uint8_t fdata[kFDataBufferBytes];
  switch (kind) {
    case 0: Ld_LoadStageTexture(arg % 10); break;
    case 1: Ld_LoadCommonTexture(); break;
    case 2: Ld_LoadTexP1(arg % kNameTableSize); break;
    case 3: Ld_LoadModelP1(arg % kNameTableSize); break;
    case 4: Ld_LoadMotionP1(arg % 9); break;
    case 5: Ld_LoadFData(arg % kNameTableSize, fdata); break;
    case 6: Ld_LoadRawJ(); break;
    case 7: Ld_LoadCommonMotions(); break;
    case 8: Ld_LoadSclPvx(); break;
    case 9: Ld_LoadStageScroll(arg % 10); break;
    case 10: Ld_LoadTitleScroll(); break;
    case 11: Ld_LoadSelectScroll(); break;
    case 12: Ld_LoadNintScroll(); break;
    case 13: Ld_LoadSelectData(); break;
    case 14: Ld_LoadRing(); break;
    case 15: Ld_LoadSpriteTable(); break;
    default:
      Ld_LoadTitleSet();
      Ld_PollRead();
      Ld_CloseSet();
      break;
  }
}

}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  for (int kind = 0; kind < kKinds; ++kind) {
    for (int arg : {1, 5}) {
      auto f = fuzzarena::dataSet().find(fileOf(kind, arg));
      if (f == fuzzarena::dataSet().end()) continue;
      std::string s{static_cast<char>(kind), static_cast<char>(arg)};
      s.append(f->second.begin(), f->second.end());
      seeds.add("kind" + std::to_string(kind) + "_" + std::to_string(arg) + ".bin", s);
    }
  }
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (!fuzzarena::writeDataSet() || size < 2) return;
  const int kind = data[0] % kKinds, arg = data[1];
  const std::string name = fileOf(kind, arg);
  if (name.empty()) return;
  fuzzsupport::writeFile(name.c_str(), data + 2, size - 2);
  Ld_ResetForTests();
  // A file that does not fit ends the game with code 99 through the recovery point.
  if (setjmp(g_RecoveryPoint) == 0) load(kind, arg);
  Ld_ResetForTests();
  fuzzarena::restoreFile(name);
}
