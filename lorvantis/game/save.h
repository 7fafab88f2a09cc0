// The save file Lorv.dat in the current folder: the options, both players' gun
// settings, the ranking, the unlock level and the other flags, the play statistics,
// the input-device record and the display settings. The live settings below are what
// the game reads; the file is a copy of them, read once at start-up and written at the
// end of every game, when the options are left and when a ranking is stored; never
// during netplay. Each build has its own form of the file (`patrol` 276 bytes with a
// spare byte and the device record, `patrolnv` 249 packed bytes with the pad set-up
// record); a file of the other form is not taken.
#pragma once

#include <cstdint>

#include "lorvantis/front/game.h"

namespace lorv {

struct OptionBytes {
  uint8_t difficulty;  // 0-8
  int8_t continues;    // 0 no credit, negative free play
  uint8_t sight;       // 0 on, 1 off
  uint8_t audio;       // 0 stereo, 1 mono
};
extern OptionBytes g_Options;

struct RankingEntry {
  uint32_t score;
  uint8_t letters[3];  // letter codes 0-29
  uint8_t spare;
};
static_assert(sizeof(RankingEntry) == 8);
constexpr int kRankingEntries = 10;
extern RankingEntry g_Ranking[kRankingEntries];

struct Bookkeeping {
  uint32_t games;
  uint32_t totalFrames;
  uint32_t kept;
  uint32_t longestFrames;
  uint32_t shortestFrames;  // 0 = none yet
  uint16_t player1Games;
  uint16_t player2Games;
  uint16_t highestPoint;
  uint16_t lowestPoint;     // 0 = none yet
};
static_assert(sizeof(Bookkeeping) == 28);
extern Bookkeeping g_Bookkeeping;

// What only the NV1 build keeps in its file: the pad set-up record of its device
// dialog and three display values.
struct NvSaveExtras {
  uint8_t padSetup[88];
  uint32_t spriteDetail;
  uint32_t backgroundDetail;
  uint32_t movieSize;  // 7 = 320 x 200, 8 = 640 x 400
};
extern NvSaveExtras g_NvSaveExtras;
extern const NvSaveExtras kDefaultNvSaveExtras;
extern const GunBlock kDefaultGunBlock;

constexpr uint32_t kSaveBytes = 276;
constexpr uint32_t kNvSaveBytes = 249;
constexpr uint32_t kSaveMaxBytes = kSaveBytes;
extern const char* const kSaveFileName;    // ".\Lorv.dat"
extern const char* const kSaveBackupName;  // a file that was not taken is kept here
extern const char* const kSaveTempName;    // a new file is written here, then put in place

// The image of the live settings in the form of the build in force (g_GameBuild), with
// its checksum; returns its size.
uint32_t Sav_BuildImage(uint8_t* out);
// The built-in defaults in the same form (checksum 0), the language byte 0 when the
// ini chose Japanese.
uint32_t Sav_DefaultImage(uint8_t* out);
uint32_t Sav_ImageBytes();
// Copies an image of the build's form into the live settings (not applied to the
// devices or the display).
void Sav_Apply(const uint8_t* image);
// Keeps every saved value inside the range the game uses it in.
void Sav_CheckLive();
uint32_t Sav_ByteSum(const uint8_t* bytes, uint32_t count);
// Whether an image read from the file is one to take: the build's size and the sum.
bool Sav_ImageValid(const uint8_t* image, uint32_t bytes);

int32_t Sav_Read();
// The write proper: 0 done; 1 not written (the old file stays as it was).
int32_t Sav_WriteFile();
// The image netplay keeps aside (with its checksum), in the build's form.
extern uint8_t g_KeptSave[kSaveMaxBytes];
// The result of the last write attempt (0 written or nothing to do, 1 failed).
extern int32_t g_SaveWriteFailed;

void Sav_UpdateBookkeeping();
void Sav_CountGame();
void Sav_CountPlayerGame(uint8_t number);

}  // namespace lorv
