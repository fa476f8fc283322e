#!/usr/bin/env bash
# Installs the Debian package of a build with dpkg, tries the installed
# programs, and removes the package again. It changes the machine, so CI
# runs it (as root, on a machine of its own), not the test suite.
#   tools/deb_install_test.sh BUILD_DIR
set -u
build=${1:?usage: deb_install_test.sh BUILD_DIR}
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "dpkg -i needs root"
! dpkg-query -W synaptrix-ai > /dev/null 2>&1 || fail "synaptrix-ai is installed already"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/synaptrix-ai_*.deb)
dpkg -i "$deb" || fail "dpkg -i failed"
version=$(dpkg-query -W -f='${Version}' synaptrix-ai)
for program in factwell expert; do
    [ "$(/usr/games/$program --version)" = "$program ${version%-*}" ] || fail "/usr/games/$program does not run"
done
[ -x /usr/games/glyphron ] && [ -x /usr/libexec/glyphron/view ] || fail "glyphron or its viewer is missing"
zcat /usr/share/man/man6/factwell.6.gz | grep -q '^\.TH FACTWELL 6' || fail "the manual page is not installed"
dpkg -r synaptrix-ai || fail "dpkg -r failed"
for file in /usr/games/factwell /usr/libexec/glyphron /usr/share/synaptrix /usr/share/man/man6/factwell.6.gz; do
    [ ! -e "$file" ] || fail "$file is left after dpkg -r"
done
echo "deb install: installed, run and removed"
