// The name-entry set (NAME): the letter targets of the grid by letter code (A-Z, '.',
// BACK, END, blank), the same letters in player 1's and player 2's colours, the shot
// marks of the shooters' mask 1-3 and the digits 0-9 of the ranking board, at the
// model numbers the name entry draws.
#pragma once

#include <vector>

#include "content/lorvantis/models.h"

namespace content::lorvantis {

std::vector<Model> nameEntryModels();

}  // namespace content::lorvantis
