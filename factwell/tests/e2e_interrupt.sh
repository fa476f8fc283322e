#!/usr/bin/env bash
# Ctrl-C abandons the line being typed and never ends the program; Ctrl-D on
# an empty line is the end of input, which acts as an exit word: the guard
# still asks, and the terminal is restored.
factwell=$1
. "$(dirname "$0")/../../tools/tmux_harness.sh"
work=$(mktemp -d)
trap 'tmux_stop; rm -rf "$work"' EXIT
cd "$work"

tmux_start "$factwell"
tmux_wait_for ">>>" || fail "no prompt"
tmux_keys "MARY IS SMALL" Enter
tmux_wait_for "DATA ACCEPTED." || fail "statement not accepted"
tmux_keys "LOST LINE" C-c
tmux_wait_rows ">>> LOST LINE^C" ">>>" || fail "Ctrl-C did not abandon the line"
tmux_keys "WHO IS SMALL?" Enter
tmux_wait_rows ">>> WHO IS SMALL?" "MARY IS SMALL" || fail "program gone after Ctrl-C"
tmux_keys "LIST" Enter
tmux_wait_for "HARD COPY (Y/N)?" || fail "no hard copy question"
# Ctrl-C at a yes/no question is a wrong key; the listing shows that the
# abandoned line was not stored.
tmux_keys C-c N
tmux_wait_rows "HARD COPY (Y/N)? N" "MARY IS SMALL" ">>>" || fail "Ctrl-C at a yes/no question, or the abandoned line was stored"

tmux_keys C-d
tmux_wait_for "DATA HAS BEEN MODIFIED SINCE LAST SAVE. SAVE DATA (Y/N)?" || fail "no guard at the end of input"
tmux_keys n
tmux_wait_end || fail "the end of input did not end the program"
[ "$TMUX_STATUS" = 0 ] || fail "exit status $TMUX_STATUS"
tmux_fully_restored || fail "terminal not restored"
echo "factwell e2e interrupt: ok"
