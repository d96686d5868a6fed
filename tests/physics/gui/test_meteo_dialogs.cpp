// The station dialogs driven as a user would: the new-station wizard's site list and generation through the
// program's climate library, the edit dialog's OK rule, and the browser's filters, rights and deletion.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

#include "FakeTharmelServices.h"
#include "TestPaths.h"
#include "uHelpersIni.h"
#include "uKlimvero.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uMeteoWidgets.h"
#include "uMeteos.h"
#include "uNumericEdit.h"
#include "uTranslater.h"
#include "uTranslaterWidgets.h"
#include "ufmMeteoEdit.h"
#include "ufmMeteoNew.h"
#include "ufmMeteos.h"

namespace {

void writeLatin1(const QString& fileName, const char* text) {
  QFile f(fileName);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QString::fromUtf8(text).toLatin1());
}

// A climate folder with site files, a custom folder, and a list with stations of every kind.
struct StationScene {
  FakeTharmelServices services;
  QTemporaryDir temp;
  QString climate = temp.path() + QStringLiteral("/CLM/");
  QString custom = temp.path() + QStringLiteral("/custom/");
  std::unique_ptr<TMeteoList> list;
  TMeteo *shipped = nullptr, *lausanne = nullptr, *noCountry = nullptr, *paris = nullptr;

  StationScene() {
    services.programFolder = testsupport::programDir() + QStringLiteral("/");
    QDir().mkpath(climate);
    QDir().mkpath(custom);
    writeLatin1(climate + QStringLiteral("countries.dat"), "code;name\nCH;Suisse;\nFR;France;\n");
    writeLatin1(climate + QStringLiteral("cities.dat"),
                "name;country;x;lat;lon;alt;site\n"
                "Bern;CH;;46.95;7.44;553;0\n"
                "Bernina Hospiz;CH;;46.41;10.02;2307;13\n"
                "Sion;CH;;46.22;7.33;482;8\n"
                "Besançon;FR;;47.24;6.02;307;0\n"
                "Nowhere;XX;;abc;;;99\n");
    list = std::make_unique<TMeteoList>(climate, custom);
    shipped = add("Davos", "CH", "GR", 0, "SIA 2028");
    lausanne = add("Lausanne", "CH", "VD", 1, "Klimvero");
    noCountry = add("Sans pays", "", "", 1, "Klimvero");
    paris = add("Paris", "FR", "", 1, "RT2005");
  }
  TMeteo* add(const char* name, const char* country, const char* state, int level, const char* ref) {
    auto m = std::make_unique<TMeteo>(list.get(), -1);
    m->SetInfos(QString::fromUtf8(name), QString::fromUtf8(country), QString::fromUtf8(state), QString(),
                QString(), level, true);
    m->setMReference(MakeMETReferences(QString::fromUtf8(ref), QString(), 0, 0));
    m->Data().Te_min = -8;
    TMeteo* raw = m.get();
    EXPECT_TRUE(list->AddMeteo(m));
    return raw;
  }
};

QStringList shownNames(QTreeView* view, int column) {
  QStringList names;
  for (int r = 0; r < view->model()->rowCount(); ++r)
    names << view->model()->index(r, column).data().toString();
  names.sort();
  return names;
}

}  // namespace

TEST(StationWizard, SiteListReadsItsFilesAndFilters) {
  StationScene s;
  TfmMeteoNew wizard(s.list.get(), s.climate);
  EXPECT_EQ(wizard.countries(), (QStringList{"France", "Suisse", "XX"}));
  ASSERT_EQ(wizard.cities().size(), 5u);
  EXPECT_EQ(wizard.cities()[4].lat, 0);      // unreadable number
  EXPECT_EQ(wizard.cities()[4].siteDef, 0);  // site type outside the list
  EXPECT_EQ(wizard.cbCountryFilter->itemText(0), QString("(pas de filtre)"));

  struct Case {
    int country;  // item of the country filter
    const char* city;
    QStringList shown;
  };
  const Case cases[] = {
      {0, "", {"Bern", "Bernina Hospiz", "Besançon", "Nowhere", "Sion"}},
      {0, "ber", {"Bern", "Bernina Hospiz"}},  // lower case finds any case
      {2, "", {"Bern", "Bernina Hospiz", "Sion"}},
      {1, "  be ", {"Besançon"}},
      {0, "zz", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.city);
    wizard.cbCountryFilter->setCurrentIndex(c.country);
    wizard.edCityFilter->setText(QString::fromUtf8(c.city));
    EXPECT_EQ(shownNames(wizard.tvCities, 0), c.shown);
  }
}

TEST(StationWizard, RefusesIncompleteInputAndUnservedSites) {
  StationScene s;
  TfmMeteoNew wizard(s.list.get(), s.climate);
  wizard.show();
  wizard.edCountry->setText("CH");
  QTest::mouseClick(wizard.btNext, Qt::LeftButton);
  EXPECT_EQ(wizard.currentPage(), 0);
  EXPECT_EQ(wizard.focusWidget(), wizard.edStation);
  EXPECT_FALSE(wizard.laError->isVisible());

  // A latitude that does not read is pointed at; nothing is generated from a value nobody typed.
  wizard.edStation->setText("Sommet");
  wizard.edLatitude->setText("4x6");
  QTest::mouseClick(wizard.btNext, Qt::LeftButton);
  EXPECT_EQ(wizard.currentPage(), 0);
  EXPECT_EQ(wizard.focusWidget(), wizard.edLatitude);
  EXPECT_FALSE(wizard.laError->isVisible());
  EXPECT_EQ(wizard.edLatitude->text(), QString("4x6"));

  // A site the library refuses: the program's message with the library's code, and no station. An altitude
  // beyond its bound is shown and taken at the bound.
  wizard.edLatitude->setText("46");
  wizard.edLongitude->SetValue(7);
  wizard.edAltitude->SetValue(12000);
  EXPECT_EQ(wizard.edAltitude->text(), QString("9000"));
  QTest::mouseClick(wizard.btNext, Qt::LeftButton);
  EXPECT_EQ(wizard.currentPage(), 0);
  ASSERT_TRUE(wizard.laError->isVisible());
  EXPECT_TRUE(wizard.laError->text().startsWith("Erreur de génération des données mensuelles (-999)"))
      << wizard.laError->text().toStdString();
  EXPECT_TRUE(wizard.laError->text().contains(KlimveroErrorText(KlimgenRefused)));
  wizard.reject();
  EXPECT_EQ(wizard.GetSelectedMeteo(), nullptr);
  EXPECT_EQ(s.list->count(), 4);
}

TEST(StationWizard, GeneratesAStationFromAPickedSite) {
  StationScene s;
  for (bool finish : {false, true}) {
    SCOPED_TRACE(finish);
    TfmMeteoNew wizard(s.list.get(), s.climate);
    wizard.show();
    wizard.edCityFilter->setText("bern");
    // Pick Bern (the list is sorted by name).
    wizard.tvCities->setCurrentIndex(wizard.tvCities->model()->index(0, 0));
    EXPECT_EQ(wizard.edStation->text(), QString("Bern"));
    // The list shows the country's name; the station takes its code, as the shipped stations carry it.
    EXPECT_EQ(wizard.tvCities->model()->index(0, 1).data().toString(), QString("Suisse"));
    EXPECT_EQ(wizard.edCountry->text(), QString("CH"));
    EXPECT_DOUBLE_EQ(double(wizard.edAltitude->Value()), 553);
    wizard.edState->setText("BE");
    QTest::mouseClick(wizard.btNext, Qt::LeftButton);
    ASSERT_EQ(wizard.currentPage(), 1) << wizard.laError->text().toStdString();
    // The result page's header: the bold title, the station and its country below it.
    EXPECT_EQ(wizard.findChild<QLabel*>("laResultTitle")->text(), QString("Météo calculé"));
    EXPECT_TRUE(wizard.findChild<QLabel*>("laResultTitle")->font().bold());
    EXPECT_EQ(wizard.findChild<QLabel*>("laResultSubtitle")->text(), QString("Bern (CH)"));
    EXPECT_FALSE(wizard.findChild<QLabel*>("laResultSubtitle")->font().bold());
    EXPECT_EQ(wizard.grMonthly->rowCount(), 12);
    EXPECT_EQ(wizard.grMonthly->item(0, 0)->text(), QString("Janvier"));
    EXPECT_NE(wizard.grMonthly->item(6, 1)->text(), QString("---"));
    if (!finish) {
      QTest::mouseClick(wizard.btCancel, Qt::LeftButton);
      EXPECT_EQ(wizard.GetSelectedMeteo(), nullptr);
      EXPECT_EQ(s.list->count(), 4);
      continue;
    }
    QTest::mouseClick(wizard.btFinish, Qt::LeftButton);
    TMeteo* made = wizard.GetSelectedMeteo();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(s.list->count(), 5);
    EXPECT_EQ(s.list->GetMeteoById(made->MeteoId()), made);
    EXPECT_EQ(made->Level(), 1);
    EXPECT_EQ(made->State(), QString("BE"));
    EXPECT_EQ(made->MReference().reference, QString("Klimvero"));
    // Filed under the one code of its country: no second entry for Switzerland in the country list.
    EXPECT_EQ(made->Country(), QString("CH"));
    EXPECT_EQ(s.list->countries(), (QStringList{"CH", "FR"}));
    EXPECT_TRUE(TMemIniFileEx(s.custom + "custom.CLM").SectionExists(made->MeteoId()));
  }
}

TEST(StationEdit, OKOnlyWhileATextDiffersAndSavesTheStation) {
  StationScene s;
  TfmMeteoEdit dialog(s.lausanne, s.list.get());
  EXPECT_FALSE(dialog.btOK->isEnabled());
  dialog.edSituation->setText("Bord du lac");
  EXPECT_TRUE(dialog.btOK->isEnabled());
  dialog.edSituation->setText("");
  EXPECT_FALSE(dialog.btOK->isEnabled());
  dialog.edStation->setText("Lausanne-Pully");
  dialog.edClimRegion->setText("5");
  QTest::mouseClick(dialog.btOK, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(s.lausanne->station(), QString("Lausanne-Pully"));
  EXPECT_EQ(s.lausanne->ClimRegion(), QString("5"));
  EXPECT_EQ(TMemIniFileEx(s.custom + "custom.CLM").ReadString(s.lausanne->MeteoId(), "Name", ""),
            QString("Lausanne-Pully"));
}

TEST(StationBrowser, FiltersAndGuardsStationsThatMustStay) {
  StationScene s;
  TfmMeteos browser(s.list.get(), s.climate);
  browser.show();
  constexpr int NameColumn = 2;
  EXPECT_EQ(browser.shownRows(), 4);
  EXPECT_EQ(browser.laStatus->text(), QString("4"));
  EXPECT_EQ(browser.cbReference->count(), 4);  // no filter, Klimvero, RT2005, SIA 2028
  EXPECT_EQ(browser.cbCountry->count(), 3);    // no filter, CH, FR

  // The station without country stays whatever country is chosen.
  browser.cbCountry->setCurrentText("FR");
  EXPECT_EQ(shownNames(browser.tvMeteos, NameColumn), (QStringList{"Paris", "Sans pays"}));
  browser.cbCountry->setCurrentIndex(0);
  browser.cbReference->setCurrentText("Klimvero");
  EXPECT_EQ(shownNames(browser.tvMeteos, NameColumn), (QStringList{"Lausanne", "Sans pays"}));
  QTest::keyClicks(browser.edSearch, "laus");
  EXPECT_EQ(shownNames(browser.tvMeteos, NameColumn), QStringList{"Lausanne"});
  EXPECT_EQ(browser.laStatus->text(), QString("1"));
  browser.edSearch->clear();
  browser.cbReference->setCurrentIndex(0);
  // Typing in the list finds a station by the start of its name, not of its country.
  browser.focusMeteo(s.shipped);
  browser.tvMeteos->setFocus();
  QTest::keyClicks(browser.tvMeteos, "pa");
  EXPECT_EQ(browser.focusedMeteo(), s.paris);

  // A shipped station: neither edited nor deleted, its reference in maroon.
  browser.focusMeteo(s.shipped);
  ASSERT_EQ(browser.focusedMeteo(), s.shipped);
  EXPECT_FALSE(browser.btEdit->isEnabled());
  EXPECT_FALSE(browser.btDelete->isEnabled());
  EXPECT_EQ(
      browser.tvMeteos->currentIndex().siblingAtColumn(3).data(Qt::ForegroundRole).value<QBrush>().color(),
      QColor(0x80, 0, 0));
  EXPECT_EQ(browser.findChild<QLabel*>("laTeMin")->text(), QString("-8"));

  // The station of the open project: refused, with a message, and kept in the list and its file.
  s.services.meteosOfProject = {s.lausanne->MeteoId()};
  browser.focusMeteo(s.lausanne);
  EXPECT_FALSE(browser.btDelete->isEnabled());
  EXPECT_FALSE(browser.btEdit->isEnabled());
  QStringList shown;
  bool asked = false;
  browser.showMessage = [&](const QString& text) { shown << text; };
  browser.confirmDelete = [&](const QString&) { return asked = true; };
  browser.deleteMeteo();
  EXPECT_FALSE(asked);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.front().contains("Lausanne (CH)"));
  EXPECT_EQ(s.list->count(), 4);
  EXPECT_TRUE(TMemIniFileEx(s.custom + "custom.CLM").SectionExists(s.lausanne->MeteoId()));

  // A minimum of 0 °C, sea level and the zero meridian are values: shown, not taken for missing ones. A
  // coordinate that is not known shows "---".
  s.paris->Data().Te_min = 0;
  s.paris->setAltitude(0);
  s.paris->setLongitude(0);
  browser.focusMeteo(s.lausanne);
  browser.focusMeteo(s.paris);
  for (const char* label : {"laTeMin", "laAltitude", "laLongitude"})
    EXPECT_EQ(browser.findChild<QLabel*>(label)->text(), QString("0")) << label;
  EXPECT_EQ(browser.findChild<QLabel*>("laLatitude")->text(), QString("---"));

  // A free user station: asked, then gone from the list, its file and the rows.
  browser.focusMeteo(s.paris);
  EXPECT_TRUE(browser.btDelete->isEnabled());
  QString question;
  browser.confirmDelete = [&](const QString& q) {
    question = q;
    return true;
  };
  const QString parisId = s.paris->MeteoId();
  QTest::mouseClick(browser.btDelete, Qt::LeftButton);
  EXPECT_EQ(question, QString("Voulez-vous vraiment effecer la météo:\nParis (FR)"));
  EXPECT_EQ(s.list->count(), 3);
  EXPECT_EQ(s.list->GetMeteoById(parisId), nullptr);
  EXPECT_FALSE(TMemIniFileEx(s.custom + "custom.CLM").SectionExists(parisId));
  EXPECT_EQ(browser.shownRows(), 3);

  // A station made by the wizard is selected in the rebuilt list.
  TMeteo* made = s.add("Neu", "DE", "", 1, "Klimvero");
  browser.runNewStationWizard = [&] { return made; };
  QTest::mouseClick(browser.btAdd, Qt::LeftButton);
  EXPECT_EQ(browser.focusedMeteo(), made);
  EXPECT_EQ(browser.shownRows(), 4);
  EXPECT_EQ(browser.cbCountry->count(), 3);  // CH, DE and no filter (FR has gone)
}

TEST(StationWizard, ShippedSiteListHoldsTheSwissStations) {
  FakeTharmelServices services;
  TfmMeteoNew wizard(nullptr, testsupport::programDir() + "/CLM");
  EXPECT_EQ(wizard.countries(), QStringList{"Suisse"});
  EXPECT_EQ(wizard.shownSites(), 30);
  wizard.edCityFilter->setText("zürich");
  EXPECT_EQ(shownNames(wizard.tvCities, 0), (QStringList{"Zürich-Kloten", "Zürich-MeteoSchweiz"}));
}

// Every dialog in German and English: translated from the program's dictionary, no label or button cut.
TEST(StationDialogs, ReadInGermanAndEnglishWithoutCutTexts) {
  StationScene s;
  TMemTable dico;
  TMemTableCsv::loadFromFile(dico, testsupport::programDir() + "/dico.kbm", csvDicoFormat());
  TTranslater translater(&dico, 0);
  AddWidgetTranslation(&translater);
  s.services.translater = &translater;
  struct Language {
    int lang;
    const char* browserTitle;
    const char* deleteButton;
    const char* siteType;
  };
  const Language languages[] = {{1, "Klimadaten", "&Löschen", "Offene Lage"},
                                {2, "Climates", "&Delete", "Open site"}};
  for (const Language& l : languages) {
    SCOPED_TRACE(l.lang);
    translater.SetActiveLang(l.lang);
    TfmMeteos browser(s.list.get(), s.climate);
    TfmMeteoNew wizard(s.list.get(), s.climate);
    TfmMeteoEdit edit(s.lausanne, s.list.get());
    EXPECT_EQ(browser.windowTitle(), QString(l.browserTitle));
    EXPECT_EQ(browser.btDelete->text(), QString::fromUtf8(l.deleteButton));
    EXPECT_TRUE(wizard.cbSiteDef->itemText(0).startsWith(l.siteType));
    for (QDialog* form : std::initializer_list<QDialog*>{&browser, &wizard, &edit}) {
      form->resize(form->sizeHint());
      form->show();
      QCoreApplication::processEvents();
      for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->wordWrap() && !label->text().isEmpty()) {
          EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
      }
      for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        if (button->isVisible()) {
          EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
      }
      form->grab().save(QDir::currentPath() +
                        QStringLiteral("/%1-%2.png").arg(form->objectName()).arg(l.lang));
      form->hide();
    }
  }
  s.services.translater = nullptr;
}

// The monthly table shows the humidity temperature rounded to one decimal, as it shows the mean temperature
// of the same value, 10 °C and above included (14.5 stays 14.5; a whole degree shows no decimal).
TEST(StationTables, ShowTheHumidityTemperatureWithOneDecimalLikeTheOtherTemperatures) {
  const struct {
    long double value;
    const char* shown;
  } cases[] = {{14.5L, "14.5"},  {9.5L, "9.5"},  {12.96L, "13"},
               {-3.25L, "-3.3"}, {10.04L, "10"}, {0.4L, "0.4"}};
  TMonthlyCli data;
  int month = 1;
  for (const auto& c : cases) {
    data.Te_Mth[month] = c.value;
    data.HumTeMth[month] = c.value;
    data.HumRelHum[month] = 0.8L;
    ++month;
  }
  QWidget parent;
  QTableWidget* grid = meteowidgets::createMonthlyGrid(&parent);
  meteowidgets::fillMonthlyGrid(grid, &data, false);
  const int te = 1, humidityTe = 7;
  for (int row = 0; row < int(std::size(cases)); ++row) {
    SCOPED_TRACE(cases[row].shown);
    const QString shown = grid->item(row, humidityTe)->text();
    EXPECT_EQ(shown, grid->item(row, te)->text());
    EXPECT_EQ(QString(shown).replace(u',', u'.'), QLatin1String(cases[row].shown));
  }
}
