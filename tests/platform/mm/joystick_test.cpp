// Joysticks as the programs read them (capabilities, positions, the failures they
// test for), from the input script and from SDL's devices; the wave and auxiliary
// volumes; the millisecond clock.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/mm/mm.h"
#include "platform/mm/testing.h"
#include "platform/win/backend.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "tests/platform/mm/sdl_devices.h"

using namespace plat::mm;

namespace {

// Drives the joystick calls from two sources: script events, and virtual SDL devices installed
// behind the backend. Each test starts from a reset platform and reset joystick state, puts
// devices in place through one of the two helpers, and then reads them back with the calls that
// programs use. Script joysticks count from 1 while the calls count from 0, so script joystick 1
// is JOYSTICKID1. The volume and clock tests share the fixture just for its reset.
class JoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform(0);
    plat::mm::testing::reset();
  }
  void TearDown() override { plat::mm::testing::reset(); }

  // Runs a script of events due at once.
  void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(plat::script::load(text, &error)) << error;
    // The frame number is far above those in the scripts passed here, so their f0 events all run
    // before the helper returns.
    plat::script::runDue(1000000, 0);
  }

  // SDL's joysticks behind the backend table.
  static bool useSdlJoysticks() {
    // Gives false when joystick support does not start, and the callers then skip their test
    // before touching a device.
    plat::backend::install(new testsupport::HeadlessWithSdlDevices());
    return plat::mm::testing::useBackendJoysticks();
  }

  // Reads all fields into a zeroed record and checks the result code. The check is an EXPECT
  // because ASSERT cannot be used in a function that returns a value; after an expected failure
  // the returned record is of no use to the caller.
  JOYINFOEX posEx(UINT id, MMRESULT expected = JOYERR_NOERROR) {
    JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    EXPECT_EQ(joyGetPosEx(id, &info), expected);
    return info;
  }
};

TEST_F(JoystickTest, NoJoystickUntilOneIsConnected) {
  EXPECT_EQ(joyGetNumDevs(), 16u);
  JOYCAPSA caps{};
  EXPECT_EQ(joyGetDevCapsA(JOYSTICKID1, &caps, sizeof caps), MMSYSERR_NODRIVER);
  EXPECT_EQ(caps.wNumButtons, 0u);  // left as it was
  JOYINFO info{};
  EXPECT_EQ(joyGetPos(JOYSTICKID1, &info), JOYERR_UNPLUGGED);
  posEx(JOYSTICKID1, JOYERR_UNPLUGGED);
  // Ids run from 0 to 15. An id past the end is a parameter error, unlike an empty slot, which
  // reports no driver or an unplugged joystick.
  EXPECT_EQ(joyGetDevCapsA(16, &caps, sizeof caps), JOYERR_PARMS);
  EXPECT_EQ(joyGetPos(16, &info), JOYERR_PARMS);
}

TEST_F(JoystickTest, ScriptedJoystickReportsItsCapabilitiesAndPositions) {
  script("f0 joyconnect 1 4\n"
         "f0 joy 1 x=0x1000 y=65535 buttons=0x9\n");
  JOYCAPSA caps{};
  ASSERT_EQ(joyGetDevCapsA(JOYSTICKID1, &caps, 404), JOYERR_NOERROR);
  EXPECT_EQ(caps.wNumButtons, 4u);
  EXPECT_EQ(caps.wXmin, 0u);
  EXPECT_EQ(caps.wXmax, 0xFFFFu);
  EXPECT_EQ(caps.wYmin, 0u);
  EXPECT_EQ(caps.wYmax, 0xFFFFu);
  EXPECT_STREQ(caps.szPname, "Scripted joystick 1");
  // A threshold between a quarter and three quarters of the range, as the games
  // compute it from the capabilities.
  UINT low = caps.wXmin + (caps.wXmax - caps.wXmin) / 4;
  JOYINFOEX info = posEx(JOYSTICKID1);
  // The threshold is 65535 / 4 = 16383, and 0x1000 is 4096, so this reads as pushed left.
  EXPECT_LT(info.dwXpos, low);
  EXPECT_EQ(info.dwXpos, 0x1000u);
  EXPECT_EQ(info.dwYpos, 0xFFFFu);
  // The script set no z, so it rests at the centre.
  EXPECT_EQ(info.dwZpos, 0x8000u);
  EXPECT_EQ(info.dwButtons, 0x9u);  // buttons 1 and 4
  // With all fields asked for, this is the count of buttons held: 0x9 has two bits set.
  EXPECT_EQ(info.dwButtonNumber, 2u);
  EXPECT_EQ(info.dwPOV, JOY_POVCENTERED);
  JOYINFO basic{};
  ASSERT_EQ(joyGetPos(JOYSTICKID1, &basic), JOYERR_NOERROR);
  EXPECT_EQ(basic.wXpos, 0x1000u);
  EXPECT_EQ(basic.wButtons, JOY_BUTTON1 | JOY_BUTTON4);
  // Only the fields asked for are filled.
  JOYINFOEX some{};
  some.dwSize = sizeof some;
  some.dwFlags = JOY_RETURNBUTTONS;
  // A marker value: it must survive, because the flags ask for the buttons alone.
  some.dwXpos = 77;
  ASSERT_EQ(joyGetPosEx(JOYSTICKID1, &some), JOYERR_NOERROR);
  EXPECT_EQ(some.dwXpos, 77u);
  EXPECT_EQ(some.dwButtons, 0x9u);
  // A record of another size is refused.
  some.dwSize = 48;
  EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &some), JOYERR_PARMS);
  // A short capabilities record gets only its own bytes.
  unsigned char shortCaps[40];
  std::memset(shortCaps, 0xAB, sizeof shortCaps);
  // The first 36 bytes are the two ids and the 32-character name, so the copy has to end just
  // before the axis ranges.
  ASSERT_EQ(joyGetDevCapsA(JOYSTICKID1, reinterpret_cast<JOYCAPSA*>(shortCaps), 36), JOYERR_NOERROR);
  EXPECT_EQ(shortCaps[36], 0xAB);
}

TEST_F(JoystickTest, JoysticksConnectedFromTheScriptsStartArePluggedInBeforeTheFirstTurn) {
  // The joystick events at the script's head at its start are there at the
  // program's first look, before the message loop turns; a later event, or one
  // after another kind of event, waits for its turn.
  std::string error;
  // Loading alone connects joysticks 1 and 2. The button event ends the head of the script, so
  // joystick 3 waits although it is also marked f0.
  ASSERT_TRUE(
      plat::script::load("f0 joyconnect 1 8\n0ms joyconnect 2 4\nf0 joy 1 buttons=0x1\n"
                         "f0 joyconnect 3 4\nf2 joyconnect 4 4\n",
                         &error))
      << error;
  JOYCAPSA caps{};
  ASSERT_EQ(joyGetDevCapsA(JOYSTICKID1, &caps, sizeof caps), JOYERR_NOERROR);
  EXPECT_EQ(caps.wNumButtons, 8u);
  EXPECT_EQ(joyGetDevCapsA(JOYSTICKID2, &caps, sizeof caps), JOYERR_NOERROR);
  EXPECT_EQ(posEx(JOYSTICKID1).dwButtons, 0u);
  // Id 2 is script joystick 3, still waiting for the first turn.
  EXPECT_EQ(joyGetDevCapsA(2, &caps, sizeof caps), MMSYSERR_NODRIVER);
  plat::script::runDue(0, 0);
  EXPECT_EQ(posEx(JOYSTICKID1).dwButtons, 1u);
  EXPECT_EQ(joyGetDevCapsA(2, &caps, sizeof caps), JOYERR_NOERROR);
  EXPECT_EQ(joyGetDevCapsA(3, &caps, sizeof caps), MMSYSERR_NODRIVER);
  // Frame 2 makes the last event due, which connects script joystick 4.
  plat::script::runDue(2, 0);
  EXPECT_EQ(joyGetDevCapsA(3, &caps, sizeof caps), JOYERR_NOERROR);
}

TEST_F(JoystickTest, TheSecondJoystickCanBePresentWithoutTheFirst) {
  script("f0 joyconnect 2 6\n");
  JOYCAPSA caps{};
  EXPECT_EQ(joyGetDevCapsA(JOYSTICKID1, &caps, sizeof caps), MMSYSERR_NODRIVER);
  ASSERT_EQ(joyGetDevCapsA(JOYSTICKID2, &caps, sizeof caps), JOYERR_NOERROR);
  EXPECT_EQ(caps.wNumButtons, 6u);
  // A joystick with fewer buttons is still reported, with its count.
  script("f0 joyconnect 1 2\n");
  ASSERT_EQ(joyGetDevCapsA(JOYSTICKID1, &caps, sizeof caps), JOYERR_NOERROR);
  EXPECT_EQ(caps.wNumButtons, 2u);
}

TEST_F(JoystickTest, AnUnpluggedJoystickFailsItsReadsAndTheRecordKeepsTheLastPosition) {
  script("f0 joyconnect 1 4\n"
         "f0 joy 1 x=100 y=200 buttons=1\n");
  JOYINFOEX info = posEx(JOYSTICKID1);
  script("f0 joydisconnect 1\n");
  // Reads into the record filled before the unplugging, to show that a failed call leaves the old
  // values in it.
  EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), JOYERR_UNPLUGGED);
  EXPECT_EQ(info.dwXpos, 100u);
  EXPECT_EQ(info.dwButtons, 1u);
  // Injected failures answer like an unplugged joystick, once.
  script("f0 joyconnect 1 4\n");
  // The count of 1 makes just the next call fail; the second call of each pair below goes through.
  plat::injectFailure("joyGetPosEx", 1);
  plat::injectFailure("joyGetDevCapsA", 1);
  JOYCAPSA caps{};
  EXPECT_EQ(joyGetDevCapsA(JOYSTICKID1, &caps, sizeof caps), MMSYSERR_NODRIVER);
  EXPECT_EQ(joyGetDevCapsA(JOYSTICKID1, &caps, sizeof caps), JOYERR_NOERROR);
  EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), JOYERR_UNPLUGGED);
  EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 0x8000u);  // connected again: centred, nothing held
  EXPECT_EQ(info.dwButtons, 0u);
}

TEST_F(JoystickTest, BadScriptEventsChangeNothing) {
  script("f0 joyconnect 1 4\nf0 joy 1 x=5\n");
  // Capturing starts after the good script and before the bad ones, so the count below covers the
  // bad events alone.
  plat::testing::LogCapture log;
  for (const char* bad : {"f0 joy 1 x=70000\n", "f0 joy 1 w=3\n", "f0 joy 1 x=-1\n", "f0 joy 2 x=3\n",
                          "f0 joy 17 x=3\n", "f0 joyconnect 1 33\n", "f0 joyconnect 0 4\n", "f0 joy 1 pov=36000\n",
                          "f0 joydisconnect\n"}) {
    script(bad);
  }
  // Each bad event passes loading, as the helper asserts, and is refused with one log line.
  // Several lie just past a limit: 33 buttons would not fit the 32-bit button mask, and 36000 is a
  // full circle in hundredths of a degree.
  EXPECT_EQ(log.of("script").size(), 9u);
  JOYINFOEX info = posEx(JOYSTICKID1);
  EXPECT_EQ(info.dwXpos, 5u);
  // An unknown event is refused when the script loads.
  std::string error;
  EXPECT_FALSE(plat::script::load("f0 joystick 1 x=3\n", &error));
}

TEST_F(JoystickTest, SdlJoysticksAreScaledAndNumberedAsThePlatformDoes) {
  if (!useSdlJoysticks()) GTEST_SKIP() << "SDL joystick support does not start here";
  // Three axes, six buttons and one hat; the search below recognises the device by the first two
  // counts.
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 6, 1);
  if (index < 0) GTEST_SKIP() << "SDL cannot make a virtual joystick: " << SDL_GetError();
  SDL_Joystick* device = SDL_JoystickOpen(index);
  ASSERT_NE(device, nullptr);
  // SDL's signed range is shifted up by 32768: -32768 becomes 0, 32767 becomes 65535 and 0 becomes
  // 0x8000.
  SDL_JoystickSetVirtualAxis(device, 0, -32768);
  SDL_JoystickSetVirtualAxis(device, 1, 32767);
  SDL_JoystickSetVirtualAxis(device, 2, 0);
  SDL_JoystickSetVirtualButton(device, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(device, 3, SDL_PRESSED);
  SDL_JoystickSetVirtualHat(device, 0, SDL_HAT_RIGHT);
  // The virtual device takes the first free id (a real one may hold id 0).
  UINT id = 16;
  JOYCAPSA caps{};
  for (UINT i = 0; i < 16 && id == 16; ++i) {
    // Stops at the first match, and caps then still describes that device for the checks after the
    // loop.
    if (joyGetDevCapsA(i, &caps, sizeof caps) == JOYERR_NOERROR && caps.wNumButtons == 6 && caps.wNumAxes == 3) id = i;
  }
  ASSERT_LT(id, 16u);
  EXPECT_TRUE(caps.wCaps & JOYCAPS_HASZ);
  EXPECT_TRUE(caps.wCaps & JOYCAPS_HASPOV);
  JOYINFOEX info = posEx(id);
  EXPECT_EQ(info.dwXpos, 0u);
  EXPECT_EQ(info.dwYpos, 0xFFFFu);
  EXPECT_EQ(info.dwZpos, 0x8000u);
  EXPECT_EQ(info.dwButtons, 0x9u);  // SDL's buttons 0 and 3 are buttons 1 and 4
  EXPECT_EQ(info.dwPOV, JOY_POVRIGHT);
  SDL_JoystickClose(device);
  SDL_JoystickDetachVirtual(index);
  // The id stays the same after the device is gone, and reading it now fails.
  posEx(id, JOYERR_UNPLUGGED);
}

TEST_F(JoystickTest, GameControllersReportButtonsInWindowsOrderAndSteerWithTheDirectionPad) {
  if (!useSdlJoysticks()) GTEST_SKIP() << "SDL joystick support does not start here";
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0 || !SDL_IsGameController(index)) GTEST_SKIP() << "SDL cannot make a virtual game controller";
  SDL_Joystick* device = SDL_JoystickOpen(index);
  ASSERT_NE(device, nullptr);
  UINT id = 16;
  JOYCAPSA caps{};
  for (UINT i = 0; i < 16 && id == 16; ++i) {
    // A controller is reported with 10 buttons, not with the larger number of SDL buttons it was
    // created with.
    if (joyGetDevCapsA(i, &caps, sizeof caps) == JOYERR_NOERROR && caps.wNumButtons == 10) id = i;
  }
  ASSERT_LT(id, 16u);
  struct {
    SDL_GameControllerButton button;
    DWORD windowsBit;
  } const buttons[] = {{SDL_CONTROLLER_BUTTON_A, 0x1},           {SDL_CONTROLLER_BUTTON_B, 0x2},
                       {SDL_CONTROLLER_BUTTON_X, 0x4},           {SDL_CONTROLLER_BUTTON_Y, 0x8},
                       {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x10}, {SDL_CONTROLLER_BUTTON_START, 0x80}};
  // One button is down at a time and the whole mask is compared, so a stray second bit would fail
  // too. The order differs from SDL's: START is SDL button 6 but bit 7 here, 0x80.
  for (auto& b : buttons) {
    SDL_JoystickSetVirtualButton(device, b.button, SDL_PRESSED);
    EXPECT_EQ(posEx(id).dwButtons, b.windowsBit) << SDL_GameControllerGetStringForButton(b.button);
    SDL_JoystickSetVirtualButton(device, b.button, SDL_RELEASED);
  }
  SDL_JoystickSetVirtualAxis(device, SDL_CONTROLLER_AXIS_LEFTX, 16384);
  // The left trigger drives z, and fully pressed it reaches the top of the range.
  SDL_JoystickSetVirtualAxis(device, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  JOYINFOEX info = posEx(id);
  EXPECT_EQ(info.dwXpos, 16384u + 32768u);
  EXPECT_EQ(info.dwYpos, 0x8000u);
  EXPECT_EQ(info.dwZpos, 0xFFFFu);
  EXPECT_EQ(info.dwPOV, JOY_POVCENTERED);
  // The direction pad wins over the stick while it is held.
  SDL_JoystickSetVirtualButton(device, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(device, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_PRESSED);
  info = posEx(id);
  // The stick is still at 49152, yet left on the pad gives the full 0.
  EXPECT_EQ(info.dwXpos, 0u);
  EXPECT_EQ(info.dwYpos, 0u);
  // Up and left together is 315 degrees, in hundredths.
  EXPECT_EQ(info.dwPOV, 31500u);
  // The pad directions show as position and POV and set no button bits.
  EXPECT_EQ(info.dwButtons, 0u);
  SDL_JoystickClose(device);
  SDL_JoystickDetachVirtual(index);
}

TEST_F(JoystickTest, VolumesAreWordsOfTwoChannelsOnDeviceZero) {
  DWORD v = 0;
  ASSERT_EQ(waveOutGetVolume(nullptr, &v), MMSYSERR_NOERROR);
  EXPECT_EQ(v, 0xFFFFFFFFu);  // full at start
  // The low word is the left channel and the high word the right: 0x9C40 is 40000 and 0x4000 is
  // 16384. Different halves would reveal a swap.
  ASSERT_EQ(waveOutSetVolume(nullptr, 0x40009C40), MMSYSERR_NOERROR);
  waveOutGetVolume(nullptr, &v);
  EXPECT_EQ(v, 0x40009C40u);
  EXPECT_EQ(waveOutGetVolume(reinterpret_cast<HWAVEOUT>(1), &v), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(waveOutGetVolume(nullptr, nullptr), MMSYSERR_INVALPARAM);
  ASSERT_EQ(auxGetVolume(0, &v), MMSYSERR_NOERROR);
  // Still full after the wave volume was changed, so the two volumes are kept apart.
  EXPECT_EQ(v, 0xFFFFFFFFu);
  ASSERT_EQ(auxSetVolume(0, 0x12345678), MMSYSERR_NOERROR);
  auxGetVolume(0, &v);
  EXPECT_EQ(v, 0x12345678u);
  EXPECT_EQ(auxGetVolume(1, &v), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(auxSetVolume(1, 0), MMSYSERR_BADDEVICEID);
}

TEST_F(JoystickTest, TimeGetTimeIsThePlatformClock) {
  // Resets again so that the clock starts at 5000 ms, not at the fixture's 0.
  plat::testing::resetPlatform(5000);
  DWORD a = timeGetTime();
  plat::clock::advanceUs(33000);
  DWORD b = timeGetTime();
  EXPECT_GE(a, 5000u);
  EXPECT_GE(b - a, 33u);
  // The advance alone gives 33; the extra millisecond allows for the clock moving slightly between
  // the two reads.
  EXPECT_LE(b - a, 34u);
}

}  // namespace
