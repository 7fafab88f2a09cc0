// This build's own values for the small tables the light-gun game carries built in and
// whose values are left to us: the two hidden logo patterns, the attract demo's shot
// table, the names of the default ranking and the sprite records of the title and the
// stage title cards. Each family is reached through one pointer (g_...), so that a
// test can put its own in place.
#pragma once

#include <cstdint>

namespace content::lorvantis {

// The logo's gun test turns each frame's input into a direction code (0 up or a
// centre shot, 1 down, 2 left, 3 right); the register shifts two bits per code, the
// latest code in the low bits. Level 0 compares the last four codes, level 1 the last
// eight.
struct LogoPatterns {
  uint16_t fourCodes;
  uint16_t eightCodes;
};
extern const LogoPatterns kLogoPatterns;
extern const LogoPatterns* g_LogoPatterns;
// The value of a code sequence, first code first.
constexpr uint16_t logoPattern(const int (&codes)[4]) {
  return static_cast<uint16_t>((codes[0] << 6) | (codes[1] << 4) | (codes[2] << 2) | codes[3]);
}

// The attract demo's shots: at demo frame `frame` player 1's gun fires at (x, y)
// (screen offsets from the centre). Ended by a frame of -1.
struct DemoShot {
  int16_t frame;
  int16_t x;
  int16_t y;
};
extern const DemoShot kDemoShots[];
extern const DemoShot* g_DemoShots;

// The stage select's hidden mirror sequence: eight inputs of either gun, a shot a 1
// bit and a double reload a 0 bit, the first input in the highest bit.
extern const uint8_t kMirrorSequence;
extern const uint8_t* g_MirrorSequence;

// The ten names of the default ranking, best first: letter codes 0-25 (A-Z).
extern const uint8_t kDefaultRankingNames[10][3];
extern const uint8_t (*g_DefaultRankingNames)[3];

// A sprite record as the game draws it: control, texture number, draw mode, colour.
struct SpriteRecord {
  uint16_t control;
  uint16_t texture;
  uint16_t drawMode;
  uint16_t colour;
};
struct TitleSprites {
  SpriteRecord elementsJapanese[11];  // the title elements 0-10 over the demo
  SpriteRecord elementsEnglish[11];
  SpriteRecord logo[2];               // the title logo, before and after the title is done
  SpriteRecord cardJapanese[3];       // the stage title cards
  SpriteRecord cardEnglish[3];
};
extern const TitleSprites kTitleSprites;
extern const TitleSprites* g_TitleSprites;

}  // namespace content::lorvantis
