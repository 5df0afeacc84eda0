# The front end's screen and keys, seen through a small probe program: the
# code page 437 glyphs, the bright attribute, BIOS key words, the cursor's
# place and visibility, a scroll, the notice of a too small terminal, and
# what stays on the screen after the program printed through DOS and ended.
source "$(dirname "$0")/tmux_lib.sh"

start_pane "$WORK" -- "$PROBE"
wait_for "BRIGHT"
[ "$(row 0)" = ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !"#$%&'"'"'()*+,-./0123456789:;<=>?' ] || fail "row 0 of the glyphs"
[ "$(row 1)" = '@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂' ] || fail "row 1 of the glyphs"
[ "$(row 2)" = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐' ] || fail "row 2 of the glyphs"
[ "$(row 3)" = '└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■'$'\xc2\xa0' ] || fail "row 3 of the glyphs"
row_with_attributes 4 | grep -q $'\e\\[1m.*BRIGHT' || fail "0Fh is not bold"
row_with_attributes 1 | grep -q $'\e\\[1m' && fail "07h is bold"

# Each tmux key against the key word the PC's keyboard gives.
while read -r key word; do
    keys "$key"
    wait_for_row 6 "KEY $word"
    keys "~"  # a key between, so that a repeated word shows anew
    wait_for_row 6 "KEY 297E"
done <<'KEYS'
F1 3B00
F2 3C00
F3 3D00
F4 3E00
F5 3F00
Up 4800
Down 5000
Left 4B00
Right 4D00
Home 4700
End 4F00
PPage 4900
NPage 5100
Enter 1C0D
Escape 011B
BSpace 0E08
Tab 0F09
a 1E61
Z 2C5A
5 0635
. 342E
Space 3920
C-a 1E01
KEYS

[ "$(pane_format '#{cursor_x},#{cursor_y},#{cursor_flag}')" = "20,6,1" ] || fail "the block cursor is not at row 6, column 20"
keys h
wait_for_row 6 "KEY 2368"
[ "$(pane_format '#{cursor_flag}')" = 0 ] || fail "the hidden cursor shows"
keys u
wait_for_row 6 "KEY 1675"
[ "$(pane_format '#{cursor_flag}')" = 1 ] || fail "the underline cursor does not show"

keys s
wait_for_row 8 "line 09"
[ "$(row 23)" = "" ] || fail "the row that entered the scroll is not blank"

tm resize-window -t kz -x 60 -y 20
wait_for "kz needs a terminal of at least 80 columns by 24 rows."
wait_for "This one has 60 columns by 20 rows"
tm resize-window -t kz -x 100 -y 30
wait_for "BRIGHT"
[ "$(row 8)" = "line 09" ] || fail "the page is not drawn again after the resize"

keys p
wait_for "EXIT="
# (A pane that grew while the alternate screen was on shows some of its rows
# on the normal screen afterwards, as tmux does for every curses program.)
screen_text | grep -B1 -x "EXIT=0" | head -1 | grep -qx "FREE" || fail "what DOS printed is not left on the screen"
expect_restored 0

# A locale without UTF-8 gets plain ASCII in the glyphs' place.
start_pane "$WORK" LC_ALL=C -- "$PROBE"
wait_for "BRIGHT"
[ "$(row 1)" = '@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~^' ] || fail "row 1 in ASCII"
[[ "$(row 2)" == 'CueaaaaceeeiiiAAEaAooouuyOUcLYPf'* ]] || fail "row 2 in ASCII"
keys q
expect_restored 0
echo "PASS"
