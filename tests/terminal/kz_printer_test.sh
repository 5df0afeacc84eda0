# Printers that fail a copy to PRN in the terminal without ending or holding
# kz: a named pipe whose reader quits in the middle of the job (no SIGPIPE,
# "Error in Writing File"), a command that never takes its job (the screen
# follows a resize while it waits; Esc or F5 stops it; left alone it times
# out), and kz ended by a signal while a job waits. No printer command is
# left running afterwards. The fourth argument is kz on a fast clock, on
# which the printer's time-out comes five times as soon.
source "$(dirname "$0")/tmux_lib.sh"
FAST_KZ=$4

mkdir -p "$WORK/c"
printf 'Dear Sir,\r\nThe office moves in April.\r\n' > "$WORK/c/LETTER.TXT"
# More than a pipe holds, so that the reader quits in the middle of the job.
for i in $(seq 0 29999); do printf 'line %d of the report\r\n' "$i"; done > "$WORK/c/REPORT.TXT"

# The printer command records its process, so that the script can see it end.
NEVER_READS=$WORK/never-reads
printf '#!/bin/sh\necho $$ > "%s"\nexec sleep 100000\n' "$WORK/printer-pid" > "$NEVER_READS"
chmod +x "$NEVER_READS"

# copy_to_prn ENTRY: the selection moves to the entry (LETTER is first,
# REPORT second) and is copied to PRN.
copy_to_prn() {
    wait_for "Number of Files"
    [ "$1" = REPORT ] && keys Down
    keys c
    wait_for "Destination Filename :"
    keys PRN Enter
}

# The printer's process, once its job has started, has stopped running
# afterwards (kz waited for it, or whoever adopted it after kz ended did).
printer_started() { [ -s "$WORK/printer-pid" ]; }
process_gone() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
    [ -z "$state" ] || [ "$state" = Z ]
}
printer_ended() {
    local pid
    poll_until printer_started
    pid=$(cat "$WORK/printer-pid" 2>/dev/null) || fail "the printer command never started"
    poll_until process_gone "$pid" || fail "the printer command $pid still runs"
    rm -f "$WORK/printer-pid"
}

expect_write_failed() {
    wait_for "Error in Writing File.  Press ESC :" "${1:-10}"
    keys Escape
    wait_for "F1 First File  F2 Last File  F5 Quit"
    wait_for "KZ : reName, Delete, Copy, View, Find, Read Dir, Help, Quit []"
}

# A named pipe whose reader takes ten bytes and quits.
mkfifo "$WORK/fifo"
head -c 10 < "$WORK/fifo" > "$WORK/head-took" &
READER=$!
start_pane "$WORK/c" "KZ_PRINTER=$WORK/fifo" -- "$KZ"
copy_to_prn REPORT
expect_write_failed
wait "$READER"
[ "$(cat "$WORK/head-took")" = "line 0 of " ] || fail "the reader did not get the job's first bytes"
keys q
expect_restored 0

# A command that never reads: the wait follows resizes, and Esc or F5 ends
# it long before the time-out on kz's real clock.
for stop in Escape F5; do
    start_pane "$WORK/c" "KZ_PRINTER=$NEVER_READS" -- "$KZ"
    copy_to_prn LETTER
    poll_until printer_started || fail "the printer command never started"
    tm resize-window -t kz -x 80 -y 20
    wait_for "kz needs a terminal of at least 80 columns by 24 rows."
    tm resize-window -t kz -x 80 -y 25
    wait_for "LETTER   TXT"
    wait_for "Destination Filename : PRN"
    keys "$stop"
    expect_write_failed 5
    printer_ended
    keys q
    expect_restored 0
done

# Left alone, a job that nothing takes times out: a command that never reads
# a job larger than a pipe, and one that holds a small job for ever.
for printer in "yes" "$NEVER_READS"; do
    start_pane "$WORK/c" "KZ_PRINTER=$printer" -- "$FAST_KZ"
    if [ "$printer" = yes ]; then copy_to_prn REPORT; else copy_to_prn LETTER; fi
    expect_write_failed 60
    [ "$printer" = yes ] || printer_ended
    keys q
    expect_restored 0
done

# kz ended by a signal while its job waits takes the printer command along.
start_pane "$WORK/c" "KZ_PRINTER=$NEVER_READS" -- "$KZ"
copy_to_prn LETTER
poll_until printer_started || fail "the printer command never started"
kill -TERM "$(program_pid)"
expect_restored 143
printer_ended

[ "$(ls "$WORK/c")" = "$(printf 'LETTER.TXT\nREPORT.TXT')" ] || fail "the folder changed"
echo "PASS"
