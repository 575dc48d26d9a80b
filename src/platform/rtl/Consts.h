// The fixed messages of the runtime's exceptions. Texts with %s / %d are Format patterns.
#pragma once

namespace kv::consts {

// One %s, shown between single quotes.
inline constexpr const char* SInvalidFormat = "Format '%s' invalid or incompatible with argument";
inline constexpr const char* SArgumentMissing = "No argument for format '%s'";
inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SInvalidFloat = "'%s' is not a valid floating point value";
inline constexpr const char* SInvalidOp = "Invalid floating point operation";
inline constexpr const char* SDivByZero = "Division by zero";
inline constexpr const char* SIntOverflow = "Integer overflow";
inline constexpr const char* SAssignError = "Cannot assign a %s to a %s";
// %d is the list index that was out of range.
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
// %d is the requested count.
inline constexpr const char* SListCountError = "List count out of bounds (%d)";
inline constexpr const char* SDuplicateString = "String list does not allow duplicates";
inline constexpr const char* SSortedListError = "Operation not allowed on sorted list";
// %s is the clashing component name.
inline constexpr const char* SDuplicateName = "A component named %s already exists";
inline constexpr const char* SInvalidName = "'%s' is not a valid component name";
// The only %x directive in this file; it prints the value in hexadecimal after the fixed "$0".
inline constexpr const char* SDuplicateItem = "List does not allow duplicates ($0%x)";
// TReader raises this when reading past the end of a list, or when reading its root value a second
// time.
inline constexpr const char* SReadError = "Stream read error";
// TWriter raises this for a list end with no open list, and when TakeValue does not find exactly
// one finished value.
inline constexpr const char* SWriteError = "Stream write error";
// Two %s in order: the file name, then further text.
inline constexpr const char* SFCreateError = "Cannot create file \"%s\". %s";
// Same arguments as the create error.
inline constexpr const char* SFOpenError = "Cannot open file \"%s\". %s";
inline constexpr const char* SMemoryStreamError = "Out of memory while expanding memory stream";
inline constexpr const char* SSeekNotImplemented = "Seek not implemented";
inline constexpr const char* SInvalidImage = "Invalid stream format";
inline constexpr const char* SClassNotFound = "Class %s not found";
inline constexpr const char* SDuplicateClass = "A class named %s already exists";
inline constexpr const char* SUnknownProperty = "Property %s does not exist";
// The tree writer uses this after the property name for an ordinal outside its names; TReader uses
// it alone for a wrong list or binary value.
inline constexpr const char* SInvalidPropertyValue = "Invalid property value";
inline constexpr const char* SInvalidPropertyPath = "Invalid property path";
inline constexpr const char* SInvalidPropertyType = "Invalid property type: %s";
inline constexpr const char* SReadOnlyProperty = "Property is read-only";
inline constexpr const char* SMethodNotFound = "Method '%s' not found";
inline constexpr const char* SAncestorNotFound = "Ancestor for '%s' not found";
// Four arguments in order: two %s around the dot, the inner message %s, then a %d offset.
inline constexpr const char* SPropertyException = "Error reading %s.%s: %s (offset %d)";
inline constexpr const char* SComponentClassMismatch = "Component %s is not a %s";
inline constexpr const char* SNotAComponentClass = "Class %s is not a component class";
inline constexpr const char* SNotSupported = "Operation not supported";

// Form streams (FormBinary.cpp, FormText.cpp, FormConvert.cpp). Binary faults name the byte
// offset, text faults the line and the byte offset; the %s of STextExpected is a fixed word.
inline constexpr const char* SFormUnexpectedEnd =
    "Invalid stream format: unexpected end of the stream at byte %d";
inline constexpr const char* SFormStringPastEnd =
    "Invalid stream format: string length past the end of the stream at byte %d";
inline constexpr const char* SFormBinaryPastEnd =
    "Invalid stream format: binary length past the end of the stream at byte %d";
inline constexpr const char* SFormNegativeLength = "Invalid stream format: negative length at byte %d";
inline constexpr const char* SFormResourcePastEnd =
    "Invalid stream format: resource size past the end of the stream at byte %d";
inline constexpr const char* SFormBadResourceHeader =
    "Invalid stream format: invalid resource header at byte %d";
inline constexpr const char* SFormNoSignature = "Invalid stream format: signature expected at byte %d";
// Two %d in order: the unknown type, then the byte offset.
inline constexpr const char* SFormUnknownValueType =
    "Invalid stream format: unknown value type %d at byte %d";
inline constexpr const char* SFormIntegerExpected = "Invalid stream format: integer expected at byte %d";
inline constexpr const char* SFormListExpected = "Invalid stream format: list marker expected at byte %d";
inline constexpr const char* SFormBadClassName = "Invalid stream format: invalid class name at byte %d";
inline constexpr const char* SFormBadObjectName = "Invalid stream format: invalid object name at byte %d";
inline constexpr const char* SFormBadPropName = "Invalid stream format: invalid property name at byte %d";
inline constexpr const char* SFormBadIdent = "Invalid stream format: invalid identifier at byte %d";
inline constexpr const char* SFormReservedIdent =
    "Invalid stream format: False, True, nil or Null written as an identifier at byte %d";
// The first %d is the nesting limit, the second the byte offset.
inline constexpr const char* SFormNestingTooDeep =
    "Invalid stream format: nesting deeper than %d at byte %d";
// The first %d is the value limit, the second the byte offset.
inline constexpr const char* SFormTooManyNodes = "Invalid stream format: more than %d values at byte %d";
// Two %d: the line, then the byte offset; the text messages below put these last.
inline constexpr const char* STextUnexpectedChar =
    "Invalid stream format: unexpected character on line %d (offset %d)";
inline constexpr const char* STextExpected = "Invalid stream format: %s expected on line %d (offset %d)";
inline constexpr const char* STextUnterminatedString =
    "Invalid stream format: unterminated string on line %d (offset %d)";
inline constexpr const char* STextInvalidNumber =
    "Invalid stream format: invalid number on line %d (offset %d)";
inline constexpr const char* STextIntegerRange =
    "Invalid stream format: integer out of range on line %d (offset %d)";
inline constexpr const char* STextCharCodeRange =
    "Invalid stream format: character code past 65535 on line %d (offset %d)";
inline constexpr const char* STextInvalidBinary =
    "Invalid stream format: invalid binary data on line %d (offset %d)";
// The byte limit is written literally into the text, unlike the %d limits of the nesting and value
// messages.
inline constexpr const char* STextIdentTooLong =
    "Invalid stream format: identifier longer than 255 bytes on line %d (offset %d)";
inline constexpr const char* STextBadName =
    "Invalid stream format: invalid name on line %d (offset %d)";
// Three %d in order: limit, line, offset.
inline constexpr const char* STextNestingTooDeep =
    "Invalid stream format: nesting deeper than %d on line %d (offset %d)";
inline constexpr const char* STextTooManyNodes =
    "Invalid stream format: more than %d values on line %d (offset %d)";
// Carries its 255-byte limit literally as well, with no arguments.
inline constexpr const char* SFormNameTooLong = "Form stream name longer than 255 bytes";
// %d is the value type the value failed to fit.
inline constexpr const char* SFormValueMismatch = "Form value does not fit its value type %d";
// %d is the size limit in bytes.
inline constexpr const char* SFormStreamTooLarge = "Form stream larger than %d bytes";

}  // namespace kv::consts
