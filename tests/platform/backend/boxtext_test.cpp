// The lines of a message box in the sdl backend: wrapped between words to fit.
#include "platform/backend/sdl/boxtext.h"

#include <gtest/gtest.h>

namespace {

using plat::backend::wrapBoxText;

TEST(BoxText, LongLinesBreakBetweenWordsAndTheTextsOwnBreaksStay) {
  struct Case {
    const char* text;
    size_t columns;
    const char* wrapped;
  } cases[] = {
      {"short", 10, "short"},
      {"one two three four", 9, "one two\nthree\nfour"},
      {"exactly ten", 11, "exactly ten"},
      {"first line\nsecond line here", 8, "first\nline\nsecond\nline\nhere"},
      {"abcdefghijklmnop xy", 6, "abcdef\nghijkl\nmnop\nxy"},
      {"", 5, ""},
      {"ends with a break\n", 40, "ends with a break\n"},
      // Characters, not bytes, are counted: four three-byte characters and a word.
      {"\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88 ab", 5, "\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88\nab"},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapBoxText(c.text, c.columns), c.wrapped) << c.text;
}

}  // namespace
