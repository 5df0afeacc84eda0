# KZDEMO=1 plays the first tour on its own: the selection moves without a key
# typed; q ends the demonstration, leaving the screen as the tour left it,
# and a second q quits.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c"
for name in ADDRESS AGENDA BUDGET LETTER MEMO NOTES; do printf '%s\r\n' "$name" > "$WORK/c/$name.TXT"; done
start_pane "$WORK/c" KZDEMO=1 -- "$KZ"
wait_for "Number of Files"

# The tour begins with F1 (the first file, row 3) and then Down once a
# second: the selection leaves row 3 without a key typed. Any row past it
# will do, since a loaded machine may poll only after a later Down.
moved_down() { local r; r=$(bright_row); [ -n "$r" ] && (( r > 3 )); }
poll_until moved_down || fail "the tour does not move the selection down from row 3"

# Once kz has read the q, the tour ends at its next key: the screen then
# stays as the tour left it, and must not change again.
keys_read q
wait_settled
before=$SETTLED_SCREEN
sleep 1.5
[ "$(screen_text)" = "$before" ] || fail "the screen still changes after q"
grep -q "Press ESC" <<<"$before" && fail "q left a message on the screen"
keys q
expect_restored 0
echo "PASS"
