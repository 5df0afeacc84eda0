# lintian on the Debian package: no errors. Every tag it finds is shown.
#
#     lintian_test.sh KZ.DEB
DEB=$1
[ -f "$DEB" ] || { echo "SKIP: make dist has not built $DEB"; exit 77; }
command -v lintian > /dev/null || { echo "SKIP: lintian is not installed (make deps, as root)"; exit 77; }
lintian --fail-on error --display-info --tag-display-limit 0 "$DEB" 2>&1 | grep -v '^running with root privileges'
exit "${PIPESTATUS[0]}"
