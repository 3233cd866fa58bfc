/*
 * Plays the clips of a small camera rig on the host's virtual clock and reads the result back from
 * the camera's transform. The fixture builds the rig from a prefab, so the default clip is already
 * running when a test body starts. From there the tests call Play, CrossFade or Stop, let frames
 * pass, and compare position, playing state and captured log text.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "tests/engine/anim/AnimScenes.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

/// A camera rig with the three camera clips: "Ready" holds the camera at z = 0, "ReadyToGame"
/// at z = 10 (both looping), "GameWin" moves it from y = 0 to y = 4 over 0.5 s, once.
constexpr const char* kRig = R"({
  "name": "CameraRig",
  "components": [{"type": "Animation", "m_PlayAutomatically": true,
    "m_Animation": {"name": "Ready", "loop": true, "curves": [
      {"path": "Camera", "property": "localPosition.z", "keys": [[0, 0], [1, 0]]}]},
    "m_Animations": [
      {"name": "ReadyToGame", "loop": true, "curves": [
        {"path": "Camera", "property": "localPosition.z", "keys": [[0, 10], [1, 10]]}]},
      {"name": "GameWin", "curves": [
        {"path": "Camera", "property": "localPosition.y", "interpolation": "linear",
         "keys": [[0, 0], [0.5, 4]]}]}]}],
  "children": [{"name": "Camera"}]})";

class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() {
        // The component types are registered before the prefab is instantiated, because the JSON
        // names its component by type string.
        RegisterCoreComponents();
        RegisterAnimComponents();
        AnimTests::AddAnimationSystem(host.runtime());
        rig = Instantiate(*Prefab::Parse(kRig, "Camera/rig"));
        camera = rig->transform()->Find("Camera");
        animation = rig->GetComponent<Animation>();
    }

    TestSupport::RuntimeHost host;
    GameObject* rig = nullptr;
    Transform* camera = nullptr;
    Animation* animation = nullptr;
};

TEST_F(AnimationTest, PlaysItsDefaultClipWhenShownAndStopsAtTheEndOfAOnceClip) {
    ASSERT_NE(animation, nullptr);
    // The default clip counts along with the two in m_Animations.
    EXPECT_EQ(animation->GetClipCount(), 3);
    EXPECT_TRUE(animation->IsPlaying("Ready"));
    host.Frames(1);
    ASSERT_TRUE(animation->Play("GameWin"));
    // Half of the 0.5 s clip, whose linear curve then stands at 4 * 0.5 = 2.
    host.Seconds(0.25);
    EXPECT_TRUE(animation->IsPlaying("GameWin"));
    EXPECT_FALSE(animation->IsPlaying("Ready"));
    EXPECT_NEAR(camera->localPosition().y, 2.f, 1e-3f);
    host.Seconds(0.5);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_FLOAT_EQ(camera->localPosition().y, 4.f);  // the last pose stays
    host.Frames(3);
    EXPECT_FLOAT_EQ(camera->localPosition().y, 4.f);

    // Played again it starts over; deactivated and shown again it plays its default clip.
    ASSERT_TRUE(animation->Play("GameWin"));
    host.Frames(1);
    // The clip climbs 4 in 0.5 s, or 8 a second, so the bound of 0.2 allows for a frame of up to
    // 0.025 s.
    EXPECT_LT(camera->localPosition().y, 0.2f);
    rig->SetActive(false);
    rig->SetActive(true);
    EXPECT_TRUE(animation->IsPlaying("Ready"));
}

TEST_F(AnimationTest, PlayLetsAPlayingClipRunOn) {
    host.Seconds(0.3);
    const float before = animation->time();
    EXPECT_NEAR(before, 0.3f, 1e-4f);
    EXPECT_TRUE(animation->Play());
    EXPECT_TRUE(animation->Play("Ready"));
    // Both calls report success yet leave the time alone: Play rewinds a clip that has ended, not
    // one that is running.
    EXPECT_FLOAT_EQ(animation->time(), before);
    EXPECT_FALSE(animation->Play("Dance"));
    EXPECT_TRUE(Log::CapturedContains("no clip 'Dance'", LogLevel::Warning));
    // A failed Play must not disturb the clip that was running.
    EXPECT_TRUE(animation->IsPlaying("Ready"));
}

TEST_F(AnimationTest, CrossFadeBlendsOverGameSeconds) {
    host.Frames(1);
    animation->CrossFade("ReadyToGame", 0.2f);
    EXPECT_TRUE(animation->IsPlaying("ReadyToGame"));
    host.Seconds(0.1);
    // Half of the 0.2 s fade is over: 0 * 0.5 + 10 * 0.5 = 5.
    EXPECT_NEAR(camera->localPosition().z, 5.f, 1e-3f);
    host.Seconds(0.1);
    EXPECT_NEAR(camera->localPosition().z, 10.f, 1e-4f);
    host.Frames(1);
    EXPECT_FLOAT_EQ(camera->localPosition().z, 10.f);

    // From a stopped player the fade starts from the pose that stands.
    animation->Stop();
    EXPECT_FALSE(animation->isPlaying());
    host.Frames(2);
    EXPECT_FLOAT_EQ(camera->localPosition().z, 10.f);
    animation->CrossFade("Ready", 0.2f);
    host.Seconds(0.1);
    // No clip was playing, so the blend runs from the standing z = 10 towards 0 and is at 5 half
    // way.
    EXPECT_NEAR(camera->localPosition().z, 5.f, 1e-3f);

    // A player without clips has no default to start, so Play returns false.
    Animation* empty = GameObject::Create("Bare")->AddComponent<Animation>();
    EXPECT_FALSE(empty->Play());
    EXPECT_FALSE(empty->isPlaying());
}

}  // namespace
