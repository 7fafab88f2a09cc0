/*
 * Hands out the windowless backend, a newly allocated Headless per call.
 */
#include "platform/backend/headless/headless.h"

namespace plat::backend {

Backend* makeHeadless() { return new Headless(); }

}  // namespace plat::backend
