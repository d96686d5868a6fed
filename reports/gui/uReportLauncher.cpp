/*
 * Opens the report windows of the print command, each in the same steps: the pages are prepared
 * first and then handed to ShowPreparedReport with a callback that lays them out again for a new
 * page setup. The construction reports draw on the tables of the shared report module, which must
 * stay filled until the preview has returned. The picture report keeps its data in a local object
 * instead.
 */
#include "uReportLauncher.h"

#include <QApplication>

#include "uBitmapReport.h"
#include "uLCAReportShow.h"
#include "uReportSettings.h"
#include "uTharmelServices.h"
#include "udmReportModels.h"
#include "ufmSelectReportOrma.h"

namespace {

// The construction report of the module laid out again (it stays filled while the modal preview shows it).
TReportRelayout ModelsRelayout(TdmReportModels& module) {
  return ReportRelayout([&module](const TReportPageSetup& setup) { return module.PrepareAgain(setup); });
}

}  // namespace

bool ShowMaterialReport(TMatReportOption option, bool emptyTableAfter, const TOrmaProject* project,
                        QWidget* parent) {
  TdmReportModels* module = dmReportModels();
  if (!module) return false;
  // The title and comments pages tell of the project open in the program, also when the construction
  // comes from an editor or a library.
  if (!project)
    if (auto* data = dynamic_cast<TdmTharmel*>(dmTharmel())) project = data->project();
  bool shown = false;
  // With neither materials nor windows in the tables the options dialog is not even asked, and
  // false is returned.
  if (module->matModels().RecordCount() > 0 || module->windowCount() > 0) {
    bool chosen = true;
    TReportChecks checks;
    if (option == matrptO_dialog) {
      chosen = SelectOrmaReportOptions(false, 0, parent);
      checks = udmTharmel::GetReportChecks();
    } else if (option == matrptO_Current) {
      checks = udmTharmel::GetReportChecks();
    } else {
      checks = MatReportOptionChecks(option);
    }
    // RepModOri is taken out whichever way the checks were obtained.
    checks.exclude(RepModOri);
    TPreparedReport pages;
    if (chosen && module->PrepareMaterialReport(project, checks, pages)) {
      ShowPreparedReport(pages, parent, ModelsRelayout(*module));
      shown = true;
    }
  }
  // Emptying waits until here because the preview's callback prepares the pages again from these
  // tables. It also happens after a cancelled dialog.
  if (emptyTableAfter) module->EmptyTables();
  return shown;
}

bool TProgramReportLauncher::SelectReportOptions(QWidget* parent) {
  // True keeps the report-type choice, which ShowMaterialReport leaves out with false.
  return SelectOrmaReportOptions(true, 0, parent);
}

bool TProgramReportLauncher::ShowBuildingLCAReport(TOrmaProject& project, QWidget* parent, QString& error) {
  return ShowStoredBuildingLCAReport(project, parent, error);
}

bool TProgramReportLauncher::ShowBuildingPhysicsReport(TOrmaProject& project, TReportChecks checks,
                                                       QWidget* parent, QString& error) {
  error.clear();
  TdmReportModels* module = dmReportModels();
  TPreparedReport pages;
  if (!module || !module->PrepareMaterialReport(&project, checks, pages)) {
    const QString none =
        QString::fromUtf8("Aucun élément du projet n'est à imprimer dans le rapport des constructions.");
    error = dmTharmel() ? dmTharmel()->Translate(QStringLiteral("PrintNoConstruction"), none) : none;
    // The tables are emptied on failure too, so that the records do not stay behind for the next
    // report.
    if (module) module->EmptyTables();
    return false;
  }
  ShowPreparedReport(pages, parent, ModelsRelayout(*module));
  module->EmptyTables();
  return true;
}

bool TProgramReportLauncher::ShowBitmapReport(TOrmaProject& project, const QImage& bitmap,
                                              const QString& title, const QString& subtitle, QWidget* parent,
                                              QString& error) {
  error.clear();
  TBitmapReport report;
  TPreparedReport pages;
  {
    // The picture is resampled and laid out before the preview shows: the hourglass meanwhile.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Declared after the cursor is set, so the cursor comes back at the closing brace, before the
    // preview opens, and also when Prepare throws.
    struct Restore {
      ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    pages = report.Prepare(bitmap, CurrentBitmapReportTexts(&project, title, subtitle));
  }
  // The callback holds report by reference, so report must live until the preview returns.
  ShowPreparedReport(pages, parent, ReportRelayout([&report](const TReportPageSetup& setup) {
                       return report.PrepareAgain(setup);
                     }));
  return true;
}
