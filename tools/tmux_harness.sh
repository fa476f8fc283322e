# Helpers for end-to-end tests in tmux, sourced by the test scripts.
#   tmux_start CMD...   starts CMD in a new 80x25 session of a private server,
#                       from a shell that records `stty -g` before and after
#   tmux_keys KEYS...   types keys (tmux send-keys names)
#   tmux_screen [-e]    prints the screen (-e: with attributes)
#   tmux_wait_for TEXT  waits until TEXT shows (up to about 10 s)
#   tmux_wait_end       waits for CMD to end; sets TMUX_STATUS
#   tmux_stty_restored  true when the terminal settings match those before
#   tmux_stop           ends the private server (also done at exit)
#   tmux_new            a fresh server for the next case
#   tmux_tty            the terminal device of the pane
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
fail() { echo "FAIL: $*" >&2; exit 1; }
