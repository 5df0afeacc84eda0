# Ctrl+Z and fg from a shell with job control, in the list, the viewer,
# help and a prompt: the shell gets its screen while kz is stopped, and fg
# brings every cell, attribute and the cursor back as they were; a terminal
# resized meanwhile gets the screen laid out for its new size.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c"
for i in $(seq 0 99); do printf 'line %d\r\n' "$i"; done > "$WORK/c/TEXT.TXT"

# An interactive shell in the pane, so that kz is a job it can stop and resume.
printf 'PS1="$ "\ntrap : INT\n' > "$WORK/rc"
tm kill-server 2>/dev/null
tm new-session -d -s kz -x 80 -y 25 -e LANG=C.UTF-8 "bash --rcfile $WORK/rc --noprofile -i" ||
    fail "tmux cannot start a session"
keys "cd '$WORK/c' && $(printf '%q' "$KZ")" Enter
wait_for "Number of Files"

whole_screen() { tm capture-pane -e -p -t kz; pane_format '#{cursor_x},#{cursor_y},#{cursor_flag}'; }

# stop_and_resume WHAT: the screen after fg is the one before Ctrl+Z.
stop_and_resume() {
    local before
    # Taken once the screen has settled: a frame may reach tmux in pieces.
    before=$(whole_screen)
    for ((i = 0; i < 20; i++)); do
        sleep 0.1
        [ "$(whole_screen)" = "$before" ] && break
        before=$(whole_screen)
    done
    keys C-z
    wait_for "Stopped"
    keys "clear; fg" Enter
    screen_is() { [ "$(whole_screen)" = "$before" ]; }
    poll_until screen_is && return 0
    fail "$1: the screen after fg is not the one before Ctrl+Z"
}

stop_and_resume "the list"
keys v
wait_for_row 1 "line 0"
keys PgDn Down
wait_for_row 1 "line 24"
stop_and_resume "the viewer"
keys h
wait_for "Press ESC when you are done with the Help Screen"
stop_and_resume "help"
keys Escape
wait_for_row 1 "line 24"
keys C-z
wait_for "Stopped"
tm resize-window -t kz -x 100 -y 30
keys "clear; fg" Enter
wait_for_row 29 "$(printf 'F1 Fwd Srch  F2 Bkwd Srch  F3 Sel Blk  F5 Quit        Line = %5d  Col = %5d' 24 0)"
wait_for_row 28 "line 51"

keys l
wait_for "Absolute Line Number :"
keys 4
wait_for "Absolute Line Number : 4"
stop_and_resume "a prompt"

# A print job that waits for a printer that never reads: fg brings the
# screen back while it still waits, and Esc then stops the job.
NEVER_READS=$WORK/never-reads
printf '#!/bin/sh\necho $$ > "%s"\nexec sleep 100000\n' "$WORK/printer-pid" > "$NEVER_READS"
chmod +x "$NEVER_READS"
keys Enter
wait_for "F1 Fwd Srch"
keys F5
wait_for "Number of Files"
keys q
for ((i = 0; i < 200; i++)); do screen_text | grep -q "Number of Files" || break; sleep 0.05; done
screen_text | grep -q "Number of Files" && fail "q did not end kz"
keys "clear; KZ_PRINTER=$(printf '%q' "$NEVER_READS") $(printf '%q' "$KZ")" Enter
wait_for "Number of Files"
keys c
wait_for "Destination Filename :"
keys PRN Enter
for ((i = 0; i < 200; i++)); do [ -s "$WORK/printer-pid" ] && break; sleep 0.05; done
[ -s "$WORK/printer-pid" ] || fail "the printer command never started"
wait_for "Destination Filename : PRN"
stop_and_resume "a print job's wait"
keys Escape
wait_for "Error in Writing File.  Press ESC :"
echo "PASS"
