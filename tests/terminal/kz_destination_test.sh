# Destinations in the terminal, on host folders: a symbolic link that leads
# outside the drive's folder and a read-only file are never written; a
# folder takes the file, a tagged group is copied and moved into it after
# one question; on a small file system of its own (when the test may mount one),
# a Replace that does not fit leaves the old file whole.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c" "$WORK/outside" "$WORK/c/SUB"
printf 'Dear Sir,\r\n' > "$WORK/c/LETTER.TXT"
printf 'outside\r\n' > "$WORK/outside/target.txt"
ln -s "$WORK/outside/target.txt" "$WORK/c/README.TXT"
printf 'kept\r\n' > "$WORK/c/RO.TXT"
chmod 444 "$WORK/c/RO.TXT"

copy_refused() {
    keys c
    wait_for "Destination Filename :"
    keys "$1" Enter
    wait_for "$2.  Press ESC :"
    keys Escape
    wait_for "KZ : reName"
}

start_pane "$WORK/c" -- "$KZ"
wait_for "Number of Files"
keys f LETTER.TXT Enter
for name in README.TXT RO.TXT; do copy_refused "$name" "Could not Create File"; done
keys c
wait_for "Destination Filename :"
keys SUB Enter
copied_into_sub() { [ "$(cat "$WORK/c/SUB/letter.txt" 2>/dev/null)" = $'Dear Sir,\r' ]; }
poll_until copied_into_sub || fail "the copy into SUB is not whole"
keys Space
wait_for "Tagged = 1"
keys m
wait_for "Move to :"
keys SUB Enter
wait_for "MOVE 1 FILE, 11 BYTES :  Yes, No"
keys y
wait_for "Destination File Exists"
keys r
wait_for "Number of Files =   2"
keys q
expect_restored 0
[ ! -e "$WORK/c/LETTER.TXT" ] || fail "the moved file stayed"
[ "$(cat "$WORK/c/SUB/letter.txt")" = $'Dear Sir,\r' ] || fail "the moved file is not whole"
mv "$WORK/c/SUB/letter.txt" "$WORK/c/LETTER.TXT"
[ "$(cat "$WORK/outside/target.txt")" = $'outside\r' ] || fail "the file outside the folder was changed"
[ "$(cat "$WORK/c/RO.TXT")" = $'kept\r' ] || fail "the read-only file was changed"
[ -L "$WORK/c/README.TXT" ] || fail "the link was replaced"
[ "$(ls "$WORK/c" | tr '\n' ' ')" = "LETTER.TXT README.TXT RO.TXT SUB " ] || fail "files came or went: $(ls "$WORK/c")"

small="$WORK/small"
mkdir -p "$small"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k tmpfs "$small" 2>/dev/null; then
    trap 'tm kill-server 2>/dev/null; umount "$small" 2>/dev/null; cleanup' EXIT
    head -c 40000 /dev/zero | tr '\0' b > "$small/BIG.TXT"
    head -c 1000 /dev/zero | tr '\0' o > "$small/OLD.TXT"
    head -c 16384 /dev/zero > "$small/FILL.BIN"
    start_pane "$small" -- "$KZ"
    wait_for "Number of Files"
    keys c
    wait_for "Destination Filename :"
    keys OLD.TXT Enter
    wait_for "Destination File Exists"
    keys r
    wait_for "Not Enough Room on Disk for File.  Press ESC :"
    keys Escape
    wait_for "KZ : reName"
    keys q
    expect_restored 0
    [ "$(wc -c < "$small/OLD.TXT")" = 1000 ] || fail "the old file was cut"
fi
echo "PASS"
