// The screen text and the debug page of patrolnv.
#include "lorvantis/nv1/dpage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "tests/lorvantis/nv1/nv1_fixture.h"

namespace {

using namespace lorv;
using nv1test::g_Neighbours;

class Nv1TextTest : public nv1test::Nv1Test {};

TEST_F(Nv1TextTest, PrintfFormatsItsConversions) {
  struct Case {
    const char* name;
    std::function<int32_t()> print;
    std::vector<std::string> rows;
    int32_t result;
  } cases[] = {
      {"zero fill", [] { return Dpage_Printf("%04x", 0x1Au); }, {"0:0:001a"}, 4},
      {"blank fill", [] { return Dpage_Printf("%8X", 0x1Au); }, {"0:0:      1A"}, 8},
      {"the minus sign is outside the width", [] { return Dpage_Printf("%5d", -5); }, {"0:0:-    5"}, 6},
      {"zero", [] { return Dpage_Printf("[%3u]", 0u); }, {"0:0:[  0]"}, 5},
      {"unsigned", [] { return Dpage_Printf("%u", 4000000000u); }, {"0:0:4000000000"}, 10},
      {"strings fill on the left", [] { return Dpage_Printf("%6s|", "ab"); }, {"0:0:    ab|"}, 7},
      {"a character is its low 7 bits", [] { return Dpage_Printf("%c%c", 0x1C1, 0x42); }, {"0:0:AB"}, 2},
      {"percent", [] { return Dpage_Printf("100%%"); }, {"0:0:100%"}, 4},
      {"three width digits", [] { return Dpage_Printf("x%123dy", 5); }, {"0:0:Printf Error!!"}, 0},
      {"an unknown letter", [] { return Dpage_Printf("ab%q"); }, {"0:0:Printf Error!!"}, 0},
      {"newlines end lines", [] { return Dpage_Printf("ab\n%d\ncd", 7); }, {"0:0:ab", "1:0:7", "2:0:cd"}, 7},
  };
  for (const Case& c : cases) {
    nv1test::resetNv1();
    EXPECT_EQ(c.print(), c.result) << c.name;
    EXPECT_EQ(g_Neighbours.screenText(), c.rows) << c.name;
  }
}

TEST_F(Nv1TextTest, TheCursorMovesWithWhatWasPrinted) {
  Dpage_SetTextCursor(3, 4);
  Dpage_Printf("abc");
  EXPECT_EQ(g_TextColumn, 6);
  EXPECT_EQ(g_TextRow, 4);
  Dpage_Printf("x\nyz");
  EXPECT_EQ(g_TextColumn, 2);
  EXPECT_EQ(g_TextRow, 5);
  // Past column 80 the cursor goes on at the start of the next row.
  Dpage_SetTextCursor(78, 9);
  Dpage_Printf("abcdef");
  EXPECT_EQ(g_TextColumn, 3);
  EXPECT_EQ(g_TextRow, 10);
  // A line past row 50 goes back to row 0.
  Dpage_SetTextCursor(5, 50);
  Dpage_PutLine("z");
  EXPECT_EQ(g_TextColumn, 0);
  EXPECT_EQ(g_TextRow, 0);
}

TEST_F(Nv1TextTest, OnlyPrintableBytesTakeACell) {
  Dpage_SetTextCursor(2, 3);
  EXPECT_EQ(Dpage_DrawText("a\x01" "b\x80\xff" "c"), 3);
  EXPECT_EQ(g_Neighbours.screenText(), (std::vector<std::string>{"3:2:abc"}));
  // The glyph quads: 8 x 8 at 8 x column, 8 x row, unflipped.
  ASSERT_EQ(g_Neighbours.starting("Nvd_TexQuad").size(), 3u);
  EXPECT_EQ(g_Neighbours.starting("Nvd_TexQuad")[1], "Nvd_TexQuad 24,24 24,32 32,24 32,32 8x8 flip 0 glyph b");
  EXPECT_EQ(g_TextColumn, 2);  // DrawText leaves the cursor
}

TEST_F(Nv1TextTest, GlyphsAreLightLettersWithADarkOutline) {
  const uint16_t* a = g_Font['A' - 0x20];
  int light = 0, dark = 0, clear = 0;
  for (int i = 0; i < 64; ++i) {
    light += a[i] == 0xFFFF;
    dark += a[i] == 0x8000;
    clear += a[i] == 0;
  }
  EXPECT_GT(light, 10);
  EXPECT_GT(dark, 10);
  EXPECT_EQ(light + dark + clear, 64);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(g_Font[0][i], 0) << i;  // the blank is all transparent
  // Every light pixel of every glyph is surrounded by light or dark, never by clear.
  for (int g = 0; g < 96; ++g) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (g_Font[g][y * 8 + x] != 0xFFFF) continue;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            int yy = y + dy, xx = x + dx;
            ASSERT_TRUE(yy >= 0 && yy < 8 && xx >= 0 && xx < 8) << "glyph " << g << " touches its edge";
            EXPECT_NE(g_Font[g][yy * 8 + xx], 0) << "glyph " << g;
          }
        }
      }
    }
  }
}

TEST_F(Nv1TextTest, TheDebugPageKeepsWhatTheGameWrites) {
  for (int r = 0; r < kDebugRows; ++r) {
    EXPECT_EQ(std::string(g_DebugPage[r]), std::string(40, ' ')) << r;
    EXPECT_EQ(g_DebugRowDirty[r], 0);
  }
  Dpage_Locate(5, 2);
  EXPECT_EQ(g_TextColumn, 5);
  EXPECT_EQ(g_TextRow, 2);
  Dpage_PrintString("SCORE");
  EXPECT_EQ(std::string(g_DebugPage[2]), "     SCORE");
  EXPECT_EQ(g_DebugRowDirty[2], 1);
  EXPECT_EQ(g_DebugRowDirty[3], 0);
  Dpage_Locate(0, 4);
  Dpage_PrintHex(0x1A);
  EXPECT_EQ(std::string(g_DebugPage[4]), "      1A");
  // A long text runs on into the rows below.
  Dpage_Locate(38, 6);
  Dpage_PrintString("abcde");
  EXPECT_EQ(std::string(g_DebugPage[6] + 38, 3), "abc");
  EXPECT_EQ(g_DebugPage[6][40], 'c');  // over the row's terminator
  EXPECT_EQ(std::string(g_DebugPage[7]), "de");
  // At the end of the page it stops; the page's last byte stays a terminator.
  Dpage_Locate(35, 27);
  Dpage_PrintString("0123456789");
  EXPECT_EQ(std::string(g_DebugPage[27]).substr(35), "01234");
  Dpage_Locate(0, 30);
  Dpage_PrintString("off the page");
  Dpage_Clear();
  EXPECT_EQ(std::string(g_DebugPage[27]), std::string(40, ' '));
  EXPECT_EQ(g_DebugRowDirty[2], 0);
}

}  // namespace
