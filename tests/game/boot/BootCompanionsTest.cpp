// The boot's companions: the UI loader, the scene-load survivor and the audio clip loader.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/boot/DontDestroy.h"
#include "game/boot/SimpleUILoader.h"
#include "tests/game/boot/BootFixture.h"

using namespace Quorvel::Tobrivanto;

namespace {

using BootCompanionsTest = BootTests::BootFixture;

// Exercises three helpers used around the boot on a real runtime backed by a temporary asset
// folder. The tests write their assets first, call a helper or load a scene, and then look at what
// came back. The two loaders answer through a callback, and the tests store its answers, nulls
// included. Counting the entries straight after the call proves that the callback ran once per
// request and before the loader returned, with no frame in between.
TEST_F(BootCompanionsTest, TheUILoaderInstantiatesTemplatesSynchronouslyOrAnswersNull) {
    assets.Write("UI/Window/TestWindow.json",
                 R"({"name": "TestWindow", "transform": {"position": [1, 2, 3]}})");
    SimpleUILoader loader;
    std::vector<Engine::GameObject*> got;
    loader.LoadInstance("UI/Window/NoSuchWindow",
                        [&](Engine::GameObject* go) { got.push_back(go); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], nullptr);

    loader.LoadInstance("UI/Window/TestWindow", [&](Engine::GameObject* go) { got.push_back(go); });
    ASSERT_EQ(got.size(), 2u);
    ASSERT_NE(got[1], nullptr);
    EXPECT_EQ(got[1]->transform()->position(), Engine::Vector3(1.f, 2.f, 3.f));
    EXPECT_EQ(got[1]->transform()->parent(), nullptr);
    EXPECT_EQ(got[1]->scene(), &host.runtime().scenes().activeScene());

    // The Ref is taken before unloading because the raw pointer in got[1] cannot tell whether its
    // object still exists. It is tested only after a frame has run.
    Engine::Ref<Engine::GameObject> instance(got[1]);
    loader.UnloadInstance(got[1]);
    loader.UnloadInstance(nullptr);
    host.Frames(1);
    EXPECT_FALSE(instance);
}

TEST_F(BootCompanionsTest, DontDestroyKeepsItsObjectThroughSceneLoads) {
    // The two objects differ only in the DontDestroy component, so losing Scenery shows that
    // loading B really cleared A.
    assets.Write("Scenes/A.json", R"({"objects": [{"name": "Keeper",
        "components": [{"type": "DontDestroy"}]}, {"name": "Scenery"}]})");
    assets.Write("Scenes/B.json", R"({"objects": [{"name": "Other"}]})");
    ASSERT_TRUE(host.runtime().scenes().LoadSceneNow("A"));
    ASSERT_TRUE(host.runtime().scenes().LoadSceneNow("B"));
    EXPECT_NE(host.runtime().scenes().Find("Keeper"), nullptr);
    EXPECT_EQ(host.runtime().scenes().Find("Scenery"), nullptr);
}

std::string Wav(int frames) {
    // 16-bit mono PCM at 8 kHz, silence.
    std::string w;
    auto u32 = [&](uint32_t v) { w.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { w.append(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(frames) * 2;
    w += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. With 800 frames it is 36 + 1600 = 1636.
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    // Bytes per second: 8000 samples of 2 bytes each.
    u32(16000);
    u16(2);
    u16(16);
    w += "data";
    u32(bytes);
    w.append(bytes, '\0');
    return w;
}

TEST_F(BootCompanionsTest, TheAudioLoaderJoinsFolderAndNameAndAnswersAtOnce) {
    assets.Write("Sound/Sfx/shoot.wav", Wav(800));
    std::vector<std::shared_ptr<Engine::AudioClip>> got;
    auto keep = [&](std::shared_ptr<Engine::AudioClip> clip) { got.push_back(std::move(clip)); };
    GameMain::AudioClipLoader("Sound/Sfx/", "shoot", keep);
    GameMain::AudioClipLoader("Sound/Sfx", "shoot", keep);  // no separator: another path
    GameMain::AudioClipLoader("Sound/BGM/", "shoot", keep);
    ASSERT_EQ(got.size(), 3u);
    ASSERT_NE(got[0], nullptr);
    // 800 frames at 8000 a second last 0.1 s.
    EXPECT_NEAR(got[0]->length(), 0.1f, 1e-3f);
    EXPECT_EQ(got[1], nullptr);
    EXPECT_EQ(got[2], nullptr);
    GameMain::AudioClipUnloader(got[0]);
    // Unloading leaves the caller's own shared pointer set.
    EXPECT_NE(got[0], nullptr);
}

}  // namespace
