// The rows of the material data page's property grid as plain values: categories and items in order with
// their kinds, units and captions; what a value stores into the edit record and what it refuses; when the
// record may be stored.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "uMaterialPropertyRows.h"

TEST(MaterialPropertyRows, CategoriesItemsUnitsAndCaptions) {
  TPropertyContext ctx;
  ctx.languageNames = {"Français", "Deutsch", "English", "Italiano"};
  ctx.indicators = {{{"NRE", "[kWh]"}, {"GWP", "[kg CO2-eq]"}, {"UBP", "[UBP]"}, {"CED", "[kWh]"}}};
  ctx.calcVersion = verMECO2023;
  ctx.referenceSource = " - KBOB 2022 v7";
  const std::vector<TPropCategory> cats = MaterialPropertyRows(ctx);
  QStringList shown;
  for (const TPropCategory& c : cats) {
    shown << "[" + c.ident + "]";
    for (const TPropItem& i : c.items) shown << i.ident;
  }
  EXPECT_EQ(shown.join(' ').toStdString(),
            "[Translations] _display0 _display1 _display2 _display3 "
            "[References] DescMctGroupe DescMctReferences "
            "[KindUsage] KindUsageRoof KindUsageWall KindUsageFloor KindUsageDoor "
            "[PhysicalProperties] DescMctConductivity DescMctWeightVolume Therm_capa DescMctMu_Min "
            "DescMctMu_Max DescMctEmissivity DescMctFixedThickness "
            "[BTK_LCIA] LCACode LCAUnit _ind1 _ind2 _ind3 _ind4 "
            "[BTK_LCIA_Prod] _prod1 _prod2 _prod3 _prod4");
  // The two LCA categories are not manual texts; the reference category names its source.
  EXPECT_TRUE(cats[0].manual && cats[3].manual);
  EXPECT_FALSE(cats[4].manual || cats[5].manual);
  EXPECT_EQ(cats[4].suffix, " - KBOB 2022 v7");
  // Kinds, read-only items and codes of the calculated items.
  EXPECT_EQ(cats[1].items[0].kind, TPropItemKind::Group);
  EXPECT_TRUE(cats[1].items[1].readOnly);  // the reference is never typed
  EXPECT_EQ(cats[2].items[3].kind, TPropItemKind::YesNo);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(cats[4].items[size_t(i)].kind, TPropItemKind::Calculated);
    EXPECT_EQ(cats[4].items[size_t(i)].index, i + 1);
  }
  // Units: per unit of the reference entry, per kg (MJ/kg for the energy indicators of 2021 and 2023).
  EXPECT_EQ(cats[4].items[3].unit, "[kg CO2-eq/unité]");
  EXPECT_EQ(cats[5].items[0].unit, "[MJ/kg]");
  EXPECT_EQ(cats[5].items[1].unit, "[kg CO2-eq/kg]");
  EXPECT_EQ(cats[5].items[3].unit, "[MJ/kg]");
  const struct {
    TLCACalcVersion version;
    const char *abr, *unit, *expected;
  } units[] = {{verMECO2021, "ced", "[kWh]", "[MJ/kg]"},
               {verMECO2020, "NRE", "[kWh]", "[kWh/kg]"},
               {verMECO2023, "UBP", "[UBP]", "[UBP/kg]"},
               {verMECO2023, "GWP", "", ""}};
  for (const auto& u : units)
    EXPECT_EQ(ManufacturerValueUnit(u.version, u.abr, u.unit), u.expected) << u.abr << " " << int(u.version);
  // Captions: "_" items as given, the others translated, the unit after a blank.
  const TPropTranslate tr = [](const QString& id, const QString& def) {
    return id == "DescMctConductivity" ? QString("Wärmeleitfähigkeit") : def;
  };
  EXPECT_EQ(PropItemCaption(cats[0].items[1], tr), "Deutsch");
  EXPECT_EQ(PropItemCaption(cats[3].items[0], tr), "Wärmeleitfähigkeit [W/m K]");
  EXPECT_EQ(PropItemCaption(cats[5].items[1], tr), "GWP [kg CO2-eq/kg]");
}

TEST(MaterialPropertyRows, ValuesStoredAndValidityOfTheRecord) {
  TPropertyContext ctx;
  ctx.languageNames = {"fr", "de"};
  const std::vector<TPropCategory> cats = MaterialPropertyRows(ctx);
  const auto item = [&](const char* ident) {
    for (const TPropCategory& c : cats)
      for (const TPropItem& i : c.items)
        if (i.ident == ident) return i;
    ADD_FAILURE() << ident;
    return TPropItem{};
  };
  TSimpleMatEditRec r;
  r.display = QStringList{"", ""};
  r.GroupKind = mdbGrpConcrete;
  // What is stored, and what is refused without a change.
  const struct {
    const char* ident;
    QVariant value;
    bool stored;
  } sets[] = {{"_display1", "Beton", true},
              {"DescMctGroupe", 0, true},  // group number 0 is a group
              {"DescMctGroupe", -1, false},
              {"DescMctReferences", "Other", false},
              {"KindUsageDoor", 1, true},
              {"KindUsageWall", 7, true},  // anything but 1 is no
              {"DescMctConductivity", 2.1, true},
              {"DescMctMu_Min", "abc", false},
              {"LCACode", 1, false},
              {"_prod2", 0.25, true}};
  for (const auto& s : sets) EXPECT_EQ(SetPropItemValue(r, item(s.ident), s.value), s.stored) << s.ident;
  EXPECT_EQ(r.display, QStringList({"", "Beton"}));
  EXPECT_EQ(r.GroupKind, TMaterialsDBGroupKind(0));
  EXPECT_EQ(r.Reference, QString());
  EXPECT_EQ(r.KindUsageDoor, 1);
  EXPECT_EQ(r.KindUsagewall, 0);
  EXPECT_EQ(double(r.Conductivity), 2.1);
  EXPECT_EQ(r.LCAManufView[2], 0.25);
  EXPECT_EQ(PropItemValue(r, item("DescMctConductivity")).toDouble(), 2.1);
  EXPECT_EQ(PropItemValue(r, item("_ind3")).toInt(), 5);
  EXPECT_EQ(PropYesNoText(1, "oui", "non"), "oui");
  EXPECT_EQ(PropYesNoText(0, "oui", "non"), "non");
  EXPECT_EQ(PropGroupText({{"Béton", 3}, {"Autres", 0}}, 0), "Autres");
  EXPECT_EQ(PropGroupText({{"Béton", 3}}, 5), "");

  // Validity: a name, a group below 20, λ, μ min and μ max above 0.
  const auto valid = [] {
    TSimpleMatEditRec v;
    v.display = QStringList{"", " Laine\t"};
    v.Conductivity = 0.04;
    v.Mu_Min = v.Mu_Max = 1;
    return v;
  };
  EXPECT_TRUE(MaterialEditDataValid(valid()));
  const std::pair<const char*, std::function<void(TSimpleMatEditRec&)>> broken[] = {
      {"names blank",
       [](TSimpleMatEditRec& v) {
         v.display = QStringList{" ", "\t"};
       }},
      {"no names", [](TSimpleMatEditRec& v) { v.display.clear(); }},
      {"group 20", [](TSimpleMatEditRec& v) { v.GroupKind = TMaterialsDBGroupKind(20); }},
      {"lambda 0", [](TSimpleMatEditRec& v) { v.Conductivity = 0; }},
      {"mu min 0", [](TSimpleMatEditRec& v) { v.Mu_Min = 0; }},
      {"mu max negative", [](TSimpleMatEditRec& v) { v.Mu_Max = -1; }}};
  for (const auto& [what, change] : broken) {
    TSimpleMatEditRec v = valid();
    change(v);
    EXPECT_FALSE(MaterialEditDataValid(v)) << what;
  }
}
