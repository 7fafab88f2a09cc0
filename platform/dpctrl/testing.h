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
// How long an exchange waits for a silent partner before it counts as gone (0: the
// library's own 15 s).
void setSilentPartnerMs(int ms);

}  // namespace plat::dpctrl::testing
