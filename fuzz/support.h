// What every fuzz target shares: a private scratch folder as the current folder
// (and the platform's system folder), the headless platform, and the seed mode.
//
// A target defines two routines and links fuzz_support, which owns libFuzzer's
// entry points:
//   void FuzzSeeds(fuzzsupport::Seeds& seeds);   the starting corpus, from content/'s writers
//   void FuzzOne(const uint8_t* data, size_t size);  one input through the reader
// Started with FUZZ_SEED_DIR=<folder> a target writes its seeds there and ends
// (tools/fuzz.sh does this before each run, so no corpus file is kept in the tree).
// The scratch folder is made under TMPDIR, which tools/fuzz.sh points at a folder of
// its own that it removes after the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsupport {

class Seeds {
 public:
  explicit Seeds(std::string folder) : folder_(std::move(folder)) {}
  void add(const std::string& name, const std::string& bytes);
  void add(const std::string& name, const std::vector<uint8_t>& bytes) {
    add(name, std::string(bytes.begin(), bytes.end()));
  }
  int count() const { return count_; }

 private:
  std::string folder_;
  int count_ = 0;
};

// The scratch folder (made at start-up, the current folder of the whole run).
const std::string& scratch();
// Writes `bytes` as the file `name` in the scratch folder.
void writeFile(const char* name, const uint8_t* data, size_t size);
void writeFile(const char* name, const std::string& bytes);
void removeFile(const char* name);

// Inputs that stand for several files are the files one after another with this
// marker between them; `parts` gives `count` of them (missing ones empty).
inline constexpr char kPartMarker[] = "\xF0\xF1PART";
std::string joinParts(const std::vector<std::string>& parts);
std::vector<std::string> splitParts(const uint8_t* data, size_t size, size_t count);
// The platform as at start (headless, virtual clock, no log), the scratch folder as
// the system folder.
void resetPlatform();

}  // namespace fuzzsupport

void FuzzSeeds(fuzzsupport::Seeds& seeds);
void FuzzOne(const uint8_t* data, size_t size);
