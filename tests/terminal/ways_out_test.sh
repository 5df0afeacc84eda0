# Every way out of a program in the terminal gives the terminal back: its own
# end with a status, the ending signals (SIGTERM, SIGHUP, Ctrl+C's SIGINT)
# and the crashes (a segment fault, an abort). The shell then shows the
# program's exit status, or 128 and the signal's number.
source "$(dirname "$0")/tmux_lib.sh"


while read -r way status; do
    echo "way out: $way"
    start_pane "$WORK" -- "$PROBE"
    wait_for "BRIGHT"
    case $way in
    SIGTERM | SIGHUP) kill -s "$way" "$(program_pid)" ;;
    *) keys "$way" ;;
    esac
    expect_restored "$status"
    case $way in
    X) screen_text | grep -qF "kz: stopped by a fatal signal: SIGSEGV" || fail "no word of the crash" ;;
    Y) screen_text | grep -qF "kz: stopped by a fatal signal: SIGABRT" || fail "no word of the abort" ;;
    esac
    # An end of its own leaves the program's screen for the user to read (see
    # probe_test.sh); a signal gives the shell's screen back.
    if [ "$way" != e ] && screen_text | grep -qF "BRIGHT"; then fail "the program's screen stayed after $way"; fi
done <<'WAYS'
e 3
SIGTERM 143
SIGHUP 129
C-c 130
X 139
Y 134
WAYS
echo "PASS"
