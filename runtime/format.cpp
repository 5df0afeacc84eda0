/*
 * Expands a printf-like pattern into a caller's buffer of fixed capacity. One pass copies plain
 * characters and parses each "%" item into flags, width and size; numbers become digits in a local
 * array, and put_field adds sign and padding. Characters reach the buffer through Output, which
 * drops what does not fit, so the loop needs no length checks.
 */
#include "runtime/format.h"

#include "runtime/text.h"

namespace runtime {

namespace {

struct Output {
    char* out;
    uint16_t capacity;
    uint16_t length = 0;
    void put(char c) {
        // Keeps one byte free for the terminator: with capacity 4 the third character is the last
        // stored. Capacity 0 stores nothing.
        if (length + 1 < capacity) out[length++] = c;
    }
    void pad(char c, int count) {
        for (int i = 0; i < count; i++) put(c);
    }
};

// Decimal digits of a 32-bit value, most significant first; returns the count.
int decimal_digits(uint32_t value, char* digits) {
    // Ten places hold the largest 32-bit value, 4294967295; the do loop gives 0 its one digit.
    char reversed[10];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; i++) digits[i] = reversed[n - 1 - i];
    return n;
}

void put_field(Output& o, const char* text, int length, int width, bool left, bool zeros,
               bool negative) {
    int shown = length + (negative ? 1 : 0);
    int padding = width > shown ? width - shown : 0;
    // Blanks go before the sign but zeros after it: -42 in width 5 gives "  -42" or "-0042". Left
    // alignment overrides zeros.
    if (!left && !zeros) o.pad(' ', padding);
    if (negative) o.put('-');
    if (!left && zeros) o.pad('0', padding);
    for (int i = 0; i < length; i++) o.put(text[i]);
    if (left) o.pad(' ', padding);
}

}  // namespace

uint16_t format(char* out, uint16_t capacity, const char* pattern, ...) {
    Output o{out, capacity};
    __builtin_va_list args;
    __builtin_va_start(args, pattern);
    for (const char* p = pattern; *p != '\0'; p++) {
        if (*p != '%') {
            o.put(*p);
            continue;
        }
        const char* start = p++;
        bool left = false, zeros = false, is_long = false;
        for (;; p++) {
            if (*p == '-') left = true;
            else if (*p == '0') zeros = true;
            else break;
        }
        int width = 0;
        while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
        if (*p == 'l') {
            is_long = true;
            p++;
        }
        char digits[11];
        switch (*p) {
        case '%':
            o.put('%');
            break;
        case 'c': {
            char c = static_cast<char>(__builtin_va_arg(args, int));
            put_field(o, &c, 1, width, left, false, false);
            break;
        }
        case 's': {
            const char* text = __builtin_va_arg(args, const char*);
            put_field(o, text, text_length(text), width, left, false, false);
            break;
        }
        case 'd': {
            int32_t value = is_long ? __builtin_va_arg(args, int32_t) : __builtin_va_arg(args, int);
            // Subtracting as unsigned also gives the magnitude of -2147483648, which has no
            // positive int32_t.
            uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
            put_field(o, digits, decimal_digits(magnitude, digits), width, left, zeros, value < 0);
            break;
        }
        case 'u': {
            uint32_t value = is_long ? __builtin_va_arg(args, uint32_t) : __builtin_va_arg(args, unsigned);
            put_field(o, digits, decimal_digits(value, digits), width, left, zeros, false);
            break;
        }
        default:  // not understood: shown as written
            for (const char* q = start; q <= p && *q != '\0'; q++) o.put(*q);
            // The pattern ended inside an item: stepping back lets the loop's p++ land on the
            // terminator instead of passing it.
            if (*p == '\0') p--;
        }
    }
    __builtin_va_end(args);
    if (o.capacity > 0) o.out[o.length] = '\0';
    return o.length;
}

}  // namespace runtime
