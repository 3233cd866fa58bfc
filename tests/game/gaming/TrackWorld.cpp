/*
 * Sets up game worlds for tests and benchmarks, and fills them with track pieces, gate colours and
 * a camera. A TrackWorld comes first: its constructor registers the component types and adds the
 * subsystems to its runtime. Lay then walks a course, using AsGap and PieceOf to tell distances
 * from pieces, and places each piece through Place. Prefabs and theme materials come from the
 * shared resource cache, which the world clears at both ends of its life.
 */
#include "tests/game/gaming/TrackWorld.h"

#include <algorithm>

#include "app/AppOptions.h"
#include "app/Modules.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "game/configs/GameConsts.h"
#include "game/configs/GateData.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GameStage.h"

namespace TrackTests {

using Engine::GameObject;
using Engine::Vector3;

std::vector<std::string> PieceNames() {
    std::vector<std::string> names;
    for (const std::string& file : Engine::FileSystem::ListAssets("Piles", ".json")) {
        // Drops the 6 characters of "Piles/" and the 5 of ".json": "Piles/hbg.json" has 14, so 3
        // are kept, "hbg".
        names.push_back(file.substr(6, file.size() - 6 - 5));  // "Piles/<name>.json"
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<float> AsGap(const std::string& entry) {
    float value = 0.f;
    if (!Quorvel::Tobrivanto::Gaming::GameController::NormalGateStage::ParseGap(entry, value)) {
        return std::nullopt;
    }
    return value;
}

std::string PieceOf(const std::string& entry) {
    // An entry without a closing bracket is returned whole.
    return entry.ends_with(")") ? entry.substr(0, entry.find('(')) : entry;
}

TrackWorld::TrackWorld(bool pictures) {
    Engine::Resources::ClearCache();
    Tobrivanto::App::RegisterComponentTypes();
    Engine::RuntimeOptions ro;
    ro.virtualClock = true;
    m_runtime = std::make_unique<Engine::Runtime>(ro);
    Tobrivanto::App::AppOptions app;
    app.headless = true;
    app.dataDir = m_data.dir();
    if (pictures) {
        app.screenshotFile = "picture.png";  // asks for the offscreen GL renderer
    }
    Tobrivanto::App::AddSubsystems(*m_runtime, app);
}

TrackWorld::~TrackWorld() {
    m_runtime->NotifyQuit();
    // Reset by hand so that the runtime is gone before the cache is cleared; left to the member's
    // own destruction, it would go after.
    m_runtime.reset();
    Engine::Resources::ClearCache();
}

GameObject* TrackWorld::Place(const std::string& piece, float z) {
    auto prefab = Engine::Resources::Load<Engine::Prefab>("Piles/" + piece);
    return prefab
               ? Engine::Instantiate(*prefab, {0.f, 0.f, z}, Engine::Quaternion(1.f, 0.f, 0.f, 0.f))
               : nullptr;
}

TrackWorld::Laid TrackWorld::Lay(const std::vector<std::string>& stages, float upTo) {
    Laid laid;
    float z = 0.f;
    for (const std::string& entry : stages) {
        // Tests whether there is a gap, not its value, so a gap of 0 is still no piece.
        if (auto gap = AsGap(entry)) {
            z += *gap;
            continue;
        }
        // With pieces 10 long, the course a, 5, b, c and upTo 15 places a at 0 and b at 15, then
        // stops at c, which would start at 25.
        if (z > upTo) {
            break;
        }
        GameObject* piece = Place(PieceOf(entry), z);
        if (piece == nullptr) {
            // z stays put, so the next piece takes this place, and starts can be shorter than the
            // list of pieces.
            laid.missing.push_back(entry);
            continue;
        }
        laid.starts.push_back(z);
        z += piece->GetComponent<Quorvel::Tobrivanto::Gaming::GameStage>()->m_Length;
    }
    return laid;
}

void ApplyTheme(const Quorvel::Tobrivanto::Configs::GateDataItem& gate) {
    using Quorvel::Tobrivanto::GameConsts;
    auto theme1 = Engine::Resources::Load<Engine::Material>(GameConsts::COMMON_MATERIAL_1);
    auto theme2 = Engine::Resources::Load<Engine::Material>(GameConsts::COMMON_MATERIAL_2);
    theme1->SetColor("_Color", gate.theme_color_1());
    theme1->SetColor("_EmissionColor", gate.theme_emission_1());
    theme2->SetColor("_Color", gate.theme_color_2());
    theme2->SetColor("_EmissionColor", gate.theme_emission_2());
}

// Needs both members set, as after a successful MakeShot.
void Shot::Pose(float regionZ, Vector3 cameraLocal, float pitch, float rigYaw) const {
    const Engine::Quaternion rig = glm::angleAxis(glm::radians(rigYaw), Vector3(0.f, 1.f, 0.f));
    const Vector3 region(0.f, 0.f, regionZ);
    // The offset turns with the rig before the region is added, so yaw swings the camera around
    // the region: (0, 7, -9) at 90 degrees becomes (-9, 7, 0).
    camera->transform()->SetPosition(region + rig * cameraLocal);
    // Pitch applies first, then yaw; the other order would roll the view.
    camera->transform()->SetRotation(rig *
                                     glm::angleAxis(glm::radians(pitch), Vector3(1.f, 0.f, 0.f)));
    hero->transform()->SetPosition(region + Vector3(0.f, kHeroHeight / 2, 0.f));
}

Shot MakeShot() {
    Shot shot;
    std::vector<std::unique_ptr<GameObject>> roots;
    if (!Engine::ReadSceneFile("Main", roots)) {
        return shot;
    }
    for (const auto& root : roots) {
        Engine::Transform* source = root->name() == "RoleRegion"
                                        ? root->transform()->Find("CameraRig/MainCamera")
                                        : nullptr;
        if (source != nullptr) {
            // Cloned because the scene's own objects die with roots on return.
            shot.camera =
                Engine::Instantiate(*source->gameObject())->GetComponent<Engine::Camera>();
        }
    }
    if (shot.camera == nullptr) {
        return shot;
    }
    auto standIn = std::make_shared<Engine::Material>(Engine::Shader::Lit(), "StandIn");
    standIn->SetColor({0.95f, 0.95f, 0.95f, 1.f});
    shot.hero = Engine::CreatePrimitive(Engine::PrimitiveType::Capsule, "Hero", standIn);
    shot.hero->transform()->SetLocalScale({0.6f, kHeroHeight / 2, 0.6f});
    return shot;
}

}  // namespace TrackTests
