/*
 * Runs the display work of the two blanking routines. Game code leaves request bits, a position
 * and a scale in g_DisplayRequest, and Vbl_BlankIn turns them into plane, priority and
 * display-mode changes before flushing the registers. Blank-in and blank-out also share a
 * handshake: blank-in latches a pending frame change, and the following blank-out accepts it and
 * restarts the blank counter. Vbl_Init must run first to install both routines in their vector
 * words. The sprite calls at the end only record frame-change settings.
 */
#include "arena/machine/vblank.h"

#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "arena/machine/hooks.h"

namespace arena {

DisplayRequestRecord g_DisplayRequest;
uint32_t g_BlankOutCounter = 0;
uint32_t g_FrameChangeLatch = 0;
uint32_t g_FrameChangeRequest = 0;
uint8_t g_PeripheralReady = 1;
SpriteFrameChangeRecord g_SpriteFrameChange = {0, 1, 0, 0, 0, 0};

namespace {

constexpr uint32_t kSpritePriorityField0 = 0x100;
constexpr uint32_t kPlane1 = 1;
constexpr uint32_t kPlane4 = 4;
constexpr uint32_t kPlane8 = 8;

// The display-mode word: its shadow and its register, written together.
void setDisplayMode(uint16_t value) {
  Wr16(SclShadow + kSclDisplayMode, value);
  Wr16(SclRegisterImage + kSclDisplayMode, value);
}

// The plane goes into r4 as well as the native argument, so the setters built on this overwrite
// the emulated argument registers. Each open is paired with closePlane.
void openPlane(uint32_t plane) {
  Cpu.r[4] = plane;
  Scl_Open(plane);
}

void closePlane() { Scl_Close(); }

}  // namespace

void Vbl_SetPlanePosition(uint32_t plane, int32_t x, int32_t y) {
  openPlane(plane);
  Cpu.r[4] = static_cast<uint32_t>(x);
  Cpu.r[5] = static_cast<uint32_t>(y);
  Cpu.r[6] = 0;
  Scl_MoveTo(x, y, 0);
  closePlane();
}

// The scale comes from the shared request record, so planes 4 and 8 get the same scale when both
// are requested in one pass.
void Vbl_SetPlaneScale(uint32_t plane) {
  openPlane(plane);
  Cpu.r[4] = static_cast<uint32_t>(g_DisplayRequest.scaleX);
  Cpu.r[5] = static_cast<uint32_t>(g_DisplayRequest.scaleY);
  Scl_SetScale(g_DisplayRequest.scaleX, g_DisplayRequest.scaleY);
  closePlane();
}

void Vbl_SetPriority(uint32_t flags, int32_t value) {
  Cpu.r[4] = flags;
  Cpu.r[5] = static_cast<uint32_t>(value);
  Scl_SetPriority(flags, value);
}

// Masking with 0x00FF clears the whole high byte, including the 0x8000 bit that the screen-on
// routines set, and keeps the low byte.
void Vbl_ScreenOff() {
  setDisplayMode(Rd16(SclShadow + kSclDisplayMode) & 0x00FF);
  Vbl_SetPriority(kSpritePriorityField0, 0);
  Vbl_SetPriority(kPlane4, 0);
  Vbl_SetPriority(kPlane8, 0);
  Vbl_SetPriority(kPlane1, 0);
}

// Plane 1 keeps priority 0 after a screen-off; only kReqRotationOn raises it again.
void Vbl_ScreenOnA() {
  setDisplayMode(Rd16(SclShadow + kSclDisplayMode) | 0x8000);
  Vbl_SetPriority(kSpritePriorityField0, 6);
  Vbl_SetPriority(kPlane4, 7);
  Vbl_SetPriority(kPlane8, 4);
}

void Vbl_ScreenOnB() {
  setDisplayMode(Rd16(SclShadow + kSclDisplayMode) | 0x8000);
  Vbl_SetPriority(kSpritePriorityField0, 7);
  Vbl_SetPriority(kPlane4, 6);
  Vbl_SetPriority(kPlane8, 4);
}

void Vbl_LineScrollSetA() {
  Wr16(SclShadow + kSclLineScrollControl, 0x3200);
  Wr32(SclShadow + kSclLineScrollPlane4, 0x2CC00);
  Wr32(SclShadow + kSclLineScrollPlane8, 0x2D000);
  SclCommitState = 1;
}

// Leaves both table addresses as they are. If A and B are requested together, B runs later and the
// control word ends as 0x3000.
void Vbl_LineScrollSetB() {
  Wr16(SclShadow + kSclLineScrollControl, 0x3000);
  SclCommitState = 1;
}

void Vbl_Init() {
  SetRam32(wram::kBlankInVector, RoutineWord(&Vbl_BlankIn));
  SetRam32(wram::kBlankOutVector, RoutineWord(&Vbl_BlankOut));
  // The console waited for its peripherals here; they are ready from the start.
  (void)g_PeripheralReady;
  Cpu_StatusZero();
  Cpu_StatusZero();
}

void Vbl_BlankIn() {
  g_FrameChangeLatch = 0;
  if (g_BlankOutCounter == 1 && Ram8(wram::kRotationUploadBlock) == 0) Scl_UploadRotationTables();
  // A counter of at least 2 keeps accepted changes two blank-outs apart: acceptance sets 1, the
  // next blank-out makes it 2, and only then can blank-in latch again.
  if (g_BlankOutCounter >= 2 && g_FrameChangeRequest != 0) g_FrameChangeLatch = 1;

  // Order decides between conflicting bits: an explicit position overrides home, and screen-off
  // overrides screen-on B but is itself overridden by screen-on A.
  const uint32_t bits = g_DisplayRequest.bits;
  if (bits & kReqBlank10000) Screen_BlankPlaneMem10000();
  if (bits & kReqBlank18000) Screen_BlankPlaneMem18000();
  if (bits & kReqBlank20000) Screen_BlankPlaneMem20000();
  if (bits & kReqPlane4Home) Vbl_SetPlanePosition(kPlane4, 0, 0);
  if (bits & kReqPlane8Home) Vbl_SetPlanePosition(kPlane8, 0, 0);
  if (bits & kReqPlane4PriorityOff) Vbl_SetPriority(kPlane4, 0);
  if (bits & kReqPlane8PriorityOff) Vbl_SetPriority(kPlane8, 0);
  if (bits & kReqSpritePriorityOff) Vbl_SetPriority(kSpritePriorityField0, 0);
  if (bits & kReqScreenOnB) Vbl_ScreenOnB();
  if (bits & kReqPlane4Scale) Vbl_SetPlaneScale(kPlane4);
  if (bits & kReqPlane8Scale) Vbl_SetPlaneScale(kPlane8);
  if (bits & kReqPlane4Position) Vbl_SetPlanePosition(kPlane4, g_DisplayRequest.positionX, g_DisplayRequest.positionY);
  if (bits & kReqPlane8Position) Vbl_SetPlanePosition(kPlane8, g_DisplayRequest.positionX, g_DisplayRequest.positionY);
  if (bits & kReqScreenOff) {
    Vbl_ScreenOff();
    g_RotationOn = 0;
  }
  if (bits & kReqScreenOnA) Vbl_ScreenOnA();
  if (bits & kReqLineScrollA) Vbl_LineScrollSetA();
  if (bits & kReqLineScrollB) Vbl_LineScrollSetB();
  if (bits & kReqRotationOn) {
    Vbl_SetPriority(kPlane1, 5);
    g_RotationOn = 1;
  }
  if (bits & kReqRotationOff) {
    Vbl_SetPriority(kPlane1, 0);
    g_RotationOn = 0;
  }
  // Requests are one-shot, so a lasting effect needs no repeat but a new change must set its bit
  // again.
  g_DisplayRequest.bits = 0;
  Scl_FlushRegisters();
}

void Vbl_BlankOut() {
  if (g_FrameChangeLatch) {
    g_FrameChangeRequest = 0;
    g_FrameChangeLatch = 0;
    g_BlankOutCounter = 1;
  } else {
    ++g_BlankOutCounter;
    if (g_BlankOutCounter >= 600) {
      // The new value still passes the unsigned test for 2 or more in blank-in, so a late request
      // can still be latched.
      g_BlankOutCounter = 0xFFFFFFFDu;
      Vbl_ScreenOnA();
      Draw_EmptyHook();
    }
  }
  Pad_Refresh();
}

// --- Sprite frame-change calls ----------------------------------------------------------------

void Spr_SetFrameChange(uint16_t n) {
  SpriteFrameChangeRecord& f = g_SpriteFrameChange;
  // Both special values have bit 15 set and must be tested before the general case, which would
  // take them for frame counts. They leave frames unchanged.
  if (n == 0xFFFF) {
    f.mode = 2;
    f.autoErase = 0;
  } else if (n == 0xFFFE) {
    f.mode = 3;
    f.autoErase = 0;
  } else {
    // Bit 15 turns auto-erase off and the rest is the count: 2 gives erase on, mode 1; 0x8001
    // gives erase off, one frame, mode 0.
    f.autoErase = (n & 0x8000) == 0 ? 1 : 0;
    f.frames = n & 0x7FFF;
    f.mode = f.frames <= 1 ? 0 : 1;
  }
}

void Spr_ResetFrameChange() {
  g_SpriteFrameChange.mode = 0;
  g_SpriteFrameChange.autoErase = 1;
  g_SpriteFrameChange.frames = 0;
}

void Spr_SystemInit() {
  g_SpriteFrameChange.spriteMode = 0;
  g_SpriteFrameChange.spriteFlag = 0;
  g_SpriteFrameChange.ready = 1;
  // r4 must hold the native address of a writable 32-bit word, which receives the address of
  // WorkRam + 0x4000.
  Wr32(Ptr(Cpu.r[4]), Addr(WorkRam + 0x4000));
}

void Spr_SetSpriteMode() {
  g_SpriteFrameChange.spriteMode = Cpu.r[4] & 7;
  g_SpriteFrameChange.spriteFlag = Cpu.r[6] != 0 ? 1 : 0;
}

void Spr_EmptyCall() {}

void Vbl_ResetForTests() {
  g_DisplayRequest = {};
  g_BlankOutCounter = 0;
  g_FrameChangeLatch = 0;
  g_FrameChangeRequest = 0;
  g_PeripheralReady = 1;
  g_SpriteFrameChange = {0, 1, 0, 0, 0, 0};
}

}  // namespace arena
