#!/usr/bin/env bash
# The kvskin command line as a user meets it: conversions, the summary, and the exit codes
# 0 (success), 1 (invalid input, one line on stderr) and 2 (wrong usage).
set -u
kvskin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # absolute: some checks run elsewhere
sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect() {  # expect CODE DESCRIPTION -- COMMAND...
  local want=$1 what=$2
  shift 3
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $what: exit $got, expected $want"; cat "$work/err"
    failures=$((failures + 1))
  fi
}

expect 0 "text to binary" -- "$kvskin" stream to-binary "$sample" "$work/a.bin"
expect 0 "binary to text" -- "$kvskin" stream to-text "$work/a.bin" "$work/a.txt"
cmp -s "$sample" "$work/a.txt" || { echo "FAIL: text -> binary -> text changed the sample"; failures=$((failures + 1)); }
expect 0 "binary to binary" -- "$kvskin" stream to-binary "$work/a.bin" "$work/b.bin"
cmp -s "$work/a.bin" "$work/b.bin" || { echo "FAIL: binary -> binary changed the stream"; failures=$((failures + 1)); }

expect 0 "check" -- "$kvskin" stream check "$work/a.bin"
grep -q "^components: " "$work/out" || { echo "FAIL: check printed no component count"; failures=$((failures + 1)); }
grep -q "binary form stream, $(stat -c %s "$work/a.bin") bytes" "$work/out" ||
  { echo "FAIL: check printed no byte count"; cat "$work/out"; failures=$((failures + 1)); }

head -c 25 "$work/a.bin" >"$work/truncated.bin"
expect 1 "truncated stream" -- "$kvskin" stream check "$work/truncated.bin"
[ "$(wc -l <"$work/err")" -eq 1 ] || { echo "FAIL: invalid input must give one line on stderr"; cat "$work/err"; failures=$((failures + 1)); }
expect 1 "missing file" -- "$kvskin" stream to-text "$work/none.bin" "$work/x.txt"
printf 'object A: TB\n  X = (\n' >"$work/bad.txt"
expect 1 "unterminated list" -- "$kvskin" stream to-binary "$work/bad.txt" "$work/x.bin"
[ ! -e "$work/x.bin" ] || { echo "FAIL: a failed conversion wrote its output"; failures=$((failures + 1)); }

expect 2 "no arguments" -- "$kvskin"
expect 2 "unknown verb" -- "$kvskin" frobnicate
expect 2 "missing operand" -- "$kvskin" stream to-text "$sample"

# Pictures: seeds of the image fuzz targets serve as sample files.
corpus="$(cd "$(dirname "$0")/../.." && pwd)/fuzz/corpus"
png="$corpus/png/type6_depth8.png"
expect 0 "image info" -- "$kvskin" image info "$png"
for line in "PNG, $(stat -c %s "$png") bytes" "^size: 5 x 3$" "^png: colour type 6 (RGB + alpha), bit depth 8$" "^alpha: yes$"; do
  grep -q "$line" "$work/out" || { echo "FAIL: image info printed no '$line'"; cat "$work/out"; failures=$((failures + 1)); }
done
expect 0 "png to bmp" -- "$kvskin" image convert "$png" "$work/p.bmp"
expect 0 "bmp info" -- "$kvskin" image info "$work/p.bmp"
grep -q "BMP" "$work/out" && ! grep -q "^png:" "$work/out" ||
  { echo "FAIL: image info of a BMP"; cat "$work/out"; failures=$((failures + 1)); }
# Both PNGs are written from the pixels read, so equal files mean the BMP kept every pixel.
expect 0 "bmp to png" -- "$kvskin" image convert "$work/p.bmp" "$work/from_bmp.png"
expect 0 "png to png" -- "$kvskin" image convert "$png" "$work/direct.PNG"
cmp -s "$work/from_bmp.png" "$work/direct.PNG" || { echo "FAIL: png -> bmp -> png changed pixels"; failures=$((failures + 1)); }
expect 0 "jpeg to png" -- "$kvskin" image convert "$corpus/jpeg/progressive.jpg" "$work/j.png"

expect 1 "truncated picture" -- "$kvskin" image info "$corpus/png/truncated_data.png"
[ "$(wc -l <"$work/err")" -eq 1 ] || { echo "FAIL: invalid picture must give one line on stderr"; cat "$work/err"; failures=$((failures + 1)); }
printf 'object A: TB\nend\n' >"$work/form.txt"
expect 1 "not a picture" -- "$kvskin" image convert "$work/form.txt" "$work/s.png"
grep -q "Unknown picture file format" "$work/err" || { echo "FAIL: no format message"; cat "$work/err"; failures=$((failures + 1)); }
[ ! -e "$work/s.png" ] || { echo "FAIL: a failed picture conversion wrote its output"; failures=$((failures + 1)); }
expect 2 "convert to jpeg" -- "$kvskin" image convert "$png" "$work/p.jpg"
[ ! -e "$work/p.jpg" ] || { echo "FAIL: a refused output was written"; failures=$((failures + 1)); }
expect 2 "image without operand" -- "$kvskin" image info

# Text: a caption drawn with the text engine into a PNG sized to fit it.
caption="Hello, 世界 — 按钮 Tahoma"
expect 0 "text render" -- "$kvskin" text render "$caption" "$work/line.png"
expect 0 "text render wrapped" -- "$kvskin" text render "$caption" "$work/wrapped.png" --width 120 --wrap
expect 0 "wrapped info" -- "$kvskin" image info "$work/wrapped.png"
grep -q "^size: 128 x " "$work/out" || { echo "FAIL: a wrapped render is --width plus the margins wide"; cat "$work/out"; failures=$((failures + 1)); }
wrapped_height=$(sed -n 's/^size: [0-9]* x \([0-9]*\)$/\1/p' "$work/out")
"$kvskin" image info "$work/line.png" >"$work/out"
line_height=$(sed -n 's/^size: [0-9]* x \([0-9]*\)$/\1/p' "$work/out")
[ "${wrapped_height:-0}" -gt "${line_height:-0}" ] || { echo "FAIL: wrapping at 120 px gave no second line"; failures=$((failures + 1)); }
expect 0 "text render transparent" -- "$kvskin" text render "$caption" "$work/clear.png" --transparent --font "微软雅黑" --size 12
expect 0 "transparent info" -- "$kvskin" image info "$work/clear.png"
grep -q "^alpha: yes$" "$work/out" || { echo "FAIL: --transparent wrote no alpha"; failures=$((failures + 1)); }
expect 2 "wrap without width" -- "$kvskin" text render "$caption" "$work/x.png" --wrap
expect 2 "bad size" -- "$kvskin" text render "$caption" "$work/x.png" --size zero
expect 2 "text without operands" -- "$kvskin" text render
[ ! -e "$work/x.png" ] || { echo "FAIL: a refused render was written"; failures=$((failures + 1)); }

# SVG: a document drawn at its own size, at a given size, time and colour; bad input and usage.
svgs="$(dirname "$sample")/svg"
expect 0 "svg render" -- "$kvskin" svg render "$svgs/spinner.svg" "$work/spin.png"
grep -q "64 x 64 at 0s (animated)" "$work/out" || { echo "FAIL: svg render at the document's size"; cat "$work/out"; failures=$((failures + 1)); }
expect 0 "svg render sized" -- "$kvskin" svg render "$svgs/color_fade.svg" "$work/fade.png" --size 32x16 --time 0.5 --color '#00ff00'
expect 0 "svg info" -- "$kvskin" image info "$work/fade.png"
grep -q "^size: 32 x 16$" "$work/out" || { echo "FAIL: --size not applied"; cat "$work/out"; failures=$((failures + 1)); }
printf 'no markup here' >"$work/empty.svg"
expect 1 "svg without element" -- "$kvskin" svg render "$work/empty.svg" "$work/e.png"
[ "$(wc -l <"$work/err")" -eq 1 ] || { echo "FAIL: invalid svg must give one line on stderr"; failures=$((failures + 1)); }
printf '<svg/>' >"$work/nosize.svg"
expect 1 "svg without size" -- "$kvskin" svg render "$work/nosize.svg" "$work/e.png"
expect 2 "svg bad size" -- "$kvskin" svg render "$svgs/spinner.svg" "$work/e.png" --size 0x4
expect 2 "svg bad colour" -- "$kvskin" svg render "$svgs/spinner.svg" "$work/e.png" --color red
expect 2 "svg bad time" -- "$kvskin" svg render "$svgs/spinner.svg" "$work/e.png" --time soon
expect 2 "svg not png" -- "$kvskin" svg render "$svgs/spinner.svg" "$work/e.bmp"
[ ! -e "$work/e.png" ] || { echo "FAIL: a refused svg render was written"; failures=$((failures + 1)); }

# Skin files: list -> extract -> add -> list, edits in the form the file came in, and failed
# changes that leave the file byte for byte as it was.
skin="$work/skin.kvskin"
expect 0 "export built-in" -- "$kvskin" skin export-builtin "$skin"
expect 0 "skin list" -- "$kvskin" skin list "$skin"
[ "$(wc -l <"$work/out")" -eq 84 ] || { echo "FAIL: the built-in skin lists 84 images"; failures=$((failures + 1)); }
grep -q "^KvSkinButton	340 x 27	blend	" "$work/out" || { echo "FAIL: skin list line"; head -3 "$work/out"; failures=$((failures + 1)); }
expect 0 "skin extract" -- "$kvskin" skin extract "$skin" "$work/pictures"
[ "$(ls "$work/pictures" | wc -l)" -eq 84 ] || { echo "FAIL: extract wrote one PNG per image"; failures=$((failures + 1)); }
expect 0 "skin add" -- "$kvskin" skin add "$skin" "$work/pictures/KvSkinBtn_close.png" --id MyClose --description "my close"
expect 0 "skin list after add" -- "$kvskin" skin list "$skin"
grep -q "^MyClose	117 x 19	blend	my close$" "$work/out" || { echo "FAIL: added image not listed"; tail -2 "$work/out"; failures=$((failures + 1)); }
expect 0 "skin add svg" -- "$kvskin" skin add "$skin" "$svgs/spinner.svg" --id Vector
expect 0 "skin list after svg" -- "$kvskin" skin list "$skin"
grep -q "^Vector	64 x 64	blend	$" "$work/out" || { echo "FAIL: SVG picture not added at its size"; grep Vector "$work/out"; failures=$((failures + 1)); }
expect 0 "skin replace" -- "$kvskin" skin replace "$skin" myclose "$png"
expect 0 "skin delete" -- "$kvskin" skin delete "$skin" KvSkinSlides
expect 0 "skin list after edits" -- "$kvskin" skin list "$skin"
grep -q "^MyClose	5 x 3	" "$work/out" && ! grep -q "^KvSkinSlides	" "$work/out" ||
  { echo "FAIL: replace or delete not applied"; failures=$((failures + 1)); }
expect 0 "skin sheet" -- "$kvskin" skin sheet "$skin" "$work/sheet.png"
expect 0 "sheet info" -- "$kvskin" image info "$work/sheet.png"
grep -q "^png: " "$work/out" || { echo "FAIL: no contact sheet"; failures=$((failures + 1)); }
"$kvskin" stream to-text "$skin" "$work/skin.txt" >/dev/null
expect 0 "skin add to text" -- "$kvskin" skin add "$work/skin.txt" "$png" --id TextAdded
head -c 7 "$work/skin.txt" | grep -q "^object " || { echo "FAIL: a text skin file was written as binary"; failures=$((failures + 1)); }
cp "$skin" "$work/before.kvskin"
expect 1 "add duplicate" -- "$kvskin" skin add "$skin" "$png" --id myclose
expect 1 "add unreadable picture" -- "$kvskin" skin add "$skin" "$work/form.txt" --id Other
expect 1 "replace unknown" -- "$kvskin" skin replace "$skin" NoSuchImage "$png"
expect 1 "delete unknown" -- "$kvskin" skin delete "$skin" NoSuchImage
cmp -s "$skin" "$work/before.kvskin" || { echo "FAIL: a failed change touched the skin file"; failures=$((failures + 1)); }
[ ! -e "$skin.tmp" ] || { echo "FAIL: a failed change left its temporary file"; failures=$((failures + 1)); }
head -c 200 "$skin" >"$work/cut.kvskin"
expect 1 "truncated skin file" -- "$kvskin" skin list "$work/cut.kvskin"
grep -q "Invalid skin file" "$work/err" || { echo "FAIL: no skin-file message"; cat "$work/err"; failures=$((failures + 1)); }
expect 2 "add without id" -- "$kvskin" skin add "$skin" "$png"
expect 2 "skin without verb" -- "$kvskin" skin

# Forms: a form file with the library's controls (its event bindings left out), resized.
forms="$(cd "$(dirname "$sample")/forms" && pwd)"
expect 0 "render-form" -- "$kvskin" render-form "$forms/check_controls.txt" "$work/form.png"
grep -q "320 x 200" "$work/out" || { echo "FAIL: render-form size"; cat "$work/out"; failures=$((failures + 1)); }
expect 0 "render-form sized" -- "$kvskin" render-form "$forms/check_controls.txt" "$work/form2.png" --width 400
grep -q "400 x 200" "$work/out" || { echo "FAIL: render-form --width"; cat "$work/out"; failures=$((failures + 1)); }
expect 0 "render-form buttons" -- "$kvskin" render-form "$forms/buttons.txt" "$work/buttons.png"
grep -q "360 x 170" "$work/out" || { echo "FAIL: render-form buttons"; cat "$work/out"; failures=$((failures + 1)); }
expect 1 "render-form of a non-form" -- "$kvskin" render-form "$work/nosize.svg" "$work/form3.png"
expect 2 "render-form without output" -- "$kvskin" render-form "$forms/check_controls.txt"

# Input scripts: pictures of the states a script drives the form through, the same on every
# run, picture paths relative to the current folder, and one clear line for a wrong script.
in_dir() {  # in_dir DIR COMMAND...: runs COMMAND in DIR
  local dir=$1
  shift
  (cd "$dir" && "$@")
}
differ() { ! cmp -s "$1" "$2" || { echo "FAIL: $3"; failures=$((failures + 1)); }; }
same() { cmp -s "$1" "$2" || { echo "FAIL: $3"; failures=$((failures + 1)); }; }
mkdir -p "$work/run1" "$work/run2" "$work/bad" "$work/pics"
printf '%s\n' 'shot rest.png' 'move 56 54   # over OK' 'shot hot.png' 'down 56 54' 'shot pressed.png' \
  'up 56 54' 'move 300 150' 'wait 300' 'shot left.png' 'screen desk.png' >"$work/press.txt"
for run in run1 run2; do
  expect 0 "render-form --script ($run)" -- in_dir "$work/$run" "$kvskin" render-form "$forms/buttons.txt" end.png --script ../press.txt
done
r="$work/run1"
for f in rest hot pressed left desk end; do
  [ -s "$r/$f.png" ] || { echo "FAIL: the script wrote no $f.png"; failures=$((failures + 1)); }
  same "$r/$f.png" "$work/run2/$f.png" "the same script gave another $f.png"
done
differ "$r/rest.png" "$r/hot.png" "hovering OK changed nothing"
differ "$r/hot.png" "$r/pressed.png" "pressing OK changed nothing"
same "$r/rest.png" "$r/left.png" "with the pointer gone the form is not back at rest"
same "$r/left.png" "$r/end.png" "OUT.png is not the form at the end of the script"
"$kvskin" image info "$r/desk.png" | grep -q "^size: 1920 x 1080$" || { echo "FAIL: screen is not the desktop"; failures=$((failures + 1)); }
expect 0 "the sample script" -- in_dir "$work/pics" "$kvskin" render-form "$forms/buttons.txt" b.png --script "$forms/buttons_script.txt"

printf 'shot early.png\n\nclik 10 10\n' >"$work/bad/typo.txt"
expect 1 "script with a typo" -- in_dir "$work/bad" "$kvskin" render-form "$forms/buttons.txt" x.png --script typo.txt
[ "$(cat "$work/err")" = "typo.txt:3: unknown step 'clik' (steps: move, click, double-click, down, up, drag, key, type, wait, shot, screen)" ] ||
  { echo "FAIL: a wrong step must be named in one line"; cat "$work/err"; failures=$((failures + 1)); }
[ "$(ls "$work/bad")" = "typo.txt" ] || { echo "FAIL: a wrong script ran steps or wrote OUT"; ls "$work/bad"; failures=$((failures + 1)); }
printf 'move 10 10\nkey Ctrl+Q+W\n' >"$work/bad/key.txt"
expect 1 "script with a bad key" -- "$kvskin" render-form "$forms/buttons.txt" "$work/x.png" --script "$work/bad/key.txt"
grep -q "key.txt:2: 'Q' is not a modifier (Ctrl, Shift or Alt) in 'Ctrl+Q+W'" "$work/err" || { echo "FAIL: bad key message"; cat "$work/err"; failures=$((failures + 1)); }
printf 'click 5 5\nclick 1920 5\n' >"$work/bad/far.txt"
expect 1 "script off the desktop" -- "$kvskin" render-form "$forms/buttons.txt" "$work/x.png" --script "$work/bad/far.txt"
grep -q "far.txt:2: point (1920, 5) is off the desktop" "$work/err" || { echo "FAIL: off-desktop message"; cat "$work/err"; failures=$((failures + 1)); }
printf 'move 5 5\nshot %s/none/x.png\n' "$work" >"$work/bad/nodir.txt"
expect 1 "shot into a missing folder" -- "$kvskin" render-form "$forms/buttons.txt" "$work/x.png" --script "$work/bad/nodir.txt"
grep -q "nodir.txt:2: " "$work/err" && [ "$(wc -l <"$work/err")" -eq 1 ] || { echo "FAIL: a failing step must name its line"; cat "$work/err"; failures=$((failures + 1)); }
[ ! -e "$work/x.png" ] || { echo "FAIL: a failed script wrote OUT"; failures=$((failures + 1)); }
expect 1 "missing script" -- "$kvskin" render-form "$forms/buttons.txt" "$work/x.png" --script "$work/none.txt"
expect 2 "--script without a file" -- "$kvskin" render-form "$forms/buttons.txt" "$work/x.png" --script

# A closed form is no error: OUT shows the desktop.
printf 'key Alt+F4\n' >"$work/close.txt"
expect 0 "script closing the form" -- "$kvskin" render-form "$forms/buttons.txt" "$work/closed.png" --script "$work/close.txt"
grep -q "closed.png: 1920 x 1080" "$work/out" || { echo "FAIL: OUT of a closed form is not the desktop"; cat "$work/out"; failures=$((failures + 1)); }
# Moving the form by its caption runs the steps inside the move loop; a script may end there.
printf '%s\n' 'screen d0.png' 'drag 100 10 400 210' 'screen d1.png' 'shot moved.png' 'down 100 10' 'move 150 30' >"$work/move.txt"
expect 0 "script moving the form" -- in_dir "$work" "$kvskin" render-form "$forms/buttons.txt" m.png --script move.txt
differ "$work/d0.png" "$work/d1.png" "dragging the caption did not move the form"
grep -q "moved.png: 360 x 170" "$work/out" && grep -q "m.png: 360 x 170" "$work/out" ||
  { echo "FAIL: shots of the moved form"; cat "$work/out"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "kvskin: all checks passed"
[ "$failures" -eq 0 ]
