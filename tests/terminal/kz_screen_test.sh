# The screen a terminal's user sees, at 80, 100 and 200 columns under
# xterm-256color, linux and vt100: the selection is a bar of reverse video
# that moves whole; from 100 columns every long name has a column of its
# own, in its own characters; "." shows the dot files marked H and hides
# them again; a copy's new file gets a lower-case name; the quit question
# names kz.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c"
printf 'a\r\n' > "$WORK/c/A.TXT"
printf 'b\r\n' > "$WORK/c/B.TXT"
printf 'long\r\n' > "$WORK/c/a very long file name indeed.markdown"
printf 'utf-8\r\n' > "$WORK/c/café.txt"
printf 'dot\r\n' > "$WORK/c/.profile"

header="     NAME     EXT       SIZE           LAST UPDATE"
long_header=$(printf '%-64sLONG NAME' "$header")
# The row's text from column 64 on.
from_64() { row "$1" | cut -c65-; }

for term in xterm-256color linux vt100; do
    for width in 80 100 200; do
        rm -f "$WORK/c/notes2.txt"
        PANE_COLUMNS=$width start_pane "$WORK/c" TERM=$term -- "$KZ"
        wait_for "Number of Files =   4"
        what="$term at $width columns"
        wait_for_bright_row 3
        [[ "$(row 3)" == "     A        TXT"* ]] || fail "$what: A.TXT first"
        keys Down
        wait_for_bright_row 4
        row_with_attributes 3 | grep -q $'\e\\[7m' && fail "$what: the bar left a piece behind"
        if [ "$width" -ge 100 ]; then
            wait_for_row 2 "$long_header"
            long="a very long file name indeed.markdown"
            [ "$(from_64 4)" = "${long:0:$((width - 65))}" ] || fail "$what: the long name's column, cut short of the last"
            [ "$(from_64 6)" = "café.txt" ] || fail "$what: café.txt in its own characters"
        else
            wait_for_row 2 "$(printf '%-53s%s' "$header" "a very long file name inde")"
            keys Down Down
            wait_for_row 2 "$(printf '%-53s%s' "$header" "café.txt")"
        fi
        keys .
        wait_for "Number of Files =   5"
        screen_text | grep -q '^   H PROFIL~1' || fail "$what: the dot file marked H"
        keys .
        wait_for "Number of Files =   4"
        shows "PROFIL~1" && fail "$what: the dot file hidden again"
        keys F1 c NOTES2.TXT Enter
        wait_for "Number of Files =   5"
        [ -f "$WORK/c/notes2.txt" ] || fail "$what: the copy's host name is not notes2.txt"
        keys F5
        wait_for_row 0 "EXIT KZ :  Yes, No []"
        keys y
        wait_for "EXIT=0"
    done
done
echo PASS
