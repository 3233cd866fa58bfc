#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "Quorvel.Collections/KeyedPriorityQueue.h"
#include "Quorvel.Utils/TimerData.h"
#include "Quorvel.Utils/TimerKey.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Errors.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SafeInvoke.h"

namespace Quorvel::Utils {

/// Delayed and repeating callbacks on one clock. `T` is the concrete clock (`Timer`,
/// `RealTimeTimer`); each is a singleton component on a hidden object named after it
/// (`T::kObjectName`) that survives scene loads, with its own clock and its own queue of
/// pending timers ordered by due time. The component is enabled only while timers are
/// pending, so an idle clock costs nothing per frame.
///
/// Registration is static and goes through `GetInstance()`. `delay`, `interval` and
/// `timeout` are seconds on the clock; `times` counts the firings (1 = once, 0 or less =
/// without end); `onTimer` takes no argument or the firing's lateness in seconds. Keyed forms
/// replace a pending timer of the same key (calling its `onCanceled`) and return nothing;
/// the others return the new timer's id (1, 2, 3, …), or 0 when no runtime is running.
/// Callbacks run inside a catch-all that logs. Main thread only.
template <class T>
class TimerBase : public Engine::Behaviour {
public:
    using Key = std::optional<std::string>;

    /// Raised after every registration, unregistration and firing.
    Engine::Event<> onTimerChanged;

    // Keyed, callback without arguments.
    static void Register(const Key& key, float delay, float interval,
                         const TimerCallback& onTimer) {
        RegisterKeyed(key, delay, interval, {}, onTimer, {}, 1);
    }
    static void Register(const Key& key, float delay, float interval, const TimerCallback& onTimer,
                         const TimerCallback& onCanceled) {
        RegisterKeyed(key, delay, interval, {}, onTimer, onCanceled, 1);
    }
    static void Register(const Key& key, float delay, float interval, const TimerCallback& onTimer,
                         int32_t times) {
        RegisterKeyed(key, delay, interval, {}, onTimer, {}, times);
    }
    static void Register(const Key& key, float delay, float interval, const TimerCallback& onTimer,
                         const TimerCallback& onCanceled, int32_t times) {
        RegisterKeyed(key, delay, interval, {}, onTimer, onCanceled, times);
    }
    static void Register(const Key& key, float timeout, const TimerCallback& onTimer) {
        RegisterKeyed(key, timeout, timeout, {}, onTimer, {}, 1);
    }
    static void Register(const Key& key, float timeout, const TimerCallback& onTimer,
                         const TimerCallback& onCanceled) {
        RegisterKeyed(key, timeout, timeout, {}, onTimer, onCanceled, 1);
    }
    static void Register(const Key& key, float timeout, const TimerCallback& onTimer,
                         int32_t times) {
        RegisterKeyed(key, timeout, timeout, {}, onTimer, {}, times);
    }
    static void Register(const Key& key, float timeout, const TimerCallback& onTimer,
                         const TimerCallback& onCanceled, int32_t times) {
        RegisterKeyed(key, timeout, timeout, {}, onTimer, onCanceled, times);
    }

    // Keyed, callback given the lateness.
    static void Register(const Key& key, float delay, float interval,
                         const TimerLatenessCallback& onTimer) {
        RegisterKeyed(key, delay, interval, onTimer, {}, {}, 1);
    }
    static void Register(const Key& key, float delay, float interval,
                         const TimerLatenessCallback& onTimer, const TimerCallback& onCanceled) {
        RegisterKeyed(key, delay, interval, onTimer, {}, onCanceled, 1);
    }
    static void Register(const Key& key, float delay, float interval,
                         const TimerLatenessCallback& onTimer, int32_t times) {
        RegisterKeyed(key, delay, interval, onTimer, {}, {}, times);
    }
    static void Register(const Key& key, float delay, float interval,
                         const TimerLatenessCallback& onTimer, const TimerCallback& onCanceled,
                         int32_t times) {
        RegisterKeyed(key, delay, interval, onTimer, {}, onCanceled, times);
    }
    static void Register(const Key& key, float timeout, const TimerLatenessCallback& onTimer) {
        RegisterKeyed(key, timeout, timeout, onTimer, {}, {}, 1);
    }
    static void Register(const Key& key, float timeout, const TimerLatenessCallback& onTimer,
                         const TimerCallback& onCanceled) {
        RegisterKeyed(key, timeout, timeout, onTimer, {}, onCanceled, 1);
    }
    static void Register(const Key& key, float timeout, const TimerLatenessCallback& onTimer,
                         int32_t times) {
        RegisterKeyed(key, timeout, timeout, onTimer, {}, {}, times);
    }
    static void Register(const Key& key, float timeout, const TimerLatenessCallback& onTimer,
                         const TimerCallback& onCanceled, int32_t times) {
        RegisterKeyed(key, timeout, timeout, onTimer, {}, onCanceled, times);
    }

    // Without key, callback without arguments.
    static uint64_t Register(float delay, float interval, const TimerCallback& onTimer) {
        return RegisterStatic(nullptr, delay, interval, {}, onTimer, {}, 1);
    }
    static uint64_t Register(float delay, float interval, const TimerCallback& onTimer,
                             const TimerCallback& onCanceled) {
        return RegisterStatic(nullptr, delay, interval, {}, onTimer, onCanceled, 1);
    }
    static uint64_t Register(float delay, float interval, const TimerCallback& onTimer,
                             int32_t times) {
        return RegisterStatic(nullptr, delay, interval, {}, onTimer, {}, times);
    }
    static uint64_t Register(float delay, float interval, const TimerCallback& onTimer,
                             const TimerCallback& onCanceled, int32_t times) {
        return RegisterStatic(nullptr, delay, interval, {}, onTimer, onCanceled, times);
    }
    static uint64_t Register(float timeout, const TimerCallback& onTimer) {
        return RegisterStatic(nullptr, timeout, timeout, {}, onTimer, {}, 1);
    }
    static uint64_t Register(float timeout, const TimerCallback& onTimer,
                             const TimerCallback& onCanceled) {
        return RegisterStatic(nullptr, timeout, timeout, {}, onTimer, onCanceled, 1);
    }
    static uint64_t Register(float timeout, const TimerCallback& onTimer, int32_t times) {
        return RegisterStatic(nullptr, timeout, timeout, {}, onTimer, {}, times);
    }
    static uint64_t Register(float timeout, const TimerCallback& onTimer,
                             const TimerCallback& onCanceled, int32_t times) {
        return RegisterStatic(nullptr, timeout, timeout, {}, onTimer, onCanceled, times);
    }

    // Without key, callback given the lateness.
    static uint64_t Register(float delay, float interval, const TimerLatenessCallback& onTimer) {
        return RegisterStatic(nullptr, delay, interval, onTimer, {}, {}, 1);
    }
    static uint64_t Register(float delay, float interval, const TimerLatenessCallback& onTimer,
                             const TimerCallback& onCanceled) {
        return RegisterStatic(nullptr, delay, interval, onTimer, {}, onCanceled, 1);
    }
    static uint64_t Register(float delay, float interval, const TimerLatenessCallback& onTimer,
                             int32_t times) {
        return RegisterStatic(nullptr, delay, interval, onTimer, {}, {}, times);
    }
    static uint64_t Register(float delay, float interval, const TimerLatenessCallback& onTimer,
                             const TimerCallback& onCanceled, int32_t times) {
        return RegisterStatic(nullptr, delay, interval, onTimer, {}, onCanceled, times);
    }
    static uint64_t Register(float timeout, const TimerLatenessCallback& onTimer) {
        return RegisterStatic(nullptr, timeout, timeout, onTimer, {}, {}, 1);
    }
    static uint64_t Register(float timeout, const TimerLatenessCallback& onTimer,
                             const TimerCallback& onCanceled) {
        return RegisterStatic(nullptr, timeout, timeout, onTimer, {}, onCanceled, 1);
    }
    static uint64_t Register(float timeout, const TimerLatenessCallback& onTimer, int32_t times) {
        return RegisterStatic(nullptr, timeout, timeout, onTimer, {}, {}, times);
    }
    static uint64_t Register(float timeout, const TimerLatenessCallback& onTimer,
                             const TimerCallback& onCanceled, int32_t times) {
        return RegisterStatic(nullptr, timeout, timeout, onTimer, {}, onCanceled, times);
    }

    /// Cancels the pending timer of `key` without calling its `onCanceled`. Throws
    /// `Engine::ArgumentError` for an absent key; false when nothing was pending.
    static bool Unregister(const Key& key) {
        if (!key) {
            throw Engine::ArgumentError(kNullKeyMessage);
        }
        T* instance = s_instance.Get();
        return instance != nullptr && instance->UnregisterInternal(TimerKeyId(*key));
    }
    /// Cancels the pending timer `id` (as returned by `Register`) without calling its
    /// `onCanceled`; false when it is not pending. Keyed timers cannot be reached by id.
    static bool Unregister(uint64_t id) {
        // Automatic ids are positive 64-bit signed numbers; anything above would read as a
        // keyed id once converted.
        if (id == 0 || id > uint64_t(std::numeric_limits<int64_t>::max())) {
            return false;
        }
        T* instance = s_instance.Get();
        return instance != nullptr && instance->UnregisterInternal(static_cast<int64_t>(id));
    }

    /// The clock's component, made (disabled, on a hidden object that survives scene loads)
    /// when it is missing or destroyed and a runtime is running; null otherwise. The pointer is
    /// valid within the caller's frame.
    static T* GetInstance() {
        if (T* existing = s_instance.Get()) {
            return existing;
        }
        if (Engine::Runtime::Current() == nullptr) {
            return nullptr;
        }
        Engine::GameObject* host = Engine::GameObject::Create(T::kObjectName);
        Engine::DontDestroyOnLoad(host);
        T* instance = host->AddComponent<T>();
        s_instance = instance;
        instance->SetEnabled(false);
        return instance;
    }

    /// The current time on this clock, in seconds. It restarts at 0 with the first
    /// registration after the clock went idle.
    virtual double GetNow() = 0;

protected:
    /// Called after every change of the queue.
    virtual void OnChanged() = 0;
    /// Called at the start of every per-frame pass.
    virtual void OnUpdate() = 0;

    /// The number of pending timers.
    int32_t GetTimers() const { return mQueue.Count(); }

private:
    static constexpr const char* kNullKeyMessage = "The timer key is absent";
    static constexpr int kMaxCancelRounds = 8;

    static void RegisterKeyed(const Key& key, float delay, float interval,
                              const TimerLatenessCallback& onTimer1, const TimerCallback& onTimer2,
                              const TimerCallback& onCanceled, int32_t times) {
        if (!key) {
            throw Engine::ArgumentError(kNullKeyMessage);
        }
        RegisterStatic(&key, delay, interval, onTimer1, onTimer2, onCanceled, times);
    }

    static uint64_t RegisterStatic(const Key* key, float delay, float interval,
                                   const TimerLatenessCallback& onTimer1,
                                   const TimerCallback& onTimer2, const TimerCallback& onCanceled,
                                   int32_t times) {
        T* instance = GetInstance();
        if (instance == nullptr) {
            return 0;
        }
        return instance->RegisterInternal(key, delay, interval, onTimer1, onTimer2, onCanceled,
                                          times);
    }

    uint64_t RegisterInternal(const Key* key, float delay, float interval,
                              const TimerLatenessCallback& onTimer1, const TimerCallback& onTimer2,
                              const TimerCallback& onCanceled, int32_t times) {
        int64_t id;
        if (key != nullptr) {
            id = TimerKeyId(**key);
            // An `onCanceled` may register this key again; that timer is replaced in turn (and
            // told so), so this registration, the last to complete, is the one that stays.
            // One that re-registers on every cancel is cut off after a few rounds.
            TimerData replaced;
            double replacedDue = 0;
            for (int round = 0; mQueue.RemoveFromQueue(id, replaced, replacedDue); ++round) {
                if (round >= kMaxCancelRounds) {
                    Engine::Log::Error("Timer '{0}' registered again by every cancel !", **key);
                    continue;
                }
                if (replaced.onCanceled) {
                    const TimerCallback onCanceled = replaced.onCanceled;
                    Engine::InvokeSafely("Timer onCanceled", [&] { onCanceled(); });
                }
            }
        } else {
            id = ++mIdGen;
        }
        const double due = GetNow() + double(delay);
        TimerData data;
        data.id = id;
        if (key != nullptr) {
            data.key = *key;
        }
        data.interval = interval;
        data.onTimer1 = onTimer1;
        data.onTimer2 = onTimer2;
        data.onCanceled = onCanceled;
        data.times = times;
        mQueue.Enqueue(id, std::move(data), due);
        if (!enabled()) {
            SetEnabled(true);
        }
        Changed();
        return id < 0 ? 0 : static_cast<uint64_t>(id);
    }

    bool UnregisterInternal(int64_t id) {
        if (!mQueue.RemoveFromQueue(id)) {
            return false;
        }
        if (mQueue.Count() == 0 && enabled()) {
            SetEnabled(false);
        }
        Changed();
        return true;
    }

    void Changed() {
        OnChanged();
        if (mQueue.Count() == 0) {
            // The clock restarts at 0; a pass in progress must read it again.
            mClockRestarted = true;
        }
        onTimerChanged.RaiseSafely("onTimerChanged listener");
    }

    // The per-frame pass, run only while the component is enabled.
    void Update() final {
        OnUpdate();
        double now = GetNow();
        mClockRestarted = false;
        while (mQueue.Count() > 0) {
            if (mClockRestarted) {
                // A callback emptied the queue and registered again: the new due times count
                // from the restarted clock, not from this pass's old reading.
                mClockRestarted = false;
                now = GetNow();
            }
            int64_t id = 0;
            double due = 0;
            mQueue.Peek(id, due);
            if (due > now) {
                break;
            }
            TimerData data = mQueue.Dequeue();
            // Copies, so that a callback that unregisters its own timer cannot free them.
            const TimerLatenessCallback onTimer1 = data.onTimer1;
            const TimerCallback onTimer2 = data.onTimer2;
            if (data.times != 1) {
                // Counted from the old due time, so the schedule does not drift. An interval of
                // 0 or less would be due again at once without end: it waits for the next pass.
                const double next =
                    data.interval > 0.f
                        ? due + double(data.interval)
                        : std::nextafter(now, std::numeric_limits<double>::infinity());
                if (data.times > 0) {
                    data.times -= 1;
                }
                mQueue.Enqueue(id, std::move(data), next);
            }
            if (onTimer1) {
                const float lateness = static_cast<float>(now - due);
                Engine::InvokeSafely("Timer callback", [&] { onTimer1(lateness); });
            }
            if (onTimer2) {
                Engine::InvokeSafely("Timer callback", [&] { onTimer2(); });
            }
            Changed();
        }
        if (mQueue.Count() == 0 && enabled()) {
            SetEnabled(false);
        }
    }

    static inline Engine::Ref<T> s_instance;
    int64_t mIdGen = 0;
    Collections::KeyedPriorityQueue<int64_t, TimerData, double> mQueue;
    bool mClockRestarted = false;
};

}  // namespace Quorvel::Utils
