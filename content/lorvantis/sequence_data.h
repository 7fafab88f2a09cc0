// This build's own content of the light-gun game's two scripted sequences, the
// attract opening (sequence 0) and the ending (sequence 1): each scene's camera key
// and last frame, the people of each scene (spawn entries whose script is a motion
// list) and the ending's staff pages; and the models the sequences draw by number
// (the data set's props: the cash truck, the cars, the patrol car with its beacon,
// the gate arm, the close-up heads), with the scenery of the two sets of streets.
//
// Reached through one pointer (g_SequenceData) so that a test can put its own tables
// in place.
#pragma once

#include <cstdint>
#include <vector>

#include "content/lorvantis/models.h"
#include "content/lorvantis/spawn_data.h"
#include "content/lorvantis/sprite_textures.h"
#include "content/lorvantis/stage_data.h"

namespace content::lorvantis {

constexpr int kSequences = 2;
constexpr int kOpeningScenes = 10;
constexpr int kEndingScenes = 7;
constexpr int kSequenceScenesMax = 10;
constexpr int kEndingStages = 3;
constexpr int kStaffPages = 9;

// A scene's camera key: position, pitch (about X) and yaw (about Y).
struct SequenceKey {
  float x, y, z;
  int16_t pitch, yaw;
};

// A staff page: the frames it shows and clears at (-1: never), the map cell of its
// first character and its lines (at most 4, each at most 36 characters, upper case,
// digits and the text glyphs' punctuation).
constexpr int kStaffLinesMax = 4;
constexpr int kStaffColumnsMax = 36;
struct StaffPage {
  int16_t showFrame;
  int16_t clearFrame;
  uint16_t cell;
  const char* lines[kStaffLinesMax];  // null past the last line
};

struct SequenceData {
  const SequenceKey* keys[kSequences];      // per scene
  const int16_t* endFrames[kSequences];     // per scene: the scene's last sequence frame
  int32_t lastScene[kSequences];
  uint32_t beaconModels[kSequences][4];
  float beaconHeight[2];                    // by beacon number
  // The people of each scene: lists of spawn entries ended by a kind of 0xFF. The
  // entry's script is a motion list: the 4-byte script header, then 16-bit motion
  // numbers ended by -1. The ending has one table per stage just played.
  const SpawnEntry* const* openingActors;                // kOpeningScenes lists
  const SpawnEntry* const* endingActors[kEndingStages];  // kEndingScenes lists each
  const StaffPage* staffPages;                           // kStaffPages
};
extern const SequenceData* g_SequenceData;
const SequenceData& defaultSequenceData();

// --- Models and scenery of the sequences' data sets ------------------------------------------
// Data set 5 (the opening: ADV1) and the ending's common set (ENDC), each a set model
// list from model number 375; the ending's own set per stage (END1-END3) from number
// 1527; and the scenery files SCNADV1.BIN and SCNEND1-3.BIN (one list per scene, the
// sequence's camera key counter choosing it).
std::vector<Model> openingModels();
std::vector<Model> endingCommonModels();
std::vector<Model> endingStageModels(int stage);
std::vector<SceneryList> openingScenery();
std::vector<SceneryList> endingScenery(int stage);
// The sprites' textures: the opening's ranking board (1064-1067 the headings RANKING,
// NAME, RANK, SCORE; 1068-1077 the digits; 1078-1104 the letters A-Z and the full stop)
// and its road (638, 640) in TEXADV1.BIN, and the ending's closing picture (861) and its
// road (724, 718) in TEXENDC.BIN.
std::vector<SpriteTexture> openingTextures();
std::vector<SpriteTexture> endingTextures();

}  // namespace content::lorvantis
