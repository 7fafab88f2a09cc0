// The save-memory failure: the save-record load calls _BUP_error when the save
// file cannot be read or its header is wrong; it builds a fresh record and
// restarts the game side with code 999. Main modes 18-21 hold the message
// screen for save errors: the start-up enters it when the save memory cannot be
// written (kind 4), and after a button the game runs on without saving.
#pragma once

#include <cstdint>

namespace arena {

constexpr uint8_t kBupErrorNotUsable = 4;  // the save memory cannot be used

void _BUP_error();  // does not return
void BUP_err_init();  // 18
void BUP_err_ctrl();  // 19
void BUP_err_wait();  // 20
void BUP_err_exit();  // 21

// By error kind / 4: the message picture's VS_CG.BIN offset and its cell offset.
extern const uint32_t SaveErrorPictures[4];
extern const uint32_t SaveErrorPictureCells[4];

}  // namespace arena
