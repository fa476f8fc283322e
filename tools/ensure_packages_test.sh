#!/usr/bin/env bash
# tools/ensure-packages as an ordinary user who has no sudo: nothing to do
# when everything is there; otherwise the apt-get line to ask for, status 2.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# A PATH with what the script uses and no sudo.
mkdir "$work/bin"
for command in bash dirname sed dpkg-query grep id apt-get; do
    ln -s "$(command -v "$command")" "$work/bin/$command" || { echo "SKIP: no $command"; exit 77; }
done
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv > /dev/null || { echo "SKIP: root, and no setpriv to drop to an ordinary user"; exit 77; }
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
failures=0
check() {  # WHAT STATUS EXPECTED_STDERR PACKAGE...
    local what=$1 status=$2 expected=$3
    shift 3
    "${as_user[@]}" env -i PATH="$work/bin" "$here/ensure-packages" "$@" < /dev/null > "$work/out" 2> "$work/err"
    local got=$?
    if [ $got -ne "$status" ] || [ -s "$work/out" ] || [ "$(cat "$work/err")" != "$expected" ]; then
        echo "FAIL: $what: status $got (want $status)"
        echo "--- stderr:"; cat "$work/err"; echo "--- want:"; echo "$expected"
        failures=$((failures + 1))
    fi
}
check "installed packages" 0 "" bash coreutils
check "missing packages" 2 "These packages are missing: no-such-package-a no-such-package-b
Ask someone who may install packages here to run:
    apt-get install no-such-package-a no-such-package-b" bash no-such-package-a coreutils no-such-package-b
[ $failures -eq 0 ] && echo "ensure-packages: all checks passed"
exit $((failures > 0))
