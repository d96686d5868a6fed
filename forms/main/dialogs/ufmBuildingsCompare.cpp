#include "ufmBuildingsCompare.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

#include "uControlHelpers.h"
#include "uCurrentProject.h"
#include "uDicoText.h"
#include "uHomePageState.h"
#include "uLCAArith.h"
#include "uLCAUtils.h"
#include "uLCAUtilsFormat.h"
#include "uLCAUtilsWidgets.h"
#include "uMaterialList.h"
#include "uMemTableModel.h"
#include "uMeteos.h"
#include "uOrmaProject.h"
#include "uProjectLCAState.h"
#include "uProjectServices.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "uUserFiles.h"
#include "udmLCA.h"
#include "udmTharmel.h"
#include "utsHome.h"

namespace {

constexpr int kNameSize = 255;
// The size the dialog opens at when its texts need no more: room for the four charts.
constexpr int kOpenWidth = 1100;
constexpr int kOpenHeight = 700;
// The colour swatch of a group, pixels.
constexpr int kCompareSwatchSize = 14;

// While a compared file is read and computed, the data module's LCA queries answer for that file's
// project (its mode, norm, options, lifespan and reference area), then for the current project again.
class TOwnLCASettings {
 public:
  explicit TOwnLCASettings(const TOrmaProject& project) : FOwn(project), FData(currentDataModule()) {
    if (!FData) return;
    FWas = FData->currentProject();
    FData->setCurrentProject(&FOwn);
  }
  ~TOwnLCASettings() {
    if (!FData) return;
    FData->setCurrentProject(FWas);
    // Reading the file ran the window's rules under its settings: they run again for the open project.
    if (TProjectServices* services = ProjectServices()) services->EnableActions();
  }
  TOwnLCASettings(const TOwnLCASettings&) = delete;
  TOwnLCASettings& operator=(const TOwnLCASettings&) = delete;

 private:
  TOrmaProjectLCA FOwn;
  TdmTharmel* FData;
  const TCurrentProjectLCA* FWas = nullptr;
};

// The program's material registry, null without one.
TMaterialList* materialRegistry() {
  TProjectServices* services = ProjectServices();
  TProjectMaterialRegistry* registry = services ? services->MaterialRegistry() : nullptr;
  return registry ? registry->MaterialList() : nullptr;
}

// The program's climate station list, null without one.
TMeteoList* stationList() {
  TdmTharmel* data = currentDataModule();
  return data ? data->MeteoList().meteoList() : nullptr;
}

// The data version the LCA reference data are connected with; -1 without them.
int connectedDataVersion() {
  const TdmLCA* lca = dmLCA();
  return lca ? int(lca->dataVersion()) : -1;
}

// The data version a project's own settings connect with.
int ownDataVersion(const TOrmaProject& project) {
  return GetEffectiveDataVersion(project.LCACalcNorm(), project.LCAGetCalcOptions());
}

// The data version a row was computed with, and the file's own when that is another.
QString DataVersionText(const TComparedBuilding& building) {
  const QString used = DataVersionName(building.dataVersion);
  if (building.ownDataVersion == building.dataVersion || building.ownDataVersion < 0) return used;
  return translated("ComparedOtherDataVersion", "%1 (fichier : %2)")
      .replace(QLatin1String("%1"), used)
      .replace(QLatin1String("%2"), DataVersionName(building.ownDataVersion));
}

}  // namespace

bool LoadComparedBuilding(const QString& fileName, TComparedBuilding& result, QString& error,
                          int studyPeriod) {
  try {
    // The records the file brings go to a private project library, left after the project is freed: the
    // file computes with its own constructions and layers, and the libraries, and so the open project,
    // keep theirs.
    const TPrivateProjectLibraryScope ownMaterials(materialRegistry());
    // So does the climate station its file brings: the station list and the user's station file stay as
    // they were.
    const TPrivateStationsScope ownStations(stationList());
    TOrmaProject project;
    const TOwnLCASettings own(project);
    // The file is read as File › Open reads it: what is no project is refused with the same reason, and
    // what opening would tell about the file is told here too. A file cut off is left out: its figures
    // would be those of the part before the cut.
    const QByteArray bytes = TOrmaProject::ReadProjectFileBytes(fileName);
    TOrmaProject::CheckProjectFile(bytes, fileName, true);
    project.LoadCheckedProject(bytes, fileName);
    const TOrmaProject::TLoadNotice notice = project.LoadNotice(fileName);
    if (project.LoadIncomplete()) {
      // Where the file stops and what was read with remarks; nothing is opened.
      QStringList told{
          translated("ComparedFileCutOff",
                     "Le fichier \"%1\" n'est pas ajouté à la comparaison : il est incomplet, ses "
                     "chiffres ne seraient pas ceux du projet.")
              .replace(QLatin1String("%1"), QDir::toNativeSeparators(fileName)),
          project.LoadCutText()};
      if (!project.LoadMessages().isEmpty()) told << project.LoadMessages().join(u'\n');
      error = told.join(QStringLiteral("\n\n"));
      return false;
    }
    result.readNotice = notice.text.isEmpty() ? QString() : notice.title + QStringLiteral("\n") + notice.text;
    const TProjectTransportsScope legs(dmLCA(), project.Transports);
    const int period = studyPeriod > 0 ? studyPeriod : -1;
    // What the calculation left out (elements, preparatory works, the engine's failures) is told.
    if (!project.CalcLCA(period)) {
      QStringList leftOut = project.LCAMessages();
      if (!project.LCABuilding().output.lcaError.isEmpty()) leftOut << project.LCABuilding().output.lcaError;
      error = leftOut.join(QStringLiteral("\r\n"));
    }
    result.building = project.LCABuilding();
    result.norm = project.LCACalcNorm();
    result.period = studyPeriod > 0 ? studyPeriod : result.building.input.lifeSpan;
    // The reference data stay those of the open project.
    result.dataVersion = connectedDataVersion();
    result.ownDataVersion = ownDataVersion(project);
    return true;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  } catch (...) {
    error = QStringLiteral("error");
  }
  return false;
}

TfmBuildingsCompare::TfmBuildingsCompare(TOrmaProject* current, const TLCAPrefs& prefs, QWidget* parent)
    : QDialog(parent), FPrefs(prefs) {
  setObjectName(QStringLiteral("fmBuildingsCompare"));
  kbmBuildings.addFieldDef(QStringLiteral("name"), TFieldType::String, kNameSize);
  kbmBuildings.addFieldDef(QStringLiteral("ID"), TFieldType::Integer);
  kbmBuildings.addFieldDef(QStringLiteral("Checked"), TFieldType::Boolean);
  kbmBuildings.addFieldDef(QStringLiteral("lifespan"), TFieldType::Float);
  kbmBuildings.addFieldDef(QStringLiteral("sre"), TFieldType::Float);
  kbmBuildings.addFieldDef(QStringLiteral("data"), TFieldType::String, kNameSize);
  for (int k = 1; k <= LCAIndCount; ++k)
    kbmBuildings.addFieldDef(QStringLiteral("imp%1").arg(k), TFieldType::Float);
  for (int k = 1; k <= LCAIndCount; ++k)
    kbmBuildings.addFieldDef(QStringLiteral("val%1").arg(k), TFieldType::String, kNameSize);
  // The shown values as numbers, for the exports.
  for (int k = 1; k <= LCAIndCount; ++k)
    kbmBuildings.addFieldDef(QStringLiteral("num_val%1").arg(k), TFieldType::Float);
  kbmBuildings.open();

  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pcCompare"));
  auto* list = new QWidget(pages);
  auto* ll = new QVBoxLayout(list);
  FModel = new TMemTableModel(&kbmBuildings, this);
  FModel->setColumns({"name", "lifespan", "sre", "val1", "val2", "val3", "val4", "data"});
  FModel->setNumberTexts({"val1", "val2", "val3", "val4"});
  FModel->setReadOnly(true);
  gdBuildings = new QTableView(list);
  gdBuildings->setObjectName(QStringLiteral("gdBuildings"));
  gdBuildings->setModel(FModel);
  gdBuildings->verticalHeader()->hide();
  gdBuildings->setSelectionBehavior(QAbstractItemView::SelectRows);
  FModel->bindView(gdBuildings);
  // The numbers are as wide as their titles (with their units), and so is the data version; the file names
  // take the room left, a long path shortened in its middle on one line (its folder's start and the file's
  // name stay in sight), so that no column is pushed out of view.
  FitColumnsToTitles(gdBuildings, -1);
  gdBuildings->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  gdBuildings->setWordWrap(false);
  gdBuildings->setTextElideMode(Qt::ElideMiddle);
  connect(gdBuildings, &QTableView::clicked, this, [this] { updateButtons(); });
  ll->addWidget(gdBuildings, 1);
  auto* buttons = new QHBoxLayout;
  const auto button = [&](QPushButton*& b, const char* name, const char* id, const char* caption) {
    b = new QPushButton(translated(id, caption), list);
    b->setObjectName(QLatin1String(name));
    buttons->addWidget(b);
  };
  button(bb__Add, "bb__Add", "Add", "&Ajouter");
  button(bb__Delete, "bb__Delete", "Delete", "&Supprimer");
  button(bbUp, "bbUp", "Up", "Monter");
  button(bbDown, "bbDown", "Down", "Descendre");
  QPushButton* exportButton = nullptr;
  button(exportButton, "bbItemMat__ExportTable", "export", "Exporter");
  buttons->addStretch(1);
  ll->addLayout(buttons);
  AddLCATab(pages, list, "Buildings", "Bâtiments");
  connect(bb__Add, &QPushButton::clicked, this, [this] {
    const QStringList files = FChooser
                                  ? FChooser()
                                  : QFileDialog::getOpenFileNames(this, QString(), QString(),
                                                                  translated("OrmaFiles", "Fichier projet") +
                                                                      QStringLiteral(" (*.orma)"));
    addFiles(files);
  });
  connect(bb__Delete, &QPushButton::clicked, this, [this] { deleteCurrent(); });
  connect(bbUp, &QPushButton::clicked, this, [this] { moveUp(); });
  connect(bbDown, &QPushButton::clicked, this, [this] { moveDown(); });
  connect(exportButton, &QPushButton::clicked, this, [this] {
    ExportDBGridToFile(gdBuildings, translated("buildingsComparison", "Comparaison de bâtiments"));
  });

  auto* compare = new QWidget(pages);
  auto* cl = new QHBoxLayout(compare);
  auto* left = new QVBoxLayout;
  tv = new QTreeWidget(compare);
  tv->setObjectName(QStringLiteral("tv"));
  tv->setHeaderHidden(true);
  tv->setRootIsDecorated(false);
  connect(tv, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
    if (FFilling) return;
    const int row = tv->indexOfTopLevelItem(item);
    if (row < 0 || row >= kbmBuildings.recordCount()) return;
    kbmBuildings.setRecNo(row);
    kbmBuildings.edit();
    kbmBuildings.setValue(QStringLiteral("Checked"), item->checkState(0) == Qt::Checked);
    kbmBuildings.post();
    drawCharts();
  });
  left->addWidget(tv, 1);
  auto* groups = LCAGroupBox(compare, "EnergyMaterials", "Energie et Matériaux");
  groups->setObjectName(QStringLiteral("gbEnergyMaterials"));
  FGroupBox = groups;
  auto* gl = new QVBoxLayout(groups);
  ckElements = LCACheckBox(groups, QStringLiteral("ck__ElementsFolder"), "ConstructionElements",
                           "Eléments de construction", true);
  ckTechnical = LCACheckBox(groups, QStringLiteral("ck__TecFolder"), "TecInstallations",
                            "Installations techniques", true);
  ckExcavations = LCACheckBox(groups, QStringLiteral("ck__Excavations"), "Excavations", "Excavations", true);
  ckEnergy = LCACheckBox(groups, QStringLiteral("ck__Energy"), "Energy", "Energie", true);
  // Each group with its colour swatch, shown while the group is drawn.
  const std::pair<QCheckBox*, int> groupColours[] = {{ckElements, FPrefs.colTotalMaterials},
                                                     {ckTechnical, FPrefs.colTotalTechnical},
                                                     {ckExcavations, FPrefs.colExcavations},
                                                     {ckEnergy, FPrefs.colTotalEnergy}};
  for (const auto& [box, colour] : groupColours) {
    auto* row = new QHBoxLayout;
    auto* swatch = new QLabel(groups);
    swatch->setObjectName(QStringLiteral("im") + box->objectName().mid(int(qstrlen("ck__"))));
    swatch->setFixedSize(kCompareSwatchSize, kCompareSwatchSize);
    PaintColorSwatch(swatch, colour, Qt::SolidPattern);
    FSwatches << swatch;
    row->addWidget(swatch);
    row->addWidget(box, 1);
    gl->addLayout(row);
  }
  left->addWidget(groups);
  auto* options = LCAGroupBox(compare, "displayOptions", "Options d'affichage");
  auto* ol = new QVBoxLayout(options);
  ckShowValues =
      LCACheckBox(options, QStringLiteral("ck__ShowValues"), "showValues", "Valeurs numériques", false);
  ck3D = LCACheckBox(options, QStringLiteral("ck__3D"), "chart3D", "3-D", false);
  rbTotals = LCARadioButton(options, QStringLiteral("rb__Totals"), "Totaux", true);
  rbGroups = LCARadioButton(options, QStringLiteral("rb__MaterialsEnergy"), "Matériaux & énergie", false);
  for (QWidget* w : std::initializer_list<QWidget*>{ckShowValues, ck3D, rbTotals, rbGroups}) ol->addWidget(w);
  left->addWidget(options);
  for (QCheckBox* b : {ckElements, ckTechnical, ckExcavations, ckEnergy, ckShowValues, ck3D})
    connect(b, &QCheckBox::toggled, this, [this] { drawCharts(); });
  connect(rbTotals, &QRadioButton::toggled, this, [this] { refresh(); });
  cl->addLayout(left, 1);
  auto* charts = new QGridLayout;
  FCharts = AddLCAChartGrid(compare, charts, QStringLiteral("Chart"), 0);
  cl->addLayout(charts, 3);
  AddLCATab(pages, compare, "Comparison", "Comparaison");
  layout->addWidget(pages, 1);

  auto* bottom = new QHBoxLayout;
  ck__ImpactsByM2SRE = LCACheckBox(this, QStringLiteral("ck__ImpactsByM2SRE"), "ImpactsByM2SREL",
                                   "Impacts par m2 de SRE", false);
  ck__ImpactsByYear =
      LCACheckBox(this, QStringLiteral("ck__ImpactsByYear"), "ImpactsByYearL", "Impacts par année", false);
  for (QCheckBox* b : {ck__ImpactsByM2SRE, ck__ImpactsByYear}) {
    bottom->addWidget(b);
    connect(b, &QCheckBox::toggled, this, [this] { refresh(); });
  }
  auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
  box->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("cmd__Close"));
  box->button(QDialogButtonBox::Close)->setText(translated("Close", "&Fermer"));
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  bottom->addWidget(box);
  layout->addLayout(bottom);

  // Every file is computed over the current project's study period.
  if (current)
    FStudyPeriod = current->bls();
  else if (TTharmelServices* s = dmTharmel())
    FStudyPeriod = s->LCAGetLifespan();
  if (current) {
    // The open project is computed here, over the period the files count, so that its row holds what its
    // inputs give now whatever page was shown before (an element page recomputes its element only).
    current->CalcLCA(FStudyPeriod > 0 ? FStudyPeriod : -1);
    TComparedBuilding c;
    c.building = current->LCABuilding();
    c.norm = current->LCACalcNorm();
    c.period = c.building.input.lifeSpan;
    c.dataVersion = connectedDataVersion();
    c.ownDataVersion = ownDataVersion(*current);
    FProjects << c;
    addRow(translated("CurrentProject", "Projet courant"), 0, true);
  }
  afterTranslate();
  refresh();
}

TfmBuildingsCompare::~TfmBuildingsCompare() = default;

void TfmBuildingsCompare::ShowCompare() {
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
  afterTranslate();
  // Opens wide enough for its texts in the language in use, and never smaller than its charts want.
  resize(sizeHint().expandedTo(QSize(kOpenWidth, kOpenHeight)));
  exec();
}

void TfmBuildingsCompare::addRow(const QString& name, int id, bool append) {
  const TComparedBuilding& c = FProjects[id];
  if (append)
    kbmBuildings.append();
  else
    kbmBuildings.insert();
  kbmBuildings.setValue(QStringLiteral("name"), name);
  kbmBuildings.setValue(QStringLiteral("ID"), id);
  kbmBuildings.setValue(QStringLiteral("sre"), GetReferenceArea(c.building, c.norm));
  kbmBuildings.setValue(QStringLiteral("lifespan"), c.period);
  kbmBuildings.setValue(QStringLiteral("data"), DataVersionText(c));
  kbmBuildings.setValue(QStringLiteral("Checked"), true);
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
    kbmBuildings.setValue(QStringLiteral("imp%1").arg(k), c.building.output.impTotal[k]);
  kbmBuildings.post();
}

void TfmBuildingsCompare::addFiles(const QStringList& files) {
  for (const QString& file : files) {
    TComparedBuilding c;
    QString error;
    if (!LoadComparedBuilding(file, c, error, FStudyPeriod)) {
      // The message says what failed; the box's kind says it is an error.
      FMessages << error;
      if (TTharmelServices* s = dmTharmel()) s->MessageDlgEx(QString(), error, TMsgDlgType::mtError, mbOK, 0);
      continue;
    }
    FProjects << c;
    kbmBuildings.last();
    // A file read with remarks is compared, its row marked, and the remarks opening it gives are told.
    const QString marked = translated("ComparedRowWithRemarks", "%1 (lu avec des remarques)");
    addRow(c.readNotice.isEmpty() ? file : QString(marked).replace(QLatin1String("%1"), file),
           int(FProjects.size()) - 1, true);
    if (!c.readNotice.isEmpty()) {
      const QString text = translated("ComparedFileRemarks",
                                      "Le fichier \"%1\" est comparé, sa ligne marquée \"lu avec des "
                                      "remarques\". À son ouverture :")
                               .replace(QLatin1String("%1"), QDir::toNativeSeparators(file)) +
                           QStringLiteral("\n\n") + c.readNotice;
      FMessages << text;
      if (TTharmelServices* s = dmTharmel())
        s->MessageDlgEx(QString(), text, TMsgDlgType::mtWarning, mbOK, 0);
    }
    if (!error.isEmpty()) {
      const QString text =
          translated("ComparedFileLeftOut", "Le fichier \"%1\" est comparé sans ce qui suit :")
              .replace(QLatin1String("%1"), file) +
          QStringLiteral("\n") + error;
      FMessages << text;
      if (TTharmelServices* s = dmTharmel())
        s->MessageDlgEx(QString(), text, TMsgDlgType::mtWarning, mbOK, 0);
    }
  }
  refresh();
}

double TfmBuildingsCompare::rowDivisor(int row) const {
  const TLCAUnitSwitches units{ck__ImpactsByM2SRE->isChecked(), ck__ImpactsByYear->isChecked()};
  return ProjectLCADivisor(
      units, kbmBuildings.valueAt(row, kbmBuildings.fieldIndex(QStringLiteral("sre"))).toDouble(),
      kbmBuildings.valueAt(row, kbmBuildings.fieldIndex(QStringLiteral("lifespan"))).toInt());
}

void TfmBuildingsCompare::refresh() {
  const int current = kbmBuildings.recNo();
  for (int r = 0; r < kbmBuildings.recordCount(); ++r) {
    kbmBuildings.setRecNo(r);
    const double d = rowDivisor(r);
    kbmBuildings.edit();
    for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
      const double v = kbmBuildings.value(QStringLiteral("imp%1").arg(k)).toDouble() / d;
      kbmBuildings.setValue(QStringLiteral("val%1").arg(k), FormatImpactValuePlain(k, v));
      kbmBuildings.setValue(QStringLiteral("num_val%1").arg(k), v);
    }
    kbmBuildings.post();
  }
  if (current >= 0) kbmBuildings.setRecNo(current);
  afterTranslate();
  fillTree();
  updateButtons();
  drawCharts();
}

void TfmBuildingsCompare::afterTranslate() {
  setWindowTitle(translated("BuildingsCompare", "Comparaison de bâtiments"));
  // The "&" of this caption (as the dictionary gives it) is a character, not the mark of a shortcut key.
  if (!rbGroups->text().contains(QStringLiteral("&&")))
    rbGroups->setText(rbGroups->text().replace(u'&', QStringLiteral("&&")));
  kbmBuildings.setDisplayName(QStringLiteral("name"), translated("Buildings", "Bâtiments"));
  kbmBuildings.setDisplayName(QStringLiteral("lifespan"), translated("LifespanY", "Lifespan [years]"));
  kbmBuildings.setDisplayName(QStringLiteral("sre"), translated("SREm2", "SRE [m²]"));
  kbmBuildings.setDisplayName(QStringLiteral("data"), translated("LCAConnectCaption", "Données ACV"));
  // The data versions in the language in use.
  const int current = kbmBuildings.recNo();
  for (int r = 0; r < kbmBuildings.recordCount(); ++r) {
    kbmBuildings.setRecNo(r);
    const QString text = DataVersionText(FProjects.value(kbmBuildings.value(QStringLiteral("ID")).toInt()));
    if (kbmBuildings.value(QStringLiteral("data")).toString() == text) continue;
    kbmBuildings.edit();
    kbmBuildings.setValue(QStringLiteral("data"), text);
    kbmBuildings.post();
  }
  if (current >= 0) kbmBuildings.setRecNo(current);
  TdmLCA* lca = LCAViewModule();
  for (TIndPos k = LCAIndPosFirst; k <= LCAIndPosLast; ++k)
    kbmBuildings.setDisplayName(QStringLiteral("val%1").arg(k),
                                lca ? lca->GetIndicatorNameAndUnit(k, ck__ImpactsByM2SRE->isChecked(),
                                                                   ck__ImpactsByYear->isChecked(), false)
                                    : QString());
}

void TfmBuildingsCompare::updateButtons() {
  const int row = kbmBuildings.recNo();
  bbUp->setEnabled(row > 0);
  bbDown->setEnabled(row >= 0 && row < kbmBuildings.recordCount() - 1);
  bb__Delete->setEnabled(!FProjects.isEmpty());
  ckShowValues->setEnabled(rbTotals->isChecked());
  FGroupBox->setVisible(rbGroups->isChecked());
}

void TfmBuildingsCompare::fillTree() {
  FFilling = true;
  tv->clear();
  for (int r = 0; r < kbmBuildings.recordCount(); ++r) {
    auto* item = new QTreeWidgetItem(tv);
    item->setText(0, kbmBuildings.valueAt(r, kbmBuildings.fieldIndex(QStringLiteral("name"))).toString());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0,
                        kbmBuildings.valueAt(r, kbmBuildings.fieldIndex(QStringLiteral("Checked"))).toBool()
                            ? Qt::Checked
                            : Qt::Unchecked);
  }
  FFilling = false;
}

void TfmBuildingsCompare::drawCharts() {
  ClearCharts(FCharts);
  FFilling = true;
  const int nameField = kbmBuildings.fieldIndex(QStringLiteral("name"));
  const int idField = kbmBuildings.fieldIndex(QStringLiteral("ID"));
  const int checkedField = kbmBuildings.fieldIndex(QStringLiteral("Checked"));
  const TLCAIndicators indicators = LCAViewModule() ? LCAViewModule()->currentIndicators() : TLCAIndicators{};
  // Values are written on the totals only.
  TChartParams params =
      LCAViewChartParams(TChartTypes::side, ckShowValues->isChecked() && rbTotals->isChecked(),
                         ck3D->isChecked(), ck__ImpactsByM2SRE->isChecked(), ck__ImpactsByYear->isChecked());
  // The totals' bars are told apart by their colours: the legend names the building of each.
  params.legend = true;
  TTabImpactGraphique totals;
  TTabTabImpactGraphique groups(4);
  TTabLabels labels;
  int n = 0;
  for (int r = 0; r < kbmBuildings.recordCount(); ++r) {
    const QString name = kbmBuildings.valueAt(r, nameField).toString();
    QTreeWidgetItem* node = tv->topLevelItem(r);
    if (!kbmBuildings.valueAt(r, checkedField).toBool()) {
      if (node) node->setText(0, name);
      continue;
    }
    ++n;
    if (node) node->setText(0, QString::number(n) + QStringLiteral(") ") + name);
    const TLCAOutput& o = FProjects.value(kbmBuildings.valueAt(r, idField).toInt()).building.output;
    const double d = rowDivisor(r);
    AddImpactGraphique(totals, DivideImpacts(o.impTotal, d), LCAPaletteColor(FPrefs, r), Qt::SolidPattern, 0,
                       name, false);
    const auto group = [&](int g, bool on, const TLCAImpacts& v, int colour, const char* id,
                           const char* caption) {
      AddImpactGraphique(groups[g], on ? DivideImpacts(v, d) : TLCAImpacts{}, colour, Qt::SolidPattern, 0,
                         translated(id, caption), false);
    };
    group(0, ckElements->isChecked(), o.impPhases.impTotal, FPrefs.colTotalMaterials, "ConstructionElements",
          "Eléments de construction");
    group(1, ckTechnical->isChecked(), o.impEquipment.impTotal, FPrefs.colTotalTechnical, "TecInstallations",
          "Installations techniques");
    group(2, ckExcavations->isChecked(), o.impPrepWork.impTotal, FPrefs.colExcavations, "Excavations",
          "Excavations");
    group(3, ckEnergy->isChecked(), o.impEnergy.impTotal, FPrefs.colTotalEnergy, "Energy", "Energie");
    labels << QString::number(n);
  }
  FFilling = false;
  const QCheckBox* groupBoxes[] = {ckElements, ckTechnical, ckExcavations, ckEnergy};
  for (int g = 0; g < FSwatches.size(); ++g) FSwatches[g]->setVisible(groupBoxes[g]->isChecked());
  if (n == 0) return;
  if (rbTotals->isChecked())
    DisplayImpactCharts(FCharts, indicators, totals, params);
  else
    DisplayComparisonCharts(FCharts, groups, labels, params, indicators);
}

void TfmBuildingsCompare::deleteCurrent() {
  if (kbmBuildings.isEmpty() || kbmBuildings.recNo() < 0) return;
  kbmBuildings.deleteRecord();
  refresh();
}

void TfmBuildingsCompare::moveUp() {
  const int row = kbmBuildings.recNo();
  if (row <= 0) return;
  const QString name = kbmBuildings.value(QStringLiteral("name")).toString();
  const int id = kbmBuildings.value(QStringLiteral("ID")).toInt();
  kbmBuildings.deleteRecord();
  kbmBuildings.setRecNo(row - 1);
  addRow(name, id, false);
  kbmBuildings.locate(QStringLiteral("ID"), id);
  refresh();
}

void TfmBuildingsCompare::moveDown() {
  const int row = kbmBuildings.recNo();
  if (row < 0 || row >= kbmBuildings.recordCount() - 1) return;
  const QString name = kbmBuildings.value(QStringLiteral("name")).toString();
  const int id = kbmBuildings.value(QStringLiteral("ID")).toInt();
  kbmBuildings.deleteRecord();
  if (row + 1 >= kbmBuildings.recordCount()) {
    kbmBuildings.last();
    addRow(name, id, true);
  } else {
    kbmBuildings.setRecNo(row + 1);
    addRow(name, id, false);
  }
  kbmBuildings.locate(QStringLiteral("ID"), id);
  refresh();
}
