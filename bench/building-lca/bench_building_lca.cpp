// Recalculation of a whole building's LCA, as the main window does after every edit: a generated
// building of 1,000 elements (walls, roofs, floors, windows, internal walls, in housing and an unheated
// basement) with energy uses, technical systems and an excavation, under Minergie-ECO on the current KBOB
// data (the shipped program folder's). Each round refills the preparatory works as the project does and
// calls CalcBuildingLCA, without and with the quick estimates, without and with the standard transports of
// the materials. The target is under 5 ms per recalculation. Run by hand:
//   build/bench/bench_building_lca

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

#include "BenchMain.h"
#include "ProgramFolder.h"
#include "uLCAArith.h"
#include "uLCABuilding.h"
#include "udmLCA.h"

namespace {

using benchsupport::ProgramDir;

// The program's module, connected once for the run.
TdmLCA* module() {
  static TdmLCA* lca = [] {
    auto* m = new TdmLCA;
    if (!benchsupport::ConnectShippedLCA(*m)) return static_cast<TdmLCA*>(nullptr);
    SetDmLCA(m);
    return m;
  }();
  return lca;
}

struct TLayerDef {
  const char* guid;
  double thickness, density;
  TLCATypeStructure structure;
};

// KBOB 2022 materials: brick, stone wool, concrete, cement screed, glued laminated timber, gypsum plaster
// board (sample entry), triple glazing, wood frame.
const TLayerDef kBrick{"{958BA083-03C8-4336-BFC5-0DB5B6BC1B43}", 0.175, 900, structBearing};
const TLayerDef kWool{"{A3BBA042-97AF-4B5C-AF00-E049CEF1A557}", 0.20, 100, structNone};
const TLayerDef kConcrete{"{E13EE05E-FD34-4FB5-A178-0FC4164A96F2}", 0.25, 2400, structBearing};
const TLayerDef kScreed{"{B0F22D3F-709D-408F-9ACA-1533FA4C7F45}", 0.085, 2000, structNone};
const TLayerDef kTimber{"{75F8C2B2-0B4E-4243-93D6-9D8B721B4D12}", 0.16, 470, structBearing};
const TLayerDef kBoard{"{01F3810B-0D6E-4F58-A703-A563CC3DE216}", 0.0125, 850, structNotBearing};
const TLayerDef kGlazing{"{43101D99-1D7B-4082-B62D-BF509227B57E}", 0.036, 0, structNone};
const TLayerDef kFrame{"{E65D5066-3C25-440A-A67B-44AACF067AD5}", 0.08, 0, structNone};

TLCASection section(double share, std::initializer_list<TLayerDef> layers) {
  TLCASection s;
  InitLCASection(s);
  s.input.areaPercent = share;
  int position = 0;
  for (const TLayerDef& d : layers) {
    TLCAMaterial m;
    InitLCAMaterial(m);
    m.input.name = QStringLiteral("layer");
    m.input.guid = QUuid::fromString(QLatin1String(d.guid));
    m.input.thickness = d.thickness;
    m.input.density = d.density;
    m.input.structure = d.structure;
    m.input.position = position++;
    m.input.renovated = true;
    s.materials.append(m);
  }
  return s;
}

TLCAElement element(int i) {
  TLCAElement e;
  InitLCAElement(e);
  e.input.name = QStringLiteral("element %1").arg(i);
  e.input.parentZoneCateg = i % 25 == 0 ? 0 : 1;
  e.input.nb = 1 + i % 3;
  e.input.area = 5 + i % 17;
  switch (i % 10) {
    case 0:
    case 1:
    case 2:
    case 3:
      e.input.typ = LCAWall;
      e.sections = {i % 2 ? section(1, {kBrick, kWool}) : section(1, {kBoard, kTimber, kWool})};
      break;
    case 4:
    case 5:
      e.input.typ = LCARoof;
      e.sections = {section(0.8, {kConcrete, kWool}), section(0.2, {kTimber, kWool})};
      break;
    case 6:
      e.input.typ = LCAFloor;
      e.input.against = LCAagGrd;
      e.sections = {section(1, {kScreed, kConcrete})};
      break;
    case 7:
    case 8:
      e.input.typ = LCAWindow;
      e.sections = {section(0.75, {kGlazing}), section(0.25, {kFrame})};
      break;
    default:
      e.input.typ = LCAIntWall;
      e.input.against = LCAagInt;
      e.sections = {section(1, {kBoard, kWool, kBoard})};
      break;
  }
  return e;
}

TLCAEnergy energyUse(double kWhPerM2Year) {
  TLCAEnergy e;
  InitLCAEnergy(e);
  e.consumption = kWhPerM2Year;
  e.unity = enKwh_ym2;
  TLCAEnergyVector v;
  v.input.guid = QUuid::fromString(QLatin1String("{1A97BFB4-83B0-594C-9CE9-55AEDB8BA053}"));
  v.input.efficiency = 3;
  v.input.cover = 1;
  e.vectors = {v};
  return e;
}

TLCABuilding generatedBuilding(int elements) {
  TLCABuilding b;
  b.input.workType = wtNew;
  b.input.catFloorArea[1] = 4000;
  b.input.catFloorAreaE[1][0] = 4000;
  b.input.catFloorArea[0] = 800;
  b.input.lengthExc = 40;
  b.input.widthExc = 25;
  b.input.heightExc = 3;
  b.input.excavMachine = QStringLiteral("{99999999-9999-9999-9999-999999999999}");
  for (int i = 0; i < elements; ++i) b.elements.append(element(i));
  b.energies.heating = energyUse(25);
  b.energies.dhw = energyUse(12);
  AddEquipInput(b.equipment.production.input, "{134B7CBD-AD3C-4FA2-AE6B-B6C575D5F318}", true, false,
                verMECO2023, tecProd, QString(), 0, false, 60);
  AddEquipInput(b.equipment.pv.input, "{C7C556D8-F489-4D45-9C63-127453A26ECC}", true, false, verMECO2023,
                tecPV, QString(), 0, false, 30);
  AddEquipInput(b.equipment.sanitary.input, "{C306397A-A612-4458-A912-5548B7494864}", true, false,
                verMECO2023, tecSanitary, QString(), 0, false, 4000);
  return b;
}

void BM_BuildingLCA(benchmark::State& state) {
  TdmLCA* lca = module();
  if (!lca) {
    state.SkipWithError("the shipped LCA data did not connect");
    return;
  }
  TLCABuilding building = generatedBuilding(static_cast<int>(state.range(0)));
  const TLCAPrepWorks projectPrepWorks = building.input.prepworks;
  TLCACalcOptions o;
  o.calcVersion = verMECO2023;
  o.dataVersion = datKBOB2022v7;
  o.threshold = limMinergieEco;
  o.year = 60;
  o.useTransport = state.range(2) != 0 ? LCATRansportStd : LCATransportNone;
  o.useQuickCalc = state.range(1) != 0;
  o.quickParams.intWallAvgHeight = 2.7;
  o.quickParams.nhFloorNb = 4;
  o.quickParams.ugFloorNb = 1;
  o.quickParams.ugFloorArea = 800;
  QString error;
  for (auto _ : state) {
    building.input.prepworks = projectPrepWorks;  // the project refills them before each calculation
    if (!CalcBuildingLCA(building, cnMinergieEco, o, error)) {
      state.SkipWithError("the building did not compute");
      break;
    }
    benchmark::DoNotOptimize(building.output.impTotal);
  }
  state.SetItemsProcessed(state.iterations() * building.elements.size());
}
BENCHMARK(BM_BuildingLCA)
    ->ArgNames({"elements", "quick", "transports"})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarks<QCoreApplication>(argc, argv);
}
