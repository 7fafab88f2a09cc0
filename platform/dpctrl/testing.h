// Test support of the netplay library.
#pragma once

#include <cstdint>

namespace plat::dpctrl::testing {

enum class State { Off, Running, PartnerLeft, Failed };

// Ends any session without telling the partner (the connection is simply closed).
void reset();
State state();
// The number of the next step SWDataSendReceive exchanges.
uint32_t step();

}  // namespace plat::dpctrl::testing
