/*
 * Loads the element and OCEN tables, keeps a map from code to lifespan, and works out which code a
 * construction layer gets. The layer code comes from comparing the layer's mid-depth with the
 * depth range of the heaviest layer, then branching on door, envelope type, situation and slope.
 * One module at a time is reachable through gModule. Registering it also installs a lifespan rule
 * that looks the module up at each call, so modules can be exchanged without installing the rule
 * again.
 */
#include "udmECCCbat.h"

#include <QFile>

#include "uConstruction.h"
#include "uConstructionMaterial.h"
#include "uLCAFiles.h"
#include "udmLCA.h"

namespace {

// Not owned: SetdmECCCbat stores the pointer and the destructor of the registered module clears
// it.
TdmECCCbat* gModule = nullptr;

// A slope above this (degrees) makes a pitched roof.
constexpr long double FlatRoofMaxSlope = 30;

// Where the main structure lies in the depth of a construction: the heaviest layer (thickness x density x
// the share of its section), first found on a tie, and its depth range [S, E] in its own section; -1 and -1
// without one. Depths are measured in each section from the face of its first layer.
struct TStructureBounds {
  long double S = -1;
  long double E = -1;
  QString mainId;
};

// For example, plaster 0.01 x 1000 = 10, brick 0.15 x 1200 = 180 and insulation 0.2 x 30 = 6 in
// one full section give the brick, with S = 0.01 and E = 0.16.
TStructureBounds GetStructureBounds(const TMatSections& sections) {
  TStructureBounds b;
  long double best = 0;
  for (const TMatSection& section : sections) {
    long double depth = 0;
    for (const TMatLayer& layer : section.layers) {
      const long double density = layer.material ? layer.material->Density() : 0;
      const long double weight = layer.Thickness * density * section.relativeProportion;
      // A layer without a material weighs 0 and cannot pass this test, which is why the material
      // can be read below without a null check.
      if (weight > best) {
        best = weight;
        b.S = depth;
        b.E = depth + layer.Thickness;
        b.mainId = layer.material->id();
      }
      depth += layer.Thickness;
    }
  }
  return b;
}

// What lies beyond the structure, seen from depth x on (every layer of every section that begins there):
// 2 a strongly ventilated air layer, else 1 some insulation, else 0 some mortar, render or plaster, else 3.
int GetCladdingClass(const TMatSections& sections, long double x) {
  bool insulation = false, mineral = false;
  for (const TMatSection& section : sections) {
    long double depth = 0;
    for (const TMatLayer& layer : section.layers) {
      // Called with x = E, this skips the structure itself and takes the layer right behind it,
      // whose depth is the same sum as E. A layer of another section that starts before x and
      // reaches past it is not counted.
      if (depth >= x) {
        if (layer.AirOption == airStrongVentilExt) return 2;
        const TMaterialsDBGroupKind group = layer.material ? layer.material->GroupKind() : mdbGrpOthers;
        if (group == mdbGrpInsulation) insulation = true;
        if (group == mdbGrpMortar || group == mdbGrpRender || group == mdbGrpPlaster) mineral = true;
      }
      depth += layer.Thickness;
    }
  }
  return insulation ? 1 : mineral ? 0 : 3;
}

// Classes 2 and 3 share the last code.
QString CladdingCode(int claddingClass) {
  switch (claddingClass) {
    case 0:
      return QStringLiteral("E02.01");
    case 1:
      return QStringLiteral("E02.02");
    default:
      return QStringLiteral("E02.03");
  }
}

bool IsProofing(TMaterialsDBGroupKind g) {
  return g == mdbGrpWater_Proof || g == mdbGrpVapour_Proof;
}

}  // namespace

TdmECCCbat::TdmECCCbat(const QString& programFolder) {
  DefineLCATable(FECCCbat, TLCATableKind::ECCCbat);
  DefineLCATable(FOCEN, TLCATableKind::OCEN);
  const std::pair<TMemTable*, const char*> tables[] = {{&FECCCbat, ECCCbatTableFile},
                                                       {&FOCEN, OCENTableFile}};
  for (const auto& [table, file] : tables) {
    const QString fileName = programFolder + QString::fromLatin1(file);
    if (!QFile::exists(fileName)) continue;
    QString error;
    if (!LoadPlainLCATable(fileName, *table, &error)) {
      // Rows left by a failed read must not reach the lifespan map built below.
      table->emptyTable();
      FMessages << error;
    }
  }
  const int code = FECCCbat.fieldIndex("code");
  const int lifespan = FECCCbat.fieldIndex("lifespan2020");
  for (int row = 0; row < FECCCbat.recordCount(); ++row) {
    const QString c = FECCCbat.valueAt(row, code).toString();
    // The first row of a code wins; a plain insert would let a later duplicate replace it.
    if (!FLifespans.contains(c)) FLifespans.insert(c, FECCCbat.valueAt(row, lifespan).toInt());
  }
  FECCCbat.first();
  FOCEN.first();
  FVersion = 1;
}

TdmECCCbat::~TdmECCCbat() {
  // Another module may have been registered since, and that one must stay.
  if (gModule == this) gModule = nullptr;
}

int TdmECCCbat::GetLifespanECCC(const QString& code, int fixedLS) const {
  // A fixed lifespan of 25 gives 25 whatever the code; 0 or a negative value means the table
  // decides.
  if (fixedLS > 0) return fixedLS;
  return FLifespans.value(code, 0);
}

QString TdmECCCbat::GetConsLayerECCC(const TConstruction& cons, const TOrmaCalcOptions& opts, int isec,
                                     int ilay) const {
  const TMatSections& sections = cons.MatSections();
  if (isec < 0 || isec >= int(sections.size())) return QString();
  const TMatLayers& layers = sections[std::size_t(isec)].layers;
  const int n = int(layers.size());
  if (ilay < 0 || ilay >= n) return QString();
  const TMatLayer& layer = layers[std::size_t(ilay)];

  // The range comes from the section that holds the heaviest layer, but layers of all sections are
  // measured against it by depth.
  const TStructureBounds b = GetStructureBounds(sections);
  long double P = 0;
  for (int i = 0; i < ilay; ++i) P += layers[std::size_t(i)].Thickness;
  P += layer.Thickness / 2;

  const long double S = b.S, E = b.E;
  // Without a structure S and E are both -1, so every layer counts as beyond it.
  const bool hasStructure = S != -1;
  const bool first = ilay == 0;
  const bool last = ilay == n - 1;
  // With S = 0.01 and E = 0.16, mid-depths 0.005, 0.085 and 0.26 lie before, within and beyond the
  // structure. The limits belong to the range, so a layer of zero thickness on a face of the
  // structure is within it.
  const bool within = S <= P && P <= E;
  // Depth alone is not enough: insulation between studs lies at the same depth as the studs, but
  // its material differs from mainId.
  const bool inStruct = S < P && P < E && layer.material && layer.material->id() == b.mainId;
  // Means before the structure, on the side of the first layer, not the outdoor side.
  const bool outside = S > P;
  const bool firstOutside = first && outside;
  const bool inside = within;
  const bool beyond = P > E;
  const TMaterialsDBGroupKind group = layer.material ? layer.material->GroupKind() : mdbGrpOthers;
  const TOrmaAgainst against = opts.OwnerEnvAgainst;
  const bool flat = opts.Slope <= FlatRoofMaxSlope;

  // All layers of a door get the same code, wherever they lie.
  if (opts.IsDoor) {
    if (opts.IsInternal) return "G01.05";
    switch (opts.OwnerEnvType) {
      case evtp_roof:
        if (against == uag_ext) return flat ? "F02.01" : "F02.02";
        return "G01.05";
      case evtp_floor:
      case evtp_wall:
        return against == uag_others ? "G01.05" : "E03.02";
      default:
        return QString();
    }
  }

  switch (opts.OwnerEnvType) {
    case evtp_wall:
      if (opts.IsInternal || against == uag_others) {
        // Needed before the position tests, which would take the first layer as beyond and give it
        // the code of an inner layer.
        if (!hasStructure) return first || last ? "G03.02" : "G01.01";
        if (firstOutside) return "G03.02";
        if (outside) return "G03.01";
        if (inside) return inStruct ? "C02.02" : "G03.01";
        if (beyond) return last ? "G03.02" : "G03.01";
        return QString();
      }
      if (against == uag_Earth) {
        if (firstOutside) return "G03.02";
        if (outside) return "G03.01";
        if (inside) {
          if (inStruct) return "C02.01";
          if (IsProofing(group)) return "E01.01";
          if (group == mdbGrpInsulation || group == mdbGrpMortar || group == mdbGrpRender ||
              group == mdbGrpPlaster)
            return "E01.02";
          return "E01.03";
        }
        if (beyond) return group == mdbGrpInsulation ? "E01.02" : "E01.01";
        return QString();
      }
      if (firstOutside) return "G03.02";
      if (outside) return "G03.01";
      if (inside && inStruct) return "C02.01";
      // The class describes the whole build-up behind the structure, so these layers all get one
      // code, whatever their own material. In the plaster, brick and insulation example the
      // insulation starts at E, which gives class 1 and E02.02, if it is not a strongly ventilated
      // air layer.
      if (inside || beyond) return CladdingCode(GetCladdingClass(sections, E));
      return QString();

    case evtp_roof:
      if (firstOutside) return "G04.02";
      if (outside) return "G04.01";
      if (inside && inStruct) {
        if (against == uag_ext) return flat ? "C04.04" : "C04.05";
        return against == uag_Earth ? "C04.04" : "C04.01";
      }
      if (inside || beyond) {
        if (against == uag_ext) return flat ? "F01.02" : "F01.03";
        if (against == uag_Earth) return "F01.01";
        return last ? "G02.02" : "G02.01";
      }
      return QString();

    case evtp_floor: {
      // Unlike in walls and roofs, this comes before the structure test, so a floor of a single
      // layer gets this code and not a structure code.
      if (first) return "G02.02";
      if (outside) return "G02.01";
      if (inside && inStruct) return against == uag_Earth ? "C01.03" : "C04.01";
      if (inside || beyond) {
        if (against == uag_ext) return "E02.05";
        if (against == uag_Earth) return "C01.01";
        return last ? "G04.02" : "G04.01";
      }
      return QString();
    }

    default:
      return QString();
  }
}

// ---------------------------------------------------------------------------------------------------------

TdmECCCbat* dmECCCbat() {
  return gModule;
}

TdmECCCbat* SetdmECCCbat(TdmECCCbat* module) {
  TdmECCCbat* previous = gModule;
  gModule = module;
  // A rule that is already set is kept. Unregistering leaves the rule in place; it then answers
  // the fixed lifespan or 0.
  if (module && !LCALifespanRules().lifespanECCC) {
    // Starts from the current rules so that the other members keep their values.
    TLCALifespanRules rules = LCALifespanRules();
    rules.lifespanECCC = [](const QString& code, int fixedLS) {
      const TdmECCCbat* m = dmECCCbat();
      return m ? m->GetLifespanECCC(code, fixedLS) : (fixedLS > 0 ? fixedLS : 0);
    };
    SetLCALifespanRules(rules);
  }
  return previous;
}
