# KZDEMO=1 make run: the first tour on fresh copies of the demo disks, as
# tools/run-demo starts it once kz is built, with a kz whose clock runs five
# times as fast as the real one. It lists the files, views LETTER.TXT (about
# 37 seconds of kz's clock in, 7 real ones) and finds office there (92 of
# kz's, 18 real); q ends the tour, and q twice leaves the viewer and kz.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/build/host/bin"
ln -s "$KZ" "$WORK/build/host/bin/kz"
start_pane "$WORK" KZDEMO=1 -- "$SOURCE/tools/run-demo" "$WORK/build"
poll_until shows "Number of Files =  23" || fail "the demo disk's 23 files are not listed"

# Each screen of the tour is checked whole in one look at the pane: the
# search's holds for four of kz's seconds only before the tour moves on.
# screen_has TEXT ROW PATTERN: TEXT shows and row ROW matches PATTERN.
screen_has() {
    local screen
    screen=$(screen_text)
    grep -qF -- "$1" <<<"$screen" && [[ "$(sed -n "$(($2 + 1))p" <<<"$screen" | sed 's/[[:space:]]*$//')" == $3 ]]
}
poll_until screen_has "Harbour Lane Trading Company" 0 "VIEW FILE*" || fail "LETTER.TXT is not in the viewer"
poll_until -s 90 screen_has "Line =    18" 1 "As you know, we move to our new office at the end of this month. The" ||
    fail "the search for office does not bring line 18 to the top"

# The q that ends the tour leaves the next key to the user; the next q
# leaves the viewer (a message, should one stand, is answered with Esc).
# Each key is read and its screen settled before the next is chosen.
keys_read q
for ((i = 0; i < 10; i++)); do
    wait_settled
    shows "Number of Files" && break
    if shows "Press ESC"; then keys_read Escape; else keys_read q; fi
done
wait_for "Number of Files"
keys q
expect_restored 0
echo "PASS"
