// Work-RAM words of the menu screens: the title and mode select, the options
// mode and the versus records, the ranking's name entry and display, and the
// ending (WorkRam 0x9E500-0x9E5FF), plus the save record's bytes they read.
// The words the overlays draw from (the ranking's timer, cursor, letter, page
// and insertion place) are named in view_words.h.
#pragma once

#include <cstdint>

#include "arena/data/save.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/view_words.h"

namespace arena {

namespace scrram {
// Title and mode select.
constexpr uint32_t kTitlePressCount = 0x9E500;    // byte: presses of the counted button on the title
constexpr uint32_t kOptionsDriver = 0x9E501;      // byte: 0 pad 1 drives the menus, else pad 2
constexpr uint32_t kModeCursor = 0x9E502;         // byte 0-5
constexpr uint32_t kOptionsNonStandard = 0x9E503;  // byte
constexpr uint32_t kEntryColours = 0x9E504;       // 4 bytes: 3 normal, 4 current
constexpr uint32_t kTitleSeqPos = 0x9E508;        // 32-bit index into hidden sequence A
constexpr uint32_t kTitleSeqCount = 0x9E50C;      // 16-bit
constexpr uint32_t kSelectCursorStart = 0x9E510;  // 2 x 32-bit
// Options mode.
constexpr uint32_t kOptSubMode = 0x9E520;       // byte: 4 x sub-mode
constexpr uint32_t kOptCursor = 0x9E521;        // byte 0-11
constexpr uint32_t kOptRowCount = 0x9E522;      // byte 11 or 12
constexpr uint32_t kOptVoiceSet = 0x9E523;      // byte
constexpr uint32_t kOptSpecialCursor = 0x9E524;  // byte 0-2
constexpr uint32_t kOptPlaneSaved = 0x9E525;    // byte
constexpr uint32_t kRecordsCursor = 0x9E526;    // byte
constexpr uint32_t kBlinkCounter = 0x9E527;     // byte (records confirmation and save-error screen)
constexpr uint32_t kRecordsSums = 0x9E530;      // 16-bit sums: [0..8] p1 rows, [9..17] p2 rows,
                                                // [18..26] p1 matches, [27..35] p2 matches, [36] total
// Ranking.
constexpr uint32_t kRankEntryState = 0x9E580;   // byte: 1 typing, 0xff ended
constexpr uint32_t kRankEntryTime = 0x9E584;    // s32
constexpr uint32_t kRankPlayerChars = 0x9E588;  // 2 x s16
constexpr uint32_t kRankStage = 0x9E58C;        // byte: the ranking display's stage count (visits)
// Ending.
constexpr uint32_t kEndEventCursor = 0x9E590;   // 2 x 32-bit indexes into the scene's event lists
constexpr uint32_t kEndPendingRead = 0x9E598;   // 32-bit
constexpr uint32_t kEndCaptionIndex = 0x9E59C;  // 32-bit: the next caption draw entry
}  // namespace scrram

inline constexpr RamVar<uint8_t, scrram::kTitlePressCount> g_TitlePressCount{};
inline constexpr RamVar<uint8_t, scrram::kOptionsDriver> g_OptionsDriverFlag{};
inline constexpr RamVar<uint8_t, scrram::kModeCursor> g_ModeCursor{};
inline constexpr RamVar<uint8_t, scrram::kOptionsNonStandard> g_OptionsNonStandard{};
inline constexpr RamPair<uint8_t, scrram::kEntryColours, 4> g_EntryColours{};
inline constexpr RamVar<uint32_t, scrram::kTitleSeqPos> g_TitleSeqPos{};
inline constexpr RamVar<int16_t, scrram::kTitleSeqCount> g_TitleSeqCount{};
inline constexpr RamPair<int32_t, scrram::kSelectCursorStart> g_SelectCursorStart{};
inline constexpr RamVar<uint8_t, scrram::kOptSubMode> g_OptionsSubMode{};
inline constexpr RamVar<uint8_t, scrram::kOptCursor> g_OptCursor{};
inline constexpr RamVar<uint8_t, scrram::kOptRowCount> g_OptRowCount{};
inline constexpr RamVar<uint8_t, scrram::kOptVoiceSet> g_OptVoiceSet{};
inline constexpr RamVar<uint8_t, scrram::kOptSpecialCursor> g_OptSpecialCursor{};
inline constexpr RamVar<uint8_t, scrram::kOptPlaneSaved> g_OptPlaneSaved{};
inline constexpr RamVar<uint8_t, scrram::kRecordsCursor> g_RecordsCursor{};
inline constexpr RamVar<uint8_t, scrram::kBlinkCounter> g_BlinkCounter{};
inline constexpr RamPair<uint16_t, scrram::kRecordsSums, 37> g_RecordsSums{};
inline constexpr RamVar<uint8_t, scrram::kRankEntryState> g_RankEntryState{};
inline constexpr RamVar<int32_t, scrram::kRankEntryTime> g_RankEntryTime{};
inline constexpr RamPair<int16_t, scrram::kRankPlayerChars> g_RankPlayerChars{};
inline constexpr RamVar<uint8_t, scrram::kRankStage> g_RankStage{};
inline constexpr RamPair<uint32_t, scrram::kEndEventCursor> g_EndEventCursor{};
inline constexpr RamVar<uint32_t, scrram::kEndPendingRead> g_EndPendingRead{};

// The words of other screens under the names these screens use.
inline constexpr RamVar<int8_t, vw::kGameKind> g_GameKind{};              // 1 arcade, 2 ranking, 3 versus
inline constexpr RamVar<int8_t, vw::kControlPlayers> g_ControlPlayers{};  // 1, 2, 3
inline constexpr RamVar<int32_t, vw::kJoinedPlayers> g_JoinedPlayers{};   // bit 0 player 1, bit 1 player 2
inline constexpr RamVar<int32_t, wram::kSubStateTimer> g_ModeTimer{};
inline constexpr RamVar<uint32_t, flowram::kReplayReloadRequest> g_ReloadRequest{};
inline constexpr RamVar<int8_t, vw::kTitleAlternate> g_TitleAlternate{};
inline constexpr RamVar<uint8_t, kSelectLimit> g_CharacterCount{};
inline constexpr RamVar<int32_t, flowram::kPlayTimeAtStage> g_TotalGameTime{};
// The ranking words (the overlays read them).
inline constexpr RamVar<int32_t, vw::kRankTimer> g_RankTimer{};
inline constexpr RamVar<uint8_t, vw::kRankCursor> g_RankCursor{};
inline constexpr RamVar<uint8_t, vw::kRankLetterIndex> g_RankLetterIndex{};
inline constexpr RamVar<uint8_t, vw::kRankPage> g_RankPage{};
inline constexpr RamVar<uint8_t, vw::kRankInsertPos> g_RankInsertPos{};
// g_RankEntryBytes (flow_words.h): [0] the ranking data is loaded, [1] a name
// entry has finished in this game.

// The save record's flags.
inline uint8_t& SaveBossUnlocked() { return SaveRecord()[kSaveFlag228]; }
inline uint8_t& SaveRankingModeFlag() { return SaveRecord()[kSaveFlag229]; }
inline uint8_t& SaveSpecialUnlocked() { return SaveRecord()[kSaveFlag22A]; }
inline uint8_t* OptionBlockBytes() { return WorkRam + kOptionBlock; }

// Plays sound effect n (Sreq_Request with the effect number in r6).
void Screens_PlayEffect(int32_t n);
// Newly pressed / held on player p's pad (0 or 1), active high.
bool Screens_Pressed(int player, uint16_t mask);
bool Screens_Held(int player, uint16_t mask);

}  // namespace arena
