# tools/run-demo: a folder that is no build folder is refused before
# anything in it is removed, and the drives are the script's own whatever
# KZ_DRIVE_ variables the caller exported. A stand-in kz reports the drives
# it was given instead of running.
set -u
SOURCE=$3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A source tree's data folder: demo disks, but no kz.
mkdir -p "$WORK/data/demo" "$WORK/data/demo-b"
echo keep > "$WORK/data/demo/LETTER.TXT"
"$SOURCE/tools/run-demo" "$WORK/data" 2>"$WORK/err" && fail "run-demo ran on a folder without kz"
[ -f "$WORK/data/demo/LETTER.TXT" ] || fail "run-demo removed the demo disk of a folder that is no build folder"
grep -q "is not a build folder" "$WORK/err" || fail "no message: $(cat "$WORK/err")"
"$SOURCE/tools/run-demo" "$WORK/none" 2>/dev/null && fail "run-demo ran on a folder that does not exist"

mkdir -p "$WORK/build/host/bin" "$WORK/mine"
echo mine > "$WORK/mine/OWN.TXT"
cat > "$WORK/build/host/bin/kz" <<'KZ'
#!/bin/sh
echo "cwd=$(pwd)"
env | grep '^KZ_DRIVE_' | sort
KZ
chmod +x "$WORK/build/host/bin/kz"
KZ_DRIVE_C="$WORK/mine" KZ_DRIVE_B="$WORK/mine" KZ_DRIVE_D="$WORK/mine" \
    "$SOURCE/tools/run-demo" "$WORK/build" >"$WORK/out" || fail "run-demo failed"
build=$(cd "$WORK/build" && pwd)
expected="cwd=$build/demo
KZ_DRIVE_B=$build/demo-b
KZ_DRIVE_C=$build/demo"
[ "$(cat "$WORK/out")" = "$expected" ] || fail "kz got: $(cat "$WORK/out")"
[ -f "$build/demo/LETTER.TXT" ] && [ -f "$build/demo-b/ARCHIVE.TXT" ] || fail "the demo disks were not copied"
[ "$(ls "$WORK/mine")" = OWN.TXT ] || fail "the user's folder changed"
echo "PASS"
