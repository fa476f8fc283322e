#!/usr/bin/env bash
# A question whose answer takes long stops at Ctrl-C: the answer ends with
# "^C", the prompt comes back and the memory is as it was. At the terminal
# Ctrl-C is typed while the answer is written; through a pipe a Ctrl-C byte
# comes after the question.
factwell=$1
. "$(dirname "$0")/../../tools/tmux_harness.sh"
work=$(mktemp -d)
trap 'tmux_stop; rm -rf "$work"' EXIT
cd "$work"

# 1499 sentences of 1000 characters that hold every phrase of the question,
# so that its answer is some 88,000 lines, and one sentence to ask about after.
body=$(printf ' IS%.0s' $(seq 1 340))
sentence="WALL${body:0:996}"
{
    for _ in $(seq 1 1499); do printf '%s\r\n' "$sentence"; done
    printf 'THE END IS NEAR\r\n'
} > FACTS
question="IS$(printf ' IS%.0s' $(seq 1 60))?"

tmux_start "$factwell"
tmux_wait_for ">>>" || fail "no prompt"
tmux_keys "LOAD" Enter
tmux_wait_for "NAME OF FILE" || fail "no file name prompt"
tmux_keys "FACTS" Enter
tmux_wait_for "DATA OBTAINED." || fail "the file was not loaded"
tmux_keys "$question" Enter
tmux_wait_for "WALL IS IS" || fail "the answer did not start"
tmux_keys C-c
tmux_wait_for "^C" || fail "Ctrl-C did not stop the answer"
prompt_after_stop() { tmux_screen | grep -A1 -xF '^C' | tail -1 | grep -qE '^>>> ?$'; }
tmux_until prompt_after_stop || fail "no prompt after the stopped answer"
tmux_keys "WHAT IS THE END?" Enter
tmux_wait_for "THE END IS NEAR" || fail "no answer after the stopped one"
tmux_keys "EXIT" Enter
tmux_wait_end || fail "EXIT did not end the program (was the memory changed?)"
[ "$TMUX_STATUS" = 0 ] || fail "exit status $TMUX_STATUS"
tmux_fully_restored || fail "terminal not restored"

printf 'LOAD\nFACTS\n%s\n\003\nWHAT IS THE END?\nEXIT\n' "$question" | "$factwell" > piped.txt ||
    fail "exit status $? through a pipe"
grep -A3 -xF ">>> $question" piped.txt | tail -3 > after.txt
printf '^C\n>>> \n>>> WHAT IS THE END?\n' | cmp -s - after.txt || fail "through a pipe: $(cat -v after.txt)"
grep -qxF "THE END IS NEAR" piped.txt || fail "no answer after the stopped one through a pipe"
echo "factwell e2e stop answer: ok"
