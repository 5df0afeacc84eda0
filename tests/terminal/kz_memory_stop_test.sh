# kz's out-of-memory stop in a real terminal: the message waits for Esc, and
# then the terminal is given back with the stop's words left to read above
# the shell's prompt and an exit status that is not 0.
source "$(dirname "$0")/tmux_lib.sh"

STOP="$(dirname "$PROBE")/kz_terminal_memory_stop"
start_pane "$WORK" -- "$STOP"
wait_for "*** MEMORY EXHAUSTED ***.  Press ESC :"
keys Escape
expect_restored 1
screen_text | grep -B1 -x "EXIT=1" | head -1 | grep -qxF "*** MEMORY EXHAUSTED ***" || fail "the stop's words are not left to read"
echo "PASS"
