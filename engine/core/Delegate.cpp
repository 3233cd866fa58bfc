/*
 * Hands out the 32-bit keys by which delegates compare. Bindings of a target and function are
 * looked up in a process-wide table under a mutex, while other callables take a fresh number. Both
 * draw on one atomic counter, so the two sorts do not collide.
 */
#include "engine/core/Delegate.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace Engine::detail {

namespace {

std::atomic<uint32_t>& Counter() {
    static std::atomic<uint32_t> counter{0};
    return counter;
}

// The identity of a binding is the raw bytes of (target, thunk, function pointer).
struct Identity {
    const void* target;
    const void* typeTag;
    ObjectId object;
    unsigned char function[2 * sizeof(void*)];

    friend bool operator==(const Identity& a, const Identity& b) {
        return std::memcmp(&a, &b, sizeof(Identity)) == 0;
    }
};

struct IdentityHash {
    size_t operator()(const Identity& id) const {
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(&id), sizeof(Identity)));
    }
};

struct InternTable {
    std::mutex mutex;
    std::unordered_map<Identity, uint32_t, IdentityHash> keys;
};

// Entries are never removed, so a binding keeps its key after its delegates are gone.
InternTable& Table() {
    static InternTable table;
    return table;
}

}  // namespace

uint32_t NewDelegateKey() {
    // Pre-increment makes the first key 1, leaving 0 for the empty delegate.
    return ++Counter();
}

uint32_t InternDelegateKey(const void* target, const void* function, size_t functionSize,
                           const void* typeTag, ObjectId object) {
    Identity identity;
    std::memset(static_cast<void*>(&identity), 0, sizeof(identity));  // padding takes part in the byte compare
    identity.object = object;
    identity.target = target;
    identity.typeTag = typeTag;
    // A pointer shorter than the buffer leaves zeros behind it, so equal bindings still match byte
    // for byte.
    std::memcpy(identity.function, function, std::min(functionSize, sizeof(identity.function)));

    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto [it, inserted] = table.keys.try_emplace(identity, 0);
    if (inserted) {
        it->second = NewDelegateKey();
    }
    return it->second;
}

}  // namespace Engine::detail
