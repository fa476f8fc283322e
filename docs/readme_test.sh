#!/usr/bin/env bash
# The README's samples cannot drift: every indented block whose first line
# begins with "$ " is run (./run PROGRAM and ../run PROGRAM stand for the
# programs of BIN_DIR) and its output compared with the lines below the
# command; a line "...(TEXT)..." stands for any lines. The package list
# given for tools/packages.txt must be that file's.
#   docs/readme_test.sh SOURCE_DIR BIN_DIR
set -u
source=${1:?usage: readme_test.sh SOURCE_DIR BIN_DIR}
bin=${2:?usage: readme_test.sh SOURCE_DIR BIN_DIR}
readme=$source/README.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
samples=0

# Compares the file of expected lines with the file of actual lines.
matches() {  # EXPECTED ACTUAL
    local -a want got
    mapfile -t want < "$1"
    mapfile -t got < "$2"
    local i=0 j=0
    while [ $i -lt ${#want[@]} ]; do
        if [[ ${want[i]} =~ ^\.\.\.\(.*\)\.\.\.$ ]]; then
            i=$((i + 1))
            if [ $i -eq ${#want[@]} ]; then return 0; fi
            while [ $j -lt ${#got[@]} ] && [ "${got[j]}" != "${want[i]}" ]; do j=$((j + 1)); done
        fi
        [ $j -lt ${#got[@]} ] && [ "${got[j]}" = "${want[i]}" ] || return 1
        i=$((i + 1)); j=$((j + 1))
    done
    [ $j -eq ${#got[@]} ]
}

check_sample() {  # FILE: the block, its first line "$ COMMAND"
    local command
    command=$(head -n 1 "$1" | cut -c3-)
    tail -n +2 "$1" > "$work/expected"
    samples=$((samples + 1))
    local run
    run=$(sed -E "s#(\.\./|\./)run (factwell|glyphron|expert)#$bin/\2#g" <<< "$command")
    (cd "$source" && bash -c "$run") > "$work/actual" 2>&1 < /dev/null
    if ! matches "$work/expected" "$work/actual"; then
        echo "FAIL: the README's sample differs from a real run of"
        echo "  $command"
        diff "$work/expected" "$work/actual" | head -40
        failures=$((failures + 1))
    fi
}

# Cut the README into its indented blocks, without the indent; a blank
# line inside a block belongs to it, blank lines at its end do not.
block=0
in_block=false
while IFS= read -r line || [ -n "$line" ]; do
    if [[ $line == "    "* ]]; then
        $in_block || { block=$((block + 1)); in_block=true; : > "$work/block.$block"; }
        printf '%s\n' "${line:4}" >> "$work/block.$block"
    elif [ -n "$line" ]; then
        in_block=false
    elif $in_block; then
        echo >> "$work/block.$block"
    fi
done < "$readme"
for ((b = 1; b <= block; b++)); do
    sed -i -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$work/block.$b"
    if head -n 1 "$work/block.$b" | grep -q '^\$ '; then check_sample "$work/block.$b"; fi
done
[ $samples -ge 3 ] || { echo "FAIL: found only $samples samples in the README"; failures=$((failures + 1)); }

# The package list: the words in parentheses after `tools/packages.txt`.
listed=$(tr '\n' ' ' < "$readme" | sed -n 's/.*`tools\/packages\.txt` (\([^)]*\)).*/\1/p' | tr -s ' ' | sed 's/, /\n/g')
wanted=$(sed 's/#.*//; s/[[:space:]]//g; /^$/d' "$source/tools/packages.txt")
if [ "$listed" != "$wanted" ]; then
    echo "FAIL: the README's package list is not tools/packages.txt:"
    diff <(echo "$wanted") <(echo "$listed")
    failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "README: $samples samples and the package list checked"
exit $((failures > 0))
