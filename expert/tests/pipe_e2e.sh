#!/bin/bash
# The real program in a pipe: a key read takes one line and its first
# character; cat with meows saves its 241 bytes; the end of input at the
# menu ends the run.
set -u
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

menu=$'(E)nter, (Q)uery, (S)save, (L)oad, e(X)it\nchoose one: '
expected="${menu}e
Object name: cat
Enter attributes (RETURN to quit)
: meows
: 
Object name: 
${menu}s
saving knowledgebase
${menu}Q
is/does/has it meows? y
cat fits current description
continue? (Y/N): 
No (more) object(s) found
${menu}"
transcript=$(printf 'e\ncat\nmeows\n\n\ns\nQuit\nyes\n\n' | "$binary"; echo "status $?")
[ "$transcript" = "$expected"$'\nstatus 0' ] || fail "transcript differs: $(diff <(echo "$expected") <(echo "$transcript"))"
{ printf 'cat'; head -c 77 /dev/zero; printf 'meows\0'; printf '%74s' ''; head -c 81 /dev/zero; } > expected.dat
cmp expected.dat expert.dat || fail "expert.dat differs"

# Under a file-size limit a save fails as on a full disk: the program goes
# on, the old file stays, and x offers the save again.
transcript=$( (ulimit -f 0; printf 'e\ndog\n\n\ns\nx\nn\n' | "$binary"; echo "status $?") 2>&1)
expected="${menu}e
Object name: dog
Enter attributes (RETURN to quit)
: 
Object name: 
${menu}s
saving knowledgebase
cannot write file
${menu}x
knowledge base changed since last save. save it? (Y/N): n
status 0"
[ "$transcript" = "$expected" ] || fail "under ulimit -f: $(diff <(echo "$expected") <(echo "$transcript"))"
cmp expected.dat expert.dat || fail "expert.dat changed under ulimit -f"
[ "$(ls -A)" = "$(printf 'expected.dat\nexpert.dat')" ] || fail "left behind: $(ls -A)"
echo PASS
