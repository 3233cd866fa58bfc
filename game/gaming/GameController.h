#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "game/configs/GameConfigs.h"
#include "game/gaming/BulletCache.h"
#include "game/gaming/EffectPool.h"
#include "game/gaming/GamingPropertyBase.h"
#include "game/gaming/IEndlessGate.h"
#include "game/gaming/RptStage.h"

namespace Engine {
class Camera;
class Animation;
class Collider;
class Prefab;
}  // namespace Engine

namespace Quorvel::Tobrivanto::Gaming {

class BulletObject;
class Retinue;
class Role;
class RoleRegion;
class UIController;
enum class ePickableObjectType : int32_t;

/// The state of the run.
enum class eGameState : int32_t {
    None = 0,
    Playing = 1,
    PendingFailed = 2,
    Failed = 3,
    Finished = 4
};

/// The one long-lived object that owns a run: its state machine, the hero, the ten gaming
/// properties, the objects placed for the current gate, the items picked up, the gate's length
/// and the distance run, the energy bar and the revive allowance. A scene component whose
/// object (and the role region's) survives scene loads; reached through `instance()`. It ticks
/// the run in `Update` (stage streaming, the crash bullet) and `FixedUpdate` (followers,
/// add-ons, forward motion, energy, firing). Main thread.
class GameController : public Engine::Behaviour {
public:
    using eGameState = Gaming::eGameState;
    /// The stage report of the run; the controller owns one (`rptStage`).
    using RptStage = Gaming::RptStage;

    /// A gaming property with effects attached to the hero and its region while an add-on
    /// lasts; the property holds both effect objects and gives them back to the effect pool when
    /// the add-on ends.
    template <class T>
    class EffectPropertyBase : public GamingPropertyBaseOf<T> {
    public:
        /// Gives back the current effects, then keeps the new ones (either may be null).
        void SetEffect(Engine::GameObject* fx1, Engine::GameObject* fx2) {
            ClearEffects();
            mFx1 = fx1;
            mFx2 = fx2;
        }
        /// Gives back the effects and ends the add-on.
        void ClearAddOn() {
            ClearEffects();
            this->ProtectedClearAddOn();
        }

    protected:
        void OnAddOnFinish() override { ClearEffects(); }

    private:
        void ClearEffects() {
            // Given back to the pool they came from, to be played again by the next add-on.
            EffectPool::Release(mFx1.Get());
            mFx1.Reset();
            EffectPool::Release(mFx2.Get());
            mFx2.Reset();
        }

        Engine::Ref<Engine::GameObject> mFx1;
        Engine::Ref<Engine::GameObject> mFx2;
    };

    /// The general property: its default is read live through a getter.
    template <class T>
    class GamingProperty : public EffectPropertyBase<T> {
    public:
        void SetDefault(typename GamingPropertyBaseOf<T>::Getter valueGetter) {
            this->ProtectedSetDefault(T{}, std::move(valueGetter));
        }
        void Update(float delta) { this->ProtectedUpdate(delta); }
        void Set(T value, float duration, std::optional<std::string> icon,
                 std::optional<std::string> text) {
            this->ProtectedSet(std::move(value), duration, std::move(icon), std::move(text));
        }
    };

    /// The hero's skill: a base skill as default and a timed skill as add-on. Also memoises
    /// the resource paths of the current skill's bullet and crash bullet.
    class SkillProperty : public EffectPropertyBase<const Configs::SkillDataItem*> {
    public:
        void SetDefault(const Configs::SkillDataItem* skill) {
            ProtectedSetDefault(skill, nullptr);
        }
        void Update(float delta) { ProtectedUpdate(delta); }
        /// Starts `skill` as the add-on for its `duration`, with its icon and name.
        void Set(const Configs::SkillDataItem* skill);
        /// "Bullets/" + the current skill's `bullet`; null when it is null or empty (or when
        /// there is no skill).
        const std::optional<std::string>& bullet() const;
        /// "Bullets/" + the current skill's `crash_bullet`, likewise.
        const std::optional<std::string>& crash_bullet() const;

    private:
        mutable std::optional<std::string> mBulletPath;
        mutable std::optional<std::string> mPrevBullet;
        mutable std::optional<std::string> mCrashBulletPath;
        mutable std::optional<std::string> mPrevCrashBullet;
    };

    /// A normal gate's course: its `stages` entries in order. A number is a gap (the next
    /// piece starts that many units further on); anything else is a piece, "Piles/<name>",
    /// possibly with arguments in parentheses ("hbg(3:0)"). Positions are world z.
    class NormalGateStage final : public IEndlessGate {
    public:
        NormalGateStage(std::optional<std::string> scene, std::vector<std::string> stages);

        const std::optional<std::string>& Scene() const override { return m_scene; }
        float HeadStagePosition() const override;
        std::optional<std::string> GetHeadStage() override;
        void SetStageLength(float len) override;
        void Clear() override;

        /// True when `entry` reads whole as a finite decimal number (a gap); `value` gets it.
        static bool ParseGap(const std::string& entry, float& value);

    private:
        void CalculateCurrent();

        int32_t mIndex = 0;
        std::vector<std::string> mStages;
        float mPosition = 0.f;
        bool mWaitingForLength = false;
        std::optional<std::string> m_scene;
    };

    static constexpr int32_t MAX_REVIVE_TIMES = 1;
    /// Units per second² while the hero speeds up in play.
    static constexpr float ROLE_ACCELERATION = 20.0f;
    /// Units per second² while the hero slows down in play.
    static constexpr float ROLE_DECELERATION = 30.0f;
    /// In the endless mode, a piece is released once its end lies this many units behind
    /// the distance run.
    static constexpr float STAGE_RELEASE_DISTANCE = 30.0f;

    /// Runs ended with the finish set since the game started (not saved).
    static inline int32_t finish_count = 0;

    /// The controller, or null before one is created (and after it is destroyed).
    static GameController* instance() { return s_instance.Get(); }
    /// Scratch list reused when stage pieces are measured (capacity 32).
    static std::vector<Engine::Collider*>& cached_colliders();

    GameController();

    // Set on the scene object by the level designer.
    Engine::Ref<Engine::Camera> m_MainCamera;
    Engine::Ref<RoleRegion> m_RoleRegion;
    /// Plays the camera clips "Ready", "ReadyToGame" and "GameWin".
    Engine::Ref<Engine::Animation> m_CameraAnimation;
    /// The full-screen touch surface.
    Engine::Ref<UIController> m_UIController;
    /// Multiplier on drag deltas.
    float m_TouchDistanceScaler = 1.f;

    /// Raised when a run starts.
    Engine::Event<> onGameStart;
    /// Raised with `win` when a run has ended and its popups are closed, or when a run is
    /// abandoned (false).
    Engine::Event<bool> onGameEnd;
    /// Raised with (item id, amount) when an item is picked up with notification.
    Engine::Event<int32_t, int32_t> onObjectPick;
    /// Raised when a freed follower joins the hero's team (`AddRetinue` took it).
    Engine::Event<> onRetinueFree;
    /// Adds a scene object to the current gate's objects (ignored when null or destroyed);
    /// stage objects call it for what they spawn.
    Engine::Delegate<void(Engine::GameObject*)> AddSceneItem;

    eGameState GameState() const { return mGameState; }
    bool IsPlaying() const { return mGameState == eGameState::Playing; }
    /// The hero's record; null before a hero is placed. Owned by `GameConfigs`.
    const Configs::RoleDataItem* CurrentRole() const { return m_currentRole; }
    /// The hero on the track; null before one is placed.
    Role* role() const;
    /// The hero's world position; the zero vector when there is no hero.
    Engine::Vector3 RolePosition() const;
    /// Distance from the start to the goal of the current gate (0 in the endless mode).
    float GateLength() const { return m_gateLength; }
    /// The normal gate set for the run (the one being played while a run is on); null in the
    /// endless mode and before a gate is set. Owned by `GameConfigs`.
    const Configs::GateDataItem* CurrentGate() const { return mCurrentGate; }
    /// Distance run since the start of the gate.
    float RunDistance() const { return m_runDistance; }
    /// In the endless mode, the level of the course the hero has reached (from 1); 0 for a
    /// normal gate or before an endless course is set.
    int32_t EndlessLevel() const;
    float CurrentEnergy() const { return m_currentEnergy; }
    float MaxEnergy() const { return m_maxEnergy; }

    // The ten gaming properties, for the status bar.
    GamingPropertyBase& SkillStatus() { return mSkillData; }
    GamingPropertyBase& BulletStatus() { return mCurrentBullet; }
    GamingPropertyBase& BulletLifeStatus() { return mCurrentBulletLife; }
    GamingPropertyBase& BulletSpeedStatus() { return mCurrentBulletSpeed; }
    GamingPropertyBase& BulletIntervalStatus() { return mCurrentBulletInterval; }
    GamingPropertyBase& SpeedFactorStatus() { return mSpeedFactor; }
    GamingPropertyBase& RoleScaleStatus() { return mRoleScale; }
    GamingPropertyBase& RoleHurtFreeStatus() { return mRoleHurtFree; }
    GamingPropertyBase& ShieldStatus() { return mShield; }
    GamingPropertyBase& MagneticStatus() { return mMagnetic; }
    bool IsMagnetic() const { return mMagnetic.value() != 0; }

    /// Places the hero with this role id, ending a hero trial without handing the player's
    /// hero back.
    void SetRole(int32_t id);
    /// Sets up the normal gate with this id for the next run (clearing the current one): its
    /// scene, its theme colours 0.1 s of real time later, its measured length and its first
    /// pieces. An id not in the gate table is logged and changes nothing.
    void SetGate(int32_t gateId);
    /// Sets up an endless course for the next run (clearing the current gate): the endless
    /// scene (loaded, or reset when it is loaded already), its theme colours 0.1 s of real
    /// time later and the first pieces. No length is measured. Null does nothing.
    void SetEndless(std::shared_ptr<IEndlessGate> gate);
    /// Starts the run as the first touch does: only in state `None`.
    void StartRun();
    /// Steers the hero by a screen-space movement in pixels, as a drag does: only while
    /// playing with the clock running, scaled by the scene's scaler and the player's
    /// steering sensitivity, inside the region.
    void Steer(Engine::Vector2 screenDelta);
    /// Recolours the two shared theme materials ("_Color" and "_EmissionColor"); a missing
    /// material keeps its colours. Lasts until the next call.
    static void SetTheme(const Engine::Color& color1, const Engine::Color& emission1,
                         const Engine::Color& color2, const Engine::Color& emission2);

    /// Makes `skill` the hero's base skill (duration 0 or less, or no skill yet) or starts it
    /// as a timed skill; null does nothing. Owned by `GameConfigs`.
    void SetSkill(const Configs::SkillDataItem* skill);
    /// Applies a buff record to the property its type names; null does nothing.
    void ApplyBuff(const Configs::BuffDataItem* buff);
    /// Fills the energy bar by `delta`; a full bar (with `MaxEnergy` > 0) starts the hero's
    /// sprint skill and keeps the excess.
    void AddEnergy(float delta);
    /// The hero entered the goal: state `Finished` (whatever it was) and the gate passed.
    void Goal();
    /// The hero touched an obstacle or a creature: nothing unless playing and not hurt-free;
    /// a shield absorbs it.
    void Fail();
    /// Abandons the run: state `None`, the gate cleared, a hero trial advanced, and
    /// `onGameEnd(false)`. No reward, no stage report.
    void StopAndClear();
    /// Counts one obstacle knocked off the track.
    static void StrikeObstacle() { ++mFlyCreatrue; }
    /// Fetches one bullet of every part of the kind at `path` at `pos` (see
    /// `BulletCache::GetBullet`) into `bullets` and sends them off: activated, with `lifetime`
    /// seconds to live; one with a positive life time goes back to the cache when it ends or
    /// the bullet explodes, the others only when the gate is cleared. Returns their number.
    int32_t GetBullet(const std::optional<std::string>& path, const Engine::Vector3& pos,
                      float lifetime, std::vector<BulletObject*>& bullets);
    /// Routes a pick-up: a skill id starts that skill, a buff id applies that buff (an id
    /// missing from its table does nothing), anything else is an item picked with
    /// notification. The amount counts for items only.
    void PickObject(ePickableObjectType type, int32_t itemId, int32_t amount);
    /// Adds `amount` of an item to this run's pick-ups (paid out at the run's end) and, with
    /// `notify`, raises `onObjectPick` with this pick's amount. An id missing from the item
    /// table is logged and counts nothing.
    void PickItem(int32_t itemId, int32_t amount, bool notify);
    /// The amount of an item picked up in this run; 0 if none.
    int32_t GetPickedAmount(int32_t itemId) const;

    /// Takes a freed follower into the free followers, detached from its parent with its world
    /// pose kept; null, or a follower already free or in the line, is ignored. The follower's
    /// object then belongs to the controller's lists.
    void AddRetinue(Retinue* retinue);
    /// Arranges the followers for the win: every free follower joins the line, and each line
    /// follower gets a slot of a triangle ahead of the hero (side 1.8 units, the hero at its
    /// tip), turned by up to 30° with the hero's place across the track. The followers walk
    /// there from the next step on.
    void FormatRetinues();
    /// Slots of a triangular lattice of side `dis`, row by row from the tip at (0, 0), rows
    /// growing along +y; within a row the slots are taken in random order. Empty for
    /// `count` <= 0.
    static std::vector<Engine::Vector2> GetTrianglePositions(int32_t count, float dis);
    /// Sends every free and line follower away to a point 10 units behind the hero, where it
    /// vanishes. Offered to stage content; the run itself never calls it.
    void RetinuesDismiss();
    /// Stops every free and line follower where it stands, playing "lose" (the run failed).
    /// They stay in their lists until the gate is cleared.
    void RetinuesStopAndFail();

    /// Sees the name of each step of the run loop as it begins (tests and diagnostics);
    /// an empty delegate stops it.
    void SetLoopProbe(Engine::Delegate<void(const char*)> probe) { mLoopProbe = std::move(probe); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    /// Stops the stage report's play clock while the application is in the background.
    void OnApplicationPause(bool isPause) override;

private:
    friend class GameControllerTestAccess;
    friend class BulletTestAccess;
    friend class RetinueTestAccess;
    friend class StageObjectsTestAccess;
    friend class RunEndTestAccess;
    friend class EndlessTestAccess;

    void InstallPropertyDefaults();
    void BuildHelperTriggers();
    void AddSceneItemInternal(Engine::GameObject* go);
    void Probe(const char* step) const;

    // The run loop.
    void FollowCrashBullet();
    void FireTick(float dt);
    float TickMove(float deltaTime, float targetSpeed, float acc, float dec);

    // Touch input.
    void OnTouchDown(Engine::Vector2 pos);
    void OnTouchDrag(Engine::Vector2 pos, Engine::Vector2 delta);

    // Gates and stage streaming.
    void SetGateInternal(std::shared_ptr<IEndlessGate> gate, bool calcGateLen);
    void FlushEndlessGate(float foresight, bool gen, bool calcGateLen);
    void ClearGate();
    Engine::GameObject* PlaceStage(const Engine::Prefab& stage, float position);
    void MeasureGoal(const Engine::Prefab& stage, float position);
    // The hero and its steering.
    void SetRoleInternal(int32_t id);
    void RoleMove(Engine::Vector2 spDelta);
    void RoleRun(bool isFast);
    // Skills and buffs.
    template <class T>
    void ApplyPropertyEffect(EffectPropertyBase<T>& property,
                             const std::optional<std::string>& fxRole,
                             const std::optional<std::string>& fxScene);
    Engine::GameObject* InstantiateEffect(const std::optional<std::string>& fx,
                                          Engine::Transform* parent);
    void ShowToast(const std::optional<std::string>& icon, const std::optional<std::string>& name);
    // Work of the endless mode: the endless scene, when one is loaded.
    bool ResetEndlessScene();
    void MoveEndlessScene(Engine::Vector3 position);
    /// Destroys the endless course's pieces the hero has left behind.
    void ReleasePassedStages();
    /// Saves a beaten best distance and submits the run's distance to the leaderboard.
    void LeaderboardUpload();
    // The "hbg" piece's arguments, one text per creature.
    void ConfigureCreatures(Engine::GameObject& piece, const std::vector<std::string>& args);
    // Work of the bullets.
    void CreateBulletCache();
    void AddBulletsToCache(const std::string& path, int32_t count);
    /// Loads every effect the skill and buff tables name and pools one instance of each on
    /// the hero and its region, so that a pick-up in a run loads and clones nothing.
    void WarmEffects();
    void ClearBulletCache();
    void CacheAllActiveBullets();
    void ReturnCrashBullet();
    void FetchCrashBullet(const std::string& path);
    void MoveCrashBullet();
    void FireVolley(const std::string& path, Engine::Vector3 spawn, Engine::Vector3 velocity,
                    float lifetime);
    void OnBulletOver(BulletObject* bullet);
    // Work of the followers.
    void RetinuesPursueTick(float deltaTime);
    void RetinuesFormatTick(float deltaTime);
    void RetinuesDismissTick(float deltaTime);
    void ClearRetinues();
    // Work of the obstacle counter and collector.
    void AttachObstacleCounter(Engine::GameObject& counter);
    void AttachObstacleCollector(Engine::GameObject& collector);
    // Work of the run's end and its report.
    void StageReportInit(int32_t mode, int32_t gateId);
    void StageReportStart();
    void StageReportPassed();
    void FailRun();
    void PlayWin();
    void ResetRoleTrial();
    void EndlessFinish();
    void NormalFailFinish();
    // The revive offer's answer, the lost run, and its result after `delay` s of game time.
    void ReviveConfirm(bool revive);
    void LoseRun(bool declinedRevive);
    void FailFinish(float delay, Engine::Delegate<void()> onOver);
    void ShowFailResult(const Engine::Delegate<void()>& onOver);
    /// Pays the run's pick-ups: gold `times` over, other items only when `times` is 1.
    void FetchReward(int32_t times, bool clear);
    /// Closes the run (state `None`) and opens the follow-up offers; `onGameEnd(win)` once
    /// every popup they opened has closed.
    void GameEnd(bool win, bool finish);
    void TryRole(int32_t roleId);
    void SendStageReport();
    std::string StagePercentage() const;
    /// Opens a popup through the UI manager; false (with `onClose` run at once) when it could
    /// not be shown, so whatever waits for its close goes on.
    bool OpenPopup(const std::string& name, std::any param, std::function<void()> onClose);
    // Sound and the camera's clips.
    void PlayMusic(const char* music);
    void PlayAudio(const char* sfx, float volume);
    void CrossFadeCamera(const char* clip, float seconds);

    static inline Engine::Ref<GameController> s_instance;
    /// Obstacles knocked off the track since the last normal gate was set (not saved).
    static inline int32_t mFlyCreatrue = 0;

    eGameState mGameState = eGameState::None;
    /// The normal gate being played; null in the endless mode. Owned by `GameConfigs`.
    const Configs::GateDataItem* mCurrentGate = nullptr;
    /// The scene the controller last loaded; null at creation.
    std::optional<std::string> mCurrentScene;
    const Configs::RoleDataItem* m_currentRole = nullptr;
    /// The hero on the track; its object survives scene loads.
    Engine::Ref<Role> mRole;
    /// The hero's base speed, units per second.
    float mDefaultRoleSpeed = 0.f;
    /// The current forward speed, units per second; never reset between runs.
    float mSpeed = 0.f;

    SkillProperty mSkillData;
    GamingProperty<std::optional<std::string>> mCurrentBullet;
    GamingProperty<float> mCurrentBulletLife;
    GamingProperty<float> mCurrentBulletSpeed;
    GamingProperty<float> mCurrentBulletInterval;
    GamingProperty<float> mSpeedFactor;
    GamingProperty<float> mRoleScale;
    GamingProperty<std::optional<std::string>> mRoleHurtFree;
    GamingProperty<std::optional<std::string>> mShield;
    GamingProperty<int32_t> mMagnetic;

    /// Seconds since the last volley.
    float mBulletTimer = 0.f;
    /// Path of the crash bullet travelling with the hero; null when none.
    std::optional<std::string> mCrashBulletPath;
    /// The bullet pool.
    std::unique_ptr<BulletCache> mBulletCache;
    /// Hands a spent bullet back to the pool; bound to this controller, so a bullet that
    /// outlives it calls no one.
    Engine::Delegate<void(BulletObject*)> mOnBulletOver;
    /// Scratch list for fetched bullets, reused by every volley.
    std::vector<BulletObject*> mTempBullets;
    /// The crash bullet travelling with the hero; null when none.
    Engine::Ref<BulletObject> mCrashBullet;
    /// Everything placed for the current gate; destroyed when the gate is cleared.
    std::vector<Engine::Ref<Engine::GameObject>> mCurrentGateObjects;
    /// A gate's pieces cloned when the gate is set, in course order, each placed when the
    /// streaming reaches it: a run in play then clones no piece. Empty for the endless mode,
    /// whose course has no end.
    struct PreparedPiece {
        std::shared_ptr<Engine::Prefab> prefab;
        float position = 0.f;
        std::unique_ptr<Engine::GameObject> clone;
    };
    std::vector<PreparedPiece> mPreparedPieces;
    size_t mNextPreparedPiece = 0;
    /// Items picked up in this run: item id → amount.
    std::unordered_map<int32_t, int32_t> mPickedObjects;
    float m_gateLength = 0.f;
    float m_runDistance = 0.f;
    float m_currentEnergy = 0.f;
    float m_maxEnergy = 0.f;
    /// Revives still allowed in this run.
    int32_t mReviveLeft = 0;
    /// The source of the current gate's pieces; null when no gate is set.
    std::shared_ptr<IEndlessGate> mGateData;
    /// Where the standard goal goes when the measured course has no goal of its own; placed
    /// by the streaming once the course has run out.
    std::optional<float> mFallbackGoalPosition;
    /// The player's own hero while a trial hero is in use.
    const Configs::RoleDataItem* mCachedRole = nullptr;
    /// Freed followers chasing the end of the line; after the win, those dancing in formation.
    std::vector<Engine::Ref<Retinue>> mFreeRetinues;
    /// The line behind the hero, nearest first; during the formation, those still walking.
    std::vector<Engine::Ref<Retinue>> mLineRetinues;
    /// Dismissed followers walking away.
    std::vector<Engine::Ref<Retinue>> mMissRetinues;
    /// Where each follower of `mMissRetinues` walks to, by index.
    std::vector<Engine::Vector3> mRetinueMissPos;
    /// During the formation, the slot of each follower of `mLineRetinues`, by index.
    std::vector<Engine::Vector3> mRetinueFormat;
    Engine::Delegate<void()> mEndlessFinish;
    Engine::Delegate<void()> mNormalFailFinish;
    /// Runs left before a trial hero is handed back.
    int32_t mTryRoleCount = 0;
    /// The report of the run being played.
    RptStage rptStage;

    Engine::Delegate<void(const char*)> mLoopProbe;
};

}  // namespace Quorvel::Tobrivanto::Gaming
