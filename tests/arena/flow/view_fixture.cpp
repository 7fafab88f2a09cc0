/*
 * Puts the arena memory into a known state for view tests, then lets a test pose fighters and step
 * the camera by hand. SetUp resets first and writes its records, handles and lives on top, so
 * later helpers work on that memory. It doesn't start the camera; a test calls startCamera itself.
 */
#include "tests/arena/flow/view_fixture.h"

#include <cstring>

#include "arena/flow/blocks.h"
#include "arena/machine/workram_map.h"
#include "content/arena/screens.h"
#include "tests/arena/flow/flow_fixture.h"

namespace arena::testing {

namespace {
constexpr uint32_t kRecordP1 = 0x91B84, kRecordP2 = 0x93BE0, kFighterBytes = 8284;
constexpr uint32_t kHudRecord = 0x9685C, kHudHandle = 0x9EE10;
}  // namespace

void ViewFixture::SetUp() {
  resetArena();
  Blocks_ResetForTests();
  content::arena::restoreBuiltinGlyphBlocks();
  arenaflow::loadScreenFiles();
  std::memset(RamPtr(kRecordP1), 0, kFighterBytes);
  std::memset(RamPtr(kRecordP2), 0, kFighterBytes);
  SetRam32(fighter::kHandleP1, Addr(RamPtr(kRecordP1)));
  SetRam32(fighter::kHandleP2, Addr(RamPtr(kRecordP2)));
  SetRam32(cam::kHandle, Addr(camera()));
  SetRam32(kHudHandle, Addr(RamPtr(kHudRecord)));
  SetRam32(vw::kMaxLife, 200);
  SetRam32(vw::kMaxLife + 4, 200);
  // Written after the records are zeroed, which would otherwise wipe the life.
  setField(0, fighter::kLife, 200);
  setField(1, fighter::kLife, 200);
  // Copied once here, so a test wanting another ring must change ringHalfSize_ before SetUp runs.
  SetRam32(vw::kRingHalfSize, static_cast<uint32_t>(ringHalfSize_));
  // The judge's ring-edge bits of the point (r1, r2, r3) against the ring.
  recorder_.on("Ring_EdgeBits", [this] {
    // Bounds are inclusive and the axes independent: with h 0x40000, x = 0x40000 and z = -0x40000
    // give 2 | 16 = 18.
    const int32_t x = static_cast<int32_t>(Cpu.r[1]), z = static_cast<int32_t>(Cpu.r[3]);
    const int32_t h = RamS32(vw::kRingHalfSize);
    uint32_t bits = 0;
    if (x >= h) bits |= 2;
    if (x <= -h) bits |= 4;
    if (z >= h) bits |= 8;
    if (z <= -h) bits |= 16;
    Cpu.r[0] = bits;
  });
}

void ViewFixture::TearDown() {}

void ViewFixture::setJoint(int player, int joint, int32_t x, int32_t y, int32_t z) {
  // Three words per joint, so joint 2 starts 24 bytes into the array.
  uint8_t* f = fighterRecord(player) + fighter::kJoints + 12 * joint;
  Wr32(f, static_cast<uint32_t>(x));
  Wr32(f + 4, static_cast<uint32_t>(y));
  Wr32(f + 8, static_cast<uint32_t>(z));
}

void ViewFixture::stand(int player, int32_t x, int32_t z) {
  setField(player, fighter::kPosX, x);
  setField(player, fighter::kPosY, 0);
  setField(player, fighter::kPosZ, z);
  for (int j = 0; j < fighter::kParts; ++j) setJoint(player, j, x, kOne, z);
}

void ViewFixture::startCamera() {
  Cpu.r[14] = Addr(camera());
  Cam_TaskInit();
}

void ViewFixture::cameraFrame() {
  Cpu.r[14] = Addr(camera());
  Cam_Frame();
}

}  // namespace arena::testing
