/*
 * Provides small value types for geometry and colour, with scalar helpers in mathf beneath them.
 * Short operations are inline so they can be used freely in hot code, and the longer ones are
 * defined in Math.cpp. Rotations are built as Quaternion values, applied to vectors directly or
 * turned into a Matrix4x4 together with position and scale. Bounds and Ray rest on Vector3. No
 * state is shared: SmoothDamp, for instance, has its caller hold the velocity.
 */
#pragma once
// Vectors, quaternions, matrices and colours. Left-handed, Y up, Z forward; angles in degrees at the
// interface. Normalising a vector shorter than 1e-5 gives zero.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-5f;

namespace mathf {
// NaN passes through unchanged, because both comparisons fail.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 instead of a division by zero. A falling range works too: from 10 to 0, the
// value 2.5 gives -7.5 / -10 = 0.75.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// Zero counts as positive, so the result is 1 or -1 and not 0.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// Stops exactly on the target when it is within reach: 5 towards 0 by 2 gives 3, then 1, then 0. A
// negative maxDelta moves away from the target.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
// Wraps an angle into [0, 360).
inline float WrapAngle360(float degrees) {
  // fmod keeps the sign of its input, so -30 stays -30 and the next step lifts it to 330.
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which lies outside the range and
  // becomes 0 here.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}
// Difference between two angles in (-180, 180].
inline float DeltaAngle(float current, float target) {
  // Takes the shorter way round: 350 to 10 wraps -340 to 20, and 10 to 350 gives 340, returned as
  // -20.
  float d = WrapAngle360(target - current);
  return d > 180.0f ? d - 360.0f : d;
}
inline bool Approximately(float a, float b) {
  // The tolerance grows with the larger value, so 1000 allows about 0.001; for magnitudes below 8
  // the fixed floor of 8e-6 applies.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}
// Keep one velocity variable per smoothed value, start it at 0 and pass it back unchanged on the
// next call. The default maxSpeed sets no limit.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
}  // namespace mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  // Compares components exactly, so results of different calculations may differ by rounding;
  // mathf::Approximately allows for that per component.
  constexpr bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > kEpsilon ? *this / m : Vector2{};
  }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = mathf::Clamp01(t);
    return a + (b - a) * t;
  }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vector2 can be passed where a Vector3 is expected and gets z = 0.
  constexpr Vector3(Vector2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  constexpr bool operator==(const Vector3&) const = default;
  // An index other than 0 or 1 selects z; there is no range check.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > kEpsilon ? *this / m : Vector3{};
  }
  Vector2 XY() const { return {x, y}; }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Cross(Right, Up) is Forward. Swapping the arguments flips the sign, which matters in
  // LookRotation and SignedAngle.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, mathf::Clamp01(t)); }
  // Values of t outside 0 to 1 extrapolate: t = 2 lands as far beyond b as b is from a.
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  // Taken per component, so the result can be a corner that is neither a nor b.
  // Bounds::Encapsulate relies on this.
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
  // Unsigned angle between two vectors in degrees.
  static float Angle(Vector3 from, Vector3 to);
  // Signed angle from `from` to `to` about `axis`, in degrees.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  // The normal must have unit length, or the bounce is scaled wrongly. (1, -1, 0) against Up has a
  // dot product of -1 and becomes (1, 1, 0).
  static Vector3 Reflect(Vector3 direction, Vector3 normal) {
    return direction - normal * (2.0f * Dot(direction, normal));
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Here w starts at 0, so a point must be given w = 1 explicitly for a matrix to translate it, as
// MultiplyPoint does.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vector4&) const = default;
};

// A rotation held as a unit quaternion; the default is no rotation. The constructor does not
// normalise, so values put together by hand should go through Normalized before they rotate
// anything.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion Identity() { return {}; }

  // Rotation by Euler angles in degrees, applied Z first, then X, then Y.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Rotation whose forward (Z) looks along `forward` with Y as close to `up` as possible. A zero
  // forward gives the identity.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // Turns at a steady rate as t advances, whereas Lerp is cheaper but runs slightly faster in the
  // middle of a wide turn.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  static float Angle(Quaternion a, Quaternion b);
  // For unit quaternions this is the cosine of half the angle between the rotations, negative when
  // the two lie on opposite halves of the sphere.
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // The conjugate equals the inverse only at unit length.
  static Quaternion Inverse(Quaternion q) { return q.Conjugate(); }

  // Euler angles in degrees, each in [0, 360), such that Euler(EulerAngles()) gives this rotation.
  Vector3 EulerAngles() const;
  Quaternion Conjugate() const { return {-x, -y, -z, w}; }
  Quaternion Normalized() const;
  // Applies o first: (a * b) * v equals a * (b * v). The order matters.
  Quaternion operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vector3 operator*(Vector3 v) const {
    // v' = v + 2w(q×v) + 2 q×(q×v)
    Vector3 q{x, y, z};
    // Two cross products take the place of a full q * v * conjugate product, which needs a unit
    // quaternion. For 90 degrees about Y and Forward, t is (1.414, 0, 0), and the sum (0, 0, 1) +
    // (1, 0, 0) + (0, 0, -1) is Right.
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
  }
  // Compares components, so q and -q differ here although they rotate alike; Angle gives 0 for
  // that pair.
  constexpr bool operator==(const Quaternion&) const = default;
};

// Column-major 4×4 matrix (m[column][row]), points as columns: p' = M · p.
struct Matrix4x4 {
  // The identity. The builders and the singular case of Inverse depend on this default.
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Scale(Vector3 s);
  static Matrix4x4 Rotate(Quaternion r);
  // Left-handed perspective projection (view space looks along +Z) into OpenGL clip space.
  static Matrix4x4 Perspective(float fovYDeg, float aspect, float nearPlane, float farPlane);
  static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);

  // Takes row first, the reverse of indexing m directly. Mixing the two up yields the transpose,
  // which for a rotation is its inverse.
  float& At(int row, int col) { return m[col][row]; }
  float At(int row, int col) const { return m[col][row]; }
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(Vector4 v) const;
  Vector3 MultiplyPoint(Vector3 p) const;     // with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;  // affine only
  Vector3 MultiplyVector(Vector3 v) const;
  Matrix4x4 Inverse() const;
  Matrix4x4 Transposed() const;
  // The translation column, which is where the matrix sends the origin when it is affine.
  Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }
  // Sixteen floats, column after column, the layout OpenGL expects. The pointer is valid while the
  // matrix exists, so do not keep one taken from a temporary.
  const float* Data() const { return &m[0][0]; }
};

// Channels normally run from 0 to 1, but the operators do not clamp, so sums and products can go
// beyond that. The default is opaque white, which leaves a colour unchanged when multiplied.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static Color Lerp(Color a, Color b, float t) {
    t = mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  // From 8-bit channels, as colour pickers and data lists write them.
  static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
    // 255 maps to 1 and 128 to about 0.502; numbers outside 0 to 255 are not clamped.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // Scales alpha as well, so dimming a colour this way also makes it more transparent.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr bool operator==(const Color&) const = default;
};

// Axis-aligned box.
struct Bounds {
  // A default box is a single point at the origin. Growing one from there keeps the origin inside,
  // so start from the first point instead.
  Vector3 center;
  Vector3 extents;  // half size
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.0f; }
  // Expects lo to be no greater than hi on each axis, else extents turn negative. (0, 0, 0) and
  // (4, 2, 2) give centre and extents of (2, 1, 1).
  static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  // Goes to corners and back to centre and extents, so the box grows just enough to include p.
  void Encapsulate(Vector3 p) { *this = FromMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
  void Encapsulate(const Bounds& b) { *this = FromMinMax(Vector3::Min(Min(), b.Min()), Vector3::Max(Max(), b.Max())); }
  bool Contains(Vector3 p) const {
    Vector3 lo = Min(), hi = Max();
    // Points on the faces count as inside.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  // Boxes overlap when their ranges meet on all three axes; touching faces count.
  bool Intersects(const Bounds& b) const {
    Vector3 a0 = Min(), a1 = Max(), b0 = b.Min(), b1 = b.Max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
  }
};

// A half-line from `origin` along `direction` (normalised on construction).
struct Ray {
  Vector3 origin;
  // Public, so a later assignment is not normalised, and GetPoint's distance is a true length only
  // while this is a unit vector.
  Vector3 direction = Vector3::Forward();
  Ray() = default;
  // A near-zero d leaves a zero direction, and GetPoint then returns the origin for finite
  // distances.
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  // Half-open: the edges at x and y belong to the rectangle, the far edges do not, so a point on
  // the border of two adjoining rectangles falls in just one. A zero or negative size contains
  // nothing.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

}  // namespace eng
