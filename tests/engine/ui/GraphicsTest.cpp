/*
 * Checks what the UI draws and how it is laid out: sprites cut from an atlas, the mesh of partly
 * filled images, and text arranged in a column. The atlas tests load the game's own atlas or parse
 * small JSON strings over a 64 x 32 texture. The image test measures the generated mesh by its
 * area, so it does not depend on how the shape is split into triangles. The layout test compares
 * rectangles with sizes the text itself reports.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ContentError.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "tests/engine/ui/UIFixture.h"

using namespace Engine;
using UITests::Find;

namespace {
constexpr const char* kCanvas = R"({"name": "Canvas", "components": [{"type": "RectTransform"},
    {"type": "Canvas"}], "children": [)";

/// The area the mesh covers, summed over its triangles.
float Area(const UIMesh& mesh) {
    float a = 0.f;
    // Stops before an incomplete last triple; written as i + 2 < size, it also holds for an empty
    // mesh, where size - 2 would wrap round.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vector3 p = mesh.vertices[mesh.indices[i]].position;
        const Vector3 q = mesh.vertices[mesh.indices[i + 1]].position;
        const Vector3 r = mesh.vertices[mesh.indices[i + 2]].position;
        // Half the cross product of two edges, taken as absolute so winding does not matter: (0,
        // 0), (200, 0), (200, 100) gives 10000. Triangles that overlap would count twice.
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}
}  // namespace

TEST(SpriteAtlasTest, TheGamesAtlasHasTheIconsTheTablesName) {
    auto atlas = Resources::Load<SpriteAtlas>("UI/Atlas/item_icons");
    ASSERT_TRUE(atlas);
    for (const char* name :
         {"icon_gold", "icon_diamond", "icon_heart", "icon_shield", "panel", "white"}) {
        auto sprite = atlas->GetSprite(name);
        ASSERT_TRUE(sprite) << name;
        EXPECT_EQ(sprite->texture(), atlas->texture());
    }
    EXPECT_EQ(atlas->GetSprite("nothing"), nullptr);
    // A path of the form atlas:sprite yields the very object the atlas holds, since the pointers
    // are compared.
    EXPECT_EQ(Resources::Load<Sprite>("UI/Atlas/item_icons:icon_gold"),
              atlas->GetSprite("icon_gold"));
    EXPECT_EQ(atlas->GetSprite("panel")->border(), Vector4(18.f));
}

TEST(SpriteAtlasTest, BrokenAtlasesNameTheFault) {
    auto texture = std::make_shared<Texture2D>(64, 32);
    struct Case {
        const char* json;
        const char* fault;
    };
    // The entries break one rule each on the 64 x 32 picture: 60 + 8 passes the width of 64, and
    // borders of 5 + 5 do not fit in 8.
    const Case cases[] = {
        {R"({"sprites": [{"name": "a", "rect": [60, 0, 8, 8]}]})", "leaves the picture"},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 8, 8]}, {"name": "a", "rect": [8, 0, 8, 8]}]})",
         "used twice"},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 8, 8], "border": [5, 0, 5, 0]}]})",
         "wider than the sprite"},
        {R"({"sprites": [{"rect": [0, 0, 8, 8]}]})", "needs a name"},
        {R"({"sprites": [], "extra": 1})", "unknown field"},
        {R"([1, 2])", "\"sprites\" array"},
    };
    for (const Case& c : cases) {
        try {
            SpriteAtlas::Parse(c.json, "UI/Atlas/broken", texture);
            // Getting here without an exception means the fault went unnoticed; the failure is not
            // fatal, so the other cases still run.
            ADD_FAILURE() << c.json;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
    // Rows count from the top in the file, texture coordinates from the bottom.
    auto ok =
        SpriteAtlas::Parse(R"({"sprites": [{"name": "a", "rect": [16, 0, 16, 8]}]})", "x", texture);
    // u runs from 16/64 to 32/64; v turns the top rows 0 to 8 of 32 into 1 - 8/32 = 0.75 up to 1.
    EXPECT_EQ(ok->GetSprite("a")->uv(), Vector4(0.25f, 0.75f, 0.5f, 1.f));
}

TEST(ImageTest, FilledImagesCoverTheirShareOfTheRectangle) {
    UITests::UIWorld ui;
    GameObject* root = ui.Spawn(std::string(kCanvas) + R"(
        {"name": "Fill", "components": [{"type": "RectTransform", "m_SizeDelta": [200, 100]},
          {"type": "Image", "m_Type": "Filled", "m_FillMethod": "Radial360"}]}]})");
    auto* image = Find<UIImage>(root, "Fill");
    struct Case {
        UIImage::FillMethod method;
        int origin;
        float amount;
        float area;
    };
    // Areas are shares of 200 x 100 = 20000, such as 0.6 x 20000 = 12000, whatever the method or
    // origin.
    const Case cases[] = {
        {UIImage::FillMethod::Horizontal, 0, 0.25f, 5000.f},
        {UIImage::FillMethod::Vertical, 1, 0.6f, 12000.f},
        {UIImage::FillMethod::Radial360, 2, 0.25f, 5000.f},
        {UIImage::FillMethod::Radial360, 0, 0.5f, 10000.f},
        {UIImage::FillMethod::Radial360, 3, 1.f, 20000.f},
        {UIImage::FillMethod::Radial360, 0, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        image->m_FillMethod = c.method;
        image->m_FillOrigin = c.origin;
        image->SetFillAmount(c.amount);
        // The method and origin above are written directly, without a setter, so the mesh has to
        // be marked stale by hand.
        image->SetVerticesDirty();
        EXPECT_NEAR(Area(image->mesh()), c.area, 1.f) << int(c.method) << " " << c.amount;
    }
    image->SetFillAmount(2.f);
    EXPECT_EQ(image->fillAmount(), 1.f);
}

TEST(LayoutTest, AColumnOfWrappedTextsSizedByItsFitter) {
    UITests::UIWorld ui;
    GameObject* root = ui.Spawn(std::string(kCanvas) + R"(
        {"name": "List", "components": [{"type": "RectTransform", "m_AnchorMin": [0.5, 1],
          "m_AnchorMax": [0.5, 1], "m_Pivot": [0.5, 1], "m_SizeDelta": [400, 10]},
          {"type": "VerticalLayoutGroup", "m_Padding": [10, 10, 20, 20], "m_Spacing": 8,
           "m_ChildControlWidth": true, "m_ChildControlHeight": true,
           "m_ChildForceExpandHeight": false},
          {"type": "ContentSizeFitter", "m_VerticalFit": "PreferredSize"}],
         "children": [
          {"name": "Short", "components": [{"type": "RectTransform"},
            {"type": "Text", "m_Text": "Daily"}]},
          {"name": "Long", "components": [{"type": "RectTransform"},
            {"type": "Text", "m_Text": "Collect the reward of the seven day sign-in calendar"}]},
          {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"},
            {"type": "Text", "m_Text": "not laid out"}]}]}]})");
    Canvas::ForceUpdateCanvases();
    auto* list = Find<RectTransform>(root, "List");
    auto* shortText = Find<Text>(root, "List/Short");
    auto* longText = Find<Text>(root, "List/Long");
    const Rect s = shortText->rectTransform()->rect();
    const Rect l = longText->rectTransform()->rect();
    // 400 less the left and right padding of 10 each.
    EXPECT_FLOAT_EQ(s.width, 380.f);
    EXPECT_FLOAT_EQ(l.width, 380.f);
    EXPECT_FLOAT_EQ(s.height, shortText->preferredHeight());
    EXPECT_GT(l.height, 2.f * s.height);  // the long line wraps at 380
    EXPECT_GT(longText->preferredWidth(), 380.f);
    // One gap of 8 for two texts: the inactive child takes neither height nor spacing. The height
    // of 10 in the template is replaced by the fitter.
    EXPECT_FLOAT_EQ(list->rect().height, 20.f + s.height + 8.f + l.height + 20.f);
    // The first child sits under the top padding, the second under it.
    Vector3 cs[4], cl[4], cp[4];
    shortText->rectTransform()->GetWorldCorners(cs);
    longText->rectTransform()->GetWorldCorners(cl);
    list->GetWorldCorners(cp);
    // Corner 0 is the bottom left and corner 1 the top left; y points up, so lower means
    // subtracting.
    EXPECT_NEAR(cs[1].y, cp[1].y - 20.f, 1e-3f);
    EXPECT_NEAR(cl[1].y, cs[0].y - 8.f, 1e-3f);
    EXPECT_NEAR(cs[0].x, cp[0].x + 10.f, 1e-3f);
    // Wrapped lines stay inside the rectangle.
    const Rect bounds = longText->textBounds();
    EXPECT_LE(bounds.width, 380.f + 0.5f);
    EXPECT_GE(bounds.x, l.x - 0.5f);
}
