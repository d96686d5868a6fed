// The technical installations page, the energy pre-dimensioning and the energy-vectors editor without
// widgets: the systems table written back into the model, the areas text, the peak power of PV modules,
// the page state, the pre-dimensioning calculation and the rules of the carriers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "uEnergyVectorsRules.h"
#include "uMemTable.h"
#include "uOrmaTechnical.h"
#include "uPredimCalc.h"
#include "uTechnicalPageState.h"

namespace forms_state_test_energy_state {

namespace {

// ---- systems table ----

TEST(TechnicalSysTable, AreasTextOfEditedCategoryAndBackIntoTheSystem) {
  TOrmaTechnical part(nullptr, itProd);
  TOrmaSys* sys = part.AddSys(itProd);
  ASSERT_NE(sys, nullptr);
  TMemTable areas;
  DefineSysAreasTable(areas);
  TTecAreas floor{};
  floor[0] = 100;
  floor[2] = 40;
  FillSysAreas(areas, floor, TecAreasToText(sys->areas()), floor, nullptr);
  ASSERT_EQ(areas.recordCount(), 2);  // categories 1 and 3 only
  areas.setRecNo(1);
  EXPECT_EQ(areas.value("id").toInt(), 3);
  areas.edit();
  areas.setValue("surf", 12.5);
  areas.setValue("id", 3);
  areas.post();
  areas.first();
  areas.edit();
  areas.setValue("surf", 0);
  areas.post();
  const QString text = SysAreasText(areas);
  EXPECT_EQ(text, "0;0;12.5;0;0;0;0;0;0;0;0;0;");
  EXPECT_DOUBLE_EQ(TecAreaOfText(text, 3), 12.5);
  EXPECT_DOUBLE_EQ(TecAreaOfText(text, 13), 0);
  EXPECT_DOUBLE_EQ(TecAreaOfText("1;x;", 2), 0);

  TMemTable t;
  DefineSysTable(t);
  FillSysRow(t, *sys);
  t.edit();
  t.setValue("areas", text);
  t.post();
  ASSERT_TRUE(WriteSysRow(t, *sys));
  EXPECT_DOUBLE_EQ(sys->area(3), 12.5);
  EXPECT_DOUBLE_EQ(sys->area(1), 0);
  // An areas text that does not read leaves the system as it was.
  t.edit();
  t.setValue("areas", "1;oops;");
  t.setValue("name", "renamed");
  t.post();
  EXPECT_FALSE(WriteSysRow(t, *sys));
  EXPECT_NE(sys->name, "renamed");
  EXPECT_DOUBLE_EQ(sys->area(3), 12.5);
}

// Every field of every kind goes to the model and comes back as it was, decimals included; the field
// names differ in case between the two writers of the table.
TEST(TechnicalSysTable, EveryKindRoundTripsItsFieldsWithDecimals) {
  TOrmaTechnical prod(nullptr, itProd), ventil(nullptr, itVentil), pv(nullptr, itPV), stc(nullptr, itSTC),
      san(nullptr, itSanitary);
  TMemTable t;
  DefineSysTable(t);

  auto* p = static_cast<TOrmaSysProd*>(prod.AddSys(itProd));
  FillSysRow(t, *p);
  t.edit();
  t.setValue("prodtype", 2);
  t.setValue("PRODLENPROBE", 123.75);
  t.setValue("prodMass", 8.5);
  t.setValue("power", 35.25);
  t.post();
  ASSERT_TRUE(WriteSysRow(t, *p));
  EXPECT_EQ(p->ProdType, prodBHE);
  EXPECT_DOUBLE_EQ(double(p->LenProbe), 123.75);
  EXPECT_DOUBLE_EQ(double(p->mass), 8.5);
  EXPECT_DOUBLE_EQ(double(p->Power), 35.25);

  auto* pvs = static_cast<TOrmaSysPV*>(pv.AddSys(itPV));
  t.emptyTable();
  FillSysRow(t, *pvs);
  t.edit();
  t.setValue("captorArea", 10.4);
  t.setValue("pvPower", 2.2);
  t.setValue("pvwpm2", 205.5);
  t.post();
  ASSERT_TRUE(WriteSysRow(t, *pvs));
  EXPECT_DOUBLE_EQ(double(pvs->area), 10.4);
  EXPECT_DOUBLE_EQ(double(pvs->power), 2.2);
  EXPECT_DOUBLE_EQ(pvs->FactorWpM2, 205.5);

  auto* st = static_cast<TOrmaSysSTC*>(stc.AddSys(itSTC));
  t.emptyTable();
  FillSysRow(t, *st);
  t.edit();
  t.setValue("captorArea", 6.75);
  t.post();
  ASSERT_TRUE(WriteSysRow(t, *st));
  EXPECT_DOUBLE_EQ(double(st->area), 6.75);

  auto* s = static_cast<TOrmaSysSanitary*>(san.AddSys(itSanitary));
  t.emptyTable();
  FillSysRow(t, *s);
  t.edit();
  t.setValue("sanitary4", 3);
  t.post();
  ASSERT_TRUE(WriteSysRow(t, *s));
  EXPECT_EQ(s->NbBathroom[4], 3);

  // Ventilation: the ground-coupled duct from its length class (0 none, 1 short, 2 long), both ways.
  auto* v = static_cast<TOrmaSysVentil*>(ventil.AddSys(itVentil));
  const struct {
    int canadian;
    bool isCanadian;
    TVentilCanadianLength length;
  } ducts[] = {{0, false, clShort}, {1, true, clShort}, {2, true, clLong}};
  for (const auto& d : ducts) {
    t.emptyTable();
    FillSysRow(t, *v);
    t.edit();
    t.setValue("canadianlength", d.canadian);
    t.setValue("isVMC", true);
    t.post();
    ASSERT_TRUE(WriteSysRow(t, *v));
    EXPECT_EQ(v->IsCanadian, d.isCanadian) << d.canadian;
    if (d.isCanadian) {
      EXPECT_EQ(v->CanadianLength, d.length) << d.canadian;
    }
    EXPECT_TRUE(v->IsVMC);
    EXPECT_FALSE(v->IsEvac);
    t.emptyTable();
    FillSysRow(t, *v);
    EXPECT_EQ(t.value("canadianLength").toInt(), d.canadian);
  }
}

// A setting outside its enumeration (a later version's, kept from the project file) stays as it is when the
// row is written back for an edit of another field; a choice made in the row still replaces it.
TEST(TechnicalSysTable, SettingOutsideItsEnumerationSurvivesAnEditOfTheRow) {
  TOrmaTechnical prod(nullptr, itProd), distrib(nullptr, itDistrib), san(nullptr, itSanitary),
      ventil(nullptr, itVentil), pv(nullptr, itPV), stc(nullptr, itSTC);
  auto* p = static_cast<TOrmaSysProd*>(prod.AddSys(itProd));
  auto* d = static_cast<TOrmaSysDistrib*>(distrib.AddSys(itDistrib));
  auto* s = static_cast<TOrmaSysSanitary*>(san.AddSys(itSanitary));
  auto* v = static_cast<TOrmaSysVentil*>(ventil.AddSys(itVentil));
  auto* m = static_cast<TOrmaSysPV*>(pv.AddSys(itPV));
  auto* c = static_cast<TOrmaSysSTC*>(stc.AddSys(itSTC));
  struct Case {
    const char* field;
    TOrmaSys* sys;
    std::function<int()> value;
    std::function<void()> setOutside;
  };
  const Case cases[] = {
      {"prodType", p, [&] { return int(p->ProdType); }, [&] { p->ProdType = TProdType(3); }},
      {"distrib", d, [&] { return int(d->Distrib); }, [&] { d->Distrib = TDistribType(7); }},
      {"sanitaryDegree", s, [&] { return int(s->Degree); }, [&] { s->Degree = TSanitaryDegree(2); }},
      {"channels", v, [&] { return int(v->Channels); }, [&] { v->Channels = TVentilChannels(5); }},
      {"airNeeds", v, [&] { return int(v->AirNeeds); }, [&] { v->AirNeeds = TVentilAirNeeds(9); }},
      {"canadianLength", v, [&] { return int(v->CanadianLength); },
       [&] {
         v->IsCanadian = true;
         v->CanadianLength = TVentilCanadianLength(4);
       }},
      {"PVmontage", m, [&] { return int(m->montage); }, [&] { m->montage = TPVMontage(6); }},
      {"PVtechno", m, [&] { return int(m->techno); }, [&] { m->techno = TPVTechno(-2); }},
      {"STCusage", c, [&] { return int(c->usage); }, [&] { c->usage = TSTCUsage(3); }},
      {"STCtechno", c, [&] { return int(c->techno); }, [&] { c->techno = TSTCTechno(-1); }},
  };
  TMemTable t;
  DefineSysTable(t);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.field);
    k.setOutside();
    const int outside = k.value();
    t.emptyTable();
    FillSysRow(t, *k.sys);
    t.edit();
    t.setValue("name", QString("renamed ") + k.field);
    t.post();
    ASSERT_TRUE(WriteSysRow(t, *k.sys));
    EXPECT_EQ(k.sys->name, QString("renamed ") + k.field);
    EXPECT_EQ(k.value(), outside);
    // Choosing the first entry of the list replaces it.
    t.edit();
    t.setValue(k.field, k.field == std::string("canadianLength") ? 1 : 0);
    t.post();
    ASSERT_TRUE(WriteSysRow(t, *k.sys));
    EXPECT_EQ(k.value(), 0);
  }
  // A cell technology outside the table has no default peak power, as its LCA line counts none.
  EXPECT_EQ(PVDefaultWpM2(TPVTechno(-2), verMECO2023), 0);
  EXPECT_EQ(PVDefaultWpM2(TPVTechno(8), verMECO2021), 0);
}

TEST(TechnicalPageRules, PeakPowerOfModules) {
  EXPECT_EQ(PVDefaultWpM2(pvTechnoMono, verMECO2023), 215);
  EXPECT_EQ(PVDefaultWpM2(pvTechnoMono, verMECO2021), 100);
  EXPECT_EQ(PVDefaultWpM2(pvTechnoMulti, verMECO2023), 190);
  EXPECT_EQ(PVDefaultWpM2(pvTechnoCIS, verMECO2011), 60);
  EXPECT_DOUBLE_EQ(PVPeakPower(10, 215), 2.15);
  EXPECT_DOUBLE_EQ(PVPeakPower(10, 100), 1.0);
}

// Each enumeration column offers its enumeration in order, each choice carrying its position; the
// systems table writes that integer back (WriteSysRow), so a choice list that skipped or reordered one
// would store another kind than the one shown.
TEST(TechnicalPageRules, ChoiceListsOfTheEnumerationColumns) {
  const TTecChoiceText french = [](const char*, const char* text) { return QString::fromUtf8(text); };
  const struct {
    const char* field;
    size_t count;
    const char* first;
  } cases[] = {
      {"prodType", 3, "Chaudière à combustion"},
      {"distrib", 4, "Radiateurs"},
      {"sanitaryDegree", 2, "Bureaux, complexité faible"},
      {"sanitaryTyp", 4, "Logement"},
      {"elecTyp", 3, "Logement"},
      {"channels", 2, "Tôle d'acier"},
      {"airneeds", 5, "1 m³/(h·m²)"},  // case ignored
      {"canadianLength", 3, "Aucun"},
      {"PVmontage", 4, "Toit incliné"},
      {"pvtechno", 4, "Monocristallin"},
      {"STCusage", 2, "Eau chaude sanitaire"},
      {"STCtechno", 4, "Capteurs plans"},
      {"power", 0, ""},
      {"name", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const std::vector<TChoiceEntry> choices = TechnicalColumnChoices(QString::fromLatin1(c.field), french);
    ASSERT_EQ(choices.size(), c.count);
    if (!c.count) continue;
    EXPECT_EQ(choices[0].text, QString::fromUtf8(c.first));
    for (size_t i = 0; i < choices.size(); ++i) EXPECT_EQ(choices[i].value, int(i));
  }
  // Texts come from the translation given.
  EXPECT_EQ(
      TechnicalColumnChoices("distrib", [](const char* id, const char*) { return QString(id); })[1].text,
      "tecDistribFloor");
}

TEST(TechnicalPageRules, DetailsTabsAndPerCategory) {
  TOrmaTechnical san(nullptr, itSanitary), prod(nullptr, itProd), ventil(nullptr, itVentil);
  TTecPageInput in;
  in.kind = itSanitary;
  in.details = true;
  in.dataVersion = datKBOB2012;
  TTecPageState s = TechnicalPageState(in);
  EXPECT_TRUE(s.detailsVisible && s.detailedInput && s.resultsComponent);
  EXPECT_FALSE(s.resultsInstall || s.showPerCategory);
  in.dataVersion = datKBOB2022;
  s = TechnicalPageState(in);
  EXPECT_FALSE(s.detailsVisible || s.detailedInput || s.resultsComponent);
  EXPECT_TRUE(s.resultsInstall && s.showPerCategory);

  // A heat pump under KBOB 2014 hides the per-category results and the areas; combustion shows them.
  auto* p = static_cast<TOrmaSysProd*>(prod.AddSys(itProd));
  in = {};
  in.kind = itProd;
  in.dataVersion = datKBOB2014;
  in.current = p;
  in.sysCount = 1;
  p->ProdType = prodPAC;
  s = TechnicalPageState(in);
  EXPECT_FALSE(s.showPerCategory || s.areasPanel);
  EXPECT_TRUE(s.sysDeleteEnabled && !s.tecDeleteEnabled);
  p->ProdType = prodStd;
  s = TechnicalPageState(in);
  EXPECT_TRUE(s.showPerCategory && s.areasPanel);
  in.lifespanEditable = false;
  EXPECT_FALSE(TechnicalPageState(in).componentLifespanEditable);
}

// The cells of the systems grid: which fields a system as set uses, which the user types, which show a
// default in place of the stored value.
TEST(TechnicalPageRules, SystemsGridCells) {
  TOrmaTechnical prod(nullptr, itProd), ventil(nullptr, itVentil), pv(nullptr, itPV),
      san(nullptr, itSanitary), elec(nullptr, itElectrical), distrib(nullptr, itDistrib);
  TTecPageInput in;
  in.dataVersion = datKBOB2022;
  const auto cell = [&in](const TOrmaSys* sys, const char* field) {
    return TechnicalSysCell(field, *sys, in);
  };

  // Columns by kind and data version.
  EXPECT_TRUE(TechnicalSysColumns(itProd, datKBOB2022).contains("prodLifespanBHE"));
  EXPECT_FALSE(TechnicalSysColumns(itProd, datKBOB2012).contains("prodMass"));
  EXPECT_FALSE(TechnicalSysColumns(itDistrib, datKBOB2022).contains("power"));
  EXPECT_TRUE(TechnicalSysColumns(itDistrib, datKBOB2012).contains("power"));
  EXPECT_TRUE(TechnicalSysColumns(itSanitary, datKBOB2012).contains("sanitary5"));
  EXPECT_FALSE(TechnicalSysColumns(itSanitary, datKBOB2022).contains("sanitaryIsHomeAuto"));
  EXPECT_FALSE(TechnicalSysColumns(itVentil, datKBOB2012).contains("indivRoom"));
  EXPECT_TRUE(TechnicalSysColumns(itVentil, datKBOB2022).contains("indivRoom"));
  for (const QString& f : TechnicalSysColumns(itPV, datKBOB2022))
    EXPECT_FALSE(f.startsWith("prod") || f.startsWith("sanitary") || f == "isVMC") << f.toStdString();

  // Lifespans: the automatic one shows the default; a norm without entered lifespans greys them all.
  auto* p = static_cast<TOrmaSysProd*>(prod.AddSys(itProd));
  p->lifespanAuto = true;
  p->lifespan = 99;
  EXPECT_EQ(cell(p, "lifespan").value.toInt(), p->DefaultLS());
  EXPECT_FALSE(cell(p, "lifespan").editable);
  p->lifespanAuto = false;
  EXPECT_TRUE(cell(p, "lifespan").editable);
  EXPECT_FALSE(cell(p, "lifespan").value.isValid());
  in.lifespanEditable = false;
  EXPECT_FALSE(cell(p, "lifespan").editable || cell(p, "lifespanAuto").editable);
  in.lifespanEditable = true;

  // Production: combustion by its power (and probes); heat pumps by mass or count; the probes' lifespan.
  p->ProdType = prodStd;
  EXPECT_TRUE(cell(p, "power").editable && cell(p, "prodLenProbe").editable);
  EXPECT_FALSE(cell(p, "prodIsMass").editable || cell(p, "prodMass").editable || cell(p, "prodNb").editable);
  p->ProdType = prodPAC;
  p->IsMass = true;
  EXPECT_FALSE(cell(p, "power").editable || cell(p, "prodLenProbe").editable || cell(p, "prodNb").editable);
  EXPECT_TRUE(cell(p, "prodMass").editable && cell(p, "prodIsMass").editable);
  EXPECT_FALSE(cell(p, "prodLifespanBHE").editable || cell(p, "prodLifespanBHEAuto").editable);
  p->ProdType = prodBHE;
  p->lifespanBHEAuto = true;
  p->LifespanBHE = 7;
  EXPECT_EQ(cell(p, "prodLifespanBHE").value.toInt(), p->ProbeLS());
  EXPECT_NE(p->ProbeLS(), 7);
  EXPECT_FALSE(cell(p, "prodLifespanBHE").editable);
  EXPECT_TRUE(cell(p, "prodLifespanBHEAuto").editable);
  in.dataVersion = datKBOB2012;
  EXPECT_TRUE(cell(p, "power").editable);  // the older data count heat pumps by their power
  in.dataVersion = datKBOB2022;

  auto* d = static_cast<TOrmaSysDistrib*>(distrib.AddSys(itDistrib));
  d->Distrib = distribFloor;
  EXPECT_FALSE(cell(d, "power").editable);
  d->Distrib = distribRadiator;
  EXPECT_TRUE(cell(d, "power").editable);

  // Sanitary: the type or "KBOB data auto"; the office complexity only with office areas and automatic data;
  // bathrooms typed only when not automatic under KBOB 2012.
  auto* s = static_cast<TOrmaSysSanitary*>(san.AddSys(itSanitary));
  s->setArea(1, 100);
  s->sanitaryAuto = false;
  EXPECT_TRUE(cell(s, "sanitaryTyp").editable && !cell(s, "sanitaryTyp").autoData);
  EXPECT_FALSE(cell(s, "sanitaryDegree").shown);
  s->sanitaryAuto = true;
  EXPECT_TRUE(cell(s, "sanitaryTyp").autoData && !cell(s, "sanitaryTyp").editable);
  EXPECT_FALSE(cell(s, "sanitaryDegree").shown);
  s->setArea(3, 50);
  EXPECT_TRUE(cell(s, "sanitaryDegree").shown && cell(s, "sanitaryDegree").editable);
  in.dataVersion = datKBOB2012;
  s->isHomeAuto = false;
  EXPECT_TRUE(cell(s, "sanitary3").editable);
  s->isHomeAuto = true;
  EXPECT_FALSE(cell(s, "sanitary3").editable);
  in.dataVersion = datKBOB2022;

  auto* e = static_cast<TOrmaSysElectrical*>(elec.AddSys(itElectrical));
  e->elecAuto = true;
  EXPECT_TRUE(cell(e, "elecTyp").autoData && !cell(e, "elecTyp").editable);
  e->elecAuto = false;
  EXPECT_TRUE(cell(e, "elecTyp").editable && !cell(e, "elecTyp").autoData);

  // PV: the typed power or the computed one; data by cell only on slanted roofs; the default Wp/m².
  auto* v = static_cast<TOrmaSysPV*>(pv.AddSys(itPV));
  v->powerAuto = true;
  v->montage = pvMontFacade;
  v->FactorWpM2Auto = true;
  v->techno = pvTechnoMono;
  EXPECT_FALSE(cell(v, "PVPower").shown);
  EXPECT_TRUE(cell(v, "pvKwp").shown && cell(v, "pvKwp").calculated);
  EXPECT_FALSE(cell(v, "PVData").editable);
  EXPECT_EQ(cell(v, "PVData").value.toInt(), 0);
  EXPECT_TRUE(cell(v, "PVtechno").shown);
  EXPECT_EQ(cell(v, "PvWpM2").value.toInt(), 215);
  in.calcVersion = verMECO2021;
  EXPECT_EQ(cell(v, "PvWpM2").value.toInt(), 100);
  v->powerAuto = false;
  v->FactorWpM2Auto = false;
  EXPECT_TRUE(cell(v, "PVPower").editable && !cell(v, "pvKwp").shown);
  EXPECT_FALSE(cell(v, "PVtechno").shown);
  EXPECT_TRUE(cell(v, "PvWpM2").editable && !cell(v, "PvWpM2").value.isValid());
  v->montage = pvMontSlantedRoof;
  v->dataType = 1;
  EXPECT_TRUE(cell(v, "PVData").editable && cell(v, "PVtechno").shown);

  // Ventilation (the rules of the page state, per row).
  auto* w = static_cast<TOrmaSysVentil*>(ventil.AddSys(itVentil));
  w->setArea(1, 100);
  EXPECT_FALSE(cell(w, "channels").editable || cell(w, "airNeeds").editable ||
               cell(w, "canadianLength").editable);
  w->IsVMC = true;
  EXPECT_TRUE(cell(w, "channels").editable && cell(w, "canadianLength").editable);
  EXPECT_FALSE(cell(w, "airNeeds").editable);
  w->setArea(3, 40);
  EXPECT_TRUE(cell(w, "airNeeds").editable);
  EXPECT_FALSE(cell(w, "imp1").editable);
}

// ---- pre-dimensioning ----

TPredimSettings settings(TLCAEnergyUnity unit, int norm = pnSIA380) {
  TPredimSettings s;
  s.norm = norm;
  s.factForm = 1.5;
  s.oea = 9.4;  // k = 1
  s.unit = unit;
  s.totalArea = 200;
  s.equipment = [](const QString& key, bool& found) {
    found = key == "log3" || key.startsWith("buro") || key == "frigo2";
    if (key == "buroStd10") return 5.0;
    if (key == "buroEco10") return 3.0;
    return found ? 10.0 : 0.0;
  };
  return s;
}

TPredimZone housing() {
  TPredimZone z;
  z.id = 1;
  z.surface = 150;
  z.Qhli0 = 20;
  z.Qhli = 40;
  z.Qww = 20;
  z.pondMinergie = 0.8;
  z.pondMinergieP = 0.6;
  z.logNbRooms = 3;
  z.hasRooms = true;
  z.sumCooling = 100;
  z.sumVentilation = 50;
  z.sumLighting = {10, 20, 30};
  return z;
}

TEST(Predim, ZoneValuesInEveryUnitAndNorm) {
  const TPredimZone z = housing();
  const TPredimResult mj = PredimCalcZone(z, settings(enMJ_y));
  EXPECT_DOUBLE_EQ(mj.heating, (20 + 40 * 1.5) * 150 * 3.6);
  EXPECT_DOUBLE_EQ(mj.dhw, 20 * 150 * 3.6);
  EXPECT_DOUBLE_EQ(mj.equipment, 150 * 0.9 * 10);
  EXPECT_DOUBLE_EQ(mj.cooling, 100);
  EXPECT_EQ(mj.rHeating, QString::number(mj.heating, 'f', 1));
  // Every unit is the MJ value times its factor, whatever the order of the zone types.
  const struct {
    TLCAEnergyUnity unit;
    double factor;
  } units[] = {{enMJ_ym2, 1 / 200.0}, {enKwh_y, 1 / 3.6}, {enKwh_ym2, 1 / (200 * 3.6)}};
  for (const auto& u : units) {
    const TPredimResult r = PredimCalcZone(z, settings(u.unit));
    EXPECT_NEAR(r.heating, mj.heating * u.factor, 1e-9) << int(u.unit);
    EXPECT_NEAR(r.cooling, mj.cooling * u.factor, 1e-9) << int(u.unit);
    EXPECT_NEAR(r.equipment, mj.equipment * u.factor, 1e-9) << int(u.unit);
  }
  EXPECT_DOUBLE_EQ(PredimUnitFactor(enMJ_ym2, 0), 1.0);
  EXPECT_DOUBLE_EQ(PredimCalcZone(z, settings(enMJ_y, pnMinergie)).heating, mj.heating * 0.8);
  // Minergie-P on a zone type that has no Minergie-P values: dashes and nothing to the totals.
  TPredimZone noP = z;
  noP.noMinergieP = true;
  const TPredimResult p = PredimCalcZone(noP, settings(enMJ_y, pnMinergieP));
  EXPECT_EQ(p.rHeating, "-");
  EXPECT_EQ(p.rLighting[2], "-");
  TPredimTotals totals;
  AddPredimTotals(totals, noP, p);
  EXPECT_EQ(totals.heating + totals.cooling + totals.lightingOf(2) + totals.equipment, 0.0);
  // Surface 0: "0.0" for a heated zone type, "-" for zone type 0.
  TPredimZone empty = z;
  empty.surface = 0;
  EXPECT_EQ(PredimCalcZone(empty, settings(enMJ_y)).rHeating, "0.0");
  empty.id = 0;
  EXPECT_EQ(PredimCalcZone(empty, settings(enMJ_y)).rDHW, "-");
}

TEST(Predim, EquipmentOfOfficesRestaurantsAndTotalsIntoTheEnergyRecord) {
  TPredimZone office;
  office.id = 3;
  office.surface = 80;
  office.admNb10 = 2;
  office.admTypeApp = 1;  // standard appliances
  EXPECT_DOUBLE_EQ(PredimCalcZone(office, settings(enMJ_y)).equipment, 2 * 10 * 5.0 * 0.9);
  office.admTypeApp = PredimDeviceEco;
  EXPECT_DOUBLE_EQ(PredimCalcZone(office, settings(enMJ_y)).equipment, 2 * 10 * 3.0 * 0.9);
  TPredimZone restaurant;
  restaurant.id = 5;
  restaurant.surface = 120;
  restaurant.frigo[1] = 4;
  restaurant.frigo[0] = 7;  // key unknown: counts 0
  EXPECT_DOUBLE_EQ(PredimCalcZone(restaurant, settings(enMJ_y)).equipment, 0.9 * 4 * 10);

  TPredimTotals totals;
  const TPredimZone z = housing();
  AddPredimTotals(totals, z, PredimCalcZone(z, settings(enKwh_y)));
  AddPredimTotals(totals, office, PredimCalcZone(office, settings(enKwh_y)));
  TLCAEnergies e;
  e.heating.vectors.append(TLCAEnergyVector());
  ApplyPredimTotals(totals, pnMinergie, enKwh_y, e);
  EXPECT_DOUBLE_EQ(e.heating.consumption, totals.heating);
  EXPECT_DOUBLE_EQ(e.lighting.consumption, totals.lighting[1]);
  EXPECT_EQ(e.equipment.unity, enKwh_y);
  EXPECT_EQ(e.heating.vectors.size(), 1);
}

// A zone type without floor area adds nothing and shows "0.0", whatever its rooms, its appliances or its own
// equipment value hold; a zone type without equipment input keeps that value for when it has an area again.
TEST(Predim, AZoneTypeWithoutFloorAreaAddsNothing) {
  TPredimZone school;
  school.id = 4;
  school.equipment = 1;  // the value of the shipped tables for the zone types without equipment input
  TPredimZone office;
  office.id = 3;
  office.admNb10 = 2;
  TPredimZone restaurant;
  restaurant.id = 5;
  restaurant.frigo[1] = 4;
  TPredimZone housingRooms = housing();  // rooms with uses, entered while it had an area
  housingRooms.surface = 0;
  for (const TPredimZone& z : {school, office, restaurant, housingRooms}) {
    SCOPED_TRACE(z.id);
    for (const TLCAEnergyUnity unit : {enMJ_y, enKwh_ym2}) {
      const TPredimResult r = PredimCalcZone(z, settings(unit));
      TPredimTotals totals;
      AddPredimTotals(totals, z, r);
      EXPECT_EQ(totals.heating + totals.dhw + totals.cooling + totals.ventilation + totals.equipment, 0.0);
      EXPECT_EQ(totals.lighting, (std::array<double, PredimLightingCount>{}));
      EXPECT_EQ((QStringList{r.rHeating, r.rCooling, r.rLighting[0], r.rVentilation, r.rEquipment}),
                QStringList(5, "0.0"));
      EXPECT_EQ(r.rowEquipment, z.id == 4 ? 1.0 : 0.0);
    }
  }
  school.surface = 500;
  const TPredimResult withArea = PredimCalcZone(school, settings(enMJ_y));
  EXPECT_DOUBLE_EQ(withArea.equipment, 1);
  EXPECT_DOUBLE_EQ(withArea.rowEquipment, 1);
}

// ---- energy vectors ----

TEST(EnergyVectors, ValidationTable) {
  const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
  const struct {
    QList<TVectorRow> rows;
    TVectorsCheck expected;
  } cases[] = {
      {{{a, 60, 90}, {b, 50, 90}}, TVectorsCheck::coverSumTooHigh},
      {{{a, 60, 90}, {b, 40, 90}}, TVectorsCheck::ok},
      {{{a, 60, 90}, {b, 40, 0}}, TVectorsCheck::efficiencyNotPositive},
      {{{a, 60, 0}, {b, 40, 90}}, TVectorsCheck::efficiencyNotPositive},
      {{{a, 60, -5}}, TVectorsCheck::efficiencyNotPositive},
      {{{a, 70, 0}, {b, 40, 90}}, TVectorsCheck::coverSumTooHigh},  // the sum is checked first
      {{}, TVectorsCheck::ok},
  };
  int i = 0;
  for (const auto& c : cases) EXPECT_EQ(CheckVectorRows(c.rows), c.expected) << "case " << i++;
}

TEST(EnergyVectors, RowsBecomeVectorsKeepingRenovatedAndOfferedCategories) {
  const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
  TLCAEnergy e;
  TLCAEnergyVector old;
  old.input.guid = a;
  old.input.renovated = true;
  old.input.cover = 1;
  old.input.efficiency = 0.9;
  e.vectors.append(old);
  QList<TVectorRow> rows = VectorRowsOf(e);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_DOUBLE_EQ(rows[0].cover, 100);
  rows[0].cover = 60;
  rows.append({b, 40, 250});
  ApplyVectorRows(rows, e);
  ASSERT_EQ(e.vectors.size(), 2);
  EXPECT_TRUE(e.vectors[0].input.renovated);
  EXPECT_FALSE(e.vectors[1].input.renovated);
  EXPECT_DOUBLE_EQ(e.vectors[0].input.cover, 0.6);
  EXPECT_DOUBLE_EQ(e.vectors[1].input.efficiency, 2.5);
  ApplyVectorRows({}, e);
  EXPECT_TRUE(e.vectors.isEmpty());

  EXPECT_EQ(EnergyVectorsLabel({"A", "B"}), "A - B");
  EXPECT_EQ(EnergyVectorsLabel({}), "");
  EXPECT_FALSE(VectorEntryOffered("88", enHeating));
  EXPECT_TRUE(VectorEntryOffered("12", enHeating));
  EXPECT_TRUE(VectorEntryOffered("x", enDHW));
  EXPECT_FALSE(VectorEntryOffered("12", enELectricity));
  EXPECT_TRUE(VectorEntryOffered("28", enELectricity));
  EXPECT_TRUE(VectorEntryOffered(" 29", enLighting));
  EXPECT_FALSE(VectorEntryOffered("88", enELectricity));
  EXPECT_TRUE(VectorEntryOffered("50", enEquipment, true));  // typed electricity by the reference data
  EXPECT_FALSE(VectorEntryOffered("88", enEquipment, true));
}

}  // namespace

// The remaining area of a category is drawn red once the systems serve more than the floor area.
TEST(TechnicalSysTable, RemainingAreaOvershotWhenNegativeOrNoNumber) {
  struct Case {
    QVariant remaining;
    bool overshot;
  };
  for (const Case& c : {Case{40.0, false}, Case{0.0, false}, Case{-0.5, true}, Case{QVariant(), true},
                        Case{QStringLiteral("abc"), true}, Case{std::nan(""), true}})
    EXPECT_EQ(RemainingAreaOvershot(c.remaining), c.overshot) << c.remaining.toString().toStdString();
  // As the table holds it: a category whose systems serve more than its floor area.
  TMemTable areas;
  DefineSysAreasTable(areas);
  TTecAreas floor{}, rest{};
  floor[0] = 100;
  rest[0] = -20;
  FillSysAreas(areas, floor, QString(), rest, nullptr);
  ASSERT_EQ(areas.recordCount(), 1);
  areas.setRecNo(0);
  EXPECT_TRUE(RemainingAreaOvershot(areas.value("srest")));
}

}  // namespace forms_state_test_energy_state
