# kz in a real terminal while another program moves the folder shown away
# and puts a link to the drive's root under its name: a delete in the
# table shown is refused, and the root's file of the same name stays.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c/docs"
printf 'top\r\n' > "$WORK/c/TOP.TXT"
printf 'docs own\r\n' > "$WORK/c/docs/TOP.TXT"

start_pane "$WORK/c" -- "$KZ"
wait_for "Number of Files"

wait_for_row 1 "Drive = C          No. of Bytes Used = 1024              Number of Files =   1"
keys Enter
wait_for_row 1 "Drive = C:\\DOCS            No. of Bytes Used = 1024      Number of Files =   1"
mv "$WORK/c/docs" "$WORK/c/docs.old"
ln -s . "$WORK/c/docs"

keys Down d
wait_for "Folder Not Found.  Press ESC :"
keys Escape
[ -e "$WORK/c/TOP.TXT" ] || fail "the root's file was deleted through the link"
[ -e "$WORK/c/docs.old/TOP.TXT" ] || fail "the moved folder's file was deleted"

keys F5
wait_for_row 1 "Drive = C          No. of Bytes Used = 1024              Number of Files =   1"
keys q
expect_restored 0
echo "PASS"
