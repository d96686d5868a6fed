// The print command of the central data module over a stand-in for the report windows: which report the
// stored choice leads to, and that every way of showing nothing answers false with a reason (a cancelled
// choice excepted, which the user made).
#include <gtest/gtest.h>

#include <QFile>

#include <stdexcept>

#include "ShellTestFolders.h"
#include "TestPaths.h"
#include "uOrmaProject.h"
#include "uReportSettings.h"
#include "udmTharmel.h"

namespace shell_test_printcommand {

namespace {

// Drives ShowOrmaReport through a table of cases and checks its answer, its error text and the
// launcher calls it made. The launcher double logs each call by name and gives back what the case
// prescribes, so the joined log shows how far the command got. The choice travels from the
// double's dialog through the static report checks of udmTharmel, which outlive a single case, and
// the command then picks the report. Each case therefore builds its own folders, data module and
// launcher and resets the stored checks first.
class RecordingLauncher : public TReportLauncher {
 public:
  QString choice;  // what the dialog stores when confirmed
  bool confirm = true;
  bool shows = true;
  QString reportError;
  bool throws = false;
  QStringList calls;
  TReportChecks physicsChecks;

  bool SelectReportOptions(QWidget*) override {
    calls << "select";
    // Thrown after the call is logged, so the failing dialog still leaves "select" in the log.
    if (throws) throw std::runtime_error("dialog broke");
    // Stores the choice only on confirmation; a cancelled case thus leaves the checks set before
    // the call.
    if (confirm) udmTharmel::SetReportChecks(udmTharmel::ReportChecksFromText(choice));
    return confirm;
  }
  bool ShowBuildingLCAReport(TOrmaProject&, QWidget*, QString& error) override {
    calls << "lca";
    error = reportError;
    return shows;
  }
  bool ShowBuildingPhysicsReport(TOrmaProject&, TReportChecks checks, QWidget*, QString& error) override {
    calls << "physics";
    physicsChecks = checks;
    error = reportError;
    return shows;
  }
  // No case lists "picture", so a call here would fail the comparison of the logs.
  bool ShowBitmapReport(TOrmaProject&, const QImage&, const QString&, const QString&, QWidget*,
                        QString&) override {
    calls << "picture";
    return shows;
  }
};

struct PrintCase {
  const char* name;
  bool launcher;
  bool project;
  const char* choice;
  bool confirm;
  bool shows;
  bool throws;
  bool expected;
  const char* calls;
  bool errorExpected;
};

TEST(PrintCommand, ChoiceLeadsToItsReportAndNothingShownAnswersFalseWithAReason) {
  // With "Base,LCA report" only "lca" follows the dialog, while "Base" alone gives "physics": the
  // LCA check takes precedence. The case without project still expects "select", so the dialog
  // comes before that refusal.
  const PrintCase cases[] = {
      {"no report windows", false, true, "LCA report", true, true, false, false, "", true},
      {"cancelled choice", true, true, "LCA report", false, true, false, false, "select", false},
      {"Luxembourg LCA report", true, true, "LCA Lenoz report", true, true, false, false, "select", true},
      {"LCA report without project", true, false, "LCA report", true, true, false, false, "select", true},
      {"LCA report shown", true, true, "Base,LCA report", true, true, false, true, "select,lca", false},
      {"LCA report failed", true, true, "LCA report", true, false, false, false, "select,lca", true},
      {"physics report shown", true, true, "Base,Hum", true, true, false, true, "select,physics", false},
      {"physics report failed", true, true, "Base", true, false, false, false, "select,physics", true},
      {"failing dialog", true, true, "Base", true, true, true, false, "select", true},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShellTestFolders folders;
    ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", folders.program + "dico.kbm"));
    TdmTharmel dm;
    dm.setMessageHandler([](const QString&, const QString&) {});
    if (c.project) {
      ASSERT_NE(dm.NewProject({}), nullptr);
    }
    RecordingLauncher launcher;
    launcher.choice = QString::fromLatin1(c.choice);
    launcher.confirm = c.confirm;
    launcher.shows = c.shows;
    launcher.throws = c.throws;
    if (!c.shows) launcher.reportError = QStringLiteral("the report failed");
    if (c.launcher) dm.setReportLauncher(&launcher);
    // "E2" occurs in no case's choice, so a stored value that was wrongly replaced is noticed.
    udmTharmel::SetReportChecks(udmTharmel::ReportChecksFromText(QStringLiteral("E2")));

    QString error;
    EXPECT_EQ(dm.ShowOrmaReport(nullptr, error), c.expected);
    EXPECT_EQ(launcher.calls.join(','), QString::fromLatin1(c.calls));
    EXPECT_EQ(!error.isEmpty(), c.errorExpected) << error.toStdString();
    // Two logged calls mean a report was reached and refused; its own text must come back
    // unchanged.
    if (!c.shows && c.errorExpected && launcher.calls.size() == 2) {
      EXPECT_EQ(error, launcher.reportError);
    }
    // The exception must not escape: its text ends up in the error.
    if (c.throws) {
      EXPECT_TRUE(error.contains(QStringLiteral("dialog broke"))) << error.toStdString();
    }
    // A cancelled choice keeps the stored one.
    if (!c.confirm) {
      EXPECT_EQ(udmTharmel::ReportChecksToText(udmTharmel::GetReportChecks()), QStringLiteral("E2"));
    }
    if (QString::fromLatin1(c.calls).endsWith("physics")) {
      EXPECT_EQ(launcher.physicsChecks, udmTharmel::ReportChecksFromText(launcher.choice));
    }
    // The launcher is declared after dm and destroyed before it, so dm must drop the pointer here.
    dm.setReportLauncher(nullptr);
  }
}

}  // namespace

}  // namespace shell_test_printcommand
