#pragma once

#include "client/catalog/cls_room.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace korvath {

// Memory for the rooms of one catalogue load. A fresh process meets every page
// of a large catalogue's rooms for the first time, and faulting them in one
// small page at a time cost more than reading the files: the arena hands rooms
// out of large blocks that the kernel may back with 2 MiB pages. Rooms made here
// are shared like any other; the blocks go when the last of them is gone.
class RoomArena : public std::enable_shared_from_this<RoomArena> {
public:
    static std::shared_ptr<RoomArena> Create();
    ~RoomArena();
    RoomArena(const RoomArena&) = delete;
    RoomArena& operator=(const RoomArena&) = delete;

    // A new empty room, as std::make_shared<cls_room>() would make it.
    RoomRef NewRoom();

    // Raw memory for one object; never given back before the arena goes.
    void* Allocate(std::size_t bytes, std::size_t alignment);

private:
    struct Block {
        void* base;
        std::size_t size;
        std::align_val_t alignment;
    };

    RoomArena() = default;
    void AddBlock(std::size_t atLeast);

    std::vector<Block> blocks_;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
};

}  // namespace korvath
