// Project files and exports read faithfully: elements of an export, settings of a later version, cut files.
#include "MainRoadFixture.h"

namespace {

// The sample house with its first production system's type replaced by the value given.
QByteArray houseWithProductionType(const QByteArray& house, int type) {
  QByteArray bytes = house;
  const QRegularExpression line("prodType( *)= 2\r\n");
  const QRegularExpressionMatch m = line.match(QString::fromLatin1(bytes));
  if (!m.hasMatch()) return {};
  return bytes.replace(m.capturedStart(), m.capturedLength(),
                       "prodType" + m.captured(1).toLatin1() + "= " + QByteArray::number(type) + "\r\n");
}

// The body of a message the window showed ("caption: text" as the test's handler keeps it).
QString shownText(const QString& message, const QString& caption) {
  return message.startsWith(caption + ": ") ? message.mid(caption.size() + 2) : QString();
}

}  // namespace

// File › Import (shown in developer mode) of an export whose two walls share one identifier but not their
// construction (bricks of 0.3 m and of 0.2 m): each wall computes with its own (the thinner one lets more
// heat through), and File › Save As then Open keeps both.
TEST_F(MainRoadDeveloper, ElementsOfAnExportSharingAnIdentifierComputeEachWithItsOwnConstruction) {
  start({work + kHouse});
  const QString file = work + "two walls.pvx";
  const QString wall = QStringLiteral(
      "<element typ=\"0\" name=\"%1\" factor=\"10\" nb=\"1\" slope=\"90\" "
      "id=\"{0B5E6A10-1C2D-4E3F-8A9B-0C1D2E3F4A01}\"><sections><section id=\"0\" areaPercent=\"1\">"
      "<materials><material guid=\"{%2}\" renovated=\"0\" thickness=\"%3\" structure=\"1\"/></materials>"
      "</section></sections></element>");
  const QString brick = QString::fromLatin1(kBrick);
  ShellTestFolders::write(
      file, ("<project lifespan=\"60\"><elements>" +
             wall.arg(QStringLiteral("Thick"), brick, QStringLiteral("0.3")) +
             wall.arg(QStringLiteral("Thin"), brick, QStringLiteral("0.2")) + "</elements></project>")
                .toUtf8());
  answer = mbNo;
  openAnswer = file;
  window->EnableActions();
  QAction* import = window->action("ac__Import");
  ASSERT_TRUE(import->isVisible() && import->isEnabled());
  import->trigger();
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->ItemsCount(), 2);
  const auto uOf = [](const TOrmaProject& project) {
    std::map<QString, long double> u;
    for (int i = 0; i < project.ItemsCount(); ++i) u[project.Items(i)->name()] = project.Items(i)->UValue().U;
    return u;
  };
  const std::map<QString, long double> imported = uOf(*p);
  ASSERT_EQ(imported.size(), 2u);
  EXPECT_GT(imported.at("Thick"), 0);
  EXPECT_LT(imported.at("Thick"), imported.at("Thin"));

  const QString saved = work + "two walls.orma";
  saveAnswer = saved;
  window->action("ac__FileSaveAs")->trigger();
  window->doFileOpen(work + kApartments);
  window->doFileOpen(saved);
  ASSERT_NE(dm->project(), nullptr);
  EXPECT_EQ(uOf(*dm->project()), imported);
}

// A house whose heat production is of a type a later version writes (3): File › Open reads it without a
// remark, the production is ready and counts no line of the known types; renaming the system on its page and
// File › Save write the type back as the file held it.
TEST_F(MainRoad, ProductionTypeOfALaterVersionIsWrittenBackAsTheFileHeldIt) {
  start({work + kHouse});
  const QString file = work + "later production.orma";
  const QByteArray later = houseWithProductionType(ShellTestFolders::read(work + kHouse), 3);
  ASSERT_FALSE(later.isEmpty());
  ShellTestFolders::write(file, later);
  messages.clear();
  answer = mbNo;
  openAnswer = file;
  window->action("ac__FileOpen")->trigger();
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(dm->CurrentFileName(), file);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  ASSERT_EQ(p->TecProd()->sysCount(), 1);
  EXPECT_EQ(p->TecProd()->status(), staOk);
  TLCAEquipInputs lines;
  p->TecProd()->sys(0)->FillLCA(lines, p->TecProd()->sys(0)->areas());
  EXPECT_TRUE(lines.isEmpty());

  auto* tree = window->findChild<TProjectTree*>();
  auto* tec = qobject_cast<TtsTechnical*>(window->sheet(TfmMain::TSheet::tsTec));
  ASSERT_TRUE(tree && tec);
  tree->SelectElementNode(p->TecProd());
  ASSERT_EQ(window->currentSheet(), TfmMain::TSheet::tsTec);
  ASSERT_TRUE(setCell(tec->systemsGrid(), "name", "Heat pump of a later version"));
  ASSERT_TRUE(p->Modified());
  window->action("ac__FileSave")->trigger();
  const QString written = QString::fromLatin1(ShellTestFolders::read(file));
  EXPECT_TRUE(written.contains("Heat pump of a later version"));
  EXPECT_TRUE(written.contains(QRegularExpression("prodType *= 3\r\n"))) << written.toStdString();
}

// The house cut inside the pitched roof's "area = 120": File › Open does not take the half value 12 m²,
// and its message names the roof, says that its cut line is not read and that the elements and technical
// installations that followed are missing.
TEST_F(MainRoad, HouseCutInsideTheRoofsAreaOpensWithoutTheHalfValueAndSaysWhatIsMissing) {
  start({work + kHouse});
  const QByteArray house = ShellTestFolders::read(work + kHouse);
  const qsizetype roof = house.indexOf("= Pitched roof");
  const qsizetype area = house.indexOf("= 120", roof);
  ASSERT_TRUE(roof > 0 && area > roof);
  const QString file = work + "cut in the roof.orma";
  ShellTestFolders::write(file, house.left(area + qsizetype(sizeof("= 12") - 1)));
  messages.clear();
  answer = mbNo;
  openAnswer = file;
  window->action("ac__FileOpen")->trigger();
  TOrmaProject* p = dm->project();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->LoadIncomplete());
  ASSERT_EQ(p->ItemsCount(), 2);
  EXPECT_EQ(p->Items(0)->name(), "External walls");
  EXPECT_EQ(p->Items(1)->name(), "Pitched roof");
  EXPECT_EQ(p->Items(1)->area(), 0);
  const QStringList told = messages.filter("est incomplet");
  ASSERT_EQ(told.size(), 1) << messages.join('\n').toStdString();
  EXPECT_TRUE(
      told[0].contains("au milieu de : l'élément de construction \"Pitched roof\". Cette ligne est "
                       "coupée : elle n'est pas lue. La fin de cette partie manque, ainsi que tout "
                       "ce qui la suivait dans le fichier : les éléments de construction qui "
                       "suivaient et les installations techniques."))
      << told[0].toStdString();
}

// "Comparaison de bâtiments" › Ajouter of the house cut at 6,000 and at 200 bytes and of the house on a
// station unknown here: the cut files are left out, each with what File › Open says of it; the other is
// compared, its row marked, with the remark File › Open makes.
TEST_F(MainRoad, ComparisonLeavesOutCutFilesAndMarksAFileReadWithRemarks) {
  start({work + kHouse});
  const QByteArray house = ShellTestFolders::read(work + kHouse);
  const QString cut6000 = work + "cut at 6000.orma", cut200 = work + "cut at 200.orma";
  ShellTestFolders::write(cut6000, house.left(6000));
  ShellTestFolders::write(cut200, house.left(200));
  const QString unknownStation = work + "unknown station.orma";
  QByteArray withStation = house;
  const QByteArray options = "  BEGIN OrmaCalcOptions\r\n";
  ASSERT_GT(withStation.indexOf(options), 0);
  withStation.insert(withStation.indexOf(options) + options.size(),
                     "    meteo                = 0ABCDEF0-1111-2222-3333-444444444444\r\n");
  ShellTestFolders::write(unknownStation, withStation);

  // What File › Open says of each file.
  const QStringList files{cut6000, cut200, unknownStation};
  QStringList opened;
  for (const QString& f : files) {
    messages.clear();
    answer = mbNo;
    openAnswer = f;
    window->action("ac__FileOpen")->trigger();
    ASSERT_EQ(dm->CurrentFileName(), f);
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    opened << messages[0];
  }
  const QString incomplete = "Fichier incomplet";
  const QString remarks = "Remarques à la lecture";
  ASSERT_FALSE(shownText(opened[0], incomplete).isEmpty()) << opened[0].toStdString();
  ASSERT_FALSE(shownText(opened[1], incomplete).isEmpty()) << opened[1].toStdString();
  ASSERT_TRUE(shownText(opened[2], remarks).startsWith("Le projet a été lu, avec les remarques suivantes :"))
      << opened[2].toStdString();
  ASSERT_TRUE(shownText(opened[2], remarks).contains("0ABCDEF0-1111-2222-3333-444444444444"))
      << opened[2].toStdString();
  window->doFileOpen(work + kHouse);

  QStringList names, told;
  ASSERT_TRUE(actOnDialog<TfmBuildingsCompare>("ac__BuildingsCompare", [&](TfmBuildingsCompare& compare) {
    compare.setFileChooser([&] { return files; });
    compare.findChild<QPushButton*>("bb__Add")->click();
    const TMemTable& rows = compare.buildings();
    for (int r = 0; r < rows.recordCount(); ++r) names << rows.valueAt(r, rows.fieldIndex("name")).toString();
    told = compare.messages();
  }));
  ASSERT_EQ(names.size(), 2) << names.join('\n').toStdString();
  EXPECT_EQ(names[1], unknownStation + " (lu avec des remarques)");
  ASSERT_EQ(told.size(), 3) << told.join("\n--\n").toStdString();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(files[i].toStdString());
    // The message starts with what happened (no line of its own before it), then where the file stops as
    // File › Open says it, without Open's sentence on the project it opens: here nothing is opened.
    EXPECT_TRUE(told[i].startsWith(QString("Le fichier \"%1\" n'est pas ajouté à la comparaison")
                                       .arg(QDir::toNativeSeparators(files[i]))))
        << told[i].toStdString();
    const QStringList openSaid = shownText(opened[i], incomplete).split("\n\n");
    ASSERT_GE(openSaid.size(), 2) << opened[i].toStdString();
    EXPECT_TRUE(told[i].contains(openSaid[1])) << told[i].toStdString();
    EXPECT_FALSE(told[i].contains(openSaid[0])) << told[i].toStdString();
  }
  EXPECT_TRUE(told[2].contains(remarks + "\n" + shownText(opened[2], remarks))) << told[2].toStdString();
}
