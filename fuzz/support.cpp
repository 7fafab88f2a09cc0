/*
 * Owns libFuzzer's entry points and the file helpers the targets use. Start-up makes the scratch
 * folder, enters it and resets the platform; then it either writes the seeds and exits, or returns
 * so that each input goes to the target's FuzzOne.
 */
#include "fuzz/support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <fstream>

#include "platform/win/runtime.h"
#include "platform/win/testing.h"

namespace fuzzsupport {

namespace {
std::string g_scratch;
}

void Seeds::add(const std::string& name, const std::string& bytes) {
  std::ofstream f(folder_ + "/" + name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file that could not be opened is not counted, and a count of zero makes the seed run exit
  // with 1.
  if (f) ++count_;
}

const std::string& scratch() { return g_scratch; }

void writeFile(const char* name, const uint8_t* data, size_t size) {
  std::ofstream f(g_scratch + "/" + name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void writeFile(const char* name, const std::string& bytes) {
  writeFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void removeFile(const char* name) { unlink((g_scratch + "/" + name).c_str()); }

std::string joinParts(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += kPartMarker;
    out += parts[i];
  }
  return out;
}

// Splits at the first count - 1 markers; later ones stay inside the last part. With count 4, "a",
// marker, "b" gives "a", "b" and two empty strings, so callers may index every part unchecked.
std::vector<std::string> splitParts(const uint8_t* data, size_t size, size_t count) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  const std::string marker(kPartMarker);
  std::vector<std::string> parts;
  size_t at = 0;
  while (parts.size() + 1 < count) {
    size_t next = all.find(marker, at);
    if (next == std::string::npos) break;
    parts.push_back(all.substr(at, next - at));
    at = next + marker.size();
  }
  parts.push_back(all.substr(std::min(at, all.size())));
  parts.resize(count);
  return parts;
}

void resetPlatform() {
  plat::testing::resetPlatform();
  // Set after the reset, so that it cannot undo them.
  plat::settings().systemFolder = g_scratch;
  plat::settings().cdFolder.clear();
}

}  // namespace fuzzsupport

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The readers look for their files in the current folder: one private folder for
  // the run (under TMPDIR).
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
    std::perror("fuzz: scratch folder");
    std::exit(1);
  }
  // Must precede resetPlatform and FuzzSeeds, which both use the scratch path.
  fuzzsupport::g_scratch = pattern;
  unsetenv("PLAT_LOG");
  unsetenv("PLAT_FAIL");
  unsetenv("PLAT_CD");
  setenv("PLAT_BACKEND", "headless", 1);
  fuzzsupport::resetPlatform();
  if (const char* seeds = getenv("FUZZ_SEED_DIR")) {
    fuzzsupport::Seeds s(seeds);
    FuzzSeeds(s);
    std::printf("fuzz: %d seeds written to %s\n", s.count(), seeds);
    std::exit(s.count() > 0 ? 0 : 1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzOne(data, size);
  return 0;
}
