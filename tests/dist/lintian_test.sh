# lintian on the Debian package: no errors, and none of the hardening tags
# that it only tells of (the programs are built with Debian's hardening
# flags, Makefile). Every tag it finds is shown.
#
#     lintian_test.sh KZ.DEB
DEB=$1
[ -f "$DEB" ] || { echo "SKIP: make dist has not built $DEB"; exit 77; }
command -v lintian > /dev/null || { echo "SKIP: lintian is not installed (make deps, as root)"; exit 77; }
tags=$(lintian --fail-on error --display-info --tag-display-limit 0 "$DEB" 2>&1)
status=$?
grep -v '^running with root privileges' <<<"$tags"
[ "$status" -eq 0 ] || exit "$status"
if grep -q ' hardening-' <<<"$tags"; then
    echo "FAIL: the programs lack some of Debian's hardening"
    exit 1
fi
echo "PASS"
