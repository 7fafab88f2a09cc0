// Helpers the match's states share: the task rows by number and the cells the
// match captions are drawn at.
#pragma once

#include <cstdint>

namespace arena {

// The task record of a row (through its handle word), or null.
uint8_t* TaskRecordOfRow(int row);
// Starts a row: its entry routine into +4, 1 into the active word.
void StartTaskRow(int row);
void StopTaskRow(int row);
// The text-map cell a match caption of cell-pattern row `row` is drawn at: the
// rectangle centred across the screen's 40 columns, on text row 10 (row 68,
// the two-line fight caption, on row 12).
uint32_t MatchCaptionCell(int row);

}  // namespace arena
