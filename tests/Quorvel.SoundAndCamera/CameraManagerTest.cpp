// The camera manager on a real camera, driven by the late updater of a headless runtime: the
// camera's pose is checked against the orbit it should take, and shakes by where a world
// point lands on screen.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel.SoundAndCamera/CameraManager.h"
#include "Quorvel.Utils/GameUpdater.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/support/RuntimeFixture.h"

using Engine::Vector2;
using Engine::Vector3;
using Quorvel::Common::CameraManager;
using Quorvel::Common::CameraParameter;
using Quorvel::Common::EarthQuakeData;
using Quorvel::Common::Ease;

namespace {

constexpr float kPi = 3.14159265358979f;

class CameraManagerTest : public ::testing::Test {
protected:
    CameraManagerTest() {
        Quorvel::Utils::GameUpdater::ResetForTests();
        Engine::Screen::SetSize(720, 1280);
        Engine::Random::InitState(7);
        cam = Engine::GameObject::Create("Camera")->AddComponent<Engine::Camera>();
        target = Engine::GameObject::Create("Hero")->transform();
        manager().Init(cam);
    }
    ~CameraManagerTest() override {
        CameraManager::ResetForTests();
        Quorvel::Utils::GameUpdater::ResetForTests();
    }

    static CameraManager& manager() { return CameraManager::instance(); }
    void Frames(int n) { host.Frames(n); }

    /// Where the camera should stand to look at `point` from the manager's current view.
    Vector3 OrbitPosition(const Vector3& point) const {
        const auto rot = Engine::Euler(manager().LookDown(), manager().RotY(), 0.f);
        return point - rot * Engine::Vectors::forward * manager().Distance();
    }
    void ExpectLooksAt(const Vector3& point, float tolerance = 1e-3f) const {
        EXPECT_LT(glm::distance(cam->transform()->position(), OrbitPosition(point)), tolerance)
            << "camera at " << cam->transform()->position().x << ", "
            << cam->transform()->position().y << ", " << cam->transform()->position().z;
    }
    /// The screen shift of the followed point from the screen's centre, pixels.
    Vector2 PictureShift() const {
        const Vector3 s = cam->WorldToScreenPoint(manager().TargetPos());
        return {s.x - 360.f, s.y - 640.f};
    }

    TestSupport::RuntimeHost host;
    Engine::Camera* cam = nullptr;
    Engine::Transform* target = nullptr;
};

TEST_F(CameraManagerTest, DefaultsSetTheViewOnlyOnceAndALockedCameraStaysOnItsTarget) {
    manager().SetDefaultValues(30.f, 40.f, 12.f, 50.f, 0.f, 0.f, 0.f);
    manager().SetDefaultValues(60.f, 10.f, 5.f, 70.f, 0.f, 0.f, 0.f);
    EXPECT_FLOAT_EQ(manager().RotY(), 30.f);
    EXPECT_FLOAT_EQ(manager().Distance(), 12.f);
    EXPECT_FLOAT_EQ(manager().DefaultRotY(), 60.f);
    EXPECT_FLOAT_EQ(manager().DefaultCamFovOrSize(), 70.f);

    // Nothing moves before a target is set.
    const Vector3 before = cam->transform()->position();
    Frames(3);
    EXPECT_EQ(cam->transform()->position(), before);

    target->SetPosition({2.f, 0.f, 5.f});
    manager().SetFollowTarget(target, {0.f, 1.f, 0.f});
    ExpectLooksAt({2.f, 1.f, 5.f});
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 50.f);
    const auto rot = Engine::Euler(40.f, 30.f, 0.f);
    EXPECT_LT(glm::distance(cam->transform()->forward(), rot * Engine::Vectors::forward), 1e-5f);
    EXPECT_EQ(manager().camera(), cam);
    EXPECT_EQ(manager().TargetOffset(), Vector3(0.f, 1.f, 0.f));

    for (int i = 1; i <= 5; ++i) {
        target->SetPosition({2.f, 0.f, 5.f + 3.f * float(i)});
        Frames(1);
        ExpectLooksAt({2.f, 1.f, 5.f + 3.f * float(i)});
    }
}

TEST_F(CameraManagerTest, APositiveFactorTrailsTheTargetAtAClampedSpeed) {
    manager().SetDefaultValues(0.f, 30.f, 10.f, 60.f, 2.f, 1.f, 5.f);
    manager().SetFollowTarget(target, Vector3(0.f));
    const float dt = 1.f / 60.f;

    // A gap of 10 asks for 20 units/s: clamped to 5.
    target->SetPosition({0.f, 0.f, 10.f});
    Frames(1);
    EXPECT_NEAR(manager().TargetPos().z, 5.f * dt, 1e-4f);
    ExpectLooksAt(manager().TargetPos());
    // Proportional in between: below a gap of 2.5 it closes at twice the gap per second.
    for (int i = 0; i < 200 && 10.f - manager().TargetPos().z > 1.5f; ++i) {
        Frames(1);
    }
    const float gap = 10.f - manager().TargetPos().z;
    ASSERT_LT(gap, 1.5f);
    ASSERT_GT(gap, 1.4f);
    Frames(1);
    EXPECT_NEAR(10.f - manager().TargetPos().z, gap - 2.f * gap * dt, 2e-3f);
    // The last stretch goes at the minimum speed and lands exactly on the target.
    Frames(120);
    EXPECT_EQ(manager().TargetPos(), Vector3(0.f, 0.f, 10.f));
    ExpectLooksAt({0.f, 0.f, 10.f});
}

TEST_F(CameraManagerTest, ATimedMoveArrivesWhereTheTargetWasThenFollowsIt) {
    manager().SetDefaultValues(0.f, 30.f, 10.f, 60.f, 0.f, 0.f, 0.f);
    manager().SetFollowTarget(target, Vector3(0.f));
    Engine::Transform* other = Engine::GameObject::Create("Other")->transform();
    other->SetPosition({12.f, 0.f, 0.f});

    manager().ChangeFollowTarget(other, {0.f, 2.f, 0.f}, 1.f);
    EXPECT_EQ(manager().FollowTarget().Get(), other);
    Frames(30);
    EXPECT_NEAR(manager().TargetPos().x, 6.f, 1e-3f);
    EXPECT_NEAR(manager().TargetPos().y, 1.f, 1e-3f);
    ExpectLooksAt(manager().TargetPos());
    // The target runs off meanwhile; the move still ends where it was when the move began...
    other->SetPosition({12.f, 0.f, 8.f});
    Frames(29);
    EXPECT_NEAR(manager().TargetPos().z, 0.f, 1e-4f);
    Frames(2);
    // ...and from then on the locked camera is on it again.
    Frames(1);
    EXPECT_EQ(manager().TargetPos(), Vector3(12.f, 2.f, 8.f));
    ExpectLooksAt({12.f, 2.f, 8.f});
}

TEST_F(CameraManagerTest, AMoveBySpeedChasesTheNewTargetAtUpToThatSpeed) {
    manager().SetDefaultValues(0.f, 30.f, 10.f, 60.f, 0.f, 0.f, 0.f);
    manager().SetFollowTarget(target, Vector3(0.f));
    Engine::Transform* other = Engine::GameObject::Create("Other")->transform();
    other->SetPosition({0.f, 0.f, 100.f});

    manager().MoveToAndChangeFollowTarget(other, Vector3(0.f), 10.f);
    Frames(60);
    EXPECT_NEAR(manager().TargetPos().z, 10.f, 0.01f);
    ExpectLooksAt(manager().TargetPos());
    // The chase follows the target while it moves, and arrives.
    other->SetPosition({0.f, 0.f, 30.f});
    Frames(180);
    EXPECT_EQ(manager().TargetPos(), Vector3(0.f, 0.f, 30.f));
}

TEST_F(CameraManagerTest, ViewChangesTurnTheShortWayAndResetViewGoesBackToTheDefaults) {
    manager().SetDefaultValues(0.f, 30.f, 10.f, 60.f, 0.f, 0.f, 0.f);
    manager().SetFollowTarget(target, Vector3(0.f));
    // The first change jumps, and the parameters go back to their pool.
    CameraParameter* first[] = {CameraParameter::Get(170.f, 1.f)->SetIsAngle(),
                                CameraParameter::Get(20.f, 1.f)->SetIsAngle(),
                                CameraParameter::Get(8.f, 1.f), CameraParameter::Get(45.f, 1.f)};
    const size_t pooled = CameraParameter::PooledCount();
    manager().ChangeView(first[0], first[1], first[2], first[3]);
    EXPECT_FLOAT_EQ(manager().RotY(), 170.f);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 45.f);
    EXPECT_EQ(CameraParameter::PooledCount(), pooled + 4);
    ExpectLooksAt(Vector3(0.f));

    struct Case {
        const char* name;
        bool isAngle;
        float halfway;  // yaw after half the time
    };
    const Case cases[] = {{"as an angle: 20 degrees through 180", true, 180.f},
                          {"as a plain value: 340 degrees through 0", false, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager().ChangeView(CameraParameter::Get(170.f, 0.f), nullptr, nullptr, nullptr);
        CameraParameter* yaw = CameraParameter::Get(-170.f, 1.f);
        if (c.isAngle) {
            yaw->SetIsAngle();
        }
        manager().ChangeView(yaw, nullptr, CameraParameter::Get(14.f, 1.f, Ease::eEaseType::QuadIn),
                             nullptr);
        Frames(30);
        EXPECT_NEAR(manager().RotY(), c.halfway, 1e-2f);
        EXPECT_NEAR(manager().Distance(), 8.f + 6.f * 0.25f, 1e-2f);
        ExpectLooksAt(Vector3(0.f));
        Frames(31);
        EXPECT_NEAR(std::fmod(manager().RotY() + 360.f, 360.f), 190.f, 1e-3f);
        EXPECT_FLOAT_EQ(manager().Distance(), 14.f);
        manager().ChangeView(nullptr, nullptr, CameraParameter::Get(8.f, 0.f), nullptr);
    }
    // A curve drives the change instead of the ease: this one overshoots to 2x halfway.
    Engine::AnimationCurve curve;
    curve.AddKey({0.f, 0.f, 0.f, 0.f});
    curve.AddKey({0.5f, 2.f, 0.f, 0.f});
    curve.AddKey({1.f, 1.f, 0.f, 0.f});
    manager().ChangeView(nullptr, nullptr, nullptr, CameraParameter::Get(55.f, 1.f, curve));
    Frames(30);
    EXPECT_NEAR(cam->fieldOfView(), 45.f + 2.f * 10.f, 0.05f);

    manager().ResetView(0.5f, Ease::eEaseType::Linear);
    Frames(31);
    EXPECT_NEAR(manager().RotY(), 0.f, 1e-3f);
    EXPECT_NEAR(manager().LookDown(), 30.f, 1e-3f);
    EXPECT_NEAR(manager().Distance(), 10.f, 1e-3f);
    EXPECT_NEAR(cam->fieldOfView(), 60.f, 1e-3f);
    ExpectLooksAt(Vector3(0.f));
}

TEST_F(CameraManagerTest, OffsetChangesMoveTheFollowedPoint) {
    manager().SetDefaultValues(0.f, 30.f, 10.f, 60.f, 0.f, 0.f, 0.f);
    target->SetPosition({1.f, 0.f, 1.f});
    manager().SetFollowTarget(target, Vector3(0.f));
    manager().ChangeOffset({0.f, 4.f, 0.f}, 1.f, Ease::eEaseType::Linear);
    Frames(30);
    EXPECT_NEAR(manager().TargetOffset().y, 2.f, 1e-3f);
    ExpectLooksAt({1.f, 2.f, 1.f});
    Frames(31);
    ExpectLooksAt({1.f, 4.f, 1.f});
    // A destroyed target leaves the offset alone as the followed point.
    Engine::DestroyImmediate(target->gameObject());
    Frames(1);
    ExpectLooksAt({0.f, 4.f, 0.f});
}

/// The picture's shift on every frame of a shake (pixels), and the frame it ended on.
struct ShakeTrace {
    std::vector<Vector2> shifts;
    int endedAfter = -1;
};

class CameraShakeTest : public CameraManagerTest {
protected:
    CameraShakeTest() {
        manager().SetDefaultValues(0.f, 20.f, 10.f, 60.f, 0.f, 0.f, 0.f);
        manager().SetFollowTarget(target, Vector3(0.f));
    }
    ShakeTrace Run(int frames) {
        ShakeTrace t;
        for (int i = 1; i <= frames; ++i) {
            Frames(1);
            t.shifts.push_back(PictureShift());
            if (t.endedAfter < 0 && !manager().IsShaking()) {
                t.endedAfter = i;
            }
        }
        return t;
    }
    /// Consecutive distinct shifts (runs of equal frames collapsed).
    static std::vector<Vector2> Steps(const ShakeTrace& t) {
        std::vector<Vector2> steps;
        for (const Vector2& s : t.shifts) {
            if (steps.empty() || glm::distance(steps.back(), s) > 0.01f) {
                steps.push_back(s);
            }
        }
        return steps;
    }
};

TEST_F(CameraShakeTest, AHardShakeJumpsByTheAmplitudeInHalfPeriodsAndEndsCentred) {
    ASSERT_LT(glm::length(PictureShift()), 1e-3f);
    // 1 s at 5 Hz: ten half periods of 0.1 s; amplitude 10 is a tenth of the 720 px side.
    manager().EarthQuake({true, 1.f, 5.f, 0.f, 10.f});
    EXPECT_TRUE(manager().IsShaking());
    const ShakeTrace t = Run(70);
    EXPECT_EQ(t.endedAfter, 60);
    std::vector<Vector2> steps = Steps(t);
    ASSERT_EQ(steps.size(), 10u);
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // The fixed direction flips by pi each half period: left, right, left, ...
        EXPECT_NEAR(steps[i].x, i % 2 == 0 ? -72.f : 72.f, 0.05f);
        EXPECT_NEAR(steps[i].y, 0.f, 0.05f);
    }
    // The last half period brings the picture back to the centre, and the shake lets go of
    // the projection.
    EXPECT_LT(glm::length(steps.back()), 1e-3f);
    EXPECT_GT(glm::length(t.shifts[53]), 70.f);
    EXPECT_LT(glm::length(t.shifts[54]), 1e-3f);
    EXPECT_EQ(cam->projectionOffset(), Vector2(0.f));
    // Each step holds for its half period of six frames.
    EXPECT_LT(glm::distance(t.shifts[0], t.shifts[5]), 1e-3f);
    EXPECT_GT(glm::distance(t.shifts[5], t.shifts[6]), 100.f);
}

TEST_F(CameraShakeTest, ASoftShakeEasesBetweenItsStepsAndSettles) {
    manager().EarthQuake({false, 1.f, 5.f, 0.f, 10.f});
    const ShakeTrace t = Run(70);
    EXPECT_EQ(t.endedAfter, 60);
    float largest = 0.f, largestJump = 0.f;
    for (size_t i = 0; i < t.shifts.size(); ++i) {
        largest = std::max(largest, std::abs(t.shifts[i].x));
        if (i > 0) {
            largestJump = std::max(largestJump, glm::distance(t.shifts[i], t.shifts[i - 1]));
        }
    }
    EXPECT_LE(largest, 72.05f);
    EXPECT_GT(largest, 60.f);
    // A sine ease across 144 px in six frames never moves more than about 38 px in one.
    EXPECT_LT(largestJump, 40.f);
    EXPECT_LT(glm::length(t.shifts[59]), 1e-3f);
    EXPECT_EQ(cam->projectionOffset(), Vector2(0.f));
}

TEST_F(CameraShakeTest, RandomPresetsTurnByTwoToFourSixthsOfATurnAndKeepTheFirstSavedOffset) {
    // An offset someone else set stays under the shake and is what comes back at its end.
    cam->SetProjectionOffset({0.1f, 0.f});
    const Vector2 base = PictureShift();
    manager().EarthQuake(EarthQuakeData::EarthQuakeWeak(true, 0.4f, 2.5f));
    Frames(5);
    // A second shake replaces the first's parameters, never saving the shaken offset.
    manager().EarthQuake(EarthQuakeData::EarthQuakeStrong(true, 1.f, 5.f));
    const ShakeTrace t = Run(70);
    EXPECT_EQ(t.endedAfter, 60);
    std::vector<Vector2> steps = Steps(t);
    ASSERT_EQ(steps.size(), 10u);
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(glm::length(steps[i] - base), 72.f, 0.1f);
        if (i > 0) {
            const Vector2 a = steps[i - 1] - base, b = steps[i] - base;
            const float turn = std::acos(std::clamp(glm::dot(a, b) / (72.f * 72.f), -1.f, 1.f));
            EXPECT_GE(turn, 2.f * kPi / 3.f - 1e-3f);  // 2..4 sixths of a turn, folded
        }
    }
    EXPECT_EQ(cam->projectionOffset(), Vector2(0.1f, 0.f));
}

TEST_F(CameraShakeTest, AShakeRunsOnScaledTime) {
    manager().EarthQuake({true, 0.5f, 5.f, 0.f, 10.f});
    Engine::Time::SetTimeScale(0.f);
    Frames(60);
    EXPECT_TRUE(manager().IsShaking());
    Engine::Time::SetTimeScale(1.f);
    Frames(31);
    EXPECT_FALSE(manager().IsShaking());
}

}  // namespace
