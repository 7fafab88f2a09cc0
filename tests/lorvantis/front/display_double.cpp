// The build's display routines that the shared start-up calls, for the tests of the
// front library (which is tested without a build): each reports itself through the
// placeholder hook, so the tests' recorder sees when it runs.
#include "lorvantis/front/display.h"
#include "platform/win/pending.h"

namespace lorv {

void Dd_Blank() { ::plat::pending::reached("Dd_Blank"); }
void Dd_DisplayOn() { ::plat::pending::reached("Dd_DisplayOn"); }

}  // namespace lorv
