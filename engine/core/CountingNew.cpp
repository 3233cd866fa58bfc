// Replacement global allocation functions that count every allocation. Linked only into
// executables that report allocations (the game and the benchmarks), never into tests.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace Engine {
extern std::atomic<uint64_t> g_allocationCount;
extern std::atomic<bool> g_allocationCounterActive;
}  // namespace Engine

namespace {
// The constructor of the static object below sets the flag during static initialisation, so
// linking this file in is enough to mark the counter active.
struct MarkActive {
    MarkActive() { Engine::g_allocationCounterActive.store(true); }
} markActive;

// Counts the request before trying it, so a failed attempt counts too, and retries count once.
void* Allocate(std::size_t size) {
    Engine::g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the loop would take for exhaustion, while operator new must
    // return a non-null pointer.
    if (size == 0) {
        size = 1;
    }
    while (true) {
        if (void* p = std::malloc(size)) {
            return p;
        }
        // The handler may free memory, install another handler or throw. It is fetched anew on
        // each pass, and the loop ends only with a block or an exception.
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Engine::g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at 16 become 35
    // / 16 * 16 = 32. A size of 0 stays 0 and is replaced by one alignment unit below.
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) {
        return p;
    }
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Allocate reports failure by throwing, so the exception is turned into null here, including one
// thrown by a new-handler.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
// Blocks from malloc and from aligned_alloc are both released by free, so the size and alignment
// arguments of the other overloads go unused.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
