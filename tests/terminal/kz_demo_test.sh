# KZDEMO=1 plays the first tour on its own: the selection moves without a key
# typed; q ends the demonstration, leaving the screen as the tour left it,
# and a second q quits.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c"
for name in ADDRESS AGENDA BUDGET LETTER MEMO NOTES; do printf '%s\r\n' "$name" > "$WORK/c/$name.TXT"; done
start_pane "$WORK/c" KZDEMO=1 -- "$KZ"
wait_for "Number of Files"

# The tour begins with F1 and then Down once a second.
for expected in 4 5; do
    for ((i = 0; i < 100; i++)); do
        row_with_attributes "$expected" | grep -q $'\e\\[1m' && break
        sleep 0.05
    done
    row_with_attributes "$expected" | grep -q $'\e\\[1m' || fail "the tour does not move the selection to row $expected"
done

keys q
sleep 1.5  # past the tour's next move, had it gone on
before=$(screen_text)
sleep 1.5
[ "$(screen_text)" = "$before" ] || fail "the screen still changes after q"
grep -q "Press ESC" <<<"$before" && fail "q left a message on the screen"
keys q
expect_restored 0
echo "PASS"
