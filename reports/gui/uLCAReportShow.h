#pragma once

// The building LCA report on screen, on paper and in PDF: the module of udmReportLCA.h with the limit charts
// of the chart library, the modal preview (printing and PDF export from there), and a PDF written straight
// from an open project. A report that cannot be made shows nothing and writes nothing: the caller gets the
// reason to show.

#include <QString>

#include <functional>
#include <memory>

#include "udmReportLCA.h"

class QWidget;
class TOrmaProject;

// Draws a limit chart of the report with the chart library into the target rectangle.
void PaintLCAReportChart(QPainter& painter, const QRectF& target, const TLCAReportChart& chart);

// A report module that draws its limit charts.
std::unique_ptr<TdmReportLCA> CreateReportLCAModule(QObject* parent = nullptr);
// The program's report module, made at start-up: such a module, installed as dmReportLCA() while it lives.
std::unique_ptr<QObject> CreateProgramReportModule();

// Where a prepared report goes instead of the modal preview (tests write it to a file); an empty hook
// restores the preview.
using TReportPreviewHook = std::function<void(const TPreparedReport& pages, QWidget* parent)>;
void SetReportPreviewHook(TReportPreviewHook hook);
// Shows a prepared report in the modal preview (or hands it to the hook); with a relayout its page setup
// lays the report out again.
void ShowPreparedReport(const TPreparedReport& pages, QWidget* parent, TReportRelayout relayout = {});
// Prepares the report anew and shows it so.
void ShowReport(TReport& aReport, QWidget* parent);

// Puts the document on the clipboard as plain text, fills and prepares the report and shows it in the modal
// preview. False, nothing shown, with the reason in error when the report cannot be filled.
bool ShowLCAReport(TdmReportLCA& module, const QString& xmlString, const TLCAReportArgs& args,
                   QWidget* parent, QString& error);

// The building LCA report of the project (computed, written in language lang 0..3) in the modal preview, its
// document on the clipboard. False, nothing shown, with the reason in error when it cannot be made.
bool ShowBuildingLCAReport(TdmReportLCA& module, TOrmaProject& project, const TLCAReportArgs& args, int lang,
                           QWidget* parent, QString& error);

// The element LCA report of an element document in the modal preview. False, nothing shown, with the reason
// in error when the document does not read.
bool ShowOrmaReport(TdmReportLCA& module, const QString& xmlString, QWidget* parent, QString& error);
// The element LCA report of an element of the project: its document over lifespan years for the work type,
// with the project's norm and calculation options, in the language of the program's translator. False,
// nothing shown, with the reason in error when the element cannot be computed or described.
bool ShowElementLCAReport(TdmReportLCA& module, TOrmaProject& project, const TLCAElement& element,
                          int lifespan, TLCAWorkType workType, QWidget* parent, QString& error);
// The concrete recipe report through the module's composite report in the modal preview.
void ShowConcreteReport(TdmReportLCA& module, const TLCAInventory& inv, const TLCAImpact& impElim,
                        const QStringList& sl, QWidget* parent);
// The Luxembourg certification report of a computed result for the current project (its certificate date
// and expert) through the module's composite report in the modal preview.
void ShowLenozReport(TdmReportLCA& module, const TLuxEcoResult& res, double An, double surfEnv, bool isReno,
                     const TLCALuxOpts& luxOpts, QWidget* parent);

// The building LCA report as the print command shows it, with the program's report module: the stored report
// options and the cost-category part of the stored report-check set, the project's norm and options, the
// language of the program's translator. False, nothing shown, with the reason in error when it cannot be
// made (also without a report module).
bool ShowStoredBuildingLCAReport(TOrmaProject& project, QWidget* parent, QString& error);

// The same report written to a PDF file (replacing it only when complete). False, no file written, with the
// reason in error when the report cannot be made or written.
bool ExportBuildingLCAReportPdf(TdmReportLCA& module, TOrmaProject& project, const TLCAReportArgs& args,
                                int lang, const QString& fileName, QString& error);
