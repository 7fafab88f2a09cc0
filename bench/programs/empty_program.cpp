// A program that ends as soon as it starts: built once per game, linked with the same
// libraries as the game (its platform start-up included), as the baseline of that
// game's start-up (first_frame_bench.cpp).
#include "platform/win/types.h"

int WinMain(plat::win::HINSTANCE, plat::win::HINSTANCE, char*, int) { return 0; }
