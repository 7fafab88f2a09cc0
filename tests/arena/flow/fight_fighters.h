// The fighter side of the fight scene (fight_scene.h).
#pragma once

namespace arena::fightscene {

// Both fighters' motions, models and textures from the data set, laid out, and
// the round constants of their update.
void LoadFighters();
// The control rows' entries: each sets its player's fighter up (character,
// moves, place, life, part lists, characters) and from then on only asks for
// the stance.
void ControlEntryP1();
void ControlEntryP2();

}  // namespace arena::fightscene
