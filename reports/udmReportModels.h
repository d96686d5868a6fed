#pragma once

// The construction report module: the building-physics report of constructions, components and windows
// ("frModels"). It owns the report records (TMatModels, uReportModels.h) and the window rows, the report
// with its datasets over them, and the report variables that switch parts of the report on and off after
// the report-check set.
//
// One module serves the program, made on first use by PrepareReportModels and reachable through
// dmReportModels(). A print command runs:
//   PrepareReportModels(true);                                  // emptied, translated
//   dmReportModels()->matModels().AddMatDB(...);                 // records
//   dmReportModels()->AddWindowsModel(window);                   // window rows
//   TPreparedReport pages;
//   dmReportModels()->PrepareMaterialReport(project, checks, pages);   // laid out
// and the caller shows, prints or exports the pages (reports/gui), then empties the tables.

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "uBaseDatatypes.h"
#include "uReportEngine.h"
#include "uReportModels.h"

class TOrmaProject;
class TOrmaItem;
class TOrmaWindow;

// Which part of the report-check set a report call uses.
enum TMatReportOption : quint8 {
  matrptO_dialog,
  matrptO_Current,
  matrptO_AllExceptFirstAndComments,
  matrptO_All,
  matrptO_AllExceptFirstAndCommentsAndLCA
};

// The checks of a fixed option (2, 3, 4; any other value all 28), with the orientation band's bit cleared.
TReportChecks MatReportOptionChecks(TMatReportOption option);

class TdmReportModels : public QObject {
 public:
  explicit TdmReportModels(QObject* parent = nullptr);
  ~TdmReportModels() override;

  // Clears the window rows and the report records.
  void EmptyTables();
  // Appends the report row of the window.
  void AddWindowsModel(TOrmaWindow& win);
  int windowCount() const { return int(FE1Windows.size()); }
  const TWindowsModel& windowRow(int i) const { return FE1Windows.at(size_t(i)); }
  TMatModels& matModels() { return *FMatModels; }

  // Sets the report variables of the checks for the project (null: no project data).
  void FillReportVariables(TReportChecks chks, const TOrmaProject* project);
  // Fills the variables and lays the report out; false when no page prints (no record, no window row, and
  // neither the title page nor the comments page asked for).
  bool PrepareMaterialReport(const TOrmaProject* project, TReportChecks chks, TPreparedReport& pages);
  // Lays the report filled by PrepareMaterialReport out again on the paper and margins of a page setup.
  TPreparedReport PrepareAgain(const TReportPageSetup& setup);
  // The one-page summary of each record ("frMaterialsLegend", udmReportMaterialsLegend.cpp): a page per
  // record with its sections and layers. False (no page) when there is no record.
  bool PrepareMaterialsLegend(TPreparedReport& pages);

  // Translates the report and the record labels when the interface language changed since the last time;
  // the reports write their numbers and times in the language shown now.
  void RetranslateModule();
  int lang() const { return FLang; }

  TReport& report() { return *FReport; }
  TReport& materialsLegend() { return *FLegend; }
  // The customer's logo of the title page; by default the user's logo file, else "custbmp.bmp" of the
  // program folder, else none.
  void setCustomerLogo(const QImage& logo) {
    FCustomerLogo = logo;
    FCustomerLogoSet = true;
  }

 private:
  void buildReport();
  void buildMaterialsLegend();
  QVariant projectValue(const QString& field) const;
  QVariant windowValue(int row, const QString& field) const;

  int FLang = -1;
  std::vector<TWindowsModel> FE1Windows;
  std::unique_ptr<TMatModels> FMatModels;
  const TOrmaProject* FProject = nullptr;
  QStringList FProjectFields;
  bool FhasLCA = false;
  bool FReusedPrinted = false;
  QImage FCustomerLogo;
  bool FCustomerLogoSet = false;
  std::unique_ptr<TReport> FReport;
  std::unique_ptr<TReport> FLegend;
};

// The print command's records of a project: walks the element list in its order and adds each construction
// element flagged for the report (an internal one only when the project is in LCA mode) with its caption,
// country, variation, options, Glaser month and drawing option, and each window flagged for the report.
// The captions of the elements whose library record cannot be found are appended to missing: they are not
// in the report and the caller names them to the user.
void AddProjectToReportModels(TdmReportModels& module, TOrmaProject& project, QStringList& missing);
// The library record (construction or component) of a construction element in the registry, with the
// element's country, its name in the library and its variation index; null when it cannot be found.
const TBasicMaterialDB* FindItemMaterialDB(TMaterialList* registry, TOrmaItem& item, QString& country,
                                           QString& libraryName, int& varId);
// Adds one construction element as the print command does; false, with the element's caption appended to
// missing, when its library record cannot be found.
bool AddItemToReportModels(TdmReportModels& module, TOrmaItem& item, QStringList& missing);
// The message naming the elements left out of the report (empty when none).
QString MissingElementsMessage(const QStringList& missing);

// The program's module, or null before the first PrepareReportModels.
TdmReportModels* dmReportModels();
// Makes the module when there is none (emptied otherwise when emptyTables is set), translates it when the
// language changed and points its records at the central data module's material registry.
TdmReportModels& PrepareReportModels(bool emptyTables);
// Frees the program's module (at shut-down and in tests).
void FreeReportModels();
