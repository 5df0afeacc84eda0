# Shared by the tmux session scripts (sourced): a private tmux server with a
# pane of 80 by 25 that runs one program, and polling of the pane's screen.
#
# The pane runs the program, then prints "EXIT=<status>" and the terminal's
# echo and canonical modes as stty shows them, and waits; so a script sees
# both what the program left and whether the terminal came back.
set -u
KZ=$1
PROBE=$2
SOURCE=$3
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }

WORK=$(mktemp -d)
PANES=0
SOCKET="kz-test-$$-0"
tm() { tmux -L "$SOCKET" -f "$WORK/tmux.conf" "$@"; }
cleanup() { tm kill-server 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
printf 'set -g default-terminal tmux-256color\nset -g status off\n' > "$WORK/tmux.conf"

screen_text() { tm capture-pane -p -t kz 2>/dev/null; }
fail() {
    echo "FAIL: $*"
    echo "--- the pane:"
    screen_text
    exit 1
}

# start_pane FOLDER [VAR=VALUE ...] -- PROGRAM [ARGUMENTS ...]
start_pane() {
    local folder=$1
    shift
    local vars=()
    while [ "$1" != "--" ]; do vars+=("$1"); shift; done
    shift
    {
        # A trap, unlike an ignored signal, is not passed on to the program:
        # Ctrl+C ends the program, and the script goes on to report.
        echo "trap : INT"
        echo "cd '$folder'"
        for v in "${vars[@]}"; do echo "export $v"; done
        printf '%q ' "$@"
        echo
        echo 'echo "EXIT=$?"'
        echo "stty -a | tr ';' '\n' | grep -Ewo -- '-?(echo|icanon)' | tr '\n' ' '; echo"
        echo 'exec sleep 600'
    } > "$WORK/pane.sh"
    # A server of its own for each pane: a server that is being killed may
    # still hold the socket when the next one starts.
    tm kill-server 2>/dev/null
    PANES=$((PANES + 1))
    SOCKET="kz-test-$$-$PANES"
    tm new-session -d -s kz -x "${PANE_COLUMNS:-80}" -y "${PANE_ROWS:-25}" -e LANG=C.UTF-8 "bash $WORK/pane.sh" ||
        fail "tmux cannot start a session"
}

# Every wait polls for the state it checks until a deadline that a loaded
# machine does not reach: WAIT_SECONDS (60 unless set), or more where a
# wait says so. A slow machine makes a test slower, never red.
WAIT_SECONDS=${WAIT_SECONDS:-60}

# poll_until [-s SECONDS] COMMAND [ARGUMENTS ...]: runs COMMAND every 50 ms
# until it succeeds (status 0) or the deadline passes (status 1).
poll_until() {
    local seconds=$WAIT_SECONDS
    if [ "$1" = "-s" ]; then seconds=$(( $2 > WAIT_SECONDS ? $2 : WAIT_SECONDS )); shift 2; fi
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

shows() { screen_text | grep -qF -- "$1"; }
# wait_for TEXT [SECONDS]: polls the pane until TEXT shows.
wait_for() {
    poll_until -s "${2:-0}" shows "$1" || fail "\"$1\" did not show"
}

row_is() { [ "$(row "$1")" = "$2" ]; }
# wait_for_row ROW TEXT: polls until row ROW (0 = top) is TEXT, trailing blanks dropped.
wait_for_row() {
    poll_until row_is "$1" "$2" || fail "row $1 is \"$(row "$1")\", not \"$2\""
}

row() { screen_text | sed -n "$(( $1 + 1 ))p" | sed 's/[[:space:]]*$//'; }
# The row with its attributes as tmux writes them (SGR sequences).
row_with_attributes() { tm capture-pane -p -e -t kz | sed -n "$(( $1 + 1 ))p"; }
# The row (3 to 23) of kz's list that holds the selection, or nothing: in
# a terminal the selection is a bar of reverse video (the PC's is bright).
bright_row() {
    for r in $(seq 3 23); do
        row_with_attributes "$r" | grep -q $'\e\\[7m' && { echo "$r"; return; }
    done
}
bright_row_is() { [ "$(bright_row)" = "$1" ]; }
wait_for_bright_row() {
    poll_until bright_row_is "$1" || fail "the selection is on row $(bright_row), not $1"
}

# The tour's tests run kz_stepped_clock, whose clock moves only on the
# commands appended to CLOCK_STEPS (see stepped_clock_main.cpp); pass
# KZ_CLOCK_STEPS="$CLOCK_STEPS" to start_pane. While its clock stands
# still, kz titles the pane "kz-clock DONE READ WAITING", after the frame it
# has shown: once the title shows, the pane shows what kz drew.
CLOCK_STEPS=$WORK/clock-steps
CLOCK_SENT=0
clock_title() { pane_format '#{pane_title}'; }
# clock_state: "READ WAITING" once kz has done every command sent, else nothing.
clock_state() {
    local t
    t=$(clock_title)
    [[ "$t" == "kz-clock $CLOCK_SENT "* ]] && echo "${t#"kz-clock $CLOCK_SENT "}"
}
clock_done() { [ -n "$(clock_state)" ]; }
# clock_wait: polls until kz has done every command sent and stands still.
clock_wait() { poll_until clock_done || fail "kz's clock did not stand still after command $CLOCK_SENT"; }
# clock_step COMMAND: "screen" or "ticks N", and waits until it is done.
clock_step() {
    echo "$*" >> "$CLOCK_STEPS"
    CLOCK_SENT=$((CLOCK_SENT + 1))
    clock_wait
}
# clock_until [-n SCREENS] COMMAND [ARGUMENTS ...]: moves the clock on a
# screen at a time until COMMAND succeeds on what the pane shows, for at
# most SCREENS screens (3000 unless set).
clock_until() {
    local screens=3000 i
    if [ "$1" = "-n" ]; then screens=$2; shift 2; fi
    clock_wait
    for ((i = 0; i < screens; i++)); do
        "$@" && return 0
        clock_step screen
    done
    "$@"
}
# clock_keys KEY ...: sends the keys while the clock stands still and waits
# until kz has read them and every key typed, and stands still again. Keys
# that kz holds while it waits for ticks of its own (a flash on the screen)
# are given ticks one at a time until it reads them.
clock_keys() {
    clock_wait
    local before state
    before=$(clock_state)
    before=${before% *}
    keys_read "$@"
    local deadline=$((SECONDS + WAIT_SECONDS))
    while state=$(clock_state); [ -z "$state" ] || (( ${state% *} <= before || ${state#* } > 0 )); do
        ((SECONDS < deadline)) || fail "kz did not read the keys $*"
        if [ -n "$state" ] && (( ${state#* } > 0 )); then clock_step ticks 1; else sleep 0.05; fi
    done
}

pane_format() { tm display -p -t kz "$1"; }
# The program that the pane's shell runs.
program_pid() { pgrep -P "$(pane_format '#{pane_pid}')" || fail "the program is not running"; }
keys() { tm send-keys -t kz "$@"; }

# Bytes the program has read, and bytes its terminal holds unread.
read_bytes() { awk '/^rchar/ { print $2 }' "/proc/$(program_pid)/io"; }
unread_bytes() {
    python3 -c 'import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
print(struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0])' "/proc/$(program_pid)/fd/0"
}
key_taken() { (( $(read_bytes) > $1 )) && (( $(unread_bytes) == 0 )); }
# keys_read KEY ...: sends the keys and waits until the program has read
# them from its terminal, whatever it then does with them.
keys_read() {
    local before
    before=$(read_bytes)
    keys "$@"
    poll_until key_taken "$before" || fail "the program did not read the keys $*"
}

# The program ended with STATUS and the terminal is as it was before: echo and
# canonical input on, the normal screen shown, the cursor visible.
expect_restored() {
    local status=$1
    wait_for "icanon"
    screen_text | grep -qx "EXIT=$status" || fail "the exit status is not $status"
    local modes
    modes=$(screen_text | grep -A1 -x "EXIT=$status" | tail -1)
    [ "$modes" = "icanon echo" ] || fail "the terminal modes are \"$modes\", not echo and canonical input"
    [ "$(pane_format '#{alternate_on}')" = 0 ] || fail "the alternate screen is still on"
    [ "$(pane_format '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden"
}
