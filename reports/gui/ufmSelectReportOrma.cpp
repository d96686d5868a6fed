/*
 * Builds the report selection form in code, fills it from a check set, an options record and the
 * current project, and writes the answer back through applyTo. The report type buttons and the
 * options page are kept in step: a click on a type turns the page, and a page change ticks the
 * type when it may be chosen. Both paths end in UpdateOkButton, which asks the selection rules
 * whether OK is allowed. Check boxes, indicators and units are addressed by index, so the order in
 * which they are created is part of the contract with the selection functions.
 */
#include "ufmSelectReportOrma.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "uDicoText.h"
#include "uLCAUtils.h"
#include "uOrmaProject.h"
#include "uReportSelection.h"
#include "uReportSettings.h"
#include "uSimplePageControl.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "udmTharmel.h"

namespace {

// Null when there are no services, when they are of another class, or when no project is loaded;
// callers test the result before using it.
TOrmaProject* currentProject() {
  auto* data = dynamic_cast<TdmTharmel*>(dmTharmel());
  return data ? data->project() : nullptr;
}

// Fills the caller's buttons array, which must have room for one pointer per item. The shared
// parent box makes the buttons exclude each other. Object names take the part after the last
// underscore: rg__ReportType gives ReportTypeItem0 and ReportTypeItem1.
QGroupBox* radioGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items,
                      QRadioButton** buttons) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(box);
  for (int i = 0; i < items.size(); ++i) {
    buttons[i] = new QRadioButton(items[i], box);
    buttons[i]->setObjectName(
        QStringLiteral("%1Item%2").arg(QString::fromLatin1(name).section(u'_', -1)).arg(i));
    layout->addWidget(buttons[i]);
  }
  return box;
}

}  // namespace

// The order matters here: widgets first, then the translation, then the texts and states that
// depend on the project, and last the signals of the buttons and the list, so that filling the
// form does not run their handlers.
TfmSelectReportOrma::TfmSelectReportOrma(const TReportChecks& checks, const TReportOpts& opts,
                                         bool showReportType, int typeWhenHidden, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("fmSelectReportOrma"));
  setWindowTitle(QString::fromUtf8("Selection des rapports"));
  auto* layout = new QVBoxLayout(this);

  rgReportType =
      radioGroup(this, "rg__ReportType", QStringLiteral("Type de rapport"),
                 {QString::fromUtf8("Physique du bâtiment"), QStringLiteral("Ecobilan")}, FTypeItems);
  layout->addWidget(rgReportType);

  pcOptions = new TSimplePageControl(this);
  pcOptions->setObjectName(QStringLiteral("pcOptions"));
  tsOptionsUValue = new TSimpleSheet(pcOptions);
  tsOptionsUValue->setObjectName(QStringLiteral("tsOptionsUValue"));
  auto* uLayout = new QVBoxLayout(tsOptionsUValue);
  uLayout->setContentsMargins(0, 0, 0, 0);
  auto* gbOptions = new QGroupBox(QStringLiteral("Options"), tsOptionsUValue);
  gbOptions->setObjectName(QStringLiteral("gb__Options"));
  auto* oLayout = new QVBoxLayout(gbOptions);
  // Shown in the order of the form; stored in the order of ReportSelectionChecks.
  struct Box {
    const char* name;
    const char* caption;
    // Position in both ReportSelectionChecks and FChecks. The table must use each of 0 to 5 once,
    // because applyTo reads all six pointers.
    int index;
  };
  const Box boxes[] = {{"ck__JustHumid", "Avec Humidité", 2},
                       {"ck__JustDeph", "Avec déphasage", 3},
                       {"ck__JustUDyn", "Avec U dynamique", 4},
                       {"ck__JustLCA", "Avec LCA", 5},
                       {"ck__ORMACommentsPage", "Avec page de commentaires", 1},
                       {"ck__ORMAFirstPage", "Avec page de titre", 0}};
  for (const Box& b : boxes) {
    auto* ck = new QCheckBox(QString::fromUtf8(b.caption), gbOptions);
    ck->setObjectName(QString::fromLatin1(b.name));
    ck->setChecked(checks.contains(ReportSelectionChecks[size_t(b.index)]));
    // Stored by index and not by display position: the humidity box is shown first but goes to
    // FChecks[2], and the title page box is shown last but goes to FChecks[0].
    FChecks[b.index] = ck;
    oLayout->addWidget(ck);
  }
  uLayout->addWidget(gbOptions);
  uLayout->addStretch();

  tsOptionsLCA = new TSimpleSheet(pcOptions);
  tsOptionsLCA->setObjectName(QStringLiteral("tsOptionsLCA"));
  auto* lLayout = new QVBoxLayout(tsOptionsLCA);
  lLayout->setContentsMargins(0, 0, 0, 0);
  laWarningZones = new QLabel(tsOptionsLCA);
  laWarningZones->setObjectName(QStringLiteral("laWarningZones"));
  laWarningZones->setWordWrap(true);
  laWarningZones->setStyleSheet(QStringLiteral("color: #b00000;"));
  lLayout->addWidget(laWarningZones);
  auto* laIndicators = new QLabel(QStringLiteral("Indicators"), tsOptionsLCA);
  laIndicators->setObjectName(QStringLiteral("la__Indicators"));
  lLayout->addWidget(laIndicators);
  lbIndicators = new QListWidget(tsOptionsLCA);
  lbIndicators->setObjectName(QStringLiteral("lbIndicators"));
  laIndicators->setBuddy(lbIndicators);
  lLayout->addWidget(lbIndicators);
  // Why OK is refused: the report shows one or two indicators.
  laIndicatorsHint = new QLabel(tsOptionsLCA);
  laIndicatorsHint->setObjectName(QStringLiteral("laIndicatorsHint"));
  laIndicatorsHint->setWordWrap(true);
  laIndicatorsHint->setStyleSheet(QStringLiteral("color: #b00000;"));
  lLayout->addWidget(laIndicatorsHint);
  rgImpactsUnit = radioGroup(
      tsOptionsLCA, "rg__ImpactsUnit", QString::fromUtf8("Unité"),
      {QString::fromUtf8("Impacts / (m²*an)"), QStringLiteral("Impacts / an"),
       QString::fromUtf8("Impacts / m²"), QString::fromUtf8("Impacts sur la durée de vie du bâtiment")},
      FUnitItems);
  lLayout->addWidget(rgImpactsUnit);
  ckEcccBat = new QCheckBox(QString::fromUtf8("Avec résultats par catégorie eCCC-Bât"), tsOptionsLCA);
  ckEcccBat->setObjectName(QStringLiteral("ck__EcccBatReport"));
  // This box stands outside the indexed six; it is read here and written in applyTo directly under
  // RepEcoEcccBat.
  ckEcccBat->setChecked(checks.contains(RepEcoEcccBat));
  lLayout->addWidget(ckEcccBat);
  layout->addWidget(pcOptions, 1);
  connect(pcOptions, &TSimplePageControl::changed, this, &TfmSelectReportOrma::onOptionsPageChanged);

  paBot = new QDialogButtonBox(this);
  paBot->setObjectName(QStringLiteral("paBot"));
  bbOk = paBot->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
  bbOk->setObjectName(QStringLiteral("bb__ok"));
  bbOk->setDefault(true);
  bbCancel = paBot->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  bbCancel->setObjectName(QStringLiteral("bb__Cancel"));
  connect(paBot, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(paBot, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(paBot);

  // Translation, then the texts that follow the project.
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
  // Replaces the title set at the top before the dialog is ever shown.
  setWindowTitle(translated("SelectReportsTitle", QString::fromUtf8("Sélection des rapports")));
  laWarningZones->setText(warningText());
  laIndicatorsHint->setText(
      translated("ReportIndicatorsOneOrTwo",
                 QString::fromUtf8("Cochez un ou deux indicateurs: le rapport en montre deux au plus.")));

  TOrmaProject* project = currentProject();
  // The label always receives a text, but it is seen only with a project that has one of the two
  // zone conditions.
  laWarningZones->setVisible(project &&
                             (project->HasZoneNotValidForLCA() || project->DoesNotIncludeAllZonesForLCA()));
  TTharmelServices* s = dmTharmel();
  const bool isLCA = s && s->IsLCA(), isPHB = s && s->IsPHB();
  rgReportType->setVisible(showReportType);
  // Hidden and disabled are separate states: the group can be shown and still be locked when the
  // LCA and PHB flags leave no choice.
  rgReportType->setEnabled(ReportTypeChoosable(isLCA, isPHB));
  const int type = InitialReportType(showReportType, typeWhenHidden, isLCA, isPHB, checks);
  // The button is ticked before the page is turned, so a page change handled at this point finds
  // type and page in agreement.
  FTypeItems[type == ReportTypeLCA ? 1 : 0]->setChecked(true);
  pcOptions->SetActivePage(type == ReportTypeLCA ? tsOptionsLCA : tsOptionsUValue);

  // Without the services a fixed norm and version are used, so that the list can still be filled.
  const TLCANorm norm = s ? s->LCAGetCalcNorm() : cnMinergieEco;
  const TLCACalcVersion version = s ? s->LCAGetCalcVersion() : verMECO2023;
  const std::array<bool, LCAIndCount> ticked = InitialIndicatorTicks(opts, norm, version);
  TdmLCA* lca = dmLCA();
  // Rows are added in position order and the list is not sorted, so row i stands for position
  // LCAIndPosFirst + i. applyTo relies on this when it reads the ticks back by row.
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
    const QString text =
        lca ? lca->GetIndicatorFullName(k) + QStringLiteral(" (") + lca->GetIndicatorShortName(k) + u')'
            : QString::number(k);
    auto* item = new QListWidgetItem(text, lbIndicators);
    item->setData(Qt::UserRole, k);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(ticked[size_t(k - LCAIndPosFirst)] ? Qt::Checked : Qt::Unchecked);
  }
  // A stored unit outside 0 to 3 selects the first button; -1 and 4 both give button 0.
  FUnitItems[opts.unitType >= 0 && opts.unitType < 4 ? opts.unitType : 0]->setChecked(true);

  // Connected only after the rows exist, otherwise each row's check state would run the OK rule on
  // a half-filled list.
  connect(lbIndicators, &QListWidget::itemChanged, this, [this] { UpdateOkButton(); });
  // clicked, unlike toggled, is not emitted by setChecked, so ticking a button from
  // onOptionsPageChanged does not come back through this connection.
  for (QRadioButton* b : FTypeItems)
    connect(b, &QRadioButton::clicked, this, [this] { onReportTypeClicked(); });
  // First run of the rule, on the complete list and the initial type.
  UpdateOkButton();
}

QString TfmSelectReportOrma::warningText() const {
  TOrmaProject* project = currentProject();
  if (!project)
    return QString::fromUtf8(
        "Attention, des zones non valides pour *calcnorm* sont prises en compte dans l'écobilan. Les valeurs "
        "cibles/limites ne sont pas disponibles");
  // Zones that are not valid take precedence when both conditions hold. The second text is also
  // the result when neither holds, but the label is hidden then.
  QString text =
      project->HasZoneNotValidForLCA()
          ? translated("WarningZonesNotValid",
                       QString::fromUtf8("Certaines zones ne comptent pas pour la norme "
                                         "*calcnorm* et sont quand même prises en compte"))
          : translated(
                "WarningNotAllZones",
                QString::fromUtf8(
                    "Certaines zones ne comptent pas pour la norme *calcnorm* et sont laissées de côté"));
  // The case is ignored so that a dictionary text spelling the mark *CalcNorm* is filled in as
  // well.
  return text.replace(QStringLiteral("*calcnorm*"), GetCalcNormName(project->LCACalcNorm()),
                      Qt::CaseInsensitive);
}

// Only the LCA button is asked; any other state counts as building physics.
int TfmSelectReportOrma::reportType() const {
  return FTypeItems[1]->isChecked() ? ReportTypeLCA : ReportTypeBuildingPhysics;
}

// Counted afresh from the list at each call, so there is no counter to keep in step with the
// ticks.
int TfmSelectReportOrma::tickedIndicators() const {
  int n = 0;
  for (int i = 0; i < lbIndicators->count(); ++i)
    if (lbIndicators->item(i)->checkState() == Qt::Checked) ++n;
  return n;
}

// The hint is the exact opposite of the button state. It sits on the LCA page and so is seen only
// there.
void TfmSelectReportOrma::UpdateOkButton() {
  const bool ok = ReportSelectionOkEnabled(reportType(), tickedIndicators());
  bbOk->setEnabled(ok);
  laIndicatorsHint->setVisible(!ok);
}

void TfmSelectReportOrma::onOptionsPageChanged() {
  // Ctrl+Tab in the options chooses the report type of the page shown, when the type may be chosen.
  if (!rgReportType->isHidden() && rgReportType->isEnabled())
    FTypeItems[pcOptions->ActivePage() == tsOptionsLCA ? 1 : 0]->setChecked(true);
  // With a fixed type the buttons were left alone, so this turns the control back: Ctrl+Tab to the
  // LCA page under building physics ends on the U-value page again.
  onReportTypeClicked();
}

void TfmSelectReportOrma::onReportTypeClicked() {
  pcOptions->SetActivePage(reportType() == ReportTypeBuildingPhysics ? tsOptionsUValue : tsOptionsLCA);
  UpdateOkButton();
}

void TfmSelectReportOrma::applyTo(TReportChecks& checks, TReportOpts& opts) const {
  // Starts all false and is bounded on both sides: missing rows stay unticked and surplus rows are
  // ignored.
  std::array<bool, LCAIndCount> ticked{};
  for (int i = 0; i < lbIndicators->count() && i < LCAIndCount; ++i)
    ticked[size_t(i)] = lbIndicators->item(i)->checkState() == Qt::Checked;
  int unit = 0;
  for (int i = 0; i < 4; ++i)
    if (FUnitItems[i]->isChecked()) unit = i;
  // Same order as FChecks, which is the order of ReportSelectionChecks and not that of the screen.
  std::array<bool, 6> boxes{};
  for (size_t i = 0; i < boxes.size(); ++i) boxes[i] = FChecks[i]->isChecked();
  ApplyReportSelection(checks, opts, reportType(), ticked, unit, boxes);
  // Comes after ApplyReportSelection so that the box has the last word on this check, whatever the
  // report type.
  checks.set(RepEcoEcccBat, ckEcccBat->isChecked());
}

bool SelectReportOptionsDialog(TReportChecks& checks, TReportOpts& opts, bool showReportType,
                               int typeWhenHidden, QWidget* parent) {
  TfmSelectReportOrma form(checks, opts, showReportType, typeWhenHidden, parent);
  if (form.exec() != QDialog::Accepted) return false;
  // The widgets still hold their state after exec returns, since the form lives until the end of
  // this function. A cancel has already returned, leaving both arguments untouched.
  form.applyTo(checks, opts);
  return true;
}

bool SelectOrmaReportOptions(bool showReportType, int typeWhenHidden, QWidget* parent) {
  // Local copies are edited, and both are stored together after the confirmation, so a cancel
  // leaves the stored settings as they were.
  TReportChecks checks = udmTharmel::GetReportChecks();
  TReportOpts opts = udmTharmel::GetReportOpts();
  if (!SelectReportOptionsDialog(checks, opts, showReportType, typeWhenHidden, parent)) return false;
  udmTharmel::SetReportChecks(checks);
  udmTharmel::SetReportOpts(opts);
  return true;
}
