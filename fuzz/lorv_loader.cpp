// Lorvantis' loader of its data files, through the load-list steps the game runs and
// what they hand the data to: the motion sets; the texture index and texels of a set
// (in 8 and 16 bits, the index applied to the texture table); the texture and palette
// tables; the scroll and sky sets of a stage (converted for 16 bits); a stage's model
// set (every model of it walked); the NV1 build's picture sets (PCT*.BIN); the maker
// logo and error screens, the fixed text data (put in place as the display start-up
// does) and the option screen's tables; OTHERS.BIN; and the logo pictures (ZELK.BMP,
// KR7.BMP) drawn into the picture surfaces.
//
// Input: byte 0 the file (the kinds below), byte 1 the data set and the colour depth
// (bit 7: 16 bits), then the file.
#include <string>
#include <vector>

#include "content/lorvantis/background.h"
#include "content/lorvantis/fixdata.h"
#include "content/lorvantis/models.h"
#include "content/lorvantis/motions.h"
#include "content/lorvantis/nv1_screens.h"
#include "content/lorvantis/object_data.h"
#include "content/lorvantis/screens.h"
#include "content/lorvantis/stage_data.h"
#include "content/lorvantis/stage_textures.h"
#include "fuzz/patrol_shell.h"
#include "fuzz/support.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/fio.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/options.h"

using namespace lorv;

namespace {

enum Kind {
  kMotionSet,
  kMotionCommon,
  kTextureIndex,
  kTexels,
  kTextureTable,
  kPaletteTable,
  kScrollSet,
  kSkySet,
  kModelPd,
  kModelAttr,
  kModelPoin,
  kModelPoly,
  kPictureSet,
  kMakerLogo,
  kErrorScreen,
  kFixData,
  kOptionData,
  kOthers,
  kLogoZelk,
  kLogoKr7,
  kKinds
};

// The data sets a stage's files belong to: the three stages, the attract and the
// training set, and the endings.
constexpr int32_t kSets[8] = {0, 1, 2, 4, 7, 8, 9, 10};

// The file a kind reads for the data set (and depth).
std::string fileOf(int kind, int32_t set, int32_t depth) {
  const std::string stage = std::to_string(set % 3 + 1);
  switch (kind) {
    case kMotionSet: return Ldr_MotionFileName(set);
    case kMotionCommon: return "MOTCMN.BIN";
    case kTextureIndex: return Ldr_TextureIndexName(set);
    case kTexels:
      return Fio_TexelFileName(set, depth);
    case kTextureTable: return "TEXTBL.BIN";
    case kPaletteTable: return "PALTBL.BIN";
    case kScrollSet:
      return Fio_ScrollFileName(set, depth);
    case kSkySet:
      return Fio_SkyFileName(set, depth);
    case kModelPd: return std::string(Ldr_ModelPrefix(set)) + "PD.BIN";
    case kModelAttr: return std::string(Ldr_ModelPrefix(set)) + "ATTR.BIN";
    case kModelPoin: return std::string(Ldr_ModelPrefix(set)) + "POIN.BIN";
    case kModelPoly: return std::string(Ldr_ModelPrefix(set)) + "POLY.BIN";
    case kPictureSet: {
      static const char* const k[4] = {"PCTCMN.BIN", "PCTSEL.BIN", "PCTADV2.BIN", "PCTTRAN.BIN"};
      return k[set % 4];
    }
    case kMakerLogo: return "SCRZELK.BIN";
    case kErrorScreen: return "SCRERR.BIN";
    case kFixData: return "FIXDATA.BIN";
    case kOptionData: return "OPTION.BIN";
    case kOthers: return "OTHERS.BIN";
    case kLogoZelk: return "ZELK.BMP";
    default: return "KR7.BMP";
  }
}

// A stage's model set as the data set has it (the other three files of a set the
// input does not give).
void writeModelSet(int32_t set) {
  namespace cl = content::lorvantis;
  const char* prefix = Ldr_ModelPrefix(set);
  if (!prefix[0]) return;
  const cl::ModelSetFiles f = cl::writeModelSet(cl::objectSetModels(set % 3));
  fuzzsupport::writeFile((std::string(prefix) + "PD.BIN").c_str(), f.pd);
  fuzzsupport::writeFile((std::string(prefix) + "ATTR.BIN").c_str(), f.attr);
  fuzzsupport::writeFile((std::string(prefix) + "POIN.BIN").c_str(), f.poin);
  fuzzsupport::writeFile((std::string(prefix) + "POLY.BIN").c_str(), f.poly);
}

void load(int kind, int32_t set) {
  switch (kind) {
    case kMotionSet: Ldr_MotionSet(); break;
    case kMotionCommon: Ldr_MotionCommon(); break;
    case kTextureIndex:
    case kTexels: Ldr_TextureSet(); break;
    case kTextureTable: Ldr_TextureTable(); break;
    case kPaletteTable: Ldr_PaletteTable(); break;
    case kScrollSet: Ldr_ScrollSet(); break;
    case kSkySet: Ldr_SkySet(); break;
    case kModelPd:
    case kModelAttr:
    case kModelPoin:
    case kModelPoly: {
      Ldr_ModelSet();
      // Every model as the renderer takes it: each polygon's corners in its vertices.
      volatile uint32_t sum = 0;
      for (uint32_t n = 0; n < kModelCount; ++n) {
        const ModelHeader* m = Ldr_Model(n);
        if (!m) continue;
        for (uint32_t p = 0; p < m->polygonCount; ++p) {
          for (uint16_t v : m->polygons[p].vertex) sum = sum + (v < m->vertexCount ? 1u : 0u);
        }
      }
      break;
    }
    case kPictureSet:
      g_GameBuild = kBuildPatrolNv;
      if (set % 4 == 1) {
        Ldr_SelectCells();
      } else if (set % 4 == 2) {
        Ldr_PictureSetAttract();
      } else if (set % 4 == 3) {
        Ldr_PictureSetTraining();
      } else {
        Ldr_PictureSetStage();
      }
      g_GameBuild = kBuildPatrol;
      break;
    case kMakerLogo: Ldr_MakerLogo(); break;
    case kErrorScreen: Ldr_ErrorScreen(); break;
    case kFixData:
      Bgp_LoadFixedData();
      Bgp_ReloadFixedCells();
      break;
    case kOptionData:
      Ldr_OptionData();
      Opm_ScreenTables();
      break;
    case kOthers: Ldr_Others(); break;
    case kLogoZelk:
      Ldr_ReadDataFile("ZELK.BMP", g_PictureFileBuffers[0]);
      if (g_BuildServices.loadPictureA) g_BuildServices.loadPictureA(g_PictureFileBuffers[0], 0, 160);
      break;
    default:
      Ldr_ReadDataFile("KR7.BMP", g_PictureFileBuffers[1]);
      if (g_BuildServices.loadPictureB) g_BuildServices.loadPictureB(g_PictureFileBuffers[1], 0, 160);
      break;
  }
}

}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  namespace cl = content::lorvantis;
  auto add = [&](int kind, int setIndex, bool sixteen, const std::string& file) {
    seeds.add("kind" + std::to_string(kind) + "_" + std::to_string(setIndex) + (sixteen ? "h" : "") + ".bin",
              std::string{static_cast<char>(kind), static_cast<char>(setIndex | (sixteen ? 0x80 : 0))} + file);
  };
  for (int m = 0; m < cl::kMotionFiles; ++m) add(kMotionSet, m % 3, false, cl::writeMotionFile(m));
  for (int stage = 0; stage < 3; ++stage) {
    const cl::TextureSetFiles t = cl::writeTextureSet(cl::stageTextures(stage));
    add(kTextureIndex, stage, false, t.index);
    add(kTexels, stage, false, t.texels8);
    add(kTexels, stage, true, t.texels16);
    cl::TextureSpot spots[cl::kStageTextures] = {};
    for (bool sixteen : {false, true}) {
      add(kScrollSet, stage, sixteen, cl::writeScrollSet(stage, sixteen, spots));
      add(kSkySet, stage, sixteen, cl::writeSkySet(stage, sixteen));
    }
    const cl::ModelSetFiles f = cl::writeModelSet(cl::objectSetModels(stage));
    add(kModelPd, stage, false, f.pd);
    add(kModelAttr, stage, false, f.attr);
    add(kModelPoin, stage, false, f.poin);
    add(kModelPoly, stage, false, f.poly);
  }
  add(kTextureTable, 0, false, std::string(64, '\x01'));
  add(kPaletteTable, 0, false, std::string(64, '\x02'));
  const char* const pictures[4] = {"PCTCMN.BIN", "PCTSEL.BIN", "PCTADV2.BIN", "PCTTRAN.BIN"};
  for (int k = 0; k < 4; ++k) add(kPictureSet, k, false, cl::defaultPictureSet(pictures[k]));
  add(kMakerLogo, 0, false, cl::defaultScreenZelk());
  add(kErrorScreen, 0, false, cl::defaultScreenZelk());
  add(kFixData, 0, false, cl::defaultFixData());
  add(kOptionData, 0, false, cl::defaultOptionData());
  add(kOthers, 0, false, std::string(256, '\x03'));
  add(kLogoZelk, 0, false, cl::logoPicture(0));
  add(kLogoKr7, 0, false, cl::logoPicture(1));
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (size < 2) return;
  static const bool files = [] {
    fuzzsupport::writeFile("FIXDATA.BIN", content::lorvantis::defaultFixData());
    fuzzsupport::writeFile("OPTION.BIN", content::lorvantis::defaultOptionData());
    return true;
  }();
  const int depth = (data[1] & 0x80) ? 16 : 8;
  if (!files || !fuzzpatrol::openShell() || !fuzzpatrol::useDepth(depth)) return;
  g_InstallFromCd = 0;
  const int kind = data[0] % kKinds;
  const int32_t set = kSets[data[1] & 7];
  g_DataSet = set;
  const std::string name = fileOf(kind, set, depth);
  if (name.empty() || name == "PD.BIN" || name == "ATTR.BIN" || name == "POIN.BIN" || name == "POLY.BIN") return;
  if (kind >= kModelPd && kind <= kModelPoly) writeModelSet(set);
  fuzzsupport::writeFile(name.c_str(), data + 2, size - 2);
  load(kind, set);
  fuzzsupport::removeFile(name.c_str());
  if (kind == kFixData) fuzzsupport::writeFile("FIXDATA.BIN", content::lorvantis::defaultFixData());
  if (kind == kOptionData) fuzzsupport::writeFile("OPTION.BIN", content::lorvantis::defaultOptionData());
}
