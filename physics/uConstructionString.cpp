/*
 * Converts layered constructions to and from two text forms, a compact string and XML, and derives
 * an identifier from the string. Both forms nest the same way: the sections call the section,
 * which calls the layer, and the string readers consume their text from the front as they go.
 * Layers are linked to materials through the resolver; the string form refuses an unknown
 * material, while the XML form keeps the layer without one. Characters that double as separators
 * are escaped on writing, so a change to the separators must reach the escape sets, the readers
 * and ReplaceLayerIds together.
 */
#include "uConstructionString.h"

#include <QHash>
#include <QStringList>
#include <cmath>
#include <sstream>

#include "uConstructionMaterial.h"
#include "uHelpers.h"
#include "uHelpersXml.h"
#include "uMaterialResolver.h"
#include "uMaterialsDB.h"
#include "uuue.h"

namespace {

constexpr QChar ConsEscapeChar = u'&';
// Characters of a caption that would be taken for separators of the head or the section.
constexpr QStringView CaptionEscapedChars = u"\"':;[]";
// Characters of a fastener product name that would be taken for separators of the options, the layer or
// the section.
constexpr QStringView ProductEscapedChars = u"\"':;[]()|$@^";
// Materials of this building-model identifier (the ground) are neither main structure nor main insulation.
const QString EarthMaterialGbId = QStringLiteral("earthMat");

QString EscapeCaption(const QString& caption) {
  return EscapeString(TrimBlanks(caption), ConsEscapeChar, TSysCharSet(), MakeCharSet(CaptionEscapedChars));
}

// A number of the construction string: it parses and is finite also in double precision, which the
// calculation works in.
bool ReadNumber(const QString& text, long double& value) {
  // The value is assigned only on success, so a caller's default survives a failed read. A number
  // such as 1e400 may fit a long double but is infinite as a double, and is refused.
  long double v = 0;
  if (!TryStrToFloatDot(TrimBlanks(text), v) || !std::isfinite(double(v))) return false;
  value = v;
  return true;
}

// A section's share: a finite number above 0.
bool ValidShare(long double share) {
  return std::isfinite(share) && share > 0;
}

// Whether a fastener product name is in the escaped form of the writer: every '&' starts one of the
// sequences that EscapeString writes ("&&", "&x" and two hexadecimal digits, "&b", "&t", "&n", "&f", "&r").
// Strings written before product names were escaped hold them as typed ("^Hilti & Co"): those are read as
// they stand.
bool IsEscapedProduct(const QString& product) {
  // For example "R&&D" and "A&x3bB" pass and are unescaped later, while in "Hilti & Co" the "&" is
  // followed by a blank, so the whole name is taken as typed.
  const auto hex = [](QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
  };
  const qsizetype n = product.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (product[i] != ConsEscapeChar) continue;
    if (i + 1 >= n) return false;
    const char16_t next = product[i + 1].unicode();
    if (next == ConsEscapeChar.unicode() || next == u'b' || next == u't' || next == u'n' || next == u'f' ||
        next == u'r') {
      // Steps over the second character, so that the second "&" of "&&" is not taken for the start
      // of another sequence.
      ++i;
      continue;
    }
    if (next != u'x' || i + 3 >= n || !hex(product[i + 2]) || !hex(product[i + 3])) return false;
    i += 3;
  }
  return true;
}

void UniteOtherOptions(TMatLayerOtherOptions& options, TMatLayerOtherOptions more) {
  options = TMatLayerOtherOptions::fromBits(quint8(options.bits() | more.bits()));
}

// ---- XML helpers ----

pugi::xml_node AddChild(pugi::xml_node parent, const char* name) {
  return parent.append_child(name);
}

// The element is created even for an empty text; it then simply has no content.
void AddChildText(pugi::xml_node parent, const char* name, const QString& text) {
  pugi::xml_node child = parent.append_child(name);
  if (!text.isEmpty()) XMLSetText(child, text);
}

void AddChildReal(pugi::xml_node parent, const char* name, long double value) {
  AddChildText(parent, name, FloatToStrDot(value));
}

void AddChildFlag(pugi::xml_node parent, const char* name, bool value) {
  AddChildText(parent, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// The text of the element at the path, trimmed; empty when absent.
QString ChildText(pugi::xml_node element, const QString& path) {
  return TrimBlanks(XMLReadPathString(element, path, QString(), QString()));
}

// A real at the path with full precision; false (value unchanged) when absent, not a number or not finite.
bool TryChildReal(pugi::xml_node element, const QString& path, long double& value) {
  const pugi::xml_node child = XMLFindPath(element, path);
  if (!child) return false;
  long double v = 0;
  if (!TryStrToFloatDot(TrimBlanks(XMLText(child)), v) || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Gives 0 for an absent or unreadable number; where that difference matters, TryChildReal is
// called directly.
long double ChildReal(pugi::xml_node element, const QString& path) {
  long double v = 0;
  TryChildReal(element, path, v);
  return v;
}

bool ChildFlag(pugi::xml_node element, const QString& path) {
  return XMLReadPathBool(element, path, QString(), false);
}

bool IsElementNamed(pugi::xml_node node, const char* name) {
  return node.type() == pugi::node_element &&
         XMLName(node).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// ---- main layers of the XML form ----

struct MainLayer {
  std::size_t section = 0;
  std::size_t layer = 0;
  // The score of the best layer so far: share times thermal resistance for the insulation, share
  // times mass per area for the structure.
  long double value = 0;
};

// The layer index must exist in the section. With layers of 0.02 m and 0.2 m, layer 1 has its
// middle at 0.02 + 0.1 = 0.12 m.
long double MidDepth(const TMatSection& section, std::size_t layer) {
  long double depth = 0;
  for (std::size_t i = 0; i < layer; ++i) depth += section.layers[i].Thickness;
  return depth + section.layers[layer].Thickness / 2;
}

// The marks of one section for a main layer: the layer itself in its own section, else the layer at its
// mid depth.
TMainLayerMark MarkInSection(const TMatSections& sections, std::size_t s, const MainLayer& main,
                             bool exists) {
  // An empty section has no layer to mark, and without any main layer the indices in main must not
  // be used.
  if (!exists || sections[s].layers.empty()) return {};
  constexpr int OwnLayerMark = 1;
  constexpr int OtherSectionMark = 2;
  if (s == main.section) return {int(main.layer), OwnLayerMark};
  const long double depth = MidDepth(sections[main.section], main.layer);
  return {LayerAtDepth(sections[s], depth), OtherSectionMark};
}

// An identifier as the pairs and the layers compare it: without blanks and braces around it, in capitals.
QString ComparableId(const QString& id) {
  // Used for both the keys and the lookups, so that "{ab12}" and " AB12" meet in the same entry.
  QString t = TrimBlanks(id);
  if (t.startsWith(u'{')) t.remove(0, 1);
  if (t.endsWith(u'}')) t.chop(1);
  return TrimBlanks(t).toUpper();
}

// The identifier a layer takes from the pairs (keyed by comparable identifiers), or the identifier as it is.
// A library layer named with its country ("<GUID>.CH") is redirected as its bare identifier would be, and
// keeps its country.
QString RedirectedLayerId(const QString& id, const QHash<QString, QString>& newIds) {
  // The full identifier is tried first, so a pair given for "A.CH" wins over one given for "A".
  const auto whole = newIds.constFind(ComparableId(id));
  if (whole != newIds.cend()) return *whole;
  QString bare = TrimBlanks(id), country;
  SplitMaterialIdSuffix(bare, country);
  if (country.isEmpty()) return id;
  const auto found = newIds.constFind(ComparableId(bare));
  if (found == newIds.cend()) return id;
  QString target = *found, targetCountry;
  SplitMaterialIdSuffix(target, targetCountry);
  // A country in the replacement wins over the layer's own: with the pair "A=B", "A.CH" becomes
  // "B.CH"; with "A=B.DE" it becomes "B.DE".
  return targetCountry.isEmpty() ? *found + u'.' + country : *found;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Construction string

QString ReplaceLayerIds(const QString& construction, const QStringList& pairs) {
  QHash<QString, QString> newIds;
  for (const QString& pair : pairs) {
    const qsizetype eq = pair.indexOf(u'=');
    // A pair without "=" or with nothing before it is skipped. Of several pairs for the same old
    // identifier the first one counts.
    if (eq <= 0) continue;
    const QString oldId = ComparableId(pair.left(eq));
    const QString newId = TrimBlanks(pair.mid(eq + 1));
    if (!oldId.isEmpty() && !newId.isEmpty() && !newIds.contains(oldId)) newIds.insert(oldId, newId);
  }
  if (newIds.isEmpty()) return construction;

  // A section head runs from "[" to ":", layer options from "(" to ")"; a layer's identifier follows its
  // "@" up to its options, its end ";" or the end of the section.
  QString out;
  out.reserve(construction.size());
  const qsizetype n = construction.size();
  // The two states keep an "@" inside a caption or a product name from being read as the start of
  // a layer identifier. Text in these stretches is copied unchanged.
  bool inHead = false, inOptions = false;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = construction[i];
    if (inHead) {
      inHead = c != u':';
    } else if (inOptions) {
      inOptions = c != u')';
    } else if (c == u'[') {
      inHead = true;
    } else if (c == u'(') {
      inOptions = true;
    } else if (c == u'@') {
      qsizetype end = i + 1;
      while (end < n && construction[end] != u'(' && construction[end] != u';' && construction[end] != u']')
        ++end;
      const QString id = construction.mid(i + 1, end - i - 1);
      out += c;
      out += RedirectedLayerId(id, newIds);
      // The loop's own increment then lands on the delimiter, which has to pass through the checks
      // above: a "(" must still open the options.
      i = end - 1;
      continue;
    }
    out += c;
  }
  return out;
}

// A layer reads lifespan, "$", thickness, "@", material identifier, options in parentheses, cost
// code and ";", so 50 years and 0.2 m start as "50$0.2@". The inverted roof and mass items are
// always written, the others only when they differ from their default. Changing this text also
// changes the construction's hash identifier.
QString MatLayerToStr(const TMatLayer& layer) {
  QStringList items;
  if (layer.AirOption != airStatic) items << "A" + AirOptionToStr(layer.AirOption);
  for (int i = 0; i < MatLayerOtherOptionCount; ++i) {
    const auto option = TMatLayerOtherOption(i);
    if (layer.OtherOptions.contains(option)) items << "O" + OtherOptionToStr(option);
  }
  if (layer.AirVoidsLevel != airVo_none) items << "V" + AirVoidsLevelToStr(layer.AirVoidsLevel);
  // Works on a copy, because the name is escaped for the text only and the layer must keep it as
  // entered.
  TMatLayerMechFastener fastener = layer.MechFastener;
  fastener.MeFaProduct =
      EscapeString(fastener.MeFaProduct, ConsEscapeChar, TSysCharSet(), MakeCharSet(ProductEscapedChars));
  const QString fastenerCode = MechFastenerToStr(fastener);
  if (!fastenerCode.isEmpty()) items << "F" + fastenerCode;
  items << "I" + InvertedRoofToStr(layer.InvertedRoof);
  items << "M" + FloatToStrDot(layer.massLCA);
  if (layer.MechFixLCA.meFixIsLCA) items << "B" + MechFixLCAToStr(layer.MechFixLCA);

  const QString materialId = layer.material ? layer.material->id() : QString();
  return QString::number(layer.Lifespan) + "$" + FloatToStrDot(layer.Thickness) + "@" + materialId + "(" +
         items.join(u'|') + ")" + layer.eBKPh + ";";
}

// Everything is first set back to its default, since the writer leaves default items out. Only an
// unreadable mass makes the call fail, and the layer may then be partly filled.
bool StrToMatLayerOptions(TMatLayer& layer, const QString& options) {
  layer.AirOption = airStatic;
  layer.OtherOptions = TMatLayerOtherOptions();
  layer.AirVoidsLevel = airVo_none;
  InitMechFastener(layer.MechFastener);
  layer.MechFixLCA = TMatLayerMechFixLCA();
  layer.InvertedRoof = TMatLayerInvertedRoof();
  layer.massLCA = 0;

  for (const QString& rawItem : options.split(u'|')) {
    // A product name after the last "^" keeps its case; the codes before it are read in upper case.
    const int caret = rawItem.lastIndexOf(u'^');
    // The last "^" is the right one to split at, because the writer escapes any "^" within a
    // product name. The upper-casing stops there, so the name and its escape sequences stay as
    // written.
    const QString item = caret >= 0 ? TrimBlanks(rawItem.left(caret)).toUpper() + rawItem.mid(caret)
                                    : TrimBlanks(rawItem).toUpper();
    if (item.isEmpty()) continue;
    const QString rest = item.mid(1);
    switch (item.at(0).unicode()) {
      case u'A':
        layer.AirOption = StrToAirOption(rest);
        break;
      case u'B':
        layer.MechFixLCA = StrToMechFixLCA(rest);
        break;
      case u'F':
        layer.MechFastener = StrToMechFastener(rest);
        // A name not in escaped form is left alone; unescaping it could alter an "&" that the user
        // typed.
        if (IsEscapedProduct(layer.MechFastener.MeFaProduct))
          layer.MechFastener.MeFaProduct = UnescapeString(layer.MechFastener.MeFaProduct, ConsEscapeChar);
        break;
      case u'I':
        layer.InvertedRoof = StrToInvertedRoof(rest);
        break;
      case u'M':
        if (!ReadNumber(rest, layer.massLCA)) return false;
        break;
      case u'O':
        // Each "O" item carries one option, so repeated items add up. For the other codes a later
        // item replaces an earlier one.
        UniteOtherOptions(layer.OtherOptions, StrToOtherOption(rest));
        break;
      case u'V':
        layer.AirVoidsLevel = StrToAirVoidsLevel(rest);
        break;
      // An unknown code is ignored and does not make the layer unreadable.
      default:
        break;
    }
  }
  return true;
}

bool StrToMatLayer(const TMaterialResolver* registry, QString& text, TMatLayer& layer) {
  // The text holds this layer and those after it. On success it is cut back to just behind this
  // layer's ";"; on failure it may already be partly consumed, so it must not be parsed further.
  layer = TMatLayer();
  int lifespan = 0;
  // The lifespan is the text before a "$" that precedes the thickness; a layer without one has none.
  const int dollar = text.indexOf(u'$');
  const int firstAt = text.indexOf(u'@');
  // The "$" has to come before the first "@", as a later one may belong to the options, the cost
  // part or the next layer. In "0.2@X(M0);50$0.1@Y(M0);" the first layer therefore has no
  // lifespan.
  if (dollar >= 0 && (firstAt < 0 || dollar < firstAt)) {
    bool ok = false;
    lifespan = TrimBlanks(text.left(dollar)).toInt(&ok);
    // An unreadable lifespan counts as not given and does not fail the layer.
    if (!ok) lifespan = 0;
    text.remove(0, dollar + 1);
  }

  const int at = text.indexOf(u'@');
  if (at < 0) return false;
  long double thickness = 0;
  if (!ReadNumber(text.left(at), thickness)) return false;
  text.remove(0, at + 1);

  const int semicolon = text.indexOf(u';');
  if (semicolon < 0) return false;
  const QString field = text.left(semicolon);
  text.remove(0, semicolon + 1);

  QString materialId = field;
  QString options;
  QString costPart;
  // Without a "(" the whole field is the identifier. If the ")" is absent, options and cost code
  // both stay empty.
  const int open = field.indexOf(u'(');
  if (open >= 0) {
    materialId = field.left(open);
    const int close = field.indexOf(u')', open + 1);
    if (close >= 0) {
      options = field.mid(open + 1, close - open - 1);
      costPart = field.mid(close + 1);
    }
  }
  // Whatever follows a "$" in the cost part is dropped; only the code before it is kept.
  const int costEnd = costPart.indexOf(u'$');
  const QString eBKPh = TrimBlanks(costEnd >= 0 ? costPart.left(costEnd) : costPart);

  const TMaterial* material = registry ? registry->FindMaterial(materialId) : nullptr;
  // A material the registry does not find fails the layer and, through the callers, the whole
  // construction.
  if (!material) return false;
  if (!StrToMatLayerOptions(layer, options)) return false;

  // A material sold in a fixed thickness overrides the text: with 0.05 in the string and 0.04
  // fixed, the layer calculates with 0.04 and FileThickness keeps 0.05.
  layer.Thickness = material->FixedThickness() != 0 ? material->FixedThickness() : thickness;
  layer.FileThickness = thickness;
  layer.Lifespan = lifespan;
  layer.eBKPh = eBKPh;
  layer.material = material;
  layer.LRef = 0;
  return true;
}

QString MatSectionToStr(const TMatSection& section, int version) {
  // A section without layers leaves no trace in the text, as the reader requires at least one
  // layer per section.
  if (section.layers.empty()) return QString();
  QString head;
  if (version == ConstructionStringVersion1) {
    // Version 1 has no names in its head: both numbers are always written, in this order.
    head = FloatToStrDot(section.relativeProportion) + ";" + FloatToStrDot(section.offset);
  } else {
    // Version 2 names its items and leaves out the usual values. A share of 0.2 with no offset and
    // the caption "Holz" gives "RP=0.2;name=Holz"; a section with nothing special has an empty
    // head, "[:".
    QStringList items;
    if (section.FirstSectionDisplayArea != 0 && section.FirstSectionDisplayArea != 1)
      items << "DA=" + FloatToStrDot(section.FirstSectionDisplayArea);
    if (section.relativeProportion != 1) items << "RP=" + FloatToStrDot(section.relativeProportion);
    if (section.offset != 0) items << "off=" + FloatToStrDot(section.offset);
    if (!TrimBlanks(section.caption).isEmpty()) items << "name=" + EscapeCaption(section.caption);
    head = items.join(u';');
  }
  QString text = "[" + head + ":";
  for (const TMatLayer& layer : section.layers) text += MatLayerToStr(layer);
  return text + "]";
}

bool StrToMatSection(const TMaterialResolver* registry, QString& text, int& version, TMatSection& section) {
  const int open = text.indexOf(u'[');
  if (open < 0) return false;
  const QString prefix = TrimBlanks(text.left(open));
  text = TrimBlanks(text.mid(open + 1));
  // The version stands once, before the first "[", and is handed back through the parameter for
  // the sections that follow. A caller starts with 0: "002[" sets it to 2, and later calls no
  // longer look at the prefix.
  if (version <= 0) {
    bool ok = false;
    const int read = prefix.toInt(&ok);
    if (!ok || read < ConstructionStringVersion1 || read > ConstructionStringVersion2) return false;
    version = read;
  }

  // The first "]" ends the section, which is why captions and product names are written with that
  // character escaped.
  const int close = text.indexOf(u']');
  if (close < 0) return false;
  const QString body = text.left(close);
  text.remove(0, close + 1);
  // The values set here are the ones that remain for items missing from a version 2 head.
  ClearMatSection(section);

  const int colon = body.indexOf(u':');
  if (colon < 0) return false;
  const QString head = body.left(colon);
  if (version == ConstructionStringVersion1) {
    const int semicolon = head.indexOf(u';');
    if (semicolon < 0 || !ReadNumber(head.left(semicolon), section.relativeProportion) ||
        !ReadNumber(head.mid(semicolon + 1), section.offset))
      return false;
  } else {
    for (const QString& item : head.split(u';')) {
      const int eq = item.indexOf(u'=');
      const QString name = TrimBlanks(eq >= 0 ? item.left(eq) : item);
      const QString value = eq >= 0 ? TrimBlanks(item.mid(eq + 1)) : QString();
      // An empty head splits into one empty item, which is no error. Unknown names fall through
      // the comparisons below and are ignored as well.
      if (name.isEmpty()) continue;
      if (name.compare(QLatin1String("DA"), Qt::CaseInsensitive) == 0) {
        if (!ReadNumber(value, section.FirstSectionDisplayArea)) return false;
      } else if (name.compare(QLatin1String("RP"), Qt::CaseInsensitive) == 0) {
        if (!ReadNumber(value, section.relativeProportion)) return false;
      } else if (name.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) {
        if (!ReadNumber(value, section.offset)) return false;
      } else if (name.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0) {
        section.caption = UnescapeString(value, ConsEscapeChar);
      }
    }
  }
  // A share that is not positive is kept: the calculations leave such a section out with a warning.

  QString rest = TrimBlanks(body.mid(colon + 1));
  if (rest.isEmpty()) return false;  // a section needs a layer
  // Each successful call removes at least one ";" from the rest, so the loop ends. One unreadable
  // layer empties the section, so no shortened construction passes for a complete one.
  while (!rest.isEmpty()) {
    TMatLayer layer;
    if (!StrToMatLayer(registry, rest, layer)) {
      ClearMatSection(section);
      return false;
    }
    section.layers.push_back(layer);
    rest = TrimBlanks(rest);
  }
  return true;
}

QString MatSectionsToStr(const TMatSections& sections) {
  bool captions = false;
  for (const TMatSection& section : sections)
    if (!TrimBlanks(section.caption).isEmpty()) captions = true;
  // Only the first section's display area counts for the choice of version; 0 and 1 both mean that
  // there is nothing to write.
  const bool displayArea = !sections.empty() && sections.front().FirstSectionDisplayArea > 0 &&
                           sections.front().FirstSectionDisplayArea != 1;
  // Version 2 is used only if something needs it, so a plain construction keeps its version 1 text
  // and with it its hash identifier.
  const int version = captions || displayArea ? ConstructionStringVersion2 : ConstructionStringVersion1;

  // Padded to three digits, giving "001" or "002".
  QString text = QStringLiteral("%1").arg(version, 3, 10, QLatin1Char('0'));
  for (const TMatSection& section : sections) text += MatSectionToStr(section, version);
  return text;
}

bool StrToMatSections(const TMaterialResolver* registry, const QString& aText, TMatSections& sections) {
  // The result is emptied first and again on any failure, so the caller gets either all sections
  // or none. A blank text is accepted as a construction without sections.
  ClearMatSections(sections);
  int version = 0;
  QString text = TrimBlanks(aText);
  // A construction without layers is written as the version alone.
  if (!text.contains(u'[')) {
    bool ok = false;
    const int read = text.toInt(&ok);
    if (ok && read >= ConstructionStringVersion1 && read <= ConstructionStringVersion2) return true;
  }
  // The version found by the first section carries over to the next ones through the shared
  // variable. Text left behind the last "]" is read as a further section and fails if it has no
  // "[".
  while (!text.isEmpty()) {
    TMatSection section;
    if (!StrToMatSection(registry, text, version, section)) {
      ClearMatSections(sections);
      return false;
    }
    sections.push_back(section);
    text = TrimBlanks(text);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Construction XML

void MatLayerToXML(const TMatLayer& layer, pugi::xml_node parent, int mainInsulation, int mainStructure) {
  pugi::xml_node e = AddChild(parent, "layer");
  // A mark of 0 means that the layer is no main layer, and the attribute is then left out.
  if (mainInsulation > 0) XMLSetAttrInt64(e, "mainInsulation", mainInsulation);
  if (mainStructure > 0) XMLSetAttrInt64(e, "mainStructure", mainStructure);
  AddChildReal(e, "thickness", layer.Thickness);
  AddChildText(e, "material", layer.material ? layer.material->id() : QString());
  AddChildText(e, "lifespan", QString::number(layer.Lifespan));
  AddChildReal(e, "massLCA", layer.massLCA);
  AddChildText(e, "air", AirOptionToStr(layer.AirOption));
  AddChildText(e, "airVoidsLevel", AirVoidsLevelToStr(layer.AirVoidsLevel));

  const TMatLayerMechFastener& f = layer.MechFastener;
  pugi::xml_node fastener = AddChild(e, "mechFastener");
  AddChildText(fastener, "type", MechFastTypeToXMLName(f.MeFaType));
  // Only the figures that belong to the fastener type are written; the reader has the same switch,
  // and the two must change together.
  switch (f.MeFaType) {
    case mfCalc:
      AddChildReal(fastener, "lambda", f.MeFaLambda);
      AddChildReal(fastener, "numPerM2", f.MeFaNumPerM2);
      AddChildReal(fastener, "area", f.MeFaArea);
      AddChildFlag(fastener, "isThrough", f.MeFaTotalypenetrate);
      AddChildReal(fastener, "depth", f.MeFad1);
      break;
    case mfChi:
      AddChildReal(fastener, "chi", f.MeFaChi);
      AddChildReal(fastener, "numPerM2", f.MeFaNumPerM2);
      AddChildText(fastener, "product", f.MeFaProduct);
      break;
    case mfPSI:
      AddChildReal(fastener, "psi", f.MeFaPsi);
      AddChildReal(fastener, "length", f.meFaPsiLength);
      AddChildText(fastener, "product", f.MeFaProduct);
      break;
  }

  const TMatLayerInvertedRoof& r = layer.InvertedRoof;
  pugi::xml_node roof = AddChild(e, "invertedRoof");
  AddChildFlag(roof, "isCorr", r.IvRfIsCorrection);
  AddChildReal(roof, "avgRain", r.IvRfAvgRain);
  AddChildFlag(roof, "calcFx", r.IvRfCalcfx);
  AddChildReal(roof, "drainage", r.IvRfDrainage);
  AddChildReal(roof, "thermalLosses", r.IvRfThermalLosses);

  AddChild(e, "mechFixLCA");  // the fixings are not part of the XML form

  pugi::xml_node other = AddChild(e, "otherOptions");
  for (int i = 0; i < MatLayerOtherOptionCount; ++i) {
    const auto option = TMatLayerOtherOption(i);
    // The temporary byte array lives until the end of this full expression, so the pointer stays
    // valid during the call.
    AddChildFlag(other, OtherOptionToXMLName(option).toUtf8().constData(),
                 layer.OtherOptions.contains(option));
  }
}

// The layer is filled completely even if the material is unknown; the result only tells whether it
// was found.
bool XMLToMatLayer(pugi::xml_node element, const TMaterialResolver* registry, TMatLayer& layer) {
  const QString materialId = ChildText(element, "material");
  layer.material = registry ? registry->FindMaterial(materialId) : nullptr;
  layer.Thickness = ChildReal(element, "thickness");
  layer.FileThickness = layer.Thickness;
  layer.massLCA = ChildReal(element, "massLCA");
  layer.Lifespan = XMLReadPathInt(element, "lifespan", QString(), 0);
  layer.AirOption = StrToAirOption(ChildText(element, "air"));
  layer.AirVoidsLevel = StrToAirVoidsLevel(ChildText(element, "airVoidsLevel"));

  const pugi::xml_node roof = XMLGetChild(element, "invertedRoof", false, false);
  layer.InvertedRoof = TMatLayerInvertedRoof();
  layer.InvertedRoof.IvRfIsCorrection = ChildFlag(roof, "isCorr");
  layer.InvertedRoof.IvRfAvgRain = ChildReal(roof, "avgRain");
  layer.InvertedRoof.IvRfCalcfx = ChildFlag(roof, "calcFx");
  layer.InvertedRoof.IvRfDrainage = ChildReal(roof, "drainage");
  layer.InvertedRoof.IvRfThermalLosses = ChildReal(roof, "thermalLosses");

  const pugi::xml_node fastener = XMLGetChild(element, "mechFastener", false, false);
  TMatLayerMechFastener& f = layer.MechFastener;
  // Resets all figures first, so those that do not belong to the type read next keep their initial
  // values.
  InitMechFastener(f);
  f.MeFaType = XMLNameToMechFastType(ChildText(fastener, "type"));
  switch (f.MeFaType) {
    case mfCalc:
      f.MeFaLambda = ChildReal(fastener, "lambda");
      f.MeFaNumPerM2 = ChildReal(fastener, "numPerM2");
      f.MeFaArea = ChildReal(fastener, "area");
      f.MeFaTotalypenetrate = ChildFlag(fastener, "isThrough");
      f.MeFad1 = ChildReal(fastener, "depth");
      break;
    case mfChi:
      f.MeFaChi = ChildReal(fastener, "chi");
      f.MeFaNumPerM2 = ChildReal(fastener, "numPerM2");
      f.MeFaProduct = XMLReadPathString(fastener, "product", QString(), QString());
      break;
    case mfPSI:
      f.MeFaPsi = ChildReal(fastener, "psi");
      f.meFaPsiLength = ChildReal(fastener, "length");
      f.MeFaProduct = XMLReadPathString(fastener, "product", QString(), QString());
      break;
  }

  layer.OtherOptions = TMatLayerOtherOptions();
  const pugi::xml_node other = XMLGetChild(element, "otherOptions", false, false);
  for (pugi::xml_node child = other.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && TrimBlanks(XMLText(child)) == QLatin1String("1"))
      UniteOtherOptions(layer.OtherOptions, XMLNameToOtherOption(XMLName(child)));
  return layer.material != nullptr;
}

// A layer includes its upper boundary and excludes its lower one. With 0.02 m and 0.2 m, depth
// 0.02 falls into layer 1, while depth 0.3 lies beyond the section and gives 0. An empty section
// also gives 0, so the caller has to rule that out.
int LayerAtDepth(const TMatSection& section, long double depth) {
  long double start = 0;
  for (std::size_t i = 0; i < section.layers.size(); ++i) {
    const long double end = start + section.layers[i].Thickness;
    if (depth >= start && depth < end) return int(i);
    start = end;
  }
  return 0;
}

void MatSectionToXML(const TMatSection& section, pugi::xml_node parent, int sectionIndex,
                     TMainLayerMark mainStructure, TMainLayerMark mainInsulation, long double proportionSum) {
  Q_UNUSED(sectionIndex);
  pugi::xml_node e = AddChild(parent, "section");
  // Written as a fraction of 1, not in percent: relative proportions 1 and 3 give 0.25 and 0.75. A
  // sum that is not positive gives 0 and avoids the division.
  AddChildReal(e, "areaPercent", proportionSum > 0 ? section.relativeProportion / proportionSum : 0);
  AddChildReal(e, "offset", section.offset);
  if (!TrimBlanks(section.caption).isEmpty()) AddChildText(e, "name", EscapeCaption(section.caption));
  pugi::xml_node layers = AddChild(e, "layers");
  for (std::size_t i = 0; i < section.layers.size(); ++i) {
    const int insulation = mainInsulation.layer == int(i) ? mainInsulation.mark : 0;
    const int structure = mainStructure.layer == int(i) ? mainStructure.mark : 0;
    MatLayerToXML(section.layers[i], layers, insulation, structure);
  }
}

// The first pass finds the two main layers and the sum of the shares, which every section needs,
// so writing cannot start before it is done. At a share of 1, 0.2 m with 0.04 W/(m K) scores 5
// against 0.1 for 0.2 m with 2 W/(m K); by mass, 0.2 m at 2400 kg/m3 scores 480.
void MatSectionsToXML(const TMatSections& sections, pugi::xml_node parent) {
  MainLayer insulation, structure;
  long double proportionSum = 0;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const TMatSection& section = sections[s];
    proportionSum += section.relativeProportion;
    for (std::size_t l = 0; l < section.layers.size(); ++l) {
      const TMatLayer& layer = section.layers[l];
      const TMaterial* m = layer.material;
      if (!m || m->gbId().compare(EarthMaterialGbId, Qt::CaseInsensitive) == 0) continue;
      // A conductivity of 0 would divide by zero; such a layer can still become the main
      // structure.
      if (m->Conductivity() > 0) {
        const long double r = section.relativeProportion * layer.Thickness / m->Conductivity();
        // The strict comparison keeps the first of several equal layers, here and for the mass.
        if (r > insulation.value) insulation = {s, l, r};
      }
      const long double mass = section.relativeProportion * layer.Thickness * m->Density();
      if (mass > structure.value) structure = {s, l, mass};
    }
  }
  // Both searches start at the first layer of the first section.
  const bool firstLayerExists = !sections.empty() && !sections.front().layers.empty();
  // If no layer scored, the indices are still 0 and 0, which may be used only when that layer
  // exists.
  const bool hasInsulation = insulation.value > 0 || firstLayerExists;
  const bool hasStructure = structure.value > 0 || firstLayerExists;

  pugi::xml_node e = AddChild(parent, "sections");
  for (std::size_t s = 0; s < sections.size(); ++s)
    MatSectionToXML(sections[s], e, int(s), MarkInSection(sections, s, structure, hasStructure),
                    MarkInSection(sections, s, insulation, hasInsulation), proportionSum);
}

bool XMLToMatSection(pugi::xml_node element, const TMaterialResolver* registry, TMatSection& section,
                     long double divisor) {
  // The divisor is the first section's share. If that is 0 or unreadable, no proportion can be
  // formed and the section is refused.
  if (!ValidShare(divisor)) return false;
  // A section without a share has none, as the writer's "0" says; a share that is no number or below 0 is
  // damage.
  long double share = 0;
  if (XMLFindPath(element, "areaPercent") && !TryChildReal(element, "areaPercent", share)) return false;
  if (share < 0) return false;
  // Restores proportions relative to the first section: shares 0.25 and 0.75 with divisor 0.25
  // give 1 and 3.
  const long double proportion = share / divisor;
  // Two finite numbers can still give a quotient too large for a double, the precision the
  // calculation works in.
  if (!std::isfinite(double(proportion))) return false;
  section.offset = ChildReal(element, "offset");
  section.relativeProportion = proportion;
  const pugi::xml_node layers = XMLGetChild(element, "layers", false, false);
  for (pugi::xml_node child = layers.first_child(); child; child = child.next_sibling()) {
    if (!IsElementNamed(child, "layer")) continue;
    // A layer whose material the registry does not know is kept without a material: the calculation
    // names it (no conductivity) and gives no U-value, instead of the whole construction being lost.
    TMatLayer layer;
    XMLToMatLayer(child, registry, layer);
    section.layers.push_back(layer);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Identifier and TConstruction text forms

QString ConstructionHashGUID(const TMatSections& sections) {
  // The identifier depends only on the text: constructions with the same string share it, and any
  // change to a caption, lifespan or option gives another. FileThickness is not written and has no
  // influence.
  return MD5GUIDString(MatSectionsToStr(sections).toUtf8());
}

QString TConstruction::GetHashGUID() const {
  return ConstructionHashGUID(FMatSections);
}

std::unique_ptr<pugi::xml_document> TConstruction::SaveToXML() const {
  auto doc = std::make_unique<pugi::xml_document>();
  pugi::xml_node e = doc->append_child("construction");
  XMLSetAttr(e, "id", GetHashGUID());
  // The name element is written without content.
  AddChild(e, "name");
  MatSectionsToXML(FMatSections, e);
  return doc;
}

QString TConstruction::SaveToXMLStr() const {
  const std::unique_ptr<pugi::xml_document> doc = SaveToXML();
  std::ostringstream out;
  // Printing the root element instead of the document gives the text without an XML declaration.
  doc->document_element().print(out, "  ", pugi::format_indent);
  // Carriage returns in element text as character references, as XMLDocumentToBytes writes them.
  return QString::fromStdString(out.str()).replace(u'\r', QStringLiteral("&#13;"));
}

// The old sections are dropped before anything is read, so a failed load leaves the construction
// empty. An element without any section loads successfully as an empty construction.
bool TConstruction::LoadFromXML(pugi::xml_node it, const TMaterialResolver* materialList) {
  ClearMatSections(FMatSections);
  if (!it) return false;
  const pugi::xml_node sections = XMLGetChild(it, "sections", false, false);
  bool first = true;
  // Stays 0 if the first section has no readable share, which makes XMLToMatSection refuse that
  // section and the load fail.
  long double divisor = 0;
  for (pugi::xml_node child = sections.first_child(); child; child = child.next_sibling()) {
    if (!IsElementNamed(child, "section")) continue;
    // Every share is taken relative to the first section's.
    if (first && !TryChildReal(child, "areaPercent", divisor)) divisor = 0;
    first = false;
    TMatSection section;
    if (!XMLToMatSection(child, materialList, section, divisor)) {
      ClearMatSections(FMatSections);
      return false;
    }
    FMatSections.push_back(section);
  }
  return true;
}
