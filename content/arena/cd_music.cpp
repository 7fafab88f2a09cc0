#include "content/arena/cd_music.h"

namespace content::arena {

std::vector<content::formats::CdTrack> cdTracks() {
  using content::formats::TuneStyle;
  struct Piece {
    int track;
    TuneStyle style;
    int extraMs;  // past the loop
  };
  // bpm, root, minor, chords, seed, drums, lead, arpeggio, pad, ending. At 120 a bar
  // lasts 2 s, at 150 1.6 s, at 90 2 2/3 s, at 180 1 1/3 s: the loops last 8 s.
  const Piece pieces[] = {
      {2, {120, 57, false, {4, 0}, 2, 0, 1, true, true, true}, 0},                   // LOGO (5 s)
      {3, {150, 60, false, {3, 4, 0}, 3, 1, 2, true, false, true}, 0},               // WIN
      {4, {90, 57, true, {5, 4, 0}, 4, 0, 1, false, true, true}, 0},                 // LOSE
      {5, {120, 50, true, {0, 5, 3, 4}, 5, 1, 1, true, true, false}, 0},             // CONTINUE
      {6, {150, 55, true, {0, 5, 6, 4, 0}, 6, 2, 1, true, false, false}, 0},         // SELECTOR
      {7, {150, 57, true, {0, 5, 6, 4, 0}, 7, 2, 2, true, false, false}, 4000},      // DORIN
      {8, {120, 52, true, {0, 3, 5, 4}, 8, 2, 2, true, false, false}, 4000},         // HOLGAR
      {9, {180, 62, false, {0, 4, 5, 3, 4, 0}, 9, 2, 2, true, false, false}, 4000},  // LINNE
      {10, {150, 50, true, {0, 6, 5, 6, 4}, 10, 2, 2, true, false, false}, 4000},    // SIRO
      {11, {120, 53, true, {0, 1, 0, 6}, 11, 2, 2, true, true, false}, 4000},        // VUN
      {12, {180, 55, true, {0, 5, 1, 4, 5, 4}, 12, 2, 2, true, false, false}, 4000}, // TAVO
      {13, {90, 48, true, {0, 6, 4}, 13, 2, 2, true, true, false}, 4000},            // OSK
      {14, {150, 58, true, {0, 3, 4, 6, 4}, 14, 2, 2, true, false, false}, 4000},    // RENKO
      {15, {120, 51, true, {0, 1, 5, 4}, 15, 2, 2, true, true, false}, 4000},        // ZEKRA
      {16, {120, 60, false, {0, 5, 3, 4}, 16, 1, 1, true, true, false}, 0},          // NAME
      {17, {90, 55, false, {0, 3, 4}, 17, 1, 1, true, false, false}, 0},             // ???
      {18, {150, 53, true, {0, 5, 3, 4, 0}, 18, 2, 1, true, false, false}, 0},       // ????
      {19, {180, 57, true, {0, 6, 5, 4, 5, 0}, 19, 2, 2, true, false, false}, 0},    // ?????
      {20, {120, 62, false, {0, 4, 5, 4}, 20, 1, 2, true, false, false}, 0},         // ADVERTISE
      {21, {90, 55, false, {0, 5, 3, 4, 0, 3, 4, 0}, 21, 1, 1, true, true, true}, 0},  // ENDING
  };
  std::vector<content::formats::CdTrack> out;
  for (const Piece& p : pieces) out.push_back(content::formats::cdTrack(p.track, p.style, kCdRate, p.extraMs));
  return out;
}

}  // namespace content::arena
