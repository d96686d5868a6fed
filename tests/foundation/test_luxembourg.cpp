/*
 * Checks the Luxembourg helpers: internal wall and floor areas, construction names, the insulation
 * GUID lookup and a fresh result record. The lookup reports success by its return value and the
 * position through a reference argument. Two tests tie that position to the GUID list and to the
 * insulation table, so both must keep the same order.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "uHelpersGuid.h"
#include "uLuxembourg.h"

TEST(Luxembourg, Areas) {
  // 350 is 2.8 * 500 / 4.
  EXPECT_DOUBLE_EQ(double(LuxInternalWallArea(2.8L, 500)), 350.0);
  EXPECT_DOUBLE_EQ(double(LuxInternalFloorArea(1, 500)), 500.0);
  // Four floors give 500 * 3 / 4 = 375; a single floor keeps the full 500, where (n - 1) / n would
  // give 0.
  EXPECT_DOUBLE_EQ(double(LuxInternalFloorArea(4, 500)), 375.0);
  // No floors: no internal floors, and no division by zero.
  EXPECT_EQ(LuxInternalFloorArea(0, 500), 0);
  EXPECT_EQ(LuxInternalFloorArea(-3, 500), 0);
}

TEST(Luxembourg, InsulationLookup) {
  int index = -7;
  EXPECT_TRUE(IndexOfLuxInsulation(QStringLiteral("9c136420-e876-4f97-b960-6076c1ccb2b0"), index));
  EXPECT_EQ(index, 13);
  EXPECT_TRUE(IndexOfLuxInsulation(QString::fromLatin1(LuxInsulationIds[24]), index));
  EXPECT_EQ(index, 24);

  // Reset to a value that is no valid position, so the last check proves failed lookups leave the
  // argument untouched.
  index = -7;
  EXPECT_FALSE(IndexOfLuxInsulation(QStringLiteral("{9C136420-E876-4F97-B960-6076C1CCB2B0}"), index));
  EXPECT_FALSE(IndexOfLuxInsulation(QStringLiteral(" 9C136420-E876-4F97-B960-6076C1CCB2B0"), index));
  EXPECT_FALSE(IndexOfLuxInsulation(QString(), index));
  EXPECT_EQ(index, -7);

  QSet<QString> seen;
  for (const char* id : LuxInsulationIds) {
    EXPECT_TRUE(IsValidGUIDString(QString::fromLatin1(id), true)) << id;
    seen.insert(QString::fromLatin1(id));
  }
  // The set drops duplicates, so a repeated GUID would make it smaller than the count.
  EXPECT_EQ(seen.size(), LuxInsulationCount);
}

TEST(Luxembourg, Names) {
  EXPECT_EQ(LuxIntWallName(LuxMurIntBlocPierrePonceEnduitPlatre),
            QStringLiteral("Mur en bloc de pierre ponce avec enduit plâtre"));
  EXPECT_EQ(LuxIntFloorName(luxDalleIntPoutresBoisMassifIsolationAcoustiqueChapeCiment),
            QStringLiteral("Dalle en poutres de bois massif avec isolation acoustique et chape en ciment"));
  EXPECT_FALSE(LuxIntFloorName(luxDalleIntBetonCouleSurPlaceIsolationAcoustiqueChapeGranulesBetonCellulaire)
                   .isEmpty());
  EXPECT_TRUE(LuxIntWallName(TLuxIntWall(LuxIntWallCount)).isEmpty());
}

TEST(Luxembourg, InsulationTableAndResultRecords) {
  QSet<QString> names;
  for (int i = 0; i < LuxInsulationCount; ++i) {
    const TLuxInsulationEntry& e = LuxInsulationTable[i];
    int index = -1;
    EXPECT_TRUE(IndexOfLuxInsulation(QString::fromLatin1(e.guid), index));
    EXPECT_EQ(index, i);
    names.insert(QString::fromUtf8(e.name));
  }
  EXPECT_EQ(names.size(), LuxInsulationCount);  // every entry can be told apart in a list

  // Declared without braces, so the zero totals must come from the type's own initialisation.
  const TLuxEcoResult r;
  EXPECT_TRUE(r.elems.isEmpty());
  EXPECT_EQ(r.IBat_tot, TLuxI{});
  EXPECT_EQ(r.Qp, 0);
  EXPECT_TRUE(r.errMsg.isEmpty());
}
