// Real pixels on Mesa through SDL's offscreen video driver: no display needed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/FileSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "tests/engine/render/RenderScenes.h"
#include "tests/support/RunCommand.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

// The fatal assertion leaves this helper alone, so a failed encoding marks the test as failed
// while the caller carries on with its own checks. The saved picture is for people to look at; the
// pixel checks work on the image in memory.
void SavePng(const Image& image, const std::string& file) {
    auto png = EncodePng(image);
    ASSERT_TRUE(png);
    std::ofstream(RenderTests::ArtifactPath(file), std::ios::binary) << *png;
}

/// What the lit shader gives a flat face of `base` colour with world normal `n`.
Color LitFace(Color base, Vector3 n) {
    // The light is looked up in the live scene, so this may be called only while a scene with a
    // light is loaded. The pointer is used without a null check.
    const Light* sun = Light::Brightest();
    // The light shines along its forward axis, so the direction from the surface towards the light
    // is the negated one.
    const Vector3 toward = -sun->transform()->forward();
    const Vector3 ambient(0.35f, 0.35f, 0.4f);
    const Vector3 light = Vector3(sun->color()) * sun->intensity();
    // A face turned away from the light has a negative dot product, which the max turns into 0, so
    // ambient alone remains. The grey floor colour 0.5 would then come out as 0.175, 0.175, 0.2.
    const Vector3 c =
        Vector3(base) * (ambient + light * std::max(glm::dot(glm::normalize(n), toward), 0.f));
    // Ambient plus sunlight can push a bright surface above 1, and the image cannot store more
    // than full brightness, so the expectation is capped the same way.
    return {glm::min(c, Vector3(1.f)), 1.f};
}

::testing::AssertionResult Near(const Image& image, Vector3 screen, Color expected, int tolerance) {
    const Color32 got = image.PixelFromBottom(int(screen.x), int(screen.y));
    const Color32 want = Color32::From(expected);
    const int d[3] = {std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)};
    if (d[0] <= tolerance && d[1] <= tolerance && d[2] <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "at (" << int(screen.x) << ", " << int(screen.y) << ") got " << int(got.r) << ","
           << int(got.g) << "," << int(got.b) << " want " << int(want.r) << "," << int(want.g)
           << "," << int(want.b) << " within " << tolerance;
}

/// Renders the screenshot scene once and reads it back.
Image RenderShot(bool gles) {
    // The host is declared before the GL object because locals are destroyed in reverse order: the
    // GL side has to go while the runtime it was given still exists.
    TestSupport::RuntimeHost host;
    RenderTests::OffscreenGl gl(host.runtime(), gles);
    // A fatal assertion needs a void function, so the error is recorded here and an empty image
    // returned. The caller stops on that empty image.
    EXPECT_EQ(gl.error(), "");
    if (!gl.error().empty()) {
        return {};
    }
    RenderTests::BuildShotScene();
    host.Frames(2);
    Image image;
    EXPECT_TRUE(gl.render()->ReadPixels(image));
    // The floor, the three boxes as instances of one call, the sphere, the text.
    EXPECT_EQ(gl.render()->lastFrame().drawCalls, 4);
    return image;
}

// One probe of the picture: where to look, which colour to find, how far each channel may stray in
// steps of 255, and the label printed on failure.
struct Expected {
    Vector3 screen;
    Color color;
    int tolerance;
    const char* what;
};

TEST(ScreenshotTest, LitBoxesSharedMaterialSphereAndTextLandWhereTheCameraSaysTheyDo) {
    TestSupport::RuntimeHost host;
    RenderTests::OffscreenGl gl(host.runtime());
    ASSERT_EQ(gl.error(), "");
    RenderTests::ShotScene s = RenderTests::BuildShotScene();
    host.Frames(2);
    Image image;
    ASSERT_TRUE(gl.render()->ReadPixels(image));
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 1280);
    SavePng(image, "render-test-scene.png");

    const Camera& cam = *s.camera;
    auto faceTowardCamera = [&](GameObject* box) {
        // The centre of the box face turned most towards the camera, and its normal.
        const Transform* t = box->transform();
        Vector3 best{0.f};
        // A cosine cannot be lower than -1, so starting at -2 makes the first candidate win
        // whatever its angle.
        float bestDot = -2.f;
        // These are local axes, turned into world space before the comparison. Forward and down
        // are not candidates, so the lambda suits boxes that show the camera one of these four
        // faces.
        for (Vector3 n : {Vectors::back, Vectors::left, Vectors::right, Vectors::up}) {
            const Vector3 wn = t->TransformDirection(n);
            const float d =
                glm::dot(wn, glm::normalize(cam.transform()->position() - t->position()));
            if (d > bestDot) {
                bestDot = d;
                best = n;
            }
        }
        // The box mesh is one unit wide, so half a unit along the local normal is the centre of
        // the face; TransformPoint then applies the box's scale, rotation and position.
        return std::pair{t->TransformPoint(best * 0.5f), t->TransformDirection(best)};
    };
    const auto [redPoint, redNormal] = faceTowardCamera(s.redBox);
    const auto [bluePoint, blueNormal] = faceTowardCamera(s.blueBox);
    const auto [greenPoint, greenNormal] = faceTowardCamera(s.recoloured);
    const Vector3 sphereCentre = s.sphere->transform()->position();
    const Vector3 toCamera = glm::normalize(cam.transform()->position() - sphereCentre);
    // The expected colours come from the same camera and light that drew the frame, so moving
    // either in the scene needs no new numbers here. The sphere's probe lies on the line from its
    // centre to the camera, so the surface normal there is that same direction. The background
    // probe sits near the top left corner, since y counts upwards.
    const Expected checks[] = {
        {cam.WorldToScreenPoint(redPoint), LitFace({0.9f, 0.1f, 0.1f, 1}, redNormal), 4, "red box"},
        {cam.WorldToScreenPoint(bluePoint), LitFace({0.1f, 0.2f, 0.9f, 1}, blueNormal), 4,
         "box with its own copy keeps the old colour"},
        {cam.WorldToScreenPoint(greenPoint), LitFace({0.1f, 0.8f, 0.2f, 1}, greenNormal), 4,
         "box on the recoloured shared material"},
        {cam.WorldToScreenPoint(sphereCentre + toCamera * 0.6f), LitFace(Colors::white, toCamera),
         8, "sphere facing the camera"},
        {cam.WorldToScreenPoint({1.2f, 0.f, -5.f}), LitFace({0.5f, 0.5f, 0.5f, 1}, Vectors::up), 4,
         "floor"},
        {{10.f, 1270.f, 0.f}, {0.1f, 0.1f, 0.15f, 1.f}, 2, "background"},
    };
    for (const Expected& e : checks) {
        EXPECT_TRUE(Near(image, e.screen, e.color, e.tolerance)) << e.what;
    }

    // The text: yellow strokes inside its box on screen, none of that yellow elsewhere.
    const Vector3 label = cam.WorldToScreenPoint(s.text->transform()->position());
    int inside = 0, outside = 0;
    // Every second column and row is sampled, a quarter of the pixels. The limit of 300 below
    // therefore stands for roughly 1200 yellow pixels.
    for (int y = 0; y < image.height; y += 2) {
        for (int x = 0; x < image.width; x += 2) {
            const Color32 p = image.PixelFromBottom(x, y);
            if (p.r > 200 && p.g > 170 && p.b < 80) {
                // The window reaches 260 pixels to either side of the label's position and 80
                // above and below it.
                const bool near = std::abs(x - label.x) < 260 && std::abs(y - label.y) < 80;
                (near ? inside : outside) += 1;
            }
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
}

TEST(ScreenshotTest, GlEsDrawsTheSamePicture) {
    // The two renders run one after the other, and each builds and tears down its own runtime and
    // context, so nothing carries over from the first to the second.
    const Image core = RenderShot(false);
    const Image es = RenderShot(true);
    ASSERT_FALSE(core.empty());
    ASSERT_FALSE(es.empty());
    SavePng(es, "render-test-scene-gles.png");
    int different = 0;
    for (size_t i = 0; i < core.rgba.size(); ++i) {
        // The comparison adds 0 or 1, so this counts channel bytes, not pixels. A 720 by 1280
        // image has 3,686,400 of them, which makes the limit below 3686.
        different += std::abs(int(core.rgba[i]) - int(es.rgba[i])) > 3;
    }
    EXPECT_LT(different, int(core.rgba.size() / 1000));
}

TEST(ScreenshotTest, FogFadesFarThingsIntoItsColourAndTheSkyMeetsTheHorizon) {
    TestSupport::RuntimeHost host;
    RenderTests::OffscreenGl gl(host.runtime());
    ASSERT_EQ(gl.error(), "");
    Camera* cam = RenderTests::MakeCamera({0, 0, 0}, Vectors::forward);
    // The first colour is met towards the top of the view and the second at the horizon, which the
    // last checks of this test rely on.
    cam->SetSkyColors({0.f, 0.f, 1.f, 1.f}, {1.f, 1.f, 1.f, 1.f}, {0.f, 0.f, 0.f, 1.f});
    auto* settings = GameObject::Create("Environment")->AddComponent<RenderSettings>();
    settings->SetFog(true);
    settings->SetFogColor({0.6f, 0.2f, 0.8f, 1.f});
    settings->SetFogDistances(10.f, 20.f);
    auto unlit = std::make_shared<Material>(Shader::Unlit(), "Unlit");
    unlit->SetColor({1.f, 0.5f, 0.f, 1.f});
    struct Case {
        float distance;
        float fog;  // share of the fog colour
    };
    const Case cases[] = {{5.f, 0.f}, {15.f, 0.5f}, {40.f, 1.f}};
    const float x[] = {-0.6f, 0.f, 0.6f};  // across the screen, as fractions of half its width
    for (size_t i = 0; i < 3; ++i) {
        const float d = cases[i].distance;
        // Faces square to the camera at exactly the distance the fog measures at their centre.
        GameObject* quad = CreatePrimitive(PrimitiveType::Quad, "Quad", unlit);
        // Half the visible width at distance d, for a vertical view angle of 60 degrees. At d = 5
        // and an aspect of 0.5625 it is about 1.62, so the fraction -0.6 puts the quad at x =
        // -0.97. The check below repeats this sum and has to change with it.
        const float halfWidth = d * std::tan(glm::radians(30.f)) * cam->aspect();
        // Lowering the quads in proportion to their distance puts them on one row, about halfway
        // down the lower half, which leaves the horizon row free for the sky check.
        quad->transform()->SetPosition({x[i] * halfWidth, -d * 0.3f, d});
        // The size grows with the distance, so the near and the far quad cover the same area on
        // screen.
        quad->transform()->SetLocalScale(Vector3(d * 0.1f));
    }
    host.Frames(1);
    Image image;
    ASSERT_TRUE(gl.render()->ReadPixels(image));
    SavePng(image, "render-fog-and-sky.png");
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].distance);
        const Vector3 at{x[i] * cases[i].distance * std::tan(glm::radians(30.f)) * cam->aspect(),
                         -cases[i].distance * 0.3f, cases[i].distance};
        const Vector3 screen = cam->WorldToScreenPoint(at);
        const Vector3 dir = glm::normalize(at);
        // Linear fog by the distance from the camera to the pixel's point.
        const float visibility = std::clamp((20.f - glm::length(at)) / 10.f, 0.f, 1.f);
        const Color want =
            glm::mix(Color(0.6f, 0.2f, 0.8f, 1.f), Color(1.f, 0.5f, 0.f, 1.f), visibility);
        EXPECT_TRUE(Near(image, screen, want, 4)) << "direction " << dir.x << "," << dir.y;
    }
    // Looking straight ahead, the middle row of the screen is the horizon.
    EXPECT_TRUE(Near(image, {360.f, 640.f, 0.f}, Colors::white, 3));
    // Row 1279 is the topmost, as rows count from the bottom. Blue is full in both sky colours
    // while red fades upwards; the view ends 30 degrees above the horizon, so red is only bounded,
    // not expected to reach 0.
    const Color32 top = image.PixelFromBottom(360, 1279);
    EXPECT_GT(top.b, 250);
    EXPECT_LT(top.r, 200);
    EXPECT_LT(top.r, top.b);
}

std::string RunCommand(const std::string& command, int& exitCode) {
    TestSupport::CommandResult r = TestSupport::RunCommand(command);
    exitCode = r.exitCode;
    return r.output;
}

TEST(ScreenshotTest, HeadlessGameWritesTheFrameAtTheAskedTime) {
    TestSupport::TempAssets assets;
    TestSupport::TempDataDir data;
    assets.Write("Materials/orange.json",
                 R"({"shader": "Unlit", "colors": {"_Color": [1, 0.5, 0]}})");
    // A box that moves right at 1 unit per second of game time, so the picture shows when it
    // was taken.
    assets.Write("Scenes/Shot.json", R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera", "m_ClearFlags": 2, "m_BackgroundColor": [0, 0, 0.5, 1]}]},
      {"name": "Box", "transform": {"position": [2, 0, 0]},
       "components": [{"type": "MeshFilter", "m_Mesh": "Primitives/Box"},
                      {"type": "MeshRenderer", "m_Materials": ["Materials/orange"]}]}]})");
    const std::string shot = data.dir() + "/shot.png";
    // The variables stand before the program name, so the shell sets them for this one command and
    // the test process keeps its own environment.
    const std::string base = "TOBRIVANTO_ASSETS=" + assets.dir() + " SDL_VIDEODRIVER=offscreen " +
                             TOBRIVANTO_EXE + " --headless --scene Shot --data-dir " + data.dir();
    int code = -1;
    std::string out =
        RunCommand(base + " --seconds 1 --screenshot-at 0.5 --screenshot " + shot, code);
    ASSERT_EQ(code, 0) << out;
    auto bytes = FileSystem::ReadFile(shot);
    ASSERT_TRUE(bytes);
    auto image = DecodeImage(*bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 720);
    EXPECT_EQ(image->height, 1280);
    // The box at x = 2, 10 units ahead: right of the centre, orange; the rest blue.
    const float px = 360.f + 2.f / (10.f * std::tan(glm::radians(30.f)) * 720.f / 1280.f) * 360.f;
    // The unlit colour needs no tolerance: 0.5 * 255 = 127.5 is stored as 128.
    EXPECT_EQ(image->PixelFromBottom(int(px), 640), (Color32{255, 128, 0, 255}));
    EXPECT_EQ(image->PixelFromBottom(100, 100), (Color32{0, 0, 128, 255}));

    // A screenshot time after the end of the run cannot be met, and that has to show in the exit
    // code as well as in the message.
    out = RunCommand(
        base + " --seconds 1 --screenshot-at 2 --screenshot " + data.dir() + "/late.png", code);
    EXPECT_EQ(code, 5) << out;
    EXPECT_NE(out.find("the run ended before 2 s"), std::string::npos) << out;
}

}  // namespace
