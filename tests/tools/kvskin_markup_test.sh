#!/usr/bin/env bash
# kvskin markup render: markup drawn into a PNG of the asked width, with ink on it, and wrong
# usage refused with exit code 2, a message and no picture.
set -u
kvskin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expect() {  # expect CODE DESCRIPTION -- COMMAND...
  local want=$1 what=$2
  shift 3
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$want" ] || { fail "$what: exit $got, expected $want"; cat "$work/err"; }
}
size_of() { "$kvskin" image info "$1" | sed -n 's/^size: \([0-9]* x [0-9]*\)$/\1/p'; }

markup='<B>Bold</B> and <FONT COLOR=#FF0000>red</FONT> x<SUP>2</SUP><BR><A HREF="home">Home</A>'
expect 0 "markup render" -- "$kvskin" markup render "$markup" "$work/m.png" --width 200
grep -q "m.png: 208 x " "$work/out" || { fail "--width 200 gives 200 pixels plus the margins"; cat "$work/out"; }
[ "$(size_of "$work/m.png" | cut -d' ' -f1)" = 208 ] || fail "the PNG is not 208 pixels wide"
# Two lines: taller than one line of the same font.
expect 0 "one line" -- "$kvskin" markup render "Bold" "$work/one.png" --width 200
one=$(size_of "$work/one.png" | cut -d' ' -f3)
two=$(size_of "$work/m.png" | cut -d' ' -f3)
[ "${two:-0}" -gt "${one:-0}" ] || fail "<BR> made no second line ($one vs $two)"
# A blank line of the same size is all background: the markup's picture must differ from it.
expect 0 "blank" -- "$kvskin" markup render " " "$work/blank.png" --width 200
[ "$(size_of "$work/blank.png")" = "$(size_of "$work/one.png")" ] || fail "a blank line has another size"
! cmp -s "$work/blank.png" "$work/one.png" || fail "the markup drew no pixels"
# Without --width the picture is as wide as the widest line.
expect 0 "natural width" -- "$kvskin" markup render "<B>Bold</B>" "$work/natural.png"
w=$(size_of "$work/natural.png" | cut -d' ' -f1)
[ "${w:-0}" -gt 8 ] && [ "${w:-999}" -lt 208 ] || fail "natural width $w"

for bad in "--width" "--width 0" "--width -3" "--width 12px" "--width 99999" "--size 3"; do
  # shellcheck disable=SC2086  # the options are split on purpose
  expect 2 "markup render $bad" -- "$kvskin" markup render "<B>x</B>" "$work/x.png" $bad
  grep -q "^kvskin markup: " "$work/err" || { fail "no message for '$bad'"; cat "$work/err"; }
done
expect 2 "missing TEXT" -- "$kvskin" markup render "$work/x.png"
grep -q "^kvskin markup: " "$work/err" || fail "no message for a missing operand"
expect 2 "not a PNG" -- "$kvskin" markup render "<B>x</B>" "$work/x.bmp"
expect 2 "no verb" -- "$kvskin" markup
[ ! -e "$work/x.png" ] && [ ! -e "$work/x.bmp" ] || fail "a refused render was written"

[ "$failures" -eq 0 ] && echo "kvskin markup: all checks passed"
[ "$failures" -eq 0 ]
