#!/bin/bash
# The real program on a terminal (tmux, 80x25): the title viewer, the
# demonstration skipped by a key, training with its panels, the key help at
# first and in a pause, space to pause and resume, a key to the information
# screen and a further key to the end; Ctrl-C as a quitting key; signals; a
# small terminal; the monochrome start under NO_COLOR; --pace; a copy of the
# program without its viewer, which never runs another `view`; the notice
# when stdout is not a terminal. The terminal is restored every time.
binary=$1
source "$(dirname "$0")/../../tools/tmux_harness.sh"

row() { tmux_screen | sed -n "$1p"; }
# The training cycle as a number (the digits of its field).
cycle() { row 19 | sed 's/.*training cycle ■ *\([0-9]*\).*/\1/'; }
cycle_above() { [ "$(cycle)" -gt "$1" ]; }
key_help_shown() { row 16 | grep -qF "<< TOGGLE [SPACEBAR] TO PAUSE.   PRESS ANY OTHER KEY TO QUIT. >>"; }
key_help_blank() { row 16 | grep -q '^ *$'; }

skip_title() {
    tmux_wait_for "S Y N A P T R I X" || fail "no title viewer"
    tmux_keys t
}

# Typed text stays in the terminal until a key read takes it.
skip_to_training() {
    tmux_wait_for "THE RELATIONSHIP BETWEEN THE SCANNER AND THE INPUT NEURONS" || fail "no demonstration"
    tmux_keys x
    tmux_wait_for "training cycle" || fail "no training screen"
}

quit_through_information() {
    tmux_keys "$1"
    tmux_wait_for "GLYPHRON NEURAL NETWORK" || fail "no information screen after $1"
    tmux_keys k
    tmux_wait_end || fail "no end after the information screen"
    [ "$TMUX_STATUS" = 0 ] || fail "exit status $TMUX_STATUS"
    tmux_fully_restored || fail "terminal not restored"
}

# Colour: the viewer first, then the demonstration and training. What the
# pane is sent is kept, to see that the shell's screen never shows between
# the viewer and training (no switch back from the alternate screen).
gate=$TMUX_DIR/go
tmux_start bash -c 'while [ ! -e "$1" ]; do sleep 0.02; done; exec "$2"' gate "$gate" "$binary"
tmux_cmd pipe-pane -o "cat >> '$TMUX_DIR/sent'"
touch "$gate"
tmux_wait_for "S Y N A P T R I X" || fail "no title viewer"
tmux_screen | grep -qF "█████ █     █   █ █████" || fail "no big letters in the title"
tmux_keys t
skip_to_training
key_help_shown || fail "no key help at the start"
screen=$(tmux_screen)
echo "$screen" | sed -n 2p | grep -qx "                  SYNAPTRIX GLYPHRON" || fail "title row"
echo "$screen" | sed -n 13p | grep -qF "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" || fail "labels"
echo "$screen" | sed -n 9p | grep -qF "PATTERN  1234567890123456789012345" || fail "input numbers"
echo "$screen" | sed -n 21p | grep -qF "input neurons ■ 25 + 1 bias" || fail "figures panel"
tmux_until bash -c "tmux -L $TMUX_SOCKET capture-pane -p | sed -n 20p | grep -qE 'connections/sec ■ [0-9]{4,}'" ||
    fail "no connection rate"
tmux_screen | sed -n 22p | grep -qE "average error ■ [01]\.[0-9]{4}" || fail "statistics panel"
tmux_screen -e | grep -q $'\e\\[[0-9;]*44[;m]' || fail "no blue background"
grep -qF $'\e[?1049l' "$TMUX_DIR/sent" && fail "the shell's screen showed between the viewer and training"
first=$(cycle)
tmux_until cycle_above "$first" || fail "training does not advance"
# The key help goes after the first 4 seconds, and comes back in a pause.
tmux_until key_help_blank || fail "the key help stays"
tmux_keys Space
tmux_until key_help_shown || fail "no key help in the pause"
paused=$(cycle)
sleep 0.3
[ "$(cycle)" = "$paused" ] || fail "space does not pause"
tmux_keys Space
tmux_until cycle_above "$paused" || fail "space does not resume"
tmux_until key_help_blank || fail "the key help stays after the pause"
quit_through_information q

# Ctrl-C while training is a quitting key like any other.
tmux_new
tmux_start "$binary"
skip_title
skip_to_training
quit_through_information C-c

# SIGTERM and SIGHUP while training restore the terminal and end the program.
for sig in TERM HUP; do
    tmux_new
    tmux_start "$binary"
    skip_title
    skip_to_training
    program=$(tmux_program_pid)
    [ -n "$program" ] || fail "no glyphron process"
    kill "-$sig" "$program"
    tmux_wait_end || fail "no end after SIG$sig"
    tmux_fully_restored || fail "terminal not restored after SIG$sig"
done

# A terminal smaller than 80x25 gets a notice until it is resized.
tmux_new
TMUX_WIDTH=70 TMUX_HEIGHT=20 tmux_start "$binary"
tmux_wait_for "too small" || fail "no notice on a small terminal"
tmux_cmd resize-window -x 80 -y 25
skip_title
skip_to_training
quit_through_information q

# Monochrome: the information screen first, no colour, then training.
tmux_new
TMUX_ENV="-e NO_COLOR=1" tmux_start "$binary"
tmux_wait_for "GLYPHRON NEURAL NETWORK" || fail "no information screen at the start"
tmux_screen | grep -qF "S Y N A P T R I X" && fail "the viewer ran on a monochrome display"
tmux_keys m
skip_to_training
tmux_screen -e | grep -q $'\e\\[[0-9;]*4[0-7][;m]' && fail "colour on a monochrome display"
quit_through_information q

# At a pace of one cycle a second every glyph is seen, and the rate is that
# of the pace.
tmux_new
tmux_start "$binary" --pace 1
skip_title
skip_to_training
# Several glyphs, one after another, while the first cycle takes its second.
seen=$(for i in 1 2 3 4 5 6; do
    tmux_screen | sed -n '18,19p' | tr '\n' ' ' | grep -F "training cycle ■ 1 " |
        sed 's/.*pattern number ■ *\([0-9]*\).*/\1/'
    sleep 0.1
done | sort -u | wc -l)
[ "$seen" -ge 3 ] || fail "at --pace 1 the first cycle showed $seen glyphs"
tmux_until bash -c "tmux -L $TMUX_SOCKET capture-pane -p | sed -n 20p | grep -qE 'connections/sec ■ (69|70|71)[0-9]{3} '" ||
    fail "the rate is not that of one cycle a second"
quit_through_information q

# A copy of the program has no viewer beside it: the title is skipped, and
# a `view` first on the PATH, or one in the current directory with an empty
# PATH, never runs.
copy=$(mktemp -d)
trap 'tmux_stop; rm -rf "$copy"' EXIT
cp "$binary" "$copy/glyphron"
mkdir "$copy/bin"
printf '#!/bin/sh\ntouch "%s/view ran"\nexec sleep 5\n' "$copy" > "$copy/bin/view"
chmod +x "$copy/bin/view"
for path in "$copy/bin:$PATH" ""; do
    tmux_new
    tmux_start env -C "$copy/bin" PATH="$path" "$copy/glyphron"
    skip_to_training
    quit_through_information q
    [ -e "$copy/view ran" ] && fail "a stranger's view ran (PATH '$path')"
done

# Not a terminal: one line, status 1.
message=$("$binary" 2>&1 > /dev/null)
status=$?
[ "$status" = 1 ] || fail "status $status when stdout is not a terminal"
[ "$message" = "glyphron needs a terminal of at least 80 columns and 25 rows." ] || fail "message: $message"

# Keys from a pipe cannot drive the screen: refused the same way, the
# terminal untouched.
tmux_new
tmux_start sh -c "'$binary' < /dev/null 2> '$TMUX_DIR/message'"
tmux_wait_end
[ "$TMUX_STATUS" = 1 ] || fail "status $TMUX_STATUS when stdin is not a terminal"
[ "$(cat "$TMUX_DIR/message")" = "glyphron needs a terminal of at least 80 columns and 25 rows." ] ||
    fail "message with stdin not a terminal: $(cat "$TMUX_DIR/message")"
tmux_fully_restored || fail "terminal not restored after refusing a piped stdin"
echo "glyphron terminal test passed"
