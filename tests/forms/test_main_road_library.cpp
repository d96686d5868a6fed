// Library records the open project uses, dropped or changed under it, and the drawings of a reload.
#include "MainRoadFixture.h"

namespace {

QString newRecordId() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The construction record the element names.
const TConstructionMaterialDB* constructionOf(TMaterialList& registry, const TOrmaItem& element) {
  QString id = element.ConsOrVariationId(), country;
  SplitMaterialIdSuffix(id, country);
  int at = -1;
  return dynamic_cast<const TConstructionMaterialDB*>(registry.FindMaterialDB(id, at));
}

// A copy of the record under another identifier, editable.
std::unique_ptr<TBasicMaterialDB> copyAs(const TBasicMaterialDB& record, const QString& id) {
  std::unique_ptr<TBasicMaterialDB> copy = record.CreateCopy();
  copy->id = id;
  copy->readonly = false;
  return copy;
}

// The material of the first insulation layer of the first section of the element's construction; null (the
// failure told) when there is none.
const TMaterial* insulationOf(TMaterialList& registry, const TOrmaItem& element) {
  const TConstructionMaterialDB* cons = constructionOf(registry, element);
  TMatSections sections;
  const int l = cons && StrToMatSections(&registry, cons->construction()->Construction, sections)
                    ? insulationLayer(sections)
                    : -1;
  if (l < 0) ADD_FAILURE() << "no insulation layer";
  return l < 0 ? nullptr : sections[0].layers[std::size_t(l)].material;
}

// The element's construction string with that insulation layer on another material (empty for none).
QString withInsulation(TMaterialList& registry, const TOrmaItem& element, const TMaterial* material) {
  const TConstructionMaterialDB* cons = constructionOf(registry, element);
  TMatSections sections;
  if (!material || !cons || !StrToMatSections(&registry, cons->construction()->Construction, sections) ||
      insulationLayer(sections) < 0)
    return QString();
  sections[0].layers[std::size_t(insulationLayer(sections))].material = material;
  return MatSectionsToStr(sections);
}

// A copy of the material's layered record under new identifiers, its own and its layers'; layer receives the
// identifier of the copy of the material's layer.
std::unique_ptr<TBasicMaterialDB> layeredCopy(const TMaterial& material, QString& layer) {
  std::unique_ptr<TBasicMaterialDB> copy = copyAs(*material.ParentMaterial(), newRecordId());
  auto* layered = static_cast<TSimpleMaterialDB*>(copy.get());
  for (int l = 0; l < layered->LayerCount(); ++l) {
    TOMatdb_layer* own = layered->GetLayer(l);
    const QString id = newRecordId();
    if (material.ParentMatLayer() && own->id == material.ParentMatLayer()->id) layer = id;
    own->id = id;
  }
  return copy;
}

// A producer's library file of that company and version, holding the records.
void writeProducerLibrary(const QString& file, const QString& company, const QString& companyId, int version,
                          std::vector<std::unique_ptr<TBasicMaterialDB>> records) {
  TMaterialsDB library(nullptr, matorgProductor, true);
  library.SetCompany(company);
  library.SetCompanyId(companyId);
  library.SetVersion(version);
  library.SetCreationDate(46000 + version);
  for (auto& record : records) EXPECT_GE(library.add(std::move(record), QString()), 0);
  QDir().mkpath(QFileInfo(file).path());
  EXPECT_EQ(library.SaveToFile(file), 0) << library.LastError().toStdString();
}

// Every pixel of the picture has the colour of the first.
bool oneColour(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != image.pixel(0, 0)) return false;
  return !image.isNull();
}

}  // namespace

// A producer's library of a test company (a version in the program's materials folder, the next one in a
// shared folder for the update wizard), and the two roads of an update.
class MainRoadLibraryUpdate : public MainRoadOwnLibraries {
 protected:
  void SetUp() override {
    MainRoadOwnLibraries::SetUp();
    qputenv("VITREL_MATDB_URL", "https://127.0.0.1:9/");
    window->setActionHandler("ac__EditConstructions", [this] { ShowConstructions(*dm, window.get()); });
  }
  void TearDown() override {
    MainRoadOwnLibraries::TearDown();
    qunsetenv("VITREL_MATDB_URL");
  }

  // Version 1 of the company's library is installed and read, version 2 waits in the shared folder; the
  // answer is its file.
  QString installProducer(int company, std::vector<std::unique_ptr<TBasicMaterialDB>> version1,
                          std::vector<std::unique_ptr<TBasicMaterialDB>> version2) {
    const QString name = companyName(company);
    const QString id = QString("3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F62%1").arg(company, 2, 10, QChar('0'));
    writeProducerLibrary(program.filePath("MCT/" + name + ".cel"), name, id, 1, std::move(version1));
    const QString next = shared.filePath(name + ".cel");
    writeProducerLibrary(next, name, id, 2, std::move(version2));
    QStringList comments;
    dm->LoadMaterials(comments);
    return next;
  }
  static QString companyName(int company) { return QString("Team %1").arg(company); }

  // The libraries updated with the file, through the help menu's "Téléchargement des nouvelles
  // constructions…" or through the construction library's "Mise à jour des matériaux…".
  void updateThrough(bool constructionLibrary, const QString& file) {
    if (!constructionLibrary) {
      updateWithSharedLibraryWhenAsked(file);
      window->action("ac__UpdateConstructions")->trigger();
      return;
    }
    onModal<TfmMaterialsDBSearch>([this, file](TfmMaterialsDBSearch& browser) {
      updateWithSharedLibraryWhenAsked(file);
      browser.ac__MaterialsUpdate->trigger();
      browser.bbClose->click();
    });
    window->action("ac__EditConstructions")->trigger();
  }

  // A copy of the sample house under its own name, opened.
  TOrmaProject* openHouseCopy(const QString& file) {
    if (!QFile::copy(programDir() + "/samples/" + kHouse, file)) return nullptr;
    window->doFileOpen(file);
    return dm->project();
  }
};

// A producer's library updated while the house is open, its new version without a record the house uses:
// the construction of that library the wall stands on, or the layered material of the wall's construction
// of the project library. Through the help menu and through the construction library, the open project
// keeps the record as opening its file would (the record goes into the project library): the wall keeps
// its U-value, the update's messages name the record, and the house saved and opened again computes the
// same.
TEST_F(MainRoadLibraryUpdate, AnUpdateWithoutARecordTheOpenProjectUsesLeavesItWithTheProject) {
  start({});
  TMaterialList* registry = dm->MaterialList().materialList();
  ASSERT_NE(registry, nullptr);
  const QString lang = dm->dico()->ActiveLangName();
  int company = 0;
  for (const bool layerDropped : {false, true})
    for (const bool constructionLibrary : {false, true}) {
      ++company;
      SCOPED_TRACE(std::string(layerDropped ? "layered material" : "construction") +
                   (constructionLibrary ? " through the construction library" : " through the help menu"));
      const QString file = work + QString("house %1.orma").arg(company);
      TOrmaProject* p = openHouseCopy(file);
      ASSERT_NE(p, nullptr);
      TOrmaItem* wall = firstItem(*p);
      ASSERT_NE(wall, nullptr);
      const TConstructionMaterialDB* shipped = constructionOf(*registry, *wall);
      const TMaterial* insulation = insulationOf(*registry, *wall);
      ASSERT_TRUE(shipped && insulation);

      // The dropped record is in version 1 only; version 2 holds a record of its own.
      std::vector<std::unique_ptr<TBasicMaterialDB>> version1, version2;
      QString dropped, layer, otherLayer;
      if (!layerDropped) {
        dropped = newRecordId();
        version1.push_back(copyAs(*shipped, dropped));
        version2.push_back(copyAs(*shipped, newRecordId()));
      } else {
        version1.push_back(layeredCopy(*insulation, layer));
        dropped = version1.back()->id;
        version2.push_back(layeredCopy(*insulation, otherLayer));
      }
      const QString update = installProducer(company, std::move(version1), std::move(version2));
      QString wallConstruction = dropped;
      if (layerDropped) {
        // The project library's construction on the dropped material, read back with the libraries as a
        // start reads it.
        const QString text = withInsulation(*registry, *wall, registry->FindMaterial(layer));
        ASSERT_FALSE(text.isEmpty());
        std::unique_ptr<TBasicMaterialDB> own = copyAs(*constructionOf(*registry, *wall), newRecordId());
        static_cast<TConstructionMaterialDB*>(own.get())->construction()->Construction = text;
        wallConstruction = own->id;
        ASSERT_GE(registry->AddMaterialDBInDB(own, registry->GetProjMaterialsDB(true)), 0);
        QStringList comments;
        dm->LoadMaterials(comments);
      }
      wall->RedirectConstruction(wallConstruction);
      wall->SetModified();
      window->action("ac__FileSave")->trigger();
      ASSERT_FALSE(p->Modified());
      ASSERT_TRUE(materialsBlockOf(file).contains(dropped.toLatin1()));
      int at = -1;
      const TBasicMaterialDB* record = registry->FindMaterialDB(dropped, at);
      ASSERT_NE(record, nullptr);
      const QString name = record->GetDisplayName(QString(), lang);
      const TOrmaItemUValue u = wall->UValue();
      ASSERT_TRUE(u.valid) << u.error.toStdString();
      messages.clear();

      updateThrough(constructionLibrary, update);
      const int library = registry->IndexOfMaterialsDBCompany(companyName(company));
      ASSERT_GE(library, 0);
      ASSERT_EQ(registry->MaterialsDBFromIndex(library)->Version(), 2);
      EXPECT_EQ(registry->FindMaterialDBOrigin(dropped), matorgProjects);
      EXPECT_FALSE(p->Modified());
      EXPECT_EQ(dm->project(), p);
      EXPECT_TRUE(wall->UValue().valid) << wall->UValue().error.toStdString();
      EXPECT_EQ(wall->UValue().U, u.U);
      EXPECT_TRUE(messages.join('\n').contains(name)) << messages.join('\n').toStdString();

      // What Save writes holds the record; the file saved (when the update modified the project) and opened
      // again computes the same.
      EXPECT_TRUE(projectTextWithoutDate(p).contains(dropped));
      window->action("ac__FileSave")->trigger();
      window->doFileOpen(file);
      ASSERT_NE(dm->project(), nullptr);
      TOrmaItem* reopened = firstItem(*dm->project());
      ASSERT_NE(reopened, nullptr);
      EXPECT_EQ(reopened->UValue().U, u.U);
    }
}

// The house's wall on a construction of the user whose insulation is a material of the user, the house
// saved. Edited in the libraries, through Outils › constructions › Modifier (the insulation 10 cm thicker)
// or through Outils › matériaux (its conductivity 0.020): the wall computes with the edit at once, the
// project is modified, File › Close asks, and the house saved there and opened again computes the same.
TEST_F(MainRoad, EditingInTheLibrariesARecordTheOpenProjectUsesModifiesIt) {
  installEditorCommands();
  window->setActionHandler("ac__EditConstructions", [this] { ShowConstructions(*dm, window.get()); });
  start({});
  TMaterialList* registry = dm->MaterialList().materialList();
  ASSERT_NE(registry, nullptr);

  // The user's construction and material the wall stands on.
  struct TOwn {
    const TBasicMaterialDB* construction = nullptr;
    const TMaterial* insulation = nullptr;
  };
  const struct {
    const char* road;
    std::function<void(const TOwn&)> edit;
  } roads[] = {
      {"constructions",
       [this](const TOwn& own) {
         onModal<TfmMaterialsDBSearch>([&own](TfmMaterialsDBSearch& browser) {
           ASSERT_TRUE(browser.selectRecord(own.construction));
           ASSERT_TRUE(browser.bbEditConstruction->isEnabled());
           onModal<TfmEditMaterials>([](TfmEditMaterials& editor) {
             const int l = insulationLayer(editor.sections());
             ASSERT_GE(l, 0);
             const long double thicker = editor.sections()[0].layers[std::size_t(l)].Thickness + 0.1L;
             editor.tsConstructionGraph->SelectLayerNode(0, l);
             editor.tsConstructionGraph->vtSections->topLevelItem(0)->child(l)->setData(
                 TfmEditMaterials::colThickness, Qt::EditRole, QString::number(double(thicker) * 100));
             editor.bbOk->click();
           });
           browser.bbEditConstruction->click();
           browser.bbClose->click();
         });
         window->action("ac__EditConstructions")->trigger();
       }},
      {"materials",
       [this](const TOwn& own) {
         onModal<TfmMaterialSearch>([&own](TfmMaterialSearch& search) {
           ASSERT_TRUE(search.selectMaterial(own.insulation));
           search.bbMat__Edit->click();
           ASSERT_TRUE(search.isEditing());
           typeIntoInspector(search, {{"DescMctConductivity", "0.020"}});
           search.bbMat__Ok->click();
           EXPECT_FALSE(search.isEditing());
           search.bb__Close->click();
         });
         window->action("ac__EditMaterials")->trigger();
       }},
  };
  int n = 0;
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    const QString file = work + QString("house %1.orma").arg(++n);
    ASSERT_TRUE(QFile::copy(programDir() + "/samples/" + kHouse, file));
    window->doFileOpen(file);
    TOrmaProject* p = dm->project();
    ASSERT_NE(p, nullptr);
    TOrmaItem* wall = firstItem(*p);
    ASSERT_NE(wall, nullptr);
    const TConstructionMaterialDB* shipped = constructionOf(*registry, *wall);
    const TMaterial* insulation = insulationOf(*registry, *wall);
    ASSERT_TRUE(shipped && insulation);
    TSimpleMatEditRec material;
    registry->FillSimpleMatEditRec(material, insulation, nullptr, mdbGrpInsulation);
    material.mat = nullptr;
    for (QString& name : material.display) name = QString("Isolant de l'utilisateur %1").arg(n);
    registry->CreateNewMaterial(material, matorgUser);
    ASSERT_NE(material.mat, nullptr);
    std::unique_ptr<TBasicMaterialDB> construction = copyAs(*shipped, newRecordId());
    static_cast<TConstructionMaterialDB*>(construction.get())->construction()->Construction =
        withInsulation(*registry, *wall, material.mat);
    const TOwn own{construction.get(), material.mat};
    ASSERT_GE(registry->AddMaterialDB(construction, matorgUser), 0);
    registry->SaveMaterialsDBList();
    wall->RedirectConstruction(own.construction->id);
    wall->SetModified();
    window->action("ac__FileSave")->trigger();
    ASSERT_FALSE(p->Modified());
    ASSERT_TRUE(materialsBlockOf(file).contains(own.construction->id.toLatin1()));
    const TOrmaItemUValue before = wall->UValue();
    ASSERT_TRUE(before.valid) << before.error.toStdString();

    r.edit(own);
    const TOrmaItemUValue after = wall->UValue();
    ASSERT_TRUE(after.valid) << after.error.toStdString();
    EXPECT_LT(after.U, before.U);
    EXPECT_TRUE(p->Modified());

    questions.clear();
    answer = mbYes;
    window->action("ac__FileClose")->trigger();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(dm->project(), nullptr);
    window->doFileOpen(file);
    ASSERT_NE(dm->project(), nullptr);
    TOrmaItem* reopened = firstItem(*dm->project());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->UValue().U, after.U);
  }
}

// The wall's page in front, its drawing showing the construction. An update drops the material of a
// construction of the user that the house does not use, so that a box names that construction while the
// libraries are read again: painted under the box, the page's drawings show no layer (the materials of the
// results they drew are freed), and once the wall is shown again its drawing shows its layers.
TEST_F(MainRoadLibraryUpdate, TheElementPageDrawsNoFreedMaterialWhileTheLibrariesAreReadAgain) {
  start({work + kHouse});
  TMaterialList* registry = dm->MaterialList().materialList();
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(registry && p && tree);
  TOrmaItem* wall = firstItem(*p);
  ASSERT_NE(wall, nullptr);
  const TMaterial* insulation = insulationOf(*registry, *wall);
  ASSERT_NE(insulation, nullptr);
  QString layer, otherLayer;
  std::vector<std::unique_ptr<TBasicMaterialDB>> version1, version2;
  version1.push_back(layeredCopy(*insulation, layer));
  version2.push_back(layeredCopy(*insulation, otherLayer));
  const QString update = installProducer(1, std::move(version1), std::move(version2));
  std::unique_ptr<TBasicMaterialDB> mine = copyAs(*constructionOf(*registry, *wall), newRecordId());
  static_cast<TConstructionMaterialDB*>(mine.get())->construction()->Construction =
      withInsulation(*registry, *wall, registry->FindMaterial(layer));
  const QString mineName = mine->GetDisplayName(QString(), dm->dico()->ActiveLangName());
  ASSERT_GE(registry->AddMaterialDB(mine, matorgUser), 0);
  registry->SaveMaterialsDBList();

  window->resize(1280, 800);
  ASSERT_TRUE(tree->SelectElementNode(wall).isValid());
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsItem);
  auto* page = qobject_cast<TtsItem*>(window->sheet(TfmMain::TSheet::tsItem));
  ASSERT_NE(page, nullptr);
  auto* drawing = page->findChild<QWidget*>("pbDraw");
  auto* diagram = page->findChild<QWidget*>("pbDrawCond");
  QWidget* physics = page->findChild<QWidget*>("tsItem__PHB");
  ASSERT_TRUE(drawing && diagram && physics);
  // The building-physics tab clicked.
  QTabBar* tabs = page->tabs()->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page->tabs()->indexOf(physics)).center());
  QApplication::processEvents();
  ASSERT_TRUE(drawing->isVisible());
  ASSERT_FALSE(oneColour(drawing->grab().toImage()));

  bool boxed = false;
  QImage drawingUnderBox, diagramUnderBox;
  dm->setDialogHandler([&](const QString& text, TMsgDlgType, TMsgDlgButtons) {
    if (text.contains(mineName)) {
      boxed = drawing->isVisible();
      drawingUnderBox = drawing->grab().toImage();
      diagramUnderBox = diagram->grab().toImage();
    }
    questions << text;
    return answer;
  });
  updateThrough(false, update);
  EXPECT_TRUE(boxed);
  EXPECT_TRUE(oneColour(drawingUnderBox));
  EXPECT_TRUE(oneColour(diagramUnderBox.copy(0, 0, diagramUnderBox.width(), diagramUnderBox.height() / 2)));

  ASSERT_TRUE(tree->SelectElementNode(wall).isValid());
  QApplication::processEvents();
  ASSERT_TRUE(drawing->isVisible());
  EXPECT_FALSE(oneColour(drawing->grab().toImage()));
}
