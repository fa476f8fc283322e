#!/usr/bin/env bash
# The connection rate glyphron shows on an 80x25 terminal (tmux) against the
# rate of a headless run at the same stage, from the same seed: the screen
# run is read twice a second, and each reading is set beside the headless
# rate over the same cycles (a shown rate covers the last quarter second or
# so: the cycles that many connections take). Screen runs and headless runs
# take turns, and the ratio is given least and median over all readings.
#   bench/glyphron_screen_rate.sh [BINARY [REPEATS [SECONDS]]]
set -eu
binary=${1:-build/bin/glyphron}
repeats=${2:-3}
seconds=${3:-6}
work=$(mktemp -d)
socket="rate-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

screen_field() {  # LABEL: the figure after it on the screen
    tmux -L "$socket" capture-pane -p | grep -F "$1" | sed "s#.*$1 ■ *\([0-9][0-9.]*[KMGT]\{0,1\}\).*#\1#"
}
wait_for() {
    for _ in $(seq 1 100); do
        tmux -L "$socket" capture-pane -p | grep -qF "$1" && return 0
        sleep 0.1
    done
    echo "did not see: $1" >&2
    return 1
}
# A count in the short form (1.14M) as a whole number.
whole() {
    awk -v v="$1" 'BEGIN { m = 1; s = substr(v, length(v)); if (s == "K") m = 1e3; else if (s == "M") m = 1e6; else if (s == "G") m = 1e9;
                          if (m > 1) v = substr(v, 1, length(v) - 1); printf "%.0f\n", v * m }'
}

: > "$work/ratios"
for r in $(seq 1 "$repeats"); do
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 -e TERM=xterm-256color \
        "$binary --seed 1; sleep 60"
    tmux -L "$socket" set-option -g status off >/dev/null
    wait_for "S Y N A P T R I X"
    tmux -L "$socket" send-keys t
    wait_for "THE RELATIONSHIP"
    tmux -L "$socket" send-keys x
    wait_for "training cycle"
    : > "$work/screen"
    for _ in $(seq 1 $((seconds * 2))); do
        sleep 0.5
        cycle=$(whole "$(screen_field "training cycle")")
        rate=$(screen_field "connections/sec")
        [ -n "$rate" ] && echo "$cycle $rate" >> "$work/screen"
    done
    tmux -L "$socket" kill-server
    last=$(tail -1 "$work/screen" | cut -d' ' -f1)
    "$binary" --headless --seed 1 --cycles $((last + 2000)) --every 1000 | tail -n +2 | tr ',' ' ' |
        awk '{ print $1, $5 }' > "$work/headless"
    # Each reading beside the headless rate over the cycles it covers: the
    # seconds of the headless lines from its first cycle to its last.
    awk 'NR == FNR { c[NR] = $1; h[NR] = $2; n = NR; next }
         { covered = $2 * 0.25 / 70488; from = $1 - covered; seconds = 0; cycles = 0;
           for (k = 2; k <= n; k++) if (c[k] > from && c[k - 1] < $1) {
               step = c[k] - c[k - 1]; seconds += step * 70488 / h[k]; cycles += step }
           printf "%d %.0f %.0f %.3f\n", $1, $2, cycles * 70488 / seconds, $2 * seconds / (cycles * 70488) }' \
        "$work/headless" "$work/screen" |
        tee -a "$work/ratios" | sed "s/^/repeat $r: cycle, screen rate, headless rate, ratio: /"
done
sort -n -k4 "$work/ratios" | awk '{ r[NR] = $4 } END { printf "screen / headless over %d readings: least %.3f, median %.3f (target at least 0.8)\n", NR, r[1], r[int((NR + 1) / 2)] }'
