// The music of arena's CD: tracks 2-21, one generated piece for each music number the
// game plays by default (kvpc.ini's [CD Audio] keys name them: LOGO 2, WIN 3, LOSE 4,
// CONTINUE 5, SELECTOR 6, the nine fighters' themes 7-15, NAME 16, the three hidden
// pieces 17-19, ADVERTISE 20, ENDING 21); the CD's first track is its data.
//
// The game plays a piece to the last whole second of its track and plays it again when
// it ends; a fighter's theme comes back from four seconds in during a match. So every
// track lasts whole seconds, and a theme runs four seconds past its loop (the music
// coming round again in them): from four seconds in to its end is a whole number of
// loops, and the return is not heard.
#pragma once

#include <vector>

#include "content/formats/music.h"

namespace content::arena {

constexpr int kCdRate = 22050;
std::vector<content::formats::CdTrack> cdTracks();

}  // namespace content::arena
