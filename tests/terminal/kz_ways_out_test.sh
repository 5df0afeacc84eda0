# kz's ways out in a real terminal: SIGTERM in the middle of a run gives the
# terminal back with the shell's screen and the signal's status; a refused
# drive and too many arguments end kz with its words left to read and
# status 2.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c"
printf 'Dear Sir,\r\n' > "$WORK/c/LETTER.TXT"
start_pane "$WORK/c" -- "$KZ"
wait_for "Number of Files"
keys Down f
wait_for "Filename to Search for :"
kill -TERM "$(program_pid)"
expect_restored 143
screen_text | grep -q "Number of Files" && fail "kz's screen stayed after SIGTERM"

start_pane "$WORK/c" -- "$KZ" Z:
expect_restored 2
screen_text | grep -B1 -x "EXIT=2" | head -1 | grep -qx "Incorrect Drive Specifier" || fail "the refusal is not left to read"

start_pane "$WORK/c" -- "$KZ" c: $(seq 1 18)
expect_restored 2
screen_text | grep -B1 -x "EXIT=2" | head -1 | grep -qx "TOO MANY ARGS" || fail "TOO MANY ARGS is not left to read"
echo "PASS"
