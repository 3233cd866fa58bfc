/*
 * Checks the rotation and bounds helpers on cases small enough to work out by hand, with forward
 * as +z and angles in degrees.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace Engine;

namespace {

TEST(MathTest, EulerTurnsZThenXThenYAndReadsBack) {
    const Vector3 f = Euler(0, 90, 0) * Vectors::forward;
    EXPECT_NEAR(f.x, 1.f, 1e-5f);
    EXPECT_NEAR(f.z, 0.f, 1e-5f);
    const Vector3 u = Euler(90, 0, 0) * Vectors::forward;  // pitching down by 90 degrees
    EXPECT_NEAR(u.y, -1.f, 1e-5f);
    for (const Vector3 e : {Vector3(10, 20, 30), Vector3(350, 5, 0), Vector3(45, 270, 180),
                            Vector3(0, 0, 0)}) {
        const Quaternion q = Euler(e);
        const Quaternion back = Euler(EulerAngles(q));
        // Compares the rotations, not the angles, since different triples can describe the same
        // turn: 350 and -10 degrees are equal.
        EXPECT_LT(Angle(q, back), 1e-2f) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(MathTest, LookRotationFacesTheDirection) {
    // The direction has length 1.414, so the result also shows that it need not be normalised.
    const Quaternion q = LookRotation({1, 0, 1});
    const Vector3 f = q * Vectors::forward;
    EXPECT_NEAR(f.x, 0.70710678f, 1e-5f);
    EXPECT_NEAR(f.z, 0.70710678f, 1e-5f);
    EXPECT_NEAR((q * Vectors::up).y, 1.f, 1e-5f);
}

TEST(MathTest, TransformedBoundsHoldTheRotatedBox) {
    const Bounds unit({0, 0, 0}, {2, 2, 2});
    const Matrix4x4 m = glm::translate(Matrix4x4(1.f), Vector3(5, 0, 0)) *
                        glm::mat4_cast(Euler(0, 45, 0));
    const Bounds b = Bounds::Transformed(unit, m);
    EXPECT_NEAR(b.center.x, 5.f, 1e-5f);
    // Half sizes of 1 turned by 45 degrees about y reach cos 45 + sin 45 = 1.414 along x; y is
    // unchanged.
    EXPECT_NEAR(b.extents.x, 1.41421356f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.f, 1e-5f);
}

}  // namespace
