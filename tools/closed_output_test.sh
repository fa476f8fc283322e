#!/bin/bash
# closed_output_test.sh PROGRAM INPUT FILE: the program writes to a pipe whose
# reader goes away after the program's first output; then INPUT arrives. The
# program must stop with status 1 at its next output instead of running the
# commands of INPUT unseen, so the FILE that INPUT would save never appears.
set -u
program=$1 input=$2 file=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

mkfifo commands output
"$program" < commands > output 2> errors &
pid=$!
exec 3> commands 4< output
# The program has written its first screen and waits for a line.
timeout 10 head -c 1 <&4 > /dev/null || fail "no output from the program"
exec 4<&-
# The program may have stopped already, at a second write of its first screen.
trap '' PIPE
printf '%b' "$input" >&3 2> /dev/null
exec 3>&-
timeout 10 tail --pid="$pid" -f /dev/null || { kill -9 "$pid"; fail "the program did not stop"; }
wait "$pid"
status=$?
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ ! -e "$file" ] || fail "$file was saved after the output had gone"
[ ! -s errors ] || fail "it wrote: $(cat errors)"
echo "closed output: $(basename "$program") stops with status 1"
