// What the renderer subsystem hands to its back end: culling, batching, order, counters.
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RunReport.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameSkipBackend.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderScenes.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

/// Keeps what each camera was asked to draw.
class RecordingBackend final : public RenderBackend {
public:
    // Owns its items: the span given to DrawCamera is only a view, so it is copied for assertions
    // made after the frame.
    struct Pass {
        CameraPass pass;
        std::vector<DrawItem> items;
    };
    // Points at a vector owned by the test, because the back end itself is moved into the render
    // subsystem and out of reach.
    std::vector<Pass>* passes;
    explicit RecordingBackend(std::vector<Pass>* out) : passes(out) {}
    const char* name() const override { return "recording"; }
    bool drawsPixels() const override { return false; }
    // Clearing here leaves just the latest frame in the vector, so indices into it start again at
    // the first camera each frame.
    void BeginFrame(int, int) override { passes->clear(); }
    void DrawCamera(const CameraPass& p, std::span<const DrawItem> items) override {
        passes->push_back({p, {items.begin(), items.end()}});
    }
    void EndFrame() override {}
    bool ReadPixels(Image&) override { return false; }
};

// Runs the real render subsystem on a recording back end. A test builds a scene, steps the host
// with Frames, then compares `passes` with the counters of lastFrame().
class RenderFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The 720 by 1280 portrait shape narrows the view to 0.5625 of its height; the culling
        // tests place their boxes by that.
        Screen::SetSize(720, 1280);
        render = host.runtime().AddSubsystem(
            std::make_unique<RenderSubsystem>(std::make_unique<RecordingBackend>(&passes)));
    }
    GameObject* Box(const char* name, Vector3 at, std::shared_ptr<Material> m, int layer = 0) {
        GameObject* go = CreatePrimitive(PrimitiveType::Box, name, std::move(m));
        go->transform()->SetPosition(at);
        go->SetLayer(layer);
        return go;
    }
    // Names materials in draw order. An item's `material` may be a colour class shared by several
    // materials, so `source` is preferred where it is set. Asking for a pass that was not recorded
    // throws from at().
    std::vector<std::string> Drawn(size_t pass = 0) const {
        std::vector<std::string> names;
        for (const DrawItem& i : passes.at(pass).items) {
            names.push_back((i.source ? i.source : i.material)->name());
        }
        return names;
    }

    TestSupport::RuntimeHost host;
    std::vector<RecordingBackend::Pass> passes;
    RenderSubsystem* render = nullptr;
    std::shared_ptr<Material> red = std::make_shared<Material>(Shader::Lit(), "red");
    std::shared_ptr<Material> blue = std::make_shared<Material>(Shader::Lit(), "blue");
};

TEST_F(RenderFrameTest, CullingMasksPickLayersPerCameraInDepthOrder) {
    Camera* world = RenderTests::MakeCamera({0, 0, -10}, Vectors::forward, "World");
    // All layers but 5, the complement of the UI camera's mask, so each box below lands in exactly
    // one pass.
    world->SetCullingMask(~(1u << 5));
    world->SetDepth(0.f);
    Camera* ui = RenderTests::MakeCamera({0, 0, -10}, Vectors::forward, "UI");
    ui->SetCullingMask(1u << 5);
    ui->SetDepth(1.f);
    ui->SetClearFlags(CameraClearFlags::Depth);
    world->SetDepth(-1.f);
    Box("Track", {0, 0, 0}, red, 9);
    Box("Hero model in a window", {0, 1, 0}, blue, 5);
    host.Frames(1);
    ASSERT_EQ(passes.size(), 2u);
    // The world camera never sets its clear flags, so the default skybox tells its pass from the
    // UI's depth-only one.
    EXPECT_EQ(passes[0].pass.clear, CameraClearFlags::Skybox);  // the world camera first
    EXPECT_EQ(Drawn(0), std::vector<std::string>{"red"});
    EXPECT_EQ(passes[1].pass.clear, CameraClearFlags::Depth);
    EXPECT_EQ(Drawn(1), std::vector<std::string>{"blue"});
    EXPECT_EQ(render->lastFrame().cameras, 2);
    EXPECT_EQ(render->lastFrame().drawCalls, 2);

    world->SetCullingMask(0);
    host.Frames(1);
    // A camera whose mask admits no layer still gets its pass, only without items.
    EXPECT_TRUE(passes[0].items.empty());
}

TEST_F(RenderFrameTest, FrustumCullingSkipsWhatNoCameraSees) {
    RenderTests::MakeCamera({0, 0, -10}, Vectors::forward);
    GameObject* ahead = Box("Ahead", {0, 0, 5}, red);
    GameObject* behind = Box("Behind", {0, 0, -20}, red);
    GameObject* aside = Box("Far aside", {200, 0, 5}, red);
    // The camera is 10 away, so half the view height there is 10 * tan(30°), about 5.77. The
    // centre at 6.17 is outside, but the box reaches down to 5.67: culling has to test the bounds,
    // not the centre.
    GameObject* edge = Box("On the edge", {0, 10 * std::tan(glm::radians(30.f)) + 0.4f, 0}, red);
    host.Frames(1);
    EXPECT_EQ(render->lastFrame().drawCalls, 1);  // two instances of one call
    EXPECT_EQ(render->lastFrame().renderersCulled, 2);
    // Two visible boxes of 12 triangles each.
    EXPECT_EQ(render->lastFrame().triangles, 24);
    EXPECT_TRUE(ahead->GetComponent<Renderer>()->isVisible());
    EXPECT_TRUE(edge->GetComponent<Renderer>()->isVisible());
    EXPECT_FALSE(behind->GetComponent<Renderer>()->isVisible());
    EXPECT_FALSE(aside->GetComponent<Renderer>()->isVisible());

    // The next frame must work out visibility anew: this box comes into view, while the disabled
    // one loses its flag although it still stands in front of the camera. With the edge box that
    // is again 24 triangles.
    behind->transform()->SetPosition({0, 0, 30});
    ahead->GetComponent<Renderer>()->SetEnabled(false);
    host.Frames(1);
    EXPECT_TRUE(behind->GetComponent<Renderer>()->isVisible());
    EXPECT_FALSE(ahead->GetComponent<Renderer>()->isVisible());
    EXPECT_EQ(render->lastFrame().triangles, 24);
}

// Checks the disc's place, its size and its turn in the draw order, then that hiding the object's
// layer hides the shadow with it.
TEST_F(RenderFrameTest, ShadowsLieOnTheGroundUnderTheirObjectAfterTheOpaqueWorld) {
    RenderTests::MakeCamera({0, 5, -10}, glm::normalize(Vector3(0, -0.4f, 1)));
    GameObject* hero = Box("Hero", {3, 2, 5}, red, 10);
    hero->transform()->SetLocalScale({2, 2, 2});
    auto* shadow = hero->AddComponent<BlobShadow>();
    shadow->SetSize(0.8f);
    Box("Floor", {0, -0.5f, 5}, blue);
    host.Frames(1);
    ASSERT_EQ(passes[0].items.size(), 3u);
    // Last of the three items, so the disc comes after the hero and the floor, which are opaque.
    const DrawItem& disc = passes[0].items.back();
    EXPECT_EQ(disc.material, BlobShadow::DefaultMaterial().get());
    EXPECT_NEAR(disc.model[3].x, 3.f, 1e-5f);
    // The hero's centre is at y = 2, yet the disc lies just over y = 0, where the floor box has
    // its top (-0.5 + 0.5). Only x and z follow the hero.
    EXPECT_NEAR(disc.model[3].y, 0.02f, 1e-5f);
    EXPECT_NEAR(disc.model[3].z, 5.f, 1e-5f);
    // The shadow's size grows with its object's scale: 0.8 * 2 = 1.6.
    EXPECT_NEAR(shadow->bounds().size().x, 1.6f, 1e-4f);
    EXPECT_NEAR(shadow->bounds().size().z, 1.6f, 1e-4f);
    EXPECT_NEAR(shadow->bounds().size().y, 0.f, 1e-4f);

    // The shadow belongs to its object's layer.
    Camera::main()->SetCullingMask(~(1u << 10));
    // Hero and shadow both go with layer 10, which leaves the floor on layer 0.
    host.Frames(1);
    EXPECT_EQ(Drawn(), std::vector<std::string>{"blue"});
}

TEST_F(RenderFrameTest, MirroringModelsAreFlaggedSoTheirFrontsStayFronts) {
    RenderTests::MakeCamera({0, 0, -10}, Vectors::forward);
    Box("Plain", {-1, 0, 0}, red);
    // One negative axis makes the determinant negative and reverses the winding of every triangle,
    // so the back end has to be told which side is the front.
    Box("Mirrored", {1, 0, 0}, blue)->transform()->SetLocalScale({-1, 1, 1});
    host.Frames(1);
    ASSERT_EQ(passes[0].items.size(), 2u);
    EXPECT_FALSE(passes[0].items[0].mirrored);
    EXPECT_TRUE(passes[0].items[1].mirrored);
}

// Takes one set of static boxes through batching, recolouring, moving, removal and finally drawing
// without batches. Each stage builds on the scene the one before left, so their order matters.
TEST_F(RenderFrameTest, StaticBoxesShareDrawsPerColourClassAndFollowChanges) {
    // Every box inside one slab of the batcher, and in view; red, blue and the glowing red
    // differ only in colour and emission, the textured ones also in their texture.
    RenderTests::MakeCamera({6.75f, 20, -20}, glm::normalize(Vector3(0, -1, 1)));
    red->SetColor(Color(1.f, 0.f, 0.f, 1.f));
    blue->SetColor(Color(0.f, 0.f, 1.f, 1.f));
    // Copied after red has its colour, so glow shares it and differs in emission alone. The
    // textured copy of blue works the same way, and keeps its blue when the original is recoloured
    // later.
    auto glow = std::make_shared<Material>(*red);
    glow->SetColor("_EmissionColor", Color(0.2f, 0.2f, 0.f, 1.f));
    auto textured = std::make_shared<Material>(*blue);
    textured->SetMainTexture(std::make_shared<Texture2D>(2, 2));
    std::vector<GameObject*> boxes;
    // Boxes 0 to 31 alternate blue and red, 16 of each; 32 to 35 are textured and 36 to 39 glow.
    for (int i = 0; i < 40; ++i) {
        const std::shared_ptr<Material>& m = i >= 36   ? glow
                                             : i >= 32 ? textured
                                             : i % 2   ? red
                                                       : blue;
        GameObject* b = Box("Box", {float(i % 10) * 1.5f, 0.5f, float(i / 10) * 1.5f}, m);
        b->GetComponent<Renderer>()->SetStatic(true);
        boxes.push_back(b);
    }
    host.Frames(1);
    // Colour and emission do not split a batch but a texture does: 36 plain boxes in one, 4
    // textured in the other.
    EXPECT_EQ(render->lastFrame().drawCalls, 2);
    EXPECT_EQ(render->lastFrame().batches, 2);
    EXPECT_EQ(render->lastFrame().renderersVisible, 40);
    EXPECT_EQ(render->lastFrame().triangles, 40 * 12);
    EXPECT_EQ(render->lastFrame().stateChanges,
              1 + 2 + 2);  // one shader, two colour classes, two meshes
    // Each member's colour is in its vertices (a box has 24).
    auto count = [&](Color32 c, Color32 emission = {0, 0, 0, 0}) {
        size_t n = 0;
        for (const DrawItem& i : passes[0].items) {
            for (const Vertex& v : i.mesh->vertices()) {
                // The comparison adds 0 or 1 per vertex. Emission alpha is left out, and the
                // default of no emission keeps the glowing boxes out of the plain red count.
                n += v.color == c && v.emission.r == emission.r && v.emission.g == emission.g &&
                     v.emission.b == emission.b;
            }
        }
        return n;
    };
    EXPECT_EQ(count(Color32{255, 0, 0, 255}), 16u * 24u);
    // An emission of 0.2 is stored as 0.2 * 255 = 51.
    EXPECT_EQ(count(Color32{255, 0, 0, 255}, Color32{51, 51, 0, 0}), 4u * 24u);
    EXPECT_EQ(count(Color32{0, 0, 255, 255}), 20u * 24u);  // 16 blue, 4 textured
    blue->SetColor(Color(0.f, 1.f, 0.f, 1.f));
    host.Frames(1);
    EXPECT_EQ(count(Color32{0, 255, 0, 255}), 16u * 24u) << "a recoloured material rebuilds";
    EXPECT_EQ(count(Color32{0, 0, 255, 255}), 4u * 24u);

    // A moved member is drawn where it now is.
    boxes[0]->transform()->SetPosition({0.f, 5.f, 0.f});
    host.Frames(1);
    float top = -1e9f;
    for (const DrawItem& i : passes[0].items) {
        top = std::max(top, i.mesh->bounds().max().y);
    }
    // The moved box is centred at 5 and half a unit tall above that, while the others end at y =
    // 1. The height shows in the mesh bounds because a batch's vertices already hold world
    // positions.
    EXPECT_NEAR(top, 5.5f, 1e-4f);

    // Leaving members and new materials.
    DestroyImmediate(boxes[1]);
    // material() gives this renderer a copy of its own, so one box turns yellow and the others
    // sharing the material keep their colour.
    boxes[2]->GetComponent<Renderer>()->material()->SetColor(Colors::yellow);
    boxes[3]->GetComponent<Renderer>()->SetStatic(false);
    host.Frames(1);
    EXPECT_EQ(render->lastFrame().drawCalls, 3);  // the two batches, the dynamic box
    // One box of the 40 is destroyed; the one that is no longer static is still drawn, on its own.
    EXPECT_EQ(render->lastFrame().triangles, 39 * 12);
    EXPECT_EQ(count(Color32::From(Colors::yellow)), 24u) << "the own copy's colour";

    // Unbatched, the boxes are instances of one call per colour class.
    render->SetStaticBatching(false);
    host.Frames(1);
    // Without batches the split is the same, textured and plain, with colours now passed per
    // instance.
    EXPECT_EQ(render->lastFrame().drawCalls, 2);
    EXPECT_EQ(render->lastFrame().batches, 0);
    EXPECT_EQ(render->lastFrame().triangles, 39 * 12);
}

TEST_F(RenderFrameTest, AStaticBatchDrawsOnlyTheRunOfMembersACameraCanSee) {
    // One batch: a row of boxes across the view, with a gap in the middle.
    Camera* camera = RenderTests::MakeCamera({0, 0, -10}, Vectors::forward);
    for (int x = -20; x <= 20; x += 2) {
        if (x != -8 && x != 8 && (x < -6 || x > 6 || x % 4 == 0)) {
            Box("Box", {float(x), 0.f, 0.f}, red)->GetComponent<Renderer>()->SetStatic(true);
        }
    }
    const int64_t members = 15;  // -20 to -10, -4, 0, 4, 10 to 20
    host.Frames(1);
    ASSERT_EQ(render->lastFrame().drawCalls, 1);
    const DrawItem& item = passes[0].items.at(0);
    // A count of 0 would mean the whole mesh, so a partial draw has to be above it.
    ASSERT_GT(item.indexCount, 0u);
    // A box has 12 triangles, hence 36 indices.
    EXPECT_LT(item.indexCount, uint32_t(members * 36));
    // Whatever the call leaves out lies outside the view; the boxes in view are all in it.
    const auto& vertices = item.mesh->vertices();
    const auto& indices = item.mesh->indices();
    int inView = 0;
    for (size_t i = 0; i < indices.size(); i += 3) {
        const float x = vertices[indices[i]].position.x;
        const bool drawn = i >= item.indexStart && i < item.indexStart + item.indexCount;
        // Half the view width at the row is about 5.77 * 0.5625 = 3.25, so 3 is just inside it.
        // The boxes at -4 and 4 begin at 3.5, which leaves the one at 0 as the only box in view.
        if (std::abs(x) < 3.f) {
            EXPECT_TRUE(drawn) << "a triangle at x = " << x;
            ++inView;
        } else if (!drawn) {
            EXPECT_GT(std::abs(x), 3.f);
        }
    }
    EXPECT_EQ(inView, 12);  // the box at x = 0
    EXPECT_EQ(render->lastFrame().triangles, int64_t(item.indexCount / 3));

    // From far back all of it shows: the whole mesh.
    camera->transform()->SetPosition({0, 0, -200});
    host.Frames(1);
    EXPECT_EQ(passes[0].items.at(0).indexCount, 0u);
    EXPECT_EQ(render->lastFrame().triangles, members * 12);

    // Looking into the gap between the ends of a batch whose box holds the view: no call.
    for (Renderer* r : Renderer::All()) {
        // Takes out the boxes at -4, 0 and 4, so the nearest ones left are at -10 and 10.
        if (std::abs(r->bounds().center.x) < 5.f) {
            r->SetEnabled(false);
        }
    }
    camera->transform()->SetPosition({0, 0, -2});
    host.Frames(1);
    // The batch's bounds still span the view, so testing them alone would cause a draw; the
    // members have to be tested too.
    EXPECT_EQ(render->lastFrame().drawCalls, 0);
}

TEST_F(RenderFrameTest, OpaqueDrawsGroupByStateAndTransparentOnesGoBackToFront) {
    RenderTests::MakeCamera({0, 0, -10}, Vectors::forward);
    auto glassNear = std::make_shared<Material>(Shader::Unlit(), "glass near");
    glassNear->SetBlend(BlendMode::Alpha);
    auto glassFar = std::make_shared<Material>(*glassNear);
    glassFar->SetName("glass far");
    Box("Glass near", {0, 0, 1}, glassNear);
    Box("Red 1", {1, 0, 0}, red);
    Box("Glass far", {0, 0, 8}, glassFar);
    Box("Blue", {2, 0, 0}, blue);
    Box("Red 2", {-1, 0, 0}, red);
    host.Frames(1);
    // Opaque items are regrouped against creation order, which puts both reds together. The
    // glasses are sorted by distance instead, z = 8 before z = 1, as alpha blending depends on
    // what is already behind.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"red", "red", "blue", "glass far", "glass near"}));
    // One call for the opaque boxes (lit shader, its colour class, the box), one for both
    // glasses (unlit, its class), which stay back to front as instances of it.
    EXPECT_EQ(render->lastFrame().drawCalls, 2);
    // The opaque call sets shader, class and mesh. The glasses change shader and class but keep
    // the box mesh.
    EXPECT_EQ(render->lastFrame().stateChanges, 3 + 2);
    const auto& items = passes[0].items;
    // Blue can join the reds' call because the item points to the shared class and carries its own
    // colour as a tint.
    EXPECT_EQ(items[2].tint, blue->color());
    EXPECT_EQ(items[2].material, &red->colorClass());
}

// Additive blending gives the same sum in either order, so such draws may be regrouped among
// themselves. Moving one past an alpha-blended surface would change the picture.
TEST_F(RenderFrameTest, AdditiveDrawsInARunGroupByMaterialButNeverCrossABlendedOne) {
    RenderTests::MakeCamera({0, 0, -10}, Vectors::forward);
    auto glow = std::make_shared<Material>(Shader::Unlit(), "glow");
    glow->SetBlend(BlendMode::Additive);
    auto spark = std::make_shared<Material>(*glow);
    spark->SetName("spark");
    spark->SetTexture("_MainTex", std::make_shared<Texture2D>(2, 2));  // another class
    auto glass = std::make_shared<Material>(Shader::Unlit(), "glass");
    glass->SetBlend(BlendMode::Alpha);
    // From far to near: glow, spark, glow, spark | glass | glow, spark.
    const std::pair<float, std::shared_ptr<Material>> boxes[] = {
        {20, glow}, {18, spark}, {16, glow}, {14, spark}, {12, glass}, {10, glow}, {8, spark}};
    for (const auto& [z, m] : boxes) {
        Box("Box", {0, 0, z}, m);
    }
    host.Frames(1);
    const std::vector<std::string> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 7u);
    // The run before the glass pairs up (in either order of the two); the glass stays where
    // back to front puts it, and the two after it stay after it.
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_EQ(drawn[2], drawn[3]);
    EXPECT_NE(drawn[1], drawn[2]);
    EXPECT_EQ(drawn[4], "glass");
    // Either order is right for these two, so they are compared as a set.
    EXPECT_EQ((std::set<std::string>{drawn[5], drawn[6]}),
              (std::set<std::string>{"glow", "spark"}));
    // Two calls for the paired run, one for the glass and two behind it; without regrouping it
    // would be seven.
    EXPECT_EQ(render->lastFrame().drawCalls, 5);
}

TEST_F(RenderFrameTest, ReportsCountersAsTheRenderSection) {
    RenderTests::MakeCamera({0, 0, -10}, Vectors::forward);
    Box("One", {0, 0, 0}, red);
    host.Frames(3);
    // The unlit shader cannot share the lit box's call, so the fourth frame makes two.
    Box("Two", {1, 0, 0}, std::make_shared<Material>(Shader::Unlit(), "unlit"));
    host.Frames(1);
    nlohmann::json report = nlohmann::json::object();
    RunReport::Fill(report);
    const auto& s = report.at("render");
    EXPECT_EQ(s["backend"], "recording");
    EXPECT_EQ(s["frames"], 4);
    EXPECT_EQ(s["drawCallsPerFrame"]["max"], 2);
    EXPECT_EQ(s["drawCallsPerFrame"]["last"], 2);
    // Three frames of one call and one of two: (3 * 1 + 2) / 4 = 1.25.
    EXPECT_DOUBLE_EQ(s["drawCallsPerFrame"]["mean"].get<double>(), 1.25);
    EXPECT_EQ(s["trianglesPerFrame"]["last"], 24);
    EXPECT_TRUE(s.contains("stateChangesPerFrame"));
}

TEST(FrameSkipBackendTest, SkippedFramesReachNoBackEndAndTheLastDrawnOneStaysReadable) {
    TestSupport::RuntimeHost host;
    Screen::SetSize(720, 1280);
    std::vector<RecordingBackend::Pass> passes;
    auto skipper = std::make_unique<FrameSkipBackend>(std::make_unique<RecordingBackend>(&passes));
    // Taken before the move below and valid after it: moving the unique_ptr changes the owner, not
    // the object's address.
    FrameSkipBackend& skip = *skipper;
    RenderSubsystem* render =
        host.runtime().AddSubsystem(std::make_unique<RenderSubsystem>(std::move(skipper)));
    RenderTests::MakeCamera({0, 0, -10}, Vectors::forward);
    auto red = std::make_shared<Material>(Shader::Lit(), "red");
    GameObject* box = CreatePrimitive(PrimitiveType::Box, "Box", red);

    host.Frames(1);
    ASSERT_EQ(passes.size(), 1u);
    // A copy, as the recorded items are replaced once a new frame begins.
    const Matrix4x4 drawnAt = passes[0].items.at(0).model;

    skip.SetSkipping(true);
    EXPECT_FALSE(skip.wantsDraws());
    box->transform()->SetPosition({0, 3, 0});
    // The box has moved by now, so any frame that got through would show up as a different matrix.
    host.Frames(5);
    // Nothing began, drew or ended: the back end still holds the frame drawn before.
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].items.at(0).model, drawnAt);
    // The counters describe the skipped frame, not the older one the back end still holds.
    EXPECT_EQ(render->lastFrame().drawCalls, 0);

    skip.SetSkipping(false);
    host.Frames(1);
    ASSERT_EQ(passes.size(), 1u);
    // Column 3 of the model matrix is the translation: the first frame after skipping shows the
    // move made during it.
    EXPECT_EQ(Vector3(passes[0].items.at(0).model[3]), Vector3(0, 3, 0));
    EXPECT_EQ(render->lastFrame().drawCalls, 1);
    EXPECT_STREQ(skip.name(), "recording");
}

}  // namespace
