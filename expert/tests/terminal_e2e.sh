#!/bin/bash
# The real program on a terminal (tmux, 80x25): menu keys, an entry, a query
# with w, Del at the menu, the 79-character limit of a name, x; and the
# terminal settings are as they were before the run.
binary=$1
source "$(dirname "$0")/../../tools/tmux_harness.sh"
work=$(mktemp -d)
trap 'tmux_stop; rm -rf "$work"' EXIT
cd "$work" || exit 1

tmux_start "$binary"
tmux_wait_for "choose one:" || fail "no menu"
tmux_keys e
tmux_wait_for "Object name:" || fail "no entry"
tmux_keys dog Enter barks Enter "has fur" Enter Enter cat Enter meows Enter "has fur" Enter Enter Enter
tmux_keys Q
tmux_wait_for "is/does/has it barks?" || fail "no first question"
tmux_keys n
tmux_wait_for "is/does/has it meows?" || fail "dog not rejected"
tmux_keys y
tmux_wait_for "is/does/has it has fur?" || fail "no question about has fur"
tmux_keys w
tmux_wait_for "dog rejected because barks is not an attribute." || fail "no explanation"
tmux_screen | grep -qx "Trying cat" || fail "no Trying line"
tmux_screen | grep -qx "it is/has/does not:" || fail "no list of answers n"
tmux_keys y
tmux_wait_for "continue? (Y/N):" || fail "cat does not fit"
tmux_screen | grep -qx "cat fits current description" || fail "no fitting line"
tmux_keys n
# Del reports scan code 83, which must not pass for an s.
tmux_keys DC
tmux_wait_for "choose one: choose one:" || fail "Del was not refused"
# The line editor takes no more than a field holds: 79 characters.
zs() { printf 'z%.0s' $(seq "$1"); }
tmux_keys e
tmux_wait_for "Object name:" || fail "no second entry"
tmux_keys "$(zs 85)" Enter Enter Enter s x
tmux_wait_end || fail "x did not end the run"
[ "$TMUX_STATUS" = 0 ] || fail "exit status $TMUX_STATUS"
tmux_fully_restored || fail "terminal settings not restored"
# dog and cat take 8 records; the long name is the ninth.
[ "$(head -c 720 expert.dat | tail -c 80 | tr '\0' '0')" = "$(zs 79)0" ] ||
    fail "the saved name is not 79 characters and a NUL"
echo PASS
