/*
 * Runs a modal choice of one construction record and hands back its identifier. The constructor
 * fills the list once from the registry's databases; each item shows the display name and carries
 * the record's id under Qt::UserRole, so the later steps do not go back to the registry. Typing in
 * the filter only hides and shows items and keeps the current item among the visible ones.
 * PickConstruction ties this together: build, exec, then read chosenId while the dialog still
 * exists.
 */
#include "ufmPickConstruction.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "uDicoText.h"
#include "uMatDBLibrary.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmTharmel.h"

namespace {

// Null when the central module is absent or is not a TdmTharmel; the constructor then leaves the
// list empty.
TMaterialList* programRegistry() {
  auto* dm = dynamic_cast<TdmTharmel*>(dmTharmel());
  return dm ? dm->MaterialList().materialList() : nullptr;
}

}  // namespace

TfmPickConstruction::TfmPickConstruction(TMaterialList* registry, const QString& currentId, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("fmPickConstruction"));
  setWindowTitle(translated("PickConstruction", "Choisir une construction"));
  FFilter = new QLineEdit(this);
  FFilter->setObjectName(QStringLiteral("edFilter"));
  FFilter->setPlaceholderText(translated("Filter", "Filtrer"));
  FFilter->setClearButtonEnabled(true);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("lbConstructions"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(FFilter, &QLineEdit::textChanged, this, &TfmPickConstruction::applyFilter);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(FFilter);
  lay->addWidget(FList, 1);
  lay->addWidget(buttons);

  TMaterialList* reg = registry ? registry : programRegistry();
  TTharmelServices* s = dmTharmel();
  const QString lang = s && s->dico() ? s->dico()->ActiveLangName() : QString();
  for (int l = 0; reg && l < reg->MaterialsDBCount(); ++l) {
    const TMaterialsDB* db = reg->MaterialsDBFromIndex(l);
    for (int i = 0; db && i < db->Count(); ++i) {
      const TBasicMaterialDB* rec = db->GetMaterials(i);
      if (!rec || rec->getMaterialType() != mdbmatTypeConstruction) continue;
      auto* item = new QListWidgetItem(rec->GetDisplayName(QString(), lang), FList);
      item->setData(Qt::UserRole, rec->id);
      if (rec->id.compare(currentId, Qt::CaseInsensitive) == 0) FList->setCurrentItem(item);
    }
  }
  // The current item is chosen before the sort: the selection belongs to the item, not to its row,
  // and moves along with it.
  FList->sortItems();
  if (!FList->currentItem() && FList->count() > 0) FList->setCurrentRow(0);
  buttons->button(QDialogButtonBox::Ok)->setEnabled(FList->count() > 0);
  resize(fontMetrics().averageCharWidth() * 70, fontMetrics().height() * 30);
}

QString TfmPickConstruction::chosenId() const {
  const QListWidgetItem* item = FList->currentItem();
  // A hidden current item counts as no choice, so OK under a filter without matches gives an empty
  // id, which PickConstruction reports as false.
  return item && !item->isHidden() ? item->data(Qt::UserRole).toString() : QString();
}

int TfmPickConstruction::recordCount() const {
  return FList->count();
}

void TfmPickConstruction::applyFilter(const QString& text) {
  QListWidgetItem* firstShown = nullptr;
  for (int i = 0; i < FList->count(); ++i) {
    QListWidgetItem* item = FList->item(i);
    const bool shown = item->text().contains(text.trimmed(), Qt::CaseInsensitive);
    item->setHidden(!shown);
    if (shown && !firstShown) firstShown = item;
  }
  // Without a match firstShown is null, which clears the current item. A current item that is
  // still visible is kept.
  if (!FList->currentItem() || FList->currentItem()->isHidden()) FList->setCurrentItem(firstShown);
}

bool PickConstruction(const QString& currentId, QString& chosenId, QWidget* parent, TMaterialList* registry) {
  TfmPickConstruction dlg(registry, currentId, parent);
  if (dlg.exec() != QDialog::Accepted) return false;
  // Written after OK only, so Cancel leaves the caller's string as it was.
  chosenId = dlg.chosenId();
  return !chosenId.isEmpty();
}
