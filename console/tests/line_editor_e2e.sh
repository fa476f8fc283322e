#!/usr/bin/env bash
# The line editor in a real terminal: the keys as tmux sends them, broken
# sequences, the marks on a line longer than the row, and the scrollback
# after Enter.
demo=$1
. "$(dirname "$0")/../../tools/tmux_harness.sh"

tmux_start "$demo" lines
tmux_wait_for ">" || fail "no prompt"

# Word moves and deletes, as the terminal encodes them (ESC b, ESC [1;5D, ...)
tmux_keys "one two three" M-b M-b C-Left X C-Right M-d C-Right M-f "!" Enter
tmux_wait_for "[Xone three!]" || fail "word moves"
tmux_keys "alpha beta" M-BSpace Enter
tmux_wait_for "[alpha ]" || fail "Alt-Backspace"

# Ctrl-R finds the line; an editing key takes it
tmux_keys C-r "alp"
tmux_wait_for "(reverse-i-search)\`alp': alpha" || fail "no search prompt"
tmux_keys C-e "ha" Enter
tmux_wait_for "[alpha ha]" || fail "search"

# A sequence cut off, and one with a huge parameter, leave nothing behind
tmux_keys a
tmux_keys -l $'\e[1;5'
sleep 0.3  # longer than the wait for the rest of a sequence
tmux_keys -l $'b\e[99999999999Ac'
tmux_keys Enter
tmux_wait_for "[abc]" || fail "broken sequences"

# A line longer than the row: marks where it is cut, written out whole
long=$(printf 'WORD%03d ' $(seq 1 40))
long=${long% }
tmux_keys "$long"
tmux_wait_for "> <" || fail "no mark on the left"
tmux_keys Home
tmux_wait_for "WORD009 WORD>" || fail "no mark on the right"
tmux_keys Enter
tmux_wait_for "[WORD001" || fail "no echo of the long line"
tmux_screen -J -S - | grep -qxF "> $long" || { tmux_screen -J -S - >&2; fail "the scrollback does not hold the line whole"; }

tmux_keys Enter
tmux_wait_end || fail "no end"
tmux_fully_restored || fail "terminal not restored"
echo "line editor e2e: ok"
