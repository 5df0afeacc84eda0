# The mouse in a real terminal, through its SGR reports (sent into the pane
# as the terminal would send them): a click selects, the wheel moves the
# selection and scrolls the viewer by three lines, a click on the keys line
# presses the key, a double click enters a folder and views a file, and
# kz's end turns the reports off again. Both forms of terminal description
# are tried: one whose own mouse key is the SGR report's start (xterm), one
# whose is the older report's (tmux).
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c/DIR"
for i in $(seq 10 39); do echo "file $i" > "$WORK/c/F$i.TXT"; done
for i in $(seq 0 59); do printf 'line %d\r\n' "$i"; done > "$WORK/c/DIR/INNER.TXT"

# report CODE ROW COLUMN FINAL: one SGR report at the cell (from 0); click
# ROW COLUMN: a press of the left button and its release.
report() { keys -l $'\e[<'"$1;$(( $3 + 1 ));$(( $2 + 1 ))$4"; }
click() { report 0 "$1" "$2" M; report 0 "$1" "$2" m; }
wheel_down() { report 65 10 20 M; }
wheel_up() { report 64 10 20 M; }
column_of() { local line; line=$(row 24); line=${line%%"$1"*}; echo "${#line}"; }

# session TERM: the whole session under that terminal description.
session() {
    start_pane "$WORK/c" TERM="$1" -- "$KZ"
    wait_for "Number of Files"
    [ "$(pane_format '#{mouse_sgr_flag}')" = 1 ] || fail "kz did not ask for SGR mouse reports"
    wait_for_bright_row 3

    click 7 20
    wait_for_bright_row 7
    wheel_down
    wait_for_bright_row 10
    wheel_up
    wait_for_bright_row 7

    click 24 "$(( $(column_of "Last File") + 3 ))"
    wait_for "F39      TXT"
    wait_for_bright_row 23
    click 24 0
    wait_for_bright_row 3

    # Two clicks sent at once are a double click: DIR is entered, then
    # INNER.TXT viewed.
    keys -l $'\e[<0;8;4M\e[<0;8;4m\e[<0;8;4M\e[<0;8;4m'
    wait_for "Drive = C:\\DIR"
    keys -l $'\e[<0;8;5M\e[<0;8;5m\e[<0;8;5M\e[<0;8;5m'
    wait_for_row 0 "VIEW FILE: + fwd, - bkwd, Line, Search, Put, Modify, Help, Quit []"
    wait_for_row 1 "line 0"
    wheel_down
    wait_for_row 1 "line 3"
    click 6 0
    wait_for_row 1 "line 8"
    click 24 "$(column_of "Quit")"
    wait_for_row 0 "KZ : reName, Delete, Copy, View, Find, Read Dir, Help, Quit []"

    # A click at a prompt is no typed character.
    keys f
    wait_for "Filename to Search for :"
    click 10 10
    keys INNER.TXT Enter
    wait_for_bright_row 4
    keys q
    expect_restored 0
    [ "$(pane_format '#{mouse_sgr_flag}')" = 0 ] || fail "the terminal still sends SGR mouse reports"
    [ "$(pane_format '#{mouse_any_flag}')" = 0 ] || fail "the terminal still sends mouse reports"
}

for term in tmux-256color xterm-256color; do session "$term"; done
echo PASS
