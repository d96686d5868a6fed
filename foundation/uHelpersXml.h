#pragma once

// XML routines of the program's readers and writers, over pugixml: checked navigation with fixed English
// error texts, reads by a slash-separated path with a default, required attributes that raise when absent
// or malformed, and writers that leave out an attribute equal to its default. Numbers go through the dot
// routines of uHelpers, so XML files do not depend on the locale.
//
// An element is a pugi::xml_node; a null node stands for "no element". Names and values are UTF-8 inside
// pugixml and QString outside.
//
// Paths: child names separated by "/", read from the left; blanks around each name are trimmed and empty
// names skipped ("a//b", "/a/b" and "a/b" are the same path).
//
// Name lookups (path steps, XMLGetChild, attribute reads) prefer the child or attribute of exactly that
// name and otherwise take the first whose name differs only in the case of A-Z. The comparisons the
// routines make themselves (tag check, counting, search by attribute value, allowed values) ignore the
// case of A-Z.
//
// Every error is an EXMLError with one of the fixed texts below (never translated).
//
// Documents are loaded only by XMLLoadDocument / XMLLoadFile: no DTD and no external entity is ever
// loaded, entity declarations of an internal subset are ignored (only the five predefined entities and
// character references are expanded), and a document whose declaration names a single-byte encoding such
// as windows-1252 or ISO-8859-1 is converted to UTF-8 first.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>
#include <stdexcept>

class EXMLError : public std::runtime_error {
 public:
  explicit EXMLError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// ---- documents ----

// Parses the bytes into doc (replacing its content). On failure doc is empty, error holds a message such
// as "XML error at offset 12: unexpected end of data" and the result is false.
bool XMLLoadDocument(pugi::xml_document& doc, const QByteArray& data, QString* error = nullptr);
// The same for a file; a file that cannot be read gives false with "cannot read file <name>".
bool XMLLoadFile(pugi::xml_document& doc, const QString& fileName, QString* error = nullptr);
// The document as UTF-8 text with an XML declaration, indented by two blanks.
QByteArray XMLDocumentToBytes(const pugi::xml_document& doc);
// Writes the document to a temporary file beside the target, then replaces the target: a failed write
// leaves the old file as it was. False with a message on failure.
bool XMLSaveFile(const pugi::xml_document& doc, const QString& fileName, QString* error = nullptr);

// The element's tag, its own text (the first text or CDATA child), and an attribute's name and value.
QString XMLName(pugi::xml_node element);
QString XMLText(pugi::xml_node element);
// Sets the element's own text (replacing the first text child, or adding one).
void XMLSetText(pugi::xml_node element, const QString& text);

// ---- navigation ----

// Returns when the element's tag equals expected (case of A-Z ignored); raises
// "tag is not assigned while waiting for <expected>" for no element,
// "invalid empty tagname while waiting for <expected>" for an empty tag,
// "invalid tagname (<tag>) while waiting for <expected>" otherwise.
void XMLCheckTag(pugi::xml_node element, const QString& expected);

// The child of that name. When missing: a new child of that name when create is set; otherwise
// "required tag <name> missing in <element tag>" when required is set; otherwise no element.
// No element for no element.
pugi::xml_node XMLGetChild(pugi::xml_node element, const QString& name, bool create, bool required);

// The number of direct children with that tag; 0 for no element.
int XMLCountChildren(pugi::xml_node element, const QString& name);

// Follows the path; no element as soon as a step is missing; the element itself for an empty path.
pugi::xml_node XMLFindPath(pugi::xml_node element, const QString& path);

// The last name of the path is the tag sought, the rest the path of its parent. The first child of that
// parent with that tag whose attribute equals value (case of A-Z ignored; a child without the attribute
// never matches), or the first with that tag when attribute is empty. No element when attribute is empty
// but value is not, or when nothing matches.
pugi::xml_node XMLFindChildByAttr(pugi::xml_node element, const QString& path, const QString& attribute,
                                  const QString& value);

// XMLFindChildByAttr in each direct child with the tag childTag, in order, the first hit winning; no
// element when childTag or path is empty.
pugi::xml_node XMLFindInChildrenByAttr(pugi::xml_node element, const QString& childTag, const QString& path,
                                       const QString& attribute, const QString& value);

// ---- reads with a default (missing element or attribute, or a bad value, gives the default) ----

// The element at the path: the attribute's value when an attribute name is given, else its own text.
QString XMLReadPathString(pugi::xml_node element, const QString& path, const QString& attribute,
                          const QString& defaultValue);
// The same text trimmed by TrimBlanks and converted (a decimal integer that fits 32 bits, or a number by
// StrToFloatDotDef).
int XMLReadPathInt(pugi::xml_node element, const QString& path, const QString& attribute, int defaultValue);
double XMLReadPathFloat(pugi::xml_node element, const QString& path, const QString& attribute,
                        double defaultValue);
// 1 gives true, 0 false, any other number or text the default.
bool XMLReadPathBool(pugi::xml_node element, const QString& path, const QString& attribute,
                     bool defaultValue);

// The attribute's value untrimmed, or the default.
QString XMLReadAttrString(pugi::xml_node element, const QString& attribute, const QString& defaultValue);
// The value trimmed by TrimBlanks, converted; the default when absent or not a number.
int XMLReadAttrInt(pugi::xml_node element, const QString& attribute, int defaultValue);
double XMLReadAttrFloat(pugi::xml_node element, const QString& attribute, double defaultValue);
// The trimmed value "1" gives true, "0" false, anything else the default.
bool XMLReadAttrBool(pugi::xml_node element, const QString& attribute, bool defaultValue);

// ---- required attributes ----

// The attribute, or "required attribute <attribute> not found in tag <element tag>".
pugi::xml_attribute XMLRequireAttr(pugi::xml_node element, const QString& attribute);
// Its value, untrimmed.
QString XMLRequireAttrString(pugi::xml_node element, const QString& attribute);
// The value trimmed and converted, or
// "attribute <attribute> in tag <tag> must be an integer and not (<untrimmed value>)".
int XMLRequireAttrInt(pugi::xml_node element, const QString& attribute);
// The same with TryStrToFloatDot and " must be a float and not (".
double XMLRequireAttrFloat(pugi::xml_node element, const QString& attribute);
// The 0-based index of the first allowed text equal to the trimmed value (both trimmed, case of A-Z
// ignored), or "attribute <attribute> in tag <tag> must be one of (<allowed trimmed, joined by |>) and not
// (<value>)".
int XMLRequireAttrEnum(pugi::xml_node element, const QString& attribute, const QStringList& allowed);

// ---- writers ----

// Set the attribute (added, or its value replaced when the element has it already).
void XMLSetAttr(pugi::xml_node element, const QString& attribute, const QString& text);
void XMLSetAttrFloat(pugi::xml_node element, const QString& attribute, double value);  // FloatToStrDot
void XMLSetAttrInt64(pugi::xml_node element, const QString& attribute, qint64 value);

// Set the attribute only when the value differs from the default (texts compared exactly, reals exactly,
// a NaN always differs); true when it was written. Readers use the same default.
bool XMLSetAttrIfDiff(pugi::xml_node element, const QString& attribute, const QString& text,
                      const QString& defaultValue);
bool XMLSetAttrFloatIfDiff(pugi::xml_node element, const QString& attribute, double value,
                           double defaultValue);
bool XMLSetAttrInt64IfDiff(pugi::xml_node element, const QString& attribute, qint64 value,
                           qint64 defaultValue);
