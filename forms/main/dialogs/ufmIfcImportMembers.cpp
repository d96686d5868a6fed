// The review's table of the members of the structure (beams, columns, members, footings, piles, plates): each
// member group's kind, name, count, volume and its origin, its material (the library material proposed or
// chosen, in the materials' table as for layers) and whether the LCA counts it.
#include "ufmIfcImport.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

#include "uDicoText.h"
#include "uMaterialList.h"

namespace {

// Decimals of the volumes shown (m³).
constexpr int kVolumeDecimals = 3;
const QColor kLeftOutColour(0xb0, 0x00, 0x20);

// Builds a cell that can be selected but not edited, with its full text as tooltip so that a name
// cut off by the column stays readable. setItem gives the item to the table, which deletes the one
// it replaces; the returned pointer is only for styling it.
QTableWidgetItem* memberCell(QTableWidget* table, int row, int column, const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setToolTip(text);
  table->setItem(row, column, item);
  return item;
}

}  // namespace

void TfmIfcImport::addMembersTable(QVBoxLayout* layout) {
  FMembersTitle = new QLabel(this);
  FMembersTitle->setObjectName(QStringLiteral("lbIfcMembers"));
  layout->addWidget(FMembersTitle);
  FMembers = new QTableWidget(0, MemberColumns, this);
  FMembers->setObjectName(QStringLiteral("gdIfcMembers"));
  FMembers->verticalHeader()->hide();
  FMembers->horizontalHeader()->setStretchLastSection(true);
  FMembers->setSelectionBehavior(QAbstractItemView::SelectRows);
  FMembers->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(FMembers, 1);
}

// Rewrites headers, rows and cells from FPlan, so it can run again after the plan or the language
// changes. New items are made each time, so no red text survives from an earlier fill.
void TfmIfcImport::fillMembers() {
  FMembersTitle->setText(translated("IfcMembersTitle", "Éléments de structure du modèle (par leur volume)"));
  FMembers->setHorizontalHeaderLabels(
      {translated("IfcColKind", "Type"), translated("IfcColName", "Nom"), translated("IfcColCount", "Nombre"),
       translated("IfcColVolume", "Volume [m³]"), translated("IfcColAreaOrigin", "Source"),
       translated("IfcColProposal", "Matériau de la bibliothèque"), translated("IfcColLCA", "Écobilan")});
  FMembers->setRowCount(int(FPlan.memberGroups.size()));
  for (int r = 0; r < int(FPlan.memberGroups.size()); ++r) {
    const TIfcMemberGroup& g = FPlan.memberGroups[size_t(r)];
    memberCell(FMembers, r, ncKind, IfcMemberKindText(g.kind));
    memberCell(FMembers, r, ncName, g.name);
    memberCell(FMembers, r, ncCount, QLocale().toString(g.count()));
    memberCell(FMembers, r, ncVolume, QLocale().toString(g.volume, 'f', kVolumeDecimals));
    memberCell(FMembers, r, ncVolumeOrigin, IfcFigureOriginText(g.volumeOrigin));
    // A group's material is an index into FPlan.materials. One outside the list, such as -1, gives
    // null here and an empty material cell.
    const TIfcMaterialChoice* c = g.material >= 0 && g.material < int(FPlan.materials.size())
                                      ? &FPlan.materials[size_t(g.material)]
                                      : nullptr;
    memberCell(FMembers, r, ncMaterial,
               c ? c->name + QStringLiteral(" → ") + materialName(c->libraryId) : QString());
    QString leftOut = IfcMemberGroupLeftOut(FPlan, g, FRegistry);
    // The reason given by IfcMemberGroupLeftOut comes first; the volume is looked at only when
    // there is none. Written as !(volume > 0), the test catches zero, negative numbers and NaN
    // alike.
    if (leftOut.isEmpty() && !(g.volume > 0)) leftOut = translated("IfcMemberLeftNoVolume", "volume inconnu");
    QTableWidgetItem* lca = memberCell(
        FMembers, r, ncLCA,
        leftOut.isEmpty() ? translated("IfcMemberCounted", "compté : volume × masse volumique du matériau")
                          : translated("IfcMemberLeftOut", "hors de l'écobilan :") + u' ' + leftOut);
    if (!leftOut.isEmpty()) lca->setForeground(kLeftOutColour);
  }
  FMembers->resizeColumnsToContents();
  // A model without member groups shows neither the title nor an empty grid.
  FMembersTitle->setVisible(!FPlan.memberGroups.empty());
  FMembers->setVisible(!FPlan.memberGroups.empty());
}
