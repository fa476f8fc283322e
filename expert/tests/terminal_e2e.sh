#!/bin/bash
# The real program on a terminal (tmux, 80x25): menu keys, an entry, a query
# with w, x; and the terminal modes are as they were before the run.
set -u
binary=$1
work=$(mktemp -d)
socket=expert-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; tmux -L "$socket" capture-pane -p -t e2e; exit 1; }
screen() { tmux -L "$socket" capture-pane -p -t e2e; }
# Waits up to 5 seconds for a text on the screen.
wait_for() {
    for _ in $(seq 50); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "never saw: $1"
}
keys() { tmux -L "$socket" send-keys -t e2e "$@"; }

tmux -L "$socket" -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$work" \
    "env LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile"
keys "stty -g > before; '$binary'; stty -g > after; echo run ended" Enter
wait_for "choose one:"

keys e
wait_for "Object name:"
keys dog Enter barks Enter "has fur" Enter Enter cat Enter meows Enter "has fur" Enter Enter Enter
wait_for "choose one:"
keys Q
wait_for "is/does/has it barks?"
keys n
wait_for "is/does/has it meows?"
keys y
wait_for "is/does/has it has fur?"
keys w
wait_for "dog rejected because barks is not an attribute."
screen | grep -qx "Trying cat" || fail "no Trying line"
screen | grep -qx "it is/has/does not:" || fail "no list of answers n"
keys y
wait_for "continue? (Y/N):"
screen | grep -qx "cat fits current description" || fail "cat does not fit"
keys n
# Del reports scan code 83, which must not pass for an s: no save.
keys DC
wait_for "choose one: choose one:"
sleep 0.2
[ -e "$work/expert.dat" ] && fail "Del saved the knowledge base"
# The line editor takes no more than a field holds: 79 characters.
long=$(printf 'z%.0s' $(seq 85))
keys e
wait_for "Object name:"
keys "$long" Enter Enter Enter s x
wait_for "run ended"
[ "$(head -c 720 "$work/expert.dat" | tail -c 80 | tr '\0' '0')" = "$(printf 'z%.0s' $(seq 79))0" ] ||
    fail "the saved name is not the 79 characters and a NUL"
cmp -s "$work/before" "$work/after" || fail "terminal modes not restored"
echo PASS
