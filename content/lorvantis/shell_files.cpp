/*
 * Builds the contents of the small start-up files as strings in memory; nothing here opens or
 * writes a file. The two text formats each have a general writer that takes its data as arguments,
 * and a default function that feeds it this build's own data. The sight goes the same way: it is
 * drawn as one palette index per pixel, then passed with its palette to the bitmap writer, which
 * hands the encoding to the shared BMP code. No state is kept between calls, so the functions can
 * be called in any order.
 */
#include "content/lorvantis/shell_files.h"

#include <cmath>
#include <cstdlib>

#include "content/formats/formats.h"

namespace content::lorvantis {

// Works in two passes: first the distinct section names are collected, then the whole entry list
// is scanned once per section. Entries of one section may therefore stand apart in the input and
// still come out under a single header, in their input order. Names are compared exactly, so a
// difference in case makes a second section. A repeated key is written each time it occurs.
std::string writeIni(const std::vector<IniEntry>& entries) {
  std::vector<std::string> order;
  for (const IniEntry& e : entries) {
    bool seen = false;
    for (const std::string& s : order) seen = seen || s == e.section;
    if (!seen) order.push_back(e.section);
  }
  std::string out;
  for (const std::string& s : order) {
    out += "[" + s + "]\r\n";
    for (const IniEntry& e : entries) {
      if (e.section == s) out += e.key + "=" + e.value + "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

std::string defaultIni() {
  return writeIni({{"Country", "Language", "ENGLISH"}, {"Install", "Mode", "FULL"}, {"Debug", "User", ""}});
}

std::string writeMenus(const std::vector<std::string>& lines, bool lastLineEnd) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    // Comparing i + 1 with the size avoids size() - 1, which would wrap on an empty list. Lines
    // "a" and "b" give "a\r\nb" when lastLineEnd is false.
    if (i + 1 < lines.size() || lastLineEnd) out += "\r\n";
  }
  return out;
}

// A text's slot follows from its position alone: after the three comment lines, slot n is element
// n + 3. Adding or removing a text shifts every later slot. The "-" entries hold their places,
// since an empty line would take no slot.
std::vector<std::string> defaultMenuLines() {
  return {
      "// Texts of the PC settings screens, one line per slot. Empty lines and",
      "// lines that are only a comment take no slot.",
      "// Slot 0 the font character set, 1 the face name, 2 the height at 640 x 480.",
      "0",
      "DejaVu Sans",
      "28",
      // Information page.
      "INFORMATION",        // 3 title; also the first row label's slot
      "Version 1.0",        // 4
      "Help",               // 5
      "F1",                 // 6
      "Information",        // 7
      "Alt+F1",             // 8
      "Pause",              // 9
      "F3",                 // 10
      "Device settings",    // 11
      "F5",                 // 12
      "Display settings",   // 13
      "F6",                 // 14
      "Reset",              // 15
      "Alt+F2",             // 16
      "Press Enter to return", // 17
      // Device settings.
      "DEVICE SETTINGS",    // 18
      "Player",             // 19
      "1P",                 // 20
      "2P",                 // 21
      "Device",             // 22
      "Mouse",              // 23
      "Keyboard",           // 24
      "Gamepad",            // 25
      "Left or right to choose, Enter to confirm", // 26
      "OK",                 // 27
      "Defaults",           // 28
      "Exit",               // 29
      "Buttons",            // 30
      "Left button",        // 31
      "Right button",       // 32
      "Type A",             // 33
      "Type B",             // 34
      "Shoot",              // 35
      "Reload",             // 36
      "Mouse speed",        // 37
      "Slow",               // 38
      "Normal",             // 39
      "Fast",               // 40
      "Sight trail",        // 41
      "-",                  // 42
      "-",                  // 43
      "-",                  // 44
      "-",                  // 45
      "Keys",               // 46
      "Up",                 // 47
      "Down",               // 48
      "Left",               // 49
      "Right",              // 50
      "Shoot",              // 51
      "Reload",             // 52
      "Speed up",           // 53
      "Start",              // 54
      "Buttons",            // 55
      "Button 1",           // 56
      "Button 2",           // 57
      "Type A",             // 58
      "Type B",             // 59
      "Shoot",              // 60
      "Reload / speed up",  // 61
      "Button 2 also speeds up the cursor", // 62
      "Calibrate the gamepad in the system settings", // 63
      // Display settings.
      "DISPLAY SETTINGS",   // 64
      "Mode",               // 65
      // The four choices stand 7, 7, 8 and 9 columns apart: short names, the chosen
      // mode's whole name is on the row above.
      "640/8",              // 66
      "320/8",              // 67
      "640/16",             // 68
      "320/16",             // 69
      "640 x 480, 256 colours",   // 70
      "320 x 240, 256 colours",   // 71
      "640 x 480, 65536 colours", // 72
      "320 x 240, 65536 colours", // 73
      "Rendering",          // 74
      "Screen size",        // 75
      "320 x 240",          // 76
      "Background",         // 77
      "Detailed",           // 78
      "Simple",             // 79
      "Frame skip",         // 80
      "On",                 // 81
      "Off",                // 82
      // Device settings during netplay.
      "DEVICE SETTINGS (NETPLAY)", // 83
      "Both players use the mouse during netplay", // 84
  };
}

std::string defaultMenus() { return writeMenus(defaultMenuLines()); }

std::string writeBmp4(int width, int height, const std::vector<Bgr>& palette, const std::vector<uint8_t>& pixels) {
  content::formats::BmpPicture b;
  b.width = width;
  b.height = height;
  b.bitsPerPixel = 4;
  // Only a pointer is stored, so the pixel vector must stay alive and unchanged until writeBmp
  // returns.
  b.indices = pixels.data();
  b.indexCount = pixels.size();
  // Packs each colour as 0xRRGGBB: blue 0, green 64, red 255 becomes 0xFF4000.
  for (const Bgr& c : palette) b.colours.push_back(uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue);
  b.tableEntries = 16;
  b.coloursUsed = 16;
  return content::formats::writeBmp(b);
}

std::string defaultSight(int player) {
  const int size = 32;
  // Any player number other than 1 gets the second player's value.
  uint8_t value = player == 1 ? 1 : 2;
  std::vector<uint8_t> pixels(size * size, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The centre lies between pixels 15 and 16, which keeps the 32-pixel drawing symmetrical.
      double dx = x - 15.5, dy = y - 15.5;
      double r = std::sqrt(dx * dx + dy * dy);
      bool ring = r >= 11.0 && r <= 13.5;
      // The arms are two pixels thick, because only offsets of -0.5 and 0.5 pass the test, and the
      // r > 3 limit leaves the middle open. Pixel (15, 10) has r of about 5.5 and belongs to the
      // cross.
      bool cross = (std::abs(dx) < 1.0 && r < 9.0 && r > 3.0) || (std::abs(dy) < 1.0 && r < 9.0 && r > 3.0);
      if (ring || cross) pixels[y * size + x] = value;
      // A dark outline keeps the sight visible on bright scenery.
      else if ((r > 10.0 && r < 11.0) || (r > 13.5 && r < 14.5)) pixels[y * size + x] = 3;
    }
  }
  std::vector<Bgr> palette(16, Bgr{0, 0, 0});
  palette[1] = Bgr{0, 64, 255};   // player 1: red
  palette[2] = Bgr{255, 160, 0};  // player 2: blue
  palette[3] = Bgr{32, 32, 32};
  return writeBmp4(size, size, palette, pixels);
}

}  // namespace content::lorvantis
