// Test support: records the stand-ins the code under test reaches (in order), and
// lets a test react to one by name, e.g. to stand in for the game's Sys_Dispatch.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lorvtest {

class CallRecorder {
 public:
  CallRecorder();
  ~CallRecorder();
  CallRecorder(const CallRecorder&) = delete;
  CallRecorder& operator=(const CallRecorder&) = delete;

  const std::vector<std::string>& calls() const { return calls_; }
  int count(const std::string& name) const;
  void clear() { calls_.clear(); }
  // Runs `action` whenever the stand-in `name` is reached (after recording it).
  void on(const std::string& name, std::function<void()> action) { actions_[name] = std::move(action); }
  // The recorded calls whose name is one of `names`, in order.
  std::vector<std::string> only(const std::vector<std::string>& names) const;
  // Records `name` in the same list whenever a platform log line holds `text`: the
  // trace of a real routine by what it does.
  void recordLog(const std::string& text, const std::string& name) { logRules_.emplace_back(text, name); }

 private:
  static void hook(const char* name);
  std::vector<std::string> calls_;
  std::map<std::string, std::function<void()>> actions_;
  std::vector<std::pair<std::string, std::string>> logRules_;
  int logListener_ = 0;
};

// Puts the front end's records back to their program-start state: display registers,
// output, matrix stack, command list, projection, rotation sets, the rotation plane's
// textures and the stage background, players, sights, the cell map, the transfer queue
// and the texture-scroll offsets.
void resetFrontEnd();

}  // namespace lorvtest
