#!/bin/bash
# factwell loads a 300 MB fact file of one line without a line end, as a
# pipe feeds it the commands: under an address-space limit of the file's
# size and 64 MB it stores the line; under a limit of half the file's size
# it says "Out of memory", keeps what it held and still asks to save it.
set -u
binary=$1
size=$((300 * 1024 * 1024))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "soak_factwell_big_load FAILED: $*"; exit 1; }

head -c "$size" /dev/zero | tr '\0' 'x' > BIG
guard='DATA HAS BEEN MODIFIED SINCE LAST SAVE. SAVE DATA (Y/N)? N'
start=$SECONDS
for case in "$((size + 64 * 1024 * 1024)) DATA OBTAINED." "$((size / 2)) Out of memory"; do
    limit=${case%% *} told=${case#* }
    out=$(printf 'KEPT\nLOAD\nN\nBIG\nEXIT\nN\n' | prlimit --as="$limit" "$binary" 2>&1)
    status=$?
    [ "$status" -eq 0 ] || fail "limit $limit: exit status $status: $(tail -c 300 <<<"$out")"
    grep -qx "$told" <<<"$out" || fail "limit $limit: no \"$told\": $(tail -c 300 <<<"$out")"
    grep -qxF "$guard" <<<"$out" || fail "limit $limit: the memory was not offered for saving"
done
echo "soak_factwell_big_load: a $((size / 1024 / 1024)) MB line loads in the file's size and 64 MB;" \
    "half of that says Out of memory and keeps the memory ($((SECONDS - start)) s)"
