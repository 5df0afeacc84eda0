// The three built-in demonstration scripts: a guided tour of the browser and
// the viewer on a disk holding LETTER.TXT. DEMO_SCRIPT_2 ends in the middle of
// a copy command and DEMO_SCRIPT_3 begins by answering it, so the two play as
// one sequence.
//
// Script symbols: "#" an extended key (0, then the next character as its scan
// code), "W" and a digit a wait of digit x 18 ticks before the key after it,
// "@" Esc, "," Enter, anything else itself.
#include "kz/screen/demo.h"
#include "kz/screen/keys.h"

namespace kz {

namespace {

// The rules that get_key relies on: a "W" digit is followed by a key (not
// another "W", not the end), and the character after "#" is a plain one.
constexpr bool well_formed(const char* script) {
    for (const char* p = script; *p != '\0'; p++) {
        if (*p == 'W') {
            if (p[1] < '0' || p[1] > '9' || p[2] == '\0' || p[2] == 'W') return false;
            p++;
        } else if (*p == '#') {
            char scan = p[1];
            if (scan == '\0' || scan == 'W' || scan == '#' || scan == '@' || scan == ',') return false;
            p++;
        }
    }
    return true;
}

constexpr uint16_t wait_ticks(const char* script) {
    uint16_t total = 0;
    for (const char* p = script; *p != '\0'; p++) {
        if (*p == 'W') total = static_cast<uint16_t>(total + (p[1] - '0') * DEMO_TICKS_PER_DIGIT);
    }
    return total;
}

}  // namespace

constexpr char DEMO_SCRIPT_1[] =
    "#;W1#PW1#PW1#PW1#QW4#IW3#OW3HW8@W2#PW1#PW1#PW1#GW2#HW1#HW1#HW1FW2LETTER.TXTW4,VW9#PW2#PW2#"
    "PW2#PW2#QW9#OW7#GW7HW8@W2SW2officeW3,W4#=W5#PW1#PW1#PW1#PW1#PW1#PW1#PW1#PW1#PW1#PW1#PW1#PW"
    "1#=W3PW2OFFICEW3,W3MW4HW28W2,W2#MW3#PW2#MW3#PW2#KW2#HW2#KW2#HW2#PW1#<W3#OW3#PW1#PW1#PW1#PW"
    "1#IW3QW5FW3OFFICEW3,CW3FILE1.TST,W3FW3FILE1.TSTW3,W2CW3FILE2.TST,W2CW3FILE3.TST,W2CW3FILE4"
    ".TST,W4DW3YW3IW2#PW1IW2#PW1IW2SW6#OW2#PW1#PW1#PW1#PW1#GW1#HW1#HW1#>W4DW3YW3SW6FW2OFFICEW4,"
    "VW9#PW2#PW1#PW2#PW1#GW5QW5DW3YW3SW4#?W3#<W7#O";
constexpr char DEMO_SCRIPT_2[] =
    "W2#;W1#PW1#PW1#PW1#QW4#IW2#OW3HW8@W2#PW1#PW1#PW1#GW1#HW1#HW1#HW1FW2LETTER.TXTW3,W2LW3NW2VW"
    "9#PW2#PW2#PW2#PW2#QW9HW8@W2#OW7#GW7SW2officeW3,W2#=W3#PW1#PW1#PW1#PW1#PW1#PW1#PW1#PW1#PW1#"
    "PW1#PW1#PW1#PW1#PW1#PW1#PW1#PW1#PW1#PW1#=W3PW2OFFICEW2,W3MW3HW28W2,W2#MW3#PW2#MW3#PW2#KW2#"
    "HW2#KW2#HW2#PW2#<W3#OW3#PW1#PW1#PW1#PW1#IW3QW5LW3HW2SW7#;W3#QW5#QW3#OW2#PW1#PW1#PW1#GW2#HW"
    "1#HW1RW3BW2,#PW1#PW1#PW1#OW3#PW1#PW1#;W3SW4FW3OFFICEW3,CW3FILE1.TST";
constexpr char DEMO_SCRIPT_3[] =
    "W3,W2FW3FILE1.TSTW2,W2CW3FILE2.TSTW2,W2CW3FILE3.TSTW2,W2CW3FILE4.TSTW2,W2DW3YW3IW2#PW1IW2#"
    "PW1IW2FW2OFFICEW4,W2LW3HW2#>W3CW3BW2,SW6FW2FILE2.TSTW3,W1IW1#PW1IW1#PW1IW2#>W3DW3YW2SW6FW2"
    "OFFICEW4,VW7#PW1#PW1#PW1#PW3#OW5QW3MW1DW2YW3#IW2#IW2SW4#?W4#<W4#;W4FW2FILE2.TSTW3,W2IW1#PW"
    "1IW1#PW1IW1#>W3DW3YW2#?";

static_assert(sizeof DEMO_SCRIPT_1 - 1 == 495);
static_assert(sizeof DEMO_SCRIPT_2 - 1 == 427);
static_assert(sizeof DEMO_SCRIPT_3 - 1 == 293);
static_assert(well_formed(DEMO_SCRIPT_1) && well_formed(DEMO_SCRIPT_2) && well_formed(DEMO_SCRIPT_3));
// About five minutes.
static_assert(wait_ticks(DEMO_SCRIPT_1) == 5490);

}  // namespace kz
