// The text of a message box as the sdl backend shows it: lines wrapped so that the box
// fits the screen (the host's box grows as wide as its longest line).
#pragma once

#include <cstddef>
#include <string>

namespace plat::backend {

// `text` (UTF-8) with every line longer than `columns` characters broken between words,
// and a word longer than a line broken after `columns` characters. Line breaks of the
// text stay where they are.
std::string wrapBoxText(const std::string& text, size_t columns);

}  // namespace plat::backend
