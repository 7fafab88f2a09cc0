#include "tests/lorvantis/support/call_recorder.h"

#include <algorithm>

#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/rotation.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/tscroll.h"
#include "lorvantis/front/vreg.h"
#include "tests/support/stand_in.h"
#include "platform/win/runtime.h"

namespace lorvtest {

namespace {
CallRecorder* g_active = nullptr;
}

CallRecorder::CallRecorder() {
  g_active = this;
  standin::setHook(&CallRecorder::hook);
  logListener_ = plat::addLogListener([this](const std::string& line) {
    // A line that matches several rules adds a name for each, in the order the rules were added.
    for (const auto& [text, name] : logRules_) {
      if (line.find(text) != std::string::npos) calls_.push_back(name);
    }
  });
}

CallRecorder::~CallRecorder() {
  // The listener holds this, so it must go before the members it writes to.
  plat::removeLogListener(logListener_);
  standin::setHook(nullptr);
  g_active = nullptr;
}

void CallRecorder::hook(const char* name) {
  if (!g_active) return;
  // Recorded before the action runs, so an action that reads calls() finds its own trigger last in
  // the list.
  g_active->calls_.push_back(name);
  auto it = g_active->actions_.find(name);
  if (it != g_active->actions_.end()) it->second();
}

int CallRecorder::count(const std::string& name) const {
  return static_cast<int>(std::count(calls_.begin(), calls_.end(), name));
}

std::vector<std::string> CallRecorder::only(const std::vector<std::string>& names) const {
  std::vector<std::string> out;
  for (const std::string& c : calls_) {
    // Repeats are kept: calls a, b, a filtered by {a} give a, a.
    if (std::find(names.begin(), names.end(), c) != names.end()) out.push_back(c);
  }
  return out;
}

void resetFrontEnd() {
  using namespace lorv;
  g_DisplayRegisters = DisplayRegisters{};
  colourOffsetR = colourOffsetG = colourOffsetB = 0;
  g_DisplayOutput = DisplayOutput{0, 0, nullptr};
  g_AffineStack = AffineStack{};
  Mst_Reset();
  g_CommandList = CommandListState{};
  g_Projection = ProjectionState{0, 0, 0, 0, 0, 0, 0, 0.0f, 1, 0.0f, 0.0f};
  g_RotationParams[0] = g_RotationParams[1] = RotationParams{};
  // Points into the array just reset, so the current set is the first one again whatever a test
  // selected.
  g_CurrentRotationSet = &g_RotationParams[0];
  for (int i = 0; i < kPlaneTableEntries; ++i) {
    g_PlaneTexturesA[i] = g_PlaneTexturesB[i] = nullptr;
    g_SkyPatternsB[i] = nullptr;
  }
  g_BackdropTexture = g_OuterTexture = nullptr;
  g_SpanModeA = g_SpanModeB = 0;
  g_StageBackground = StageBackground{};
  g_SceneBgRow = 0;
  g_Player1 = g_Player2 = PlayerRecord{};
  g_SightRequests[0] = g_SightRequests[1] = SightRequest{};
  g_StepCount = 0;
  g_GunContexts[0] = g_GunContexts[1] = GunContext{};
  Tcell_ClearMap();
  Xfer_Reset();
  g_ScrollOffsets = ScrollOffsetTable{};
}

}  // namespace lorvtest
