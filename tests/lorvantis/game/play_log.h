// One "play" line of patrol_play's log (kind "play"): the time it was written and its
// key=value fields, as the run tests of the real program read them.
#pragma once

#include <cstdlib>
#include <string>

namespace testsupport {

struct Line {
  long ms = -1;
  std::string text;
  bool has(const std::string& s) const { return text.find(s) != std::string::npos; }
  // The number after " key=", or -99999 when the line has no such field.
  long field(const std::string& key) const {
    const size_t at = text.find(" " + key + "=");
    return at == std::string::npos ? -99999 : std::atol(text.c_str() + at + key.size() + 2);
  }
  // The rest of the line after the first `key`, or "" when it is not there.
  std::string after(const std::string& key) const {
    const size_t at = text.find(key);
    return at == std::string::npos ? "" : text.substr(at + key.size());
  }
};

}  // namespace testsupport
