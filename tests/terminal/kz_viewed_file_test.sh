# The file shown is the file written, in a real terminal on host folders:
# the put after another program replaced the viewed file (mv), the put
# refused after it was emptied, a viewed file rotated away while it is
# shown, append's end of text, two drive letters on one folder, and the
# search of a file cut to the lines held.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c" "$WORK/b"
for i in $(seq -w 0 29); do printf 'old line %s\r\n' "$i"; done > "$WORK/c/VIEWED.TXT"
printf 'precious destination content\r\n' > "$WORK/c/DEST.TXT"

start_pane "$WORK/c" -- "$KZ"
wait_for "Number of Files"

indicator() { printf 'F1 Fwd Srch  F2 Bkwd Srch  F3 Sel Blk  F5 Quit        Line = %5d  Col = %5d' "$1" 0; }
changed="File Changed Since it was Opened - View it Again.  Press ESC :"

# Lines 2 and 3 marked, then an editor's save puts a new file in its place.
keys f VIEWED.TXT Enter v
wait_for_row 1 "old line 00"
keys Down Down F3 Down F3
wait_for_row 24 "$(indicator 2)"
printf 'new key data here and more\r\n%.0s' $(seq 30) > "$WORK/c/new"
mv "$WORK/c/new" "$WORK/c/VIEWED.TXT"
keys p
wait_for "Put Block to File :"
keys OUT.TXT Enter
wait_for_row 24 "$(indicator 2)"
[ "$(cat "$WORK/c/out.txt")" = "$(printf 'old line 02\r\nold line 03\r\n\032')" ] ||
    fail "the put wrote $(od -c "$WORK/c/out.txt" | head -3)"

# Viewed again, then emptied by another program: refused before the question.
keys q
wait_for_row 24 "F1 First File  F2 Last File  F5 Quit"
keys f VIEWED.TXT Enter v
wait_for_row 1 "new key data here and more"
keys F3
sleep 0.05
: > "$WORK/c/VIEWED.TXT"
keys p
wait_for "Put Block to File :"
keys DEST.TXT Enter
wait_for_row 24 "$changed"
keys Escape
wait_for_row 24 "$(indicator 0)"
[ "$(cat "$WORK/c/DEST.TXT")" = "$(printf 'precious destination content\r')" ] ||
    fail "DEST.TXT now holds $(od -c "$WORK/c/DEST.TXT" | head -3)"
keys q
keys q
expect_restored 0

# A log larger than the text buffer, rotated away while it is shown: it is
# still the file shown; written over in place, the viewer says so once.
for i in $(seq 0 5999); do printf 'entry %d of the log\r\n' "$i"; done > "$WORK/c/LOG.TXT"
start_pane "$WORK/c" -- "$KZ"
wait_for "Number of Files"
keys f LOG.TXT Enter v
wait_for_row 1 "entry 0 of the log"
mv "$WORK/c/LOG.TXT" "$WORK/c/log.1"
keys End
wait_for_row 22 "entry 5999 of the log"
keys Home
wait_for_row 1 "entry 0 of the log"
sleep 0.05
tr 'e' 'E' < "$WORK/c/log.1" > "$WORK/c/log.new" && cat "$WORK/c/log.new" > "$WORK/c/log.1"
keys End
wait_for_row 24 "$changed"
keys Escape
screen_text | grep -q "Entry" && fail "rows of the new bytes are shown"
keys q q
expect_restored 0

# Append writes over a 1Ah in the last 128 bytes only: one 40,000 bytes
# before the end is data.
head -c 59999 /dev/zero | tr '\0' 'd' > "$WORK/b/DEST.BIN"
printf '\032' >> "$WORK/b/DEST.BIN"
head -c 40000 /dev/zero | tr '\0' 'd' >> "$WORK/b/DEST.BIN"
printf 'xyz' > "$WORK/b/XYZ.TXT"
start_pane "$WORK/b" KZ_DRIVE_D="$WORK/b" -- "$KZ"
wait_for "Number of Files"
keys f XYZ Enter c DEST.BIN Enter
wait_for "Destination File Exists"
keys a
wait_for_row 24 "F1 First File  F2 Last File  F5 Quit"
[ "$(stat -c %s "$WORK/b/DEST.BIN")" = 100003 ] || fail "DEST.BIN is $(stat -c %s "$WORK/b/DEST.BIN") bytes"

# Drives C and D on one folder: a rename through D shows in C's table.
keys r D Enter
wait_for "Drive = D"
keys f XYZ Enter n RENAMED.TXT Enter
wait_for "RENAMED  TXT"
keys F5
wait_for "Drive = C"
wait_for "RENAMED  TXT"
screen_text | grep -q "XYZ      TXT" && fail "C's table still lists XYZ.TXT"
keys q
expect_restored 0

# A file cut to the lines the index holds: a key past them is not said to
# be missing from the file.
seq 0 39999 | sed 's/^/row /' > "$WORK/c/BIG.TXT"
start_pane "$WORK/c" -- "$KZ"
wait_for "Number of Files"
keys f BIG.TXT Enter v
wait_for "File Too Large - Only the First"
keys Escape s "row 39999" Enter
wait_for_row 24 "Search key not found - Rest of File not Searched.  Press ESC :"
keys Escape q q
expect_restored 0
echo "PASS"
