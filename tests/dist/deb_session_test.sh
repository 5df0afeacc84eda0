# The Debian package unpacked (dpkg -x) into a root of its own: its kz runs
# in tmux on a folder, shows the help screen from the packaged help file
# (and says "Help File Not Found" once that file is gone: it reads no other)
# and quits with status 0; its quillix filters a file and tells its
# version.
#
#     deb_session_test.sh KZ.DEB SOURCE_FOLDER
DEB=$1
SOURCE_FOLDER=$2
[ -f "$DEB" ] || { echo "SKIP: make dist has not built $DEB"; exit 77; }
source "$SOURCE_FOLDER/tests/terminal/tmux_lib.sh" "" "" "$SOURCE_FOLDER"

root=$WORK/root
dpkg -x "$DEB" "$root" || fail "dpkg -x cannot unpack $DEB"
mkdir -p "$WORK/c"
printf 'Dear Sir,\r\n' > "$WORK/c/LETTER.TXT"
printf 'one\r\n' > "$WORK/c/ONE.TXT"

start_pane "$WORK/c" -- "$root/usr/bin/kz"
wait_for_row 1 "Drive = C          No. of Bytes Used = 2048              Number of Files =   2"
[[ "$(row 3)" == "     LETTER   TXT       11"* ]] || fail "the list's first row"
keys h
wait_for "THE DIRECTORY BROWSER"
wait_for "Press ESC when you are done with the Help Screen"
keys Escape
wait_for_row 24 "F1 First File  F2 Last File  F5 Quit"
keys q
expect_restored 0

# Without the packaged help file there is none: the package's kz does not
# fall back on the source tree it was built from.
if [ ! -e /usr/share/kz/zadivi.hlp ]; then
    mv "$root/usr/share/kz/zadivi.hlp" "$WORK/zadivi.hlp"
    start_pane "$WORK/c" -- "$root/usr/bin/kz"
    wait_for "Number of Files =   2"
    keys h
    wait_for "Help File Not Found"
    keys Escape q
    expect_restored 0
fi

version=$(sed -n 's/^constexpr char VERSION\[\] = "\(.*\)";$/\1/p' "$SOURCE_FOLDER/runtime/version.h")
printf 'Dear Sir,[E] thank you.[27,64]\r\n' > "$WORK/letter.txt"
"$root/usr/bin/quillix" "$WORK/letter.txt" > "$WORK/letter.prn" 2> "$WORK/errors.txt" || fail "quillix failed"
cmp -s "$WORK/letter.prn" <(printf 'Dear Sir,\eE    thank you.\e@       \r\n') ||
    fail "quillix printed $(od -c "$WORK/letter.prn")"
[ -s "$WORK/errors.txt" ] && fail "quillix wrote to a standard error that is a file: $(cat "$WORK/errors.txt")"
[ "$("$root/usr/bin/quillix" --version)" = "quillix $version" ] || fail "quillix --version"
echo "PASS"
