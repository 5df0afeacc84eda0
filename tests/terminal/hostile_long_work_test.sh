# A hostile tester's check of long work in the terminal: a search of a file
# of 400 MB for "?" (a key that every line must be fetched for) takes some
# seconds; after half a second its progress is to show on the status row
# ("F5 or Esc Stops") and F5 to stop it. In the terminal the PC's clock
# moves on only when kz looks at the keys, and the long work looks at the
# keys only once the clock moved on: neither ever happens, so the search
# runs to its end (or, backward through a file of some GB, for hours) with
# no progress shown and F5 unread.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c"
yes "0123456789 line of text abcdefghij" | head -c 400000000 > "$WORK/c/BIG.TXT"

start_pane "$WORK/c" -- "$KZ"
wait_for "Number of Files =   1"
keys v
wait_for "VIEW FILE"
keys s
wait_for "Enter Searchkey :"
keys -l '?'
keys Enter
progress_or_end() { shows "(F5 or Esc Stops)" || shows "Search key not found"; }
poll_until progress_or_end || fail "the search neither showed its progress nor ended"
shows "(F5 or Esc Stops)" || fail "the search of 400 MB ended without showing its progress"
keys F5
wait_for "Search key not found - Rest of File not Searched"
# Backward from the end, where each line's start is walked from a mark of
# the line index, the search shows its progress and reads F5 too.
keys Escape
keys End
wait_for "**EOF**"
keys F2
poll_until progress_or_end || fail "the backward search neither showed its progress nor ended"
shows "(F5 or Esc Stops)" || fail "the backward search of 400 MB ended without showing its progress"
keys F5
wait_for "Search key not found - Rest of File not Searched"
keys Escape q q
expect_restored 0
echo "PASS"
