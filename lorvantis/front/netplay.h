// What each build provides to the shared front end of netplay: the session words
// the gun poll reads, the calls it makes on the exchange's results, and the notice
// before every file read. `patrol` defines them in lorvantis/ddraw/netplay.cpp; a
// build without netplay defines them as a session that never runs.
#pragma once

#include <cstdint>

namespace lorv {

extern int32_t g_NetplayActive;  // 1 while a session runs
extern int32_t g_WaitShown;      // the "Please Wait ..." page is up (until the next exchange)

// Tells the partner that this side is reading a file (before every file read).
void Net_NotifyFileLoad();
// Ends the session: the connection, the saved settings and devices back, soft reset.
void Net_End();
// "Your challenger has stopped playing Netplay." in 640 x 480 x 8, then the display
// as it was.
void Net_PeerQuit();
// After every exchange, whatever its result: a close of the window that came while
// the exchange waited goes to the message loop now.
void Net_AfterExchange();

}  // namespace lorv
