#pragma once

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform {

// What the names of an archive state (each its file's full size) against the
// archive bytes their files are stored in (each byte once, however many
// blocks reach it). Reading and adding a file costs about what it states;
// what names state beyond what their stored bytes hold is work an archive
// makes its reader do beyond its own bytes: a name of a file another name
// already reached (all it states is read and added again), and files that
// together inflate past what War3's data does.
class MpqStatedBytes {
public:
    // War3's data (textures, models, sounds, scripts) deflates in an
    // archive's sectors to between 1.0 and 3.7 times smaller: stored bytes
    // honestly state up to 4 times as much, over the archive's files
    // together.
    static constexpr uint64_t kHonestRatio = 4;
    // Adding a file costs about what copying this many bytes does (some
    // 47 us), whatever it states: a name states at least this much, and the
    // block table entry of each file holds it.
    static constexpr uint64_t kLeastFileBytes = 2 * 1024;
    // What names may state beyond that: under a second of a start copying
    // at the slowest the library deflates (57 to 65 ms a MiB here), so that
    // a slower machine too stays about a second. An honest archive of any
    // size states nothing beyond, but for its rare files that inflate
    // further (a black screen, a silence, a table of repeated lines), which
    // take a few hundred KiB of it; no honest archive names one file twice.
    static constexpr uint64_t kMostBeyond = uint64_t{12} << 20;

    // Stored bytes past `archiveBytes` hold nothing.
    explicit MpqStatedBytes(uint64_t archiveBytes) : archiveBytes_(archiveBytes) {}

    // One name of a file that states `fullSize` bytes and whose block
    // `block` stores `storedSize` bytes from byte `at` of the archive file.
    void Add(uint32_t block, uint32_t fullSize, uint64_t at, uint32_t storedSize);

    uint64_t Stated() const { return stated_; }
    // The archive bytes the names' files are stored in, each byte once.
    uint64_t Stored() const;
    // What the names state beyond what their stored bytes hold: all that
    // the further names of a block state, and what the first names state
    // beyond kHonestRatio times the stored bytes and kLeastFileBytes a block.
    uint64_t StatedBeyond() const;
    bool Beyond() const { return StatedBeyond() > kMostBeyond; }

private:
    uint64_t archiveBytes_;
    uint64_t stated_ = 0;
    // What the names of blocks another name reached first state.
    uint64_t again_ = 0;
    std::unordered_set<uint32_t> blocks_;
    // The stored bytes of each block once, from and to.
    std::vector<std::pair<uint64_t, uint64_t>> ranges_;
};

}  // namespace platform
