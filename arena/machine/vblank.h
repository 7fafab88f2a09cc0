// The vertical-blank and frame-change work. Scene code posts display changes as
// request bits in g_DisplayRequest; once per drawn frame the end-of-frame routine
// runs Vbl_BlankIn (the requests, then the register flush) and Vbl_BlankOut (the
// blank-out count and the pad refresh) directly: there are no interrupts.
//
// The calls into the display library pass their arguments natively and, as the
// console library took them, also in r4-r7.
#pragma once

#include <cstdint>

namespace arena {

// Request bits, carried out in this order by Vbl_BlankIn:
// 0, 1, 2, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 31, 30, 22, 23, 16, 17.
struct DisplayRequestRecord {
  uint32_t bits;    // ORed in by scene code, cleared by Vbl_BlankIn
  int32_t scaleX;   // 16.16, used by bits 12 and 13
  int32_t scaleY;
  int32_t positionX;  // used by bits 14 and 15
  int32_t positionY;
};
static_assert(sizeof(DisplayRequestRecord) == 20);
extern DisplayRequestRecord g_DisplayRequest;

constexpr uint32_t kReqBlank10000 = 0x00000001;
constexpr uint32_t kReqBlank18000 = 0x00000002;
constexpr uint32_t kReqBlank20000 = 0x00000004;
constexpr uint32_t kReqPlane4Home = 0x00000010;
constexpr uint32_t kReqPlane8Home = 0x00000020;
constexpr uint32_t kReqPlane4PriorityOff = 0x00000100;
constexpr uint32_t kReqPlane8PriorityOff = 0x00000200;
constexpr uint32_t kReqSpritePriorityOff = 0x00000400;
constexpr uint32_t kReqScreenOnB = 0x00000800;
constexpr uint32_t kReqPlane4Scale = 0x00001000;
constexpr uint32_t kReqPlane8Scale = 0x00002000;
constexpr uint32_t kReqPlane4Position = 0x00004000;
constexpr uint32_t kReqPlane8Position = 0x00008000;
constexpr uint32_t kReqRotationOn = 0x00010000;
constexpr uint32_t kReqRotationOff = 0x00020000;
constexpr uint32_t kReqLineScrollA = 0x00400000;
constexpr uint32_t kReqLineScrollB = 0x00800000;
constexpr uint32_t kReqScreenOnA = 0x40000000;
constexpr uint32_t kReqScreenOff = 0x80000000;

// Blank-out counter (compared unsigned): blank-outs since the last sprite frame
// change; 0 at program start and never reset by the game.
extern uint32_t g_BlankOutCounter;
// The frame-change latch and request word; nothing on the PC sets the request.
extern uint32_t g_FrameChangeLatch;
extern uint32_t g_FrameChangeRequest;
// Read by Vbl_Init's wait; 1 from the start.
extern uint8_t g_PeripheralReady;

// The sprite frame-change record: what the calls below recorded (read by nothing
// on the PC).
struct SpriteFrameChangeRecord {
  uint32_t mode;       // 0 every frame, 1 every n frames, 2 and 3 manual
  uint32_t autoErase;  // 1 = on
  uint32_t frames;     // frames per change
  uint32_t spriteMode;  // 0-7
  uint32_t spriteFlag;
  uint32_t ready;      // sprite system ready
};
extern SpriteFrameChangeRecord g_SpriteFrameChange;

void Vbl_Init();
void Vbl_BlankIn();
void Vbl_BlankOut();
void Vbl_SetPlanePosition(uint32_t plane, int32_t x, int32_t y);
void Vbl_SetPlaneScale(uint32_t plane);
void Vbl_SetPriority(uint32_t flags, int32_t value);
void Vbl_ScreenOff();
void Vbl_ScreenOnA();
void Vbl_ScreenOnB();
void Vbl_LineScrollSetA();
void Vbl_LineScrollSetB();

void Spr_SetFrameChange(uint16_t n);
void Spr_ResetFrameChange();
void Spr_SystemInit();    // r4 = address of a result word := WorkRam + 0x4000
void Spr_SetSpriteMode();  // r4 = mode, r6 = flag
void Spr_EmptyCall();

// Test support: the records as at program start.
void Vbl_ResetForTests();

}  // namespace arena
