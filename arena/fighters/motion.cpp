// The motion decoder.
#include "arena/fighters/motion.h"

#include <cstring>

#include "arena/data/fdata.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/pose_layer.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"

namespace arena {

namespace {

// Decodes the packed motion record of a fighter's current move into the pose fields for its
// current frame. A restart locates the channel data and clears the key state; after that
// decodeChannel either adds a stored step or rescans the key bitmap, with its state kept in the
// fighter record. ApplyPoseLayer then runs, and writePose copies the player's scratch block,
// mirrored if needed, into the root and angle fields. UpdatePose in move_step.cpp picks the entry
// point and stores the decoded move and frame that decodeChannels compares.
constexpr uint8_t C = 0, N = 1, H = 2;  // copy, negate, 0x8000 minus
}  // namespace

// The index is the output angle. Output 9 is the negated decoded angle 16 and output 16 the
// negated angle 9, so a change to one entry needs the matching change to its partner.
const MirrorRule kMirrorRules[40] = {
    // Joints 0-2.
    {0, C}, {1, N}, {2, N}, {3, C}, {4, H}, {5, N}, {6, H}, {7, C}, {8, N},
    // First arm from the second.
    {16, N}, {17, N}, {18, C}, {19, C}, {20, N}, {21, N}, {22, C},
    // Second arm from the first.
    {9, N}, {10, N}, {11, C}, {12, C}, {13, N}, {14, N}, {15, C},
    // Lower body.
    {23, C}, {24, H}, {25, N},
    // First leg from the second.
    {33, N}, {34, N}, {35, C}, {36, C}, {37, C}, {38, N}, {39, N},
    // Second leg from the first.
    {26, N}, {27, N}, {28, C}, {29, C}, {30, C}, {31, N}, {32, N},
};

namespace {

// The motion area and bounded reads of it.
inline uint32_t areaStart() { return Addr(WorkRamLow); }
inline uint32_t areaEnd() { return Addr(WorkRamLow) + kMotionAreaBytes; }
inline bool inArea(uint32_t a, uint32_t bytes) { return a >= areaStart() && a + bytes <= areaEnd() && a + bytes >= a; }
inline uint8_t rd8(uint32_t a) { return inArea(a, 1) ? Rd8(Ptr(a)) : 0; }
inline int32_t rd32(uint32_t a) { return inArea(a, 4) ? RdS32(Ptr(a)) : 0; }
inline int16_t rd16(uint32_t a) { return inArea(a, 2) ? RdS16(Ptr(a)) : 0; }

inline uint32_t width(int c) { return c < 3 ? 4u : 2u; }
// Offsets of channel c's slot in the 92-byte pose blocks (+5084 steps, +5256 values).
inline uint32_t slot(int c) { return c < 3 ? 4u * c : 12u + 2u * (c - 3); }

struct Channel {
  uint8_t* f;
  int c;
  uint8_t kind() const { return rd8(F32(f, fgt::kMotRecord) + static_cast<uint32_t>(c)); }
  uint32_t bitmap() const { return F32(f, fgt::kMotBitmaps + 4u * c); }
  uint32_t values() const { return F32(f, fgt::kMotValues + 4u * c); }
  uint8_t lastKey() const { return F8(f, fgt::kMotLastKey + c); }
  uint8_t keyCount() const { return F8(f, fgt::kMotKeyCount + c); }
  uint8_t countdown() const { return F8(f, fgt::kMotCountdown + c); }
  void setLastKey(uint32_t v) { SetF8(f, fgt::kMotLastKey + c, static_cast<uint8_t>(v)); }
  void setKeyCount(uint32_t v) { SetF8(f, fgt::kMotKeyCount + c, static_cast<uint8_t>(v)); }
  void setCountdown(uint32_t v) { SetF8(f, fgt::kMotCountdown + c, static_cast<uint8_t>(v)); }
  // Value number i (0-based) of the channel, kept within the values it has.
  int32_t value(uint32_t i, uint32_t count) const {
    // Past the end the last value repeats: with 5 values, index 5 reads value 4. A count of 0 is
    // taken as 1 so that count - 1 cannot wrap.
    if (count == 0) count = 1;
    if (i >= count) i = count - 1;
    uint32_t a = values() + i * width(c);
    return c < 3 ? rd32(a) : rd16(a);
  }
  bool key(uint32_t frame) const {  // frame >= 1
    uint32_t n = frame - 1;
    return (rd8(bitmap() + (n >> 3)) >> (n & 7)) & 1;
  }
  int32_t current() const { return c < 3 ? FS32(f, fgt::kDecodedPose + slot(c)) : FS16(f, fgt::kDecodedPose + slot(c)); }
  void setCurrent(int32_t v) {
    if (c < 3) {
      SetFS32(f, fgt::kDecodedPose + slot(c), v);
    } else {
      SetF16(f, fgt::kDecodedPose + slot(c), static_cast<uint16_t>(v));
    }
  }
  int32_t step() const { return c < 3 ? FS32(f, fgt::kMotSteps + slot(c)) : FS16(f, fgt::kMotSteps + slot(c)); }
  void setStep(int32_t v) {
    if (c < 3) {
      SetFS32(f, fgt::kMotSteps + slot(c), v);
    } else {
      SetF16(f, fgt::kMotSteps + slot(c), static_cast<uint16_t>(v));
    }
  }
};

// The move length as the decoder uses it (a record needs at least one frame).
uint32_t lengthOf(const uint8_t* f) {
  int32_t l = FS32(f, fgt::kMoveLength);
  return l < 1 ? 1u : static_cast<uint32_t>(l);
}
uint32_t frameOf(const uint8_t* f) {
  int32_t v = FS32(f, fgt::kFrame);
  return v < 1 ? 1u : static_cast<uint32_t>(v);
}

// Two passes are needed because the values start after the last bitmap. Channels of kind 0 or 1
// own no bitmap and leave b unchanged. A wrong kind or length shifts the addresses of the channels
// behind it.
void locate(uint8_t* f) {
  uint32_t p = F32(f, fgt::kMotRecord);
  uint32_t length = lengthOf(f);
  uint32_t bitmapBytes = ((length - 1) >> 3) + 1;
  uint32_t b = p + kMotionChannels;
  for (int c = 0; c < kMotionChannels; ++c) {
    uint8_t kind = rd8(p + static_cast<uint32_t>(c));
    SetF32(f, fgt::kMotBitmaps + 4u * c, b);
    if (kind >= 2) b += bitmapBytes;
  }
  // The rounding is relative to the record start p. With a length of 30 a bitmap takes 4 bytes;
  // five keyed channels end at 43 + 20 = 63, so the values begin at p + 64.
  uint32_t v = p + ((b - p + 3) & ~3u);
  for (int c = 0; c < kMotionChannels; ++c) {
    Channel ch{f, c};
    SetF32(f, fgt::kMotValues + 4u * c, v);
    uint32_t count = ch.kind() == 0 ? length : ch.kind();
    ch.setCurrent(ch.value(0, count));
    v += count * width(c);
  }
}

// Rebuilds the state that playing frames 1 to frame - 1 would have left. For keys at 1, 8 and 15
// and frame 12 the count is 2 and the last key 8; the current frame is left for decodeChannel to
// test.
void countKeys(uint8_t* f) {
  uint32_t frame = frameOf(f);
  for (int c = 0; c < kMotionChannels; ++c) {
    Channel ch{f, c};
    uint8_t kind = ch.kind();
    if (kind == 1) {
      ch.setLastKey(0);
      ch.setKeyCount(0);
    } else if (kind == 0) {
      ch.setLastKey((frame - 1) & 0xFF);
      ch.setKeyCount((frame - 1) & 0xFF);
    } else {
      uint32_t count = 0, last = 0;
      for (uint32_t n = 1; n < frame; ++n) {
        if (ch.key(n)) {
          ++count;
          last = n;
        }
      }
      ch.setKeyCount(count);
      ch.setLastKey(last);
    }
  }
}

void decodeChannel(uint8_t* f, int c, bool consecutive) {
  Channel ch{f, c};
  uint8_t kind = ch.kind();
  uint32_t length = lengthOf(f);
  uint32_t frame = frameOf(f);
  if (kind == 0) {
    ch.setCurrent(ch.value(frame - 1, length));
    return;
  }
  if (kind == 1) {
    ch.setCurrent(ch.value(0, 1));
    return;
  }
  // One frame on inside a segment: one addition.
  if (ch.countdown() != 0 && consecutive) {
    // The countdown holds how many more frames lie before the next key, so one addition is enough
    // until it reaches 0; a jump in frames has to rescan.
    ch.setCountdown(ch.countdown() - 1u);
    int32_t v = ch.current() + ch.step();
    ch.setCurrent(c < 3 ? v : static_cast<int16_t>(v));
    return;
  }
  // Rescan from the frame after the last key up to this frame.
  uint32_t last = ch.lastKey(), count = ch.keyCount();
  uint32_t tests = frame > last ? frame - last : 1;
  for (uint32_t i = 0; i < tests; ++i) {
    uint32_t n = last + 1 + i;
    if (n > length) break;
    if (ch.key(n)) {
      ++count;
      ch.setLastKey(n);
    }
  }
  ch.setKeyCount(count);
  last = ch.lastKey();
  // Key values are stored in key order, so after count keys the segment starts at value count - 1
  // and ends at value count.
  int32_t a = ch.value(count ? count - 1 : 0, kind);
  // On a key the stored value replaces the running sum, which drops the error left by the
  // truncated steps.
  if (last == frame) {
    ch.setCurrent(a);
    ch.setCountdown(0);
    return;
  }
  uint32_t next = 0;
  for (uint32_t n = frame + 1; n <= length; ++n) {
    if (ch.key(n)) {
      next = n;
      break;
    }
  }
  if (frame >= length || next == 0) {
    ch.setCurrent(a);
    ch.setCountdown(0);
    return;
  }
  int32_t b = ch.value(count, kind);
  int32_t span = static_cast<int32_t>(next - last);
  int32_t into = static_cast<int32_t>(frame - last);
  // Keys at 1 and 9 with frame 4 give span 8, into 3 and countdown 4: frames 5 to 8 are reached by
  // addition and frame 9 rescans.
  ch.setCountdown(next - frame - 1);
  if (c < 3) {
    int32_t step = static_cast<int32_t>((static_cast<int64_t>(b) - a) / span);
    ch.setStep(step);
    ch.setCurrent(static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(step) * static_cast<uint32_t>(into)));
  } else {
    // The difference wraps to 16 bits, so an angle turns the short way round: from 28672 to -28672
    // it is 8192, not -57344.
    int32_t diff = static_cast<int16_t>(static_cast<uint16_t>(b - a));
    int16_t step = static_cast<int16_t>(diff / span);
    ch.setStep(step);
    ch.setCurrent(static_cast<int16_t>(static_cast<uint16_t>(a + step * into)));
  }
}

void decodeChannels(uint8_t* f) {
  // After a restart the frame test may hold by chance, but the cleared countdowns still force a
  // rescan.
  bool consecutive = F32(f, fgt::kMove) == F32(f, fgt::kDecodedMove) &&
                     F32(f, fgt::kDecodedFrame) + 1 == F32(f, fgt::kFrame);
  for (int c = 0; c < kMotionChannels; ++c) decodeChannel(f, c, consecutive);
}

void pushRegs() {
  for (int i = 0; i <= 14; ++i) Cpu_Push(Cpu.r[i]);
}
void popRegs() {
  for (int i = 14; i >= 0; --i) Cpu.r[i] = Cpu_Pop();
}

uint8_t* scratchOf(const uint8_t* f) {
  return RamPtr((F8(f, fgt::kPlayer) & 1) ? fight::kPoseScratchP2 : fight::kPoseScratchP1);
}

// The scratch block holds three 32-bit root values, then forty 16-bit angles from byte 12.
// Mirrored angles are widened to 32 bits and not wrapped: 0x8000 minus -100 stores 32868.
void writePose(uint8_t* f, bool mirrored) {
  const uint8_t* s = scratchOf(f);
  int32_t root[3] = {RdS32(s), RdS32(s + 4), RdS32(s + 8)};
  if (mirrored) root[0] = -root[0];
  for (int i = 0; i < 3; ++i) SetFS32(f, fgt::kRootDispX + 4u * i, root[i]);
  for (int i = 0; i < 40; ++i) {
    int32_t v;
    if (mirrored) {
      const MirrorRule& r = kMirrorRules[i];
      int32_t src = RdS16(s + 12 + 2 * r.source);
      v = r.op == C ? src : r.op == N ? -src : 0x8000 - src;
    } else {
      v = RdS16(s + 12 + 2 * i);
    }
    SetFS32(f, fgt::kAngles + 4u * i, v);
  }
}

void output(uint8_t* f) {
  ApplyPoseLayer(f);
  writePose(f, TestF32(f, fgt::kStatus, fgt::kSuMirrored));
}

// Start of a decode on the current move; false when no record can be read.
bool restart(uint8_t* f) {
  uint32_t p = Mot_RecordOf(F32(f, fgt::kMove));
  if (!p) {
    // UpdatePose has already stored the old move number as decoded, so a changed kMove makes its
    // next call restart, this time with the stance move's own record.
    SetF32(f, fgt::kMove, MoveSlot(f, 0));
    p = Mot_RecordOf(1);
  }
  SetF32(f, fgt::kMotRecord, p);
  if (!p) {
    // Not even move 1 has a motion: the pose stays neutral.
    std::memset(f + fgt::kDecodedPose, 0, fgt::kPoseBytes);
    std::memset(f + fgt::kMotSteps, 0, fgt::kPoseBytes);
    std::memset(f + fgt::kMotLastKey, 0, 43);
    std::memset(f + fgt::kMotKeyCount, 0, 86);
    return false;
  }
  locate(f);
  std::memset(f + fgt::kMotKeyCount, 0, 86);  // key counts and countdowns
  std::memset(f + fgt::kMotSteps, 0, fgt::kPoseBytes);
  std::memset(f + fgt::kMotLastKey, 0, 43);
  return true;
}

}  // namespace

uint32_t Mot_RecordOf(uint32_t move) {
  if (move >= kMotionPointerCount) return 0;
  uint32_t p = Low32(kMotionPointerTable + 4 * move);
  return inArea(p, 1) ? p : 0;
}

void Mot_LocateChannels() { locate(Ptr(Cpu.r[14])); }
void Mot_CountKeys() { countKeys(Ptr(Cpu.r[14])); }
void Mot_DecodeChannels() {
  decodeChannels(Ptr(Cpu.r[14]));
  Mot_OutputPose();
}
void Mot_OutputPose() { output(Ptr(Cpu.r[14])); }
void Mot_WritePose() { writePose(Ptr(Cpu.r[14]), false); }
void Mot_WritePoseMirrored() { writePose(Ptr(Cpu.r[14]), true); }

void Mot_DecodeFromStart() {
  pushRegs();
  uint8_t* f = Ptr(Cpu.r[14]);
  // Frame 1 needs no decoding because locate has loaded the first value of each channel. A failed
  // restart skips it too, yet output still runs, so the pose fields are written either way.
  if (restart(f) && frameOf(f) > 1) {
    countKeys(f);
    decodeChannels(f);
  }
  output(f);
  popRegs();
}

void Mot_DecodeNext() {
  pushRegs();
  uint8_t* f = Ptr(Cpu.r[14]);
  if (inArea(F32(f, fgt::kMotRecord), 1)) decodeChannels(f);
  output(f);
  popRegs();
}

}  // namespace arena
