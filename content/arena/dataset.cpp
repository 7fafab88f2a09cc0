#include "content/arena/dataset.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "content/arena/fighter_art.h"
#include "content/arena/media.h"
#include "content/arena/menu_art.h"
#include "content/arena/moveset.h"
#include "content/arena/ring_art.h"
#include "content/arena/pc_overlay_art.h"
#include "content/arena/screens.h"
#include "content/arena/select_art.h"

namespace content::arena {

namespace {

// The file codes of the characters' F and P files (SRO's carry NIN).
const char* const kFileCodes[kCharacterCount] = {"RNK", "NIN", "HOL", "TAV", "DNR", "LNN", "OSK", "VUN", "ZEK"};

// A byte pattern that differs per file and position.
// NINT_SCL.BIN: where the menu cell map of plane memory lies in it (32 rows of
// 64 cells of 4 bytes).
constexpr uint32_t kNintMenuMap = 0x10000, kNintMenuMapBytes = 32 * 64 * 4;

Bytes pattern(uint32_t bytes, uint32_t seed) {
  Bytes b(bytes);
  uint32_t x = seed * 2654435761u + 1;
  for (uint32_t i = 0; i < bytes; ++i) {
    x = x * 1103515245u + 12345u;
    b[i] = static_cast<uint8_t>(x >> 16);
  }
  return b;
}

// A short tag at the start of a file: its name, so a loaded buffer tells which
// file it came from.
void tag(Bytes& image, const std::string& name) {
  for (size_t i = 0; i < name.size() && i < image.size(); ++i) image[i] = static_cast<uint8_t>(name[i]);
}

std::string modelName(int set, int slot) {
  int c = slot % kCharacterCount;
  int variant = slot / kCharacterCount;
  if (c == kBossCharacter) return "P_ZEK0.BIN";
  return std::string(set ? "P1" : "P_") + kFileCodes[c] + (variant ? "1" : "0") + ".BIN";
}

std::string fdataName(int set, int slot) {
  int c = slot % kCharacterCount;
  int variant = slot / kCharacterCount;
  if (c == kBossCharacter) return set ? "F1RNK0.BIN" : "F_RNK0.BIN";
  return std::string(set ? "F1" : "F_") + kFileCodes[c] + (variant ? "1" : "0") + ".BIN";
}

std::string textureName(int set, int slot) {
  int c = slot % kCharacterCount;
  int variant = slot / kCharacterCount;
  if (c == kBossCharacter) return variant ? "TEX_ZEK2.BIN" : "TEX_ZEK.BIN";
  return std::string(set ? "TEX1" : "TEX_") + kCharacterCodes[c] + (variant ? "2" : "") + ".BIN";
}

}  // namespace

Bytes makeMotionFile(int character) {
  const MotionLayoutTable* t = g_MotionLayouts;
  const LayoutPair* list = character < 0 ? t->common : t->perCharacter[character];
  // Each record as the move set authored it (a number without a motion of its
  // own stays zero-filled in its room).
  return writeMotionFile(list, [&](int slot, int) { return builtinMotionImage(slot); });
}

Bytes makeModelFile(int set, int slot) { return makeFighterModelFile(set, slot); }

Bytes makeTexturePack(int set, int slot) { return makeFighterTexturePack(set, slot); }

Bytes makeStageTexture(int stage) { return makeRingTexture(stage); }

Bytes makeFData(int set, int slot) {
  Bytes image(0xC000, 0);
  tag(image, fdataName(set, slot));
  return fileFromImage(std::move(image));
}

std::vector<uint32_t> selectImageSizes() {
  // Table 1 (78 images), then table 2 (51 images): width x height bytes each.
  struct Run {
    int count;
    uint32_t bytes;
  };
  const Run runs[] = {
      {1, 3072},  {1, 1},     {1, 28672}, {8, 39936}, {13, 46176}, {6, 1},     {1, 47700},
      {1, 6144},  {5, 7488},  {8, 4096},  {10, 512},  {23, 1},     {8, 12544}, {4, 14400},
      {5, 18496}, {6, 14400}, {4, 4992},  {7, 12544}, {5, 16384},  {4, 12544}, {4, 14400},
      {4, 4992},
  };
  std::vector<uint32_t> sizes;
  for (const Run& r : runs) sizes.insert(sizes.end(), static_cast<size_t>(r.count), r.bytes);
  return sizes;
}

Bytes makeSelectData() {
  Bytes out;
  uint32_t n = 0;
  for (uint32_t size : selectImageSizes()) {
    // Each image a band of one colour per 64 bytes, in the select palette's range.
    for (uint32_t i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(10 + ((n * 17 + i / 64) % 200)));
    ++n;
  }
  return out;
}

std::vector<DataFile> makeDataSet() {
  std::vector<DataFile> files;
  auto add = [&](const std::string& name, Bytes bytes) { files.push_back({name, std::move(bytes)}); };

  // Start-up: the texture-table characters (16 characters of 16 x 16, 4 bits a
  // texel, in sprite memory from 0x20000) and their packed list.
  Bytes chars(16 * 128);
  std::vector<SpriteEntry> entries;
  for (int c = 0; c < 16; ++c) {
    for (int i = 0; i < 128; ++i) {
      int row = i / 8;
      uint8_t nibble = static_cast<uint8_t>(1 + ((c + row / 4) % 15));
      chars[static_cast<size_t>(c * 128 + i)] = static_cast<uint8_t>(nibble << 4 | nibble);
    }
    entries.push_back({c, 16, 16, 0x20000u + 128u * static_cast<uint32_t>(c)});
  }
  // Then the name entry's 32 letters as characters 16-47, first in the list:
  // a stage's set-up converts only the list's first 46 characters at full size
  // (the rest at half size, as the stage's own), so the letters keep theirs.
  std::vector<SpriteEntry> letters;
  for (int k = 0; k < 32; ++k) {
    const Bytes letter = ringLetterCharacter(k);
    const uint32_t at = static_cast<uint32_t>(chars.size());
    chars.insert(chars.end(), letter.begin(), letter.end());
    letters.push_back({kRingLetterCharacter + k, kRingLetterSize, kRingLetterSize, 0x20000u + at});
  }
  entries.insert(entries.begin(), letters.begin(), letters.end());
  add("TEXTURE.BIN", chars);
  add("TEX_TABL.BIN", writeSpriteTable(entries));
  add("RAW_J.BIN", makeRawTableFile());
  add("RING.BIN", fileFromImage(makeRingImage()));
  add("MOT__COM.BIN", makeMotionFile(-1));

  // Scroll screens: the common screen file with every fixed screen element, the
  // select and stage screens; patterns of this build's own for the title's.
  auto scroll = [&](const std::string& name, uint32_t bytes, uint32_t seed) {
    Bytes image = pattern(bytes, seed);
    tag(image, name);
    add(name, fileFromImage(image));
  };
  add("SCL_PVX.BIN", makeCommonScreenFile());
  scroll("TITLESCL.BIN", 0x40000, 3);
  add("SELE_SCL.BIN", makeSelectScrollFile());
  // The certification screen's scroll lies over plane memory from 0, the menu
  // cell map at 0x10000 among it. The screen blanks the map's first 44
  // columns; the text layer draws 50, so the rest of the map's rows hold blank
  // cells (0x40 bytes: every cell has the skip bit 0x4000, in either byte
  // order), not pattern bytes that would draw as stray pixels at the right edge.
  {
    Bytes image = pattern(0x58000, 5);
    std::fill(image.begin() + kNintMenuMap, image.begin() + kNintMenuMap + kNintMenuMapBytes, 0x40);
    tag(image, "NINT_SCL.BIN");
    add("NINT_SCL.BIN", fileFromImage(image));
  }
  for (int s = 1; s <= 9; ++s) add("ST" + std::to_string(s) + "_SCL.BIN", makeStageScrollFile(s));
  for (int s = 1; s <= 8; ++s) add("ST" + std::to_string(s) + "_STG.BIN", makeStageTexture(s));
  add("SELECT.BIN", makeSelectSprites());

  // Fighters: motions by character; models, textures and F files by model set
  // and slot (the boss's shared files once).
  for (int c = 0; c < kCharacterCount; ++c) add(std::string("MOT_") + kCharacterCodes[c] + ".BIN", makeMotionFile(c));
  for (int set = 0; set < 2; ++set) {
    for (int slot = 0; slot < kModelSlotCount; ++slot) {
      auto have = [&](const std::string& name) {
        for (const DataFile& f : files) {
          if (f.name == name) return true;
        }
        return false;
      };
      if (!have(modelName(set, slot))) add(modelName(set, slot), makeModelFile(set, slot));
      if (!have(textureName(set, slot))) add(textureName(set, slot), makeTexturePack(set, slot));
      if (!have(fdataName(set, slot))) add(fdataName(set, slot), makeFData(set, slot));
    }
  }

  // Sound banks, stage panoramas, pictures and logos.
  for (MediaFile& f : makeSoundBanks()) add(f.name, std::move(f.bytes));
  for (MediaFile& f : makePictures()) add(f.name, std::move(f.bytes));
  // The PC overlays' picture files.
  add("rank_asc.bin", writeRankGlyphSheet());
  add("rankdata.bin", writeRankPictures());
  add("enddata.bin", writeEndPictures());
  // The menu graphics, the team battle's and the certification's pictures.
  add("VS_CG.BIN", makeVsCgFile());
  add("teamdata.bin", makeTeamDataFile());
  add("danidata.bin", makeDaniDataFile());
  return files;
}

bool writeDataSet(const std::string& folder, std::string* error) {
  for (const DataFile& f : makeDataSet()) {
    if (f.bytes.empty()) {
      if (error) *error = "no content for " + f.name;
      return false;
    }
    std::string path = folder + "/" + f.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
    out.close();
    if (!out) {
      if (error) *error = "cannot write " + path;
      return false;
    }
  }
  return true;
}

}  // namespace content::arena
