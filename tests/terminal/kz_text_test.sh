# The viewer's text in a real terminal, at 80, 100 and 200 columns: a file
# of code page 437 shows its letters and box drawing, key 7 its 7-bit view;
# a file of UTF-8 shows as its characters, those that code page 437 has not
# too (a CJK one in two cells, the columns after it in step), and a long
# line as far as the terminal reaches.
# A search key typed in UTF-8 finds the UTF-8 text; a character beyond
# code page 437 is refused with a message.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c"
printf 'Gr\x81\xe1e aus M\x81nchen\r\n\xc9\xcd\xcd\xbb\r\n' > "$WORK/c/DOS.TXT"
long=$(printf 'col%03d_x' $(seq 0 10 290))
printf 'Grüße aus München\r\n€ 5 ╔═╗\r\n%s\r\nStraße\r\n日本語|złoty\r\n' "$long" > "$WORK/c/UTF.TXT"

indicator() { printf 'F1 Fwd Srch  F2 Bkwd Srch  F3 Sel Blk  F5 Quit        Line = %5d  Col = %5d' "$1" "$2"; }

for width in 80 100 200; do
    PANE_COLUMNS=$width start_pane "$WORK/c" -- "$KZ"
    wait_for "Number of Files =   2"
    keys v
    wait_for_row 1 "Grüße aus München"
    wait_for_row 2 "╔══╗"
    keys 7
    wait_for_row 1 "Gr⌂Aae aus M⌂Anchen"
    wait_for_row 2 "IMM;"
    keys q Down v
    wait_for_row 1 "Grüße aus München"
    wait_for_row 2 "€ 5 ╔═╗"
    wait_for_row 5 "日本語|złoty"
    wait_for_row 3 "${long:0:$width}"
    keys Right
    wait_for_row 24 "$(indicator 0 $((width / 2)))"
    wait_for_row 3 "${long:$((width / 2)):$width}"
    if [ "$width" = 80 ]; then
        keys s
        wait_for "Enter Searchkey :"
        keys -l "Straße"
        keys Enter
        wait_for_row 24 "$(indicator 3 0)"
        wait_for_row 1 "Straße"
        keys s
        wait_for "Enter Searchkey :"
        keys -l "€"
        wait_for_row 24 "Character not in Code Page 437.  Press ESC :"
        keys Escape F5
        wait_for_row 24 "$(indicator 3 0)"
    fi
    keys q q
    expect_restored 0
done
echo "PASS"
