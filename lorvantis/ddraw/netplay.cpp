/*
 * Starts and ends a two-player session and shows its message and wait page. Net_ToggleNetplay
 * branches on g_NetplayActive: it either calls Net_End or lets startSession connect, share one
 * random seed, put the saved settings aside and give both players the mouse. Net_End brings the
 * settings back and resets the game. Connecting and the message box both release the surfaces for
 * a plain 640 x 480 mode, so each must be followed by Dd_SetMode.
 */
#include "lorvantis/ddraw/netplay.h"

#include <cstring>

#include "lorvantis/ddraw/frame.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/screen.h"
#include "lorvantis/ddraw/soft.h"
#include "lorvantis/ddraw/texts.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/game/system.h"
#include "platform/gdi/gdi.h"
#include "platform/win/user.h"

namespace lorv {

using namespace plat::ddraw;

int32_t g_NetplayActive = 0;
int32_t g_NetplayRole = 0;
uint16_t g_NetPauseRequest = 0;
int32_t g_WaitShown = 0;

namespace {

// "通信相手がゲームを終了しました。" as Shift-JIS bytes.
constexpr ShellText kTextPeerQuit = {
    "Your challenger has stopped playing Netplay.",
    "\x92\xca\x90\x4d\x91\x8a\x8e\xe8\x82\xaa\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb5"
    "\x82\xbd\x81\x42"};
constexpr const char* kPeerQuitCaption = "Lorvantis";
constexpr const char* kWaitText = "Please Wait ...";

// Netplay may start at the start screen's first step and in attract, game and
// training, never while the movie plays.
bool startAllowed() {
  if (g_DisplayState == kDisplayMovie) return false;
  return (g_SystemMode == kSysStart && g_GameMode == 0) || g_SystemMode == kSysAttract || g_SystemMode == kSysGame ||
         g_SystemMode == kSysTraining;
}

// The display while the partner is looked for and while the message box shows.
void setNetplayDisplay() {
  Dd_ReleaseSurfaces();
  if (g_Screen.directDraw) g_Screen.directDraw->SetDisplayMode(640, 480, 8);
}

// The guest waits up to 5000 ms for the host's start packet (other packets are
// dropped) and takes its seed. False when none came.
bool receiveSeed() {
  const uint32_t start = Frm_Now();
  for (;;) {
    uint8_t packet[sizeof(StartPacket)] = {};
    const int bytes = ReceiveDirectPlay(g_GameWindow, packet);
    // Size and type must both match; anything else is dropped and the loop polls again.
    if (bytes == static_cast<int>(sizeof packet) && packet[0] == kNetStartPacketType) {
      // The top byte is widened to unsigned first, since shifting it by 24 as an int could reach
      // the sign bit.
      g_RandomSeed = packet[4] | (packet[5] << 8) | (packet[6] << 16) | (uint32_t(packet[7]) << 24);
      return true;
    }
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFF00 to 0x00001288 gives
    // 0x1388, which is 5000.
    if (Frm_Now() - start >= kNetStartWaitMs) return false;
  }
}

void sendSeed() {
  uint8_t packet[sizeof(StartPacket)] = {kNetStartPacketType, 0, 0, 0};
  // Lowest byte first: the seed 0x11223344 is sent as 44 33 22 11, as receiveSeed puts it
  // together.
  for (int i = 0; i < 4; ++i) packet[4 + i] = static_cast<uint8_t>(g_RandomSeed >> (8 * i));
  SendDirectPlay(packet, sizeof packet);
}

void startSession() {
  setNetplayDisplay();
  Host_ShowCursor(0);
  if (InitialDirectPlay(g_GameWindow, g_Instance, sizeof(PeripheralSlot), &g_NetplayRole) == 1) {
    g_NetplayActive = 1;
    if (g_NetplayRole == kNetRoleHost) {
      sendSeed();
    } else if (!receiveSeed()) {
      // The settings have not been put aside yet, so this path takes the session down by itself
      // and does not go through Net_End, which would restore them.
      DestroyDirectPlay(g_GameWindow);
      g_NetplayActive = 0;
      Dd_SetMode();
      Dd_RedrawPictures();
      Sys_SoftReset();
      Host_ShowCursor(1);  // the cursor goes as on every other way back to the game
      return;
    }
    // Must come before the two device fields are overwritten, or Net_End would bring back the
    // netplay devices.
    Sav_KeepForNetplay();
    g_FrameCatchUp = 0;
    g_DeviceSettings.player1Device = kDeviceMousePlayer1;
    g_DeviceSettings.player2Device = kDeviceMousePlayer2;
    g_WaitShown = 0;
    Dev_ApplySettings();
  }
  Dd_SetMode();
  Sys_SoftReset();
  Host_ShowCursor(1);
}

}  // namespace

void Net_ToggleNetplay() {
  if (g_NetplayActive) {
    Net_End();
    return;
  }
  if (startAllowed()) startSession();
}

void Net_NotifyFileLoad() { SendDirectPlayWaitMessage(kNetWaitFile); }

void Net_End() {
  DestroyDirectPlay(g_GameWindow);
  g_NetplayActive = 0;
  Sav_RestoreAfterNetplay();
  Dev_ApplySettings();
  Sys_SoftReset();
}

// Only reports the departure: g_NetplayActive and the settings stay as they are until Net_End
// runs.
void Net_PeerQuit() {
  setNetplayDisplay();
  Host_ShowCursor(0);
  plat::win::MessageBoxA(g_GameWindow, Host_Text(kTextPeerQuit), kPeerQuitCaption, plat::win::MB_OK);
  Host_ShowCursor(1);
  Dd_SetMode();
  Dd_RedrawPictures();
}

void Net_ShowWaitPage() {
  if (g_WaitShown) return;
  // While the display is being rebuilt there is nothing to draw on.
  if (!g_Screen.primary || !g_Screen.back) return;
  g_WaitShown = 1;
  const int renderW = g_RenderHiRes ? 640 : 320, renderH = g_RenderHiRes ? 480 : 240;
  // A 320 x 240 picture is centred on the 640 x 480 screen: (640 - 320) / 2 = 160 and (480 - 240)
  // / 2 = 120.
  const int ox = (!g_RenderHiRes && g_ScreenHiRes) ? 160 : 0, oy = (!g_RenderHiRes && g_ScreenHiRes) ? 120 : 0;
  DDSURFACEDESC d;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  if (g_Screen.back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) == DD_OK) {
    uint8_t* pixels = static_cast<uint8_t*>(d.lpSurface) + oy * d.lPitch + ox * (g_ColorDepth / 8);
    Soft_SetTarget(pixels, d.lPitch);
    Soft_ClearTarget(pixels, d.lPitch, g_ColorDepth == 16 ? Colour16Table[0] : 0);
    g_Screen.back->Unlock(nullptr);
  }
  plat::win::HDC dc = nullptr;
  // DirectDraw gives no device context for a locked surface, so the clearing above has to unlock
  // first.
  if (g_Screen.back->GetDC(&dc) == DD_OK) {
    namespace gdi = plat::gdi;
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::SelectObject(dc, g_Screen.font);
    gdi::SelectObject(dc, g_Screen.pen);
    gdi::SetTextColor(dc, plat::win::RGB(255, 255, 255));
    // Placed on the 35 x 15 text grid: at 640 x 480 the text starts at 201, 224.
    gdi::TextOutA(dc, ox + renderW * 11 / 35, oy + renderH * 7 / 15, kWaitText, static_cast<int>(std::strlen(kWaitText)));
    g_Screen.back->ReleaseDC(dc);
  }
  g_Screen.primary->Flip(nullptr, DDFLIP_WAIT);
}

}  // namespace lorv
