# The viewer in a real terminal: V on a file of 100 lines with tabs, the
# moves down, by pages and sideways, End, Home, the absolute line, and Q
# back to the browser's list.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c"
for i in $(seq 0 99); do printf 'line %d\tof the text\r\n' "$i"; done > "$WORK/c/TEXT.TXT"

start_pane "$WORK/c" -- "$KZ"
wait_for "Number of Files"

indicator() { printf 'F1 Fwd Srch  F2 Bkwd Srch  F3 Sel Blk  F5 Quit        Line = %5d  Col = %5d' "$1" "$2"; }

keys v
wait_for_row 0 "VIEW FILE: + fwd, - bkwd, Line, Search, Put, Modify, Help, Quit []"
wait_for_row 1 "line 0  of the text"
wait_for_row 23 "line 22 of the text"
wait_for_row 24 "$(indicator 0 0)"

keys Down
wait_for_row 24 "$(indicator 1 0)"
wait_for_row 1 "line 1  of the text"
wait_for_row 23 "line 23 of the text"
keys PgDn
wait_for_row 24 "$(indicator 24 0)"
wait_for_row 1 "line 24 of the text"
keys PgUp
wait_for_row 1 "line 1  of the text"
keys End
wait_for_row 24 "$(indicator 78 0)"
wait_for_row 22 "line 99 of the text"
wait_for_row 23 "**EOF**"
keys Right
wait_for_row 24 "$(indicator 78 40)"
wait_for_row 1 ""
keys Left Home
wait_for_row 24 "$(indicator 0 0)"
wait_for_row 1 "line 0  of the text"
keys l
wait_for "Absolute Line Number :"
keys 50 Enter
wait_for_row 1 "line 50 of the text"

keys q
wait_for_row 24 "F1 First File  F2 Last File  F5 Quit"
wait_for_row 2 "     NAME     EXT       SIZE           LAST UPDATE"
[[ "$(row 3)" == "     TEXT     TXT       2090"* ]] || fail "the list row after the viewer: $(row 3)"
keys q
expect_restored 0
echo "PASS"
