// Test support of arena: every global of the built layers back to its start
// value, and a recorder of the calls of a test's stand-in routines.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace arena::testing {

// Registers, images, pad records, display hardware images, vertical-blank,
// glue, main-loop, settings, display, shell, input, overlay, sound, CD and
// backdrop state as at program start, with the built-in glyph sheet. The
// emulated stack pointers are set to their tops.
void resetArena();

// One call of a test's stand-in routine: its name and r0-r15 as they were at the call.
struct RecordedCall {
  std::string name;
  uint32_t r[16];
};

// Records the calls of a test's stand-in routines, which report themselves through
// hook() (and runs the action registered for that name), in call order.
class CallRecorder {
 public:
  CallRecorder();
  ~CallRecorder();
  CallRecorder(const CallRecorder&) = delete;
  CallRecorder& operator=(const CallRecorder&) = delete;

  void on(const std::string& name, std::function<void()> action) { actions_[name] = std::move(action); }
  const std::vector<RecordedCall>& calls() const { return calls_; }
  std::vector<std::string> names() const;
  // The names in call order, leaving out those in `ignore`.
  std::vector<std::string> namesWithout(const std::vector<std::string>& ignore) const;
  int count(const std::string& name) const;
  // The calls of one name.
  std::vector<RecordedCall> of(const std::string& name) const;
  void clear() { calls_.clear(); }

  static void hook(const char* name);

 private:
  std::vector<RecordedCall> calls_;
  std::map<std::string, std::function<void()>> actions_;
};

// For tests whose code loads the texture table (Chr_LoadTextureTable, reached
// from the game side's start-up and the full soft reset): while it lives, a
// private temporary folder is the current folder and holds TEXTURE.BIN and
// TEX_TABL.BIN with one 16 x 16 character, number kChar, at sprite-memory
// address 0x20000 (character table entry kEntry).
class TextureTableFolder {
 public:
  static constexpr uint32_t kChar = 5;
  static constexpr uint32_t kEntry = ((((16u / 8) << 8) | 16u) << 16) | (0x20000u / 8);
  TextureTableFolder();
  ~TextureTableFolder();
  TextureTableFolder(const TextureTableFolder&) = delete;
  TextureTableFolder& operator=(const TextureTableFolder&) = delete;
  const std::string& path() const { return path_; }
  // The two files into a folder (for programs run in a folder of their own).
  static void writeFiles(const std::string& folder);

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace arena::testing
