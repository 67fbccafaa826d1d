#include "client/catalog/RoomArena.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace korvath {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// A small catalogue fills a fraction of the first block; a large one quickly
// reaches blocks that take huge pages, and few of them.
constexpr std::size_t kFirstBlock = std::size_t{64} << 10;
constexpr std::size_t kLargestBlock = std::size_t{32} << 20;

template <typename T>
struct ArenaAllocator {
    using value_type = T;

    explicit ArenaAllocator(std::shared_ptr<RoomArena> owner) : arena(std::move(owner)) {}
    template <typename U>
    ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}

    T* allocate(std::size_t n) { return static_cast<T*>(arena->Allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) {}

    template <typename U>
    bool operator==(const ArenaAllocator<U>& other) const {
        return arena == other.arena;
    }

    // Every room keeps the arena it lives in.
    std::shared_ptr<RoomArena> arena;
};

}  // namespace

std::shared_ptr<RoomArena> RoomArena::Create() { return std::shared_ptr<RoomArena>(new RoomArena); }

RoomArena::~RoomArena() {
    for (const Block& block : blocks_) ::operator delete(block.base, block.alignment);
}

RoomRef RoomArena::NewRoom() { return std::allocate_shared<cls_room>(ArenaAllocator<cls_room>(shared_from_this())); }

void* RoomArena::Allocate(std::size_t bytes, std::size_t alignment) {
    const auto aligned = [&] {
        const auto address = reinterpret_cast<std::uintptr_t>(next_);
        return reinterpret_cast<std::byte*>((address + alignment - 1) & ~(alignment - 1));
    };
    if (!next_ || aligned() + bytes > end_) AddBlock(bytes + alignment);
    std::byte* object = aligned();
    next_ = object + bytes;
    return object;
}

void RoomArena::AddBlock(std::size_t atLeast) {
    std::size_t size = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
    size = std::max(size, atLeast);
    // Only whole huge pages are worth the advice; the kernel backs a page of the
    // block when it is first touched, so what stays unused costs nothing.
    const bool huge = size >= kHugePage;
    const std::align_val_t alignment{huge ? kHugePage : alignof(std::max_align_t)};
    void* base = ::operator new(size, alignment);
    if (huge) ::madvise(base, size - size % kHugePage, MADV_HUGEPAGE);
    blocks_.push_back({base, size, alignment});
    next_ = static_cast<std::byte*>(base);
    end_ = next_ + size;
}

}  // namespace korvath
