// Routines and words of the light-gun game that the built game modules use and whose
// owners are not built yet, declared as their owners name them. lorvantis/pending.cpp
// defines each routine as a placeholder ("not built yet: <name>", see
// platform/win/pending.h) and each word with plain storage. The module that builds an
// owner moves the declaration into its own header and removes the line here and in
// pending.cpp. (The game's routines that the platform calls, the HUD's sight and
// weapon displays among them, are declared in lorvantis/front/game.h.)
#pragma once

#include <cstdint>

namespace lorv {

struct ActorRecord;
struct PlayerRecord;
struct GunContext;

// (None at present.)

}  // namespace lorv
