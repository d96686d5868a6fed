// The report selection: its rules as functions, and the dialog driven offscreen on the program's dictionary
// with a project of each analysis mode; the stored choice changes only when the user confirms.

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "../../shell/ShellTestFolders.h"
#include "../lca_report_support.h"
#include "TestPaths.h"
#include "uReportSelection.h"
#include "uReportSettings.h"
#include "uSimplePageControl.h"
#include "uTranslater.h"
#include "udmTharmel.h"
#include "ufmSelectReportOrma.h"

namespace reports_gui_test_select_report_dialog {

namespace {

// The number of ticks matters only to the LCA type: building physics accepts none as well as
// three.
TEST(ReportSelectionRules, OkNeedsOneOrTwoIndicatorsForTheLCAReport) {
  const struct {
    int type, ticked;
    bool ok;
  } cases[] = {
      {ReportTypeLCA, 0, false},           {ReportTypeLCA, 1, true},  {ReportTypeLCA, 2, true},
      {ReportTypeLCA, 3, false},           {ReportTypeLCA, 4, false}, {ReportTypeBuildingPhysics, 0, true},
      {ReportTypeBuildingPhysics, 3, true}};
  for (const auto& c : cases)
    EXPECT_EQ(ReportSelectionOkEnabled(c.type, c.ticked), c.ok) << c.type << c.ticked;
}

TEST(ReportSelectionRules, OpeningTypeAndTickedIndicators) {
  const TReportChecks lca{RepLCAReport};
  // The arguments are whether the type choice is shown, the type given by the caller, whether LCA
  // and building physics are available, and the stored checks. A shown choice follows the stored
  // checks as far as the analyses allow; a hidden one takes the given type, even against a stored
  // LCA report.
  EXPECT_EQ(InitialReportType(true, 0, true, true, lca), ReportTypeLCA);
  EXPECT_EQ(InitialReportType(true, 0, true, true, {}), ReportTypeBuildingPhysics);
  EXPECT_EQ(InitialReportType(true, 0, true, false, {}), ReportTypeLCA) << "LCA only";
  EXPECT_EQ(InitialReportType(true, 1, false, true, lca), ReportTypeBuildingPhysics)
      << "building physics only";
  EXPECT_EQ(InitialReportType(false, 0, true, true, lca), ReportTypeBuildingPhysics)
      << "hidden: the given type";
  // There is a choice only when both analyses are available.
  EXPECT_FALSE(ReportTypeChoosable(true, false));
  EXPECT_TRUE(ReportTypeChoosable(true, true));

  TReportOpts o;
  // Indicators count from 1 and ticks from 0, so 4 and 2 become positions 3 and 1. With
  // Minergie-Eco 2018 only the 4 stays ticked, while SNBS keeps both.
  o.indicator1 = 4;
  o.indicator2 = 2;
  using Ticks = std::array<bool, 4>;
  EXPECT_EQ(InitialIndicatorTicks(o, cnMinergieEco, verMECO2023), (Ticks{false, true, false, true}));
  EXPECT_EQ(InitialIndicatorTicks(o, cnMinergieEco, verMECO2018), (Ticks{false, false, false, true}));
  EXPECT_EQ(InitialIndicatorTicks(o, cnSNBS, verMECO2018), (Ticks{false, true, false, true}));
  // Two equal indicators give a single tick.
  o.indicator1 = o.indicator2 = 1;
  EXPECT_EQ(InitialIndicatorTicks(o, cnMinergieEco, verMECO2023), (Ticks{true, false, false, false}));
}

TEST(ReportSelectionRules, ConfirmedChoiceKeepsTheBitsTheDialogDoesNotSet) {
  // The first ticked line becomes indicator1 and the last one indicator2, each counted from 1:
  // ticks at positions 1 and 3 give 2 and 4. A single tick at position 2 gives 3 and 1, and no
  // tick gives 1 and 1.
  const struct {
    std::array<bool, 4> ticked;
    int indicator1, indicator2;
  } cases[] = {{{false, true, false, true}, 2, 4},
               {{false, false, true, false}, 3, 1},
               {{true, true, true, false}, 1, 3},  // the last ticked line wins
               {{false, false, false, false}, 1, 1}};
  for (const auto& c : cases) {
    // Both are made anew in each round because the call changes them. The three true flags bring
    // in RepORMAFirst, RepModDeph and RepModLCA; RepLCALenoz and RepHum are cleared, while RepBase
    // and RepEcoEcccBat stay as they were.
    TReportChecks checks{RepBase, RepLCALenoz, RepEcoEcccBat, RepHum};
    TReportOpts opts;
    ApplyReportSelection(checks, opts, ReportTypeLCA, c.ticked, 2, {true, false, false, true, false, true});
    EXPECT_EQ(opts.indicator1, c.indicator1);
    EXPECT_EQ(opts.indicator2, c.indicator2);
    EXPECT_EQ(opts.unitType, 2);
    EXPECT_EQ(
        checks.bits(),
        (TReportChecks{RepBase, RepEcoEcccBat, RepLCAReport, RepORMAFirst, RepModDeph, RepModLCA}.bits()));
  }
  // Choosing building physics has to take away an LCA report bit that was set before.
  TReportChecks checks{RepLCAReport};
  TReportOpts opts;
  ApplyReportSelection(checks, opts, ReportTypeBuildingPhysics, {}, 0, {});
  EXPECT_FALSE(checks.contains(RepLCAReport));
}

// A project of an analysis mode (0 building physics, 1 LCA, 2 both) for the data module's queries.
struct ModeProject : TCurrentProjectLCA {
  // Tests change this before they build the dialog, which opens according to the project's mode.
  int mode = 2;
  int analysisMode() const override { return mode; }
  int content() const override { return 1; }
  bool isRenovation() const override { return false; }
  TLCANorm calcNorm() const override { return cnMinergieEco; }
  TLCACalcOptions lcaCalcOptions() const override { return lcareporttest::options2023(); }
  int buildingLifespan() const override { return 60; }
  long double referenceArea() const override { return 100; }
};

// The folders and the project are members, so they exist before SetUp creates the data module and
// outlive it. The module gets the project's address, which is why TearDown destroys it first.
class SelectReportDialog : public lcareporttest::ShippedData {
 protected:
  void SetUp() override {
    ShippedData::SetUp();
    // Set before the data module is created, so the module starts with the program's own folder.
    udmTharmel::SetProgramFolder(testsupport::programDir() + u'/');
    data = std::make_unique<TdmTharmel>();
    data->setCurrentProject(&project);
  }
  void TearDown() override {
    data.reset();
    ShippedData::TearDown();
  }
  template <typename T>
  T* find(QWidget& form, const char* name) {
    T* w = form.findChild<T*>(QString::fromLatin1(name));
    // Names the missing widget in the test output before the caller uses the pointer.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QListWidget* list(QWidget& f) { return find<QListWidget>(f, "lbIndicators"); }
  QPushButton* ok(QWidget& f) { return find<QPushButton>(f, "bb__ok"); }

  ShellTestFolders folders;
  ModeProject project;
  std::unique_ptr<TdmTharmel> data;
};

TEST_F(SelectReportDialog, OkFollowsTheTickedIndicatorsAndTheReportType) {
  TReportOpts opts;
  opts.indicator1 = opts.indicator2 = 1;
  TfmSelectReportOrma form(TReportChecks{RepLCAReport}, opts, true, 0);
  auto* pages = find<TSimplePageControl>(form, "pcOptions");
  EXPECT_EQ(pages->ActivePage()->objectName(), "tsOptionsLCA");
  EXPECT_TRUE(find<QGroupBox>(form, "rg__ReportType")->isEnabled()) << "both analyses";
  EXPECT_EQ(form.tickedIndicators(), 1) << "indicator1 = indicator2: one line";
  // Whenever OK is refused, the hint under the list says why.
  QLabel* hint = find<QLabel>(form, "laIndicatorsHint");
  // Ties the two together: OK and the hint must be opposites in every state. isVisibleTo asks
  // whether the hint would show with its form, as the form itself is never shown here and
  // isVisible would be false throughout.
  const auto refusedWithReason = [&](bool refused) {
    EXPECT_EQ(ok(form)->isEnabled(), !refused);
    EXPECT_EQ(hint->isVisibleTo(&form), refused);
  };
  refusedWithReason(false);
  list(form)->item(0)->setCheckState(Qt::Unchecked);
  refusedWithReason(true);
  // Position 0 was unticked above, so this makes three.
  for (int i = 1; i < 4; ++i) list(form)->item(i)->setCheckState(Qt::Checked);
  SCOPED_TRACE("three indicators");
  refusedWithReason(true);
  EXPECT_TRUE(hint->text().contains(QStringLiteral("deux"))) << hint->text().toStdString();
  list(form)->item(0)->setCheckState(Qt::Checked);
  refusedWithReason(true);  // four
  list(form)->item(0)->setCheckState(Qt::Unchecked);
  // Positions 1 and 2 remain, the largest number accepted.
  list(form)->item(3)->setCheckState(Qt::Unchecked);
  refusedWithReason(false);
  list(form)->item(2)->setCheckState(Qt::Unchecked);
  list(form)->item(1)->setCheckState(Qt::Unchecked);
  refusedWithReason(true);
  // No indicator is ticked at this point, so OK coming back shows that the type alone lifts the
  // limit.
  form.findChild<QRadioButton*>("ReportTypeItem0")->click();
  EXPECT_EQ(pages->ActivePage()->objectName(), "tsOptionsUValue");
  SCOPED_TRACE("building physics: any number");
  refusedWithReason(false);
  // Ctrl+Tab in the options shows the other page and chooses its report type.
  QTest::keyClick(find<QCheckBox>(form, "ck__JustHumid"), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(pages->ActivePage()->objectName(), "tsOptionsLCA");
  EXPECT_TRUE(form.findChild<QRadioButton*>("ReportTypeItem1")->isChecked());
  refusedWithReason(true);
}

TEST_F(SelectReportDialog, ProjectModesAndTheHiddenReportType) {
  project.mode = 1;
  {
    TfmSelectReportOrma form(TReportChecks{}, TReportOpts{}, true, 0);
    EXPECT_EQ(find<TSimplePageControl>(form, "pcOptions")->ActivePage()->objectName(), "tsOptionsLCA");
    EXPECT_FALSE(find<QGroupBox>(form, "rg__ReportType")->isEnabled());
  }
  project.mode = 2;
  {
    // The construction report: type hidden and fixed to building physics; confirming clears the LCA report.
    TfmSelectReportOrma form(TReportChecks{RepLCAReport, RepModLCA}, TReportOpts{}, false, 0);
    // The form is never shown, so isHidden is asked: it is true only for a widget hidden
    // explicitly, or one that is a window.
    EXPECT_TRUE(find<QGroupBox>(form, "rg__ReportType")->isHidden());
    EXPECT_EQ(find<TSimplePageControl>(form, "pcOptions")->ActivePage()->objectName(), "tsOptionsUValue");
    EXPECT_TRUE(find<QCheckBox>(form, "ck__JustLCA")->isChecked());
    TReportChecks checks{RepLCAReport, RepModLCA};
    TReportOpts opts;
    // applyTo changes the caller's variables only. The LCA report bit goes with the hidden type,
    // while RepModLCA stays because its box is still ticked.
    form.applyTo(checks, opts);
    EXPECT_FALSE(checks.contains(RepLCAReport));
    EXPECT_TRUE(checks.contains(RepModLCA));
  }
}

// Runs the stored selection while `drive` works the dialog once it shows.
bool runStoredSelection(const std::function<void(QDialog&)>& drive) {
  // SelectOrmaReportOptions blocks in the dialog's event loop, so the work is queued beforehand
  // and runs inside that loop. The dialog is found by object name among the visible windows. A
  // drive function has to end by clicking OK or Cancel, or the call does not return.
  QTimer::singleShot(0, [drive] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == "fmSelectReportOrma" && d->isVisible())
        drive(*d);
  });
  return SelectOrmaReportOptions(true, 0);
}

TEST_F(SelectReportDialog, CancelKeepsTheStoredChoiceAndOkStoresIt) {
  udmTharmel::SetReportChecks({RepBase, RepLCAReport, RepHum});
  TReportOpts stored;
  stored.indicator1 = 2;
  stored.indicator2 = 4;
  stored.unitType = 1;
  udmTharmel::SetReportOpts(stored);

  EXPECT_FALSE(runStoredSelection([](QDialog& d) {
    d.findChild<QRadioButton*>("ReportTypeItem0")->click();
    // Every box is flipped, so a value written before Cancel would show in the checks below.
    for (QCheckBox* c : d.findChildren<QCheckBox*>()) c->setChecked(!c->isChecked());
    d.findChild<QRadioButton*>("ImpactsUnitItem3")->setChecked(true);
    d.findChild<QListWidget*>("lbIndicators")->item(0)->setCheckState(Qt::Checked);
    d.findChild<QPushButton*>("bb__Cancel")->click();
  }));
  EXPECT_EQ(udmTharmel::GetReportChecks().bits(), (TReportChecks{RepBase, RepLCAReport, RepHum}.bits()));
  EXPECT_EQ(udmTharmel::GetReportOpts().indicator1, 2);
  EXPECT_EQ(udmTharmel::GetReportOpts().indicator2, 4);
  EXPECT_EQ(udmTharmel::GetReportOpts().unitType, 1);

  EXPECT_TRUE(runStoredSelection([](QDialog& d) {
    auto* l = d.findChild<QListWidget*>("lbIndicators");
    // The stored 2 and 4 are ticked at positions 1 and 3. Moving the first tick to position 2
    // leaves positions 2 and 3, which are stored as indicators 3 and 4.
    l->item(1)->setCheckState(Qt::Unchecked);
    l->item(2)->setCheckState(Qt::Checked);
    d.findChild<QRadioButton*>("ImpactsUnitItem3")->setChecked(true);
    d.findChild<QPushButton*>("bb__ok")->click();
  }));
  EXPECT_EQ(udmTharmel::GetReportChecks().bits(), (TReportChecks{RepBase, RepLCAReport, RepHum}.bits()));
  EXPECT_EQ(udmTharmel::GetReportOpts().indicator1, 3);
  EXPECT_EQ(udmTharmel::GetReportOpts().indicator2, 4);
  EXPECT_EQ(udmTharmel::GetReportOpts().unitType, 3);
  // Confirming also writes the choice to the options file in the test's user folder, with the
  // checks listed by name.
  QFile f(folders.userFolder() + "Vitrel.opt");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("orma=Base,Hum,LCA report"));
}

// The LCA report's page of results by eCCC-Bât cost category is chosen on the LCA options and stored.
TEST_F(SelectReportDialog, TheCostCategoryPageIsChosenAndStored) {
  udmTharmel::SetReportChecks({RepBase, RepLCAReport});
  // The order matters: the stored checks start without the cost category bit, so the first round
  // finds the box empty and sets it, and the second finds it ticked and clears it.
  for (const bool wanted : {true, false}) {
    SCOPED_TRACE(wanted);
    EXPECT_TRUE(runStoredSelection([wanted](QDialog& d) {
      auto* box = d.findChild<QCheckBox*>("ck__EcccBatReport");
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->isChecked(), !wanted);  // as stored by the previous round
      EXPECT_EQ(box->parentWidget()->objectName(), "tsOptionsLCA");
      box->setChecked(wanted);
      d.findChild<QPushButton*>("bb__ok")->click();
    }));
    EXPECT_EQ(udmTharmel::GetReportChecks().contains(RepEcoEcccBat), wanted);
    // Storing the cost category choice must leave the LCA report bit alone in both directions.
    EXPECT_TRUE(udmTharmel::GetReportChecks().contains(RepLCAReport));
  }
}

TEST_F(SelectReportDialog, TextsFitInGermanAndEnglish) {
  const struct {
    int lang;
    const char* code;
    const char* lcaItem;
  } langs[] = {{1, "de", "Ökobilanz"}, {2, "en", "LCA"}};
  for (const auto& l : langs) {
    SCOPED_TRACE(l.code);
    // The language is changed before the dialog is built, so that its texts are made in it.
    data->dico()->SetActiveLang(l.lang);
    TfmSelectReportOrma form(TReportChecks{RepLCAReport}, TReportOpts{}, true, 0);
    // Three indicators: the hint why OK is refused shows, translated.
    auto* indicators = form.findChild<QListWidget*>("lbIndicators");
    for (int i = 0; i < 3; ++i) indicators->item(i)->setCheckState(Qt::Checked);
    form.show();
    // Lets the pending layout and show events run, so that the widths measured below are those of
    // the shown dialog.
    QApplication::processEvents();
    EXPECT_EQ(form.findChild<QRadioButton*>("ReportTypeItem1")->text(), QString::fromUtf8(l.lcaItem));
    const QLabel* hint = form.findChild<QLabel*>("laIndicatorsHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    // "Cochez" belongs to the French hint; finding it here would mean the hint had stayed
    // untranslated.
    EXPECT_FALSE(hint->text().contains(QStringLiteral("Cochez"))) << hint->text().toStdString();
    for (QWidget* w : form.findChildren<QWidget*>()) {
      // Only labels and buttons that are showing are measured, which leaves out the options page
      // not open.
      if (!w->isVisibleTo(&form) || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
        continue;
      if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap()) continue;
      // A widget narrower than its size hint would cut its text; wrapping labels were skipped
      // above, as they can grow in height instead.
      EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
    }
    form.grab().save(QStringLiteral("select_report_%1.png").arg(QString::fromLatin1(l.code)));
  }
}

}  // namespace

}  // namespace reports_gui_test_select_report_dialog
