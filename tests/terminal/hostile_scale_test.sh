# A hostile tester's check of a group in a large folder in the terminal: a
# folder of 40,000 files (more than the emulated drive keeps a listing of,
# so each lookup reads the folder again), all tagged with *, copied with C.
# F5 pressed at once must be read and stop the group's first walk (its
# count and checks of every file), which otherwise takes a lookup a file
# with no progress shown and no key looked at: on 20,000 files about 100
# seconds, on 100,000 about an hour.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c/SUB"
python3 -c '
import sys
for i in range(40000): open("%s/F%06d.TXT" % (sys.argv[1], i), "w").close()' "$WORK/c"

start_pane "$WORK/c" -- "$KZ"
wait_for "Number of Files = 40000"
keys '*'
wait_for "Tagged = 40000"
keys c
wait_for "Copy to :"
keys -l SUB
keys_read Enter
# kz reads the key while it works, as the viewer's long counts do.
keys_read F5
poll_until -s 120 row_is 0 "KZ : reName, Delete, Copy, View, Find, Read Dir, Help, Quit []" ||
    fail "F5 did not stop the copy of the group: row 0 is \"$(row 0)\", $(ls "$WORK/c/SUB" | wc -l) files copied"
keys q
expect_restored 0
echo "PASS"
