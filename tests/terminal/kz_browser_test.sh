# kz in a real terminal on a prepared folder: the totals line and the list
# rows with the bright selection, moves, Find, Read Dir on another folder's
# drive and back, the help screen from the installed help file, a copy, and
# the quit that gives back the terminal with exit status 0.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c" "$WORK/b"
for i in $(seq -w 1 30); do printf 'file %s\r\n' "$i" > "$WORK/c/FILE$i.TXT"; done
printf 'Dear Sir,\r\nThe office moves in April.\r\n' > "$WORK/c/LETTER.TXT"
printf 'one\r\n' > "$WORK/b/ONE.TXT"
printf 'two\r\n' > "$WORK/b/TWO.TXT"


start_pane "$WORK/c" "KZ_DRIVE_B=$WORK/b" -- "$KZ"
wait_for "Number of Files"

wait_for_row 1 "Drive = C          No. of Bytes Used = 31744             Number of Files =  31"
wait_for_row 2 "     NAME     EXT       SIZE           LAST UPDATE"
[[ "$(row 3)" == "     FILE01   TXT       9          "* ]] || fail "the first list row"
[[ "$(row 23)" == "     FILE21   TXT       9          "* ]] || fail "the last list row"
wait_for_row 24 "F1 First File  F2 Last File  F5 Quit"
wait_for_bright_row 3

keys Down Down
wait_for_bright_row 5
keys F2
wait_for_bright_row 23
[[ "$(row 23)" == "     LETTER   TXT       39"* ]] || fail "F2 does not show the last file"
keys F1
wait_for_bright_row 3

keys f
wait_for "Filename to Search for :"
keys FILE25.TXT Enter
wait_for_bright_row 3
[[ "$(row 3)" == "     FILE25   TXT"* ]] || fail "Find does not select FILE25.TXT"

keys r
wait_for "Enter Drive Letter :"
keys b Enter
wait_for_row 1 "Drive = B          No. of Bytes Used = 2048              Number of Files =   2"
[[ "$(row 4)" == "     TWO      TXT"* ]] || fail "drive B's list"
keys F5
wait_for "Drive = C"

keys h
wait_for "THE DIRECTORY BROWSER"
keys Escape
wait_for_row 24 "F1 First File  F2 Last File  F5 Quit"
wait_for "Number of Files =  31"

# The copy of the selected file, once the file commands are there: kz asks
# for the destination.
selected=$(row "$(bright_row)" | awk '{print $1 "." $2}')
keys c
wait_for "Destination Filename :"
keys COPY.TXT Enter
wait_for "Number of Files =  32"
cmp -s "$WORK/c/copy.txt" "$WORK/c/$selected" || fail "the copy is not $selected's bytes"

keys q
expect_restored 0
screen_text | grep -q "Number of Files" && fail "kz's screen stayed after the quit"
echo "PASS"
