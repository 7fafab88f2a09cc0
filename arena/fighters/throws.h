// The four actions that the clash rule of the action task pairs up: throwing
// against being thrown, and reversing an attack against being reversed. A
// reversal that succeeds turns into a throw (the reverser's action becomes the
// throw, the reversed fighter's the thrown one). The handlers keep the two
// fighters together, deal the throw damage when the thrown fighter lands and
// chain the next actions through the queued request.
#pragma once

#include <cstdint>

namespace arena {

// Per-frame handlers (r14 = fighter, r13 = opponent, r11 parameter).
void ACT_NAGE();
void ACT_NAGERARE();
void ACT_KAESHI();
void ACT_KAESARE();

// Native forms.
void ThrowFrame(uint8_t* fighter, const uint8_t* opponent, uint32_t parameter);
void ThrownFrame(uint8_t* fighter, const uint8_t* opponent, uint32_t parameter);
void ReversalFrame(uint8_t* fighter, const uint8_t* opponent, uint32_t parameter);
void ReversedFrame(uint8_t* fighter, const uint8_t* opponent, uint32_t parameter);

// The camera shake of a thrown fighter's landing (CameraRecord +228).
constexpr int32_t kThrowLandingShake = 0x2666;

}  // namespace arena
