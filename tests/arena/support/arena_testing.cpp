#include "tests/arena/support/arena_testing.h"

#include <algorithm>

#include "arena/display/display.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/glue.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "arena/shell/app.h"
#include "arena/shell/settings.h"
#include "platform/win/pending.h"

namespace arena::testing {

namespace {
PendingRecorder* g_recorder = nullptr;
}

void resetArena() {
  Cpu_ResetForTests();
  Pads_ResetForTests();
  VideoMemory_ResetForTests();
  Vbl_ResetForTests();
  Glue_ResetForTests();
  Main_ResetForTests();
  Cfg_ResetForTests();
  Disp_ResetForTests();
  App_ResetForTests();
  g_RandomSeed = 0;
  Cpu.r[15] = Addr(WorkRam + kMainStackTop);
  Cpu_SlaveStackInit();
}

PendingRecorder::PendingRecorder() {
  g_recorder = this;
  plat::pending::setHook(&PendingRecorder::hook);
}

PendingRecorder::~PendingRecorder() {
  plat::pending::setHook(nullptr);
  g_recorder = nullptr;
}

void PendingRecorder::hook(const char* name) {
  if (!g_recorder) return;
  PendingCall c;
  c.name = name;
  for (int i = 0; i < 16; ++i) c.r[i] = Cpu.r[i];
  g_recorder->calls_.push_back(c);
  auto it = g_recorder->actions_.find(name);
  if (it != g_recorder->actions_.end() && it->second) it->second();
}

std::vector<std::string> PendingRecorder::names() const {
  std::vector<std::string> out;
  for (const PendingCall& c : calls_) out.push_back(c.name);
  return out;
}

std::vector<std::string> PendingRecorder::namesWithout(const std::vector<std::string>& ignore) const {
  std::vector<std::string> out;
  for (const PendingCall& c : calls_) {
    if (std::find(ignore.begin(), ignore.end(), c.name) == ignore.end()) out.push_back(c.name);
  }
  return out;
}

int PendingRecorder::count(const std::string& name) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const PendingCall& c) { return c.name == name; }));
}

std::vector<PendingCall> PendingRecorder::of(const std::string& name) const {
  std::vector<PendingCall> out;
  for (const PendingCall& c : calls_) {
    if (c.name == name) out.push_back(c);
  }
  return out;
}

}  // namespace arena::testing
