/*
 * Implements the longer operations on vectors, quaternions and matrices, without state kept
 * between calls. Degenerate input such as a zero axis or a singular matrix mostly falls back to a
 * zero vector or the identity. Many quaternion functions build an unscaled result and finish with
 * Normalized, while AngleAxis is the base for Euler and for half turns. Matrix builders start from
 * the identity that a default Matrix4x4 holds and write just the entries that differ.
 */
#include "platform/base/Math.h"

namespace eng {

// Moves current towards target like a critically damped spring, with velocity carrying the motion
// from one call to the next. From 0 to 10 at rest, with smoothTime 0.5 and deltaTime 0.1: omega is
// 4, x is 0.4 and exp about 0.670; temp is -4, so the result is 10 - 14 * 0.670, about 0.62, and
// velocity becomes about 10.7.
float mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // A rational approximation of e^-x, cheaper than the real exponential and stable for large
  // steps.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Capping the remaining distance caps the speed. The working target moves along with it, so the
  // real one is kept in originalTo for the overshoot test.
  change = mathf::Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step has reached or crossed the real target from either side; the value is then
  // held at the target instead of swinging past it.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = (output - originalTo) / deltaTime;
  }
  return output;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors slightly beyond 1, where acos would return
  // NaN.
  float d = mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(d) * kRad2Deg;
}

// The sign tells whether the cross product points along axis or against it; the length of axis
// does not matter. About Up, Forward to Right gives +90 and Right to Forward gives -90.
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  float angle = Angle(from, to);
  return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

// Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) on (2, 0, 0)
// gives 6 / 4 = 1.5 times the normal, (3, 0, 0).
Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sq = onNormal.SqrMagnitude();
  if (sq < 1e-15f) return {};
  return onNormal * (Dot(v, onNormal) / sq);
}

// With a near-zero normal Project returns zero, so v comes back unchanged.
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
  Vector3 d = target - current;
  float dist = d.Magnitude();
  // Returning the target itself avoids overshoot and rounding drift. The second test prevents a
  // division by zero when maxDistance is negative, a case that otherwise moves away from the
  // target.
  if (dist <= maxDistance || dist < 1e-9f) return target;
  return current + d / dist * maxDistance;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  float sq = v.SqrMagnitude();
  // (3, 4, 0) with a limit of 2 has a squared length of 25, above 4, and becomes (1.2, 1.6, 0).
  if (sq > maxLength * maxLength) return v.Normalized() * maxLength;
  return v;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.Normalized();
  // An exact comparison is enough, as Normalized returns exact zeros for a vector that is too
  // short.
  if (n.SqrMagnitude() == 0.0f) return Identity();
  // Unit quaternions hold the sine and cosine of half the angle: 90 degrees about Y gives (0,
  // 0.707, 0, 0.707).
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Z, then X, then Y: q = qy * qx * qz.
  return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
}

Quaternion Quaternion::Normalized() const {
  float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n < 1e-12f) return Identity();
  return {x / n, y / n, z / n, w / n};
}

// Reads the angles back from the matrix that Euler's order produces, where m12 is -sin x. The X
// angle comes from asin and so stays within 90 degrees of level; Euler(100, 0, 0) is reported as
// (80, 180, 180), the same rotation.
Vector3 Quaternion::EulerAngles() const {
  Quaternion q = Normalized();
  // Rotation matrix entries (row, column) of R = Ry Rx Rz.
  float m01 = 2 * (q.x * q.y - q.w * q.z);
  float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float m10 = 2 * (q.x * q.y + q.w * q.z);
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float m02 = 2 * (q.x * q.z + q.w * q.y);
  float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float m20 = 2 * (q.x * q.z - q.w * q.y);
  (void)m01;
  float sx = mathf::Clamp(-m12, -1.0f, 1.0f);
  float ex, ey, ez;
  // Both atan2 pairs below carry a factor of cos x, which cancels while it is positive but
  // vanishes near 90 degrees. The threshold switches over about 0.26 degrees before that.
  if (std::fabs(sx) < 0.99999f) {
    ex = std::asin(sx);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: Y and Z turn about the same axis; put it all into Y.
    ex = sx > 0 ? kPi / 2 : -kPi / 2;
    // With Z taken as 0, m20 is -sin y and m00 is cos y.
    ey = std::atan2(-m20, m00);
    ez = 0.0f;
  }
  return {mathf::WrapAngle360(ex * kRad2Deg), mathf::WrapAngle360(ey * kRad2Deg), mathf::WrapAngle360(ez * kRad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  if (r.SqrMagnitude() == 0.0f) {
    // Up and forward are parallel: pick any right vector perpendicular to forward.
    r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Right(), f).Normalized();
  }
  // Already unit length, since f and r are perpendicular unit vectors.
  Vector3 u = Vector3::Cross(f, r);
  // Matrix with columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // The branches divide by four times the component that is largest by the trace and diagonal
  // tests, which keeps s well away from zero. Looking along Back with Up gives a trace of -1 and
  // m11 = 1, so the third branch has s = 4 and yields (0, 1, 0, 0), a half turn about Y.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.Normalized(), b = to.Normalized();
  if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
  float d = Vector3::Dot(a, b);
  // For opposite directions both the cross product and 1 + d vanish, so a half turn about some
  // perpendicular axis is used: one made from X, or from Y if a lies nearly along X.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // Adding 1 to the cosine and normalising halves the angle without trigonometry. Right to Up
  // gives (0, 0, 1, 1), which normalises to 90 degrees about Z.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = mathf::Clamp01(t);
  // q and -q are the same rotation; flipping b takes the shorter way round.
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .Normalized();
}

// Expects unit quaternions, because the dot product is used as a cosine. Halfway between the
// identity and 90 degrees about Y, theta is 45 degrees and both weights are about 0.541.
Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = mathf::Clamp01(t);
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(theta) approaches zero and the division loses precision, while
  // a straight blend is practically the same.
  if (d > 0.9995f) return Lerp(a, b, t);
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  // Angles below about 0.16 degrees come back as exactly 0, which RotateTowards uses to snap to
  // its goal and to avoid dividing by zero.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // At 90 degrees apart with a limit of 30, t is 1/3. A negative limit leaves from in place, since
  // Slerp clamps t to 0.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 r;
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r;
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

// Expects a unit quaternion; it is not normalised here. The columns are the rotated X, Y and Z
// axes.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  Matrix4x4 r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.At(0, 0) = 1 - 2 * (yy + zz);
  r.At(0, 1) = 2 * (xy - wz);
  r.At(0, 2) = 2 * (xz + wy);
  r.At(1, 0) = 2 * (xy + wz);
  r.At(1, 1) = 1 - 2 * (xx + zz);
  r.At(1, 2) = 2 * (yz - wx);
  r.At(2, 0) = 2 * (xz - wy);
  r.At(2, 1) = 2 * (yz + wx);
  r.At(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

// Equals Translate(t) * Rotate(q) * Scale(s), so a point is scaled, then rotated, then moved.
// Multiplying the columns by s replaces the full matrix products.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  Matrix4x4 r = Rotate(q);
  for (int row = 0; row < 3; ++row) {
    r.At(row, 0) *= s.x;
    r.At(row, 1) *= s.y;
    r.At(row, 2) *= s.z;
  }
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float n, float f) {
  Matrix4x4 r;
  float t = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
  r.m[0][0] = t / aspect;
  r.m[1][1] = t;
  // View space looks along +Z; clip depth -1 at near, +1 at far.
  r.m[2][2] = (f + n) / (f - n);
  // Copies view depth into w for the later divide, and clearing m[3][3] removes the identity's own
  // 1. With near 1 and far 3 the depth terms are 2 and -3: z = 1 gives -1 / 1, z = 3 gives 3 / 3.
  r.m[2][3] = 1.0f;
  r.m[3][2] = -2.0f * f * n / (f - n);
  r.m[3][3] = 0.0f;
  return r;
}

// Maps the box linearly onto -1 to 1 per axis and leaves w at 1. With l = 0 and rt = 800, x = 800
// becomes 2 - 1 = 1. Opposite bounds must differ, as their differences are divisors.
Matrix4x4 Matrix4x4::Orthographic(float l, float rt, float b, float t, float n, float f) {
  Matrix4x4 r;
  r.m[0][0] = 2.0f / (rt - l);
  r.m[1][1] = 2.0f / (t - b);
  r.m[2][2] = 2.0f / (f - n);
  r.m[3][0] = -(rt + l) / (rt - l);
  r.m[3][1] = -(t + b) / (t - b);
  r.m[3][2] = -(f + n) / (f - n);
  return r;
}

// The product applies o first, then this matrix. Sums go into a separate result, so an operand may
// also be the variable being assigned.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
      r.m[c][row] = s;
    }
  }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
          m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
          m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
  // A w of 0 has no finite point; dividing by 1 instead avoids infinities.
  float w = r.w == 0.0f ? 1.0f : r.w;
  return {r.x / w, r.y / w, r.z / w};
}

// Skips the bottom row, so it agrees with MultiplyPoint when that row is 0, 0, 0, 1, and must not
// be used with a perspective matrix.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
          m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

// Leaves out the translation, as suits directions. Scale still applies, so a unit vector may come
// back with another length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::Transposed() const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) r.m[c][row] = m[row][c];
  return r;
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Cofactor expansion on the flat column-major array.
  const float* a = &m[0][0];
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
  // Expands along the first column, reusing cofactors already computed.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // A singular matrix yields the identity, with no other sign of failure. The limit is absolute: a
  // uniform scale of 1e-7 has a determinant of 1e-21 and counts as singular.
  if (std::fabs(det) < 1e-20f) return r;
  float invDet = 1.0f / det;
  float* out = &r.m[0][0];
  for (int i = 0; i < 16; ++i) out[i] = inv[i] * invDet;
  return r;
}

}  // namespace eng
