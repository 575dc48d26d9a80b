// A form tree that holds every value kind the writers produce, built only with the
// TStreamValue builders, so binary -> text -> binary and text -> binary -> text must both be
// byte-exact for it. Shared by the binary and text form tests.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/rtl/FormTree.h"

namespace kv::formtest {

using V = TStreamValue;

// Pairs a name with a value; SampleTree repeats names, and the round trips keep each copy.
inline TPropNode Prop(std::string name, TStreamValue v) {
  TPropNode p;
  p.Name = std::move(name);
  p.Value = std::move(v);
  return p;
}

inline TCollectionItemNode Item(std::vector<TPropNode> props) {
  TCollectionItemNode item;
  item.Props = std::move(props);
  return item;
}

inline TCollectionItemNode OrderedItem(int64_t order, std::vector<TPropNode> props) {
  TCollectionItemNode item = Item(std::move(props));
  item.HasOrder = true;
  item.Order = order;
  // OrderType is the tag Integer picks for the same value, so 3 gets vaInt8 and -70000 gets
  // vaInt32.
  item.OrderType = V::Integer(order).Type;
  return item;
}

inline TObjectNode Object(std::string name, std::string className, uint8_t flags = 0,
                          int64_t childPos = 0) {
  TObjectNode o;
  o.Name = std::move(name);
  o.ClassName = std::move(className);
  o.Flags = flags;
  // ChildPos and its tag are set only when flags include ffChildPos; otherwise childPos is ignored
  // and the node keeps its defaults.
  if (flags & ffChildPos) {
    o.ChildPos = childPos;
    o.ChildPosType = V::Integer(childPos).Type;
  }
  return o;
}

inline std::vector<uint8_t> Bytes(size_t n) {
  std::vector<uint8_t> b(n);
  // Byte i is (i * 37 + 5) mod 256 after the cast, giving 5, 42, 79 and so on.
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 37 + 5);
  return b;
}

// Each value sits at an edge of its encoding, so round trips through both formats test the
// narrowest tags, escaping, splitting and float digits.
inline TObjectNode SampleTree() {
  using LD = std::numeric_limits<long double>;
  using F = std::numeric_limits<float>;
  TObjectNode root = Object("Form1", "TForm1");
  std::vector<TPropNode>& p = root.Props;
  // Pairs straddle each tag boundary: 127 and 128 for vaInt8, 32767 and 32768 for vaInt16,
  // INT32_MAX and INT32_MAX + 1 for vaInt32.
  for (int64_t v : {int64_t{0}, int64_t{-128}, int64_t{127}, int64_t{128}, int64_t{-129},
                    int64_t{-32768}, int64_t{32767}, int64_t{32768}, int64_t{-32769},
                    int64_t{INT32_MIN}, int64_t{INT32_MAX}, int64_t{INT32_MAX} + 1,
                    int64_t{INT64_MIN}, int64_t{INT64_MAX}})
    p.push_back(Prop("Int", V::Integer(v)));
  // Covers signed zero, denormals, the extremes, 1e4000L (which fits only the extended range),
  // infinities, a NaN and thirds whose digits never end.
  for (long double v : {0.1L, -0.0L, 1.0L, 1e4000L, LD::denorm_min(), LD::min() / 3, LD::max(),
                        LD::infinity(), -LD::infinity(), LD::quiet_NaN(), 1.0L / 3})
    p.push_back(Prop("Ext", V::Extended(v)));
  for (float v : {0.1f, 1.0f, -0.0f, F::denorm_min(), -F::infinity(), F::quiet_NaN()})
    p.push_back(Prop("Sgl", V::SingleValue(v)));
  // Currency is given raw, so INT64_MIN tests the full stored range.
  for (int64_t v : {int64_t{12345}, int64_t{-1}, INT64_MIN}) p.push_back(Prop("Cur", V::CurrencyRaw(v)));
  for (double v : {45000.25, 0.0, -1.5, 5e-324}) p.push_back(Prop("Dt", V::Date(v)));
  p.push_back(Prop("Caption", V::Str(u"")));
  p.push_back(Prop("Caption", V::Str(u"it's")));
  p.push_back(Prop("Caption", V::Str(u"a\tb\r\n\x7F\x01'")));
  p.push_back(Prop("Caption", V::Str(u"\u4E2D\u6587 caf\u00E9 \U0001F600")));
  p.push_back(Prop("Hint", V::Str(String(300, u'q') + u"'x'")));                  // vaLString
  p.push_back(Prop("Hint", V::Str(String(64, u'w'))));                            // not split
  // The ü chars force vaWString, and the doubled quote sits inside a string longer than one
  // 64-char text piece.
  p.push_back(Prop("Hint", V::Str(String(70, u'\u00FC') + u"''" + String(70, u'z'))));
  p.push_back(Prop("Align", V::Ident("alClient")));
  p.push_back(Prop("Font.Name", V::Ident("Form1.Button1")));
  p.push_back(Prop("Visible", V::Boolean(true)));
  p.push_back(Prop("Enabled", V::Boolean(false)));
  p.push_back(Prop("PopupMenu", V::Nil()));
  // An identifier named Null is allowed as a property value; the writer refuses one only inside a
  // list.
  p.push_back(Prop("Tag", V::Ident("Null")));
  p.push_back(Prop("Anchors", V::SetOf({})));
  p.push_back(Prop("Anchors", V::SetOf({"akLeft", "akTop"})));
  p.push_back(Prop("Empty", V::ListOf({})));
  // Nested lists, an empty inner list, binary data and a set as list elements.
  p.push_back(Prop("Strings.Strings", V::ListOf({V::Str(u"a"), V::Str(String(80, u'b')),
                                                 V::ListOf({V::Integer(1), V::ListOf({})}),
                                                 V::BinaryData(Bytes(40)), V::SetOf({"x"})})));
  p.push_back(Prop("Items", V::Collection({})));
  // One item without an order and ordered items of all three tag widths: 3, 300 and -70000.
  p.push_back(Prop("Items", V::Collection({
      Item({Prop("A", V::Integer(1))}),
      OrderedItem(3, {Prop("B", V::Str(u"x")), Prop("C", V::Collection({Item({})}))}),
      OrderedItem(300, {}),
      OrderedItem(-70000, {Prop("L", V::ListOf({V::Boolean(false)}))}),
  })));
  // Sizes around 32, the number of bytes the text writer puts on one hex line.
  for (size_t n : {size_t{0}, size_t{1}, size_t{31}, size_t{32}, size_t{100}})
    p.push_back(Prop("Data", V::BinaryData(Bytes(n))));
  TObjectNode inherited = Object("Panel1", "TPanel", ffInherited);
  inherited.Props.push_back(Prop("Left", V::Integer(8)));
  // A nameless child with a child position, nested inside an inherited one.
  TObjectNode grandChild = Object("", "TLabel", ffChildPos, 2);
  grandChild.Props.push_back(Prop("Caption", V::Str(u"\u00C4")));
  inherited.Children.push_back(grandChild);
  root.Children.push_back(inherited);
  // -40000 needs vaInt32 as a child position.
  root.Children.push_back(Object("Frame1", "TFrame1", ffInline | ffChildPos, -40000));
  root.Children.push_back(Object("Button1", "TButton"));
  return root;
}

}  // namespace kv::formtest
