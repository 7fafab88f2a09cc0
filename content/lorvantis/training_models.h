// The training set (ORG_): the rank figures that the V.S. screen shows beside each
// shooter's title (one per title index; index 7 has none), and the shooting ranges the
// courses are drawn in (one per list of course areas), at the model numbers the
// training draws them.
#pragma once

#include <vector>

#include "content/lorvantis/models.h"

namespace content::lorvantis {

constexpr int kTrainingFigures = 10;       // set models 0-9: the figure of title index n
constexpr int kTrainingRangeFirst = 11;    // set models 11-14: the range of course list n
constexpr int kTrainingRanges = 4;
// The depth of the back wall of each range: behind the farthest target of its areas.
extern const float kTrainingRangeDepth[kTrainingRanges];

// The figures (set models 0-9) and the ranges (11-14).
std::vector<Model> trainingModels();
// The whole set: those and the stage objects' models at their numbers.
std::vector<Model> trainingSetModels();

}  // namespace content::lorvantis
