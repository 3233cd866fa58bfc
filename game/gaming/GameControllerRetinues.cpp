// The controller's followers: the line behind the hero, the formation at the goal, dismissal,
// and their end with the run and with the gate.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/GameController.h"
#include "game/gaming/Retinue.h"
#include "game/gaming/Role.h"
#include "game/sound/SoundManager.h"

namespace Quorvel::Tobrivanto::Gaming {

using Engine::Vector2;
using Engine::Vector3;

namespace {

// Moves followers between three lists and steers them by list. AddRetinue puts a newcomer in the
// free list, and RetinuesPursueTick moves it to the line once it has caught up. FormatRetinues
// merges both into the line and gives each a target, which RetinuesFormatTick walks them to,
// returning arrivals to the free list to dance. RetinuesDismiss sends everyone to the missing
// list, which RetinuesDismissTick empties by destroying those that arrive. Targets sit in separate
// vectors paired by index, so a follower and its target must be added and removed together.
constexpr float kSqrt3 = 1.7320508f;

bool Contains(const std::vector<Engine::Ref<Retinue>>& list, const Retinue* retinue) {
    return std::any_of(list.begin(), list.end(),
                       [retinue](const Engine::Ref<Retinue>& r) { return r.Get() == retinue; });
}

// Drops the followers destroyed by something else (a scene change), with their targets.
void DropDead(std::vector<Engine::Ref<Retinue>>& list, std::vector<Vector3>* targets) {
    // Runs backwards so that an erase shifts only entries already visited. With followers A, dead,
    // C and targets 1, 2, 3 the result is A, C and 1, 3.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].Get() == nullptr) {
            list.erase(list.begin() + std::ptrdiff_t(i));
            if (targets != nullptr && i < targets->size()) {
                targets->erase(targets->begin() + std::ptrdiff_t(i));
            }
        }
    }
}

}  // namespace

// A null follower, or one already free or in the line, is ignored, so repeated contacts neither
// list it twice nor replay the sound.
void GameController::AddRetinue(Retinue* retinue) {
    if (retinue == nullptr || Contains(mFreeRetinues, retinue) ||
        Contains(mLineRetinues, retinue)) {
        return;
    }
    // Detached from its parent, so that destroying a passed stage piece it stood in would not take
    // the follower along.
    retinue->trans()->SetParent(nullptr, true);
    mFreeRetinues.emplace_back(retinue);
    SoundManager::instance().PlayAudioBurst("retinue_join");
    onRetinueFree.RaiseSafely("onRetinueFree");
}

void GameController::RetinuesPursueTick(float deltaTime) {
    Probe("RetinuesPursueTick");
    // Both lists are purged first, because the steps below use Get() without a null test.
    DropDead(mFreeRetinues, nullptr);
    DropDead(mLineRetinues, nullptr);
    // Half as fast again as the hero, speed buffs included, so that followers can close a gap.
    const float speed = 1.5f * mDefaultRoleSpeed * mSpeedFactor.value();
    const size_t lineCount = mLineRetinues.size();
    const Vector3 anchor = lineCount > 0 ? mLineRetinues.back().Get()->position() : RolePosition();
    // Every free follower aims at the same point behind the end of the line.
    const Vector3 endOfLine = anchor - Vector3(0.f, 0.f, Retinue::LINE_SPACING);
    for (size_t i = mFreeRetinues.size(); i-- > 0;) {
        Retinue* retinue = mFreeRetinues[i].Get();
        // True means the follower has reached the end of the line. The reference is copied to the
        // line before it is erased here.
        if (retinue->Pursue(endOfLine, speed, 0.f, false, deltaTime)) {
            mLineRetinues.push_back(mFreeRetinues[i]);
            mFreeRetinues.erase(mFreeRetinues.begin() + std::ptrdiff_t(i));
        }
    }
    // Followers that joined above start following in the next step.
    for (size_t i = lineCount; i-- > 0;) {
        // Going from the back, each follower reads the one ahead before that one moves in this
        // step, so the whole line follows positions of the same moment.
        const Vector3 ahead = i == 0 ? RolePosition() : mLineRetinues[i - 1].Get()->position();
        mLineRetinues[i].Get()->Pursue(ahead, speed, Retinue::LINE_SPACING, true, deltaTime);
    }
}

void GameController::FormatRetinues() {
    mRetinueFormat.clear();
    // The dead go before the slots are counted, since the tick pairs followers and targets by
    // index and does nothing while their numbers differ.
    DropDead(mFreeRetinues, nullptr);
    DropDead(mLineRetinues, nullptr);
    mLineRetinues.insert(mLineRetinues.end(), mFreeRetinues.begin(), mFreeRetinues.end());
    mFreeRetinues.clear();

    const Vector3 hero = RolePosition();
    // The formation turns with the hero's place across the track: -30° at the left edge,
    // +30° at the right.
    const float t = std::clamp((hero.x + 4.f) / 8.f, 0.f, 1.f);
    // With the hero at x = 2, t is 6 / 8 = 0.75 and the angle is -30 + 45 = 15 degrees. Beyond 4
    // to either side the clamp holds it at 30.
    const float theta = glm::radians(-30.f + 60.f * t);
    const float c = std::cos(theta), s = std::sin(theta);
    const std::vector<Vector2> slots =
        GetTrianglePositions(int32_t(mLineRetinues.size()) + 1, Retinue::LINE_SPACING);
    // Slot 0 is the hero's own place.
    for (size_t i = 1; i < slots.size(); ++i) {
        // Turns the slot about the hero and lays the slot's y along z, so the rows open out from
        // the hero towards +z when the angle is zero.
        const Vector2 p = slots[i];
        mRetinueFormat.emplace_back(hero.x + p.x * c - p.y * s, hero.y, hero.z + p.x * s + p.y * c);
    }
}

void GameController::RetinuesFormatTick(float deltaTime) {
    Probe("RetinuesFormatTick");
    // Targets are trimmed only when the two lists match; otherwise an index would not name the
    // follower's own target.
    DropDead(mLineRetinues,
             mRetinueFormat.size() == mLineRetinues.size() ? &mRetinueFormat : nullptr);
    if (mLineRetinues.empty() || mLineRetinues.size() != mRetinueFormat.size()) {
        return;
    }
    const std::string anim = UserDataManager::instance().GetCurrentRoleAction();
    const Role* role = mRole.Get();
    const float heroTime = role != nullptr ? role->CurrentStateNormalizedTime() : std::nanf("");
    for (size_t i = mLineRetinues.size(); i-- > 0;) {
        Retinue* retinue = mLineRetinues[i].Get();
        if (!retinue->GotoTargetTick(mRetinueFormat[i], Retinue::WALK_SPEED, deltaTime)) {
            continue;
        }
        // An arrival leaves the line with its target, so it is not walked again, yet dismissal and
        // clearing still find it in the free list. RetinuesPursueTick must not run meanwhile, as
        // it would send it after the line again.
        mFreeRetinues.push_back(mLineRetinues[i]);
        mLineRetinues.erase(mLineRetinues.begin() + std::ptrdiff_t(i));
        mRetinueFormat.erase(mRetinueFormat.begin() + std::ptrdiff_t(i));
        // In step with the hero's dance.
        retinue->PlayDance(anim, heroTime);
    }
}

// Fills a triangle row by row, row r having r + 1 slots. For count 4 and dis 1 the points are (0,
// 0), then (-0.5, 0.87) and (0.5, 0.87) in either order, then one of x = -1, 0 or 1 at y = 1.73.
// The single slot of row 0 makes the first point the origin, which FormatRetinues relies on.
std::vector<Vector2> GameController::GetTrianglePositions(int32_t count, float dis) {
    std::vector<Vector2> points;
    if (count <= 0) {
        return points;
    }
    points.reserve(size_t(count));
    std::vector<bool> taken;
    // The height of an equilateral triangle of side dis, which puts neighbours in adjoining rows
    // as far apart as those within a row.
    const float rowHeight = dis * kSqrt3 / 2.f;
    for (int32_t row = 0; int32_t(points.size()) < count; ++row) {
        const int32_t slots = row + 1;
        taken.assign(size_t(slots), false);
        // The last row may be only partly filled. Never drawing more than the row has slots also
        // guarantees that the search for a free one ends.
        const int32_t use = std::min(slots, count - int32_t(points.size()));
        for (int32_t n = 0; n < use; ++n) {
            // A random slot of the row; a taken one passes to the next free slot, wrapping.
            int32_t k = Engine::Random::Range(0, slots);
            while (taken[size_t(k)]) {
                k = (k + 1) % slots;
            }
            taken[size_t(k)] = true;
            points.emplace_back(float(2 * k - row) * dis / 2.f, float(row) * rowHeight);
        }
    }
    return points;
}

void GameController::RetinuesDismiss() {
    const Vector3 hero = RolePosition();
    for (auto* list : {&mFreeRetinues, &mLineRetinues}) {
        for (const Engine::Ref<Retinue>& retinue : *list) {
            if (retinue.Get() == nullptr) {
                continue;
            }
            mMissRetinues.push_back(retinue);
            // Pushed together with its follower to keep the pairs aligned: a point 10 behind the
            // hero and up to 3 to either side.
            mRetinueMissPos.push_back(hero + Vector3(Engine::Random::Range(-3.f, 3.f), 0.f, -10.f));
        }
        list->clear();
    }
    // A formation under way has lost its followers.
    mRetinueFormat.clear();
}

void GameController::RetinuesDismissTick(float deltaTime) {
    Probe("RetinuesDismissTick");
    if (mMissRetinues.empty() || mMissRetinues.size() != mRetinueMissPos.size()) {
        return;
    }
    // Has to follow the size test, since it removes by shared index, and come before the loop,
    // which uses Get() unchecked.
    DropDead(mMissRetinues, &mRetinueMissPos);
    for (size_t i = mMissRetinues.size(); i-- > 0;) {
        Retinue* retinue = mMissRetinues[i].Get();
        if (!retinue->GotoTargetTick(mRetinueMissPos[i], Retinue::WALK_SPEED, deltaTime)) {
            continue;
        }
        mMissRetinues.erase(mMissRetinues.begin() + std::ptrdiff_t(i));
        mRetinueMissPos.erase(mRetinueMissPos.begin() + std::ptrdiff_t(i));
        // Both entries are gone before the object is destroyed, so no later step meets a dying
        // follower in the list.
        Engine::Destroy(retinue->gameObject());
    }
}

// The lists are left as they are, so the stopped followers remain until dismissal or
// ClearRetinues. Those already dismissed keep walking away.
void GameController::RetinuesStopAndFail() {
    for (auto* list : {&mFreeRetinues, &mLineRetinues}) {
        for (const Engine::Ref<Retinue>& ref : *list) {
            if (Retinue* retinue = ref.Get()) {
                retinue->StopAndFail();
            }
        }
    }
}

// The missing list is included, as followers still walking off would otherwise outlive the gate.
void GameController::ClearRetinues() {
    Probe("ClearRetinues");
    for (auto* list : {&mFreeRetinues, &mLineRetinues, &mMissRetinues}) {
        for (const Engine::Ref<Retinue>& ref : *list) {
            if (Retinue* retinue = ref.Get()) {
                Engine::Destroy(retinue->gameObject());
            }
        }
        list->clear();
    }
    mRetinueFormat.clear();
    mRetinueMissPos.clear();
}

}  // namespace Quorvel::Tobrivanto::Gaming
