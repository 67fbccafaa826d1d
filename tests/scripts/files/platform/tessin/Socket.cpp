// An allowed exception: the allow-list names it.
#include <unistd.h>

void Clear(const char* path) { unlink(path); }
