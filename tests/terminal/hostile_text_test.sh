# A hostile tester's checks of the viewer's UTF-8 text in a real terminal
# (tmux): the screen's columns stay where the terminal puts them for
# characters whose width the screen and the terminal may count apart, and
# nothing but well-formed text of printable characters reaches the terminal
# (its bytes recorded with pipe-pane).
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c"
bs=$(printf 'b%.0s' $(seq 1 77))
{
    printf 'first line é\r\n'
    # U+4DC0, a hexagram: the terminal gives it two cells.
    printf 'X\xe4\xb7\x80%sZ\r\n' "$bs"
    # U+0981, a Bengali sign that combines: no cell of its own.
    printf 'a\xe0\xa6\x81b|\r\n'
    printf '012|\r\n'
    # U+110001, past Unicode, from a four-byte form that the view decodes.
    printf 'past \xf4\x90\x80\x81|\r\n'
    # U+2067 and U+2069, a right-to-left isolate around text.
    printf 'bidi \xe2\x81\xa7abc\xe2\x81\xa9|\r\n'
    printf 'last\r\n'
} > "$WORK/c/W.TXT"

start_pane "$WORK/c" -- "$KZ"
wait_for "Number of Files =   1"
tm pipe-pane -o -t kz "cat >> '$WORK/terminal-bytes'"
keys v
wait_for_row 1 "first line é"
wait_for_row 7 "last"
failures=0
check() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The row the screen has: X, the hexagram in two cells as the terminal
# gives it, and 77 b to the last column (the Z is past the window).
[ "$(row 2)" = "X䷀${bs}" ] || check "the hexagram's row is \"$(row 2)\""

# The bars of rows 3 and 4 where the screen has them (a, the mark that
# combines with it, b: the bar in column 2; 012: column 3), counted as the
# terminal counts (a combining mark takes no cell).
columns=$(screen_text | python3 -c '
import sys, unicodedata
rows = sys.stdin.read().split("\n")
def bar(r):
    col = 0
    for ch in r:
        if ch == "|": return col
        if unicodedata.category(ch) in ("Mn", "Me", "Cf"): continue
        col += 2 if unicodedata.east_asian_width(ch) in "WF" else 1
    return -1
print(bar(rows[3]), bar(rows[4]))')
[ "$columns" = "2 3" ] || check "the bars of rows 3 and 4 stand in columns $columns"

bytes=$(od -An -tx1 -v "$WORK/terminal-bytes" | tr -d ' \n')
case "$bytes" in *f49080*) check "the bytes F4 90 80 (a value past U+10FFFF) reached the terminal" ;; esac
case "$bytes" in *e281a7*) check "U+2067 (a right-to-left isolate) reached the terminal" ;; esac

keys q q
expect_restored 0
[ "$failures" = 0 ] || { echo "--- the pane:"; exit 1; }
echo "PASS"
