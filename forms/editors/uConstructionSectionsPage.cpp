/*
 * Edits a construction's sections and layers through a tree, a side panel and a drawing that share
 * one selection. Tree rows stand in the order of FSections and of its layers, so selectedIndexes()
 * can turn the selected row into a section and a layer index, with layer -1 for a section row. A
 * command changes FSections, calls FillSectionsTree() when rows or materials change, restores the
 * selection with SelectLayerNode() and ends with FFrame.UpdateConstruction(). UpdateTree() and
 * UpdateDrawing() show the state afterwards, including results the frame holds. Refilling drops
 * the selection, so indexes must be read before it.
 */
#include "uConstructionSectionsPage.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <functional>

#include "uConstructionDrawing.h"
#include "uConstructionEditorFields.h"
#include "uConstructionMaterial.h"
#include "uConstructionString.h"
#include "uControlHelpers.h"
#include "uDicoText.h"
#include "uDisplayNumbers.h"
#include "uEditorTexts.h"
#include "uHelpers.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uMeasuredItemDelegate.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmECCCbat.h"
#include "udmTharmel.h"
#include "ufmEditConstructionLayerOptions.h"
#include "ufmEditMaterials.h"
#include "ufmLayerLCA.h"
#include "ufmMaterialReplace.h"
#include "ufmMaterialsDBSearch.h"

namespace {

// "Section n°1" for the first section, in the active language.
QString sectionCaption(int index) {
  return translated("SectionNumber", "Section n°%1").arg(index + 1);
}

using editortexts::label;

// Units and display factors.
constexpr int kRowDecimals = 2;
// The heat capacity column is shown with this number of decimals too.
constexpr int kLambdaDecimals = 3;
// Shared by the proportion field and the share labels at the drawing: a share of one third reads
// 33.3 %.
constexpr int kPercentDecimals = 1;
constexpr double kFirstSectionAreaMax = 10000;  // m² or m
constexpr int kShareWeight = 1000;              // stretch of a share label per unit of the section's share
constexpr double kSectionsDesignDpi = 96;       // the screen resolution the pixel sizes are given for
// Opening areas of the ventilation classes (mm² per m), for the resistance of a layer.
constexpr double kStaticArea = 500, kStrongArea = 1500, kAreaSpan = 1000;
constexpr int kTreeMinHeight = 12;  // rows of text

// The fixed texts of the ventilation actions in their order.
struct TAirAction {
  TMatLayerAirOption option;
  // Key of the translated text and, behind "ac__", the object name of the action; text is what
  // translated() receives beside it.
  const char* id;
  const char* text;
};
// The order here is the order in the menu. fillOptionsMenu() puts the actions in one exclusive
// group, since a layer holds a single AirOption.
constexpr TAirAction kAirActions[] = {
    {airStatic, "AirOptStatic", "Air immobile"},
    {airLow750VentilExt, "AirOptLowVentilExt750", "Air faiblement ventilé avec l'exterieur ( 750 mm²/m)"},
    {airLow1000VentilExt, "AirOptLowVentilExt1000", "Air faiblement ventilé avec l'exterieur (1000 mm²/m)"},
    {airLow1250VentilExt, "AirOptLowVentilExt1250", "Air faiblement ventilé avec l'exterieur (1250 mm²/m)"},
    {airStrongVentilExt, "AirOptStrongVentilExt", "Air fortement ventilé avec l'exterieur"},
};
// A property that is switched on or off on its own, unlike the ventilation classes: a layer can
// hold several in OtherOptions.
struct TOptionAction {
  TMatLayerOtherOption option;
  const char* id;
  const char* text;
};
// Listed in menu order. LayerOptionItem() decides for the selected layer which of them appear and
// which are enabled; SetLayerOption() keeps the exclusive pairs apart.
constexpr TOptionAction kOptionActions[] = {
    {layOptIntegratedHeating, "LayerWithIntegratedHeating", "Chauffage intégré"},
    {layOptNotRenewed, "LayerNotrenewed", "Hors rénovation"},
    {layOptSupStruct, "LayerSuppStruct", "Structure porteuse"},
    {layOptSupStructNonBearing, "LayerSuppStructNonP", "Structure non porteuse"},
    {layOptNotInUValue, "LayerNotInUValue", "Pour calcul LCA uniquement"},
    {layOptReused, "LayerReused", "Matériau issu de la réutilisation"},
};

// The column choice of the menu "Affichage": item, caption, column, ticked by default.
struct TColumnChoice {
  // Object name of the action and at the same time the key its ticked state is stored under, so a
  // renamed entry no longer finds the user's stored choice.
  const char* name;
  const char* text;
  int column;
  // Used when no state has been stored yet, and when there is no service to read one from.
  bool ticked;
};
// buildColumnActions() makes one action per entry in this order, and updateColumnVisibility()
// pairs the two lists by index. An entry may be added or moved here, but the actions must keep
// following the table.
constexpr TColumnChoice kColumnChoices[] = {
    {"me__LifespanLayer", "Durée de vie", colLifespan, true},
    {"me__CodeECCCbat", "Code eCCC-Bât", colEccc, true},
    {"me__Emissivity", "Emissivité", colEmissivity, false},
    {"me__MuMin", "Mu min", colMuMin, true},
    {"me__MuMax", "Mu max", colMuMax, true},
    {"me__Resistance", "Resistance", colResistance, true},
    {"meLCAOK", "LCA OK", colLCA, false},
    {"me__ThermalCapacity", "Capacité thermique", colHeatCapacity, false},
    {"me__Density", "Masse volumique", colDensity, false},
};
// Where the ticked states are kept from one use of the program to the next.
const QString kFormStorageSection = QStringLiteral("forms\\TfmEditMaterials");

// Item texts and looks are set only when they change: every change costs the view a relayout.
void setCell(QTreeWidgetItem* item, int column, const QString& text) {
  if (item->text(column) != text) item->setText(column, text);
}
// Bold and italic are compared together, so one setFont() covers both. An empty QBrush() takes the
// colour off the item again and the view's own text colour returns.
void setCellLook(QTreeWidgetItem* item, int column, bool bold, const QBrush& foreground,
                 bool italic = false) {
  QFont f = item->font(column);
  if (f.bold() != bold || f.italic() != italic) {
    f.setBold(bold);
    f.setItalic(italic);
    item->setFont(column, f);
  }
  if (item->foreground(column) != foreground) item->setForeground(column, foreground);
}

// The material sample of a layer row's first cell: the cell shrunk by 8 px at each side and 3 px at the top
// and bottom, moved 6 px to the right (at 96 dots per inch).
constexpr int kSampleInsetX = 8, kSampleInsetY = 3, kSampleShiftX = 6;

// The tree's one delegate: a number field for the cells the editor allows (thickness in the displayed unit,
// lifespan in years), no editor anywhere else; the first cell of a layer row shows its material's colour and
// hatch as the drawing does. Each look of a cell is measured once (the tree is refilled at every change).
class TThicknessDelegate : public TMeasuredItemDelegate {
 public:
  // Both callbacks are asked with the index at the time of use, so the delegate keeps no copy of
  // the layers and follows them through refills.
  TThicknessDelegate(QObject* parent, std::function<bool(const QModelIndex&)> editable,
                     std::function<const TMaterial*(const QModelIndex&)> material)
      : TMeasuredItemDelegate(parent), FEditable(std::move(editable)), FMaterial(std::move(material)) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The cell's background and selection are drawn first; the sample is painted over them.
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != colName) return;
    if (const TMaterial* m = FMaterial(index)) {
      // Design pixels are scaled to the widget's resolution. At 120 dpi the scale is 1.25: the
      // insets of 8 and 3 become 10 and 4, the shift of 6 becomes 7.5, rounded to 8.
      const double scale = option.widget ? option.widget->logicalDpiX() / kSectionsDesignDpi : 1;
      const int dx = int(std::lround(kSampleInsetX * scale)), dy = int(std::lround(kSampleInsetY * scale));
      const QRect sample =
          option.rect.adjusted(dx, dy, -dx, -dy).translated(int(std::lround(kSampleShiftX * scale)), 0);
      // A cell narrower or lower than its insets leaves an invalid rectangle, and then no sample
      // is drawn.
      if (sample.isValid()) DrawMaterialRect(m, *painter, sample);
    }
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    // With a null editor the view opens nothing, although the layer row's flags mark it as
    // editable as a whole; this is where single cells are kept read-only.
    if (!FEditable(index)) return nullptr;
    return NewNumberField(parent, QStringLiteral("seThickness"));
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // The cast relies on createEditor() returning nothing but the number field, which is used as a
    // QLineEdit here and in setModelData().
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    // The raw text goes into the item. Its itemChanged signal leads to onTreeItemChanged(), which
    // parses and checks the text and either stores the value or puts the old text back.
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
  }

 private:
  std::function<bool(const QModelIndex&)> FEditable;
  std::function<const TMaterial*(const QModelIndex&)> FMaterial;
};

// The title of the thickness column in the unit of the thicknesses.
QString thicknessCaption(bool millimetres) {
  return millimetres ? translatedNM("fld_ThicknessMm", "Epaisseur [mm]")
                     : translatedNM("fld_Thickness", "Epaisseur [cm]");
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Building

TConstructionSectionsPage::TConstructionSectionsPage(TConstructionEditorFrame& frame, QWidget* parent)
    : QWidget(parent), FFrame(frame), FSections(frame.sectionsToEdit()) {
  // The tree gets no rows here; they come with fill(). So onSelectionChanged(), which writes to
  // the panel's fields, is not reached by a row selection before buildPanelAndDrawing() has made
  // those fields.
  setObjectName(QStringLiteral("ts__ConstructionGraph"));
  buildActions();
  buildMenus();
  BuildEcccMenu();
  buildColumnActions();
  buildTree();
  buildPanelAndDrawing();
}

// Creates the commands once, with the page as parent. Their handlers read the selection when
// triggered, not when connected, so the same action serves the menus, the shortcut and the double
// click.
void TConstructionSectionsPage::buildActions() {
  // Fills the member pointer and also returns it, so that creation and connection fit into one
  // statement. The object name is the stable handle of the action; the text is its French caption.
  auto make = [this](QAction*& a, const char* name, const char* text, const QKeySequence& key = {}) {
    a = new QAction(QString::fromUtf8(text), this);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
  };
  connect(make(acAddSection, "acSection__AddSection", "Ajouter une section"), &QAction::triggered, this,
          [this] { addSection(); });
  connect(make(acDuplicateSection, "acSection__DuplicateSection", "Dupliquer cette section"),
          &QAction::triggered, this, [this] {
            int s, l;
            // The section commands act on a section row only: with a layer selected, l is 0 or
            // more and nothing happens. The same test stands in the two handlers that follow.
            if (selectedIndexes(s, l) && l < 0) DuplicateSection(s);
          });
  connect(make(acDeleteSection, "acSection__DeleteSection", "Effacer cette section"), &QAction::triggered,
          this, [this] {
            int s, l;
            // In order: select the section that takes the place, do ask the user, recompute
            // afterwards.
            if (selectedIndexes(s, l) && l < 0) DeleteSection(s, true, false, true);
          });
  connect(make(acInvertLayers, "acSection__InvertLayers", "Inverser l'ordre des couches"),
          &QAction::triggered, this, [this] {
            int s, l;
            if (selectedIndexes(s, l) && l < 0) InvertLayers(s);
          });
  connect(make(acAddComposite, "acSection__AddComposite", "Ajouter un composite"), &QAction::triggered, this,
          [this] { addComposite(); });
  connect(make(acAddLayer, "acLayer__AddLayer", "Ajouter une couche", QKeySequence(Qt::Key_Insert)),
          &QAction::triggered, this, [this] { addLayer(false); });
  connect(make(acInsertLayerBefore, "acLayer__InsertLayerBefore", "Inserer une couche avant"),
          &QAction::triggered, this, [this] { addLayer(true); });
  connect(make(acModifyLayer, "acLayer__ModifyLayer", "Modifier cette couche"), &QAction::triggered, this,
          [this] { modifyLayer(); });
  connect(make(acDeleteLayer, "acLayer__DeleteLayer", "Effacer cette couche"), &QAction::triggered, this,
          [this] {
            int s, l;
            if (!selectedIndexes(s, l) || l < 0) return;
            DeleteLayer(s, l, true, true);
            // Deleting refills the tree; the focus is put back so that the user can go on with the
            // keyboard.
            vtSections->setFocus();
          });
  connect(make(acReplaceMaterial, "acLayer__ReplaceMaterial", "Remplacer ce materiel..."),
          &QAction::triggered, this, [this] { replaceMaterial(); });
  connect(make(acMoveInter, "acLayer__MoveInter", "Vers int."), &QAction::triggered, this, [this] {
    int s, l;
    if (!selectedIndexes(s, l)) return;
    // The selected row decides what moves: a section row moves the section, a layer row the layer.
    // Step -1 goes towards the interior, +1 towards the exterior, which is also the order in the
    // vectors.
    if (l < 0)
      MoveSection(s, -1);
    else
      MoveLayer(s, l, -1);
  });
  connect(make(acMoveExter, "acLayer__MoveExter", "Vers ext."), &QAction::triggered, this, [this] {
    int s, l;
    if (!selectedIndexes(s, l)) return;
    if (l < 0)
      MoveSection(s, 1);
    else
      MoveLayer(s, l, 1);
  });
  connect(make(acCopy, "ac__CopyRow", "Copier"), &QAction::triggered, this, [this] { CopyRow(); });
  connect(make(acCut, "ac__CutRow", "Couper"), &QAction::triggered, this, [this] { CutRow(); });
  connect(make(acPaste, "ac__PasteRow", "Coller"), &QAction::triggered, this, [this] { PasteRow(); });
  connect(
      make(acAllLayersNotRenewed, "me__AllLayersNotInLCA", "Mettre toutes les couches \"Hors rénovation\""),
      &QAction::triggered, this, [this] {
        // Changes options but no rows, so the tree needs no refill and the selection stays.
        SetAllLayersNotRenewed(FSections);
        FFrame.UpdateConstruction();
      });
  connect(
      make(acImportConstruction, "ac__ImportConstruction", "Importer une construction..."),
      &QAction::triggered, this, [this] {
        TBasicMaterialDB* chosen = nullptr;
        QString id;
        // The false asks for whole constructions; addComposite() passes true here. Both the return
        // value and the pointer are tested before the import starts.
        if (SelectConstruction(FFrame.editedOptions(), false, chosen, id, this, FFrame.materialRegistry()) &&
            chosen)
          ImportConstruction(chosen);
      });
  connect(make(acMaterialLCA, "acLayer__MaterialLCA", "Ecobilan du matériau"), &QAction::triggered, this,
          [this] {
            int s, l;
            if (selectedIndexes(s, l) && l >= 0) ShowLayerLCA(s, l);
          });
}
// Builds the two pop-ups opened over the cost code and lifespan columns. Each starts with a "by
// default" entry; the code menu then gets a tree of codes made from the tables.
void TConstructionSectionsPage::BuildEcccMenu() {
  pmECCCbat = new QMenu(this);
  pmECCCbat->setObjectName(QStringLiteral("pmECCCbat"));
  QAction* byDefault = pmECCCbat->addAction(translated("ByDefault", "Par défaut"));
  byDefault->setObjectName(QStringLiteral("ac__EcccDefault"));
  connect(byDefault, &QAction::triggered, this, [this] {
    int s, l;
    // An empty code stands for "no own code": refreshTreeTexts() then shows the default code of
    // the frame.
    if (selectedIndexes(s, l) && l >= 0) SetLayerEcccCode(s, l, QString());
  });
  pmLifespan = new QMenu(this);
  pmLifespan->setObjectName(QStringLiteral("pmLifespan"));
  QAction* lifespanDefault = pmLifespan->addAction(translated("ByDefault", "Par défaut"));
  lifespanDefault->setObjectName(QStringLiteral("ac__LifespanDefault"));
  connect(lifespanDefault, &QAction::triggered, this, [this] {
    int s, l;
    if (selectedIndexes(s, l) && l >= 0) {
      // 0 stands for "no own lifespan", the same value SetLayerLifespan() stores when the typed
      // one equals the automatic one. The index fits because each layer has its row in the tree.
      FSections[size_t(s)].layers[size_t(l)].Lifespan = 0;
      FFrame.UpdateConstruction();
    }
  });
  TdmECCCbat* eccc = dmECCCbat();
  // Without the tables both menus keep their default entry and can still be opened.
  if (!eccc) return;
  // Rows in table order: level 0 at the top, level 1 under the last level 0, level 2 under the last level 1;
  // a row without level or parent is not placed. The tables mark only the codes of material layers ("mat",
  // the level-2 rows): the levels above are their headings, and a heading without such a code is left out.
  struct TNode {
    QString caption;
    bool material = false;
    std::vector<TNode> children;
  };
  std::vector<TNode> roots;
  TMemTable& t = eccc->kbmECCCbat();
  // Without a dictionary the first language is used. The number picks one of the four name fields
  // below and is bounded to 0..3 there.
  const int lang = dmTharmel() && dmTharmel()->dico() ? dmTharmel()->dico()->ActiveLang() : 0;
  const char* nameFields[] = {"name_fr", "name_de", "name_en", "name_it"};
  for (int r = 0; r < t.totalRecordCount(); ++r) {
    const bool material = t.rawValue(r, QStringLiteral("type")).toString() == QLatin1String("mat");
    // The caption carries the code in front of " - "; the menu entry cuts the code out of it again
    // further down, so the two places must use the same separator.
    TNode node{t.rawValue(r, QStringLiteral("code")).toString() + QStringLiteral(" - ") +
                   t.rawValue(r, QString::fromLatin1(nameFields[qBound(0, lang, 3)])).toString(),
               material,
               {}};
    // The first filled code column gives the level. Nodes are copied into their parent, so later
    // rows reach the current branch through back(). A level 2 row before any level 1 row has no
    // branch and is skipped.
    if (!t.rawValue(r, QStringLiteral("code_0")).toString().isEmpty())
      roots.push_back(node);
    else if (!t.rawValue(r, QStringLiteral("code_1")).toString().isEmpty() && !roots.empty())
      roots.back().children.push_back(node);
    else if (!t.rawValue(r, QStringLiteral("code_2")).toString().isEmpty() && !roots.empty() &&
             !roots.back().children.empty())
      roots.back().children.back().children.push_back(node);
  }
  // Held in a std::function because the lambda calls itself, which it can do only through a named
  // object captured by reference.
  std::function<bool(const TNode&)> hasMaterial = [&](const TNode& n) {
    if (n.material) return true;
    for (const TNode& c : n.children)
      if (hasMaterial(c)) return true;
    return false;
  };
  std::function<void(QMenu*, const TNode&)> place = [&](QMenu* menu, const TNode& node) {
    // A branch without a material code below it is dropped whole, so no submenu opens onto
    // nothing.
    if (!hasMaterial(node)) return;
    // A node without children that got this far is itself a material code, and becomes an entry
    // that can be chosen.
    if (node.children.empty()) {
      QAction* a = menu->addAction(node.caption);
      // Takes the part before the first separator. A caption "X1 - Mur - béton" gives "X1";
      // further separators in the name do no harm.
      const QString code = node.caption.section(QStringLiteral(" - "), 0, 0);
      connect(a, &QAction::triggered, this, [this, code] {
        int s, l;
        if (selectedIndexes(s, l) && l >= 0) SetLayerEcccCode(s, l, code);
      });
      return;
    }
    // A node with children becomes a submenu and cannot be chosen itself, even when it is marked
    // as a material.
    QMenu* sub = menu->addMenu(node.caption);
    for (const TNode& child : node.children) place(sub, child);
  };
  for (const TNode& root : roots) place(pmECCCbat, root);
}

// Returns false and changes nothing for an index out of range. An empty code goes back to the
// default one.
bool TConstructionSectionsPage::SetLayerEcccCode(int section, int layer, const QString& code) {
  if (section < 0 || section >= int(FSections.size())) return false;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(layers.size())) return false;
  layers[size_t(layer)].eBKPh = code;
  // The default code changes the lifespan as much as an own code: recomputed at once.
  FFrame.UpdateConstruction();
  return true;
}
void TConstructionSectionsPage::buildMenus() {
  pmOptions = new QMenu(this);
  pmOptions->setObjectName(QStringLiteral("pmOptions"));
  tbLayerProperties = new QToolButton(this);
  tbLayerProperties->setObjectName(QStringLiteral("tb__LayerProperties"));
  tbLayerProperties->setText(QStringLiteral("Propriétés de la couche"));
  tbLayerProperties->setMenu(pmOptions);
  tbLayerProperties->setPopupMode(QToolButton::InstantPopup);
  // The entries depend on the selected layer, so the menu is emptied and filled anew each time it
  // opens.
  connect(pmOptions, &QMenu::aboutToShow, this, [this] {
    pmOptions->clear();
    fillOptionsMenu(pmOptions);
  });
  // The pop-up of the tree and the drawing: the commands of sections and layers, then the layer's options.
  pmMaterials = new QMenu(this);
  pmMaterials->setObjectName(QStringLiteral("pmMaterials"));
  for (QMenu* menu : {pmOptions, pmMaterials}) menu->setToolTipsVisible(true);  // the hint of "LCA only"
  connect(pmMaterials, &QMenu::aboutToShow, this, [this] {
    // clear() deletes the separators and option actions, which the menu owns. The command actions
    // belong to the page, so they survive and can be added again.
    pmMaterials->clear();
    for (QAction* a : {acAddSection, acDuplicateSection, acDeleteSection, acInvertLayers, acAddComposite})
      pmMaterials->addAction(a);
    pmMaterials->addSeparator();
    for (QAction* a : {acAddLayer, acInsertLayerBefore, acModifyLayer, acDeleteLayer, acReplaceMaterial})
      pmMaterials->addAction(a);
    int s, l;
    // selectedIndexes() must stand first: it sets s and l, which the rest of the condition and the
    // separator test below use. It leaves l at -1 when no layer is selected.
    acMaterialLCA->setVisible(selectedIndexes(s, l) && l >= 0 &&
                              LayerLCAShown(FSections[size_t(s)].layers[size_t(l)], FFrame.isLCAProject()));
    pmMaterials->addAction(acMaterialLCA);
    if (l >= 0) pmMaterials->addSeparator();
    // Adds nothing for a section row or an empty selection, so the menu then ends with the
    // commands.
    fillOptionsMenu(pmMaterials);
  });
}

// Appends the options of the selected layer to a menu the caller has emptied. Air layers get the
// ventilation classes first; layers of another material, or without one, get the entry for the
// full dialog at the end.
void TConstructionSectionsPage::fillOptionsMenu(QMenu* menu) {
  int s, l;
  if (!selectedIndexes(s, l) || l < 0) return;
  const TMatLayer& layer = FSections[size_t(s)].layers[size_t(l)];
  const bool air = layer.material && layer.material->IsAir();
  if (air) {
    // The group makes the classes behave as one choice: checking one unchecks the other.
    auto* group = new QActionGroup(menu);
    const QList<TMatLayerAirOption> allowed = AllowedLowVentilation(s, l);
    for (const TAirAction& a : kAirActions) {
      QAction* act = menu->addAction(translated(a.id, a.text));
      act->setObjectName(QStringLiteral("ac__") + QLatin1String(a.id));
      act->setCheckable(true);
      act->setChecked(layer.AirOption == a.option);
      act->setActionGroup(group);
      // A low ventilation class can be chosen only when the other layers permit it.
      // SetLayerAirOption() repeats this test, so a call from elsewhere obeys it too.
      act->setEnabled(!IsLowVentilation(a.option) || allowed.contains(a.option));
      const TMatLayerAirOption opt = a.option;
      // The indexes are captured by value. They hold as long as the menu is open; the next opening
      // fills new actions with new indexes.
      connect(act, &QAction::triggered, this, [this, s, l, opt] { SetLayerAirOption(s, l, opt); });
    }
    menu->addSeparator();
  }
  // Doors and internal elements are told apart for LayerOptionItem(), which can rule out options
  // for them.
  const bool doorOrInternal = FFrame.editedOptions().IsDoor || FFrame.editedOptions().IsInternal;
  for (const TOptionAction& o : kOptionActions) {
    const TOptionItem item = LayerOptionItem(layer, o.option, FFrame.isLCAProject(), doorOrInternal);
    if (!item.shown) continue;
    QAction* act = menu->addAction(translated(o.id, o.text));
    act->setObjectName(QStringLiteral("ac__") + QLatin1String(o.id));
    act->setCheckable(true);
    // The tick is set before the connection is made, and the handler listens to triggered, so
    // filling the menu changes no layer.
    act->setChecked(layer.OtherOptions.contains(o.option));
    act->setEnabled(item.enabled);
    if (o.option == layOptNotInUValue)
      act->setToolTip(translated("LayerNotInUValue_hint",
                                 "Att: pour les éléments inhomogènes, la couche doit être définie ainsi sur "
                                 "toutes les sections (voir aide)"));
    const TMatLayerOtherOption opt = o.option;
    // The flag delivered by triggered is the new state of the tick, so one handler both sets and
    // removes the option.
    connect(act, &QAction::triggered, this, [this, s, l, opt](bool on) { SetLayerOption(s, l, opt, on); });
  }
  if (!air) {
    QAction* all = menu->addAction(translated("LayerAllOptions", "Toutes les options..."));
    all->setObjectName(QStringLiteral("ac__LayerAllOptions"));
    connect(all, &QAction::triggered, this, [this, s, l] {
      // The dialog works on a copy. Cancelled, it leaves the layer as it was; accepted, the copy
      // is written back in one piece and the construction is recomputed.
      TMatLayer layer = FSections[size_t(s)].layers[size_t(l)];
      if (!EditLayerOptions(layer, FFrame.editedOptions().OwnerEnvType, this)) return;
      FSections[size_t(s)].layers[size_t(l)] = layer;
      FFrame.UpdateConstruction();
    });
  }
}
void TConstructionSectionsPage::buildColumnActions() {
  // Makes the actions in table order, so that FColumnActions[i] belongs to kColumnChoices[i].
  for (const TColumnChoice& c : kColumnChoices) {
    auto* a = new QAction(QString::fromUtf8(c.text), this);
    FColumnActions << a;
    a->setObjectName(QString::fromLatin1(c.name));
    a->setCheckable(true);
    TTharmelServices* sv = dmTharmel();
    // The stored number counts as ticked when it is not 0. No signal is connected yet, so reading
    // the state neither writes it back nor reaches vtSections, which buildTree() creates later.
    a->setChecked(sv ? sv->GetConfInt(a->objectName(), c.ticked ? 1 : 0, kFormStorageSection) != 0
                     : c.ticked);
    // A disabled choice keeps its tick but counts as unticked in updateColumnVisibility(), so the
    // stored wish of the user is not lost.
    a->setEnabled(ColumnChoiceEnabled(c.column, FFrame.isLCAProject()));
    // Listens to toggled rather than triggered, so a change made by code is stored and shown as
    // well.
    connect(a, &QAction::toggled, this, [this, a](bool on) {
      if (TTharmelServices* sv = dmTharmel())
        sv->SetConfInt(a->objectName(), on ? 1 : 0, kFormStorageSection);
      updateColumnVisibility();
    });
  }
}

void TConstructionSectionsPage::buildTree() {
  // Made here, placed by the form above its tabs.
  vtSections = new QTreeWidget(this);
  vtSections->setObjectName(QStringLiteral("vtSections"));
  vtSections->setColumnCount(ColumnCount);
  vtSections->setRootIsDecorated(true);
  vtSections->setSelectionMode(QAbstractItemView::SingleSelection);
  // A click into the selected cell edits it where the editor allows; a double click modifies the layer.
  vtSections->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  // The delegate asks the page through two callbacks: may this cell be edited, and which material
  // does this row show.
  vtSections->setItemDelegate(new TThicknessDelegate(
      vtSections,
      [this](const QModelIndex& index) {
        // For a section row the parent is invalid and its row is -1, which cellEditable() refuses;
        // the parent test states the same condition outright.
        return cellEditable(index.parent().row(), index.row(), index.column()) && index.parent().isValid();
      },
      [this](const QModelIndex& index) -> const TMaterial* {
        const int s = index.parent().row(), l = index.row();
        // The bounds are checked because painting can be asked for by the view at a moment of its
        // own choosing, also while rows and layers differ in number.
        if (!index.parent().isValid() || s < 0 || s >= int(FSections.size()) || l < 0 ||
            l >= int(FSections[size_t(s)].layers.size()))
          return nullptr;
        return FSections[size_t(s)].layers[size_t(l)].material;
      }));
  vtSections->setContextMenuPolicy(Qt::CustomContextMenu);
  vtSections->setDragEnabled(true);
  vtSections->setAcceptDrops(true);
  // Drags start and end in the tree, but the move itself is done by DropLayer(); eventFilter()
  // takes the drop before the tree handles it.
  vtSections->setDragDropMode(QAbstractItemView::DragDrop);
  vtSections->setMinimumHeight(kTreeMinHeight * fontMetrics().height());
  // Two filters are needed: key presses arrive at the tree itself, drag and drop events at its
  // viewport.
  vtSections->installEventFilter(this);
  FSectionsViewport = vtSections->viewport();
  FSectionsViewport->installEventFilter(this);
  // One caption per column, in column order. The first eight stay empty: they belong to the
  // material sample and the one-letter marks, which refreshTreeTexts() fills.
  const QStringList captions = {QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                thicknessCaption(FFrame.thicknessInMillimetres()),
                                translatedNM("fld_matName", "Matériau"),
                                translatedNM("fld_Lifespan", "Durée de vie"),
                                translatedNM("fld_EcccBat", "eCCC-Bât"),
                                QStringLiteral("LCA"),
                                translatedNM("fld_Conductivity", "Lambda [W/mK]"),
                                translatedNM("fld_Density", "Masse vol. [kg/m³]"),
                                translatedNM("fld_Emissivity", "Emissivité"),
                                translatedNM("fld_Mu_Min", "Mu min"),
                                translatedNM("fld_Mu_Max", "Mu max"),
                                translatedNM("fld_thermalCapacity", "Capacité thermique"),
                                translatedNM("fld_Resitance", "Résistance")};
  vtSections->setHeaderLabels(captions);
  // Widths follow the contents when rows come and go, not at every value change (that would cost a frame).
  vtSections->header()->setSectionResizeMode(QHeaderView::Interactive);
  // The last column keeps the width of its texts too (stretched, it was narrowed to the room left); a text
  // grown by a later change widens its column.
  vtSections->header()->setStretchLastSection(false);
  // Gives the columns a width that shows their titles before there are rows; FillSectionsTree()
  // fits them to the contents later.
  FitSectionsToTitles(vtSections->header());
  connect(vtSections, &QTreeWidget::itemSelectionChanged, this,
          &TConstructionSectionsPage::onSelectionChanged);
  // The signal also comes for texts set by code. That is why the fill methods block the tree's
  // signals: otherwise their texts would be taken for input of the user.
  connect(vtSections, &QTreeWidget::itemChanged, this, &TConstructionSectionsPage::onTreeItemChanged);
  connect(vtSections, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    const int column = vtSections->columnAt(p.x());
    // The column under the pointer picks the menu. The code and lifespan columns have their own;
    // the other columns, and the empty area, get the general one.
    QMenu* menu = column == colEccc ? pmECCCbat : (column == colLifespan ? pmLifespan : pmMaterials);
    menu->popup(vtSections->viewport()->mapToGlobal(p));
  });
  connect(vtSections, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // The action is triggered instead of calling modifyLayer(), so that its enabled state applies
    // here too.
    if (item && item->data(0, Qt::UserRole).toInt() == rowLayer) acModifyLayer->trigger();
  });
}

// Lays out the panel of the selected section at the left and the drawing with its side captions
// and share labels at the right. The tree is not placed here.
void TConstructionSectionsPage::buildPanelAndDrawing() {
  QWidget* page = this;
  auto* panel = new QWidget(page);
  panel->setObjectName(QStringLiteral("paSection"));
  enOffset = NewNumberField(panel, QStringLiteral("enOffset"));
  edSectionCaption = new QLineEdit(panel);
  edSectionCaption->setObjectName(QStringLiteral("edSectionCaption"));
  pcSectionPart = new QTabWidget(panel);
  pcSectionPart->setObjectName(QStringLiteral("pcSectionPart"));
  auto* absolute = new QWidget(pcSectionPart);
  absolute->setObjectName(QStringLiteral("ts__AbsolutePart"));
  enSectArea = NewNumberField(absolute, QStringLiteral("enSectArea"));
  auto* fa = new QFormLayout(absolute);
  fa->addRow(label(absolute, "la__SectArea", "Surface ou longueur de cette section"));
  auto* areaRow = new QHBoxLayout;
  // Both fields describe the same stored value, relativeProportion: the one as an area or length,
  // the other as a percentage of the first section.
  areaRow->addWidget(enSectArea);
  areaRow->addWidget(label(absolute, "la__SectAreaUnit", "[m²] ou [m]"));
  fa->addRow(areaRow);
  auto* relative = new QWidget(pcSectionPart);
  relative->setObjectName(QStringLiteral("ts__RelativePart"));
  enProportion = NewNumberField(relative, QStringLiteral("enProportion"));
  auto* fr = new QFormLayout(relative);
  fr->addRow(label(relative, "la__Proportion", "Proportion de cette section"));
  auto* propRow = new QHBoxLayout;
  propRow->addWidget(enProportion);
  propRow->addWidget(label(relative, "la__ProportionUnit", "[%]"));
  fr->addRow(propRow);
  fr->addRow(label(relative, "la__ProportionRef", "par rapport à la première section"));
  pcSectionPart->addTab(absolute, QStringLiteral("Part absolue"));
  pcSectionPart->addTab(relative, QStringLiteral("Part relative"));
  auto* fp = new QFormLayout(panel);
  fp->addRow(label(panel, "la__SectionCaption", "Nom de cette section"), edSectionCaption);
  auto* offsetRow = new QHBoxLayout;
  offsetRow->addWidget(enOffset);
  offsetRow->addWidget(label(panel, "la__OffsetUnit", "[cm]"));
  fp->addRow(label(panel, "la__Offset", "Décalage de cette section"), offsetRow);
  fp->addRow(QString(), label(panel, "la__ProportionRef__2", "par rapport à la première section"));
  fp->addRow(pcSectionPart);
  // Offset and caption follow each keystroke. Area and proportion below wait for editingFinished,
  // because an unfinished number can be out of range and a refusal rewrites the field.
  connect(enOffset, &QLineEdit::textEdited, this, &TConstructionSectionsPage::onOffsetEdited);
  connect(edSectionCaption, &QLineEdit::textEdited, this, &TConstructionSectionsPage::onCaptionEdited);
  connect(enSectArea, &QLineEdit::editingFinished, this, &TConstructionSectionsPage::onAreaEdited);
  connect(enProportion, &QLineEdit::editingFinished, this, &TConstructionSectionsPage::onProportionEdited);

  pbDraw = new TConstructionDrawing(page);
  pbDraw->setObjectName(QStringLiteral("pbDraw"));
  connect(pbDraw, &TConstructionDrawing::cellClicked, this, &TConstructionSectionsPage::onDrawingClicked);
  // The double click on the drawing is handled in eventFilter().
  pbDraw->installEventFilter(this);
  // The drawing's pop-up is the tree's, on the layer under the pointer.
  pbDraw->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pbDraw, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The drawing is turned according to the kind of element, so the point is turned back before
    // it is compared with the cell positions.
    const TDrawnCell cell = CellAtPoint(
        pbDraw->positions(),
        UnturnedPoint(at, pbDraw->width(), pbDraw->height(), FFrame.editedOptions().OwnerEnvType));
    // The selection must come before the pop-up, since the menu fills itself from the selection
    // when it opens. A point outside the sections leaves the selection as it was.
    onDrawingClicked(cell.section, cell.layer);
    pmMaterials->popup(pbDraw->mapToGlobal(at));
  });
  paPercentsRight = new QWidget(page);
  paPercentsRight->setObjectName(QStringLiteral("paPercentsRight"));
  // The layout is reached again through the panel in updatePercentLabels(), which casts it to
  // QBoxLayout; both share panels therefore need a box layout.
  new QVBoxLayout(paPercentsRight);
  paPercentsBottom = new QWidget(page);
  paPercentsBottom->setObjectName(QStringLiteral("paPercentsBottom"));
  new QHBoxLayout(paPercentsBottom);
  auto* drawing = new QGridLayout;
  // Three pairs of captions: pair 1 stands left and right of the drawing, pair 2 has the exterior
  // above and the interior below, pair 3 the reverse. Pairs 2 and 3 share their grid cells, so
  // UpdateDrawing() shows one pair at a time.
  drawing->addWidget(label(page, "la__Interior__1", "Intérieur"), 0, 0, Qt::AlignCenter);
  drawing->addWidget(label(page, "la__Exterior__1", "Extérieur"), 0, 2, Qt::AlignCenter);
  drawing->addWidget(label(page, "la__Exterior__2", "Extérieur"), 0, 1, Qt::AlignCenter);
  drawing->addWidget(label(page, "la__Interior__3", "Intérieur"), 0, 1, Qt::AlignCenter);
  // Column 1 and row 1 alone are stretched below, so the drawing takes the spare room and the
  // captions keep their size.
  drawing->addWidget(pbDraw, 1, 1);
  drawing->addWidget(paPercentsRight, 1, 3);
  drawing->addWidget(paPercentsBottom, 2, 1);
  drawing->addWidget(label(page, "la__Interior__2", "Intérieur"), 3, 1, Qt::AlignCenter);
  drawing->addWidget(label(page, "la__Exterior__3", "Extérieur"), 3, 1, Qt::AlignCenter);
  drawing->setColumnStretch(1, 1);
  drawing->setRowStretch(1, 1);
  auto* lay = new QHBoxLayout(page);
  lay->addWidget(panel);
  lay->addLayout(drawing, 1);
}
// ---------------------------------------------------------------------------------------------------------
// Fill side

void TConstructionSectionsPage::fill() {
  // The unit of the thicknesses can differ from the one at building time, so the title is set
  // again together with the values.
  vtSections->headerItem()->setText(colThickness, thicknessCaption(FFrame.thicknessInMillimetres()));
  FillSectionsTree();
}

// Refreshes columns and texts after a change of values without rebuilding rows; the selection and
// the expanded state stay.
void TConstructionSectionsPage::UpdateTree() {
  updateColumnVisibility();
  refreshTreeTexts();
  // The section rows' surface resistances are known only now: their column grows to show them whole (never
  // shrinks under a width the user gave it).
  const int width = vtSections->columnWidth(colMaterial);
  vtSections->resizeColumnToContents(colMaterial);
  // Example: a user width of 300 with texts that need 250 goes back to 300; texts that need 340
  // widen the column to 340.
  if (vtSections->columnWidth(colMaterial) < width) vtSections->setColumnWidth(colMaterial, width);
}

// Brings captions, share panel and drawing in line with the kind of element, which decides how the
// drawing is turned and where the shares stand.
void TConstructionSectionsPage::UpdateDrawing() {
  const TParentEnveloppeType env = FFrame.editedOptions().OwnerEnvType;
  const TDrawingFrame frame = DrawingFrame(env);
  paPercentsBottom->setVisible(frame.sharesBelow);
  paPercentsRight->setVisible(!frame.sharesBelow);
  // Looks the captions up by the names given in buildPanelAndDrawing(). The result is used without
  // a test, so the three pairs must exist there under exactly these names.
  for (int pair = 1; pair <= 3; ++pair)
    for (const char* side : {"la__Interior__%1", "la__Exterior__%1"})
      findChild<QLabel*>(QString::fromLatin1(side).arg(pair))->setVisible(pair == frame.sideLabels);
  pbDraw->setSections(FSections, env);
  updatePercentLabels();
}

// ---------------------------------------------------------------------------------------------------------
// Tree

void TConstructionSectionsPage::FillSectionsTree() {
  // Clearing and filling would emit selection and item changes for a tree that does not match
  // FSections yet. The blocker holds them back until the end of the method.
  const QSignalBlocker block(vtSections);
  // Selection and current row are lost here, and with the signals blocked nobody is told. Callers
  // that need a selection call SelectLayerNode() afterwards.
  vtSections->clear();
  for (int s = 0; s < int(FSections.size()); ++s) {
    auto* row = new QTreeWidgetItem(vtSections);
    row->setData(0, Qt::UserRole, int(rowSection));
    // The first role holds the kind of the row, the next one the index of its section. Layer rows
    // carry the section index as well, so that handlers need not climb to the parent for it.
    row->setData(0, Qt::UserRole + 1, s);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
    // Every layer has its row, so that a row's position is its layer's index; a layer whose material the
    // library does not hold (read from a file) can be selected, modified or deleted, not edited in place.
    for (const TMatLayer& l : FSections[size_t(s)].layers) {
      auto* child = new QTreeWidgetItem(row);
      child->setData(0, Qt::UserRole, int(rowLayer));
      // The layer's own index is not stored: it is the row's position below its parent.
      child->setData(0, Qt::UserRole + 1, s);
      child->setFlags(l.material ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                                       Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
                                 : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
    }
    // A refill opens all sections; MoveSection() notes the previous state beforehand and restores
    // it.
    row->setExpanded(true);
  }
  // Texts come before the column widths, because the widths are measured from them.
  refreshTreeTexts();
  for (int c = 0; c < ColumnCount; ++c) vtSections->resizeColumnToContents(c);
}

// Writes the texts and looks of the existing rows from FSections and the computed results. It
// creates and removes no rows, so it can run after each change of a value.
void TConstructionSectionsPage::refreshTreeTexts() {
  // Without the blocker each text set here would come back through itemChanged as if it had been
  // typed.
  const QSignalBlocker block(vtSections);
  const double factor = ThicknessFactor(FFrame.thicknessInMillimetres());
  const int decimals = ThicknessDecimals(FFrame.thicknessInMillimetres());
  // Bounded by both the rows and the sections, since the two can differ in number between a change
  // of FSections and the next refill.
  for (int s = 0; s < vtSections->topLevelItemCount() && s < int(FSections.size()); ++s) {
    QTreeWidgetItem* row = vtSections->topLevelItem(s);
    const TMatSection& sec = FSections[size_t(s)];
    // Results are matched by their ref, not by position. With no result for the section the
    // pointer stays null and the resistances are shown from 0.
    const TLambdaSection* ls = nullptr;
    for (const TLambdaSection& x : FFrame.lambdaConstruction().ls)
      if (x.ref == s) ls = &x;
    setCell(row, colName, sectionCaption(s));
    setCell(row, colThickness, ShownNumber(double(SectionDisplayThickness(sec)) * factor, decimals));
    setCell(
        row, colMaterial,
        (sec.caption + QStringLiteral(" ( Rsi = ") + ShownNumber(ls ? ls->RSi : 0, kRowDecimals, true) +
         QStringLiteral(", Rse = ") + ShownNumber(ls ? ls->RSe : 0, kRowDecimals, true) + QStringLiteral(")"))
            .trimmed());
    setCell(row, colResistance, ShownNumber(ls ? ls->RT : 0, kResistanceDecimals, true));
    setCellLook(row, colResistance, true, QBrush());
    // The opening area of the section's first air layer weighs the resistances below. Without
    // results the area for still air is used.
    double av = kStaticArea;
    if (ls) av = AirLayerOpeningArea(ls->FirstAirLayerType);
    for (int l = 0; l < row->childCount() && l < int(sec.layers.size()); ++l) {
      QTreeWidgetItem* child = row->child(l);
      const TMatLayer& layer = sec.layers[size_t(l)];
      const TMaterial* m = layer.material;
      // Without a material there is nothing to read the other columns from: only the stored
      // thickness and a red, italic note are shown.
      if (!m) {
        setCell(child, colThickness, ShownNumber(double(layer.Thickness) * factor, decimals));
        setCell(child, colMaterial, translated("LayerWithoutMaterial", "Matériau absent de la bibliothèque"));
        setCellLook(child, colMaterial, false, QBrush(Qt::red), true);
        continue;
      }
      // Air that is not static is ventilated. Such a layer gets "V" and no "A" mark, even when it
      // has an air void level.
      const bool ventilatedAir = m->IsAir() && layer.AirOption != airStatic;
      setCell(child, colName, QString());  // the delegate paints the material's sample
      setCell(child, colHeating,
              layer.OtherOptions.contains(layOptIntegratedHeating) ? QStringLiteral("H") : QString());
      setCell(child, colAirVentilated, ventilatedAir ? QStringLiteral("V") : QString());
      setCell(child, colAirVoids,
              layer.AirVoidsLevel != airVo_none && !ventilatedAir ? QStringLiteral("A") : QString());
      setCell(child, colFastener, IsMechFastenerValid(layer.MechFastener) ? QStringLiteral("F") : QString());
      setCell(
          child, colStructure,
          layer.OtherOptions.contains(layOptSupStruct)
              ? QStringLiteral("S")
              : (layer.OtherOptions.contains(layOptSupStructNonBearing) ? QStringLiteral("s") : QString()));
      // One mark for three cases, in order of priority: "R" for not renewed, then for layers
      // outside the U-value "M" with a mass of their own and "L" without.
      QString reno;
      if (layer.OtherOptions.contains(layOptNotRenewed))
        reno = QStringLiteral("R");
      else if (layer.OtherOptions.contains(layOptNotInUValue))
        reno = layer.massLCA > 0 ? QStringLiteral("M") : QStringLiteral("L");
      setCell(child, colRenovation, reno);
      setCell(child, colReused, layer.OtherOptions.contains(layOptReused) ? QStringLiteral("U") : QString());
      // A layer counted by its mass has no thickness that means anything in the calculation; a
      // dash stands in the cell instead of a number.
      const bool fixedMass = layer.OtherOptions.contains(layOptNotInUValue) && layer.massLCA > 0;
      const double thick = double(DisplayedLayerThickness(layer)) * factor;
      setCell(child, colThickness, fixedMass ? QStringLiteral("-") : ShownNumber(thick, decimals));
      setCell(child, colMaterial, m->TranslatedName());
      // The lifespan the LCA counts for the layer: its own only where the norm lets layers have one.
      int lifespan = layer.Lifespan;
      // The LCA entry is found through originalLayerID, as its list need not have one entry per
      // layer. Without an entry the layer's own value is shown.
      if (s < FFrame.editedLCA().sections.size())
        for (const TLCAMaterial& lm : FFrame.editedLCA().sections[s].materials)
          if (lm.input.originalLayerID == l) lifespan = lm.info.lifeSpan;
      setCell(child, colLifespan, QString::number(lifespan));
      // Bold and blue mark a value set by the user. The lifespan gets this look only where layers
      // may have their own, because otherwise the number shown is not the user's.
      const bool ownLifespan = layer.Lifespan != 0 && FFrame.layerLifespans();
      setCellLook(child, colLifespan, ownLifespan, ownLifespan ? QBrush(Qt::blue) : QBrush());
      // An own code wins over the default one, and its look tells the two apart.
      setCell(child, colEccc, layer.eBKPh.isEmpty() ? FFrame.GetDefaultEcccCode(s, l) : layer.eBKPh);
      setCellLook(child, colEccc, !layer.eBKPh.isEmpty(),
                  layer.eBKPh.isEmpty() ? QBrush() : QBrush(Qt::blue));
      setCell(child, colLCA,
              m->IsLCAOk(dmTharmel() ? dmTharmel()->LCAGetDataVersion() : datKBOB2022v7) ? QStringLiteral("✓")
                                                                                         : QString());
      double lambda = 0, resistance = 0;
      // Several computed layers can refer to the same layer: their resistances are added up, while
      // the conductivity shown is that of the last one.
      if (ls)
        for (const TLambdaLayer& ll : ls->layers)
          if (ll.ref == l) {
            // Weighs still and ventilated air linearly between 500 and 1500 mm². At 500 the result
            // is RStat alone, at 1500 RVent alone; at 750 it is 0.75 RStat + 0.25 RVent.
            lambda = ll.lambda;
            resistance +=
                (kStrongArea - av) / kAreaSpan * ll.RStat + (av - kStaticArea) / kAreaSpan * ll.RVent;
          }
      setCell(child, colConductivity, ShownNumber(lambda, kLambdaDecimals, true));
      setCell(child, colDensity, ShownNumber(double(m->Density()), 0, true));
      setCell(child, colEmissivity, ShownNumber(double(m->Emissivity()), kRowDecimals));
      setCell(child, colMuMin, ShownNumber(double(m->Mu_Min()), kRowDecimals));
      setCell(child, colMuMax, ShownNumber(double(m->Mu_Max()), kRowDecimals));
      setCell(child, colHeatCapacity, ShownNumber(double(m->Therm_capa()), kLambdaDecimals, true));
      setCell(child, colResistance, ShownNumber(resistance, kResistanceDecimals, true));
      // A material no longer for sale: grey and italic, but for the lifespan and cost code of their own look.
      const bool gone = LayerNoLongerForSale(layer);
      // Also puts columns back to the normal look when a material is on sale, so a row that
      // changed its material does not stay grey.
      for (int c = colHeating; c < ColumnCount; ++c)
        if (c != colLifespan && c != colEccc)
          setCellLook(child, c, false, gone ? QBrush(Qt::gray) : QBrush(), gone);
    }
  }
}

// Shows the columns the user ticked or the layers in use call for; SectionsColumnShown() combines
// the two.
void TConstructionSectionsPage::updateColumnVisibility() {
  TLayerOptionsInUse used;
  // A construction is built from the current sections just to collect which kinds of options occur
  // in them.
  TConstruction(FFrame.materialRegistry(), FSections)
      .GetOptions(used.ventilatedAir, used.airVoids, used.fastener, used.options);
  QList<bool> chosen(ColumnCount, false);
  // Columns without an entry in the table keep false here, and for them the options in use and the
  // fixed rules of SectionsColumnShown() decide.
  for (int i = 0; i < FColumnActions.size() && i < int(std::size(kColumnChoices)); ++i)
    chosen[kColumnChoices[i].column] = FColumnActions[i]->isChecked() && FColumnActions[i]->isEnabled();
  for (int c = 0; c < ColumnCount; ++c)
    vtSections->setColumnHidden(c, !SectionsColumnShown(c, used, chosen[c]));
}

// The one place that translates the selection into indexes. Returns true for a valid section, with
// layer -1 when its own row is selected; both are -1 when nothing is selected.
bool TConstructionSectionsPage::selectedIndexes(int& section, int& layer) const {
  section = layer = -1;
  const QList<QTreeWidgetItem*> sel = vtSections->selectedItems();
  if (sel.isEmpty()) return false;
  QTreeWidgetItem* item = sel.first();
  section = item->data(0, Qt::UserRole + 1).toInt();
  // Layer rows are counted below their section, which gives the index in layers as long as the
  // tree has been filled since the last change.
  if (item->data(0, Qt::UserRole).toInt() == rowLayer) layer = item->parent()->indexOfChild(item);
  return section >= 0 && section < int(FSections.size());
}

// Selects a row after a refill and scrolls to it. A layer index that does not exist, such as -1,
// selects the section row.
void TConstructionSectionsPage::SelectLayerNode(int section, int layer) {
  if (section < 0 || section >= vtSections->topLevelItemCount()) {
    vtSections->clearSelection();
    // Called directly because the selection may already be empty after a refill, and then clearing
    // it emits no signal; the commands and fields would keep their old state.
    onSelectionChanged();
    return;
  }
  QTreeWidgetItem* row = vtSections->topLevelItem(section);
  if (layer >= 0 && layer < row->childCount()) row = row->child(layer);
  vtSections->setCurrentItem(row);
  row->setSelected(true);
  vtSections->scrollToItem(row);
}

// Enables commands and fields for the selected row, fills the panel and tells the frame which
// section is shown.
void TConstructionSectionsPage::onSelectionChanged() {
  int s, l;
  // The return value is not needed: with no selection both indexes are -1, and EditorActionState()
  // receives them as they are.
  selectedIndexes(s, l);
  const TEditorActionState state = EditorActionState(s, l);
  enProportion->setEnabled(state.proportion);
  enOffset->setEnabled(state.offset);
  enSectArea->setEnabled(state.area);
  acAddLayer->setEnabled(state.addLayer);
  for (QAction* a : {acInsertLayerBefore, acModifyLayer, acDeleteLayer, acReplaceMaterial, acMaterialLCA})
    a->setEnabled(state.layerCommands);
  tbLayerProperties->setEnabled(state.layerCommands);
  for (QAction* a : {acMoveInter, acMoveExter}) a->setEnabled(state.move);
  for (QAction* a : {acDuplicateSection, acDeleteSection, acInvertLayers})
    a->setEnabled(state.sectionCommands);
  fillSectionPanel();
  // Withheld while the page fills itself, so that the frame does not react to a selection the user
  // did not make.
  if (!filling()) FFrame.selectedSectionChanged(s);
}

// Shows the values of the selected section. Handlers also call it to replace a refused input with
// the stored value.
void TConstructionSectionsPage::fillSectionPanel() {
  int s, l;
  if (!selectedIndexes(s, l)) return;
  // The former state is restored at the end instead of false, so a call made during another
  // filling does not end that one early.
  const bool was = FFilling;
  FFilling = true;
  const TMatSection& sec = FSections[size_t(s)];
  SetFieldNumber(enProportion, double(sec.relativeProportion * kPercent), kPercentDecimals);
  // A first section without a shown area counts as 1. With a shown area of 20 a section of
  // proportion 0.25 reads 5; without one it reads 0.25.
  const long double a = FSections[0].FirstSectionDisplayArea > 0 ? FSections[0].FirstSectionDisplayArea : 1;
  SetFieldNumber(enSectArea, double(s == 0 ? a : a * sec.relativeProportion), kRowDecimals);
  SetFieldNumber(enOffset, double(sec.offset * kCentimetres), kRowDecimals);
  edSectionCaption->setText(sec.caption);
  FFilling = was;
}

// Notes the message with the frame and shows it below the field. Storing a value or resetting the
// field is left to the caller.
void TConstructionSectionsPage::refuseProportion(QLineEdit* at) {
  // Said at the field, under the heading of proportion errors.
  const QString message =
      translated("FirstSectionMustBeTheBigger", "La première section doit être la plus grande");
  FFrame.noteMessage(message);
  QToolTip::showText(at->mapToGlobal(QPoint(0, at->height())),
                     translated("InvalidSectionProportion", "Erreur dans les proportions") + u'\n' + message,
                     at, {}, kBalloonMs);
}

void TConstructionSectionsPage::onProportionEdited() {
  int s, l;
  // The first section is the reference of the proportions, so its own is not changed here.
  if (filling() || !selectedIndexes(s, l) || s == 0) return;
  double v = 0;
  // Text that is no number brings the stored value back without a message.
  if (!ReadFieldNumber(enProportion, v)) return fillSectionPanel();
  v /= kPercent;
  // The field is in percent, the stored value a fraction: 40 becomes 0.4. 120 becomes 1.2 and is
  // refused, because no section may be larger than the first.
  if (v > 1 || v < 0) {
    refuseProportion(enProportion);
    return fillSectionPanel();
  }
  FSections[size_t(s)].relativeProportion = v;
  fillSectionPanel();
  FFrame.UpdateConstruction();
}

void TConstructionSectionsPage::refuseArea(const QString& message) {
  FFrame.noteMessage(message);
  QToolTip::showText(enSectArea->mapToGlobal(QPoint(0, enSectArea->height())), message, enSectArea, {},
                     kBalloonMs);
}

// For the first section the area itself is stored; for another one it is converted to a proportion
// of the first.
void TConstructionSectionsPage::onAreaEdited() {
  int s, l;
  if (filling() || !selectedIndexes(s, l)) return;
  const QString field = componentText("SectArea", "Surface ou longueur de cette section");
  double v = 0;
  // A text that is no number changes nothing.
  if (!ReadFieldNumber(enSectArea, v)) {
    refuseArea(translated("OptValueNotANumber", "%field% : la valeur n'est pas un nombre.")
                   .replace(QStringLiteral("%field%"), field, Qt::CaseInsensitive));
    return fillSectionPanel();
  }
  if (s == 0) {
    // Written as a negated range test so that a value that is not a number fails as well. 0 is
    // accepted and counts as 1 wherever the area is used.
    if (!(v >= 0 && v <= kFirstSectionAreaMax)) {
      // The unit text is written for a label; its square brackets are taken off to fit into a
      // sentence.
      QString unit = componentText("SectAreaUnit", "[m²] ou [m]");
      unit.remove(u'[').remove(u']');
      refuseArea(
          translated("OptValueOutOfRange",
                     "%field% : la valeur doit être comprise entre %min% et %max% %unit%.")
              .replace(QStringLiteral("%field%"), field, Qt::CaseInsensitive)
              .replace(QStringLiteral("%min%"), ShownNumber(0, 0), Qt::CaseInsensitive)
              .replace(QStringLiteral("%max%"), ShownNumber(kFirstSectionAreaMax, 0), Qt::CaseInsensitive)
              .replace(QStringLiteral("%unit%"), unit, Qt::CaseInsensitive));
      return fillSectionPanel();
    }
    FSections[0].FirstSectionDisplayArea = v;
  } else {
    // The same substitute of 1 as in fillSectionPanel(), so that the number typed and the number
    // shown follow one rule.
    const long double a = FSections[0].FirstSectionDisplayArea > 0 ? FSections[0].FirstSectionDisplayArea : 1;
    // With a first section of 20, typing 5 stores 0.25. Typing 30 gives 1.5, which is outside the
    // range: the message is shown and 1 is stored.
    double ratio = double(v / a);
    if (!(ratio >= 0 && ratio <= 1)) {
      ratio = 1;
      refuseProportion(enSectArea);
    }
    FSections[size_t(s)].relativeProportion = ratio;
  }
  fillSectionPanel();
  FFrame.UpdateConstruction();
}

void TConstructionSectionsPage::onOffsetEdited() {
  int s, l;
  double v = 0;
  // An unreadable text is passed over without a message, since this runs while the user is still
  // typing, for instance after a lone minus sign. The first section has no offset to itself.
  if (filling() || !selectedIndexes(s, l) || s == 0 || !ReadFieldNumber(enOffset, v)) return;
  FSections[size_t(s)].offset = v / kCentimetres;
  // The field is not rewritten from here, so the cursor stays where the user types.
  FFrame.UpdateConstruction();
}

void TConstructionSectionsPage::onCaptionEdited() {
  int s, l;
  if (filling() || !selectedIndexes(s, l)) return;
  FSections[size_t(s)].caption = edSectionCaption->text();
  // The caption appears in the section row but takes no part in the calculation, so refreshing the
  // texts is enough.
  refreshTreeTexts();
}

// Takes over a text typed into the tree. Accepted values go through the setters; a refused text is
// overwritten with the stored value by refreshTreeTexts().
void TConstructionSectionsPage::onTreeItemChanged(QTreeWidgetItem* item, int column) {
  if (filling() || !item || item->data(0, Qt::UserRole).toInt() != rowLayer) return;
  const int s = item->data(0, Qt::UserRole + 1).toInt();
  const int l = item->parent()->indexOfChild(item);
  const QString text = item->data(column, Qt::EditRole).toString();
  bool ok = false;
  // The user's locale is tried first, then the C locale, so a decimal point is understood too
  // where the locale expects a comma and rejects the point.
  double v = QLocale().toDouble(text, &ok);
  if (!ok) v = QLocale::c().toDouble(text, &ok);
  // The thickness is typed in the displayed unit, and the division by the factor turns it into the
  // stored one. A lifespan is rounded to whole years: 29.6 gives 30.
  if (column == colThickness && ok && TypedThicknessInRange(v))
    SetLayerThickness(s, l, v / ThicknessFactor(FFrame.thicknessInMillimetres()));
  else if (column == colLifespan && ok && v >= 0)
    SetLayerLifespan(s, l, int(std::lround(v)));
  else
    refreshTreeTexts();
}

// A click beside the sections carries a negative index and keeps the selection.
void TConstructionSectionsPage::onDrawingClicked(int section, int layer) {
  if (section >= 0) SelectLayerNode(section, layer);
}

// Checks the indexes, then leaves the decision to LayerCellEditable(), which looks at the column,
// the layer and the rules of the project.
bool TConstructionSectionsPage::cellEditable(int section, int layer, int column) const {
  if (filling() || section < 0 || section >= int(FSections.size())) return false;
  const TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(layers.size())) return false;
  return LayerCellEditable(layers[size_t(layer)], column, FFrame.isLCAProject(), FFrame.layerLifespans());
}

// Opens the details of the LCA entry made from this layer. A layer without an entry opens nothing.
void TConstructionSectionsPage::ShowLayerLCA(int section, int layer) {
  if (section < 0 || section >= FFrame.editedLCA().sections.size()) return;
  for (const TLCAMaterial& m : FFrame.editedLCA().sections[section].materials)
    if (m.input.originalLayerID == layer) {
      TfmLayerLCA dialog(this);
      dialog.ShowLCA(m);
      return;
    }
}

// Reads the construction completely before touching FSections, so an unreadable or empty one
// returns false and leaves the editor unchanged.
bool TConstructionSectionsPage::ImportConstruction(const TBasicMaterialDB* construction) {
  if (!construction || construction->getMaterialType() != mdbmatTypeConstruction) return false;
  TMatSections read;
  const auto* record = static_cast<const TConstructionMaterialDB*>(construction);
  if (!StrToMatSections(FFrame.materialRegistry(), record->construction()->Construction, read) ||
      read.empty())
    return false;
  // The construction in the editor gives way to the imported one. Its first section goes only when the user
  // agrees (asked when the editor holds layers); refused, it stays with its layers and the imported sections
  // follow it. The other sections go either way.
  const bool hadLayers = std::any_of(FSections.begin(), FSections.end(),
                                     [](const TMatSection& sec) { return !sec.layers.empty(); });
  // The question is asked only when there are layers to lose; an editor without layers is replaced
  // at once.
  const bool refused =
      hadLayers && !FFrame.confirm("deleteSection",
                                   translated("deleteSection", "Voulez-vous vraiment effacer la section n°") +
                                       QString::number(1));
  if (refused) {
    // At least one section exists here, because a refusal needs a section with layers.
    FSections.resize(1);
  } else {
    // Deleted one after the other from the first: the section left is emptied and keeps its name, its
    // shown area and its surface resistances.
    while (FSections.size() > 1) DeleteSection(0, false, true, false);
    if (!FSections.empty()) FSections[0].layers.clear();
  }
  // True when the emptied first section can take the first imported one. After a refusal, or with
  // no sections at all, new sections are appended for all of them.
  const bool intoRemaining = FSections.size() == 1 && FSections[0].layers.empty();
  // With a kept first section the imported ones start at index 1; into an emptied or empty editor
  // they start at 0.
  const int firstImported = intoRemaining ? 0 : int(FSections.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    const TMatSection& r = read[i];
    // No new section for the first round when the remaining one is filled. The target is looked up
    // after push_back(), which can move the sections in memory.
    if (i > 0 || !intoRemaining) {
      TMatSection sec;
      ClearMatSection(sec);
      FSections.push_back(sec);
    }
    TMatSection& target = FSections[std::size_t(firstImported) + i];
    // Proportion, offset and layers are taken over. Caption and surface resistances are not, so
    // those of the target remain.
    target.relativeProportion = r.relativeProportion;
    target.offset = r.offset;
    // Layers whose material could not be resolved are left out.
    for (const TMatLayer& l : r.layers)
      if (l.material) target.layers.push_back(l);
  }
  FillSectionsTree();
  SelectLayerNode(firstImported, -1);
  FFrame.UpdateConstruction();
  vtSections->setFocus();
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Commands

int TConstructionSectionsPage::GetSelectedSection(bool addNew) {
  // With addNew a section is appended in any case. Otherwise the selected one is returned, then
  // the first, and a new one only when there is none. The result is an index; the new row is not
  // selected.
  int s, l;
  if (!addNew && selectedIndexes(s, l)) return s;
  if (!addNew && !FSections.empty()) return 0;
  TMatSection sec;
  ClearMatSection(sec);
  FSections.push_back(sec);
  FillSectionsTree();
  return int(FSections.size()) - 1;
}

// Inserts before position; a position outside the list, such as -1, appends. Fails for a layer
// without material. select and recalc let a caller hold back the follow-up steps.
bool TConstructionSectionsPage::InsertLayer(int section, int position, const TMatLayer& layer, bool select,
                                            bool recalc) {
  if (!layer.material || section < 0 || section >= int(FSections.size())) return false;
  TMatLayers& layers = FSections[size_t(section)].layers;
  // The corrected position is also the one selected below, so an appended layer is found at its
  // real index.
  if (position < 0 || position > int(layers.size())) position = int(layers.size());
  layers.insert(layers.begin() + position, layer);
  FillSectionsTree();
  if (select) SelectLayerNode(section, position);
  if (recalc) FFrame.UpdateConstruction();
  return true;
}

// Removes one layer and, on request, selects the one that moves into its place.
void TConstructionSectionsPage::DeleteLayer(int section, int layer, bool selectNeighbour, bool recalc) {
  if (section < 0 || section >= int(FSections.size())) return;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(layers.size())) return;
  layers.erase(layers.begin() + layer);
  FillSectionsTree();
  if (selectNeighbour) {
    const int n = int(layers.size());
    // With three layers, deleting index 0 selects the new index 0 and deleting index 2 selects
    // index 1. When none is left the section row is selected.
    SelectLayerNode(section, n == 0 ? -1 : std::min(layer, n - 1));
  }
  if (recalc) FFrame.UpdateConstruction();
}

// Returns false for a bad index or when the user declines. The last remaining section is emptied
// instead of removed, so that the editor keeps one to add layers to.
bool TConstructionSectionsPage::DeleteSection(int section, bool selectNext, bool noConfirm, bool recalc) {
  if (section < 0 || section >= int(FSections.size())) return false;
  if (!noConfirm &&
      !FFrame.confirm("deleteSection",
                      (translated("deleteSection", "Voulez-vous vraiment effacer la section n°") +
                       QString::number(section + 1))))
    return false;
  if (FSections.size() > 1) {
    // Read before the erase, because it belongs to the section that may be about to go.
    const long double shownArea =
        FSections[0].FirstSectionDisplayArea > 0 ? FSections[0].FirstSectionDisplayArea : 1;
    FSections.erase(FSections.begin() + section);
    if (section == 0) {
      // The next section becomes the first: proportions and offsets count from it, so that the sections
      // keep their places against each other and the areas shown stay as they were.
      TMatSection& next = FSections[0];
      // Both values are copied first: the loop below changes this very section, and the later ones
      // must still be divided by and counted from its old numbers.
      const long double first = next.relativeProportion;
      const long double origin = next.offset;
      // Example: area 20 and proportions 1, 0.5, 0.25 with offsets 0, 10, 15. Without the first
      // section the area is 10, the proportions are 1 and 0.5, the offsets 0 and 5.
      if (first > 0) next.FirstSectionDisplayArea = shownArea * first;
      for (TMatSection& s : FSections) {
        // Limited to 1, since no section may exceed the first: after a first of 0.5, a section of
        // 0.8 would come to 1.6. When the new first had proportion 0 there is nothing to divide
        // by, and 1 is used.
        s.relativeProportion = first > 0 ? std::min<long double>(1, s.relativeProportion / first) : 1;
        s.offset -= origin;
      }
      next.relativeProportion = 1;
      next.offset = 0;
    }
  } else {
    FSections[0].layers.clear();
  }
  FillSectionsTree();
  if (selectNext) SelectLayerNode(std::min(section, int(FSections.size()) - 1), -1);
  if (recalc) FFrame.UpdateConstruction();
  return true;
}

// Appends a copy at the end. Proportion, offset and layers are copied; the caption and the surface
// resistances start from the cleared state.
void TConstructionSectionsPage::DuplicateSection(int section) {
  if (section < 0 || section >= int(FSections.size())) return;
  TMatSection copy;
  ClearMatSection(copy);
  copy.relativeProportion = FSections[size_t(section)].relativeProportion;
  copy.offset = FSections[size_t(section)].offset;
  // The loop variable is a copy, so the resets of LRef and FileThickness do not touch the original
  // layers. The new section is appended after the loop, as push_back() can move the one being
  // read.
  for (TMatLayer l : FSections[size_t(section)].layers) {
    l.LRef = 0;
    l.FileThickness = 0;
    copy.layers.push_back(l);
  }
  FSections.push_back(copy);
  FillSectionsTree();
  SelectLayerNode(int(FSections.size()) - 1, -1);
  FFrame.UpdateConstruction();
  vtSections->setFocus();
}

// Swaps interior and exterior within one section. Layer indexes lose their meaning by this, so the
// section row is selected.
void TConstructionSectionsPage::InvertLayers(int section) {
  if (section < 0 || section >= int(FSections.size())) return;
  TMatLayers& layers = FSections[size_t(section)].layers;
  std::reverse(layers.begin(), layers.end());
  FillSectionsTree();
  SelectLayerNode(section, -1);
  FFrame.UpdateConstruction();
  vtSections->setFocus();
}

void TConstructionSectionsPage::MoveSection(int section, int step) {
  // A collapsed or expanded section row stays so at its new place.
  QList<bool> expanded;
  // Read before the move, because FillSectionsTree() expands all rows.
  for (int i = 0; i < vtSections->topLevelItemCount(); ++i)
    expanded << vtSections->topLevelItem(i)->isExpanded();
  const int target = MoveSectionOf(FSections, section, step);
  // A negative target means that nothing was moved; tree and selection then stay as they are.
  if (target < 0) return;
  if (section < expanded.size() && target < expanded.size())
    expanded.insert(target, expanded.takeAt(section));
  FillSectionsTree();
  for (int i = 0; i < vtSections->topLevelItemCount() && i < expanded.size(); ++i)
    vtSections->topLevelItem(i)->setExpanded(expanded[i]);
  SelectLayerNode(target, -1);
  FFrame.UpdateConstruction();
}

// Moves a layer by one step within its section and goes round at the ends.
void TConstructionSectionsPage::MoveLayer(int section, int layer, int step) {
  if (section < 0 || section >= int(FSections.size())) return;
  TMatLayers& layers = FSections[size_t(section)].layers;
  const int n = int(layers.size());
  if (layer < 0 || layer >= n) return;
  int target = layer + step;
  // Three layers A, B, C: moving A by -1 gives target 2 and the order B, C, A. A single layer
  // arrives at its own index and the method returns without recomputing.
  if (target < 0) target = n - 1;
  if (target >= n) target = 0;
  if (target == layer) return;
  TMatLayer moved = layers[size_t(layer)];
  layers.erase(layers.begin() + layer);
  // The target counts as the index after the removal, so no correction is needed in either
  // direction.
  layers.insert(layers.begin() + target, moved);
  FillSectionsTree();
  SelectLayerNode(section, target);
  FFrame.UpdateConstruction();
}

// Takes the thickness in the stored unit. Returns false for a bad index, for a value not above 0
// (a NaN included) and for a material with a fixed thickness.
bool TConstructionSectionsPage::SetLayerThickness(int section, int layer, long double thickness) {
  if (section < 0 || section >= int(FSections.size())) return false;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(layers.size()) || !(thickness > 0)) return false;
  TMatLayer& l = layers[size_t(layer)];
  if (CheckLayerThickness(l, thickness) == TThicknessEntry::fixed) {
    // The refused number is still in the cell; the stored one is written back before the message
    // is shown.
    refreshTreeTexts();
    // Said at the cell, as the other refused values are: the material comes in this thickness only.
    const bool mm = FFrame.thicknessInMillimetres();
    const QString message =
        translated("FixedThicknessOnly",
                   "Ce matériau n'existe qu'en une épaisseur (%s) : l'épaisseur de la couche ne "
                   "peut pas être changée.")
            .replace(QStringLiteral("%s"),
                     ShownNumber(double(l.material->FixedThickness()) * ThicknessFactor(mm),
                                 ThicknessDecimals(mm)) +
                         u' ' + ThicknessUnitText(mm).mid(1).chopped(1));
    FFrame.noteMessage(message);
    QTreeWidgetItem* row = vtSections->topLevelItem(section);
    // The message stands below the layer's row, or at the top of the tree when that row does not
    // exist.
    const QRect cell = row && layer < row->childCount() ? vtSections->visualItemRect(row->child(layer))
                                                        : QRect(0, 0, vtSections->width(), 0);
    QToolTip::showText(vtSections->viewport()->mapToGlobal(cell.bottomLeft()), message, vtSections, {},
                       kBalloonMs);
    return false;
  }
  l.Thickness = thickness;
  FFrame.UpdateConstruction();
  return true;
}

// Works in LCA projects only. A negative value is refused; 0 gives the layer back to the automatic
// lifespan.
bool TConstructionSectionsPage::SetLayerLifespan(int section, int layer, int lifespan) {
  if (section < 0 || section >= int(FSections.size()) || !FFrame.isLCAProject()) return false;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(layers.size()) || lifespan < 0) return false;
  // Stays 0 when the LCA has no entry for the layer; the typed value is then stored as it is.
  int automatic = 0;
  if (section < FFrame.editedLCA().sections.size())
    for (const TLCAMaterial& lm : FFrame.editedLCA().sections[section].materials)
      if (lm.input.originalLayerID == layer) automatic = lm.info.autoLifespan;
  // A value equal to the automatic one is not kept as an own value: with 30 automatic, typing 30
  // stores 0 and typing 40 stores 40. So the layer goes on following the automatic one.
  layers[size_t(layer)].Lifespan = lifespan == automatic ? 0 : lifespan;
  FFrame.UpdateConstruction();
  return true;
}

// Switches one option of a layer. Returns false, without recomputing, for a bad index or an option
// that is barred by another one.
bool TConstructionSectionsPage::SetLayerOption(int section, int layer, TMatLayerOtherOption option, bool on) {
  if (section < 0 || section >= int(FSections.size())) return false;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(layers.size())) return false;
  TMatLayerOtherOptions& o = layers[size_t(layer)].OtherOptions;
  // "Not renewed" and "LCA only" exclude each other.
  if (on && option == layOptNotInUValue && o.contains(layOptNotRenewed)) return false;
  if (on && option == layOptNotRenewed && o.contains(layOptNotInUValue)) return false;
  o.set(option, on);
  // A bearing and a non-bearing structure exclude each other too, but here the newer choice
  // replaces the older instead of being refused.
  if (option == layOptSupStruct) o.exclude(layOptSupStructNonBearing);
  if (option == layOptSupStructNonBearing) o.exclude(layOptSupStruct);
  FFrame.UpdateConstruction();
  return true;
}

QList<TMatLayerAirOption> TConstructionSectionsPage::AllowedLowVentilation(int section, int layer) const {
  return AllowedLowVentilationOf(FSections, section, layer);
}

bool TConstructionSectionsPage::SetLayerAirOption(int section, int layer, TMatLayerAirOption option) {
  if (section < 0 || section >= int(FSections.size())) return false;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(layers.size())) return false;
  TMatLayer& l = layers[size_t(layer)];
  // Ventilation has a meaning for air alone; for another material, or none, the option is left
  // alone.
  if (!l.material || !l.material->IsAir()) return false;
  // The menu disables these choices already. The test here keeps the rule for callers that do not
  // come through the menu.
  if (IsLowVentilation(option) && !AllowedLowVentilation(section, layer).contains(option)) return false;
  l.AirOption = option;
  FFrame.UpdateConstruction();
  return true;
}

// Moves or copies a layer before a position of a section. The position is counted with the dragged
// layer still in place, as the user sees it while dropping.
bool TConstructionSectionsPage::DropLayer(int section, int layer, int targetSection, int position,
                                          bool copy) {
  if (section < 0 || section >= int(FSections.size()) || targetSection < 0 ||
      targetSection >= int(FSections.size()))
    return false;
  TMatLayers& src = FSections[size_t(section)].layers;
  if (layer < 0 || layer >= int(src.size())) return false;
  TMatLayers& dest = FSections[size_t(targetSection)].layers;
  // Unlike InsertLayer(), which appends for -1, a negative position here means the front.
  position = std::clamp(position, 0, int(dest.size()));
  // A move onto itself is refused.
  if (!copy && targetSection == section && (position == layer || position == layer + 1)) return false;
  // A copy is needed because the insertion can move the elements of the same vector. The cleared
  // LRef keeps the inserted layer from carrying the original's reference.
  TMatLayer moved = src[size_t(layer)];
  moved.LRef = 0;
  dest.insert(dest.begin() + position, moved);
  if (!copy) {
    // Within one section an insertion before the original shifts it by one. Moving D to position 1
    // in A, B, C, D gives A, D, B, C, D, so index 4 is erased, not 3.
    const bool before = targetSection == section && position <= layer;
    src.erase(src.begin() + (before ? layer + 1 : layer));
    // Going the other way, erasing the original shifts the new layer: A dropped at position 3 of
    // A, B, C, D ends at index 2, in B, C, A, D. That index is selected.
    if (targetSection == section && position > layer) --position;
  }
  FillSectionsTree();
  SelectLayerNode(targetSection, position);
  FFrame.UpdateConstruction();
  return true;
}

// The material is chosen first and the section added after, so a cancelled dialog leaves no empty
// section behind.
void TConstructionSectionsPage::addSection() {
  const TMaterial* mat = nullptr;
  long double thick = 0;
  if (!SelectLayerMaterial(this, FFrame.materialRegistry(), mat, thick) || !mat) return;
  const int s = GetSelectedSection(true);
  TMatLayer layer;
  ClearMatLayer(layer);
  layer.material = mat;
  // A material made in one thickness overrules the thickness from the dialog. addLayer() and
  // modifyLayer() follow the same rule.
  layer.Thickness = mat->FixedThickness() > 0 ? mat->FixedThickness() : thick;
  InsertLayer(s, -1, layer, true, true);
  vtSections->setFocus();
}

// With before the layer goes in front of the selected one; without it the layer goes to the end of
// the section, even when a layer in the middle is selected.
void TConstructionSectionsPage::addLayer(bool before) {
  int s, l;
  if (!selectedIndexes(s, l)) s = GetSelectedSection(false);
  if (before && l < 0) return;
  const TMaterial* mat = nullptr;
  long double thick = 0;
  if (!SelectLayerMaterial(this, FFrame.materialRegistry(), mat, thick) || !mat) return;
  TMatLayer layer;
  ClearMatLayer(layer);
  layer.material = mat;
  layer.Thickness = mat->FixedThickness() > 0 ? mat->FixedThickness() : thick;
  InsertLayer(s, before ? l : -1, layer, true, true);
  vtSections->setFocus();
}

// Replaces the material of one layer and of the others that use the same one, in its section or in
// the whole construction. Returns false when there is nothing to replace.
bool TConstructionSectionsPage::ReplaceMaterial(int section, int layer, const TMaterial* with,
                                                bool inWholeConstruction) {
  if (section < 0 || section >= int(FSections.size()) || layer < 0 ||
      layer >= int(FSections[size_t(section)].layers.size()) || !with)
    return false;
  // Kept in a local pointer because the loop overwrites the layer it was read from, while later
  // layers are still compared with it.
  const TMaterial* old = FSections[size_t(section)].layers[size_t(layer)].material;
  if (!old || old == with) return false;
  for (int s = 0; s < int(FSections.size()); ++s) {
    // The layers of the named section are all searched, so a second layer of the same material
    // there changes too.
    if (!inWholeConstruction && s != section) continue;
    for (TMatLayer& l : FSections[size_t(s)].layers) {
      if (l.material != old) continue;
      l.material = with;
      // Otherwise the layer keeps its thickness.
      if (with->FixedThickness() > 0) l.Thickness = with->FixedThickness();
      // Air takes ventilation classes and no other options, other materials the reverse. Clearing
      // the side that no longer applies keeps old settings from staying behind unseen.
      if (with->IsAir())
        l.OtherOptions = {};
      else
        l.AirOption = airStatic;
    }
  }
  FillSectionsTree();
  SelectLayerNode(section, layer);
  FFrame.UpdateConstruction();
  return true;
}

// Puts the layers of a stored construction with one section in front of the given layer, or at the
// end of the section for layer -1. Returns whether layers were added.
bool TConstructionSectionsPage::AddComposite(int section, int layer, const TBasicMaterialDB* construction) {
  if (section < 0 || section >= int(FSections.size()) || !construction ||
      construction->getMaterialType() != mdbmatTypeConstruction)
    return false;
  TMatLayers& layers = FSections[size_t(section)].layers;
  if (layer >= int(layers.size())) return false;
  const TConstruction composite(FFrame.materialRegistry(),
                                static_cast<const TConstructionMaterialDB*>(construction));
  bool inserted = false;
  // Layers of several sections could not be placed in one; the user is told and nothing is
  // inserted.
  if (composite.MatSections().size() != 1) {
    FFrame.showError(QStringLiteral("Composite can have only 1 section"));
  } else {
    const TMatLayers& added = composite.MatSections().front().layers;
    layers.insert(layer >= 0 ? layers.begin() + layer : layers.end(), added.begin(), added.end());
    inserted = !added.empty();
  }
  FillSectionsTree();
  // The added layers begin at the index given, so the selection lands on the first of them; for -1
  // it is the section row.
  SelectLayerNode(section, layer);
  FFrame.UpdateConstruction();
  return inserted;
}

void TConstructionSectionsPage::addComposite() {
  int s, l;
  if (!selectedIndexes(s, l)) return;
  TBasicMaterialDB* chosen = nullptr;
  QString id;
  if (SelectConstruction(FFrame.editedOptions(), true, chosen, id, this, FFrame.materialRegistry()) && chosen)
    AddComposite(s, l, chosen);
}

// Asks for the new material and its reach; a null result is a cancelled dialog and changes
// nothing.
void TConstructionSectionsPage::replaceMaterial() {
  int s, l;
  if (!selectedIndexes(s, l) || l < 0) return;
  bool whole = false;
  const TMaterial* with = ShowMaterialReplace(this, FFrame.materialRegistry(),
                                              FSections[size_t(s)].layers[size_t(l)].material, whole);
  if (with) ReplaceMaterial(s, l, with, whole);
}

void TConstructionSectionsPage::modifyLayer() {
  int s, l;
  if (!selectedIndexes(s, l) || l < 0) return;
  TMatLayer& layer = FSections[size_t(s)].layers[size_t(l)];
  const TMaterial* mat = layer.material;
  // The dialog starts from the present material and thickness, and both variables hold the user's
  // choice afterwards.
  long double thick = DisplayedLayerThickness(layer);
  if (!SelectLayerMaterial(this, FFrame.materialRegistry(), mat, thick) || !mat) return;
  layer.material = mat;
  layer.Thickness = mat->FixedThickness() > 0 ? mat->FixedThickness() : thick;
  // The same clearing as in ReplaceMaterial(), because the layer may change from air to another
  // material or back.
  if (mat->IsAir())
    layer.OtherOptions = {};
  else
    layer.AirOption = airStatic;
  FillSectionsTree();
  SelectLayerNode(s, l);
  FFrame.UpdateConstruction();
  vtSections->setFocus();
}

// ---------------------------------------------------------------------------------------------------------
// Clipboard and keys

QString TConstructionSectionsPage::GetClipboardText() const {
  int s, l;
  if (!selectedIndexes(s, l)) return QString();
  // The text is built as kind, format and content, separated by colons. ParseClipboardText()
  // expects exactly this order.
  const QString head = QStringLiteral(":") + QLatin1String(kClipboardFormat) + u':';
  if (l >= 0)
    return QLatin1String(kClipboardLayerKind) + head + MatLayerToStr(FSections[size_t(s)].layers[size_t(l)]);
  // A section's content begins with its version, padded to three digits: a version 7 would stand
  // as 007. A layer's content has no such prefix.
  return QLatin1String(kClipboardSectionKind) + head +
         QStringLiteral("%1").arg(ConstructionStringVersion2, 3, 10, QChar(u'0')) +
         MatSectionToStr(FSections[size_t(s)], ConstructionStringVersion2);
}

// Reads what GetClipboardText() writes. Returns the kind found and fills only the matching
// argument, after reading has succeeded; on failure both stay untouched and error, when given,
// receives the reason.
TClipboardContent TConstructionSectionsPage::ParseClipboardText(const QString& text, TMatSection& section,
                                                                TMatLayer& layer, QString* error) const {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return clipNothing;
  };
  // White space around the text is dropped, as a detour through another program can add line ends.
  QString rest = text;
  while (!rest.isEmpty() && QStringLiteral(" \t\r\n").contains(rest.front())) rest.remove(0, 1);
  while (!rest.isEmpty() && QStringLiteral(" \t\r\n").contains(rest.back())) rest.chop(1);
  // Only the first two colons separate; further ones belong to the content and are passed on with
  // it.
  const qsizetype p1 = rest.indexOf(u':');
  const qsizetype p2 = p1 < 0 ? -1 : rest.indexOf(u':', p1 + 1);
  const QString notConstruction =
      translated("ClipboardNotALayer", "Le presse-papiers ne contient ni couche ni section de construction.");
  if (p2 < 0) return fail(notConstruction);
  const QString kind = rest.left(p1);
  bool ok = false;
  const int format = rest.mid(p1 + 1, p2 - p1 - 1).toInt(&ok);
  // The number has to be positive, which sorts out foreign texts that happen to hold two colons.
  if (!ok || format <= 0) return fail(notConstruction);
  rest = rest.mid(p2 + 1);
  const QString unreadable =
      translated("ClipboardUnreadable",
                 "Le texte du presse-papiers ne peut pas être lu (format inconnu ou matériau absent de la "
                 "bibliothèque).");
  if (kind == QLatin1String(kClipboardLayerKind)) {
    TMatLayer read;
    // Reading goes into a local object first. A layer whose material is not in this registry
    // counts as unreadable, and so does a section without layers below.
    if (!StrToMatLayer(FFrame.materialRegistry(), rest, read) || !read.material) return fail(unreadable);
    layer = read;
    return clipLayer;
  }
  if (kind == QLatin1String(kClipboardSectionKind)) {
    TMatSection read;
    int version = 0;
    if (!StrToMatSection(FFrame.materialRegistry(), rest, version, read) || read.layers.empty())
      return fail(unreadable);
    section = read;
    return clipSection;
  }
  return fail(notConstruction);
}

// With nothing selected the text is empty, and the clipboard keeps its contents.
void TConstructionSectionsPage::CopyRow() {
  const QString text = GetClipboardText();
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TConstructionSectionsPage::CutRow() {
  int s, l;
  if (!selectedIndexes(s, l)) return;
  CopyRow();
  // No question is asked for a section here, unlike with the delete command, as its text has just
  // been put on the clipboard.
  if (l >= 0)
    DeleteLayer(s, l, true, true);
  else
    DeleteSection(s, true, true, true);
}

// A layer goes in front of the selected layer, or at the end when a section row is selected. A
// section is appended behind the existing ones. Returns false, with a message, when the text
// cannot be used.
bool TConstructionSectionsPage::PasteRow() {
  TMatSection section;
  TMatLayer layer;
  QString error;
  const TClipboardContent what =
      ParseClipboardText(QApplication::clipboard()->text(), section, layer, &error);
  if (what == clipNothing) {
    FFrame.showMessage(error);
    return false;
  }
  int s, l;
  if (!selectedIndexes(s, l)) s = GetSelectedSection(false);
  if (what == clipLayer) return InsertLayer(s, l, layer, true, true);
  const int target = GetSelectedSection(true);
  // Taken after the new section exists: adding it can move the sections in memory, and a reference
  // from before would no longer be valid.
  TMatSection& t = FSections[size_t(target)];
  t.offset = section.offset;
  t.relativeProportion = section.relativeProportion;
  t.caption = section.caption;
  t.ref = section.ref;
  t.Rse = section.Rse;
  t.Rsi = section.Rsi;
  t.layers = section.layers;
  FillSectionsTree();
  SelectLayerNode(target, -1);
  FFrame.UpdateConstruction();
  return true;
}

// Handles the double click on the drawing, the keys of the tree and the dropping of layers.
// Returning true keeps an event from the widget; what is not handled goes on to QWidget.
bool TConstructionSectionsPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pbDraw && event->type() == QEvent::MouseButtonDblClick) {
    // The layer under the pointer is selected and modified.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const TDrawnCell cell = CellAtPoint(
        pbDraw->positions(),
        UnturnedPoint(at, pbDraw->width(), pbDraw->height(), FFrame.editedOptions().OwnerEnvType));
    onDrawingClicked(cell.section, cell.layer);
    int s, l;
    // cell.layer is tested as well as the selection: a double click outside the layers leaves an
    // earlier selected layer in place, which would otherwise be opened.
    if (cell.layer >= 0 && selectedIndexes(s, l) && l >= 0) acModifyLayer->trigger();
    return true;
  }
  if (watched == vtSections && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    int s, l;
    // The keys act on the selected row; without one, they are left to the tree.
    if (!selectedIndexes(s, l)) return QWidget::eventFilter(watched, event);
    // Delete with a modifier key is not taken. A section is asked about before it goes, a layer is
    // not.
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      if (l >= 0)
        DeleteLayer(s, l, true, true);
      else
        DeleteSection(s, true, false, true);
      return true;
    }
    if (key->modifiers() == Qt::ControlModifier) {
      if (key->key() == Qt::Key_C) {
        CopyRow();
        return true;
      }
      if (key->key() == Qt::Key_X) {
        CutRow();
        return true;
      }
      if (key->key() == Qt::Key_V) {
        PasteRow();
        return true;
      }
    }
  }
  // The row under a dragged layer: its section and its layer index (-1 for a section row).
  const auto dropRow = [this](const QPoint& at, int& section, int& layer) -> QTreeWidgetItem* {
    QTreeWidgetItem* target = vtSections->itemAt(at);
    if (!target) return nullptr;
    section = target->data(0, Qt::UserRole + 1).toInt();
    layer = target->data(0, Qt::UserRole).toInt() == rowLayer ? target->parent()->indexOfChild(target) : -1;
    return target;
  };
  if (watched == FSectionsViewport && event->type() == QEvent::DragMove) {
    // A move onto the dragged layer's own row is refused while dragging.
    auto* move = static_cast<QDragMoveEvent*>(event);
    int s, l, ts, tl;
    // The dragged row is the selected one, as the tree allows a single selection. With Ctrl held
    // the layer is copied, and LayerDropAllowed() is told so.
    if (move->source() == vtSections && selectedIndexes(s, l) && l >= 0 &&
        dropRow(move->position().toPoint(), ts, tl) &&
        !LayerDropAllowed(s, l, ts, tl, move->modifiers().testFlag(Qt::ControlModifier))) {
      move->ignore();
      return true;
    }
  }
  if (watched == FSectionsViewport && event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    int s, l, ts, tl;
    const QPoint at = drop->position().toPoint();
    if (QTreeWidgetItem* target = dropRow(at, ts, tl);
        drop->source() == vtSections && target && selectedIndexes(s, l) && l >= 0) {
      const QRect rect = vtSections->visualItemRect(target);
      // Where the pointer stands within the height of the row decides on which side of it the
      // layer goes; tl is -1 for a section row.
      DropLayer(s, l, ts, LayerDropPosition(tl, rect.top(), rect.height(), at.y()),
                drop->modifiers().testFlag(Qt::ControlModifier));
    }
    // The tree itself moves nothing.
    drop->setDropAction(Qt::IgnoreAction);
    // After a drag that reports a move, the view would remove the dragged row itself. With the
    // ignore action it does not, and the rows stay as DropLayer() filled them.
    drop->accept();
    // Drops from elsewhere end here too and change nothing, so the tree's own handling never
    // inserts rows that FSections does not know.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------------
void TConstructionSectionsPage::updatePercentLabels() {
  // Rebuilds the share labels: one per section, as wide or as high as the section's part in the
  // drawing.
  const TDrawingFrame frame = DrawingFrame(FFrame.editedOptions().OwnerEnvType);
  QWidget* panel = frame.sharesBelow ? paPercentsBottom : paPercentsRight;
  auto* lay = static_cast<QBoxLayout*>(panel->layout());
  // Both panels are emptied, because a change of the kind of element can move the labels from one
  // to the other.
  for (QWidget* w : {paPercentsRight, paPercentsBottom})
    for (QLabel* l : w->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) delete l;
  while (QLayoutItem* item = lay->takeAt(0)) delete item;
  // Shares are parts of the whole, while the stored proportions refer to the first section.
  // Proportions 1 and 0.25 add up to 1.25 and give 80 % and 20 %.
  long double sum = 0;
  for (const TMatSection& s : FSections) sum += s.relativeProportion;
  QList<QLabel*> labels;
  for (int i = 0; i < int(FSections.size()); ++i) {
    // When the proportions add up to 0 each share is 0 instead of a division by zero.
    const long double r = sum != 0 ? FSections[size_t(i)].relativeProportion / sum : 0;
    auto* l = new QLabel(
        sectionCaption(i) + u' ' +
            FormatDisplayNumber(double(RoundToDigits(r * kPercent, kPercentDecimals)), kPercentDecimals) +
            u'%',
        panel);
    // The name keeps the index of the section, also when the order of the labels is reversed
    // below.
    l->setObjectName(QStringLiteral("laSec%1").arg(i));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    labels << l;
    // Shares of 0.8 and 0.2 become stretches of 800 and 200. At least 1 is given, since a stretch
    // of 0 would leave the label without a part of the spare room.
    lay->addWidget(l, std::max(1, int(std::lround(double(r) * kShareWeight))));
  }
  // A floor is drawn with its first section at the right.
  if (frame.sharesReversed) {
    while (QLayoutItem* item = lay->takeAt(0)) delete item;
    // Deleting the layout items leaves the labels alive; they are added again from the last to the
    // first, each with the stretch of its own section.
    for (int i = int(labels.size()) - 1; i >= 0; --i) {
      const long double r = sum != 0 ? FSections[size_t(i)].relativeProportion / sum : 0;
      lay->addWidget(labels[i], std::max(1, int(std::lround(double(r) * kShareWeight))));
    }
  }
}
