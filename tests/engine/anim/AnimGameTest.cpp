// The game's own wiring: its component types and subsystems animate content as loaded.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

TEST(AnimGameTest, TheGameAnimatesAHeroTemplateWithItsEffects) {
    TestSupport::TempAssets assets;
    // Body is moved by "run_fast", the first state, until the test switches to "dance"; Trail and
    // Aura need no clip, since their components work by themselves once frames run.
    assets.Write("character/test_hero.json", R"({
      "name": "TestHero",
      "components": [{"type": "Animator", "m_States": [
        {"name": "run_fast", "clip": {"loop": true, "length": 0.5, "curves": [
          {"path": "Body", "property": "localPosition.y", "interpolation": "linear",
           "keys": [[0, 0], [0.25, 1], [0.5, 0]]}]}},
        {"name": "dance", "clip": {"loop": true, "length": 1, "curves": [
          {"path": "Body", "property": "localEulerAngles.y", "keys": [[0, 0], [1, 360]]}]}}]}],
      "children": [
        {"name": "Body", "components": [{"type": "MeshFilter", "m_Mesh": "Primitives/Box"},
                                        {"type": "MeshRenderer"}]},
        {"name": "Trail", "components": [{"type": "TrailRenderer", "m_Time": 0.3}]},
        {"name": "Aura", "components": [{"type": "ParticleSystem", "m_RateOverTime": 40,
                                          "m_StartLifetime": 0.5}]}]})");
    TestSupport::GameHarness::Options options;
    options.boot = false;
    TestSupport::GameHarness game(options);
    auto prefab = Resources::Load<Prefab>("character/test_hero");
    ASSERT_TRUE(prefab);
    GameObject* hero = Instantiate(*prefab);
    auto* animator = hero->GetComponent<Animator>();
    Transform* body = hero->transform()->Find("Body");

    // Six frames of 1/60 s reach 0.1 s into the linear rise from 0 to 1 over 0.25 s, so the height
    // is 0.1 / 0.25 = 0.4.
    game.Frames(6);
    EXPECT_NEAR(body->localPosition().y, 0.4f, 1e-3f);
    // Play takes a fraction of the clip, not seconds. "dance" lasts 1 s, so one frame adds 1/60 to
    // that fraction: 0.25 becomes about 0.267.
    animator->Play("dance", 0, 0.25f);
    game.Frames(1);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f + 1.f / 60.f, 1e-4f);
    // The hero has to move for the trail to gain points. At 60 frames a second a trail time of 0.3
    // s spans about 18 frames, well over the 10 points asked for below.
    for (int i = 0; i < 30; ++i) {
        hero->transform()->Translate(0.f, 0.f, 0.2f, Space::World);
        game.Frames(1);
    }
    EXPECT_GT(hero->transform()
                  ->Find("Trail")
                  ->gameObject()
                  ->GetComponent<TrailRenderer>()
                  ->positionCount(),
              10);
    // A rate of 40 a second with lives of 0.5 s settles at 40 * 0.5 = 20 particles. The 37 frames
    // run so far are about 0.62 s, longer than one life, so births and deaths already balance; the
    // margin of 1 allows for a particle on the boundary.
    EXPECT_NEAR(hero->transform()
                    ->Find("Aura")
                    ->gameObject()
                    ->GetComponent<ParticleSystem>()
                    ->particleCount(),
                20, 1);
}

}  // namespace
