#include <cstdio>

void Drop(const char* path) {
    std::remove(path);  // raw
}
