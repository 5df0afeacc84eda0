# kz fills the terminal it has: at 80 x 24, and at once after every resize,
# in the list, the viewer, help, a prompt and a message, with nothing lost;
# a terminal of fewer than 24 rows gets the notice until it grows.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c"
for i in $(seq -w 1 60); do printf 'file %s\r\n' "$i" > "$WORK/c/FILE$i.TXT"; done
for i in $(seq 0 199); do printf 'line %d\r\n' "$i"; done > "$WORK/c/TEXT.TXT"

indicator() { printf 'F1 Fwd Srch  F2 Bkwd Srch  F3 Sel Blk  F5 Quit        Line = %5d  Col = %5d' "$1" "$2"; }
keys_line="F1 First File  F2 Last File  F5 Quit"

PANE_ROWS=24 start_pane "$WORK/c" -- "$KZ"
wait_for "Number of Files"

# The list: 20 files on 80 x 24, 36 on 80 x 40.
wait_for_row 23 "$keys_line"
[[ "$(row 22)" == "     FILE20   TXT"* ]] || fail "the list's last row at 24 rows"
keys Down Down
wait_for_bright_row 5
tm resize-window -t kz -x 80 -y 40
wait_for_row 39 "$keys_line"
[[ "$(row 38)" == "     FILE36   TXT"* ]] || fail "the list's last row at 40 rows"
wait_for_bright_row 5

# A message, then a prompt, keep their rows' text.
keys x
wait_for_row 39 "Incorrect Command Character Entered.  Press ESC :"
tm resize-window -t kz -x 80 -y 30
wait_for_row 29 "Incorrect Command Character Entered.  Press ESC :"
keys Escape
wait_for_row 29 "$keys_line"
keys f FILE5
wait_for_row 0 "Filename to Search for : FILE5"
tm resize-window -t kz -x 80 -y 24
wait_for_row 0 "Filename to Search for : FILE5"
wait_for_row 23 "$keys_line"
keys 5 Enter
wait_for_bright_row 3
[[ "$(row 3)" == "     FILE55   TXT"* ]] || fail "Find after the resize"

# The viewer keeps its top line; End shows the last lines of the window there is.
keys F2 v
wait_for_row 23 "$(indicator 0 0)"
wait_for_row 22 "line 21"
keys Down Down
wait_for_row 23 "$(indicator 2 0)"
tm resize-window -t kz -x 80 -y 50
wait_for_row 49 "$(indicator 2 0)"
wait_for_row 1 "line 2"
wait_for_row 48 "line 49"
keys End
wait_for_row 49 "$(indicator 153 0)"
wait_for_row 47 "line 199"
wait_for_row 48 "**EOF**"

# Help over the viewer, resized: the viewer comes back at the new size.
keys h
wait_for "THE FILE VIEWER"
tm resize-window -t kz -x 80 -y 26
wait_for_row 25 "               Press ESC when you are done with the Help Screen"
keys Escape
wait_for_row 25 "$(indicator 153 0)"
wait_for_row 1 "line 153"
wait_for_row 24 "line 176"

# Too small: the notice, and back.
tm resize-window -t kz -x 80 -y 20
wait_for "kz needs a terminal of at least 80 columns by 24 rows."
tm resize-window -t kz -x 80 -y 25
wait_for_row 24 "$(indicator 153 0)"
wait_for_row 1 "line 153"

keys q q
expect_restored 0
echo "PASS"
