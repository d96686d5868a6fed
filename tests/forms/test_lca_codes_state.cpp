// Rules of the LCA codes of a material without widgets: which versions have a "same as previous" box,
// what each row says, what OK writes back, and the concrete calculator's values per kilogram.

#include <gtest/gtest.h>

#include "uLCACodesState.h"
#include "uLCAInventory.h"
#include "ufmLCACodes.h"

namespace {

// G1 and G2 differ only in their first group, so a row that resolves to the wrong one of the two
// fails its comparison.
const QString G1 = QStringLiteral("{11111111-2222-4333-8444-555555555555}");
const QString G2 = QStringLiteral("{AAAAAAAA-2222-4333-8444-555555555555}");

}  // namespace

TEST(LCACodesState, VersionsOfTheDatabases) {
  EXPECT_EQ(DatabaseVersionsNewestFirst(dbKBOB).size(), 11u);
  EXPECT_EQ(DatabaseVersionsNewestFirst(dbKBOB).front(), datKBOB2022v7);
  EXPECT_EQ(DatabaseVersionsNewestFirst(dbKBOB).back(), datKBOB2011);
  EXPECT_EQ(DatabaseVersionsNewestFirst(dbOkobauDat), std::vector<TLCADataVersion>{datOko2016});
  EXPECT_EQ(DatabaseVersionsNewestFirst(dbLux), std::vector<TLCADataVersion>{datLux2016});
  // The oldest version of each database has no previous one. The only versions of dbOkobauDat and
  // dbLux therefore give false, although older KBOB versions exist.
  const struct {
    TLCADataVersion dv;
    bool previous;
  } cases[] = {{datKBOB2011, false}, {datKBOB2012, true}, {datOko2016, false},
               {datKBOB2016, true},  {datLux2016, false}, {datKBOB2022v7, true}};
  for (const auto& c : cases) EXPECT_EQ(HasPreviousVersionInDatabase(c.dv), c.previous) << int(c.dv);
  // Opening: the boxes are checked where an older version exists and the code is empty.
  TLCADataVersionLCACode codes;
  // With this single code, 2011 and Oko2016 stay unchecked for want of an older version, 2022
  // because it has its own code, and 2022v7 is checked because it is empty with older versions
  // behind it.
  codes[datKBOB2022] = G1;
  const TLCAIdenticalFlags flags = IdenticalFlagsOf(codes);
  EXPECT_FALSE(flags[datKBOB2011]);
  EXPECT_FALSE(flags[datOko2016]);
  EXPECT_FALSE(flags[datKBOB2022]);
  EXPECT_TRUE(flags[datKBOB2022v7]);
  // mid(1, 36) cuts the braces off the 38 characters, so a code with braces and one without must
  // count as the same.
  EXPECT_TRUE(SameLCACode(G1, G1.toLower().mid(1, 36)));
  EXPECT_FALSE(IsLinkingCode(QStringLiteral("{00000000-0000-0000-0000-000000000000}")));
  EXPECT_FALSE(IsLinkingCode(QStringLiteral("-")));
}

TEST(LCACodesState, RowTextsByCodesAndBoxes) {
  using S = TLCALinkState;
  // setup fills codes and flags that start empty and false. exists is what the lookup answers for
  // whatever code it is asked about, and resolved is the code expected back, empty when there is
  // none.
  const struct {
    const char* what;
    std::function<void(TLCADataVersionLCACode&, TLCAIdenticalFlags&)> setup;
    TLCADataVersion dv;
    bool exists;
    S state;
    QString resolved;
  } cases[] = {
      {"own code", [](auto& c, auto&) { c[datKBOB2022v7] = G1; }, datKBOB2022v7, false, S::Linked, G1},
      {"not linked", [](auto& c, auto&) { c[datKBOB2022v7] = "-"; }, datKBOB2022v7, true, S::NoLink, ""},
      {"empty without box", [](auto&, auto&) {}, datKBOB2011, true, S::NoLink, ""},
      {"identical, an older link",
       [](auto& c, auto& f) {
         // v7, v62 and v6 are all checked, so the search runs back through them to v5 and returns
         // its G1.
         c[datKBOB2022v5] = G1;
         f[datKBOB2022v6] = f[datKBOB2022v62] = f[datKBOB2022v7] = true;
       },
       datKBOB2022v7, true, S::Linked, G1},
      {"identical, the older entry is gone",
       [](auto& c, auto& f) {
         // Same codes and boxes as the case above, but the lookup finds nothing: the state changes
         // while the resolved code is still handed back.
         c[datKBOB2022v5] = G1;
         f[datKBOB2022v6] = f[datKBOB2022v62] = f[datKBOB2022v7] = true;
       },
       datKBOB2022v7, false, S::NotExists, G1},
      {"identical, nothing older linked",
       [](auto& c, auto& f) {
         // "-" in an older version is no link to take over, and a checked box then gives
         // NoPrevious, not NoLink.
         c[datKBOB2022v5] = "-";
         f[datKBOB2022v7] = true;
       },
       datKBOB2022v7, true, S::NoPrevious, ""},
      {"identical through older identical rows",
       [](auto& c, auto& f) {
         c[datKBOB2022] = G2;
         f[datKBOB2022v3] = f[datKBOB2022v4] = true;
       },
       datKBOB2022v4, true, S::Linked, G2},
      {"another database's link is no previous",
       [](auto& c, auto& f) {
         c[datOko2016] = G1;
         f[datKBOB2016] = true;
       },
       datKBOB2016, true, S::NoPrevious, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TLCADataVersionLCACode codes;
    TLCAIdenticalFlags flags{};
    c.setup(codes, flags);
    QString resolved;
    EXPECT_EQ(VersionLinkState(
                  codes, flags, c.dv, [&](const QString&) { return c.exists; }, resolved),
              c.state);
    // An expected empty code must come back empty; others are compared with SameLCACode, so their
    // spelling may differ.
    EXPECT_TRUE(c.resolved.isEmpty() ? resolved.isEmpty() : SameLCACode(resolved, c.resolved))
        << resolved.toStdString();
  }
}

TEST(LCACodesState, ConfirmWritesIdenticalAsEmptyAndMissingLinksAsNotLinked) {
  TLCADataVersionLCACode codes;
  codes[datKBOB2022v7] = G1;  // box checked afterwards: the code goes
  codes[datKBOB2022v6] = G2;
  TLCAIdenticalFlags flags{};
  flags[datKBOB2022v7] = true;
  // CodesOnConfirm changes the codes in place, and a checked box wins over a code still stored in
  // its row.
  CodesOnConfirm(codes, flags);
  EXPECT_TRUE(codes[datKBOB2022v7].isEmpty());
  EXPECT_EQ(codes[datKBOB2022v6], G2);
  EXPECT_EQ(codes[datKBOB2022v5], "-");       // unchecked and empty: not linked
  EXPECT_TRUE(codes[datKBOB2011].isEmpty());  // oldest of its database: no box, unchanged
  EXPECT_TRUE(codes[datOko2016].isEmpty());
  EXPECT_TRUE(codes[datLux2016].isEmpty());
}

TEST(LCACodesState, ConcreteValuesPerKilogram) {
  TLCAImpact perM3;
  perM3.CEDnre = 2400;
  perM3.CEDtot = 4800;
  perM3.GWP = 480;
  perM3.UBP = 240000;
  TLCAImpact elimination;
  elimination.CEDnre = 0.5;
  elimination.GWP = 0.01;
  // Each value is the impact per cubic metre divided by the density, plus the elimination: GWP 480
  // / 2400 + 0.01 = 0.21. The two energy values are then multiplied by 3.6, so nre is (2400 / 2400
  // + 0.5) * 3.6 = 5.4.
  const auto values = ConcreteManufacturerValues(perM3, 2400, elimination);
  // The size is asserted because the loop below indexes all five entries; their order is checked
  // along with their names.
  ASSERT_EQ(values.size(), 5);
  const QList<QPair<QString, double>> expected = {
      {"nre", 1.5 * 3.6}, {"ced", 2 * 3.6}, {"gwp", 0.21}, {"ubp", 100}, {"cbio", 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(values[i].first, expected[i].first);
    EXPECT_NEAR(values[i].second, expected[i].second, 1e-12) << expected[i].first.toStdString();
  }
  // No density: the elimination alone.
  EXPECT_NEAR(ConcreteManufacturerValues(perM3, 0, elimination)[2].second, 0.01, 1e-12);
}
