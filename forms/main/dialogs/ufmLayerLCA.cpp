/*
 * Shows the LCA of one material in a phase panel and redraws it whenever the panel's choices or
 * the per-year box change. setLayer keeps a copy of the record, and DrawLayerLCA passes its output
 * to the panel with the divisor and the preferences. ShowLCA adds the print button, the
 * translation and the modal loop around that.
 */
#include "ufmLayerLCA.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "uDicoText.h"
#include "uProjectLCAState.h"
#include "uSheetHelpers.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "utsHome.h"
#include "utsNodeLCA.h"

namespace {

// The series id of the total, apart from the phases.
constexpr int kLayerTotalId = 1;

}  // namespace

TfmLayerLCA::TfmLayerLCA(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmLayerLCA"));
  setWindowTitle(translated("fmLayerLCA", "Ecobilan du matériau"));
  auto* layout = new QVBoxLayout(this);
  FPhases = new TLCAPhasePanel(
      {QStringLiteral("gdItemLCANum"), QStringLiteral("ckItem__"), QStringLiteral("imItem"),
       QStringLiteral("ckItemPhases__"), QStringLiteral("rbItemPhases__"), QStringLiteral("tcItemPhases"),
       QStringLiteral("bbItemPhases__Export")},
      this);
  FPhases->setObjectName(QStringLiteral("paToPrint"));
  FPhases->setValuesHiddenWhenStacked(true);
  FPhases->setLayerForm(true);
  layout->addWidget(FPhases, 1);
  // DrawLayerLCA reads ckItem__ImpactsByYear, still null at this point, so nothing between here
  // and its creation may make the panel emit changed.
  connect(FPhases, &TLCAPhasePanel::changed, this, [this] { DrawLayerLCA(); });
  auto* bottom = new QHBoxLayout;
  ckItem__ImpactsByYear =
      LCACheckBox(this, QStringLiteral("ckItem__ImpactsByYear"), "ImpactsByYear", "Impacts/an", false);
  connect(ckItem__ImpactsByYear, &QCheckBox::toggled, this, [this] { DrawLayerLCA(); });
  bottom->addWidget(ckItem__ImpactsByYear);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("bb__Close"));
  buttons->button(QDialogButtonBox::Close)->setText(translated("Close", "&Fermer"));
  bb__Print = buttons->addButton(translated("Print", "&Imprimer"), QDialogButtonBox::ActionRole);
  bb__Print->setObjectName(QStringLiteral("bb__Print"));
  // Stays hidden when only setLayer is used; ShowLCA reveals it.
  bb__Print->hide();
  connect(bb__Print, &QPushButton::clicked, this, [this] { PrintLayerLCA(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);
}

// ProjectLCADivisor decides from the box and the lifespan; without services the lifespan is
// kDefaultStudyPeriod.
double TfmLayerLCA::divisor() const {
  const TTharmelServices* s = dmTharmel();
  const int lifespan = s ? s->LCAGetLifespan() : TTharmelServices::kDefaultStudyPeriod;
  return ProjectLCADivisor({false, ckItem__ImpactsByYear->isChecked()}, 0, lifespan);
}

void TfmLayerLCA::setLayer(const TLCAMaterial& mat) {
  FLCAMat = mat;
  DrawLayerLCA();
}

void TfmLayerLCA::DrawLayerLCA() {
  TdmTharmel* dm = currentDataModule();
  FPhases->show(FLCAMat.output, divisor(), dm ? dm->LCAprefs() : DefaultLCAPrefs(), true,
                ckItem__ImpactsByYear->isChecked(), kLayerTotalId);
}

// The subtitle is the name found by the record's guid, or empty without the LCA module.
void TfmLayerLCA::PrintLayerLCA() {
  TdmLCA* lca = dmLCA();
  const QString dataSet =
      lca ? lca->GetName(FLCAMat.input.guid, LCAmat, SheetLCALang(), false, false) : QString();
  PrintLCAChartsTab(FPhases, "fmLayerLCA", "Ecobilan du matériau", dataSet, FPhases->options().group);
}

// Draws before showing, since exec blocks until the dialog is closed.
void TfmLayerLCA::ShowLCA(const TLCAMaterial& mat) {
  bb__Print->show();
  setLayer(mat);
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
  exec();
}
