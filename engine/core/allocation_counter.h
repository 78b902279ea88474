#pragma once
// Counts the heap allocations of a program, for tests and benchmarks that
// hold code to a memory budget. A program opts in by writing
// HOOFBEAT_COUNT_ALLOCATIONS() once, at namespace scope, in one of its source
// files: that replaces the global operator new and delete with counting ones.
// Without it every figure stays 0.
//
//   const auto before = engine::AllocationCounter::allocations();
//   ... the code under test ...
//   const auto made = engine::AllocationCounter::allocations() - before;

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace engine {

class AllocationCounter {
  public:
    // Calls of operator new since the program started.
    static std::uint64_t allocations() { return allocations_.load(std::memory_order_relaxed); }
    // Bytes handed out and not yet given back.
    static std::size_t liveBytes() { return live_.load(std::memory_order_relaxed); }
    // The most liveBytes() has been since the last resetPeak().
    static std::size_t peakBytes() { return peak_.load(std::memory_order_relaxed); }
    static void resetPeak() { peak_.store(liveBytes(), std::memory_order_relaxed); }

    // Used by the replacement operators.
    static void* allocate(std::size_t size) {
        // A header in front of each block remembers its size for the delete.
        void* block = std::malloc(size + kHeader);
        if (!block) return nullptr;
        *static_cast<std::size_t*>(block) = size;
        allocations_.fetch_add(1, std::memory_order_relaxed);
        const std::size_t now = live_.fetch_add(size, std::memory_order_relaxed) + size;
        std::size_t peak = peak_.load(std::memory_order_relaxed);
        while (now > peak && !peak_.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
        }
        return static_cast<char*>(block) + kHeader;
    }
    static void release(void* p) {
        if (!p) return;
        // Through an integer: the compiler cannot see the header as part of `p`'s object.
        void* block = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(p) - kHeader);
        live_.fetch_sub(*static_cast<std::size_t*>(block), std::memory_order_relaxed);
        std::free(block);
    }

  private:
    // Keeps the blocks as aligned as malloc's own.
    static constexpr std::size_t kHeader = alignof(std::max_align_t);
    static inline std::atomic<std::uint64_t> allocations_{0};
    static inline std::atomic<std::size_t> live_{0};
    static inline std::atomic<std::size_t> peak_{0};
};

} // namespace engine

// The over-aligned forms keep the library's own implementation, which pairs
// them with the matching deletes; nothing in the game asks for them often.
#define HOOFBEAT_COUNT_ALLOCATIONS()                                                               \
    void* operator new(std::size_t size) {                                                         \
        if (void* p = engine::AllocationCounter::allocate(size)) return p;                         \
        throw std::bad_alloc();                                                                    \
    }                                                                                              \
    void* operator new[](std::size_t size) {                                                       \
        if (void* p = engine::AllocationCounter::allocate(size)) return p;                         \
        throw std::bad_alloc();                                                                    \
    }                                                                                              \
    void* operator new(std::size_t size, const std::nothrow_t&) noexcept {                         \
        return engine::AllocationCounter::allocate(size);                                          \
    }                                                                                              \
    void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {                       \
        return engine::AllocationCounter::allocate(size);                                          \
    }                                                                                              \
    void operator delete(void* p) noexcept {                                                       \
        engine::AllocationCounter::release(p);                                                     \
    }                                                                                              \
    void operator delete[](void* p) noexcept {                                                     \
        engine::AllocationCounter::release(p);                                                     \
    }                                                                                              \
    void operator delete(void* p, std::size_t) noexcept {                                          \
        engine::AllocationCounter::release(p);                                                     \
    }                                                                                              \
    void operator delete[](void* p, std::size_t) noexcept {                                        \
        engine::AllocationCounter::release(p);                                                     \
    }                                                                                              \
    void operator delete(void* p, const std::nothrow_t&) noexcept {                                \
        engine::AllocationCounter::release(p);                                                     \
    }                                                                                              \
    void operator delete[](void* p, const std::nothrow_t&) noexcept {                              \
        engine::AllocationCounter::release(p);                                                     \
    }
