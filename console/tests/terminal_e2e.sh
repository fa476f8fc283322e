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

# Ctrl-Z in a shell with job control: the terminal is the user's while the
# program is stopped; after fg, raw mode and the screen come back.
tmux_new
tmux_cmd -f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 -e TERM=xterm-256color "env PS1='$ ' bash --norc -i"
sleep 0.3
tmux_keys "stty -g > $TMUX_DIR/before; $demo; stty -g > $TMUX_DIR/stopped" Enter
tmux_wait_for "CONSOLE DEMONSTRATION" || fail "no demo screen"
tmux_keys C-z
tmux_wait_for "Stopped" || fail "Ctrl-Z did not suspend"
sleep 0.2
cmp -s "$TMUX_DIR/before" "$TMUX_DIR/stopped" || fail "terminal not restored while suspended"
tmux_keys "fg" Enter
tmux_wait_for "CONSOLE DEMONSTRATION" || fail "no redraw on resume"
tmux_keys x
sleep 0.3
tmux_keys "stty -g > $TMUX_DIR/after" Enter
sleep 0.3
cmp -s "$TMUX_DIR/before" "$TMUX_DIR/after" || fail "terminal not restored after suspend and resume"

# Too small: a notice until the terminal is large enough.
tmux_new
TMUX_WIDTH=60 TMUX_HEIGHT=20 tmux_start "$demo"
tmux_wait_for "too small" || fail "no notice on a small terminal"
tmux_cmd resize-window -x 80 -y 25
tmux_wait_for "CONSOLE DEMONSTRATION" || fail "no redraw after resize"
tmux_keys x
tmux_wait_end || fail "no end after resize"

# Signals that end the program restore the terminal and end it by that signal.
for sig in TERM HUP INT; do
    tmux_new
    tmux_start "$demo" lines
    tmux_wait_for ">" || fail "no prompt"
    [ "$sig" = TERM ] && {
        tmux_keys "hello wrld" Left Left Left o Enter
        tmux_wait_for "[hello world]" || fail "line editor"
        tmux_keys "abc" C-c
        tmux_wait_for "abc^C" || fail "Ctrl-C abandons the line"
    }
    # The demo is the only child of the pane's shell.
    kill "-$sig" "$(pgrep -P "$(tmux_cmd display-message -p '#{pane_pid}')")"
    tmux_wait_end || fail "no end after SIG$sig"
    expected=$((128 + $(kill -l "$sig")))
    [ "$TMUX_STATUS" = "$expected" ] || fail "status after SIG$sig: $TMUX_STATUS"
    tmux_stty_restored || fail "terminal not restored after SIG$sig"
done
echo "terminal e2e: ok"
