#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace platform {

// The archive format's string hash and its table cipher, from the format's
// published seed: what the hash table stores for a name, and the key each
// table and encrypted file is enciphered with.
enum class MpqHashKind : uint32_t {
    kTablePlace = 0,  // where the name's search in the hash table starts
    kNameA = 1,       // the two checks a hash table entry holds
    kNameB = 2,
    kKey = 3,         // the key of a table or of a file (by its name without a path)
};

// Letters count as capitals and '/' as '\\', as the library hashes a name.
uint32_t MpqHash(const QByteArray& name, MpqHashKind kind);

// The words as the archive stores them under `key`, and back.
void MpqEncrypt(std::vector<uint32_t>& words, uint32_t key);
void MpqDecrypt(std::vector<uint32_t>& words, uint32_t key);

// The keys of the hash table and the block table.
uint32_t MpqHashTableKey();
uint32_t MpqBlockTableKey();

}  // namespace platform
