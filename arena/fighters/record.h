// The fighter record: one 8284-byte block per player in WorkRam (the work area
// of task rows 18 and 19), holding everything about a fighter: position and
// motion, the current move and its unpacked fields, the decoded pose, the joint
// positions and matrices, the command words of the action protocol, the pad
// words of the player control and the computer opponent's block.
//
// Every field is reached by its byte offset in the image (fgt::k...), through
// the typed accessors below (F32, F16, F8 and friends) or the named accessors
// (PosX, SetPosX, ...). Offsets are image offsets: a byte or 16-bit field lies
// at the offset given, also where a 32-bit field covers it (byte +3721 is bits
// 8-15 of the word +3720, byte +6103 bits 24-31 of +6100).
//
// The two records: FighterP1() and FighterP2() (the handle words g_FighterP1 at
// WorkRam 0x9EE00 and g_FighterP2 at 0x9EE04 hold their native addresses once
// the task list is built; before that the fixed places are used).
#pragma once

#include <cstdint>

#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "content/arena/fighter_bits.h"

namespace arena {

constexpr uint32_t kFighterRecordBytes = 8284;  // 0x205C
constexpr uint32_t kFighterP1Offset = 0x91B84;  // WorkRam, task row 18
constexpr uint32_t kFighterP2Offset = 0x93BE0;  // WorkRam, task row 19
constexpr uint32_t kFighterHandleP1 = wram::kHandleRow18;  // g_FighterP1
constexpr uint32_t kFighterHandleP2 = wram::kHandleRow19;  // g_FighterP2
static_assert(kFighterP2Offset - kFighterP1Offset == kFighterRecordBytes, "task row 19 follows row 18");

namespace fgt {

// --- Task header -------------------------------------------------------------------------
constexpr uint32_t kActive = 0;
constexpr uint32_t kRoutine = 4;
constexpr uint32_t kLink = 8;

// --- Body and motion -----------------------------------------------------------------------
constexpr uint32_t kSkelWord12 = 12;
constexpr uint32_t kPosX = 16, kPosY = 20, kPosZ = 24;   // 16.16
constexpr uint32_t kVelX = 28, kVelY = 32, kVelZ = 36;   // 16.16 per frame
constexpr uint32_t kRotX = 40;
constexpr uint32_t kFacing = 44;       // 16-bit angle, sign-extended
constexpr uint32_t kRotZ = 48;
constexpr uint32_t kSavedFacing = 52;  // body heading; the head piece's heading
constexpr uint32_t kBodyData = 56;     // native address of the character's BodyData
constexpr uint32_t kSkelWord60 = 60;
constexpr uint32_t kMove = 64;          // current move number, 0 none
constexpr uint32_t kDecodedMove = 68;   // move and frame last decoded
constexpr uint32_t kDecodedFrame = 72;
constexpr uint32_t kActionFrame = 76;
constexpr uint32_t kFrame = 80;  // frame within the move, from 1
constexpr uint32_t kSkelInputs104 = 104, kSkelInputs108 = 108, kSkelInputs112 = 112, kSkelInputs116 = 116;
constexpr uint32_t kRootDispX = 284, kRootDispY = 288, kRootDispZ = 292;  // motion channels 0-2
constexpr uint32_t kAngles = 296;       // 40 x 32-bit, channels 3-42 (low 16 bits used)
constexpr uint32_t kSecondPose = 456;   // 40 x 32-bit
constexpr uint32_t kPartLists = 616;    // 16 PartList addresses
constexpr uint32_t kHeadPartList = 624;
constexpr uint32_t kHeadBaseMatrix = 744;  // JointMatrix
constexpr uint32_t kTargetHeadingOverride = 804;
constexpr uint32_t kActionWord808 = 808, kActionWord812 = 812, kActionWord816 = 816, kActionWord824 = 824;
constexpr uint32_t kRequest = 832;  // CommandWord: request of this frame
constexpr uint32_t kAction = 840;   // CommandWord: current action
constexpr uint32_t kWord856 = 856, kWord860 = 860;
constexpr uint32_t kJoints = 864;    // 16 x (x, y, z) 16.16, joint 0 the root
constexpr uint32_t kRootCopy = 1056; // copy of joint 0's position
constexpr uint32_t kRootMove = 1068; // root movement of the frame (3 words)
constexpr uint32_t kStun = 1256;
constexpr uint32_t kLife = 1260;
constexpr uint32_t kCountdown1272 = 1272;  // 16-bit
constexpr uint32_t kQueued = 1276;         // CommandWord: queued request
constexpr uint32_t kJumpDir = 1296;        // 16.16: +1.0, -1.0 or 0
constexpr uint32_t kJumpTime = 1300;       // frames
constexpr uint32_t kState = 1304;          // move state bits
constexpr uint32_t kWord1308 = 1308, kWord1312 = 1312;
constexpr uint32_t kCountdown1316 = 1316;  // 16-bit
constexpr uint32_t kRiseAccum = 1320;
constexpr uint32_t kWord1324 = 1324;
constexpr uint32_t kKnockVelY = 1328, kKnockVelZ = 1332;  // with kKnockVelX
constexpr uint32_t kSituation = 1336;
constexpr uint32_t kDistance = 1340;  // 16.16 planar distance to the opponent
constexpr uint32_t kWord1356 = 1356, kWord1360 = 1360, kBufferedRequest = 1372;
constexpr uint32_t kMoveTurn = 1376;   // 16-bit angle, sign-extended
constexpr uint32_t kMoveFlags = 1380;  // the current move's flags cell as unpacked
constexpr uint32_t kMoveLength = 1384; // frames
constexpr uint32_t kExtMask = 1400;

// --- Joints, matrices, motion decoding ------------------------------------------------------
constexpr uint32_t kAttackPart = 3704, kAttackPartCopy = 3708;
constexpr uint32_t kFloorMask = 3712;   // joints on the ring floor
constexpr uint32_t kOuterMask = 3716;   // joints on the ground outside the ring
constexpr uint32_t kGroundMask = 3720;  // the union of both
constexpr uint32_t kBaseMask = 3724;    // joints at or below the fighter's base level
constexpr uint32_t kWords3728 = 3728;   // 16 words
constexpr uint32_t kWord3792 = 3792;
constexpr uint32_t kJointMatrices = 3968;  // 16 x JointMatrix (48 bytes)
constexpr uint32_t kMotRecord = 4736;      // record being decoded
constexpr uint32_t kMotBitmaps = 4740;     // 43 pointers
constexpr uint32_t kMotValues = 4912;      // 43 pointers
constexpr uint32_t kMotSteps = 5084;       // 3 x 32-bit, then 40 x 16-bit
constexpr uint32_t kDecodedPose = 5256;    // 3 x 32-bit, then 40 x 16-bit (92 bytes)
constexpr uint32_t kPoseBytes = 92;

// --- Moves ------------------------------------------------------------------------------------
constexpr uint32_t kMoveSlots = 5428;  // 159 x 32-bit standard move words; slot 0 the stance
constexpr int kMoveSlotCount = 159;
constexpr uint32_t kPrevState = 6068;
constexpr uint32_t kTargetX = 6072, kTargetY = 6076, kTargetZ = 6080;
constexpr uint32_t kMoveRecord = 6084;  // native address of the current MoveRecord, 0 none
constexpr uint32_t kSlideBoost = 6092;
constexpr uint32_t kKnockVelX = 6096;
constexpr uint32_t kStatus = 6100;
constexpr uint32_t kSlideVelX = 6104, kExtraGravity = 6108, kSlideVelZ = 6112;
constexpr uint32_t kFreeBehind = 6116, kFreeAhead = 6120;
constexpr uint32_t kLandingHeight = 6124;
constexpr uint32_t kTargetOffsetX = 6128, kTargetOffsetZ = 6132;
constexpr uint32_t kExtraGravityFactor = 6136;
constexpr uint32_t kEdgeSlideX = 6140, kEdgeSlideZ = 6144;
constexpr uint32_t kEventCursor = 6148;
constexpr uint32_t kMoveField6152 = 6152;
constexpr uint32_t kRepelRequest = 6156;
constexpr uint32_t kEventStart = 6160;
constexpr uint32_t kNextMove = 6164;
constexpr uint32_t kBodyHeading = 6168;  // effective facing
constexpr uint32_t kReactionWord = 6172;
constexpr uint32_t kMoveField6176 = 6176;
constexpr uint32_t kReach = 6180;
constexpr uint32_t kDistance2 = 6184, kDistanceMid = 6188, kDistance1 = 6192;
constexpr uint32_t kInputHistory = 6196;
constexpr uint32_t kFriction = 6424;  // body weight, 16.16
constexpr uint32_t kAttackDirection = 6468;
constexpr uint32_t kTargetHeading = 6472;
constexpr uint32_t kColourVariant = 6580;  // 16-bit: 0 or -1
constexpr uint32_t kPadNew = 6582, kPadHeld = 6586;  // 16-bit
constexpr uint32_t kCharacter = 6620;      // 16-bit: 0-8
constexpr uint32_t kTextureSelect = 6622;  // 16-bit
constexpr uint32_t kFramesToLanding = 6630;  // 16-bit
constexpr uint32_t kFollowUps = 6634;       // 31 x 16-bit move words
constexpr uint32_t kFollowUpsClose = 6696;  // 31 x 16-bit
constexpr uint32_t kContactMask = 6760;     // 16-bit
constexpr uint32_t kAttackValue = 6766;     // 16-bit
constexpr uint32_t kFollowUpFrames = 6960;  // 31 x 16-bit
constexpr int kFollowUpSlotCount = 31;
constexpr uint32_t kArmedFrame = 7022, kArmedSlot = 7023;
constexpr uint32_t kByte7024 = 7024, kCancelFloor = 7025, kHitClass = 7026, kAnchorMode = 7027;
constexpr uint32_t kSlideStart = 7028, kTakeOff = 7029, kMoveClass = 7030, kPositionKind = 7031, kClash = 7032;
constexpr uint32_t kLandingFrame = 7033, kAttackLevel = 7034;  // +7034 also the evade lock
constexpr uint32_t kAttackStart = 7035, kHoldFrame = 7036, kReleaseFrame = 7037;
constexpr uint32_t kLeapTime = 7038, kClampFloor = 7039, kAttackPhase = 7040;
constexpr uint32_t kLayerKindIn = 7041, kLayerKindOut = 7042, kLayerFlags = 7043;
constexpr uint32_t kAttackSet = 7044, kHitSoundSet = 7045, kPowerNear = 7046, kPowerMid = 7047, kRepelFlags = 7049;
constexpr uint32_t kCheckDelay = 7052;
constexpr uint32_t kSubState = 7053;
constexpr uint32_t kPower = 7222;  // signed byte: attack power, throw damage or priority
constexpr uint32_t kPlayerCopy = 7226;
constexpr uint32_t kAirAttackStart = 7231;
constexpr uint32_t kAttackClass = 7234;
constexpr uint32_t kJumpButton = 7235;
constexpr uint32_t kMaskLowByte = 7236;
constexpr uint32_t kMotLastKey = 7237;    // 43 bytes
constexpr uint32_t kMotKeyCount = 7283;   // 43 bytes
constexpr uint32_t kMotCountdown = 7326;  // 43 bytes
constexpr uint32_t kColourBase = 7372;
constexpr uint32_t kByte7373 = 7373;
constexpr uint32_t kPlayer = 7374;  // 0 player 1, 1 player 2
constexpr uint32_t kAiBlock = 7380; // computer-opponent block, the PadInputRing first
constexpr uint32_t kVirtualPadNew = 7468, kVirtualPadHeld = 7470, kVirtualPad7472 = 7472;  // 16-bit
constexpr uint32_t kPoseLayers = 7520;  // 4 blocks of 176 bytes
constexpr uint32_t kPoseLayerBytes = 176;
constexpr uint32_t kPoseLayerWeight = 8224;  // 16.16, 0-1.0
constexpr uint32_t kPoseLayerKind = 8230;    // byte
constexpr uint32_t kMotScratch = 8252;       // 7 pointers

// --- Bits -----------------------------------------------------------------------------------
// The move-state bits (+1304, kSt...) and status bits (+6100, kSu...), shared
// with the move set.
using namespace ::content::arena::fighter_bits;

// The highest field ends inside the record.
static_assert(kMotScratch + 7 * 4 <= kFighterRecordBytes);
static_assert(kJointMatrices + 16 * 48 == 4736);
static_assert(kMoveSlots + kMoveSlotCount * 4 <= kPrevState);
static_assert(kFollowUpsClose + kFollowUpSlotCount * 2 <= kContactMask);
static_assert(kFollowUpFrames + kFollowUpSlotCount * 2 == kArmedFrame);
static_assert(kMotCountdown + 43 <= kColourBase);
static_assert(kPoseLayers + 4 * kPoseLayerBytes == kPoseLayerWeight);
static_assert(kDecodedPose + kPoseBytes <= kMoveSlots);

}  // namespace fgt

// --- Typed access at an offset of a record ----------------------------------------------------
inline uint32_t F32(const uint8_t* f, uint32_t off) { return Rd32(f + off); }
inline int32_t FS32(const uint8_t* f, uint32_t off) { return RdS32(f + off); }
inline uint16_t F16(const uint8_t* f, uint32_t off) { return Rd16(f + off); }
inline int16_t FS16(const uint8_t* f, uint32_t off) { return RdS16(f + off); }
inline uint8_t F8(const uint8_t* f, uint32_t off) { return Rd8(f + off); }
inline int8_t FS8(const uint8_t* f, uint32_t off) { return RdS8(f + off); }
inline void SetF32(uint8_t* f, uint32_t off, uint32_t v) { Wr32(f + off, v); }
inline void SetFS32(uint8_t* f, uint32_t off, int32_t v) { Wr32(f + off, static_cast<uint32_t>(v)); }
inline void SetF16(uint8_t* f, uint32_t off, uint16_t v) { Wr16(f + off, v); }
inline void SetF8(uint8_t* f, uint32_t off, uint8_t v) { Wr8(f + off, v); }
inline void OrF32(uint8_t* f, uint32_t off, uint32_t bits) { Wr32(f + off, Rd32(f + off) | bits); }
inline void ClearF32(uint8_t* f, uint32_t off, uint32_t bits) { Wr32(f + off, Rd32(f + off) & ~bits); }
inline bool TestF32(const uint8_t* f, uint32_t off, uint32_t bits) { return (Rd32(f + off) & bits) != 0; }

// Joint j's world position (x, y, z 16.16) and matrix (twelve 16.16 integers).
inline int32_t JointX(const uint8_t* f, int j) { return FS32(f, fgt::kJoints + 12u * j); }
inline int32_t JointY(const uint8_t* f, int j) { return FS32(f, fgt::kJoints + 12u * j + 4); }
inline int32_t JointZ(const uint8_t* f, int j) { return FS32(f, fgt::kJoints + 12u * j + 8); }
inline const uint8_t* JointMatrixAt(const uint8_t* f, int j) { return f + fgt::kJointMatrices + 48u * j; }
inline uint8_t* JointMatrixAt(uint8_t* f, int j) { return f + fgt::kJointMatrices + 48u * j; }
// Standard move slot n (0-158), a move word.
inline uint32_t MoveSlot(const uint8_t* f, int n) { return F32(f, fgt::kMoveSlots + 4u * n); }

// Named accessors of the fields most code reads.
#define ARENA_FIGHTER_S32(Name, Off) \
  inline int32_t Name(const uint8_t* f) { return FS32(f, Off); } \
  inline void Set##Name(uint8_t* f, int32_t v) { SetFS32(f, Off, v); }
#define ARENA_FIGHTER_U32(Name, Off) \
  inline uint32_t Name(const uint8_t* f) { return F32(f, Off); } \
  inline void Set##Name(uint8_t* f, uint32_t v) { SetF32(f, Off, v); }
ARENA_FIGHTER_S32(PosX, fgt::kPosX)
ARENA_FIGHTER_S32(PosY, fgt::kPosY)
ARENA_FIGHTER_S32(PosZ, fgt::kPosZ)
ARENA_FIGHTER_S32(VelX, fgt::kVelX)
ARENA_FIGHTER_S32(VelY, fgt::kVelY)
ARENA_FIGHTER_S32(VelZ, fgt::kVelZ)
ARENA_FIGHTER_S32(Facing, fgt::kFacing)
ARENA_FIGHTER_S32(SavedFacing, fgt::kSavedFacing)
ARENA_FIGHTER_U32(MoveNumber, fgt::kMove)
ARENA_FIGHTER_S32(MoveFrame, fgt::kFrame)
ARENA_FIGHTER_S32(MoveLength, fgt::kMoveLength)
ARENA_FIGHTER_U32(Request, fgt::kRequest)
ARENA_FIGHTER_U32(CurrentAction, fgt::kAction)
ARENA_FIGHTER_U32(QueuedRequest, fgt::kQueued)
ARENA_FIGHTER_U32(MoveState, fgt::kState)
ARENA_FIGHTER_U32(Status, fgt::kStatus)
ARENA_FIGHTER_S32(Life, fgt::kLife)
ARENA_FIGHTER_S32(Stun, fgt::kStun)
ARENA_FIGHTER_S32(Distance, fgt::kDistance)
ARENA_FIGHTER_U32(MoveRecordAddr, fgt::kMoveRecord)
#undef ARENA_FIGHTER_S32
#undef ARENA_FIGHTER_U32
inline uint16_t CharacterId(const uint8_t* f) { return F16(f, fgt::kCharacter); }
inline uint8_t PlayerIndex(const uint8_t* f) { return F8(f, fgt::kPlayer); }
inline uint8_t SubState(const uint8_t* f) { return F8(f, fgt::kSubState); }

// --- The two records -------------------------------------------------------------------------
// Through the handle words once they are set, else the fixed places.
uint8_t* FighterP1();
uint8_t* FighterP2();
inline uint8_t* FighterOf(int player) { return player ? FighterP2() : FighterP1(); }
// The other player's record.
uint8_t* OpponentOf(const uint8_t* f);

// --- Command words --------------------------------------------------------------------------
// bits 0-15 parameter, 16-23 action index, 24-31 flags.
constexpr uint32_t CommandIndex(uint32_t w) { return (w >> 16) & 0xFF; }
constexpr uint32_t CommandParam(uint32_t w) { return w & 0xFFFF; }
constexpr uint32_t CommandFlags(uint32_t w) { return w >> 24; }
constexpr uint32_t Command(uint32_t index, uint32_t param = 0, uint32_t flags = 0) {
  return (flags << 24) | (index << 16) | (param & 0xFFFF);
}

// --- Set-up --------------------------------------------------------------------------------------
// r14 = the record, r3 = player index, r4, r5, r6 = position, r7 = facing
// (sign-extended 16-bit angle): the record's fields to their set-up values.
void Fgt_InitRecord();
// The same natively.
void Fgt_InitRecordAt(uint8_t* f, int player, int32_t x, int32_t y, int32_t z, int32_t facing);

// The body-part points of a player (0 or 1), current (previous = 0) or the last
// frame's (1): 30 points of (x, y, z) int32 in 1/256 units, at the places
// fight_words.h gives (kPartPointsP1 ...). Filling them is the part-position
// update's work.
uint8_t* Fgt_PartPointBuffer(int player, int previous);

}  // namespace arena
