#!/bin/bash
# closed_output_test.sh PROGRAM FILE INPUT...: the program writes to a pipe
# whose reader goes away after the program's first output; then an INPUT
# arrives. The program must stop with status 1 instead of running the
# commands of INPUT unseen, so the FILE that INPUT would save never appears:
# at its next output, or before its next command when that is the save.
set -u
program=$1 file=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for input in "$@"; do
    rm -rf "$work/case" && mkdir "$work/case" && cd "$work/case" || exit 1
    mkfifo commands output
    "$program" < commands > output 2> errors &
    pid=$!
    exec 3> commands 4< output
    # The program has written its first screen and waits for a line.
    timeout 10 head -c 1 <&4 > /dev/null || fail "$input: no output from the program"
    exec 4<&-
    # The program may have stopped already, at a second write of its first screen.
    trap '' PIPE
    printf '%b' "$input" >&3 2> /dev/null
    exec 3>&-
    timeout 10 tail --pid="$pid" -f /dev/null || { kill -9 "$pid"; fail "$input: the program did not stop"; }
    wait "$pid"
    status=$?
    [ "$status" -eq 1 ] || fail "$input: exit status $status, not 1"
    [ ! -e "$file" ] || fail "$input: $file was saved after the output had gone"
    [ ! -s errors ] || fail "$input: it wrote: $(cat errors)"
done
echo "closed output: $(basename "$program") stops with status 1"
