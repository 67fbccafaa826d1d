// A program of its own that takes a folder lock and keeps it: it prints what
// it got ("Acquired", "Held" or "Unavailable") as one line, then holds the
// lock until its input closes.
#include "platform/single/FolderLock.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    const platform::FolderLock lock(QString::fromLocal8Bit(argv[1]));
    switch (lock.state()) {
        case platform::FolderLock::State::Acquired: std::puts("Acquired"); break;
        case platform::FolderLock::State::Held: std::puts("Held"); break;
        case platform::FolderLock::State::Unavailable: std::puts("Unavailable"); break;
    }
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
