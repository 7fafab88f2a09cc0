// Routines and data of `patrol` that the built modules use and whose owners are not
// built yet, declared as their owners name them. pending.cpp defines each routine as
// a placeholder that reports "not built yet: <name>" and ends the program (see
// platform/win/pending.h), and the data with plain storage. The module that builds
// an owner moves its declarations into its own header and removes them here and in
// pending.cpp.
//
// The game's own routines and words are declared in lorvantis/front/game.h; their
// placeholders are in pending.cpp as well.
#pragma once

// The game's routines and words of owners not built yet.
#include "lorvantis/pending_game.h"
