// Netplay of `patrol`: two computers run the same game in lockstep and exchange both
// players' peripheral records every game step through the netplay library
// (platform/dpctrl; the exchange itself is made by Gun_ReadPeripherals, which calls
// Net_PeerQuit and Net_End on its results). F9 starts and ends a session; the host sends its random seed once
// in the start packet; a partner that leaves is reported and the game soft-resets.
// While a session runs the saved settings are put aside and both players use the
// mouse: the host's drives player 1 (slot 0), the guest's player 2 (slot 15).
#pragma once

#include <cstdint>

#include "lorvantis/front/netplay.h"  // the calls the front end makes
#include "lorvantis/front/peripheral.h"
#include "platform/dpctrl/dpctrl.h"

namespace lorv {

// The library's calls, as the program makes them.
using plat::dpctrl::DestroyDirectPlay;
using plat::dpctrl::InitialDirectPlay;
using plat::dpctrl::ReceiveDirectPlay;
using plat::dpctrl::SendDirectPlay;
using plat::dpctrl::SendDirectPlayWaitMessage;
using plat::dpctrl::SWDataSendReceive;

constexpr int32_t kNetWaitBusy = 50001;  // deactivated, or a settings screen opened
constexpr int32_t kNetWaitFile = 50002;  // reading a file
constexpr int32_t kNetRoleHost = 1;
constexpr uint32_t kNetStartWaitMs = 5000;  // the guest's wait for the start packet
constexpr uint8_t kNetStartPacketType = 0x20;

// The 8-byte start packet, sent once by the host: the type, three zero bytes and the
// game's random seed (little-endian).
struct StartPacket {
  uint8_t type;
  uint8_t reserved[3];
  uint32_t seed;
};
static_assert(sizeof(StartPacket) == 8, "the start packet is 8 bytes");

extern int32_t g_NetplayRole;      // from InitialDirectPlay: 1 host, anything else guest
extern uint16_t g_NetPauseRequest; // F3 during netplay: Start in the local player's record

// F9: ends the session that runs, or starts one where the game allows it (the start
// screen's first step, attract, game, training; never during the movie).
void Net_ToggleNetplay();
// Command 50001 during netplay: the "Please Wait ..." page, drawn once per wait.
void Net_ShowWaitPage();
// A close of the window (WM_CLOSE, Alt+F4) while the exchange waits for the partner:
// the partner's record is waited for one second more at most (so that a close in an
// ordinary wait still ends both sides on the same step), then the wait is given up,
// which ends the session; the close is posted again for the message loop once the
// exchange is over; true. False when no exchange waits (the close goes on as ever).
bool Net_CloseDuringWait();
}  // namespace lorv
