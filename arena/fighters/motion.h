// The motion decoder: turns the motion record of a fighter's current move into
// the pose of its current frame (root displacement +284..+292 and the 40 joint
// angles +296..+452).
//
// A motion record has 43 channels (0-2 the root displacement, 32-bit 16.16;
// 3-42 the joint angles, 16-bit): 43 kind bytes (0 one value per frame, 1 one
// value, 2-127 that many key values interpolated between key frames), the key
// bitmaps of the keyed channels (((length - 1) >> 3) + 1 bytes each, frame f at
// bit (f - 1) & 7 of byte (f - 1) >> 3), then, from the next multiple of 4, the
// 32-bit values of channels 0-2 and the 16-bit values of channels 3-42. The
// length is the move's (+1384); the record does not store it.
//
// The records are found through the motion pointer table (WorkRamLow +0x99000)
// by move number. A pointer outside the motion area (the first 0x99000 bytes of
// WorkRamLow) means the move has no motion: the fighter is put on its stance
// move, decoded for that frame from move 1's record. Every read of a record is
// kept inside the motion area; a read that would leave it gives 0.
//
// Per-channel state lives in the fighter record, so that playing a move frame by
// frame costs one addition per keyed channel.
#pragma once

#include <cstdint>

namespace arena {

constexpr int kMotionChannels = 43;
constexpr uint32_t kMotionAreaBytes = 0x99000;

// The motion record of move n (native address) as the pointer table holds it, or
// 0 when it lies outside the motion area.
uint32_t Mot_RecordOf(uint32_t move);

// r14 = fighter. Both save r0-r14 on the emulated stack and restore them.
// From start: locate the record of move +64, reset the channel state, decode
// frame +80. Next: decode frame +80 from the state of the last decode.
void Mot_DecodeFromStart();
void Mot_DecodeNext();
// The parts (r14 = fighter).
void Mot_LocateChannels();
void Mot_CountKeys();
void Mot_DecodeChannels();
// The pose layer, then the plain or mirrored copy into the pose fields.
void Mot_OutputPose();
void Mot_WritePose();
void Mot_WritePoseMirrored();

// The output angle i of a mirrored pose from the decoded angles: the source
// angle and the operation (0 copy, 1 negate, 2 0x8000 minus the value).
struct MirrorRule {
  uint8_t source;
  uint8_t op;
};
extern const MirrorRule kMirrorRules[40];

}  // namespace arena
