/*
 * Asks which material is to take the place of another and returns the answer without touching a
 * construction. The entry function gives the dialog a chooser that opens the material search,
 * holds both materials in the registry while the dialog runs, and reads the answer after OK. The
 * constructor, the chooser and the state update share two pointers, the material to replace and
 * its replacement. A change of the replacement has to be followed by UpdateReplaceState, which
 * sets the warning and decides whether OK is enabled.
 */
#include "ufmMaterialReplace.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "uConstructionMaterial.h"
#include "uEditorTexts.h"
#include "uMaterialList.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "ufmMaterialSearch.h"

const TMaterial* ShowMaterialReplace(QWidget* parent, TMaterialList* registry, const TMaterial* material,
                                     bool& inWholeConstruction) {
  TfmMaterialReplace dlg(
      material,
      [registry](QWidget* p, const TMaterial*& m) {
        // The search takes this value as the preselected thickness, so it needs a defined start.
        // With the last argument true nothing is written back to it.
        long double unused = 0;
        return SelectMaterial(p, registry, m, unused, true);
      },
      parent);
  // The material to replace and the replacement chosen stay in the registry while the dialog shows: the
  // search it opens refuses to delete them.
  const TMaterialHoldToken held =
      registry ? registry->HoldMaterials([&dlg](std::vector<const TMaterial*>& materials) {
        // The callback reads the dialog's pointers when it runs, so a replacement chosen later is
        // covered too. The token is declared after the dialog and therefore goes first, while the
        // captured reference is still valid.
        materials.push_back(dlg.replaced());
        materials.push_back(dlg.replacement());
      })
               : nullptr;
  if (dlg.exec() != QDialog::Accepted) return nullptr;
  inWholeConstruction = dlg.inWholeConstruction();
  return dlg.replacement();
}

// The replacement starts as the material to replace: the search then opens on that material, and
// OK stays disabled until another one is chosen.
TfmMaterialReplace::TfmMaterialReplace(const TMaterial* replaced, TReplacementChooser chooser,
                                       QWidget* parent)
    : QDialog(parent), FMatReplaced(replaced), FMatReplaceWith(replaced), FChooser(std::move(chooser)) {
  setObjectName(QStringLiteral("fmMaterialReplace"));
  setWindowTitle(componentText("fmMaterialReplace_caption", "Remplacement de materiaux"));
  auto* form = new QFormLayout;
  laMatReplaced = new QLabel(this);
  laMatReplaced->setObjectName(QStringLiteral("laMatReplaced"));
  auto* la = new QLabel(componentText("MatReplaced", "Matériel à remplacer"), this);
  la->setObjectName(QStringLiteral("la__MatReplaced"));
  form->addRow(la, laMatReplaced);
  bb__MatReplaceWith = new QPushButton(componentText("MatReplaceWith", "Matériel remplacé par..."), this);
  bb__MatReplaceWith->setObjectName(QStringLiteral("bb__MatReplaceWith"));
  // Push buttons in a dialog are auto-default, so with the focus here Enter would open the search
  // again instead of pressing OK.
  bb__MatReplaceWith->setAutoDefault(false);
  connect(bb__MatReplaceWith, &QPushButton::clicked, this, [this] { ChooseReplacement(); });
  laMatReplaceWith = new QLabel(this);
  laMatReplaceWith->setObjectName(QStringLiteral("laMatReplaceWith"));
  form->addRow(bb__MatReplaceWith, laMatReplaceWith);
  la__WarnFixedThicknessReplace =
      new QLabel(componentText("WarnFixedThicknessReplace",
                               "Attention: les anciennes épaisseurs seront adapté à celle de ce matériel"),
                 this);
  la__WarnFixedThicknessReplace->setObjectName(QStringLiteral("la__WarnFixedThicknessReplace"));
  la__WarnFixedThicknessReplace->setStyleSheet(QStringLiteral("color: red"));
  la__WarnFixedThicknessReplace->setWordWrap(true);
  la__WarnFixedThicknessReplace->hide();
  auto* where = new QGroupBox(componentText("ReplaceMatWhere", "Remplacer ce matériel:"), this);
  where->setObjectName(QStringLiteral("rg__ReplaceMatWhere"));
  auto* whereLay = new QVBoxLayout(where);
  rbSectionOnly =
      new QRadioButton(componentText("ReplaceMatWhere_0", "dans la section courante uniquement"), where);
  rbSectionOnly->setObjectName(QStringLiteral("rbSectionOnly"));
  rbWholeConstruction =
      new QRadioButton(componentText("ReplaceMatWhere_1", "dans toute la construction"), where);
  rbWholeConstruction->setObjectName(QStringLiteral("rbWholeConstruction"));
  rbSectionOnly->setChecked(true);
  whereLay->addWidget(rbSectionOnly);
  whereLay->addWidget(rbWholeConstruction);
  auto* box = new QDialogButtonBox(this);
  bb__Ok = box->addButton(componentText("Ok", "&Ok"), QDialogButtonBox::AcceptRole);
  bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
  bb__Ok->setDefault(true);
  bb__Cancel = box->addButton(componentText("Cancel", "&Annuler"), QDialogButtonBox::RejectRole);
  bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
  // The check applies the rule of UpdateReplaceState to this signal as well, so the dialog is not
  // accepted with a missing or unchanged replacement.
  connect(box, &QDialogButtonBox::accepted, this, [this] {
    if (bb__Ok->isEnabled()) accept();
  });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(form);
  lay->addWidget(la__WarnFixedThicknessReplace);
  lay->addWidget(where);
  lay->addWidget(box);
  // The dialog follows its size hint, so it grows by itself when the warning appears or a longer
  // name is shown.
  lay->setSizeConstraint(QLayout::SetFixedSize);
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
  // Set after the translation pass, which thus meets the form's captions and not a material's
  // name.
  laMatReplaced->setText(FMatReplaced ? FMatReplaced->TranslatedName() : QStringLiteral("---"));
  UpdateReplaceState();
}

bool TfmMaterialReplace::inWholeConstruction() const {
  return rbWholeConstruction->isChecked();
}

void TfmMaterialReplace::ChooseReplacement() {
  // The chooser works on a copy, so a cancelled search leaves the replacement as it was.
  const TMaterial* m = FMatReplaceWith;
  if (FChooser && FChooser(this, m)) {
    FMatReplaceWith = m;
    UpdateReplaceState();
  }
}

void TfmMaterialReplace::UpdateReplaceState() {
  if (!FMatReplaceWith) {
    laMatReplaceWith->setText(QStringLiteral("???"));
    la__WarnFixedThicknessReplace->hide();
    bb__Ok->setEnabled(false);
    return;
  }
  laMatReplaceWith->setText(FMatReplaceWith->TranslatedName());
  // Replacing a material by itself would change nothing, so the same pointer keeps OK disabled.
  bb__Ok->setEnabled(FMatReplaceWith != FMatReplaced);
  // Without a material to replace, any fixed thickness of the replacement is worth the warning.
  const long double fixed = FMatReplaceWith->FixedThickness();
  // A thickness of 0 means none is fixed. Going from 0 to 0.12 warns, as does 0.08 to 0.12; 0.12
  // to 0.12 and 0.12 to 0 do not.
  la__WarnFixedThicknessReplace->setVisible(fixed != 0 &&
                                            (!FMatReplaced || fixed != FMatReplaced->FixedThickness()));
}
