// The building-physics options editor offscreen under both norms: the flags lock what the caller keeps, the
// choices write the record, monthly humidities are limited to 0..100 %, OK gives the record and the name
// back and Cancel leaves both, and no station loaded is refused before anything shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "../../shell/ShellTestFolders.h"
#include "LayoutChecks.h"
#include "TestPaths.h"
#include "uMathematique.h"
#include "uMeteos.h"
#include "uNumericEdit.h"
#include "uOrmaCalcOptions.h"
#include "udmTharmel.h"
#include "ufmOrmaOptions.h"

namespace {

class OrmaOptionsEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    udmTharmel::SetProgramFolder(testsupport::programDir());
    dm = std::make_unique<TdmTharmel>();
    dm->setMessageHandler([](const QString&, const QString&) {});
    QStringList comments;
    dm->LoadMeteos(comments);
    ASSERT_GT(dm->MeteoList().count(), 0);
    InitCalcOptions(options);
  }
  void TearDown() override {
    dm.reset();
    udmTharmel::SetProgramFolder(QString());
  }
  // Runs the function with the dialog once it shows modally.
  void whenShown(std::function<void(TfmOrmaOptions&)> act) {
    QTimer::singleShot(0, [act] {
      auto* dialog = qobject_cast<TfmOrmaOptions*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      act(*dialog);
    });
  }
  ShellTestFolders folders;
  std::unique_ptr<TdmTharmel> dm;
  TOrmaCalcOptions options;
};

template <class T>
T* child(QWidget& w, const char* name) {
  auto* c = w.findChild<T*>(QLatin1String(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

}  // namespace

TEST_F(OrmaOptionsEditor, ChoicesWriteTheRecordUnderBothNorms) {
  for (TOrmaNorm norm : {ormanorm_ISO, ormanorm_SIA}) {
    SCOPED_TRACE(int(norm));
    TfmOrmaOptions dialog;
    options.NormForCalc = norm;
    options.NormVersion = unVerOld;
    options.OwnerEnvAgainst = uag_ext;
    dialog.setOptions(options);
    // SIA before 2014 needs the altitude; ISO before 2014 does not (unless an RT2005 station).
    EXPECT_EQ(!child<TNumericEdit>(dialog, "enAltitude")->isHidden(),
              norm == ormanorm_SIA || options.Humref.compare("RT2005", Qt::CaseInsensitive) == 0);
    child<QRadioButton>(dialog, norm == ormanorm_ISO ? "rbNormSIA" : "rbNormISO")->click();
    EXPECT_NE(dialog.options().NormForCalc, norm);
    child<QComboBox>(dialog, "cb__OrmaNormVersion")->setCurrentIndex(1);
    EXPECT_EQ(dialog.options().NormVersion, unVer2014);
    // Exterior conditions: closed against the exterior, open for other situations.
    auto* extTemp = child<QGroupBox>(dialog, "gbExt__Temperature");
    EXPECT_FALSE(extTemp->isEnabled());
    child<QRadioButton>(dialog, "rg__against_others")->click();
    EXPECT_EQ(dialog.options().OwnerEnvAgainst, uag_others);
    EXPECT_TRUE(extTemp->isEnabled());
    child<QRadioButton>(dialog, "rg__against_1_Enveloppe")->click();
    EXPECT_TRUE(child<TNumericEdit>(dialog, "enDepthEnv")->isEnabled());
    child<QRadioButton>(dialog, "rbEnvFloor")->click();
    EXPECT_EQ(dialog.options().OwnerEnvType, evtp_floor);
    child<QRadioButton>(dialog, "rgormaOptTiVarDelta")->click();
    EXPECT_EQ(dialog.options().TiType, ormaTT_varDelta);
    auto* delta = child<TNumericEdit>(dialog, "en__TiVarDelta");
    EXPECT_TRUE(delta->isEnabled());
    delta->selectAll();
    delta->insert("4,5");
    EXPECT_DOUBLE_EQ(double(dialog.options().TiVarDelta), 4.5);
    child<QRadioButton>(dialog, "rgormaOptHriConst")->click();
    auto* hri = child<TNumericEdit>(dialog, "enHRiConst");
    // Typed outside 0..100 %, a humidity is limited to that range, shown so once the field is left.
    for (const auto& [text, stored] : {std::pair{"150", 1.0}, std::pair{"-10", 0.0}, std::pair{"55", 0.55}}) {
      hri->selectAll();
      hri->insert(text);
      EXPECT_NEAR(double(dialog.options().HriConst), stored, 1e-12) << text;
      hri->ValidateValue();
      EXPECT_EQ(hri->text(), QLocale().toString(stored * 100, 'f', 0)) << text;
    }
    // The typed altitude is the building's own.
    auto* altitude = child<TNumericEdit>(dialog, "enAltitude");
    altitude->selectAll();
    altitude->insert("812");
    EXPECT_EQ(dialog.options().BldAltitude, 812);
    EXPECT_FALSE(dialog.options().DefaultAltitude);
  }
}

TEST_F(OrmaOptionsEditor, MonthlyHumiditiesAreLimited) {
  TfmOrmaOptions dialog;
  options.HriType = ormaHT_varCustom;
  options.TiType = ormaTT_varCustom;
  dialog.setOptions(options);
  QTableWidget* t = dialog.interiorGrid();
  EXPECT_FALSE(t->isColumnHidden(TfmOrmaOptions::colHRel));
  EXPECT_TRUE(t->isColumnHidden(TfmOrmaOptions::colHRelCalc));
  t->item(0, TfmOrmaOptions::colHRel)->setText("120");
  t->item(1, TfmOrmaOptions::colHRel)->setText("-5");
  t->item(2, TfmOrmaOptions::colHRel)->setText("62,5");
  t->item(3, TfmOrmaOptions::colTemp)->setText("21,5");
  const TOrmaCalcOptions before = dialog.options();
  t->item(4, TfmOrmaOptions::colTemp)->setText("warm");
  EXPECT_DOUBLE_EQ(double(dialog.options().HriCust[1]), 1.0);
  EXPECT_DOUBLE_EQ(double(dialog.options().HriCust[2]), 0.0);
  EXPECT_DOUBLE_EQ(double(dialog.options().HriCust[3]), 0.625);
  EXPECT_DOUBLE_EQ(double(dialog.options().TiCustMth[4]), 21.5);
  EXPECT_EQ(dialog.options().TiCustMth[5], before.TiCustMth[5]);  // unreadable: not stored
}

// Opened as the user gets it, the dialog fits a 1366 x 768 screen and both monthly grids show every column
// (the month, temperatures and humidities) without scrolling sideways, also the absolute humidity once shown.
TEST_F(OrmaOptionsEditor, FitsASmallScreenWithEveryMonthlyColumnInSight) {
  TfmOrmaOptions dialog;
  options.TiType = ormaTT_varCustom;
  options.TeType = ormaTT_varCustom;
  dialog.setOptions(options);
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(OversizedWindow(&dialog).isEmpty()) << OversizedWindow(&dialog).join('\n').toStdString();
  dialog.exteriorGrid()->setColumnHidden(TfmOrmaOptions::colHAbsCalc, false);
  QApplication::processEvents();
  for (QTableWidget* grid : {dialog.interiorGrid(), dialog.exteriorGrid()})
    for (int c = 0; c < grid->columnCount(); ++c) {
      if (grid->isColumnHidden(c)) continue;
      EXPECT_LE(grid->columnViewportPosition(c) + grid->columnWidth(c), grid->viewport()->width())
          << grid->objectName().toStdString() << " " << c;
    }
  dialog.grab().save(QStringLiteral("orma_options_fr.png"));
}

// Opened without its name row (as the element page opens it) or with it, the dialog keeps the size it opened
// with while the event loop runs: the monthly grids do not widen it step by step.
TEST_F(OrmaOptionsEditor, KeepsItsSizeWhileShown) {
  for (const QString& title : {QString(), QStringLiteral("Nom")}) {
    SCOPED_TRACE(title.toStdString());
    TfmOrmaOptions dialog;
    dialog.setOptions(options);
    dialog.setTitleAndName(title, QStringLiteral("Nord"));
    dialog.show();
    QApplication::processEvents();
    const QSize opened = dialog.size();
    QTest::qWait(1000);
    EXPECT_EQ(dialog.size(), opened);
    // Widened (by the user or a stored placement), it stays as wide as it was made, and the room given to
    // the grids is not read back as their need: the dialog's minimum stays what its contents ask for.
    const int minimum = dialog.minimumSizeHint().width();
    const int gridNeeds = dialog.interiorGrid()->sizeHint().width();
    dialog.resize(opened.width() + 200, opened.height());
    QApplication::processEvents();
    const QSize widened = dialog.size();
    QTest::qWait(500);
    EXPECT_EQ(dialog.size(), widened);
    EXPECT_EQ(dialog.interiorGrid()->sizeHint().width(), gridNeeds);
    EXPECT_EQ(dialog.minimumSizeHint().width(), minimum);
    EXPECT_TRUE(OversizedWindow(&dialog).isEmpty()) << OversizedWindow(&dialog).join('\n').toStdString();
  }
}

// The exterior grid's absolute humidity (g/m³) is the vapour density of the month's exterior air, computed
// under the norm version's formula; the column shows after a double click.
TEST_F(OrmaOptionsEditor, ExteriorAbsoluteHumidityOnDoubleClick) {
  options.meteo = dm->MeteoList().GetMeteo(0);
  ASSERT_NE(options.meteo, nullptr);
  for (TOrmaNormVersion version : {unVerOld, unVer2014}) {
    SCOPED_TRACE(int(version));
    options.NormVersion = version;
    TfmOrmaOptions dialog;
    dialog.setOptions(options);
    QTableWidget* t = dialog.exteriorGrid();
    EXPECT_TRUE(t->isColumnHidden(TfmOrmaOptions::colHAbsCalc));
    emit t->cellDoubleClicked(0, 0);
    EXPECT_FALSE(t->isColumnHidden(TfmOrmaOptions::colHAbsCalc));
    for (int m = 1; m <= 12; ++m) {
      const long double te = TMeteo::GetOrmaTe(options, m, false);
      const long double phi = TMeteo::GetOrmaHre(options, m);
      const double expected = double(VapourDensityFromRelHumidity(version == unVer2014, te, phi)) * 1000;
      ASSERT_GT(expected, 0);
      EXPECT_EQ(t->item(m - 1, TfmOrmaOptions::colHAbsCalc)->text(), QLocale().toString(expected, 'f', 1))
          << m;
    }
  }
}

TEST_F(OrmaOptionsEditor, FlagsLockAndOverride) {
  TfmOrmaOptions dialog;
  options.options.include(ormaOOpt_readonly);
  dialog.setOptions(options);
  for (const char* name : {"rgEnvType", "gb__OrmaNorm", "cbStation", "gb__Temperature"})
    EXPECT_FALSE(child<QWidget>(dialog, name)->isEnabled()) << name;
  EXPECT_FALSE(dialog.interiorGrid()->item(0, TfmOrmaOptions::colTemp)->flags() & Qt::ItemIsEditable);

  options = TOrmaCalcOptions();
  InitCalcOptions(options);
  options.options.include(ormaOOpt_InternalOverridable);
  dialog.setOptions(options);
  auto* box = child<QGroupBox>(dialog, "gbMInt");
  EXPECT_TRUE(box->isCheckable());
  EXPECT_EQ(box->title(), QString::fromUtf8("Utiliser des valeurs spécifiques"));
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(child<QGroupBox>(dialog, "gb__Temperature")->isEnabled());
  box->setChecked(true);
  EXPECT_TRUE(dialog.options().options.contains(ormaOOpt_InternalOverriden));
  EXPECT_TRUE(child<QGroupBox>(dialog, "gb__Temperature")->isEnabled());
}

TEST_F(OrmaOptionsEditor, OkGivesBackRecordAndNameCancelKeepsThem) {
  QString name = "Nord";
  whenShown([](TfmOrmaOptions& d) {
    EXPECT_FALSE(d.findChild<QWidget*>("paTopName")->isHidden());
    d.findChild<QLineEdit*>("edName")->setText("Süd");
    d.findChild<QRadioButton*>("rg__against_others")->click();
    d.findChild<QPushButton*>("bb__Ok")->click();
  });
  EXPECT_TRUE(EditCalcOptionsNamed(options, "Nom", name));
  EXPECT_EQ(name, QString::fromUtf8("Süd"));
  EXPECT_EQ(options.OwnerEnvAgainst, uag_others);

  whenShown([](TfmOrmaOptions& d) {
    d.findChild<QLineEdit*>("edName")->setText("other");
    d.findChild<QRadioButton*>("rg__against_0_Enveloppe")->click();
    d.findChild<QPushButton*>("bb__Cancel")->click();
  });
  EXPECT_FALSE(EditCalcOptionsNamed(options, "Nom", name));
  EXPECT_EQ(name, QString::fromUtf8("Süd"));
  EXPECT_EQ(options.OwnerEnvAgainst, uag_others);

  // Without a title: no name panel.
  whenShown([](TfmOrmaOptions& d) {
    EXPECT_TRUE(d.findChild<QWidget*>("paTopName")->isHidden());
    d.reject();
  });
  EXPECT_FALSE(EditCalcOptions(options));
}

// OK stays refused, with the reason beside it, while a number the user can change does not read or lies
// outside its physical range; a hidden or disabled field does not count.
TEST_F(OrmaOptionsEditor, OkIsRefusedWhileAFieldIsInvalidOrOutOfRange) {
  options.NormForCalc = ormanorm_SIA;  // SIA before 2014 shows the building altitude
  options.NormVersion = unVerOld;
  options.TiType = ormaTT_Constant;
  options.HriType = ormaHT_Constant;
  options.OwnerEnvAgainst = uag_others;
  options.TeType = ormaTT_varCustom;
  TfmOrmaOptions dialog;
  dialog.setOptions(options);
  auto* ok = child<QPushButton>(dialog, "bb__Ok");
  auto* reason = child<QLabel>(dialog, "laInputProblem");
  ASSERT_TRUE(ok && reason);
  ASSERT_TRUE(ok->isEnabled()) << dialog.inputProblem().toStdString();

  struct Case {
    const char* field;
    QString text;
    const char* reasonHolds;  // empty: accepted
  };
  const Case cases[] = {
      {"enTIConst", "abc", "Température intérieure : la valeur n'est pas un nombre."},
      {"enTIConst", "", "Température intérieure : la valeur n'est pas un nombre."},
      {"enTIConst", "200", "Température intérieure : la valeur doit être comprise entre -90 et 60 °C."},
      {"enTIConst", "20", ""},
      {"enAltitude", "1e9", "Altitude du bâtiment"},
      {"enAltitude", "1000000000",
       "Altitude du bâtiment : la valeur doit être comprise entre -500 et 9000 m."},
      {"enAltitude", "-600", "entre -500 et 9000 m"},
      {"enAltitude", "450", ""},
      {"enHRiConst", "150", ""},  // limited to 100 % (below)
      {"enHRiConst", "50", ""},
      {"enDepthEnv", "-1", ""},  // only "contre terre" opens the depth
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.text.toStdString());
    auto* edit = child<TNumericEdit>(dialog, c.field);
    ASSERT_NE(edit, nullptr);
    edit->setText(c.text);
    EXPECT_EQ(ok->isEnabled(), QString(c.reasonHolds).isEmpty());
    EXPECT_TRUE(reason->text().contains(QString::fromUtf8(c.reasonHolds))) << reason->text().toStdString();
    if (!ok->isEnabled()) {
      dialog.accept();  // Enter or code: refused too
      EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
  }

  // A typed exterior month of -5000 °C, then a real one.
  QTableWidget* t = dialog.exteriorGrid();
  ASSERT_FALSE(t->isColumnHidden(TfmOrmaOptions::colTemp));
  t->item(0, TfmOrmaOptions::colTemp)->setText("-5000");
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_TRUE(reason->text().startsWith(QString::fromUtf8("Température extérieure (")))
      << reason->text().toStdString();
  t->item(0, TfmOrmaOptions::colTemp)->setText("-5");
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_TRUE(reason->text().isEmpty());

  // Through the entry point: "abc" keeps the dialog open on OK; Cancel then leaves the record as it was.
  const TOrmaCalcOptions before = options;
  whenShown([](TfmOrmaOptions& d) {
    d.findChild<TNumericEdit*>("enTIConst")->setText("abc");
    d.findChild<TNumericEdit*>("enAltitude")->setText("1000000000");
    d.findChild<QPushButton*>("bb__Ok")->click();
    EXPECT_TRUE(d.isVisible());
    d.findChild<QPushButton*>("bb__Cancel")->click();
  });
  EXPECT_FALSE(EditCalcOptions(options));
  EXPECT_EQ(options.BldAltitude, before.BldAltitude);
  EXPECT_EQ(options.TiConst, before.TiConst);
}

TEST_F(OrmaOptionsEditor, NoStationIsRefusedBeforeAnythingShows) {
  dm->MeteoList().clear();
  QString name;
  try {
    EditCalcOptionsNamed(options, "", name);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unable to find a climate file");
  }
}
