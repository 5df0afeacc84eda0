# kz in a real terminal walking the folders of its drive: the folders listed
# before the files, Enter into a folder with a long name and one inside it,
# ".." up, F5 back down the stack, a copy that lands in the folder shown, a
# link out of the drive that is never listed, and the quit.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c/Project Notes/drafts" "$WORK/c/empty" "$WORK/outside"
printf 'top\r\n' > "$WORK/c/TOP.TXT"
printf 'plan\r\n' > "$WORK/c/Project Notes/plan.txt"
printf 'draft\r\n' > "$WORK/c/Project Notes/drafts/one.txt"
printf 'secret\r\n' > "$WORK/outside/SECRET.TXT"
ln -s "$WORK/outside" "$WORK/c/away"

start_pane "$WORK/c" -- "$KZ"
wait_for "Number of Files"

wait_for_row 1 "Drive = C          No. of Bytes Used = 1024              Number of Files =   1"
[[ "$(row 3)" == "     EMPTY              <DIR>"* ]] || fail "the first folder row: $(row 3)"
[[ "$(row 4)" == "     PROJEC~1           <DIR>"* ]] || fail "the generated folder name: $(row 4)"
[[ "$(row 5)" == "     TOP      TXT       5"* ]] || fail "the file after the folders: $(row 5)"
[ -z "$(row 6)" ] || fail "the link out of the drive is listed: $(row 6)"

keys Down Enter
wait_for_row 1 "Drive = C:\\PROJEC~1        No. of Bytes Used = 1024      Number of Files =   1"
[[ "$(row 3)" == "     ..                 <DIR>"* ]] || fail "\"..\" is not first"
[[ "$(row 4)" == "     DRAFTS             <DIR>"* ]] || fail "the folder inside"
keys Down Enter
# Too long for the line: cut on the left.
wait_for_row 1 "Drive = C:...JEC~1\\DRAFTS  No. of Bytes Used = 1024      Number of Files =   1"
[[ "$(row 4)" == "     ONE      TXT       7"* ]] || fail "the file of the folder inside"

keys Down c
wait_for "Destination Filename :"
keys COPY.TXT Enter
wait_for "Number of Files =   2"
cmp -s "$WORK/c/Project Notes/drafts/copy.txt" "$WORK/c/Project Notes/drafts/one.txt" || fail "the copy is not in the folder shown"
[ ! -e "$WORK/c/copy.txt" ] || fail "the copy went to the root"

keys F1 Enter
wait_for_row 1 "Drive = C:\\PROJEC~1        No. of Bytes Used = 1024      Number of Files =   1"
keys F5
wait_for "DRAFTS "
keys F5 F5
wait_for_row 1 "Drive = C          No. of Bytes Used = 1024              Number of Files =   1"

keys q
expect_restored 0
echo "PASS"
