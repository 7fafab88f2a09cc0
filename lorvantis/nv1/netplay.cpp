// `patrolnv` has no netplay: the session flag stays 0, so the shared front end's
// exchange and its ends are never reached, and a file read has no partner to tell.
#include "lorvantis/front/netplay.h"

namespace lorv {

int32_t g_NetplayActive = 0;
int32_t g_WaitShown = 0;
void Net_NotifyFileLoad() {}
void Net_End() {}
void Net_PeerQuit() {}
void Net_AfterExchange() {}

}  // namespace lorv
