/*
 * Takes reports from preparation to the screen or a PDF. The building, element, concrete and Lenoz
 * functions have a TdmReportLCA fill and lay out its report, then pass the pages to
 * ShowPreparedReport together with a relayout callback that can lay the same report out again.
 * Functions that return bool stop before showing anything when preparation fails and leave the
 * reason in error. The PDF export prepares the building report the same way but uses neither
 * preview nor clipboard. The preview hook is state shared by the whole process.
 */
#include "uLCAReportShow.h"

#include <QChart>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include "uDicoText.h"
#include "uLCAChartsDisplay.h"
#include "uLCALimitChart.h"
#include "uLCAReport.h"
#include "uOrmaProject.h"
#include "uReportConcrete.h"
#include "uReportElementLCA.h"
#include "uReportLenoz.h"
#include "uReportRender.h"
#include "uReportSettings.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "udmTharmel.h"

#include <algorithm>
#include "ufmReportPreview.h"

void PaintLCAReportChart(QPainter& painter, const QRectF& target, const TLCAReportChart& chart) {
  QString title;
  int digits = 1;
  // Without the LCA module the chart is still drawn, with an empty title and one digit.
  if (TdmLCA* lca = dmLCA()) {
    title = lca->GetIndicatorNameAndUnit(chart.position, chart.perM2, chart.perYear, false);
    digits = lca->GetIndicatorDigits(chart.position);
  }
  TLimitChartLayout layout = LimitBarChartLayout(title, digits, chart.barColor, chart.value, chart.target,
                                                 chart.limit, LCAColorNone, true, false, chart.threshold);
  // The axis reaches past every line and the bar: the Minergie chart has a target and no limit, which the
  // range of the layout (limit + two thirds of the target) would leave outside the chart.
  constexpr double kAxisHeadroom = 1.1;
  // With no limit (0), a target of 30 and a value of 20, the layout's range is 20; the candidates
  // 33 and 22 raise the axis to 33, so the target line stays inside.
  layout.axisMax = std::max({layout.axisMax, chart.target * kAxisHeadroom, chart.limit * kAxisHeadroom,
                             chart.value * kAxisHeadroom});
  QChart c;
  // Laid out at the picture's size, so that the value's mark is placed clear of the lines.
  c.resize(target.size());
  DrawLimitBarChart(&c, layout);
  RenderChart(&c, &painter, target);
}

// The returned pointer owns the module even when a parent is given, so it has to be released
// before that parent goes.
std::unique_ptr<TdmReportLCA> CreateReportLCAModule(QObject* parent) {
  auto module = std::make_unique<TdmReportLCA>(parent);
  module->setChartPainter(PaintLCAReportChart);
  return module;
}

std::unique_ptr<QObject> CreateProgramReportModule() {
  std::unique_ptr<TdmReportLCA> module = CreateReportLCAModule();
  // Only a raw pointer is registered here. The caller must keep the returned object, since
  // dropping it destroys the module that ShowStoredBuildingLCAReport looks up.
  SetDmReportLCA(module.get());
  return module;
}

namespace {

void putOnClipboard(const QString& xml) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(xml);
}

// The function-local static is built on first use, and returning a reference lets the setter
// replace the hook in place.
TReportPreviewHook& previewHook() {
  static TReportPreviewHook hook;
  return hook;
}

}  // namespace

void SetReportPreviewHook(TReportPreviewHook hook) {
  previewHook() = std::move(hook);
}

void ShowPreparedReport(const TPreparedReport& pages, QWidget* parent, TReportRelayout relayout) {
  // A set hook takes the pages and returns at once; the relayout is dropped, so page setup cannot
  // change there.
  if (previewHook()) {
    previewHook()(pages, parent);
    return;
  }
  TfmReportPreview form(parent);
  form.setReport(pages);
  form.setRelayout(std::move(relayout));
  // Blocks until the preview closes, so the reports the relayout refers to need only outlive this
  // call.
  form.exec();
}

void ShowReport(TReport& aReport, QWidget* parent) {
  ShowPreparedReport(aReport.prepare(), parent, ReportRelayout(aReport));
}

namespace {

// The building report of the module laid out again (it stays filled while the modal preview shows it).
TReportRelayout BuildingRelayout(TdmReportLCA& module) {
  // The lambda holds the module by reference, so it must not be kept beyond the module's life.
  return ReportRelayout([&module](const TReportPageSetup& setup) { return module.PrepareAgain(setup); });
}

}  // namespace

bool ShowOrmaReport(TdmReportLCA& module, const QString& xmlString, QWidget* parent, QString& error) {
  TPreparedReport pages;
  if (!module.PrepareOrmaReport(xmlString, pages, error)) return false;
  // The relayout is bound to the element report, the one just filled, and not to the building
  // report.
  ShowPreparedReport(pages, parent, ReportRelayout(module.elementReport().report()));
  return true;
}

bool ShowElementLCAReport(TdmReportLCA& module, TOrmaProject& project, const TLCAElement& element,
                          int lifespan, TLCAWorkType workType, QWidget* parent, QString& error) {
  TTharmelServices* s = dmTharmel();
  // Language 0 stands in when there are no services or no translator.
  const int lang = s && s->dico() ? s->dico()->ActiveLang() : 0;
  QString xml;
  if (!BuildLCAElementReportXML(element, lifespan, workType, project.LCACalcNorm(),
                                project.LCAGetCalcOptions(), TLCALang(lang), xml, error))
    return false;
  return ShowOrmaReport(module, xml, parent, error);
}

void ShowConcreteReport(TdmReportLCA& module, const TLCAInventory& inv, const TLCAImpact& impElim,
                        const QStringList& sl, QWidget* parent) {
  module.PrepareConcreteReport(inv, impElim, sl);
  // The pages come from the composite report, while a new page setup goes through the concrete
  // report itself.
  ShowPreparedReport(module.composite(), parent, ReportRelayout(module.concreteReport().report()));
}

void ShowLenozReport(TdmReportLCA& module, const TLuxEcoResult& res, double An, double surfEnv, bool isReno,
                     const TLCALuxOpts& luxOpts, QWidget* parent) {
  auto* data = dynamic_cast<TdmTharmel*>(dmTharmel());
  // Without an open project the report gets a null date and an empty expert number instead of
  // failing.
  const TOrmaProject* project = data ? data->project() : nullptr;
  module.PrepareLenozReport(res, An, surfEnv, isReno, luxOpts, project ? project->LenozDate : QDate(),
                            project ? project->LenozExpertNr : QString());
  ShowPreparedReport(module.composite(), parent, ReportRelayout(module.lenozReport().report()));
}

bool ShowLCAReport(TdmReportLCA& module, const QString& xmlString, const TLCAReportArgs& args,
                   QWidget* parent, QString& error) {
  // Copied before preparation, so the document is on the clipboard even when the report then
  // fails.
  putOnClipboard(xmlString);
  TPreparedReport pages;
  if (!module.PrepareReport(xmlString, args, pages, error)) return false;
  ShowPreparedReport(pages, parent, BuildingRelayout(module));
  return true;
}

bool ShowBuildingLCAReport(TdmReportLCA& module, TOrmaProject& project, const TLCAReportArgs& args, int lang,
                           QWidget* parent, QString& error) {
  TPreparedReport pages;
  QString xml;
  const bool ok = PrepareBuildingLCAReport(module, project, args, lang, pages, xml, error);
  // The document may exist although preparation failed, so it is copied before ok is tested. An
  // empty one leaves the clipboard as it was.
  if (!xml.isEmpty()) putOnClipboard(xml);
  if (!ok) return false;
  ShowPreparedReport(pages, parent, BuildingRelayout(module));
  return true;
}

bool ShowStoredBuildingLCAReport(TOrmaProject& project, QWidget* parent, QString& error) {
  TdmReportLCA* module = dmReportLCA();
  if (!module) {
    error = translated("LCAReportModuleMissing", "Le module des rapports d'écobilan n'est pas créé.");
    return false;
  }
  TTharmelServices* services = dmTharmel();
  TTranslater* dico = services ? services->dico() : nullptr;
  const TLCAReportArgs args =
      LCAReportArgsOf(udmTharmel::GetReportOpts(), udmTharmel::GetReportChecks().contains(RepEcoEcccBat),
                      project.LCACalcNorm(), project.LCACalcOpts());
  return ShowBuildingLCAReport(*module, project, args, dico ? dico->ActiveLang() : 0, parent, error);
}

bool ExportBuildingLCAReportPdf(TdmReportLCA& module, TOrmaProject& project, const TLCAReportArgs& args,
                                int lang, const QString& fileName, QString& error) {
  TPreparedReport pages;
  QString xml;
  if (!PrepareBuildingLCAReport(module, project, args, lang, pages, xml, error)) return false;
  // Preparation can succeed without giving a page; that counts as a failure here, before the file
  // is touched.
  if (pages.isEmpty()) {
    error = QStringLiteral("The LCA report has no page.");
    return false;
  }
  return ExportReportToPdf(pages, fileName, error);
}
