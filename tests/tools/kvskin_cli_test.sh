#!/usr/bin/env bash
# The kvskin command line as a user meets it: conversions, the summary, and the exit codes
# 0 (success), 1 (invalid input, one line on stderr) and 2 (wrong usage).
set -u
kvskin=$1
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
forms="$(dirname "$sample")/forms"
expect 0 "render-form" -- "$kvskin" render-form "$forms/check_controls.txt" "$work/form.png"
grep -q "320 x 200" "$work/out" || { echo "FAIL: render-form size"; cat "$work/out"; failures=$((failures + 1)); }
expect 0 "render-form sized" -- "$kvskin" render-form "$forms/check_controls.txt" "$work/form2.png" --width 400
grep -q "400 x 200" "$work/out" || { echo "FAIL: render-form --width"; cat "$work/out"; failures=$((failures + 1)); }
expect 0 "render-form buttons" -- "$kvskin" render-form "$forms/buttons.txt" "$work/buttons.png"
grep -q "360 x 170" "$work/out" || { echo "FAIL: render-form buttons"; cat "$work/out"; failures=$((failures + 1)); }
expect 1 "render-form of a non-form" -- "$kvskin" render-form "$work/nosize.svg" "$work/form3.png"
expect 2 "render-form without output" -- "$kvskin" render-form "$forms/check_controls.txt"

[ "$failures" -eq 0 ] && echo "kvskin: all checks passed"
[ "$failures" -eq 0 ]
