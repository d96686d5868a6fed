// The LCA reference data module: initialising and connecting on the shipped data for every norm and data
// version that may be used, the indicators and their positions per database, the unit texts, broken and
// missing files, the ÖKOBAUDAT and Luxembourg conversions, and private modules beside the global one.

#include <gtest/gtest.h>

#include <set>

#include "dmLCATestAccess.h"
#include "test_dmlca_support.h"
#include "uLCAArith.h"
#include "uLCAFiles.h"
#include "uMatDBLayers.h"
#include "uMemTableCsv.h"
#include "uTranslater.h"

using namespace dmlcatest;

namespace {

QStringList idsOfList(const TdmLCA& lca) {
  QStringList ids;
  for (int i = 0; i < lca.IndicatorsCount(); ++i) ids << lca.GetIndicator(i)->id;
  return ids;
}

QStringList idsAtPositions(const TdmLCA& lca) {
  QStringList ids;
  for (TIndPos p = 1; p <= 4; ++p) ids << lca.GetIndicatorAtPos(p)->id;
  return ids;
}

// Every (norm, data version) pair that some calculation version allows, with the first such version.
std::vector<std::tuple<TLCANorm, TLCADataVersion, TLCACalcVersion>> allowedPairs() {
  std::vector<std::tuple<TLCANorm, TLCADataVersion, TLCACalcVersion>> pairs;
  for (int n = 0; n < LCANormCount; ++n)
    for (int dv = 0; dv < LCADataVersionCount; ++dv)
      for (int cv = 0; cv < LCACalcVersionCount; ++cv)
        if (IsDataVersionAllowed(TLCADataVersion(dv), TLCANorm(n), TLCACalcVersion(cv))) {
          pairs.emplace_back(TLCANorm(n), TLCADataVersion(dv), TLCACalcVersion(cv));
          break;
        }
  return pairs;
}

}  // namespace

TEST(dmLCA, InitLoadsDictionaryConversionsIndicatorsAndQuickEstimateTables) {
  Shipped s;
  EXPECT_TRUE(s.lca.loadMessages().isEmpty()) << s.lca.loadMessages().join("\n").toStdString();
  EXPECT_GT(tablesOf(s.lca).kbmDico.totalRecordCount(), 10);
  EXPECT_GT(tablesOf(s.lca).mtConvert.totalRecordCount(), 0);
  EXPECT_EQ(tablesOf(s.lca).mtIndicators.totalRecordCount(), 20);
  EXPECT_GT(tablesOf(s.lca).mtOuvrages.totalRecordCount(), 0);
  EXPECT_GT(tablesOf(s.lca).mtPremises.totalRecordCount(), 0);
  EXPECT_GT(tablesOf(s.lca).mtMeteo.totalRecordCount(), 0);
  // Before the first connection: four empty indicators, every position 0, empty data-set tables.
  EXPECT_EQ(s.lca.IndicatorsCount(), 4);
  EXPECT_EQ(s.lca.GetIndicatorAtPos(3)->abr, QString());
  EXPECT_EQ(tablesOf(s.lca).mtMaterials.totalRecordCount(), 0);
  EXPECT_EQ(s.lca.prefs(), DefaultLCAPrefs());
  // The premises took the names of their room types.
  tablesOf(s.lca).mtPremises.setFiltered(false);
  EXPECT_EQ(tablesOf(s.lca).mtPremises.lookup("id_local", "L01", "name_de").toString(), "Wohnen");
}

TEST(dmLCA, ConnectsEveryAllowedNormAndDataVersion) {
  Shipped s;
  const auto pairs = allowedPairs();
  ASSERT_GE(pairs.size(), 13u);
  std::set<int> versionsSeen;
  for (const auto& [norm, dv, cv] : pairs) {
    TLCACalcOptions o;
    o.dataVersion = dv;
    o.calcVersion = cv;
    SCOPED_TRACE(QString("norm %1 data version %2").arg(int(norm)).arg(int(dv)).toStdString());
    ASSERT_TRUE(s.lca.Connect(lcaPath(), norm, o, QString(), 0))
        << s.lca.loadMessages().join("\n").toStdString();
    EXPECT_TRUE(s.lca.isConnected());
    EXPECT_EQ(int(s.lca.dataVersion()), GetEffectiveDataVersion(norm, o));
    EXPECT_EQ(s.lca.database(), GetDataVersionDatabase(s.lca.dataVersion()));
    versionsSeen.insert(int(dv));
    const int expectedCount = s.lca.database() == dbKBOB ? 5 : s.lca.database() == dbOkobauDat ? 13 : 10;
    EXPECT_EQ(s.lca.IndicatorsCount(), expectedCount);
    // Every indicator of the list found its definition, and the data-set tables carry its columns.
    for (int i = 0; i < s.lca.IndicatorsCount(); ++i) {
      const TLCAIndicator* ind = s.lca.GetIndicator(i);
      EXPECT_FALSE(ind->dbcolumn.isEmpty()) << i;
      EXPECT_TRUE(tablesOf(s.lca).mtMaterials.hasField(ind->dbcolumn + "_manuf"))
          << ind->dbcolumn.toStdString();
    }
    EXPECT_GT(tablesOf(s.lca).mtMaterials.totalRecordCount(), 0);
    EXPECT_GT(tablesOf(s.lca).mtCateg.totalRecordCount(), 0);
  }
  EXPECT_EQ(versionsSeen.size(), std::size_t(LCADataVersionCount));
}

TEST(dmLCA, IndicatorListsAndDefaultPositionsPerDatabase) {
  struct Case {
    TLCANorm norm;
    TLCADataVersion dv;
    TLCACalcVersion cv;
    QStringList list;
    QStringList atPositions;
  };
  const Case cases[] = {
      // KBOB in MJ before the 2021 calculation versions, in kWh from them on
      {cnMinergieEco,
       datKBOB2016,
       verMECO2016,
       {"680", "681", "682", "683", "783"},
       {"682", "681", "683", "680"}},
      {cnMinergieEco,
       datKBOB2022v7,
       verMECO2023,
       {"680", "781", "782", "683", "783"},
       {"782", "781", "683", "680"}},
      // the free calculation follows the data version
      {cnFreeCh, datKBOB2014, verMECO2011, {"680", "681", "682", "683", "783"}, {"682", "681", "683", "680"}},
      {cnFreeCh, datKBOB2016, verMECO2011, {"680", "781", "782", "683", "783"}, {"782", "781", "683", "680"}},
      {cnDGNB,
       datOko2016,
       verMECO2011,
       {"99990", "99991", "99992", "99993", "99994", "99995", "99996", "99997", "99998", "99988", "99989",
        "99987", "99986"},
       {"99991", "99990", "99992", "99993"}},
      {cnLux,
       datLux2016,
       verMECO2011,
       {"99991", "99994", "99995", "99996", "99992", "99993", "99988", "99989", "99987", "99986"},
       {"99988", "99989", "99987", "99986"}},
  };
  Shipped s;
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("norm %1 dv %2").arg(int(c.norm)).arg(int(c.dv)).toStdString());
    TLCACalcOptions o = optionsFor(c.dv);
    o.calcVersion = c.cv;
    ASSERT_TRUE(s.lca.Connect(lcaPath(), c.norm, o, QString(), 0));
    EXPECT_EQ(idsOfList(s.lca), c.list);
    EXPECT_EQ(idsAtPositions(s.lca), c.atPositions);
    // The registered current indicators are the module's, in position order.
    const TLCAIndicators current = LCACurrentIndicators();
    ASSERT_EQ(current.size(), 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(current[k], s.lca.GetIndicatorAtPos(k + 1));
  }
}

TEST(dmLCA, IndicatorPositionTextOfTheOptions) {
  Shipped s;
  struct Case {
    QString indStr;
    QStringList atPositions;
  };
  const Case cases[] = {
      {"3,0,1,2", {"683", "680", "781", "782"}},
      {"3,0,1", {"782", "781", "683", "680"}},    // not four parts: the defaults
      {"3,x,1,2", {"683", "781", "781", "782"}},  // a part that is no integer: its default (1)
      {"", {"782", "781", "683", "680"}},
      // positions naming no indicator of the database never index past the list: the first indicator
      {"99,-1,4,0", {"680", "680", "783", "680"}},
  };
  for (const Case& c : cases) {
    TLCACalcOptions o = optionsFor(datKBOB2022v7);
    o.indStr = c.indStr;
    ASSERT_TRUE(s.lca.Connect(lcaPath(), cnMinergieEco, o, QString(), 0));
    EXPECT_EQ(idsAtPositions(s.lca), c.atPositions) << c.indStr.toStdString();
  }
  TIndPos pos = 0;
  EXPECT_FALSE(s.lca.GetPosOfInd("gwp", pos));
  EXPECT_TRUE(s.lca.GetPosOfInd("ubp", pos));
  EXPECT_EQ(pos, 1);  // the first position that shows it
}

TEST(dmLCA, MaterialImpactsStoredUnderTheModulesIndicatorNames) {
  Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  TdmLCA* previous = SetDmLCA(&s.lca);
  ASSERT_NE(MatDBLCAServices(), nullptr);
  EXPECT_EQ(MatDBLCAServices()->GetIndicatorName(3), "GWP");
  TOMatdb_layer layer;
  TLCAImpacts manufacturer;
  manufacturer[3] = 5;
  manufacturer[4] = 7;
  layer.AddLCIA(manufacturer);
  EXPECT_EQ(layer.GetLCIAInfo()->GWP, 5);
  EXPECT_EQ(layer.GetLCIAInfo()->UBP, 7);
  SetDmLCA(previous);
}

TEST(dmLCA, NamesUnitsAndLanguage) {
  Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  EXPECT_EQ(s.lca.GetIndicatorName(3), "GWP");
  EXPECT_EQ(s.lca.GetIndicatorNameAndUnit(4, false, false, false), "UBP [UBP]");
  EXPECT_EQ(s.lca.GetIndicatorUnit(3, true, true, true, true), "kg CO2-eq/m²a");
  EXPECT_EQ(s.lca.GetIndicatorUnit(3, true, false, false, false), "[kg CO2-eq/m²]");
  TIndPos pos = 0;
  EXPECT_TRUE(s.lca.GetPosOfInd("gwp", pos));
  EXPECT_EQ(pos, 3);
  EXPECT_FALSE(s.lca.GetPosOfInd("PENRT", pos));
  EXPECT_EQ(s.lca.GetIndicatorUnitFromAbr("penrt"), "MJ");
  EXPECT_EQ(s.lca.GetIndicatorDigitsFromAbr("nothing"), 2);
  EXPECT_EQ(s.lca.GetIndicatorClassFromAbr("Ienv"), "lux");
  EXPECT_EQ(s.lca.formatSettings().thousandSeparator, u'\'');

  // German: the dictionary's unit words and the German indicator names
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7, QString(), 1));
  EXPECT_EQ(s.lca.GetUnitDivisor(true, true, false), "m²Jahr");
  EXPECT_EQ(s.lca.GetUnitDivisor(false, true, false), "Jahr");
  EXPECT_EQ(s.lca.GetUnitDivisor(false, false, true), "");
  EXPECT_EQ(s.lca.GetIndicatorFullName(4), "Umweltbelastungspunkte");
  EXPECT_EQ(s.lca.Translate("None", "Aucun"), "Keines");
  EXPECT_EQ(GetCalcNormName(cnLux), "Luxemburg");
  s.lca.SetDicoLang(2);
  EXPECT_EQ(s.lca.formatSettings().thousandSeparator, u',');
  EXPECT_EQ(s.lca.GetIndicatorFullName(4), "Eco-points");
  s.lca.SetDicoLang(3);
  EXPECT_EQ(s.lca.formatSettings().thousandSeparator, u'\'');
}

TEST(dmLCA, UnitWithoutDictionaryTextFallsBackToDefault) {
  Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  // Without the dictionary rows the French defaults are used.
  tablesOf(s.lca).kbmDico.emptyTable();
  TLCACalcOptions o = optionsFor(datKBOB2022v7);
  o.indStr = "3,0,1,2";
  ASSERT_TRUE(s.lca.Connect(lcaPath(), cnMinergieEco, o, QString(), 0));
  EXPECT_EQ(s.lca.GetIndicatorNameAndUnit(1, true, true, true), "GWP [kg CO2-eq/m²a]");
}

// A missing dictionary is told apart from the load lines (the shell shows it in an error box of its own);
// the quick-estimate tables of a missing predim folder report nothing; the one table that did not load is
// named in the program's words.
TEST(dmLCA, MissingDictionaryIsReportedAndTextsKeepTheirDefaults) {
  FakeTharmelServices services;
  services.SetConfString(CipherKeySetting(TCipherKey::LCAData), shippedKeySetting(), kCipherKeySection);
  QTemporaryDir dir;
  const QString lca = dir.filePath("LCA") + "/";
  copyFile(lcaPath() + "indicators.dat", lca + "indicators.dat");
  TdmLCA m;
  m.Init(lca, dir.filePath("predim") + "/");
  EXPECT_TRUE(m.dictionaryMissing());
  EXPECT_EQ(m.loadMessages(),
            QStringList{QString::fromUtf8("Le fichier de données ACV \"%1\" n'a pas pu être lu : le fichier "
                                          "n'existe pas")
                            .arg(lca + "kbob_convert.dat")});
  EXPECT_EQ(tablesOf(m).mtIndicators.totalRecordCount(), 20);
  EXPECT_EQ(m.GetUnitDivisor(true, false, false), "m²");

  // With its dictionary the module is told no missing one.
  copyFile(lcaPath() + "meDico.dat", lca + "meDico.dat");
  m.Init(lca, predimPath());
  EXPECT_FALSE(m.dictionaryMissing());
  EXPECT_EQ(m.loadMessages().size(), 1);  // the conversion table still
  EXPECT_GT(tablesOf(m).mtOuvrages.totalRecordCount(), 0);
}

TEST(dmLCA, KeyMissingMakesEveryTableUnreadable) {
  FakeTharmelServices services;  // no key setting
  TdmLCA m;
  m.Init(lcaPath(), predimPath());
  EXPECT_EQ(tablesOf(m).mtIndicators.totalRecordCount(), 0);
  EXPECT_FALSE(m.Connect(lcaPath(), cnMinergieEco, optionsFor(datKBOB2022v7), QString(), 0));
  EXPECT_FALSE(m.isConnected());
  ASSERT_FALSE(m.loadMessages().isEmpty());
  EXPECT_TRUE(m.loadMessages().first().contains("LCADataKey"));
}

TEST(dmLCA, KBOBChainStopsAtTheMissingFileAndKeepsEarlierRows) {
  Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  const int energyRows = tablesOf(s.lca).mtEnergy.totalRecordCount();
  const int vehicleRows = tablesOf(s.lca).mtVehicle.totalRecordCount();
  ASSERT_GT(energyRows, 0);

  QTemporaryDir dir;
  const QString lca = dir.filePath("LCA") + "/";
  copyFile(lcaPath() + "indicators.dat", lca + "indicators.dat");
  copyFile(lcaPath() + "transports.dat", lca + "transports.dat");
  copyFolder(lcaPath() + "KBOB2016", lca + "KBOB2016", {"energy.dat"});
  tablesOf(s.lca).mtUVEK.emptyTable();
  tablesOf(s.lca).mtTransports.emptyTable();

  EXPECT_FALSE(s.lca.Connect(lca, cnMinergieEco, optionsFor(datKBOB2016), QString(), 1));
  EXPECT_FALSE(s.lca.isConnected());
  ASSERT_EQ(s.lca.loadMessages().size(), 1);
  EXPECT_TRUE(s.lca.loadMessages().first().contains("energy.dat"));
  // materials and additional materials loaded and merged ...
  EXPECT_GE(tablesOf(s.lca).mtMaterials.findRow("uqid", "{4F2E91D3-033E-4738-8882-EAF93B70E0ED}"), 0);
  // ... the later tables keep the earlier connection's rows, the cement values and transports still load
  EXPECT_EQ(tablesOf(s.lca).mtEnergy.totalRecordCount(), energyRows);
  EXPECT_EQ(tablesOf(s.lca).mtVehicle.totalRecordCount(), vehicleRows);
  EXPECT_GT(tablesOf(s.lca).mtUVEK.totalRecordCount(), 0);
  EXPECT_GT(tablesOf(s.lca).mtTransports.totalRecordCount(), 0);
  EXPECT_EQ(s.lca.dico()->ActiveLang(), 1);  // the language is set all the same
}

namespace {

// A small ÖKOBAUDAT table: every indicator's production value 1 .. and elimination 0.5, with the category
// codes of each case.
QString okoTable(const QList<QStringList>& rows) {
  QStringList header = {"id", "name", "ref", "uni", "density", "factor", "surfDensity"};
  const QStringList bases = {"pert", "penrt", "gwp", "ap", "pocp", "ep", "odp", "adpe", "adpf"};
  for (const QString& b : bases)
    for (const char* sfx : {"_manuf", "_elim", "_recycl"}) header << b + sfx;
  header << "c1"
         << "c2"
         << "c3";
  for (const char* b : {"Ienv", "Iprim", "Ieco", "Ieco12"})
    for (const char* sfx : {"_manuf", "_elim", "_recycl"}) header << QString(b) + sfx;
  QString text = header.join(';') + ";\r\n";
  for (const QStringList& r : rows) {
    // r: id, c1, c2, c3
    QStringList v = {r[0], "Row " + r[0], "0", "kg", "1000", "1", "12"};
    for (int k = 0; k < bases.size(); ++k)
      v << QString::number(k + 1) << "0.5"
        << "0";
    v << r[1] << r[2] << r[3];
    for (int k = 0; k < 12; ++k) v << "999";  // indices are always recomputed
    text += v.join(';') + ";\r\n";
  }
  return text;
}

// The ÖKOBAUDAT data under the DGNB norm (a calculation version without data-version restriction).
TLCACalcOptions okoOptions() {
  TLCACalcOptions o = optionsFor(datOko2016);
  o.calcVersion = verMECO2011;
  return o;
}

QString guid(int n) {
  return QString("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QChar('0'));
}

}  // namespace

TEST(dmLCA, OkobaudatRowsGoToTheirTablesWithRecomputedIndices) {
  Shipped s;
  QTemporaryDir dir;
  const QString lca = dir.filePath("LCA") + "/";
  copyFile(lcaPath() + "indicators.dat", lca + "indicators.dat");
  copyFile(lcaPath() + "Oko/okoCateg.xml", lca + "Oko/okoCateg.xml");
  writeCiphered(lca + "Oko/okobaudat2016.dat", okoTable({{guid(1), "9", "9.3", ""},
                                                         {guid(2), "12", "12.1", ""},
                                                         {guid(3), "x", "", ""},
                                                         {guid(4), "8", "8.6", "8.6.01"},
                                                         {guid(5), "8", "8.7", ""},
                                                         {guid(6), "9", "9.0", ""},
                                                         {guid(7), "9", "9.2", ""},
                                                         {guid(8), "0", "", ""}}));
  writeCiphered(lca + "Oko/okobaunew2016.dat", okoTable({{guid(9), "2", "2.1", ""}}));

  ASSERT_TRUE(s.lca.Connect(lca, cnDGNB, okoOptions(), QString(), 0))
      << s.lca.loadMessages().join("\n").toStdString();
  const auto in = [&](TMemTable& t, int n) { return t.findRow("uqid", guid(n)) >= 0; };
  EXPECT_TRUE(in(tablesOf(s.lca).mtVehicle, 1));
  for (int n : {2, 5, 8})
    EXPECT_FALSE(in(tablesOf(s.lca).mtMaterials, n) || in(tablesOf(s.lca).mtEnergy, n) ||
                 in(tablesOf(s.lca).mtVehicle, n))
        << n;
  EXPECT_TRUE(in(tablesOf(s.lca).mtMaterials, 3));
  EXPECT_TRUE(in(tablesOf(s.lca).mtEnergy, 4));
  EXPECT_TRUE(in(tablesOf(s.lca).mtMaterials, 6));
  EXPECT_TRUE(in(tablesOf(s.lca).mtEnergy, 7));
  EXPECT_TRUE(in(tablesOf(s.lca).mtMaterials, 9));  // the second file is appended
  EXPECT_EQ(tablesOf(s.lca).mtMaterials.totalRecordCount(), 3);
  EXPECT_EQ(tablesOf(s.lca).mtEnergy.lookup("uqid", guid(4), "category").toString(), "8.6.01");
  EXPECT_EQ(tablesOf(s.lca).mtMaterials.lookup("uqid", guid(6), "category").toString(), "9.0");
  EXPECT_EQ(tablesOf(s.lca).mtMaterials.lookup("uqid", guid(3), "category").toString(), "x");

  // Positions 1..4: PENRT, PERT, GWP, AP; total = production + elimination.
  TIMat m;
  ASSERT_TRUE(s.lca.GetInfos(StrToGUIDEx(guid(3)), LCAmat, m, LCATransportNone));
  EXPECT_EQ(m.me_manuf, (TLCAImpacts{{2, 1, 3, 4}}));
  EXPECT_EQ(m.me_elim, (TLCAImpacts{{0.5, 0.5, 0.5, 0.5}}));
  EXPECT_EQ(m.me_total, (TLCAImpacts{{2.5, 1.5, 3.5, 4.5}}));
  EXPECT_EQ(m.areaDensity, 12);

  // Energy carriers and vehicles keep their figures too: a carrier's impact per unit is its total, a
  // vehicle's is all operation.
  TIMat e;
  ASSERT_TRUE(s.lca.GetInfos(StrToGUIDEx(guid(4)), LCAenergy, e, LCATransportNone));
  EXPECT_EQ(e.me_manuf, (TLCAImpacts{{2.5, 1.5, 3.5, 4.5}}));
  EXPECT_EQ(e.me_elim, (TLCAImpacts{{0, 0, 0, 0}}));
  EXPECT_EQ(e.me_total, (TLCAImpacts{{2.5, 1.5, 3.5, 4.5}}));
  EXPECT_EQ(s.lca.GetName(StrToGUIDEx(guid(4)), LCAenergy, 2, true, false), "Row " + guid(4));
  TIMat v;
  ASSERT_TRUE(s.lca.GetInfos(StrToGUIDEx(guid(1)), LCATransport, v, LCATransportNone));
  EXPECT_EQ(v.me_exploit, (TLCAImpacts{{2.5, 1.5, 3.5, 4.5}}));
  EXPECT_EQ(v.me_total, (TLCAImpacts{{2.5, 1.5, 3.5, 4.5}}));
  // The carriers are listed under their categories, which leave the material categories.
  TLCAMatInfoList carriers;
  s.lca.FillListOfEnergyVectors(carriers, 0, true, false);
  QStringList listed;
  for (const auto& c : carriers) listed << c->categID + ":" + (c->isMat ? c->name : QString());
  EXPECT_EQ(listed, (QStringList{"8.6.01:", "8.6.01:Row " + guid(4), "9.2:", "9.2:Row " + guid(7)}));
  for (const auto& c : carriers) {
    if (c->isMat) {
      EXPECT_EQ(c->impacts, (TLCAImpacts{{2.5, 1.5, 3.5, 4.5}}));
    }
  }
  const QString tree = s.lca.GetCategoriesXML("materials");
  EXPECT_FALSE(tree.contains("\"8.6.01\"")) << tree.toStdString();
  EXPECT_TRUE(tree.contains("\"8.1.01\""));

  // The indices replaced the file's 999: gwp 3, ap 4, pocp 5, ep 6, odp 7 in production.
  const double ienv =
      (0.54 * 3 / 11209 + 0.09 * 7 / 0.0146 + 0.12 * 5 / 60 + 0.09 * 4 / 51 + 0.16 * 6 / 0.75) * 1000;
  EXPECT_NEAR(tablesOf(s.lca).mtOko.lookup("id", guid(3), "Ienv_manuf").toDouble(), ienv, 1e-9);
  EXPECT_NEAR(tablesOf(s.lca).mtOko.lookup("id", guid(3), "Iprim_manuf").toDouble(), 2 / 3.6, 1e-12);
  EXPECT_NEAR(tablesOf(s.lca).mtOko.lookup("id", guid(3), "Ieco_manuf").toDouble(),
              (10 * ienv + 2 / 3.6) * 0.5, 1e-9);
  EXPECT_EQ(tablesOf(s.lca).mtOko.lookup("id", guid(3), "Ieco12_manuf").toDouble(), 0);
}

TEST(dmLCA, OkobaudatConversionErrorMakesTheConnectionFail) {
  Shipped s;
  QTemporaryDir dir;
  const QString lca = dir.filePath("LCA") + "/";
  copyFile(lcaPath() + "indicators.dat", lca + "indicators.dat");
  copyFile(lcaPath() + "Oko/okoCateg.xml", lca + "Oko/okoCateg.xml");
  writeCiphered(lca + "Oko/okobaudat2016.dat", okoTable({{guid(3), "1", "", ""}}));
  // An indicator definition that names a column the ÖKOBAUDAT table lacks.
  TMemTable ind;
  DefineLCATable(ind, TLCATableKind::Indicators);
  ASSERT_TRUE(LoadLCADataTable(lcaPath() + "indicators.dat", ind, true, false, nullptr,
                               CipherKeyTextFromSetting(TCipherKey::LCAData, shippedKeySetting())));
  ASSERT_TRUE(ind.locate("id", 99993));
  ind.edit();
  ind.setValue("dbcolumn", "nothing");
  ind.post();
  writeCiphered(lca + "indicators.dat",
                QString::fromLatin1(TMemTableCsv::saveToBytes(ind, csvRefTableFormat())));
  EXPECT_FALSE(s.lca.Connect(lca, cnDGNB, okoOptions(), QString(), 0));
  ASSERT_FALSE(s.lca.loadMessages().isEmpty());
  EXPECT_TRUE(s.lca.loadMessages().last().contains("nothing_"))
      << s.lca.loadMessages().join("\n").toStdString();
}

TEST(dmLCA, LuxembourgRowsAreDividedByTheirReferenceQuantity) {
  Shipped s;
  QTemporaryDir dir;
  const QString lca = dir.filePath("LCA") + "/";
  copyFile(lcaPath() + "indicators.dat", lca + "indicators.dat");
  copyFile(lcaPath() + "Oko/okoCateg.xml", lca + "Oko/okoCateg.xml");
  const QString header =
      "id;name;c1;c2;c3;penrt;ep;odp;pocp;gwp;ap;density;surfaceDensity;unitval;unitref;Ienv;"
      "Iprim;Ieco;Ieco12;okoid;\r\n";
  QString rows;
  // id, c1..c3, penrt, gwp, density, surfaceDensity, unitval, unitref, Ienv
  const auto row = [&](int n, const QString& unitRef, double unitVal, double density, double surf,
                       double ienv) {
    rows += QString("%1;Lux %1;2;2.1;;3600;0;0;0;1000;0;%2;%3;%4;%5;%6;0;0;0;;\r\n")
                .arg(guid(n))
                .arg(density)
                .arg(surf)
                .arg(unitVal)
                .arg(unitRef)
                .arg(ienv);
  };
  row(1, "m2", 1, 0, 0, 5);
  row(2, "m3", 2, 500, 0, 5);
  row(3, "kg", 4, 0, 0, 0);
  row(4, "qm", 2, 0, 25, 5);
  row(5, "kg", 0, 0, 0, 5);  // no unit value: zeros, not infinities
  writeCiphered(lca + "Lux/lux2016.dat", header + rows);

  ASSERT_TRUE(s.lca.Connect(lca, cnLux, optionsFor(datLux2016), QString(), 0))
      << s.lca.loadMessages().join("\n").toStdString();
  EXPECT_EQ(tablesOf(s.lca).mtMaterials.totalRecordCount(), 5);
  EXPECT_EQ(tablesOf(s.lca).mtCateg.lookup("id", "2", "level").toInt(), 0);  // the ÖKOBAUDAT category tree
  TIMat m;
  // Positions: Ienv, Iprim, Ieco, Ieco12
  ASSERT_TRUE(s.lca.GetInfos(StrToGUIDEx(guid(1)), LCAmat, m, LCATransportNone));
  EXPECT_EQ(m.ref, TLCARef::m2);
  EXPECT_DOUBLE_EQ(m.me_manuf[1], 5);     // Ienv given: kept
  EXPECT_DOUBLE_EQ(m.me_manuf[2], 1000);  // Iprim = penrt / 3.6
  EXPECT_DOUBLE_EQ(m.me_manuf[3], (10 * 5 + 1000) * 0.5);
  EXPECT_EQ(m.me_elim, TLCAImpacts{});
  EXPECT_EQ(m.me_total, m.me_manuf);
  ASSERT_TRUE(s.lca.GetInfos(StrToGUIDEx(guid(2)), LCAmat, m, LCATransportNone));
  EXPECT_EQ(m.ref, TLCARef::kg);
  EXPECT_DOUBLE_EQ(m.me_manuf[1], 5.0 / 1000);
  ASSERT_TRUE(s.lca.GetInfos(StrToGUIDEx(guid(3)), LCAmat, m, LCATransportNone));
  EXPECT_NEAR(m.me_manuf[1], 0.54 * 1000 / 11209 * 1000 / 4, 1e-9);  // Ienv computed from gwp
  ASSERT_TRUE(s.lca.GetInfos(StrToGUIDEx(guid(4)), LCAmat, m, LCATransportNone));
  EXPECT_DOUBLE_EQ(m.me_manuf[1], 5.0 / 50);
  ASSERT_TRUE(s.lca.GetInfos(StrToGUIDEx(guid(5)), LCAmat, m, LCATransportNone));
  EXPECT_EQ(m.me_manuf, TLCAImpacts{});
}

TEST(dmLCA, PrivateModulesWorkBesideTheGlobalOne) {
  Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  const TLCAIndicators globalIndicators = s.lca.currentIndicators();
  const QString concrete = "{1C0034A0-2E93-4622-AB2F-B6C7BDC0A9A4}";
  TIMat before;
  ASSERT_TRUE(s.lca.GetInfos(StrToGUIDEx(concrete), LCAmat, before, LCATransportNone));

  for (TLCADataVersion dv : {datKBOB2016, datOko2016, datLux2016}) {
    TdmLCA priv;
    TLCACalcOptions o = optionsFor(dv);
    ASSERT_TRUE(priv.Connect(lcaPath(), GetDataVersionCalcNorm(dv), o, QString(), 0)) << int(dv);
    EXPECT_EQ(priv.dataVersion(), dv);
    EXPECT_FALSE(priv.GetCategoriesXML("materials").isEmpty());
    TLCAMatInfoList list;
    priv.FillListofMaterials(list, 0, false, true, QString());
    EXPECT_GT(list.size(), 10u);
    EXPECT_EQ(list.front()->name, "Aucun");  // the global module's dictionary
    EXPECT_EQ(&priv.mutex(), &s.lca.mutex());
  }
  // The global module is untouched.
  EXPECT_EQ(dmLCA(), &s.lca);
  EXPECT_EQ(s.lca.currentIndicators(), globalIndicators);
  TIMat after;
  ASSERT_TRUE(s.lca.GetInfos(StrToGUIDEx(concrete), LCAmat, after, LCATransportNone));
  EXPECT_EQ(after, before);
}

TEST(dmLCA, TablesAreThoseOfTheDataVersionComputedWith) {
  Shipped s;
  const QString concrete = "{1C0034A0-2E93-4622-AB2F-B6C7BDC0A9A4}";
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  TIMat recent;
  ASSERT_TRUE(s.lca.GetInfos(StrToGUIDEx(concrete), LCAmat, recent, LCATransportNone));
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2016));
  TIMat old;
  ASSERT_TRUE(s.lca.GetInfos(StrToGUIDEx(concrete), LCAmat, old, LCATransportNone));
  ASSERT_NE(old.me_total, recent.me_total);

  // Options naming a data version the norm does not accept (an ÖKOBAUDAT version under Minergie-ECO):
  // the connection computes with the newest KBOB version, and loads that version's tables.
  TLCACalcOptions o = optionsFor(datOko2016);
  o.calcVersion = verMECO2023;
  ASSERT_TRUE(s.lca.Connect(lcaPath(), cnMinergieEco, o, QString(), 0));
  EXPECT_EQ(s.lca.dataVersion(), datKBOB2022v7);
  TIMat m;
  ASSERT_TRUE(s.lca.GetInfos(StrToGUIDEx(concrete), LCAmat, m, LCATransportNone));
  EXPECT_EQ(m.me_total, recent.me_total);
}

TEST(dmLCA, MissingOkobaudatOrLuxembourgTablesFailTheConnection) {
  Shipped s;
  QTemporaryDir dir;
  const QString lca = dir.filePath("LCA") + "/";
  copyFile(lcaPath() + "indicators.dat", lca + "indicators.dat");
  EXPECT_FALSE(s.lca.Connect(lca, cnDGNB, okoOptions(), QString(), 0));  // no category tree
  copyFile(lcaPath() + "Oko/okoCateg.xml", lca + "Oko/okoCateg.xml");
  EXPECT_FALSE(s.lca.Connect(lca, cnDGNB, okoOptions(), QString(), 0));  // no data table
  EXPECT_TRUE(s.lca.loadMessages().join("").contains("okobaudat2016.dat"));
  EXPECT_FALSE(s.lca.Connect(lca, cnLux, optionsFor(datLux2016), QString(), 0));
  EXPECT_TRUE(s.lca.loadMessages().join("").contains("lux2016.dat"));
  EXPECT_FALSE(s.lca.isConnected());
}

// An indicator table that lacks an indicator the connection needs (a table with its header only, or the
// real table without the row of one indicator) fails the connection with a message naming the table, for
// every database, instead of ending the program with an error about a column without a name.
TEST(dmLCA, IndicatorTableWithoutANeededIndicatorFailsTheConnectionNamingTheTable) {
  Shipped s;
  ASSERT_TRUE(s.connect(cnMinergieEco, datKBOB2022v7));
  const QString neededId = s.lca.GetIndicator(0)->id;
  QByteArray plain;
  ASSERT_TRUE(LoadCipheredLCAFile(CipherKeyTextFromSetting(TCipherKey::LCAData, shippedKeySetting()),
                                  lcaPath() + "indicators.dat", plain));
  const QList<QByteArray> lines = plain.split('\n');
  QByteArray withoutOne;
  for (const QByteArray& line : lines)
    if (!line.startsWith(neededId.toLatin1() + ";")) withoutOne += line + "\n";
  ASSERT_EQ(withoutOne.count('\n'), lines.size() - 1);

  struct Case {
    const char* what;
    QByteArray table;
    TLCANorm norm;
    TLCACalcOptions options;
  };
  TLCACalcOptions oko = optionsFor(datOko2016);
  oko.calcVersion = verMECO2011;
  const Case cases[] = {
      {"header only, KBOB", lines.first() + "\n", cnMinergieEco, optionsFor(datKBOB2022v7)},
      {"one row missing, KBOB", withoutOne, cnMinergieEco, optionsFor(datKBOB2022v7)},
      {"header only, ÖKOBAUDAT", lines.first() + "\n", cnDGNB, oko},
      {"header only, Luxembourg", lines.first() + "\n", cnLux, optionsFor(datLux2016)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString lca = dir.filePath("LCA") + "/";
    copyFolder(lcaPath(), lca);
    for (const char* sub : {"KBOB2022v7", "Oko", "Lux"}) copyFolder(lcaPath() + sub, lca + sub);
    QStringDecoder fromFile("windows-1252");
    writeCiphered(lca + "indicators.dat", fromFile(c.table));
    bool connected = true;
    ASSERT_NO_THROW(connected = s.lca.Connect(lca, c.norm, c.options, QString(), 0));
    EXPECT_FALSE(connected);
    EXPECT_FALSE(s.lca.isConnected());
    ASSERT_FALSE(s.lca.loadMessages().isEmpty());
    EXPECT_TRUE(s.lca.loadMessages().join("\n").contains(lca + "indicators.dat"))
        << s.lca.loadMessages().join("\n").toStdString();
    // Said in the program's language: French without a dictionary, German with it.
    EXPECT_TRUE(s.lca.loadMessages().first().startsWith(QString::fromUtf8("La table des indicateurs \"")))
        << s.lca.loadMessages().first().toStdString();
    s.services.UseShippedDictionary()->SetActiveLang(1);
    s.lca.Connect(lca, c.norm, c.options, QString(), 0);
    EXPECT_TRUE(
        s.lca.loadMessages().first().startsWith(QString::fromUtf8("In der Tabelle der Indikatoren \"")))
        << s.lca.loadMessages().first().toStdString();
    s.services.translater = nullptr;
  }
}
