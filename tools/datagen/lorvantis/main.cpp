// datagen_lorvantis <folder>: writes this build's free Lorvantis data set into the
// folder (made when missing): the start-up files the shells read from their current
// folder (LORV.INI, MENUS.TXT, S1P.BMP, S2P.BMP), the NV1 build's help file lv.hlp, the
// sound effects of the wave lists, the stages' scroll and sky sets (SCRSTG1-3.BIN,
// SKYSTG1-3.BIN and their 16-bit H forms), the fixed text data (FIXDATA.BIN), the camera
// paths (CAMDATA.BIN), the model sets and scenery files of the stages and the attract (a
// city at night; the common set with the people, their weapons and the effects), the
// motion files (MOTCMN.BIN, MOTSTG1-3.BIN, MOTADV.BIN), the training's figures and ranges
// (the ORG_ set), the screen sprites' textures of the select, the training and the name
// entry, the opening's board and the ending's closing picture (TEXSEL/SEL, TEXORG/ORG,
// TEXNAME/NAME, TEXADV1/ADV1, TEXENDC/END1-3), the stages' textures (the items' labels
// and flight sprites, the textures their models scroll: TEXSTG1-3/STG1-3), the opening's and the ending's model sets
// and streets (ADV1, ENDC, END1-3, SCNADV1.BIN, SCNEND1-3.BIN), the boss scene's sets
// (SKAR: the third stage's models and textures as the boss fight reloads them) and the
// third stage's second model set (ST3B, which holds no model), the logo, title, select,
// briefing and name entry pictures, `patrol`'s help file lorv.hlp, the opening movie
// open320.avi, and the game CD's music: cd/track02.wav to cd/track18.wav (the folder to
// name in PLAT_CD).
//
// The loaders also read OTHERS.BIN, OTHER2.BIN, TEXTBL.BIN and PALTBL.BIN whole into
// buffers that neither build uses (this build keeps those tables in its code): the set
// holds them empty. TEXCMN.BIN, TEXST3B.BIN and TEXEND1-3.BIN, read the same way, are
// texture index files without an entry.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "content/lorvantis/actor_models.h"
#include "content/lorvantis/background.h"
#include "content/lorvantis/boss_data.h"
#include "content/lorvantis/fixdata.h"
#include "content/lorvantis/help.h"
#include "content/lorvantis/media.h"
#include "content/lorvantis/name_entry.h"
#include "content/lorvantis/motions.h"
#include "content/lorvantis/nv1_screens.h"
#include "content/lorvantis/object_data.h"
#include "content/lorvantis/screen_pictures.h"
#include "content/lorvantis/screens.h"
#include "content/lorvantis/sequence_data.h"
#include "content/lorvantis/stage_data.h"
#include "content/lorvantis/training_models.h"
#include "content/lorvantis/shell_files.h"
#include "content/lorvantis/sprite_textures.h"
#include "content/lorvantis/stage_textures.h"
#include "content/lorvantis/wave.h"
#include "content/lorvantis/wave_lists.h"
#include "content/lorvantis/plane_colours.h"

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "datagen_lorvantis: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "datagen_lorvantis: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // An argument that starts with "-" is an option, never a folder name: "--help"
  // tells the usage, any other is refused (a folder of that name is "./-name").
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("usage: datagen_lorvantis <folder>\n");
    return 0;
  }
  if (argc != 2 || argv[1][0] == 0 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: datagen_lorvantis <folder>\n");
    return 2;
  }
  std::string folder = argv[1];
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "datagen_lorvantis: cannot make %s: %s\n", folder.c_str(), std::strerror(errno));
    return 1;
  }
  namespace cl = content::lorvantis;
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"LORV.INI", cl::defaultIni()},
      {"MENUS.TXT", cl::defaultMenus()},
      {"S1P.BMP", cl::defaultSight(1)},
      {"S2P.BMP", cl::defaultSight(2)},
      {"lv.hlp", cl::defaultHelp()},
      {"lorv.hlp", cl::patrolHelp()},
      {"SELECT.BMP", cl::selectPicture()},
      {"SIREI.BMP", cl::briefingPicture()},
      {"ENTRY.BMP", cl::entryPicture()},
      {"open320.avi", cl::openingMovie()},
      {"OTHERS.BIN", ""},
      {"OTHER2.BIN", ""},
      {"TEXTBL.BIN", ""},
      {"PALTBL.BIN", ""},
      {"TEXCMN.BIN", cl::writeTextureSet({}).index},
      {"TEXST3B.BIN", cl::writeTextureSet({}).index},
      {"TEXEND1.BIN", cl::writeTextureSet({}).index},
      {"TEXEND2.BIN", cl::writeTextureSet({}).index},
      {"TEXEND3.BIN", cl::writeTextureSet({}).index},
  };
  for (const auto& f : files) {
    if (!writeFile(folder + "/" + f.name, f.bytes)) return 1;
  }
  for (const lorv::WaveListEntry* list : {lorv::kWaveListCommon, lorv::kWaveListStages[0], lorv::kWaveListStages[1],
                                          lorv::kWaveListStages[2], lorv::kWaveListStages[3]}) {
    for (const lorv::WaveListEntry* e = list; (e->word & 0xFF) < 80; ++e) {
      if (!writeFile(folder + "/" + e->fileName, cl::defaultEffect(e->fileName))) return 1;
    }
  }
  content::lorvantis::TextureSpot spots[content::lorvantis::kStageTextures];
  for (int k = 0; k < content::lorvantis::kStageTextures; ++k) {
    const lorv::PlaneTextureSpot& at = lorv::kPlaneTextureSpots[k];
    const lorv::TextureColourRow& row = lorv::kTextureColourRows[k];
    spots[k] = content::lorvantis::TextureSpot{at.offset8, at.offset16, at.width, at.height, row.first, {}};
    for (int i = 0; i < 8; ++i) spots[k].colour[i] = row.colour[i];
  }
  for (int stage = 0; stage < 3; ++stage) {
    const std::string n = std::to_string(stage + 1);
    for (bool sixteen : {false, true}) {
      const std::string tail = sixteen ? "H.BIN" : ".BIN";
      if (!writeFile(folder + "/SCRSTG" + n + tail, cl::writeScrollSet(stage, sixteen, spots))) return 1;
      if (!writeFile(folder + "/SKYSTG" + n + tail, cl::writeSkySet(stage, sixteen))) return 1;
    }
  }
  // The game's own data: fixed text, camera paths, the city of each stage (the attract
  // demo rides the first stage's street), the common models and the pictures.
  std::vector<cl::CameraKey> paths[cl::kStagePaths];
  for (int s = 0; s < cl::kStagePaths; ++s) paths[s] = cl::stagePath(s);
  auto modelSet = [&](const std::string& prefix, const std::vector<cl::Model>& models) {
    const cl::ModelSetFiles f = cl::writeModelSet(models);
    return writeFile(folder + "/" + prefix + "PD.BIN", f.pd) && writeFile(folder + "/" + prefix + "ATTR.BIN", f.attr) &&
           writeFile(folder + "/" + prefix + "POIN.BIN", f.poin) && writeFile(folder + "/" + prefix + "POLY.BIN", f.poly);
  };
  if (!writeFile(folder + "/FIXDATA.BIN", cl::defaultFixData())) return 1;
  if (!writeFile(folder + "/OPTION.BIN", cl::defaultOptionData())) return 1;
  // patrolnv's screen files and screen-picture sets.
  if (!writeFile(folder + "/SCRZELK.BIN", cl::defaultScreenZelk())) return 1;
  if (!writeFile(folder + "/SCRSEL.BIN", cl::defaultScreenSelect())) return 1;
  if (!writeFile(folder + "/SCRTIT.BIN", cl::defaultScreenTitle())) return 1;
  for (const char* name : {"PCTCMN.BIN", "PCTSEL.BIN", "PCTADV2.BIN", "PCTTRAN.BIN"}) {
    if (!writeFile(folder + "/" + name, cl::defaultPictureSet(name))) return 1;
  }
  if (!writeFile(folder + "/CAMDATA.BIN", cl::writeCameraData(paths))) return 1;
  std::vector<cl::Model> common = cl::commonModels();
  cl::addActorModels(common);
  if (!modelSet("CMN_", common)) return 1;
  if (!modelSet("SEL_", cl::selectModels())) return 1;
  if (!modelSet("NAME", cl::nameEntryModels())) return 1;
  if (!modelSet("ORG_", cl::trainingSetModels())) return 1;
  // The texture sets of the screens' sprites and of the stages.
  const struct {
    const char* index;
    const char* texels;
    std::vector<cl::SpriteTexture> textures;
  } textureSets[] = {{"TEXSEL.BIN", "SEL", cl::selectTextures()},
                     {"TEXORG.BIN", "ORG", cl::trainingSetTextures()},
                     {"TEXNAME.BIN", "NAME", cl::nameEntryTextures()},
                     {"TEXSTG1.BIN", "STG1", cl::stageTextures(0)},
                     {"TEXSTG2.BIN", "STG2", cl::stageTextures(1)},
                     {"TEXSTG3.BIN", "STG3", cl::stageTextures(2)},
                     {"TEXADV2.BIN", "ADV2", cl::stageTextures(0)},  // the attract rides the first stage
                     {"TEXADVE.BIN", "ADV2", cl::stageTextures(0)},
                     {"TEXADV1.BIN", "ADV1", cl::openingTextures()},
                     {"TEXENDC.BIN", "END1", cl::endingTextures()},
                     {"TEXENDC.BIN", "END2", cl::endingTextures()},
                     {"TEXENDC.BIN", "END3", cl::endingTextures()}};
  for (const auto& t : textureSets) {
    const cl::TextureSetFiles f = cl::writeTextureSet(t.textures);
    if (!writeFile(folder + "/" + t.index, f.index) || !writeFile(folder + "/" + t.texels + ".TEX", f.texels8) ||
        !writeFile(folder + "/" + t.texels + "_16.TEX", f.texels16)) {
      return 1;
    }
  }
  for (int m = 0; m < cl::kMotionFiles; ++m) {
    if (!writeFile(folder + "/" + cl::kMotionFileNames[m], cl::writeMotionFile(m))) return 1;
  }
  for (int s = 0; s < cl::kStagePaths; ++s) {
    const cl::City city = cl::stageCity(s);
    const std::string n = std::to_string(s + 1);
    // The stage objects and the boss of the stage, then the city.
    std::vector<cl::Model> set = cl::objectSetModels(s);
    cl::addBossModels(s, set);
    set.insert(set.end(), city.models.begin(), city.models.end());
    if (!modelSet("STG" + n, set)) return 1;
    // The boss fight of the third stage loads the boss scene's set (SKAR) over the
    // stage's: the same models, so that every scenery record and stage object keeps its
    // model, and the stage's textures, whose texels the loader puts first.
    if (s == 2) {
      const cl::TextureSetFiles stage = cl::writeTextureSet(cl::stageTextures(2));
      if (!modelSet("SKAR", set) || !writeFile(folder + "/TEXSKAR.BIN", stage.index) ||
          !writeFile(folder + "/SKAR.TEX", "") || !writeFile(folder + "/SKAR_16.TEX", "") || !modelSet("ST3B", {})) {
        return 1;
      }
    }
    if (!writeFile(folder + "/SCNTBL" + n + ".BIN", cl::writeSceneryFile(city.scenery))) return 1;
    if (s == 0 && !(modelSet("ADV2", set) && writeFile(folder + "/SCNADV2.BIN", cl::writeSceneryFile(city.scenery)))) {
      return 1;
    }
  }
  // The scripted sequences: the opening's set (data set 5) and the ending's common set
  // with each stage's own, and their streets.
  if (!modelSet("ADV1", cl::openingModels()) ||
      !writeFile(folder + "/SCNADV1.BIN", cl::writeSceneryFile(cl::openingScenery())) ||
      !modelSet("ENDC", cl::endingCommonModels())) {
    return 1;
  }
  for (int s = 0; s < cl::kEndingStages; ++s) {
    const std::string n = std::to_string(s + 1);
    if (!modelSet("END" + n, cl::endingStageModels(s)) ||
        !writeFile(folder + "/SCNEND" + n + ".BIN", cl::writeSceneryFile(cl::endingScenery(s)))) {
      return 1;
    }
  }
  if (!writeFile(folder + "/ZELK.BMP", cl::logoPicture(0)) || !writeFile(folder + "/KR7.BMP", cl::logoPicture(1)) ||
      !writeFile(folder + "/TITLE.BMP", cl::titlePicture())) {
    return 1;
  }
  // The game CD's audio tracks.
  const std::string cd = folder + "/cd";
  if (mkdir(cd.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "datagen_lorvantis: cannot make %s: %s\n", cd.c_str(), std::strerror(errno));
    return 1;
  }
  for (const content::formats::CdTrack& t : cl::cdTracks()) {
    if (!writeFile(cd + "/" + content::formats::cdTrackFileName(t.number), t.file)) return 1;
  }
  return 0;
}
