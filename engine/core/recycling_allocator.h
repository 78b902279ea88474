#pragma once
// An allocator for the short lists that per-frame code builds and drops (the
// touches of a controller move, the listeners of an event): freed blocks go on
// a free list by size class and the next list of that size takes one back, so a
// steady frame asks the heap for nothing. The lists grow to what the game
// needs at its busiest and keep that; blocks above kLargest go to the heap.
//
//   std::vector<Touch, RecyclingAllocator<Touch>> touches;

#include <cstddef>
#include <new>

namespace engine {

namespace detail {
void* takeRecycledBlock(std::size_t bytes);
void giveBackBlock(void* block, std::size_t bytes) noexcept;
} // namespace detail

template <class T> class RecyclingAllocator {
  public:
    using value_type = T;
    RecyclingAllocator() = default;
    template <class U> RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned types are not kept");
        return static_cast<T*>(detail::takeRecycledBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { detail::giveBackBlock(p, n * sizeof(T)); }

    template <class U> bool operator==(const RecyclingAllocator<U>&) const noexcept { return true; }
};

} // namespace engine

#include <vector>

namespace engine {
// A vector whose storage comes from the recycled blocks.
template <class T> using FrameList = std::vector<T, RecyclingAllocator<T>>;
} // namespace engine
