# kz and the terminal it is given: no terminal at all, a terminal that cannot
# address its cursor, one whose description lacks the keys (vt100 in tmux),
# the signals that end kz, a terminal whose input ends while SIGHUP is
# ignored, and the notice of a terminal too small.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c"
for i in $(seq -w 1 30); do printf 'file %s\r\n' "$i" > "$WORK/c/FILE$i.TXT"; done

# Without a terminal: a message and status 2, at once.
(cd "$WORK/c" && timeout 10 "$KZ" < /dev/null > "$WORK/out" 2> "$WORK/err")
status=$?
[ "$status" = 2 ] || fail "kz without a terminal ended with $status, not 2"
grep -q "needs a terminal" "$WORK/err" || fail "no message without a terminal: $(cat "$WORK/err")"

# A terminal that cannot address its cursor is refused.
start_pane "$WORK/c" TERM=dumb -- "$KZ"
wait_for "EXIT=2"
screen_text | grep -q 'the terminal "dumb" cannot move its cursor' || fail "TERM=dumb is not refused with a message"

# vt100 inside tmux: PgUp, PgDn, Home, End and F5 come as xterm's sequences.
wait_for_row_start() {
    row_starts() { [[ "$(row "$1")" == "$2"* ]]; }
    poll_until row_starts "$1" "$2" && return 0
    fail "row $1 is \"$(row "$1")\", which does not begin with \"$2\""
}
start_pane "$WORK/c" TERM=vt100 -- "$KZ"
wait_for "Number of Files"
keys End
wait_for_bright_row 23
keys Home
wait_for_bright_row 3
keys PageDown
wait_for_row_start 3 "     FILE22   TXT"
keys PageUp
wait_for_row_start 3 "     FILE01   TXT"
keys F5
wait_for "EXIT KZ :  Yes, No"
keys y
expect_restored 0

# Every signal that ends kz gives the terminal back first.
for signal in USR1 ALRM PIPE RTMIN+2; do
    start_pane "$WORK/c" -- "$KZ"
    wait_for "Number of Files"
    kill -s "$signal" "$(program_pid)"
    expect_restored $((128 + $(kill -l "$signal")))
    screen_text | grep -q "Number of Files" && fail "kz's screen stayed after SIG$signal"
done

# The terminal goes away while SIGHUP is ignored: kz ends, it does not spin.
start_pane "$WORK/c" -- bash -c 'trap "" HUP; exec "$0"' "$KZ"
wait_for "Number of Files"
pid=$(program_pid)
tm kill-server
gone() { ! kill -0 "$pid" 2>/dev/null; }
poll_until gone
if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "kz went on after its terminal's input ended"
fi

# Too small: the notice says what happens to keys, and it is so.
PANE_COLUMNS=60 start_pane "$WORK/c" -- "$KZ"
wait_for "Keys typed until then are not kept; Ctrl+C ends kz."
keys_read q
tm resize-window -t kz -x 80 -y 25
wait_for "Number of Files"
keys q
expect_restored 0
echo "PASS"
