/*
 * Checks animation clips from three sides: curves set in code and sampled onto objects, curves
 * parsed from content, and clips held by animator states in a template. Sampling is tested at key
 * times, where the expected value is known without evaluating the curve between keys. The content
 * tests pair a good document with a table of bad ones, and each bad one must raise a ContentError
 * naming the field at fault. The template test writes temporary assets and registers the component
 * types before it loads a prefab and compares two clones.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderComponents.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped.
// For unit quaternions the result is the cosine of half the angle between them; with the default
// tolerance, rotations up to about half a degree apart still pass.
bool SameRotation(const Quaternion& a, const Quaternion& b, float tolerance = 1e-5f) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.f) < tolerance;
}

TEST(AnimationClipTest, SamplingAtAKeyGivesTheKeysValue) {
    TestSupport::RuntimeHost host;
    GameObject* root = GameObject::Create("Rig");
    auto material = std::make_shared<Material>(Shader::Unlit(), "Shared");
    material->SetColor({0.2f, 0.4f, 0.6f, 1.f});
    GameObject* arm = CreatePrimitive(PrimitiveType::Box, "Arm", material, root->transform());
    // The x of 0.5 has no curve, so it must survive each sampling below.
    arm->transform()->SetLocalPosition({0.5f, 0.25f, 0.f});

    // Keys at 0, 0.4 and 1 with slopes that pull the curve away from the straight lines
    // between them, so only an exact hit on a key gives the key's value.
    auto curve = [](float a, float b, float c) {
        return AnimationCurve{Keyframe(0.f, a, 0.f, 3.f), Keyframe(0.4f, b, -2.f, 5.f),
                              Keyframe(1.f, c, 1.f, 0.f)};
    };
    AnimationClip clip("pose");
    clip.SetCurve("Arm", "localPosition.y", curve(1.f, 3.f, 2.f));
    clip.SetCurve("Arm", "localEulerAngles.z", curve(0.f, 90.f, 45.f));
    clip.SetCurve("Arm", "localScale.x", curve(1.f, 2.f, 0.5f));
    clip.SetCurve("Arm", "material._Color.g", curve(0.f, 1.f, 0.5f));
    // The keys are the sine and cosine of half the turn about y: (0, 1) is 0 degrees, (0.7071,
    // 0.7071) is 90 and (1, 0) is 180. The empty path addresses the object being sampled.
    clip.SetCurve("", "localRotation.y", curve(0.f, 0.70710678f, 1.f));
    clip.SetCurve("", "localRotation.w", curve(1.f, 0.70710678f, 0.f));
    // No length was set, so it follows from the last key, at 1 s.
    EXPECT_FLOAT_EQ(clip.length(), 1.f);

    struct Case {
        float time;
        float y, angle, scale, green;
        Quaternion rootRotation;
    };
    const Case cases[] = {
        {0.f, 1.f, 0.f, 1.f, 0.f, kIdentityRotation},
        {0.4f, 3.f, 90.f, 2.f, 1.f, AngleAxis(90.f, Vectors::up)},
        {1.f, 2.f, 45.f, 0.5f, 0.5f, AngleAxis(180.f, Vectors::up)},
        {3.f, 2.f, 45.f, 0.5f, 0.5f, AngleAxis(180.f, Vectors::up)},  // held after the end
    };
    // Keep the renderer rather than its material: sampling the colour curve moves it to a copy, so
    // the loop asks for the material again after each sample.
    auto* renderer = arm->GetComponent<MeshRenderer>();
    for (const Case& c : cases) {
        clip.SampleAnimation(*root, c.time);
        const Transform* t = arm->transform();
        EXPECT_FLOAT_EQ(t->localPosition().y, c.y) << c.time;
        EXPECT_FLOAT_EQ(t->localPosition().x, 0.5f) << "unanimated component kept";
        EXPECT_TRUE(SameRotation(t->localRotation(), Euler(0.f, 0.f, c.angle))) << c.time;
        EXPECT_FLOAT_EQ(t->localScale().x, c.scale) << c.time;
        EXPECT_FLOAT_EQ(t->localScale().y, 1.f);
        EXPECT_FLOAT_EQ(renderer->sharedMaterial()->color().g, c.green) << c.time;
        EXPECT_FLOAT_EQ(renderer->sharedMaterial()->color().b, 0.6f);
        EXPECT_TRUE(SameRotation(root->transform()->localRotation(), c.rootRotation)) << c.time;
    }
    // The colour went to the renderer's own copy; the shared material is untouched.
    EXPECT_NE(renderer->sharedMaterial(), material);
    // Still the green it was created with, though the curve wrote 0, 1 and 0.5 to the copy.
    EXPECT_FLOAT_EQ(material->color().g, 0.4f);

    // A looping clip wraps, backwards too.
    clip.SetLooping(true);
    // With a length of 1 s, the times 1.4, -0.6 and 2.4 all wrap to 0.4, the key whose value is 3.
    // Wrapping can leave a small rounding error and the curve is steep there, so the comparison
    // has a margin.
    for (float t : {1.4f, -0.6f, 2.4f}) {
        clip.SampleAnimation(*root, t);
        EXPECT_NEAR(arm->transform()->localPosition().y, 3.f, 1e-5f) << t;
    }
    // A component that does not exist is refused when the curve is set, before any sampling.
    EXPECT_THROW(clip.SetCurve("Arm", "localPosition.q", curve(0, 0, 0)), ArgumentError);
}

TEST(AnimationClipTest, ContentFormsBuildCurvesAndFaultsNameTheField) {
    auto clip = AnimationClip::Parse(R"({
      "name": "walk", "length": 1, "loop": true,
      "curves": [
        {"path": "Leg", "property": "localEulerAngles",
         "keys": [[0, 30, 0, 10], [0.25, 0, 0, 0], [0.5, -30, 0, -10], [1, 30, 0, 10]]},
        {"path": "Leg", "property": "localPosition.y", "interpolation": "linear",
         "keys": [[0, 0], [0.5, 1], [1, 0]]},
        {"path": "", "property": "material._Color.a",
         "curve": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}}
      ]})",
                                     "Animations/walk");
    // "localEulerAngles" splits into one curve for each of x, y and z; with the position and
    // colour curves that makes five.
    ASSERT_EQ(clip->curves().size(), 5u);
    EXPECT_EQ(clip->name(), "walk");
    EXPECT_TRUE(clip->isLooping());
    const AnimationCurve* x = nullptr;
    const AnimationCurve* y = nullptr;
    // Finds curves by property, so the test does not depend on their order. The pointers lead into
    // the clip's own list and hold while the clip is alive and unchanged.
    for (const auto& c : clip->curves()) {
        x = c.property == "localEulerAngles.x" ? &c.curve : x;
        y = c.property == "localPosition.y" ? &c.curve : y;
    }
    ASSERT_TRUE(x && y);
    EXPECT_FLOAT_EQ(x->Evaluate(0.5f), -30.f);
    EXPECT_FLOAT_EQ(y->Evaluate(0.25f), 0.5f);  // linear half way
    // Smooth keys take their slope from their neighbours; in a loop the seam counts as one
    // key between the last but one (-30 at 0.5) and the second (0 at 1.25): 30 / 0.75.
    EXPECT_FLOAT_EQ(x->keys()[1].outTangent, -120.f);  // (-30 - 30) / 0.5
    // Equal slopes on both sides of the key let the curve pass through it without a kink.
    EXPECT_FLOAT_EQ(x->keys()[1].inTangent, -120.f);
    EXPECT_FLOAT_EQ(x->keys().front().outTangent, 40.f);
    EXPECT_FLOAT_EQ(x->keys().back().inTangent, 40.f);

    struct Bad {
        const char* curves;
        const char* where;
    };
    // A fault inside one entry is reported with its index, and for keys with the key's index too:
    // [0, 1, 2] is a time with two values where a vector needs three, and a repeated time is
    // blamed on the second key. The last two cases are conflicts between entries, Euler angles
    // against a quaternion on one object and "localScale.x" against the whole "localScale", so the
    // error names the list itself.
    const Bad bad[] = {
        {R"([{"path": "A", "property": "localPosition.q", "keys": [[0, 1]]}])",
         "curves[0].property"},
        {R"([{"path": "A", "property": "localPosition", "keys": [[0, 1, 2]]}])",
         "curves[0].keys[0]"},
        {R"([{"path": "A", "property": "localScale", "curve": {"keys": []}}])", "curves[0].curve"},
        {R"([{"property": "localPosition.x", "keys": [[0, 1], [0, 2]]}])", "curves[0].keys[1]"},
        {R"([{"property": "localPosition.x", "keys": [[0, 1]], "smoothing": 1}])",
         "curves[0].smoothing"},
        {R"([{"property": "localPosition.x"}])", "curves[0]"},
        {R"([{"path": "A", "property": "localEulerAngles.x", "keys": [[0, 1]]},
             {"path": "A", "property": "localRotation.w", "keys": [[0, 1]]}])",
         "curves"},
        {R"([{"path": "A", "property": "localScale.x", "keys": [[0, 1]]},
             {"path": "A", "property": "localScale", "keys": [[0, 1, 1, 1]]}])",
         "curves"},
    };
    for (const Bad& b : bad) {
        try {
            // Wraps the fragment into a whole document. The line after it is reached just when
            // parsing succeeded, which is the failure here.
            AnimationClip::Parse(std::string(R"({"curves": )") + b.curves + "}", "Animations/bad");
            ADD_FAILURE() << "loaded: " << b.curves;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.field(), b.where) << e.what();
            EXPECT_EQ(e.file(), "Animations/bad");
        }
    }
}

TEST(AnimationClipTest, TemplatesCarryStatesWhoseClipsClonesShare) {
    // Templates name their components by type, so the types must be registered before one is
    // parsed.
    RegisterCoreComponents();
    RegisterRenderComponents();
    RegisterAnimComponents();
    TestSupport::TempAssets assets;
    TestSupport::RuntimeHost host;
    assets.Write("Animations/Test/run.json", R"({"loop": true, "curves": [
        {"path": "Body", "property": "localPosition.y", "keys": [[0, 0], [0.5, 1], [1, 0]]}]})");
    // The default is the second state on purpose of the check below: falling back to the first
    // would give "run". The two states also cover both ways to supply a clip, a resource path and
    // an inline object.
    assets.Write("character/blocky.json", R"({
      "name": "Blocky",
      "components": [{"type": "Animator", "m_DefaultState": "dance", "m_Speed": 2,
        "m_UpdateMode": "UnscaledTime",
        "m_States": [
          {"name": "run", "clip": "Animations/Test/run"},
          {"name": "dance", "speed": 0.5, "clip": {"name": "dance", "length": 2, "curves": [
             {"path": "Body", "property": "localEulerAngles.y", "keys": [[0, 0], [2, 90]]}]}}]}],
      "children": [{"name": "Body"}]})");
    auto prefab = Resources::Load<Prefab>("character/blocky");
    ASSERT_TRUE(prefab);
    GameObject* a = Instantiate(*prefab);
    GameObject* b = Instantiate(*prefab);
    auto* animA = a->GetComponent<Animator>();
    auto* animB = b->GetComponent<Animator>();
    ASSERT_TRUE(animA && animB);
    ASSERT_EQ(animA->states().size(), 2u);
    EXPECT_EQ(animA->states()[0].clip->name(), "run");  // named after its file
    // Clones point at the same clip objects, for the inline clip as well as the one from a file,
    // so editing a clip through one animator would change the other.
    EXPECT_EQ(animA->states()[0].clip, animB->states()[0].clip);
    EXPECT_EQ(animA->states()[1].clip, animB->states()[1].clip);
    // Loading the path again returns the very same object, not an equal copy.
    EXPECT_EQ(animA->states()[0].clip, Resources::Load<AnimationClip>("Animations/Test/run"));
    // The state's speed and the animator's are kept apart: 0.5 and 2 are read back as written, not
    // multiplied.
    EXPECT_FLOAT_EQ(animA->states()[1].speed, 0.5f);
    EXPECT_FLOAT_EQ(animA->speed(), 2.f);
    EXPECT_EQ(animA->updateMode(), AnimatorUpdateMode::UnscaledTime);
    // The default state is current right after instantiation, with no frame run.
    EXPECT_TRUE(animA->GetCurrentAnimatorStateInfo(0).IsName("dance"));

    struct Bad {
        const char* component;
        const char* field;
    };
    // Expected fields start with the component type. A duplicate state name is blamed on the
    // second entry, and a default must be among the listed states. In the last case an inline clip
    // has no name, and there is no file to take one from.
    const Bad bad[] = {
        {R"({"type": "Animator", "m_States": [{"name": "a"}, {"name": "a"}]})",
         "Animator.m_States[1]"},
        {R"({"type": "Animator", "m_States": [{"clip": null}]})", "Animator.m_States[0]"},
        {R"({"type": "Animator", "m_States": [{"name": "a"}], "m_DefaultState": "b"})",
         "Animator.m_DefaultState"},
        {R"({"type": "Animator", "m_States": [{"name": "a", "clip": "Animations/none"}]})",
         "Animator.m_States[0].clip"},
        {R"({"type": "Animator", "m_UpdateMode": "Sometimes"})", "Animator.m_UpdateMode"},
        {R"({"type": "Animation", "m_Animations": [{"length": 1}]})", "Animation.m_Animations[0]"},
    };
    for (const Bad& c : bad) {
        try {
            Prefab::Parse(std::string(R"({"name": "X", "components": [)") + c.component + "]}",
                          "character/bad");
            ADD_FAILURE() << "loaded: " << c.component;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.field(), c.field) << e.what();
        }
    }
}

}  // namespace
