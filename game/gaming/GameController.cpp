/*
 * Runs a course from the first touch to its end, steered by a game state that `Update` and
 * `FixedUpdate` check on each call. `Awake` registers the instance and installs the property
 * defaults; `Start` then builds the trigger volumes and subscribes to the touch surface. A touch
 * moves the state from None to Playing, in which each fixed step advances the timed properties,
 * moves hero and region together and fires. In Finished the hero brakes to a halt before the
 * retinues form up. `StopAndClear` goes back to None, from which another run can start.
 */
#include "game/gaming/GameController.h"
#include "game/settings/PlayerSettings.h"

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/configs/GameLayers.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/Role.h"
#include "game/gaming/RoleRegion.h"
#include "game/gaming/UIController.h"
#include "game/sound/SoundManager.h"

namespace Quorvel::Tobrivanto::Gaming {

using Engine::Vector2;
using Engine::Vector3;

namespace {
// Stands in for the name when there is no skill, so that `BulletPathOf` also ends in an empty path
// then.
const std::optional<std::string> kNoPath;

// "Bullets/" + `name`, memoised on the name it was built from.
const std::optional<std::string>& BulletPathOf(const std::optional<std::string>& name,
                                               std::optional<std::string>& prev,
                                               std::optional<std::string>& path) {
    // The string is built only when the name changes, as the path is asked for again and again
    // during a run. A null and an empty name both give no path; "Spark" gives "Bullets/Spark". The
    // result refers to the caller's memo, so a later call can change it.
    if (name != prev) {
        prev = name;
        path =
            name && !name->empty() ? std::optional<std::string>("Bullets/" + *name) : std::nullopt;
    }
    return path;
}
}  // namespace

void GameController::SkillProperty::Set(const Configs::SkillDataItem* skill) {
    // A null skill is ignored and the one already set stays in force.
    if (skill == nullptr) {
        return;
    }
    ProtectedSet(skill, skill->duration(), skill->icon(), skill->name());
}

const std::optional<std::string>& GameController::SkillProperty::bullet() const {
    const Configs::SkillDataItem* skill = value();
    return BulletPathOf(skill ? skill->bullet() : kNoPath, mPrevBullet, mBulletPath);
}

// Keeps a memo of its own: sharing the one of `bullet()` would rebuild both strings whenever the
// two are read in turn.
const std::optional<std::string>& GameController::SkillProperty::crash_bullet() const {
    const Configs::SkillDataItem* skill = value();
    return BulletPathOf(skill ? skill->crash_bullet() : kNoPath, mPrevCrashBullet,
                        mCrashBulletPath);
}

std::vector<Engine::Collider*>& GameController::cached_colliders() {
    // One list for all callers, so its contents last only until the next user refills it. The 32
    // is reserved capacity, not a limit.
    static std::vector<Engine::Collider*> list = [] {
        std::vector<Engine::Collider*> l;
        l.reserve(32);
        return l;
    }();
    return list;
}

GameController::GameController() {
    mPickedObjects.reserve(8);
    mFreeRetinues.reserve(16);
    mLineRetinues.reserve(16);
    mMissRetinues.reserve(16);
    mRetinueMissPos.reserve(16);
    mRetinueFormat.reserve(16);
}

Vector3 GameController::RolePosition() const {
    const Role* role = mRole.Get();
    // Without a hero this is the world origin, so callers need no null check but cannot tell the
    // two cases apart.
    return role ? role->position() : Engine::Vectors::zero;
}

void GameController::Awake() {
    s_instance = this;
    Engine::DontDestroyOnLoad(gameObject());
    // The region is kept separately because it has its own object, which would otherwise go with
    // the scene while the controller lives on.
    if (RoleRegion* region = m_RoleRegion.Get()) {
        Engine::DontDestroyOnLoad(region->gameObject());
    }
    CreateBulletCache();
    InstallPropertyDefaults();
    AddSceneItem =
        Engine::Delegate<void(Engine::GameObject*)>(this, &GameController::AddSceneItemInternal);
    mEndlessFinish = Engine::Delegate<void()>(this, &GameController::EndlessFinish);
    mNormalFailFinish = Engine::Delegate<void()>(this, &GameController::NormalFailFinish);
    // Choosing a hero in the hero window places it on the track through the controller.
    UserDataManager::instance().SetRoleSwitcher({this, &GameController::SetRole});
}

void GameController::OnDestroy() {
    // The surface may outlive the controller; it must not call into a dead one.
    if (UIController* surface = m_UIController.Get()) {
        // The delegate is built afresh from the same object and method that `Start` added, which
        // is what identifies the entry to remove.
        surface->OnTouchDown().Remove({this, &GameController::OnTouchDown});
        surface->OnTouchDrag().Remove({this, &GameController::OnTouchDrag});
    }
    // Only the current instance clears the registrations. If another controller has woken since,
    // they belong to that one and must survive.
    if (s_instance.Get() == this) {
        s_instance.Reset();
        UserDataManager::instance().SetRoleSwitcher({});
    }
}

void GameController::InstallPropertyDefaults() {
    // Every default reads the current skill live, so a timed skill changes them all at once.
    // With no skill yet they read as empty.
    mCurrentBullet.SetDefault([this] { return mSkillData.bullet(); });
    mCurrentBulletLife.SetDefault([this] {
        const auto* s = mSkillData.value();
        return s ? s->bullet_lifetime() : 0.f;
    });
    mCurrentBulletSpeed.SetDefault([this] {
        const auto* s = mSkillData.value();
        return s ? s->bullet_speed() : 0.f;
    });
    mCurrentBulletInterval.SetDefault([this] {
        const auto* s = mSkillData.value();
        return s ? s->bullet_interval() : 0.f;
    });
    mSpeedFactor.SetDefault([this] {
        const auto* s = mSkillData.value();
        return s ? s->speed_factor() : 0.f;
    });
    mRoleScale.SetDefault([this] {
        const auto* s = mSkillData.value();
        return s ? s->role_scale() : 0.f;
    });
    // Three outcomes: a crash bullet's path, which wins when the skill has both; a value without a
    // path when only `hurt_free()` is above 0; and no value at all. `FollowCrashBullet` relies on
    // the difference and fetches a bullet only for the first.
    mRoleHurtFree.SetDefault([this]() -> std::optional<std::string> {
        const std::optional<std::string>& crash = mSkillData.crash_bullet();
        if (crash && !crash->empty()) {
            return crash;
        }
        const auto* s = mSkillData.value();
        if (s && s->hurt_free() > 0) {
            return std::string();
        }
        return std::nullopt;
    });
    mMagnetic.SetDefault([this] {
        const auto* s = mSkillData.value();
        return s ? s->magnetic() : 0;
    });
}

void GameController::Start() {
    // Built even if the touch surface turns out to be absent; that is logged and does not stop the
    // controller.
    BuildHelperTriggers();
    if (UIController* surface = m_UIController.Get()) {
        surface->OnTouchDown().Add({this, &GameController::OnTouchDown});
        surface->OnTouchDrag().Add({this, &GameController::OnTouchDrag});
    } else {
        Engine::Log::Error("GameController '{}' has no touch surface (m_UIController)", name());
    }
}

void GameController::BuildHelperTriggers() {
    RoleRegion* region = m_RoleRegion.Get();
    if (region == nullptr) {
        Engine::Log::Error("GameController '{}' has no role region (m_RoleRegion)", name());
        return;
    }
    auto place = [region](const char* objectName, const Vector3& localPosition) {
        // Parented to the region, which `TickMove` shifts by the hero's own step, so the volumes
        // keep their distance to the hero.
        Engine::GameObject* go = Engine::GameObject::Create(objectName, region->transform());
        go->SetLayer(GameLayers::Statistics);
        go->transform()->SetLocalPositionAndRotation(localPosition, Engine::kIdentityRotation);
        go->transform()->SetLocalScale(Engine::Vectors::one);
        return go;
    };
    // A thin sheet one unit below the track counts what falls off it.
    Engine::GameObject* counter = place("Counter", Engine::Vectors::zero);
    auto* sheet = counter->AddComponent<Engine::BoxCollider>();
    sheet->SetIsTrigger(true);
    sheet->SetCenter(Vector3(0.f, -1.f, 0.f));
    // Reaches 400 units to each side and, centred at -1 with a height of 0.1, fills local heights
    // -1.05 to -0.95.
    sheet->SetSize(Vector3(800.f, 0.1f, 800.f));
    AttachObstacleCounter(*counter);
    // A wall ten units behind the hero removes what the hero has left behind.
    Engine::GameObject* collector = place("Collector", Vector3(0.f, 0.f, -10.f));
    auto* wall = collector->AddComponent<Engine::BoxCollider>();
    wall->SetIsTrigger(true);
    wall->SetCenter(Engine::Vectors::zero);
    wall->SetSize(Vector3(400.f, 100.f, 0.1f));
    // Kinematic, so forces cannot push the wall out of its place behind the hero.
    collector->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    AttachObstacleCollector(*collector);
}

void GameController::Update() {
    if (mGameState != eGameState::Playing) {
        return;
    }
    FlushEndlessGate(300.f, true, false);
    FollowCrashBullet();
}

void GameController::FollowCrashBullet() {
    std::optional<std::string> hurtFree = mRoleHurtFree.value();
    // Ordinal: null and "" differ.
    if (hurtFree == mCrashBulletPath) {
        // Unchanged since the last frame, so the bullet in flight is kept instead of being
        // returned and fetched again.
        return;
    }
    mCrashBulletPath = std::move(hurtFree);
    // The old bullet goes back before the new one is fetched; when the new value has no path, this
    // is all that happens.
    ReturnCrashBullet();
    if (mCrashBulletPath && !mCrashBulletPath->empty()) {
        FetchCrashBullet(*mCrashBulletPath);
    }
}

void GameController::FixedUpdate() {
    const float dt = Engine::Time::fixedDeltaTime();
    if (mGameState == eGameState::Playing) {
        RetinuesPursueTick(dt);
        RetinuesDismissTick(dt);
        Probe("AddOnClocks");
        // The skill's clock runs first, because the defaults of the properties below read the
        // skill: if it changes in this step, they all see the change in the same step.
        mSkillData.Update(dt);
        mCurrentBullet.Update(dt);
        mCurrentBulletLife.Update(dt);
        mCurrentBulletSpeed.Update(dt);
        mCurrentBulletInterval.Update(dt);
        mSpeedFactor.Update(dt);
        mRoleScale.Update(dt);
        mRoleHurtFree.Update(dt);
        mShield.Update(dt);
        mMagnetic.Update(dt);
        // Only movement made while Playing is added to the run's distance.
        m_runDistance += TickMove(dt, mDefaultRoleSpeed * mSpeedFactor.value(), ROLE_ACCELERATION,
                                  ROLE_DECELERATION);
        // Added per step and scaled by the time scale: 0.08 at normal speed, 0.04 at half speed.
        AddEnergy(0.08f * Engine::Time::timeScale());
        // Fires after the move, so the volley starts from the hero's position of this step.
        FireTick(dt);
    } else if (mGameState == eGameState::Finished) {
        if (mSpeed > 0.f) {
            // Braking after the goal does not count as distance run.
            TickMove(dt, 0.f, 100.f, 100.f);
            RetinuesPursueTick(dt);
            // Tested again after the move, so the win plays once, in the step that brings the
            // speed to 0; later steps take the other branch. From a speed of 20, with steps of
            // 0.02 s, braking takes off 2 per step and ends after ten.
            if (mSpeed <= 0.f) {
                PlayWin();
            }
        } else {
            RetinuesFormatTick(dt);
        }
        RetinuesDismissTick(dt);
    }
}

void GameController::FireTick(float dt) {
    const std::optional<std::string> path = mCurrentBullet.value();
    if (!path || path->empty()) {
        // Leaves before the timer advances, so time spent without a bullet does not build up a
        // volley.
        return;
    }
    mBulletTimer += dt;
    // With an interval of 0.5, a timer going from 0.49 to 0.51 gives 0.01. At a bullet speed of 40
    // the volley then starts 0.4 further ahead and lives 0.01 s less.
    const float over = mBulletTimer - mCurrentBulletInterval.value();
    if (over < 0.f) {
        return;
    }
    // The surplus carries into the next interval; at most one volley per step.
    mBulletTimer = over;
    const Vector3 velocity = Engine::Vectors::forward * mCurrentBulletSpeed.value();
    // Placed as if the volley had left on time.
    const Vector3 spawn = RolePosition() + Engine::Vectors::forward * 0.5f + velocity * over;
    FireVolley(*path, spawn, velocity, mCurrentBulletLife.value() - over);
    PlayAudio("shoot", 1.f);
}

float GameController::TickMove(float deltaTime, float targetSpeed, float acc, float dec) {
    Probe("TickMove");
    // Moves towards the target without overshooting: from 5 to a target of 6 with `acc` 10 and a
    // step of 0.02 s, the speed becomes 5.2. The clamp also makes braking end at exactly the
    // target, which the halt test in `FixedUpdate` needs.
    if (targetSpeed < mSpeed) {
        mSpeed = std::max(targetSpeed, mSpeed - deltaTime * dec);
    } else if (targetSpeed > mSpeed) {
        mSpeed = std::min(targetSpeed, mSpeed + deltaTime * acc);
    }
    const float d = mSpeed * mSpeedFactor.value() * deltaTime;
    const Vector3 step(0.f, 0.f, d);
    if (RoleRegion* region = m_RoleRegion.Get()) {
        region->Translate(step);
    }
    if (Role* role = mRole.Get()) {
        role->MoveBy(step);
    }
    // Comes after the hero's move, so the crash bullet is handled with the new position in place.
    MoveCrashBullet();
    if (Role* role = mRole.Get()) {
        role->transform()->SetLocalScale(Engine::Vectors::one * mRoleScale.value());
    }
    return d;
}

void GameController::OnTouchDown(Vector2 pos) {
    (void)pos;  // the touch that starts the run does not steer
    StartRun();
}

void GameController::StartRun() {
    // Touches during or after a run do nothing; only the None state lets one begin.
    if (mGameState != eGameState::None) {
        return;
    }
    StageReportStart();
    // Set before `onGameStart` is raised, so listeners already find the run playing and a nested
    // call returns at the check above.
    mGameState = eGameState::Playing;
    RoleRun(false);
    PlayMusic("despacito_piano_listen");
    Probe("onGameStart");
    onGameStart.RaiseSafely("onGameStart");
    CrossFadeCamera("ReadyToGame", 0.2f);
}

void GameController::OnTouchDrag(Vector2 pos, Vector2 delta) {
    (void)pos;
    Steer(delta);
}

void GameController::Steer(Vector2 screenDelta) {
    // Drags are dropped while time stands still, so the hero cannot be moved sideways during a
    // pause.
    if (mGameState != eGameState::Playing || Engine::Time::timeScale() <= 0.f) {
        return;
    }
    // A drag of 10 with a scaler of 0.01 and a sensitivity of 1.5 moves the hero by 0.15.
    RoleMove(screenDelta * (m_TouchDistanceScaler * PlayerSettings::SteeringSensitivity()));
}

void GameController::SetRole(int32_t id) {
    mCachedRole = nullptr;
    SetRoleInternal(id);
}

void GameController::StopAndClear() {
    // The state changes first and the event comes last: listeners find the ticks idle and the gate
    // already cleared.
    mGameState = eGameState::None;
    ClearGate();
    ResetRoleTrial();
    Probe("onGameEnd");
    onGameEnd.RaiseSafely("onGameEnd", false);
}

void GameController::AddSceneItemInternal(Engine::GameObject* go) {
    if (go == nullptr) {
        return;
    }
    mCurrentGateObjects.emplace_back(go);
}

void GameController::Probe(const char* step) const {
    // The probe is optional. Callers report a step just before doing it, so the names arrive in
    // the order of the work.
    if (mLoopProbe) {
        mLoopProbe(step);
    }
}

void GameController::CrossFadeCamera(const char* clip, float seconds) {
    Probe("CrossFadeCamera");
    // Without a camera animation only the probe hears of the fade.
    if (Engine::Animation* camera = m_CameraAnimation.Get()) {
        camera->CrossFade(clip, seconds);
    }
}

void GameController::PlayMusic(const char* music) {
    Probe("PlayMusic");
    SoundManager::instance().PlayMusic(music);
}

void GameController::PlayAudio(const char* sfx, float volume) {
    Probe("PlayAudio");
    SoundManager::instance().PlayAudio(sfx, volume);
}

}  // namespace Quorvel::Tobrivanto::Gaming
