// The concrete recipe report on its display list: value formats, the recipe's name=value lines, the impact
// variables per m³ and per kg, and the inventory rows with their sub-entries.

#include <gtest/gtest.h>

#include <QLocale>

#include "uLCAFiles.h"
#include "uMemTable.h"
#include "uReportConcrete.h"

namespace {

// Checks the number formats first, then the lines built from a recipe record, and last the filled
// report. In the report tests, Fill takes an inventory and the elimination impact, prepare lays
// out the pages, and this helper reads an item's text by name. It returns the first match over the
// pages, or "<missing>", so an absent item is told apart from an empty one. The report's locale is
// set before Fill, so that decimal points do not depend on the machine.
QString itemText(const TPreparedReport& rep, const QString& name) {
  for (const TReportPreparedPage& p : rep.pages)
    for (const TReportItem* it : p.itemsNamed(name)) return it->text;
  return QStringLiteral("<missing>");
}

// The impact is stored per unit and is not multiplied by the quantity. Init comes first because it
// would otherwise reset what is set here.
TLCAEntry entry(const QString& name, double quantity, const QString& unit, const TLCAImpact& perUnit) {
  TLCAEntry e;
  e.Init();
  e.name = name;
  e.quantity = quantity;
  e.kbob_unit = unit;
  e.kbob_data = perUnit;
  return e;
}

}  // namespace

TEST(ConcreteReportFormat, ImpactValuesAndExponents) {
  const QLocale c = QLocale::c();
  const QLocale de(QLocale::German, QLocale::Germany);
  struct Case {
    double value;
    // Refers to one of the two locales above, which must outlive the table.
    const QLocale& locale;
    const char* impact;    // "0.##E+0" below 0.01, else "0.###"
    const char* exponent;  // three significant digits
  } cases[] = {
      {0.005, c, "5E-3", "5.00E-3"},       {12.3456, c, "12.346", "1.23E+1"},
      {0, c, "0E+0", "0.00E+0"},           {0.00999, c, "9.99E-3", "9.99E-3"},
      {-0.004, c, "-4E-3", "-4.00E-3"},    {0.01, c, "0.01", "1.00E-2"},
      {1234.5, c, "1234.5", "1.23E+3"},    {9.9996, c, "10", "1.00E+1"},
      {0.0099996, c, "1E-2", "1.00E-2"},   {12.3456, de, "12,346", "1,23E+1"},
      {0.00456, de, "4,56E-3", "4,56E-3"}, {20000, de, "20000", "2,00E+4"},
  };
  // The raw value chooses the form, before rounding: 0.0099996 is below 0.01 and gives "1E-2",
  // while 0.01 itself gives "0.01". Rounding may carry into the exponent, as 9.9996 gives
  // "1.00E+1". The German 20000 has no group separator.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    EXPECT_EQ(FormatReportImpactValue(k.value, k.locale), QString::fromLatin1(k.impact));
    EXPECT_EQ(FormatReportExponent3(k.value, k.locale), QString::fromLatin1(k.exponent));
  }
}

TEST(ConcreteReportPairs, SteelEitherWayAndConstituentKeysInOrder) {
  TMemTable r;
  DefineLCATable(r, TLCATableKind::ConcreteRecipes);
  r.append();
  r.setValue("sand", 780.5);
  r.setValue("cement", 300);
  r.setValue("water", 165);
  r.setValue("lorry_sand", 20);
  r.setValue("train_RecC", 80);
  r.setValue("lorry_flyAsh", 12.5);
  r.setValue("steelunit", 0);
  r.setValue("steelKgM3", 100);
  // With steelunit 0 the mass leads: this 3 % is ignored and the percentage is derived from the
  // 100 kg.
  r.setValue("steelPercentVol", 3);
  r.post();

  QStringList kg = ConcreteReportPairs(r, "CEM II/A", QLocale::c());
  // 3 lines, then 10 quantities, 9 lorry and 9 train distances (no water transports).
  ASSERT_EQ(kg.size(), 3 + 10 + 9 + 9);
  EXPECT_EQ(kg.mid(0, 3), (QStringList{"cementType=CEM II/A", "reinforcingSteel=100",
                                       "reinforcingSteelPercent=1.27"}));  // 100 / 7850 × 100 = 1.2739
  // Quantities take indexes 3 to 12, lorry distances 13 to 21 and train distances 22 to 30. Fields
  // that were not set print as 0.
  EXPECT_EQ(kg[3], "gravelRoundQ=0");
  EXPECT_EQ(kg[5], "sandQ=780.5");
  EXPECT_EQ(kg[10], "waterQ=165");
  EXPECT_EQ(kg[12], "otherAdjQ=0");
  EXPECT_EQ(kg[13], "gravelRoundTL=0");
  EXPECT_EQ(kg[15], "sandTL=20");
  EXPECT_EQ(kg[19], "flyAshTL=12.5");
  EXPECT_EQ(kg[20], "reducerTL=0");  // water skipped between fly ash and reducer
  EXPECT_EQ(kg[25], "rccTT=80");     // column "train_RecC" found as "train_recC"
  EXPECT_EQ(kg.last(), "otherAdjTT=0");

  r.edit();
  // Now the percentage leads. The record still holds 100 kg, so the 98,1 below shows that the mass
  // is recomputed.
  r.setValue("steelunit", 1);
  r.setValue("steelPercentVol", 1.25);
  r.post();
  const QStringList pc = ConcreteReportPairs(r, "CEM I", QLocale(QLocale::German));
  EXPECT_EQ(pc.mid(1, 2), (QStringList{"reinforcingSteel=98,1",  // 1.25 % of 7850 = 98.125
                                       "reinforcingSteelPercent=1,25"}));
  EXPECT_EQ(pc[5], "sandQ=780,5");
}

TEST(ConcreteReport, ImpactsPerCubicMetreAndPerKilogram) {
  TLCAInventory inv;
  inv.Init();
  inv.name = "Béton C25/30 <essai> & co";
  inv.density = 2400;
  inv.impact = {1000.04, 800.06, 0, 300, 400000.4, 0};  // CEDtot, CEDnre, CEDre, GWP, UBP, Cbio
  const TLCAImpact elim{0.034, 0.03, 0.004, 0.012, 40, 0};

  TConcreteReport rpt;
  rpt.report().locale = QLocale::c();
  // The extra lines are applied over the computed variables: the last one replaces the elimination
  // value 0.0120, while the total is still computed from the number. A line without '=' is passed
  // over and the others still take effect.
  rpt.Fill(inv, elim,
           {"cementType=CEM III/A", "reinforcingSteel=78.5", "reinforcingSteelPercent=1", "no separator",
            "GWP_elim_Kg=overridden"});
  const TPreparedReport rep = rpt.report().prepare();
  ASSERT_EQ(rep.pageCount(), 1);

  // The characters '<', '>' and '&' must come through literally, not as markup.
  EXPECT_EQ(itemText(rep, "meConcreteName"), "Béton C25/30 <essai> & co");
  EXPECT_EQ(itemText(rep, "meDensity"), "2400 [kg/m³]");
  EXPECT_EQ(itemText(rep, "Me__CementType"), "Ciment (CEM III/A)");
  EXPECT_EQ(itemText(rep, "meSteel"), "78.5 kg/m³ (1 %)");
  struct Case {
    const char* item;
    const char* text;
  } cases[] = {
      {"meGWP_manuf_M3", "300.00"},    {"meGWP_manuf_Kg", "0.1250"},  // 300 / 2400
      {"meGWP_elim_Kg", "overridden"}, {"meGWP_tot_Kg", "0.1370"},    // 0.125 + 0.012
      {"meUBP_manuf_M3", "400000"},    {"meUBP_manuf_Kg", "166.7"},   // 400000.4 / 2400 = 166.667
      {"meUBP_elim_Kg", "40.0"},       {"meUBP_tot_Kg", "206.7"},
      {"meCED_manuf_M3", "1000.0"},    {"meCED_manuf_Kg", "0.417"},  // 1000.04 / 2400 = 0.41668
      {"meNRE_manuf_M3", "800.1"},     {"meNRE_tot_Kg", "0.363"},    // 800.06 / 2400 + 0.03 = 0.36336
  };
  // Decimals depend on the indicator and the basis: GWP has 2 per m³ and 4 per kg, UBP 0 and 1,
  // CED and NRE 1 and 3. A total adds elimination to manufacture, for UBP 166.667 + 40 = 206.667,
  // printed as 206.7.
  for (const Case& k : cases) EXPECT_EQ(itemText(rep, k.item), QString::fromUtf8(k.text)) << k.item;

  // The variables are numbers, rounded half away from zero.
  EXPECT_EQ(rpt.report().variable("GWP_manuf_Kg").typeId(), QMetaType::Double);
  // The variable itself holds the rounded 0.417 and not 0.41668, so the rounding is not left to
  // the printed item.
  EXPECT_DOUBLE_EQ(rpt.report().variable("CED_manuf_Kg").toDouble(), 0.417);

  // Without mass there is nothing per kilogram, and no division by zero.
  inv.density = 0;
  // The same report is filled again without extra lines, so the earlier override must be gone.
  // Elimination is given per kilogram and needs no density, hence it still prints, while
  // manufacture and the total stay empty.
  rpt.Fill(inv, elim);
  const TPreparedReport none = rpt.report().prepare();
  EXPECT_EQ(itemText(none, "meGWP_manuf_Kg"), "");
  EXPECT_EQ(itemText(none, "meGWP_tot_Kg"), "");
  EXPECT_EQ(itemText(none, "meGWP_elim_Kg"), "0.0120");
}

TEST(ConcreteReport, InventoryListsEntriesWithTheirSubEntriesOneLevelDeep) {
  TLCAInventory inv;
  inv.Init();
  inv.density = 2000;
  TLCAEntry sand = entry("Sand", 800, "kg", {0.026, 0.022, 0.004, 0.0042, 9.5, 0.000456});
  TLCAEntry lorry = entry("sand - transport by lorry", 20, "tkm", {1.2, 1.1, 0.1, 0.13, 150, 0});
  lorry.subdata.push_back(entry("deeper", 1, "kg", {}));  // not listed
  // The nested entry is added to lorry before this call, because push_back stores the value as it
  // stands at that moment.
  sand.subdata.push_back(lorry);
  sand.subdata.push_back(entry("sand - transport by train", 50, "tkm", {0.3, 0.2, 0.1, 0.011, 30, 0}));
  inv.AddEntry(sand);
  inv.AddEntry(entry("Zement CEM I", 300, "kg", {1.05, 0.93, 0.12, 0.83, 760, 0}));

  TConcreteReport rpt;
  rpt.report().locale = QLocale::c();
  rpt.Fill(inv, {});
  TMemTable& t = rpt.inventoryTable();
  // Two entries plus the two sub-entries of sand; a fifth row would mean that the nested level was
  // listed too.
  ASSERT_EQ(t.recordCount(), 4);
  const char* names[] = {"Sand", "sand - transport by lorry", "sand - transport by train", "Zement CEM I"};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(t.valueAt(r, t.fieldIndex("name")).toString(), names[r]);
  // value() reads the current record, so the cursor is put on the sand row first; valueAt() above
  // takes the row number instead.
  t.setRecNo(0);
  EXPECT_EQ(t.value("quantity").toDouble(), 800);
  EXPECT_EQ(t.value("unit").toString(), "kg");
  // Impacts are held as formatted text per unit: 9.5 is for one kilogram, not for the 800. Values
  // below 0.01 take the exponent form, so 0.0042 becomes "4.2E-3" while 0.026 stays as it is.
  EXPECT_EQ(t.value("ubp").toString(), "9.5");
  EXPECT_EQ(t.value("ced").toString(), "0.026");
  EXPECT_EQ(t.value("nre").toString(), "0.022");
  EXPECT_EQ(t.value("gwp").toString(), "4.2E-3");
  EXPECT_EQ(t.value("cbio").toString(), "4.56E-4");

  const TPreparedReport rep = rpt.report().prepare();
  const QStringList texts = rep.pages.at(0).texts();
  const int head = texts.indexOf("Inventaire pour 1 m³");
  ASSERT_GE(head, 0);
  const int first = texts.indexOf("Sand"), second = texts.indexOf("sand - transport by lorry"),
            third = texts.indexOf("sand - transport by train"), cement = texts.indexOf("Zement CEM I");
  // indexOf gives -1 for an absent text, which breaks this chain because head is at least 0.
  EXPECT_TRUE(head < first && first < second && second < third && third < cement);
  EXPECT_FALSE(texts.contains("deeper"));
  EXPECT_TRUE(texts.contains("150"));  // lorry UBP per tkm
}
