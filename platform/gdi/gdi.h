// Pictures, device contexts and text of the drawing interface the programs use:
// DIB sections, memory and surface device contexts, stretched copies between
// them, the screen's capabilities and system palette, fonts, text and pens.
//
// Copies keep palette indices when both sides have 8 bits per pixel (nearest
// pixel scaling, no colour matching); between other formats colours are
// converted through red, green and blue. Text is drawn with FreeType from the
// bundled Debian fonts (DejaVu Sans for Latin text, IPA Gothic for Japanese);
// strings are in the programs' code page (Shift-JIS).
//
// Device contexts, pictures, copies and pens are in dc.cpp; fonts and text in text.cpp.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace plat::gdi {

using win::BOOL;
using win::FALSE;
using win::TRUE;
using win::BYTE;
using win::COLORREF;
using win::DWORD;
using win::HANDLE;
using win::HBITMAP;
using win::HDC;
using win::HFONT;
using win::HGDIOBJ;
using win::HPEN;
using win::HWND;
using win::LONG;
using win::LPCSTR;
using win::POINT;
using win::RECT;
using win::RGB;
using win::UINT;
using win::WORD;

struct SIZE {
  LONG cx;
  LONG cy;
};

// --- Colours and bitmaps -----------------------------------------------------
struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14, "the BMP file header is 14 bytes");

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: rows bottom-up; negative: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the BMP information header is 40 bytes");

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];  // the colour table follows the header
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;
constexpr DWORD CBM_INIT = 4;

// Raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Stretch modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// GetDeviceCaps.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_PALETTE = 0x0100;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_STRETCHBLT = 0x0800;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// --- Fonts ----------------------------------------------------------------------
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD SHIFTJIS_CHARSET = 128;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD NONANTIALIASED_QUALITY = 3;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FIXED_PITCH = 1;
constexpr DWORD VARIABLE_PITCH = 2;
constexpr DWORD FF_DONTCARE = 0;

// DrawText formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;

// Pens.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// --- Device contexts ---------------------------------------------------------------
// The screen's device context (for a window or the whole screen). It reports the
// screen's capabilities; nothing is drawn through it.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
// A memory device context; a bitmap selected into it is what it draws on.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// HORZRES and VERTRES follow the display mode; RASTERCAPS has RC_PALETTE in an
// 8-bit mode (and for an 8-bit surface or bitmap).
int GetDeviceCaps(HDC hdc, int index);
// The screen's palette in an 8-bit mode: the 20 static colours in entries 0-9
// and 246-255 and what the display's palette set. 0 when the screen has no palette.
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries);

// --- Bitmaps ------------------------------------------------------------------------------
// 8, 24 and 32 bits per pixel, BI_RGB, DIB_RGB_COLORS. `*bits` receives the pixels
// (rows 4-byte aligned, bottom-up unless the height is negative).
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// A bitmap in the device's own form made from DIB pixels (CBM_INIT).
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Fails for an object still selected into a device context.
BOOL DeleteObject(HGDIOBJ object);

int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
// Copies with nearest-pixel scaling; parts outside either picture are skipped.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);

// --- Text -------------------------------------------------------------------------------------
// Any face maps to a bundled font: IPA Gothic for SHIFTJIS_CHARSET (or text that
// is not ASCII), else DejaVu Sans (bold from FW_BOLD up). A positive height is
// the cell height, a negative one the character height, 0 the default (16).
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face);
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
int SetBkMode(HDC hdc, int mode);
// Text at (x, y), the top-left of its cell. `length` bytes of `text`.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length);
// Lines split at '\n' (one line with DT_SINGLELINE), aligned in `rect`; returns
// the height drawn. DT_CALCRECT only measures, into `rect`. A length of -1 means
// up to the terminating zero.
int DrawTextA(HDC hdc, LPCSTR text, int length, RECT* rect, UINT format);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, SIZE* size);

// --- Lines --------------------------------------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF colour);
// Lines from point to point with the selected pen; the last pixel of each line is
// left out, as the platform draws lines.
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL LineTo(HDC hdc, int x, int y);

}  // namespace plat::gdi
