// The LCA views of the tree's nodes without widgets: their divisors, the comparison tables of the elements
// folder, the energy status, the construction picture's side labels and the delayed report refresh.
#include <gtest/gtest.h>

#include <QTimer>
#include <QUuid>

#include <map>

#include "uItemReportDelay.h"
#include "uLCAArith.h"
#include "uLCAUtilsFormat.h"
#include "uMemTable.h"
#include "uNodeLCAState.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"

namespace {

TEST(NodeLCADivisor, ElementAreaWinsAndEveryFactorIsAtLeastOne) {
  struct Case {
    TElementUnitSwitches s;
    bool bld;
    double area, sRef;
    int bls;
    double divisor;
    bool chartPerM2;
  } cases[] = {
      {{false, false, false}, true, 12, 200, 60, 1, false},
      {{true, false, false}, true, 12, 200, 60, 12, true},
      {{true, true, false}, true, 12, 200, 60, 12, true},    // the element's area wins
      {{false, true, false}, true, 12, 200, 60, 200, true},  // reference area in whole-building mode
      {{false, true, false}, false, 12, 200, 60, 1, false},  // … and only there
      {{true, false, true}, true, 0.25, 200, 60, 60, true},  // a small element divides by 1 m²
      {{false, false, true}, true, 12, 200, 0, 1, false},    // no study period: 1 year
      {{false, true, true}, true, 12, 0.5, 50, 50, true},    // reference area under 1 m²
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ElementLCADivisor(c.s, c.bld, c.area, c.sRef, c.bls), c.divisor)
        << c.s.byM2Element << c.s.byM2SRE << c.s.byYear << c.bld << " area " << c.area;
    EXPECT_EQ(ElementUnits(c.s, c.bld).byM2, c.chartPerM2);
  }
}

TLCAImpacts imp(double a, double b, double c, double d) {
  TLCAImpacts r;
  r[1] = a, r[2] = b, r[3] = c, r[4] = d;
  return r;
}

TLCAMaterial material(const QString& id, const QUuid& guid, double mass, double total) {
  TLCAMaterial m;
  m.id = id;
  m.input.name = "mat " + id;
  m.input.guid = guid;
  m.info.massStart = mass;
  m.output.impTotal = imp(total, 2 * total, 0, 0);
  return m;
}

TLCAElement element(const QString& id, TLCAElementType type, int zone, double area) {
  TLCAElement e;
  e.id = id;
  e.input.name = "el " + id;
  e.input.typ = type;
  e.input.parentZoneCateg = zone;
  e.input.area = area;
  e.input.nb = 1;
  e.output.impManufacturing = imp(6, 1, 0, 0);
  e.output.impTransport = imp(2, 1, 0, 0);
  e.output.impReplacement = imp(3, 1, 0, 0);
  e.output.impElimination = imp(1, 1, 0, 0);
  e.output.impTotal = imp(12, 4, 0, 0);
  return e;
}

// Two walls sharing one material data set, an internal wall and a wall of an unheated zone.
TLCABuilding building() {
  const QUuid concrete = QUuid::createUuid(), wool = QUuid::createUuid();
  TLCABuilding b;
  TLCAElement w1 = element("w1", LCAWall, 1, 0.3);
  w1.sections = {TLCASection{}};
  w1.sections[0].materials = {material("m1", concrete, 100.004, 10), material("m2", wool, 5, 1)};
  TLCAElement w2 = element("w2", LCARoof, 1, 40);
  w2.sections = {TLCASection{}, TLCASection{}};
  w2.sections[1].materials = {material("m3", concrete, 50.006, 20)};
  b.elements = {w1, w2, element("int", LCAIntWall, 1, 10), element("cold", LCAWall, 0, 10)};
  return b;
}

QStringList column(TMemTable& t, const QString& field) {
  QStringList l;
  for (int r = 0; r < t.recordCount(); ++r) l << t.valueAt(r, t.fieldIndex(field)).toString();
  return l;
}

TEST(ElementsFolderTables, ElementsListedByModeAndQuickCalculation) {
  const TLCABuilding b = building();
  struct Case {
    bool isLCA, quick;
    QStringList ids;
  } cases[] = {{true, false, {"w1", "w2", "int", "cold"}},
               {false, false, {"w1", "w2", "cold"}},
               {true, true, {"w1", "w2"}}};
  for (const Case& c : cases) {
    TMemTable t;
    CreateElementsTableFields(t);
    FillElementsTable(t, b, c.isLCA, c.quick, 1, DefaultLCAPrefs(), {});
    EXPECT_EQ(column(t, "orma_id"), c.ids) << c.isLCA << c.quick;
  }
}

TEST(ElementsFolderTables, RowsDivideEveryPhaseAlikeKeepSmallAreasAndTicks) {
  const TLCABuilding b = building();
  TMemTable t;
  CreateElementsTableFields(t);
  FillElementsTable(t, b, true, false, 4, DefaultLCAPrefs(), [](const QString& id) {
    return id == "w1" ? TElementPhysics{0.25, 0.1, 50} : TElementPhysics{};
  });
  ASSERT_TRUE(t.locate("orma_id", "w1"));
  EXPECT_DOUBLE_EQ(t.value("factor").toDouble(), 0.3);  // not rounded to 0
  EXPECT_DOUBLE_EQ(t.value("valU").toDouble(), 0.25);
  EXPECT_DOUBLE_EQ(t.value("num_imp1").toDouble(), 3);
  const double phases = t.value("manuf1").toDouble() + t.value("trans1").toDouble() +
                        t.value("rempl1").toDouble() + t.value("elim1").toDouble();
  EXPECT_DOUBLE_EQ(phases, t.value("num_imp1").toDouble());
  // The user unticks w2; a refill keeps that and ticks a new element.
  ASSERT_TRUE(t.locate("orma_id", "w2"));
  t.edit();
  t.setValue("checked", false);
  t.post();
  TLCABuilding more = b;
  more.elements << element("new", LCAFloor, 2, 5);
  FillElementsTable(t, more, true, false, 1, DefaultLCAPrefs(), {});
  EXPECT_EQ(column(t, "checked"), (QStringList{"true", "false", "true", "true", "true"}));
}

TEST(ElementsFolderTables, SameDataSetTwiceGivesTwoRowsAndOneGroupedRowWithSums) {
  const TLCABuilding b = building();
  TMemTable mats, grouped;
  CreateMaterialsTableFields(mats);
  CreateMaterialsTableFields(grouped);
  FillMaterialsTables(mats, grouped, b, true, false, 2, DefaultLCAPrefs(), true);
  EXPECT_EQ(column(mats, "orma_id"), (QStringList{"m1", "m2", "m3"}));
  EXPECT_EQ(column(mats, "sectionID"), (QStringList{"1", "1", "2"}));
  ASSERT_EQ(grouped.recordCount(), 2);
  ASSERT_TRUE(
      grouped.locate("uqid", b.elements[0].sections[0].materials[0].input.guid.toString(QUuid::WithBraces)));
  EXPECT_DOUBLE_EQ(grouped.value("mass").toDouble(), 100.0 + 50.01);
  EXPECT_DOUBLE_EQ(grouped.value("num_imp1").toDouble(), (10 + 20) / 2.0);
  EXPECT_EQ(grouped.value("element").toString(), "el w2");  // the last occurrence
  // Without refill both are left empty.
  FillMaterialsTables(mats, grouped, b, true, false, 1, DefaultLCAPrefs(), false);
  EXPECT_EQ(mats.recordCount(), 0);
  EXPECT_EQ(grouped.recordCount(), 0);
}

// A view bound to a table measures every row at each reset: a filling resets the tables' views once, after
// its last row, and the rows are there when the views hear of them; naming the columns again with the
// captions they have leaves the views alone, new captions reset them once.
TEST(ElementsFolderTables, ViewsAreResetOnceAFillingOrARenaming) {
  const TLCABuilding b = building();
  TMemTable elems, mats, grouped;
  CreateElementsTableFields(elems);
  CreateMaterialsTableFields(mats);
  CreateMaterialsTableFields(grouped);
  struct Heard {
    int resets = 0;
    int rowsAtLastReset = -1;
  };
  std::map<const TMemTable*, Heard> heard;
  for (TMemTable* t : {&elems, &mats, &grouped}) {
    t->open();
    QObject::connect(t, &TMemTable::tableReset, [t, &heard] {
      ++heard[t].resets;
      heard[t].rowsAtLastReset = t->recordCount();
    });
  }
  const auto resets = [&heard](const TMemTable& t) { return heard[&t].resets; };
  const auto reset = [&heard] { heard.clear(); };

  FillElementsTable(elems, b, true, false, 1, DefaultLCAPrefs(), {});
  EXPECT_EQ(resets(elems), 1);
  EXPECT_EQ(heard[&elems].rowsAtLastReset, elems.recordCount());
  FillMaterialsTables(mats, grouped, b, true, false, 1, DefaultLCAPrefs(), true);
  EXPECT_EQ(resets(mats), 1);
  EXPECT_EQ(resets(grouped), 1);
  EXPECT_EQ(heard[&mats].rowsAtLastReset, 3);
  EXPECT_EQ(heard[&grouped].rowsAtLastReset, 2);
  // Emptied without refill: one reset, no rows.
  reset();
  FillMaterialsTables(mats, grouped, b, true, false, 1, DefaultLCAPrefs(), false);
  EXPECT_EQ(resets(mats), 1);
  EXPECT_EQ(heard[&mats].rowsAtLastReset, 0);

  const struct {
    QList<QPair<QString, QString>> captions;
    int resets;
  } steps[] = {
      {{{"name", "Nom"}, {"mass", "Masse [kg]"}, {"imp1", "NRE"}}, 1},  // new captions
      {{{"name", "Nom"}, {"mass", "Masse [kg]"}, {"imp1", "NRE"}}, 0},  // the same again
      {{{"name", "Nom"}, {"mass", "Mass [kg]"}, {"imp1", "NRE"}}, 1},   // one changed
  };
  for (const auto& step : steps) {
    reset();
    NameTableColumns(mats, step.captions);
    EXPECT_EQ(resets(mats), step.resets) << step.captions[1].second.toStdString();
    for (const auto& [field, caption] : step.captions)
      EXPECT_EQ(mats.fieldDefs()[size_t(mats.fieldIndex(field))].displayName, caption);
  }
}

TEST(ElementsFolderTables, ShareOfTheSelectionInTheBuildingTotal) {
  EXPECT_EQ(SelectedShareText(imp(25, 0, 0, 0), imp(200, 0, 0, 0), 2, 1), "25%");
  EXPECT_EQ(SelectedShareText(imp(25, 1, 0, 0), imp(200, 0, 0, 0), 1, 2), "0%");  // no building total
  EXPECT_EQ(SelectedShareText(imp(25, 0, 0, 0), imp(200, 0, 0, 0), 1, 5), "");    // no indicator chosen
}

// The footers of the number tables: the totals under the impact columns, in the tables' unit, nothing else.
TEST(ElementsFolderTables, FooterDividesTheTotalsUnderTheImpactColumnsOnly) {
  const QStringList columns{"name", "nb", "IMP1", "imp2", "imp3", "imp4", "imp5"};
  const TLCAImpacts total = imp(1200, 60, 6, 0.6);
  const QStringList perM2 = ImpactFooterTexts(columns, total, 120);
  ASSERT_EQ(perM2.size(), columns.size());
  EXPECT_EQ(perM2.mid(0, 2), QStringList({"", ""}));
  EXPECT_EQ(perM2.last(), "");
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
    EXPECT_EQ(perM2[k + 1], FormatImpactPerUnit(total, k, false, 120)) << k;
    EXPECT_EQ(ImpactFooterTexts(columns, total, 1)[k + 1], FormatImpactPerUnit(total, k, false, 1)) << k;
  }
  EXPECT_EQ(ImpactFooterTexts({"imp1"}, total, 0), QStringList{"-"});
}

TEST(EnergyStatus, CompleteIncompleteOrEmpty) {
  TLCAEnergyVector good, noCover;
  good.input.efficiency = 0.9, good.input.cover = 1;
  noCover.input.efficiency = 0.9;
  struct Case {
    double consumption;
    QList<TLCAEnergyVector> vectors;
    TEnergyStatus status;
  } cases[] = {{100, {good}, TEnergyStatus::complete},
               {100, {good, noCover}, TEnergyStatus::incomplete},
               {0, {good}, TEnergyStatus::incomplete},
               {100, {}, TEnergyStatus::incomplete},
               {0, {}, TEnergyStatus::empty}};
  for (const Case& c : cases) {
    TLCAEnergy e;
    e.consumption = c.consumption;
    e.vectors = c.vectors;
    EXPECT_EQ(EnergyStatusOf(e), c.status) << c.consumption << " " << c.vectors.size();
  }
}

TEST(ConstructionPicture, SideLabelsByEnvelopeAndInternalFlag) {
  struct Case {
    TParentEnveloppeType env;
    bool internal;
    TConstructionSideLabels labels;
  } cases[] = {{evtp_wall, false, {true, false, false}}, {evtp_roof, false, {false, true, true}},
               {evtp_floor, false, {true, true, false}}, {evtp_floor, true, {true, true, true}},
               {evtp_wall, true, {true, false, true}},   {evpt_none, false, {true, false, false}}};
  for (const Case& c : cases) {
    const TConstructionSideLabels l = ConstructionSideLabelsOf(c.env, c.internal);
    EXPECT_EQ(l.interiorTopLeft, c.labels.interiorTopLeft) << int(c.env) << c.internal;
    EXPECT_EQ(l.secondIsBottom, c.labels.secondIsBottom) << int(c.env) << c.internal;
    EXPECT_EQ(l.interiorSecond, c.labels.interiorSecond) << int(c.env) << c.internal;
  }
}

// A timer the test fires by hand; it counts its restarts.
class FakeTimer : public TDelayTimer {
 public:
  void stop() override { active = false; }
  void start() override {
    active = true;
    ++starts;
  }
  bool isActive() const override { return active; }
  bool active = false;
  int starts = 0;
};

struct DelayFixture {
  explicit DelayFixture(int selectedItem) {
    auto t = std::make_unique<FakeTimer>();
    timer = t.get();
    delay = std::make_unique<TItemReportDelay>(
        TItemReportDelay::THooks{[this] { return selected; }, [this] { return filling; },
                                 [this](TOrmaItem* item) { updates << item; }},
        std::move(t));
    selected = item(selectedItem);
  }
  // The n-th construction element of the project (from 1), made when asked for.
  TOrmaItem* item(int n) {
    while (project.ItemsCount() < n) project.AddItem(false);
    return project.Items(n - 1);
  }
  TOrmaProject project;
  TOrmaItem* selected = nullptr;
  bool filling = false;
  QList<TOrmaItem*> updates;
  FakeTimer* timer = nullptr;
  std::unique_ptr<TItemReportDelay> delay;
};

TEST(ItemReportDelay, TenRequestsBuildTheReportOnceForTheLastElement) {
  DelayFixture f(3);
  for (int i = 1; i <= 10; ++i) f.delay->DelayUpdateItemReport(f.item(i % 2 ? 1 : 3));
  EXPECT_EQ(f.timer->starts, 10);  // every request restarts the delay
  EXPECT_TRUE(f.updates.isEmpty());
  f.delay->tmDelayUpdReportTimer();
  EXPECT_EQ(f.updates, QList<TOrmaItem*>{f.item(3)});
  EXPECT_FALSE(f.timer->isActive());
  f.delay->tmDelayUpdReportTimer();  // nothing pending any more
  EXPECT_EQ(f.updates.size(), 1);
}

TEST(ItemReportDelay, ARefreshIsDroppedWhenTheSelectionMovedOrThePagesAreFilled) {
  DelayFixture moved(1);
  moved.delay->DelayUpdateItemReport(moved.item(1));
  moved.selected = moved.item(2);
  moved.delay->tmDelayUpdReportTimer();
  EXPECT_TRUE(moved.updates.isEmpty());

  DelayFixture filling(1);
  filling.delay->DelayUpdateItemReport(filling.item(1));
  filling.filling = true;
  filling.delay->tmDelayUpdReportTimer();
  EXPECT_TRUE(filling.updates.isEmpty());
}

// The user types in an element (a refresh is asked for it), deletes it and makes a new one, which the
// allocator places where the deleted one was, before the delay ends: the new element is another element,
// and the refresh asked for the deleted one is not served to it.
TEST(ItemReportDelay, ARefreshOfADeletedElementIsNotServedToANewOneAtItsAddress) {
  DelayFixture f(1);
  TOrmaItem* typedIn = f.item(1);
  const void* address = typedIn;
  f.delay->DelayUpdateItemReport(typedIn);
  ASSERT_TRUE(f.project.DeleteItem(typedIn, false));
  TOrmaItem* made = nullptr;
  for (int tries = 0; tries < 8 && !made; ++tries)
    if (TOrmaItem* it = f.project.AddItem(false); static_cast<const void*>(it) == address) made = it;
  if (!made) GTEST_SKIP() << "no new element took the deleted one's address (a sanitizer's quarantine)";
  f.selected = made;
  f.delay->tmDelayUpdReportTimer();
  EXPECT_TRUE(f.updates.isEmpty());
}

TEST(ItemReportDelay, TheProgramsTimerWaits350MillisecondsAfterTheLastRequest) {
  DelayFixture f(1);
  TOrmaItem* one = f.item(1);
  TItemReportDelay real(
      {[one] { return one; }, [] { return false; }, [&f](TOrmaItem* i) { f.updates << i; }});
  real.DelayUpdateItemReport(one);
  EXPECT_TRUE(real.timer().isActive());
  auto* timer = real.findChild<QTimer*>("tmDelayUpdReport");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 350);
  EXPECT_TRUE(timer->isSingleShot());
}

}  // namespace
