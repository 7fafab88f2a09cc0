/*
 * Runs the opening and ending cutscenes, the falling ranking board and the staff pages.
 * Seq_BuildTable gives the sequence code one column per sequence, holding camera keys, actor lists
 * and, for each scene, a prop handler and a camera handler. These handlers do not pass data to one
 * another directly: they share g_Cutscene, g_Sequence.object, g_RailCamera and the actor slots. A
 * set-up function must clear that state and build the table before it places the camera, then it
 * starts a load list and names the mode to follow. After that the step functions call Seq_Frame,
 * and the handlers move things by small fixed amounts per call.
 */
#include "lorvantis/game/cutscene.h"

#include <cstring>

#include "content/lorvantis/sequence_data.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/tscroll.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/actors.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/items.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/sequence.h"
#include "lorvantis/game/sound.h"
#include "lorvantis/game/system.h"
#include "lorvantis/game/targets.h"
#include "lorvantis/game/title.h"

namespace lorv {

RankingBoard g_RankingBoard = {};
CutsceneState g_Cutscene = {};
StaffPageBlock g_StaffTable[9] = {};

namespace {

namespace cl = content::lorvantis;

// Angles are 16-bit, with 65536 units to a full turn, so 0x4000 is 90 degrees and a sum that
// passes the end wraps round to the same direction.
constexpr int16_t kQuarterTurn = 0x4000;
// 0x8000 becomes -32768 as a signed value; half a turn is the same direction either way, so the
// sign does no harm.
constexpr int16_t kHalfTurn = static_cast<int16_t>(0x8000);
// Bits 8 to 15 are zero here so that SoundStop can OR in the slot plus one: slot 49 gives 0x32 and
// the word 0xA01132FE.
constexpr uint32_t kStopWord = 0xA01100FEu;
constexpr int32_t kEndingFrames = 1750;

// Stops effect slot n (the stop word names the slot plus one).
uint32_t SoundStop(uint32_t slot) { return kStopWord | (((slot + 1) & 0xFF) << 8); }

// These accessors return references to the globals, so a handler that writes through them changes
// what the other handlers see.
SequenceState& seq() { return g_Sequence; }
SeqObjectState& obj() { return g_Sequence.object; }
RailCamera& cam() { return g_RailCamera; }
ActorRecord& actor(int n) { return g_Actors[n]; }
// The count runs on from scene to scene: handlers compare it with 122 in scene 1, 417 in scene 3
// and 1271 in scene 8. A cue number is therefore a position in the whole sequence, not in its
// scene.
int32_t frame() { return g_Sequence.frame; }

// Runs the prop's one-time set-up once per scene.
bool firstFrameOfScene() {
  // A scene has a single flag for both of its handlers. The first caller gets true and the second
  // false, so the prop and camera handlers of one scene must not both rely on it.
  if (seq().sceneSetUp) return false;
  seq().sceneSetUp = 1;
  return true;
}

void drawModel(uint32_t number) {
  if (const ModelHeader* m = Ldr_Model(number)) P3d_DrawModel(m);
}

// A part at an offset of the current matrix, turned about one axis.
enum Axis { kNone, kAboutX, kAboutY, kAboutZ };
// The translation comes before the turn, so the part spins about its own origin and not the
// parent's. When the push fails the function leaves without a pop, which keeps the matrix stack
// balanced.
void drawPart(uint32_t model, const float (&at)[3], Axis axis, int16_t angle) {
  if (!Mst_Push()) return;
  Mst_Translate(at[0], at[1], at[2]);
  const auto a = static_cast<uint16_t>(angle);
  if (axis == kAboutX) Mst_RotateX(a);
  if (axis == kAboutY) Mst_RotateY(a);
  if (axis == kAboutZ) Mst_RotateZ(a);
  drawModel(model);
  Mst_Pop();
}

// Screen points of the sprites are from the top left of the 352 x 240 screen.
void drawSprite(uint16_t texture, float x, float y, float depth, uint16_t colour = 0) {
  const PolygonAttribute sprite{2, texture, 136, colour};
  SpritePosition p{x, y, depth, 1.0f};
  P3d_DrawSprite(&p, &sprite, 0);
}
// Sprites are placed from the screen centre. With a half width of 176, a left-based x of 168
// becomes -8.
float fromLeft(float x) { return x - static_cast<float>(g_Projection.halfWidth); }
float fromTop(float y) { return y - static_cast<float>(g_Projection.halfHeight); }

// Called on every frame, this freezes an active actor at f; called once, it picks the frame the
// motion starts from. Handlers here use it both ways.
void hold(int n, int16_t f) {
  if (actor(n).active) actor(n).frame = f;
}

// The test is for equality, so the sound depends on the handler being called on exactly frame f.
void playAt(int32_t f, uint32_t slot) {
  if (frame() == f) Wave_Request(SoundPlay(slot));
}

// --- Opening ---------------------------------------------------------------------------------------

// The truck's parts: three rear axles, the front axle, two middle axles (all turned
// with the wheels) and the fuel tank.
constexpr float kTruckParts[7][3] = {{0, 0.4925f, -6.926f}, {0, 0.4925f, -9.041f}, {0, 0.4925f, -13.65f},
                                     {0.925f, 0.5f, 1.925f}, {0, 0.5f, -1.469f},   {0, 0.5f, -2.5f},
                                     {0, 0.52f, -1.88f}};
// Goes index for index with kTruckParts. openingCarLeaving also borrows places 0 to 2 and 6 of
// that table with other models, so moving a truck part there moves a part of that vehicle too.
constexpr uint32_t kTruckPartModels[7] = {376, 376, 376, 377, 378, 378, 379};
// A car's four wheels (their axles along Z), and the patrol car's door hinge.
constexpr float kCarParts[5][3] = {
    {1.65f, 0.3f, -0.85f}, {1.65f, 0.3f, 0.85f}, {-1.17f, 0.3f, -0.95f}, {-1.17f, 0.3f, 0.95f}, {0.65f, 0.5f, -0.9f}};
// The first four entries are the wheels and entry 4 is the door; each index also picks the place
// in kCarParts.
constexpr uint32_t kPatrolPartModels[5] = {388, 389, 388, 389, 386};
constexpr uint32_t kCarWheelModels[4] = {402, 403, 402, 403};
// Converts an object's movement per frame into ground scroll: a speed of 0.05 scrolls by 0.5.
constexpr float kScrollSpeed = 10.0f;
constexpr int kGroundTextureA = 638, kGroundTextureB = 640;

void scrollGround(float by, bool both) {
  CutsceneState& c = g_Cutscene;
  c.scroll[0].x += by;
  c.scroll[1].x += by;
  if (both) Tscr_ScrollObject(&c.scroll[0], kGroundTextureA);
  Tscr_ScrollObject(&c.scroll[1], kGroundTextureB);
}

void openingTruck(int32_t) {
  SeqObjectState& o = obj();
  CutsceneState& c = g_Cutscene;
  if (firstFrameOfScene()) Seq_SetObject(-5, 0, 5, 0.05f, 0, 0, 0, kQuarterTurn, 0, 0);
  playAt(10, 48);
  playAt(70, 48);
  if (Mst_Push()) {
    Mst_Translate(o.x, o.y, o.z);
    Mst_RotateY(static_cast<uint16_t>(o.yaw));
    drawModel(380);
    for (int i = 0; i < 7; ++i) drawPart(kTruckPartModels[i], kTruckParts[i], i < 6 ? kAboutX : kNone, c.wheelAngle);
    Mst_Pop();
  }
  scrollGround(o.rate1 * kScrollSpeed, true);
  // Past x 60 the truck and its wheels stand still, while the scroll above goes on by rate1.
  if (o.x < 60) {
    c.wheelAngle = static_cast<int16_t>(c.wheelAngle + 900);
    o.x += o.rate1;
    o.rate1 += o.rate3;
  }
}

void openingPanLeft(int32_t) {
  if (cam().x >= -5) cam().x -= 0.035f;
}

void openingCarLeaving(int32_t) {
  SeqObjectState& o = obj();
  CutsceneState& c = g_Cutscene;
  if (firstFrameOfScene()) Seq_SetObject(10, 0, 0, 0, 0.07f, 0, -0.0006f, 0, 0, 0);
  if (Mst_Push()) {
    Mst_Translate(o.x, o.y, o.z);
    drawPart(403, kTruckParts[6], kNone, 0);
    for (int i = 0; i < 3; ++i) drawPart(402, kTruckParts[i], kAboutX, c.wheelAngle);
    Mst_Pop();
  }
  // From the -19.045 given by Cut_OpeningSetup, steps of 0.02 take 198 frames to reach the limit
  // of -23.
  if (frame() >= 101 && c.car2Z > -23) c.car2Z -= 0.02f;
  if (Mst_Push()) {
    Mst_Translate(c.car2X, c.car2Y, c.car2Z);
    drawModel(404);
    Mst_Pop();
  }
  if (frame() == 122) {
    Wave_Request(SoundPlay(49));
    Wave_Request(SoundPlay(54));
  }
  if (frame() == 252) {
    Wave_Request(SoundStop(49));
    Wave_Request(SoundPlay(51));
  }
  // The speed starts at 0.07 and loses 0.0006 a frame, so the car makes 117 moves. The wheels slow
  // with it: turn falls by 7 a frame, taking the wheel step from 900 down to 88 on the last move.
  if (o.rate2 > 0) {
    o.z -= o.rate2;
    o.rate2 += o.rate4;
    c.wheelAngle = static_cast<int16_t>(c.wheelAngle - (o.turn + 900));
    o.turn = static_cast<int16_t>(o.turn - 7);
  }
}

void openingCutAt196(int32_t) {
  // From frame 196 on the fixed view is written again on every call, which overrides any other
  // camera movement in this scene.
  if (frame() < 196) return;
  cam().x = 27.855f;
  cam().y = 0.9f;
  cam().z = -16.231f;
  cam().pitch = -1011;
  cam().yaw = -18861;
}

void openingGlide(int32_t) {
  RailCamera& k = cam();
  // x alone ends the move, here and in the other gliding cameras. Changing the x step also changes
  // how many frames y, z and the angles keep moving, and so where they end.
  if (k.x > 43.544f) return;
  k.x += 0.058677778f;
  k.y -= 0.017777778f;
  k.z -= 0.022755556f;
  k.yaw = static_cast<int16_t>(k.yaw - 6);
  k.pitch = static_cast<int16_t>(k.pitch - 19);
}

void openingSwing3(int32_t) {
  playAt(417, 55);
  if (frame() < 390) {
    hold(0, 0);
    hold(1, 0);
  }
  if (frame() < 380) hold(2, 0);
  RailCamera& k = cam();
  if (k.x > 3.3f) {
    k.yaw = static_cast<int16_t>(k.yaw - 227);
    k.x -= 0.11f;
    k.z -= 0.01625f;
  }
}

// Used by two scenes and drawn from the shared object. openingPatrolStopping sets no object of its
// own and relies on the place and yaw that openingPatrolArriving left there.
void drawPatrolCar() {
  SeqObjectState& o = obj();
  CutsceneState& c = g_Cutscene;
  if (!Mst_Push()) return;
  Mst_Translate(o.x, o.y, o.z);
  Mst_RotateY(static_cast<uint16_t>(o.yaw));
  // The car's length runs along its X axis: its pitch (the nose dipping as it brakes)
  // turns about its Z axis.
  Mst_RotateZ(static_cast<uint16_t>(o.pitch));
  drawModel(385);
  drawModel(387);
  Seq_DrawBeacon(1);
  for (int i = 0; i < 4; ++i) drawPart(kPatrolPartModels[i], kCarParts[i], kAboutZ, c.wheelAngle);
  drawPart(kPatrolPartModels[4], kCarParts[4], kAboutY, c.doorAngle);
  Mst_Pop();
}

void openingPatrolArriving(int32_t) {
  SeqObjectState& o = obj();
  CutsceneState& c = g_Cutscene;
  // With 0.7 a frame the car passes x -7 on the 19th move and begins to brake. Losing 0.042 a
  // frame, it stops after 17 braking frames.
  if (firstFrameOfScene()) Seq_SetObject(-20, 0, -91, 0.7f, 0.03f, -0.042f, 0, 0, 0, 0);
  drawPatrolCar();
  scrollGround(o.rate1 * kScrollSpeed, true);
  if (o.rate1 > 0) {
    o.x += o.rate1;
    if (o.x > -7) {
      // The latch lets the brake sound and the turn speed be set once; without it both would be
      // repeated on every braking frame.
      if (!c.braking) {
        c.braking = 1;
        c.turnSpeed = 600;
        Wave_Request(SoundPlay(59));
      }
      o.rate1 += o.rate3;
      o.z += o.rate2;
      // Nine steps of 600 bring the yaw to 5400, about 30 degrees, and the turn ends there.
      if (o.yaw <= 5399) {
        o.yaw = static_cast<int16_t>(o.yaw + c.turnSpeed);
      } else {
        c.turnSpeed = 0;
      }
    }
    c.wheelAngle = static_cast<int16_t>(c.wheelAngle - 2000);
    // The nose dips later than the braking starts: x passes -6 on the 21st move, leaving 15 steps
    // of 80, or 1200. The branch below takes off 300 a frame, which brings it back to exactly 0 in
    // four frames.
    if (o.x > -6) o.pitch = static_cast<int16_t>(o.pitch + 80);
  } else if (o.pitch > 0) {
    o.pitch = static_cast<int16_t>(o.pitch - 300);
  }
}

void openingFollowCar(int32_t) {
  // The camera keeps pace with the car until the fifth braking step takes the speed from 0.532 to
  // 0.49; from then on it holds a fixed view.
  if (obj().rate1 <= 0.5f) {
    cam().x = 7.041f;
    cam().y = 1.5f;
    cam().z = -92.65f;
    cam().pitch = 1039;
    cam().yaw = -14560;
  } else {
    cam().x += obj().rate1;
  }
}

void openingPatrolStopping(int32_t) {
  CutsceneState& c = g_Cutscene;
  drawPatrolCar();
  playAt(497, 55);
  // In steps of 400 the door goes from 0 to -10000 in 25 frames, and the ground layer moves back
  // only during these. The sound is tested by equality on the third step, so the door step must
  // divide 1200.
  if (c.doorAngle >= -9999) {
    c.doorAngle = static_cast<int16_t>(c.doorAngle - 400);
    if (c.doorAngle == -1200) Wave_Request(SoundPlay(53));
    c.scroll[1].x -= 4;
    Tscr_ScrollObject(&c.scroll[1], kGroundTextureB);
  }
}

void openingSwing5(int32_t) {
  RailCamera& k = cam();
  if (k.x >= 1.193f) {
    k.yaw = static_cast<int16_t>(k.yaw + 34);
    k.x -= 0.19493334f;
    k.z += 0.0010666667f;
  }
}

void openingRiseToBoard(int32_t) {
  if (frame() < 670) {
    hold(0, 0);
    hold(1, 0);
  }
  playAt(690, 4);
  // Cut_OpeningSetup prepared the board with ranks 6 to 10. This starts it again with ranks 1 to
  // 5, which fall in from above in their turn.
  if (frame() == 820) Cut_BoardSetup(0);
  // The camera rises until y passes 1.5; shown then latches, the rise stops and the board is drawn
  // from that same frame.
  if (!g_RankingBoard.shown) {
    cam().y += 0.011f;
    if (cam().y > 1.5f) g_RankingBoard.shown = 1;
  }
  if (g_RankingBoard.shown) Cut_DrawBoard();
}

void openingSlide7(int32_t) {
  hold(5, 13);
  hold(4, 0);
  hold(0, 15);
  hold(1, 15);
  playAt(985, 35);
  playAt(1020, 34);
  if (frame() < 980) hold(2, 0);
  if (frame() > 1025 && cam().x < 5.208f) cam().x += 0.035f;
}

// Scenes 8 and 9 of the opening and 6 of the ending have no prop set-up: their camera
// handlers take the scene's one-time flag.
void openingSlide8(int32_t) {
  if (firstFrameOfScene()) Vreg_SetPlaneEnable(0x120005);
  if (frame() > 1250 && cam().x < 5.556f) cam().x += 0.04f;
  if (frame() >= 1271 && actor(0).active) {
    // Each model lasts three frames: 489 for 1271 to 1273, 490 for 1274 to 1276, and 491 from 1277
    // on.
    const int32_t step = (frame() - 1271) / 3;
    actor(0).partModels[2] = Ldr_Model(step >= 2 ? 491 : 489 + static_cast<uint32_t>(step));
  }
}

void openingCues9(int32_t) {
  if (firstFrameOfScene()) Vreg_SetPlaneEnable(0x17);
  if (frame() < 1320) hold(0, 0);
  // These sounds follow the actors' motion requests instead of a frame number, so they stay with
  // the action if its timing changes.
  if (actor(0).active && actor(0).motionRequest == 73) Wave_Request(SoundPlay(0));
  if (actor(1).active && actor(1).motionRequest == 68) Wave_Request(SoundPlay(0));
}

// Fills the table places of scenes that need no handler, so those entries are not null.
void nothing(int32_t) {}

// Indexed by scene number, as are the camera handlers and the keys in the sequence data; inserting
// a scene means changing all of them together.
const SeqHandler kOpeningProps[cl::kOpeningScenes] = {openingTruck, openingCarLeaving, nothing, nothing,
                                                      openingPatrolArriving, openingPatrolStopping, nothing,
                                                      nothing, nothing, nothing};
const SeqHandler kOpeningCameras[cl::kOpeningScenes] = {
    openingPanLeft, openingCutAt196,    openingGlide,  openingSwing3,       openingFollowCar,
    openingSwing5,  openingRiseToBoard, openingSlide7, openingSlide8,  openingCues9};

// --- Ending ----------------------------------------------------------------------------------------

constexpr uint32_t kHandModel = 376;
constexpr int kHandAPart = 5;

// The opening draws model 376 as a truck axle, so a model number has meaning only with the set
// that is loaded. The scenes that need it write the part again on every frame.
void handModels() {
  const ModelHeader* m = Ldr_Model(kHandModel);
  for (int n : {0, 1}) {
    if (actor(n).active) actor(n).partModels[kHandAPart] = m;
  }
}

void endingHolds0(int32_t) {
  for (int n : {0, 6, 7}) {
    if (actor(n).active) actor(n).mirrored = 1;
  }
  // On the first frame only, so frames 20 and 40 are starting points that put the two actors out
  // of step, not a freeze.
  if (firstFrameOfScene()) {
    hold(0, 20);
    hold(1, 40);
  }
  Cut_DrawBeacon(0, -13, 0, 11, kHalfTurn);
  Cut_DrawBeacon(0, -22, 0, -2, 8192);
  if (cam().z > 16) {
    hold(5, 0);
    hold(6, 0);
  }
}

void endingDrift0(int32_t) {
  RailCamera& k = cam();
  if (frame() >= 61 && k.z <= 4.923f) {
    k.yaw = static_cast<int16_t>(k.yaw + 9);
    k.x += 0.004745833f;
    k.z += 0.04768125f;
  }
}

void endingBeacon1(int32_t) {
  handModels();
  if (firstFrameOfScene()) {
    hold(3, 20);
    hold(4, 40);
  }
  // The cut in endingCutOn116 raises coursePosition, so this beacon disappears together with the
  // old view.
  if (cam().coursePosition == 1) Cut_DrawBeacon(0, -13, 0, 11, kHalfTurn);
}

void endingCutOn116(int32_t) {
  CutsceneState& c = g_Cutscene;
  // The latch matters because the request may read 116 on more than one frame, and coursePosition
  // must go up once.
  if (c.cut || !actor(3).active || actor(3).motionRequest != 116) return;
  c.cut = 1;
  cam().x = -16.593f;
  cam().y = 1.6f;
  cam().z = 7.113f;
  cam().pitch = 1097;
  cam().yaw = -1927;
  ++cam().coursePosition;
}

void endingBeacon2(int32_t) {
  handModels();
  if (cam().coursePosition == 4) Cut_DrawBeacon(0, -13, 0, 11, kHalfTurn);
}

void endingCutOnFrame80(int32_t) {
  // An inactive actor counts as frame 0, which prevents the cut and keeps actor 1 held. The course
  // position goes up at frame 80 and the new view applies from 81.
  const int16_t f = actor(0).active ? actor(0).frame : 0;
  if (f == 80) ++cam().coursePosition;
  if (f > 80) {
    cam().x = -20.0f;
    cam().y = 1.5f;
    cam().z = 8.7194f;
    cam().pitch = 858;
    cam().yaw = 11824;
  }
  if (f < 85) hold(1, 0);
}

void endingHold3(int32_t) {
  handModels();
  if (!actor(0).active || actor(0).frame <= 30) hold(1, 0);
}

void endingPatrolLeaving(int32_t) {
  SeqObjectState& o = obj();
  CutsceneState& c = g_Cutscene;
  handModels();
  if (firstFrameOfScene()) Seq_SetObject(-22, 0, -2, 0, 0, 0, 0, 8192, 0, 0);
  Cut_DrawBeacon(0, -13, 0, 11, kHalfTurn);
  Cut_DrawBeacon(1, -16, 0, -7, kQuarterTurn);
  Cut_DrawCar(0, o.x, o.y, o.z, o.yaw, c.car1Wheel);
  // The car waits for the camera to pass z -20, but rate4 grows from the start of the scene, so it
  // sets off faster than the base 0.185.
  if (cam().z < -20) o.z -= o.rate4 + 0.185f;
  // From 8192 the yaw reaches a quarter turn in 16 steps of 512. Over those steps the car shifts
  // 2.72 along x and the ground scrolls back by 32.
  if (o.yaw < kQuarterTurn) {
    o.yaw = static_cast<int16_t>(o.yaw + 512);
    o.x += 0.17f;
    c.scroll[0].x -= 2;
    c.scroll[1].x -= 2;
  }
  c.car1Wheel = static_cast<int16_t>(c.car1Wheel - 8192);
  o.rate4 += 0.002f;
  c.scroll[0].x += o.rate4 * kScrollSpeed;
  c.scroll[1].x += o.rate4 * kScrollSpeed;
  Tscr_ScrollObject(&c.scroll[0], 724);
  Tscr_ScrollObject(&c.scroll[1], 718);
  if (g_GameRecord.stage == 2) {
    // The gate opens in stage 2 only, once the car is past z -39: 24 steps of 512 reach -0x3000,
    // which is 67.5 degrees.
    if (o.z < -39 && c.gateAngle > -0x3000) c.gateAngle = static_cast<int16_t>(c.gateAngle - 512);
    // The view test comes first so that nothing is pushed for a hidden gate; the pop inside the
    // block matches the push.
    if (Itm_InView(-22.25f, -44.3f) && Mst_Push()) {
      Mst_Translate(-22.25f, 1.1f, -44.3f);
      Mst_RotateZ(static_cast<uint16_t>(-c.gateAngle));
      drawModel(1558);
      Mst_Pop();
    }
  }
  if (actor(0).active && actor(0).position[2] < -2.8f) hold(3, 0);
}

void endingDrift4(int32_t) {
  RailCamera& k = cam();
  if (frame() > 1180 && k.x > -21.749f) {
    // Over 300 frames these steps add up to 4.9 along x and 69.3 along z; the x limit ends both.
    k.x -= 4.9f / 300;
    k.z -= 69.3f / 300;
    k.yaw = static_cast<int16_t>(k.yaw + 5);
  }
}

void endingConvoy(int32_t) {
  SeqObjectState& o = obj();
  CutsceneState& c = g_Cutscene;
  if (firstFrameOfScene()) Seq_SetObject(-10, 0, -52, 0, 0, 0, 0, kHalfTurn, 0, 0);
  // Taken once before rate3 grows, so the cars and the ground all use the same speed in this
  // frame.
  const float speed = o.rate3 + 0.3f;
  Cut_DrawCar(1, c.car1X, 0, -53, kHalfTurn, c.car1Wheel);
  c.car1X -= speed;
  Cut_DrawCar(0, o.x, o.y, o.z, kHalfTurn, c.convoyWheel);
  // The second and third cars are offsets from the one shared object, so the three keep formation.
  Cut_DrawCar(0, o.x + 7, o.y, o.z - 7, kHalfTurn, c.convoyWheel);
  Cut_DrawCar(0, o.x + 16, o.y, o.z - 4, kHalfTurn, c.convoyWheel);
  o.x -= speed;
  o.rate3 += 0.002f;
  c.car1Wheel = static_cast<int16_t>(c.car1Wheel - 8192);
  c.convoyWheel = static_cast<int16_t>(c.convoyWheel - 4096);
  Cut_DrawBeacon(0, -13, 0, 11, kHalfTurn);
  c.scroll[0].x += speed * 5;
  c.scroll[1].x += speed * 5;
  Tscr_ScrollObject(&c.scroll[0], 724);
  Tscr_ScrollObject(&c.scroll[1], 718);
}

void endingCues6(int32_t) {
  if (actor(0).active && actor(0).motionRequest == 68) Wave_Request(SoundPlay(0));
  if (actor(1).active && actor(1).motionRequest == 67) Wave_Request(SoundPlay(0));
}

void endingPlanes6(int32_t) {
  if (firstFrameOfScene()) Vreg_SetPlaneEnable(0x120005);
}

const SeqHandler kEndingProps[cl::kEndingScenes] = {endingHolds0,        endingBeacon1, endingBeacon2, endingHold3,
                                                    endingPatrolLeaving, endingConvoy,  endingCues6};
const SeqHandler kEndingCameras[cl::kEndingScenes] = {endingDrift0, endingCutOn116, endingCutOnFrame80, nothing,
                                                      endingDrift4, nothing,               endingPlanes6};

// --- Staff pages -----------------------------------------------------------------------------------

constexpr int kPageCells = cl::kStaffColumnsMax * cl::kStaffLinesMax * 2;
// Each text line takes two rows of cells, hence the factor 2. The storage is static because the
// page blocks point into it while the ending runs.
uint32_t g_PageCells[cl::kStaffPages][kPageCells];
CellBlock g_PageBlocks[cl::kStaffPages];

// --- Opening's board -------------------------------------------------------------------------------

constexpr float kRowY[5] = {-36, -12, 12, 36, 60};
constexpr float kFallFrom = -32;  // screen y, above the top edge
constexpr float kFallAcceleration = 1.7422222f;
constexpr uint16_t kHeadingTextures[4] = {1064, 1066, 1065, 1067};
constexpr float kHeadingAt[4][2] = {{168, 32}, {40, 64}, {116, 64}, {264, 64}};
constexpr uint16_t kDigitTexture0 = 1068, kLetterTexture0 = 1078;

}  // namespace

// Called by both set-ups and fills both columns each time. The position and angle arrays are
// static because the table keeps pointers to them.
void Seq_BuildTable() {
  static float positions[2][kSeqScenesMax][3];
  static int16_t angles[2][kSeqScenesMax][2];
  const cl::SequenceData& d = *cl::g_SequenceData;
  const int scenes[2] = {cl::kOpeningScenes, cl::kEndingScenes};
  for (int s = 0; s < 2; ++s) {
    for (int k = 0; k < scenes[s]; ++k) {
      const cl::SequenceKey& key = d.keys[s][k];
      positions[s][k][0] = key.x;
      positions[s][k][1] = key.y;
      positions[s][k][2] = key.z;
      angles[s][k][0] = key.pitch;
      angles[s][k][1] = key.yaw;
    }
    SequenceColumn& c = g_SequenceTable[s];
    c.cameraPositions = positions[s];
    c.cameraAngles = angles[s];
    c.cameraHandlers = s == 0 ? kOpeningCameras : kEndingCameras;
    c.propHandlers = s == 0 ? kOpeningProps : kEndingProps;
    // The opening has one actor list, at stage index 0, and null for the others; the ending has a
    // list for each stage.
    for (int st = 0; st < kSeqStages; ++st) c.actors[st] = s == 0 ? (st == 0 ? d.openingActors : nullptr) : d.endingActors[st];
    for (int k = 0; k < 4; ++k) c.beaconModels[k] = d.beaconModels[s][k];
    c.endFrames = d.endFrames[s];
    // A last scene beyond the handler tables is cut down to the final entry, so the tables are not
    // read past their end.
    c.lastScene = d.lastScene[s] < scenes[s] ? d.lastScene[s] : scenes[s] - 1;
  }
  g_BeaconHeights[0] = d.beaconHeight[0];
  g_BeaconHeights[1] = d.beaconHeight[1];
  g_SeqOpeningEnd = Cut_OpeningEnd;
}

// Puts all fifteen items above the screen at rest and restarts the release count. The shown flag
// is left alone, so a board already on screen goes on being drawn with its new ranks.
void Cut_BoardSetup(uint8_t first) {
  RankingBoard& b = g_RankingBoard;
  b.first = first;
  b.counter = 0;
  for (auto& row : b.items) {
    for (BoardItem& item : row) item = BoardItem{fromTop(kFallFrom), 0.0f};
  }
}

void Cut_DrawBoard() {
  RankingBoard& b = g_RankingBoard;
  for (int i = 0; i < 4; ++i) drawSprite(kHeadingTextures[i], fromLeft(kHeadingAt[i][0]), fromTop(kHeadingAt[i][1]), 200);
  const float depth = g_Projection.focalLength - 400;
  const int32_t step = b.counter / 8;
  for (int r = 0; r < 5; ++r) {
    const int index = b.first + r;
    if (index >= kRankingEntries) break;
    const RankingEntry& e = g_Ranking[index];
    for (int k = 0; k < 3; ++k) {
      BoardItem& item = b.items[r][k];
      const int32_t limit = 4 + k;
      // Every 8 frames one more row is released, from the bottom up. Row 4 of the rank column
      // falls at once and row 0 at count 32; names follow 8 frames later and scores 16, so the
      // last score starts at count 48.
      if (r >= limit - (step < limit ? step : limit) && item.y < kRowY[r]) {
        // The position moves before the speed grows, so the first step moves nothing. The clamp
        // below stops an item exactly on its row, which also ends the test above.
        item.y += item.speed;
        item.speed += kFallAcceleration;
        if (item.y > kRowY[r]) item.y = kRowY[r];
      }
    }
    // The rank number.
    const int rank = index + 1;
    const float yRank = b.items[r][0].y;
    if (rank == 10) {
      drawSprite(kDigitTexture0 + 1, fromLeft(40 - 10), yRank, depth);
      drawSprite(kDigitTexture0, fromLeft(40 + 10), yRank, depth);
    } else {
      drawSprite(static_cast<uint16_t>(kDigitTexture0 + rank), fromLeft(40), yRank, depth);
    }
    // The name: letter codes 0-26 have a texture each.
    const float xName[3] = {92, 116, 140};
    for (int k = 0; k < 3; ++k) {
      if (e.letters[k] <= 26) drawSprite(static_cast<uint16_t>(kLetterTexture0 + e.letters[k]), fromLeft(xName[k]), b.items[r][1].y, depth);
    }
    // The score, right-aligned, leading zeros blank.
    uint32_t score = e.score > 99999999u ? 99999999u : e.score;
    for (int k = 0; k < 8; ++k) {
      // The test on k lets a score of 0 show one digit. A score of 5300 draws 0, 0, 3 and 5 at x
      // 320, 300, 280 and 260, then stops.
      if (k > 0 && score == 0) break;
      drawSprite(static_cast<uint16_t>(kDigitTexture0 + score % 10), fromLeft(320.0f - 20.0f * k), b.items[r][2].y, depth);
      score /= 10;
    }
  }
  ++b.counter;
}

void Cut_OpeningSetup() {
  Dd_Blank();
  Vreg_SetPlaneEnable(0x120000);
  Dd_DisplayOn();
  Tcell_ClearMap();
  // The table has to exist before the camera is put on its key and the first scene's actors are
  // spawned below.
  Seq_BuildTable();
  SequenceState& s = g_Sequence;
  s.sequence = kSeqOpening;
  s.scene = 0;
  s.frame = 0;
  s.sceneSetUp = 0;
  s.object = SeqObjectState{};
  // Clears every counter, angle and latch of an earlier run, so the second car's place must be set
  // after it.
  g_Cutscene = CutsceneState{};
  g_Cutscene.car2X = 15.976f;
  g_Cutscene.car2Z = -19.045f;
  g_RailCamera.coursePosition = 0;
  // The scenery lists are keyed on the camera's key counter from 0: the list index that
  // the demo left behind would name a list past the sequence's file.
  Scn_ResetScenery();
  Seq_CameraToKey();
  Seq_ApplyCamera();
  Seq_SpawnSceneActors();
  Cut_BoardSetup(5);
  g_RankingBoard.shown = 0;
  g_GameRecord.stage = 4;
  g_DataSet = 5;
  g_NextGameMode = kAttOpening;
  g_GameMode = kAttWaitLoadList;
  Ldr_StartList(kLoadListOpening);
  Music_Pause();
}

void Cut_OpeningDisplaySetup() {
  Tcell_ClearMap();
  Bgp_SetupStage();
  Music_PlayTrack(4, 1);
}

void Cut_OpeningStep() {
  // The game's title at the top and the patrol's name at the bottom right.
  static const CellBlock kTitle = {g_BlockCells + 2600, 9, 2, 13};
  static const CellBlock kName = {g_BlockCells + 2636, 9, 2, 13};
  Osd_PressStartBlink();
  Osd_NetplayMark();
  Tcell_PutBlock(&kTitle, 161, 0);
  Tcell_PutBlock(&kName, 1691, 0);
  Seq_Frame();
}

// Reached through g_SeqOpeningEnd, which Seq_BuildTable sets; the argument is there for the
// pointer's type and is not used.
void Cut_OpeningEnd(int32_t) {
  g_GameMode = kAttLeave;
  Wave_Request(SoundPlay(52));
}

void Cut_BuildStaffPages() {
  const cl::StaffPage* pages = cl::g_SequenceData->staffPages;
  for (int p = 0; p < cl::kStaffPages; ++p) {
    const cl::StaffPage& page = pages[p];
    // The first pass measures the page, because the cell index below needs the final width. Width
    // starts at 1 so that a page without text still makes a valid block.
    uint16_t width = 1, lines = 0;
    for (const char* line : page.lines) {
      if (!line) break;
      ++lines;
      const size_t n = std::strlen(line);
      if (n > width) width = static_cast<uint16_t>(n > cl::kStaffColumnsMax ? cl::kStaffColumnsMax : n);
    }
    uint32_t* cells = g_PageCells[p];
    std::memset(cells, 0, sizeof g_PageCells[p]);
    for (int l = 0; l < lines; ++l) {
      const char* line = page.lines[l];
      for (int col = 0; col < width && line[col]; ++col) {
        const int code = static_cast<unsigned char>(line[col]);
        if (code < 34 || code > 90) continue;  // a blank, or a character without a glyph
        const CellBlock* glyph = kGlyphTable[code - 33];
        for (int r = 0; r < 2 && r < glyph->height; ++r) cells[(2 * l + r) * width + col] = glyph->cells[r * glyph->width];
      }
    }
    g_PageBlocks[p] = CellBlock{cells, width, static_cast<uint16_t>(2 * (lines ? lines : 1)), 13};
    g_StaffTable[p] = StaffPageBlock{page.showFrame, page.clearFrame, &g_PageBlocks[p], page.cell};
  }
}

void Cut_StaffText() {
  CutsceneState& c = g_Cutscene;
  const int32_t f = frame();
  // Drawn before the page check, so it still appears after the last page has been cleared.
  if (f >= 1670) drawSprite(861, fromLeft(175), fromTop(168), 200, 0xFE18);
  if (c.staffPage >= cl::kStaffPages) return;
  const StaffPageBlock& page = g_StaffTable[c.staffPage];
  if (f == page.clearFrame) {
    Tcell_ClearMap();
    ++c.staffPage;
    if (c.staffPage >= cl::kStaffPages) return;
  }
  // Read again because the page may just have changed: a page whose show frame equals the previous
  // clear frame appears at once, after the clear.
  const StaffPageBlock& now = g_StaffTable[c.staffPage];
  if (f == now.showFrame) Tcell_PutBlock(now.block, now.cell, 0);
}

void Cut_DrawCar(int32_t kind, float x, float y, float z, int16_t yaw, int16_t wheelAngle) {
  if (!Itm_InView(x, z)) return;
  if (!Mst_Push()) return;
  Mst_Translate(x, y, z);
  Mst_RotateY(static_cast<uint16_t>(yaw));
  drawModel(kind == 0 ? 408 : 399);
  // Drawn inside the car's matrix, so the beacon moves and turns with the car.
  Seq_DrawBeacon(0);
  for (int i = 0; i < 4; ++i) drawPart(kCarWheelModels[i], kCarParts[i], kAboutZ, wheelAngle);
  Mst_Pop();
}

void Cut_DrawBeacon(int32_t beacon, float x, float y, float z, int16_t yaw) {
  if (!Itm_InView(x, z)) return;
  if (!Mst_Push()) return;
  Mst_Translate(x, y, z);
  Mst_RotateY(static_cast<uint16_t>(yaw));
  Seq_DrawBeacon(beacon);
  Mst_Pop();
}

void Gm_EndingInit() {
  Dd_Blank();
  Vreg_SetPlaneEnable(0x120000);
  Dd_DisplayOn();
  Tcell_ClearMap();
  // Must be zero before Seq_CameraToKey and the scenery reset; the ending's beacon and cut
  // handlers also count from it.
  g_RailCamera.coursePosition = 0;
  Seq_BuildTable();
  SequenceState& s = g_Sequence;
  s.sequence = kSeqEnding;
  s.scene = 0;
  s.frame = 0;
  s.sceneSetUp = 0;
  g_Cutscene = CutsceneState{};
  g_Cutscene.car1X = 15.0f;
  Seq_CameraToKey();
  Seq_ApplyCamera();
  Hit_ResetTargets();
  g_GameRecord.area = 0;
  g_GameRecord.scene = 0;
  g_GameRecord.gameScreenFlag = 0;
  Scn_ResetScenery();
  Bgp_ReloadFixedCells();
  Cut_BuildStaffPages();
  // The last two headers of the ending's model room are cleared, so that no model of an
  // earlier screen's set shows under the numbers the ending's own set leaves empty.
  static const ModelHeader kCleared[2] = {};
  static_assert(sizeof kCleared == 32);
  // The index counts in 16-byte units, so two units before the room's end leaves exactly the 32
  // bytes being cleared.
  std::memcpy(&g_ModelArea[kModelRoomEnding / 16 + kModelRoomEndingBytes / 16 - 2], kCleared, sizeof kCleared);
  g_NextGameMode = kGmEnding;
  g_GameMode = kGmWaitLoadList;
  const int16_t stage = g_GameRecord.stage;
  // Stages 0, 1 and 2 load data sets 8, 9 and 10; any other stage falls back to 8.
  g_DataSet = static_cast<uint8_t>(8 + (stage >= 0 && stage <= 2 ? stage : 0));
  Ldr_StartList(kLoadListEnding);
  g_ModeTimer = kEndingFrames;
  Gm_SetSavedColourOffset(0, 0, 0);
  g_ScreenFilter = 0;
  Vreg_SetColorOffset(0, 0, 0);
}

void Cut_EndingDisplaySetup() {
  Dd_Blank();
  Tcell_ClearMap();
  Bgp_SetupStage();
  // Gm_EndingInit leaves the first scene's actors to this step, whereas the opening spawns its own
  // in Cut_OpeningSetup.
  Seq_SpawnSceneActors();
  Dd_DisplayOn();
  Music_PlayTrack(13, 1);
}

void Gm_Ending() {
  Cut_StaffText();
  Seq_Frame();
  // Counted down from kEndingFrames, so the 1750th call moves on to name entry whatever scene is
  // showing.
  if (--g_ModeTimer <= 0) g_GameMode = kGmNameEntryInit;
}

}  // namespace lorv
