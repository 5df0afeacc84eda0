/*
 * Byte-wise helpers with 16-bit counters that stop at the NUL; appending finds the end, then
 * copies over the old NUL, so the destination needs room for both texts.
 */
#include "runtime/text.h"

namespace runtime {

uint16_t text_length(const char* text) {
    uint16_t n = 0;
    while (text[n] != '\0') n++;
    return n;
}

char* text_copy(char* destination, const char* source) {
    uint16_t i = 0;
    do {
        destination[i] = source[i];
    } while (source[i++] != '\0');
    return destination;
}

char* text_append(char* destination, const char* source) {
    text_copy(destination + text_length(destination), source);
    return destination;
}

int text_compare(const char* a, const char* b) {
    auto* x = reinterpret_cast<const uint8_t*>(a);
    auto* y = reinterpret_cast<const uint8_t*>(b);
    while (*x != 0 && *x == *y) {
        x++;
        y++;
    }
    // "AB" against "ABC" stops at the first text's NUL: 0 < 'C' gives -1.
    return *x == *y ? 0 : (*x < *y ? -1 : 1);
}

}  // namespace runtime
