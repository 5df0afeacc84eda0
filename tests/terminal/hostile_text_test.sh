# A hostile tester's checks of the viewer's UTF-8 text in a real terminal
# (tmux): the screen's columns stay where the terminal puts them for
# characters whose width the screen and the terminal may count apart, and
# nothing but well-formed text of printable characters reaches the terminal
# (its bytes recorded with pipe-pane).
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c"
bs=$(printf 'b%.0s' $(seq 1 77))
cs=$(printf 'c%.0s' $(seq 1 78))
{
    printf 'first line é\r\n'
    # U+4DC0, a hexagram: the terminal gives it two cells.
    printf 'X\xe4\xb7\x80%sZ\r\n' "$bs"
    # U+0981, a Bengali sign that combines: no cell of its own, so 78 c
    # and Z fill the row after the a.
    printf 'a\xe0\xa6\x81%sZ\r\n' "$cs"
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

# The Bengali row whole, the mark left out as the view leaves out what takes
# no cell: a screen that gave the mark a cell would cut the Z at column 80.
[ "$(row 3)" = "a${cs}Z" ] || check "the Bengali row is \"$(row 3)\": the Z at column 79 is lost"

bytes=$(od -An -tx1 -v "$WORK/terminal-bytes" | tr -d ' \n')
case "$bytes" in *f49080*) check "the bytes F4 90 80 (a value past U+10FFFF) reached the terminal" ;; esac
case "$bytes" in *e281a7*) check "U+2067 (a right-to-left isolate) reached the terminal" ;; esac

keys q q
expect_restored 0
[ "$failures" = 0 ] || { echo "--- the pane:"; exit 1; }
echo "PASS"
