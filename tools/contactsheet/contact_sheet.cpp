// arena_contact_sheet [--original] <arena program> <sheet.png> [<work folder>]
//
// One picture of how arena's fighters and rings look: the program writes the
// generated data set into a work folder (a new one under /tmp unless given),
// runs the real arena there headless with scripted keys and the platform's
// frame capture, and puts the captured frames, halved, into one PNG:
//
//   - a row per character with both colour variants side by side, each in its
//     stance, punching, kicking and knocked down: a versus match of the
//     character against itself (the player who comes second to the shared slot
//     takes the second colour; the boss is asked for by its hidden sequence),
//     where each side in turn punches, kicks and throws the other;
//   - every stage's ring at the start of a round, textured and flat: an arcade
//     game from that stage (the save file's start stage).
//
// With --original the fighters are drawn in the flat-shaded model set
// ("Original"), else in the textured one ("Pravo").
//
// The scripted frames follow this build's move set: when the moves change, the
// pictures may catch a move before or after its height (see kStance...).
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/arena/dataset.h"
#include "content/arena/screen_art.h"
#include "content/arena/writers.h"
#include "platform/ddraw/testing.h"

extern char** environ;

namespace {

namespace ca = content::arena;

// --- The runs ------------------------------------------------------------------------------

// Frames (flips) of the captures in a character's versus, and the keys that
// make them: player 1 punches, kicks, walks up and throws; player 2 does the
// same a little later.
constexpr int kStance = 450, kPunch1 = 486, kKick1 = 540, kPunch2 = 586, kKick2 = 640, kDown2 = 810, kDown1 = 1080;
constexpr int kFightFrames = 1100;
constexpr int kRingFrame = 420, kRingFrames = 440;

// The character on each slot of the select screen, and the names.
constexpr int kSlotCharacter[8] = {0, 7, 6, 3, 2, 1, 5, 4};
constexpr const char* kNames[9] = {"RENKO", "SIRO", "HOLGAR", "TAVO", "DORIN", "LINNE", "OSK", "VUN", "ZEKRA"};
constexpr const char* kStageNames[8] = {"TEMPLE BOARDS", "SAND RING",  "LIGHT PANELS", "CASTLE SLABS",
                                        "MARBLE",        "DOJO MATS", "STEEL DECK",   "BRICK PAVERS"};

struct Script {
  std::ostringstream s;
  // A key held for three turns (a one-turn tap may fall between two reads).
  void press(int frame, const char* key) { s << "f" << frame << " keydown " << key << "\nf" << frame + 3 << " keyup " << key << "\n"; }
  void hold(int from, int to, const char* key) { s << "f" << from << " keydown " << key << "\nf" << to << " keyup " << key << "\n"; }
  void chord(int frame, const char* a, const char* b) {
    s << "f" << frame << " keydown " << a << "\nf" << frame << " keydown " << b << "\nf" << frame + 4 << " keyup " << a
      << "\nf" << frame + 4 << " keyup " << b << "\n";
  }
};

// Title, VS on the mode select.
void toVersus(Script& k) {
  k.press(60, "Z");
  k.press(72, "S");
  k.press(80, "V");
}

// The fight's keys after the round has begun.
void fightKeys(Script& k) {
  k.press(460, "G");
  k.press(510, "H");
  k.press(560, "END");
  k.press(610, "NEXT");
  k.hold(650, 730, "D");
  k.chord(732, "A", "G");  // back and punch, close: a throw
  k.hold(900, 980, "LEFT");
  k.chord(982, "RIGHT", "END");
}

std::string versusScript(int slot) {
  Script k;
  toVersus(k);
  // Player 2 moves first, player 1 after it: presses of both players in the
  // same few frames can be lost.
  for (int i = 0; i < 7 - slot; ++i) k.press(120 + 8 * i, "LEFT");
  for (int i = 0; i < slot; ++i) k.press(180 + 8 * i, "D");
  k.press(240, "V");
  k.press(244, "DELETE");
  fightKeys(k);
  return k.s.str();
}

// Both players ask for the boss (up, up, down, then A with down): player 2
// first, so that player 1 takes its second colour.
std::string bossScript() {
  Script k;
  toVersus(k);
  k.press(120, "UP");
  k.press(128, "UP");
  k.press(136, "DOWN");
  k.chord(146, "DELETE", "DOWN");
  k.press(160, "W");
  k.press(168, "W");
  k.press(176, "S");
  k.chord(186, "V", "S");
  fightKeys(k);
  return k.s.str();
}

std::string arcadeScript() {
  Script k;
  k.press(60, "Z");
  k.press(70, "V");
  k.press(130, "V");
  return k.s.str();
}

// --- Files and processes ---------------------------------------------------------------------

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}
bool writeBytes(const std::string& path, const ca::Bytes& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}
bool copyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  return in.good() && static_cast<bool>(out);
}

// The save file with the options of a run: no round time limit, long lives,
// the arcade game starting on `stage`.
ca::Bytes saveFile(int stage) {
  ca::SaveRecordDesc r;
  const uint8_t defaults[32] = {2, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3};
  for (int i = 0; i < 32; ++i) r.options[static_cast<size_t>(i)] = defaults[i];
  r.options[0] = r.options[12] = 4;  // life 400
  r.options[2] = 4;                  // no time limit
  r.options[16] = static_cast<uint8_t>(stage - 1);
  return ca::writeSaveRecord(r);
}

// Runs the program in the work folder for `frames` turns of its loop and
// captures the flips `captures` into `shots`; true when it ended well.
bool g_original = false;

bool runArena(const std::string& work, const std::string& script, int frames, const std::vector<int>& captures,
              const std::string& shots, bool textured, int stage) {
  std::string ini = "[Option]\nModel=" + std::string(g_original ? "Original" : "Pravo") + "\nStageTex=" +
                    std::string(textured ? "ON" : "OFF") + "\n";
  if (!writeFile(work + "/kvpc.ini", ini) || !writeFile(work + "/input.txt", script) ||
      !writeBytes(work + "/KV_PRAVO_01", saveFile(stage))) {
    return false;
  }
  std::string list;
  for (int c : captures) list += (list.empty() ? "" : ",") + std::to_string(c);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "PLAT_", 5) != 0) env.push_back(*e);
  }
  env.push_back("PLAT_BACKEND=headless");
  env.push_back("PLAT_FRAMES=" + std::to_string(frames));
  env.push_back("PLAT_INPUT=" + work + "/input.txt");
  env.push_back("PLAT_CAPTURE=" + shots + ":" + list);
  env.push_back("PLAT_REGISTRY=" + work + "/registry");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = work + "/arena";
  char* argv[] = {program.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// --- The sheet ---------------------------------------------------------------------------------

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
};

bool readShot(const std::string& shots, int flip, Picture* p) {
  char name[32];
  std::snprintf(name, sizeof name, "/flip-%06d.png", flip);
  return plat::ddraw::testing::readPng(shots + name, &p->width, &p->height, &p->rgb);
}

// A frame at half its size, each pixel the mean of four.
Picture halved(const Picture& p) {
  Picture h{p.width / 2, p.height / 2, {}};
  h.rgb.resize(static_cast<size_t>(h.width) * h.height);
  for (int y = 0; y < h.height; ++y) {
    for (int x = 0; x < h.width; ++x) {
      uint32_t r = 0, g = 0, b = 0;
      for (int k = 0; k < 4; ++k) {
        const uint32_t c = p.rgb[static_cast<size_t>(2 * y + k / 2) * p.width + 2 * x + k % 2];
        r += (c >> 16) & 0xFF;
        g += (c >> 8) & 0xFF;
        b += c & 0xFF;
      }
      h.rgb[static_cast<size_t>(y) * h.width + x] = ((r / 4) << 16) | ((g / 4) << 8) | (b / 4);
    }
  }
  return h;
}

struct Sheet {
  Picture p;
  Sheet(int w, int h) { p = {w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0x181820)}; }
  void put(const Picture& cell, int x0, int y0) {
    for (int y = 0; y < cell.height && y0 + y < p.height; ++y) {
      for (int x = 0; x < cell.width && x0 + x < p.width; ++x) p.rgb[static_cast<size_t>(y0 + y) * p.width + x0 + x] = cell.rgb[static_cast<size_t>(y) * cell.width + x];
    }
  }
  // A label in the 5 x 7 font at twice its size.
  void label(int x0, int y0, const std::string& text, uint32_t colour = 0xF0F0F0) {
    ca::Canvas c(ca::textWidth(text, 2) + 4, 18, 0);
    c.text(2, 2, text, 2, 2, 1);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        if (c.at(x, y) && x0 + x < p.width && y0 + y < p.height) p.rgb[static_cast<size_t>(y0 + y) * p.width + x0 + x] = colour;
      }
    }
  }
};

constexpr int kCellW = 320, kCellH = 240, kLabelH = 20;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--original") == 0) {
    g_original = true;
    --argc;
    ++argv;
  }
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: arena_contact_sheet [--original] <arena program> <sheet.png> [<work folder>]\n");
    return 2;
  }
  const std::string arena = argv[1], out = argv[2];
  std::string work;
  if (argc == 4) {
    work = argv[3];
    mkdir(work.c_str(), 0755);
  } else {
    char pattern[] = "/tmp/arena-sheet-XXXXXX";
    if (!mkdtemp(pattern)) {
      std::fprintf(stderr, "arena_contact_sheet: cannot make a work folder\n");
      return 1;
    }
    work = pattern;
  }
  std::string error;
  if (!ca::writeDataSet(work, &error)) {
    std::fprintf(stderr, "arena_contact_sheet: %s\n", error.c_str());
    return 1;
  }
  if (!copyFile(arena, work + "/arena") || chmod((work + "/arena").c_str(), 0755) != 0) {
    std::fprintf(stderr, "arena_contact_sheet: cannot copy %s\n", arena.c_str());
    return 1;
  }
  mkdir((work + "/registry").c_str(), 0700);

  // Rows: nine characters, both colours (four poses each); then the rings.
  const char* poses[4] = {"STANCE", "PUNCH", "KICK", "DOWN"};
  const int rowH = kLabelH + kCellH;
  Sheet sheet(8 * kCellW, 9 * rowH + 4 * rowH + kLabelH);
  const std::vector<int> fightShots = {kStance, kPunch1, kKick1, kPunch2, kKick2, kDown2, kDown1};
  for (int row = 0; row < 9; ++row) {
    // Player 2 comes to the shared slot (or asks for the boss) first and takes
    // the first colour, player 1 the second; but on the first slot player 1
    // stands from the start.
    const bool boss = row == 8;
    const bool secondFirst = boss || row != 0;
    const int slot = row;
    const int character = boss ? 8 : kSlotCharacter[slot];
    const std::string shots = work + "/shots-" + std::to_string(row);
    std::printf("arena_contact_sheet: %s\n", kNames[character]);
    std::fflush(stdout);
    if (!runArena(work, boss ? bossScript() : versusScript(slot), kFightFrames, fightShots, shots, true, 1)) {
      std::fprintf(stderr, "arena_contact_sheet: the run of %s failed\n", kNames[character]);
      return 1;
    }
    // Player 1's frames, then player 2's.
    const int first[4] = {kStance, kPunch1, kKick1, kDown1};
    const int second[4] = {kStance, kPunch2, kKick2, kDown2};
    for (int variant = 0; variant < 2; ++variant) {
      const bool player1 = secondFirst ? variant == 1 : variant == 0;
      const int* frames = player1 ? first : second;
      const int x0 = variant * 4 * kCellW;
      const int y0 = row * rowH;
      for (int k = 0; k < 4; ++k) {
        const std::string name = std::string(kNames[character]) + (variant ? " 2ND COLOUR" : "") + (player1 ? " 1P: " : " 2P: ");
        sheet.label(x0 + k * kCellW + 4, y0 + 1, (k == 0 ? name : std::string()) + poses[k], k == 0 ? 0xF0F0F0 : 0xC0C0A0);
        Picture shot;
        if (!readShot(shots, frames[k], &shot)) {
          std::fprintf(stderr, "arena_contact_sheet: no frame %d of %s\n", frames[k], kNames[character]);
          return 1;
        }
        sheet.put(halved(shot), x0 + k * kCellW, y0 + kLabelH);
      }
    }
  }
  // The rings: each stage textured, then flat, four to a row.
  for (int stage = 1; stage <= 8; ++stage) {
    for (int flat = 0; flat < 2; ++flat) {
      const int cell = (stage - 1) * 2 + flat;
      const std::string shots = work + "/ring-" + std::to_string(stage) + (flat ? "-flat" : "");
      std::printf("arena_contact_sheet: stage %d%s\n", stage, flat ? " (flat)" : "");
      std::fflush(stdout);
      if (!runArena(work, arcadeScript(), kRingFrames, {kRingFrame}, shots, !flat, stage)) {
        std::fprintf(stderr, "arena_contact_sheet: the run of stage %d failed\n", stage);
        return 1;
      }
      Picture shot;
      if (!readShot(shots, kRingFrame, &shot)) {
        std::fprintf(stderr, "arena_contact_sheet: no frame of stage %d\n", stage);
        return 1;
      }
      const int x0 = (cell % 8) * kCellW, y0 = 9 * rowH + (cell / 8) * rowH;
      sheet.put(halved(shot), x0, y0 + kLabelH);
      sheet.label(x0 + 4, y0 + 1, "STAGE " + std::to_string(stage) + " " + kStageNames[stage - 1] + (flat ? " FLAT" : ""));
    }
  }
  sheet.p.height = 11 * rowH;
  sheet.p.rgb.resize(static_cast<size_t>(sheet.p.width) * sheet.p.height);
  if (!plat::ddraw::testing::writePng(out, sheet.p.width, sheet.p.height, sheet.p.rgb)) {
    std::fprintf(stderr, "arena_contact_sheet: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("arena_contact_sheet: %s (%d x %d), the frames in %s\n", out.c_str(), sheet.p.width, sheet.p.height, work.c_str());
  return 0;
}
