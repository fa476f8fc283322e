#!/usr/bin/env bash
# factwell at a real terminal: the summary box, a statement and its answer,
# a yes/no question that ignores wrong keys, the guard saving at EXIT, and
# the terminal as it was before.
factwell=$1
. "$(dirname "$0")/../../tools/tmux_harness.sh"
work=$(mktemp -d)
trap 'tmux_stop; rm -rf "$work"' EXIT
cd "$work"

tmux_start "$factwell"
tmux_wait_for "FACTWELL COMMAND SUMMARY" || fail "no command summary"
screen=$(tmux_screen)
echo "$screen" | sed -n 2p | grep -qxF "       ╔════════════════════════════════════════════════════════════╗" || fail "box top"
echo "$screen" | sed -n 4p | grep -qxF "       ║         FACTWELL COMMAND SUMMARY                           ║" || fail "title row"
echo "$screen" | sed -n 11p | grep -qxF "       ║      Sentences ending in a period are added to Memory.     ║" || fail "period row"
echo "$screen" | sed -n 14p | grep -qxF "       ╚════════════════════════════════════════════════════════════╝" || fail "box bottom"

tmux_keys "john is tall." Enter
tmux_wait_for "DATA ACCEPTED." || fail "statement not accepted"
tmux_keys "who is tall?" Enter
tmux_wait_for ">>> who is tall?" || fail "question not echoed"
tmux_wait_for "JOHN IS TALL" || fail "no answer"

tmux_keys "LIST" Enter
tmux_wait_for "HARD COPY (Y/N)?" || fail "no hard copy question"
# Wrong keys show nothing and answer nothing: the question's row holds its
# answer alone, in capitals, and the listing and an empty prompt follow.
tmux_keys x 1 Up F1 Enter n
tmux_wait_rows "HARD COPY (Y/N)? N" "JOHN IS TALL" ">>>" || fail "a wrong key showed something, or the answer is not N"

tmux_keys "EXIT" Enter
tmux_wait_for "DATA HAS BEEN MODIFIED SINCE LAST SAVE. SAVE DATA (Y/N)?" || fail "no guard at EXIT"
tmux_keys y
tmux_wait_for "NAME TO SAVE UNDER ?" || fail "no name prompt"
tmux_keys "facts.txt" Enter
tmux_wait_end || fail "EXIT did not end the program"
[ "$TMUX_STATUS" = 0 ] || fail "exit status $TMUX_STATUS"
tmux_fully_restored || fail "terminal not restored"
[ "$(od -An -c facts.txt | tr -s ' ')" = " J O H N I S T A L L \r \n" ] || fail "file bytes: $(od -c facts.txt)"
echo "factwell e2e dialogue: ok"
