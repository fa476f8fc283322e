#!/bin/bash
# The hard copy of LIST through a fake `lp` on PATH, in a pipe: the job
# arrives whole, or the listing says "Device fault" when lp fails, stops
# reading early or is killed, and "Device unavailable" when there is none.
set -u
factwell=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

job='JOHN IS TALL\nMARY IS SMALL'
# what lp does (its body; empty: there is none on PATH) | the listing after
# the question | what lp got
cases=(
    "cat > \"\$LP_OUT\"|$job|$job"
    "cat > \"\$LP_OUT\"; exit 1|$job\nDevice fault|$job"
    "dd bs=1 count=5 status=none > \"\$LP_OUT\"|$job\nDevice fault|JOHN "
    "exit 0|$job\nDevice fault|"
    "cat > \"\$LP_OUT\"; kill -9 \$\$|$job\nDevice fault|$job"
    "|JOHN IS TALL\nDevice unavailable|"
)
for case in "${cases[@]}"; do
    IFS='|' read -r body listing got <<<"$case"
    rm -rf bin && mkdir bin && : > lp.out
    # The fake lp finds its tools on the system's PATH; with none, the PATH
    # holds no lp at all, even where the system has one.
    path=$work/bin
    if [ -n "$body" ]; then
        printf '#!/bin/sh\n%s\n' "$body" > bin/lp && chmod +x bin/lp
        path=$work/bin:/usr/bin:/bin
    fi
    out=$(printf 'JOHN IS TALL\nMARY IS SMALL\nLIST\nY\nEXIT\nN\n' |
        PATH="$path" LP_OUT="$work/lp.out" "$factwell" 2>&1)
    status=$?
    [ "$status" -eq 0 ] || fail "lp '$body': exit status $status"
    shown=$(sed -n '/^HARD COPY (Y\/N)? Y$/,/^>>> EXIT$/p' <<<"$out" | sed '1d;$d')
    [ "$shown" = "$(printf '%b' "$listing")" ] || fail "lp '$body': the listing reads: $shown"
    [ "$(cat lp.out)" = "$(printf '%b' "$got")" ] || fail "lp '$body': lp got: $(od -c lp.out | head -3)"
done
echo "factwell printer through lp: ok"
