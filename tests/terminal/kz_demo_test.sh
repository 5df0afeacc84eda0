# KZDEMO=1 plays the first tour on its own: the selection moves without a key
# typed; q ends the demonstration, leaving the screen as the tour left it,
# and a second q quits. kz runs on a clock that moves only when this script
# says so, so that each screen of the tour stands until it has been looked at.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c"
for name in ADDRESS AGENDA BUDGET LETTER MEMO NOTES; do printf '%s\r\n' "$name" > "$WORK/c/$name.TXT"; done
start_pane "$WORK/c" KZDEMO=1 KZ_CLOCK_STEPS="$CLOCK_STEPS" -- "$KZ"
clock_until shows "Number of Files" || fail "the files are not listed"

# The tour begins with F1 (the first file, row 3) and then Down once a
# second: the selection leaves row 3 without a key typed.
clock_until bright_row_is 3 || fail "the tour does not select the first file"
moved_down() { local r; r=$(bright_row); [ -n "$r" ] && (( r > 3 )); }
clock_until moved_down || fail "the tour does not move the selection down from row 3"

# Once kz has read the q, the tour ends at its next key: the screen then
# stays as the tour left it, however long the clock runs on (longer than
# the tour's longest wait, nine seconds of 18.2 ticks).
clock_keys q
before=$(screen_text)
clock_step ticks 200
[ "$(screen_text)" = "$before" ] || fail "the screen still changes after q"
grep -q "Press ESC" <<<"$before" && fail "q left a message on the screen"
keys q
expect_restored 0
echo "PASS"
