/*
 * Runs assets through the loaders the engine provides and turns whatever those throw into counted,
 * printed faults. ValidateAll walks the table from AllContentKinds in order, and a file belongs to
 * the first kind that matches it; JSON files left over are parsed as object templates. The check
 * functions share one contract: return quietly when the file is good, throw when it is not, and
 * drop what they loaded. The gate, action and quest checks go further and open other assets that
 * their rows name. Component types are registered before the first check, and a last pass loads
 * the configuration tables together to test references between them.
 */
#include "tools/validate/ContentValidators.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "app/Modules.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/ContentError.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/render/GltfLoader.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameLayers.h"
#include "game/configs/GateData.h"
#include "game/configs/ItemData.h"
#include "game/configs/QuestData.h"
#include "game/configs/RoleActionData.h"
#include "game/configs/RoleData.h"
#include "game/data/QuestConst.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GameStage.h"

namespace Tobrivanto::Tools {

namespace {

// Cuts at the last dot of the whole path, so "Piles/road.json" becomes "Piles/road", the form in
// which the loaders below take a resource path. A path without a dot comes back unchanged.
std::string WithoutExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// Fallback for a ".json" file that no entry of AllContentKinds claimed, so a file put in the wrong
// folder is judged as a template and reported as one.
void CheckTemplate(const std::string& file) {
    auto text = Engine::FileSystem::ReadAsset(file);
    if (!text) {
        throw Engine::ContentError(file, "", "", "cannot be read");
    }
    Engine::Prefab::Parse(*text, WithoutExtension(file));
}

void CheckScene(const std::string& file) {
    auto text = Engine::FileSystem::ReadAsset(file);
    if (!text) {
        throw Engine::ContentError(file, "", "", "cannot be read");
    }
    // The parsed objects belong to this local list and die with it when the function returns; only
    // whether parsing throws matters.
    std::vector<std::unique_ptr<Engine::GameObject>> roots;
    Engine::ParseSceneText(*text, WithoutExtension(file), roots);
}

void CheckConfigTable(const std::string& file) {
    auto text = Engine::FileSystem::ReadAsset(file);
    if (!text) {
        throw Engine::ContentError(file, "", "", "cannot be read");
    }
    Quorvel::Tobrivanto::GameConfigs::ValidateTable(WithoutExtension(file), *text);
}

// A sound decodes through the engine's own readers (WAV or Ogg Vorbis, mono or stereo).
void CheckAudioClip(const std::string& file) {
    auto bytes = Engine::FileSystem::ReadAsset(file);
    if (!bytes) {
        throw Engine::ContentError(file, "", "", "cannot be read");
    }
    // A file can decode without error and still carry zero samples, so the length is tested
    // separately from the decoding.
    if (Engine::AudioClip::Decode(*bytes, file, 0)->samples() == 0) {
        throw Engine::ContentError(file, "", "", "holds no audio");
    }
}

// A mixer's group tree and exposed parameters; the master mixer also has what the sound
// manager routes into and sets.
void CheckAudioMixer(const std::string& file) {
    auto text = Engine::FileSystem::ReadAsset(file);
    if (!text) {
        throw Engine::ContentError(file, "", "", "cannot be read");
    }
    auto mixer = Engine::AudioMixer::Parse(*text, WithoutExtension(file));
    // The match is on the exact resource path. Any other mixer has passed once it parses, and may
    // lack the groups and parameters demanded below.
    if (file != "Sound/MasterMixer.json") {
        return;
    }
    for (const char* group : {"Music", "Sound", "Sound/Pitch", "Sound/Voice"}) {
        if (!mixer->FindGroup(group)) {
            throw Engine::ContentError(file, group, "", "the sound manager needs this group");
        }
    }
    for (const char* name : {"Volume_Music", "Volume_Sound", "Fx_Pitch"}) {
        // Only the success of the lookup counts here; the value read is thrown away.
        float value = 0.f;
        if (!mixer->GetFloat(name, value)) {
            throw Engine::ContentError(file, "exposed", name,
                                       "the sound manager sets this parameter");
        }
    }
}

// The layer names and the collision matrix of "Physics/layers.json".
void CheckPhysicsSettings(const std::string& file) {
    auto text = Engine::FileSystem::ReadAsset(file);
    if (!text) {
        throw Engine::ContentError(file, "", "", "cannot be read");
    }
    // The "Physics" kind lists the JSON files of that folder, so a second, well-formed file there
    // is refused too instead of sitting unused.
    if (file != "Physics/layers.json") {
        throw Engine::ContentError(
            file, "", "", "not a physics settings file (only Physics/layers.json is read)");
    }
    Engine::LayerCollisionMatrix::Parse(*text, file);
}

// A material names a known shader, and only that shader's properties, with values of their
// kinds; the textures it names exist.
void CheckMaterial(const std::string& file) {
    auto text = Engine::FileSystem::ReadAsset(file);
    if (!text) {
        throw Engine::ContentError(file, "", "", "cannot be read");
    }
    Engine::Material::Parse(*text, WithoutExtension(file));
}

void CheckTexture(const std::string& file) {
    // The loader signals failure with an empty result, not an exception, so it is turned into a
    // ContentError here to keep the contract of the checks.
    if (!Engine::Texture2D::LoadResource(WithoutExtension(file))) {
        throw Engine::ContentError(file, "", "", "not a readable picture");
    }
}

void CheckModel(const std::string& file) {
    auto bytes = Engine::FileSystem::ReadAsset(file);
    if (!bytes) {
        throw Engine::ContentError(file, "", "", "cannot be read");
    }
    const std::string path = WithoutExtension(file);
    const size_t slash = path.rfind('/');
    std::string error;
    // The suffix chooses between the binary and the text form of glTF. The third argument is the
    // model's folder: "character/hero.glb" gives "character", and a model at the resource root
    // gives an empty string. A failure comes back through `error` and is rethrown with the file's
    // name.
    if (!Engine::ParseGltfMesh(*bytes, file.ends_with(".glb"),
                               slash == std::string::npos ? "" : path.substr(0, slash), path,
                               error)) {
        throw Engine::ContentError(file, "", "", error);
    }
}

// A sprite atlas: its picture exists, its sprites are named once and lie inside it, with
// borders that fit.
void CheckSpriteAtlas(const std::string& file) {
    auto text = Engine::FileSystem::ReadAsset(file);
    if (!text) {
        throw Engine::ContentError(file, "", "", "cannot be read");
    }
    const std::string path = WithoutExtension(file);
    // Two steps, because parsing the atlas takes the loaded texture: first the picture's path is
    // pulled out of the text, then the picture is loaded, then the whole atlas is parsed against
    // it.
    const std::string picture = Engine::SpriteAtlas::TexturePath(*text, path);
    auto texture = Engine::Texture2D::LoadResource(picture);
    if (!texture) {
        throw Engine::ContentError(file, "", "texture", "no picture at '" + picture + "'");
    }
    Engine::SpriteAtlas::Parse(*text, path, texture);
}

// A stage piece: a template whose root carries a GameStage with a positive, finite length.
std::shared_ptr<Engine::Prefab> ReadStagePiece(const std::string& file) {
    // Hands the parsed piece back so that CheckGateTable can search it for a goal under the same
    // rules that CheckStagePiece applies to the file alone.
    auto text = Engine::FileSystem::ReadAsset(file);
    if (!text) {
        throw Engine::ContentError(file, "", "", "cannot be read");
    }
    auto piece = Engine::Prefab::Parse(*text, WithoutExtension(file));
    const auto* stage = piece->root()->GetComponent<Quorvel::Tobrivanto::Gaming::GameStage>();
    if (stage == nullptr) {
        throw Engine::ContentError(file, piece->root()->name(), "",
                                   "a stage piece needs a GameStage on its root");
    }
    // The finite test is needed beside the comparison: NaN <= 0 is false, so NaN would otherwise
    // pass, and so would positive infinity. Zero is refused as well.
    if (!std::isfinite(stage->m_Length) || stage->m_Length <= 0.f) {
        // A stream keeps very small values legible: -0.0000001 prints as -1e-07, where
        // std::to_string would show -0.000000.
        std::ostringstream length;
        length << stage->m_Length;
        throw Engine::ContentError(file, piece->root()->name(), "GameStage.m_Length",
                                   "must be a positive length, got " + length.str());
    }
    return piece;
}

// Gives ReadStagePiece the void signature that ContentKind::check expects and drops the piece.
void CheckStagePiece(const std::string& file) {
    ReadStagePiece(file);
}

// The layer is read from the object that holds the collider, so an object on layer Goal without a
// collider of its own does not count, nor does a collider whose parent alone is on that layer.
bool HasGoal(const Engine::GameObject& root) {
    std::vector<Engine::Collider*> colliders;
    root.GetComponentsInChildren<Engine::Collider>(true, colliders);
    for (const Engine::Collider* c : colliders) {
        if (c->gameObject()->layer() == Quorvel::Tobrivanto::GameLayers::Goal) {
            return true;
        }
    }
    return false;
}

// The gate table as a table, then every course: each entry is a gap (a number) or names a
// stage piece ("name" or "name(arguments)"), and some piece of the course holds a goal.
void CheckGateTable(const std::string& file) {
    // Runs first so that an unreadable or malformed table is reported as such before its courses
    // are walked.
    CheckConfigTable(file);
    const auto gates = Quorvel::Tobrivanto::Configs::GateData::Parse(
        *Engine::FileSystem::ReadAsset(file), WithoutExtension(file));
    const auto& items = gates.items();
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string record =
            "record " + std::to_string(i) + " (id " + std::to_string(items[i].id()) + ")";
        // Starts afresh for each record: every course needs its own goal, and one in another
        // course does not help. A course that is empty or made of gaps alone therefore fails.
        bool goal = false;
        for (const std::string& entry : items[i].stages()) {
            float gap = 0.f;
            if (Quorvel::Tobrivanto::Gaming::GameController::NormalGateStage::ParseGap(entry,
                                                                                       gap)) {
                continue;
            }
            // Drops the arguments: "bridge(3)" and "bridge" both look for "Piles/bridge.json". An
            // entry such as "(3)" leaves an empty name, which the next test refuses.
            const std::string name =
                entry.ends_with(")") ? entry.substr(0, entry.find('(')) : entry;
            const std::string piece = "Piles/" + name + ".json";
            // The order matters: the path is built from table text, so it must pass as a safe
            // relative path before the file system is asked about it.
            if (name.empty() || !Engine::FileSystem::IsSafeRelativePath(piece) ||
                !Engine::FileSystem::AssetExists(piece)) {
                throw Engine::ContentError(
                    file, record, "stages",
                    "'" + entry + "' names no stage piece (no " + piece + ")");
            }
            try {
                // The call stands left of the || on purpose of effect: each piece is read and
                // checked even after a goal has been found. Swapping the operands would skip the
                // pieces that follow the goal.
                goal = HasGoal(*ReadStagePiece(piece)->root()) || goal;
            } catch (const std::exception& e) {
                // Wraps the piece's own error so that the message also names the course and entry
                // using it. When all faults are reported, a broken piece thus shows up under its
                // own file and again here.
                throw Engine::ContentError(file, record, "stages", "'" + entry + "': " + e.what());
            }
        }
        if (!goal) {
            throw Engine::ContentError(
                file, record, "stages",
                "the course reaches no goal (none of its pieces has a collider on layer Goal)");
        }
    }
}

// Names the file actually read, so a table or model that cannot be opened is blamed itself, not
// the table whose check needed it.
std::string ReadOrRefuse(const std::string& file) {
    auto text = Engine::FileSystem::ReadAsset(file);
    if (!text) {
        throw Engine::ContentError(file, "", "", "cannot be read");
    }
    return *text;
}

// The action table as a table, then every dance: its card picture exists, and every hero
// model and the follower model know its animation state, so none stands still at the goal.
void CheckActionTable(const std::string& file) {
    CheckConfigTable(file);
    using namespace Quorvel::Tobrivanto::Configs;
    const auto actions = RoleActionData::Parse(ReadOrRefuse(file), WithoutExtension(file));
    const auto heroes = RoleData::Parse(ReadOrRefuse("Configs/RoleData.json"), "Configs/RoleData");
    // Starts with the follower model and adds the model of each hero row that has a positive id
    // and names one. Names are not made unique, so a model shared by two heroes is parsed and
    // tested twice.
    std::vector<std::string> names{"retinue"};
    for (const auto& hero : heroes.items()) {
        if (hero.id() > 0 && hero.model()) {
            names.push_back(*hero.model());
        }
    }
    // Parsed once, before the loop over actions: with 5 models and 20 actions that is 5 parses and
    // up to 100 state lookups. The path is kept beside the prefab for the error message.
    std::vector<std::pair<std::string, std::shared_ptr<Engine::Prefab>>> models;
    for (const std::string& name : names) {
        const std::string path = "character/" + name;
        models.emplace_back(path, Engine::Prefab::Parse(ReadOrRefuse(path + ".json"), path));
    }
    const auto& items = actions.items();
    for (size_t i = 0; i < items.size(); ++i) {
        // Rows with an id of zero or less are not checked, but they still count in the record
        // number, which is the row's zero-based position.
        if (items[i].id() <= 0) {
            continue;
        }
        const std::string record =
            "record " + std::to_string(i) + " (id " + std::to_string(items[i].id()) + ")";
        // An absent role_tex yields "Tex/RoleAction/.png", so the row is refused unless a file of
        // that very name exists.
        const std::string picture = "Tex/RoleAction/" + items[i].role_tex().value_or("") + ".png";
        if (!Engine::FileSystem::IsSafeRelativePath(picture) ||
            !Engine::FileSystem::AssetExists(picture)) {
            throw Engine::ContentError(file, record, "role_tex", "no card picture " + picture);
        }
        std::string state = items[i].ani_name().value_or("");
        // An absent and an empty ani_name are treated alike: the models must then know the state
        // "dance".
        if (state.empty()) {
            state = "dance";
        }
        for (const auto& [path, prefab] : models) {
            const auto* animator = prefab->root()->GetComponentInChildren<Engine::Animator>(true);
            // A model without any Animator fails with the same message as one whose Animator lacks
            // the state.
            if (animator == nullptr || !animator->HasState(0, state)) {
                throw Engine::ContentError(
                    file, record, "ani_name",
                    "the model " + path + " has no animation state '" + state + "'");
            }
        }
    }
}

// The quest table as a table, then every quest: it counts an action the game reports (a
// quest on anything else could never move) and pays an item of the item table.
void CheckQuestTable(const std::string& file) {
    CheckConfigTable(file);
    using Quorvel::Tobrivanto::QuestConst;
    using namespace Quorvel::Tobrivanto::Configs;
    // This list is kept by hand. A newly reported action must be added here too, or quests that
    // count it are refused.
    const std::set<int32_t> reported = {QuestConst::FUC_TYPE_CONTINUOUS_LOGIN,
                                        QuestConst::FUC_TYPE_FINISH_STAGE,
                                        QuestConst::FUC_TYPE_SUM_STAGE,
                                        QuestConst::FUC_TYPE_WATCH_ADS,
                                        QuestConst::FUC_TYPE_REVIVE,
                                        QuestConst::FUC_TYPE_SPECIAL_MODE,
                                        QuestConst::FUC_TYPE_FAIL,
                                        QuestConst::FUC_TYPE_BOOM,
                                        QuestConst::FUC_TYPE_FLY_CREATRUE,
                                        QuestConst::FUC_TYPE_CONSUME_ITEM,
                                        QuestConst::FUC_TYPE_TURN_TABALE,
                                        QuestConst::FUC_TYPE_OWN_HEROES,
                                        QuestConst::FUC_TYPE_OWN_ACTIONS,
                                        QuestConst::FUC_TYPE_ENDLESS_LEVEL};
    const auto quests = QuestData::Parse(ReadOrRefuse(file), WithoutExtension(file));
    const auto items = ItemData::Parse(ReadOrRefuse("Configs/ItemData.json"), "Configs/ItemData");
    const auto& rows = quests.items();
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string record =
            "record " + std::to_string(i) + " (id " + std::to_string(rows[i].id()) + ")";
        // Only the first number of the condition is tested, as the action; an empty condition is
        // treated as action 0.
        const int32_t action = rows[i].condition().empty() ? 0 : rows[i].condition()[0];
        if (reported.count(action) == 0) {
            throw Engine::ContentError(
                file, record, "condition",
                "counts action " + std::to_string(action) + ", which the game never reports");
        }
        // Works like the condition: the first number is taken as the item id, and an empty award
        // is looked up as item 0.
        const int32_t award = rows[i].award().empty() ? 0 : rows[i].award()[0];
        if (items.Get(award) == nullptr) {
            throw Engine::ContentError(
                file, record, "award",
                "pays item " + std::to_string(award) + ", which the item table lacks");
        }
    }
}

}  // namespace

// Order decides ownership, since the first matching kind claims a file. The extension is a plain
// suffix, so "GateData.json" picks out that table, and it must stand above the general ".json"
// entry for "Configs"; below it, the table would get only the generic check. Put a new specialised
// kind above any broader one that covers the same files.
std::vector<ContentKind> AllContentKinds() {
    return {
        {"scene", "Scenes", ".json", CheckScene},
        {"stage piece", "Piles", ".json", CheckStagePiece},
        {"layer collision matrix", "Physics", ".json", CheckPhysicsSettings},
        {"audio mixer", "Sound", "Mixer.json", CheckAudioMixer},
        {"audio clip", "Sound", ".wav", CheckAudioClip},
        {"audio clip", "Sound", ".ogg", CheckAudioClip},
        {"gate table", "Configs", "GateData.json", CheckGateTable},
        {"action table", "Configs", "RoleActionData.json", CheckActionTable},
        {"quest table", "Configs", "QuestData.json", CheckQuestTable},
        {"configuration table", "Configs", ".json", CheckConfigTable},
        {"material", "Materials", ".json", CheckMaterial},
        {"sprite atlas", "UI/Atlas", ".json", CheckSpriteAtlas},
        {"texture", "", ".png", CheckTexture},
        {"model", "", ".gltf", CheckModel},
        {"model", "", ".glb", CheckModel},
    };
}

int ValidateAll(bool stopAtFirst) {
    // Must come before the loops, so that the component types are registered by the time scenes,
    // pieces and templates are parsed.
    App::RegisterComponentTypes();
    int faults = 0;
    int checked = 0;
    std::set<std::string> claimed;
    // Claims the file before checking it, so a file that fails is not tried again under a later
    // kind. Faults are counted only for exceptions derived from std::exception, so a new check
    // should throw one of those.
    auto run = [&](const std::string& kind, const std::string& file,
                   const std::function<void(const std::string&)>& check) {
        claimed.insert(file);
        ++checked;
        try {
            check(file);
        } catch (const std::exception& e) {
            ++faults;
            std::fprintf(stderr, "content error (%s) %s: %s\n", kind.c_str(), file.c_str(),
                         e.what());
        }
    };
    for (const ContentKind& kind : AllContentKinds()) {
        for (const std::string& file :
             Engine::FileSystem::ListAssets(kind.folder, kind.extension)) {
            if (claimed.count(file) == 0) {
                run(kind.name, file, kind.check);
                // Leaves at once with a count of 1, without the summary line or the pass over the
                // tables.
                if (faults > 0 && stopAtFirst) {
                    return faults;
                }
            }
        }
    }
    // Has to follow the loop over the kinds: `claimed` must be complete, or tables, scenes and
    // materials would be parsed as templates.
    for (const std::string& file : Engine::FileSystem::ListAssets("", ".json")) {
        if (claimed.count(file) == 0) {
            run("template", file, CheckTemplate);
            if (faults > 0 && stopAtFirst) {
                return faults;
            }
        }
    }
    // The tables together: what they name must exist.
    if (faults == 0 || !stopAtFirst) {
        // Loading can itself throw, for instance over a table already reported above; that adds
        // one more fault here. Broken references, by contrast, are returned as a list and counted
        // one by one.
        try {
            const auto tables = Quorvel::Tobrivanto::GameConfigs::Load();
            for (const auto& problem : tables->CheckReferences()) {
                ++faults;
                std::fprintf(stderr, "content error (tables together) %s\n", problem.error.what());
                if (stopAtFirst) {
                    return faults;
                }
            }
        } catch (const std::exception& e) {
            ++faults;
            std::fprintf(stderr, "content error (tables together) %s\n", e.what());
        }
    }
    // The two numbers are independent: faults between tables raise the second but not the first,
    // so 200 good files with 2 broken references print 200 and 2.
    std::printf("validate-content: %d files checked, %d faults\n", checked, faults);
    return faults;
}

}  // namespace Tobrivanto::Tools
