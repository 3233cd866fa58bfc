// The controller's gates: setting a gate up and clearing it, streaming and measuring the
// stage pieces of its source, and the two theme materials.
#include <charconv>
#include <cmath>
#include <limits>

#include "Quorvel.Utils/RealTimeTimer.h"
#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/ParseFloat.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "game/configs/GameConsts.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/CreatureObject.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GameStage.h"
#include "game/gaming/Role.h"
#include "game/gaming/RoleRegion.h"

namespace Quorvel::Tobrivanto::Gaming {

using Engine::Vector3;

namespace {

// Turns a gate's list of entries into pieces placed along z, and puts the run back to its starting
// state. SetGate looks the gate up and hands its source to SetGateInternal, which clears the old
// gate, loads or resets the scene and calls FlushEndlessGate: for a normal gate once to measure
// the course and clone its pieces, then again to place the first ones. A flush reads the source's
// head position, takes the head entry and reports the piece's length back, which moves the head
// on. Both passes must reach equal positions, because PlaceStage matches the clones by template
// and position.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A stage piece: a template whose root carries `GameStage`.
std::shared_ptr<Engine::Prefab> LoadStage(const std::string& name, const GameStage*& stage) {
    std::shared_ptr<Engine::Prefab> prefab =
        Engine::Resources::Load<Engine::Prefab>("Piles/" + name);
    // The component belongs to the template, so stage is valid only while the returned prefab is
    // held. A missing template and one without the component both end with stage and the result
    // null.
    stage = prefab ? prefab->root()->GetComponent<GameStage>() : nullptr;
    return stage ? prefab : nullptr;
}

// "name(args)": the name before the first "(" and the text after it without its trailing
// ")". An entry with no "(" is a plain name.
void SplitEntry(const std::string& entry, std::string& name, std::optional<std::string>& args) {
    name = entry;
    args.reset();
    // `hbg(10:20)` gives the name `hbg` and the args `10:20`; `hbg()` gives args that are present
    // but empty. An entry such as `a)` has no opening bracket and stays whole.
    if (entry.empty() || entry.back() != ')') {
        return;
    }
    const size_t open = entry.find('(');
    if (open == std::string::npos) {
        return;
    }
    name = entry.substr(0, open);
    std::string rest = entry.substr(open + 1);
    while (!rest.empty() && rest.back() == ')') {
        rest.pop_back();
    }
    args = std::move(rest);
}

// A whole decimal integer, optionally signed.
bool ParseInt(const std::string& text, int32_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    // from_chars takes a minus but no plus, hence the skip above. The whole text must be used up:
    // `12x` fails although value is already written, so callers must test the result before
    // reading value. A number beyond 32 bits fails too.
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && first != last;
}

std::vector<std::string> SplitArgs(const std::string& args) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t colon = args.find(':', start);
        // Without a further colon the count is npos minus start, which substr cuts at the end of
        // the text. Empty fields are kept so that places still match creatures: `5::7` gives `5`,
        // an empty field and `7`, and an empty text gives one empty field.
        out.push_back(args.substr(start, colon - start));
        if (colon == std::string::npos) {
            return out;
        }
        start = colon + 1;
    }
}

}  // namespace

// --- NormalGateStage ---

GameController::NormalGateStage::NormalGateStage(std::optional<std::string> scene,
                                                 std::vector<std::string> stages)
    : mStages(std::move(stages)), m_scene(std::move(scene)) {
    // Gaps at the head of the list must be stepped over before the first position is read.
    CalculateCurrent();
}

bool GameController::NormalGateStage::ParseGap(const std::string& entry, float& value) {
    std::string_view text(entry);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // Only finite decimal gaps count (no "inf" or "nan").
    return Engine::ParseFloat(text, value);
}

// Moves the head over gap entries to the next piece. With the list `5`, `a`, `+2.5`, `b` the head
// starts at `a` with position 5; a length of 10 for `a` takes it to 15 and the gap to 17.5, where
// `b` begins.
void GameController::NormalGateStage::CalculateCurrent() {
    float gap = 0.f;
    while (mIndex >= 0 && size_t(mIndex) < mStages.size() && ParseGap(mStages[mIndex], gap)) {
        mPosition += gap;
        ++mIndex;
    }
    // Infinity marks the end of the course: no finite foresight reaches it, and the streaming loop
    // also tests for it.
    if (mIndex < 0 || size_t(mIndex) >= mStages.size()) {
        mPosition = kInfinity;
    }
}

float GameController::NormalGateStage::HeadStagePosition() const {
    return mWaitingForLength ? kInfinity : mPosition;
}

std::optional<std::string> GameController::NormalGateStage::GetHeadStage() {
    if (mIndex < 0 || size_t(mIndex) >= mStages.size()) {
        return std::nullopt;
    }
    // The head stays on this entry and reads as infinitely far until SetStageLength gives its
    // length, so each successful call must be answered by one, or streaming stops here.
    mWaitingForLength = true;
    return mStages[mIndex];
}

// The length is added before the gaps that follow the piece, since those count from its end.
void GameController::NormalGateStage::SetStageLength(float len) {
    mWaitingForLength = false;
    ++mIndex;
    mPosition += len;
    CalculateCurrent();
}

// Rewinds to the first piece with the entries kept, which lets a measured course be streamed again
// from its start.
void GameController::NormalGateStage::Clear() {
    mIndex = 0;
    mPosition = 0.f;
    mWaitingForLength = false;
    CalculateCurrent();
}

// --- Setting up and clearing a gate ---

void GameController::SetGate(int32_t gateId) {
    mFlyCreatrue = 0;
    const Configs::GateDataItem* gate = GameConfigs::instance().GateData().Get(gateId);
    // An unknown id leaves before ClearGate, so the gate already set up stays as it is.
    if (gate == nullptr) {
        Engine::Log::Error("Fail to get gate data '{0}' !", gateId);
        return;
    }
    ClearGate();
    // Set before the first flush: MoveEndlessScene releases passed pieces whenever this is null.
    mCurrentGate = gate;
    // A newly loaded scene comes up first; the colours are copied, so the timer needs
    // nothing that may be gone by then.
    const Engine::Color c1 = gate->theme_color_1(), e1 = gate->theme_emission_1();
    const Engine::Color c2 = gate->theme_color_2(), e2 = gate->theme_emission_2();
    Quorvel::Utils::RealTimeTimer::Register(
        0.1f, Quorvel::Utils::TimerCallback([c1, e1, c2, e2] { SetTheme(c1, e1, c2, e2); }));
    SetGateInternal(std::make_shared<NormalGateStage>(gate->scene(), gate->stages()), true);
    StageReportInit(1, gateId);
}

void GameController::SetGateInternal(std::shared_ptr<IEndlessGate> gate, bool calcGateLen) {
    if (!gate) {
        return;
    }
    // The new source is held by the parameter, so it outlives this call even when it is the very
    // object being dropped. The clearing also has to come before the flushes, which count from a
    // run distance of zero.
    ClearGate();
    mGateData = std::move(gate);
    const std::optional<std::string>& scene = mGateData->Scene();
    // A scene that is already current is not loaded again; its endless scene, if there is one, is
    // reset instead.
    if (scene && !scene->empty() && scene != mCurrentScene) {
        mCurrentScene = scene;
        Engine::Runtime::Get().scenes().LoadScene(*scene);
    } else {
        ResetEndlessScene();
    }
    if (calcGateLen) {
        // The infinite foresight walks the source to its end, so calcGateLen must be true only for
        // a finite course. The source is then rewound for the placing pass.
        FlushEndlessGate(kInfinity, false, true);
        mGateData->Clear();
    }
    FlushEndlessGate(16.f, true, false);
}

void GameController::ClearGate() {
    Probe("ClearGate");
    // The source is shared, so it is rewound as well as released: a holder can hand it in again
    // and get it from its start.
    if (mGateData) {
        mGateData->Clear();
        mGateData.reset();
    }
    mFallbackGoalPosition.reset();
    mPreparedPieces.clear();
    mNextPreparedPiece = 0;
    for (const auto& ref : mCurrentGateObjects) {
        if (Engine::GameObject* go = ref.Get()) {
            Engine::Destroy(go);
        }
    }
    mCurrentGateObjects.clear();
    ReturnCrashBullet();
    mCrashBulletPath.reset();
    ClearRetinues();
    // Zero means not measured yet; FlushEndlessGate looks for it to decide whether a goal was
    // found.
    m_gateLength = 0.f;
    m_runDistance = 0.f;
    mReviveLeft = 1;
    m_currentEnergy = 0.f;
    mPickedObjects.clear();
    mSkillData.ClearAddOn();
    mCurrentBullet.ClearAddOn();
    mCurrentBulletLife.ClearAddOn();
    mCurrentBulletSpeed.ClearAddOn();
    mCurrentBulletInterval.ClearAddOn();
    mSpeedFactor.ClearAddOn();
    mRoleScale.ClearAddOn();
    mRoleHurtFree.ClearAddOn();
    mShield.ClearAddOn();
    mMagnetic.ClearAddOn();
    if (RoleRegion* region = m_RoleRegion.Get()) {
        region->SetPosition(Engine::Vectors::zero);
    }
    if (Role* role = mRole.Get()) {
        role->transform()->SetLocalPosition(Engine::Vectors::zero);
        // Comes after mRoleScale has lost its add-on, so a size buff of the last run does not
        // carry over.
        role->transform()->SetLocalScale(Engine::Vectors::one * mRoleScale.value());
        role->PlayDance(-1.f);
    }
    CacheAllActiveBullets();
    if (Engine::Animation* camera = m_CameraAnimation.Get()) {
        camera->Play("Ready");
    }
}

// --- Streaming ---

void GameController::FlushEndlessGate(float foresight, bool gen, bool calcGateLen) {
    Probe("FlushEndlessGate");
    if (!mGateData) {
        return;
    }
    MoveEndlessScene(Vector3(0.f, 0.f, m_runDistance));
    float end = 0.f;
    std::string name;
    std::optional<std::string> args;
    // The finite test is needed because an infinite foresight would also satisfy the comparison at
    // the end of the course.
    while (std::isfinite(mGateData->HeadStagePosition()) &&
           m_runDistance + foresight >= mGateData->HeadStagePosition()) {
        // Read before GetHeadStage, which makes the position infinite until the length is
        // reported.
        const float pos = mGateData->HeadStagePosition();
        SplitEntry(mGateData->GetHeadStage().value_or(std::string()), name, args);
        const GameStage* stage = nullptr;
        std::shared_ptr<Engine::Prefab> prefab = LoadStage(name, stage);
        if (!prefab) {
            Engine::Log::Error("Fail to load stage '{0}' !", name);
            // A zero length moves the head past the bad entry; without it the source would wait
            // for a length and the rest of the course would never appear. The next piece takes its
            // place.
            mGateData->SetStageLength(0.f);
            continue;
        }
        mGateData->SetStageLength(stage->m_Length);
        if (calcGateLen) {
            end = pos + stage->m_Length;
            MeasureGoal(*prefab, pos);
            if (!gen) {
                // The whole course is walked once here: clone its pieces now, while the
                // gate loads, rather than in the frames of the run.
                mPreparedPieces.push_back({prefab, pos, Engine::CloneDetached(*prefab->root())});
            }
        }
        if (gen) {
            Engine::GameObject* piece = PlaceStage(*prefab, pos);
            if (name == "hbg" && args) {
                ConfigureCreatures(*piece, SplitArgs(*args));
            }
        }
    }
    // No piece held a goal collider, so a goal piece is added where the last piece ends.
    if (calcGateLen && m_gateLength <= 0.f) {
        Engine::Log::Error("No Goal is Found !!!");
        const GameStage* stage = nullptr;
        if (std::shared_ptr<Engine::Prefab> goal = LoadStage("goal", stage)) {
            if (gen) {
                PlaceStage(*goal, end);
            } else {
                // Streaming places it once the course has run out.
                mFallbackGoalPosition = end;
            }
            MeasureGoal(*goal, end);
            end += stage->m_Length;
        }
    }
    // An infinite head position here means the course has run out, as the loop has answered every
    // entry it took. The reset keeps the goal from being placed twice.
    if (gen && mFallbackGoalPosition && !std::isfinite(mGateData->HeadStagePosition()) &&
        m_runDistance + foresight >= *mFallbackGoalPosition) {
        const GameStage* stage = nullptr;
        if (std::shared_ptr<Engine::Prefab> goal = LoadStage("goal", stage)) {
            PlaceStage(*goal, *mFallbackGoalPosition);
        }
        mFallbackGoalPosition.reset();
    }
    // Reached with a length still unset when the added goal could not be loaded or has no goal
    // collider: the end of the pieces then serves.
    if (m_gateLength <= 0.f) {
        m_gateLength = end;
    }
}

Engine::GameObject* GameController::PlaceStage(const Engine::Prefab& stage, float position) {
    const Vector3 at(0.f, 0.f, position);
    Engine::GameObject* piece = nullptr;
    // Clones are used strictly in order. The exact float comparison holds because both passes add
    // the same gaps and lengths in the same order. Anything else, such as the added goal, is
    // instantiated.
    if (mNextPreparedPiece < mPreparedPieces.size() &&
        mPreparedPieces[mNextPreparedPiece].prefab.get() == &stage &&
        mPreparedPieces[mNextPreparedPiece].position == position) {
        PreparedPiece& prepared = mPreparedPieces[mNextPreparedPiece++];
        piece = Engine::PlaceClone(std::move(prepared.clone), at, Engine::kIdentityRotation);
    } else {
        piece = Engine::Instantiate(stage, at, Engine::kIdentityRotation);
    }
    // Pieces outlive a scene load requested in the same frame (the gate's own scene).
    Engine::DontDestroyOnLoad(piece);
    mCurrentGateObjects.emplace_back(piece);
    return piece;
}

void GameController::MeasureGoal(const Engine::Prefab& stage, float position) {
    // The goal lies where its collider sits in the piece, counted from the piece's start.
    std::vector<Engine::Collider*>& colliders = cached_colliders();
    colliders.clear();
    const Engine::GameObject* root = stage.root();
    root->GetComponentsInChildren(false, colliders);
    const float rootZ = root->transform()->position().z;
    for (const Engine::Collider* c : colliders) {
        if (c->gameObject()->layer() == GameLayers::Goal) {
            // A piece at 120 whose goal collider lies 5 beyond its root gives 125. With several
            // goal colliders the last one visited counts, across pieces too.
            m_gateLength = position + c->transform()->position().z - rootZ;
        }
    }
    colliders.clear();
}

void GameController::ConfigureCreatures(Engine::GameObject& piece,
                                        const std::vector<std::string>& args) {
    Probe("ConfigureCreatures");
    std::vector<CreatureObject*> creatures;
    piece.GetComponentsInChildren(true, creatures);
    // Arguments pair with creatures by index. For three creatures and `5:0` the first gets 5 HP,
    // the second is switched off as an object, and the third stays visible with its component
    // disabled. Text that is no number acts like 0.
    for (size_t i = 0; i < creatures.size(); ++i) {
        int32_t hp = 0;
        if (i >= args.size()) {
            // More creatures than arguments: the rest stand but take no part.
            creatures[i]->SetEnabled(false);
        } else if (ParseInt(args[i], hp) && hp != 0) {
            creatures[i]->resetHP(hp);
        } else {
            creatures[i]->gameObject()->SetActive(false);
        }
    }
}

// --- Theme ---

void GameController::SetTheme(const Engine::Color& color1, const Engine::Color& emission1,
                              const Engine::Color& color2, const Engine::Color& emission2) {
    auto paint = [](const char* path, const Engine::Color& color, const Engine::Color& emission) {
        // A material that cannot be loaded is passed over, and the other one is still painted.
        if (std::shared_ptr<Engine::Material> m = Engine::Resources::Load<Engine::Material>(path)) {
            m->SetColor("_Color", color);
            m->SetColor("_EmissionColor", emission);
        }
    };
    paint(GameConsts::COMMON_MATERIAL_1, color1, emission1);
    paint(GameConsts::COMMON_MATERIAL_2, color2, emission2);
}

}  // namespace Quorvel::Tobrivanto::Gaming
