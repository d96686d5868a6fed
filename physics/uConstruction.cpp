/*
 * Converts the options and extra data of construction layers to and from short text codes,
 * compares and resets the layer and section records, and carries the basic operations on a
 * construction. Each compact code is a run of values separated by marker letters; the readers cut
 * it from the left, one marker after the other, so a writer and its reader must keep the same
 * markers in the same order. The comparisons ignore values that the chosen type or flag makes
 * meaningless. A construction works on its own copy of the sections, while its layers go on
 * pointing to materials owned elsewhere.
 */
#include "uConstruction.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "uConstructionMaterial.h"
#include "uConstructionString.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uMaterialList.h"

namespace {

// The position of a text is the value of its enumerator, here and in the four tables below, so
// both must change together. The array size comes from the enumeration's count: too many texts do
// not compile, but a forgotten one leaves a null pointer at the end.
constexpr std::array<const char*, MatLayerAirOptionCount> AirOptionKeywords{"", "SLE750", "SLE1000",
                                                                            "SLE1250", "SVE"};
constexpr std::array<const char*, MatLayerOtherOptionCount> OtherOptionKeywords{"IH", "NR", "SP",
                                                                                "SN", "NU", "RU"};
// Same order as OtherOptionKeywords, since both tables are indexed by TMatLayerOtherOption.
constexpr std::array<const char*, MatLayerOtherOptionCount> OtherOptionXMLNames{
    "integratedHeating", "notRenewed",    "structureNotReplaced",
    "structureReplaced", "notForThermal", "reUsed"};
constexpr std::array<const char*, MatLayerAirVoidsLevelCount> AirVoidsKeywords{"", "L1", "L2"};
constexpr std::array<const char*, MechFastTypeCount> MechFastTypeXMLNames{"calc", "chi", "psi"};

// Position of the keyword in the table (case ignored), -1 when absent.
template <std::size_t N>
int KeywordIndex(const std::array<const char*, N>& table, const QString& keyword) {
  // An empty keyword matches the empty first text of the air tables and gives 0; in the tables
  // without an empty text it gives -1.
  for (std::size_t i = 0; i < N; ++i)
    if (keyword.compare(QLatin1String(table[i]), Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

// The text before the first marker; the code loses it together with the marker. Without the marker the
// whole code is taken and the code becomes empty.
QString TakeUpTo(QString& code, QChar marker) {
  // After a missing marker the code is empty, so the reads of the later fields get nothing instead
  // of a wrong piece of text.
  return ExtractToken(code, marker, 1);
}

QString Flag(bool value) {
  return value ? QStringLiteral("1") : QStringLiteral("0");
}

// A number of a field that the letter "E" ends: never in scientific notation, whose "E" would end the field
// early. Very large and very small values are written with all their digits.
QString NumberBeforeE(long double x) {
  const QString text = FloatToStrDot(x);
  // Infinite values, and those too large for a double, keep their text, because no number of
  // decimals can be computed for them.
  if (!text.contains(u'E') || !std::isfinite(double(x))) return text;
  constexpr int kSignificantDigits = 15;
  // Keeps 15 significant digits: for 2.5E-7 the logarithm rounds down to -7, which gives 14 + 7 =
  // 21 decimals; for 3E20 it is 20, and 14 - 20 is raised to 0 decimals.
  const int decimals =
      std::max(0, kSignificantDigits - 1 - int(std::floor(std::log10(std::fabs(double(x))))));
  return QString::number(double(x), 'f', decimals);
}

// Prepares a code for reading: blanks trimmed, upper case.
QString NormalizeCode(const QString& code) {
  // The writers mix small and capital marker letters, while the readers search for capitals only;
  // upper case makes both match.
  return TrimBlanks(code).toUpper();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

QString AirOptionToStr(TMatLayerAirOption option) {
  return QLatin1String(AirOptionKeywords[option]);
}

TMatLayerAirOption StrToAirOption(const QString& keyword) {
  const int i = KeywordIndex(AirOptionKeywords, keyword);
  return i < 0 ? airStatic : TMatLayerAirOption(i);
}

QString OtherOptionToStr(TMatLayerOtherOption option) {
  return QLatin1String(OtherOptionKeywords[option]);
}

// No enumerator stands for "no option" and position 0 is a real one (IH), so an unknown keyword
// must give the empty set and not the first value.
TMatLayerOtherOptions StrToOtherOption(const QString& keyword) {
  const int i = KeywordIndex(OtherOptionKeywords, keyword);
  return i < 0 ? TMatLayerOtherOptions() : TMatLayerOtherOptions{TMatLayerOtherOption(i)};
}

// The order of insertion into the set plays no part: NU and IH joined with "+" always give
// "IH+NU", so equal sets give equal texts.
QString OtherOptionsToStr(TMatLayerOtherOptions options, const QString& separator) {
  QStringList keywords;
  for (int i = 0; i < MatLayerOtherOptionCount; ++i)
    if (options.contains(TMatLayerOtherOption(i))) keywords.append(OtherOptionToStr(TMatLayerOtherOption(i)));
  return keywords.join(separator);
}

QString OtherOptionToXMLName(TMatLayerOtherOption option) {
  return QLatin1String(OtherOptionXMLNames[option]);
}

TMatLayerOtherOptions XMLNameToOtherOption(const QString& name) {
  const int i = KeywordIndex(OtherOptionXMLNames, name);
  return i < 0 ? TMatLayerOtherOptions() : TMatLayerOtherOptions{TMatLayerOtherOption(i)};
}

QString AirVoidsLevelToStr(TMatLayerAirVoidsLevel level) {
  return QLatin1String(AirVoidsKeywords[level]);
}

TMatLayerAirVoidsLevel StrToAirVoidsLevel(const QString& keyword) {
  const int i = KeywordIndex(AirVoidsKeywords, keyword);
  return i < 0 ? airVo_none : TMatLayerAirVoidsLevel(i);
}

QString MechFastTypeToXMLName(TMechFastType type) {
  return QLatin1String(MechFastTypeXMLNames[type]);
}

TMechFastType XMLNameToMechFastType(const QString& name) {
  const int i = KeywordIndex(MechFastTypeXMLNames, name);
  return i < 0 ? mfCalc : TMechFastType(i);
}

// ---------------------------------------------------------------------------------------------------------
// Fasteners

void InitMechFastener(TMatLayerMechFastener& fastener) {
  fastener = TMatLayerMechFastener();
}

// The chi and psi codes are never empty, even with all values 0. The product name is written only
// for these two types; a calculated fastener loses it, and one without any positive value loses
// its penetration flag too.
QString MechFastenerToStr(const TMatLayerMechFastener& f) {
  switch (f.MeFaType) {
    case mfChi:
      return "c" + FloatToStrDot(f.MeFaChi) + "n" + FloatToStrDot(f.MeFaNumPerM2) + "^" + f.MeFaProduct;
    case mfPSI:
      return "p" + FloatToStrDot(f.MeFaPsi) + "l" + FloatToStrDot(f.meFaPsiLength) + "^" + f.MeFaProduct;
    case mfCalc:
      if (f.MeFaLambda > 0 || f.MeFaNumPerM2 > 0 || f.MeFaArea > 0 || f.MeFad1 > 0)
        return "l" + FloatToStrDot(f.MeFaLambda) + "n" + FloatToStrDot(f.MeFaNumPerM2) + "A" +
               FloatToStrDot(f.MeFaArea) + "d" + FloatToStrDot(f.MeFad1) + "p" + Flag(f.MeFaTotalypenetrate);
      return QString();
  }
  return QString();
}

// The first letter chooses the type. For "c0.002n4^Abc" the product "Abc" is cut off first, then
// "C0.002" is taken up to the N, its letter dropped to read chi 0.002, and the remaining 4 is the
// number per m2.
TMatLayerMechFastener StrToMechFastener(const QString& aCode) {
  TMatLayerMechFastener f;
  QString code = aCode;
  // Numbers never hold a "^", so the first one ends the values; a product name may hold more of them.
  const int caret = code.indexOf(u'^');
  if (caret >= 0) {
    // Taken before the code is normalized, so that the product name keeps its case and blanks.
    f.MeFaProduct = code.mid(caret + 1);
    code.truncate(caret);
  }
  code = NormalizeCode(code);
  if (code.isEmpty()) return f;
  switch (code.at(0).unicode()) {
    case u'C':
      f.MeFaType = mfChi;
      if (TryStrToFloatDot(TakeUpTo(code, u'N').mid(1), f.MeFaChi)) TryStrToFloatDot(code, f.MeFaNumPerM2);
      break;
    case u'P':
      f.MeFaType = mfPSI;
      if (TryStrToFloatDot(TakeUpTo(code, u'L').mid(1), f.MeFaPsi)) TryStrToFloatDot(code, f.meFaPsiLength);
      break;
    case u'L':
      f.MeFaType = mfCalc;
      // The chained conditions read the fields strictly in order and stop at the first that fails.
      // The flag is therefore read only after all four numbers, and then everything except "0"
      // means that the fastener passes through.
      if (TryStrToFloatDot(TakeUpTo(code, u'N').mid(1), f.MeFaLambda) &&
          TryStrToFloatDot(TakeUpTo(code, u'A'), f.MeFaNumPerM2) &&
          TryStrToFloatDot(TakeUpTo(code, u'D'), f.MeFaArea) &&
          TryStrToFloatDot(TakeUpTo(code, u'P'), f.MeFad1))
        f.MeFaTotalypenetrate = code != QLatin1String("0");
      break;
    default:
      break;
  }
  return f;
}

// ---------------------------------------------------------------------------------------------------------
// Fixings

QString MechFixLCAToStr(const TMatLayerMechFixLCA& fix) {
  // Nothing else is written for fixings that are not counted, so their mass, length and data set
  // do not survive a round trip through the text.
  if (!fix.meFixIsLCA) return QStringLiteral("0");
  QString code = "1t" + QString::number(fix.meFixDataType);
  if (fix.meFixDataType == 0)
    code += "<" + fix.meFixKBOB + ">";
  else if (fix.meFixDataType == 1)
    code += "<nre=" + FloatToStrDot(fix.meFixImpNRE) + ",gwp=" + FloatToStrDot(fix.meFixImpGWP) +
            ",ced=" + FloatToStrDot(fix.meFixImpCED) + ",ubp=" + FloatToStrDot(fix.meFixImpUBP) + ">";
  // The length is the only number followed by the marker "e". Written as 2.5E-7 it would be read
  // as 2.5, and "-7" would land in the density flag. The density comes last, so an exponent does
  // no harm there.
  code += "s" + Flag(fix.meFixIsMass) + "m" + FloatToStrDot(fix.meFixMass) + "l" +
          NumberBeforeE(fix.meFixL2) + "e" + Flag(fix.meFixIsDensity) + "d" + FloatToStrDot(fix.meFixDensity);
  return code;
}

// From "1t1<nre=2,gwp=3>s1m0.5l0.02e1d7850" come type 1 (the third character), the impacts 2 and 3
// with the other two left at 0, mass 0.5, length 0.02 and density 7850.
TMatLayerMechFixLCA StrToMechFixLCA(const QString& aCode) {
  TMatLayerMechFixLCA fix;
  QString code = NormalizeCode(aCode);
  fix.meFixIsLCA = code.startsWith(u'1');
  fix.meFixDataType = TakeUpTo(code, u'<').mid(2) == QLatin1String("1") ? 1 : 0;
  const QString dataSet = TakeUpTo(code, u'>');
  if (fix.meFixDataType == 0) {
    fix.meFixKBOB = dataSet;
    // A data set that is named but is no GUID makes the fixings uncounted and ends the reading, so
    // mass, length and density keep their defaults. An empty name is accepted and leaves the
    // counted flag as read.
    if (!dataSet.isEmpty() && !IsValidGUIDString(dataSet, true)) {
      fix.meFixKBOB.clear();
      fix.meFixIsLCA = false;
      return fix;
    }
  } else {
    // The pairs may come in any order; unknown names and pieces without "=" are skipped. The names
    // are already in upper case here, hence the comparisons without regard to case.
    for (const QString& pair : dataSet.split(u',')) {
      const int eq = pair.indexOf(u'=');
      if (eq < 0) continue;
      const QString name = pair.left(eq).trimmed();
      long double value = 0;
      if (!TryStrToFloatDot(pair.mid(eq + 1), value)) value = 0;
      if (name.compare(QLatin1String("nre"), Qt::CaseInsensitive) == 0) fix.meFixImpNRE = value;
      if (name.compare(QLatin1String("gwp"), Qt::CaseInsensitive) == 0) fix.meFixImpGWP = value;
      if (name.compare(QLatin1String("ced"), Qt::CaseInsensitive) == 0) fix.meFixImpCED = value;
      if (name.compare(QLatin1String("ubp"), Qt::CaseInsensitive) == 0) fix.meFixImpUBP = value;
    }
  }
  fix.meFixIsMass = TakeUpTo(code, u'M').mid(1) != QLatin1String("0");
  // A number that does not parse ends the reading, because the fields behind it could no longer be
  // assigned reliably; what was read so far is kept.
  if (!TryStrToFloatDot(TakeUpTo(code, u'L'), fix.meFixMass)) return fix;
  if (!TryStrToFloatDot(TakeUpTo(code, u'E'), fix.meFixL2)) return fix;
  fix.meFixIsDensity = TakeUpTo(code, u'D') != QLatin1String("0");
  if (!TryStrToFloatDot(code, fix.meFixDensity)) fix.meFixDensity = 0;
  return fix;
}

// ---------------------------------------------------------------------------------------------------------
// Inverted roof

QString InvertedRoofToStr(const TMatLayerInvertedRoof& r) {
  return Flag(r.IvRfIsCorrection) + "r" + FloatToStrDot(r.IvRfAvgRain) + "f" + Flag(r.IvRfCalcfx) + "d" +
         FloatToStrDot(r.IvRfDrainage) + "t" + FloatToStrDot(r.IvRfThermalLosses);
}

// "1r2.5f1d0.5t1" gives the correction switched on, rain 2.5, own factors used, drainage 0.5 and
// losses 1. Both flags need exactly "1"; anything else is read as off.
TMatLayerInvertedRoof StrToInvertedRoof(const QString& aCode) {
  TMatLayerInvertedRoof r;
  QString code = NormalizeCode(aCode);
  r.IvRfIsCorrection = TakeUpTo(code, u'R') == QLatin1String("1");
  if (!TryStrToFloatDot(TakeUpTo(code, u'F'), r.IvRfAvgRain)) return r;
  r.IvRfCalcfx = TakeUpTo(code, u'D') == QLatin1String("1");
  if (TryStrToFloatDot(TakeUpTo(code, u'T'), r.IvRfDrainage) && !TryStrToFloatDot(code, r.IvRfThermalLosses))
    r.IvRfThermalLosses = 0;
  return r;
}

// ---------------------------------------------------------------------------------------------------------
// Records

void ClearMatLayer(TMatLayer& layer) {
  // Starting from a fresh record resets every field through its default initializer, so a field
  // added later is cleared too unless it is copied back here like these two.
  TMatLayer cleared;
  cleared.eBKPh = layer.eBKPh;
  cleared.FileThickness = layer.FileThickness;
  layer = cleared;
}

void ClearMatSection(TMatSection& section) {
  section = TMatSection();
}

void ClearMatSections(TMatSections& sections) {
  sections.clear();
}

void CopyMatSections(const TMatSections& source, TMatSections& destination) {
  destination = source;
}

// Materials are compared by address, so two material objects with equal values make the layers
// different.
bool SameMatLayer(const TMatLayer& a, const TMatLayer& b) {
  if (a.material != b.material || a.Thickness != b.Thickness || a.AirOption != b.AirOption ||
      !(a.OtherOptions == b.OtherOptions) || a.AirVoidsLevel != b.AirVoidsLevel)
    return false;

  const TMatLayerMechFastener& fa = a.MechFastener;
  const TMatLayerMechFastener& fb = b.MechFastener;
  if (fa.MeFaType != fb.MeFaType) return false;
  // Values left over from another fastener type do not count. For mfCalc the product name is not
  // compared either, in line with its code, which does not hold it.
  switch (fa.MeFaType) {
    case mfChi:
      if (fa.MeFaChi != fb.MeFaChi || fa.MeFaNumPerM2 != fb.MeFaNumPerM2 || fa.MeFaProduct != fb.MeFaProduct)
        return false;
      break;
    case mfPSI:
      if (fa.MeFaPsi != fb.MeFaPsi || fa.meFaPsiLength != fb.meFaPsiLength ||
          fa.MeFaProduct != fb.MeFaProduct)
        return false;
      break;
    case mfCalc:
      if (fa.MeFaLambda != fb.MeFaLambda || fa.MeFaNumPerM2 != fb.MeFaNumPerM2 ||
          fa.MeFaArea != fb.MeFaArea || fa.MeFad1 != fb.MeFad1 ||
          fa.MeFaTotalypenetrate != fb.MeFaTotalypenetrate)
        return false;
      break;
  }

  const TMatLayerInvertedRoof& ra = a.InvertedRoof;
  const TMatLayerInvertedRoof& rb = b.InvertedRoof;
  if (ra.IvRfIsCorrection != rb.IvRfIsCorrection) return false;
  // Two roofs without correction are equal whatever rain and factors they still hold; the two
  // factors matter only when IvRfCalcfx selects them.
  if (ra.IvRfIsCorrection) {
    if (ra.IvRfAvgRain != rb.IvRfAvgRain || ra.IvRfCalcfx != rb.IvRfCalcfx) return false;
    if (ra.IvRfCalcfx && (ra.IvRfDrainage != rb.IvRfDrainage || ra.IvRfThermalLosses != rb.IvRfThermalLosses))
      return false;
  }

  if (a.Lifespan != b.Lifespan || a.eBKPh != b.eBKPh || a.massLCA != b.massLCA ||
      a.MechFixLCA.meFixIsLCA != b.MechFixLCA.meFixIsLCA)
    return false;
  // Uncounted fixings are equal even if their other fields differ, as these are not part of their
  // text code either.
  return !a.MechFixLCA.meFixIsLCA || a.MechFixLCA == b.MechFixLCA;
}

bool SameMatSections(const TMatSections& a, const TMatSections& b) {
  // Equal counts, here and for the layers below, are what makes indexing both sides with the same
  // position valid.
  if (a.size() != b.size()) return false;
  for (std::size_t s = 0; s < a.size(); ++s) {
    const TMatSection& sa = a[s];
    const TMatSection& sb = b[s];
    // Proportions are compared as stored and not as shares: sections of 1 and 1 differ from
    // sections of 0.5 and 0.5, although both split the area in halves.
    if (sa.layers.size() != sb.layers.size() || sa.relativeProportion != sb.relativeProportion ||
        sa.FirstSectionDisplayArea != sb.FirstSectionDisplayArea || sa.offset != sb.offset ||
        sa.caption != sb.caption || sa.ref != sb.ref || sa.Rse != sb.Rse || sa.Rsi != sb.Rsi)
      return false;
    for (std::size_t l = 0; l < sa.layers.size(); ++l)
      if (!SameMatLayer(sa.layers[l], sb.layers[l])) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------

TConstruction::TConstruction(TMaterialList* aMaterialList, const TMatSections& aMatSections)
    : FMaterialList(aMaterialList), FMatSections(aMatSections) {}

TConstruction::TConstruction(TMaterialList* aMaterialList, const QString& aConstructionAsString)
    : FMaterialList(aMaterialList) {
  TMatSections sections;
  // Parsed into a local first, so that a failed parse cannot leave half-read sections in the
  // object.
  if (StrToMatSections(aMaterialList, aConstructionAsString, sections)) FMatSections = std::move(sections);
}

// A null record, or one without a construction, is passed on as an empty string to the constructor
// above.
TConstruction::TConstruction(TMaterialList* aMaterialList, const TConstructionMaterialDB* MatDB)
    : TConstruction(aMaterialList,
                    MatDB && MatDB->construction() ? MatDB->construction()->Construction : QString()) {}

TConstruction::~TConstruction() {
  clear();
}

void TConstruction::clear() {
  ClearMatSections(FMatSections);
}

// Only the layers change places; offset, Rsi and Rse of a section stay as they are. Calling it
// twice with the same index restores the order.
void TConstruction::InvertLayersOrder(int aSectionID) {
  if (aSectionID == -1) {
    for (TMatSection& section : FMatSections) std::reverse(section.layers.begin(), section.layers.end());
  } else if (aSectionID >= 0 && aSectionID < int(FMatSections.size())) {
    TMatLayers& layers = FMatSections[std::size_t(aSectionID)].layers;
    std::reverse(layers.begin(), layers.end());
  }
}

void TConstruction::GetOptions(bool& air, bool& airVoid, bool& fix, TMatLayerOtherOptions& opts) const {
  air = airVoid = fix = false;
  opts = TMatLayerOtherOptions();
  for (const TMatSection& section : FMatSections) {
    for (const TMatLayer& layer : section.layers) {
      opts = TMatLayerOtherOptions::fromBits(quint8(opts.bits() | layer.OtherOptions.bits()));
      // The material is tested first because a layer read from XML may have none. A ventilation
      // option on a layer that is not air is ignored.
      if (layer.material && layer.material->IsAir() && layer.AirOption != airStatic) air = true;
      if (layer.AirVoidsLevel != airVo_none) airVoid = true;
      // Uses the code as the test, so a chi or psi fastener counts even with zero values, a
      // calculated one only with a positive value.
      if (!MechFastenerToStr(layer.MechFastener).isEmpty()) fix = true;
    }
  }
}

int TConstruction::GetNbNonRenovatedLayers() const {
  int n = 0;
  for (const TMatSection& section : FMatSections)
    for (const TMatLayer& layer : section.layers)
      if (layer.OtherOptions.contains(layOptNotRenewed)) ++n;
  return n;
}

void TConstruction::ReplaceMaterial(int idSec, int idLay, long double thick, long double lambda,
                                    long double density, long double mu) {
  if (idSec < 0 || idSec >= int(FMatSections.size())) return;
  TMatLayers& layers = FMatSections[std::size_t(idSec)].layers;
  if (idLay < 0 || idLay >= int(layers.size())) return;
  TMatLayer& layer = layers[std::size_t(idLay)];
  // Without a new value the material stays: the user's library gets no copy that differs in nothing.
  if (FMaterialList && layer.material && (lambda > 0 || density > 0 || mu > 0)) {
    // The registry's material with this id is the base of the copy. If it is not found, the
    // material stays and only the thickness changes.
    if (const TMaterial* current = FMaterialList->FindMaterial(layer.material->id(), QString())) {
      TSimpleMatEditRec rec;
      FMaterialList->FillSimpleMatEditRec(rec, current, nullptr, current->GroupKind());
      if (lambda > 0) rec.Conductivity = lambda;
      // The one value given replaces both ends of the range, so the new material has the same
      // smallest and largest factor.
      if (mu > 0) rec.Mu_Min = rec.Mu_Max = mu;
      if (density > 0) rec.Density = density;
      FMaterialList->CreateNewMaterial(rec, matorgUser);
      // The layer switches only when the record holds a material after the call; otherwise it
      // keeps the old one. Other layers with the old material are not touched.
      if (rec.mat) layer.material = rec.mat;
    }
  }
  // Set in every case once the indexes are valid, without a check of the value; FileThickness
  // keeps the thickness read from the string.
  layer.Thickness = thick;
}
