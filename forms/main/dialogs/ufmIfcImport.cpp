#include "ufmIfcImport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

#include "uConstructionMaterial.h"
#include "uDicoText.h"
#include "uMaterialList.h"
#include "uTechnicalPageState.h"
#include "uTharmelServices.h"

namespace {

constexpr int kIfcReviewWidth = 1180;
constexpr int kIfcReviewHeight = 640;
// The lines of the notes under the tables shown at most; more scroll.
constexpr int kIfcNotesLines = 10;
// The name and construction columns show at most this many average characters; the whole text is the
// cell's tooltip.
constexpr int kIfcTextColumnChars = 34;
constexpr double kMaxArea = 1e7;  // m²

QTableWidgetItem* readOnly(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// The width that shows every column of a table, its vertical scroll bar and its frame.
int fullWidth(const QTableWidget* table) {
  const QHeaderView* header = table->horizontalHeader();
  int columns = 0;
  for (int c = 0; c < table->columnCount(); ++c)
    columns += header->stretchLastSection() && c == table->columnCount() - 1
                   ? std::max(header->sectionSizeHint(c),
                              static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(c))
                   : header->sectionSize(c);
  return columns + table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth();
}

QString area(double value) {
  return QLocale().toString(value, 'f', 2);
}

// Empties the table, its cell widgets gone with the rows: a widget only taken off its cell would stay on
// screen over the new rows, live, still bound to its old row.
void clearRows(QTableWidget* table) {
  for (int r = 0; r < table->rowCount(); ++r)
    for (int c = 0; c < table->columnCount(); ++c)
      if (QWidget* w = table->cellWidget(r, c)) {
        table->removeCellWidget(r, c);
        w->hide();
        w->deleteLater();
      }
  table->setRowCount(0);
}

QString matchText(TIfcMatchOrigin origin, bool layered) {
  switch (origin) {
    case TIfcMatchOrigin::Remembered:
      return translated("IfcMatchRemembered", "choix précédent");
    case TIfcMatchOrigin::Name:
      return translated("IfcMatchName", "par le nom");
    case TIfcMatchOrigin::Kind:
      return translated("IfcMatchKind", "par le genre");
    case TIfcMatchOrigin::User:
      return translated("IfcMatchUser", "choisi");
    case TIfcMatchOrigin::None:
      break;
  }
  return layered ? translated("IfcMatchNone", "aucun : hors de l'écobilan")
                 : translated("IfcMatchNoneNeeded", "aucun");
}

}  // namespace

TfmIfcImport::TfmIfcImport(TIfcImportPlan& plan, const TMaterialList* registry, QWidget* parent)
    : QDialog(parent), FPlan(plan), FRegistry(registry) {
  setObjectName(QStringLiteral("fmIfcImport"));
  auto* layout = new QVBoxLayout(this);

  FGroupsTitle = new QLabel(this);
  FGroupsTitle->setObjectName(QStringLiteral("lbIfcGroups"));
  layout->addWidget(FGroupsTitle);
  FGroups = new QTableWidget(0, GroupColumns, this);
  FGroups->setObjectName(QStringLiteral("gdIfcGroups"));
  FGroups->verticalHeader()->hide();
  // Every column as wide as its contents (fitGroupColumns); the table scrolls sideways when they are wider
  // than the dialog.
  FGroups->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(FGroups, 3);

  FMaterialsTitle = new QLabel(this);
  FMaterialsTitle->setObjectName(QStringLiteral("lbIfcMaterials"));
  layout->addWidget(FMaterialsTitle);
  FMaterials = new QTableWidget(0, MaterialColumns, this);
  FMaterials->setObjectName(QStringLiteral("gdIfcMaterials"));
  FMaterials->verticalHeader()->hide();
  FMaterials->horizontalHeader()->setStretchLastSection(true);
  FMaterials->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(FMaterials, 2);

  auto* eraRow = new QHBoxLayout;
  FEraLabel = new QLabel(this);
  FEraLabel->setObjectName(QStringLiteral("lbIfcEra"));
  FEra = new QDoubleSpinBox(this);
  FEra->setObjectName(QStringLiteral("edIfcEra"));
  FEra->setRange(0, kMaxArea);
  FEra->setDecimals(2);
  FEra->setSuffix(QStringLiteral(" m²"));
  FEra->setValue(plan.energyReferenceArea);
  FEraLabel->setBuddy(FEra);
  FEraOrigin = new QLabel(this);
  FEraOrigin->setObjectName(QStringLiteral("lbIfcEraOrigin"));
  FCategory = new QComboBox(this);
  FCategory->setObjectName(QStringLiteral("cbIfcEraCategory"));
  connect(FCategory, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) FPlan.energyReferenceCategory = FCategory->itemData(i).toInt();
  });
  eraRow->addWidget(FEraLabel);
  eraRow->addWidget(FEra);
  eraRow->addWidget(FEraOrigin);
  eraRow->addWidget(FCategory);
  eraRow->addStretch(1);
  layout->addLayout(eraRow);
  // The storeys' lines and what is missing scroll under the tables, as tall as they are up to a few lines: a
  // model of a hundred storeys keeps the buttons on the screen.
  FNotes = new QScrollArea(this);
  FNotes->setObjectName(QStringLiteral("saIfcNotes"));
  FNotes->setWidgetResizable(true);
  FNotes->setFrameShape(QFrame::NoFrame);
  auto* notes = new QWidget(FNotes);
  auto* notesLayout = new QVBoxLayout(notes);
  notesLayout->setContentsMargins(0, 0, 0, 0);
  FEraStoreys = new QLabel(notes);
  FEraStoreys->setObjectName(QStringLiteral("lbIfcEraStoreys"));
  FEraStoreys->setWordWrap(true);
  notesLayout->addWidget(FEraStoreys);
  connect(FEra, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    FPlan.energyReferenceArea = v;
    FPlan.energyReferenceOrigin = TIfcFigureOrigin::Typed;
    FEraOrigin->setText(u'(' + IfcFigureOriginText(FPlan.energyReferenceOrigin) + u')');
    updateState();
  });

  FMissing = new QLabel(notes);
  FMissing->setObjectName(QStringLiteral("lbIfcMissing"));
  FMissing->setWordWrap(true);
  FMissing->setStyleSheet(QStringLiteral("color: #b00020"));
  notesLayout->addWidget(FMissing);
  notesLayout->addStretch(1);
  FNotes->setWidget(notes);
  FNotes->setMaximumHeight(kIfcNotesLines * fontMetrics().lineSpacing());
  layout->addWidget(FNotes);

  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FButtons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bb__Ok"));
  FButtons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bb__Cancel"));
  connect(FButtons, &QDialogButtonBox::accepted, this, [this] { okClicked(); });
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(FButtons);

  AfterTranslate();
  fitToScreen();
}

// As wide as the tables' columns, within the screen's free space (less the window's frame); the tables and
// the notes scroll in what is left.
void TfmIfcImport::fitToScreen() {
  const QRect screenSpace = screen()->availableGeometry();
  const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  const QSize space(screenSpace.width() - frame,
                    screenSpace.height() - frame - style()->pixelMetric(QStyle::PM_TitleBarHeight));
  const QMargins margins = layout()->contentsMargins();
  const int width = std::max(fullWidth(FGroups), fullWidth(FMaterials)) + margins.left() + margins.right();
  resize(QSize(width, sizeHint().height())
             .expandedTo(QSize(kIfcReviewWidth, kIfcReviewHeight))
             .boundedTo(space));
}

void TfmIfcImport::setMaterialChooser(TMaterialChooser choose) {
  FChooseMaterial = std::move(choose);
  fillMaterials();
}

void TfmIfcImport::setConstructionChooser(TConstructionChooser choose) {
  FChooseConstruction = std::move(choose);
  fillGroups();
}

QPushButton* TfmIfcImport::okButton() const {
  return FButtons->button(QDialogButtonBox::Ok);
}

void TfmIfcImport::AfterTranslate() {
  setWindowTitle(translated("fmIfcImport", "Importer un modèle IFC"));
  FGroupsTitle->setText(translated("IfcGroupsTitle", "Éléments du modèle"));
  FMaterialsTitle->setText(translated("IfcMaterialsTitle", "Matériaux du modèle"));
  FEraLabel->setText(translated("IfcEraLabel", "Surface de référence énergétique"));
  FGroups->setHorizontalHeaderLabels(
      {translated("IfcColKind", "Type"), translated("IfcColName", "Nom"),
       translated("IfcColConstruction", "Construction / cadre"), translated("IfcColCount", "Nombre"),
       translated("IfcColArea", "Surface [m²]"), translated("IfcColAreaOrigin", "Source"),
       translated("IfcColStatedU", "U du modèle") + QStringLiteral("\n[W/(m²·K)]"),
       translated("IfcColComputedU", "U calculé") + QStringLiteral("\n[W/(m²·K)]"),
       translated("IfcColSituation", "Situation"), translated("IfcColOutside", "Couche extérieure"),
       translated("IfcColBearing", "Couche porteuse")});
  FMaterials->setHorizontalHeaderLabels({translated("IfcColMaterial", "Matériau du modèle"),
                                         translated("IfcColUsedBy", "Utilisé par"),
                                         translated("IfcColThickness", "Épaisseur [mm]"),
                                         translated("IfcColProposal", "Matériau de la bibliothèque"),
                                         translated("IfcColMatch", "Trouvé"), QString()});
  FButtons->button(QDialogButtonBox::Ok)->setText(translated("ok", "OK"));
  FButtons->button(QDialogButtonBox::Cancel)->setText(translated("Cancel", "&Annuler"));
  FEraOrigin->setText(u'(' + IfcFigureOriginText(FPlan.energyReferenceOrigin) + u')');
  {
    const QSignalBlocker block(FCategory);
    FCategory->clear();
    for (int c = IfcFirstHeatedCategory; c <= IfcLastHeatedCategory; ++c)
      FCategory->addItem(BuildingCategoryName(c), c);
    FCategory->setCurrentIndex(FCategory->findData(FPlan.energyReferenceCategory));
  }
  QStringList storeys;
  for (const TIfcEraStorey& st : FPlan.eraStoreys) storeys << IfcEraStoreyText(st);
  storeys << FPlan.envelopeGaps;
  FEraStoreys->setText(storeys.join(u'\n'));
  FEraStoreys->setVisible(!storeys.isEmpty());
  showNotes();
  fillGroups();
  fillMaterials();
  updateState();
}

QString TfmIfcImport::materialName(const QString& id) const {
  const TMaterial* m = FRegistry && !id.isEmpty() ? FRegistry->FindMaterial(id) : nullptr;
  return m ? m->DisplayName() : QString();
}

void TfmIfcImport::fillGroups() {
  clearRows(FGroups);
  FGroups->setRowCount(int(FPlan.groups.size()));
  for (int r = 0; r < int(FPlan.groups.size()); ++r) {
    TIfcElementGroup& g = FPlan.groups[size_t(r)];
    FGroups->setItem(r, gcKind, readOnly(IfcGroupKindText(g.kind)));
    QTableWidgetItem* name = readOnly(g.name);
    name->setToolTip(g.name);
    FGroups->setItem(r, gcName, name);
    if (g.isOpening()) {
      auto* frame = new QComboBox(FGroups);
      frame->setObjectName(QStringLiteral("cbIfcFrame%1").arg(r));
      for (int f = 0; f < IfcFrameCount; ++f)
        frame->addItem(IfcFrameText(TIfcFrame(f), g.kind == TIfcElementGroup::Kind::Door));
      frame->setCurrentIndex(int(g.frame));
      connect(frame, &QComboBox::currentIndexChanged, this, [this, r](int i) {
        if (i >= 0) FPlan.groups[size_t(r)].frame = TIfcFrame(i);
      });
      FGroups->setCellWidget(r, gcConstruction, frame);
    } else if (g.construction >= 0 && g.libraryConstruction.isEmpty()) {
      QTableWidgetItem* construction = readOnly(FPlan.constructions[size_t(g.construction)].name);
      construction->setToolTip(construction->text());
      FGroups->setItem(r, gcConstruction, construction);
    } else {
      auto* choose =
          new QPushButton(g.libraryConstruction.isEmpty()
                              ? translated("IfcChooseConstruction", "Choisir… (sinon laissé de côté)")
                              : g.libraryConstructionName,
                          FGroups);
      choose->setObjectName(QStringLiteral("btIfcConstruction%1").arg(r));
      choose->setEnabled(bool(FChooseConstruction));
      connect(choose, &QPushButton::clicked, this, [this, r] { chooseConstruction(r); });
      FGroups->setCellWidget(r, gcConstruction, choose);
    }
    FGroups->setItem(r, gcCount, readOnly(QString::number(g.count())));
    // A window's or door's area is that of one piece, the others' that of the whole group.
    FGroups->setItem(r, gcArea,
                     readOnly(g.isOpening() ? translated("IfcAreaEach", "%1 par pièce").arg(area(g.area))
                                            : translated("IfcAreaTotal", "%1 au total").arg(area(g.area))));
    FGroups->setItem(r, gcAreaOrigin, readOnly(IfcFigureOriginText(g.areaOrigin)));
    auto* situation = new QComboBox(FGroups);
    situation->setObjectName(QStringLiteral("cbIfcSituation%1").arg(r));
    for (int s = 0; s < IfcSituationCount; ++s) situation->addItem(IfcSituationText(TIfcSituation(s)));
    situation->setCurrentIndex(int(g.situation));
    connect(situation, &QComboBox::currentIndexChanged, this, [this, r](int i) {
      if (i < 0) return;
      FPlan.groups[size_t(r)].situation = TIfcSituation(i);
      fillUValues(r);
      updateState();
    });
    if (g.situation == TIfcSituation::Unknown && g.contradicted != TIfcSituation::Unknown)
      situation->setToolTip(translated("IfcMissingContradicted", "le modèle le dit intérieur ; trouvé :") +
                            u' ' + IfcSituationText(g.contradicted));
    if (g.situation == TIfcSituation::Unknown && g.proposed != TIfcSituation::Unknown)
      situation->setToolTip(
          translated("IfcMissingNoHeatedSide", "aucun local chauffé de part et d'autre ; proposé :") + u' ' +
          IfcSituationText(g.proposed));
    if (g.situation == TIfcSituation::Unknown && g.found != TIfcSituation::Unknown)
      situation->setToolTip(translated("IfcMissingFound", "le modèle n'en dit rien ; trouvé :") + u' ' +
                            IfcSituationText(g.found));
    FGroups->setCellWidget(r, gcSituation, situation);
    // The outside layer of a construction of the model, and the button that turns it round.
    const int c = g.libraryConstruction.isEmpty() ? g.construction : -1;
    const TIfcConstructionPlan* cp = c >= 0 ? &FPlan.constructions[size_t(c)] : nullptr;
    if (cp && cp->layerSet >= 0 && !cp->outsideLayerName().isEmpty()) {
      auto* turn = new QPushButton(cp->outsideLayerName() + QStringLiteral("  ⇄"), FGroups);
      turn->setObjectName(QStringLiteral("btIfcTurn%1").arg(r));
      turn->setToolTip(translated("IfcTurnRound", "Retourner : %1 à l'extérieur")
                           .arg(cp->outsideFirst ? cp->lastLayerName : cp->firstLayerName));
      connect(turn, &QPushButton::clicked, this, [this, c] { turnRound(c); });
      FGroups->setCellWidget(r, gcOutside, turn);
    } else {
      FGroups->removeCellWidget(r, gcOutside);
      FGroups->setItem(r, gcOutside, readOnly(QString()));
    }
    if (QWidget* bearing = bearingCell(r))
      FGroups->setCellWidget(r, gcBearing, bearing);
    else
      FGroups->setItem(r, gcBearing, readOnly(QString()));
  }
  fillAllUValues();
  fitGroupColumns();
}

// The bearing layer of a group's construction of the model: none or one of its layers (by name), the
// current one saying where it comes from; null for a window, a door or a library construction.
QWidget* TfmIfcImport::bearingCell(int group) {
  const TIfcElementGroup& g = FPlan.groups[size_t(group)];
  const int c = g.isOpening() || !g.libraryConstruction.isEmpty() ? -1 : g.construction;
  if (c < 0 || c >= int(FPlan.constructions.size())) return nullptr;
  const TIfcConstructionPlan& cp = FPlan.constructions[size_t(c)];
  auto* bearing = new QComboBox(FGroups);
  bearing->setObjectName(QStringLiteral("cbIfcBearing%1").arg(group));
  bearing->addItem(translated("IfcBearingNone", "aucune"), QString());
  for (const QString& name : cp.layerNames)
    if (!name.isEmpty() && bearing->findData(name) < 0) bearing->addItem(name, name);
  const int current = std::max(0, bearing->findData(cp.bearingLayerName()));
  QStringList notes;
  if (cp.bearingOrigin == TIfcBearingOrigin::Kind) notes << translated("IfcBearingProposed", "proposée");
  if (cp.bearingOrigin == TIfcBearingOrigin::Model)
    notes << translated("IfcBearingFromModel", "selon le modèle");
  if (cp.modelSaysNotBearing) notes << translated("IfcBearingModelSaysNot", "le modèle : non porteur");
  if (!notes.isEmpty()) {
    const QString join = translated("ListJoin", "%1 ; %2");
    QString joined = notes.front();
    for (qsizetype k = 1; k < notes.size(); ++k) joined = join.arg(joined, notes[k]);
    bearing->setItemText(current, bearing->itemText(current) + QStringLiteral(" (") + joined + u')');
  }
  bearing->setCurrentIndex(current);
  connect(bearing, &QComboBox::currentIndexChanged, this, [this, c, bearing](int i) {
    if (i < 0) return;
    FPlan.constructions[size_t(c)].setBearingLayer(bearing->itemData(i).toString());
    // The other groups of the construction show the choice too.
    fillGroups();
  });
  return bearing;
}

// The columns as wide as their texts (the name and the construction within a cap), and the outside layer's
// as wide as its buttons, which the table's own fitting does not measure.
void TfmIfcImport::fitGroupColumns() {
  FGroups->resizeColumnsToContents();
  const int textCap = FGroups->fontMetrics().averageCharWidth() * kIfcTextColumnChars;
  for (const int column : {int(gcName), int(gcConstruction)})
    if (FGroups->columnWidth(column) > textCap) FGroups->setColumnWidth(column, textCap);
  int outside = FGroups->horizontalHeader()->sectionSizeHint(gcOutside);
  for (int r = 0; r < FGroups->rowCount(); ++r)
    if (const QWidget* button = FGroups->cellWidget(r, gcOutside))
      outside = std::max(outside, button->sizeHint().width());
  // A cell shows its widget inside the grid line.
  const int gridLine = FGroups->showGrid() ? 1 : 0;
  FGroups->setColumnWidth(gcOutside, outside + gridLine);
}

void TfmIfcImport::setModel(const TIfcModel* model) {
  FModel = model;
  fillAllUValues();
  fitGroupColumns();
  if (!isVisible()) fitToScreen();
}

// The notes' area shows while it has something to say.
void TfmIfcImport::showNotes() {
  FNotes->setVisible(!FEraStoreys->isHidden() || !FMissing->isHidden());
}

void TfmIfcImport::fillUValues(int group) {
  if (group < 0 || group >= int(FPlan.groups.size())) return;
  const TIfcElementGroup& g = FPlan.groups[size_t(group)];
  fillUValues(group, FModel ? IfcGroupUValue(*FModel, FPlan, g, FRegistry) : std::nullopt);
}

// Every group's U, the library looked up once for all of them.
void TfmIfcImport::fillAllUValues() {
  const std::vector<std::optional<double>> u =
      FModel ? IfcGroupUValues(*FModel, FPlan, FRegistry) : std::vector<std::optional<double>>();
  for (int r = 0; r < FGroups->rowCount() && r < int(FPlan.groups.size()); ++r)
    fillUValues(r, size_t(r) < u.size() ? u[size_t(r)] : std::nullopt);
}

void TfmIfcImport::fillUValues(int group, std::optional<double> u) {
  if (group < 0 || group >= int(FPlan.groups.size()) || group >= FGroups->rowCount()) return;
  const TIfcElementGroup& g = FPlan.groups[size_t(group)];
  const bool computed = u.has_value();
  const double uValue = u.value_or(0);
  const QString stated = IfcStatedUText(g);
  auto* statedItem = readOnly(stated);
  if (computed && IfcStatedUDiffers(g, uValue)) {
    // The difference of the stated value farthest from the computed one, in per cent.
    const double far =
        std::fabs(g.statedUMin - uValue) > std::fabs(g.statedUMax - uValue) ? g.statedUMin : g.statedUMax;
    const long percent = std::lround((far - uValue) / uValue * 100);
    statedItem->setText(stated + QStringLiteral(" (") + (percent > 0 ? QStringLiteral("+") : QString()) +
                        QLocale().toString(qlonglong(percent)) + QStringLiteral(" %)"));
    statedItem->setForeground(QColor(0xb0, 0x00, 0x20));
    statedItem->setToolTip(
        translated("IfcStatedUDiffers", "Écart de plus de 10 % avec la valeur U calculée"));
  }
  FGroups->setItem(group, gcStatedU, statedItem);
  FGroups->setItem(group, gcComputedU, readOnly(computed ? QLocale().toString(uValue, 'f', 3) : QString()));
}

void TfmIfcImport::fillMaterials() {
  clearRows(FMaterials);
  FMaterials->setRowCount(int(FPlan.materials.size()));
  const QStringList thicknesses = IfcMaterialThicknessTexts(FPlan, FRegistry);
  for (int r = 0; r < int(FPlan.materials.size()); ++r) {
    const TIfcMaterialChoice& c = FPlan.materials[size_t(r)];
    FMaterials->setItem(r, mcName, readOnly(c.name));
    FMaterials->setItem(r, mcThickness, readOnly(thicknesses.value(r)));
    // The first user and how many more; the whole list in the tip.
    const QString more = c.usedBy.size() > 1
                             ? QStringLiteral(" (+%1)").arg(QLocale().toString(c.usedBy.size() - 1))
                             : QString();
    auto* used = readOnly(c.usedBy.value(0) + more);
    used->setToolTip(c.usedBy.join(u'\n'));
    FMaterials->setItem(r, mcUsedBy, used);
    const QString proposal =
        c.libraryId.isEmpty() && c.air ? translated("IfcAirLayer", "Lame d'air") : materialName(c.libraryId);
    auto* proposed = readOnly(proposal);
    // A library material linked to no LCA data set leaves the layer out of the LCA as well.
    const TMaterial* chosen =
        FRegistry && !c.libraryId.isEmpty() ? FRegistry->FindMaterial(c.libraryId) : nullptr;
    const bool noLCAData = chosen && c.layered && !chosen->IsAir() &&
                           !chosen->IsLCAOk(dmTharmel() ? dmTharmel()->LCAGetDataVersion() : datKBOB2022v7);
    if ((c.libraryId.isEmpty() && !c.air && c.layered) || noLCAData)
      proposed->setForeground(QColor(0xb0, 0x00, 0x20));
    FMaterials->setItem(r, mcProposal, proposed);
    QString origin = c.libraryId.isEmpty() && c.air ? QString() : matchText(c.origin, c.layered);
    if (noLCAData) origin += QStringLiteral(" – ") + translated("IfcNoLCAData", "sans données d'écobilan");
    FMaterials->setItem(r, mcOrigin, readOnly(origin));
    auto* replace = new QPushButton(translated("IfcReplaceMaterial", "Remplacer…"), FMaterials);
    replace->setObjectName(QStringLiteral("btIfcMaterial%1").arg(r));
    replace->setEnabled(bool(FChooseMaterial));
    connect(replace, &QPushButton::clicked, this, [this, r] { replaceMaterial(r); });
    FMaterials->setCellWidget(r, mcReplace, replace);
  }
  FMaterials->resizeColumnsToContents();
}

void TfmIfcImport::updateState() {
  const QStringList missing = IfcPlanMissing(FPlan);
  FMissing->setText(missing.isEmpty()
                        ? QString()
                        : translated("IfcMissingTitle", "À préciser avant de créer le projet :") + u' ' +
                              missing.join(QStringLiteral("; ")));
  FMissing->setVisible(!missing.isEmpty());
  showNotes();
  okButton()->setEnabled(missing.isEmpty());
}

void TfmIfcImport::chooseConstruction(int group) {
  if (!FChooseConstruction || group < 0 || group >= int(FPlan.groups.size())) return;
  TIfcElementGroup& g = FPlan.groups[size_t(group)];
  QString id = g.libraryConstruction, name;
  const TParentEnveloppeType type = g.kind == TIfcElementGroup::Kind::Roof    ? evtp_roof
                                    : g.kind == TIfcElementGroup::Kind::Floor ? evtp_floor
                                                                              : evtp_wall;
  if (!FChooseConstruction(this, type, id, name) || id.isEmpty()) return;
  g.libraryConstruction = id;
  g.libraryConstructionName = name.isEmpty() ? id : name;
  fillGroups();
  updateState();
}

void TfmIfcImport::turnRound(int construction) {
  if (construction < 0 || construction >= int(FPlan.constructions.size())) return;
  TIfcConstructionPlan& c = FPlan.constructions[size_t(construction)];
  c.outsideFirst = !c.outsideFirst;
  fillGroups();
}

void TfmIfcImport::replaceMaterial(int material) {
  if (!FChooseMaterial || material < 0 || material >= int(FPlan.materials.size())) return;
  QString id = FPlan.materials[size_t(material)].libraryId;
  if (!FChooseMaterial(this, id) || id.isEmpty()) return;
  FPlan.materials[size_t(material)].libraryId = id;
  FPlan.materials[size_t(material)].origin = TIfcMatchOrigin::User;
  fillMaterials();
  fillAllUValues();
}

void TfmIfcImport::okClicked() {
  if (!IfcPlanMissing(FPlan).isEmpty()) return;
  TTharmelServices* s = dmTharmel();
  const QStringList out = IfcLayersOutOfLCA(FPlan, FRegistry, s ? s->LCAGetDataVersion() : datKBOB2022v7);
  if (!out.isEmpty()) {
    const QString question =
        translated("IfcAskLayersOut",
                   "Ces couches resteront hors de l'écobilan du bâtiment ; les autres couches de leurs "
                   "éléments comptent. Un matériau sans équivalent compte dans la valeur U avec des valeurs "
                   "provisoires (λ 1 W/(m·K)). Créer le projet quand même ?") +
        u'\n' + out.join(u'\n');
    if (!s || s->MessageDlgEx(QString(), question, TMsgDlgType::mtConfirmation, mbYes | mbNo, 0) != mbYes)
      return;
  }
  accept();
}
