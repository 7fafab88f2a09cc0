// TEAM BATTLE MODE: the menus, the team selection and order, the pairing board
// and the match hook that plays each bout through the versus flow.
#include "arena/flow/team_battle.h"

#include <cstdlib>
#include <cstring>

#include "arena/display/backdrop.h"
#include "arena/display/palette.h"
#include "arena/display/raster/raster.h"
#include "arena/display/sprites/gfx2d.h"
#include "arena/fighters/record.h"
#include "arena/flow/match.h"
#include "arena/flow/screens_words.h"
#include "arena/flow/team_match.h"
#include "arena/flow/title.h"
#include "arena/flow/whole_file.h"
#include "platform/win/kernel.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/shell/glue.h"
#include "arena/shell/state.h"
#include "arena/shell/sound.h"

namespace arena {

// Button C pressed and released over the first frames of the hidden select.
const uint32_t TeamSelectInput[4][16] = {
    {0xfdff, 0xffff, 0xfdff, 0xffff, 0xfdff, 0xfdff, 0xffff, 0xffff, 0xfdff, 0xfdff, 0xffff, 0xffff, 0xfdff,
     0xfdff, 0xffff, 0xffff},
    {0xffff, 0xfdff, 0xffff, 0xfdff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff,
     0xffff, 0xffff, 0xffff},
    {0xfdff, 0xffff, 0xfdff, 0xffff, 0xfdff, 0xfdff, 0xffff, 0xffff, 0xfdff, 0xfdff, 0xffff, 0xffff, 0xfdff,
     0xfdff, 0xffff, 0xffff},
    {0xffff, 0xfdff, 0xffff, 0xfdff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff,
     0xffff, 0xffff, 0xffff},
};

namespace {

// Bits of g_pad after Team_MenuMachine has inverted the pad words, so a set bit here means newly
// pressed.
constexpr uint32_t kUp = 0x1000, kDown = 0x2000, kLeft = 0x4000, kRight = 0x8000, kButtonA = 0x0400,
                   kButtonB = 0x0100, kButtonC = 0x0200;

// This frame's newly pressed buttons of both pads (a set bit = pressed).
uint32_t g_pad[2];

int32_t rnd() { return g_TeamRandom(); }
int32_t secs() { return static_cast<int32_t>(g_TeamSeconds()); }
bool confirmOn(int p) { return (g_pad[p] & (kButtonA | kButtonC)) != 0; }
bool backOn(int p) { return (g_pad[p] & kButtonB) != 0; }
bool humanTeam(int t) { return t == 0 ? TeamMatch.side1 != 0 : TeamMatch.side2 != 0; }
// A team is picked and ordered by hand only if its side is human and random selection is off;
// otherwise the random handlers do both jobs.
bool manual(int t) { return humanTeam(t) && g_TeamRandomSelect == 0; }
// Any stored size other than 5 counts as 3, so loops over the members stay within the five entries
// of a team.
int size() { return static_cast<int>(g_TeamSize == 5 ? 5 : 3); }

// A confirm counts on any pad in kinds 0 and 2, only on the human's in kind 1.
bool anyConfirm() {
  // g_TeamHumanPad is 1 or 2 in kind 1 but 0 in the other kinds, where this index would be -1;
  // hence the test of the kind first.
  if (g_TeamKind == 1) return confirmOn(static_cast<int>(g_TeamHumanPad) - 1);
  return confirmOn(0) || confirmOn(1);
}
bool anyBack() {
  if (g_TeamKind == 1) return backOn(static_cast<int>(g_TeamHumanPad) - 1);
  return backOn(0) || backOn(1);
}

// Draws a w x h picture, one byte per pixel, from the loaded team data. The offset is compared
// with the size before the subtraction, which would otherwise wrap, and the product is taken in 64
// bits. With no data loaded, or a picture running past its end, nothing is drawn.
void picture(uint32_t offset, int32_t w, int32_t h, int32_t x, int32_t y) {
  if (!g_TeamData || offset > g_TeamDataSize || static_cast<uint64_t>(w) * h > g_TeamDataSize - offset) return;
  ScreenCorner q[4] = {MakeCorner(x, y), MakeCorner(x + w, y), MakeCorner(x + w, y + h), MakeCorner(x, y + h)};
  Gfx_BlitImage(g_TeamData + offset, q, w, h);
}

// Byte offsets into the team data: one row per team, one column per face 0-7, each picture 104 x
// 216.
const uint32_t kPortraits[2][8] = {{235648, 657040, 634576, 701968, 589648, 612112, 679504, 128320},
                                   {782672, 946320, 991248, 1013712, 737744, 968784, 842112, 760208}};
const uint32_t kNamePlates[8] = {912464, 900176, 904272, 896080, 891984, 883792, 887888, 879696};
// Indexed by the number of members already chosen. The first picture is 32 pixels wide, the other
// four 40.
const uint32_t kOrdinals[5] = {811336, 176128, 176768, 943440, 177408};
const uint32_t kDigits[10] = {938960, 916560, 918800, 921040, 923280, 925520, 927760, 930000, 941200, 932240};

// The option pictures' colours in the team palette: the chosen option's
// entries take the bright list, the others the dim one.
struct Rgb {
  uint8_t r, g, b;
};
constexpr Rgb kBright5[5] = {{0, 0, 0}, {248, 176, 0}, {224, 112, 0}, {248, 248, 248}, {240, 224, 0}};
constexpr Rgb kDim5[5] = {{0, 0, 0}, {168, 96, 0}, {144, 64, 0}, {208, 208, 208}, {160, 144, 0}};
constexpr Rgb kBright7[7] = {{0, 0, 0},       {216, 8, 0},    {8, 0, 248},   {240, 224, 0},
                             {248, 248, 248}, {8, 88, 248},   {248, 88, 120}};
constexpr Rgb kDim7[7] = {{0, 0, 0},       {136, 0, 0},  {8, 0, 168},  {160, 144, 0},
                          {208, 208, 208}, {0, 48, 168}, {200, 24, 48}};

// Overwrites the red, green and blue of count entries of SelectPalette from first on; the entries'
// flags are left as they are.
void setColours(int first, const Rgb* list, int count) {
  for (int i = 0; i < count; ++i) {
    PALETTEENTRY& e = SelectPalette[first + i];
    e.peRed = list[i].r;
    e.peGreen = list[i].g;
    e.peBlue = list[i].b;
  }
}

// Options 0 .. n - 1 at entries first + count x option; the menu cursor's bright.
void optionPalette(int first, int n, int count) {
  const bool seven = count == 7;
  for (int k = 0; k < n; ++k) {
    const bool chosen = k == g_TeamMenuCursor;
    // With first 228 and count 5, option 2 takes entries 238 to 242. Each option's picture needs
    // its own block of entries, since the choice shows through colour alone.
    setColours(first + count * k, chosen ? (seven ? kBright7 : kBright5) : (seven ? kDim7 : kDim5), count);
  }
}

// Moves the cursor before drawing; callers run optionPalette afterwards, so the colours follow the
// new cursor in the same frame.
void menuOptions(const uint32_t* offsets, int n, int32_t w, int32_t h, const int32_t (*at)[2]) {
  Team_MenuCursor(0, n - 1);
  for (int i = 0; i < n; ++i) picture(offsets[i], w, h, at[i][0], at[i][1]);
}

// Kinds 1 and 2 pick by hand, 17 and 18 at random. The blinking caption, 11 or 12, goes with the
// manual ones alone.
void startFaceSelect(int t) {
  Team_AddObject(manual(t) ? 1u + t : 17u + t);
  if (manual(t)) Team_AddObject(11u + t);
}

void teamFull(int t) {
  Screens_PlayEffect(7);
  // The prompt added next may land in a later slot and run in this same pass. Without clearing the
  // pad, the press that chose the last member would also confirm the whole team.
  g_pad[t] = 0;
  Team_AddObject(9u + t);
  Team_RemoveObject(11u + t);
  // A cursor of -1 hides the frame and makes portrait() show the last member chosen.
  g_TeamSelect[t].faceCursor = -1;
}

int32_t* members(int t) { return t == 0 ? TeamMatch.members[0] : TeamMatch.members[1]; }

void appendMember(int t, int face) {
  TeamSelect& s = g_TeamSelect[t];
  s.available[face] = 0;
  members(t)[s.memberCount++] = face;
}

// --- Object handlers --------------------------------------------------------------------------------

void drawCursor(int t) {
  const TeamSelect& s = g_TeamSelect[t];
  // blink runs from 6 down to 0 and round again, so the frame shows for three frames (6, 5, 4) and
  // is hidden for four.
  if (s.faceCursor < 0 || s.blink <= 3) return;
  // When both cursors stand on one face, team 0 draws a shared frame for both and team 1 draws
  // nothing.
  const bool shared = g_TeamSelect[0].faceCursor == g_TeamSelect[1].faceCursor;
  if (shared && t == 1) return;
  const uint32_t offset = shared ? 0 : (t == 0 ? 7488 : 22464);
  picture(offset, 72, 104, s.faceCursor * 76 + 18, 352);
}

// One frame of picking for team t. By hand, left and right move, confirm takes a face and back
// returns the last one. At random, a target face is drawn first and the cursor then walks to it.
// Both ways end in the same check for a full team.
void faceSelect(uint32_t* slot, int t, bool random) {
  TeamSelect& s = g_TeamSelect[t];
  if (--s.blink < 0) s.blink = 6;
  drawCursor(t);
  if (random) {
    if (s.randomTarget < 0) {
      int face;
      int tries = 0;
      do {
        // Up to 64 random tries for a free face, then the first free one in order. A team takes at
        // most five of the eight faces, so one is left.
        face = (secs() + rnd()) & 7;
      } while (!s.available[face] && ++tries < 64);
      if (!s.available[face]) {
        for (face = 0; face < 8 && !s.available[face]; ++face) {
        }
      }
      s.randomTarget = face;
      // The target is reserved as soon as it is drawn, so the member is added later without going
      // through appendMember.
      s.available[face] = 0;
      s.stepTimer = 3;
    } else if (--s.stepTimer <= 0) {
      s.stepTimer = 3;
      if (s.faceCursor != s.randomTarget) {
        // One face to the right every third frame, from 7 back to 0, until the cursor stands on
        // the target; the step after that takes the member.
        s.faceCursor = (s.faceCursor + 1) & 7;
      } else {
        members(t)[s.memberCount++] = s.randomTarget;
        s.randomTarget = -1;
      }
    }
  } else {
    // Adding 7 and masking steps one to the left without going negative: 0 becomes 7, and 3
    // becomes 2.
    if (g_pad[t] & kLeft) s.faceCursor = (s.faceCursor + 7) & 7;
    if (g_pad[t] & kRight) s.faceCursor = (s.faceCursor + 1) & 7;
    // Back is tested before confirm, so with both pressed in one frame the last member is returned
    // and none is taken.
    if (backOn(t) && s.memberCount > 0) {
      s.memberCount -= 1;
      s.available[members(t)[s.memberCount]] = 1;
      members(t)[s.memberCount] = -1;
    } else if (confirmOn(t) && s.faceCursor >= 0 && s.available[s.faceCursor]) {
      appendMember(t, s.faceCursor);
    }
  }
  if (s.memberCount >= size()) {
    teamFull(t);
    *slot = 0;
  }
}

// The team-complete prompt's two pictures, which the order changes show too
// (their OK position).
void drawPrompt(int t) {
  picture(729040, 144, 32, t == 0 ? 136 : 360, 312);
  picture(733648, 128, 32, t == 0 ? 144 : 368, 310);
}

// Waits on a full team. For a manual team, back throws the whole selection away and confirm
// accepts it; a random team is accepted on the prompt's first run.
void completePrompt(uint32_t* slot, int t) {
  drawPrompt(t);
  TeamSelect& s = g_TeamSelect[t];
  if (manual(t) && backOn(t)) {
    for (int i = 0; i < 5; ++i) members(t)[i] = -1;
    for (int f = 0; f < 8; ++f) s.available[f] = 1;
    s.memberCount = 0;
    s.faceCursor = t == 0 ? 0 : 7;
    *slot = 0;
    // The back press is still in g_pad if the new face select runs in this pass, but it does
    // nothing there because memberCount is already 0.
    startFaceSelect(t);
    return;
  }
  if (!manual(t) || confirmOn(t)) {
    // Bits 0 and 1 of the mask mark the finished selections, one per team; orderDone uses bits 2
    // and 3 for the orders.
    g_TeamDoneMask |= 1u << t;
    *slot = 0;
    Team_RemoveObject(1u + t);
    Team_RemoveObject(11u + t);
  }
}

void portrait(int t) {
  const TeamSelect& s = g_TeamSelect[t];
  int face = -1;
  if (g_TeamState == 6) {
    // While teams are being picked, this is the face under the cursor; after teamFull has set the
    // cursor to -1, it is the last member taken.
    face = s.faceCursor >= 0 ? s.faceCursor : (s.memberCount > 0 ? members(t)[s.memberCount - 1] : -1);
  } else if (s.orderCursor < size()) {
    // From the ordering on, the portrait follows orderCursor. While it stands on the OK row during
    // the ordering, no face is found and nothing is drawn.
    face = members(t)[s.orderCursor];
  } else if (g_TeamState == 13) {
    face = members(t)[size() - 1];
  }
  if (face < 0 || face > 7) return;
  picture(kPortraits[g_TeamState == 13 && t == 1 && s.orderCursor >= size() ? 0 : t][face], 104, 216,
          t == 0 ? 16 : 520, 128);
}

void sideLabel(int t) {
  if (humanTeam(t)) {
    picture(t == 0 ? 811848 : 817224, 168, 32, t == 0 ? 44 : 420, 72);
  } else {
    picture(t == 0 ? 835912 : 805136, 200, 31, t == 0 ? 38 : 403, 72);
  }
}

// Rows are 37 pixels apart, and a team of three starts one row lower than a team of five: its
// member 2 is at 161 + 74 = 235.
int rowY(int member) { return (size() == 5 ? 124 : 161) + 37 * member; }

void teamList(int t) {
  const int x = t == 0 ? 136 : 360;
  if (size() == 5) {
    picture(t == 0 ? 178048 : 204544, 144, 184, x, 127);
  } else {
    picture(t == 0 ? 574528 : 864576, 144, 105, x, 164);
  }
  for (int m = 0; m < size(); ++m) {
    const int face = members(t)[m];
    // A place not yet filled holds -1 and gets the picture at 908368 instead of a name plate.
    picture(face >= 0 && face < 8 ? kNamePlates[face] : 908368, 128, 32, x + 8, rowY(m));
  }
}

void memberCaption(int t) {
  TeamSelect& s = g_TeamSelect[t];
  if (--s.captionBlink < 0) s.captionBlink = 6;
  if (s.captionBlink <= 3) return;
  picture(934480, 280, 16, t == 0 ? 18 : 345, 106);
  static const int kX[2][5] = {{147, 145, 145, 144, 145}, {474, 471, 472, 471, 472}};
  // The count of members so far selects the ordinal of the one being chosen. It is held to 4
  // because a full team of five would index past kOrdinals.
  const int n = s.memberCount < 5 ? s.memberCount : 4;
  picture(kOrdinals[n], n == 0 ? 32 : 40, 16, kX[t][n], 106);
}

void orderCaption(int t) {
  TeamSelect& s = g_TeamSelect[t];
  if (--s.captionBlink < 0) s.captionBlink = 6;
  if (s.captionBlink > 3) picture(832840, 192, 16, t == 0 ? 17 : 437, 106);
}

void drawOrderMarks(int t, bool pickMark) {
  const TeamSelect& s = g_TeamSelect[t];
  const int x = t == 0 ? 136 : 360;
  // A team of three is listed one row lower, so its marks shift by one row too: member 0 is marked
  // at 37 + 127 = 164.
  const int shift = size() == 3 ? 1 : 0;
  if (pickMark && s.firstPick >= 0) picture(569920, 144, 32, x, (s.firstPick + shift) * 37 + 127);
  if ((Ram32(0x9EA30) & 1) == 0) {
    // A cursor equal to the team size means the OK prompt below the list, not a member.
    const int y = s.orderCursor >= size() ? 313 : (s.orderCursor + shift) * 37 + 127;
    picture(565312, 144, 32, x, y);
  }
}

void orderDone(uint32_t* slot, int t) {
  g_TeamDoneMask |= 4u << t;
  Team_RemoveObject(13u + t);
  *slot = 0;
}

// The cursor has n + 1 places: the members 0 to n - 1, and n for OK. A first confirm on a member
// remembers it and a second swaps the two. Confirming the same member twice leaves the order alone
// and drops the pick.
void manualOrder(uint32_t* slot, int t) {
  TeamSelect& s = g_TeamSelect[t];
  drawPrompt(t);
  drawOrderMarks(t, true);
  const int n = size();
  if (g_pad[t] & kUp) s.orderCursor = s.orderCursor == 0 ? n : s.orderCursor - 1;
  if (g_pad[t] & kDown) s.orderCursor = s.orderCursor == n ? 0 : s.orderCursor + 1;
  if (!confirmOn(t)) return;
  if (s.orderCursor >= n) {
    Screens_PlayEffect(7);
    orderDone(slot, t);
  } else if (s.firstPick < 0) {
    s.firstPick = s.orderCursor;
  } else {
    std::swap(members(t)[s.firstPick], members(t)[s.orderCursor]);
    s.firstPick = -1;
  }
}

// Plays the ordering by itself: the cursor walks to a first member, then to a second, and the two
// are swapped, over and over until the drawn number of swaps is passed.
void randomOrder(uint32_t* slot, int t) {
  TeamSelect& s = g_TeamSelect[t];
  drawPrompt(t);
  drawOrderMarks(t, s.secondPick >= 0 || s.firstPick >= 0);
  const int n = size();
  // Zero swaps means not started yet; state 6 clears the count before adding this object.
  if (s.swaps == 0) {
    s.swaps = ((secs() + rnd()) % n) + 1;
    s.firstPick = rnd() % n;
    s.secondPick = -1;
    s.stepTimer = 3;
  }
  if (--s.stepTimer > 0) return;
  s.stepTimer = 3;
  // The second pick is -1 until the cursor has reached the first, so it also tells which of the
  // two is being walked to.
  const int goal = s.secondPick >= 0 ? s.secondPick : s.firstPick;
  if (s.orderCursor != goal) {
    // The walk passes through the OK row n before returning to member 0, one step every third
    // frame.
    s.orderCursor = s.orderCursor >= n ? 0 : s.orderCursor + 1;
    return;
  }
  if (s.secondPick < 0) {
    int second = rnd() % n;
    // The redraw loop needs at least two members, or it could not find a different one.
    if (n > 1) {
      while (second == s.firstPick) second = rnd() % n;
    }
    s.secondPick = second;
    return;
  }
  std::swap(members(t)[s.firstPick], members(t)[s.secondPick]);
  s.swapsDone += 1;
  // The test is for more than swaps, so a drawn count of 1 ends after the second exchange.
  if (s.swapsDone > s.swaps) {
    s.orderCursor = n;
    orderDone(slot, t);
    return;
  }
  s.firstPick = rnd() % n;
  s.secondPick = -1;
}

// Joins the members of each bout with a line, then marks the beaten members and the two who fight
// next.
void board() {
  for (int i = 0; i < g_TeamPairCount; ++i) {
    const int a = g_TeamPairs[i][0], b = g_TeamPairs[i][1];
    if (a < 0 || b < 0) continue;
    // The line meets a row 20 pixels below its top: 144 = 124 + 20 for five members, 181 = 161 +
    // 20 for three. It runs from the left list's right edge, 280, to the right list's left edge,
    // 360.
    const int ya = (size() == 5 ? 144 : 181) + 37 * a, yb = (size() == 5 ? 144 : 181) + 37 * b;
    ScreenCorner q[4] = {MakeCorner(280, ya), MakeCorner(360, yb), MakeCorner(360, yb + 2), MakeCorner(280, ya + 2)};
    Ras_DrawFlatPolygon(226, q);
  }
  for (int t = 0; t < 2; ++t) {
    const int x = t == 0 ? 136 : 360;
    // Members fight in list order, so the beaten ones are the first shownDefeated rows and the
    // next row is the current fighter.
    for (int m = 0; m < TeamMatch.shownDefeated[t] && m < size(); ++m) picture(724432, 144, 32, x, rowY(m));
    if (g_TeamState != 13 && (Ram32(0x9EA30) & 1) == 0 && TeamMatch.shownDefeated[t] < size())
      picture(565312, 144, 32, x, rowY(TeamMatch.shownDefeated[t]));
  }
}

void score() {
  if (TeamMatch.shownDefeated[0] == 0 && TeamMatch.shownDefeated[1] == 0) return;
  // Each side's score is the other team's number of beaten members; at 0 to 0 nothing is drawn.
  picture(kDigits[TeamMatch.shownDefeated[1] % 10], 40, 56, 253, 69);
  picture(944080, 40, 56, 300, 69);
  picture(kDigits[TeamMatch.shownDefeated[0] % 10], 40, 56, 346, 69);
}

void result(int t) {
  // A team with members left gets one picture, a used-up team the other. If one bout uses up both
  // teams, both get the second.
  const bool members = TeamMatch.shownDefeated[t] < size();
  if (members) {
    picture(827208, 176, 32, t == 0 ? 18 : 450, 85);
  } else {
    picture(822600, 144, 32, t == 0 ? 18 : 450, 85);
  }
}

// Most kinds come in pairs, the lower for team 0 and the higher for team 1. Handlers given the
// slot can end their object by writing 0 to it.
void runObject(uint32_t* slot) {
  const uint32_t kind = *slot;
  switch (kind) {
    case 1: case 2: faceSelect(slot, static_cast<int>(kind - 1), false); break;
    case 17: case 18: faceSelect(slot, static_cast<int>(kind - 17), true); break;
    case 9: case 10: completePrompt(slot, static_cast<int>(kind - 9)); break;
    case 3: case 4: portrait(static_cast<int>(kind - 3)); break;
    case 5: case 6: sideLabel(static_cast<int>(kind - 5)); break;
    case 7: case 8: teamList(static_cast<int>(kind - 7)); break;
    case 11: case 12: memberCaption(static_cast<int>(kind - 11)); break;
    case 13: case 14: orderCaption(static_cast<int>(kind - 13)); break;
    case 15: case 16: manualOrder(slot, static_cast<int>(kind - 15)); break;
    case 19: case 20: randomOrder(slot, static_cast<int>(kind - 19)); break;
    // Draws nothing: it keeps orderCursor on the team's next fighter, which portrait() then shows.
    case 21: case 22: g_TeamSelect[kind - 21].orderCursor = TeamMatch.shownDefeated[kind - 21]; break;
    case 23: board(); break;
    case 24: score(); break;
    case 25: case 26: result(static_cast<int>(kind - 25)); break;
    default: break;
  }
}

void resetSelection() {
  for (int t = 0; t < 2; ++t) {
    TeamSelect& s = g_TeamSelect[t];
    s = TeamSelect{};
    s.faceCursor = t == 0 ? 0 : 7;
    s.blink = 6;
    s.captionBlink = 6;
    s.firstPick = s.secondPick = s.randomTarget = -1;
    for (int f = 0; f < 8; ++f) s.available[f] = 1;
    for (int i = 0; i < 5; ++i) members(t)[i] = -1;
  }
  // Bits left from an earlier battle would let states 6 and 7 pass before anyone had chosen.
  g_TeamDoneMask = 0;
}

void endOfTeamBattle() {
  Team_ClearObjects();
  g_TeamState = 0;
  g_PcSubMode = 0;
  // The file stays loaded from state 15 until here. Clearing the pointer and size afterwards makes
  // picture() draw nothing rather than read freed memory.
  if (g_TeamDataHandle) Team_FreeWholeFile(g_TeamDataHandle);
  g_TeamDataHandle = nullptr;
  g_TeamData = nullptr;
  g_TeamDataSize = 0;
  Main_ResetToOpening();
}

}  // namespace


// Either pad moves the cursor, which wraps at both ends between 0 and last. The first argument is
// ignored.
void Team_MenuCursor(int32_t, int32_t last) {
  if (((g_pad[0] | g_pad[1]) & kUp) != 0) g_TeamMenuCursor = g_TeamMenuCursor == 0 ? last : g_TeamMenuCursor - 1;
  if (((g_pad[0] | g_pad[1]) & kDown) != 0) g_TeamMenuCursor = g_TeamMenuCursor >= last ? 0 : g_TeamMenuCursor + 1;
}

// Returns the slot used, or -1 if none is free. Slots run in index order, so an object placed with
// last set runs after, and draws over, those in lower slots.
int Team_AddObject(uint32_t kind, bool last) {
  if (last) {
    for (int i = kTeamObjects - 1; i >= 0; --i) {
      if (TeamObjects[i] == 0) {
        TeamObjects[i] = kind;
        return i;
      }
    }
    return -1;
  }
  for (int i = 0; i < kTeamObjects; ++i) {
    if (TeamObjects[i] == 0) {
      TeamObjects[i] = kind;
      return i;
    }
  }
  return -1;
}

// Clears the first slot of that kind; a kind that is not there is ignored.
void Team_RemoveObject(uint32_t kind) {
  for (uint32_t& o : TeamObjects) {
    if (o == kind) {
      o = 0;
      return;
    }
  }
}

// An object added during the pass runs in the same frame if it lands in a later slot, otherwise in
// the next frame.
void Team_RunObjects() {
  for (uint32_t& o : TeamObjects) {
    if (o != 0) runObject(&o);
  }
}

// One frame of the team battle screens, driven by g_TeamState. Returns 0 when it has nothing to do
// here or the data could not be loaded, otherwise 1.
int Team_MenuMachine() {
  // States up to 7 run in the mode select alone; the higher ones also run under other main modes.
  if (MAIN_MODE != mainmode::kModeSelect && g_TeamState <= 7) return 0;
  // In the pad words a 0 bit means pressed, so they are inverted; the mask drops the lowest three
  // bits.
  g_pad[0] = ~PadState[0].pressed & 0xFFF8;
  g_pad[1] = ~PadState[1].pressed & 0xFFF8;
  static const int32_t kKindAt[3][2] = {{144, 128}, {144, 184}, {144, 240}};
  static const int32_t kSizeAt[2][2] = {{232, 136}, {232, 216}};
  static const int32_t kLifeAt[2][2] = {{144, 145}, {144, 224}};
  static const int32_t kMethodAt[2][2] = {{168, 192}, {168, 256}};
  switch (g_TeamState) {
    case 0:
      Team_RequestScreenClear();
      g_TeamState = 15;
      break;
    case 15: {
      Bmp_LoadTeamBattlePicture();
      plat::win::HGLOBAL memory = nullptr;
      uint8_t* bytes = nullptr;
      // A teamdata.bin shorter than its pictures is refused like a missing one.
      if (!Team_LoadWholeFile("teamdata.bin", &memory, &bytes) ||
          plat::win::GlobalSize(memory) < kTeamDataBytes) {
        // The load can also succeed with a file that is too short; then the memory is held and has
        // to be given back before leaving.
        if (memory) Team_FreeWholeFile(memory);
        g_TeamState = 0;
        g_PcSubMode = 0;
        return 0;
      }
      g_TeamDataHandle = memory;
      g_TeamData = bytes;
      g_TeamDataSize = static_cast<uint32_t>(plat::win::GlobalSize(memory));
      Team_ClearObjects();
      g_TeamMenuCursor = 0;
      g_TeamSelect[0].orderCursor = g_TeamSelect[1].orderCursor = 0;
      g_TeamSelect[0].faceCursor = 0;
      g_TeamSelect[1].faceCursor = 7;
      TeamMatch.carriedLife[0] = TeamMatch.carriedLife[1] = 0;
      TeamMatch.defeated[0] = TeamMatch.defeated[1] = 0;
      TeamMatch.phase = 1;
      // A stage from 1 to 8; Team_MatchHook subtracts one for the versus stage counter.
      TeamMatch.stage = ((secs() + rnd()) & 7) + 1;
      Glue_CdPlay(6, 6, 15);
      g_TeamState = 1;
      break;
    }
    case 1: {
      static const uint32_t kPics[3] = {47168, 117056, 150784};
      menuOptions(kPics, 3, 352, 32, kKindAt);
      optionPalette(228, 3, 5);
      // Pad 1 wins if both confirm in one frame. In kind 1 the pad that confirmed becomes the
      // human side and the other side is set to 0, the computer.
      const bool p1 = confirmOn(0), p2 = !p1 && confirmOn(1);
      if (!p1 && !p2) break;
      g_TeamKind = static_cast<uint32_t>(g_TeamMenuCursor);
      g_TeamHumanPad = 0;
      if (g_TeamKind == 0) {
        TeamMatch.side1 = 1;
        TeamMatch.side2 = 2;
      } else if (g_TeamKind == 1) {
        TeamMatch.side1 = p1 ? 1 : 0;
        TeamMatch.side2 = p1 ? 0 : 2;
        g_TeamHumanPad = p1 ? 1 : 2;
      } else {
        TeamMatch.side1 = TeamMatch.side2 = 0;
      }
      Team_ClearObjects();
      g_TeamMenuCursor = 0;
      Screens_PlayEffect(7);
      g_TeamState = 2;
      break;
    }
    case 2: {
      static const uint32_t kPics[2] = {169088, 162048};
      menuOptions(kPics, 2, 176, 40, kSizeAt);
      optionPalette(232, 2, 7);
      // Going back leaves the menu cursor where it is; it is 0 or 1 here, a valid row in the menu
      // of three as well.
      if (anyBack()) {
        Team_ClearObjects();
        Screens_PlayEffect(7);
        g_TeamState = 1;
      } else if (anyConfirm()) {
        g_TeamSize = g_TeamMenuCursor == 0 ? 3 : 5;
        Team_ClearObjects();
        g_TeamMenuCursor = 0;
        Screens_PlayEffect(7);
        g_TeamState = 3;
      }
      break;
    }
    case 3: {
      static const uint32_t kPics[2] = {94528, 105792};
      menuOptions(kPics, 2, 352, 32, kLifeAt);
      optionPalette(228, 2, 5);
      if (anyBack()) {
        Screens_PlayEffect(7);
        g_TeamState = 2;
      } else if (anyConfirm()) {
        g_TeamCarryLife = static_cast<int32_t>(g_TeamMenuCursor);
        g_TeamMenuCursor = 0;
        Screens_PlayEffect(7);
        g_TeamState = 4;
      }
      break;
    }
    case 4: {
      // With no human side there is nothing to choose by hand, so this menu is skipped and random
      // selection forced.
      if (g_TeamKind == 2) {
        g_TeamRandomSelect = 1;
        Team_ClearObjects();
        g_TeamMenuCursor = 0;
        g_TeamState = 5;
        break;
      }
      picture(69696, 472, 32, 84, 120);
      static const uint32_t kPics[2] = {84800, 37440};
      menuOptions(kPics, 2, 304, 32, kMethodAt);
      // The heading keeps entries 228 to 232 bright, so the options' colours start at 233.
      setColours(228, kBright5, 5);
      optionPalette(233, 2, 5);
      if (anyBack()) {
        Screens_PlayEffect(7);
        g_TeamState = 3;
      } else if (anyConfirm()) {
        g_TeamRandomSelect = static_cast<uint32_t>(g_TeamMenuCursor);
        Screens_PlayEffect(7);
        g_TeamState = 5;
      }
      break;
    }
    case 5:
      resetSelection();
      // The face selects are added before the portraits and lists so that, running first, they let
      // those show this frame's cursor and members.
      startFaceSelect(0);
      startFaceSelect(1);
      for (uint32_t k : {3u, 4u, 5u, 6u, 7u, 8u}) Team_AddObject(k);
      g_TeamState = 6;
      break;
    case 6:
      Team_RunObjects();
      if ((g_TeamDoneMask & 3) == 3) {
        for (int t = 0; t < 2; ++t) {
          g_TeamSelect[t].blink = 6;
          g_TeamSelect[t].orderCursor = 0;
          g_TeamSelect[t].firstPick = g_TeamSelect[t].secondPick = -1;
          g_TeamSelect[t].swaps = g_TeamSelect[t].swapsDone = 0;
          // Placed from the end of the slots so that the order marks are drawn over the team
          // lists.
          Team_AddObject(manual(t) ? 15u + t : 19u + t, true);
          if (manual(t)) Team_AddObject(13u + t);
        }
        g_TeamState = 7;
      }
      break;
    case 7:
      Team_RunObjects();
      if ((g_TeamDoneMask & 12) == 12) {
        Team_RemoveObject(13);
        Team_RemoveObject(14);
        g_TeamSelect[0].firstPick = g_TeamSelect[1].firstPick = -1;
        g_TeamState = 8;
      }
      break;
    case 8:
      g_TeamSelect[0].orderCursor = g_TeamSelect[1].orderCursor = 0;
      for (uint32_t k : {21u, 22u, 23u, 24u}) Team_AddObject(k);
      TeamMatch.shownDefeated[0] = TeamMatch.shownDefeated[1] = 0;
      // A pair of -1 is unused and skipped by board(). The first bout is member 0 against member
      // 0.
      for (auto& p : g_TeamPairs) p[0] = p[1] = -1;
      g_TeamPairs[0][0] = g_TeamPairs[0][1] = 0;
      g_TeamPairCount = 1;
      for (int t = 0; t < 2; ++t) {
        for (int m = 0; m < 5; ++m) {
          const int face = members(t)[m];
          TeamMatch.characters[t][m] = face >= 0 && face < 8 ? TeamFaceCharacters[face] : 0;
        }
      }
      g_TeamTimer = 240;
      Team_RequestScreenClear();
      g_TeamState = 10;
      break;
    case 9:
      Bmp_LoadTeamBattlePicture();
      g_TeamMenuCursor = 0;
      g_TeamTimer = 240;
      g_TeamState = 10;
      break;
    case 10:
      Team_RunObjects();
      // The board stays for 240 frames or until either pad confirms.
      if (confirmOn(0) || confirmOn(1) || --g_TeamTimer <= 0) g_TeamState = 11;
      break;
    case 11:
      // The state stays 11 through the bout; Team_MatchHook sets it to 12 when the bout is over.
      g_PcSubMode = 3;
      Team_RequestScreenClear();
      break;
    case 12: {
      const int n = size();
      // After team 0 loses its first bout the next pair is 1 and 0. Nine pairs are enough: two
      // teams of five can lose four members each before the deciding bout.
      if (TeamMatch.shownDefeated[0] < n && TeamMatch.shownDefeated[1] < n && g_TeamPairCount < 9) {
        g_TeamPairs[g_TeamPairCount][0] = TeamMatch.shownDefeated[0];
        g_TeamPairs[g_TeamPairCount][1] = TeamMatch.shownDefeated[1];
        g_TeamPairCount += 1;
      }
      if (TeamMatch.shownDefeated[0] >= n || TeamMatch.shownDefeated[1] >= n) {
        for (uint32_t k : {5u, 6u, 21u, 22u}) Team_RemoveObject(k);
        Team_AddObject(25);
        Team_AddObject(26);
        g_TeamState = 13;
        Bmp_LoadTeamBattlePicture();
        Screens_PlayEffect(9);
      } else {
        Team_RunObjects();
        g_TeamState = 9;
      }
      break;
    }
    case 13:
      Team_RunObjects();
      if (confirmOn(0) || confirmOn(1)) {
        Screens_PlayEffect(11);
        g_TeamState = 14;
      }
      break;
    case 14:
      endOfTeamBattle();
      break;
    default:
      break;
  }
  return 1;
}

// Steers the main modes for a team battle. Phase 1 prepares, phase 2 starts a versus match from
// the mode select, phase 3 waits. During the match it sets the fighters, runs Match_Run itself and
// keeps the results. Returns 1 when it has done the frame's work.
int Team_MatchHook() {
  const uint32_t mode = MAIN_MODE;
  // After a bout the versus flow goes on to a character select; it is caught here and turned back
  // to the pairing board. Clearing the flag makes this happen once per bout.
  if ((mode == mainmode::kSelectEnter || mode == mainmode::kSelect) && g_TeamBoutOver) {
    g_TeamBoutOver = 0;
    MAIN_MODE = mainmode::kModeSelect;
    g_TeamState = 12;
    g_PcSubMode = 2;
    Sreq_StopEffects();
    Cpu.r[0] = 5;
    return 0;
  }
  if (mode == mainmode::kModeSelect) {
    if (TeamMatch.phase == 1) {
      TeamMatch.phase = 2;
      g_PresentEnabled = 1;
      TeamMatch.carriedLife[0] = TeamMatch.carriedLife[1] = 0;
      TeamMatch.defeated[0] = TeamMatch.defeated[1] = 0;
      return 0;
    }
    if (TeamMatch.phase == 2) {
      TeamMatch.phase = 3;
      Mode_StartVersus();
      g_PresentEnabled = 0;
      return 1;
    }
    return 0;
  }
  if (mode != mainmode::kMatch) return 0;
  g_PresentEnabled = 1;
  g_ComputerFlags[0] = static_cast<int8_t>(TeamMatch.side1 == 0 ? 1 : 0);
  g_ComputerFlags[1] = static_cast<int8_t>(TeamMatch.side2 == 0 ? 1 : 0);
  // The number of beaten members is also the index of the next fighter, held within the five
  // entries of a row.
  const int d1 = TeamMatch.defeated[0] < 5 ? TeamMatch.defeated[0] : 4;
  const int d2 = TeamMatch.defeated[1] < 5 ? TeamMatch.defeated[1] : 4;
  int16_t r1 = static_cast<int16_t>(TeamMatch.characters[0][d1]);
  int16_t r2 = static_cast<int16_t>(TeamMatch.characters[1][d2]);
  if (r1 == r2) {
    // A mirror bout: exactly one fighter wears the second colour.
    if (g_TeamKind == 1 && TeamMatch.side2 != 0) {
      // A human on side 2 against the computer keeps the first colour; in the other cases side 2
      // changes. Character 3 becomes 0x103.
      r1 = static_cast<int16_t>(r1 | 0x100);
    } else {
      r2 = static_cast<int16_t>(r2 | 0x100);
    }
  }
  g_SelectResult[0] = r1;
  g_SelectResult[1] = r2;
  g_VersusStageCounter = static_cast<uint8_t>(TeamMatch.stage - 1);
  Match_Run();
  TeamMatch.phase = 2;
  // Read after Match_Run, which may have moved the match on to another sub mode.
  const uint32_t sub = SUB_MODE;
  if (sub <= 4 && g_TeamCarryLife) {
    for (int p = 0; p < 2; ++p) {
      // A carried life of 0 means none is carried, so a fresh fighter keeps the life the match
      // gave it.
      if (TeamMatch.carriedLife[p] != 0) SetFS32(FighterOf(p), fgt::kLife, TeamMatch.carriedLife[p]);
    }
  } else if (sub == 10 && g_TeamCarryLife) {
    // The winner's remaining life is kept and the loser's set to 0, so a replacement starts fresh.
    // With any other outcome both lives are kept.
    const int winner = g_RoundOutcome;
    if (winner == 1) {
      TeamMatch.carriedLife[0] = FS32(FighterOf(0), fgt::kLife);
      TeamMatch.carriedLife[1] = 0;
    } else if (winner == 2) {
      TeamMatch.carriedLife[0] = 0;
      TeamMatch.carriedLife[1] = FS32(FighterOf(1), fgt::kLife);
    } else {
      TeamMatch.carriedLife[0] = FS32(FighterOf(0), fgt::kLife);
      TeamMatch.carriedLife[1] = FS32(FighterOf(1), fgt::kLife);
    }
  } else if (sub == 12) {
    const int needed = g_RoundsToWin;
    // A side reaching the needed rounds beats the other team's fighter. Both tests can hold at
    // once, and then each team loses a member.
    if (g_RoundWins[0] >= needed) TeamMatch.defeated[1] += 1;
    if (g_RoundWins[1] >= needed) TeamMatch.defeated[0] += 1;
    // Copied before the counts are cleared below: the board, score and result screens still need
    // the final numbers.
    TeamMatch.shownDefeated[0] = TeamMatch.defeated[0];
    TeamMatch.shownDefeated[1] = TeamMatch.defeated[1];
    TeamMatch.stage = ((rnd() + secs()) & 7) + 1;
    if (TeamMatch.defeated[0] >= size() || TeamMatch.defeated[1] >= size()) {
      TeamMatch.carriedLife[0] = TeamMatch.carriedLife[1] = 0;
      TeamMatch.defeated[0] = TeamMatch.defeated[1] = 0;
      // Back to phase 1, so that the next pass through the mode select prepares afresh instead of
      // starting another bout.
      TeamMatch.phase = 1;
    }
    g_TeamBoutOver = 1;
  }
  return 1;
}

// Feeds both pads from TeamSelectInput while the hidden character select runs, so that it is
// confirmed without the players. The position is reset on entering the select.
void Team_SelectInput() {
  const uint32_t mode = MAIN_MODE;
  if (mode == mainmode::kSelectEnter) {
    for (int p = 0; p < 2; ++p) g_TeamSelectStep[p] = g_TeamSelectRow[p] = 0;
    return;
  }
  if (mode != mainmode::kSelect) return;
  for (int p = 0; p < 2; ++p) {
    // Words past the end of the table count as no button.
    auto word = [&](int i) {
      // Each frame moves on two words, so its pressed and released words are the next frame's
      // first two. Row 1, step 3, word 2 is 16 + 6 + 2 = 24. Row 3, step 7 reaches 64, past the
      // end.
      const int at = g_TeamSelectRow[p] * 16 + g_TeamSelectStep[p] * 2 + i;
      return at < 64 ? TeamSelectInput[at / 16][at % 16] : 0xFFFFu;
    };
    PadState[p].current = word(0);
    PadState[p].previous = word(1);
    PadState[p].pressed = word(2);
    PadState[p].released = word(3);
    if (++g_TeamSelectStep[p] >= 8) {
      g_TeamSelectStep[p] = 0;
      // The last row repeats for as long as the select lasts.
      if (g_TeamSelectRow[p] < 3) g_TeamSelectRow[p] += 1;
    }
  }
}



}  // namespace arena
