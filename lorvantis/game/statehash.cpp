/*
 * Folds chosen game values into one 32-bit number and logs it for the step. The order of the calls
 * is part of the result, so adding, dropping or moving a value changes every later hash, and logs
 * being compared must come from the same list.
 */
#include "lorvantis/game/statehash.h"

#include <cstring>

#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/system.h"
#include "platform/win/runtime.h"

namespace lorv {

namespace {

// FNV-1a, 32 bits.
struct Hash {
  uint32_t h = 2166136261u;
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  }
  // Takes the raw bytes of the object, padding included, so a type with pointers in it must be
  // split into its fields, as the actors are.
  template <typename T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
};

}  // namespace

uint32_t Gm_StateHash() {
  Hash h;
  h.value(g_GameRecord);
  h.value(g_SystemMode);
  h.value(g_GameMode);
  h.value(g_NextGameMode);
  h.value(g_ModeTimer);
  h.value(g_RandomSeed);
  h.value(g_RailCamera.coursePosition);
  // Inactive slots are hashed too, so stale values left in them count.
  for (const ActorRecord& a : g_Actors) {
    h.value(a.active);
    h.value(a.slot);
    h.value(a.state);
    h.value(a.previousState);
    h.value(a.waveEntry);
    h.value(a.shootable);
    h.value(a.status);
    h.value(a.pitch);
    h.value(a.heading);
    h.value(a.position);
    h.value(a.velocity);
    h.value(a.acceleration);
    h.value(a.frame);
    h.value(a.frameCount);
    h.value(a.motion);
    h.value(a.motionPending);
    h.value(a.hits);
    h.value(a.kind);
    h.value(a.hidden);
    h.value(a.blinkCount);
  }
  return h.h;
}

void Gm_LogStateHash() {
  // Leaves before the hash is computed, so a run without a log file does not pay for it.
  if (plat::settings().logPath.empty()) return;
  plat::logf("state", "step=%u sys=%u mode=%u stage=%d hash=%08x", static_cast<unsigned>(g_StepCount),
             static_cast<unsigned>(g_SystemMode), static_cast<unsigned>(g_GameMode), int(g_GameRecord.stage),
             Gm_StateHash());
}

}  // namespace lorv
