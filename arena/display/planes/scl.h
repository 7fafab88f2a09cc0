// The console's background-plane library as the translated game calls it: the
// register shadows and their per-frame commit, the screen configuration setters,
// the rotating plane (plane 1) and the plane-8 background scroll.
//
// The hardware itself is three memory images (arena/machine/video_memory.h):
// ColorRam, PlaneMemory and SclRegisterImage. The library edits SclShadow, a
// copy of the register file at the same offsets, and Scl_FlushRegisters copies
// it into the image once per drawn frame (at the end of the vertical-blank work):
//   - groups C1-C5 (0x00-0xdf) go together while SclCommitState is 1; a setter
//     requests that (0 -> 1), Scl_Open withdraws a request not yet carried out
//     and Scl_Close makes it again, so a change bracketed by Open/Close is
//     committed whole;
//   - groups D0-D5 (0xe0-0x11f) each go when their bit of SclDirtyBits is set.
//
// Plane flags: 1 and 2 the rotation planes (parameter sets A and B), 4, 8, 16,
// 32 the cell planes (4 and 8 with 16.16 scroll and zoom, 16 and 32 with integer
// scroll), 0x80 an alias of plane 8 in priority calls, 0x100 << n sprite field n.
//
// Of all this the PC frame reads only the plane-8 scroll in the image (0x80,
// 0x84), the plane-4 cell map at PlaneMemory + 0x10000 with its patterns, and
// ColorRam; the rest is kept so that the translated code finds what it wrote.
//
// The library lives in three files: the images, the shadows and their commit in
// scl_shadow.cpp, the screen configuration in scl_config.cpp, the rotating
// plane in scl_rotation.cpp.
#pragma once

#include <cstdint>

#include "arena/machine/video_memory.h"

namespace arena {

// --- Plane flags ---------------------------------------------------------------------------
constexpr uint32_t kSclPlaneA = 1;
constexpr uint32_t kSclPlaneB = 2;
constexpr uint32_t kSclPlane4 = 4;
constexpr uint32_t kSclPlane8 = 8;
constexpr uint32_t kSclPlane16 = 16;
constexpr uint32_t kSclPlane32 = 32;
constexpr uint32_t kSclPlane8Alias = 0x80;
constexpr uint32_t kSclSpriteField0 = 0x100;  // sprite field n is 0x100 << n

// --- Register offsets (image and shadow) ---------------------------------------------------
// C1
constexpr uint32_t kSclMemoryControl = 0x0E;  // bits 12-13 colour-RAM mode, 15 coefficients in ColorRam
constexpr uint32_t kSclCycleWords = 0x10;     // eight access-cycle words
constexpr uint32_t kSclPlaneEnable = 0x20;
// C2
constexpr uint32_t kSclCharControl = 0x28;     // two words
constexpr uint32_t kSclPatternName4 = 0x30;    // planes 4, 8, 16, 32, rotation: 0x30-0x38
constexpr uint32_t kSclPlaneSize = 0x3A;
constexpr uint32_t kSclMapOffsetCell = 0x3C;
constexpr uint32_t kSclMapOffsetRot = 0x3E;
constexpr uint32_t kSclMapWords4 = 0x40;       // two words a cell plane: 0x40, 0x44, 0x48, 0x4c
constexpr uint32_t kSclMapWordsRotA = 0x50;    // eight words
constexpr uint32_t kSclMapWordsRotB = 0x60;    // eight words
// C3
constexpr uint32_t kSclPlane4ScrollX = 0x70;  // 16.16
constexpr uint32_t kSclPlane4ScrollY = 0x74;
constexpr uint32_t kSclPlane4ZoomX = 0x78;    // 16.16 zoom steps
constexpr uint32_t kSclPlane4ZoomY = 0x7C;
constexpr uint32_t kSclPlane8ZoomX = 0x88;
constexpr uint32_t kSclPlane8ZoomY = 0x8C;
constexpr uint32_t kSclPlane16ScrollX = 0x90;  // integers
constexpr uint32_t kSclPlane16ScrollY = 0x92;
constexpr uint32_t kSclPlane32ScrollX = 0x94;
constexpr uint32_t kSclPlane32ScrollY = 0x96;
constexpr uint32_t kSclBackColorTable = 0xAC;  // 32-bit: table offset / 2, bit 31 one colour per line
// C4
constexpr uint32_t kSclRotationControl = 0xB0;
constexpr uint32_t kSclCoefControl = 0xB4;   // low byte set A, high byte set B
constexpr uint32_t kSclCoefTableBank = 0xB6;  // low byte set A's bank, high byte set B's
constexpr uint32_t kSclRotationTable = 0xBC;  // 32-bit
// D0-D2
constexpr uint32_t kSclSpriteControl = 0xE0;
constexpr uint32_t kSclColorCalcControl = 0xEC;
constexpr uint32_t kSclSpritePriority = 0xF0;  // four words, two fields each
constexpr uint32_t kSclPlanePriority = 0xF8;   // three words

// One shadow group: its place in the image and how it is committed.
struct SclShadowGroup {
  uint16_t offset;
  uint16_t bytes;
  int8_t dirtyBit;  // -1: committed with the commit state
};
extern const SclShadowGroup SclShadowGroups[11];

// --- Library state ----------------------------------------------------------------------------
// The plane selected by the last Scl_Open.
extern uint32_t SclOpenPlane;
// Line count (224, 240, 256, 448, 480 or 512) and dot width (320, 352, 640 or
// 704) as Scl_SetDisplayMode last set them.
extern uint16_t SclLineCount;
extern uint16_t SclDotWidth;

// --- Register shadows and commit ----------------------------------------------------------------
void Scl_Init();
int Scl_ResetRegisterShadows();  // previous SclCommitState
void Scl_ResetDirtyGroups();
void Scl_Open(uint32_t plane);
int Scl_Close();  // previous SclCommitState
void Scl_MoveTo(int32_t x, int32_t y, int32_t z);
void Scl_SetScale(int32_t scaleX, int32_t scaleY);
int Scl_SetColorRamMode(int32_t mode);  // previous SclCommitState
int Scl_GetColorRamMode();
void Scl_FlushRegisters();
void Scl_CommitShadows();
void Scl_FlushDirtyGroups();
// `bytes` / 2 16-bit words.
void Scl_CopyWords(uint8_t* destination, const uint8_t* source, uint32_t bytes);
void Scl_ClearWorkTables();
void Scl_ClearDisplayMemory();
// Requests a commit: SclCommitState 0 becomes 1.
void Scl_RequestCommit();
// Whether `bytes` bytes from `destination` lie wholly inside PlaneMemory or
// ColorRam: the library copies its tables only to such places, so that a
// configuration that points elsewhere writes nothing.
bool Scl_FitsImages(const uint8_t* destination, uint32_t bytes);

// The polygon command template copied by Draw_CopyCommandTemplates, and where.
constexpr uint32_t kSclPolygonTemplate = 0xA6040;  // WorkRam
void Draw_CopyCommandTemplates();

// --- Screen configuration ------------------------------------------------------------------------
// The plane configuration record (built by the caller, encoded by
// Scl_SetPlaneConfig).
struct SclPlaneConfig {
  uint8_t enable;      // 1 = shown
  uint8_t charSize;    // 1 = characters of 2 x 2 cells
  uint8_t entrySize;   // 1 = one 16-bit word per map entry, 0 = two
  uint8_t planeSize;   // 0-3
  uint8_t bitmapSize;  // 0-3
  uint8_t colorCount;  // 0-7
  uint8_t bitmapFlag;
  uint8_t screenOver;  // rotation plane, 0-3
  uint8_t nameBit14;
  uint16_t nameBits;  // low 14 bits of the pattern-name control word
  uint32_t maps[16];  // native addresses inside PlaneMemory
};

// The memory configuration record (Scl_SetMemoryConfig).
struct SclMemoryConfig {
  uint32_t coefOffsetA;  // coefficient table of set A in PlaneMemory
  uint32_t coefOffsetB;
  uint8_t split1;  // split flag of the first plane-memory half
  uint8_t split2;
  uint8_t bankUse[4];  // 0 none, 1 coefficients, 2 maps, 3 patterns, 4 set B's coefficients
  uint8_t coefInColorRam;
};

int Scl_SetDisplayMode(uint8_t interlace, uint8_t lineCode, uint8_t widthCode);  // previous state
// The WorkRam word that Scl_SetDisplayMode sets to 1 for 352- and 704-dot modes.
constexpr uint32_t kSclWideFlag = 0x324;
int Scl_SetPriority(uint32_t flags, int32_t value);  // the last word written
void Scl_SetSpriteControl(uint8_t type, uint8_t bit5, uint8_t bit4);
void Scl_SetBackColor(uint8_t* address, uint32_t count, const uint16_t* colours);
void Scl_SetCyclePatterns(const uint16_t* words);
void Scl_ClearPlaneConfig(SclPlaneConfig* config);
void Scl_SetPlaneConfig(uint32_t plane, const SclPlaneConfig* config);
void Scl_ClearMemoryConfig(SclMemoryConfig* config);
void Scl_SetMemoryConfig(const SclMemoryConfig* config);
void Scl_InitSpriteScreen();
void Scl_InitDisplay();
void Scl_PresetPlanesB();
void Scl_ResetCaptionFlags();

// The PC caption overlay's request words, cleared by Scl_ResetCaptionFlags: four
// mode-caption flags (set by the mode-select, ranking and ending screens) and
// fourteen match-caption words.
extern uint32_t g_PcModeCaptionFlags[4];
extern uint32_t g_PcMatchCaptionWords[14];

// --- Rotating plane and background scroll ----------------------------------------------------------
// The rotation parameter set in its hardware layout (copied whole into the
// rotation-parameter table in PlaneMemory). 16.16 values unless marked.
struct SclRotationSet {
  int32_t startX, startY, startZ;  // screen start
  int32_t lineStepX, lineStepY;    // start steps per line
  int32_t dotStepX, dotStepY;      // steps per dot
  int32_t ma, mb, mc, md, me, mf;  // matrix terms
  int16_t px, py, pz;              // viewpoint (integers)
  int16_t reserved1;
  int16_t cx, cy, cz;  // rotation centre (integers)
  int16_t reserved2;
  int32_t mx, my;  // screen shift
  int32_t kx, ky;  // scale
  int32_t coefStart, coefLineStep, coefDotStep;
  uint8_t reserved3[32];
};
static_assert(sizeof(SclRotationSet) == 128);

constexpr int kSclCoefLines = 224;
// One entry of the two-entry coefficient buffer: the set and the line
// coefficients computed for one pass (0x8000 = the line is not drawn).
struct SclRotationBuffer {
  SclRotationSet set;
  uint16_t lines[kSclCoefLines];
  uint8_t reserved[0x668 - 128 - 2 * kSclCoefLines];
};
static_assert(sizeof(SclRotationBuffer) == 0x668);

// What the library keeps of each set beside its hardware record.
struct SclRotationExtra {
  int32_t screenCentreX, screenCentreY;  // 16.16
  int32_t angle;                         // 16.16 degrees, 0 to 360.0
  int32_t accumulator;                   // change accumulator
  uint32_t coefOffset;                   // coefficient table offset in PlaneMemory
  uint8_t* coefDestination;              // nullptr = none
  int32_t coefDepth;
  uint16_t coefMode;
};

struct SclRotationState {
  SclRotationSet sets[2];  // A (plane 1) and B, consecutive
  SclRotationExtra extra[2];
  uint8_t* tableDestination;  // the rotation-parameter table in PlaneMemory
  uint32_t mode;              // 1 = set A copied, 2 = both; 0xff at reset (none)
  uint32_t useFlags[2];       // which sets plane 1 uses (from Scl_SetupRotation)
  SclRotationBuffer buffers[2];
  uint32_t bufferIndex;  // 0 or 1
  uint32_t pending;      // a computed coefficient table waits for its upload
};
extern SclRotationState SclRotation;

// The floor distance (16.16) of the rotating background, set by the scene steps;
// Scl_ComputeRotationLines divides 0x20000 by it when it is not 0.
extern int32_t SclFloorDistance;

// Angles in 16.16 degrees (360.0 = 0x1680000).
constexpr int32_t kSclDeg90 = 0x5A0000;
constexpr int32_t kSclDeg180 = 0xB40000;
constexpr int32_t kSclDeg270 = 0x10E0000;
constexpr int32_t kSclDeg360 = 0x1680000;

int32_t Scl_SinDeg(int32_t angle);
int32_t Scl_CosDeg(int32_t angle);
// 0, or 2 when the flags are refused (nothing changes then).
int Scl_SetupRotation(uint8_t* table, uint32_t mode, uint32_t plane1Flag, uint32_t plane2Flag);
void Scl_ResetRotationState();
void Scl_SetRotationViewpoint(int32_t px, int32_t py, int32_t pz);
void Scl_SetRotationCentre(int32_t cx, int32_t cy, int32_t cz);
void Scl_SetRotationScreenCentre(uint16_t x, uint16_t y);
void Scl_ResetRotation(int32_t a, int32_t b, int32_t c, int32_t mode);
void Scl_RotateZ(int32_t step);
void Scl_ComputeRotationLines();
void Scl_UploadRotationTables();
void Scl_PanoramaScrollTask();  // task row 14
// Translated: r4 the step, r14 the select cursor task record (+32 x, +36 y).
void Scl_ScrollSelectBackground();

// WorkRam words of the scroll and rotation work (image offsets).
constexpr uint32_t kSclViewMatrix = 0x9D810;  // twelve 16.16 words
constexpr uint32_t kSclCameraAngleV = 0x9EF00;
constexpr uint32_t kSclCameraAngleH = 0x9EF04;
constexpr uint32_t kSclCameraX = 0x9EF0C;
constexpr uint32_t kSclCameraY = 0x9EF10;
constexpr uint32_t kSclCameraZ = 0x9EF14;
constexpr uint32_t kSclPanoDelayH1 = 0x9EF18;
constexpr uint32_t kSclPanoDelayH2 = 0x9EF20;
constexpr uint32_t kSclPanoDelayV1 = 0x9EF28;
constexpr uint32_t kSclPanoDelayV2 = 0x9EF24;
constexpr uint32_t kSclPanoLastX = 0xFF510;
constexpr uint32_t kSclPanoLastY = 0xFF514;
// PlaneMemory: the two line-scroll words of the select screen.
constexpr uint32_t kSclSelectLineScroll1 = 0x5A004;
constexpr uint32_t kSclSelectLineScroll2 = 0x5A008;

// Test support: the plane images (machine/video_memory.h) back to zero and the
// display library's state as at program start.
void VideoMemory_ResetForTests();

}  // namespace arena
