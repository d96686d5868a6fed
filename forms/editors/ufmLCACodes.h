#pragma once

// The LCA codes of a library material: one link per data version of the LCA reference data, grouped by
// database, each chosen from a tree of that version's categories and entries, declared identical to the
// previous version of its database, or unlinked (uLCACodesState.h holds the rules). A second page edits
// the manufacturer's own indicator values (Swiss and Luxembourg indicators), fills them from the concrete
// calculator, and chooses the Luxembourg insulation category. The dialog works on copies and writes back
// only on OK.
//
//   TfmLCACodes dlg(parentForm);
//   if (dlg.EditLCACodes(rec.LCACodes, rec.LuxInsulation, rec.EcoProduct, rec.LCAManufData)) ...

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

#include "uLCACodesState.h"
#include "uLCATypes.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TNumericEdit;
class TLCAMatInfo;
struct TLCAImpact;

// An indicator as one data version shows it: abbreviation, unit text and decimals.
struct TIndicInfo {
  QString name;
  QString unity;
  int digits = 2;
};

// What the dialog knows of one data version's reference data.
struct TLCAVersionReference {
  bool loaded = false;
  QString categoriesXml;  // "categories"/"category" (id, level, kbob_id, name)
  std::vector<std::unique_ptr<TLCAMatInfo>> entries;
  std::array<TIndicInfo, 4> indicators;  // positions 1 to 4
};

// The manufacturer values per kilogram of a concrete (inventory per m³ and its density in kg/m³, and the
// elimination of 1 kg): name ("nre", "ced", "gwp", "ubp", "cbio") and value; the energies in MJ.
QList<QPair<QString, double>> ConcreteManufacturerValues(const TLCAImpact& perM3, double density,
                                                         const TLCAImpact& eliminationPerKg);

class TfmLCACodes : public QDialog {
  Q_OBJECT

 public:
  explicit TfmLCACodes(QWidget* parent = nullptr);
  ~TfmLCACodes() override;

  // Shows the dialog modally on copies of the arguments; on OK they receive the edited values and the
  // answer is true, otherwise they are left as they were.
  bool EditLCACodes(TLCADataVersionLCACode& codes, QString& luxInsulation, QString& ecoProduct,
                    QStringList& manufacturer);

  // ---- steps of EditLCACodes, callable on their own ----
  // Reads every data version's categories, entries and indicators from the LCA folder (one private
  // module per version); versions whose data do not load stay empty.
  void LoadVersionReferenceData(const QString& lcaPath, const TLCACalcOptions& options, int language);
  // Builds the rows and pages from the values without showing.
  void Prepare(const TLCADataVersionLCACode& codes, const QString& luxInsulation, const QString& ecoProduct,
               const QStringList& manufacturer);
  // OK of the dialog: the codes as they are written back.
  void Confirm();
  bool confirmed() const { return FOk; }

  // ---- a version's row ----
  // Opens the entry tree of the version, its current entry selected.
  void EditVersion(TLCADataVersion dv);
  bool choosing() const;
  TLCADataVersion versionEditing() const { return FVersionEditing; }
  // Selects the tree's entry of that code; false when the tree does not hold it.
  bool selectEntry(const QString& guid);
  // Accept of the tree: the selected entry becomes the version's link. False when no entry is selected.
  bool AcceptEntry();
  void CancelEntry();
  void Unlink(TLCADataVersion dv);
  void SetIdentical(TLCADataVersion dv, bool identical);
  QString linkText(TLCADataVersion dv) const;
  TLCALinkState linkState(TLCADataVersion dv) const;

  // ---- manufacturer page ----
  // Puts value into the manufacturer row of that abbreviation (ignoring case); false when there is none.
  bool setManufacturerValue(const QString& abbreviation, double value);
  // Fills the Swiss rows from a concrete calculated by the calculator.
  void FillFromConcrete(const TLCAImpact& perM3, double density);

  const TLCADataVersionLCACode& codes() const { return FCodes; }
  const QStringList& manufacturer() const { return FManuf; }
  QString luxInsulation() const;
  const TLCAVersionReference& reference(TLCADataVersion dv) const { return FVersions[dv]; }
  void setReference(TLCADataVersion dv, TLCAVersionReference reference);

  QTabWidget* pcCodes = nullptr;
  QTreeWidget* tvData = nullptr;
  QLabel* laEditHeading = nullptr;
  QPushButton* bbEditOk = nullptr;
  QPushButton* bbEditCancel = nullptr;
  QCheckBox* ck__InsulationIEco12 = nullptr;
  QComboBox* cbLuxInsulation = nullptr;
  QComboBox* cbEcoProduct = nullptr;
  QPushButton* cd__ConcreteCalculator = nullptr;
  QPushButton* bb__Ok = nullptr;
  QPushButton* bb__Cancel = nullptr;

  struct TVersionRow {
    QWidget* panel = nullptr;
    QLabel* name = nullptr;
    QLabel* link = nullptr;
    QCheckBox* identical = nullptr;
    QPushButton* edit = nullptr;
    QPushButton* unlink = nullptr;
  };
  const TVersionRow& row(TLCADataVersion dv) const { return FRows[dv]; }

 private:
  void buildControls();
  void buildVersionRows();
  void buildManufacturerRows();
  void RefreshVersionRows();
  void showEntryPanel(bool shown);
  void onTreeSelection();
  void runConcreteCalculator();
  TLCAIdenticalFlags identicalFlags() const;
  bool entryExists(TLCADataVersion dv, const QString& code) const;
  const TLCAMatInfo* entryOf(TLCADataVersion dv, const QString& code) const;

  TLCADataVersionLCACode FCodes;
  QStringList FManuf;
  QString FEcoProduct;
  QString FLuxInsulation;
  std::array<TLCAVersionReference, LCADataVersionCount> FVersions;
  std::array<TVersionRow, LCADataVersionCount> FRows;
  std::vector<QPair<QString, TNumericEdit*>> FManufEdits;
  bool FOk = false;
  TLCADataVersion FVersionEditing = datKBOB2011;
  QVBoxLayout* FDatabasesLayout = nullptr;
  QGroupBox* FSwiss = nullptr;
  QGroupBox* FLux = nullptr;
  QWidget* FEntryPanel = nullptr;
  QLabel* FEntryUnit = nullptr;
  std::array<QLabel*, 4> FIndicatorLabels{};
  std::array<QLabel*, 4> FIndicatorValues{};
};
