// The NV1 device of `patrolnv`: the channel that NvOpen maps, the writing discipline
// of every group of channel writes (Nv_Reserve), the objects Nv_Init creates (memory
// regions and notifiers, the console and the two window surfaces, one set of drawing
// objects per buffer, the flip objects, the game-port devices), and the per-frame
// operations on them: the flip, the nanosecond timer and the game-port input.
#pragma once

#include <cstdint>

#include "padsetup/setdialog.h"
#include "platform/nv1/nvapi.h"
#include "platform/nv1/objects.h"
#include "platform/win/types.h"

namespace lorv {

using plat::nv1::NvChannel;

// 16 bytes in program memory that the chip writes: the time in nanoseconds (low and
// high word) and, in the last byte, the status (255 while a request is out, 0 done).
struct NvNotifier {
  uint32_t timeLow;
  uint32_t timeHigh;
  uint8_t other[7];
  uint8_t status;
};
static_assert(sizeof(NvNotifier) == 16, "the chip writes 16-byte notifiers");

constexpr uint8_t kNvPending = 255;
constexpr uint32_t kNvOpenPolls = 100000000;  // a wait for an open or an input request
constexpr uint32_t kNvTimerPolls = 1000000;   // a wait for the timer

// The subchannels the drawing objects are bound on: lines, triangles, the pattern, and
// the two textured-quad sets (B draws the 4 x 4 solid quad).
constexpr int32_t kNvSubLines = 3;
constexpr int32_t kNvSubTriangles = 4;
constexpr int32_t kNvSubPattern = 5;
constexpr int32_t kNvSubQuadsA = 6;
constexpr int32_t kNvSubQuadsB = 7;

// Drawing objects of the two buffers: index 0 draws through the ...1 objects, index 1
// through the ...0 objects.
constexpr uint32_t kNvLines = 0x50000;
constexpr uint32_t kNvTriangles = 0x60000;
constexpr uint32_t kNvQuadsA = 0x70000;
constexpr uint32_t kNvQuadsB = 0x71000;
constexpr uint32_t kNvPattern = 0x90000;  // subchannel 5

// The availability bits Nv_Init sets.
using padsetup::DeviceAvailability;

extern NvChannel* g_NvChannel;
extern int32_t g_NvFreeBytes;   // cached free bytes of the command queue
extern int32_t g_NvBackBuffer;  // 0 or 1: which object set is bound for drawing
extern DeviceAvailability g_DeviceAvailability;
extern NvNotifier g_NvTimerNote;  // memory object 0xFFD
extern NvNotifier g_NvOpenNote;   // 0x2000: console and window opens
extern NvNotifier g_NvSpareNote;  // 0x2001: described, never waited on
extern NvNotifier g_NvFlipNote;   // 0x2002
extern NvNotifier g_NvPotNote;    // 0x2003: potentiometer opens and reads
extern NvNotifier g_NvPortNote;   // 0x2004: pad and yoke opens and reads
extern uint16_t g_NvPotBuffer[8];  // memory object 0x10000000, limit 15
// Memory object 0x10000001, described with limit 12: the chip may write up to byte 12,
// so the buffer holds 8 words though at most 6 are used.
extern uint16_t g_NvPortBuffer[8];
extern uint8_t g_NvTransferBuffer[0x4000];  // memory object 0x1001
extern uint16_t g_NvPots[8];
extern uint16_t g_NvPort1[3];  // player 1: a pad's word, or a yoke's buttons, X and Y
extern uint16_t g_NvPort2[3];
extern uint16_t* g_NvPort1Result;  // where each player's words land in g_NvPortBuffer
extern uint16_t* g_NvPort2Result;

// --- Channel writes ---------------------------------------------------------------------
// Before a group of writes: the cached count loses `bytes`; while it is negative it is
// reloaded from the subchannel's free-space word (low 7 bits) and loses them again.
void Nv_Reserve(int32_t subchannel, int32_t bytes);
// One write each, with no reservation of their own (the caller reserved).
void Nv_Bind(int32_t subchannel, uint32_t handle);
// (Inline: the texel bursts make thousands of these a frame.)
inline void Nv_Write(int32_t subchannel, uint32_t method, uint32_t value) {
  g_NvChannel->write(static_cast<uint32_t>(subchannel) * plat::nv1::kSubchannelBytes + method, value);
}
// Polls a notifier's status while it is 255, at most `polls` times; true when it became 0.
bool Nv_Wait(const NvNotifier& notifier, uint32_t polls);

// --- The device ----------------------------------------------------------------------------
// 0 ok, -1 failed (no chip, or the console or a window did not open).
int32_t Nv_Init(plat::win::HWND window);
void Nv_Close();
// End of frame: the flip, the game-port results, the drawing set of the new back buffer.
int32_t Nv_Flip();
// The chip's time in nanoseconds; 0.0 when it does not answer.
double Nv_ReadTimer();
// Takes the finished game-port and potentiometer results and asks for the next ones.
void Nv_PollInputs();
// The gamepad poll of the device dialog's calibration.
void Nv_DialogPadPoll(int32_t* x, int32_t* y, int32_t* buttons);
// Binds the drawing set of the current back buffer on subchannels 3, 4, 6 and 7.
void Nv_BindDrawingSet();

}  // namespace lorv
