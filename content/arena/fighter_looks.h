// How each fighter looks: the colours of the skin, the hair and the clothes of
// both colour variants, and the cut of the clothes and the hair. The models and
// image packs of the data set, the flat-shaded palettes, the sprite colours and
// the portraits are all drawn from this one table.
//
// A fighter's 64 colours (palette entries 118-181 for player 1, 182-245 for
// player 2) have fixed places in both model sets: eight ramps of six shades,
// darkest first (0-47; the flat-shaded set shades a face by adding 0-5 to its
// ramp's first entry), the ramp of the cloth flaps (48-53), then single colours
// for the eyes, the mouth and the glow (54-63). Only the clothes' ramps (top,
// its trim, bottom, its trim, shoes, gear and flaps) differ between the two
// colour variants; skin, hair, eyes and lips are the character's own.
#pragma once

#include <cstdint>

namespace content::arena {

constexpr int kLookCharacters = 9;
constexpr int kLookShades = 6;

enum LookRamp : int {
  kRampSkin = 0,
  kRampHair = 1,
  kRampTop = 2,         // the upper clothes
  kRampTopTrim = 3,     // their trim, collars, lapels, headbands
  kRampBottom = 4,      // trousers, tights
  kRampBottomTrim = 5,  // their stripes and cuffs
  kRampShoes = 6,       // shoes, boots, wraps
  kRampGear = 7,        // belts, sashes, bracers, caps and helmets
  kRampFlap = 8,        // what the cloth flaps hanging from the waist are made of
  kLookRamps = 9,
};

// The single colours after the ramps.
enum LookColour : int {
  kColourEyeWhite = 54,
  kColourIris = 55,
  kColourPupil = 56,
  kColourMouth = 57,
  kColourLips = 58,
  kColourTeeth = 59,
  kColourInk = 60,     // outlines, brows' darkest lines, nostrils
  kColourGlow = 61,    // the boss's glowing lines and eyes
  kColourGlowHot = 62,
  kColourShine = 63,
};

enum class TopCut : uint8_t { kGi, kTunic, kVest, kJacket, kLeotard, kRobe, kArmour };
enum class BottomCut : uint8_t { kGiTrousers, kTrousers, kWideTrousers, kTights, kHakama, kArmour };
enum class HairCut : uint8_t { kSpiky, kLong, kBald, kShort, kCropped, kTied, kNone };
enum class FootWear : uint8_t { kBare, kShoes, kBoots, kSandals, kWraps, kArmour };

struct LookClothes {
  uint32_t top, topTrim, bottom, bottomTrim, shoes, gear, flap;  // the trim also colours caps and helmets
};

struct FighterLook {
  uint32_t skin, hairColour, iris, lips;  // the brightest shade of each (0x00RRGGBB)
  LookClothes clothes[2];           // colour variant 0 and 1
  TopCut top;
  int sleeves;  // 0 none, 1 to the elbow, 2 to the wrist
  BottomCut bottom;
  FootWear feet;
  HairCut hair;
  bool beard, moustache, headband, bracers, wristWraps, glowingEyes, crest, cap, helmet;
  double bulk;  // 1 a common build; more is broader
};

// Character ids 0-8: RENKO, SIRO, HOLGAR, TAVO, DORIN, LINNE, OSK, VUN, ZEKRA.
inline constexpr FighterLook kFighterLooks[kLookCharacters] = {
    // RENKO: a red karate gi with cream lapels over dark trousers, a black belt,
    // a headband, spiky hair, barefoot with wrapped wrists.
    {0xF0C8A0, 0x3A2418, 0x3A2414, 0xC87868,
     {{0xD83020, 0xF0E0D0, 0x2C3458, 0xC0A040, 0x5A3C2C, 0x3A3A40, 0x3A3A40},
      {0xF0F0E8, 0xD83020, 0xF0F0E8, 0xD83020, 0x5A3C2C, 0x3A3A40, 0x3A3A40}},
     TopCut::kGi, 1, BottomCut::kGiTrousers, FootWear::kBare, HairCut::kSpiky,
     false, false, true, false, true, false, false, false, false, 1.0},
    // SIRO: a white tunic with a blue high collar, black trousers with a red
    // stripe, white shoes, long fair hair under a blue cap.
    {0xF8D0B0, 0xE8D070, 0x3060C0, 0xD88878,
     {{0xF0F0F0, 0x3060C0, 0x383840, 0xD02828, 0xE8E8E8, 0x2850A0, 0xF0F0F0},
      {0x383840, 0xC8A848, 0xF0F0F0, 0x3060C0, 0x383840, 0x902828, 0x383840}},
     TopCut::kTunic, 2, BottomCut::kTrousers, FootWear::kShoes, HairCut::kLong,
     false, false, false, false, false, false, false, true, false, 0.95},
    // HOLGAR: an open green vest over a bare chest, brown trousers, boots and
    // metal bracers; bald, a black beard.
    {0xC89070, 0x2C2C2C, 0x302010, 0xA86050,
     {{0x3A7030, 0xC8B070, 0x6A5034, 0x302010, 0x3A2C24, 0xA0A0A8, 0x3A7030},
      {0x8C2418, 0xD0B060, 0x3C4450, 0x202020, 0x4A3020, 0xB89050, 0x8C2418}},
     TopCut::kVest, 0, BottomCut::kTrousers, FootWear::kBoots, HairCut::kBald,
     true, true, false, true, false, false, false, false, false, 1.25},
    // TAVO: a navy jacket with a white collar, cream trousers with a blue
    // stripe, dark shoes, short auburn hair.
    {0xE8B890, 0x9A4020, 0x305020, 0xC87860,
     {{0x2C3868, 0xE8E8F0, 0xF0E8D8, 0x2848A8, 0x3A3030, 0xD0C060, 0x2C3868},
      {0x902828, 0xF0E0B0, 0x404044, 0x902828, 0x2C2424, 0xC8C8D0, 0x902828}},
     TopCut::kJacket, 2, BottomCut::kTrousers, FootWear::kShoes, HairCut::kTied,
     false, true, false, false, false, false, false, false, false, 1.1},
    // DORIN: an open white vest trimmed in red, wide white trousers, a red
    // sash, wrapped feet, cropped black hair.
    {0xA87050, 0x242020, 0x281408, 0x8A4C38,
     {{0xF8F0E0, 0xC82020, 0xF8F0E0, 0xC82020, 0x303030, 0xC82020, 0xC82020},
      {0xF0C020, 0x282828, 0xF0C020, 0x282828, 0x303030, 0x38A040, 0x38A040}},
     TopCut::kVest, 0, BottomCut::kWideTrousers, FootWear::kWraps, HairCut::kCropped,
     false, false, false, false, true, false, false, false, false, 1.1},
    // LINNE: a pink leotard with white trim over blue tights, white shoes,
    // wristbands, long brown hair tied back.
    {0xF8D8C0, 0x5A3020, 0x406828, 0xE07888,
     {{0xE878A8, 0xF8F0F8, 0x4848A0, 0xF8D848, 0xF0F0F0, 0xD0D0D8, 0xE878A8},
      {0x40A0E0, 0xF8F8F8, 0x34343C, 0xE878A8, 0xF0F0F0, 0xE8D060, 0x40A0E0}},
     TopCut::kLeotard, 0, BottomCut::kTights, FootWear::kShoes, HairCut::kLong,
     false, false, false, false, false, false, false, false, false, 0.85},
    // OSK: an old master in a brown robe with cream lapels, a wide hakama, a
    // sash and sandals; grey hair, a grey beard.
    {0xD8A880, 0xA0A0A0, 0x302010, 0xB07868,
     {{0x7A5834, 0xD8C8A0, 0x584634, 0x8C4C24, 0x4A3424, 0x9C5428, 0x7A5834},
      {0x34466C, 0xD8D0B8, 0x2C344C, 0x6C5030, 0x4A3424, 0x88684C, 0x34466C}},
     TopCut::kRobe, 2, BottomCut::kHakama, FootWear::kSandals, HairCut::kTied,
     true, true, false, false, false, false, false, false, false, 1.05},
    // VUN: a black vest trimmed in crimson, black trousers with steel cuffs,
    // steel bracers, a crimson helmet with ear guards; blue hair in two tails.
    {0xF0C0A0, 0x3450C8, 0x802020, 0xC87870,
     {{0x2C2C36, 0xB02848, 0x2C2C36, 0x8C94A8, 0x202020, 0xD8D8E0, 0x2C2C36},
      {0xE8E8F0, 0x3450C8, 0x646C7C, 0x3450C8, 0x303030, 0xD8B858, 0xE8E8F0}},
     TopCut::kVest, 0, BottomCut::kTrousers, FootWear::kShoes, HairCut::kSpiky,
     false, false, false, true, false, false, false, false, true, 0.9},
    // ZEKRA: the boss, a being of grey metal in armour plates with glowing
    // lines, a crest and glowing eyes.
    {0x9CA4B0, 0xE0E0E8, 0x40E0F0, 0x70788A,
     {{0x667088, 0x40E0F0, 0x545C70, 0xF08020, 0x363E4C, 0xF0F0F8, 0x667088},
      {0xD8A848, 0xF03030, 0x8C6434, 0xF0F0F0, 0x54402C, 0xF0E0B0, 0xD8A848}},
     TopCut::kArmour, 2, BottomCut::kArmour, FootWear::kArmour, HairCut::kNone,
     false, false, false, false, false, true, true, false, false, 1.15},
};

// Shade s (0-5, darkest first) of a ramp whose brightest shade is `rgb`: 40 +
// 12 s percent of each channel.
constexpr uint32_t lookShade(uint32_t rgb, int s) {
  const uint32_t k = 40 + 12 * static_cast<uint32_t>(s < 0 ? 0 : s > 5 ? 5 : s);
  const uint32_t r = ((rgb >> 16) & 0xFF) * k / 100, g = ((rgb >> 8) & 0xFF) * k / 100, b = (rgb & 0xFF) * k / 100;
  return (r << 16) | (g << 8) | b;
}

// The brightest colour of a ramp of a character (0-8) in colour variant 0 or 1.
constexpr uint32_t lookRampColour(int character, int variant, int ramp) {
  const FighterLook& l = kFighterLooks[character < 0 ? 0 : character >= kLookCharacters ? kLookCharacters - 1 : character];
  const LookClothes& c = l.clothes[variant ? 1 : 0];
  switch (ramp) {
    case kRampSkin: return l.skin;
    case kRampHair: return l.hairColour;
    case kRampTop: return c.top;
    case kRampTopTrim: return c.topTrim;
    case kRampBottom: return c.bottom;
    case kRampBottomTrim: return c.bottomTrim;
    case kRampShoes: return c.shoes;
    case kRampGear: return c.gear;
    default: return c.flap;
  }
}

// The 64 colours of a fighter's palette range: the ramps, then the single colours.
constexpr uint32_t lookColour(int character, int variant, int entry) {
  if (entry < kLookRamps * kLookShades) return lookShade(lookRampColour(character, variant, entry / kLookShades), entry % kLookShades);
  const FighterLook& l = kFighterLooks[character < 0 ? 0 : character >= kLookCharacters ? kLookCharacters - 1 : character];
  switch (entry) {
    case kColourEyeWhite: return 0xE8ECF0;
    case kColourIris: return l.iris;
    case kColourPupil: return 0x141014;
    case kColourMouth: return 0x4A1818;
    case kColourLips: return l.lips;
    case kColourTeeth: return 0xECE4D4;
    case kColourInk: return 0x20140E;
    case kColourGlow: return l.glowingEyes ? lookRampColour(character, variant, kRampTopTrim) : l.iris;
    case kColourGlowHot: return 0xF0FCFC;
    default: return 0xFFFFFF;
  }
}

}  // namespace content::arena
