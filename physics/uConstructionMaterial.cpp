/*
 * Turns one set of library values into a material and answers what needs a lookup or a
 * calculation. The constructor copies the values and picks one name per translator language, so
 * the name list is indexed by language number. DisplayName asks TranslatedName, which calls
 * GetTranslatedName with the active language; the library record is asked only when that gives
 * nothing. The record is read through a stored pointer, so it must outlive the material.
 */
#include "uConstructionMaterial.h"

#include <QDate>

#include <algorithm>
#include <cmath>

#include "uLCAUtils.h"
#include "uMatDBMaterials.h"
#include "uMathematique.h"
#include "uTharmelServices.h"
#include "uTranslater.h"

namespace {

constexpr long double JoulesPerKilojoule = 1000.0L;
// Day 0 of a TDateTime.
constexpr int DayNumberOriginYear = 1899, DayNumberOriginMonth = 12, DayNumberOriginDay = 30;

// The value of the first "name=value" line whose name equals the name (case ignored); empty when none.
QString ValueOfName(const QStringList& lines, const QString& name) {
  for (const QString& line : lines) {
    // Only the first "=" separates, so "de=A=B" yields "A=B"; a line without "=" is passed over.
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
      return line.mid(eq + 1);
  }
  return QString();
}

}  // namespace

QString MaterialIdOfLayer(const QString& layerId, const QString& countrySpecifier) {
  if (countrySpecifier.isEmpty()) return layerId;
  return layerId + u'.' + countrySpecifier.toUpper();
}

TMaterial::TMaterial(TMaterialList* aList, const TSimpleMaterialDB* aMatDB, const TOMatdb_layer* aMatLayer,
                     const TMaterialValues& values, const TTranslater* translator)
    : FParentMaterial(aMatDB),
      FParentMatLayer(aMatLayer),
      FParentcountry(values.countrySpecifier),
      FIsAir(values.groupKind == mdbGrpAir),
      FGroupKind(values.groupKind),
      FkindUsages(values.kindUsages),
      FId(values.layerId.isEmpty() ? values.forceId
                                   : MaterialIdOfLayer(values.layerId, values.countrySpecifier)),
      FgbId(values.gbId),
      FParent(aList),
      FColor(values.color),
      FBrushStyle(values.brushStyle),
      FDate(values.date),
      FLocked(values.locked),
      FDensity(values.density),
      FConductivity(values.conductivity),
      FTherm_capa(values.thermCapa),
      FMu_Min(values.muMin),
      FMu_Max(values.muMax),
      FEmissivity(values.emissivity),
      FFixedThickness(values.fixedThickness),
      FLCACodes(values.lcaCodes),
      FLuxInsulation(values.luxInsulation),
      FEcoProduct(values.ecoProduct),
      FFormaldehide(values.formaldehide),
      FTVOC(values.tvoc) {
  // A language without a name still gets an empty entry, which keeps list position and language
  // number equal.
  if (aList && translator)
    for (int lang = 0; lang < translator->Langsdef().size(); ++lang)
      FDisplayList.append(ValueOfName(values.displayNames, translator->GetLangName(lang)));
}

int TMaterial::yeardate() const {
  // Whole days are counted from 30 December 1899 and the time of day is dropped: 1.75 is still 31
  // December 1899, 2 is 1 January 1900.
  return QDate(DayNumberOriginYear, DayNumberOriginMonth, DayNumberOriginDay)
      .addDays(qint64(std::floor(FDate)))
      .year();
}

QString TMaterial::GetTranslatedName(int aLang) const {
  if (aLang < 0 || aLang >= FDisplayList.size()) return QString();
  return FDisplayList[aLang];
}

QString TMaterial::TranslatedName() const {
  TTharmelServices* services = dmTharmel();
  const TTranslater* dico = services ? services->dico() : nullptr;
  return GetTranslatedName(dico ? dico->ActiveLang() : 0);
}

namespace {
// Language code of the material names when the program has no translator.
constexpr char kNoTranslatorLangCode[] = "fr";
}  // namespace

QString TMaterial::DisplayName() const {
  const QString name = TranslatedName();
  // The record is also asked when the list exists but holds no name for the active language.
  if (!name.isEmpty() || !FParentMaterial) return name;
  TTharmelServices* services = dmTharmel();
  const TTranslater* dico = services ? services->dico() : nullptr;
  return FParentMaterial->GetDisplayName(
      FParentcountry, dico ? dico->ActiveLangName() : QString::fromLatin1(kNoTranslatorLangCode));
}

QString TMaterial::LCACode(TLCADataVersion dataVersion) const {
  return GetLCACodeForDataVersion(FLCACodes, dataVersion, false);
}

bool TMaterial::IsInsulation() const {
  // Written as a negated ">=" because a conductivity that is not a number fails every comparison
  // and must count as insulation; exactly 0.095 does not.
  return !(FConductivity >= InsulationConductivityLimit) && !FIsAir;
}

QString TMaterial::displayReference() const {
  return FParentMaterial ? FParentMaterial->FCompany : QString();
}

void TMaterial::AddParentMaterialDB(QList<const TBasicMaterialDB*>& str) const {
  if (FParentMaterial && !str.contains(FParentMaterial)) str.append(FParentMaterial);
}

// Wh become J by the factor 3600, then kJ. With 1000 kg/m3, 0.25 Wh/(kg K), 0.2 m thickness and
// 0.1 m depth left: 1000 x 0.25 x 3600 x 0.1 / 1000 = 90 kJ/(m2 K).
long double TMaterial::AreaHeatCapacity(long double depth, long double thickness) const {
  return FDensity * FTherm_capa * SecondsPerHour * std::min(depth, thickness) / JoulesPerKilojoule;
}
