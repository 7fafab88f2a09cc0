// The emulated processor: divider, second processor, copies, byte order, stacks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "tests/arena/support/arena_testing.h"

namespace arena {
namespace {

class CpuTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::resetArena(); }
};

TEST_F(CpuTest, DividerTable) {
  struct Case {
    int32_t divisor;
    int32_t dividend;
    uint32_t quotient;
  } cases[] = {
      {3, -7, static_cast<uint32_t>(-2)},        // truncation toward zero
      {3, 7, 2},
      {-3, 7, static_cast<uint32_t>(-2)},
      {-3, -7, 2},
      {0, 5, 0x7FFFFFFF},                         // zero divisor, positive dividend
      {0, -5, 0x80000001},                        // zero divisor, negative dividend
      {0, 0, 0x80000001},                         // zero over zero: the negative limit
      {-1, INT32_MIN, 0x7FFFFFFF},                // the one overflowing quotient
      {1, INT32_MIN, 0x80000001},                 // exactly -2^31 saturates to 0x80000001
      {1, INT32_MAX, 0x7FFFFFFF},
      {2, INT32_MIN, static_cast<uint32_t>(-1073741824)},
      {10, 12345, 1234},
      {7, -1, 0},
  };
  for (const Case& c : cases) {
    Cpu.r[0] = static_cast<uint32_t>(c.divisor);
    Cpu.r[1] = static_cast<uint32_t>(c.dividend);
    Cpu_DivRegs();
    EXPECT_EQ(Cpu.r[0], c.quotient) << c.dividend << " / " << c.divisor;
    EXPECT_EQ(Divider.quotient, c.quotient);
  }
}

TEST_F(CpuTest, DividerWordsAndRemainder) {
  EXPECT_EQ(Cpu_DivSet32(10, -25), 1);
  EXPECT_EQ(Divider.dividendHigh, 0xFFFFFFFFu);
  EXPECT_EQ(Divider.dividendLow, static_cast<uint32_t>(-25));
  EXPECT_EQ(Divider.divisor, 10u);
  // The remainder is that of the low word, unsigned.
  EXPECT_EQ(Cpu_DivRemainder(), static_cast<uint32_t>(-25) % 10u);
  Cpu_DivSet32(3, 100);
  EXPECT_EQ(Divider.dividendHigh, 0u);
  EXPECT_EQ(Cpu_DivRemainder(), 1u);
  EXPECT_EQ(Divider.remainder, 1u);
  // No caller divides by zero; the remainder then is the dividend itself rather
  // than a fault.
  Cpu_DivSet32(0, 77);
  EXPECT_EQ(Cpu_DivRemainder(), 77u);
}

TEST_F(CpuTest, DividerUsesBothDividendWords) {
  // A 64-bit dividend set through the words: 0x1'0000'0000 / 2 saturates.
  Divider.dividendHigh = 1;
  Divider.dividendLow = 0;
  Divider.divisor = 2;
  EXPECT_EQ(Cpu_DivQuotient(), 0x7FFFFFFF);
  // -(2^32) as high -1, low 0: its magnitude is formed exactly.
  Divider.dividendHigh = 0xFFFFFFFF;
  Divider.dividendLow = 0;
  Divider.divisor = 4;
  EXPECT_EQ(Cpu_DivQuotient(), -1073741824);
}

int g_jobRuns = 0;
uint32_t g_jobSawR4 = 0;
uint32_t g_jobSawR15 = 0;

void jobChangingRegisters() {
  ++g_jobRuns;
  g_jobSawR4 = Cpu.r[4];
  g_jobSawR15 = Cpu.r[15];
  for (int i = 0; i <= 14; ++i) Cpu.r[i] = 0x1000u * (g_jobRuns + 1) + static_cast<uint32_t>(i);
  Cpu_Push(0xABCD);  // leaves its own stack one word deeper
}

TEST_F(CpuTest, SlaveJobSwapsRegisters) {
  g_jobRuns = 0;
  for (int i = 0; i <= 14; ++i) Cpu.r[i] = 100u + static_cast<uint32_t>(i);
  const uint32_t mainTop = Cpu.r[15];
  const uint32_t slaveTop = Addr(WorkRam + kSlaveStackTop);
  Slave.job = jobChangingRegisters;
  EXPECT_EQ(Cpu_RunSlaveJob(), 1);
  EXPECT_EQ(Slave.job, nullptr);
  EXPECT_EQ(g_jobSawR4, 0u);  // the second processor's registers start as zero
  EXPECT_EQ(g_jobSawR15, slaveTop);
  for (int i = 0; i <= 14; ++i) EXPECT_EQ(Cpu.r[i], 100u + static_cast<uint32_t>(i)) << "r" << i;
  EXPECT_EQ(Cpu.r[15], mainTop);
  // The main registers were kept on the main stack, r0 deepest... r14 last.
  EXPECT_EQ(Rd32(Ptr(mainTop - 4)), 100u);
  EXPECT_EQ(Rd32(Ptr(mainTop - 60)), 114u);

  // The next job starts with what the previous one left, on its own stack.
  Cpu.r[4] = 999;
  Slave.job = jobChangingRegisters;
  Cpu_RunSlaveJob();
  EXPECT_EQ(g_jobSawR4, 0x2004u);
  EXPECT_EQ(g_jobSawR15, slaveTop - 4);
  EXPECT_EQ(Cpu.r[4], 999u);
  EXPECT_EQ(Slave.r[4], 0x3004u);
}

TEST_F(CpuTest, CopiesBehaveAsThroughATemporaryBuffer) {
  struct Case {
    uint32_t dst;
    uint32_t src;
    uint32_t bytes;
  } cases[] = {{0x5004, 0x5000, 16}, {0x5000, 0x5004, 16}, {0x5000, 0x5000, 8}, {0x6000, 0x5000, 12}};
  for (const Case& c : cases) {
    for (int i = 0; i < 64; ++i) WorkRam[0x5000 + i] = static_cast<uint8_t>(i + 1);
    std::vector<uint8_t> expect(WorkRam, WorkRam + kImageSize);
    std::vector<uint8_t> tmp(WorkRam + c.src, WorkRam + c.src + c.bytes);
    std::memcpy(expect.data() + c.dst, tmp.data(), c.bytes);
    Cpu.r[4] = Addr(WorkRam + c.dst);
    Cpu.r[5] = Addr(WorkRam + c.src);
    Cpu.r[6] = c.bytes;
    Cpu_CopyRegs();
    EXPECT_EQ(0, std::memcmp(expect.data(), WorkRam, kImageSize)) << c.dst << " <- " << c.src;
  }
  // The native copies return the byte count; the long copy counts words.
  for (int i = 0; i < 32; ++i) WorkRam[0x7000 + i] = static_cast<uint8_t>(200 + i);
  EXPECT_EQ(Cpu_DmaCopy(WorkRam + 0x7002, WorkRam + 0x7000, 8), 8u);
  EXPECT_EQ(WorkRam[0x7002], 200);
  EXPECT_EQ(WorkRam[0x7009], 207);
  Cpu.r[4] = Addr(WorkRam + 0x8000);
  Cpu.r[5] = Addr(WorkRam + 0x7000);
  Cpu.r[6] = 3;
  Cpu_DmaStartLongs();
  EXPECT_EQ(0, std::memcmp(WorkRam + 0x8000, WorkRam + 0x7000, 12));
  EXPECT_EQ(WorkRam[0x800C], 0);
  Cpu.r[0] = 5;
  Cpu_DmaBusy();
  EXPECT_EQ(Cpu.r[0], 0u);
}

TEST_F(CpuTest, ByteOrderMapping) {
  // A 16-bit 0x1234 at console offset 0x100 lies at image bytes 0x102 (0x34)
  // and 0x103 (0x12); a byte at console offset 0x101 lies at 0x102.
  ConWr16(WorkRam + 0x100, 0x1234);
  EXPECT_EQ(WorkRam[0x102], 0x34);
  EXPECT_EQ(WorkRam[0x103], 0x12);
  EXPECT_EQ(Map8(0x101), 0x102u);
  EXPECT_EQ(ConRd8(WorkRam + 0x101), 0x34);
  EXPECT_EQ(ConRd8(WorkRam + 0x100), 0x12);
  // A big-endian console word swapped into the image reads back item by item.
  const uint8_t console[4] = {0xAA, 0xBB, 0xCC, 0xDD};
  for (int i = 0; i < 4; ++i) WorkRam[0x200 + (3 - i)] = console[i];  // the loaders' word swap
  EXPECT_EQ(Ram32(0x200), 0xAABBCCDDu);
  for (uint32_t a = 0; a < 4; ++a) EXPECT_EQ(ConRd8(WorkRam + 0x200 + a), console[a]) << a;
  EXPECT_EQ(ConRd16(WorkRam + 0x200), 0xAABB);
  EXPECT_EQ(ConRd16(WorkRam + 0x202), 0xCCDD);
  EXPECT_EQ(ConRdS16(WorkRam + 0x200), static_cast<int16_t>(0xAABB));
}

TEST_F(CpuTest, StackPushAndPop) {
  const uint32_t top = Cpu.r[15];
  Cpu_Push(1);
  Cpu_Push(2);
  EXPECT_EQ(Cpu.r[15], top - 8);
  EXPECT_EQ(Rd32(Ptr(top - 4)), 1u);
  EXPECT_EQ(Cpu_Pop(), 2u);
  EXPECT_EQ(Cpu_Pop(), 1u);
  EXPECT_EQ(Cpu.r[15], top);
}

TEST_F(CpuTest, PeripheralBlocks) {
  uint32_t words[2] = {0, 0};
  Cpu.r[4] = Addr(&words[0]);
  Cpu.r[5] = Addr(&words[1]);
  Cpu.r[0] = 9;
  Cpu_PeripheralBlocks();
  EXPECT_EQ(Cpu.r[0], 0u);
  const uint8_t* pads = Ptr(words[0]);
  EXPECT_EQ(pads, reinterpret_cast<const uint8_t*>(&ConsolePadWords));
  EXPECT_EQ(pads[1], 2);       // a pad on port 1
  EXPECT_EQ(Rd16(pads + 2), 0xFFFF);
  EXPECT_EQ(pads[5], 2);
  const uint8_t* status = Ptr(words[1]);
  EXPECT_EQ(status[0], 0xFF);
  EXPECT_EQ(status[1], 0x01);
  EXPECT_EQ(status[2], 0xFF);
  EXPECT_EQ(status[3], 0x01);
  EXPECT_EQ(Cpu_ReadyStatus(), 1);
}

}  // namespace
}  // namespace arena
