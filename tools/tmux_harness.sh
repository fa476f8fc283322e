# Helpers for end-to-end tests in tmux, sourced by the test scripts.
#   tmux_start CMD...   starts CMD in a new 80x25 session of a private server,
#                       from a shell that records `stty -g` before and after
#   tmux_keys KEYS...   types keys (tmux send-keys names)
#   tmux_screen [-e]    prints the screen (-e: with attributes)
#   tmux_wait_for TEXT  waits until TEXT shows (up to about 10 s)
#   tmux_wait_rows ROW... waits until these whole rows show, one under the
#                       other (up to about 10 s)
#   tmux_wait_end       waits for CMD to end; sets TMUX_STATUS
#   tmux_stty_restored  true when the terminal settings match those before
#   tmux_stop           ends the private server (also done at exit)
#   tmux_new            a fresh server for the next case
#   tmux_tty            the terminal device of the pane
#   tmux_shell          a fresh server whose pane runs an interactive bash
#                       (prompt "$ "), for job control; waits for its prompt
#   tmux_until CMD...   waits until CMD succeeds (up to about 10 s)
#   tmux_program_pid    the pid of CMD (the only child of the pane's shell)
#   tmux_fully_restored true when the terminal is as before CMD: termios,
#                       cursor shown, normal screen, autowrap on, colours reset
# TMUX_WIDTH, TMUX_HEIGHT: the size (80x25); TMUX_ENV: "-e NAME=VALUE" options
set -u
TMUX_SOCKET="e2e-$$-$RANDOM"
TMUX_DIR=$(mktemp -d)
tmux_cmd() { tmux -L "$TMUX_SOCKET" "$@"; }
tmux_stop() { tmux_cmd kill-server 2>/dev/null || true; rm -rf "$TMUX_DIR"; }
trap tmux_stop EXIT

tmux_start() {
    local quoted
    quoted=$(printf '%q ' "$@")
    cat > "$TMUX_DIR/run.sh" <<INNER
stty -g > "$TMUX_DIR/stty.before"
$quoted
echo \$? > "$TMUX_DIR/status"
stty -g > "$TMUX_DIR/stty.after"
exec sleep 600
INNER
    tmux_cmd -f /dev/null new-session -d -x "${TMUX_WIDTH:-80}" -y "${TMUX_HEIGHT:-25}" -e LANG=C.UTF-8 -e TERM=xterm-256color \
        ${TMUX_ENV:-} "bash --norc $TMUX_DIR/run.sh"
    tmux_cmd set-option -g status off >/dev/null
}
tmux_keys() { tmux_cmd send-keys "$@"; }
tmux_screen() { tmux_cmd capture-pane -p "$@"; }
tmux_wait_for() {
    local i
    for i in $(seq 1 100); do
        if tmux_screen | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    echo "did not see: $1" >&2
    tmux_screen >&2
    return 1
}
# True when the screen holds the rows given, one under the other.
tmux_shows_rows() {
    local -a rows
    local i j
    mapfile -t rows < <(tmux_screen)
    for ((i = 0; i + $# <= ${#rows[@]}; i++)); do
        for ((j = 0; j < $#; j++)); do
            [ "${rows[i + j]}" = "${*:j + 1:1}" ] || continue 2
        done
        return 0
    done
    return 1
}
tmux_wait_rows() {
    tmux_until tmux_shows_rows "$@" && return 0
    tmux_screen >&2
    return 1
}
tmux_wait_end() {
    local i
    for i in $(seq 1 100); do
        if [ -s "$TMUX_DIR/stty.after" ]; then TMUX_STATUS=$(cat "$TMUX_DIR/status"); return 0; fi
        sleep 0.1
    done
    echo "the program did not end" >&2
    tmux_screen >&2
    return 1
}
tmux_stty_restored() { cmp -s "$TMUX_DIR/stty.before" "$TMUX_DIR/stty.after"; }
tmux_tty() { tmux_cmd display-message -p "#{pane_tty}"; }
tmux_new() { tmux_stop; TMUX_SOCKET="e2e-$$-$RANDOM"; TMUX_DIR=$(mktemp -d); }
tmux_until() {
    local i
    for i in $(seq 1 100); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    echo "timed out waiting for: $*" >&2
    return 1
}
tmux_shell() {
    tmux_new
    tmux_cmd -f /dev/null new-session -d -x "${TMUX_WIDTH:-80}" -y "${TMUX_HEIGHT:-25}" -e LANG=C.UTF-8 -e TERM=xterm-256color \
        ${TMUX_ENV:-} "env PS1='$ ' bash --norc -i"
    tmux_cmd set-option -g status off >/dev/null
    tmux_wait_for '$'
}
tmux_program_pid() { pgrep -P "$(tmux_cmd display-message -p '#{pane_pid}')" | head -1; }
# The modes tmux keeps for the pane, and a line written to the terminal now
# shows in the default colours (it is captured alone, so its own attributes show).
tmux_fully_restored() {
    tmux_stty_restored || { echo "termios settings differ" >&2; return 1; }
    local modes mark row
    modes=$(tmux_cmd display-message -p '#{cursor_flag} #{alternate_on} #{wrap_flag}')
    [ "$modes" = "1 0 1" ] || { echo "cursor shown, alternate screen, autowrap: $modes, not 1 0 1" >&2; return 1; }
    mark="restored-$RANDOM"
    printf '\r\n%s\r\n' "$mark" > "$(tmux_tty)"
    tmux_wait_for "$mark" >/dev/null || return 1
    row=$(($(tmux_screen | grep -nF "$mark" | tail -1 | cut -d: -f1) - 1))
    [ "$(tmux_screen -e -S "$row" -E "$row")" = "$mark" ] ||
        { echo "colours not reset: $(tmux_screen -e -S "$row" -E "$row" | cat -v)" >&2; return 1; }
}
fail() { echo "FAIL: $*" >&2; exit 1; }
