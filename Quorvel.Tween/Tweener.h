#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>

#include "Quorvel.Tween/TweenerBase.h"

namespace Quorvel::Common::Tween {

/// The pool of tweeners, one first-in first-out queue per concrete tweener class. It makes
/// every tweener and owns it for the life of the process; taking and giving back allocate
/// nothing once the pool is warm. Main thread only.
class Tweener {
public:
    /// A tweener of class S bound to `target` and initialised from it: the oldest pooled one
    /// of that class, or a new one. The pool keeps ownership; the caller may use the pointer
    /// until it gives the tweener back.
    template <class S>
    static S* GetTweener(typename S::TargetType* target) {
        S* tweener = static_cast<S*>(Take(GetTweenerIndex(typeid(S))));
        if (tweener == nullptr) {
            auto made = std::make_unique<S>();
            tweener = made.get();
            Adopt(std::move(made));
        }
        tweener->SetTarget(target);
        tweener->Init();
        return tweener;
    }

    /// Clears `tweener` and puts it back in its class's queue. Null, and a tweener already
    /// in the pool, are ignored; a tweener the pool did not make is a programmer error.
    static void CacheTweener(TweenerBase<>* tweener);

    /// Tweeners of class S waiting in the pool.
    template <class S>
    static size_t CachedCount() {
        return CachedCount(GetTweenerIndex(typeid(S)));
    }
    /// Every tweener the pool has made and still owns.
    static size_t MadeCount();

    /// Deletes every tweener the pool made and forgets the classes. For tests that start a
    /// new runtime: call it before the frame updaters are reset, once nothing holds a tweener.
    static void ResetForTests();

private:
    static int32_t GetTweenerIndex(std::type_index type);
    static TweenerBase<>* Take(int32_t index);
    static void Adopt(std::unique_ptr<TweenerBase<>> tweener);
    static size_t CachedCount(int32_t index);
};

}  // namespace Quorvel::Common::Tween
