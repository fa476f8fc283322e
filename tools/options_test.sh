#!/usr/bin/env bash
# The options every program shares: --help and --version on stdout with
# status 0, anything else a complaint and the usage line on stderr with
# status 2, and nothing started either way. USAGE is the program's usage
# line when it has options of its own.
#   tools/options_test.sh PROGRAM [USAGE]
set -u
program=${1:?usage: options_test.sh PROGRAM [USAGE]}
name=${program##*/}
usage=${2:-"usage: $name [--help | --version]"}
version=$(sed -n 's/^project([^)]*VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# ARGUMENTS (split at blanks); STATUS; STDOUT'S FIRST LINE; STDERR'S LAST LINE
while IFS=';' read -r arguments status out err; do
    [ -n "$arguments" ] || continue
    read -ra args <<< "$arguments"
    # A program that started anyway would find its input empty and end.
    "$program" "${args[@]}" < /dev/null > "$work/out" 2> "$work/err"
    got=$?
    first_out=$(head -n 1 "$work/out")
    last_err=$(tail -n 1 "$work/err")
    if [ "$got" != "$status" ] || [ "$first_out" != "$out" ] || [ "$last_err" != "$err" ]; then
        echo "FAIL: $name $arguments: status $got (want $status)"
        echo "  stdout: $first_out"; echo "  want:   $out"
        echo "  stderr: $last_err"; echo "  want:   $err"
        failures=$((failures + 1))
    fi
done <<EOF_TABLE
--help;0;$usage;
--version;0;$name $version;
--bogus;2;;$usage
-h;2;;$usage
-;2;;$usage
--;2;;$usage
--HELP;2;;$usage
FACTS;2;;$usage
--help --version;2;;$usage
--version extra;2;;$usage
EOF_TABLE

# The complaint names what was wrong.
"$program" --colour < /dev/null 2> "$work/err"
grep -qx "$name: unknown argument '--colour'" "$work/err" || { echo "FAIL: no complaint about --colour:"; cat "$work/err"; failures=$((failures + 1)); }
# --help says what the program is, names its options and its manual.
"$program" --help > "$work/out"
for word in --help --version "$name(6)"; do
    grep -qF -- "$word" "$work/out" || { echo "FAIL: --help does not mention $word"; failures=$((failures + 1)); }
done
# A failed write of the help is a failure.
if [ -w /dev/full ]; then
    "$program" --help > /dev/full && { echo "FAIL: --help into a full device reported success"; failures=$((failures + 1)); }
fi

[ "$failures" -eq 0 ] && echo "$name options: all checks passed"
exit $((failures > 0))
