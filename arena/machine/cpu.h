// The emulated console processor on which the translated game code runs.
//
// Translated routines are native functions without parameters. They read and
// write the register file below, keep return values and saved registers on the
// emulated stack inside WorkRam, and address the memory images (memory.h).
//
// Register conventions (every translated routine keeps them):
//   r0        result (r0 and r1 for a 64-bit result); scratch
//   r1-r3     scratch
//   r4-r7     arguments 1-4
//   r8-r12    locals; unchanged across calls
//   r13       locals across calls; in fighter code the opponent's fighter record
//   r14       the current object: the running task record in the task walk,
//             the running fighter's record in fighter code
//   r15       the emulated stack pointer (word-aligned, grows downward)
//   PR        pushed by a routine before it calls others, popped before it returns
//   T         condition flag 1 or 0
// After a call the caller may rely on r8-r15 being unchanged; r0-r7, T and the
// stack contents below r15 may change. The task walk relies on r14 surviving
// every task routine, and the main loop's stack check on every routine leaving
// r15 as it found it.
#pragma once

#include <cstdint>

#include "arena/machine/memory.h"

namespace arena {

// A translated routine (and every task, mode handler and job).
using Routine = void (*)();

// Routine pointers kept in 32-bit words of the images (task records, vectors).
inline uint32_t RoutineWord(Routine routine) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine)); }
inline Routine RoutineAt(uint32_t word) { return reinterpret_cast<Routine>(static_cast<uintptr_t>(word)); }

struct CpuRegs {
  uint32_t r[16];  // r0-r15
  uint32_t pr;
  uint32_t t;
};
static_assert(sizeof(CpuRegs) == 72);
extern CpuRegs Cpu;

// --- Emulated stacks --------------------------------------------------------------
// main stack: area WorkRam 0x1000-0x2FFF, top (initial r15) WorkRam + 0x3000;
// second processor: area 0x0000-0x0FFF, top WorkRam + 0x1000. Both are re-based
// every frame by the shell.
constexpr uint32_t kMainStackTop = 0x3000;
constexpr uint32_t kSlaveStackTop = 0x1000;

// r15 := r15 - 4, then the word is stored at r15.
inline void Cpu_Push(uint32_t value) {
  Cpu.r[15] -= 4;
  Wr32(Ptr(Cpu.r[15]), value);
}
// The word at r15, then r15 := r15 + 4.
inline uint32_t Cpu_Pop() {
  uint32_t v = Rd32(Ptr(Cpu.r[15]));
  Cpu.r[15] += 4;
  return v;
}

// --- Divider unit -------------------------------------------------------------------
struct DividerRegs {
  uint32_t divisor;
  uint32_t dividendHigh;
  uint32_t dividendLow;
  uint32_t remainder;
  uint32_t quotient;
};
extern DividerRegs Divider;

// divisor := divisor; dividend low := dividend; dividend high := -1 for a negative
// dividend, else 0. Returns 1.
int Cpu_DivSet32(int32_t divisor, int32_t dividend);
// The signed 64-bit dividend (high:low) over the signed divisor, in double
// precision, truncated toward zero; a quotient <= -2^31 gives 0x80000001, one
// >= 2^31 gives 0x7FFFFFFF. A zero divisor gives 0x7FFFFFFF for a positive
// dividend and 0x80000001 for a negative or zero one. Stored and returned.
int32_t Cpu_DivQuotient();
// Unsigned remainder of the dividend's low word by the divisor. A zero divisor
// (which no caller passes) leaves the dividend's low word as the remainder.
uint32_t Cpu_DivRemainder();
// r0 = divisor, r1 = dividend: r0 := the quotient.
void Cpu_DivRegs();

// --- Second processor -------------------------------------------------------------
// Run as a synchronous job on its own registers and stack; PR and T are shared.
struct SlaveJob {
  Routine job;       // routine to run; nullptr = idle
  uint32_t r[15];    // its r0-r14, kept between jobs (and across frames)
  uint32_t r15;      // its stack pointer, kept between jobs
};
extern SlaveJob Slave;

// Second processor's r15 := WorkRam + 0x1000.
void Cpu_SlaveStackInit();
// Runs the job in Slave.job at once: r0-r14 are pushed on the main stack and
// replaced by the second processor's, r15 by its stack pointer; after the job
// everything is swapped back (the main stack is balanced again), the job slot is
// cleared. Returns 1.
int Cpu_RunSlaveJob();

// --- Copies standing in for DMA (overlap allowed, as memmove) -----------------------
uint32_t Cpu_DmaCopy(void* destination, const void* source, uint32_t bytes);
uint32_t Cpu_DmaCopyB(void* destination, const void* source, uint32_t bytes);
uint32_t Cpu_DmaCopyC(void* destination, const void* source, uint32_t bytes);
// r4 = destination, r5 = source, r6 = byte count.
void Cpu_CopyRegs();
// r4 = destination, r5 = source, r6 = count of 32-bit words; complete on return.
void Cpu_DmaStartLongs();
// r0 := 0 (never busy).
void Cpu_DmaBusy();

// --- Other console calls -----------------------------------------------------------
// *r4 := address of ConsolePadWords, *r5 := address of PortStatusBlock; r0 := 0.
void Cpu_PeripheralBlocks();
// r0 := 0.
void Cpu_StatusZero();
// Empty; stands at every hand-over point between the two processors.
void Cpu_SyncHook();
// The console's interrupt-mask level (15 masks all, 0 none): no effect here.
void Cpu_SetInterruptLevel(int level);
// Empty.
void Cpu_PlaneHook();
// Returns 1 (and r0 := 1).
int Cpu_ReadyStatus();

// Test support: every register, both images' contents, the divider and the job
// record back to zero.
void Cpu_ResetForTests();

}  // namespace arena
