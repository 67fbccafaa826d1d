#include "launch/core/DeletionPatterns.h"

namespace launcher {
namespace {

constexpr char32_t kAny = U'*';
constexpr char32_t kOne = U'?';

bool IsWildcard(char32_t c) { return c == kAny || c == kOne; }

std::u32string Characters(const QString& text) {
    const QList<uint> characters = text.toUcs4();
    return std::u32string(characters.cbegin(), characters.cend());
}

// Whether `name` matches `pattern`, both folded: "*" takes any run of
// characters, "?" one, anything else itself. A "*" that must take more is
// moved along from the last one only, so a pattern costs at most its length
// times the name's.
bool Glob(const std::u32string& pattern, const std::u32string& name) {
    size_t p = 0;
    size_t n = 0;
    size_t star = std::u32string::npos;
    size_t resume = 0;
    while (n < name.size()) {
        // A "*" of the pattern is a wildcard even where the name holds one.
        if (p < pattern.size() && pattern[p] == kAny) {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == kOne || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != std::u32string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == kAny) ++p;
    return p == pattern.size();
}

}  // namespace

void DeletionPatterns::KeyTree::Insert(const std::u32string& key, int pattern) {
    int node = 0;
    for (const char32_t c : key) {
        const auto found = nodes_[node].next.constFind(c);
        if (found != nodes_[node].next.cend()) {
            node = *found;
            continue;
        }
        const int made = static_cast<int>(nodes_.size());
        nodes_[node].next.insert(c, made);
        nodes_.emplace_back();
        node = made;
    }
    nodes_[node].patterns.push_back(pattern);
}

template <typename Test>
bool DeletionPatterns::KeyTree::Any(const std::u32string& name, bool backwards, const Test& test) const {
    int node = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const char32_t c = backwards ? name[name.size() - 1 - i] : name[i];
        const auto found = nodes_[node].next.constFind(c);
        if (found == nodes_[node].next.cend()) return false;
        node = *found;
        for (const int pattern : nodes_[node].patterns) {
            if (test(pattern)) return true;
        }
    }
    return false;
}

void DeletionPatterns::Add(const QString& pattern) {
    const QString folded = pattern.toCaseFolded();
    if (!folded.contains(QLatin1Char('*')) && !folded.contains(QLatin1Char('?'))) {
        exact_.insert(folded);
        return;
    }
    if (added_.contains(folded)) return;
    added_.insert(folded);
    const std::u32string characters = Characters(folded);
    size_t start = 0;
    while (start < characters.size() && !IsWildcard(characters[start])) ++start;
    size_t end = 0;
    while (end < characters.size() && !IsWildcard(characters[characters.size() - 1 - end])) ++end;
    const int index = static_cast<int>(wildcards_.size());
    wildcards_.push_back(characters);
    if (start == 0 && end == 0) {
        anywhere_.push_back(index);
    } else if (start >= end) {
        starts_.Insert(characters.substr(0, start), index);
    } else {
        // Read backwards, as a name's end is walked.
        const std::u32string key = characters.substr(characters.size() - end);
        ends_.Insert(std::u32string(key.crbegin(), key.crend()), index);
    }
}

bool DeletionPatterns::Matches(const QString& name) const {
    const QString folded = name.toCaseFolded();
    if (exact_.contains(folded)) return true;
    if (wildcards_.empty()) return false;
    const std::u32string characters = Characters(folded);
    const auto matches = [&](int pattern) { return Glob(wildcards_[size_t(pattern)], characters); };
    for (const int pattern : anywhere_) {
        if (matches(pattern)) return true;
    }
    return starts_.Any(characters, false, matches) || ends_.Any(characters, true, matches);
}

}  // namespace launcher
