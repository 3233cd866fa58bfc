/*
 * Parses mixers from JSON text and checks how their groups are found, how volume and pitch take
 * effect, and how faulty content is reported. The groups form a tree under one master. A group's
 * gain includes the volumes of its ancestors, and exposed names let a caller change a group's
 * volume or pitch after parsing. Most tests share one small mixer text but parse it anew, so a
 * value set in one does not reach another.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/core/ContentError.h"
#include "engine/core/Resources.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

// Volumes are in decibels, and a group that names none adds 0. The exposed entries give group
// paths from below the master, so Sound/Pitch stands for Master/Sound/Pitch.
const char* kMixer = R"({
  "master": { "name": "Master", "volume": -3,
    "children": [
      { "name": "Music" },
      { "name": "Sound", "volume": -6, "children": [
          { "name": "Pitch", "pitch": 1.5 },
          { "name": "Voice" } ] } ] },
  "exposed": {
    "Volume_Music": { "group": "Music", "parameter": "volume" },
    "Volume_Sound": { "group": "Sound", "parameter": "volume" },
    "Fx_Pitch": { "group": "Sound/Pitch", "parameter": "pitch" } } })";

// Keeps the order of the groups, so comparing the result also checks the order of the search.
std::vector<std::string> Paths(const std::vector<std::shared_ptr<AudioMixerGroup>>& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups) {
        out.push_back(g->path());
    }
    return out;
}

TEST(AudioMixerTest, FindsGroupsByWholeNamesInTreeOrder) {
    auto mixer = AudioMixer::Parse(kMixer, "Sound/MasterMixer");
    using V = std::vector<std::string>;
    // A match brings the groups below it along, parent first and children in the order of the
    // text.
    EXPECT_EQ(Paths(mixer->FindMatchingGroups("Sound")),
              (V{"Master/Sound", "Master/Sound/Pitch", "Master/Sound/Voice"}));
    EXPECT_EQ(Paths(mixer->FindMatchingGroups("Sound/Voice")), (V{"Master/Sound/Voice"}));
    EXPECT_EQ(Paths(mixer->FindMatchingGroups("Music")), (V{"Master/Music"}));
    EXPECT_EQ(mixer->FindMatchingGroups("").size(), 5u);
    EXPECT_TRUE(mixer->FindMatchingGroups("Soun").empty());  // names match whole
    // Both names exist, but the path must run from parent to child.
    EXPECT_TRUE(mixer->FindMatchingGroups("Pitch/Sound").empty());
    EXPECT_EQ(mixer->FindGroup("Sound/Pitch")->name(), "Pitch");
    EXPECT_EQ(mixer->FindGroup("")->name(), "Master");
    // FindGroup wants the whole path below the master, so the bare name of a nested group finds
    // nothing.
    EXPECT_FALSE(mixer->FindGroup("Pitch"));
}

TEST(AudioMixerTest, ExposedParametersDriveGainsDownTheTree) {
    auto mixer = AudioMixer::Parse(kMixer, "Sound/MasterMixer");
    auto voice = mixer->FindGroup("Sound/Voice");
    auto pitch = mixer->FindGroup("Sound/Pitch");
    // Decibels add up along the path: -3 for the master, -6 for Sound and 0 for Voice make -9, a
    // gain of about 0.355.
    EXPECT_NEAR(voice->EffectiveGain(), std::pow(10.f, -9.f / 20.f), 1e-6f);
    EXPECT_FLOAT_EQ(pitch->EffectivePitch(), 1.5f);

    float v = 0.f;
    EXPECT_TRUE(mixer->GetFloat("Volume_Sound", v));
    EXPECT_FLOAT_EQ(v, -6.f);
    EXPECT_TRUE(mixer->SetFloat("Volume_Sound", 0.f));
    EXPECT_NEAR(voice->EffectiveGain(), std::pow(10.f, -3.f / 20.f), 1e-6f);
    EXPECT_TRUE(mixer->SetFloat("Volume_Sound", -200.f));  // clamped to silence
    EXPECT_TRUE(mixer->GetFloat("Volume_Sound", v));
    EXPECT_FLOAT_EQ(v, -80.f);
    // At the floor of -80 dB the gain is exactly zero; the plain formula would leave a faint
    // 0.00007 with the master's -3 dB.
    EXPECT_EQ(voice->EffectiveGain(), 0.f);
    EXPECT_TRUE(mixer->SetFloat("Fx_Pitch", 2.f));
    EXPECT_FLOAT_EQ(pitch->EffectivePitch(), 2.f);
    // Clearing brings back the value from the mixer's text, -6, and not the last one set.
    EXPECT_TRUE(mixer->ClearFloat("Volume_Sound"));
    EXPECT_TRUE(mixer->GetFloat("Volume_Sound", v));
    EXPECT_FLOAT_EQ(v, -6.f);

    // An unknown name is reported by the return value alone, and the caller's variable keeps what
    // it held.
    v = 42.f;
    EXPECT_FALSE(mixer->SetFloat("Volume_Missing", 1.f));
    EXPECT_FALSE(mixer->GetFloat("Volume_Missing", v));
    EXPECT_EQ(v, 42.f);
}

TEST(AudioMixerTest, GroupsKeepTheirMixerAlive) {
    std::shared_ptr<AudioMixerGroup> music;
    {
        auto mixer = AudioMixer::Parse(kMixer, "m");
        music = mixer->FindGroup("Music");
    }
    // The local mixer pointer is gone by now, so the group alone must keep both the mixer and its
    // own parent reachable.
    EXPECT_EQ(music->audioMixer().FindGroup("Music"), music);
    EXPECT_EQ(music->parent()->name(), "Master");
}

TEST(AudioMixerTest, ContentFaultsNameTheGroupAndField) {
    struct Case {
        const char* text;
        const char* where;
    };
    // Each text breaks one rule, and the fragment shows what the message has to point at. The pan
    // case names a valid group, so the complaint must be about the parameter.
    const Case cases[] = {
        {R"({"master": {"name": "Master", "gain": 1}})", "Master: field 'gain': unknown field"},
        {R"({"groups": {}})", "field 'groups': unknown field"},
        {R"({})", "a mixer needs its master group"},
        {R"({"master": {"name": "Master", "children": [{"name": "A"}, {"name": "A"}]}})",
         "share the name 'A'"},
        {R"({"master": {"name": "Master", "volume": 30}})", "within -80..20 dB"},
        {R"({"master": {"name": "Master", "children": [{"volume": 0}]}})", "non-empty name"},
        {R"({"master": {"name": "Master"}, "exposed": {"V": {"group": "Nope", "parameter": "volume"}}})",
         "no group at 'Nope'"},
        {R"({"master": {"name": "Master"}, "exposed": {"V": {"group": "", "parameter": "pan"}}})",
         "expected \"volume\" or \"pitch\""},
        {R"({"master": )", "not valid JSON"},
    };
    for (const Case& c : cases) {
        try {
            AudioMixer::Parse(c.text, "Sound/MasterMixer");
            // Reached if Parse did not throw; the loop goes on to the next text.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "Sound/MasterMixer");
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

TEST(AudioMixerTest, LoadsAsAResource) {
    TestSupport::TempAssets assets;
    assets.Write("Sound/TestMixer.json", kMixer);
    assets.Write("Sound/BrokenMixer.json", "{}");
    auto mixer = Resources::Load<AudioMixer>("Sound/TestMixer");
    ASSERT_TRUE(mixer);
    // The mixer's name is its whole resource path.
    EXPECT_EQ(mixer->name(), "Sound/TestMixer");
    EXPECT_EQ(mixer->exposedParameters().size(), 3u);
    // Parse throws for an empty object, but through Resources the same fault becomes a null
    // result.
    EXPECT_FALSE(Resources::Load<AudioMixer>("Sound/BrokenMixer"));
}

}  // namespace
