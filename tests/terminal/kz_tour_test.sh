# KZDEMO=1 make run: the first tour on fresh copies of the demo disks, as
# tools/run-demo starts it once kz is built, with a kz whose clock moves only
# when this script says so: the tour stands on each screen it shows until the
# script has looked at the pane. It lists the files, views LETTER.TXT and
# finds office there; q ends the tour, and q twice leaves the viewer and kz.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/build/host/bin"
ln -s "$KZ" "$WORK/build/host/bin/kz"
start_pane "$WORK" KZDEMO=1 KZ_CLOCK_STEPS="$CLOCK_STEPS" -- "$SOURCE/tools/run-demo" "$WORK/build"
clock_until shows "Number of Files =  23" || fail "the demo disk's 23 files are not listed"

# screen_has TEXT ROW PATTERN: TEXT shows and row ROW matches PATTERN, in
# one look at the pane.
screen_has() {
    local screen
    screen=$(screen_text)
    grep -qF -- "$1" <<<"$screen" && [[ "$(sed -n "$(($2 + 1))p" <<<"$screen" | sed 's/[[:space:]]*$//')" == $3 ]]
}
clock_until screen_has "Harbour Lane Trading Company" 0 "VIEW FILE*" || fail "LETTER.TXT is not in the viewer"
clock_until screen_has "Line =    18" 1 "As you know, we move to our new office at the end of this month. The" ||
    fail "the search for office does not bring line 18 to the top"

# The q that ends the tour leaves the next key to the user; the next q
# leaves the viewer (a message, should one stand, is answered with Esc).
clock_keys q
for ((i = 0; i < 10; i++)); do
    shows "Number of Files" && break
    if shows "Press ESC"; then clock_keys Escape; else clock_keys q; fi
done
shows "Number of Files" || fail "q does not leave the viewer"
keys q
expect_restored 0
echo "PASS"
