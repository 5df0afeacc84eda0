# A Linux user's first minute with kz: "kz FOLDER" from elsewhere shows the
# folder as drive C; the long name of a file whose short name was made up
# stands on the header row while it is selected; a copy to PRN goes to the
# command that KZ_PRINTER names, byte for byte; without KZ_PRINTER it is
# refused with a message whose beep rings the terminal's bell, and a
# printer command that fails is reported.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/letters" "$WORK/elsewhere"
printf 'Dear Sir,\r\nThe office moves in April.\r\n' > "$WORK/letters/LETTER.TXT"
printf 'notes\n' > "$WORK/letters/long file name.markdown"

# The printer: a command that keeps what it is given.
printf '#!/bin/sh\ncat >> "%s"\n' "$WORK/printed" > "$WORK/fake-lp"
chmod +x "$WORK/fake-lp"
start_pane "$WORK/elsewhere" "KZ_PRINTER=$WORK/fake-lp" -- "$KZ" "$WORK/letters"
wait_for "Number of Files"
wait_for_row 1 "Drive = C          No. of Bytes Used = 2048              Number of Files =   2"
[[ "$(row 3)" == "     LETTER   TXT"* ]] || fail "LETTER.TXT is not listed first"
[[ "$(row 4)" == "     LONGFI~1 MAR"* ]] || fail "the long name's short name is not listed"
wait_for_row 2 "     NAME     EXT       SIZE           LAST UPDATE"
keys Down
wait_for_row 2 "     NAME     EXT       SIZE           LAST UPDATE   long file name.markdown"
keys Up
wait_for_row 2 "     NAME     EXT       SIZE           LAST UPDATE"

keys c
wait_for "Destination Filename :"
keys PRN Enter
printed_whole() { cmp -s "$WORK/printed" "$WORK/letters/LETTER.TXT"; }
poll_until printed_whole || fail "the printer command did not get LETTER.TXT's bytes"
screen_text | grep -q "Press ESC" && fail "the printed copy reported a failure"
keys q
expect_restored 0

start_pane "$WORK/letters" "KZ_PRINTER=" -- "$KZ"
wait_for "Number of Files"
tm pipe-pane -o -t kz "cat >> '$WORK/terminal-bytes'"
keys c
wait_for "Destination Filename :"
keys LPT1 Enter
wait_for "Could not Create File.  Press ESC :"
rang() { grep -q $'\a' "$WORK/terminal-bytes" 2>/dev/null; }
poll_until rang || fail "the message's beep did not ring the terminal's bell"
keys Escape q
expect_restored 0

# print_fails PRINTER: with KZ_PRINTER=PRINTER a copy to PRN says that the
# writing failed, and kz goes on.
print_fails() {
    start_pane "$WORK/letters" "KZ_PRINTER=$1" -- "$KZ"
    wait_for "Number of Files"
    keys c
    wait_for "Destination Filename :"
    keys PRN Enter
    wait_for "Error in Writing File.  Press ESC :"
    keys Escape q
    expect_restored 0
}
# A named pipe that nobody reads fails at once instead of holding kz; a
# printer command that fails is reported.
mkfifo "$WORK/fifo"
print_fails "$WORK/fifo"
print_fails false
[ "$(ls "$WORK/letters")" = "$(printf 'LETTER.TXT\nlong file name.markdown')" ] || fail "the folder changed"
echo "PASS"
