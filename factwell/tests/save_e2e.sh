#!/bin/bash
# SAVE in the real program, in a pipe: under a file-size limit the save is
# a full disk (not the end of the program), a FIFO without a reader is
# refused at once, a FIFO with one takes the file, a link stays a link.
# After each the dialogue goes on to EXIT, and nothing else is left behind.
# The reader's FIFO is also held open for writing here (fd 4): that open
# returns only once the reader has the FIFO, so the save cannot come first,
# and the reader sees the end only when both are closed.
set -u
factwell=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

sentence=$(printf 'A SENTENCE OF SOME LENGTH %.0s' 1 2 3 4)
sentence=${sentence% }
memory=$(for i in $(seq 1 40); do echo "$sentence $i"; done)
saved=$(for i in $(seq 1 40); do printf '%s\r\n' "$sentence $i"; done | od -An -c)

# name | how to make it | how to run | what SAVE tells | what is left
cases=(
    "target|printf OLD > target|ulimit -f 1;|Disk full|target: OLD"
    "FIFO|mkfifo FIFO||Device I/O error|FIFO: fifo"
    "FIFO|mkfifo FIFO; cat FIFO > ../got & reader=\$!; exec 4> FIFO||-|FIFO: fifo"
    "LINK|printf OLD > target; ln -s target LINK||-|LINK: link|target: new"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name make limit told left more <<<"$case"
    rm -rf dir got && mkdir dir && cd dir || exit 1
    reader=
    eval "$make"
    out=$( (eval "$limit"; printf '%s\nSAVE\n%s\nEXIT\nN\n' "$memory" "$name" | timeout 10 "$factwell") 2>&1)
    status=$?
    [ "$status" -eq 0 ] || fail "$case: exit status $status"
    after=$(sed -n '/^NAME TO SAVE UNDER ? /,$p' <<<"$out" | sed '1d')
    if [ "$told" = - ]; then
        expected=">>> EXIT"
    else
        expected="$told"$'\n'">>> EXIT"$'\n'"DATA HAS BEEN MODIFIED SINCE LAST SAVE. SAVE DATA (Y/N)? N"
    fi
    [ "$after" = "$expected" ] || fail "$case: after SAVE: $after"
    listing=$(for f in * .*; do
        [ "$f" = . ] || [ "$f" = .. ] || [ ! -e "$f" ] && [ ! -L "$f" ] && continue
        if [ -L "$f" ]; then echo "$f: link"; elif [ -p "$f" ]; then echo "$f: fifo"
        elif [ "$(od -An -c "$f")" = "$saved" ]; then echo "$f: new"; else echo "$f: $(cat "$f")"; fi
    done)
    wanted=$left${more:+$'\n'$more}
    [ "$listing" = "$wanted" ] || fail "$case: the directory holds: $listing"
    cd .. || exit 1
    if [ -n "$reader" ]; then
        exec 4>&-
        wait "$reader"
        [ "$(od -An -c got)" = "$saved" ] || fail "$case: the reader got: $(head -c 100 got)"
    fi
done
echo "factwell save e2e: ok"
