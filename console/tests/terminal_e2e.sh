#!/usr/bin/env bash
# The terminal device in a real terminal: what capture-pane shows, and the
# terminal settings restored after a normal end and after SIGTERM.
demo=$1
. "$(dirname "$0")/../../tools/tmux_harness.sh"

tmux_start "$demo"
tmux_wait_for "CONSOLE DEMONSTRATION" || fail "no demo screen"
screen=$(tmux_screen)
echo "$screen" | sed -n 2p | grep -qF "    ╔══════" || fail "box top not at row 2, column 5"
echo "$screen" | sed -n 4p | grep -qF "    ║  CONSOLE DEMONSTRATION █·■" || fail "glyphs"
echo "$screen" | sed -n 14p | grep -qF "    1.0000" || fail "number form"
attributes=$(tmux_screen -e)
echo "$attributes" | grep -qF $'\e[5m<<BLINK>>' || echo "$attributes" | grep -q $'\e\\[[0-9;]*5[0-9;]*m<<BLINK>>' || fail "blink"
echo "$attributes" | grep -q $'\e\\[[0-9;]*34[0-9;]*m 1 ' || fail "PC colour 1 is blue"
tmux_keys x
tmux_wait_end || fail "no end"
[ "$TMUX_STATUS" = 0 ] || fail "status $TMUX_STATUS"
tmux_stty_restored || fail "terminal not restored after a normal end"
tmux_stop

TMUX_SOCKET="e2e-$$-b"; TMUX_DIR=$(mktemp -d)
tmux_start "$demo" lines
tmux_wait_for ">" || fail "no prompt"
tmux_keys "hello wrld" Left Left Left o Enter
tmux_wait_for "[hello world]" || fail "line editor"
tmux_keys "abc" C-c
tmux_wait_for "abc^C" || fail "Ctrl-C abandons the line"
pkill -TERM -f -- "$demo lines"
tmux_wait_end || fail "no end after SIGTERM"
[ "$TMUX_STATUS" = 143 ] || fail "status after SIGTERM: $TMUX_STATUS"
tmux_stty_restored || fail "terminal not restored after SIGTERM"
echo "terminal e2e: ok"
