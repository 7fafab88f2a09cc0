// The help files of the two builds, in the help viewer's text form (a topic is a line
// "#<context> <title>" and the lines after it; the lines before the first topic are the
// contents, which F1 shows). `patrolnv`'s lv.hlp: the contents (101), how to play
// (102), the game controls (103), the contact address (109) and about (112).
// `patrol`'s lorv.hlp: contents that say how to play, then topics of the controls
// (1), the items (2) and the settings and netplay (3).
#pragma once

#include <string>

namespace content::lorvantis {

std::string defaultHelp();
std::string patrolHelp();

}  // namespace content::lorvantis
