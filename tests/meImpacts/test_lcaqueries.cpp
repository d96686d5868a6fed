// The look-ups of the LCA reference data module on the shipped data and on rows added for a case: data
// sets found, not found and obsolete, the phase split per data version, transports, single columns,
// names, the lists of the dialogs, the category tree, the material preparation, the quick-estimate tables
// and the user transports.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "dmLCATestAccess.h"
#include "test_dmlca_support.h"
#include "uHelpersXml.h"
#include "uLCAArith.h"
#include "uLCAFiles.h"

using namespace dmlcatest;

namespace {

const QString kConcrete = "{1C0034A0-2E93-4622-AB2F-B6C7BDC0A9A4}";  // first shipped KBOB material
const QString kFormwork = "{4F2E91D3-033E-4738-8882-EAF93B70E0ED}";  // an additional material, category 99
const QString kMissing = "{6B1F0C2E-0000-4000-8000-00000000BEEF}";

TGUID g(const QString& text) {
  return StrToGUIDEx(text);
}

// Appends a material whose first-position indicator (UBP under KBOB) has the given columns.
void addMaterial(TdmLCA& lca, const QString& uqid, double manuf, double elim, double tot,
                 const QString& category = "1", const QString& obsolete = "0", const QString& hide = "0") {
  TMemTable& t = tablesOf(lca).mtMaterials;
  const QString c = lca.GetIndicatorAtPos(1)->dbcolumn;
  t.append();
  t.setValue("uqid", uqid);
  t.setValue("ref", 1);
  t.setValue("category", category);
  t.setValue("obsolete", obsolete);
  t.setValue("hide", hide);
  t.setValue("name_fr", "Essai " + uqid.mid(1, 4));
  t.setValue("areaDensity", 12.0);
  t.setValue(c + "_manuf", manuf);
  t.setValue(c + "_elim", elim);
  t.setValue(c + "_tot", tot);
  t.post();
}

}  // namespace

TEST(LCAQueries, DataSetFoundNotFoundAndOfOtherTypes) {
  Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  TIMat m;
  m.names.edit().name_fr = "left over";
  ASSERT_TRUE(s.lca.GetInfos(g(kConcrete), LCAmat, m, LCATransportNone));
  EXPECT_EQ(m.names->name_de, "Baugrubensicherung, Bohrpfahlwand, gespriesst");
  EXPECT_EQ(m.names->desc_fr, "Élimination, blindage de fouille, paroi parisienne, étayé");
  EXPECT_EQ(m.ref, TLCARef::m2);
  EXPECT_EQ(m.category, "37");
  EXPECT_EQ(m.lifeSpan, 60);
  EXPECT_TRUE(m.tr.isEmpty());
  EXPECT_TRUE(s.lca.Exists(kConcrete, LCAmat));
  EXPECT_EQ(s.lca.GetRef(g(kConcrete), LCAmat), TLCARef::m2);
  EXPECT_EQ(s.lca.GetID(g(kConcrete), LCAmat), "00.001");
  EXPECT_EQ(s.lca.GetCategoryID(g(kConcrete), LCAmat), "37");
  EXPECT_FALSE(s.lca.GetCategory(g(kConcrete), LCAmat, 1).isEmpty());
  EXPECT_EQ(s.lca.GetName(g(kConcrete), LCAmat, 0, false, true),
            "Blindage de fouille, paroi parisienne, étayé (00.001)");
  const TLCAPhasesOutput p = s.lca.GetImpacts(kConcrete, LCAmat);
  EXPECT_EQ(p.impTotal, AddImpacts(m.me_manuf, m.me_elim));
  EXPECT_EQ(p.impTransport, TLCAImpacts{});

  // not in the table: false, zeros, empty texts, and the record reset
  EXPECT_FALSE(s.lca.GetInfos(g(kMissing), LCAmat, m, LCATRansportStd));
  EXPECT_TRUE(m.names->name_fr.isEmpty());
  EXPECT_FALSE(s.lca.Exists(kMissing, LCAmat));
  EXPECT_EQ(s.lca.GetImpacts(kMissing, LCAmat), TLCAPhasesOutput{});
  EXPECT_EQ(s.lca.GetRef(g(kMissing), LCAmat), TLCARef::kg);
  EXPECT_EQ(s.lca.GetFloatProp(g(kMissing), LCAmat, "density"), 0);
  EXPECT_EQ(s.lca.GetName(g(kMissing), LCAmat, 0, false, true), "");
  EXPECT_EQ(s.lca.GetCategory(g(kMissing), LCAmat, 0), "");
  // a GUID is looked for only in the table of its object type
  EXPECT_FALSE(s.lca.Exists(kConcrete, LCAequip));
  EXPECT_FALSE(s.lca.Exists(kConcrete, LCAundefined));
  // the braced text is what the table holds; letter case of the GUID does not matter
  EXPECT_TRUE(s.lca.Exists(kConcrete.toLower(), LCAmat));
  // a column the table lacks is the caller's error
  EXPECT_THROW(s.lca.GetFloatProp(g(kConcrete), LCAmat, "nothing"), EMemTableError);
  EXPECT_THROW(s.lca.GetID(g(kConcrete), LCATransport), EMemTableError);
}

TEST(LCAQueries, ObsoleteDataSetsAreFoundButListedApart) {
  Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  const QString old = "{0B501E7E-0000-4000-8000-000000000001}";
  const QString hidden = "{0B501E7E-0000-4000-8000-000000000002}";
  addMaterial(s.lca, old, 1, 1, 2, "1", "1");
  addMaterial(s.lca, hidden, 1, 1, 2, "1", "1", "1");
  EXPECT_TRUE(s.lca.Exists(old, LCAmat));  // still computable

  TLCAMatInfoList list;
  s.lca.FillListofMaterials(list, 0, true, true, QString());
  ASSERT_GT(list.size(), 2u);
  EXPECT_EQ(list[0]->name, "Aucun");
  EXPECT_EQ(list[0]->guid, "{00000000-0000-0000-0000-000000000000}");
  int heading = -1, oldAt = -1, formworkAt = -1;
  QString currentCategory;
  for (int i = 0; i < int(list.size()); ++i) {
    const TLCAMatInfo& e = *list[std::size_t(i)];
    if (!e.isMat) currentCategory = e.categID;
    if (!e.isMat && e.name == "Matériaux obsolètes (à ne plus utiliser)") heading = i;
    if (e.guid == old) oldAt = i;
    if (e.guid == kFormwork) formworkAt = i;
    EXPECT_NE(e.guid, hidden);
    if (e.isMat && heading < 0 && i > 0) {
      EXPECT_EQ(e.categID, currentCategory);
      EXPECT_FALSE(e.isOld);
    }
  }
  ASSERT_GE(heading, 0);
  EXPECT_GT(oldAt, heading);
  EXPECT_TRUE(list[std::size_t(oldAt)]->isOld);
  EXPECT_EQ(formworkAt, -1);  // category 99 is never listed under its category
  // without the obsolete heading the obsolete material is not listed at all
  s.lca.FillListofMaterials(list, 0, false, true, QString());
  for (const auto& e : list) EXPECT_NE(e->guid, old);

  // one category, without headings: obsolete ones only with addObsolete
  s.lca.FillListofMaterials(list, 1, false, false, "1");
  bool sawOld = false;
  for (std::size_t i = 1; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->categID, "1");
    sawOld = sawOld || list[i]->guid == old;
  }
  EXPECT_FALSE(sawOld);
  EXPECT_GT(list.size(), 2u);
  s.lca.FillListofMaterials(list, 1, true, false, "1");
  sawOld = false;
  for (const auto& e : list) sawOld = sawOld || e->guid == old;
  EXPECT_TRUE(sawOld);
  EXPECT_EQ(list[0]->name, "Aucun");  // the list language does not change the dictionary's
}

TEST(LCAQueries, PhaseSplitPerDataVersion) {
  struct Case {
    TLCADataVersion dv;
    double manuf, elim, tot;
    double expManuf, expElim, expTotal;
  };
  const Case cases[] = {
      // from 2022 the split is scaled to the total (2, 2, 8 -> 4, 4)
      {datKBOB2022v7, 2, 2, 8, 4, 4, 8},
      {datKBOB2022, 2, 2, 8, 4, 4, 8},
      // a total without split goes to manufacture
      {datKBOB2022v7, 0, 0, 3, 3, 0, 3},
      // before 2022 the total is the sum of the split, the total column unused
      {datKBOB2016, 2, 2, 8, 2, 2, 4},
      {datKBOB2011, 1.5, 0.5, 0, 1.5, 0.5, 2},
  };
  Shipped s;
  for (const Case& c : cases) {
    ASSERT_TRUE(s.connect(cnFreeCh, c.dv));
    const QString id = "{5CA1E000-0000-4000-8000-000000000001}";
    addMaterial(s.lca, id, c.manuf, c.elim, c.tot);
    TIMat m;
    ASSERT_TRUE(s.lca.GetInfos(g(id), LCAmat, m, LCATransportNone));
    SCOPED_TRACE(int(c.dv));
    EXPECT_DOUBLE_EQ(m.me_manuf[1], c.expManuf);
    EXPECT_DOUBLE_EQ(m.me_elim[1], c.expElim);
    EXPECT_DOUBLE_EQ(m.me_total[1], c.expTotal);
    TLCAMatInfoList list;
    s.lca.FillListofMaterials(list, 0, false, false, "1");
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->guid == id; });
    ASSERT_NE(it, list.end());
    EXPECT_DOUBLE_EQ((*it)->impacts[1], c.dv >= datKBOB2022 ? c.tot : c.manuf + c.elim);
  }
}

TEST(LCAQueries, ShippedDataSetsAddUpPerDataVersion) {
  Shipped s;
  for (TLCADataVersion dv :
       {datKBOB2011, datKBOB2016, datKBOB2022, datKBOB2022v62, datKBOB2022v7, datOko2016}) {
    ASSERT_TRUE(s.lca.Connect(lcaPath(), GetDataVersionCalcNorm(dv), optionsFor(dv), QString(), 0));
    SCOPED_TRACE(int(dv));
    for (TLCAObjectType obj : {LCAmat, LCAequip, LCAcomp}) {
      TMemTable* t = s.lca.GetKBM(obj);
      int checked = 0;
      for (int r = 0; r < t->totalRecordCount(); ++r) {
        TIMat m;
        ASSERT_TRUE(s.lca.GetInfos(g(t->rawValue(r, "uqid").toString()), obj, m, LCATransportNone));
        for (TIndPos p = 1; p <= 4; ++p)
          EXPECT_NEAR(m.me_manuf[p] + m.me_elim[p], m.me_total[p],
                      1e-9 * std::max(1.0, std::abs(m.me_total[p])));
        ++checked;
      }
      if (obj == LCAmat) {
        EXPECT_GT(checked, 100);
      }
    }
    for (int r = 0; r < tablesOf(s.lca).mtVehicle.totalRecordCount(); ++r) {
      TIMat m;
      ASSERT_TRUE(s.lca.GetInfos(g(tablesOf(s.lca).mtVehicle.rawValue(r, "uqid").toString()), LCATransport, m,
                                 LCATransportNone));
      for (TIndPos p = 1; p <= 4; ++p)
        EXPECT_NEAR(m.me_exploit[p] + m.me_vehicle[p] + m.me_infra[p], m.me_total[p], 1e-9);
    }
    // The energy carriers of every database carry their figures.
    int carriersWithFigures = 0;
    for (int r = 0; r < tablesOf(s.lca).mtEnergy.totalRecordCount(); ++r) {
      TIMat m;
      ASSERT_TRUE(s.lca.GetInfos(g(tablesOf(s.lca).mtEnergy.rawValue(r, "uqid").toString()), LCAenergy, m,
                                 LCATransportNone));
      carriersWithFigures += m.me_total != TLCAImpacts{};
    }
    EXPECT_GT(carriersWithFigures, tablesOf(s.lca).mtEnergy.totalRecordCount() / 2);
  }
}

TEST(LCAQueries, EnergyCarriersAndVehicles) {
  Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  TMemTable& e = tablesOf(s.lca).mtEnergy;
  const QString carrier = e.rawValue(0, "uqid").toString();
  TIMat m;
  ASSERT_TRUE(s.lca.GetInfos(g(carrier), LCAenergy, m, LCATRansportStd));
  EXPECT_DOUBLE_EQ(m.me_manuf[4], e.rawValue(0, "ubp").toDouble());  // position 4 is UBP
  EXPECT_EQ(m.me_elim, TLCAImpacts{});
  EXPECT_EQ(m.me_total, m.me_manuf);
  EXPECT_TRUE(m.tr.isEmpty());  // energy carriers have no transports
  EXPECT_EQ(s.lca.GetName(g(carrier), LCAenergy, 0, true, false), e.rawValue(0, "short_fr").toString());

  TLCAMatInfoList list;
  s.lca.FillListOfEnergyVectors(list, 2, true, true);
  ASSERT_GT(list.size(), 3u);
  EXPECT_EQ(list[0]->name, "Aucun");
  EXPECT_FALSE(list[1]->isMat);  // a category heading
  int carriers = 0;
  for (const auto& i : list)
    if (i->isMat && i->guid != "{00000000-0000-0000-0000-000000000000}") {
      ++carriers;
      EXPECT_FALSE(i->categID.isEmpty());
    }
  EXPECT_EQ(carriers, e.totalRecordCount());
  s.lca.FillListOfEnergyVectors(list, 0, false, false);
  EXPECT_EQ(int(list.size()), e.totalRecordCount());
  EXPECT_TRUE(list[0]->categID.isEmpty());
  // the list shows each carrier's impact per unit, as the calculation reads it
  for (const auto& i : list) {
    TIMat c;
    ASSERT_TRUE(s.lca.GetInfos(g(i->guid), LCAenergy, c, LCATransportNone));
    EXPECT_EQ(i->impacts, c.me_total) << i->guid.toStdString();
  }
  EXPECT_DOUBLE_EQ(list[0]->impacts[4],
                   tablesOf(s.lca).mtEnergy.lookup("uqid", list[0]->guid, "ubp").toDouble());

  QStringList lines;
  s.lca.FillListOfLCAData(lines, LCAenergy, 1, {50});
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines[0].endsWith("=" + carrier)) << lines[0].toStdString();
  s.lca.FillListOfLCAData(lines, LCAenergy, 1, {12345});
  EXPECT_TRUE(lines.isEmpty());
}

TEST(LCAQueries, TransportStepsCarryTheVehicleTotal) {
  Shipped s;
  QTemporaryDir user;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7, user.path() + "/"));
  TMemTable& tr = tablesOf(s.lca).mtTransports;
  ASSERT_GT(tr.totalRecordCount(), 0);
  const QString mat = tr.rawValue(0, "id_mat").toString();
  const QString vehicle = tr.rawValue(0, "id_vehicle").toString();
  int steps = 0;
  for (int r = 0; r < tr.totalRecordCount(); ++r) steps += tr.rawValue(r, "id_mat").toString() == mat;
  TIMat m;
  ASSERT_TRUE(s.lca.GetInfos(g(mat), LCAmat, m, LCATRansportStd));
  ASSERT_EQ(m.tr.size(), steps);
  TIMat v;
  ASSERT_TRUE(s.lca.GetInfos(g(vehicle), LCATransport, v, LCATransportNone));
  EXPECT_EQ(m.tr[0].imp, v.me_total);
  EXPECT_EQ(m.tr[0].distance, tr.rawValue(0, "Distance").toInt());
  EXPECT_DOUBLE_EQ(m.tr[0].loss, tr.rawValue(0, "Loss").toInt() / 100.0);
  EXPECT_TRUE(m.tr[0].uqid.isNull());

  // User transports: the global module's, even when a private module is asked.
  tablesOf(s.lca).mtUTransports.emptyTable();
  tablesOf(s.lca).mtUTransports.appendRecord({mat, "x", kMissing, 7, 120, 10});
  TdmLCA priv;
  ASSERT_TRUE(priv.Connect(lcaPath(), cnMinergieEco, optionsFor(datKBOB2022v7), QString(), 0));
  ASSERT_TRUE(priv.GetInfos(g(mat), LCAmat, m, LCATransportUser));
  ASSERT_EQ(m.tr.size(), 1);
  EXPECT_EQ(m.tr[0].no, 7);
  EXPECT_EQ(m.tr[0].distance, 120);
  EXPECT_DOUBLE_EQ(m.tr[0].loss, 0.1);
  EXPECT_EQ(m.tr[0].imp, TLCAImpacts{});  // unknown vehicle: 0
  // the user's edits survive a new connection
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2016, user.path() + "/"));
  EXPECT_EQ(tablesOf(s.lca).mtUTransports.totalRecordCount(), 1);
}

TEST(LCAQueries, RepeatedLookUpsFollowEveryChangeOfTheirSources) {
  Shipped s;
  QTemporaryDir user;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7, user.path() + "/"));
  TMemTable& mats = tablesOf(s.lca).mtMaterials;
  const QString c1 = s.lca.GetIndicatorAtPos(1)->dbcolumn;
  TIMat m;
  ASSERT_TRUE(s.lca.GetInfos(g(kConcrete), LCAmat, m, LCATransportNone));
  const TIMat first = m;

  // the fields that no data set gives keep the caller's values, as with a first look-up
  m.index = 7;
  m.autoLifespan = 33;
  m.massElim = 2.5;
  ASSERT_TRUE(s.lca.GetInfos(g(kConcrete), LCAmat, m, LCATransportNone));
  EXPECT_EQ(m.index, 7);
  EXPECT_EQ(m.autoLifespan, 33);
  EXPECT_EQ(m.massElim, 2.5);
  EXPECT_EQ(m.me_total, first.me_total);
  EXPECT_EQ(m.names->name_de, first.names->name_de);

  // an edited row
  ASSERT_TRUE(mats.locate("uqid", kConcrete));
  mats.edit();
  mats.setValue("name_de", "Geändert");
  mats.setValue(c1 + "_tot", first.me_total[1] + 1000);
  mats.post();
  ASSERT_TRUE(s.lca.GetInfos(g(kConcrete), LCAmat, m, LCATransportNone));
  EXPECT_EQ(m.names->name_de, "Geändert");
  EXPECT_DOUBLE_EQ(m.me_total[1], first.me_total[1] + 1000);
  EXPECT_EQ(s.lca.GetName(g(kConcrete), LCAmat, 1, false, false), "Geändert");

  // a row added after the first look-up, and a key that is not the GUID's braced upper-case text
  const QString added = "{7D0C1E55-4A1B-4C2D-9E3F-112233445566}";
  EXPECT_FALSE(s.lca.GetInfos(g(added), LCAmat, m, LCATransportNone));
  addMaterial(s.lca, added, 1, 2, 3);
  ASSERT_TRUE(s.lca.GetInfos(g(added), LCAmat, m, LCATransportNone));
  EXPECT_DOUBLE_EQ(m.me_total[1], 3);
  const QString lower = "{7d0c1e55-4a1b-4c2d-9e3f-665544332211}";
  addMaterial(s.lca, lower, 1, 2, 3);
  EXPECT_FALSE(s.lca.GetInfos(g(lower), LCAmat, m, LCATransportNone));
  EXPECT_EQ(s.lca.GetID(g(lower), LCAmat), "");

  // other indicator positions
  TIndPositions swapped = s.lca.IndicatorPositions();
  std::swap(swapped[1], swapped[2]);
  s.lca.SetIndicatorPositions(swapped);
  ASSERT_TRUE(s.lca.GetInfos(g(kConcrete), LCAmat, m, LCATransportNone));
  EXPECT_EQ(m.me_total[2], first.me_total[1] + 1000);
  EXPECT_EQ(m.me_total[1], first.me_total[2]);

  // a conversion row added after the look-ups
  tablesOf(s.lca).mtConvert.appendRecord({kConcrete, "{00000000-0000-0000-0000-0000000000AA}", 4, 12,
                                          "Converti", "Umgeschlüsselt", "Converted", "Convertito", 1});
  ASSERT_TRUE(s.lca.GetInfos(g(kConcrete), LCAmat, m, LCATransportNone));
  EXPECT_EQ(m.names->name_de, "Umgeschlüsselt");

  // user transports and vehicles changed between look-ups
  TMemTable& vehicles = tablesOf(s.lca).mtVehicle;
  ASSERT_GT(vehicles.totalRecordCount(), 0);
  const QString vehicle = vehicles.rawValue(0, "uqid").toString();
  tablesOf(s.lca).mtUTransports.emptyTable();
  tablesOf(s.lca).mtUTransports.appendRecord({kConcrete, "", vehicle, 1, 50, 0});
  ASSERT_TRUE(s.lca.GetInfos(g(kConcrete), LCAmat, m, LCATransportUser));
  ASSERT_EQ(m.tr.size(), 1);
  EXPECT_EQ(m.tr[0].distance, 50);
  const TLCAImpacts vehicleTotal = m.tr[0].imp;
  tablesOf(s.lca).mtUTransports.appendRecord({kConcrete, "", kMissing, 2, 80, 5});
  ASSERT_TRUE(s.lca.GetInfos(g(kConcrete), LCAmat, m, LCATransportUser));
  ASSERT_EQ(m.tr.size(), 2);
  EXPECT_EQ(m.tr[1].no, 2);
  EXPECT_EQ(m.tr[1].distance, 80);
  EXPECT_DOUBLE_EQ(m.tr[1].loss, 0.05);
  const QString vc = s.lca.GetIndicatorAtPos(1)->dbcolumn;
  ASSERT_TRUE(vehicles.locate("uqid", vehicle));
  vehicles.edit();
  vehicles.setValue(vc + "_tot", vehicleTotal[1] + 1);
  vehicles.post();
  ASSERT_TRUE(s.lca.GetInfos(g(kConcrete), LCAmat, m, LCATransportUser));
  EXPECT_DOUBLE_EQ(m.tr[0].imp[1], vehicleTotal[1] + 1);

  // another data version
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2016, user.path() + "/"));
  TIMat again;
  ASSERT_TRUE(s.lca.GetInfos(g(kConcrete), LCAmat, again, LCATransportNone));
  EXPECT_EQ(again.me_total, AddImpacts(again.me_manuf, again.me_elim));
}

TEST(LCAQueries, LookUpsWithinADataSetScopeAreThoseWithout) {
  Shipped s;
  QTemporaryDir user;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7, user.path() + "/"));
  TMemTable& tr = tablesOf(s.lca).mtTransports;
  ASSERT_GT(tr.totalRecordCount(), 0);
  const QString carried = tr.rawValue(0, "id_mat").toString();
  const QString vehicle = tr.rawValue(0, "id_vehicle").toString();
  tablesOf(s.lca).mtUTransports.emptyTable();
  tablesOf(s.lca).mtUTransports.appendRecord({carried, "", vehicle, 1, 50, 0});
  struct TCase {
    QString guid;
    TLCAObjectType obj;
    TLCATransportType transport;
  };
  // The same data sets under each transport choice and object type, in one scope: each look-up has its own.
  const TCase cases[] = {
      {carried, LCAmat, LCATransportNone},       {carried, LCAmat, LCATRansportStd},
      {carried, LCAmat, LCATransportUser},       {kConcrete, LCAmat, LCATRansportStd},
      {vehicle, LCATransport, LCATransportNone}, {vehicle, LCAmat, LCATransportNone},
      {kMissing, LCAmat, LCATRansportStd},       {kConcrete, LCAmat, LCATransportNone},
  };
  // What the caller's record held before: the fields a data set does not give stay as they were.
  const auto callersRecord = [] {
    TIMat m;
    m.names.edit().name_fr = "left over";
    m.autoLifespan = 7;
    m.massElim = 5;
    m.index = 3;
    m.tr.append(TITr{});
    return m;
  };
  std::vector<TIMat> outside;
  std::vector<bool> foundOutside;
  std::vector<QString> categoriesOutside;
  for (const TCase& c : cases) {
    TIMat m = callersRecord();
    foundOutside.push_back(s.lca.GetInfos(g(c.guid), c.obj, m, c.transport));
    outside.push_back(m);
    categoriesOutside.push_back(c.obj == LCAmat ? s.lca.GetCategoryID(g(c.guid), c.obj) : QString());
  }
  EXPECT_NE(outside[0].tr, outside[1].tr);
  EXPECT_NE(outside[1].tr, outside[2].tr);
  const TLCADataSetScope scope;
  for (int round = 0; round < 2; ++round) {  // read, then remembered
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(testing::Message() << "case " << i << ", round " << round);
      TIMat m = callersRecord();
      EXPECT_EQ(s.lca.GetInfos(g(cases[i].guid), cases[i].obj, m, cases[i].transport), foundOutside[i]);
      EXPECT_EQ(m, outside[i]);
      if (cases[i].obj == LCAmat) {
        EXPECT_EQ(s.lca.GetCategoryID(g(cases[i].guid), cases[i].obj), categoriesOutside[i]);
      }
    }
  }
}

// A building asks for a few data sets thousands of times, in runs: within a scope, every material of the
// shipped data, each under two transport choices, asked again and again in two orders, answers as without.
TEST(LCAQueries, ManyLookUpsWithinADataSetScopeAreThoseWithout) {
  Shipped s;
  QTemporaryDir user;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7, user.path() + "/"));
  TMemTable& materials = tablesOf(s.lca).mtMaterials;
  struct TAsked {
    TGUID guid;
    TLCATransportType transport;
    bool found;
    TIMat imat;
  };
  std::vector<TAsked> asked;
  for (int r = 0; r < materials.totalRecordCount(); ++r)
    for (const TLCATransportType transport : {LCATransportNone, LCATRansportStd}) {
      TAsked a{g(materials.rawValue(r, "uqid").toString()), transport, false, TIMat()};
      a.found = s.lca.GetInfos(a.guid, LCAmat, a.imat, transport);
      asked.push_back(a);
    }
  ASSERT_GT(asked.size(), 200u);
  const TLCADataSetScope scope;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    for (std::size_t k = 0; k < asked.size(); ++k) {
      // Forward, then from the far end; the second half of the rounds each data set twice in a row.
      const TAsked& a = asked[round % 2 == 0 ? k : asked.size() - 1 - k];
      for (int twice = 0; twice < (round < 2 ? 1 : 2); ++twice) {
        TIMat m;
        ASSERT_EQ(s.lca.GetInfos(a.guid, LCAmat, m, a.transport), a.found) << k;
        ASSERT_EQ(m, a.imat) << k;
      }
    }
  }
}

// Fake dictionary texts of the user transports' messages: the messages say why in the program's language.
void translateTransportMessages(FakeTharmelServices& services) {
  services.translations["manual_UserTransportsNotRead"] = "Nicht gelesen: %1 (%2)";
  services.translations["manual_UserTransportsTextUnreadable"] = "Projekt nicht gelesen: %1";
  services.translations["manual_UserTransportsNoFolder"] = "Kein Ordner.";
  services.translations["manual_LCAFileTextUnreadable"] = "Text unlesbar";
}

TEST(LCAQueries, UserTransportsFileRoundTripAndUnreadableFileKept) {
  Shipped s;
  QTemporaryDir user;
  const QString folder = user.path() + "/";
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7, folder));
  const int standard = tablesOf(s.lca).mtTransports.totalRecordCount();
  EXPECT_EQ(tablesOf(s.lca).mtUTransports.totalRecordCount(),
            standard);  // no user file: the standard transports
  tablesOf(s.lca).mtUTransports.emptyTable();
  tablesOf(s.lca).mtUTransports.appendRecord({kConcrete, "", kMissing, 2, 35, 3});
  s.lca.KeepUserTransportsAsOwn();  // as the transport editor's OK does
  ASSERT_TRUE(s.lca.SaveUserTransports());
  const QString text = s.lca.SaveUserTransportsToStr();

  {
    Shipped again;  // a new start reads the user file
    translateTransportMessages(again.services);
    ASSERT_TRUE(again.connect(cnMinergieEco, datKBOB2022v7, folder));
    ASSERT_EQ(tablesOf(again.lca).mtUTransports.totalRecordCount(), 1);
    EXPECT_EQ(tablesOf(again.lca).mtUTransports.rawValue(0, "Distance").toInt(), 35);
    EXPECT_FALSE(again.lca.LoadUserTransportsFromStr("<userTransports><transport"));
    EXPECT_TRUE(again.lca.loadMessages().contains("Projekt nicht gelesen: Text unlesbar"))
        << again.lca.loadMessages().join('|').toStdString();
    EXPECT_EQ(tablesOf(again.lca).mtUTransports.totalRecordCount(), 1);
    EXPECT_TRUE(again.lca.LoadUserTransportsFromStr(text));
  }

  // A damaged user file: the standard transports are used, and the damaged file is kept aside before it
  // is replaced.
  QFile f(folder + "transportsUser.dat");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<userTransports><transport id_mat=");
  f.close();
  Shipped broken;
  translateTransportMessages(broken.services);
  EXPECT_TRUE(broken.connect(cnMinergieEco, datKBOB2022v7, folder));
  EXPECT_EQ(tablesOf(broken.lca).mtUTransports.totalRecordCount(), standard);
  EXPECT_TRUE(
      broken.lca.loadMessages().contains("Nicht gelesen: " + folder + "transportsUser.dat (Text unlesbar)"))
      << broken.lca.loadMessages().join('|').toStdString();
  ASSERT_TRUE(broken.lca.SaveUserTransports());
  QFile kept(folder + "transportsUser.dat.bad");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "<userTransports><transport id_mat=");

  TdmLCA noFolder;
  EXPECT_FALSE(noFolder.SaveUserTransports());
  EXPECT_EQ(noFolder.loadMessages(), QStringList{"Kein Ordner."});
}

// A project keeps its legs without their names; the legs it brings take the names of the legs held (by
// material and vehicle, else by material), then of the standard transports and the materials, and the
// user's file never loses a name it had.
TEST(LCAQueries, TransportLegNamesSurviveProjectsAndTheUserFile) {
  Shipped s;
  QTemporaryDir user;
  const QString folder = user.path() + "/";
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7, folder));
  TMemTable& held = tablesOf(s.lca).mtUTransports;
  ASSERT_GT(held.totalRecordCount(), 2);
  const QString ownName = "Béton de la gravière voisine";
  const QString otherVehicle = "{00000000-0000-4000-8000-0000000000AA}";
  // The user's own legs: one renamed, and one of a material nothing else knows.
  held.setRecNo(0);
  held.edit();
  held.setValue("name_fr", ownName);
  held.post();
  const QString firstMat = held.rawValue(0, "id_mat").toString();
  held.appendRecord({kMissing, "Mon matériau", otherVehicle, 1, 12, 0});
  QStringList names;
  for (int r = 0; r < held.totalRecordCount(); ++r) names << held.rawValue(r, "name_fr").toString();

  // The project's text of these legs, plus a leg of the first material with another vehicle.
  TMemTable legs;
  DefineLCATable(legs, TLCATableKind::Transports);
  legs.open();
  legs.copyRowsFrom(held, true);
  legs.appendRecord({firstMat.toLower(), "", otherVehicle, 2, 80, 1});
  TMemTable project;
  DefineLCATable(project, TLCATableKind::Transports);
  UserTransportsFromProjectText(UserTransportsToProjectText(legs), project);
  ASSERT_TRUE(s.lca.LoadUserTransportsFromStr(SaveUserTransportsToXML(project)));
  ASSERT_EQ(held.totalRecordCount(), names.size() + 1);
  for (int r = 0; r < names.size(); ++r) EXPECT_EQ(held.rawValue(r, "name_fr").toString(), names[r]) << r;
  EXPECT_EQ(held.rawValue(names.size(), "name_fr").toString(), ownName) << "by material";

  // Written to the user's file: the names go with it; legs that lost theirs take them from the file.
  s.lca.KeepUserTransportsAsOwn();
  ASSERT_TRUE(s.lca.SaveUserTransports());
  held.emptyTable();
  held.appendRecord({kMissing, "", otherVehicle, 1, 12, 0});
  held.appendRecord({kConcrete, "", otherVehicle, 1, 5, 0});
  s.lca.KeepUserTransportsAsOwn();
  ASSERT_TRUE(s.lca.SaveUserTransports());
  TMemTable onDisk;
  DefineLCATable(onDisk, TLCATableKind::Transports);
  ASSERT_TRUE(LoadUserTransportsFile(folder + "transportsUser.dat", onDisk));
  ASSERT_EQ(onDisk.totalRecordCount(), 2);
  EXPECT_EQ(onDisk.rawValue(0, "name_fr").toString(), "Mon matériau");
  EXPECT_FALSE(onDisk.rawValue(1, "name_fr").toString().isEmpty()) << "the standard legs' or material's name";
}

// The table holds the current project's legs: a project without legs keeps none over a new connection, a
// project's legs never reach the user's file, and a new project starts again with the user's own legs.
TEST(LCAQueries, AProjectsLegsStayItsOwnAndTheUserFileKeepsTheUsers) {
  Shipped s;
  QTemporaryDir user;
  const QString folder = user.path() + "/";
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7, folder));
  TMemTable& held = tablesOf(s.lca).mtUTransports;
  const int standard = held.totalRecordCount();
  ASSERT_GT(standard, 0);
  const QString own = s.lca.SaveUserTransportsToStr();

  ASSERT_TRUE(s.lca.LoadUserTransportsFromStr("<userTransports/>"));
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2016, folder));
  EXPECT_EQ(held.totalRecordCount(), 0);

  TMemTable project;
  DefineLCATable(project, TLCATableKind::Transports);
  UserTransportsFromProjectText(QString(kConcrete) + ";" + kMissing + ";1;4321;0|", project);
  ASSERT_TRUE(s.lca.LoadUserTransportsFromStr(SaveUserTransportsToXML(project)));
  ASSERT_TRUE(s.lca.SaveUserTransports());
  TMemTable onDisk;
  DefineLCATable(onDisk, TLCATableKind::Transports);
  ASSERT_TRUE(LoadUserTransportsFile(folder + "transportsUser.dat", onDisk));
  EXPECT_EQ(onDisk.totalRecordCount(), standard);
  EXPECT_FALSE(UserTransportsToProjectText(onDisk).contains(";4321;"));

  s.lca.StartUserTransportsAfresh();
  EXPECT_EQ(s.lca.SaveUserTransportsToStr(), own);
}

TEST(LCAQueries, ConvertedDataSetsTakeTheirTranslatedNames) {
  Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  // A conversion row that translates the concrete's name from data version 4 on.
  tablesOf(s.lca).mtConvert.emptyTable();
  tablesOf(s.lca).mtConvert.appendRecord({kConcrete, "{00000000-0000-0000-0000-0000000000AA}", 4, 12,
                                          "Converti", "Umgeschlüsselt", "Converted", "Convertito", 1});
  TIMat m;
  ASSERT_TRUE(s.lca.GetInfos(g(kConcrete), LCAmat, m, LCATransportNone));
  EXPECT_EQ(m.names->name_de, "Umgeschlüsselt");
  EXPECT_EQ(s.lca.GetName(g(kConcrete), LCAmat, 2, false, true), "Converted");
  ASSERT_TRUE(s.connect(cnFreeCh, datKBOB2014));
  EXPECT_NE(s.lca.GetName(g(kConcrete), LCAmat, 2, false, false), "Converted");  // outside its range
}

TEST(LCAQueries, CategoriesAsXML) {
  Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  pugi::xml_document doc;
  ASSERT_TRUE(XMLLoadDocument(doc, s.lca.GetCategoriesXML("ENERGY").toUtf8()));
  EXPECT_STREQ(doc.document_element().name(), "categories");
  EXPECT_EQ(XMLCountChildren(doc.document_element(), "category"), 3);

  // A small tree with a level-2 category and an orphan.
  TMemTable& c = tablesOf(s.lca).mtCateg;
  c.emptyTable();
  const auto add = [&](const QString& id, int level, const QString& parent) {
    c.append();
    c.setValue("id", id);
    c.setValue("type", "materials");
    c.setValue("level", level);
    c.setValue("parentId", parent);
    c.setValue("name_fr", "Cat " + id);
    c.setValue("name_de", "Kat " + id);
    c.post();
  };
  add("B.1.1", 2, "B.1");
  add("A", 0, "");
  add("B.1", 1, "B");
  add("B", 0, "");
  add("Z.1", 1, "Z");  // its parent is missing: not in the tree
  s.lca.SetDicoLang(1);
  ASSERT_TRUE(XMLLoadDocument(doc, s.lca.GetCategoriesXML("materials").toUtf8()));
  const pugi::xml_node root = doc.document_element();
  EXPECT_EQ(XMLCountChildren(root, "category"), 2);
  const pugi::xml_node b = root.find_child_by_attribute("category", "id", "B");
  ASSERT_TRUE(b);
  EXPECT_STREQ(b.attribute("name").value(), "Kat B");
  const pugi::xml_node b11 = b.child("category").child("category");
  EXPECT_STREQ(b11.attribute("id").value(), "B.1.1");
  EXPECT_STREQ(b11.attribute("level").value(), "2");
  EXPECT_EQ(s.lca.GetCategoriesXML("materials").count("Z.1"), 0);

  c.emptyTable();
  ASSERT_TRUE(XMLLoadDocument(doc, s.lca.GetCategoriesXML("materials").toUtf8()));
  EXPECT_FALSE(doc.document_element().first_child());
}

TEST(LCAQueries, MaterialDatasetOfOneCategory) {
  Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  TMemTable ds;
  ds.addFieldDef("id", TFieldType::String, 50);
  ds.addFieldDef("name", TFieldType::String, 255);
  ds.open();
  ds.appendRecord({"stale", "stale"});
  s.lca.FillMaterialDataset(&ds, "37", 1);
  ASSERT_GT(ds.totalRecordCount(), 0);
  EXPECT_EQ(ds.findRow("id", "stale"), -1);
  EXPECT_EQ(ds.lookup("id", kConcrete, "name").toString(), "Baugrubensicherung, Bohrpfahlwand, gespriesst");
  s.lca.FillMaterialDataset(nullptr, "37", 1);  // nothing happens
}

TEST(LCAQueries, MaterialPreparationQuantitiesAndLosses) {
  Shipped s;
  ASSERT_TRUE(s.connect(cnFreeCh, datKBOB2022v7));
  TLCAElement el;
  el.input.nb = 1;
  el.input.area = 5;
  TLCASection sec;
  sec.input.areaPercent = 1;
  el.sections << sec;
  TLCAMaterial mat;
  mat.info.ref = TLCARef::m2;
  mat.info.areaDensity = 12;
  TLCACalcOptions o = optionsFor(datKBOB2022v7);
  o.year = 60;
  s.lca.GetMoreInfos(mat, el, 0, 0, 60, 60, false, cnFreeCh, o);
  EXPECT_DOUBLE_EQ(mat.info.area, 5);
  EXPECT_DOUBLE_EQ(mat.info.massFinish, 60);
  EXPECT_DOUBLE_EQ(mat.info.massStart, 60);
  EXPECT_DOUBLE_EQ(mat.info.totalLoss, 1);
  EXPECT_EQ(mat.info.density, 0);

  mat.info.ref = TLCARef::kwh;
  s.lca.GetMoreInfos(mat, el, 0, 0, 60, 60, false, cnFreeCh, o);
  EXPECT_EQ(mat.info.massFinish, 0);

  // kg: thickness × area × density (the layer's own density first); losses raise the start mass
  mat.info.ref = TLCARef::kg;
  mat.info.densityDef = 2000;
  mat.input.thickness = 0.2;
  mat.info.assLoss = 0.2;
  mat.info.tr = {TITr{}, TITr{}};
  mat.info.tr[0].loss = 0.5;
  o.useLoss = true;
  o.useTransport = LCATRansportStd;
  s.lca.GetMoreInfos(mat, el, 0, 0, 60, 60, false, cnFreeCh, o);
  EXPECT_DOUBLE_EQ(mat.info.density, 2000);
  EXPECT_DOUBLE_EQ(mat.info.massFinish, 0.2 * 5 * 2000);
  EXPECT_DOUBLE_EQ(mat.info.massStart, 2000 / (0.8 * 0.5));
  EXPECT_DOUBLE_EQ(mat.info.totalLoss, 1 / (0.8 * 0.5));
  EXPECT_DOUBLE_EQ(mat.info.tr[0].mass, 2000 / (0.8 * 0.5));
  EXPECT_DOUBLE_EQ(mat.info.tr[1].mass, 2000 / 0.8);
  EXPECT_DOUBLE_EQ(mat.info.massElim, (mat.info.nbRepl + 1) * mat.info.massStart);

  // a given mass counts per element
  mat.input.mass = 3;
  el.input.nb = 4;
  o.useLoss = false;
  s.lca.GetMoreInfos(mat, el, 0, 0, 60, 60, false, cnFreeCh, o);
  EXPECT_DOUBLE_EQ(mat.info.massFinish, 12);
  EXPECT_DOUBLE_EQ(mat.info.tr[0].mass, 12);

  // m³: the built-in quantity is a volume; the transports carry its mass (tonne-kilometres need kg)
  mat.info.ref = TLCARef::m3;
  mat.input.mass = 0;
  el.input.nb = 1;
  s.lca.GetMoreInfos(mat, el, 0, 0, 60, 60, false, cnFreeCh, o);
  EXPECT_DOUBLE_EQ(mat.info.massFinish, 0.2 * 5);
  EXPECT_DOUBLE_EQ(mat.info.tr[0].mass, 0.2 * 5 * 2000);
  EXPECT_DOUBLE_EQ(mat.info.tr[1].mass, 0.2 * 5 * 2000);
  o.useLoss = true;
  s.lca.GetMoreInfos(mat, el, 0, 0, 60, 60, false, cnFreeCh, o);
  EXPECT_DOUBLE_EQ(mat.info.massStart, 0.2 * 5 / (0.8 * 0.5));
  EXPECT_DOUBLE_EQ(mat.info.tr[0].mass, 0.2 * 5 / (0.8 * 0.5) * 2000);
}

TEST(LCAQueries, MaterialLifespanRules) {
  Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  const TLCALifespanRules saved = LCALifespanRules();
  TLCALifespanRules rules;
  rules.materialDefaultLifespan = [](int D, const TLCAElement&, int, const TLCACalcOptions&, int m) {
    return D / 2 + m;
  };
  rules.lifespanECCC = [](const QString& code, int fixed) {
    return fixed > 0 ? fixed : code == "C02.01" ? 40 : 0;
  };
  SetLCALifespanRules(rules);
  TLCAElement el;
  TLCAMaterial mat;
  TLCACalcOptions o = optionsFor(datKBOB2022v7);
  s.lca.GetMatLifespan(mat, el, 0, 1, 60, cnMinergieEco, o);
  EXPECT_EQ(mat.info.autoLifespan, 31);
  EXPECT_EQ(mat.info.lifeSpan, 31);
  o.lifespanMode = lcaLifespanModeEccc;
  mat.input.ecccbat = "C02.01";
  s.lca.GetMatLifespan(mat, el, 0, 1, 60, cnMinergieEco, o);
  EXPECT_EQ(mat.info.autoLifespan, 40);
  mat.input.structure = structBearing;
  s.lca.GetMatLifespan(mat, el, 0, 1, 60, cnMinergieEco, o);
  EXPECT_EQ(mat.info.autoLifespan, 60);
  // the layer's own lifespan where the norm lets the user set it
  mat.input.lifespan = 25;
  for (int n = 0; n < LCANormCount; ++n) {
    const TLCANorm norm = TLCANorm(n);
    s.lca.GetMatLifespan(mat, el, 0, 1, 60, norm, o);
    if (!NormCountsPhase(norm, lcaPhaseReplacement))
      EXPECT_EQ(mat.info.lifeSpan, NormSettings[norm].studyPeriod);
    else
      EXPECT_EQ(mat.info.lifeSpan, NormSwitch(norm, TNormSwitch::userLayerLifespan) ? 25 : 60) << n;
  }
  SetLCALifespanRules(saved);
}

TEST(LCAQueries, QuickEstimateTablesAndTheirXML) {
  Shipped s;
  const int works = tablesOf(s.lca).mtOuvrages.totalRecordCount();
  ASSERT_GT(works, 0);
  s.lca.predimParams() = TPredimParams{2, 3, 1.25};
  tablesOf(s.lca).mtPremises.setFiltered(false);
  tablesOf(s.lca).mtPremises.first();
  tablesOf(s.lca).mtPremises.edit();
  tablesOf(s.lca).mtPremises.setValue("area", 140.5);
  tablesOf(s.lca).mtPremises.post();
  const int premisesId = tablesOf(s.lca).mtPremises.field("id").asInteger();
  const QString xml = s.lca.SavePredim();

  s.lca.LoadPredimFromInitFiles();  // back to the files
  EXPECT_EQ(tablesOf(s.lca).mtPremises.lookup("id", premisesId, "area").toDouble(), 0);
  s.lca.predimParams() = TPredimParams{};
  ASSERT_TRUE(s.lca.LoadPredim(xml));
  EXPECT_EQ(s.lca.predimParams(), (TPredimParams{2, 3, 1.25}));
  EXPECT_DOUBLE_EQ(tablesOf(s.lca).mtPremises.lookup("id", premisesId, "area").toDouble(), 140.5);
  // A bad number stops the reading there: what was read before it (the norm and the station, absent, so
  // their defaults) stays, the form factor is not read.
  EXPECT_FALSE(s.lca.LoadPredim("<predim fact_forme=\"x\"/>"));
  EXPECT_EQ(s.lca.predimParams(), (TPredimParams{0, 0, 1.25}));
  EXPECT_EQ(tablesOf(s.lca).mtOuvrages.totalRecordCount(), works);

  // A folder without the files leaves the tables as they were.
  QTemporaryDir empty;
  TdmLCA other;
  other.Init(lcaPath(), empty.path() + "/");
  EXPECT_EQ(tablesOf(other).mtOuvrages.totalRecordCount(), 0);
  other.LoadPredimFromFiles(tablesOf(s.lca).mtOuvrages, tablesOf(s.lca).mtPremises);
  EXPECT_EQ(tablesOf(s.lca).mtOuvrages.totalRecordCount(), works);
}

// The program's quick-estimate tables are read once: starting afresh later gives them back as they were
// read, whatever a project changed in the module's tables meanwhile and even when the files are gone, and
// the dialog's own tables get the same rows.
TEST(LCAQueries, QuickEstimateTablesReadOnceAndStartedAfreshFromWhatWasRead) {
  QTemporaryDir folder;
  const QString predim = folder.path() + "/";
  const QStringList files = {"meteo.dat", "local.dat", "equip.dat", "ouvrages.dat", "link.dat"};
  for (const QString& f : files) ASSERT_TRUE(QFile::copy(predimPath() + f, predim + f)) << qPrintable(f);
  Shipped s;
  s.lca.Init(lcaPath(), predim);
  const QString shipped = s.lca.SavePredim();
  TMemTable& premises = tablesOf(s.lca).mtPremises;
  ASSERT_GT(premises.totalRecordCount(), 0);
  const int premisesId = premises.valueAt(0, premises.fieldIndex("id")).toInt();

  for (const QString& f : files) ASSERT_TRUE(QFile::remove(predim + f)) << qPrintable(f);
  for (int round = 0; round < 2; ++round) {
    // A project's own premises area and work surface in the module's tables.
    premises.setFiltered(false);
    premises.first();
    premises.edit();
    premises.setValue("area", 140.5 + round);
    premises.post();
    TMemTable& works = tablesOf(s.lca).mtOuvrages;
    works.first();
    works.edit();
    works.setValue("surface", 77.0);
    works.post();
    ASSERT_NE(s.lca.SavePredim(), shipped);

    s.lca.LoadPredimFromInitFiles();
    EXPECT_EQ(s.lca.SavePredim(), shipped) << round;
    EXPECT_EQ(premises.lookup("id", premisesId, "area").toDouble(), 0) << round;
    EXPECT_TRUE(premises.filtered());
    EXPECT_EQ(premises.sortFields(), "id_ouvrage;id_local");
  }

  TMemTable works, rooms;
  DefineLCATable(works, TLCATableKind::Ouvrages);
  DefineLCATable(rooms, TLCATableKind::Premises);
  s.lca.LoadPredimFromFiles(works, rooms);
  EXPECT_EQ(SavePredimXML(TPredimParams(), works, rooms),
            SavePredimXML(TPredimParams(), tablesOf(s.lca).mtOuvrages, tablesOf(s.lca).mtPremises));
  EXPECT_EQ(rooms.totalRecordCount(), premises.totalRecordCount());
  ASSERT_GT(rooms.totalRecordCount(), 0);
  EXPECT_FALSE(rooms.valueAt(0, rooms.fieldIndex("name_fr")).toString().isEmpty());
}
