/*
 * Checks a set of file name patterns in two ways: against a table of hand-picked names, and
 * against the C library's fnmatch on random text. Both tests fill a DeletionPatterns through Add
 * and then ask Matches about one name at a time, expecting true as soon as one of the added
 * patterns fits. The table holds what the random letters cannot reach, such as letters beyond
 * ASCII and longer patterns that share a start. The random test reaches combinations of wildcards
 * that nobody would think to list.
 */
#include "launch/core/DeletionPatterns.h"

#include <QStringList>
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace launcher::test {
namespace {

// Patterns of one folder matched together: each name against all of them,
// whichever literal end a pattern is found by.
TEST(DeletionPatterns, ANameMatchesWhenAnyPatternOfItsFolderDoes) {
    // Each row is one set of patterns. A name in "matching" needs only one of them to fit, while a
    // name in "others" must be refused by all of them.
    const struct {
        const char* name;
        QStringList patterns;
        QStringList matching;
        // May be empty, as for the pattern "*", which refuses no name.
        QStringList others;
    } cases[] = {
        {"a name, in any letter case", {QStringLiteral("Gone.TXT")}, {QStringLiteral("gone.txt"), QStringLiteral("GONE.txt")},
         {QStringLiteral("gone.txt2"), QStringLiteral("one.txt"), QStringLiteral("gone.tx")}},
        {"\"?\" takes one character",
         {QStringLiteral("a?c")},
         {QStringLiteral("abc"), QStringLiteral("A.C"), QStringLiteral("a文c"), QStringLiteral("a😀c")},
         {QStringLiteral("ac"), QStringLiteral("abbc")}},
        {"\"*\" takes any run, none too",
         {QStringLiteral("old*.dat")},
         {QStringLiteral("old.dat"), QStringLiteral("OLD1.DAT"), QStringLiteral("old.1.dat")},
         {QStringLiteral("old.dat1"), QStringLiteral("xold.dat")}},
        {"keyed by its end", {QStringLiteral("*.tmp"), QStringLiteral("?x.bak")}, {QStringLiteral("a.TMP"), QStringLiteral(".tmp"), QStringLiteral("ax.bak")},
         {QStringLiteral("a.tmp1"), QStringLiteral("x.bak"), QStringLiteral("abx.bak")}},
        {"no literal end", {QStringLiteral("*a?*")}, {QStringLiteral("ab"), QStringLiteral("xxAyy")},
         {QStringLiteral("a"), QStringLiteral("xxa")}},
        {"every name", {QStringLiteral("*")}, {QStringLiteral("x"), QStringLiteral("文件"), QStringLiteral("*x"), QStringLiteral("?")}, {}},
        {"a \"*\" of the pattern meeting one of the name",
         {QStringLiteral("*.tmp"), QStringLiteral("a*b")},
         {QStringLiteral("*a.tmp"), QStringLiteral("**.tmp"), QStringLiteral("a*xb"), QStringLiteral("a**b")},
         {QStringLiteral("*a.tmp1"), QStringLiteral("*b")}},
        {"a name's \"*\" is one letter", {QStringLiteral("x?y")}, {QStringLiteral("x*y"), QStringLiteral("x?y")},
         {QStringLiteral("x**y")}},
        {"only \"*\" and \"?\" are wildcards",
         {QStringLiteral("[ab].x"), QStringLiteral("a+b{1}.x")},
         {QStringLiteral("[AB].x"), QStringLiteral("a+b{1}.x")},
         {QStringLiteral("a.x"), QStringLiteral("aab1.x")}},
        {"letters beyond ASCII", {QStringLiteral("ÄRGER*"), QStringLiteral("*Σ")}, {QStringLiteral("ärger.txt"), QStringLiteral("ΑΣ")}, {QStringLiteral("arger.txt")}},
        {"keys that share a start",
         {QStringLiteral("f1*.a"), QStringLiteral("f1*.b"), QStringLiteral("f12*.c"), QStringLiteral("f12.d"), QStringLiteral("f*.e")},
         {QStringLiteral("f1.b"), QStringLiteral("f123.c"), QStringLiteral("F12.D"), QStringLiteral("fx.e"), QStringLiteral("f12.a")},
         {QStringLiteral("f2.a"), QStringLiteral("f1.c"), QStringLiteral("f12x.d"), QStringLiteral("g.e")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new set for each row, since patterns left from an earlier row could match this row's
        // names.
        DeletionPatterns patterns;
        for (const QString& pattern : c.patterns) patterns.Add(pattern);
        for (const QString& name : c.matching) EXPECT_TRUE(patterns.Matches(name)) << name.toStdString();
        for (const QString& name : c.others) EXPECT_FALSE(patterns.Matches(name)) << name.toStdString();
    }
    // A set to which nothing was added matches no name.
    EXPECT_FALSE(DeletionPatterns().Matches(QStringLiteral("x")));
}

// The rules above are fnmatch's with "*" and "?" its only wildcards ("[" and
// "\\" letters like any other), a leading "." nothing special and letters
// matched in any case: random patterns and names over the letters that
// matter, the wildcards among them, give what fnmatch gives, a set of
// patterns matching a name when any of them does.
TEST(DeletionPatterns, MatchAsFnmatchDoesOnNamesHoldingWildcards) {
    // Few letters and short texts make matches frequent enough to test both answers. "a" and "A"
    // together exercise the folding of case.
    const char letters[] = {'a', 'A', 'b', '.', '*', '?', '[', ']', '\\'};
    // The seed is fixed, so a failing trial comes up again on the next run with the same standard
    // library.
    std::mt19937 random(20240611);
    const auto text = [&](int most) {
        // Both bounds are inclusive, so empty patterns and empty names occur too. The spaces only
        // set the length and are all replaced below.
        std::string made(std::uniform_int_distribution<int>(0, most)(random), ' ');
        for (char& c : made) c = letters[std::uniform_int_distribution<size_t>(0, std::size(letters) - 1)(random)];
        return made;
    };
    // "[" opens a set for fnmatch: written as the set that holds it alone.
    const auto literal = [](const std::string& pattern) {
        // For example "a[b]" becomes "a[[]b]". The "]" needs no such care, because outside a set
        // it already stands for itself.
        std::string escaped;
        for (const char c : pattern) escaped += c == '[' ? std::string("[[]") : std::string(1, c);
        return escaped;
    };
    // Mismatches are counted and only the first is described, so a broken matcher gives one
    // readable failure instead of thousands.
    int differing = 0;
    std::string first;
    for (int trial = 0; trial < 5000; ++trial) {
        std::vector<std::string> patterns(std::uniform_int_distribution<size_t>(1, 3)(random));
        DeletionPatterns set;
        for (std::string& pattern : patterns) {
            pattern = text(6);
            set.Add(QString::fromStdString(pattern));
        }
        for (int n = 0; n < 8; ++n) {
            const std::string name = text(7);
            bool expected = false;
            for (const std::string& pattern : patterns) {
                // fnmatch returns 0 for a match. FNM_NOESCAPE makes the backslash an ordinary
                // letter, and without FNM_PERIOD a wildcard may take a leading ".".
                expected = expected || ::fnmatch(literal(pattern).c_str(), name.c_str(), FNM_NOESCAPE | FNM_CASEFOLD) == 0;
            }
            if (set.Matches(QString::fromStdString(name)) == expected) continue;
            // The count before the increment is 0 only at the first mismatch. patterns[0] exists
            // because each trial draws at least one pattern, but the message leaves out the second
            // and third.
            if (differing++ == 0) first = "name \"" + name + "\", first pattern \"" + patterns[0] + "\"";
        }
    }
    EXPECT_EQ(differing, 0) << first;
}

}  // namespace
}  // namespace launcher::test
