#include "uReportLauncher.h"

#include "uBitmapReport.h"
#include "uLCAReportShow.h"
#include "uTharmelServices.h"
#include "udmReportModels.h"
#include "ufmSelectReportOrma.h"

bool TProgramReportLauncher::SelectReportOptions(QWidget* parent) {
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
    if (module) module->EmptyTables();
    return false;
  }
  ShowPreparedReport(pages, parent);
  module->EmptyTables();
  return true;
}

bool TProgramReportLauncher::ShowBitmapReport(TOrmaProject& project, const QImage& bitmap,
                                              const QString& title, const QString& subtitle, QWidget* parent,
                                              QString& error) {
  error.clear();
  TBitmapReport report;
  ShowPreparedReport(report.Prepare(bitmap, CurrentBitmapReportTexts(&project, title, subtitle)), parent);
  return true;
}
