#!/usr/bin/env bash
# Every prompt comes back as the user last saw it: after Ctrl-Z and fg, and
# after Ctrl-L, also the prompts that wait for a single key.
factwell=$(realpath "$1") expert=$(realpath "$2")
. "$(dirname "$0")/../../tools/tmux_harness.sh"

prompt_count() { tmux_screen | grep -cxF -- "$1"; }
prompt_count_is() { [ "$(prompt_count "$1")" = "$2" ]; }

# program | keys that lead to the prompt (tmux send-keys, ";" between) | the prompt | columns
# (A terminal narrower than 80 columns works too.)
cases=(
    "factwell|JOHN IS TALL.;Enter;LIST;Enter|HARD COPY (Y/N)?|80"
    "factwell|JOHN IS TALL.;Enter;EXIT;Enter|DATA HAS BEEN MODIFIED SINCE LAST SAVE. SAVE DATA (Y/N)?|80"
    "expert||choose one:|80"
    "expert|e;bird;Enter;feathers;Enter;Enter;Enter;q|is/does/has it feathers?|80"
    "expert|e;bird;Enter;feathers;Enter;Enter;Enter;q;y|continue? (Y/N):|80"
    "factwell|JOHN IS TALL.;Enter;WHO IS TALL?;Enter;LIST;Enter|HARD COPY (Y/N)?|40"
    "expert|e;bird;Enter;feathers;Enter;Enter;Enter;q;y|continue? (Y/N):|40"
)
for case in "${cases[@]}"; do
    IFS='|' read -r program keys prompt columns <<<"$case"
    TMUX_WIDTH=$columns tmux_shell
    work=$(mktemp -d "$TMUX_DIR/work.XXXXXX")
    if [ "$program" = factwell ]; then binary=$factwell ready=">>>"; else binary=$expert ready="choose one:"; fi
    tmux_keys "cd $work && $binary" Enter
    tmux_wait_for "$ready" >/dev/null || fail "$program did not start"
    IFS=';' read -ra typed <<<"$keys"
    for k in "${typed[@]}"; do tmux_keys "$k"; done
    tmux_until prompt_count_is "$prompt" 1 || { tmux_screen; fail "$program: no prompt \"$prompt\""; }
    tmux_keys C-z
    tmux_wait_for "Stopped" >/dev/null || fail "$program: Ctrl-Z at \"$prompt\" did not stop it"
    tmux_keys "fg" Enter
    tmux_until prompt_count_is "$prompt" 2 || fail "$program: \"$prompt\" not shown again after fg"
    # Something else writes over the row; Ctrl-L shows the prompt again.
    printf '\rJUNK OVER THE ROW' > "$(tmux_tty)"
    tmux_wait_for "JUNK OVER THE ROW" >/dev/null || fail "no junk written"
    tmux_keys C-l
    tmux_until prompt_count_is "$prompt" 2 || fail "$program: Ctrl-L did not show \"$prompt\" again"
    tmux_screen | grep -q JUNK && fail "$program: Ctrl-L left the junk on the row of \"$prompt\""
done
echo "prompt redraw e2e: ok"
