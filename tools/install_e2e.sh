#!/usr/bin/env bash
# Installs a build into a temporary prefix, checks the layout (also of the
# Debian package when cpack and dpkg-deb are there, and the package with
# lintian when it is there), and starts each installed program in tmux: its
# first screen shows and it ends as it should.
#   tools/install_e2e.sh BUILD_DIR
set -u
build=${1:?usage: install_e2e.sh BUILD_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/tmux_harness.sh"

work=$(mktemp -d)
trap 'tmux_stop; rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }

# ---- layout ------------------------------------------------------------------
check_layout() {  # TREE WHAT
    local program page file
    for program in games/factwell games/glyphron games/expert libexec/glyphron/view; do
        [ -x "$1/$program" ] || fail "$2: $program is not installed as a program"
    done
    for page in factwell glyphron expert; do
        gzip -t "$1/share/man/man6/$page.6.gz" 2> /dev/null || fail "$2: share/man/man6/$page.6.gz is not installed"
    done
    for file in examples/planets.txt examples/farm.txt examples/expert.dat; do
        cmp -s "$1/share/synaptrix/$file" "$here/../$file" || fail "$2: share/synaptrix/$file is not installed"
    done
    for file in copyright changelog.Debian.gz; do
        [ -s "$1/share/doc/synaptrix-ai/$file" ] || fail "$2: share/doc/synaptrix-ai/$file is not installed"
    done
    [ ! -e "$1/games/view" ] && [ ! -e "$1/bin" ] || fail "$2: only the three programs go to games/"
}
check_layout "$prefix" "cmake --install"

# The Debian package holds the same tree under /usr.
if [ -f "$build/CPackConfig.cmake" ] && command -v dpkg-deb > /dev/null; then
    cpack --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack failed"; }
    deb=$(ls "$work"/package/synaptrix-ai_*.deb 2>/dev/null | head -n 1)
    [ -n "$deb" ] || fail "cpack made no synaptrix-ai package"
    [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
    dpkg-deb -f "$deb" Maintainer | grep -q '<[^@]*@example\.org>$' || fail "the package has no Maintainer address"
    dpkg-deb -x "$deb" "$work/unpacked" || fail "the package does not unpack"
    check_layout "$work/unpacked/usr" "the package"
    if command -v lintian > /dev/null; then
        TMPDIR=$work lintian --fail-on error,warning "$deb" > "$work/lintian.log" 2>&1 ||
            { cat "$work/lintian.log" >&2; fail "lintian finds fault with the package"; }
    else
        echo "install e2e: lintian is not installed; the package is not checked"
    fi
fi

# The installed factwell reads an installed example.
printf 'LOAD\n%s\nWHY IS MARS RED?\nEXIT\n' "$prefix/share/synaptrix/examples/planets.txt" |
    "$prefix/games/factwell" | grep -qx "MARS IS RED BECAUSE ITS SOIL HOLDS RUST" ||
    fail "the installed factwell does not answer from the installed example"

# The programs run in a directory of their own, so that nothing they might
# write lands elsewhere.
mkdir "$work/run"
cd "$work/run" || fail "no working directory"

# Types KEY until TEXT shows; a key that arrives while the program empties
# its keyboard buffer is lost, so it is typed again.
press_until() {
    local key=$1 text=$2 try i
    for try in 1 2 3; do
        tmux_keys "$key"
        for i in $(seq 1 30); do
            if tmux_screen | grep -qF -- "$text"; then return 0; fi
            sleep 0.1
        done
    done
    tmux_wait_for "$text"
}

# Types KEY until the program ends.
press_until_end() {
    local key=$1 try i
    for try in 1 2 3; do
        tmux_keys "$key"
        for i in $(seq 1 30); do
            if [ -s "$TMUX_DIR/stty.after" ]; then break 2; fi
            sleep 0.1
        done
    done
    tmux_wait_end || fail "$2 did not end"
}

ended_well() {
    [ "$TMUX_STATUS" = 0 ] || fail "$1 ended with status $TMUX_STATUS"
    tmux_fully_restored || fail "$1 left the terminal settings changed"
}

# ---- factwell: the command summary, then EXIT at the prompt --------------------
tmux_start "$prefix/games/factwell"
tmux_wait_for "FACTWELL COMMAND SUMMARY" || fail "factwell showed no command summary"
tmux_wait_for ">>>" || fail "factwell showed no prompt"
tmux_keys EXIT Enter
tmux_wait_end || fail "factwell did not end on EXIT"
ended_well factwell

# ---- expert: the menu, then x ----------------------------------------------------
tmux_new
tmux_start "$prefix/games/expert"
tmux_wait_for "choose one:" || fail "expert showed no menu"
tmux_keys x
tmux_wait_end || fail "expert did not end on x"
ended_well expert

# ---- glyphron, monochrome: information screen, training, information, end ----------
tmux_new
TMUX_ENV="-e NO_COLOR=1" tmux_start "$prefix/games/glyphron"
tmux_wait_for "GLYPHRON NEURAL NETWORK" || fail "glyphron did not open with its information screen"
press_until a "THE RELATIONSHIP BETWEEN THE SCANNER" || fail "glyphron showed no demonstration after a key"
press_until a "training cycle" || fail "glyphron showed no training screen"
# Training runs: the cycle counter goes past the first cycle.
for i in $(seq 1 100); do
    if tmux_screen | grep -qE 'training cycle [^0-9]*([2-9]|[1-9][0-9]+)'; then break; fi
    sleep 0.1
done
tmux_screen | grep -qE 'training cycle [^0-9]*([2-9]|[1-9][0-9]+)' || { tmux_screen >&2; fail "glyphron does not train"; }
press_until q "GLYPHRON NEURAL NETWORK" || fail "glyphron did not quit to its information screen"
press_until_end a glyphron
ended_well glyphron

# ---- glyphron, colour: the installed program finds its installed title viewer -------
tmux_new
tmux_start "$prefix/games/glyphron"
tmux_wait_for "A NEURAL NETWORK LEARNS TO READ" || fail "glyphron did not run its title viewer from libexec/glyphron"

echo "install e2e: all checks passed"
