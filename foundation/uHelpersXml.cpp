/*
 * Loads, searches, reads and writes pugixml trees for callers that work in QString. Lookups by
 * name pass through namedChild and namedAttr, path reads through readPathValue, integers through
 * tryStrToInt and attribute writes through setAttr, so a change of rule in one of these helpers
 * reaches the whole group of routines built on it. Loading and saving report failure by a false
 * result and an optional message, while the tag check, the required reads and the attribute
 * writers raise EXMLError. The routines keep no state between calls: what they change is the
 * document, element or output argument given to them.
 */
#include "uHelpersXml.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <cmath>
#include <limits>
#include <sstream>

#include "uHelpers.h"

namespace {

// The result owns its bytes. A constData() pointer into it is valid only while that array lives,
// so callers hold it in a variable or use it within the same expression.
QByteArray utf8(const QString& s) {
  return s.toUtf8();
}

// Equal when the texts differ at most in the case of A-Z.
bool sameAsciiNoCase(const char* a, const char* b) {
  // Runs until the first difference or the common end. When one text is shorter, its terminator
  // differs from the other's character and ends the loop, so neither is read past its end: "Tag"
  // against "tags" fails at the fourth character.
  for (;; ++a, ++b) {
    char ca = *a;
    char cb = *b;
    if (ca >= 'A' && ca <= 'Z') ca = char(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = char(cb - 'A' + 'a');
    if (ca != cb) return false;
    if (ca == '\0') return true;
  }
}

bool sameTextNoCase(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    // Works on UTF-16 units and folds A-Z only, so the result does not depend on the locale and an
    // accented capital stays different from its small letter.
    char16_t ca = a[i].unicode();
    char16_t cb = b[i].unicode();
    if (ca >= u'A' && ca <= u'Z') ca = char16_t(ca - u'A' + u'a');
    if (cb >= u'A' && cb <= u'Z') cb = char16_t(cb - u'A' + u'a');
    if (ca != cb) return false;
  }
  return true;
}

// The named child: the exact name first, else the first differing only in case.
pugi::xml_node namedChild(pugi::xml_node element, const QByteArray& name) {
  if (!element || name.isEmpty()) return {};
  // The exact search covers the whole list of children before case is ignored: with the children
  // "item" and "Item" in that order, asking for "Item" gives the second one.
  if (pugi::xml_node c = element.child(name.constData())) return c;
  for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && sameAsciiNoCase(c.name(), name.constData())) return c;
  return {};
}

// The same two passes as namedChild, for attributes. A null element or an empty name gives a null
// attribute, which callers can test like a bool.
pugi::xml_attribute namedAttr(pugi::xml_node element, const QByteArray& name) {
  if (!element || name.isEmpty()) return {};
  if (pugi::xml_attribute a = element.attribute(name.constData())) return a;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
    if (sameAsciiNoCase(a.name(), name.constData())) return a;
  return {};
}

// A path that is empty or holds nothing but slashes and blanks gives an empty list. XMLFindPath
// then returns its starting element, while XMLFindChildByAttr finds nothing.
QStringList pathSteps(const QString& path) {
  QStringList steps;
  for (const QString& part : path.split(u'/')) {
    const QString name = TrimBlanks(part);
    if (!name.isEmpty()) steps.append(name);
  }
  return steps;
}

// A decimal integer with an optional sign that fits 32 bits (the text already trimmed).
bool tryStrToInt(const QString& text, int& value) {
  qsizetype i = 0;
  bool negative = false;
  // Steps past the sign in the same expression that reads it. A lone "+" or "-" leaves no digits
  // and is refused by the next test.
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i >= text.size()) return false;
  qint64 v = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
    // Checked after each digit, so v stays below about 2.2e10 and cannot overflow 64 bits, however
    // long the text is. The bound is one above the largest int because the sign is not applied yet
    // and 2147483648 may still become the smallest int.
    if (v > qint64(std::numeric_limits<int>::max()) + 1) return false;
  }
  if (negative) v = -v;
  // The exact range test once the sign is known: "-2147483648" passes, "2147483648" does not. The
  // output is assigned after this point only, so a refused text leaves it unchanged.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  value = int(v);
  return true;
}

// The element at the path and its value as XMLReadPathString reads it; false when element or attribute
// is missing.
bool readPathValue(pugi::xml_node element, const QString& path, const QString& attribute, QString& value) {
  const pugi::xml_node e = XMLFindPath(element, path);
  if (!e) return false;
  if (attribute.isEmpty()) {
    // An element that exists without any text counts as found and gives an empty text, so string
    // reads return that and not their default.
    value = XMLText(e);
    return true;
  }
  const pugi::xml_attribute a = namedAttr(e, utf8(attribute));
  if (!a) return false;
  value = QString::fromUtf8(a.value());
  return true;
}

void setAttr(pugi::xml_node element, const QString& attribute, const QByteArray& value) {
  // pugixml ignores operations on a null node without a word, so the value would be lost unnoticed
  // if this did not raise.
  if (!element) throw EXMLError("tag is not assigned while writing attribute " + attribute);
  const QByteArray name = utf8(attribute);
  // Looks for the exact name only, unlike the reads. An attribute written "Name" is left alone and
  // "name" is added beside it; later reads of "name" then prefer the new one.
  pugi::xml_attribute a = element.attribute(name.constData());
  if (!a) a = element.append_attribute(name.constData());
  a.set_value(value.constData());
}

// The encoding named in the XML declaration, lower case; empty when there is none.
QByteArray declaredEncoding(const QByteArray& data) {
  // Compares raw bytes, so it finds a declaration only where the text starts with these ASCII
  // characters, without a byte order mark or leading blanks.
  if (!data.startsWith("<?xml")) return {};
  const qsizetype end = data.indexOf("?>");
  if (end < 0) return {};
  // Cut at the end of the declaration, so that the word "encoding" further down in the document is
  // not taken for it.
  const QByteArray decl = data.left(end);
  const qsizetype p = decl.indexOf("encoding");
  if (p < 0) return {};
  // Skips the 8 letters of "encoding". Blanks are then accepted on both sides of the equals sign.
  qsizetype i = p + 8;
  while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n')) ++i;
  if (i >= decl.size() || decl[i] != '=') return {};
  ++i;
  while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n')) ++i;
  if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return {};
  // The value ends at the same kind of quote that opened it. For encoding='ISO-8859-1' the result
  // is "iso-8859-1", lower case because the loader compares it with lower case names.
  const char quote = decl[i++];
  const qsizetype close = decl.indexOf(quote, i);
  if (close < 0) return {};
  return decl.mid(i, close - i).trimmed().toLower();
}

bool hasBom(const QByteArray& data) {
  // The little-endian UTF-32 mark begins with FF FE and is caught by that test. The big-endian one
  // begins with zero bytes, so it needs an explicit length: as a plain C string it would end at
  // once.
  return data.startsWith("\xEF\xBB\xBF") || data.startsWith("\xFE\xFF") || data.startsWith("\xFF\xFE") ||
         data.startsWith(QByteArray("\0\0\xFE\xFF", 4));
}

void setError(QString* error, const QString& message) {
  if (error) *error = message;
}

}  // namespace

// ---- documents ----

bool XMLLoadDocument(pugi::xml_document& doc, const QByteArray& data, QString* error) {
  // Emptied before anything can fail: the return for an unsupported encoding relies on this to
  // leave no old content behind.
  doc.reset();
  // No DTD processing: parse_default keeps escapes and end-of-line normalisation and leaves the DOCTYPE
  // (and any entity declarations inside it) out of the tree; unknown entity references stay as text.
  const unsigned options = pugi::parse_default;
  // Stays automatic for data with a byte order mark and for declared UTF-16, UTF-32 or UCS-2,
  // where pugixml works out the byte order from the data.
  pugi::xml_encoding encoding = pugi::encoding_auto;
  QByteArray converted;
  const QByteArray* buffer = &data;
  if (!hasBom(data)) {
    const QByteArray declared = declaredEncoding(data);
    // XML without a declared encoding is UTF-8 by the standard, so the parser is told so and does
    // not have to guess.
    if (declared.isEmpty() || declared == "utf-8" || declared == "utf8") {
      encoding = pugi::encoding_utf8;
    } else if (!declared.startsWith("utf-16") && !declared.startsWith("utf-32") && declared != "ucs-2") {
      QStringDecoder decoder(declared.constData());
      if (!decoder.isValid()) {
        setError(error, "XML error: unsupported encoding " + QString::fromLatin1(declared));
        return false;
      }
      // Decodes to QString and encodes again as UTF-8: the windows-1252 byte E9 becomes the two
      // bytes C3 A9. The array is declared outside the block because buffer points to it until the
      // parse.
      converted = QString(decoder.decode(data)).toUtf8();
      buffer = &converted;
      // The converted text still carries its old declaration, so the encoding must be stated here;
      // automatic detection could go by the declared name.
      encoding = pugi::encoding_utf8;
    }
  }
  const pugi::xml_parse_result result =
      doc.load_buffer(buffer->constData(), size_t(buffer->size()), options, encoding);
  if (!result) {
    // pugixml can keep the part of the tree it had built when it met the error, so it is thrown
    // away.
    doc.reset();
    setError(error,
             QString("XML error at offset %1: %2").arg(qint64(result.offset)).arg(result.description()));
    return false;
  }
  // After a true result callers can count on a root element.
  if (!doc.document_element()) {
    doc.reset();
    setError(error, "XML error: no root element");
    return false;
  }
  return true;
}

bool XMLLoadFile(pugi::xml_document& doc, const QString& fileName, QString* error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    // XMLLoadDocument is not reached on this path, so the old content has to be dropped here.
    doc.reset();
    setError(error, "cannot read file " + fileName);
    return false;
  }
  const QByteArray data = file.readAll();
  // readAll returns the bytes it got even when reading broke off, so the error state is the one
  // sign that the data is incomplete.
  if (file.error() != QFileDevice::NoError) {
    doc.reset();
    setError(error, "cannot read file " + fileName);
    return false;
  }
  return XMLLoadDocument(doc, data, error);
}

QByteArray XMLDocumentToBytes(const pugi::xml_document& doc) {
  std::ostringstream out;
  // Loading with parse_default leaves the declaration out of the tree, and pugixml writes a new
  // one here. A file read as windows-1252 is therefore not saved as UTF-8 under its former
  // encoding name.
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  const std::string s = out.str();
  // A carriage return in element text is written as a character reference: a reader drops a raw one when it
  // normalises line ends. Attributes have theirs escaped already and the indentation uses line feeds only.
  return QByteArray(s.data(), qsizetype(s.size())).replace('\r', "&#13;");
}

bool XMLSaveFile(const pugi::xml_document& doc, const QString& fileName, QString* error) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    setError(error, "cannot write file " + fileName);
    return false;
  }
  const QByteArray bytes = XMLDocumentToBytes(doc);
  // The order matters: after a short write commit is not called, so the target is not replaced by
  // a cut-off file.
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    file.cancelWriting();
    setError(error, "cannot write file " + fileName);
    return false;
  }
  return true;
}

QString XMLName(pugi::xml_node element) {
  return QString::fromUtf8(element.name());
}

QString XMLText(pugi::xml_node element) {
  return QString::fromUtf8(element.text().get());
}

void XMLSetText(pugi::xml_node element, const QString& text) {
  // A missing element is passed over silently here, whereas the attribute writers raise for it.
  if (!element) return;
  element.text().set(utf8(text).constData());
}

// ---- navigation ----

void XMLCheckTag(pugi::xml_node element, const QString& expected) {
  // Must come first: a null node also has an empty name and would otherwise be reported as an
  // empty tag.
  if (!element) throw EXMLError("tag is not assigned while waiting for " + expected);
  const QString name = XMLName(element);
  if (name.isEmpty()) throw EXMLError("invalid empty tagname while waiting for " + expected);
  if (!sameTextNoCase(name, expected))
    throw EXMLError("invalid tagname (" + name + ") while waiting for " + expected);
}

pugi::xml_node XMLGetChild(pugi::xml_node element, const QString& name, bool create, bool required) {
  // A null parent gives no element even when required is set; the error is raised only for a child
  // missing from an existing parent.
  if (!element) return {};
  const QByteArray n = utf8(name);
  if (pugi::xml_node c = namedChild(element, n)) return c;
  // Tested before required, so with both flags set a missing child is created and nothing is
  // raised. An empty name is not created and falls through to the required test.
  if (create && !n.isEmpty()) return element.append_child(n.constData());
  if (required) throw EXMLError("required tag " + name + " missing in " + XMLName(element));
  return {};
}

int XMLCountChildren(pugi::xml_node element, const QString& name) {
  if (!element) return 0;
  const QByteArray n = utf8(name);
  int count = 0;
  // Both spellings count, without preference for the exact one: the children "Row" and "row" give
  // 2 for either name.
  for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && sameAsciiNoCase(c.name(), n.constData())) ++count;
  return count;
}

pugi::xml_node XMLFindPath(pugi::xml_node element, const QString& path) {
  pugi::xml_node e = element;
  // Each step settles on one child and does not come back to try its siblings. If the first "a"
  // has no "b" but the second has, "a/b" finds nothing.
  for (const QString& step : pathSteps(path)) {
    if (!e) return {};
    e = namedChild(e, utf8(step));
  }
  return e;
}

pugi::xml_node XMLFindChildByAttr(pugi::xml_node element, const QString& path, const QString& attribute,
                                  const QString& value) {
  if (attribute.isEmpty() && !value.isEmpty()) return {};
  QStringList steps = pathSteps(path);
  if (steps.isEmpty()) return {};
  // Taking the last name off leaves the parent's path: "layers/layer" looks for "layer" under
  // "layers", and a lone "layer" is sought directly under the given element.
  const QByteArray tag = utf8(steps.takeLast());
  pugi::xml_node parent = XMLFindPath(element, steps.join(u'/'));
  if (!parent) return {};
  const QByteArray attr = utf8(attribute);
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || !sameAsciiNoCase(c.name(), tag.constData())) continue;
    if (attribute.isEmpty()) return c;
    const pugi::xml_attribute a = namedAttr(c, attr);
    // The test of a itself keeps a child without the attribute from matching an empty value, since
    // a null attribute also reads as an empty text.
    if (a && sameTextNoCase(QString::fromUtf8(a.value()), value)) return c;
  }
  return {};
}

pugi::xml_node XMLFindInChildrenByAttr(pugi::xml_node element, const QString& childTag, const QString& path,
                                       const QString& attribute, const QString& value) {
  if (!element || childTag.isEmpty() || path.isEmpty()) return {};
  const QByteArray tag = utf8(childTag);
  for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || !sameAsciiNoCase(c.name(), tag.constData())) continue;
    // Goes on to the next childTag sibling when one has no match, which a single path through
    // XMLFindPath would not do.
    if (pugi::xml_node hit = XMLFindChildByAttr(c, path, attribute, value)) return hit;
  }
  return {};
}

// ---- reads with a default ----

QString XMLReadPathString(pugi::xml_node element, const QString& path, const QString& attribute,
                          const QString& defaultValue) {
  QString value;
  return readPathValue(element, path, attribute, value) ? value : defaultValue;
}

int XMLReadPathInt(pugi::xml_node element, const QString& path, const QString& attribute, int defaultValue) {
  QString text;
  if (!readPathValue(element, path, attribute, text)) return defaultValue;
  int value = 0;
  // Text such as "12.5" or a number beyond 32 bits gives the default, just like a missing element.
  return tryStrToInt(TrimBlanks(text), value) ? value : defaultValue;
}

double XMLReadPathFloat(pugi::xml_node element, const QString& path, const QString& attribute,
                        double defaultValue) {
  QString text;
  if (!readPathValue(element, path, attribute, text)) return defaultValue;
  long double value = 0;
  return TryStrToFloatDot(TrimBlanks(text), value) ? double(value) : defaultValue;
}

bool XMLReadPathBool(pugi::xml_node element, const QString& path, const QString& attribute,
                     bool defaultValue) {
  // The default travels as 1 or 0, so a missing or malformed value comes back as the default. The
  // text is read as a number, so "+1" and "01" count as true here, unlike in XMLReadAttrBool.
  const int v = XMLReadPathInt(element, path, attribute, defaultValue ? 1 : 0);
  if (v == 1) return true;
  if (v == 0) return false;
  return defaultValue;
}

QString XMLReadAttrString(pugi::xml_node element, const QString& attribute, const QString& defaultValue) {
  const pugi::xml_attribute a = namedAttr(element, utf8(attribute));
  return a ? QString::fromUtf8(a.value()) : defaultValue;
}

int XMLReadAttrInt(pugi::xml_node element, const QString& attribute, int defaultValue) {
  const pugi::xml_attribute a = namedAttr(element, utf8(attribute));
  int value = 0;
  // The conversion runs only when the attribute exists, and value is used only when it succeeded.
  return a && tryStrToInt(TrimBlanks(QString::fromUtf8(a.value())), value) ? value : defaultValue;
}

double XMLReadAttrFloat(pugi::xml_node element, const QString& attribute, double defaultValue) {
  const pugi::xml_attribute a = namedAttr(element, utf8(attribute));
  long double value = 0;
  return a && TryStrToFloatDot(TrimBlanks(QString::fromUtf8(a.value())), value) ? double(value)
                                                                                : defaultValue;
}

bool XMLReadAttrBool(pugi::xml_node element, const QString& attribute, bool defaultValue) {
  const pugi::xml_attribute a = namedAttr(element, utf8(attribute));
  if (!a) return defaultValue;
  const QString v = TrimBlanks(QString::fromUtf8(a.value()));
  // Compares the text itself, so "01" or "true" gives the default.
  if (v == u"1") return true;
  if (v == u"0") return false;
  return defaultValue;
}

// ---- required attributes ----

pugi::xml_attribute XMLRequireAttr(pugi::xml_node element, const QString& attribute) {
  const pugi::xml_attribute a = namedAttr(element, utf8(attribute));
  // A null element raises this too, with an empty tag name in the message.
  if (!a) throw EXMLError("required attribute " + attribute + " not found in tag " + XMLName(element));
  return a;
}

QString XMLRequireAttrString(pugi::xml_node element, const QString& attribute) {
  return QString::fromUtf8(XMLRequireAttr(element, attribute).value());
}

int XMLRequireAttrInt(pugi::xml_node element, const QString& attribute) {
  // Kept untrimmed for the error text, so that stray blanks in the file stay visible there. An
  // attribute that is present but empty passes the first check and fails at the conversion.
  const QString raw = XMLRequireAttrString(element, attribute);
  int value = 0;
  if (!tryStrToInt(TrimBlanks(raw), value))
    throw EXMLError("attribute " + attribute + " in tag " + XMLName(element) +
                    " must be an integer and not (" + raw + ")");
  return value;
}

double XMLRequireAttrFloat(pugi::xml_node element, const QString& attribute) {
  const QString raw = XMLRequireAttrString(element, attribute);
  long double value = 0;
  if (!TryStrToFloatDot(TrimBlanks(raw), value))
    throw EXMLError("attribute " + attribute + " in tag " + XMLName(element) + " must be a float and not (" +
                    raw + ")");
  return double(value);
}

int XMLRequireAttrEnum(pugi::xml_node element, const QString& attribute, const QStringList& allowed) {
  const QString raw = XMLRequireAttrString(element, attribute);
  const QString v = TrimBlanks(raw);
  // Collects the allowed texts as they are compared. When the loop ends without a hit the list is
  // complete and serves the message; with the allowed texts "kg" and " m ", the value "M" returns
  // 1 before that.
  QStringList trimmed;
  for (qsizetype i = 0; i < allowed.size(); ++i) {
    trimmed.append(TrimBlanks(allowed[i]));
    if (sameTextNoCase(trimmed.last(), v)) return int(i);
  }
  throw EXMLError("attribute " + attribute + " in tag " + XMLName(element) + " must be one of (" +
                  trimmed.join(u'|') + ") and not (" + raw + ")");
}

// ---- writers ----

void XMLSetAttr(pugi::xml_node element, const QString& attribute, const QString& text) {
  setAttr(element, attribute, utf8(text));
}

void XMLSetAttrFloat(pugi::xml_node element, const QString& attribute, double value) {
  setAttr(element, attribute, utf8(FloatToStrDot(value)));
}

void XMLSetAttrInt64(pugi::xml_node element, const QString& attribute, qint64 value) {
  setAttr(element, attribute, QByteArray::number(value));
}

bool XMLSetAttrIfDiff(pugi::xml_node element, const QString& attribute, const QString& text,
                      const QString& defaultValue) {
  // Leaves the element untouched, so an attribute it already has keeps its former value and is not
  // removed.
  if (text == defaultValue) return false;
  XMLSetAttr(element, attribute, text);
  return true;
}

bool XMLSetAttrFloatIfDiff(pugi::xml_node element, const QString& attribute, double value,
                           double defaultValue) {
  // Compared without tolerance: 0.1 + 0.2 against a default of 0.3 is written, while -0.0 equals
  // 0.0 and is left out.
  if (!std::isnan(value) && value == defaultValue) return false;
  XMLSetAttrFloat(element, attribute, value);
  return true;
}

bool XMLSetAttrInt64IfDiff(pugi::xml_node element, const QString& attribute, qint64 value,
                           qint64 defaultValue) {
  if (value == defaultValue) return false;
  XMLSetAttrInt64(element, attribute, value);
  return true;
}
