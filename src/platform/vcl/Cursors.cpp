/*
 * Maps each standard cursor constant to its name, so a stored Cursor value can be written as an
 * identifier and read back. The table is built once, and both conversions look up the same table.
 */
#include "platform/vcl/Cursors.h"

namespace kv {

const TIdentMap& CursorIdents() {
  // Function-local static, built on the first call and shared after that.
  static const TIdentMap map = {
      {crDefault, "crDefault"},     {crNone, "crNone"},         {crArrow, "crArrow"},
      {crCross, "crCross"},         {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"},
      {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
      {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
      {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},
      {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},   {crNo, "crNo"},
      {crAppStart, "crAppStart"},   {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"},
      {crSizeAll, "crSizeAll"},
  };
  return map;
}

bool CursorToIdent(int cursor, std::string& ident) { return IntToIdent(cursor, ident, CursorIdents()); }

bool IdentToCursor(std::string_view ident, int& cursor) { return IdentToInt(ident, cursor, CursorIdents()); }

}  // namespace kv
