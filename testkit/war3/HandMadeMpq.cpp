/*
 * Lays out an MPQ archive in memory as header, file data, hash table and block table, and changes
 * the tables of a finished one. Files get their blocks in the order given, so a file's index is
 * its block number, and the hash entries lead from names to these numbers. The editing functions
 * find a table through the header, decipher it whole, change words and write it back enciphered at
 * the same place and size.
 */
#include "testkit/war3/HandMadeMpq.h"

#include "platform/mpq/MpqCrypt.h"

#include <QtEndian>
#include <algorithm>

namespace testkit {
namespace {

using platform::MpqHash;
using platform::MpqHashKind;

constexpr uint32_t kExists = 0x80000000;
constexpr uint32_t kCompressed = 0x00000200;
constexpr uint32_t kSingleUnit = 0x01000000;
constexpr uint32_t kSectorBytes = 4096;
constexpr uint8_t kZlib = 0x02;
constexpr uint32_t kFree = 0xFFFFFFFF;

void AppendWord(QByteArray& out, uint32_t value) {
    const uint32_t le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

QByteArray Words(const std::vector<uint32_t>& words) {
    QByteArray out;
    out.reserve(qsizetype(words.size()) * 4);
    for (const uint32_t word : words) AppendWord(out, word);
    return out;
}

// One deflated unit; bytes that do not shrink are stored as they are.
QByteArray Deflated(const QByteArray& raw) {
    // qCompress puts the length in four bytes before the zlib stream.
    const QByteArray packed = QByteArray(1, static_cast<char>(kZlib)) + qCompress(raw).mid(4);
    // The leading method byte counts towards the packed size, and a tie is stored raw. A reader
    // tells the two forms apart by length: only a unit shorter than its full size is deflated.
    return packed.size() < raw.size() ? packed : raw;
}

// Deflated sectors behind their table of offsets.
QByteArray DeflatedSectors(const HandMadeMpqFile& file) {
    const qsizetype count = (file.bytes.size() + kSectorBytes - 1) / kSectorBytes;
    QByteArray sectors;
    sectors.reserve(file.bytes.size() + count * file.sectorBytes);
    std::vector<uint32_t> table;
    // One offset more than there are sectors: 10,000 bytes make 3 sectors and a table of 4 words,
    // so the first sector starts at 16.
    const auto tableBytes = static_cast<uint32_t>((count + 1) * 4);
    // Large test files repeat their sectors: each is deflated once.
    QByteArray raw;
    QByteArray sector;
    for (qsizetype i = 0; i < count; ++i) {
        table.push_back(tableBytes + static_cast<uint32_t>(sectors.size()));
        const QByteArray next = file.bytes.mid(i * kSectorBytes, kSectorBytes);
        // raw starts out empty and a sector never is, so the first one is always deflated.
        if (next != raw) {
            raw = next;
            sector = Deflated(raw);
            if (sector.size() < qsizetype{file.sectorBytes}) sector.append(qsizetype{file.sectorBytes} - sector.size(), '\0');
        }
        sectors.append(sector);
    }
    // The closing offset marks the end of the last sector, whose length could not be worked out
    // without it.
    table.push_back(tableBytes + static_cast<uint32_t>(sectors.size()));
    for (const auto& [place, value] : file.changedSectorOffsets) {
        // Only the table's word changes, the sectors stay where they are; a place beyond the table
        // is ignored.
        if (place < table.size()) table[place] = value;
    }
    return Words(table).append(sectors);
}

}  // namespace

QByteArray HandMadeMpq(const std::vector<HandMadeMpqFile>& files, uint32_t hashEntries, uint32_t statedHashEntries) {
    std::vector<HandMadeMpqFile> all = files;
    // Added only when the caller gave no file of that name. It comes last, so the callers' files
    // keep their indexes as block numbers, and it does not name itself.
    if (std::none_of(files.begin(), files.end(), [](const HandMadeMpqFile& f) { return f.name == "(listfile)"; })) {
        HandMadeMpqFile list{"(listfile)", {}};
        for (const HandMadeMpqFile& file : files) {
            if (!file.listed) continue;
            list.bytes += file.name + "\r\n";
            for (const QByteArray& alias : file.aliases) list.bytes += alias + "\r\n";
        }
        all.push_back(list);
    }

    constexpr uint32_t kHeaderBytes = 32;
    std::vector<QByteArray> stored;
    qsizetype storedBytes = 0;
    for (const HandMadeMpqFile& file : all) {
        // singleUnit chooses the layout only for deflated files; bytes that are not deflated are
        // stored as given.
        stored.push_back(!file.deflated ? file.bytes : file.singleUnit ? Deflated(file.bytes) : DeflatedSectors(file));
        storedBytes += stored.back().size();
    }
    QByteArray body;
    body.reserve(storedBytes);
    std::vector<uint32_t> blocks;
    for (size_t i = 0; i < all.size(); ++i) {
        const HandMadeMpqFile& file = all[i];
        const QByteArray& bytes = stored[i];
        const auto size = static_cast<uint32_t>(file.bytes.size());
        // Positions count from the archive's start: the first file is at 32, and if it stores 100
        // bytes the second is at 132. A stated size changes only this entry, not the stored bytes.
        blocks.insert(blocks.end(), {kHeaderBytes + static_cast<uint32_t>(body.size()), static_cast<uint32_t>(bytes.size()),
                                     file.statedSize == HandMadeMpqFile::kTrueSize ? size : file.statedSize,
                                     kExists | (file.deflated ? kCompressed : 0) | (file.singleUnit ? kSingleUnit : 0)});
        body.append(bytes);
    }
    std::vector<uint32_t> hashes(size_t{hashEntries} * 4, kFree);
    const auto place = [&](const QByteArray& name, size_t block) {
        // A taken place moves the name on to the next entry, wrapping at the end: from 15 to 0 in
        // a table of 16. The search stops only at a free entry, so hashEntries must not be smaller
        // than the number of names and aliases together.
        uint32_t at = MpqHash(name, MpqHashKind::kTablePlace) % hashEntries;
        while (hashes[size_t{at} * 4 + 3] != kFree) at = (at + 1) % hashEntries;
        const size_t i = size_t{at} * 4;
        hashes[i] = MpqHash(name, MpqHashKind::kNameA);
        hashes[i + 1] = MpqHash(name, MpqHashKind::kNameB);
        hashes[i + 2] = 0;  // neutral language, any platform
        hashes[i + 3] = static_cast<uint32_t>(block);
    };
    for (size_t block = 0; block < all.size(); ++block) {
        place(all[block].name, block);
        // Each alias takes an entry of its own for the same block, even when it repeats the file's
        // name.
        for (const QByteArray& alias : all[block].aliases) place(alias, block);
    }
    const uint32_t hashAt = kHeaderBytes + static_cast<uint32_t>(body.size());
    // Each hash entry is four words: with 1000 bytes of data and 16 entries the hash table is at
    // 1032 and the block table at 1288.
    const uint32_t blockAt = hashAt + hashEntries * 16;
    const auto blockCount = static_cast<uint32_t>(all.size());

    QByteArray archive("MPQ\x1A", 4);
    archive.reserve(kHeaderBytes + body.size() + (hashes.size() + blocks.size()) * 4);
    AppendWord(archive, kHeaderBytes);
    AppendWord(archive, blockAt + blockCount * 16);  // the archive's size
    // The shift has to agree with kSectorBytes, by which the sectors were cut.
    AppendWord(archive, 3 << 16);                    // format 1, sectors of 512 << 3 bytes
    AppendWord(archive, hashAt);
    AppendWord(archive, blockAt);
    // Only the header's number changes; the table written and the block table's position still
    // follow hashEntries.
    AppendWord(archive, statedHashEntries != 0 ? statedHashEntries : hashEntries);
    AppendWord(archive, blockCount);
    archive.append(body);
    // Enciphered only after all names are placed, as the search for a free entry reads plain
    // words.
    platform::MpqEncrypt(hashes, platform::MpqHashTableKey());
    platform::MpqEncrypt(blocks, platform::MpqBlockTableKey());
    archive.append(Words(hashes));
    archive.append(Words(blocks));
    return archive;
}

namespace {

// The deciphered block table of an archive HandMadeMpq made.
std::vector<uint32_t> BlockWords(const QByteArray& archive) {
    const auto le = [&](qsizetype at) { return qFromLittleEndian<uint32_t>(archive.constData() + at); };
    // Header bytes 20 and 28 hold the block table's position and its number of entries.
    const qsizetype at = le(20);
    std::vector<uint32_t> words(size_t{le(28)} * 4);
    for (size_t i = 0; i < words.size(); ++i) words[i] = le(at + qsizetype(i) * 4);
    platform::MpqDecrypt(words, platform::MpqBlockTableKey());
    return words;
}

}  // namespace

void ChangeBlock(QByteArray& archive, uint32_t block, BlockWord word, uint32_t value) {
    std::vector<uint32_t> words = BlockWords(archive);
    // The block number is not checked; it must be below the archive's block count.
    words[size_t{block} * 4 + static_cast<size_t>(word)] = value;
    // The whole table is enciphered again because each word's cipher depends on the words before
    // it.
    platform::MpqEncrypt(words, platform::MpqBlockTableKey());
    const qsizetype at = qFromLittleEndian<uint32_t>(archive.constData() + 20);
    for (size_t i = 0; i < words.size(); ++i) qToLittleEndian(words[i], archive.data() + at + qsizetype(i) * 4);
}

uint32_t BlockValue(const QByteArray& archive, uint32_t block, BlockWord word) {
    return BlockWords(archive)[size_t{block} * 4 + static_cast<size_t>(word)];
}

void FillHashTable(QByteArray& archive) {
    constexpr uint32_t kDeleted = 0xFFFFFFFE;
    const auto le = [&](qsizetype at) { return qFromLittleEndian<uint32_t>(archive.constData() + at); };
    const qsizetype at = le(16);
    // The length comes from the header, so the archive must state its real number of hash entries.
    std::vector<uint32_t> words(size_t{le(24)} * 4);
    for (size_t i = 0; i < words.size(); ++i) words[i] = le(at + qsizetype(i) * 4);
    platform::MpqDecrypt(words, platform::MpqHashTableKey());
    // The fourth word of an entry is its block number or its free mark; entries that lead to a
    // file stay as they are.
    for (size_t i = 3; i < words.size(); i += 4) {
        if (words[i] == kFree) words[i] = kDeleted;
    }
    platform::MpqEncrypt(words, platform::MpqHashTableKey());
    for (size_t i = 0; i < words.size(); ++i) qToLittleEndian(words[i], archive.data() + at + qsizetype(i) * 4);
}

}  // namespace testkit
