#include "uLCARenoEstimate.h"

#include "uLCAArith.h"
#include "udmLCA.h"

#include <array>

namespace {

// Components per m² and year.
const QString K1 = QStringLiteral("{B0813DDB-CFA8-4537-BDD2-9DF2B05B4DE0}");
const QString K2 = QStringLiteral("{98E46D96-6615-4F5B-9F20-77D15F14B36A}");
const QString K3 = QStringLiteral("{1005F758-88B8-4687-B343-520BE327E647}");
const QString K4 = QStringLiteral("{F40950F9-1FFD-483C-8BB3-E0D4B0A4D524}");
const QString K5 = QStringLiteral("{27F6DB3E-9E4E-4131-BDDA-B0837E069BEC}");
const QString K6 = QStringLiteral("{614D081D-E819-47CD-8949-C89D29878ED3}");
// Materials.
const QString M1 = QStringLiteral("{767D89CB-9927-4BDD-ACD3-FCC79C32B97E}");
const QString M2 = QStringLiteral("{76D9CFC6-6174-4644-829E-1020C95D5322}");
const QString M3 = QStringLiteral("{01F3810B-0D6E-4F58-A703-A563CC3DE216}");
const QString M4 = QStringLiteral("{42081EC1-4421-4C06-9332-3EFC5DDB6B31}");
const QString M5 = QStringLiteral("{1F33844F-91D2-4363-B328-904E15110A1C}");
const QString M6 = QStringLiteral("{4DC70979-B6CA-4DA5-A291-6F1A082EE475}");
const QString M7 = QStringLiteral("{10ACA0B7-B75D-4F51-A3AB-976B923ACA8A}");
const QString M8 = QStringLiteral("{1B09CAF3-BE03-49C6-B014-9CC4B99F2E57}");
const QString M9 = QStringLiteral("{86EA5252-1410-479C-A5C9-7856B8D218E1}");

// The new-wall components (average noise protection) by wall type.
const std::array<QString, 3> WallComponents = {
    QStringLiteral("{D10643DB-10B7-48D9-9EDC-2F9F8FF59926}"),  // iwLeichtbau
    QStringLiteral("{871C4A29-EDA7-49C2-9995-CDD481C1777C}"),  // iwMassivbau
    QStringLiteral("{F989D6E1-C495-46C7-AA66-8704E3074C3F}"),  // iwGlasbau
};

// [v11 ? 0 : 1][group][renovation type]
const double RenovWallFactors[2][7][3] = {
    {{0.05, 0.05, 0.1},
     {0.05, 0.05, 0.1},
     {0, 0.1, 0.27},
     {0, 0.05, 0.13},
     {0, 0.5, 0.5},
     {0.05, 0.05, 0.05},
     {1, 1, 1}},
    {{0.05, 0.05, 0.1},
     {0.05, 0.05, 0.1},
     {0.0000001, 0.1, 0.27},
     {0.0000001, 0.05, 0.13},
     {0.0000001, 0.05, 0.14},
     {0.05, 0.05, 0.05},
     {1, 1, 1}},
};

// Density assumed for M2 and area density for M7 with the data up to KBOB 2014.
constexpr double OldPlasterDensity = 1200;
constexpr double OldPaintAreaDensity = 0.3;

// Reads the reference data; every look-up of a missing data set gives zeros.
class TEstimateData {
 public:
  TEstimateData() : lca_(dmLCA()) {}

  // The phases of a data set (manufacture, elimination, total their sum) × k.
  TLCAPhasesOutput Imp(const QString& guid, TLCAObjectType obj, double k) const {
    if (!lca_) return {};
    return ScalePhasesOutput(lca_->GetImpacts(guid, obj), k);
  }
  // The phases of a material for the quantity a, or b × its default density when a is 0.
  TLCAPhasesOutput Qty(const QString& guid, double a, double b) const {
    TIMat m;
    if (!find(guid, m)) return {};
    const double q = a != 0 ? a : b * m.densityDef;
    TLCAPhasesOutput r;
    r.impManufacturing = ScaleImpacts(m.me_manuf, q);
    r.impElimination = ScaleImpacts(m.me_elim, q);
    r.impTotal = AddImpacts(r.impManufacturing, r.impElimination);
    return r;
  }
  double densityDef(const QString& guid) const {
    TIMat m;
    return find(guid, m) ? m.densityDef : 0;
  }
  double areaDensity(const QString& guid) const {
    TIMat m;
    return find(guid, m) ? m.areaDensity : 0;
  }

 private:
  bool find(const QString& guid, TIMat& m) const {
    return lca_ && lca_->GetInfos(QUuid(guid), LCAmat, m, LCATransportNone);
  }
  TdmLCA* lca_;
};

double wallDegreeFactor(TLCAIntWallDegree degree) {
  switch (degree) {
    case degLow:
      return 0.25;
    case degAvg:
      return 0.4;
    default:
      return 0.5;
  }
}

bool isRecentData(const TLCACalcOptions& options) {
  return options.dataVersion > datKBOB2014;
}

// (a + b) + c.
TLCAPhasesOutput Add3PhasesOutputsInOrder(const TLCAPhasesOutput& a, const TLCAPhasesOutput& b,
                                          const TLCAPhasesOutput& c) {
  return AddPhasesOutputs(AddPhasesOutputs(a, b), c);
}

// p / x, written as the recipes divide.
TLCAPhasesOutput Div(const TLCAPhasesOutput& p, double x) {
  return DividePhasesOutput(p, x);
}

}  // namespace

double RenovWallFactor(int group, TLCATypeRenovation type, bool v11) {
  // A group or renovation type outside the table (a value read from an older or damaged file) has no
  // factor.
  if (group < 0 || group >= 7 || type > renov_c) return 0;
  return RenovWallFactors[v11 ? 0 : 1][group][type];
}

double RenovFloorScreedFactor(TLCATypeRenovation) {
  return 0.1;
}
double RenovFloorCoveringFactor(TLCATypeRenovation) {
  return 1;
}

TLCAPhasesOutput CalcQuickRenovInternalWallsLCA(const TLCABuilding& building,
                                                const TLCACalcOptions& options) {
  const TEstimateData d;
  const TQuickParams& qp = options.quickParams;
  const bool v11 = options.calcVersion == verMECO2011;
  const double W = GetInternalWallArea(building, cnMinergieEco, options);
  const double A = GetReferenceArea(building, cnMinergieEco);
  const double h = qp.intWallAvgHeight;
  const double f = wallDegreeFactor(qp.intWallDegree);
  const double L = building.input.lifeSpan;
  std::array<double, 7> T{}, x{};
  for (int g = 0; g < 7; ++g) {
    T[g] = RenovWallFactor(g, qp.renovationType, v11);
    x[g] = W * T[g];
  }

  // Group 0: finishes.
  TLCAPhasesOutput G0;
  if (!v11) {
    G0 = d.Imp(K1, LCAcomp, x[0]);
  } else if (x[0] > 0) {
    const double c = 0.753;
    const TLCAPhasesOutput rest = Add4PhasesOutputs(d.Qty(M2, 0, 0.01 * c), d.Qty(M3, 0, (c + 0.02) * 0.02),
                                                    d.Qty(M4, 0, 0.045), d.Qty(M5, 4.725, 0));
    G0 = Div(ScalePhasesOutput(AddPhasesOutputs(d.Qty(M1, 1, 0), Div(rest, 1.85)), x[0]), 30);
  }

  // Group 1: doors.
  const TLCAPhasesOutput G1 = d.Imp(K2, LCAcomp, x[1]);

  // Group 2: partitions removed.
  TLCAPhasesOutput G2;
  if (!v11) {
    G2 = d.Imp(K3, LCAcomp, f * A * T[2] + h);
  } else if (h > 0 && x[2] > 0) {
    const double w = x[2];
    const double c = 0.15 * (2 * w / h + 2 * h);
    G2 = Div(AddPhasesOutputs(d.Qty(M2, 0, 0.01 * c), d.Qty(M3, 0, 0.02 * c)), 30);
  }

  // Group 3: new openings.
  TLCAPhasesOutput G3;
  const double g = x[3];
  if (!v11) {
    if (g != 0) {
      // Without a wall height the per-height share has no meaning and counts nothing.
      const TLCAPhasesOutput perHeight = h != 0 ? d.Imp(K5, LCAcomp, 1 / h) : TLCAPhasesOutput{};
      G3 = ScalePhasesOutput(Add3PhasesOutputsInOrder(d.Imp(K4, LCAcomp, (h + T[3] * f * A) / g), perHeight,
                                                      d.Imp(K2, LCAcomp, h / g)),
                             g);
    }
  } else if (g > 0 && h > 0) {
    const double c = 0.15 * (2 * g / h + 2 * h);
    const TLCAPhasesOutput q =
        Add3PhasesOutputsInOrder(d.Qty(M2, 0, 0.01 * c), d.Qty(M3, 0, 0.02 * c), d.Qty(M6, 30 * g / h, 0));
    G3 = AddPhasesOutputs(Div(q, 30), d.Imp(K2, LCAcomp, h));
  }

  // Group 4: new walls.
  const double x4 = v11 ? W * T[4] * T[2] : W * T[4];
  // A wall type outside the table has no component: no new walls, as in the estimate of new buildings.
  const TLCAPhasesOutput G4 = qp.intWallType < WallComponents.size()
                                  ? d.Imp(WallComponents[qp.intWallType], LCAcomp, x4)
                                  : TLCAPhasesOutput{};

  // Group 5: plaster.
  const double rho = isRecentData(options) ? d.densityDef(M2) : OldPlasterDensity;
  const TLCAPhasesOutput G5 = Div(d.Imp(M2, LCAmat, 0.02 * x[5] * rho), 30);

  // Group 6: paint.
  TLCAPhasesOutput G6;
  if (!v11) {
    const double s = isRecentData(options) ? d.areaDensity(M7) : OldPaintAreaDensity;
    // A paint without area density in the data cannot be converted to a quantity: it counts nothing.
    if (s > 0) G6 = Div(d.Imp(M7, LCAmat, 0.78 * x[6] / s), 30);
  } else if (x[6] > 0) {
    G6 = Div(AddPhasesOutputs(d.Qty(M8, 0.6 * x[6], 0), d.Qty(M9, 0.18 * x[6], 0)), 30);
  }

  TLCAPhasesOutput sum = Add4PhasesOutputs(G0, G1, G2, G3);
  sum = AddPhasesOutputs(sum, G4);
  sum = AddPhasesOutputs(sum, G5);
  sum = AddPhasesOutputs(sum, G6);
  return ScalePhasesOutput(sum, L);
}

TLCAPhasesOutput CalcQuickRenovInternalFloorsLCA(const TLCABuilding& building,
                                                 const TLCACalcOptions& options) {
  const TEstimateData d;
  const TQuickParams& qp = options.quickParams;
  const double A = GetReferenceArea(building, cnMinergieEco) - qp.floorAreaAgainstNH;
  if (options.calcVersion == verMECO2011) return d.Imp(K6, LCAcomp, A / 30);

  const double screed = RenovFloorScreedFactor(qp.renovationType);
  const double covering = RenovFloorCoveringFactor(qp.renovationType);
  const bool recent = isRecentData(options);
  const double rho = recent ? d.densityDef(M2) : OldPlasterDensity;
  const double s = recent ? d.areaDensity(M7) : OldPaintAreaDensity;
  const TLCAPhasesOutput S = d.Imp(M2, LCAmat, screed * A * 0.01 * rho / 30);
  // A covering without area density in the data counts nothing.
  const TLCAPhasesOutput C = s > 0 ? d.Imp(M7, LCAmat, covering * A * 0.3 / s / 30) : TLCAPhasesOutput{};
  return ScalePhasesOutput(AddPhasesOutputs(S, C), building.input.lifeSpan);
}
