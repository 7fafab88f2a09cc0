// Poses of the fighter rig and keyframed motions.
#include "content/arena/poses.h"

#include <algorithm>
#include <cmath>

namespace content::arena {

namespace {

constexpr double kPi = 3.14159265358979323846;

int32_t units(double degrees) { return static_cast<int32_t>(std::lround(degrees * 65536.0 / 360.0)); }
int32_t angle16(double degrees) { return static_cast<int16_t>(static_cast<uint16_t>(units(degrees))); }

// A 3x3 rotation as the skeleton keeps it: columns are the local axes, and a
// rotation is applied on the right (M := M R).
struct M3 {
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  void rot(int axis, double degrees) {
    double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a);
    for (auto& row : m) {
      switch (axis) {
        case 0: {
          double x = row[1], y = row[2];
          row[1] = c * x - s * y;
          row[2] = c * y + s * x;
          break;
        }
        case 1: {
          double x = row[0], y = row[2];
          row[0] = c * x + s * y;
          row[2] = c * y - s * x;
          break;
        }
        default: {
          double x = row[0], y = row[1];
          row[0] = c * x - s * y;
          row[1] = c * y + s * x;
          break;
        }
      }
    }
  }
  // X, then Z, then Y.
  void ball(double x, double y, double z) {
    rot(0, x);
    rot(2, z);
    rot(1, y);
  }
  std::array<double, 3> apply(double x, double y, double z) const {
    return {m[0][0] * x + m[0][1] * y + m[0][2] * z, m[1][0] * x + m[1][1] * y + m[1][2] * z,
            m[2][0] * x + m[2][1] * y + m[2][2] * z};
  }
};

// Degrees of the rest angles.
constexpr double kQuarter = 90.0;

struct Angles {
  double a[40];
};

Angles anglesOf(const Pose& p) {
  Angles r{};
  // Root: X, Y, Z words (turned Y, X, Z).
  r.a[0] = kQuarter - p.pitch;
  r.a[1] = p.yaw;
  r.a[2] = 0;
  // Upper body.
  r.a[3] = -p.lean;
  r.a[4] = kQuarter + p.bend;
  r.a[5] = -p.twist;
  // Head.
  r.a[6] = -kQuarter + p.look;
  r.a[7] = p.nod;
  r.a[8] = 0;
  // First (left) arm: upper X Y Z, hinge Z, end X Y Z.
  r.a[9] = p.left.across;
  r.a[10] = -p.left.out;
  r.a[11] = 180.0 - p.left.fwd;
  r.a[12] = -p.left.elbow;
  // Second (right) arm.
  r.a[16] = -p.right.across;
  r.a[17] = p.right.out;
  r.a[18] = 180.0 - p.right.fwd;
  r.a[19] = -p.right.elbow;
  // Lower body.
  r.a[23] = -p.hipPitch;
  r.a[24] = -kQuarter;
  r.a[25] = p.hipTwist;
  // First (right) leg: upper, knee, foot.
  r.a[26] = 0;
  r.a[27] = -p.rightLeg.out;
  r.a[28] = p.rightLeg.fwd;
  r.a[29] = -p.rightLeg.knee;
  r.a[30] = p.rightLeg.toes;
  r.a[31] = p.rightLeg.turn;
  // Second (left) leg.
  r.a[33] = 0;
  r.a[34] = p.leftLeg.out;
  r.a[35] = p.leftLeg.fwd;
  r.a[36] = -p.leftLeg.knee;
  r.a[37] = p.leftLeg.toes;
  r.a[38] = -p.leftLeg.turn;
  return r;
}

// A leg of a pose as far as its knee: the frame the knee turns in and the hip and
// thigh below the root. Only the knee's bend is left open, so a search over the bend
// turns the rest of the chain once.
struct LegChain {
  M3 m;
  std::array<double, 3> hip, knee;
  int kneeAngle;  // the index of the knee's angle
};

LegChain legChain(const Angles& a, bool right) {
  LegChain c;
  c.m.rot(1, a.a[1]);
  c.m.rot(0, a.a[0]);
  c.m.rot(2, a.a[2]);
  c.m.ball(a.a[23], a.a[24], a.a[25]);
  double side = right ? -kRigHipSide : kRigHipSide;
  c.hip = c.m.apply(kRigHipDown, 0, side);
  int i = right ? 26 : 33;
  c.m.ball(a.a[i], a.a[i + 1], a.a[i + 2]);
  c.knee = c.m.apply(kRigThigh, 0, 0);
  c.kneeAngle = i + 3;
  return c;
}

// The ankle's height below the root with the knee at `angle` (degrees, as stored).
double ankleY(const LegChain& c, double angle) {
  M3 m = c.m;
  m.rot(2, angle);
  auto shin = m.apply(kRigShin, 0, 0);
  return c.hip[1] + c.knee[1] + shin[1];
}

double ankleY(const Angles& a, bool right) {
  const LegChain c = legChain(a, right);
  return ankleY(c, a.a[c.kneeAngle]);
}

// Both feet on the floor: the higher leg's knee is straightened (never bent
// further) until its ankle is as low as the other's.
Pose planted(const Pose& pose) {
  if (!pose.grounded || !pose.leftLeg.planted || !pose.rightLeg.planted) return pose;
  Pose p = pose;
  Angles a = anglesOf(p);
  double left = ankleY(a, false), right = ankleY(a, true);
  if (std::fabs(left - right) < 16) return p;
  bool rightHigher = right > left;
  LegPose& leg = rightHigher ? p.rightLeg : p.leftLeg;
  double target = rightHigher ? left : right;
  // The knee's stored angle is minus its bend.
  const LegChain higher = legChain(a, rightHigher);
  double lo = 0, hi = leg.knee;
  for (int i = 0; i < 40; ++i) {
    double mid = (lo + hi) / 2;
    leg.knee = mid;
    double y = ankleY(higher, -mid);
    // A straighter knee puts the ankle lower (more negative).
    if (y < target) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  leg.knee = lo;
  double reached = ankleY(anglesOf(p), rightHigher);
  if (reached - target < 16) return p;
  // Straight is not low enough: the other knee bends until its ankle comes up.
  LegPose& other = rightHigher ? p.leftLeg : p.rightLeg;
  const LegChain lower = legChain(anglesOf(p), !rightHigher);
  lo = other.knee;
  hi = 150;
  for (int i = 0; i < 40; ++i) {
    double mid = (lo + hi) / 2;
    other.knee = mid;
    double y = ankleY(lower, -mid);
    if (y < reached) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  other.knee = lo;
  return p;
}

}  // namespace

std::array<int32_t, 2> ankleHeights(const Pose& pose) {
  Angles a = anglesOf(pose);
  return {static_cast<int32_t>(std::lround(ankleY(a, false))), static_cast<int32_t>(std::lround(ankleY(a, true)))};
}

std::array<int32_t, 43> poseChannels(const Pose& given) {
  const Pose pose = planted(given);
  Angles a = anglesOf(pose);
  std::array<int32_t, 43> c{};
  int32_t height = pose.lift;
  if (pose.grounded) {
    auto ankles = ankleHeights(pose);
    height += kRigAnkleHeight - std::min(ankles[0], ankles[1]);
  }
  c[0] = pose.side;
  c[1] = height;
  c[2] = pose.forward;
  for (int i = 0; i < 40; ++i) c[3 + i] = angle16(a.a[i]);
  return c;
}

namespace {

double mix(double a, double b, double t) { return a + (b - a) * t; }
int32_t mixFx(int32_t a, int32_t b, double t) { return static_cast<int32_t>(std::lround(a + (b - a) * t)); }

ArmPose mixArm(const ArmPose& a, const ArmPose& b, double t) {
  return {mix(a.fwd, b.fwd, t), mix(a.out, b.out, t), mix(a.across, b.across, t), mix(a.elbow, b.elbow, t)};
}
LegPose mixLeg(const LegPose& a, const LegPose& b, double t) {
  LegPose l{mix(a.fwd, b.fwd, t), mix(a.out, b.out, t), mix(a.knee, b.knee, t), mix(a.toes, b.toes, t),
            mix(a.turn, b.turn, t)};
  l.planted = a.planted && b.planted;
  return l;
}

// The pose part way between two grounded poses.
Pose mixPose(const Pose& a, const Pose& b, double t) {
  Pose p;
  p.yaw = mix(a.yaw, b.yaw, t);
  p.pitch = mix(a.pitch, b.pitch, t);
  p.lean = mix(a.lean, b.lean, t);
  p.twist = mix(a.twist, b.twist, t);
  p.bend = mix(a.bend, b.bend, t);
  p.nod = mix(a.nod, b.nod, t);
  p.look = mix(a.look, b.look, t);
  p.hipPitch = mix(a.hipPitch, b.hipPitch, t);
  p.hipTwist = mix(a.hipTwist, b.hipTwist, t);
  p.left = mixArm(a.left, b.left, t);
  p.right = mixArm(a.right, b.right, t);
  p.leftLeg = mixLeg(a.leftLeg, b.leftLeg, t);
  p.rightLeg = mixLeg(a.rightLeg, b.rightLeg, t);
  p.side = mixFx(a.side, b.side, t);
  p.forward = mixFx(a.forward, b.forward, t);
  p.lift = mixFx(a.lift, b.lift, t);
  p.grounded = true;
  return p;
}

// Channels whose values follow the feet on the floor: the root height and the
// two knees. They are stored frame by frame; the others by their keys.
constexpr int kFootChannels[] = {1, 3 + 29, 3 + 36};

}  // namespace

MotionRecordDesc keyedMotion(int length, const std::vector<Key>& given, std::vector<int> perFrame) {
  MotionRecordDesc r;
  r.length = std::clamp(length, 1, 255);
  std::vector<Key> keys;
  for (const Key& k : given) {
    if (k.frame < 1 || k.frame > r.length) continue;
    if (!keys.empty() && k.frame <= keys.back().frame) continue;
    keys.push_back(k);
  }
  if (keys.empty() || keys.front().frame != 1) keys.insert(keys.begin(), Key{1, Pose{}});
  if (keys.size() > 127) keys.resize(127);
  std::vector<int> frames;
  std::vector<std::array<int32_t, 43>> values;
  for (const Key& k : keys) {
    frames.push_back(k.frame);
    values.push_back(poseChannels(k.pose));
  }
  // Every frame's channels: grounded neighbours are mixed as poses (so that the
  // feet stay on the floor between the keys), others channel by channel.
  std::vector<std::array<int32_t, 43>> each(static_cast<size_t>(r.length));
  for (int f = 1; f <= r.length; ++f) {
    size_t k = 0;
    while (k + 1 < keys.size() && keys[k + 1].frame <= f) ++k;
    std::array<int32_t, 43>& out = each[static_cast<size_t>(f - 1)];
    if (k + 1 >= keys.size() || keys[k].frame == f) {
      out = values[k];
      continue;
    }
    double t = double(f - keys[k].frame) / double(keys[k + 1].frame - keys[k].frame);
    if (keys[k].pose.grounded && keys[k + 1].pose.grounded) {
      out = poseChannels(mixPose(keys[k].pose, keys[k + 1].pose, t));
    } else {
      for (int c = 0; c < 43; ++c) {
        int32_t a = values[k][static_cast<size_t>(c)], b = values[k + 1][static_cast<size_t>(c)];
        if (c >= 3) b = a + static_cast<int16_t>(static_cast<uint16_t>(b - a));  // the short way round
        out[static_cast<size_t>(c)] = mixFx(a, b, t);
      }
    }
  }
  for (int c : kFootChannels) perFrame.push_back(c);
  for (int c = 0; c < kMotionChannels; ++c) {
    MotionChannel& ch = r.channels[static_cast<size_t>(c)];
    bool dense = std::find(perFrame.begin(), perFrame.end(), c) != perFrame.end();
    bool constant = true;
    for (const auto& v : (dense ? each : values)) constant = constant && v[static_cast<size_t>(c)] == values[0][static_cast<size_t>(c)];
    if (constant || frames.size() < 2) {
      ch.kind = 1;
      ch.values = {values[0][static_cast<size_t>(c)]};
      ch.keyFrames.clear();
    } else if (dense) {
      ch.kind = 0;
      ch.values.clear();
      for (const auto& v : each) ch.values.push_back(v[static_cast<size_t>(c)]);
    } else {
      ch.kind = static_cast<uint8_t>(frames.size());
      ch.values.clear();
      for (const auto& v : values) ch.values.push_back(v[static_cast<size_t>(c)]);
      ch.keyFrames = frames;
    }
  }
  return r;
}

}  // namespace content::arena
