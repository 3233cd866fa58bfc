/*
 * Shows a model, loaded by the path it is given, under `ModelRoot` and lets the player turn it.
 * `SetParameter` leads to `Place`, which replaces the model and starts its entry tweens, while
 * `Start` only connects input. The pointer handlers merely record the drag in `mTouchSum` and the
 * phase in `mTouching`; `Update` does the turning. It works on the root, whereas the tweens work
 * on the model below it, so the two do not overwrite each other.
 */
#include "game/ui/UnlockPopup.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Quorvel.Tween/PositionTweener.h"
#include "Quorvel.Tween/ScaleTweener.h"
#include "Quorvel.Tween/Tweener.h"
#include "Quorvel.UIManager/TouchEventTrigger.h"
#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "game/configs/GameLayers.h"
#include "game/data/BoundsUtil.h"
#include "game/sound/SoundManager.h"
#include "game/ui/TrackHeroHider.h"

namespace Quorvel::Tobrivanto {

namespace {

constexpr float kShownSize = 180.f;

// The pointer form of `any_cast` gives null on another type instead of throwing, so the types are
// tried in turn. The match is exact: a `std::string_view` or a `char*` gives no path. An empty
// optional and a null C string also end as no path.
std::optional<std::string> PathOf(const std::any& param) {
    if (const auto* s = std::any_cast<std::string>(&param)) {
        return *s;
    }
    if (const auto* o = std::any_cast<std::optional<std::string>>(&param)) {
        return *o;
    }
    if (const auto* c = std::any_cast<const char*>(&param); c != nullptr && *c != nullptr) {
        return std::string(*c);
    }
    return std::nullopt;
}

// A layer belongs to a single object, so setting it on the model's root alone would leave the
// children on the layers of their template.
void SetLayerRecursively(Engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (size_t i = 0; i < object.childCount(); ++i) {
        SetLayerRecursively(*object.child(i), layer);
    }
}

// A template scaled to 0 on an axis counts as unscaled there, so the measure stays finite.
float Unscaled(float size, float scale) {
    return scale != 0.f ? size / std::abs(scale) : size;
}

}  // namespace

// A bad parameter is logged and returns before `Place`, so a model shown earlier stays.
void UnlockPopup::SetParameter(const std::any& param) {
    const std::optional<std::string> path = PathOf(param);
    if (!path || path->empty()) {
        Engine::Log::Error("Invalid parameter !");
        return;
    }
    Place(*path);
}

void UnlockPopup::Place(const std::string& path) {
    const std::shared_ptr<Engine::Prefab> prefab = Engine::Resources::Load<Engine::Prefab>(path);
    Engine::Transform* root = ModelRoot.Get();
    if (!prefab || root == nullptr) {
        Engine::Log::Error("Fail to load model at '{0}' !", path);
        return;
    }
    // Measured on the template, before anything is made. The template's own scale is divided out
    // because the copy gets `k` as its scale in place of it.
    const Engine::GameObject& proto = *prefab->root();
    const Engine::Bounds bounds = BoundsUtil::GetBounds(&proto);
    const Engine::Vector3 scale = proto.transform()->localScale();
    const Engine::Vector3 size = bounds.size();
    const float m =
        std::max({Unscaled(size.x, scale.x), Unscaled(size.y, scale.y), Unscaled(size.z, scale.z)});
    // A model without renderers has nothing to measure: it is shown at its own size.
    const float k = m > 0.f ? kShownSize * std::sqrt(m / 2.f) / m : 1.f;
    // How far the centre of the bounds lies from the pivot, at the shown size. For a template at
    // scale 1 with its centre 1 unit above the pivot and `k` 90, `v` is 90 up, and the second
    // tween heads for 90 down to bring the centre to the root's origin.
    const Engine::Vector3 v = (bounds.center - proto.transform()->position()) * k;

    if (Engine::GameObject* old = mModel.Get()) {
        Engine::Destroy(old);
    }
    Engine::GameObject* model = Engine::Instantiate(*prefab, root);
    model->transform()->SetLocalPositionAndRotation(Engine::Vector3(0.f),
                                                    Engine::kIdentityRotation);
    // Starts at nothing, so the model is not seen at full size before the tween begins to grow it.
    model->transform()->SetLocalScale(Engine::Vector3(0.f));
    SetLayerRecursively(*model, GameLayers::UI);
    // From here the model counts as shown for `TrackHeroHider`, and its own disabling or
    // destruction takes it off the count again.
    model->AddComponent<TrackHeroHider>();
    std::vector<Engine::Rigidbody*> bodies;
    model->GetComponentsInChildren(true, bodies);
    for (Engine::Rigidbody* body : bodies) {
        // A kinematic body is not moved by forces or gravity, which would otherwise pull parts
        // away from the tweened model.
        body->SetIsKinematic(true);
    }
    mModel = model;

    using Common::Tween::PositionTweener;
    using Common::Tween::ScaleTweener;
    using Common::Tween::Tweener;
    auto* grow = Tweener::GetTweener<ScaleTweener>(model->transform());
    grow->AutoCache = true;
    grow->UnscaledDelayTo(Engine::Vector3(k), 0.1f, 0.5f, Common::Ease::eEaseType::BackOut);
    auto* centre = Tweener::GetTweener<PositionTweener>(model->transform());
    centre->AutoCache = true;
    centre->UnscaledDelayTo(-v, 0.1f, 0.5f, Common::Ease::eEaseType::BackOut);
}

void UnlockPopup::Start() {
    SoundManager::instance().PlayAudio("unlock");
    if (Engine::Button* ok = ButtonOK.Get()) {
        ok->onClick().Add(Engine::Delegate<void()>(this, &UnlockPopup::OnOK));
    }
    if (TouchEventTrigger* background = Background.Get()) {
        using Handler = Engine::Delegate<void(const Engine::PointerEventData&)>;
        background->onPointerDown().Add(Handler(this, &UnlockPopup::OnPointerDown));
        background->onDrag().Add(Handler(this, &UnlockPopup::OnDrag));
        background->onPointerUp().Add(Handler(this, &UnlockPopup::OnPointerUp));
    }
}

void UnlockPopup::OnOK() {
    if (Common::UIManager* manager = Common::UIManager::instance()) {
        manager->ClosePopup(gameObject());
    }
}

void UnlockPopup::OnPointerDown(const Engine::PointerEventData& data) {
    (void)data;
    mTouching = 2;
}

// Dragging across the whole screen is worth 180 degrees on either axis: at a width of 1080, 270
// pixels to the right add -45 about y. Vertical movement turns about x. The lower bound of 1
// avoids a division by zero.
void UnlockPopup::OnDrag(const Engine::PointerEventData& data) {
    const float w = float(std::max(1, Engine::Screen::width()));
    const float h = float(std::max(1, Engine::Screen::height()));
    mTouchSum += Engine::Vector2(data.delta.y * 180.f / h, -data.delta.x * 180.f / w);
}

void UnlockPopup::OnPointerUp(const Engine::PointerEventData& data) {
    (void)data;
    mTouching = 1;
}

// World axes keep the turn in line with the drag however the model is tilted. The root must not be
// null; `Update` checks it first.
void UnlockPopup::Turn(Engine::Vector2 degrees) {
    Engine::Transform* root = ModelRoot.Get();
    root->Rotate(Engine::Vectors::right, degrees.x, Engine::Space::World);
    root->Rotate(Engine::Vectors::up, degrees.y, Engine::Space::World);
}

void UnlockPopup::Update() {
    Engine::Transform* root = ModelRoot.Get();
    const float dt = Engine::Time::unscaledDeltaTime();
    // `dt` is a divisor below, so a frame without elapsed time is skipped.
    if (root == nullptr || dt <= 0.f) {
        return;
    }
    if (mTouching > 0) {
        // Each frame spends a share of the pending drag, 0.1 at rest and rising to 0.4 from about
        // 10 degrees per second, where the squared speed is near 100. With 45 degrees pending, the
        // first step is 4.5; at a `dt` of 0.015 that is 300 degrees per second, so the next share
        // is 0.4 of the remaining 40.5.
        const float speed2 = glm::dot(mRotateSpeed, mRotateSpeed);
        const float t = Engine::Clamp01(std::log10(speed2 + 1.f) / 2.f);
        const float f = 0.1f + 0.3f * t;
        const Engine::Vector2 step = mTouchSum * f;
        mTouchSum -= step;
        Turn(step);
        mRotateSpeed = step / dt;
        // Only after the finger is lifted, and once a step is under about 0.03 degrees, does the
        // turn end. While the finger rests on the screen the model stays held and does not start
        // its idle spin.
        if (mTouching == 1 && glm::dot(step, step) < 0.001f) {
            mTouching = 0;
            mStateSpeed = 0.f;
        }
        return;
    }
    const Engine::Vector3 up = glm::normalize(root->up());
    const float d = glm::dot(up, Engine::Vectors::up);
    // Two thresholds prevent flickering between states: righting starts beyond about 46 degrees of
    // lean (0.7) and goes on until under about 26 degrees (0.9). `mStateSpeed` being 0 or not
    // tells which one applies.
    if ((d < 0.9f && mStateSpeed > 0.f) || (d < 0.7f && mStateSpeed == 0.f)) {
        // Rounding can take the dot product of two unit vectors slightly past 1, where `acos`
        // gives no number.
        const float angle = glm::degrees(std::acos(std::clamp(d, -1.f, 1.f)));
        mStateSpeed += dt * angle * 0.01f;
        Engine::Vector3 axis = glm::cross(up, Engine::Vectors::up);
        // Upside down the way up is any horizontal axis: the camera's right will do.
        axis = glm::dot(axis, axis) > 1e-8f ? glm::normalize(axis) : Engine::Vectors::right;
        // Righting builds up gently: at a lean of 60 degrees `mStateSpeed` gains 0.6 per second,
        // and the cap of 0.5 limits the turn to 30 degrees per second at that lean.
        const float fraction = dt * std::min(0.5f, mStateSpeed);
        root->SetRotation(Engine::AngleAxis(angle * fraction, axis) * root->rotation());
        return;
    }
    mStateSpeed = 0.f;
    // Eases from the speed the drag left towards the idle spin: from rest, a `dt` of 0.02 brings
    // the speed about y to 0.6 of the final 30 degrees per second.
    mRotateSpeed += (mRotateTargetSpeed - mRotateSpeed) * dt;
    Turn(mRotateSpeed * dt);
}

// `mModel` has no entry because `Place` fills it at run time.
void UnlockPopup::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<UnlockPopup>("UnlockPopup")
        .Field("Background", &UnlockPopup::Background)
        .Field("ModelRoot", &UnlockPopup::ModelRoot)
        .Field("ButtonOK", &UnlockPopup::ButtonOK);
}

}  // namespace Quorvel::Tobrivanto
