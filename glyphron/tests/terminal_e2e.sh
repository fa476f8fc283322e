#!/bin/bash
# The real program on a terminal (tmux, 80x25): the title viewer, the
# demonstration skipped by a key, training with its panels, space to pause
# and resume, a key to the information screen and a further key to the end;
# Ctrl-C as a quitting key; the monochrome start under NO_COLOR; the notice
# when stdout is not a terminal. The terminal settings are restored.
binary=$1
source "$(dirname "$0")/../../tools/tmux_harness.sh"

cycle() { tmux_screen | sed -n 19p | sed 's/.*training cycle ■ *\([0-9]*\).*/\1/'; }

# Typed text stays in the terminal until a key read takes it.
skip_to_training() {
    tmux_wait_for "THE RELATIONSHIP BETWEEN THE SCANNER AND THE INPUT NEURONS" || fail "no demonstration"
    tmux_keys x
    tmux_wait_for "training cycle" || fail "no training screen"
    sleep 0.3
}

quit_through_information() {
    tmux_keys "$1"
    tmux_wait_for "GLYPHRON NEURAL NETWORK" || fail "no information screen after $1"
    tmux_keys k
    tmux_wait_end || fail "no end after the information screen"
    [ "$TMUX_STATUS" = 0 ] || fail "exit status $TMUX_STATUS"
    tmux_fully_restored || fail "terminal not restored"
}

# Colour: the viewer first, then the demonstration and training.
tmux_start "$binary"
tmux_wait_for "S Y N A P T R I X" || fail "no title viewer"
tmux_screen | grep -qF "█████ █     █   █ █████" || fail "no big letters in the title"
tmux_keys t
skip_to_training
screen=$(tmux_screen)
echo "$screen" | sed -n 2p | grep -qx "                  SYNAPTRIX GLYPHRON" || fail "title row"
echo "$screen" | sed -n 13p | grep -qF "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" || fail "labels"
echo "$screen" | sed -n 9p | grep -qF "PATTERN  1234567890123456789012345" || fail "input numbers"
echo "$screen" | sed -n 16p | grep -q '^ *$' || fail "key help still shown after the first cycle"
echo "$screen" | sed -n 20p | grep -qE "connections/sec ■ [0-9]{4,}" || fail "no connection rate"
echo "$screen" | sed -n 21p | grep -qF "input neurons ■ 25 + 1 bias" || fail "figures panel"
echo "$screen" | sed -n 22p | grep -qE "average error ■ [01]\.[0-9]{4}" || fail "statistics panel"
tmux_screen -e | grep -q $'\e\\[[0-9;]*44[;m]' || fail "no blue background"
first=$(cycle)
sleep 0.3
[ "$(cycle)" -gt "$first" ] || fail "training does not advance"

tmux_keys Space
sleep 0.3
paused=$(cycle)
sleep 0.5
[ "$(cycle)" = "$paused" ] || fail "space does not pause"
tmux_keys Space
sleep 0.3
[ "$(cycle)" -gt "$paused" ] || fail "space does not resume"
quit_through_information q

# Ctrl-C while training is a quitting key like any other.
tmux_new
tmux_start "$binary"
tmux_wait_for "S Y N A P T R I X" || fail "no title viewer"
skip_to_training
quit_through_information C-c

# SIGTERM and SIGHUP while training restore the terminal and end the program.
for sig in TERM HUP; do
    tmux_new
    tmux_start "$binary"
    skip_to_training
    program=$(pgrep -P "$(tmux_cmd display-message -p '#{pane_pid}')" -x glyphron)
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

# Not a terminal: one line, status 1.
message=$("$binary" 2>&1 > /dev/null)
status=$?
[ "$status" = 1 ] || fail "status $status when stdout is not a terminal"
[ "$message" = "glyphron needs a terminal of at least 80 columns and 25 rows." ] || fail "message: $message"
echo "glyphron terminal test passed"
