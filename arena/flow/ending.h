// The ending (main modes 6 and 7): a 930-frame show of seven scenes in which
// two fighters stand in the ring and play move requests at fixed frames of one
// running frame counter (the round timer word), with captions while a player
// holds A. It ends in the ranking display; Start skips to the opening.
#pragma once

#include <cstdint>

namespace arena {

struct EndingPlace {
  int32_t x, z;
  int32_t facing;
  int32_t character;
};
struct EndingEvent {
  int32_t frame;  // negative ends a list
  uint32_t request;
};
struct EndingCaption {
  int16_t frame;  // negative ends the list
  int16_t pattern;
  uint32_t cellOffset;  // byte offset in the menu map
};

constexpr int kEndingScenes = 7;
extern const int32_t EndingSceneLengths[kEndingScenes];
extern const EndingPlace EndingPlacement[kEndingScenes][2];
extern const EndingEvent* const EndingEvents[kEndingScenes][2];
extern const EndingCaption EndingCaptionDraws[10];
extern const int16_t EndingCaptionClears[9];
// The frame counter never reaches this with the tables above.
constexpr int32_t kEndingLastFrame = 930;

void End_Enter();  // 6
void End_Run();    // 7
void End_StageSetup();  // sub-states 0-4
void End_PairSetup();
void End_LoadPair();
void End_StartStage();
void End_Timeline();
void End_Captions();
// The after-walk reload of request 1 (also End_ClearPendingRead).
void End_PollLoad();
void End_ClearPendingRead();

}  // namespace arena
