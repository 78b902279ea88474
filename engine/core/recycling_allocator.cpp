#include "engine/core/recycling_allocator.h"

#include <array>

namespace engine::detail {
namespace {

// Size classes are powers of two from 16 bytes to 64 KiB.
constexpr std::size_t kSmallest = 16;
constexpr int kClasses = 13;
constexpr std::size_t kLargest = kSmallest << (kClasses - 1);

struct FreeBlock {
    FreeBlock* next;
};

int classOf(std::size_t bytes) {
    int c = 0;
    for (std::size_t size = kSmallest; size < bytes; size <<= 1)
        ++c;
    return c;
}

// One set of free lists per thread: the game's lists live on the main thread,
// and a block given back on another thread simply serves that thread.
std::array<FreeBlock*, kClasses>& freeLists() {
    thread_local std::array<FreeBlock*, kClasses> lists{};
    return lists;
}

} // namespace

void* takeRecycledBlock(std::size_t bytes) {
    if (bytes > kLargest) return ::operator new(bytes);
    const int c = classOf(bytes);
    FreeBlock*& head = freeLists()[static_cast<std::size_t>(c)];
    if (FreeBlock* block = head) {
        head = block->next;
        return block;
    }
    return ::operator new(kSmallest << c);
}

void giveBackBlock(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& head = freeLists()[static_cast<std::size_t>(classOf(bytes))];
    head = new (block) FreeBlock{head};
}

} // namespace engine::detail
