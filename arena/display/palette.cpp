/*
 * Assembles the 8-bit screen colours in two stages. An apply routine first gathers entries 10-245
 * from its source tables into PaletteShadow; Pal_BuildDisplayEntries then turns the shadow into
 * DisplayPalette by copying, halving, darkening or scaling, and BuildAndSet hands the result to
 * DirectDraw. Because the shadow keeps the plain colours, brightness is worked out afresh on each
 * build and never piles up. The source tables, PaletteMode and the adjust values must therefore be
 * in place before an apply routine runs. Pal_InitFromSystem sets the flags bytes that later builds
 * leave alone.
 */
#include "arena/display/palette.h"

#include <algorithm>
#include <cstring>

#include "arena/display/display.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/state.h"
#include "arena/shell/settings.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"

namespace arena {

using namespace plat::ddraw;

PALETTEENTRY DisplayPalette[256];
PALETTEENTRY PicturePalette[256];
PALETTEENTRY SelectPalette[256];
PALETTEENTRY LogoPalette[256];
PALETTEENTRY BackdropPalette[256];

uint32_t FighterColours1[64];
uint32_t FighterColours2[64];

uint32_t PaletteMode = 0;
uint8_t StageCycleIndex = 0;
int8_t g_LogoFade[4] = {};

const uint32_t InterfaceColours[12] = {0x000000, 0xF8F8F8, 0xF8C058, 0xF8F800, 0xE00000, 0xF87800,
                                       0xB0B000, 0x888800, 0x00D858, 0x108818, 0x98B0D8, 0x587080};

// Set 0, and each further set 16 darker in every channel.
const uint32_t StageCycleSets[5][6] = {
    {0xF8F8F0, 0xF8F0E8, 0xF8E8E0, 0xF0E0D0, 0xE0C8C0, 0xC8B0A8},
    {0xE8E8E0, 0xE8E0D8, 0xE8D8D0, 0xE0D0C0, 0xD0B8B0, 0xB8A098},
    {0xD8D8D0, 0xD8D0C8, 0xD8C8C0, 0xD0C0B0, 0xC0A8A0, 0xA89088},
    {0xC8C8C0, 0xC8C0B8, 0xC8B8B0, 0xC0B0A0, 0xB09890, 0x988078},
    {0xB8B8B0, 0xB8B0A8, 0xB8A8A0, 0xB0A090, 0xA08880, 0x887068},
};

namespace {

constexpr int kFirstGameEntry = 10;
constexpr int kLastGameEntry = 245;
constexpr int kGameEntryCount = kLastGameEntry - kFirstGameEntry + 1;  // 236

// Brightness range of an entry of the fight palette: its [DebugDisp] value.
int32_t RangeValue(int entry) {
  // The adjust values are not in entry order: stage colours take value 1 and the backdrop value 0.
  // Entries 10-21 would also fall in here, so callers handle the interface colours before asking.
  if (entry <= 53) return g_AdjustValues[1];
  if (entry <= 117) return g_AdjustValues[0];
  if (entry <= 181) return g_AdjustValues[2];
  return g_AdjustValues[3];
}

// Decides whether entries 22-245 get their brightness values. Outside these main modes a normal
// build copies them and a dimmed one halves them; the adjust mode scales them without asking.
bool InFightMode() {
  switch (Ram32(wram::kMainMode)) {
    case 7:
    case 11:
    case 12:
    case 13:
    case 23:
    case 33: return true;
    default: return false;
  }
}

void SetColour(PALETTEENTRY& e, uint32_t rgb) {
  e.peRed = static_cast<uint8_t>(rgb >> 16);
  e.peGreen = static_cast<uint8_t>(rgb >> 8);
  e.peBlue = static_cast<uint8_t>(rgb);
}

// Leaves peFlags of the target alone, as the other colour helpers do, so the flags set at start-up
// survive each rebuild of DisplayPalette.
void CopyColour(PALETTEENTRY& out, const PALETTEENTRY& in) {
  out.peRed = in.peRed;
  out.peGreen = in.peGreen;
  out.peBlue = in.peBlue;
}

// Each channel x 255 / 447, the darkened interface colours.
void Darken(PALETTEENTRY& out, const PALETTEENTRY& in) {
  out.peRed = static_cast<uint8_t>(in.peRed * 255 / 447);
  out.peGreen = static_cast<uint8_t>(in.peGreen * 255 / 447);
  out.peBlue = static_cast<uint8_t>(in.peBlue * 255 / 447);
}

void Halve(PALETTEENTRY& out, const PALETTEENTRY& in) {
  out.peRed = in.peRed >> 1;
  out.peGreen = in.peGreen >> 1;
  out.peBlue = in.peBlue >> 1;
}

// All three channels share one factor taken from the brightest, which keeps their proportions
// until one reaches 255. With value 64 and a brightest channel of 160, d is 64 + 10 = 74, so that
// channel becomes 160 x 74 >> 6 = 185, or 92 with shift 7. The 64-bit product cannot overflow for
// any value, and a sum below 0 gives black instead of wrapping.
void Scale(PALETTEENTRY* out, const PALETTEENTRY& in, int32_t value, int shift) {
  const int32_t m = std::max({in.peRed, in.peGreen, in.peBlue});
  const int64_t d = std::max<int64_t>(int64_t(value) + m / 16, 0);
  auto channel = [&](uint8_t c) { return static_cast<uint8_t>(std::min<int64_t>((c * d) >> shift, 255)); };
  out->peRed = channel(in.peRed);
  out->peGreen = channel(in.peGreen);
  out->peBlue = channel(in.peBlue);
}

void CopyPictureToShadow(const PALETTEENTRY* table) {
  for (int i = kFirstGameEntry; i <= kLastGameEntry; ++i) CopyColour(PaletteShadow[i], table[i]);
}

// Build and hand entries 10-245 to the display palette, when it exists.
void BuildAndSet() {
  // Without a palette object DisplayPalette keeps its old contents, though the caller has already
  // updated PaletteShadow.
  if (!g_DisplayPaletteObject) return;
  Pal_BuildDisplayEntries();
  g_DisplayPaletteObject->SetEntries(0, kFirstGameEntry, kGameEntryCount, &DisplayPalette[kFirstGameEntry]);
}

}  // namespace

// --- Entries -------------------------------------------------------------------------------------

void Pal_ScaleEntry(PALETTEENTRY* out, const PALETTEENTRY& in, int32_t value) { Scale(out, in, value, 6); }

void Pal_ScaleEntryDim(PALETTEENTRY* out, const PALETTEENTRY& in, int32_t value) { Scale(out, in, value, 7); }

void Pal_BuildDisplayEntries() {
  const bool fight = InFightMode();
  for (int i = kFirstGameEntry; i <= kLastGameEntry; ++i) {
    const PALETTEENTRY& in = PaletteShadow[i];
    PALETTEENTRY& out = DisplayPalette[i];
    const bool interface = i <= 21;
    switch (PaletteMode) {
      case kPaletteDimmed:
        if (!fight) {
          Halve(out, in);
        } else if (interface) {
          Darken(out, in);
        } else {
          // The extra shift halves the product before the limit of 255, not the displayed colour:
          // 240 at value 64 gives 18960, shown as 255 normally (296 cut off) but as 148 here.
          Pal_ScaleEntryDim(&out, in, RangeValue(i));
        }
        break;
      case kPaletteHalvedPicture:
        // Entries 10-32 keep full brightness on a halved picture; only 33-245 are dimmed.
        if (i <= 32) {
          CopyColour(out, in);
        } else {
          Halve(out, in);
        }
        break;
      case kPaletteAdjust:
        if (interface) {
          Darken(out, in);
        } else {
          Pal_ScaleEntry(&out, in, RangeValue(i));
        }
        break;
      default:
        if (fight && !interface) {
          Pal_ScaleEntry(&out, in, RangeValue(i));
        } else {
          CopyColour(out, in);
        }
        break;
    }
  }
}

int Pal_CopyToShadow(int32_t first, int32_t count, const PALETTEENTRY* source) {
  if (first < 0 || count < 0 || first + count > 255) return 0;
  for (int32_t i = first; i < first + count; ++i) CopyColour(PaletteShadow[i], source[i]);
  return 1;
}

void Pal_StageCycleColours() {
  // The sets run down and back up, so the step from index 9 to 0 stays on set 0 and the cycle has
  // no jump.
  static constexpr uint8_t kSetOfIndex[10] = {0, 1, 2, 3, 4, 4, 3, 2, 1, 0};
  static constexpr uint8_t kEntries[6] = {22, 23, 25, 27, 29, 31};
  // The game flow keeps the index in 0-9; a larger one wraps rather than reading
  // past the table.
  const uint32_t* set = StageCycleSets[kSetOfIndex[StageCycleIndex % 10]];
  for (int k = 0; k < 6; ++k) SetColour(PaletteShadow[kEntries[k]], set[k]);
}

// --- Apply routines --------------------------------------------------------------------------------

void Pal_ApplyGamePalette(int) {
  for (int i = 0; i < 12; ++i) SetColour(PaletteShadow[10 + i], InterfaceColours[i]);
  for (int i = 0; i < 32; ++i) SetColour(PaletteShadow[22 + i], StageColours[i]);
  // Must follow the stage colour loop, which writes entries 22-53 and would overwrite the six
  // cycled ones.
  if (g_PaletteStage == 3) Pal_StageCycleColours();
  for (int i = 0; i < 64; ++i) {
    SetColour(PaletteShadow[118 + i], FighterColours1[i]);
    SetColour(PaletteShadow[182 + i], FighterColours2[i]);
  }
  // While the hold is set, entries 54-117 of the shadow keep what they last held. BackdropPalette
  // is indexed by the display entry itself, unlike the colour lists, which start at 0.
  if (!g_PanoramaHold) {
    for (int i = 54; i <= 117; ++i) CopyColour(PaletteShadow[i], BackdropPalette[i]);
  }
  BuildAndSet();
}

void Pal_ApplyPicturePalette() {
  CopyPictureToShadow(PicturePalette);
  BuildAndSet();
}

void Pal_ApplyPictureHalfPalette() {
  // Set before the build, which reads it. The mode stays in force after this call, for other
  // palettes too, until something writes it again.
  if (g_DisplayPaletteObject) PaletteMode = kPaletteHalvedPicture;
  Pal_ApplyPicturePalette();
}

void Pal_ApplyPicturePalette2() { Pal_ApplyPicturePalette(); }

void Pal_ApplySelectPalette() {
  CopyPictureToShadow(SelectPalette);
  BuildAndSet();
}

// Blends the logo colours towards the grey 232: level 0 leaves a channel as it is and 29 makes it
// exactly 232, so brighter channels come down. Entries 10-143 follow the first level of the pair,
// 144-245 the second.
void Pal_ApplyLogoFadePalette() {
  const bool second = Ram8(wram::kLogoPicture) == 2;
  int32_t f1 = g_LogoFade[second ? 2 : 0];
  int32_t f2 = g_LogoFade[second ? 3 : 1];
  f1 = std::clamp(f1, 0, 29);
  f2 = std::clamp(f2, 15, 29);
  // The second level starts late and moves twice as fast: up to 15 it gives 0, 22 gives 14 and 29
  // gives 28. At 14 a channel of 100 becomes 100 + 132 x 14 / 29 = 163.
  f2 = 2 * f2 - 30;  // 0 to 28
  for (int i = kFirstGameEntry; i <= kLastGameEntry; ++i) {
    const int32_t f = i <= 143 ? f1 : f2;
    const PALETTEENTRY& in = LogoPalette[i];
    auto fade = [f](int32_t c) { return static_cast<uint8_t>(c + (232 - c) * f / 29); };
    PaletteShadow[i].peRed = fade(in.peRed);
    PaletteShadow[i].peGreen = fade(in.peGreen);
    PaletteShadow[i].peBlue = fade(in.peBlue);
  }
  BuildAndSet();
}

// --- Colour tables and the start-up palette -------------------------------------------------------

int Pal_ReadBmpColourTable(PALETTEENTRY* table, const char* fileName) {
  using namespace plat::win;
  HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE || file == nullptr) return 0;
  uint8_t headers[sizeof(plat::gdi::BITMAPFILEHEADER) + sizeof(plat::gdi::BITMAPINFOHEADER)];
  // Read into a local buffer first, so that a failed read leaves the caller's table untouched.
  uint8_t quads[256 * 4];
  DWORD got = 0;
  // ReadFile also succeeds at the end of a file with fewer bytes than asked for, so the count has
  // to be compared as well.
  bool ok = ReadFile(file, headers, sizeof headers, &got, nullptr) && got == sizeof headers;
  uint32_t colours = 256;
  if (ok) {
    plat::gdi::BITMAPINFOHEADER info;
    // Copied out because the information header starts at an offset not aligned for its 32-bit
    // fields.
    std::memcpy(&info, headers + sizeof(plat::gdi::BITMAPFILEHEADER), sizeof info);
    // A table of fewer used colours ends before 1024 bytes: what follows it is
    // pixels, not colours.
    if (info.biClrUsed > 0 && info.biClrUsed < 256) colours = info.biClrUsed;
    ok = ReadFile(file, quads, colours * 4, &got, nullptr) && got == colours * 4;
  }
  CloseHandle(file);
  if (!ok) return 0;
  for (uint32_t i = 0; i < 256; ++i) {
    if (i < colours) {
      // Stored blue, green, red, reserved.
      table[i].peRed = quads[4 * i + 2];
      table[i].peGreen = quads[4 * i + 1];
      table[i].peBlue = quads[4 * i];
      table[i].peFlags = quads[4 * i + 3];
    } else {
      table[i] = PALETTEENTRY{0, 0, 0, 0};
    }
  }
  return 1;
}

int Pal_InitFromSystem(IDirectDraw* directDraw, IDirectDrawSurface* primary, IDirectDrawPalette** palette) {
  namespace gdi = plat::gdi;
  gdi::HDC screen = gdi::GetDC(nullptr);
  const bool palettized = (gdi::GetDeviceCaps(screen, gdi::RASTERCAPS) & gdi::RC_PALETTE) != 0;
  if (palettized) gdi::GetSystemPaletteEntries(screen, 0, 256, DisplayPalette);
  gdi::ReleaseDC(nullptr, screen);
  // A screen without a hardware palette skips this block: no palette object is made, *palette is
  // not written, and the result is still 1.
  if (palettized) {
    if (!directDraw || !primary || !palette) return 0;
    if (directDraw->CreatePalette(DDPCAPS_8BIT, DisplayPalette, palette, nullptr) != DD_OK) return 0;
    if (primary->SetPalette(*palette) != DD_OK) return 0;
  }
  // PC_RESERVED marks entries that change often, so that other programs' colours are not matched
  // to them. Later SetEntries calls pass these flags along with the new colours.
  for (PALETTEENTRY& e : DisplayPalette) e.peFlags = gdi::PC_RESERVED;
  return 1;
}

// --- Test support --------------------------------------------------------------------------------

void Pal_ResetForTests() {
  std::memset(DisplayPalette, 0, sizeof DisplayPalette);
  std::memset(PicturePalette, 0, sizeof PicturePalette);
  std::memset(SelectPalette, 0, sizeof SelectPalette);
  std::memset(LogoPalette, 0, sizeof LogoPalette);
  std::memset(BackdropPalette, 0, sizeof BackdropPalette);
  std::memset(StageColours, 0, sizeof StageColours);  // the stage loader's, cleared for the tests here
  std::memset(FighterColours1, 0, sizeof FighterColours1);
  std::memset(FighterColours2, 0, sizeof FighterColours2);
  g_PaletteStage = 0;
  PaletteMode = 0;
  StageCycleIndex = 0;
  std::memset(g_LogoFade, 0, sizeof g_LogoFade);
}

}  // namespace arena
