// Power-up items: an extra life and five weapons that destroyed objects and some
// enemies leave in the scene. An item lies turning for at most 300 frames with a
// blinking label; a player takes it by shooting it, and it flies to that player's
// gauge and takes effect there.
#pragma once

#include <cstdint>

namespace lorv {

struct ItemRecord {
  uint8_t taken;  // 0 lying, 1-9 frames of the flight to the gauge
  uint8_t kind;   // 0 free, 1-6
  uint8_t taker;  // player number
  int16_t life;
  uint16_t spin;
  float x, y, z;
  float screenX, screenY;
  float depth;
  float flightX, flightY;
};
constexpr int kItems = 10;
extern ItemRecord g_Items[kItems];
extern uint8_t g_LiveItems;

void Itm_Reset();
void Itm_Spawn(uint8_t kind, float x, float y, float z);
void Itm_StepAll();
void Itm_DrawAll();
// 1 when the world point lies in the rail camera's horizontal view.
int32_t Itm_InView(float x, float z);

}  // namespace lorv
