// The main road of saves that ask once about the files they write, and of texts a user reads.
#include "MainRoadFixture.h"
#include "uConstructionIFCPage.h"

namespace {

// Every message box shown while the watch lives is answered with one button; the texts asked are kept.
class TQuestionWatch : public QObject {
 public:
  explicit TQuestionWatch(QMessageBox::StandardButton button) : FButton(button) {
    QApplication::instance()->installEventFilter(this);
  }
  ~TQuestionWatch() override { QApplication::instance()->removeEventFilter(this); }
  QStringList asked;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* box = e->type() == QEvent::Show ? qobject_cast<QMessageBox*>(o) : nullptr;
    if (box)
      QTimer::singleShot(0, box, [this, box] {
        asked << box->text();
        if (QAbstractButton* b = box->button(FButton))
          b->click();
        else
          box->reject();
      });
    return false;
  }

 private:
  QMessageBox::StandardButton FButton;
};

// The next save dialog is given the name as typed, then its save button.
void typeInTheNextSaveDialog(const QString& name) {
  onModal<QFileDialog>([name](QFileDialog& dialog) {
    dialog.selectFile(name);
    static_cast<QDialog&>(dialog).accept();  // QFileDialog::accept, as its save button does
  });
}

const QByteArray kUsersBytes = "a file of the user's";

void writeUsersFile(const QString& name) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(kUsersBytes);
}

QByteArray bytesOf(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The answers a test gives the question, and what each leaves of the file the save writes.
const QMessageBox::StandardButton kAnswers[] = {QMessageBox::No, QMessageBox::Yes};

// The tab of tabs that holds widget shown, as the user clicks it.
void showTabHolding(QTabWidget* tabs, const QWidget* widget) {
  for (int i = 0; tabs && i < tabs->count(); ++i)
    if (tabs->widget(i)->isAncestorOf(widget)) tabs->setCurrentIndex(i);
}

}  // namespace

// The elements folder's building-physics table exported under "elements.txt": the file written is
// "elements.txt.csv", and the one question names it (not the name typed, which stays as it was); No leaves
// it as it was, Yes writes the table there.
TEST_F(MainRoad, AGridExportAsksAboutTheFileItWritesNotTheNameTyped) {
  start({work + kHouse});
  auto* tree = window->findChild<TProjectTree*>();
  ASSERT_TRUE(tree && tree->SelectElementsFolder().isValid());
  auto* folder = window->pcInfo()->findChild<TtsElemsFolder*>();
  ASSERT_NE(folder, nullptr);
  auto* exportButton = folder->findChild<QPushButton*>("bbProjElemsPHB__ExportTable");
  ASSERT_NE(exportButton, nullptr);
  showTabHolding(folder->findChild<QTabWidget*>("pcElemsFolder"), exportButton);
  ASSERT_TRUE(exportButton->isVisible());
  const QString typed = work + "elements.txt", written = typed + ".csv";
  for (const QMessageBox::StandardButton answer : kAnswers) {
    SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
    writeUsersFile(typed);
    writeUsersFile(written);
    TQuestionWatch watch(answer);
    typeInTheNextSaveDialog(typed);
    exportButton->click();
    ASSERT_EQ(watch.asked.size(), 1) << watch.asked.join('\n').toStdString();
    EXPECT_TRUE(watch.asked[0].contains("elements.txt.csv")) << watch.asked[0].toStdString();
    EXPECT_EQ(bytesOf(typed), kUsersBytes);
    if (answer == QMessageBox::No)
      EXPECT_EQ(bytesOf(written), kUsersBytes);
    else
      EXPECT_NE(bytesOf(written), kUsersBytes);
  }
}

// The construction editor's IFC page, Générer then Exporter under "wall.step": the file written is
// "wall.step.ifc", the one question names it, and No leaves it as it was.
TEST_F(MainRoad, TheIFCExportOfAConstructionAsksAboutTheFileItWrites) {
  start({work + kHouse});
  TOrmaItem* wall = dm->project()->Items(0);
  TMaterialEditInfo rec;
  ASSERT_TRUE(wall->GetSections(rec.sections));
  rec.ConstructionName = "Mur";
  TOrmaCalcOptions opts = wall->calcoptions();
  const QString typed = work + "wall.step", written = typed + ".ifc";
  writeUsersFile(typed);
  writeUsersFile(written);
  QStringList asked;
  bool exported = false;
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<TfmEditMaterials*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    editor->pcInfo->setCurrentWidget(editor->tsIFC);
    auto* generate = editor->tsIFC->findChild<QPushButton*>("bb__IFCgen");
    auto* exportButton = editor->tsIFC->findChild<QPushButton*>("bb__IFCexport");
    ASSERT_TRUE(generate && exportButton && generate->isVisible() && generate->isEnabled());
    generate->click();
    exported = exportButton->isVisible() && exportButton->isEnabled();
    if (exported) {
      TQuestionWatch watch(QMessageBox::No);
      typeInTheNextSaveDialog(typed);
      exportButton->click();
      asked = watch.asked;
    }
    editor->bbCancel->click();
  });
  EXPECT_FALSE(EditConstruction("Edit construction", opts, rec, window.get()));
  ASSERT_TRUE(exported);
  ASSERT_EQ(asked.size(), 1) << asked.join('\n').toStdString();
  EXPECT_TRUE(asked[0].contains("wall.step.ifc")) << asked[0].toStdString();
  EXPECT_EQ(bytesOf(typed), kUsersBytes);
  EXPECT_EQ(bytesOf(written), kUsersBytes);
}

// The transport editor's save under "legs.txt": the file written is "legs.txt.tsp", the one question names
// it, and No leaves it as it was.
TEST_F(MainRoad, TheTransportEditorsSaveAsksAboutTheFileItWrites) {
  start({work + kHouse});
  installEditorCommands();
  TOrmaProject* p = dm->project();
  auto* tree = window->findChild<TProjectTree*>();
  auto* home = qobject_cast<TtsHome*>(window->sheet(TfmMain::TSheet::tsHome));
  ASSERT_TRUE(p && tree && home);
  // A norm that counts transports, chosen on the home page.
  for (QAction* a : home->normMenu()->actions()) {
    const auto norm = TLCANorm(a->objectName().mid(QStringLiteral("meNorm").size()).toInt());
    if (!NormSwitch(norm, TNormSwitch::countTransport)) continue;
    tree->SelectElementNode(p);
    a->trigger();
    break;
  }
  ASSERT_TRUE(NormSwitch(p->LCACalcNorm(), TNormSwitch::countTransport));
  window->action("ac__OrmaOptionsLCA")->trigger();
  auto* useTransport = window->findChild<QComboBox*>("cb__UseTransport");
  auto* editorButton = window->findChild<QPushButton*>("bbTransportEditor");
  ASSERT_TRUE(useTransport && editorButton);
  useTransport->setCurrentIndex(2);
  QApplication::processEvents();
  ASSERT_TRUE(editorButton->isVisible() && editorButton->isEnabled());
  const QString typed = work + "legs.txt", written = typed + ".tsp";
  writeUsersFile(typed);
  writeUsersFile(written);
  QStringList asked;
  bool shown = false;
  onModal<Tfm__TransportEditor>([&](Tfm__TransportEditor& d) {
    shown = d.tbSave->isVisible();
    TQuestionWatch watch(QMessageBox::No);
    typeInTheNextSaveDialog(typed);
    d.tbSave->click();
    asked = watch.asked;
  });
  editorButton->click();
  ASSERT_TRUE(shown);
  ASSERT_EQ(asked.size(), 1) << asked.join('\n').toStdString();
  EXPECT_TRUE(asked[0].contains("legs.txt.tsp")) << asked[0].toStdString();
  EXPECT_EQ(bytesOf(typed), kUsersBytes);
  EXPECT_EQ(bytesOf(written), kUsersBytes);
}

// File > Print, the building LCA report's preview, its pages exported as pictures under "report.png": the
// pages go to "report-1.png", ...; one question names the pictures written that exist, and "report.png",
// never written, is neither asked about nor touched.
TEST_F(MainRoad, ThePagePicturesAskOnceAboutThePicturesTheyWrite) {
  start({work + kHouse});
  ASSERT_NE(dm->project(), nullptr);
  std::unique_ptr<QObject> module = CreateProgramReportModule();
  const QString typed = work + "report.png";
  QStringList asked, pages;
  onModal<TfmSelectReportOrma>([](TfmSelectReportOrma& form) {
    form.findChild<QRadioButton*>("ReportTypeItem1")->click();
    form.findChild<QAbstractButton*>("bb__ok")->click();
  });
  onShown<TfmReportPreview>([&](TfmReportPreview& preview) {
    pages = ReportImageFileNames(typed, preview.pageCount());
    ASSERT_GT(pages.size(), 1);
    writeUsersFile(typed);
    writeUsersFile(pages[0]);
    TQuestionWatch watch(QMessageBox::Yes);
    typeInTheNextSaveDialog(typed);
    preview.findChild<QAction*>("acExportImages")->trigger();
    asked = watch.asked;
  });
  window->action("ac__FilePrint")->trigger();
  ASSERT_GT(pages.size(), 1);
  ASSERT_EQ(asked.size(), 1) << asked.join('\n').toStdString();
  EXPECT_TRUE(asked[0].contains(QFileInfo(pages[0]).fileName())) << asked[0].toStdString();
  EXPECT_FALSE(asked[0].contains("report.png")) << asked[0].toStdString();
  EXPECT_EQ(bytesOf(typed), kUsersBytes);
  for (const QString& page : pages) EXPECT_TRUE(QImage(page).width() > 0) << page.toStdString();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Tools > constructions, a shipped roof construction (its use given as its design, no kinds named) printed
// from the browser, which computes as a wall: the print says what the values are computed for and what the
// construction is for.
TEST_F(MainRoad, AShippedRoofConstructionPrintsItsUse) {
  start({work + kHouse});
  TMaterialList* registry = dm->MaterialList().materialList();
  const TBasicMaterialDB* roof = nullptr;
  for (int d = 0; d < registry->MaterialsDBCount() && !roof; ++d) {
    const TMaterialsDB* db = registry->MaterialsDBFromIndex(d);
    for (int i = 0; db && i < db->Count() && !roof; ++i) {
      const auto* cons = dynamic_cast<const TConstructionMaterialDB*>(db->GetMaterials(i));
      if (cons && cons->readonly && cons->construction()->DesignUsage == consDesignForRoof &&
          (!cons->information() || cons->information()->kindUsages().none()))
        roof = cons;
    }
  }
  ASSERT_NE(roof, nullptr) << "no shipped roof construction";
  window->setActionHandler("ac__EditConstructions", [this] {
    TOrmaCalcOptions opts = dm->DefaultORMAopts();
    EditConstructionLibrary(opts, window.get());
  });
  const QString pdf = work + "shipped_roof.pdf";
  int previews = 0;
  SetReportPreviewHook([&](const TPreparedReport& pages, QWidget*) {
    ++previews;
    QString error;
    EXPECT_TRUE(ExportReportToPdf(pages, pdf, error)) << error.toStdString();
  });
  TParentEnveloppeType computedFor = evtp_roof;
  QTimer::singleShot(0, [&] {
    auto* b = qobject_cast<TfmMaterialsDBSearch*>(QApplication::activeModalWidget());
    ASSERT_NE(b, nullptr);
    computedFor = b->calcOptions().OwnerEnvType;
    ASSERT_TRUE(b->selectRecord(roof));
    QTimer::singleShot(0, [] {
      if (auto* form = qobject_cast<TfmSelectReportOrma*>(QApplication::activeModalWidget()))
        form->findChild<QAbstractButton*>("bb__ok")->click();
    });
    b->acFile__print->trigger();
    b->bbClose->click();
  });
  window->action("ac__EditConstructions")->trigger();
  SetReportPreviewHook({});
  ASSERT_EQ(previews, 1);
  QProcess p;
  p.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString printed = QString::fromUtf8(p.readAllStandardOutput()).simplified();
  ASSERT_EQ(computedFor, evtp_wall);
  EXPECT_TRUE(printed.contains(QString::fromUtf8("Valeurs calculées pour: Mur"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains("Utilisation pour: Toit")) << printed.toStdString();
}

// The kinds of file the save and open dialogs offer are named in the language shown: the constructions of
// the library browser's export and the project files of the buildings comparison.
TEST_F(MainRoad, FileKindsAreNamedInTheLanguageShown) {
  start({work + kHouse});
  window->setActionHandler("ac__EditConstructions", [this] {
    TOrmaCalcOptions opts = dm->DefaultORMAopts();
    EditConstructionLibrary(opts, window.get());
  });
  const struct {
    const char* action;
    const char* constructions;
    const char* projects;
  } languages[] = {{"meOptionsLangFr", "Constructions (*.orma)", "Fichier projet (*.orma)"},
                   {"meOptionsLangDe", "Konstruktionen (*.orma)", "Projektdatei (*.orma)"},
                   {"meOptionsLangEn", "Constructions (*.orma)", "Project file (*.orma)"},
                   {"meOptionsLangIt", "Costruzioni (*.orma)", "File di progetto (*.orma)"}};
  const auto filtersOfTheNextDialog = [](QStringList& filters) {
    onModal<QFileDialog>([&filters](QFileDialog& dialog) { filters = dialog.nameFilters(); });
  };
  for (const auto& l : languages) {
    SCOPED_TRACE(l.action);
    window->action(l.action)->trigger();
    QStringList constructions, projects;
    QTimer::singleShot(0, [&] {
      auto* b = qobject_cast<TfmMaterialsDBSearch*>(QApplication::activeModalWidget());
      ASSERT_NE(b, nullptr);
      const TMatDBRec* first = nullptr;
      for (const TMatDBRec* r : b->visibleEntries())
        if (!first && r->mat->getMaterialType() == mdbmatTypeConstruction) first = r;
      ASSERT_NE(first, nullptr);
      ASSERT_TRUE(b->selectRecord(first->mat));
      filtersOfTheNextDialog(constructions);
      b->ac__ConstructionExport->trigger();
      b->bbClose->click();
    });
    window->action("ac__EditConstructions")->trigger();
    EXPECT_EQ(constructions, QStringList{l.constructions});
    actOnDialog<TfmBuildingsCompare>("ac__BuildingsCompare", [&](TfmBuildingsCompare& d) {
      auto* add = d.findChild<QPushButton*>("bb__Add");
      ASSERT_TRUE(add && add->isVisible());
      filtersOfTheNextDialog(projects);
      add->click();
    });
    EXPECT_EQ(projects, QStringList{l.projects});
  }
  window->action("meOptionsLangFr")->trigger();
}

// The library browser's status line counts what it lists: "1 élément" for one, "n éléments" for more.
TEST_F(MainRoad, TheLibraryBrowserCountsOneElementInTheSingular) {
  start({work + kHouse});
  window->setActionHandler("ac__EditConstructions", [this] {
    TOrmaCalcOptions opts = dm->DefaultORMAopts();
    EditConstructionLibrary(opts, window.get());
  });
  QStringList statuses, expected;
  QTimer::singleShot(0, [&] {
    auto* b = qobject_cast<TfmMaterialsDBSearch*>(QApplication::activeModalWidget());
    ASSERT_NE(b, nullptr);
    const int all = int(b->visibleEntries().size());
    ASSERT_GT(all, 1);
    statuses << b->laStatus->text();
    expected << QString::number(all) + QString::fromUtf8(" éléments");
    // A name no other entry holds: one entry listed.
    QString unique;
    for (const TMatDBRec* r : b->visibleEntries()) {
      const QString name = b->DisplayName(*r);
      int holding = 0;
      for (const TMatDBRec* other : b->visibleEntries()) holding += b->DisplayName(*other).contains(name);
      if (holding == 1 && unique.isEmpty()) unique = name;
    }
    ASSERT_FALSE(unique.isEmpty());
    b->edFind->setText(unique);  // the names hold letters that no key of the test keyboard types
    ASSERT_EQ(b->visibleEntries().size(), 1u);
    statuses << b->laStatus->text();
    expected << QString::fromUtf8("1 élément");
    b->edFind->clear();
    b->bbClose->click();
  });
  window->action("ac__EditConstructions")->trigger();
  EXPECT_EQ(statuses, expected);
}

// A project whose file holds a station that cannot be read opens with the remarks in the message's body,
// under a short title.
TEST_F(MainRoad, AProjectOpenedWithRemarksSaysSoUnderAShortTitle) {
  QByteArray text = ShellTestFolders::read(work + kHouse);
  const qsizetype groups = text.indexOf("BEGIN ORMAGROUPS");
  ASSERT_GT(groups, 0);
  text.insert(
      groups,
      "BEGIN METEO\r\n  station=Talboden\r\n  id=0FFFFFFF-1111-2222-3333-444444444444\r\n  Te_min=-8\r\n"
      "  HumTeMin=minus acht\r\nEND\r\n");
  const QString file = work + "with remarks.orma";
  ShellTestFolders::write(file, text);
  start({file});
  ASSERT_NE(dm->project(), nullptr);
  const QStringList told = messages.filter("Talboden");
  ASSERT_EQ(told.size(), 1) << messages.join('\n').toStdString();
  const QString title = QString::fromUtf8("Remarques à la lecture: ");
  ASSERT_TRUE(told[0].startsWith(title)) << told[0].toStdString();
  EXPECT_TRUE(told[0]
                  .mid(title.size())
                  .startsWith(QString::fromUtf8("Le projet a été lu, avec les remarques suivantes :\n")))
      << told[0].toStdString();
}
