# Shared by the package scripts (sourced). make (dist/dist.mk) gives the
# version, the package's metadata and the date in the environment; the
# scripts run from the top of the source tree.
set -euo pipefail
: "${VERSION:?}" "${MAINTAINER:?}" "${COPYING:?}" "${SOURCE_DATE_EPOCH:?}"
# Dates and times in the packages, and the order of names (sort, globs), do
# not depend on where they are built.
export TZ=UTC LC_ALL=C

# fill TEMPLATE [NAME=VALUE ...]: the template with @VERSION@, @MAINTAINER@,
# @COPYING@ and each @NAME@ replaced by its value.
fill() {
    local text pair
    text=$(<"$1")
    shift
    for pair in VERSION="$VERSION" MAINTAINER="$MAINTAINER" COPYING="$COPYING" "$@"; do
        text=${text//"@${pair%%=*}@"/"${pair#*=}"}
    done
    printf '%s\n' "$text"
}

# Standard input with DOS line ends (CR LF).
dos_text() { sed 's/\r*$/\r/'; }

# man_text PAGE SECTION...: the manual page's named sections as plain DOS
# text of 78 columns, with the page's header and footer.
man_text() {
    local page=$1
    shift
    awk -v wanted="$(printf '%s\n' "$@")" '
        BEGIN { n = split(wanted, w, "\n"); for (i = 1; i <= n; i++) keep[w[i]] = 1 }
        /^\.TH/ { print; next }
        /^\.SH/ { name = $0; sub(/^\.SH[ \t]+/, "", name); gsub(/"/, "", name); shown = (name in keep) }
        shown { print }' "$page" |
        groff -man -Tascii -P-cbou -rLL=78n -rcR=1 -rHY=0 | dos_text
}

# is_dos_name NAME: whether NAME is a DOS 8.3 name in capitals.
is_dos_name() {
    local char="[A-Z0-9!#\$%&'()@^_\`{}~-]"
    [[ $1 =~ ^$char{1,8}(\.$char{1,3})?$ ]]
}

# Every file and folder under FOLDER gets the package's date.
stamp_all() { find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }
