// The move numbers of arena's move set.
//
// Three kinds of numbers:
//  - numbers that the fighter engine, the judge, the player control and the
//    computer opponent name as constants; they keep the meaning those parts
//    give them (the reactions of the judge's reaction records, the guards, the
//    ring-out falls, move 1 as the fallback motion, ...);
//  - this build's own common moves (every character's move list uses them),
//    in the free ranges 190-229 and 571-626;
//  - this build's own per-character moves, in 629-656 (three per character).
// Every other number 1-874 has no move of its own in this set (among them
// command-table moves of the characters, jump attacks and moves the computer
// opponent watches for): it points at the neutral record, a 30-frame move
// without fields or events.
#pragma once

namespace content::arena::mv {

// --- Named by other parts --------------------------------------------------------------
constexpr int kNeutral = 1;          // the fallback motion of a move without one
constexpr int kFallHigh = 27;        // standard slot 53: the fall of a fighter hit high in the air
constexpr int kZoneHitFirst = 40;    // 40-49: hit reactions by body zone
constexpr int kZoneHitLast = 49;
constexpr int kEvade = 55;
constexpr int kDown59 = 59;
constexpr int kWalkBackMirrored = 69;
constexpr int kWalkForwardMirrored = 70;
constexpr int kRingOutFallBack = 73;
constexpr int kEdgeSlideBack = 74;
constexpr int kRingOutLandLegs = 75;
constexpr int kEdgeStumble = 78;
constexpr int kEdgeSlideFront = 84;
constexpr int kRingOutLandHead = 85;
constexpr int kKnockDown88 = 88;     // field 3: elevation 0x1600
constexpr int kGuardHigh = 159;
constexpr int kStanceFromGuard = 161;
constexpr int kGuardLow = 162;
constexpr int kCrouchFromGuard = 164;
constexpr int kLowGuardDown = 165;
constexpr int kHighGuardUp = 166;
constexpr int kFallMid = 839;
constexpr int kFallLow = 817;
constexpr int kHeldStanding = 761;        // held by the standing hold 760, mashing to break free
constexpr int kHeldLow = 770;             // held by the low hold 769
constexpr int kBackFlip = 35;             // the back jump's kick of a move list whose entry 148 is move 66
constexpr int kBackFlipKick = 66;         // its follow-up (slot 11); the certification's move group 4
constexpr int kShownWinnerPose = 470;     // the pose of a side shown as winner (round-end motions)
constexpr int kShownWinnerPoseVun = 867;  // VUN's pose of it

// --- This build's common moves ------------------------------------------------------------
constexpr int kCrouch = 190;
constexpr int kCrouchDown = 191;
constexpr int kStandUp = 192;
constexpr int kTurn = 193;
constexpr int kCrouchTurn = 194;
constexpr int kWalkStart = 195;
constexpr int kWalkBack = 196;
constexpr int kStepForward = 197;
constexpr int kCrouchWalkForward = 198;
constexpr int kCrouchWalkBack = 199;
constexpr int kStepIn = 200;
constexpr int kBackStep = 201;
constexpr int kCrouchStepIn = 202;
constexpr int kCrouchBackStep = 203;
constexpr int kRunStart = 204;
constexpr int kRun = 205;
constexpr int kWalkFar = 206;
constexpr int kWalkNear = 207;
constexpr int kJab = 208;
constexpr int kStraight = 209;
constexpr int kHook = 210;
constexpr int kUppercut = 211;
constexpr int kElbow = 212;
constexpr int kDashPunch = 213;
constexpr int kTurnPunch = 214;
constexpr int kHighKick = 215;
constexpr int kFrontKick = 216;
constexpr int kSideKick = 217;
constexpr int kKnee = 218;
constexpr int kDashKick = 219;
constexpr int kLowSweep = 220;
constexpr int kTurnKick = 221;
constexpr int kCrouchPunch = 222;
constexpr int kRisingPunch = 223;
constexpr int kCrouchKick = 224;
constexpr int kSweep = 225;
constexpr int kJumpMove = 226;
constexpr int kSecondJump = 227;
constexpr int kJumpPunch = 228;
constexpr int kJumpKick = 229;
constexpr int kBackJump = 571;
constexpr int kPounce = 572;
constexpr int kThrow = 573;
constexpr int kThrown = 574;
constexpr int kLying = 575;
constexpr int kLyingLong = 576;
constexpr int kGetUp = 577;
constexpr int kGetUpBack = 578;
constexpr int kRoll = 579;
constexpr int kRisingKick = 580;
constexpr int kWinFist = 581;   // standard slot 118: the first win move
constexpr int kWinArms = 582;   // standard slot 119: the win move of a match's last round
constexpr int kThrownOver = 583;  // thrown over the thrower's shoulder, down behind it
constexpr int kThrownSlam = 584;  // lifted and slammed down in front of the thrower
constexpr int kSlamFinish = 585;  // VUN's follow-up of its slam throw 804 (slot 30), in VUN's file
constexpr int kHoldShovedOff = 586;  // a holder whose hold (760, 769) was broken: shoved back (their slot 30)
constexpr int kHoldBreak = 587;      // a held fighter breaking free of a hold (slot 30 of 761 and 770)
// 588-626: free for further common moves.
constexpr int kCommonFreeFirst = 588;
constexpr int kCommonFreeLast = 626;

// --- Per-character moves: stance, close punch, close kick ---------------------------------
// Character c's three numbers (OSK's skip 649, a command-table move).
constexpr int kOwnMoves[9][3] = {
    {629, 630, 631}, {632, 633, 634}, {635, 636, 637}, {638, 639, 640}, {641, 642, 643},
    {644, 645, 646}, {647, 648, 650}, {651, 652, 653}, {654, 655, 656},
};

}  // namespace content::arena::mv
