// This build's own motions of the light-gun game's people and the writer of the motion
// files. A motion number 1-116 names a root track (3 floats a frame: the hips'
// offset from the body's base, x to the body's right, y up, z to its back) and a pose
// track (40 joint angles a frame, 16-bit, 65536 a turn) at fixed offsets of one of
// the loaded motion files, and a record of its frame count and events. MOTCMN.BIN
// holds the 54 motions every data set uses; each data-set file (MOTSTG1-3.BIN,
// MOTADV.BIN) holds its own subset of the other 62 at positions the table fixes.
//
// The common motions (what the behaviour scripts and the hit reactions ask for):
//   7 stand, 8 crouch, 9 step out to the right, 12 stand up, 13 duck, 14 pop up and
//   throw, 15 wind up and throw, 16 run, 17 raise the handgun, 18 lean out, 19 side
//   step to the left, 20 stand and look, 21 jump down, 27 panic, 38 knocked back by a
//   hit on the hips, 39 landing on the back, 40 hit on arm A, 42 struck, 43 hit on a
//   leg, 45-47 stagger (start, in the air, fall), 48 slump, 49 an innocent falls, 50
//   hit on the weapon forearm, 52 a leg hit of the second table, 53 thrown back, 54
//   collapse, 55 landing after a flight, 56 landing after a short fall, 57 blown away,
//   58 tumbling, 65 fire from a crouch, 66 fire a long gun, 67 fire the handgun, 68 fire
//   two-handed, 69 raise a long gun, 70 raise a long gun from a crouch, 74 walk, 75 slow
//   walk, 76 walk backwards, 77 look round, 78 stroll, 87 aim from a crouch, 88 lean
//   back, 89 patrol, 90 wave, 93 kneel, 95 duck down, 96 come up, 97 cower, 98 hit on
//   arm B, 99 spin and fall, 101 flee. Every hit reaction ends lying on the ground.
#pragma once

#include <cstdint>
#include <string>

namespace content::lorvantis {

constexpr int kMotionNumbers = 117;  // 0 (no motion) to 116
constexpr int kPoseAngles = 40;
constexpr uint32_t kRootFrameBytes = 12;
constexpr uint32_t kPoseFrameBytes = 80;

// A motion's record: its frame count and its events, three 16-bit words each
// {frame, kind, value}, ended by a frame of -1. Kind 1 plays effect `value`, kind 3 is
// the muzzle flash.
struct MotionInfo {
  int16_t frameCount;
  const int16_t* events;
};
constexpr int16_t kMotionEventSound = 1;
constexpr int16_t kMotionEventFlash = 3;

// Where a motion's tracks lie: in the common file or in the data set's file, at byte
// offsets from the file's start.
enum MotionFile : uint8_t { kMotionNowhere = 0, kMotionInCommon = 1, kMotionInSet = 2 };
struct MotionTrack {
  uint8_t file;
  uint32_t rootOffset;
  uint32_t poseOffset;
};

struct MotionTables {
  const MotionInfo* info;    // kMotionNumbers entries; entry 0 has no frames
  const MotionTrack* track;  // kMotionNumbers entries
};
const MotionTables* motionTables();

// The motion files: 0 MOTCMN.BIN, 1-3 MOTSTG1-3.BIN, 4 MOTADV.BIN.
constexpr int kMotionFiles = 5;
extern const char* const kMotionFileNames[kMotionFiles];
// Which file holds a motion (0 the common one, 1-4 the data-set files), -1 none.
int motionFileOf(int number);
std::string writeMotionFile(int file);

}  // namespace content::lorvantis
