// Renderer bounds, shared and own materials.
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

// Checks both corners axis by axis with non-fatal expectations, so one wrong box reports every
// axis that is off. The 1e-4 tolerance absorbs rounding from the rotations and the five-digit
// corners in the tables.
void ExpectBox(const Bounds& b, Vector3 min, Vector3 max) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.min()[i], min[i], 1e-4f) << "min axis " << i;
        EXPECT_NEAR(b.max()[i], max[i], 1e-4f) << "max axis " << i;
    }
}

// Seeds the box with the first renderer's own bounds instead of an empty box, which could pull the
// origin into the result. Encapsulating that first one again in the loop changes nothing. The root
// needs at least one renderer below it, because at(0) throws on an empty list.
Bounds Union(const GameObject& root) {
    std::vector<Renderer*> renderers;
    root.GetComponentsInChildren(true, renderers);
    Bounds b = renderers.at(0)->bounds();
    for (Renderer* r : renderers) {
        b.Encapsulate(r->bounds());
    }
    return b;
}

// Places a unit box under a transformed parent and compares its world bounds with corners worked
// out by hand. The bounds are axis-aligned, so a turned box gets the box around its corners, not
// its own turned shape.
TEST(RendererBoundsTest, FollowRotatedAndScaledHierarchies) {
    TestSupport::RuntimeHost host;
    struct Case {
        const char* name;
        Vector3 parentPosition, parentEuler, parentScale;
        Vector3 childPosition, childEuler, childScale;
        Vector3 min, max;
    };
    // Each row gives the parent's position, Euler angles and scale, the same three for the child,
    // then the expected corners. In the second row the child's offset (1, 0, 1) times the scale
    // (2, 1, 3) plus (1, 0, 0) puts the centre at (3, 0, 3). The half sizes are (1, 0.5, 1.5), so
    // x runs from 2 to 4 and z from 1.5 to 4.5. In the eighth turn half the diagonal of a unit
    // square, 0.70711, replaces 0.5 on x and z.
    const Case cases[] = {
        {"plain",
         {0, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {0, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {-0.5f, -0.5f, -0.5f},
         {0.5f, 0.5f, 0.5f}},
        {"scaled parent moves and stretches the child",
         {1, 0, 0},
         {0, 0, 0},
         {2, 1, 3},
         {1, 0, 1},
         {0, 0, 0},
         {1, 1, 1},
         {2, -0.5f, 1.5f},
         {4, 0.5f, 4.5f}},
        // A quarter turn about y carries +z onto +x, so the child's long z side lies along x.
        {"quarter turn",
         {0, 0, 0},
         {0, 90, 0},
         {1, 1, 1},
         {0, 0, 2},
         {0, 0, 0},
         {1, 1, 4},
         {0, -0.5f, -0.5f},
         {4, 0.5f, 0.5f}},
        {"eighth turn widens the box",
         {0, 0, 0},
         {0, 45, 0},
         {1, 1, 1},
         {0, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {-0.70711f, -0.5f, -0.70711f},
         {0.70711f, 0.5f, 0.70711f}},
        {"turned child under a scaled parent",
         {0, 1, 0},
         {0, 0, 0},
         {2, 2, 2},
         {0, 0, 0},
         {0, 0, 90},
         {1, 3, 1},
         {-3, 0, -1},
         {3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("Parent");
        parent->transform()->SetLocalPosition(c.parentPosition);
        parent->transform()->SetLocalEulerAngles(c.parentEuler);
        parent->transform()->SetLocalScale(c.parentScale);
        GameObject* child =
            CreatePrimitive(PrimitiveType::Box, "Child", nullptr, parent->transform());
        // The child is already attached to the parent here, so these values must be set as local
        // ones for the table to hold.
        child->transform()->SetLocalPosition(c.childPosition);
        child->transform()->SetLocalEulerAngles(c.childEuler);
        child->transform()->SetLocalScale(c.childScale);
        ExpectBox(child->GetComponent<Renderer>()->bounds(), c.min, c.max);
        // The cases share one runtime, so each clears its objects before the next builds its own.
        DestroyImmediate(parent);
    }
}

// Checks that model bounds are taken from the current transforms, include an inactive head and
// leave out the blob shadow.
TEST(RendererBoundsTest, UnionOfAModelSkipsShadowsAndFollowsMoves) {
    TestSupport::RuntimeHost host;
    GameObject* hero = GameObject::Create("Hero");
    GameObject* body = CreatePrimitive(PrimitiveType::Capsule, "Body", nullptr, hero->transform());
    // The body spans y 0 to 2 around its centre at 1. The head's centre lands at 1 + 1.2 = 2.2,
    // and its radius of 0.5 gives the expected top of 2.7.
    body->transform()->SetLocalPosition({0, 1, 0});
    GameObject* head = CreatePrimitive(PrimitiveType::Sphere, "Head", nullptr, body->transform());
    head->transform()->SetLocalPosition({0, 1.2f, 0});
    head->SetActive(false);  // inactive renderers still count for model bounds
    // The shadow sits on the root that Union searches, and at size 3 it would push x and z past
    // 0.5 if it were counted.
    hero->AddComponent<BlobShadow>()->SetSize(3.f);
    ExpectBox(Union(*hero), {-0.5f, 0, -0.5f}, {0.5f, 2.7f, 0.5f});

    // No frame runs between this move and the next check, so the bounds must follow the transform
    // at once. Doubling the scale turns the half width 0.5 into 1 around x = 10 and z = 5, and the
    // top 2.7 into 5.4.
    hero->transform()->SetPosition({10, 0, 5});
    hero->transform()->SetLocalScale(Vector3(2.f));
    ExpectBox(Union(*hero), {9, 0, 4}, {11, 5.4f, 6});
}

// Measures one digit against four equal ones, so the expected width follows from the advance
// without knowing the font's numbers.
TEST(RendererBoundsTest, TextBoundsGrowWithTheTextAndHoldItWhenTurned) {
    TestSupport::RuntimeHost host;
    GameObject* go = GameObject::Create("Label");
    auto* text = go->AddComponent<TextMesh>();
    text->SetFaceCamera(false);
    text->SetText("7");
    const Vector3 one = text->localBounds().size();
    text->SetText("7777");
    const Vector3 four = text->localBounds().size();
    EXPECT_GT(one.x, 0.f);
    // Three advances and one more glyph.
    EXPECT_GT(four.x, 3.f * one.x);
    EXPECT_LT(four.x, 5.f * one.x);
    // The height comes from the line and not from the number of glyphs, so it must not change with
    // the longer text.
    EXPECT_NEAR(four.y, one.y, 1e-4f);
    // Middle-centre anchor: the box is centred on the object.
    EXPECT_NEAR(text->localBounds().center.x, 0.f, 0.05f);
    text->SetFaceCamera(true);
    // Text that faces the camera may be turned either way about the vertical, so its world box
    // needs half the text's width along both x and z. Flat text that stays put would have next to
    // no depth here.
    const Bounds turned = text->bounds();
    EXPECT_GE(turned.extents.x, four.x * 0.5f);
    EXPECT_GE(turned.extents.z, four.x * 0.5f);
}

// Gives each test a red lit material on disk and a running host. Members are destroyed in reverse
// order, so the host goes down before the temporary assets it loaded from.
class MaterialSharingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Prefab content names its components by strings such as "MeshRenderer", so the types must
        // be registered before a test loads one.
        RegisterRenderComponents();
        assets.Write(
            "Materials/theme_mat_1.json",
            R"({"shader": "Lit", "colors": {"_Color": [1, 0, 0], "_EmissionColor": [0, 0, 0, 1]}})");
    }
    TestSupport::TempAssets assets;
    TestSupport::RuntimeHost host;
};

// Follows one material through sharing, copying and sharing again. Setting a colour on the shared
// object reaches both renderers, while material() swaps in a private copy for the one renderer
// that asks.
TEST_F(MaterialSharingTest, SharedMaterialRecoloursEveryUserUntilOneTakesItsOwn) {
    auto theme = Resources::Load<Material>("Materials/theme_mat_1");
    ASSERT_TRUE(theme);
    // A second load must return the same object, otherwise recolouring the theme would miss users
    // that loaded it separately.
    EXPECT_EQ(Resources::Load<Material>("Materials/theme_mat_1"), theme);
    auto* a = CreatePrimitive(PrimitiveType::Box, "A", theme)->GetComponent<MeshRenderer>();
    auto* b = CreatePrimitive(PrimitiveType::Box, "B", theme)->GetComponent<MeshRenderer>();

    theme->SetColor("_Color", Colors::green);
    EXPECT_EQ(a->sharedMaterial()->GetColor("_Color"), Colors::green);
    EXPECT_EQ(b->sharedMaterial()->GetColor("_Color"), Colors::green);

    // The first call copies the material as it is now and installs the copy in the renderer. That
    // is why sharedMaterial() returns the copy afterwards, and why its colour is the green set
    // above and not the red from the file.
    auto own = a->material();
    EXPECT_NE(own, theme);
    EXPECT_EQ(a->material(), own);  // the same copy every time
    EXPECT_EQ(a->sharedMaterial(), own);
    EXPECT_EQ(own->name(), "Materials/theme_mat_1 (Instance)");
    EXPECT_EQ(own->GetColor("_Color"), Colors::green);

    // Writing different colours to both objects shows that the copy and the theme are cut off from
    // each other in both directions.
    own->SetColor("_Color", Colors::white);
    theme->SetColor("_Color", Colors::blue);
    EXPECT_EQ(a->sharedMaterial()->GetColor("_Color"), Colors::white);
    EXPECT_EQ(b->sharedMaterial()->GetColor("_Color"), Colors::blue);

    // Given the shared one back, the renderer follows it again and copies anew on request.
    a->SetSharedMaterial(theme);
    EXPECT_EQ(a->sharedMaterial()->GetColor("_Color"), Colors::blue);
    // Handing back the shared material drops the claim on the earlier copy, so asking again must
    // make a new one and not revive the old.
    EXPECT_NE(a->material(), own);
}

// Cloning passes on the reference to a material but not the right to change it, whether the source
// is a prefab or a live object.
TEST_F(MaterialSharingTest, ClonesShareTheContentMaterialAndCopyTheirOwn) {
    assets.Write("Piles/block.json", R"({"name": "Block", "components": [
        {"type": "MeshFilter", "m_Mesh": "Primitives/Box"},
        {"type": "MeshRenderer", "m_Materials": ["Materials/theme_mat_1"]}]})");
    auto prefab = Resources::Load<Prefab>("Piles/block");
    ASSERT_TRUE(prefab);
    auto theme = Resources::Load<Material>("Materials/theme_mat_1");
    GameObject* first = Instantiate(*prefab);
    // Clones the live object, not the prefab, so both routes to a shared content material are
    // covered.
    GameObject* second = Instantiate(*first);
    auto* r1 = first->GetComponent<MeshRenderer>();
    auto* r2 = second->GetComponent<MeshRenderer>();
    EXPECT_EQ(r1->sharedMaterial(), theme);
    EXPECT_EQ(r2->sharedMaterial(), theme);
    EXPECT_EQ(r1->bounds().size(), Vector3(1.f));

    // From here the first object shows its own copy, while the second was cloned earlier and still
    // uses the theme.
    auto own1 = r1->material();
    GameObject* third = Instantiate(*first);  // a clone of an object with its own copy
    auto* r3 = third->GetComponent<MeshRenderer>();
    EXPECT_EQ(r3->sharedMaterial(), own1);
    EXPECT_NE(r3->material(), own1);  // the copy was not the clone's to change
    EXPECT_NE(r2->material(), own1);
    // Three renderers have asked for their own material by now, and none of that may have touched
    // the content's red.
    EXPECT_EQ(theme->GetColor("_Color"), Colors::red);
}

// HasProperty answers for what the shader declares, not for what has been stored. An unset colour
// gives the shader's default, white for _Color, and an undeclared one gives clear.
TEST(MaterialTest, PropertiesAndShaderDefaults) {
    Material m(Shader::Lit());
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    EXPECT_TRUE(m.HasProperty("_MainTex"));
    EXPECT_FALSE(m.HasProperty("_Glossiness"));
    EXPECT_EQ(m.GetColor("_Color"), Colors::white);
    EXPECT_EQ(m.GetColor("_Nothing"), Colors::clear);
    m.SetFloat("_Cutoff", 0.25f);  // kept even though the shader does not read it
    EXPECT_FLOAT_EQ(m.GetFloat("_Cutoff"), 0.25f);
    EXPECT_FALSE(m.HasProperty("_Cutoff"));
    EXPECT_FALSE(m.transparent());
    EXPECT_TRUE(Material(Shader::Text()).transparent());
}

// Each text holds one fault, and the error must carry the file and the dotted path of the field at
// fault. A missing shader is reported under "shader" just like an unknown one.
TEST(MaterialTest, ContentFaultsNameTheField) {
    TestSupport::TempAssets assets;
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {R"({"colors": {}})", "shader"},
        {R"({"shader": "Standard"})", "shader"},
        {R"({"shader": "Lit", "colors": {"_Colour": [1, 1, 1]}})", "colors._Colour"},
        {R"({"shader": "Lit", "colors": {"_Color": [1, 1]}})", "colors._Color"},
        {R"({"shader": "Lit", "colors": {"_Color": "red"}})", "colors._Color"},
        {R"({"shader": "Lit", "colors": {"_MainTex": [1, 1, 1]}})", "colors._MainTex"},
        {R"({"shader": "Lit", "textures": {"_MainTex": "Tex/none"}})", "textures._MainTex"},
        {R"({"shader": "Lit", "blend": "multiply"})", "blend"},
        {R"({"shader": "Lit", "renderQueue": 2.5})", "renderQueue"},
        {R"({"shader": "Lit", "tint": [1, 1, 1]})", "tint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Parse must throw for every row, so reaching the next line is itself a failure.
            Material::Parse(c.text, "Materials/broken");
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "Materials/broken");
            EXPECT_EQ(e.field(), c.field);
        }
    }
    assets.Write("Materials/broken.json", R"({"shader": "Lit", "tint": 1})");
    // Empties the captured log so that the message matched below can come only from the load that
    // follows.
    Log::ClearCaptured();
    // Through Resources the same kind of fault does not throw: the caller gets null and the log
    // gets the file, the field and the reason.
    EXPECT_EQ(Resources::Load<Material>("Materials/broken"), nullptr);
    EXPECT_TRUE(
        Log::CapturedContains("Materials/broken: field 'tint': unknown field", LogLevel::Error));
    EXPECT_EQ(Resources::Load<Material>("Materials/absent"), nullptr);
}

// Sets each optional field to something other than a plain opaque material would have, so a field
// that is skipped in parsing shows up.
TEST(MaterialTest, ReadsEveryKindOfValue) {
    TestSupport::TempAssets assets;
    Image pixel(1, 1);
    pixel.rgba = {10, 20, 30, 255};
    // PNG is lossless, so the four bytes must come back unchanged through the texture.
    assets.Write("Tex/dot.png", *EncodePng(pixel));
    auto m = Material::Parse(R"({"shader": "Unlit", "colors": {"_Color": [0.5, 0.25, 1, 0.5]},
        "textures": {"_MainTex": "Tex/dot"}, "blend": "additive", "cull": "off",
        "renderQueue": 3100})",
                             "Materials/glow");
    // These fractions are exact in binary floating point, so plain equality is enough.
    EXPECT_EQ(m->GetColor("_Color"), Color(0.5f, 0.25f, 1.f, 0.5f));
    ASSERT_TRUE(m->mainTexture());
    EXPECT_EQ(m->mainTexture()->pixels(), (std::vector<uint8_t>{10, 20, 30, 255}));
    EXPECT_EQ(m->blend(), BlendMode::Additive);
    EXPECT_EQ(m->cull(), CullMode::Off);
    EXPECT_EQ(m->renderQueue(), 3100);
    EXPECT_TRUE(m->transparent());
}

}  // namespace
