// The game flow's words in WorkRam, each reachable by name.
//
// The match, select, menu, opening, replay and certification state lives in
// WorkRam at fixed image offsets, as the translated code addresses it (the
// words other layers read are named in arena/machine/workram_map.h). RamVar
// gives such a word a typed name: it reads and writes the image through memcpy,
// so `g_PlayKind = 3` and `if (g_StageNumber == 9)` touch WorkRam directly.
// RamPair is a pair of them (player 1 first) indexed 0 or 1.
#pragma once

#include <cstdint>
#include <cstring>

#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"

namespace arena {

// Gives typed names to fixed words of WorkRam, so that flow code reads and writes them like
// variables. A RamRef carries a byte offset and does the copying; a RamVar has its offset in its
// type and passes each access to a RamRef, and a RamPair makes a RamRef from an index. None of
// them stores the value, so a read sees whatever was last written to the image. The words shared
// through workram_map.h use wram:: offsets, the flow's own use flowram::.
template <typename T>
struct RamRef {
  uint32_t offset;
  // The copy through memcpy works at any alignment and breaks no aliasing rule. The result is a
  // snapshot: later writes to the word do not reach it.
  operator T() const {
    T v;
    std::memcpy(&v, WorkRam + offset, sizeof v);
    return v;
  }
  // Const, because only WorkRam changes and not the object; this is what lets the constexpr names
  // below be assigned to.
  const RamRef& operator=(T v) const {
    std::memcpy(WorkRam + offset, &v, sizeof v);
    return *this;
  }
  // Copies the word's value, not the offset: g_DanTaskCounts[0] = g_DanTaskCounts[1] would make
  // the first count equal to the second. The implicit copy assignment would change only the
  // temporary's offset.
  const RamRef& operator=(const RamRef& other) const { return *this = static_cast<T>(other); }
  // Reads, adds and writes back as separate steps. The sum of narrow types is made in int and cast
  // to T, so a uint8_t at 255 plus 1 stores 0.
  const RamRef& operator+=(T v) const { return *this = static_cast<T>(static_cast<T>(*this) + v); }
  const RamRef& operator-=(T v) const { return *this = static_cast<T>(static_cast<T>(*this) - v); }
  const RamRef& operator|=(T v) const { return *this = static_cast<T>(static_cast<T>(*this) | v); }
  const RamRef& operator&=(T v) const { return *this = static_cast<T>(static_cast<T>(*this) & v); }
  const RamRef& operator^=(T v) const { return *this = static_cast<T>(static_cast<T>(*this) ^ v); }
  // The bare address serves reads of several elements at once, as when Dan_JudgeFrame shows four
  // byte counts as one word.
  uint8_t* ptr() const { return WorkRam + offset; }
};

// The offset is a template argument, so the object itself holds no data. Assigning one RamVar to
// another goes through T and copies the value, as in g_PlayTimeAtStage = g_PlayTime. Unlike RamRef
// it has no ^= operator.
template <typename T, uint32_t Offset>
struct RamVar {
  // Checked at compile time: an int32_t at 0x9E248 is accepted, one at 0x9E246 is not.
  static_assert(Offset % sizeof(T) == 0, "a word lies at a multiple of its size");
  static constexpr uint32_t kOffset = Offset;
  static constexpr RamRef<T> ref() { return RamRef<T>{Offset}; }
  operator T() const { return ref(); }
  const RamVar& operator=(T v) const {
    ref() = v;
    return *this;
  }
  const RamVar& operator+=(T v) const {
    ref() += v;
    return *this;
  }
  const RamVar& operator-=(T v) const {
    ref() -= v;
    return *this;
  }
  const RamVar& operator|=(T v) const {
    ref() |= v;
    return *this;
  }
  const RamVar& operator&=(T v) const {
    ref() &= v;
    return *this;
  }
  uint8_t* ptr() const { return WorkRam + Offset; }
};

// Count states how many elements belong to the name but takes no part in addressing: an index past
// it reaches the neighbouring words unchecked.
template <typename T, uint32_t Offset, uint32_t Count = 2>
struct RamPair {
  static_assert(Offset % sizeof(T) == 0, "a word lies at a multiple of its size");
  static constexpr uint32_t kOffset = Offset;
  // The index is scaled by the element size: g_DanTasks[3] lies at 0x9E370 + 3 * 2 = 0x9E376.
  constexpr RamRef<T> operator[](uint32_t i) const { return RamRef<T>{Offset + i * static_cast<uint32_t>(sizeof(T))}; }
  uint8_t* ptr() const { return WorkRam + Offset; }
};

// --- Shared with the fighter engine and the judge (workram_map.h) ---------------------------------
inline constexpr RamPair<int16_t, wram::kSelectResult> g_SelectResult{};
// 1 marks a side the computer plays; the continue countdown sets it for the loser's side when the
// winner goes on alone.
inline constexpr RamPair<int8_t, wram::kComputerFlags> g_ComputerFlags{};
inline constexpr RamVar<int8_t, wram::kFightActive> g_FightActive{};
inline constexpr RamVar<int8_t, wram::kAiLevel> g_AiLevel{};
inline constexpr RamVar<int8_t, wram::kRoundNumber> g_RoundNumber{};
// 1 or 2 names the winning player, so it is not an index; End_LoadPair writes 0.
inline constexpr RamVar<int8_t, wram::kRoundWinner> g_RoundWinner{};
inline constexpr RamVar<int8_t, wram::kRoundEndKind> g_RoundEndKind{};
inline constexpr RamVar<int8_t, wram::kRoundOutcome> g_RoundOutcome{};
inline constexpr RamPair<int8_t, wram::kRoundWins> g_RoundWins{};
inline constexpr RamVar<int32_t, wram::kPlayTime> g_PlayTime{};
inline constexpr RamPair<int32_t, wram::kLifeGauge> g_LifeGauge{};
inline constexpr RamVar<uint32_t, wram::kHudFlags> g_HudFlags{};
inline constexpr RamVar<uint32_t, wram::kGameState> g_GameState{};
inline constexpr RamPair<int8_t, wram::kCameraRoundEnd> g_CameraRoundEnd{};
// The ending uses this word as its frame counter, counting up from 0.
inline constexpr RamVar<int32_t, wram::kRoundTimer> g_RoundTimer{};
inline constexpr RamVar<int32_t, wram::kRingHalfSize> g_RingHalfSize{};
// Bit 0 stands for player 1 and bit 1 for player 2; 0 is set when the certification leaves for the
// opening.
inline constexpr RamVar<int8_t, wram::kPlayKind> g_PlayKind{};
inline constexpr RamVar<int8_t, wram::kStageNumber> g_StageNumber{};
inline constexpr RamVar<int8_t, wram::kPauseOwner> g_PauseOwner{};
inline constexpr RamPair<int32_t, wram::kMaxLife> g_MaxLife{};
inline constexpr RamVar<int8_t, wram::kRoundResult> g_RoundResult{};
inline constexpr RamVar<int32_t, wram::kStageIndex> g_StageId{};
// The machine layer's words.
inline constexpr RamVar<uint32_t, wram::kMainMode> MAIN_MODE{};
inline constexpr RamVar<uint32_t, wram::kSubMode> SUB_MODE{};
// Signed, because the continue and challenger states take a value below 0 as the end of their
// time.
inline constexpr RamVar<int32_t, wram::kSubStateTimer> g_SubModeTimer{};
inline constexpr RamVar<uint32_t, wram::kPauseFlags> g_PauseFlags{};
inline constexpr RamVar<uint32_t, wram::kSelectScreenWord> g_SelRunning{};
inline constexpr RamVar<uint8_t, wram::kScreen2D> g_RankingByte{};

// g_HudFlags bits.
constexpr uint32_t kHudFightRunning = 0x1;
constexpr uint32_t kHudJudged = 0x2;
// Set by Match_ContinueSetup and cleared when the count runs out; the return to the select clears
// the whole flag word.
constexpr uint32_t kHudContinueShown = 0x8;
constexpr uint32_t kHudFightUp = 0x10;
constexpr uint32_t kHudMarkers = 0x20;

// --- The game flow's own words (WorkRam 0x9E240 on) --------------------------------------------------
namespace flowram {
// Match (4.101-4.104).
constexpr uint32_t kPlayMode = 0x9E240;            // byte: 1 arcade, 2 ranking, 3 versus
// The bytes from 0x9E240 to 0x9E247 are packed without gaps, up to the 32-bit word at 0x9E248.
// Widening one of them would run into the next.
constexpr uint32_t kVersusStageCounter = 0x9E241;  // byte
constexpr uint32_t kRoundsToWin = 0x9E242;         // byte
constexpr uint32_t kOutBits = 0x9E243;             // byte
constexpr uint32_t kHudWins = 0x9E244;             // 2 bytes
constexpr uint32_t kLastWinnerSide = 0x9E246;      // byte
constexpr uint32_t kWinStreak = 0x9E247;           // byte
constexpr uint32_t kPlayTimeAtStage = 0x9E248;     // s32
constexpr uint32_t kMaxLifeCopy = 0x9E24C;         // s32
constexpr uint32_t kRoundCallTick = 0x9E250;       // s32
constexpr uint32_t kAnimTick = 0x9E254;            // s32
constexpr uint32_t kCameraRoundCounter = 0x9E258;  // s32, 0-7
constexpr uint32_t kSceneStepByte = 0x9D900;       // byte: the scene steps' hide byte (the chains read it)
constexpr uint32_t kRankEntryBytes = 0x9E25E;      // 2 bytes: the ranking bytes
constexpr uint32_t kSavedBlockArgs = 0x9E260;      // 3 x u32
constexpr uint32_t kReplayFrameIndex = 0x9E26C;    // s32
constexpr uint32_t kReplayReloadRequest = 0x9E270;  // u32
constexpr uint32_t kAttractAlternation = 0x9ED9D;   // signed byte (the HUD's voice flag reads it)
constexpr uint32_t kPcClearedFlag = 0x9E275;        // byte
// Rules (4.105).
constexpr uint32_t kRuleLife = 0x9E280;             // 2 x s32
constexpr uint32_t kRuleTime = 0x9E288;             // s32
constexpr uint32_t kRuleRingHalfSize = 0x9E28C;     // s32
constexpr uint32_t kRuleRoundsToWin = 0x9E290;      // byte
// Single bytes from here to kRuleDebug, like kRuleRoundsToWin before them.
constexpr uint32_t kRuleContinue = 0x9E291;
constexpr uint32_t kRuleCpuLevel = 0x9E292;
constexpr uint32_t kRuleAutoContinue = 0x9E293;
constexpr uint32_t kRuleStartStage = 0x9E294;
constexpr uint32_t kRuleDebug = 0x9E295;
// Select screen (4.120-4.122): 32-bit words, pairs player 1 first.
constexpr uint32_t kSelActiveSide = 0x9E2A0;
constexpr uint32_t kSelJoined = 0x9E2A4;
// A pair takes two 32-bit words, 8 bytes, so the next free offset is 0x9E2B0.
constexpr uint32_t kSelCursor = 0x9E2A8;       // pair
constexpr uint32_t kSelPosition = 0x9E2B0;     // pair
constexpr uint32_t kSelSecondRow = 0x9E2B8;    // pair
constexpr uint32_t kSelSharedSlot = 0x9E2C0;
constexpr uint32_t kSelDecidedBits = 0x9E2C4;
constexpr uint32_t kSelDecided = 0x9E2C8;      // pair
constexpr uint32_t kSelDone = 0x9E2D0;         // pair
constexpr uint32_t kSelAllDone = 0x9E2D8;
constexpr uint32_t kSelTimer = 0x9E2DC;
constexpr uint32_t kSelTimerFrames = 0x9E2E0;
constexpr uint32_t kSelBossRequest = 0x9E2E4;  // pair
constexpr uint32_t kSelPartFlags = 0x9E2EC;    // pair
constexpr uint32_t kSelFinished = 0x9E2F4;
constexpr uint32_t kSelAfterMatch = 0x9E2F8;
constexpr uint32_t kSelExitDelay = 0x9E2FC;
constexpr uint32_t kSelBlink = 0x9E300;
constexpr uint32_t kSelBackdropLayout = 0x9E304;
// Text select menu (4.142).
constexpr uint32_t kMenuCursor = 0x9E310;   // 2 x s16
constexpr uint32_t kMenuBlink = 0x9E314;    // 2 x s16
constexpr uint32_t kMenuPhase = 0x9E318;    // 2 x s8
constexpr uint32_t kMenuStage = 0x9E31A;    // 2 x s8
constexpr uint32_t kMenuDecided = 0x9E31C;  // 2 x u8
constexpr uint32_t kMenuVariant = 0x9E31E;  // 2 x u8
constexpr uint32_t kMenuFrame = 0x9E320;    // u8
// Opening (4.143); the picture word is the logo byte the PC palette reads.
constexpr uint32_t kOpeningTimer = 0x9E324;    // s16
constexpr uint32_t kOpeningFadeA = 0x9E326;    // bytes
constexpr uint32_t kOpeningFadeB = 0x9E327;
constexpr uint32_t kOpeningFadeOut = 0x9E328;
constexpr uint32_t kOpeningDivider = 0x9E329;
constexpr uint32_t kOpeningSkip = 0x9E32A;
// Rank certification (4.162).
constexpr uint32_t kDanLevel = 0x9E330;         // bytes
constexpr uint32_t kDanTaskCount = 0x9E331;
constexpr uint32_t kDanHitFlag = 0x9E332;
constexpr uint32_t kDanComboHits = 0x9E333;
constexpr uint32_t kDanStageHit = 0x9E334;
constexpr uint32_t kDanStagesHit = 0x9E335;
constexpr uint32_t kDanTaskSet = 0x9E336;
constexpr uint32_t kDanCourseCleared = 0x9E337;
// Kept as 32-bit addresses, not host pointers; Dan_JudgeFrame turns them back with Ptr.
constexpr uint32_t kDanFighters = 0x9E338;      // 2 x u32 addresses
constexpr uint32_t kDanTaskState = 0x9E340;     // 8 bytes
constexpr uint32_t kDanTaskCounts = 0x9E348;    // 8 bytes
// Four rows of eight, row L at + 8 * L, so level 2, task 3 is at 0x9E363. The last byte is
// 0x9E36F, right before kDanTasks, which leaves no room to grow.
constexpr uint32_t kDanThresholds = 0x9E350;    // 32 bytes
constexpr uint32_t kDanTasks = 0x9E370;         // 8 x s16
constexpr uint32_t kDanResultTimer = 0x9E380;   // s16
}  // namespace flowram

// Match.
inline constexpr RamVar<int8_t, flowram::kPlayMode> g_PlayMode{};
inline constexpr RamVar<uint8_t, flowram::kVersusStageCounter> g_VersusStageCounter{};
inline constexpr RamVar<int8_t, flowram::kRoundsToWin> g_RoundsToWin{};
inline constexpr RamVar<uint8_t, flowram::kOutBits> g_OutBits{};
inline constexpr RamPair<int8_t, flowram::kHudWins> g_HudWins{};
// Match_ChallengerSetup stores the old g_PlayKind here, before Match_ChallengerWait makes it 3.
inline constexpr RamVar<int8_t, flowram::kLastWinnerSide> g_LastWinnerSide{};
inline constexpr RamVar<int8_t, flowram::kWinStreak> g_WinStreak{};
// Match_ReturnToSelect saves g_PlayTime here, but not when two people were playing.
inline constexpr RamVar<int32_t, flowram::kPlayTimeAtStage> g_PlayTimeAtStage{};
inline constexpr RamVar<int32_t, flowram::kMaxLifeCopy> g_MaxLifeCopy{};
inline constexpr RamVar<int32_t, flowram::kRoundCallTick> g_RoundCallTick{};
inline constexpr RamVar<int32_t, flowram::kAnimTick> g_AnimTick{};
inline constexpr RamVar<int32_t, flowram::kCameraRoundCounter> g_CameraRoundCounter{};
inline constexpr RamVar<uint8_t, flowram::kSceneStepByte> g_SceneStepByte{};
inline constexpr RamPair<uint8_t, flowram::kRankEntryBytes> g_RankEntryBytes{};
inline constexpr RamPair<uint32_t, flowram::kSavedBlockArgs, 3> g_SavedBlockArgs{};
inline constexpr RamVar<int32_t, flowram::kReplayFrameIndex> g_ReplayFrameIndex{};
inline constexpr RamVar<uint32_t, flowram::kReplayReloadRequest> g_ReplayReloadRequest{};
inline constexpr RamVar<int8_t, flowram::kAttractAlternation> g_AttractAlternation{};
inline constexpr RamVar<uint8_t, flowram::kPcClearedFlag> g_PcClearedFlag{};
// Rules.
inline constexpr RamPair<int32_t, flowram::kRuleLife> g_RuleLife{};
inline constexpr RamVar<int32_t, flowram::kRuleTime> g_RuleTime{};
inline constexpr RamVar<int32_t, flowram::kRuleRingHalfSize> g_RuleRingHalfSize{};
inline constexpr RamVar<int8_t, flowram::kRuleRoundsToWin> g_RuleRoundsToWin{};
inline constexpr RamVar<int8_t, flowram::kRuleContinue> g_RuleContinue{};
inline constexpr RamVar<int8_t, flowram::kRuleCpuLevel> g_RuleCpuLevel{};
// Non-zero makes an expired continue count act as if the loser had pressed Start.
inline constexpr RamVar<int8_t, flowram::kRuleAutoContinue> g_RuleAutoContinue{};
inline constexpr RamVar<int8_t, flowram::kRuleStartStage> g_RuleStartStage{};
// Non-zero lets pad 0 pause and step the ending.
inline constexpr RamVar<int8_t, flowram::kRuleDebug> g_RuleDebug{};
// The options block and the number of fighters the menus offer (data layer's words).
inline constexpr RamVar<uint8_t, 0x9F998> g_SelectableCount{};
constexpr uint32_t kOptionBlock = 0x9F9A0;  // 32 bytes
// Select screen.
inline constexpr RamVar<int32_t, flowram::kSelActiveSide> g_SelActiveSide{};
// Uses the same bits as g_PlayKind; Dan_Enter takes both being set as a sign that a second player
// joined.
inline constexpr RamVar<int32_t, flowram::kSelJoined> g_SelJoined{};
inline constexpr RamPair<int32_t, flowram::kSelCursor> g_SelCursor{};
inline constexpr RamPair<int32_t, flowram::kSelPosition> g_SelPosition{};
inline constexpr RamPair<int32_t, flowram::kSelSecondRow> g_SelSecondRow{};
inline constexpr RamVar<int32_t, flowram::kSelSharedSlot> g_SelSharedSlot{};
inline constexpr RamVar<int32_t, flowram::kSelDecidedBits> g_SelDecidedBits{};
inline constexpr RamPair<int32_t, flowram::kSelDecided> g_SelDecided{};
inline constexpr RamPair<int32_t, flowram::kSelDone> g_SelDone{};
inline constexpr RamVar<int32_t, flowram::kSelAllDone> g_SelAllDone{};
inline constexpr RamVar<int32_t, flowram::kSelTimer> g_SelTimer{};
inline constexpr RamVar<int32_t, flowram::kSelTimerFrames> g_SelTimerFrames{};
inline constexpr RamPair<int32_t, flowram::kSelBossRequest> g_SelBossRequest{};
inline constexpr RamPair<int32_t, flowram::kSelPartFlags> g_SelPartFlags{};
inline constexpr RamVar<int32_t, flowram::kSelFinished> g_SelFinished{};
// 0 after a challenger's entry or a two-player versus match, 1 on the other returns from a match.
inline constexpr RamVar<int32_t, flowram::kSelAfterMatch> g_SelAfterMatch{};
inline constexpr RamVar<int32_t, flowram::kSelExitDelay> g_SelExitDelay{};
inline constexpr RamVar<int32_t, flowram::kSelBlink> g_SelBlink{};
inline constexpr RamVar<int32_t, flowram::kSelBackdropLayout> g_SelBackdropLayout{};
// Text select menu.
inline constexpr RamPair<int16_t, flowram::kMenuCursor> g_MenuCursor{};
inline constexpr RamPair<int16_t, flowram::kMenuBlink> g_MenuBlink{};
inline constexpr RamPair<int8_t, flowram::kMenuPhase> g_MenuPhase{};
inline constexpr RamPair<int8_t, flowram::kMenuStage> g_MenuStage{};
inline constexpr RamPair<uint8_t, flowram::kMenuDecided> g_MenuDecided{};
inline constexpr RamPair<uint8_t, flowram::kMenuVariant> g_MenuVariant{};
inline constexpr RamVar<uint8_t, flowram::kMenuFrame> g_MenuFrame{};
// Opening.
inline constexpr RamVar<int16_t, wram::kLogoPicture> g_OpeningPicture{};
inline constexpr RamVar<int16_t, flowram::kOpeningTimer> g_OpeningTimer{};
inline constexpr RamVar<uint8_t, flowram::kOpeningFadeA> g_OpeningFadeA{};
inline constexpr RamVar<uint8_t, flowram::kOpeningFadeB> g_OpeningFadeB{};
inline constexpr RamVar<uint8_t, flowram::kOpeningFadeOut> g_OpeningFadeOut{};
inline constexpr RamVar<uint8_t, flowram::kOpeningDivider> g_OpeningDivider{};
inline constexpr RamVar<uint8_t, flowram::kOpeningSkip> g_OpeningSkip{};
// Rank certification.
inline constexpr RamVar<int8_t, flowram::kDanLevel> g_DanLevel{};
// The number of tasks in the set; g_DanTaskCounts, in contrast, holds how often each one was done.
inline constexpr RamVar<int8_t, flowram::kDanTaskCount> g_DanTaskCount{};
// Has two uses: 8 or 0 as the combo groups' mark during the fight, then the result number from
// Dan_Enter on.
inline constexpr RamVar<int8_t, flowram::kDanHitFlag> g_DanHitFlag{};
inline constexpr RamVar<int8_t, flowram::kDanComboHits> g_DanComboHits{};
// 1 once a task was matched in the current stage; g_DanStagesHit adds up the stages where that
// happened.
inline constexpr RamVar<int8_t, flowram::kDanStageHit> g_DanStageHit{};
inline constexpr RamVar<int8_t, flowram::kDanStagesHit> g_DanStagesHit{};
inline constexpr RamVar<int8_t, flowram::kDanTaskSet> g_DanTaskSet{};
inline constexpr RamVar<int8_t, flowram::kDanCourseCleared> g_DanCourseCleared{};
// Index 0 is the graded player and 1 the opponent, whichever side the player is on.
inline constexpr RamPair<uint32_t, flowram::kDanFighters> g_DanFighters{};
// 0 is open, 1 counted in this round, 2 closed after four counts.
inline constexpr RamPair<uint8_t, flowram::kDanTaskState, 8> g_DanTaskState{};
inline constexpr RamPair<uint8_t, flowram::kDanTaskCounts, 8> g_DanTaskCounts{};
inline constexpr RamPair<uint8_t, flowram::kDanThresholds, 32> g_DanThresholds{};
inline constexpr RamPair<int16_t, flowram::kDanTasks, 8> g_DanTasks{};
// Runs down to 0, then stands at -1 between passes while the screen waits for a button.
inline constexpr RamVar<int16_t, flowram::kDanResultTimer> g_DanResultTimer{};

}  // namespace arena
