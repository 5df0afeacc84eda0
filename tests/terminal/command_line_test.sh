# The command lines of kz and quillix, run with no terminal at all (input
# from /dev/null, output to files): each line's exit status, and what it
# leaves on standard output and standard error.
set -u
KZ=$1
QUILLIX=$(dirname "$KZ")/quillix
WORK=$(mktemp -d)
trap 'chmod -R u+rwx "$WORK"; rm -rf "$WORK"' EXIT
FAILED=0
mkdir -p "$WORK/c" "$WORK/folder"
printf 'Dear Sir,\r\n' > "$WORK/folder/LETTER.TXT"
printf 'order [E]more[D] paper\n' > "$WORK/report.txt"
printf '{E}x\n' > "$WORK/ab"
VERSION=$(sed -n 's/.*VERSION\[\] = "\(.*\)";/\1/p' "$3/runtime/version.h")

# check STATUS OUT_PATTERN ERR_PATTERN [NAME=VALUE...] -- COMMAND...: the
# status, and a grep pattern that the first line of each output that is not
# blank must match ("" for no output at all). The variables are exported
# rather than given to env, which would take a program path holding "=" for
# one more.
check() {
    local status=$1 out=$2 err=$3
    shift 3
    local vars=()
    while [ "$1" != "--" ]; do vars+=("$1"); shift; done
    shift
    (cd "$WORK/c" && unset KZ_DRIVE_C && for v in "${vars[@]}"; do export "$v"; done &&
        "$@" </dev/null >"$WORK/out" 2>"$WORK/err")
    local got=$?
    local first_out first_err
    first_out=$(tr -d '\r' <"$WORK/out" | grep -m1 -v '^ *$')
    first_err=$(tr -d '\r' <"$WORK/err" | grep -m1 -v '^ *$')
    if [ "$got" != "$status" ] ||
        { [ -z "$out" ] && [ -s "$WORK/out" ]; } || { [ -n "$out" ] && ! grep -q -- "$out" <<<"$first_out"; } ||
        { [ -z "$err" ] && [ -s "$WORK/err" ]; } || { [ -n "$err" ] && ! grep -q -- "$err" <<<"$first_err"; }; then
        echo "FAIL: $* gave status $got (not $status)"
        echo "  out: $first_out (wanted: $out)"
        echo "  err: $first_err (wanted: $err)"
        FAILED=1
    fi
}

check 0 "^Usage: kz \[DRIVE: | FOLDER\]$" "" -- "$KZ" --help
check 0 "^Usage: kz \[DRIVE: | FOLDER\]$" "" -- "$KZ" --help extra
check 0 "^kz $VERSION$" "" -- "$KZ" --version
check 0 "^kz $VERSION, a file manager" "" -- "$KZ" "/?"
check 2 "" "^Incorrect Drive Specifier$" -- "$KZ" Z:
check 2 "" "^Incorrect Drive Specifier$" -- "$KZ" i
check 2 "" "^Incorrect Drive Specifier$" -- "$KZ" E:
check 2 "" "^Incorrect Drive Specifier$" KZ_DRIVE_B= -- "$KZ" b
check 2 "" "^TOO MANY ARGS$" -- "$KZ" c: $(seq 1 18)
# More than kz takes, the first naming no folder: kz counts them first.
check 2 "" "^TOO MANY ARGS$" -- "$KZ" $(seq 1 20)
check 2 "" "^kz: $WORK/none: no such folder$" -- "$KZ" "$WORK/none"
check 2 "" "^kz: the arguments take more than the 126 characters DOS passes$" -- \
    "$KZ" c: $(for i in $(seq 1 12); do printf 'abcdefghij%d ' "$i"; done)
check 2 "" "^kz: unknown option --verbose" -- "$KZ" --verbose
check 2 "" "^kz: KZ_DRIVE_H names" "KZ_DRIVE_H=$WORK/none" -- "$KZ"
check 2 "" "^kz: needs a terminal" -- "$KZ" "$WORK/folder"
mkdir "$WORK/c/-x"
check 2 "" "^kz: needs a terminal" -- "$KZ" -- -x

# A folder the user may not read is refused, not shown as an empty drive.
# Root reads every folder: there the check runs as nobody, on a copy of kz
# that nobody may run.
mkdir "$WORK/closed" && printf 'x\n' > "$WORK/closed/A.TXT" && chmod 000 "$WORK/closed"
AS_USER=""
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null; then
    chmod 755 "$WORK" && cp "$KZ" "$WORK/kz" && AS_USER="runuser -u nobody --"
fi
if [ "$(id -u)" != 0 ] || [ -n "$AS_USER" ]; then
    KZ_SEEN=$KZ
    [ -n "$AS_USER" ] && KZ_SEEN=$WORK/kz
    check 2 "" "^kz: $WORK/closed: Permission denied$" -- $AS_USER "$KZ_SEEN" "$WORK/closed"
    check 2 "" "^kz: KZ_DRIVE_B names \"$WORK/closed\": Permission denied$" "KZ_DRIVE_B=$WORK/closed" -- \
        $AS_USER "$KZ_SEEN"
fi
check 2 "" "^kz: needs a terminal" -- "$KZ"

check 0 "^Usage: quillix \[-i XY\] \[FILE...\]$" "" -- "$QUILLIX" --help
check 0 "^quillix $VERSION$" "" -- "$QUILLIX" --version
check 0 "^ QUILLIX \[xy\]" "" -- "$QUILLIX" "/?"
check 0 "^order .E   more.G    paper$" "" -- "$QUILLIX" "$WORK/report.txt"
check 0 "^order .E   more.G    paper$" "" -- "$QUILLIX" - "$WORK/report.txt"
check 0 "^.E   x$" "" -- "$QUILLIX" -i '{}' "$WORK/ab"
check 0 "^.E   x$" "" -- "$QUILLIX" --identifiers='{}' "$WORK/ab"
check 0 "^.E   x$" "" -- "$QUILLIX" '{}' "$WORK/ab"
check 0 "^{E}x$" "" -- "$QUILLIX" "$WORK/ab"
check 1 "^order .E   more.G    paper$" "^quillix: $WORK/none: No such file or directory$" -- \
    "$QUILLIX" "$WORK/none" "$WORK/report.txt"
check 1 "" "^quillix: $WORK: Is a directory$" -- "$QUILLIX" "$WORK"
check 2 "" "^quillix: unknown option -x" -- "$QUILLIX" -x
check 2 "" "^quillix: identifiers are one or two characters: abc$" -- "$QUILLIX" -i abc
check 2 "" "^quillix: -i needs the identifiers$" -- "$QUILLIX" -i

# The two files are one stream: a command begun in the first ends in the second.
printf 'a[E' > "$WORK/one"
printf ']b\n' > "$WORK/two"
printf 'a\033Eb\n' > "$WORK/joined"
(cd "$WORK" && "$QUILLIX" one two </dev/null >out 2>err)
tr -d ' ' <"$WORK/out" | cmp -s - "$WORK/joined" || { echo "FAIL: one and two are not one stream"; FAILED=1; }

[ "$FAILED" = 0 ] && echo "PASS"
exit "$FAILED"
