#include <fcntl.h>

int Open(const char* path, int flags) {
    return Disk()
        .open(path, flags | O_CREAT, 0666);  // raw
}
