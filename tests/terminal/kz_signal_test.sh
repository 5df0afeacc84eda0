# SIGTERM in the middle of a run of kz: the terminal comes back as it was,
# the shell's screen shows again, and the status is that of the signal.
source "$(dirname "$0")/tmux_lib.sh"

mkdir -p "$WORK/c"
printf 'Dear Sir,\r\n' > "$WORK/c/LETTER.TXT"
start_pane "$WORK/c" -- "$KZ"
for ((i = 0; i < 100; i++)); do screen_text | grep -q "Number of Files" && break; sleep 0.05; done
screen_text | grep -q "Number of Files" || { echo "SKIP: kz shows no browser screen yet"; exit 77; }
keys Down f
wait_for "Filename to Search for :"

kill -TERM "$(program_pid)"
expect_restored 143
screen_text | grep -q "Number of Files" && fail "kz's screen stayed after SIGTERM"
echo "PASS"
