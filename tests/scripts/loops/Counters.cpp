// Counting loops the check must flag (marked "narrow") and the forms it must
// let pass. Not built: the loop check reads it.
#include <cstdint>
#include <vector>

void Loops(const std::vector<int16_t>& values, const char* text, int16_t count) {
    for (int16_t i = 1; i <= count; ++i) {}           // narrow
    for (short s = 0; s < count; ++s) {}              // narrow
    for (uint8_t slot = 0; slot < 12; ++slot) {}      // narrow
    for (unsigned short k{0}; k < 3; ++k) {}          // narrow
    for (auto a = int16_t{1}; a <= count; ++a) {}     // narrow
    for (auto b = static_cast<uint8_t>(0); b < 9; ++b) {}  // narrow
    for (const int16_t v : values) {}
    for (int16_t& v : values) {}
    for (const char* c = text; *c; ++c) {}
    for (int i = 1; i <= count; ++i) {}
    for (int64_t big = 0; big < count; ++big) {}
}

void DeclaredBefore(int16_t count, int64_t total) {
    int16_t i = 0;
    for (; i < count; ++i) {}                         // narrow
    short j;
    for (j = 1; j <= count; j++) {}                   // narrow
    uint16_t n = 0;
    while (n < total) {                               // narrow
        ++n;
    }
    while (n != total)                                // narrow
        n += 2;
    int8_t left = 10;
    do {
        --left;
    } while (left > 0);                               // narrow
    char c = 'a';
    while (c != 'z') c = text[c];
    for (int wide = 0; wide < count; ++wide) {}
}

void Unrelated(int count) {
    int16_t shown = 0;
    (void)shown;
}

void SameNameWide(int count) {
    int shown = 0;
    while (shown < count) ++shown;
    for (int16_t value : {1, 2}) {}
}
