// The energy pre-dimensioning dialogs on small tables of zone types and rooms: the rooms follow their zone
// type's surface, the room results and the developers' switch, the rooms dialog opened by a click on a zone's
// name, and a stored housing size or device class that no entry carries kept through the rooms dialog.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "FakeTharmelServices.h"
#include "LayoutChecks.h"
#include "uLCAFiles.h"
#include "uMemTable.h"
#include "uMemTableModel.h"
#include "uSimplePageControl.h"
#include "uTranslater.h"
#include "uTranslaterWidgets.h"
#include "ufmPredim.h"

namespace {

// Zone types 1 (housing) and 3 (offices), and three rooms: two of zone 1, one of zone 3.
void fillTables(TMemTable& works, TMemTable& rooms) {
  for (const auto& [id, name] : {std::pair{1, "Habitat collectif"}, std::pair{3, "Administration"}}) {
    works.append();
    works.setValue("id", id);
    works.setValue("name_fr", QString::fromUtf8(name));
    works.setValue("surface", 0.0);
    works.post();
  }
  const struct {
    int id, zone;
    const char* name;
    double area, cooling, lighting;
  } list[] = {{1, 1, "Séjour", 30, 0, 10}, {2, 1, "Chambre", 0, 0, 5}, {3, 3, "Bureau", 20, 4, 20}};
  for (const auto& r : list) {
    rooms.append();
    rooms.setValue("id", r.id);
    rooms.setValue("id_ouvrage", r.zone);
    rooms.setValue("name_fr", QString::fromUtf8(r.name));
    rooms.setValue("area", r.area);
    rooms.setValue("cooling", r.cooling);
    for (int i = 0; i < 3; ++i) rooms.setValue(QStringLiteral("lighting_%1").arg(i), r.lighting);
    rooms.post();
  }
}

double roomValue(const TMemTable& rooms, int id, const char* field) {
  return rooms.lookup("id", id, QLatin1String(field)).toDouble();
}

}  // namespace

// A zone type's surface typed in the grid reaches its rooms ("ouvrage_surface"), which also get their uses
// for the area they have (the specific value × area × 0.9); the room results list the rooms with an area.
TEST(PredimDialog, RoomsFollowTheirZoneSurfaceAndShowTheirUses) {
  FakeTharmelServices services;
  Tfm__Predim dlg;
  fillTables(*dlg.works(), *dlg.rooms());
  dlg.setSurface(1, 120);
  dlg.setSurface(3, 80);
  EXPECT_DOUBLE_EQ(roomValue(*dlg.rooms(), 1, "ouvrage_surface"), 120);
  EXPECT_DOUBLE_EQ(roomValue(*dlg.rooms(), 2, "ouvrage_surface"), 120);
  EXPECT_DOUBLE_EQ(roomValue(*dlg.rooms(), 3, "ouvrage_surface"), 80);
  dlg.setSurface(1, 150);
  EXPECT_DOUBLE_EQ(roomValue(*dlg.rooms(), 1, "ouvrage_surface"), 150);
  EXPECT_DOUBLE_EQ(roomValue(*dlg.rooms(), 3, "ouvrage_surface"), 80);
  EXPECT_DOUBLE_EQ(roomValue(*dlg.rooms(), 1, "r_lighting_0"), 10 * 30 * 0.9);
  EXPECT_DOUBLE_EQ(roomValue(*dlg.rooms(), 3, "r_cooling"), 4 * 20 * 0.9);
  auto* results = dlg.findChild<QTableView*>("dgRoomResults");
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->model()->rowCount(), 2);  // the room without area is not listed
}

// The switch to the room results is offered to the developers only; it turns the page over and back. The
// results are a page control: Ctrl+Tab in the zone grid shows the room page to the developers only.
TEST(PredimDialog, DevelopersSwitchBetweenZoneAndRoomResults) {
  for (bool dev : {false, true}) {
    SCOPED_TRACE(dev);
    FakeTharmelServices services;
    services.dev = dev;
    Tfm__Predim dlg;
    bool shown = false;
    dlg.setOnShown([&](Tfm__Predim& d) {
      shown = true;
      auto* button = d.findChild<QPushButton*>("cdSwitchResults");
      auto* pages = d.findChild<TSimplePageControl*>("pcResults");
      auto* rooms = d.findChild<QTableView*>("dgRoomResults");
      auto* zones = d.findChild<QTableView*>("grdResults");
      if (!button || !pages || !rooms || !zones) {
        ADD_FAILURE() << "missing controls";
      } else {
        EXPECT_EQ(button->isVisible(), dev);
        EXPECT_TRUE(zones->isVisible());
        EXPECT_FALSE(rooms->isVisible());
        button->click();
        EXPECT_TRUE(rooms->isVisible());
        EXPECT_FALSE(zones->isVisible());
        button->click();
        EXPECT_TRUE(zones->isVisible());
        // Ctrl+Tab from the zone grid: the room page for a developer, the zone page stays for the others.
        zones->setFocus();
        QTest::keyClick(zones, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(rooms->isVisible(), dev);
        EXPECT_EQ(zones->isVisible(), !dev);
        EXPECT_EQ(pages->ActivePage() == rooms->parentWidget(), dev);
      }
      d.reject();
    });
    dlg.ShowPredim();
    EXPECT_TRUE(shown);
  }
}

// Work type 0 ("Aucun" in the shipped table) is no zone type: the grid leaves it out and lists the others by
// their numbers, whatever the order of the file; the work type stays in the table for the saved text.
TEST(PredimDialog, GridListsTheZoneTypesByNumberWithoutTypeZero) {
  FakeTharmelServices services;
  Tfm__Predim dlg;
  TMemTable& works = *dlg.works();
  for (const auto& [id, name] :
       {std::pair{3, "Administration"}, std::pair{0, "Aucun"}, std::pair{1, "Habitat collectif"}}) {
    works.append();
    works.setValue("id", id);
    works.setValue("name_fr", QString::fromUtf8(name));
    works.setValue("surface", 0.0);
    works.post();
  }
  dlg.UpdatePredimParams();
  auto* zones = dlg.findChild<QTableView*>("grdResults");
  ASSERT_NE(zones, nullptr);
  QStringList shown;
  for (int r = 0; r < zones->model()->rowCount(); ++r)
    shown << zones->model()->index(r, 0).data().toString() + " " +
                 zones->model()->index(r, 1).data().toString();
  EXPECT_EQ(shown, (QStringList{"1 Habitat collectif", "3 Administration"}));
  dlg.resize(900, 400);
  dlg.grab().save(QDir::currentPath() + "/fmPredim_zoneTypes.png");
  EXPECT_EQ(works.totalRecordCount(), 3);
}

// One click in a zone's name opens its rooms; a click in another column does not.
TEST(PredimDialog, AClickOnAZoneNameOpensItsRooms) {
  FakeTharmelServices services;
  Tfm__Predim dlg;
  fillTables(*dlg.works(), *dlg.rooms());
  dlg.UpdatePredimParams();
  QList<int> opened;
  dlg.setRoomsEditor([&](Tfm__Predim&, int zone) { opened << zone; });
  dlg.resize(900, 400);
  dlg.show();
  auto* zones = dlg.findChild<QTableView*>("grdResults");
  ASSERT_NE(zones, nullptr);
  QApplication::processEvents();
  const QModelIndex name = zones->model()->index(1, 1);
  QTest::mouseClick(zones->viewport(), Qt::LeftButton, {}, zones->visualRect(name).center());
  EXPECT_EQ(opened, QList<int>{3});
  QTest::mouseClick(zones->viewport(), Qt::LeftButton, {},
                    zones->visualRect(zones->model()->index(0, 2)).center());
  EXPECT_EQ(opened, QList<int>{3});
}

// A zone's name shows its rooms picture plain while its type has rooms with an area, greyed otherwise; each
// change of a room's area made in the rooms dialog turns it over.
TEST(PredimDialog, ZoneNamesShowWhetherTheirTypeHasRoomsWithAnArea) {
  FakeTharmelServices services;
  Tfm__Predim dlg;
  fillTables(*dlg.works(), *dlg.rooms());
  dlg.RecalcAll();
  ASSERT_EQ(dlg.works()->recordCount(), 2);  // rows: zone types 1 and 3
  EXPECT_TRUE(dlg.zoneHasRooms(0));
  EXPECT_TRUE(dlg.zoneHasRooms(1));
  EXPECT_FALSE(dlg.zoneHasRooms(2));
  const struct {
    int zone, room;
    double area;
    bool zone1, zone3;
  } steps[] = {{3, 3, 0, true, false},   // the office's only room loses its area
               {1, 1, 0, false, false},  // the housing's room with an area too (the other has none)
               {1, 2, 12, true, false},  // the housing's second room gets one
               {3, 3, 20, true, true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.room);
    dlg.setRoomsEditor([&](Tfm__Predim& owner, int zone) {
      EXPECT_EQ(zone, step.zone);
      TMemTable rooms;
      rooms.copyStructureFrom(*owner.rooms());
      rooms.open();
      rooms.append();
      rooms.setValue("id", step.room);
      rooms.setValue("area", step.area);
      rooms.post();
      owner.MajLocaux(rooms);
    });
    dlg.editRooms(step.zone);
    EXPECT_EQ(dlg.zoneHasRooms(0), step.zone1);
    EXPECT_EQ(dlg.zoneHasRooms(1), step.zone3);
  }
}

// A stored housing size or office device class that no entry of the rooms dialog carries is shown as no
// choice, and OK keeps it; a choice made is stored.
TEST(PredimDialog, RoomsDialogKeepsAStoredSizeNoEntryCarries) {
  FakeTharmelServices services;
  TMemTable works, rooms;
  DefineLCATable(works, TLCATableKind::Ouvrages);
  DefineLCATable(rooms, TLCATableKind::Premises);
  fillTables(works, rooms);
  const struct {
    int zone;
    const char* field;
    const char* combo;
  } cases[] = {{1, "log_nbrooms", "db__NbRooms"}, {3, "adm_typeApp", "db__deviceType"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    for (bool choose : {false, true}) {
      works.setRecNo(works.findRow("id", c.zone));
      works.edit();
      works.setValue(c.field, 0);
      works.post();
      TfrmPredimPremises dlg;
      int chosen = -1;
      dlg.setOnShown([&](TfrmPredimPremises& d) {
        auto* combo = d.findChild<QComboBox*>(c.combo);
        if (!combo) {
          ADD_FAILURE() << "no " << c.combo;
          d.reject();
          return;
        }
        EXPECT_EQ(combo->currentIndex(), -1);
        if (choose) {
          combo->setCurrentIndex(combo->count() - 1);
          chosen = combo->currentData().toInt();
        }
        d.okClicked();
      });
      ASSERT_TRUE(dlg.ShowPredim(rooms, works, c.zone, 100, "zone"));
      EXPECT_EQ(works.value(c.field).toInt(), choose ? chosen : 0);
    }
  }
}

// The rooms dialog shows the zone type's area with "." as decimal separator and no grouping.
TEST(PredimDialog, RoomsDialogShowsTheAreaWithADot) {
  FakeTharmelServices services;
  TMemTable works, rooms;
  DefineLCATable(works, TLCATableKind::Ouvrages);
  DefineLCATable(rooms, TLCATableKind::Premises);
  fillTables(works, rooms);
  works.setRecNo(0);
  TfrmPredimPremises dlg;
  dlg.setOnShown([](TfrmPredimPremises& d) {
    auto* area = d.findChild<QLabel*>("laArea");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->text(), QString::fromUtf8("1234.5 [m²]"));
    d.reject();
  });
  dlg.ShowPredim(rooms, works, 1, 1234.5, "zone");
}

// A zone type without floor area shows "0.0" for its equipment and adds nothing to the totals that OK copies
// into the energy use, also when its row holds an equipment value of its own (zone types without equipment
// input); the row keeps that value, which counts again once the zone type has an area.
TEST(PredimDialog, AZoneTypeWithoutAreaAddsNothingAndKeepsItsOwnEquipment) {
  FakeTharmelServices services;
  Tfm__Predim dlg;
  TMemTable& works = *dlg.works();
  works.append();
  works.setValue("id", 4);
  works.setValue("name_fr", "Ecole");
  works.setValue("surface", 0.0);
  works.setValue("equipment", 1.0);
  works.post();
  const int row = works.findRow("id", 4);
  const auto value = [&](const char* field) { return works.valueAt(row, works.fieldIndex(field)); };
  dlg.RecalcAll();
  dlg.RecalcAll();  // the value the first calculation left is the one the second starts from
  EXPECT_EQ(value("r_equipment").toString(), "0.0");
  EXPECT_EQ(dlg.totals().equipment, 0.0);
  EXPECT_EQ(value("equipment").toDouble(), 1.0);
  dlg.setSurface(4, 300);
  EXPECT_EQ(value("r_equipment").toString(), "1.0");
  EXPECT_EQ(dlg.totals().equipment, 1.0);
}

// The dialog in the four languages of the program's dictionary, after each change of language (French again
// last): the title, the lists and the column titles in the language (the developers' room results too), and
// every text whole, the zone names beside their rooms picture.
TEST(PredimDialog, ReadsWholeInTheFourLanguages) {
  FakeTharmelServices services;
  TTranslater& translater = *services.UseShippedDictionary();
  AddWidgetTranslation(&translater);
  Tfm__Predim dlg;
  TMemTable& works = *dlg.works();
  // The zone types of the shipped tables, with their names in the four languages.
  const struct {
    int id;
    const char* names[4];
  } zones[] = {
      {1, {"Habitat collectif", "Mehrfamilienhaus", "Multi-family house", "Abitazione plurifamiliare"}},
      {2, {"Habitat individuel", "Einfamilienhaus", "Single-family house", "Casa unifamiliare"}},
      {3, {"Administration", "Verwaltung", "Administration", "Amministrazione"}},
      {4, {"Ecole", "Schule", "School", "Scuola"}},
      {5, {"Commerce", "Verkauf", "Retail", "Commercio"}},
      {6, {"Restauration", "Restaurant", "Restaurant", "Ristorazione"}}};
  for (const auto& z : zones) {
    works.append();
    works.setValue("id", z.id);
    for (int lang = 0; lang < 4; ++lang)
      works.setValue(QStringLiteral("name_%1").arg(QStringList{"fr", "de", "eng", "it"}[lang]),
                     QString::fromUtf8(z.names[lang]));
    works.setValue("surface", 1234.5 * z.id);
    works.post();
  }
  dlg.RecalcAll();
  const struct {
    const char *title, *norm, *unit, *equipment, *surface;
  } texts[] = {
      {"Pré-dimensionnement", "SIA 380/1 et 380/4", "[MJ/an]", "Electr. divers", "Surface [m²]"},
      {"Vordimensionierung", "SIA 380/1 und 380/4", "[MJ/Jahr]", "Diverse Elektr.", "Fläche [m²]"},
      {"Pre-dimensioning", "SIA 380/1 and 380/4", "[MJ/year]", "Misc. electricity", "Area [m²]"},
      {"Predimensionamento", "SIA 380/1 e 380/4", "[MJ/anno]", "Elettr. diversa", "Superficie [m²]"}};
  dlg.resize(1000, 560);
  dlg.show();
  auto* zonesGrid = dlg.findChild<QTableView*>("grdResults");
  auto* norm = dlg.findChild<QComboBox*>("cmbNorm");
  auto* unit = dlg.findChild<QComboBox*>("cb__ConsoUnit");
  auto* totals = dlg.findChild<QLabel*>("laTotals");
  auto* roomsGrid = dlg.findChild<QTableView*>("dgRoomResults");
  ASSERT_TRUE(zonesGrid && norm && unit && totals && roomsGrid);
  constexpr int kSurfaceColumn = 2, kEquipmentColumn = 8;
  for (const int lang : {1, 2, 3, 0}) {
    SCOPED_TRACE(lang);
    translater.SetActiveLang(lang);
    translater.TranslateForm(&dlg);
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(texts[lang].title));
    EXPECT_EQ(norm->itemText(0), QString::fromUtf8(texts[lang].norm));
    EXPECT_EQ(unit->itemText(0), QString::fromUtf8(texts[lang].unit));
    const QAbstractItemModel* m = zonesGrid->model();
    EXPECT_EQ(m->headerData(kEquipmentColumn, Qt::Horizontal).toString(),
              QString::fromUtf8(texts[lang].equipment));
    EXPECT_EQ(m->headerData(kSurfaceColumn, Qt::Horizontal).toString(),
              QString::fromUtf8(texts[lang].surface));
    EXPECT_EQ(m->index(0, 1).data().toString(), QString::fromUtf8(zones[0].names[lang]));
    for (const QTableView* grid : {zonesGrid, roomsGrid})
      for (int c = 0; c < grid->model()->columnCount(); ++c)
        EXPECT_FALSE(grid->model()->headerData(c, Qt::Horizontal).toString().startsWith("fld_")) << c;
    EXPECT_TRUE(totals->text().endsWith(QString::fromUtf8(texts[lang].equipment) + ": 0.0"))
        << totals->text().toStdString();
    const QStringList cut = CutTexts(&dlg) + CellsOutOfSight(zonesGrid, 1) + OversizedWindow(&dlg);
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    dlg.grab().save(QDir::currentPath() + QStringLiteral("/fmPredim-%1.png").arg(lang));
  }
}
