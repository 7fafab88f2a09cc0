/*
 * Paints the background as 120 strips of 8 single-coloured blocks, for 8- and 16-bit surfaces at
 * either resolution. drawBlocks is the common loop: it fetches the colour word of the current
 * background and scenery, computes both rotation frames, lets set A or B claim each strip, and
 * passes a BlockRecord to the plotter of that set's span mode. The plotter turns the record into
 * colour list entries and fills the blocks. Line results travel through the shared g_LineState, so
 * start values are copied out before the line end is computed. g_BackgroundIndex must be current
 * before a renderer runs.
 */
#include "lorvantis/ddraw/bgblocks.h"

#include <cstring>

#include "content/lorvantis/background.h"
#include "lorvantis/ddraw/bgrender.h"
#include "lorvantis/ddraw/soft.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/rotation.h"

namespace lorv {

PaletteColour g_SimplePalette[40];

namespace {

// Expands inclusive runs into a flat array: {18, 26, 0x8002} fills 9 entries. Entries no run
// covers stay 0, and in a constexpr list a run reaching past N does not compile.
template <int N>
struct WordList {
  uint32_t words[N];
  struct Run {
    int from, to;
    uint32_t word;
  };
  template <int R>
  constexpr WordList(const Run (&runs)[R]) : words{} {
    for (const Run& r : runs) {
      for (int i = r.from; i <= r.to; ++i) words[i] = r.word;
    }
  }
};

constexpr WordList<32> kStage0Words({{0, 17, 0x8001}, {18, 26, 0x8002}, {27, 30, 0x8001}, {31, 31, 0}});
// For example 0x8304 gives set A selector 0x04 (row 4, by depth) and set B selector 0x83 (row 3,
// by height).
constexpr WordList<46> kStage1Words({{0, 37, 0x8304}, {38, 45, 0x0605}});
constexpr WordList<82> kStage2Words({{0, 17, 0x8708}, {18, 42, 0x0A09}, {43, 71, 0x0C0B}, {72, 80, 0x0A09}, {81, 81, 0}});
constexpr WordList<12> kShortWords({{0, 10, 0x8001}, {11, 11, 0}});
constexpr WordList<18> kEnding1Words({{0, 17, 0x8001}});
constexpr WordList<18> kEnding2Words({{0, 17, 0x8004}});
constexpr WordList<18> kEnding3Words({{0, 17, 0x8008}});

constexpr int kBlocks = 8;
constexpr int kPairs = 120;

// Drops the height flag, so selector 0x83 means row 3. Null, when no background is loaded or the
// row is past the table, makes plot leave the strip as it is.
const content::lorvantis::SimpleColourRow* colourRow(uint8_t selector) {
  const content::lorvantis::SimpleBackground* c = content::lorvantis::g_SimpleBackground;
  const int row = selector & 0x7F;
  if (!c || row >= content::lorvantis::kSimpleRows) return nullptr;
  return &c->colour[row];
}

// Block geometry and colour form of each renderer.
template <typename T, bool High>
struct Blocks {
  static constexpr int kWidth = High ? 80 : 40;
  static constexpr int kHeight = High ? 4 : 2;
  // At 8 bits the entry is itself the palette index; at 16 bits its low 16 bits index
  // Colour16Table, which yields the surface colour.
  static uint32_t colourOf(int32_t entry) {
    if constexpr (sizeof(T) == 1) {
      return static_cast<uint8_t>(entry);
    } else {
      return Colour16Table[static_cast<uint16_t>(entry)];
    }
  }
  static void fill(uint8_t* topLeft, int32_t pitch, uint32_t colour) {
    const T value = static_cast<T>(colour);
    for (int r = 0; r < kHeight; ++r) {
      // pitch counts bytes, so the row address is formed on the byte pointer before the cast to
      // the pixel type.
      T* row = reinterpret_cast<T*>(topLeft + r * pitch);
      for (int i = 0; i < kWidth; ++i) row[i] = value;
    }
  }
  static const int32_t* planeList(const content::lorvantis::SimpleColourRow* c) {
    return sizeof(T) == 1 ? c->plane8 : c->plane16;
  }
  static const int32_t* backdropList(const content::lorvantis::SimpleColourRow* c) {
    return sizeof(T) == 1 ? c->backdrop8 : c->backdrop16;
  }
};

enum class Plot { Flat, Area2048, Area512 };

template <typename T, bool High, Plot P>
void plot(uint8_t* linePair, int32_t pitch, const BlockRecord* block, const BackdropLine* backdrop, uint8_t selector) {
  using B = Blocks<T, High>;
  const content::lorvantis::SimpleColourRow* row = colourRow(selector);
  if (!row) return;
  const int32_t* plane = B::planeList(row);
  const int32_t* back = B::backdropList(row);
  if (!plane || !back) return;
  const int32_t i = (selector & 0x80) ? block->heightIndex : block->depthIndex;
  const uint32_t inside = B::colourOf(plane[i & 127]);
  if constexpr (P == Plot::Flat) {
    for (int k = 0; k < kBlocks; ++k) B::fill(linePair + k * B::kWidth * sizeof(T), pitch, inside);
  } else {
    constexpr int32_t kBound = P == Plot::Area2048 ? 2048 * 0x10000 : 512 * 0x10000;
    // The backdrop row is 16.16, so >> 17 gives one list entry per 2 units, repeating every 256: y
    // = 10.0 gives entry 5.
    const uint32_t outside = B::colourOf(back[(backdrop->y >> 17) & 127]);
    uint32_t x = static_cast<uint32_t>(block->x), y = static_cast<uint32_t>(block->y);
    for (int k = 0; k < kBlocks; ++k) {
      const int32_t sx = static_cast<int32_t>(x), sy = static_cast<int32_t>(y);
      // Each block is judged by the plane point at its left edge alone. The bound is inclusive, so
      // a point at exactly 2048.0 (or 512.0) still takes the plane colour. The point is stepped in
      // unsigned arithmetic so that overflow wraps.
      const bool out = sx < 0 || sy < 0 || sx > kBound || sy > kBound;
      B::fill(linePair + k * B::kWidth * sizeof(T), pitch, out ? outside : inside);
      x += static_cast<uint32_t>(block->stepX);
      y += static_cast<uint32_t>(block->stepY);
    }
  }
}

void copySimpleColours(int first, const content::lorvantis::Rgbx* source, int count) {
  static_assert(sizeof(content::lorvantis::Rgbx) == sizeof(PaletteColour));
  if (source) std::memcpy(&g_SimplePalette[first], source, static_cast<size_t>(count) * sizeof(PaletteColour));
}

// Set B's row goes first and set A's second. Both write entries 22-31, so A's colours win there
// when its row and source exist; otherwise B's stay. With 0x8304, row 3 fills 0-11 and row 4 fills
// 12-31.
void loadSimplePalette(uint32_t word) {
  const content::lorvantis::SimpleBackground* c = content::lorvantis::g_SimpleBackground;
  if (!c) return;
  const uint32_t rowB = (word >> 8) & 0x7F, rowA = word & 0x7F;
  if (rowB < static_cast<uint32_t>(content::lorvantis::kSimpleRows)) {
    copySimpleColours(0, c->palette[rowB].first, 12);
    copySimpleColours(22, c->palette[rowB].second, 10);
  }
  if (rowA < static_cast<uint32_t>(content::lorvantis::kSimpleRows)) {
    copySimpleColours(12, c->palette[rowA].first, 10);
    copySimpleColours(22, c->palette[rowA].second, 10);
  }
}

struct Plotters {
  BlockPlotter byMode[4];
};

template <typename T, bool High>
void drawBlocks(uint8_t* destination, int32_t pitch, int32_t mode, const Plotters& plotters) {
  using B = Blocks<T, High>;
  const uint32_t word = Bgp_SimpleModeWord(g_BackgroundIndex, g_SceneryIndex);
  if constexpr (sizeof(T) == 1) loadSimplePalette(word);
  const RotationParams* a = &g_RotationParams[0];
  const RotationParams* b = &g_RotationParams[1];
  const RotationFrame frameA = Bgp_ComputeRotationFrame(a);
  const RotationFrame frameB = Bgp_ComputeRotationFrame(b);
  Bgp_PrepareLineState();
  // Span modes above 3 fall back to the flat plotter, which keeps the index inside byMode.
  const BlockPlotter plotA = plotters.byMode[g_SpanModeA <= 3 ? g_SpanModeA : 0];
  const BlockPlotter plotB = plotters.byMode[g_SpanModeB <= 3 ? g_SpanModeB : 0];
  const uint32_t m = static_cast<uint32_t>(mode);
  // The limits are 16.16 like the depths they are compared with: mode 0x4300 has n = 3, giving 3
  // << 21, or 96.0.
  const int32_t limitA = static_cast<int32_t>(((m >> 8) & 63) << 21);
  const int32_t limitB32 = static_cast<int32_t>((m & 31) << 21);
  const int32_t limitB64 = static_cast<int32_t>((m & 31) << 22);
  LineState& s = g_LineState;
  for (int32_t k = 0; k < kPairs; ++k) {
    const int32_t y = 2 * k;
    uint8_t* pair = destination + k * B::kHeight * pitch;
    Bgp_LineStartLow(y, a, &frameA);
    BackdropLine backdrop;
    Bgp_BackdropLineLow(y, &backdrop);
    const RotationParams* set;
    const RotationFrame* frame;
    BlockPlotter plotter;
    uint8_t selector;
    // The sign of set A's coefficient decides which set owns the strip. A strip its owner may not
    // draw is skipped, not offered to the other set, and keeps the pixels already in the buffer.
    if (s.coefficient > 0) {
      if ((m & 0x8000) || ((m & 0x4000) && limitA < s.depth)) continue;
      set = a;
      frame = &frameA;
      plotter = plotA;
      selector = static_cast<uint8_t>(word);
    } else {
      if (m & 0x80) continue;
      Bgp_LineStartLow(y, b, &frameB);
      if (m & 0x40) {
        if (m & 0x20) {
          // With mode bits 0x64 the limit is 4 x 32.0 = 128.0, so set B draws only where its start
          // Y is at most -896.0.
          if (!(limitB32 >= static_cast<int32_t>(static_cast<uint32_t>(s.startY) + (1024u << 16)))) continue;
        } else if (!(limitB64 >= s.depth)) {
          continue;
        }
      }
      set = b;
      frame = &frameB;
      plotter = plotB;
      selector = static_cast<uint8_t>(word >> 8);
    }
    BlockRecord block;
    // Saved now because Bgp_LineEndLow overwrites startX and startY with the end point.
    block.x = s.startX;
    block.y = s.startY;
    Bgp_LineEndLow(y, set, frame);
    block.stepX = static_cast<int32_t>(static_cast<uint32_t>(s.startX) - static_cast<uint32_t>(block.x)) >> 3;
    block.stepY = static_cast<int32_t>(static_cast<uint32_t>(s.startY) - static_cast<uint32_t>(block.y)) >> 3;
    // Both indices come from the line end. Depth advances one entry per 16 units, so 100.0 gives
    // entry 6; Y advances one per 8 units. The mask wraps them into 128 entries.
    block.depthIndex = (s.endDepth >> 20) & 127;
    block.heightIndex = (s.startY >> 19) & 127;
    plotter(pair, pitch, &block, &backdrop, selector);
  }
}

// Entries are in span mode order. Modes 1 and 2 share the 2048 bound and mode 3 uses 512.
constexpr Plotters kPlotters8Low = {{Bgp_PlotFlat8Low, Bgp_PlotArea8Low, Bgp_PlotAreaB8Low, Bgp_PlotSmall8Low}};
constexpr Plotters kPlotters8High = {{Bgp_PlotFlat8High, Bgp_PlotArea8High, Bgp_PlotAreaB8High, Bgp_PlotSmall8High}};
constexpr Plotters kPlotters16Low = {{Bgp_PlotFlat16Low, Bgp_PlotArea16Low, Bgp_PlotAreaB16Low, Bgp_PlotSmall16Low}};
constexpr Plotters kPlotters16High = {
    {Bgp_PlotFlat16High, Bgp_PlotArea16High, Bgp_PlotAreaB16High, Bgp_PlotSmall16High}};

}  // namespace

// Indexed by g_BackgroundIndex; entries 8-10 are reached through the stage + 8 that
// Bgp_ModeListOfFrame returns in the ending.
const SimpleModeList kSimpleModeLists[11] = {
    {kStage0Words.words, 32},  {kStage1Words.words, 46},  {kStage2Words.words, 82},  {kStage0Words.words, 32},
    {kStage0Words.words, 32},  {kShortWords.words, 12},   {kShortWords.words, 12},   {kShortWords.words, 12},
    {kEnding1Words.words, 18}, {kEnding2Words.words, 18}, {kEnding3Words.words, 18},
};

uint32_t Bgp_SimpleModeWord(int32_t backgroundIndex, uint32_t sceneryIndex) {
  if (backgroundIndex < 0 || backgroundIndex >= 11) return 0;
  const SimpleModeList& list = kSimpleModeLists[backgroundIndex];
  return sceneryIndex < static_cast<uint32_t>(list.count) ? list.words[sceneryIndex] : 0;
}

// Pixel type, resolution flag and plotter table must agree, since the loop spaces the strips by
// the flag while the plotters write the pixels.
void Bgp_DrawBlocks8Low(uint8_t* destination, int32_t pitch, int32_t mode) {
  drawBlocks<uint8_t, false>(destination, pitch, mode, kPlotters8Low);
}
void Bgp_DrawBlocks8High(uint8_t* destination, int32_t pitch, int32_t mode) {
  drawBlocks<uint8_t, true>(destination, pitch, mode, kPlotters8High);
}
void Bgp_DrawBlocks16Low(uint8_t* destination, int32_t pitch, int32_t mode) {
  drawBlocks<uint16_t, false>(destination, pitch, mode, kPlotters16Low);
}
void Bgp_DrawBlocks16High(uint8_t* destination, int32_t pitch, int32_t mode) {
  drawBlocks<uint16_t, true>(destination, pitch, mode, kPlotters16High);
}

// Stamps out a plain function per combination, so that its address fits the BlockPlotter tables.
#define LORV_PLOTTER_DEF(Name, T, High, P)                                                                        \
  void Name(uint8_t* linePair, int32_t pitch, const BlockRecord* block, const BackdropLine* backdrop,              \
            uint8_t selector) {                                                                                   \
    plot<T, High, P>(linePair, pitch, block, backdrop, selector);                                                 \
  }
LORV_PLOTTER_DEF(Bgp_PlotFlat8High, uint8_t, true, Plot::Flat)
LORV_PLOTTER_DEF(Bgp_PlotFlat8Low, uint8_t, false, Plot::Flat)
LORV_PLOTTER_DEF(Bgp_PlotFlat16High, uint16_t, true, Plot::Flat)
LORV_PLOTTER_DEF(Bgp_PlotFlat16Low, uint16_t, false, Plot::Flat)
LORV_PLOTTER_DEF(Bgp_PlotArea8High, uint8_t, true, Plot::Area2048)
LORV_PLOTTER_DEF(Bgp_PlotArea8Low, uint8_t, false, Plot::Area2048)
LORV_PLOTTER_DEF(Bgp_PlotArea16High, uint16_t, true, Plot::Area2048)
LORV_PLOTTER_DEF(Bgp_PlotArea16Low, uint16_t, false, Plot::Area2048)
LORV_PLOTTER_DEF(Bgp_PlotAreaB8High, uint8_t, true, Plot::Area2048)
LORV_PLOTTER_DEF(Bgp_PlotAreaB8Low, uint8_t, false, Plot::Area2048)
LORV_PLOTTER_DEF(Bgp_PlotAreaB16High, uint16_t, true, Plot::Area2048)
LORV_PLOTTER_DEF(Bgp_PlotAreaB16Low, uint16_t, false, Plot::Area2048)
LORV_PLOTTER_DEF(Bgp_PlotSmall8High, uint8_t, true, Plot::Area512)
LORV_PLOTTER_DEF(Bgp_PlotSmall8Low, uint8_t, false, Plot::Area512)
LORV_PLOTTER_DEF(Bgp_PlotSmall16High, uint16_t, true, Plot::Area512)
LORV_PLOTTER_DEF(Bgp_PlotSmall16Low, uint16_t, false, Plot::Area512)
#undef LORV_PLOTTER_DEF

void Bgp_FillBlock8High(uint8_t* topLeft, int32_t pitch, uint32_t colour) { Blocks<uint8_t, true>::fill(topLeft, pitch, colour); }
void Bgp_FillBlock8Low(uint8_t* topLeft, int32_t pitch, uint32_t colour) { Blocks<uint8_t, false>::fill(topLeft, pitch, colour); }
// The colour is written as given, with no Colour16Table lookup, and pitch is still in bytes.
void Bgp_FillBlock16High(uint8_t* topLeft, int32_t pitch, uint32_t colour) {
  Blocks<uint16_t, true>::fill(topLeft, pitch, colour);
}
void Bgp_FillBlock16Low(uint8_t* topLeft, int32_t pitch, uint32_t colour) {
  Blocks<uint16_t, false>::fill(topLeft, pitch, colour);
}

}  // namespace lorv
