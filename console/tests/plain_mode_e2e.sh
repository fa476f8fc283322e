#!/usr/bin/env bash
# Terminals that cannot place the cursor: factwell and expert in the plain
# line mode (no escape sequence, the terminal's own line editing), glyphron
# refusing in one line.
factwell=$(realpath "$1") expert=$(realpath "$2") glyphron=$(realpath "$3")
. "$(dirname "$0")/../../tools/tmux_harness.sh"

# Each step waits for its prompt (once more than before) in what the program
# wrote, then types its line.
count_in_typescript() { if [ -f "$1" ]; then tr -d '\r' < "$1" | grep -oF -- "$2" | wc -l; else echo 0; fi; }
at_least() { [ "$(count_in_typescript "$1" "$2")" -ge "$3" ]; }
# program | steps "prompt>line", ";" between | lines the transcript must hold, ";" between
cases=(
    "factwell|>>> >JOHN IS TALL.;>>> >WHO IS TALL?;>>> >EXIT;(Y/N)? >N|>>> JOHN IS TALL.;DATA ACCEPTED.;>>> WHO IS TALL?;JOHN IS TALL;DATA HAS BEEN MODIFIED SINCE LAST SAVE. SAVE DATA (Y/N)? N"
    "expert|choose one: >e;Object name: >bird;: >feathers;: >;Object name: >;choose one: >q;? >y;(Y/N): >n;choose one: >x;(Y/N): >n|choose one: e;Object name: bird;: feathers;is/does/has it feathers? y;bird fits current description"
)
for case in "${cases[@]}"; do
    IFS='|' read -r program steps expected <<<"$case"
    if [ "$program" = factwell ]; then binary=$factwell; else binary=$expert; fi
    tmux_new
    work=$(mktemp -d "$TMUX_DIR/work.XXXXXX")
    # script(1) records every byte the program writes to its terminal.
    tmux_start bash -c "cd $work && exec script -q -f -e -c 'env TERM=dumb $binary' $work/typescript"
    declare -A seen=()
    IFS=';' read -ra step_list <<<"$steps"
    for step in "${step_list[@]}"; do
        prompt=${step%%>*} line=${step#*>}
        [ "${step:0:4}" = ">>> " ] && prompt=">>> " line=${step:5}
        seen[$prompt]=$((${seen[$prompt]:-0} + 1))
        tmux_until at_least "$work/typescript" "$prompt" "${seen[$prompt]}" || fail "$program: no prompt \"$prompt\""
        [ -n "$line" ] && tmux_keys -l "$line"
        tmux_keys Enter
    done
    unset seen
    tmux_wait_end || fail "$program did not end"
    [ "$TMUX_STATUS" = 0 ] || fail "$program: status $TMUX_STATUS"
    grep -q $'\e' "$work/typescript" && fail "$program sent an escape sequence to TERM=dumb: $(grep -a $'\e' "$work/typescript" | head -3 | cat -v)"
    IFS=';' read -ra wanted <<<"$expected"
    for line in "${wanted[@]}"; do
        tr -d '\r' < "$work/typescript" | grep -qxF -- "$line" || fail "$program: no line \"$line\" in $(cat -v "$work/typescript")"
    done
    tmux_fully_restored || fail "$program: terminal not as before"
done

# Ctrl-C abandons the line; Ctrl-Z stops, fg shows the prompt again.
tmux_shell
work=$(mktemp -d "$TMUX_DIR/work.XXXXXX")
tmux_keys "cd $work && TERM=dumb $factwell" Enter
tmux_wait_for ">>>" >/dev/null || fail "factwell did not start"
tmux_keys -l "JOHN IS TALL."
tmux_keys Enter
tmux_wait_for "DATA ACCEPTED." >/dev/null || fail "no statement taken"
tmux_keys -l "HALF A LINE"
tmux_keys C-c
tmux_until sh -c "tmux -L $TMUX_SOCKET capture-pane -p | grep -cx '>>>' | grep -qx 1" || fail "no new prompt after Ctrl-C"
tmux_keys LIST Enter
tmux_wait_for "HARD COPY (Y/N)?" >/dev/null || fail "no question"
tmux_keys C-z
tmux_wait_for "Stopped" >/dev/null || fail "Ctrl-Z did not stop factwell"
tmux_keys fg Enter
tmux_until sh -c "tmux -L $TMUX_SOCKET capture-pane -p | grep -c '^HARD COPY (Y/N)?' | grep -qx 2" ||
    { tmux_screen >&2; fail "the question is not shown again after fg"; }
tmux_keys n Enter
tmux_wait_for "JOHN IS TALL" >/dev/null || fail "the listing goes on after fg"
tmux_screen | grep -q "HALF A LINE" && tmux_screen | grep -qx "JOHN IS TALL" || fail "the listing"
tmux_screen | grep -qF "HALF A LINE." && fail "the abandoned line was stored"

# glyphron cannot draw there: one line on stderr, status 1.
for term in dumb emacs cons25 "" unset; do
    tmux_new
    if [ "$term" = unset ]; then
        tmux_start env -u TERM "$glyphron"
        told="TERM is not set"
    else
        tmux_start env TERM="$term" "$glyphron"
        told="TERM is ${term:-empty}"
        [ -z "$term" ] && told="TERM is empty"
    fi
    tmux_wait_end || fail "glyphron ran with TERM=$term"
    [ "$TMUX_STATUS" = 1 ] || fail "glyphron with TERM=$term: status $TMUX_STATUS"
    tmux_screen | grep -qxF "glyphron needs a terminal that can place the cursor; $told." ||
        { tmux_screen >&2; fail "glyphron with TERM=$term: message"; }
    tmux_fully_restored || fail "glyphron with TERM=$term: terminal not as before"
done
echo "plain mode e2e: ok"
