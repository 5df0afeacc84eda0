# A copy that a signal ends (SIGTERM, as a shutdown sends) leaves no part
# of a file it was making: neither a new file nor the scratch file a
# Replace writes beside the old one, which stays whole.
source "$(dirname "$0")/tmux_lib.sh"

SOURCE_BYTES=400000000
mkdir -p "$WORK/c"
head -c "$SOURCE_BYTES" /dev/zero | tr '\0' a > "$WORK/c/BIG.TXT"
printf 'old text\r\n' > "$WORK/c/OLD.TXT"

# ended_while_written DESTINATION ANSWER FILE_WRITTEN (the host name kz
# gives it, in lower case)
ended_while_written() {
    start_pane "$WORK/c" -- "$KZ"
    wait_for "Number of Files"
    keys f BIG.TXT Enter
    wait_for_bright_row 3
    keys c
    wait_for "Destination Filename :"
    keys "$1" Enter
    [ -n "$2" ] && { wait_for "Destination File Exists"; keys "$2"; }
    poll_until test -s "$WORK/c/$3" || fail "$3 was not written"
    local pid
    pid=$(program_pid)
    kill -STOP "$pid"
    local written
    written=$(stat -c %s "$WORK/c/$3" 2>/dev/null || echo 0)
    kill -TERM "$pid"
    kill -CONT "$pid"
    wait_for "EXIT="
    if [ "$written" = "$SOURCE_BYTES" ] || [ "$written" = 0 ]; then
        echo "SKIP: the copy ended before the signal came"
        exit 77
    fi
    [ -e "$WORK/c/$3" ] && fail "the unfinished $3 of $written bytes was left"
    [ "$(cat "$WORK/c/OLD.TXT")" = $'old text\r' ] || fail "OLD.TXT changed"
    [ "$(stat -c %s "$WORK/c/BIG.TXT")" = "$SOURCE_BYTES" ] || fail "BIG.TXT changed"
}

ended_while_written NEW.TXT "" new.txt
ended_while_written OLD.TXT r '#$&0000.tm'
[ "$(ls "$WORK/c" | tr '\n' ' ')" = "BIG.TXT OLD.TXT " ] || fail "files came or went: $(ls "$WORK/c")"
echo "PASS"
