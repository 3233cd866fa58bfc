/*
 * Recycles camera view parameters, so that a change needs no new object while a free one is
 * waiting. The `Get` overloads all go through `Take`, which reuses the longest-waiting object and
 * overwrites its fields, and `Cache` queues it again. The shared lists have no lock, so calls must
 * stay on one thread.
 */
#include "Quorvel.SoundAndCamera/CameraParameter.h"

#include <deque>
#include <memory>
#include <vector>

namespace Quorvel::Common {

namespace {
// Every parameter ever made, owned for the process, and the free ones, first in first out.
std::vector<std::unique_ptr<CameraParameter>>& All() {
    static std::vector<std::unique_ptr<CameraParameter>> all;
    return all;
}
std::deque<CameraParameter*>& cached_instances() {
    static std::deque<CameraParameter*> pool;
    return pool;
}
}  // namespace

CameraParameter* CameraParameter::Take(float value, float duration, Ease::eEaseType ease) {
    CameraParameter* p = nullptr;
    auto& pool = cached_instances();
    if (!pool.empty()) {
        p = pool.front();
        pool.pop_front();
    } else {
        // The pool queue holds raw pointers into this list. Growing the vector moves only the
        // `unique_ptr`s, so parameters handed out earlier keep their addresses.
        All().push_back(std::unique_ptr<CameraParameter>(new CameraParameter()));
        p = All().back().get();
    }
    p->mPooled = false;
    p->value = value;
    p->duration = duration;
    p->ease = ease;
    p->curve.reset();
    // `Cache` leaves this flag set, so a recycled yaw would otherwise make a distance an angle.
    p->isAngle = false;
    return p;
}

CameraParameter* CameraParameter::Get(float value, float duration) {
    return Take(value, duration, Ease::eEaseType::Linear);
}

CameraParameter* CameraParameter::Get(float value, float duration, Ease::eEaseType ease) {
    return Take(value, duration, ease);
}

CameraParameter* CameraParameter::Get(float value, float duration,
                                      const Engine::AnimationCurve& curve) {
    CameraParameter* p = Take(value, duration, Ease::eEaseType::Linear);
    p->curve = curve;
    return p;
}

CameraParameter* CameraParameter::SetIsAngle() {
    isAngle = true;
    return this;
}

void CameraParameter::Cache(CameraParameter* para) {
    // Queuing an object twice would let two later `Get` calls share it.
    if (para == nullptr || para->mPooled) {
        return;
    }
    para->curve.reset();
    para->mPooled = true;
    cached_instances().push_back(para);
}

size_t CameraParameter::PooledCount() {
    return cached_instances().size();
}

}  // namespace Quorvel::Common
