// Counting loops the check must flag (marked "narrow") and the forms it must
// let pass. Not built: the loop check reads it.
#include <cstdint>
#include <vector>

void Loops(const std::vector<int16_t>& values, const char* text, int16_t count) {
    for (int16_t i = 1; i <= count; ++i) {}           // narrow
    for (short s = 0; s < count; ++s) {}              // narrow
    for (uint8_t slot = 0; slot < 12; ++slot) {}      // narrow
    for (unsigned short k{0}; k < 3; ++k) {}          // narrow
    for (const int16_t v : values) {}
    for (int16_t& v : values) {}
    for (const char* c = text; *c; ++c) {}
    for (int i = 1; i <= count; ++i) {}
    for (int64_t big = 0; big < count; ++big) {}
}
