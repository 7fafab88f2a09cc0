// The help file of `patrolnv` (lv.hlp), in the help viewer's text form (a topic is a
// line "#<context> <title>" and the lines after it): the contents (101), how to play
// (102), the game controls (103), the contact address (109) and about (112).
#pragma once

#include <string>

namespace content::lorvantis {

std::string defaultHelp();

}  // namespace content::lorvantis
