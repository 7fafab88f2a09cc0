/*
 * Keeps the emulated processor's registers, divider, second-processor job and both memory images
 * as plain globals, and carries out the console's hardware services on them natively. A division
 * is loaded first and its quotient or remainder asked for afterwards, from whatever Divider then
 * holds. A second-processor job runs to its end inside the call on the one shared register file,
 * so the two processors take turns. Services without a native effect are empty or leave a fixed
 * status in r0.
 */
#include "arena/machine/cpu.h"

#include <cstring>

#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/video_memory.h"

namespace arena {

alignas(16) uint8_t WorkRam[kImageSize];
alignas(16) uint8_t WorkRamLow[kImageSize];

CpuRegs Cpu;
DividerRegs Divider;
SlaveJob Slave;

// --- Divider ---------------------------------------------------------------------------

int Cpu_DivSet32(int32_t divisor, int32_t dividend) {
  Divider.divisor = static_cast<uint32_t>(divisor);
  Divider.dividendLow = static_cast<uint32_t>(dividend);
  // Sign extension into the high word; without it -7 would be read as 4294967289 in the 64-bit
  // dividend.
  Divider.dividendHigh = dividend < 0 ? 0xFFFFFFFFu : 0u;
  return 1;
}

// Divides the magnitude and puts the sign back afterwards: -7 over 2 gives 3.5, then -3.5, then
// -3. An infinite q from a zero divisor falls into one of the two limit branches. A NaN fails both
// of their comparisons, so it has to be caught before them.
int32_t Cpu_DivQuotient() {
  uint64_t dividend = (static_cast<uint64_t>(Divider.dividendHigh) << 32) | Divider.dividendLow;
  bool negative = (Divider.dividendHigh & 0x80000000u) != 0;
  // The magnitude of a negative dividend is formed exactly from both words.
  uint64_t magnitude = negative ? (~dividend + 1) : dividend;
  double value = static_cast<double>(magnitude);
  double q = value / static_cast<double>(static_cast<int32_t>(Divider.divisor));
  if (negative) q = -q;
  int32_t result;
  if (q != q) {
    // 0 / 0: the conversion of a NaN is never left to the compiler; it takes the
    // negative limit, as a zero dividend over a zero divisor is stated to give.
    result = static_cast<int32_t>(0x80000001u);
  } else if (q <= -2147483648.0) {
    result = static_cast<int32_t>(0x80000001u);
  } else if (q >= 2147483648.0) {
    result = 0x7FFFFFFF;
  } else {
    result = static_cast<int32_t>(q);  // in range: truncation toward zero
  }
  Divider.quotient = static_cast<uint32_t>(result);
  return result;
}

uint32_t Cpu_DivRemainder() {
  uint32_t r = Divider.divisor == 0 ? Divider.dividendLow : Divider.dividendLow % Divider.divisor;
  Divider.remainder = r;
  return r;
}

void Cpu_DivRegs() {
  Cpu_DivSet32(static_cast<int32_t>(Cpu.r[0]), static_cast<int32_t>(Cpu.r[1]));
  Cpu.r[0] = static_cast<uint32_t>(Cpu_DivQuotient());
}

// --- Second processor ----------------------------------------------------------------

void Cpu_SlaveStackInit() { Slave.r15 = Addr(WorkRam + kSlaveStackTop); }

// The pushes go through r15, so the first loop stops at r14 and the main stack pointer stays in
// place until all fifteen words are saved.
int Cpu_RunSlaveJob() {
  for (int i = 0; i <= 14; ++i) {
    Cpu_Push(Cpu.r[i]);
    Cpu.r[i] = Slave.r[i];
  }
  uint32_t mainR15 = Cpu.r[15];
  Cpu.r[15] = Slave.r15;
  if (Slave.job) Slave.job();
  Slave.r15 = Cpu.r[15];
  // Must come before the pops, which would otherwise read from the second processor's stack.
  Cpu.r[15] = mainR15;
  for (int i = 14; i >= 0; --i) {
    // The job's value is saved before the pop overwrites the register; counting down from 14
    // mirrors the push order.
    Slave.r[i] = Cpu.r[i];
    Cpu.r[i] = Cpu_Pop();
  }
  // Cleared after the job has run, so a job stored in the slot by the running one is dropped.
  Slave.job = nullptr;
  return 1;
}

// --- Copies -------------------------------------------------------------------------------

uint32_t Cpu_DmaCopy(void* destination, const void* source, uint32_t bytes) {
  std::memmove(destination, source, bytes);
  return bytes;
}

uint32_t Cpu_DmaCopyB(void* destination, const void* source, uint32_t bytes) {
  std::memmove(destination, source, bytes);
  return bytes;
}

uint32_t Cpu_DmaCopyC(void* destination, const void* source, uint32_t bytes) {
  std::memmove(destination, source, bytes);
  return bytes;
}

void Cpu_CopyRegs() { std::memmove(Ptr(Cpu.r[4]), Ptr(Cpu.r[5]), Cpu.r[6]); }

void Cpu_DmaStartLongs() { std::memmove(Ptr(Cpu.r[4]), Ptr(Cpu.r[5]), static_cast<size_t>(Cpu.r[6]) * 4); }

void Cpu_DmaBusy() { Cpu.r[0] = 0; }

// --- Other console calls ---------------------------------------------------------------

void Cpu_PeripheralBlocks() {
  Wr32(Ptr(Cpu.r[4]), Addr(&ConsolePadWords));
  Wr32(Ptr(Cpu.r[5]), Addr(PortStatusBlock));
  Cpu.r[0] = 0;
}

void Cpu_StatusZero() { Cpu.r[0] = 0; }

void Cpu_SyncHook() {}

void Cpu_SetInterruptLevel(int) {}

void Cpu_PlaneHook() {}

int Cpu_ReadyStatus() {
  Cpu.r[0] = 1;
  return 1;
}

// r15 is 0 afterwards as well, so a stack pointer has to be set before anything pushes.
void Cpu_ResetForTests() {
  std::memset(&Cpu, 0, sizeof Cpu);
  std::memset(&Divider, 0, sizeof Divider);
  std::memset(&Slave, 0, sizeof Slave);
  std::memset(WorkRam, 0, sizeof WorkRam);
  std::memset(WorkRamLow, 0, sizeof WorkRamLow);
}

// --- Pad records ------------------------------------------------------------------------

ConsolePadBlock ConsolePadWords = {{{0, 2, 0xFFFF}, {0, 2, 0xFFFF}}};
uint8_t PortStatusBlock[32] = {0xFF, 0x01, 0xFF, 0x01};
// All ones is the idle state: the pad bits read 0 while a button is held.
PadStateRecord PadState[2] = {{0xFFFF, 0xFFFF, 0xFFFFFFFFu, 0xFFFFFFFFu}, {0xFFFF, 0xFFFF, 0xFFFFFFFFu, 0xFFFFFFFFu}};

void Pads_ResetForTests() {
  ConsolePadWords = {{{0, 2, 0xFFFF}, {0, 2, 0xFFFF}}};
  std::memset(PortStatusBlock, 0, sizeof PortStatusBlock);
  PortStatusBlock[0] = 0xFF;
  PortStatusBlock[1] = 0x01;
  PortStatusBlock[2] = 0xFF;
  PortStatusBlock[3] = 0x01;
  for (PadStateRecord& p : PadState) p = {0xFFFF, 0xFFFF, 0xFFFFFFFFu, 0xFFFFFFFFu};
}

}  // namespace arena
