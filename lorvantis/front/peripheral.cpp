#include "lorvantis/front/peripheral.h"

namespace lorv {

PeripheralSlot g_PeripheralSlots[kPeripheralSlots];
GunContext g_GunContexts[2];

// The defaults of the settings screens; Lorv.dat replaces them at start-up.
DeviceSettings g_DeviceSettings = {
    kDeviceMousePlayer1, 1,
    0x400, 0x200, 0x100,
    0x400, 0x200, 0x100,
    0x400, 0x100,
    0x400, 0x100,
    {'W', 'S', 'A', 'D', 'V', 'G', 'H', 0x20},
    {0x26, 0x28, 0x25, 0x27, 0x60, 0x62, 0x63, 0x0D},
    {'W', 'S', 'A', 'D', 'V', 'G', 'H', 0x20, 0x26, 0x28, 0x25, 0x27, 0x60, 0x62, 0x63, 0x0D},
    {0x8000, 0x8000, 0x8000, 0x8000},
    1,
    0,
};

}  // namespace lorv
