// The fighter record's set-up and the handles of the two records.
#include "arena/fighters/record.h"

#include <cstring>

#include "arena/fighters/fight_words.h"
#include "arena/machine/cpu.h"

namespace arena {

namespace {

// Sets up a fighter record and finds the two records and their body-part point buffers. Set-up
// writes the player, position and facing first, then applies two tables of offset and value, then
// clears the pad words, pose angles, joints and a block of 16 words. It does not wipe the whole
// record, so fields it does not name, such as life and character, keep what they held. FighterP1
// and FighterP2 look up their handle on every call, so they follow it once it is set.
struct WordDefault {
  uint32_t offset;
  uint32_t value;
};
struct ByteDefault {
  uint32_t offset;
  uint8_t value;
};

// The defaults in the order they are applied; +816 stands twice.
constexpr WordDefault kWordDefaults[] = {
    {12, 0},   {28, 0},   {32, 0},   {36, 0},   {40, 0},   {48, 0},   {60, 0},   {64, 1},
    {68, 0},   {72, 0},   {104, 0},  {108, 0},  {112, 0},  {116, 0},  {284, 0},  {288, 0},
    {292, 0},  {808, 0},  {812, 0},  {816, 0},  {816, 0},  {824, 0},  {832, 0},  {840, 0},
    {856, 0xFFFFFFFFu},   {860, 0xFFFFFFFFu},   {1068, 0}, {1072, 0}, {1076, 0}, {1256, 0},
    {1272, 0}, {1276, 0}, {1304, 0}, {1312, 1}, {1316, 0}, {1328, 0}, {1332, 0}, {1336, 0},
    {1340, 0}, {1356, 0}, {1360, 0}, {1372, 0}, {3712, 0}, {3716, 0}, {3720, 0}, {3724, 0},
    {3792, 0xFFFFFFFEu},  {6096, 0}, {6100, 0}, {6104, 0}, {6108, 0}, {6112, 0}, {6136, 0},
    {6140, 0}, {6144, 0},
};
// Adding or dropping a default must be matched here, which catches an entry lost by accident.
static_assert(sizeof kWordDefaults / sizeof kWordDefaults[0] == 55);

constexpr ByteDefault kByteDefaults[] = {
    {7227, 0}, {7228, 0}, {7229, 0}, {7230, 0}, {7232, 0}, {7234, 1},
};
static_assert(sizeof kByteDefaults / sizeof kByteDefaults[0] == 6);

uint8_t* handleOr(uint32_t handle, uint32_t fixed) {
  // A handle of 0 means it is not set yet, and the fixed place in WorkRam is used.
  uint32_t a = Ram32(handle);
  return a ? Ptr(a) : RamPtr(fixed);
}

}  // namespace

uint8_t* FighterP1() { return handleOr(kFighterHandleP1, kFighterP1Offset); }
uint8_t* FighterP2() { return handleOr(kFighterHandleP2, kFighterP2Offset); }
uint8_t* OpponentOf(const uint8_t* f) {
  uint8_t* p2 = FighterP2();
  // Any pointer other than player 2's record yields player 2, so f must be one of the two record
  // starts.
  return f == p2 ? FighterP1() : p2;
}

void Fgt_InitRecordAt(uint8_t* f, int player, int32_t x, int32_t y, int32_t z, int32_t facing) {
  SetF8(f, fgt::kPlayer, static_cast<uint8_t>(player));
  SetF8(f, fgt::kPlayerCopy, static_cast<uint8_t>(player));
  SetFS32(f, fgt::kPosX, x);
  SetFS32(f, fgt::kPosY, y);
  SetFS32(f, fgt::kPosZ, z);
  SetFS32(f, fgt::kFacing, facing);
  SetFS32(f, fgt::kSavedFacing, facing);
  SetF32(f, fgt::kState, 0);
  SetF32(f, fgt::kWord1308, 0);
  for (const WordDefault& d : kWordDefaults) SetF32(f, d.offset, d.value);
  for (const ByteDefault& d : kByteDefaults) SetF8(f, d.offset, d.value);
  SetF16(f, fgt::kVirtualPadNew, 0);
  SetF16(f, fgt::kVirtualPadHeld, 0);
  SetF16(f, fgt::kVirtualPad7472, 0);
  // 320 bytes from +296 cover both 160-byte poses and stop right before the part lists at +616.
  std::memset(f + fgt::kAngles, 0, 2 * 40 * 4);  // both pose blocks
  std::memset(f + fgt::kJoints, 0, 16 * 12);
  // Ends at +3792, so the 0xFFFFFFFE that the word table put there survives.
  std::memset(f + fgt::kWords3728, 0, 16 * 4);
  SetF8(f, fgt::kByte7373, 0);
}

void Fgt_InitRecord() {
  Fgt_InitRecordAt(Ptr(Cpu.r[14]), static_cast<int>(Cpu.r[3]), static_cast<int32_t>(Cpu.r[4]),
                   static_cast<int32_t>(Cpu.r[5]), static_cast<int32_t>(Cpu.r[6]), static_cast<int32_t>(Cpu.r[7]));
}

uint8_t* Fgt_PartPointBuffer(int player, int previous) {
  static constexpr uint32_t kBuffers[2][2] = {{fight::kPartPointsP1, fight::kPartPointsP1Previous},
                                              {fight::kPartPointsP2, fight::kPartPointsP2Previous}};
  // Any value other than 0 picks the second entry, so neither index can leave the table.
  return RamPtr(kBuffers[player ? 1 : 0][previous ? 1 : 0]);
}

}  // namespace arena
