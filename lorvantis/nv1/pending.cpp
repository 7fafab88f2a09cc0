// Placeholders of the NV1 build (see pending.h and platform/win/pending.h). One line
// each; building the owner removes it. Every routine of this build is built now.
#include "lorvantis/nv1/pending.h"
