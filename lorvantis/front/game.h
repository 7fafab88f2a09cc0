// What the platform and display side uses of the light-gun game: its routines and
// words, declared here as the platform relies on them and defined by the game (the
// words in lorvantis/game/words.cpp, each routine in the game module of its prefix).
#pragma once

#include <cstdint>

namespace lorv {

// --- Routines -------------------------------------------------------------------------
// One step of the system-mode machine; called once per game step.
void Sys_Dispatch();
// Clears the screen filter and the pause latch, then runs the reset handler of the
// current system mode (Alt+F2, every start and end of netplay).
void Sys_SoftReset();
// Clears the 44-byte game record.
void Plr_ResetGameRecord();
// Resets the file reader, then opens the CD-audio device.
void Ldr_Init();
// Reads Lorv.dat into the live settings image and applies it.
void Sav_LoadAtBoot();
// Writes the live settings image to Lorv.dat (nothing while netplay runs).
void Sav_Write();
// Puts the live settings aside when netplay starts / applies them again when it ends.
void Sav_KeepForNetplay();
void Sav_RestoreAfterNetplay();
// Reads a whole data file into a destination: from the data folder, or from a full
// path (on the game CD).
void Ldr_ReadDataFile(const char* fileName, void* destination);
void Ldr_ReadFileAt(const char* fullPath, void* destination);

// What the NV1 build's window asks of the game: whether a player is in the game, and
// whether the game may be paused now (always in `patrol`); the Debug menu's "Ending
// Start" and the menu command "Initialize Data" (the defaults applied and written).
int32_t Gm_AnyPlayerActive();
int32_t Gm_IsPausableState();
void Gm_StartEnding();
void Sav_InitializeData();

// The rest of what the display side relies on of the game.
struct GunContext;
// Takes the pause request and enters or leaves the game's pause.
void Plr_PauseStep();
// The fixed files and the data sets' loaders.
void Ldr_FixData();
// The buffer Ldr_FixData reads FIXDATA.BIN into: 315,520 bytes of character
// patterns, then 13,440 bytes of block cells.
extern uint8_t g_FixDataBuffer[328960];
void Ldr_ErrorScreen();
void Ldr_CameraData();
void Ldr_ScrollSet();
void Ldr_SkySet();
void Ldr_ModelSetCommon();
void Ldr_ModelSet();
void Ldr_ModelSetSt3b();
void Ldr_EndingModels();
void Ldr_TextureCommon();
void Ldr_TextureSet();
// The current texture set's rows again for the colour depth now set, after its texels
// were reloaded for it: a row's texels start at twice its offset in bytes at 16 bits,
// so a depth change moves every row (patrol; patrolnv's rows do not depend on it).
void Ldr_ReapplyTextureIndex();
void Ldr_TextureSt3b();
void Ldr_EndingTexture();
void Ldr_TextureTable();
// The player's gun block applied to its context (ends with Dev_ApplySettings).
void Opm_ApplyGunSettings(GunContext* context);
// A sound request word: 0xA011ssFF plays effect slot ss.
void Wave_Request(uint32_t request);
// The sight and weapon displays of the HUD.
void Osd_ShowSight(GunContext* context);
void Osd_HideSight(GunContext* context);
void Osd_ClearSightPatterns();
void Osd_ReloadPrompt(GunContext* context, int32_t show);
void Osd_ClearWeaponGauges(GunContext* context);
void Osd_WeaponIcon(GunContext* context);
void Osd_RoundCount(GunContext* context);
void Osd_AmmoGauge0(GunContext* context);
void Osd_AmmoGauge1(GunContext* context);
void Osd_AmmoGauge2(GunContext* context);
void Osd_AmmoGauge3(GunContext* context);
void Osd_AmmoGauge4(GunContext* context);
void Osd_AmmoGauge5(GunContext* context);
// Single-precision maths on 16-bit angles (the table of the matrix stack).
float Mth_Sin(uint16_t angle);
float Mth_Cos(uint16_t angle);
float Mth_Tan(int16_t angle);  // no interpolation; the angle / 16 truncated toward zero
float Mth_MulF(float a, float b);  // a x b
float Mth_DivF(float a, float b);  // b / a

// --- Words ------------------------------------------------------------------------------
// Which build the shared game sources run in, set by the build's shell before
// Loop_Startup: the form of the save file, the reset table and the few screens that
// differ between the builds follow it.
constexpr int32_t kBuildPatrol = 0;
constexpr int32_t kBuildPatrolNv = 1;
extern int32_t g_GameBuild;
extern uint16_t g_SystemMode;
extern uint16_t g_GameMode;
extern uint16_t g_NextGameMode;
extern uint16_t g_SavedSystemMode;  // the mode taken after the boot load list
extern uint32_t g_PlayFrames;       // the game's frame word
extern int8_t g_PauseLatch;         // the saved game mode while paused, 0 otherwise
extern uint8_t g_MovieTurn;         // 1 = the next attract plays the opening movie, not the demo
extern uint32_t g_RandomSeed;
extern uint16_t g_ScreenFilter;     // 0 none, 1 darken, 2 red tint (16-bit output only)
extern uint16_t g_LogoPictureFlag;  // logo screens: not 0 = show the current picture
extern uint8_t g_MirrorMode;        // non-zero while the mirror option is on
// What the loaders last read, recorded for the reloads after a colour-depth change:
// the texture set (0-12), the scroll index and the sky index.
extern int32_t g_TextureSetIndex;
extern int32_t g_ScrollSetIndex;
extern int32_t g_SkySetIndex;

// The data set of the load list last started (0-2 the stages, 3 select, 4 title and
// attract, 5 opening, 6 boss, 7 training, 8-10 endings, 12 name entry).
extern int32_t g_DataSet;
// The stage the title screen's sky comes from (the sky loader writes 0 for data set 4).
extern uint8_t g_TitleStageChoice;
// Counts down while the scene results are shown.
extern uint16_t g_SceneResultsTimer;
// The index of the stage's current scenery list: 0 when a scene starts, advanced when
// the course position reaches the next list's keyframe.
extern uint16_t g_SceneryIndex;
// Frames of the area change still to come (170 when an area ends, counted down by the
// background and the HUD).
extern int16_t g_AreaTransition;

// One keyframe of a stage path (16 bytes in CAMDATA.BIN, little-endian).
struct CameraKeyframe {
  float x, y, z;
  int16_t yaw;    // about the Y axis, 65536 a turn
  int16_t pitch;  // about the X axis
};
static_assert(sizeof(CameraKeyframe) == 16);

// The rail camera. The platform's background reads its position, pitch, yaw, field of
// view and course position (the keyframes taken so far, read unsigned).
struct RailCamera;
using RailModeRoutine = void (*)();
struct RailCamera {
  uint8_t mode;    // 0 path, 1 turn to target, 2 track target, 3 wait, 4 return to path
  uint8_t moving;  // 1 while the camera advances along the path
  float x, y, z;
  int16_t pitch;
  int16_t yaw;
  int16_t roll;
  int16_t fov;        // 5461 on the path
  int16_t targetFov;  // the path mode's field of view
  int16_t fovStep;
  int16_t turnLength;
  int16_t turnCounter;
  int16_t waitCounter;
  const CameraKeyframe* nextKeyframe;
  uint16_t coursePosition;
  uint16_t keyframeCount;
  int16_t pathPitch, pathYaw;
  int16_t pitchStep, yawStep;
  const int16_t* stopTable;  // indexed by the scene counter, ended by -1
  RailModeRoutine modeRoutine;
};
extern RailCamera g_RailCamera;

// The buffers the background data of a data set is read into.
extern uint8_t* g_TextureBuffers[2];  // the main and the second texture buffer

// The game's statistics record; the platform only links the player records to it.
struct PlayerStats;
extern PlayerStats g_PlayerStats;

// The record of the running game (44 bytes). The platform reads the label flag (0:
// the guns and sights do not work, so the weapons do not fire), the stage word and
// the game-screen flag (byte 7).
struct GameRecord {
  uint8_t currentWave;
  uint8_t lockOnCount;
  uint8_t firstLockId;
  uint8_t secondLockId;
  uint8_t playersInGame;
  uint8_t markersFlag;
  uint8_t labelFlag;       // the guns-enabled byte
  uint8_t gameScreenFlag;  // byte 7
  uint8_t shakeCounter;
  uint8_t difficulty;
  int8_t credits;
  uint8_t sightOption;
  uint8_t audioOption;
  int16_t spawnDelay;
  int16_t waveDelay;
  int16_t nextWaveWait;
  int16_t stopKeyframe;
  int16_t stage;
  int16_t area;
  int16_t scene;
  int16_t sceneCounter;
  uint8_t rest[14];
};
static_assert(sizeof(GameRecord) == 44);
extern GameRecord g_GameRecord;

// The flag bytes of the live settings (Lorv.dat byte 116).
struct SaveFlags {
  uint8_t rankingLevel;  // weapon switching needs 2
  uint8_t language;
  uint8_t kept2;
  uint8_t mirror;
  uint8_t kept4;
  uint8_t gunSelect;     // weapon change in the pause screen allowed
  uint8_t kept6;
};
static_assert(sizeof(SaveFlags) == 7);
extern SaveFlags g_SaveFlags;

// A player's gun block of the live option record (14 bytes).
struct GunBlock {
  uint8_t deviceKind;  // the peripheral kind the block was set up for
  uint8_t life;
  uint8_t looseness;   // the shot tolerance, taken as a float
  uint8_t padding;
  uint16_t shootMask;
  uint16_t reloadMask;
  uint16_t speedUpMask;
  int16_t adjustX;
  int16_t adjustY;
};
static_assert(sizeof(GunBlock) == 14);
extern GunBlock g_GunBlocks[2];

}  // namespace lorv
