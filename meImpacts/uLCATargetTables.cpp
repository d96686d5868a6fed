/*
 * Answers look-ups of building target values from constant tables compiled into the program.
 * New-building targets, renovated element groups and renovated technical systems are expanded from
 * their compact lines on first use, and the accessors then copy one cell out of the resulting
 * array. The bonuses, group factors and SIA 2040 values are read straight from their constant
 * lines. Each accessor checks its arguments before indexing or shifting, so an out-of-range
 * request yields zeros, or 1 for the group factor. The expanded tables are constant once built and
 * the language makes their first construction thread-safe, so the accessors can be called in any
 * order.
 */
#include "uLCATargetTables.h"

#include <initializer_list>

// The tables below are written as published: one line per row (or group of rows with equal values), the
// versions in columns or named by a version set. They are expanded once into plain arrays indexed by
// version and row; whatever a line does not name stays zero.

namespace {

using TVersionSet = quint8;  // bit v: limits version v
using TRowSet = quint16;     // bit r: TLCATargetRow r

// Builds the mask by setting one bit per listed version: {3, 4} gives 8 + 16 = 24. The shift and
// the OR work on unsigned int, hence the cast back to eight bits. Versions 0 to 7 use up the whole
// type, so a version 8 would need a wider TVersionSet, otherwise its bit is lost in the cast.
constexpr TVersionSet versions(std::initializer_list<int> vs) {
  TVersionSet s = 0;
  for (int v : vs) s = static_cast<TVersionSet>(s | (1u << v));
  return s;
}

// Same scheme with the enum value as bit number: trSmall4 is 1 and trCat4 is 7, so the pair gives
// 2 + 128 = 130. The sixteen rows fill all sixteen bits, and reordering TLCATargetRow moves the
// bits and the array indexes together.
constexpr TRowSet rows(std::initializer_list<TLCATargetRow> rs) {
  TRowSet s = 0;
  for (TLCATargetRow r : rs) s = static_cast<TRowSet>(s | (1u << r));
  return s;
}

// Version 0 passes this check although it has no values: no line names it, so its cells keep their
// initial zeros.
constexpr bool validVersion(int v) {
  return v >= 0 && v < LCALimitsVersionCount;
}

// An upper bound is enough because the enum is stored in an unsigned byte.
// TargetRowOfCategory(13), for instance, gives 3 + 13 = 16 and is refused.
constexpr bool validRow(TLCATargetRow r) {
  return static_cast<int>(r) < LCATargetRowCount;
}

struct TPair {
  double l1, l2;
};

// ---------------------------------------------------------------------------------------------------------
// New buildings

// NRE L1 / L2, versions 1 to 7.
struct TNewNreLine {
  // A line covers a single row here, and v[0] belongs to version 1, so every access has to
  // subtract one from the version.
  TLCATargetRow row;
  TPair v[7];
};
// The unit changes between versions 5 and 6: the version 6 figures are those of version 5 divided
// by 3.6 and rounded, for example 140 to 38.9 and 145 to 40.3. Version 7 has figures of its own.
// trCat10 and trCat12 have no line and therefore read as zeros; a {0, 0} pair likewise means no
// target for that version.
constexpr TNewNreLine kNewNre[] = {
    // row        version 1   2          3          4           5           6             7
    {trMuseum, {{0, 0}, {0, 0}, {0, 0}, {140, 180}, {140, 180}, {38.9, 50}, {39, 50}}},
    {trSmall4, {{90, 130}, {90, 130}, {90, 130}, {100, 145}, {100, 145}, {27.8, 40.3}, {28, 40}}},
    {trSmall12, {{90, 130}, {90, 130}, {100, 145}, {100, 145}, {100, 145}, {27.8, 40.3}, {28, 37}}},
    {trCat0, {{30, 50}, {30, 50}, {30, 50}, {30, 50}, {30, 50}, {8.3, 13.9}, {8.3, 13.3}}},
    {trCat1, {{90, 130}, {90, 130}, {90, 130}, {90, 130}, {90, 130}, {25, 36.1}, {28, 35}}},
    {trCat2, {{90, 130}, {90, 130}, {90, 130}, {90, 130}, {90, 130}, {25, 36.1}, {28, 35}}},
    {trCat3, {{110, 150}, {110, 150}, {110, 150}, {110, 150}, {110, 150}, {30.6, 41.7}, {28, 39}}},
    {trCat4, {{90, 130}, {90, 130}, {90, 130}, {90, 130}, {90, 130}, {25, 36.1}, {28, 39}}},
    {trCat5, {{0, 0}, {0, 0}, {170, 210}, {170, 210}, {170, 210}, {47.2, 58.3}, {39, 57}}},
    {trCat6, {{0, 0}, {0, 0}, {0, 0}, {120, 160}, {120, 160}, {33.3, 44.4}, {28, 44}}},
    {trCat7, {{0, 0}, {0, 0}, {0, 0}, {140, 180}, {140, 180}, {38.9, 50}, {0, 0}}},
    {trCat8, {{0, 0}, {0, 0}, {0, 0}, {160, 200}, {160, 200}, {44.4, 55.6}, {39, 56}}},
    {trCat9, {{0, 0}, {0, 0}, {0, 0}, {140, 180}, {140, 180}, {38.9, 50}, {39, 50}}},
    {trCat11, {{0, 0}, {0, 0}, {140, 180}, {140, 180}, {140, 180}, {38.9, 50}, {39, 50}}},
};

// GWP L1 / L2, in the columns version 1, 2, 3 and 4, 5, 6, 7.
constexpr int kNewGwpColumn[LCALimitsVersionCount] = {-1, 0, 1, 2, 2, 3, 4, 5};
// The index into c is a column, not a version: it must go through kNewGwpColumn, where versions 3
// and 4 share column 2 and later versions sit two places below their number. The -1 of version 0
// is no valid index, so loops over this table start at version 1.
struct TNewGwpLine {
  TRowSet rows;
  TPair c[6];
};
// The shared column of versions 3 and 4 is zero in every line, so new buildings have NRE targets
// but no GWP targets in those two versions.
constexpr TNewGwpLine kNewGwp[] = {
    // rows                      version 1      2           3, 4    5           6          7
    {rows({trMuseum}), {{0, 0}, {0, 0}, {0, 0}, {12, 18}, {11, 14}, {11, 14}}},
    {rows({trSmall4}), {{7, 11}, {7, 11}, {0, 0}, {9, 14.5}, {8, 11.5}, {8, 11.5}}},
    {rows({trSmall12}), {{6.6, 10.4}, {6.6, 10.4}, {0, 0}, {9, 14.5}, {8, 10.5}, {8, 10.5}}},
    {rows({trCat0}), {{2.3, 3.9}, {2.3, 3.9}, {0, 0}, {3, 5}, {2.8, 4.7}, {2.8, 4.5}}},
    {rows({trCat1, trCat2}), {{6.6, 10.4}, {6.6, 10.4}, {0, 0}, {9, 13}, {8, 10}, {8, 10}}},
    {rows({trCat3}), {{8.2, 11.8}, {8.2, 11.8}, {0, 0}, {9, 15}, {8, 11}, {8, 11}}},
    {rows({trCat4}), {{7, 11}, {7, 11}, {0, 0}, {9, 13}, {8, 11}, {8, 11}}},
    {rows({trCat5}), {{0, 0}, {0, 0}, {0, 0}, {9, 21}, {11, 16}, {11, 16}}},
    {rows({trCat6}), {{0, 0}, {0, 0}, {0, 0}, {9, 16}, {8, 13}, {8, 13}}},
    {rows({trCat7}), {{0, 0}, {0, 0}, {0, 0}, {12, 18}, {11, 14}, {0, 0}}},
    {rows({trCat8}), {{0, 0}, {0, 0}, {0, 0}, {12, 20}, {11, 16}, {11, 16}}},
    {rows({trCat9, trCat11}), {{0, 0}, {0, 0}, {0, 0}, {12, 18}, {11, 14}, {11, 14}}},
};

// Minergie value, version 7 only.
struct TMinergieLine {
  TLCATargetRow row;
  double value;
};
constexpr int kMinergieVersion = 7;
constexpr TMinergieLine kNewMinergie[] = {
    {trMuseum, 13.6}, {trSmall4, 12.4}, {trSmall12, 13.6}, {trCat0, 5.5},   {trCat1, 12.4},
    {trCat2, 12.4},   {trCat3, 13.6},   {trCat4, 12.4},    {trCat5, 19.9},  {trCat6, 16.1},
    {trCat7, 17.4},   {trCat8, 19.9},   {trCat9, 17.4},    {trCat11, 17.4},
};

// ---------------------------------------------------------------------------------------------------------
// Solar collectors, photovoltaics (per m²) and borehole heat exchangers (once): NRE / GWP / Minergie

struct TAreaBonusLine {
  // The look-ups return the first line whose set contains the version, so the sets of different
  // lines must not overlap. At present each version from 1 to 7 appears in exactly one line.
  TVersionSet versions;
  TLCABonusTarget solar, pv;
};
// The three numbers of a bonus are NRE, GWP and Minergie in that order. A zero in the second place
// means that the version grants no GWP bonus, as in versions 1, 3 and 4; the third is filled in
// version 7 only.
constexpr TAreaBonusLine kAreaBonus[] = {
    // versions        solar collectors        photovoltaics
    {versions({1}), {178, 0, 0}, {141, 0, 0}},        {versions({2}), {178, 11.439, 0}, {132.857, 9.667, 0}},
    {versions({3, 4}), {177, 0, 0}, {126, 0, 0}},     {versions({5}), {83.4, 5.2, 0}, {159.6, 12.5, 0}},
    {versions({6}), {23.2, 5.2, 0}, {47.2, 13.3, 0}}, {versions({7}), {22.2, 5.6, 5.6}, {25.5, 7.1, 7.1}},
};

struct TBheLine {
  TVersionSet versions;
  TLCABonusTarget newK0, newK1, renovK0, renovK1;
};
// Versions 3 to 6 grant less for k = 1 than for k = 0, in version 6 for instance 0.84 instead of
// 1.4 NRE. Version 7 holds the same value in all four columns, so there neither k nor the choice
// between new and renovation changes the result.
constexpr TBheLine kBheBonus[] = {
    // versions       new, k = 0            new, k = 1           renovation, k = 0     renovation, k = 1
    {versions({1}), {7, 0, 0}, {7, 0, 0}, {6.856, 0, 0}, {7, 0, 0}},
    {versions({2}), {11.732, 0.675, 0}, {7.867, 0.455, 0}, {6.856, 0.38, 0}, {4.114, 0.228, 0}},
    {versions({3, 4}), {5, 0, 0}, {3, 0, 0}, {5, 0, 0}, {3, 0, 0}},
    {versions({5}), {5, 0.5, 0}, {3, 0.3, 0}, {5, 0.5, 0}, {3, 0.3, 0}},
    {versions({6}), {1.4, 0.3, 0}, {0.84, 0.18, 0}, {1.4, 0.3, 0}, {0.84, 0.18, 0}},
    {versions({7}), {1.4, 0.3, 0.3}, {1.4, 0.3, 0.3}, {1.4, 0.3, 0.3}, {1.4, 0.3, 0.3}},
};

// ---------------------------------------------------------------------------------------------------------
// Renovation

// Walls, roofs, floors, windows and doors, internal.
constexpr double kRenovGroupFactors[LCARenovGroupCount] = {1.2, 1.2, 1.2, 1.2, 1};

// Renovated element groups: NRE L1 / L2 and GWP L1 / L2 of the five groups.
struct TRenovLine {
  TVersionSet versions;
  TRowSet rows;
  // The position in both arrays is the group number passed to RenovationTargets, in the order of
  // kRenovGroupFactors. A line that gives {} for gwp gets zeros for all five groups.
  TPair nre[LCARenovGroupCount], gwp[LCARenovGroupCount];
};
// The housing, admin and other sets share no row, so lines for the same version that use different
// sets cannot overwrite each other's cells.
constexpr TRowSet kHousingRows = rows({trSmall4, trSmall12, trCat1, trCat2, trCat4});
constexpr TRowSet kAdminRows = rows({trCat3, trCat5, trCat11});
constexpr TRowSet kOtherRows = rows({trCat6, trCat7, trCat8, trCat9});
// The GWP figures are stored, not computed, so a changed NRE figure needs its GWP counterpart
// changed by hand. In versions 1 and 2 they equal 0.05 times the NRE value (45 gives 2.25), in
// version 5 0.07 times (45 gives 3.15); versions 6 and 7 follow no single ratio. Version 3 has no
// line for the other rows, and trMuseum, trCat0, trCat10 and trCat12 have none in any version.
constexpr TRenovLine kRenovation[] = {
    {versions({1, 2}),
     rows({trSmall4, trSmall12, trCat1, trCat2, trCat3, trCat4}),
     {{10, 20}, {15, 25}, {15, 25}, {45, 65}, {5, 10}},
     {{0.5, 1}, {0.75, 1.25}, {0.75, 1.25}, {2.25, 3.25}, {0.25, 0.5}}},
    {versions({3, 4}), kHousingRows, {{10, 20}, {15, 25}, {15, 25}, {45, 65}, {5, 10}}, {}},
    {versions({3, 4}), kAdminRows, {{15, 25}, {20, 30}, {15, 25}, {45, 65}, {5, 10}}, {}},
    {versions({4}), kOtherRows, {{15, 25}, {20, 30}, {15, 25}, {45, 65}, {15, 25}}, {}},
    {versions({5}),
     kHousingRows,
     {{10, 20}, {15, 25}, {15, 25}, {45, 65}, {5, 10}},
     {{0.7, 1.4}, {1.05, 1.75}, {1.05, 1.75}, {3.15, 4.55}, {0.35, 0.7}}},
    {versions({5}),
     kAdminRows,
     {{15, 25}, {20, 30}, {15, 25}, {45, 65}, {5, 10}},
     {{1.05, 1.75}, {1.4, 2.1}, {1.05, 1.75}, {3.15, 4.55}, {0.35, 0.7}}},
    {versions({5}),
     kOtherRows,
     {{15, 25}, {20, 30}, {15, 25}, {45, 65}, {15, 25}},
     {{1.05, 1.75}, {1.4, 2.1}, {1.05, 1.75}, {3.15, 4.55}, {1.05, 1.75}}},
    {versions({6, 7}),
     kHousingRows,
     {{2.8, 5.6}, {4.2, 6.9}, {4.2, 6.9}, {12.5, 18.1}, {1.4, 2.8}},
     {{0.78, 1.57}, {1.18, 1.93}, {1.43, 2.35}, {3, 4.34}, {0.39, 0.78}}},
    {versions({6, 7}),
     kAdminRows,
     {{4.2, 6.9}, {5.6, 8.3}, {4.2, 6.9}, {12.5, 18.1}, {1.4, 2.8}},
     {{1.18, 1.93}, {1.57, 2.32}, {1.43, 2.35}, {3, 4.34}, {0.39, 0.78}}},
    {versions({6, 7}),
     kOtherRows,
     {{4.2, 6.9}, {5.6, 8.3}, {4.2, 6.9}, {12.5, 18.1}, {4.2, 6.9}},
     {{1.18, 1.93}, {1.57, 2.32}, {1.43, 2.35}, {3, 4.34}, {1.18, 1.93}}},
};

// Renovated technical systems without Minergie-P (pFlag 0): NRE and GWP of the eight groups. The GWP
// values hold only in gwpVersions (a subset of versions); in the other versions of the line they are 0.
struct TTechLine {
  // The two version sets let one line serve versions that share NRE values but differ in having
  // GWP. With versions {3, 4, 5} and gwpVersions {5}, version 4 takes the NRE array and zeros for
  // GWP, while version 5 takes both.
  TVersionSet versions;
  TRowSet rows;
  double nre[LCATechGroupCount];
  TVersionSet gwpVersions;
  double gwp[LCATechGroupCount];
};
// For a given version a row appears in one line at most; a second line would silently replace the
// first, because the expansion assigns whole cells. The grouping of rows changes between versions:
// trSmall4 and trCat4 share a line in version 3 but have separate ones from version 4 on.
constexpr TTechLine kTechRenov[] = {
    {versions({1}), rows({trSmall4, trCat3, trCat4}), {0.9, 0, 4, 5.3, 8.4, 8.4, 3.4, 0}, 0, {}},
    {versions({1}), rows({trSmall12, trCat1, trCat2}), {0.9, 0, 4, 7.7, 8.4, 7.1, 2, 1.9}, 0, {}},
    {versions({2}),
     rows({trSmall4, trCat4}),
     {0.878, 0, 3.998, 6, 6.644, 8.44, 5.98, 0},
     versions({2}),
     {0.054, 0, 0.241, 0.41, 0.423, 0.516, 0.461, 0}},
    {versions({2}),
     rows({trSmall12, trCat1, trCat2}),
     {0.878, 0, 3.998, 4.667, 6.633, 7.099, 1.971, 1.918},
     versions({2}),
     {0.054, 0, 0.241, 0.297, 0.423, 0.442, 0.152, 0.12}},
    {versions({2}),
     rows({trCat3}),
     {0.878, 0, 3.998, 2.533, 16.7, 8.44, 5.98, 0},
     versions({2}),
     {0.054, 0, 0.241, 0.157, 1.043, 0.516, 0.461, 0}},
    {versions({3}), rows({trSmall4, trCat4}), {0.8, 4.1, 2.9, 5.6, 6.7, 13.9, 0, 0}, 0, {}},
    {versions({3, 4, 5}),
     rows({trSmall12, trCat1, trCat2}),
     {0.8, 4.1, 2.9, 5.8, 6.7, 6.5, 0, 0},
     versions({5}),
     {0.056, 0.287, 0.203, 0.406, 0.469, 0.455, 0, 0}},
    {versions({3}), rows({trCat3}), {0.8, 4.1, 2.9, 2.4, 13.9, 13.9, 0, 0}, 0, {}},
    {versions({3, 4, 5}),
     rows({trCat5, trCat11}),
     {0.8, 4.1, 2.9, 5.6, 10.3, 23.4, 0, 0},
     versions({5}),
     {0.056, 0.287, 0.203, 0.392, 0.721, 1.638, 0, 0}},
    {versions({4, 5}),
     rows({trSmall4}),
     {0.8, 4.1, 2.9, 5.6, 6.7, 10.4, 0, 0},
     versions({5}),
     {0.056, 0.287, 0.203, 0.392, 0.469, 0.728, 0, 0}},
    {versions({4, 5}),
     rows({trCat3, trCat7}),
     {0.8, 4.1, 2.9, 2.4, 13.9, 13.9, 0, 0},
     versions({5}),
     {0.056, 0.287, 0.203, 0.168, 0.973, 0.973, 0, 0}},
    {versions({4, 5}),
     rows({trCat4}),
     {0.8, 4.1, 2.9, 5.6, 6.7, 13.9, 0, 0},
     versions({5}),
     {0.056, 0.287, 0.203, 0.392, 0.469, 0.973, 0, 0}},
    {versions({4, 5}),
     rows({trCat6}),
     {0.8, 4.1, 2.9, 2.4, 13.9, 31, 0, 0},
     versions({5}),
     {0.056, 0.287, 0.203, 0.168, 0.973, 2.17, 0, 0}},
    {versions({4, 5}),
     rows({trCat8}),
     {0.8, 4.1, 2.9, 5.6, 13.9, 18.7, 0, 0},
     versions({5}),
     {0.056, 0.287, 0.203, 0.392, 0.973, 1.309, 0, 0}},
    {versions({4, 5}),
     rows({trCat9}),
     {0.8, 4.1, 2.9, 5.6, 13.9, 23.4, 0, 0},
     versions({5}),
     {0.056, 0.287, 0.203, 0.392, 0.973, 1.638, 0, 0}},
    {versions({6, 7}),
     rows({trSmall4}),
     {0.2, 1.1, 0.8, 1.6, 1.9, 2.9, 0, 0},
     versions({6, 7}),
     {0.04, 0.25, 0.18, 0.38, 0.42, 0.67, 0, 0}},
    {versions({6, 7}),
     rows({trSmall12, trCat1, trCat2}),
     {0.2, 1.1, 0.8, 1.6, 1.9, 1.8, 0, 0},
     versions({6, 7}),
     {0.04, 0.25, 0.18, 0.38, 0.42, 0.41, 0, 0}},
    {versions({6, 7}),
     rows({trCat3, trCat7}),
     {0.2, 1.1, 0.8, 0.7, 3.9, 3.9, 0, 0},
     versions({6, 7}),
     {0.04, 0.25, 0.18, 0.17, 0.86, 0.9, 0, 0}},
    {versions({6, 7}),
     rows({trCat4}),
     {0.2, 1.1, 0.8, 1.6, 1.9, 3.9, 0, 0},
     versions({6, 7}),
     {0.04, 0.25, 0.18, 0.38, 0.42, 0.9, 0, 0}},
    {versions({6, 7}),
     rows({trCat5, trCat11}),
     {0.2, 1.1, 0.8, 1.6, 2.9, 6.5, 0, 0},
     versions({6, 7}),
     {0.04, 0.25, 0.18, 0.38, 0.64, 1.5, 0, 0}},
    {versions({6, 7}),
     rows({trCat6}),
     {0.2, 1.1, 0.8, 0.7, 3.9, 8.6, 0, 0},
     versions({6, 7}),
     {0.04, 0.25, 0.18, 0.17, 0.86, 1.98, 0, 0}},
    {versions({6, 7}),
     rows({trCat8}),
     {0.2, 1.1, 0.8, 1.6, 3.9, 5.2, 0, 0},
     versions({6, 7}),
     {0.04, 0.25, 0.18, 0.38, 0.86, 1.2, 0, 0}},
    {versions({6, 7}),
     rows({trCat9}),
     {0.2, 1.1, 0.8, 1.6, 3.9, 6.5, 0, 0},
     versions({6, 7}),
     {0.04, 0.25, 0.18, 0.38, 0.86, 1.5, 0, 0}},
};

// Where Minergie-P (pFlag 1) differs from pFlag 0: one value of one group, in every row that the pFlag 0
// table lists for the version.
struct TTechPOverride {
  TVersionSet versions;
  bool gwp;  // false: the NRE value
  int group;
  double value;
};
// In version 2 the flag lowers heat production from 0.878 to 0.527 and heat emission from 3.998 to
// 3.226, with matching GWP entries. Versions 1 and 7 have no entry, so there the flag makes no
// difference.
constexpr TTechPOverride kTechRenovP[] = {
    {versions({2}), false, 0, 0.527}, {versions({2}), false, 2, 3.226},     {versions({2}), true, 0, 0.032},
    {versions({2}), true, 2, 0.195},  {versions({3, 4, 5}), false, 0, 0.5}, {versions({6}), false, 0, 0.12},
};

// ---------------------------------------------------------------------------------------------------------
// SIA 2040, by table t and class: NRE construction new / renovated, NRE operation new / renovated, GWP
// likewise, then the further NRE and GWP pairs of the 2011 table.

constexpr TLCASia2040Target kSia2040[2][LCASia2040ClassCount] = {
    {
        {},
        {110, 60, 200, 250, 8.5, 5, 2.5, 5, 130, 130, 5.5, 5.5},
        {110, 60, 200, 250, 8.5, 5, 2.5, 5, 130, 130, 5.5, 5.5},
        {130, 80, 300, 350, 10, 6, 4, 7, 230, 230, 11.5, 11.5},
        {110, 60, 180, 230, 9, 5.5, 2.5, 5, 60, 60, 3, 3},
        {},
        {},
        {},
    },
    {
        {},
        {30, 20, 60, 70, 9, 5, 3, 5},
        {30, 20, 90, 100, 9, 5, 6, 8},
        {40, 20, 80, 100, 9, 6, 4, 6},
        {30, 20, 50, 60, 9, 6, 2, 4},
        {40, 20, 130, 150, 9, 6, 6, 7},
        {40, 20, 520, 540, 9, 5, 29, 31},
        {40, 20, 200, 220, 9, 5, 10, 12},
    },
};

// ---------------------------------------------------------------------------------------------------------
// The expanded tables

template <typename T>
using TByVersionRow = std::array<std::array<T, LCATargetRowCount>, LCALimitsVersionCount>;

// The lambda runs on the first call and its result stays in the function-local static. Since the
// source lines are compile-time constants, the table can also be requested while other static
// objects are still being initialised.
const TByVersionRow<TLCANewBuildingTarget>& newBuildingTable() {
  static const auto table = [] {
    // The braces set every cell to zero, which is what makes rows and versions without a line read
    // as no target.
    TByVersionRow<TLCANewBuildingTarget> t{};
    for (const TNewNreLine& line : kNewNre)
      for (int v = 1; v < LCALimitsVersionCount; ++v) {
        // Version v sits at position v - 1: version 6 of trMuseum reads v[5], which is 38.9 and
        // 50.
        t[v][line.row].nreL1 = line.v[v - 1].l1;
        t[v][line.row].nreL2 = line.v[v - 1].l2;
      }
    for (const TNewGwpLine& line : kNewGwp)
      for (int v = 1; v < LCALimitsVersionCount; ++v)
        for (int r = 0; r < LCATargetRowCount; ++r)
          if (line.rows & (1u << r)) {
            // Versions 3 and 4 both read column 2, and version 7 reads column 5. Only the GWP
            // fields are written, so the NRE values of the first pass stay in place.
            t[v][r].gwpL1 = line.c[kNewGwpColumn[v]].l1;
            t[v][r].gwpL2 = line.c[kNewGwpColumn[v]].l2;
          }
    for (const TMinergieLine& line : kNewMinergie) t[kMinergieVersion][line.row].minergie = line.value;
    return t;
  }();
  return table;
}

using TRenovCell = std::array<TLCARenovationTarget, LCARenovGroupCount>;

// Goes through line, version, row and group, and writes the NRE and GWP pairs of a group as one
// cell. For version 5 and trCat3, group 0 becomes 15, 25, 1.05 and 1.75.
const TByVersionRow<TRenovCell>& renovationTable() {
  static const auto table = [] {
    TByVersionRow<TRenovCell> t{};
    for (const TRenovLine& line : kRenovation)
      for (int v = 0; v < LCALimitsVersionCount; ++v) {
        if (!(line.versions & (1u << v))) continue;
        for (int r = 0; r < LCATargetRowCount; ++r) {
          if (!(line.rows & (1u << r))) continue;
          for (int g = 0; g < LCARenovGroupCount; ++g)
            t[v][r][g] = {line.nre[g].l1, line.nre[g].l2, line.gwp[g].l1, line.gwp[g].l2};
        }
      }
    return t;
  }();
  return table;
}

// [pFlag][version][row]
const std::array<TByVersionRow<TLCATechRenovTarget>, 2>& techRenovTable() {
  static const auto table = [] {
    std::array<TByVersionRow<TLCATechRenovTarget>, 2> t{};
    // Remembers for each version which rows received values, so that the Minergie-P pass can tell
    // a listed row from one that is merely zero.
    std::array<TRowSet, LCALimitsVersionCount> listed{};
    for (const TTechLine& line : kTechRenov)
      for (int v = 0; v < LCALimitsVersionCount; ++v) {
        if (!(line.versions & (1u << v))) continue;
        listed[v] = static_cast<TRowSet>(listed[v] | line.rows);
        for (int r = 0; r < LCATargetRowCount; ++r) {
          if (!(line.rows & (1u << r))) continue;
          TLCATechRenovTarget& cell = t[0][v][r];
          for (int g = 0; g < LCATechGroupCount; ++g) {
            cell.nre[g] = line.nre[g];
            // The test is made per version, not per line, as a line may cover versions with and
            // without GWP values.
            cell.gwp[g] = (line.gwpVersions & (1u << v)) ? line.gwp[g] : 0;
          }
        }
      }
    // The copy has to come after the pFlag 0 table is complete and before the overrides: the
    // flagged table then holds every unchanged value and differs only where an override says so.
    t[1] = t[0];
    for (const TTechPOverride& o : kTechRenovP)
      for (int v = 0; v < LCALimitsVersionCount; ++v) {
        if (!(o.versions & (1u << v))) continue;
        // Without the test on listed, rows that have no targets in this version would receive a
        // single non-zero group. In version 3, trCat1 changes from 0.8 to 0.5 in group 0, while
        // trCat6 is not listed and stays zero.
        for (int r = 0; r < LCATargetRowCount; ++r)
          if (listed[v] & (1u << r)) (o.gwp ? t[1][v][r].gwp : t[1][v][r].nre)[o.group] = o.value;
      }
    return t;
  }();
  return table;
}

}  // namespace

// Returns a copy of the cell, so the caller may alter it without touching the table. The check
// comes first because the arrays are indexed without bounds checks.
TLCANewBuildingTarget NewBuildingTargets(int version, TLCATargetRow row) {
  if (!validVersion(version) || !validRow(row)) return {};
  return newBuildingTable()[version][row];
}

// The version is validated before the shift, since shifting by a negative or too large count is
// undefined. Version 0 passes the check but matches no line and falls through to the zeros.
TLCABonusTarget SolarTargets(int version) {
  for (const TAreaBonusLine& line : kAreaBonus)
    if (validVersion(version) && (line.versions & (1u << version))) return line.solar;
  return {};
}

TLCABonusTarget PVTargets(int version) {
  for (const TAreaBonusLine& line : kAreaBonus)
    if (validVersion(version) && (line.versions & (1u << version))) return line.pv;
  return {};
}

// Any k other than 1 is treated as 0. For version 6, k = 1 gives 0.84 and 0.18, and every other k
// gives 1.4 and 0.3.
TLCABonusTarget BHEBonusNew(int version, int k) {
  for (const TBheLine& line : kBheBonus)
    if (validVersion(version) && (line.versions & (1u << version))) return k == 1 ? line.newK1 : line.newK0;
  return {};
}

TLCABonusTarget BHEBonusRenov(int version, int k) {
  for (const TBheLine& line : kBheBonus)
    if (validVersion(version) && (line.versions & (1u << version)))
      return k == 1 ? line.renovK1 : line.renovK0;
  return {};
}

// An unknown group yields 1 rather than 0, so a rate multiplied by this factor is left unchanged.
// The factors do not depend on the version and are not included in the rates of RenovationTargets.
double RenovGroupFactors(int group) {
  return group >= 0 && group < LCARenovGroupCount ? kRenovGroupFactors[group] : 1;
}

// The group is checked here as well because it is the innermost array index. Unlike
// RenovGroupFactors, an invalid group gives zeros.
TLCARenovationTarget RenovationTargets(int version, TLCATargetRow row, int group) {
  if (!validVersion(version) || !validRow(row) || group < 0 || group >= LCARenovGroupCount) return {};
  return renovationTable()[version][row][group];
}

// The flag selects one of two complete tables, so no override has to be applied at look-up time.
// The result carries all eight groups of the row at once.
TLCATechRenovTarget TechRenovTargets(int version, bool pFlag, TLCATargetRow row) {
  if (!validVersion(version) || !validRow(row)) return {};
  return techRenovTable()[pFlag ? 1 : 0][version][row];
}

// The arguments are a table and a class, not a limits version and a row. A valid class can still
// be empty: classes 5 to 7 hold values in table 1 but read as zeros in table 0, and class 0 is
// zero in both.
TLCASia2040Target Sia2040Targets(int t, int cls) {
  if (t < 0 || t > 1 || cls < 0 || cls >= LCASia2040ClassCount) return {};
  return kSia2040[t][cls];
}
