// Real pixels on Mesa through SDL's offscreen video driver: a figure posed mid-clip and a burst.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "tests/engine/anim/AnimScenes.h"
#include "tests/engine/render/RenderScenes.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

// Alpha plays no part, and the tolerance is per channel: with 3, magenta accepts reds and blues
// from 252 up and greens up to 3.
bool Near(Color32 got, Color want, int tolerance) {
    const Color32 w = Color32::From(want);
    return std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
           std::abs(got.b - w.b) <= tolerance;
}

std::string Describe(Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(AnimScreenshotTest, AFigurePosedMidClipAndAParticleBurst) {
    TestSupport::RuntimeHost host;
    RenderTests::OffscreenGl gl(host.runtime());
    ASSERT_EQ(gl.error(), "");
    AnimTests::AddAnimationSystem(host.runtime());

    const Color background{0.1f, 0.1f, 0.15f, 1.f};
    Camera* camera = RenderTests::MakeCamera({0.f, 1.2f, 6.f}, Vectors::back);
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(background);

    // Pixels are compared with the materials' own colours to within 3 steps, so the look must be
    // one that light does not shade.
    const AnimTests::FigureLook look = AnimTests::UnlitLook();
    AnimTests::Figure figure = AnimTests::BuildFigure("Hero", look);
    Animator* animator = AnimTests::AddFigureAnimator(figure);
    animator->Play("wave", 0, 0.5f);
    animator->SetSpeed(0.f);  // held half way, so the picture is exactly mid-clip

    const Color magenta{1.f, 0.f, 1.f, 1.f};
    // Ten seconds of life outlast the three frames run below, so the 30 particles are still there
    // to be counted.
    ParticleSystem* burst =
        AnimTests::MakeBurst({-1.2f, 1.3f, 0.f}, 30, 0.35f, 0.f, 10.f, 0.15f, magenta);
    host.Frames(3);
    Image image;
    ASSERT_TRUE(gl.render()->ReadPixels(image));
    std::ofstream(RenderTests::ArtifactPath("anim-figure-and-burst.png"), std::ios::binary)
        << *EncodePng(image);
    // Twelve parts in eight calls (parts of one mesh and colour class are instances of one
    // call) and one burst.
    EXPECT_EQ(gl.render()->lastFrame().drawCalls, 9);

    // Screen y is taken from the bottom, hence PixelFromBottom, and the casts pick the pixel that
    // holds the point. ReadPixels must have filled the image before this is called.
    auto pixel = [&](const Vector3& world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return image.PixelFromBottom(int(s.x), int(s.y));
    };
    struct Check {
        Vector3 world;
        Color color;
        const char* what;
    };
    const Transform* forearm = figure.part("ForearmR");
    const Transform* upper = figure.part("UpperArmR");
    // Points given through a part's transform move with the pose, while the others are fixed in
    // the world. The background entry at x = 0.3 fails if the right arm is drawn in its rest
    // position.
    const Check checks[] = {
        {forearm->TransformPoint({0.f, -0.22f, 0.f}), look.skin->color(), "the raised hand"},
        {upper->TransformPoint({0.f, -0.15f, 0.f}), look.shirt->color(), "the raised sleeve"},
        {{0.3f, 1.2f, 0.f}, background, "where the arm hangs at rest"},
        {figure.part("UpperArmL")->TransformPoint({0.f, -0.15f, 0.f}), look.shirt->color(),
         "the other arm, hanging"},
        {{0.f, 1.68f, 0.f}, look.skin->color(), "the head"},
        {{-1.2f, 0.5f, 0.f}, background, "below the burst"},
    };
    for (const Check& c : checks) {
        const Color32 got = pixel(c.world);
        EXPECT_TRUE(Near(got, c.color, 3)) << c.what << ": got " << Describe(got);
    }
    // Upper and lower arm together must point along +x, which a half-raised but bent arm would
    // miss. An x of 0.999 still passes, so the direction may be off by about 2.5 degrees.
    EXPECT_NEAR(glm::normalize(forearm->TransformPoint({0.f, -0.28f, 0.f}) - upper->position()).x,
                1.f, 1e-3f);

    // Every particle's centre shows its colour; the burst is spread over its sphere.
    ASSERT_EQ(burst->particleCount(), 30);
    // Near's result adds as 0 or 1. Particle positions are local to this burst, so its transform
    // takes them to the world first.
    int magentaCentres = 0;
    for (const Particle& p : burst->particles()) {
        magentaCentres += Near(pixel(burst->transform()->TransformPoint(p.position)), magenta, 3);
    }
    EXPECT_EQ(magentaCentres, 30);
    int magentaPixels = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            magentaPixels += Near(image.PixelFromBottom(x, y), magenta, 3);
        }
    }
    // More than 600 pixels, or 20 a particle on average with overlaps counted once: particles
    // drawn as mere dots would pass the centre check but not this one.
    EXPECT_GT(magentaPixels, 30 * 20);
}

}  // namespace
