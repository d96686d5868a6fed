#pragma once

// What the material registry answers about catalogue elements: the stored constructions
// (TConstructionMaterialDB) and the variations of components (TBTKMaterialDB) of its libraries. An element
// of a project or a dialog names one by a catalogue identifier: the identifier of the stored construction
// or of the variation, optionally followed by "." and a two-letter country code. Every routine splits the
// country off first (SplitMaterialIdSuffix): the bare identifier is looked up, the country chooses the
// values and names. Names are given in the active language of the registry's translator.
//
//   QString country;
//   TOMatdb_variation* variation = nullptr;
//   TBasicMaterialDB* m = GetBTKMaterialMatInfo(registry, "…-….DE", country, variation);
//   // a stored construction (variation null), the component holding the variation, or null
//
// Element LCA: FillLCAFromElem fills an LCA element from a construction string (calcType 1) or from a
// catalogue identifier (calcType 2): a stored construction through its construction string, a variation
// through the manufacturer's figures it carries, per m2 of component, times the element's area (the element
// keeps its type and is marked as a catalogue component, input.catalogue). A catalogue
// identifier that cannot be found answers false
// with a line naming the identifier, a variation without figures or a construction string that does not
// read answers false with a line naming the element.

#include <QString>
#include <QVariant>

#include <pugixml.hpp>

#include "uBaseDatatypes.h"
#include "uConstruction.h"
#include "uConstructionCalc.h"
#include "uLCATypes.h"
#include "uMathematique.h"

class TMaterialList;
class TBasicMaterialDB;
class TOMatdb_variation;

// The kinds of element FillLCAFromElem fills from.
enum TCatalogueCalcType : int {
  catCalcConstruction = 1,  // a construction string
  catCalcCatalogue = 2      // a catalogue identifier
};

// The stored construction (variation null) or the component holding the variation (variation set) of the
// identifier; null when the libraries hold neither. country receives the identifier's country code (empty
// without one).
TBasicMaterialDB* GetBTKMaterialMatInfo(TMaterialList& registry, const QString& aConsOrVariationId,
                                        QString& country, TOMatdb_variation*& variation);
// The display name of the stored construction or of the component holding the variation; empty when
// neither exists.
QString GetBTKName(TMaterialList& registry, const QString& aConsOrVariationId);
// Appends the library records the element uses: for a stored construction the records of its layers'
// materials and then the construction record itself, for a variation its component; each record once.
void FillUsedMaterialsDBBTK(TMaterialList& registry, TUsedMaterialsDB& list,
                            const QString& aConsOrVariationId);

// The U-value, W/(m2 K), of a catalogue element, with the effective areal heat capacities of the first
// 0.1 m (cm1) and 0.03 m (cm2), kJ/(m2 K), and the element's name. A stored construction is computed with
// the situation, envelope type, door flag, norm and surface resistances given; a variation gives its values
// "thermal.U_value_with", "thermal.CM1" and "thermal.CM2" for the identifier's country (0 when absent).
// All 0 and the name empty for an unknown identifier.
long double GetMaterialUValue(TMaterialList& registry, const QString& aConsOrVariationId,
                              TAgainst_p ExternalType, TParentEnveloppeType anEnvType, bool isDoor,
                              TCalcNorm aNormForUCalc, bool isUserResistances, long double userRsi,
                              long double userRse, long double& cm1, long double& cm2, QString& BTKName);
// The heat-transfer matrices of the sections of a stored construction (both surface resistances included,
// not a door); empty for anything else.
TCplxNumberArrays GetMaterialUDyn(TMaterialList& registry, const QString& aConsOrVariationId,
                                  TAgainst_p ExternalType, TParentEnveloppeType anEnvType,
                                  TOrmaNorm aNormForUCalc, bool isUserResistances, long double userRsi,
                                  long double userRse);

// What a room's emission estimate knows of an element of area anArea: with U_Element_calculated 1 the
// construction string U_Element_Construction, with 2 the construction string of the stored construction
// aConsOrVarId names. Emission values are not given by catalogue elements: TVOC and Formaldehide
// EmissionNotGiven, LCACode empty. Always true.
bool GetRoomEmissionInfo(TMaterialList& registry, long double anArea, int U_Element_calculated,
                         const QString& U_Element_Construction, const QString& aConsOrVarId,
                         QString& matSections, QString& LCACode, long double& TVOC,
                         long double& Formaldehide);

// Fills the element's sections and materials (calcType 1, from consStr, or 2, from the catalogue
// identifier matDBStr) for the options and calculation version; an element of catalogue type for a
// variation. Nothing is done, and the answer is true, unless the element's area is positive. Problems are
// appended to LCAError as lines; false when the element gets no LCA data (another calcType included). The
// layers' own problems (FillLCA) are lines too but leave the answer true.
bool FillLCAFromElem(TMaterialList& registry, TLCAElement& LCAelement, int calcType, const QString& consStr,
                     const QString& matDBStr, const TOrmaCalcOptions& aOpts, TLCACalcVersion aLCACalcVersion,
                     QString& LCAError);
// Appends to xml a child "sections" describing the LCA layers of a copy of the element filled by
// FillLCAFromElem; the answer of FillLCAFromElem.
bool FillDFXML(TMaterialList& registry, pugi::xml_node xml, const TLCAElement& el, int calcType,
               const QString& consStr, const QString& matDBStr, const TOrmaCalcOptions& aOpts,
               TLCACalcVersion aLCACalcVersion, QString& LCAError);

// One section made of the materials named by aMaterials with the thicknesses (m) of aThicknesses, over the
// indexes both lists share; a material's fixed thickness replaces the one given; names the registry does
// not know are left out. No section unless both are lists.
TMatSections ElemTypeThicknessToMatSections(TMaterialList& registry, const QVariant& aMaterials,
                                            const QVariant& aThickNesses);

// The order of two XML elements: by name ignoring case, then by their XML texts ignoring case (<0, 0, >0).
int CompareNodes(pugi::xml_node a, pugi::xml_node b);
