/*
 * Builds and reads rotations, steps and compares numbers, and handles axis-aligned boxes. Angles
 * come in and go out as degrees and are turned into radians only for glm. Euler and EulerAngles
 * must keep the same axis order, since one undoes the other. Boxes are stored as centre and half
 * sizes, so growing one goes through its corners and back.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Quaternion Euler(float x, float y, float z) {
    const Quaternion qx = glm::angleAxis(glm::radians(x), Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(glm::radians(y), Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(glm::radians(z), Vector3(0, 0, 1));
    // The rightmost factor acts first on a vector, so the turn about z comes first and the one
    // about y last.
    return qy * qx * qz;
}

Quaternion Euler(const Vector3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
    if (r < 0.f) {
        r += 360.f;
    }
    // A tiny negative such as -1e-6 plus 360 rounds to exactly 360, which must become 0 to stay
    // below the limit.
    if (r >= 360.f) {
        r -= 360.f;
    }
    return r;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& qIn) {
    const Quaternion q = glm::normalize(qIn);
    // Matrix of q = Ry * Rx * Rz; read x from m[2][1] = -sin(x) (column-major: m[col][row]).
    const glm::mat3 m = glm::mat3_cast(q);
    // Rounding can push the value just past 1, where asin would give NaN.
    const float sx = std::clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // Within about 0.8 degrees of straight up or down, y and z turn about nearly the same
        // axis, so z can be fixed at 0.
        z = 0.f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upwards) {
    if (glm::length(forwardIn) < 1e-6f) {
        return kIdentityRotation;
    }
    const Vector3 f = glm::normalize(forwardIn);
    Vector3 r = glm::cross(upwards, f);
    // `upwards` is zero or parallel to the view direction, so another axis is used: y, or x when
    // the view itself is nearly along y.
    if (glm::length(r) < 1e-6f) {
        r = glm::cross(std::abs(f.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. A quarter
    // turn against identity gives 0.7071, whose acos is 45 degrees, doubled to 90.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return glm::degrees(2.f * std::acos(d));
}

float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

float InverseLerp(float a, float b, float v) {
    // Also works for falling ranges: from 20 to 10, the value 15 gives -5 / -10 = 0.5. An empty
    // range gives 0.
    return a != b ? Clamp01((v - a) / (b - a)) : 0.f;
}

float MoveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target prevents overshoot: towards 10 in steps of 3, 9 becomes 10,
    // not 12.
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDistanceDelta || len == 0.f) {
        return target;
    }
    return current + d / len * maxDistanceDelta;
}

bool Approximately(float a, float b) {
    // The tolerance grows with the values, about 0.001 near 1000, and has a small floor so that
    // numbers close to zero can still match.
    return std::abs(b - a) <
           std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1.1920929e-7f * 8.f);
}

// Expects `mn` not above `mx` on each axis; otherwise the extents turn negative.
void Bounds::SetMinMax(const Vector3& mn, const Vector3& mx) {
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
}

// A default box is a point at the origin, not an empty box, so growing one keeps the origin
// inside.
void Bounds::Encapsulate(const Vector3& point) {
    SetMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 mn = min(), mx = max();
    return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y &&
           p.z <= mx.z;
}

// Boxes that only touch count as intersecting.
bool Bounds::Intersects(const Bounds& o) const {
    const Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z &&
           a1.z >= b0.z;
}

Bounds Bounds::Transformed(const Bounds& local, const Matrix4x4& m) {
    // Arvo's method: the new extents are |M| times the old ones.
    const Vector3 c = Vector3(m * Vector4(local.center, 1.f));
    Vector3 e(0.f);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The absolute values keep a turned axis from shrinking the box: a quarter turn about
            // y takes extents (1, 2, 3) to (3, 2, 1).
            e[i] += std::abs(m[j][i]) * local.extents[j];
        }
    }
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

}  // namespace Engine
