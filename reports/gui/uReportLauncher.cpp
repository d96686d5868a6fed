#include "uReportLauncher.h"

#include "uBitmapReport.h"
#include "uLCAReportShow.h"
#include "uTharmelServices.h"
#include "ufmSelectReportOrma.h"

bool TProgramReportLauncher::SelectReportOptions(QWidget* parent) {
  return SelectOrmaReportOptions(true, 0, parent);
}

bool TProgramReportLauncher::ShowBuildingLCAReport(TOrmaProject& project, QWidget* parent, QString& error) {
  return ShowStoredBuildingLCAReport(project, parent, error);
}

bool TProgramReportLauncher::ShowBuildingPhysicsReport(TOrmaProject& project, TReportChecks checks,
                                                       QWidget* parent, QString& error) {
  (void)project;
  (void)checks;
  (void)parent;
  if (dmTharmel())
    error = dmTharmel()->Translate(
        QStringLiteral("PrintPhysicsNotAvailable"),
        QString::fromUtf8(
            "Le rapport de physique du bâtiment n'est pas encore disponible: aucun rapport n'est imprimé."));
  else
    error = QStringLiteral("The building-physics report is not available yet: no report is printed.");
  return false;
}

bool TProgramReportLauncher::ShowBitmapReport(TOrmaProject& project, const QImage& bitmap,
                                              const QString& title, const QString& subtitle, QWidget* parent,
                                              QString& error) {
  error.clear();
  TBitmapReport report;
  ShowPreparedReport(report.Prepare(bitmap, CurrentBitmapReportTexts(&project, title, subtitle)), parent);
  return true;
}
