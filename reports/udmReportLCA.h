#pragma once

// The LCA report module: the building LCA report "frLCAMinergieECO", filled from a building results document
// ("LCAreport", uLCAReport.h) into its memory tables, report variables, model datasets and limit charts,
// and laid out on five pages (parameters, results by cost category, detailed results, models, energy)
// whose bands show or hide themselves after the variables. The first page names what the document says
// was left out of the building ("problems").
//
// One instance lives for the whole program (created at start-up after the LCA reference data module,
// reachable through dmReportLCA()); a caller that needs a private one creates its own. The module reads
// the indicators of the program's LCA reference data module (dmLCA()) and translates its report through the
// central data module's translator when it is created and whenever the language changed since.
//
// Filling never shows anything. A document that does not read, or that holds an empty or non-numeric text
// where a number is needed, gives false and an error text in the program's words; the report is then not
// prepared, so no empty or half-filled report reaches a preview, a printer or a PDF file. A missing customer
// logo leaves its picture empty.
//
//   TdmReportLCA module;
//   TLCAReportArgs args = LCAReportArgsOf(GetReportOpts(), false, project.LCACalcNorm(),
//   project.LCACalcOpts()); TPreparedReport pages; if (!module.PrepareReport(xml, args, pages, error)) ->
//   show error ExportReportToPdf(pages, fileName, error);          // reports/gui: preview, printer, PDF

#include <QImage>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "uLCATypes.h"
#include "uMemTable.h"
#include "uProgramLogo.h"
#include "uReportEngine.h"

class TConcreteReport;
class TElementLCAReport;
class TLenozReport;
class TOrmaProject;
struct TLCAImpact;
struct TLCAInventory;
struct TLuxEcoResult;
struct TReportOpts;

// What the building report shows besides the document (the print command's arguments).
struct TLCAReportArgs {
  bool full = true;  // false: no energy and cost-category pages, no layer impacts on the models page
  TIndPos indpos1 = 1, indpos2 = 3;  // the report's two indicators
  int unitType = 0;                  // 0 per m² and year, 1 per year, 2 per m², 3 over the building's life
  bool showAllTotals = true;
  bool showEcccBat = false;
  bool showLimits = true;
  TLCANorm norm = cnMinergieEco;
  TLCACalcOptions opts;  // the project's calculation options: their versions decide limits and datasets
};

// One limit chart of the report: a bar of the value against the target (green line) and the limit (orange
// line). Colours are Windows colour values 0x00BBGGRR.
struct TLCAReportChart {
  TIndPos position = 1;
  int barColor = 0;
  double value = 0, target = 0, limit = 0;
  TLCAThreshold threshold = limNone;
  bool perM2 = false, perYear = false;
  bool drawn = false;  // set by the filling

  // Whether the chart has something to show: drawn, with a value, a target or a limit.
  bool showsSomething() const { return drawn && (value != 0 || target != 0 || limit != 0); }
};
// Draws a chart into the target rectangle of the painter (reports/gui has the one of the chart library).
using TLCAReportChartPainter =
    std::function<void(QPainter& painter, const QRectF& target, const TLCAReportChart& chart)>;

// The bar colour of a value against its target and limit: under the SNBS norm the colour of its rating
// class; otherwise red above the limit, yellow above the target, green else.
int LCAReportBarColor(TLCANorm norm, double value, double target, double limit);
// Whether the report shows two indicators: the norm is not Minergie-ECO or its calculation version is 2020
// or later, and the two positions differ.
bool LCAReportUsesTwoIndicators(TLCANorm norm, TLCACalcVersion calcVersion, TIndPos indpos1, TIndPos indpos2);
// The factor applied to reused materials as the reports print it: per cent, '.' decimals ("50%").
QString ReuseFactorText(double factor);
// The arguments of the print command: everything shown, the stored indicators and unit, the cost-category
// flag of the report-check set, the project's norm and options.
TLCAReportArgs LCAReportArgsOf(const TReportOpts& reportOpts, bool showEcccBat, TLCANorm norm,
                               const TLCACalcOptions& opts);

class TdmReportLCA : public QObject {
 public:
  // Creates the tables, the report and its datasets and translates the report into the active language.
  explicit TdmReportLCA(QObject* parent = nullptr);
  ~TdmReportLCA() override;

  // Fills the report from the document (emptying the tables first). False with the reason in error when
  // the document cannot be read; the report must then not be prepared.
  bool FillLCAReport(const QString& xmlString, const TLCAReportArgs& args, QString& error);
  // Fills and lays the report out; false (and no page) when the filling fails.
  bool PrepareReport(const QString& xmlString, const TLCAReportArgs& args, TPreparedReport& pages,
                     QString& error);
  // Lays the report filled last out again on the paper and margins of a page setup.
  TPreparedReport PrepareAgain(const TReportPageSetup& setup);

  // Translates the report when the language of the central translator changed since the last translation.
  void RetranslateModule();
  int lang() const { return FLang; }

  // The drawing of the limit charts; without one the chart pictures stay empty.
  void setChartPainter(TLCAReportChartPainter painter) { FChartPainter = std::move(painter); }
  // The customer's logo of the page header; by default the user's logo file, else "custbmp.bmp" of the
  // program folder, else none.
  void setCustomerLogo(const QImage& logo) {
    FCustomerLogo = logo;
    FCustomerLogoSet = true;
  }

  TReport& report() { return *FReport; }
  // kbmEnvs, kbmNhElements, kbmInternalWalls, kbmTechnical, kbmAffectations, kbmEnergy, kbmElemRes,
  // kbmPrepWork, kbmEcccBat (the cost categories: code, name, level, row, imp1..imp4); null for another name.
  TMemTable* table(const QString& name) const;
  // 0 and 1: the charts of the two indicators; 2: the Minergie chart.
  const TLCAReportChart& chart(int index) const { return FCharts[size_t(index)]; }

  // ---- The module's small reports (each made on first use and translated with the module) ----
  // The composite report: the pages of the reports added to it (AddToCompositeReport, uReportServices.h).
  TPreparedReport& composite() { return FComposite; }
  // The element report (frLCAOrma) of an element document, laid out alone. False, no page, with the
  // reason in error when the document does not read.
  bool PrepareOrmaReport(const QString& xmlString, TPreparedReport& pages, QString& error);
  // The concrete recipe report (frConcrete) of a calculated recipe of 1 m³, the elimination of 1 kg and the
  // recipe's "name=value" lines, in place of the composite's pages.
  void PrepareConcreteReport(const TLCAInventory& inv, const TLCAImpact& impElim, const QStringList& sl);
  // The Luxembourg certification report (frLuxEco) of a computed result, in place of the composite's pages.
  void PrepareLenozReport(const TLuxEcoResult& res, double An, double surfEnv, bool isReno,
                          const TLCALuxOpts& luxOpts, const QDate& lenozDate, const QString& expertNr);
  // The information variables of the norm sheet (frLCAnorm): empty, whatever the norm.
  void SetReportNorm(TLCANorm aNorm);
  TElementLCAReport& elementReport();
  TConcreteReport& concreteReport();
  TLenozReport& lenozReport();

 private:
  class TFiller;
  friend class TFiller;
  // The memory tables of the report datasets.
  struct TTables {
    TMemTable envs, nhElements, internalWalls, technical, affectations, energy, elemRes, prepWork, ecccBat;
    TTables();
    std::array<TMemTable*, 9> all();
  };
  // One line under a cost category (the category's "row" indexes FEcccDetails).
  struct TEcccDetail {
    QString element, material, unit;
    double mass = 0, area = 0, volume = 0;
    bool massKnown = true;  // mass and volume: a catalogue element gives neither
    std::array<double, 4> imp{};
  };
  void buildReport();
  void clearReportTables();
  pugi::xml_node currentModel(int group) const;
  pugi::xml_node currentSection(int group) const;
  pugi::xml_node windowPart(int part) const;
  int windowPartRows(int part) const;
  QVariant modelValue(pugi::xml_node model, const QString& field) const;
  static QVariant nodeValue(pugi::xml_node node, const QString& field);
  QVariant layerValue(pugi::xml_node layer, const QString& field) const;

  std::unique_ptr<TTables> FTables;
  pugi::xml_document FXML;
  std::unique_ptr<TReport> FReport;
  std::unique_ptr<TElementLCAReport> FElementReport;
  std::unique_ptr<TConcreteReport> FConcreteReport;
  std::unique_ptr<TLenozReport> FLenozReport;
  TPreparedReport FComposite;
  int FLang = -1;
  std::array<TLCAReportChart, 3> FCharts;
  TLCAReportChartPainter FChartPainter;
  QImage FCustomerLogo;
  bool FCustomerLogoSet = false;
  bool FReusedPrinted = false;
  TLCADataVersion FDataVersion = datKBOB2022v7;
  std::array<QString, 5> FInd;  // {I1} … {I4} (index 1..4)

  // Model datasets: the models of the groups envelope, internal, door, window and the positions of their
  // model, section and layer datasets; the window parts frame, glazing, shutter.
  std::array<std::vector<pugi::xml_node>, 4> FModels;
  std::array<std::array<int, 3>, 4> FPos{};
  std::vector<std::vector<TEcccDetail>> FEcccDetails;
  std::array<int, 3> FWinPart{};
};

// The program's report module, or null when none is installed; installing returns the previous one.
TdmReportLCA* dmReportLCA();
TdmReportLCA* SetDmReportLCA(TdmReportLCA* module);

// What the project's last building calculation could not count: the engine's error text (when any), then the
// project's LCA messages (elements left out, one line each). Empty when the building was computed whole. The
// building LCA page shows them; the report names the messages on its first page, and refuses to print
// when the engine failed.
QStringList BuildingLCAProblems(const TOrmaProject& project);

// The building LCA report of an open project: computes its LCA over its whole lifespan, writes the building
// document in the language (0..3) with the arguments' unit and first indicator and the project's options
// with the versions its norm allows (ResolvedLCACalcOptions), then fills the report and lays it out. What
// the calculation left out of the building, and element rows the document could not write, are printed on
// the first page of the report. False, no page, and the reason in error when the LCA cannot be computed,
// the document cannot be written or the report cannot be filled. xml receives the document when it was
// written.
bool PrepareBuildingLCAReport(TdmReportLCA& module, TOrmaProject& project, const TLCAReportArgs& args,
                              int lang, TPreparedReport& pages, QString& xml, QString& error);
