#!/usr/bin/env bash
# The terminal device in a real terminal: what capture-pane shows, and the
# terminal restored whole (termios, cursor, screen, autowrap, colours) after a
# normal end, a suspend and resume, a too-small terminal and every signal
# whose default action ends the process.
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
[ "$(tmux_cmd display-message -p '#{cursor_flag} #{alternate_on} #{wrap_flag}')" = "0 1 0" ] ||
    fail "full screen: cursor hidden, alternate screen, no autowrap"
tmux_keys x
tmux_wait_end || fail "no end"
[ "$TMUX_STATUS" = 0 ] || fail "status $TMUX_STATUS"
tmux_fully_restored || fail "terminal not restored after a normal end"

# Where the locale is not UTF-8, ASCII stand-ins that tell the glyphs apart.
tmux_new
TMUX_ENV="-e LANG=C" tmux_start "$demo"
tmux_wait_for "CONSOLE DEMONSTRATION" || fail "no demo screen in the C locale"
tmux_screen | sed -n 2p | grep -qF "    +------" || fail "box top in ASCII"
tmux_screen | sed -n 4p | grep -qF "    |  CONSOLE DEMONSTRATION #.*" || fail "block, dot and square as ASCII"
tmux_keys x
tmux_wait_end || fail "no end in the C locale"

# Keys typed before the program started reach its first prompt: raw mode is
# entered without flushing the input.
tmux_new
mkfifo "$TMUX_DIR/go"
tmux_start bash -c "echo waiting; read -r _ < $TMUX_DIR/go; exec $demo lines"
tmux_wait_for "waiting" || fail "no start"
tmux_keys "typed ahead" Enter
tmux_wait_for "typed ahead" || fail "no echo of the typed-ahead line"
echo > "$TMUX_DIR/go"
tmux_wait_for "[typed ahead]" || fail "typed-ahead keys lost"
tmux_keys Enter
tmux_wait_end || fail "no end after the typed-ahead line"
tmux_fully_restored || fail "terminal not restored after the line demo"

# Ctrl-Z from inside a wrapper script stops the whole job, so the shell gets
# the terminal back; fg resumes both, raw mode and the screen come back.
stopped_job() {
    tmux_shell
    tmux_keys "stty -g > $TMUX_DIR/stty.before; bash -c '$1; echo back'; stty -g > $TMUX_DIR/stty.stopped" Enter
}
screen_has_line() { tmux_screen | grep -qxF -- "$1"; }
for style in full line; do
    # (The command line holds "> " too: the line demo's prompt is a line of its own.)
    if [ $style = full ]; then
        stopped_job "$demo"
        tmux_wait_for "CONSOLE DEMONSTRATION" || fail "$style: no demo"
    else
        stopped_job "$demo lines"
        tmux_until screen_has_line ">" || fail "$style: no demo"
    fi
    # The line shows before Ctrl-Z, so that its redraw on resume is a second one.
    if [ $style = line ]; then
        tmux_keys "ab"
        tmux_until screen_has_line "> ab" || fail "$style: the typed line does not show"
    fi
    tmux_keys C-z
    tmux_wait_for "Stopped" || fail "$style: Ctrl-Z did not stop the job"
    tmux_until test -s "$TMUX_DIR/stty.stopped" || fail "$style: the shell did not get the terminal back"
    cmp -s "$TMUX_DIR/stty.before" "$TMUX_DIR/stty.stopped" || fail "$style: terminal not restored while stopped"
    tmux_keys "fg" Enter
    if [ $style = full ]; then
        tmux_wait_for "CONSOLE DEMONSTRATION" || fail "no redraw on resume"
        tmux_keys x
    else
        tmux_until sh -c "tmux -L $TMUX_SOCKET capture-pane -p | grep -c '^> ab\$' | grep -qx 2" ||
            { tmux_screen >&2; fail "the edited line is not shown again on resume"; }
        tmux_keys c Enter
        tmux_wait_for "[abc]" || fail "the line goes on after resume"
        tmux_keys Enter
    fi
    tmux_wait_for "back" || fail "$style: the wrapper did not go on after the program"
    tmux_keys "stty -g > $TMUX_DIR/stty.after" Enter
    tmux_until test -s "$TMUX_DIR/stty.after" || fail "$style: no shell after the end"
    tmux_fully_restored || fail "$style: terminal not restored after suspend and resume"
done

# Too small: a notice, wrapped, with the sizes, and the program waits until
# the terminal is large enough; Ctrl-C ends the wait.
tmux_new
TMUX_WIDTH=60 TMUX_HEIGHT=20 tmux_start "$demo"
tmux_wait_for "too small" || fail "no notice on a small terminal"
tmux_screen | grep -qx "rows, and this one has 60 columns and 20 rows. Make it" || fail "notice not wrapped to 60 columns"
tmux_cmd resize-window -x 40 -y 25
tmux_wait_for "this one has 40" || fail "the notice does not follow the size"
tmux_screen | grep -q "CONSOLE DEMONSTRATION" && fail "the screen drawn on a terminal too small"
tmux_cmd resize-window -x 80 -y 25
tmux_wait_for "CONSOLE DEMONSTRATION" || fail "no redraw after resize"
tmux_keys x
tmux_wait_end || fail "no end after resize"
tmux_fully_restored || fail "terminal not restored after the small-terminal notice"
tmux_new
TMUX_WIDTH=60 TMUX_HEIGHT=20 tmux_start "$demo"
tmux_wait_for "too small" || fail "no notice on a small terminal"
tmux_keys C-c
tmux_wait_end || fail "Ctrl-C does not end the wait for a larger terminal"
tmux_fully_restored || fail "terminal not restored after Ctrl-C at the small-terminal notice"

# Every signal whose default action ends the process restores the terminal
# and then ends it by that signal (the status tells which). The line style
# also shows the line editor and Ctrl-C on the way.
ends_by_signal() {  # style signal
    local args=()
    [ "$1" = line ] && args=(lines)
    tmux_new
    tmux_start bash -c 'ulimit -c 0; exec "$@"' - "$demo" "${args[@]}"
    if [ "$1" = line ]; then
        tmux_wait_for ">" || fail "no prompt"
        if [ "$2" = TERM ]; then
            tmux_keys "hello wrld" Left Left Left o Enter
            tmux_wait_for "[hello world]" || fail "line editor"
            tmux_keys "abc" C-c
            tmux_wait_for "abc^C" || fail "Ctrl-C abandons the line"
        fi
    else
        tmux_wait_for "CONSOLE DEMONSTRATION" || fail "no demo screen"
    fi
    kill -s "$2" "$(tmux_program_pid)"
    tmux_wait_end || fail "$1: no end after SIG$2"
    [ "$TMUX_STATUS" = $((128 + $(kill -l "$2"))) ] || fail "$1: status after SIG$2: $TMUX_STATUS"
    tmux_fully_restored || fail "$1: terminal not restored after SIG$2"
}
for sig in TERM HUP INT; do ends_by_signal line $sig; done
for sig in TERM HUP INT QUIT ABRT SEGV BUS FPE ILL TRAP SYS XCPU USR1 USR2 ALRM VTALRM PROF STKFLT PWR IO RTMIN+1; do
    ends_by_signal full "$sig"
done
echo "terminal e2e: ok"
