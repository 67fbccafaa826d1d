// Lines marked "raw" at their end are what the file check must flag; no
// other line may be flagged.
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

void Save(const char* path, int flags, QStringList& list, std::vector<int>& numbers) {
    std::FILE* out = fopen(path, "w");  // raw
    std::FILE* in = fopen(path, "rb");
    std::FILE* chosen = std::fopen(path, flags ? "r" : "a");  // raw
    const int made = ::open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);  // raw
    const int read = open(path, O_RDONLY | O_CLOEXEC);
    const int unknown = open(path,  // raw
                             flags);
    QFile::
        remove(QString::fromLocal8Bit(path));  // raw
    std::
        rename(path, "b");  // raw
    fs::remove(path);  // raw
    std::filesystem::create_directories(path);  // raw
    QDir().mkpath(QStringLiteral("x"));  // raw
    QDir folder(QStringLiteral("y"));
    folder.removeRecursively();  // raw
    folder.remove(QStringLiteral("z"));  // raw
    QFile file(QStringLiteral("w"));
    file.open(QIODevice::ReadOnly);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);  // raw
    std::ofstream stream(path);  // raw
    QSaveFile save(QStringLiteral("s"));  // raw
    unlink(path);  // raw
    if (flags && unlink(path) == 0) return;  // raw
    Disk().open(path, flags, 0);  // raw
    Disk().open(path, O_RDONLY, 0);

    // Not file calls: a list's remove, the algorithm, names of the file's own,
    // text in comments and literals.
    list.remove(QStringLiteral("a"));
    numbers.erase(std::remove(numbers.begin(), numbers.end(), 1), numbers.end());
    const auto link = [](int) { return 0; };
    link(1);
    const QUrl rename(QStringLiteral("http://a/b"), QUrl::StrictMode);
    // unlink(path); rename(path, "c");
    const char* words = "remove(\"a\") and fopen(p, \"w\")";
    QString text = words;
    text.truncate(3);
}
