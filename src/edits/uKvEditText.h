// The text rules of the single-line edits, kept apart from the control so they can be tested
// and shared by its descendants: character steps that never split a surrogate pair, and the
// number grammars of the character filters.
#pragma once

#include <string_view>

#include "platform/rtl/String.h"
#include "skin/uKvSkinIntf.h"

namespace kv::edittext {

// Whether `pos` (0..size) falls between the two halves of a surrogate pair.
bool InsidePair(std::u16string_view text, int pos);
// The position one character before / after `pos` (a pair counts as one character).
int PrevChar(std::u16string_view text, int pos);
int NextChar(std::u16string_view text, int pos);
// `pos` moved out of a pair: to its start (backward) or its end.
int PairEdge(std::u16string_view text, int pos, bool backward);
// The first `count` units of `text`, one less when that would cut a pair.
String CutUnits(std::u16string_view text, int count);

// Whether `text` fits the kind's number grammar: tkNumInt an optional leading '-' and digits,
// tkNumReal the same with at most one '.' anywhere after the sign. With `partial`, an empty
// text and the beginnings "-", "." and "-." fit too (what typing passes through); without it
// at least one digit is needed. Other kinds accept everything.
bool FitsNumber(TKvTextKind kind, std::u16string_view text, bool partial);

}  // namespace kv::edittext
