# A hostile tester's check of a long folder copy in the terminal: once the
# group's question is answered, the top row echoes "Copy to : C" (the
# destination's drive) and must keep no tail of the longer question
# ("Copy to : C ... []Y", or "... eplace aLl []R" after Replace aLl: the
# echo blanks 45 cells only) while the copy runs and after F5 stops it.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c/BIG" "$WORK/c/DEST/BIG/D00"
echo old > "$WORK/c/DEST/BIG/D00/F0000.TXT"
python3 -c '
import os, sys
for d in range(20):
    os.mkdir("%s/BIG/D%02d" % (sys.argv[1], d))
    for f in range(1000): open("%s/BIG/D%02d/F%04d.TXT" % (sys.argv[1], d, f), "w").write("x")' "$WORK/c"

start_pane "$WORK/c" -- "$KZ"
wait_for "BIG"
keys c
wait_for "Copy to :"
keys -l DEST
keys_read Enter
wait_for "COPY 20000 FILES"
keys_read y
wait_for "Destination File Exists"
keys_read l
wait_for "Copying"
sleep 0.2
top="$(row 0)"
case "$top" in
    ""|"KZ :"*|"Copy to : C") ;;
    *) fail "while the copy runs row 0 is \"$top\"" ;;
esac
keys_read F5
wait_for "Stopped"
top="$(row 0)"
case "$top" in
    ""|"KZ :"*|"Copy to : C") ;;
    *) fail "once F5 stopped the copy row 0 is \"$top\"" ;;
esac
keys Escape
keys q
echo "PASS"
