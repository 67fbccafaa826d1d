// The file layer itself makes its raw calls.
#include <unistd.h>

bool RemoveFile(const char* path) { return unlink(path) == 0; }
