/*
 * Wraps text greedily: each source line is refilled word by word, and lengths are counted in UTF-8
 * characters, not bytes.
 */
#include "platform/backend/sdl/boxtext.h"

namespace plat::backend {

std::string wrapBoxText(const std::string& text, size_t columns) {
  auto characters = [](const std::string& s) {
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte letter
    // counts as one.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line;
    size_t used = 0;
    size_t at = start;
    while (at < end) {
      size_t blank = text.find(' ', at);
      if (blank == std::string::npos || blank > end) blank = end;
      std::string word = text.substr(at, blank - at);
      at = blank < end ? blank + 1 : end;
      while (characters(word) > columns) {  // a word longer than a line
        size_t cut = 0, n = 0;
        while (cut < word.size() && n < columns) {
          ++cut;
          while (cut < word.size() && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) ++cut;
          ++n;
        }
        // The line begun so far goes out first to keep the word order; the last piece is then
        // placed like an ordinary word.
        if (used) out += line + "\n";
        out += word.substr(0, cut) + "\n";
        line.clear();
        used = 0;
        word = word.substr(cut);
      }
      const size_t w = characters(word);
      // The 1 is the joining blank: with 10 columns, 5 + 1 + 5 = 11 starts a new line.
      if (used && used + 1 + w > columns) {
        out += line + "\n";
        line.clear();
        used = 0;
      }
      if (used) {
        line += ' ';
        ++used;
      }
      line += word;
      used += w;
    }
    out += line;
    if (end == text.size()) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace plat::backend
