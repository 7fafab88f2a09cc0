// The opening movie (open320.avi, which the attract plays in its turn and `patrolnv`'s
// menu plays on request) and the music of the game CD: the tracks the game plays, each
// a generated piece (the CD's first track is its data, so there is no track01).
#pragma once

#include <string>
#include <vector>

#include "content/formats/music.h"

namespace content::lorvantis {

// 320 x 200 at 10 frames a second for five seconds, run-length palette frames with an
// 11025 Hz sound track: the city at night as a patrol car's lights flash past, then the
// name.
constexpr int kMovieWidth = 320, kMovieHeight = 200, kMovieFps = 10, kMovieFrames = 50;
std::string openingMovie();

// Tracks 2-18 at 22050 Hz: 2 the maker logo, 3 the attract, 4 the opening cut-scene,
// 5 the stage select, 6-8 the stages, 9-12 the bosses (GORM, VARK, BOSS, SKAR), 13 the
// ending, 14 the stage clear, 15 the game over, 16 the name entry, 17 training, 18
// versus. The game loops 3, 5-12 and 16-18 by starting them again two seconds before
// their end: those run two seconds past their loop, the music coming round again in
// them, so that the restart is not heard.
constexpr int kCdRate = 22050;
std::vector<content::formats::CdTrack> cdTracks();

}  // namespace content::lorvantis
