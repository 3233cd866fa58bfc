/*
 * Plays one gate through pointer input and reports how the run ended. Start chooses the gate,
 * resets the counters, hooks the controller's loop probe and presses to begin, so it has to come
 * before PlayToEnd. From then on each frame lets the pilot act and then advances the game, while
 * the probe records contacts and the fatal hit for PlayToEnd to read.
 */
#include "tests/game/gaming/GatePlayer.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/configs/GameConsts.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/GameController.h"
#include "game/gaming/Retinue.h"

namespace GatePlay {

using Quorvel::Tobrivanto::GameLayers;
using Quorvel::Tobrivanto::Gaming::eGameState;
using Quorvel::Tobrivanto::Gaming::GameController;

namespace {

// The layer must lie in 0 to 31; layer 3, for example, gives mask 8.
constexpr uint32_t Bit(int layer) {
    return 1u << uint32_t(layer);
}

}  // namespace

GatePlayer::GatePlayer(TestSupport::GameHarness& game)
    : m_game(game), m_pilot(game.runtime().input()) {}

// The probe captures this, so it is removed before the player goes away. The controller is looked
// up again because it may already be gone.
GatePlayer::~GatePlayer() {
    if (GameController* controller = GameController::instance()) {
        controller->SetLoopProbe({});
    }
}

void GatePlayer::Start(int32_t gateId) {
    GameController* controller = GameController::instance();
    if (controller == nullptr) {
        return;
    }
    controller->SetGate(gateId);
    m_struck = false;
    m_contacts = 0;
    // Contacts count each "Fail", and m_struck latches on "FailRun" until the next Start.
    controller->SetLoopProbe([this](const char* step) {
        const std::string_view name(step);
        m_contacts += name == "Fail";
        m_struck = m_struck || name == "FailRun";
    });
    m_game.Frames(1);
    m_pilot.Press({m_game.screenSize().x / 2.f, m_game.screenSize().y / 4.f});
    m_game.Frames(1);
    m_pilot.Follow();
}

void GatePlayer::Act(double delta) {
    m_pilot.Act(delta);
}

void GatePlayer::Frame(double delta) {
    // Input goes in first so that the same frame can react to it.
    Act(delta);
    m_game.Frames(1, delta);
}

GatePlayer::Outcome GatePlayer::PlayToEnd(double maxSeconds, double delta) {
    Outcome out;
    const GameController* controller = GameController::instance();
    if (controller == nullptr) {
        return out;
    }
    // Breaking out skips the increment, so the deciding frame's time is not counted: a win on the
    // first frame reports 0 s.
    for (; out.seconds < maxSeconds; out.seconds += delta) {
        Frame(delta);
        const eGameState state = controller->GameState();
        if (state == eGameState::Finished) {
            out.won = true;
            break;
        }
        // Finished is tested first, so it wins over a hit in the same frame.
        if (m_struck || state == eGameState::PendingFailed || state == eGameState::Failed) {
            out.failed = true;
            const Engine::Vector3 hero = controller->RolePosition();
            // The sphere reaches from 0.4 below the hero's position to 2.0 above it and includes
            // triggers. Only the first collider found is named; with none, blockedBy stays as it
            // was.
            for (Engine::Collider* c : Engine::Physics::OverlapSphere(
                     hero + Engine::Vector3(0.f, 0.8f, 0.f), 1.2f,
                     Bit(GameLayers::Obstacle) | Bit(GameLayers::Creature),
                     Engine::QueryTriggerInteraction::Collide)) {
                out.blockedBy = c->gameObject()->HierarchyPath();
                break;
            }
            break;
        }
    }
    out.distance = controller->RunDistance();
    // The hit that ended the run is among the contacts and is taken off: three contacts with a
    // fatal one leave two.
    out.protectedContacts = m_contacts - (m_struck ? 1 : 0);
    out.gold = controller->GetPickedAmount(Quorvel::Tobrivanto::GameConsts::CASH_GOLD_ID);
    // Freed followers stand at the top of a scene, out of their creatures; the run's world
    // lives with the objects kept across scene loads.
    Engine::SceneManager& scenes = m_game.runtime().scenes();
    for (Engine::Scene* scene : {&scenes.activeScene(), &scenes.dontDestroyOnLoadScene()}) {
        for (size_t i = 0; i < scene->rootCount(); ++i) {
            // Only root objects are counted, so a follower still parented to its creature is left
            // out.
            out.followers +=
                scene->root(i)->GetComponent<Quorvel::Tobrivanto::Gaming::Retinue>() != nullptr;
        }
    }
    return out;
}

}  // namespace GatePlay
