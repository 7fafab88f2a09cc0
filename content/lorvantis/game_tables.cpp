#include "content/lorvantis/game_tables.h"

namespace content::lorvantis {

// Left, right, left, right; then up, up, down, down, left, right, left, right.
const LogoPatterns kLogoPatterns = {logoPattern({2, 3, 2, 3}),
                                    static_cast<uint16_t>((logoPattern({0, 0, 1, 1}) << 8) | logoPattern({2, 3, 2, 3}))};
const LogoPatterns* g_LogoPatterns = &kLogoPatterns;

// Shot, shot, double reload, double reload, shot, double reload, shot, shot.
const uint8_t kMirrorSequence = 0xCB;
const uint8_t* g_MirrorSequence = &kMirrorSequence;

const DemoShot kDemoShots[] = {
    {172, -40, 10},  {196, 52, -6},  {230, 8, 22},    {262, -70, 4},  {300, 96, -20}, {341, -12, 30},
    {380, 30, 0},    {422, -88, 16}, {455, 60, 12},   {497, 0, -10},  {540, -36, 24}, {588, 74, 6},
    {630, -60, -8},  {676, 20, 18},  {712, -100, 2},  {760, 44, -14}, {805, -20, 8},  {850, 88, 20},
    {-1, 0, 0},
};
const DemoShot* g_DemoShots = kDemoShots;

// LOR, VAN, ACE, JOY, KAT, MAX, REX, SAM, ZED, TIM.
const uint8_t kDefaultRankingNames[10][3] = {{11, 14, 17}, {21, 0, 13}, {0, 2, 4},  {9, 14, 24},  {10, 0, 19},
                                             {12, 0, 23},  {17, 4, 23}, {18, 0, 12}, {25, 4, 3}, {19, 8, 12}};
const uint8_t (*g_DefaultRankingNames)[3] = kDefaultRankingNames;

namespace {
// Distorted sprites (control 2) with draw mode 136, as the game's other sprite records.
constexpr SpriteRecord sprite(uint16_t texture) { return {2, texture, 136, 0}; }
}  // namespace

const TitleSprites kTitleSprites = {
    {sprite(760), sprite(761), sprite(762), sprite(763), sprite(764), sprite(765), sprite(766), sprite(767),
     sprite(768), sprite(769), sprite(770)},
    {sprite(771), sprite(772), sprite(773), sprite(774), sprite(775), sprite(766), sprite(767), sprite(768),
     sprite(776), sprite(777), sprite(778)},
    {sprite(780), sprite(781)},
    {sprite(782), sprite(783), sprite(784)},
    {sprite(785), sprite(786), sprite(787)},
};
const TitleSprites* g_TitleSprites = &kTitleSprites;

}  // namespace content::lorvantis
