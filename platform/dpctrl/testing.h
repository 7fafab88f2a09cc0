// Test support of the netplay library.
// In dpctrl.cpp.
#pragma once

#include <cstdint>

namespace plat::dpctrl::testing {

enum class State { Off, Running, PartnerLeft, Failed };

// Ends any session without telling the partner (the connection is simply closed).
void reset();
State state();
// The number of the next step SWDataSendReceive exchanges.
uint32_t step();
// How long an exchange waits for the partner's record before it counts as gone, and
// how long after a wait notice (0: the library's own 15 s and 5 minutes).
void setStepDeadlines(int ms, int busyMs);
// How long InitialDirectPlay looks for the partner, as PLAT_NET_WAIT says now.
uint32_t waitMs();

}  // namespace plat::dpctrl::testing
