/*
 * Answers questions about an element named by the identifier of a stored construction or of a
 * component variation: its name, U-value, dynamic values, library records, construction text and
 * life-cycle impacts. GetBTKMaterialMatInfo settles which of the two it is for most of the
 * functions. A construction is then calculated through a temporary TConstruction built on the
 * registry, while a variation gives the figures stored with it. Nothing is kept between calls. The
 * life-cycle functions append their messages to LCAError and answer false on failure, and the
 * others answer zero or something empty for an unknown element.
 */
#include "uMaterialListCatalogue.h"

#include <sstream>

#include "uConstructionString.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uLCAArith.h"
#include "uMaterialList.h"

namespace {

const QString kCatalogueLineEnd = QStringLiteral("\r\n");
const QString kElementWithoutName = QStringLiteral("construction");
// Depths of the two effective areal heat capacities of a catalogue element, m.
constexpr long double kCM1Depth = 0.1L;
constexpr long double kCM2Depth = 0.03L;
// Kinds of U-value a room's emission estimate takes from its element.
constexpr int kEmissionGivenConstruction = 1;
constexpr int kEmissionCatalogueConstruction = 2;

QString activeLanguage(const TMaterialList& registry) {
  return registry.Dico() ? registry.Dico()->ActiveLangName() : QString();
}

// The name only serves the messages in LCAError, so an unnamed element still gets a readable line.
QString elementName(const TLCAElement& el) {
  return el.input.name.isEmpty() ? kElementWithoutName : el.input.name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Catalogue elements

TBasicMaterialDB* GetBTKMaterialMatInfo(TMaterialList& registry, const QString& aConsOrVariationId,
                                        QString& country, TOMatdb_variation*& variation) {
  // Both outputs are reset before the lookup, so a caller reusing its variables never sees the
  // result of an earlier element.
  variation = nullptr;
  country.clear();
  QString id = aConsOrVariationId;
  SplitMaterialIdSuffix(id, country);
  int listId = -1;
  // The cast drops a record of another kind, such as a layered material, and the search goes on
  // among the variations. Here variation is still null, which is how callers tell the two cases
  // apart: a result with a variation is a component, a result without one is a
  // TConstructionMaterialDB.
  if (auto* cons = dynamic_cast<TConstructionMaterialDB*>(registry.FindMaterialDB(id, listId))) return cons;
  int varId = -1;
  TBTKMaterialDB* component = nullptr;
  variation = registry.FindVariationFromMatDB(id, listId, varId, component);
  return variation ? component : nullptr;
}

QString GetBTKName(TMaterialList& registry, const QString& aConsOrVariationId) {
  QString country;
  TOMatdb_variation* variation = nullptr;
  const TBasicMaterialDB* m = GetBTKMaterialMatInfo(registry, aConsOrVariationId, country, variation);
  return m ? m->GetDisplayName(country, activeLanguage(registry)) : QString();
}

void FillUsedMaterialsDBBTK(TMaterialList& registry, TUsedMaterialsDB& list,
                            const QString& aConsOrVariationId) {
  QString country;
  TOMatdb_variation* variation = nullptr;
  const TBasicMaterialDB* m = GetBTKMaterialMatInfo(registry, aConsOrVariationId, country, variation);
  if (!m) return;
  // A construction brings the records of its layers first and then itself; a component is listed
  // alone.
  if (const auto* cons = dynamic_cast<const TConstructionMaterialDB*>(m))
    TConstruction(&registry, cons).FillUsedMaterialsDB(list);
  // Several elements may name the same record, and the test keeps it from being listed twice.
  if (!list.contains(m)) list.append(m);
}

long double GetMaterialUValue(TMaterialList& registry, const QString& aConsOrVariationId,
                              TAgainst_p ExternalType, TParentEnveloppeType anEnvType, bool isDoor,
                              TCalcNorm aNormForUCalc, bool isUserResistances, long double userRsi,
                              long double userRse, long double& cm1, long double& cm2, QString& BTKName) {
  // The outputs are set before the lookup can fail: for an unknown element the U-value and both
  // capacities are 0 and the name is empty, so a 0 here means "no value" and not a perfect
  // insulator.
  cm1 = cm2 = 0;
  BTKName.clear();
  QString country;
  TOMatdb_variation* variation = nullptr;
  const TBasicMaterialDB* m = GetBTKMaterialMatInfo(registry, aConsOrVariationId, country, variation);
  if (!m) return 0;
  BTKName = m->GetDisplayName(country, activeLanguage(registry));
  // A variation has its figures read as stored, for the country of the identifier and the active
  // language. The exposure, norm and surface resistances passed in have no effect on them, and a
  // value that does not convert to a number reads as 0.
  if (variation) {
    const QString lang = activeLanguage(registry);
    const auto value = [&](const char* path) {
      return (long double)variation->GetValueOf(country, lang, QLatin1String(path), true).toDouble();
    };
    cm1 = value("thermal.CM1");
    cm2 = value("thermal.CM2");
    return value("thermal.U_value_with");
  }
  // The static cast relies on the rule of GetBTKMaterialMatInfo that a record returned without a
  // variation is a construction. Another kind of record returned there would break it.
  TConstruction c(&registry, static_cast<const TConstructionMaterialDB*>(m));
  long double c1 = 0, c2 = 0;
  const TUValueResult r = c.CalcUValueAndCM(ExternalType, anEnvType, isDoor, aNormForUCalc, isUserResistances,
                                            userRsi, userRse, kCM1Depth, kCM2Depth, c1, c2);
  cm1 = c1;
  cm2 = c2;
  return r.U;
}

TCplxNumberArrays GetMaterialUDyn(TMaterialList& registry, const QString& aConsOrVariationId,
                                  TAgainst_p ExternalType, TParentEnveloppeType anEnvType,
                                  TOrmaNorm aNormForUCalc, bool isUserResistances, long double userRsi,
                                  long double userRse) {
  QString country;
  TOMatdb_variation* variation = nullptr;
  const auto* cons = dynamic_cast<const TConstructionMaterialDB*>(
      GetBTKMaterialMatInfo(registry, aConsOrVariationId, country, variation));
  // Only a stored construction is calculated; a variation and an unknown identifier both give the
  // empty result.
  if (!cons) return {};
  TConstruction c(&registry, cons);
  return c.CalcUDynValue(ToOrmaAgainst(ExternalType), anEnvType, false, aNormForUCalc, true, true,
                         isUserResistances, userRsi, userRse);
}

bool GetRoomEmissionInfo(TMaterialList& registry, long double anArea, int U_Element_calculated,
                         const QString& U_Element_Construction, const QString& aConsOrVarId,
                         QString& matSections, QString& LCACode, long double& TVOC,
                         long double& Formaldehide) {
  matSections.clear();
  LCACode.clear();
  TVOC = EmissionNotGiven;
  Formaldehide = EmissionNotGiven;
  // Written as a negation so that a NaN area is turned away along with zero and negative ones.
  if (!(anArea > 0)) return true;
  if (U_Element_calculated == kEmissionGivenConstruction) {
    matSections = U_Element_Construction;
  } else if (U_Element_calculated == kEmissionCatalogueConstruction) {
    QString country;
    TOMatdb_variation* variation = nullptr;
    if (const auto* cons = dynamic_cast<const TConstructionMaterialDB*>(
            GetBTKMaterialMatInfo(registry, aConsOrVarId, country, variation)))
      if (cons->construction()) matSections = cons->construction()->Construction;
  }
  return true;
}

// A catalogue element is resolved first. If it is a stored construction, calcType and the string
// are replaced and the construction branch further down does the work; if it is a variation, its
// impacts are set here and the function returns.
bool FillLCAFromElem(TMaterialList& registry, TLCAElement& LCAelement, int calcType, const QString& consStr,
                     const QString& matDBStr, const TOrmaCalcOptions& aOpts, TLCACalcVersion aLCACalcVersion,
                     QString& LCAError) {
  // An element without area (zero, negative or NaN) counts as done: it is left as it is, without a
  // message.
  if (!(LCAelement.input.area > 0)) return true;
  const QString name = elementName(LCAelement);
  QString constructionString = consStr;
  if (calcType == catCalcCatalogue) {
    QString id = matDBStr, country;
    SplitMaterialIdSuffix(id, country);
    int listId = -1;
    if (auto* cons = dynamic_cast<TConstructionMaterialDB*>(registry.FindMaterialDB(id, listId))) {
      calcType = catCalcConstruction;
      constructionString = cons->construction() ? cons->construction()->Construction : QString();
    } else {
      // A variation is found by its identifier without the country code.
      int varId = -1;
      TBTKMaterialDB* component = nullptr;
      const TOMatdb_variation* variation = registry.FindVariationFromMatDB(id, listId, varId, component);
      if (!variation) {
        // The placeholder is replaced after translation, so each language can put the identifier
        // where its sentence needs it. The message shows the identifier as given, country code
        // included.
        LCAError += name + QStringLiteral(": ") +
                    registry
                        .Translate(QStringLiteral("LCABTKNotFound"),
                                   QStringLiteral("L'élément de catalogue \"XXX\" est introuvable"))
                        .replace(QStringLiteral("XXX"), matDBStr) +
                    kCatalogueLineEnd;
        return false;
      }
      // A variation with an impact entry gives its figures, zeros included; one without has no LCA data.
      // The identifier is looked up without its country code, as every catalogue service does: the
      // elements a user adds through the construction search name their variation with its country.
      const TOMatdb_lcia* lcia = variation->GetLCIAInfo();
      if (!lcia) {
        LCAError += name + QStringLiteral(": ") +
                    registry.Translate(QStringLiteral("LCAWallSineBTKData"),
                                       QStringLiteral("La construction ne contient pas de données LCA")) +
                    kCatalogueLineEnd;
        return false;
      }
      // The figures are per m2 of component, like its U-value and thickness: the element has its area's.
      const TLCAImpacts figures =
          ScaleImpacts(ManufacturerImpacts(*lcia, aLCACalcVersion), LCAelement.input.area);
      // The element keeps the type it has (a window, a wall, ...): its figures come with it.
      LCAelement.input.catalogue = true;
      // The phases are initialised before the figures go in, since the reverse order would
      // overwrite them. Manufacturing and total get the same figures: 2.5 per m2 on 12 m2 gives 30
      // in both.
      InitLCAPhasesOutput(LCAelement.input.impactsBTK);
      LCAelement.input.impactsBTK.impManufacturing = figures;
      LCAelement.input.impactsBTK.impTotal = figures;
      return true;
    }
  }
  if (calcType == catCalcConstruction) {
    TMatSections sections;
    if (!StrToMatSections(&registry, constructionString, sections)) {
      LCAError += name + QStringLiteral(": ") +
                  registry.Translate(QStringLiteral("LCAConstructionUnreadable"),
                                     QStringLiteral("La construction ne peut pas être lue")) +
                  kCatalogueLineEnd;
      return false;
    }
    // The answer is true once the string could be read. Messages that FillLCA adds to LCAError do
    // not change it, so a caller has to look at the text as well.
    TConstruction(&registry, sections).FillLCA(LCAelement, aOpts, aLCACalcVersion, LCAError);
    return true;
  }
  // Reached for a calculation kind that is neither catalogue nor construction.
  LCAError += registry.Translate(QStringLiteral("LCAWallSineData"),
                                 QStringLiteral("L'élément ne contient pas de matériaux")) +
              name + QStringLiteral("; ") + kCatalogueLineEnd;
  return false;
}

bool FillDFXML(TMaterialList& registry, pugi::xml_node xml, const TLCAElement& el, int calcType,
               const QString& consStr, const QString& matDBStr, const TOrmaCalcOptions& aOpts,
               TLCACalcVersion aLCACalcVersion, QString& LCAError) {
  // The calculation writes into its element, so it runs on a copy and the caller's element stays
  // const.
  TLCAElement copy = el;
  const bool ok =
      FillLCAFromElem(registry, copy, calcType, consStr, matDBStr, aOpts, aLCACalcVersion, LCAError);
  // The node is added even when the calculation failed; a caller that gets false still finds
  // "sections" in its XML.
  pugi::xml_node sections = xml.append_child("sections");
  const auto child = [](pugi::xml_node parent, const char* name, const QString& text) {
    parent.append_child(name).text().set(text.toUtf8().constData());
  };
  const auto number = [](double v) { return FloatToStrDot(v); };
  for (qsizetype s = 0; s < copy.sections.size(); ++s) {
    const TLCASection& section = copy.sections[s];
    pugi::xml_node sx = sections.append_child("section");
    // The id is the section's position counted from 0, not an identifier of the library.
    child(sx, "id", QString::number(s));
    child(sx, "areaPercent", number(section.input.areaPercent));
    pugi::xml_node materials = sx.append_child("materials");
    for (const TLCAMaterial& m : section.materials) {
      pugi::xml_node mx = materials.append_child("material");
      child(mx, "guid", StripGUIDBraces(GUIDToString(m.input.guid)));
      child(mx, "mass", number(m.input.mass));
      child(mx, "thickness", number(m.input.thickness));
      child(mx, "density", number(m.input.density));
      // Structure, renovated and air are written as the numbers of their enumerators or flags, so
      // renumbering those types changes the XML that readers get.
      child(mx, "structure", QString::number(int(m.input.structure)));
      child(mx, "position", QString::number(m.input.position));
      child(mx, "renovated", QString::number(int(m.input.renovated)));
      child(mx, "air", QString::number(int(m.input.air.status)));
      child(mx, "lambda", number(m.input.lambda));
      child(mx, "isHeated", QString::number(int(m.input.isHeated)));
      child(mx, "lifespan", QString::number(m.input.lifespan));
    }
  }
  // Freed only after the loop, which still reads the copy's sections, and on the failure path too.
  FreeLCAElement(copy);
  return ok;
}

TMatSections ElemTypeThicknessToMatSections(TMaterialList& registry, const QVariant& aMaterials,
                                            const QVariant& aThickNesses) {
  TMatSections sections;
  // Input that is missing or not a list gives no section at all, whereas two empty lists give one
  // section without layers. Strings are refused by their type, in addition to the conversion test.
  if (aMaterials.isNull() || aThickNesses.isNull() || !aMaterials.canConvert<QVariantList>() ||
      !aThickNesses.canConvert<QVariantList>() || aMaterials.typeId() == QMetaType::QString ||
      aThickNesses.typeId() == QMetaType::QString)
    return sections;
  const QVariantList materials = aMaterials.toList();
  const QVariantList thicknesses = aThickNesses.toList();
  TMatSection section;
  // The lists are paired by position up to the shorter one: three materials with two thicknesses
  // give at most two layers. An unknown material is skipped together with its own thickness, so
  // the later pairs stay aligned.
  for (qsizetype i = 0; i < std::min(materials.size(), thicknesses.size()); ++i) {
    const TMaterial* m = registry.FindMaterial(materials[i].toString());
    if (!m) continue;
    TMatLayer layer;
    // The layer points to a material of the registry's index, so the sections must not be used
    // after the registry frees it, as clear() does.
    layer.material = m;
    // A material's fixed thickness wins over the given one, which is still kept in FileThickness.
    // With 0.2 fixed and 0.15 given, the layer is 0.2 thick and FileThickness is 0.15.
    layer.Thickness = m->FixedThickness() > 0 ? m->FixedThickness() : thicknesses[i].toDouble();
    layer.FileThickness = thicknesses[i].toDouble();
    section.layers.push_back(layer);
  }
  sections.push_back(std::move(section));
  return sections;
}

// Orders by node name, then by the whole serialised node, both ignoring case; 0 therefore means
// equal except for case. The text includes attributes and children, so the same attributes in
// another order compare as different. The raw format adds no indentation or line breaks of its
// own.
int CompareNodes(pugi::xml_node a, pugi::xml_node b) {
  const int byName = QString::fromUtf8(a.name()).compare(QString::fromUtf8(b.name()), Qt::CaseInsensitive);
  if (byName != 0) return byName;
  const auto text = [](pugi::xml_node n) {
    std::ostringstream out;
    n.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
  };
  return text(a).compare(text(b), Qt::CaseInsensitive);
}
