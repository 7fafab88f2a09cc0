// What the game asks of its build that `patrol` has no use for: the debug text page and
// the free-play switch (its table of the build's services is in screen.cpp).
#include "lorvantis/front/services.h"

namespace lorv {

int32_t g_FreePlay = 0;

void Dbg_PageInit() {}
void Dbg_Locate(int32_t, int32_t) {}
void Dbg_Print(const char*, int32_t) {}
void Dbg_PrintNumber(int32_t) {}

}  // namespace lorv
