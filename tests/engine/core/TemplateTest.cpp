/*
 * Checks how JSON templates and scenes become live objects. Prefab::Parse builds a prototype tree
 * whose component fields are filled through the ComponentRegistry, and Instantiate copies that
 * tree into the running world with its internal references pointed at the copy. Further tests
 * cover content errors, nesting limits, templates nested in templates and the change from one
 * scene to another. The component types must be registered before JSON is parsed, which SetUp does
 * for each test; files read through Resources or the scene manager are written to temporary assets
 * first.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempAssets.h"

using namespace Engine;
using CoreTests::Calls;

namespace {

/// A component with one field of each kind content uses.
struct Sample : Behaviour {
    int m_HP = 0;
    float m_Length = 0.f;
    std::string m_Name;
    // JSON null leaves this without a value, while "" gives it an empty string.
    std::optional<std::string> m_Shield;
    Vector3 m_Offset{0.f};
    std::vector<int> m_LifeEvents;
    // In JSON the three references are written as object paths; a reference to a component type
    // finds that component on the object at the path.
    Ref<GameObject> m_BaseAppearance;
    Ref<Transform> m_Muzzle;
    Ref<Sample> m_Partner;
    // Tells a prototype, whose count stays 0, from an instantiated clone, whose count is 1.
    int awakes = 0;
    void Awake() override { ++awakes; }
};

/// A transform subtype with a field of its own, as a UI rectangle is.
struct TaggedTransform : Transform {
    int m_Tag = 0;
    int m_Other = 0;
};

// The names given to Field are the keys that JSON uses; a key that is not registered is a content
// error. SetUp calls this before each test, so in one process the same names are registered
// repeatedly.
void RegisterSample() {
    ComponentRegistry::Instance()
        .Register<TaggedTransform>("TaggedTransform")
        .Field("m_Tag", &TaggedTransform::m_Tag)
        .Field("m_Other", &TaggedTransform::m_Other);
    ComponentRegistry::Instance()
        .Register<Sample>("Sample")
        .Field("m_HP", &Sample::m_HP)
        .Field("m_Length", &Sample::m_Length)
        .Field("m_Name", &Sample::m_Name)
        .Field("m_Shield", &Sample::m_Shield)
        .Field("m_Offset", &Sample::m_Offset)
        .Field("m_LifeEvents", &Sample::m_LifeEvents)
        .Field("m_BaseAppearance", &Sample::m_BaseAppearance)
        .Field("m_Muzzle", &Sample::m_Muzzle)
        .Field("m_Partner", &Sample::m_Partner);
    ComponentRegistry::Instance().Register<CoreTests::Recorder>("Recorder");
}

// Paths start at the object that holds the component: "Body/Base" goes down from Hero and ".."
// goes from Gun up to Hero, so the two Samples are each other's partner. Hero's references name
// children that come later in the text, so they can be resolved only once the tree below exists.
const char* kHero = R"({
  "name": "Hero", "layer": 10,
  "transform": {"position": [0, 1, 2], "rotation": [0, 90, 0]},
  "components": [{"type": "Sample", "m_HP": 5, "m_Length": 2.5, "m_Name": "hero",
                  "m_Shield": null, "m_Offset": [1, 2, 3], "m_LifeEvents": [4, 2, 0],
                  "m_BaseAppearance": "Body/Base", "m_Muzzle": "Gun",
                  "m_Partner": "Gun"}],
  "children": [
    {"name": "Body", "children": [{"name": "Base", "active": false}]},
    {"name": "Gun", "components": [{"type": "Sample", "m_Shield": "", "m_Partner": ".."}]}
  ]
})";

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSample();
        // The list of recorded calls is shared between tests, so entries from an earlier one would
        // spoil comparisons.
        Calls().clear();
    }
    // Declared before the host, so the asset files exist before the runtime starts and go away
    // after it has been destroyed.
    TestSupport::TempAssets assets;
    TestSupport::RuntimeHost host;
};

TEST_F(TemplateTest, ReadsFieldsAndKeepsNullAndEmptyStringsApart) {
    auto prefab = Prefab::Parse(kHero, "character/hero");
    const Sample* s = prefab->root()->GetComponent<Sample>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_HP, 5);
    EXPECT_FLOAT_EQ(s->m_Length, 2.5f);
    EXPECT_EQ(s->m_LifeEvents, (std::vector<int>{4, 2, 0}));
    EXPECT_FALSE(s->m_Shield.has_value());
    // Gun gives "" where Hero gives null, so the pair shows that the two are read differently.
    const Sample* gun = prefab->root()->transform()->Find("Gun")->GetComponent<Sample>();
    ASSERT_TRUE(gun->m_Shield.has_value());
    EXPECT_EQ(*gun->m_Shield, "");
    EXPECT_EQ(prefab->root()->layer(), 10);
    EXPECT_EQ(s->m_BaseAppearance.Get(),
              prefab->root()->transform()->Find("Body/Base")->gameObject());
    // The path ".." names the parent object, and the field's type then picks the Sample on it.
    EXPECT_EQ(gun->m_Partner.Get(), s);
    EXPECT_EQ(s->awakes, 0);  // a template's prototype never runs
}

TEST_F(TemplateTest, InstantiateRemapsInternalReferencesToTheClone) {
    auto prefab = Prefab::Parse(kHero, "character/hero");
    // The position passed in replaces the template's own (0, 1, 2), which is why x is 5 below.
    GameObject* clone = Instantiate(*prefab, Vector3(5, 0, 0), kIdentityRotation);
    const Sample* s = clone->GetComponent<Sample>();
    // Each reference is compared with the object found by path inside the clone; a plain copy of
    // the fields would still point into the prototype.
    EXPECT_EQ(s->m_BaseAppearance.Get(), clone->transform()->Find("Body/Base")->gameObject());
    EXPECT_EQ(s->m_Muzzle.Get(), clone->transform()->Find("Gun"));
    EXPECT_EQ(s->m_Partner.Get(), clone->transform()->Find("Gun")->GetComponent<Sample>());
    EXPECT_EQ(clone->transform()->Find("Gun")->GetComponent<Sample>()->m_Partner.Get(), s);
    EXPECT_EQ(s->m_LifeEvents, (std::vector<int>{4, 2, 0}));
    // Instantiating wakes the root's component once, even though one of its descendants is
    // inactive.
    EXPECT_EQ(s->awakes, 1);
    EXPECT_FALSE(clone->transform()->Find("Body/Base")->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(clone->transform()->position().x, 5.f);

    // A second clone of the live object points into itself, not into the first clone.
    GameObject* again = Instantiate(*clone);
    EXPECT_EQ(again->GetComponent<Sample>()->m_Muzzle.Get(), again->transform()->Find("Gun"));
}

// Messages read as template name, object path, field, reason. Text that fails while still being
// parsed as JSON has no objects yet, so its place is given by keys and indexes, as in
// "children[1].layer".
TEST_F(TemplateTest, ContentErrorsNameFilePathAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    for (
        const Case& c : {
            // The number rows fail at different stages. 1e999 does not fit a double, so the JSON
            // itself is refused. 1e300 fits a double but not a float, and 5000000000 is a whole
            // number above the int limit of 2147483647, so both are out of range for their field.
            // -18446744073709551615 is below the smallest 64-bit integer and is reported as no
            // integer at all.
            Case{
                R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Sample", "m_HP": "x"}]}]})",
                "Piles/bad: A/B: field 'Sample.m_HP': expected an integer"},
            Case{R"({"name": "A", "components": [{"type": "Sample", "m_Nope": 1}]})",
                 "Piles/bad: A: field 'Sample.m_Nope': unknown field"},
            Case{R"({"name": "A", "components": [{"type": "Missing"}]})",
                 "Piles/bad: A: field 'type': unknown component type 'Missing'"},
            Case{R"({"name": "A", "components": [{"type": "Sample", "m_Muzzle": "Nowhere"}]})",
                 "Piles/bad: A: field 'Sample.m_Muzzle': no object at path 'Nowhere'"},
            Case{R"({"name": "A", "layer": "NoSuchLayer"})",
                 "Piles/bad: A: field 'layer': expected a layer number"},
            Case{R"({"name": "A", "colour": 1})", "Piles/bad: A: field 'colour': unknown field"},
            Case{R"({"name": )", "Piles/bad: name: field 'name': not valid JSON"},
            // Numbers out of range, wherever they are.
            Case{R"({"name": "A", "components": [{"type": "Sample", "m_Length": 1e999}]})",
                 "Piles/bad: components[0].m_Length: field 'm_Length': not valid JSON"},
            Case{R"({"name": "A", "transform": {"position": [0, -1e999, 0]}})",
                 "Piles/bad: transform.position[1]: field 'position': not valid JSON"},
            Case{R"({"children": [{}, {"name": "B", "layer": 1e999}]})",
                 "Piles/bad: children[1].layer: field 'layer': not valid JSON"},
            Case{R"({"name": "A", "components": [{"type": "Sample", "m_Length": 1e300}]})",
                 "Piles/bad: A: field 'Sample.m_Length': outside the range"},
            Case{R"({"name": "A", "components": [{"type": "Sample", "m_HP": 5000000000}]})",
                 "Piles/bad: A: field 'Sample.m_HP': outside the range"},
            Case{
                R"({"name": "A", "components": [{"type": "Sample", "m_HP": -18446744073709551615}]})",
                "Piles/bad: A: field 'Sample.m_HP': expected an integer"},
            Case{R"({"name": "A", "transform": {"scale": 1e200}})",
                 "Piles/bad: A: field 'transform.scale': outside the range"},
        }) {
        try {
            Prefab::Parse(c.json, "Piles/bad");
            // Reached only when Parse did not throw; the failure is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ContentError& e) {
            // A search rather than an equality, so a message may carry more text around the
            // expected part.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << "got: " << e.what();
        }
    }
}

// `levels` objects, each the only child of the one before.
std::string NestedObjects(size_t levels) {
    // Two levels give an object whose children array holds one object with an empty children
    // array. Each level therefore adds two levels of JSON nesting, the object and its array.
    std::string text;
    text.reserve(levels * 24);
    for (size_t i = 0; i < levels; ++i) {
        text += R"({"name": "L", "children": [)";
    }
    for (size_t i = 0; i < levels; ++i) {
        text += "]}";
    }
    return text;
}

TEST_F(TemplateTest, NestingIsLimitedAsAContentErrorInTemplatesAndScenes) {
    struct Case {
        size_t levels;
        const char* expected;  // null: it loads
    };
    // Two limits are at work. 65 objects make 130 JSON levels, or 132 inside a scene's own object
    // and array, still under 256, so the object limit of 64 answers. 20'000 objects make 40'000
    // JSON levels and meet the JSON limit first. The largest row checks that even such input ends
    // in an error and not in a stack overflow.
    const Case cases[] = {
        {Prefab::kMaxObjectDepth, nullptr},
        {Prefab::kMaxObjectDepth + 1, "objects nest deeper than 64 levels"},
        {20'000, "arrays and objects nest deeper than 256 levels"},
        {100'000, "arrays and objects nest deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        const std::string tree = NestedObjects(c.levels);
        // The same tree goes through both entry points, as a template and as the one object of a
        // scene, and must meet the same limits.
        for (const bool scene : {false, true}) {
            try {
                if (scene) {
                    std::vector<std::unique_ptr<GameObject>> roots;
                    ParseSceneText(R"({"objects": [)" + tree + "]}", "Scenes/deep", roots);
                } else {
                    auto deep = Prefab::Parse(tree, "Piles/deep");
                    ASSERT_NE(deep, nullptr);
                }
                // Reached when loading succeeded, which is right only for a row without an
                // expected message.
                EXPECT_EQ(c.expected, nullptr) << c.levels << " levels loaded";
            } catch (const ContentError& e) {
                ASSERT_NE(c.expected, nullptr) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
                // The error must also name the content being read, so a scene's error carries the
                // scene's name.
                EXPECT_NE(std::string(e.what()).find(scene ? "Scenes/deep" : "Piles/deep"),
                          std::string::npos)
                    << e.what();
            }
        }
    }
}

TEST_F(TemplateTest, ATemplateThatIncludesItselfIsAContentError) {
    // Each file is valid alone; the loop appears when loading a leads to b and b asks for a, which
    // is still being loaded.
    assets.Write("Piles/a.json", R"({"name": "A", "children": [{"template": "Piles/b"}]})");
    assets.Write("Piles/b.json", R"({"name": "B", "children": [{"template": "Piles/a"}]})");
    assets.Write("Piles/self.json", R"({"name": "S", "children": [{"template": "Piles/self"}]})");
    // Resources::Load reports the error in the log and returns null, where Prefab::Parse throws it
    // to the caller.
    EXPECT_EQ(Resources::Load<Prefab>("Piles/a"), nullptr);
    EXPECT_TRUE(Log::CapturedContains("the template 'Piles/a' includes itself", LogLevel::Error));
    EXPECT_EQ(Resources::Load<Prefab>("Piles/self"), nullptr);
    EXPECT_TRUE(
        Log::CapturedContains("the template 'Piles/self' includes itself", LogLevel::Error));
}

TEST_F(TemplateTest, LoadResourceCachesAndNestsTemplates) {
    assets.Write("Piles/block.json",
                 R"({"name": "Block", "components": [{"type": "Sample", "m_HP": 3}]})");
    // Keys next to "template" override the included object, here its name and position; its
    // component and m_HP come from the block unchanged.
    assets.Write("Piles/wall.json", R"({"name": "Wall", "children": [
        {"template": "Piles/block", "name": "B1", "transform": {"position": [1, 0, 0]}},
        {"template": "Piles/block", "name": "B2", "transform": {"position": [2, 0, 0]}}]})");
    auto wall = Resources::Load<Prefab>("Piles/wall");
    ASSERT_NE(wall, nullptr);
    // The second load must return the very same prefab, not an equal one built anew.
    EXPECT_EQ(wall, Resources::Load<Prefab>("Piles/wall"));
    EXPECT_EQ(Resources::Load<Prefab>("Piles/none"), nullptr);
    // Found under the name given by the wall, not as "Block".
    Transform* b2 = wall->root()->transform()->Find("B2");
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->GetComponent<Sample>()->m_HP, 3);
    EXPECT_FLOAT_EQ(b2->localPosition().x, 2.f);
}

TEST_F(TemplateTest, AnInstanceOverridingItsTransformTypeKeepsTheOtherFields) {
    // A transform subtype is listed among the components and takes the place of the object's plain
    // transform, keeping the position read from "transform".
    assets.Write("UI/panel.json", R"({"name": "Panel", "transform": {"position": [1, 2, 3]},
        "components": [{"type": "TaggedTransform", "m_Tag": 7, "m_Other": 9}]})");
    // Only m_Tag is named here, so m_Other must stay 9 and z must stay 3 from the panel. Building
    // a fresh transform for the override would lose both.
    auto screen = Prefab::Parse(R"({"name": "Screen", "children": [
        {"template": "UI/panel", "components": [{"type": "TaggedTransform", "m_Tag": 8}]}]})",
                                "UI/screen");
    auto* t = dynamic_cast<TaggedTransform*>(screen->root()->transform()->GetChild(0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_Tag, 8);
    EXPECT_EQ(t->m_Other, 9);
    EXPECT_FLOAT_EQ(t->localPosition().z, 3.f);
    // Cloning must keep the subtype as well; a copy made as a plain Transform would fail the cast
    // and lose m_Other.
    GameObject* clone = Instantiate(*screen);
    auto* ct = dynamic_cast<TaggedTransform*>(clone->transform()->GetChild(0));
    ASSERT_NE(ct, nullptr);
    EXPECT_EQ(ct->m_Other, 9);
}

TEST_F(TemplateTest, SceneChangeKeepsObjectsMarkedToSurvive) {
    assets.Write("Scenes/First.json", R"({"objects": [
        {"name": "Keeper", "components": [{"type": "Recorder"}]},
        {"name": "Local", "components": [{"type": "Recorder"}]}]})");
    // The leading slash starts the path at the scene's root objects instead of at the component's
    // own object.
    assets.Write("Scenes/Second.json", R"({"objects": [
        {"name": "Fresh", "components": [{"type": "Sample", "m_Partner": "/Fresh"}]}]})");
    ASSERT_TRUE(host.runtime().scenes().LoadSceneNow("First"));
    GameObject* keeper = host.runtime().scenes().Find("Keeper");
    // Held through a Ref because this object is destroyed by the scene change, after which the Ref
    // tests false; keeper survives, so a plain pointer will do.
    Ref<GameObject> local(host.runtime().scenes().Find("Local"));
    ASSERT_NE(keeper, nullptr);
    DontDestroyOnLoad(keeper);
    host.Frames(1);
    // Drops the calls made by loading and by the first frame, so that the list holds those of the
    // scene change alone.
    Calls().clear();
    host.runtime().scenes().LoadScene("Second");  // outside a frame: at once
    EXPECT_FALSE(local);
    EXPECT_EQ(host.runtime().scenes().Find("Keeper"), keeper);
    // Keeper has a Recorder too, so its absence here shows it was neither disabled nor destroyed.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Local.OnDisable", "Local.OnDestroy"}));
    GameObject* fresh = host.runtime().scenes().Find("Fresh");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetComponent<Sample>()->m_Partner.Get(), fresh->GetComponent<Sample>());
    EXPECT_EQ(host.runtime().scenes().activeScene().name(), "Second");

    // A scene that does not exist leaves the current one alone.
    EXPECT_FALSE(host.runtime().scenes().LoadSceneNow("Nowhere"));
    EXPECT_EQ(host.runtime().scenes().Find("Fresh"), fresh);
    EXPECT_TRUE(Log::CapturedContains("Scene 'Nowhere' is not found", LogLevel::Error));
}

}  // namespace
