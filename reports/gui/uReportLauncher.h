#pragma once

// The report windows of the print command for the central data module: the report selection dialog, the
// building LCA report with the program's report module, the building-physics report (the construction report
// of the records the print command put into the construction report module), and the picture report.

#include "udmReportModels.h"
#include "udmTharmel.h"

// The construction report of the records in the program's construction report module, for project (null:
// the project open in the program, if any): matrptO_dialog asks the report selection dialog without its
// report-type choice (cancelled: nothing is shown), matrptO_Current takes the stored checks, the other
// options their fixed checks. The tables are emptied afterwards when emptyTableAfter is set. False when
// nothing was shown.
bool ShowMaterialReport(TMatReportOption option, bool emptyTableAfter, const TOrmaProject* project,
                        QWidget* parent);

class TProgramReportLauncher : public TReportLauncher {
 public:
  bool SelectReportOptions(QWidget* parent) override;
  bool ShowBuildingLCAReport(TOrmaProject& project, QWidget* parent, QString& error) override;
  bool ShowBuildingPhysicsReport(TOrmaProject& project, TReportChecks checks, QWidget* parent,
                                 QString& error) override;
  bool ShowBitmapReport(TOrmaProject& project, const QImage& bitmap, const QString& title,
                        const QString& subtitle, QWidget* parent, QString& error) override;
};
