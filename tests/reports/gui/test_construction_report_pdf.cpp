// The construction report of the shipped sample house end to end: its elements with a monthly climate and its
// windows, laid out, exported to PDF and read back with pdftotext. U-values and Glaser verdicts printed are
// those of the physics library; the pages are saved as pictures beside the test for a look.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "../../physics/PhysicsTestSupport.h"
#include "../../shell/ShellTestFolders.h"
#include "../../shell/sample_projects_support.h"
#include "FakeTharmelServices.h"
#include "ReportTestSupport.h"
#include "uConstruction.h"
#include "uConstructionCalc.h"
#include "uGlaser.h"
#include "uMatDBInfo.h"
#include "uMatDBLayers.h"
#include "uMatDBMaterials.h"
#include "uMeteos.h"
#include "uOrmaWindow.h"
#include "uReportLauncher.h"
#include "uReportRender.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmReportModels.h"
#include "udmTharmel.h"
#include "ufmReportPreview.h"

namespace reports_gui_test_construction_report_pdf {

namespace {

const std::array<double, 12> kCold = {-8, -6, 1, 6, 11, 15, 17, 16, 12, 7, 1, -6};

QString pdfText(const QString& pdf) {
  const QString exe = QStandardPaths::findExecutable("pdftotext");
  if (exe.isEmpty()) return QString();
  QProcess p;
  p.start(exe, {pdf, "-"});
  if (!p.waitForFinished(60000)) return QString();
  // The PDF writer joins "fi" and "fl" into ligatures.
  return QString::fromUtf8(p.readAllStandardOutput())
      .replace(QChar(0xFB01), QStringLiteral("fi"))
      .replace(QChar(0xFB02), QStringLiteral("fl"))
      .simplified();
}

// The construction elements of the sample house with the cold climate and the condensation check, each with
// its envelope and situation, and the house's windows.
void AddHouse(TdmReportModels& module, TMaterialList& materials, TOrmaProject& project, TMeteo& meteo) {
  for (int i = 0; i < project.ItemsCount(); ++i) {
    TOrmaItem* item = project.Items(i);
    QString country, name;
    int varId = 0, listId = -1;
    const TProjectMatDB* view = item->getBasicMaterialDB(country, name, varId);
    ASSERT_NE(view, nullptr);
    const TBasicMaterialDB* record = materials.FindMaterialDB(view->id(), listId);
    ASSERT_NE(record, nullptr);
    TOrmaCalcOptions o = physicstest::IsoWallClimate(20, 0.55, kCold, 0.85);
    o.meteo = &meteo;
    o.EnableCondensationCalc = true;
    o.OwnerEnvType = item->calcoptions().OwnerEnvType;
    o.OwnerEnvAgainst = item->calcoptions().OwnerEnvAgainst;
    module.matModels().AddMatDB(record, country, varId, o, item->caption(), 0, gldwopt_AirThickAsX);
  }
  for (int i = 0; i < project.WindowsCount(); ++i) module.AddWindowsModel(*project.Windows(i));
}

// The pages saved as pictures "<prefix>_<page>.png" beside the test, and their text through a PDF (empty
// when the export or pdftotext fails).
QString SavePagesAndReadBack(const TPreparedReport& pages, const QString& prefix) {
  constexpr double kPictureDpi = 90;
  for (int p = 0; p < pages.pageCount(); ++p)
    RenderReportPageImage(pages.pages[size_t(p)], kPictureDpi)
        .save(QDir::currentPath() + QStringLiteral("/%1_%2.png").arg(prefix).arg(p + 1));
  QTemporaryDir dir;
  const QString pdf = dir.filePath("constructions.pdf");
  QString error;
  if (!ExportReportToPdf(pages, pdf, error)) return QString();
  return pdfText(pdf);
}

// The first construction record (a component has no sections), or null.
TMatModel* FirstConstruction(TMatModels& mm) {
  for (int r = 0; r < mm.RecordCount(); ++r)
    if (mm.GetItem(r).basicmattype == MatModelConstruction) return &mm.GetItem(r);
  return nullptr;
}

// The items of that name over all pages, in order.
std::vector<const TReportItem*> AllNamed(const TPreparedReport& pages, const char* name) {
  std::vector<const TReportItem*> found;
  for (const TReportPreparedPage& p : pages.pages)
    for (const TReportItem* it : p.itemsNamed(QString::fromLatin1(name))) found.push_back(it);
  return found;
}

// The construction report module with the sample house's elements and windows, in the C locale.
struct HouseReport {
  QLocale before;
  sampletest::ProgramLibraries libs;
  std::unique_ptr<TOrmaProject> project = sampletest::openSample(sampletest::kHouse);
  TMeteo meteo;
  TdmReportModels module;
  HouseReport() {
    QLocale::setDefault(QLocale::c());
    module.matModels().setMaterialList(&libs.materials);
    AddHouse(module, libs.materials, *project, meteo);
  }
  ~HouseReport() { QLocale::setDefault(before); }
};

TEST(ConstructionReportPdf, SampleHouseValuesAndVerdictsReadBack) {
  HouseReport house;
  auto& [before, libs, project, meteo, module] = house;
  ASSERT_GE(module.matModels().RecordCount(), 3);

  TReportChecks checks = MatReportOptionChecks(matrptO_All);
  TPreparedReport pages;
  ASSERT_TRUE(module.PrepareMaterialReport(project.get(), checks, pages));
  ASSERT_GE(pages.pageCount(), module.matModels().RecordCount() + 2);  // title page, constructions, legend
  const QString text = SavePagesAndReadBack(pages, QStringLiteral("construction_report"));
  ASSERT_FALSE(text.isEmpty()) << "pdftotext missing or failed: run scripts/install-deps.sh";

  for (const char* expected :
       {"Rapport des constructions", "Nom matériel", "Caractéristiques thermiques dynamiques",
        "Etude de la condensation dans la masse", "Légende des constructions",
        "Liste des modèles de fenêtres", "Jan.", "Déc.", "frsi ="})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  int condensing = 0;
  for (int r = 0; r < module.matModels().RecordCount(); ++r) {
    const TMatModel& m = module.matModels().GetItem(r);
    SCOPED_TRACE(m.matname.toStdString());
    EXPECT_TRUE(text.contains(m.matname));
    TOrmaCalcOptions o = m.calcOpts;
    TConstruction cons(&libs.materials, dynamic_cast<const TConstructionMaterialDB*>(m.BTKmat));
    const TUValueResult u = cons.CalcUValue(o.OwnerEnvAgainst, o.OwnerEnvType, o.IsDoor, o.NormForCalc,
                                            o.isUserResistances, o.userRsi, o.userRse);
    ASSERT_TRUE(u.valid);
    const QString uText = QStringLiteral("U = %1 [W/m²K]").arg(double(u.U), 0, 'f', 3);
    EXPECT_TRUE(text.contains(uText)) << uText.toStdString();
    for (int s = 0; s < int(m.sections.size()); ++s) {
      TGlaserProblems problems;
      const TGlaserSection ref = cons.CalcGlaserSection(cons.GlaserCheckOptions(o, s), s, problems);
      const char* verdict =
          ref.risk == glarisk_never || problems.empty() ? "La section est exempt de condensation"
          : ref.risk == glarisk_ko                      ? "La section a de la condensation qui ne seche pas"
                                   : "La section a de la condensation qui seche une fois par ans";
      if (ref.risk != glarisk_never) ++condensing;
      EXPECT_TRUE(text.contains(QString::fromUtf8(verdict))) << verdict;
      EXPECT_TRUE(text.contains(m.sections[size_t(s)].SectionName))
          << m.sections[size_t(s)].SectionName.toStdString();
    }
  }
  for (int i = 0; i < project->WindowsCount(); ++i)
    EXPECT_TRUE(text.contains(project->Windows(i)->FName + QStringLiteral(" - (F%1)").arg(i + 1)));
  // The legend page shows a drawn sample beside each of its texts.
  const auto legend = std::find_if(pages.pages.begin(), pages.pages.end(), [](const TReportPreparedPage& p) {
    return p.texts().contains(QString::fromUtf8("Légende des constructions"));
  });
  ASSERT_NE(legend, pages.pages.end());
  for (const char* name : {"imLegHeat", "imLegRenov", "imLegVoids", "imLegVent", "imLegFix"}) {
    const auto samples = legend->itemsNamed(QString::fromLatin1(name));
    ASSERT_EQ(samples.size(), 1u) << name;
    EXPECT_EQ(samples[0]->kind, TReportItemKind::Picture) << name;
    EXPECT_GT(samples[0]->picture.size(), 0u) << name;  // something was drawn
  }
  QLocale::setDefault(before);
}

// The print command's walk over the house: an element left out of the report by its flag, one whose
// construction cannot be found named; then the report variables of the checks.
TEST(ConstructionReport, PrintWalkNamesElementsWithoutConstruction) {
  sampletest::ProgramLibraries libs;
  auto project = sampletest::openSample(sampletest::kHouse);
  TdmReportModels module;
  module.matModels().setMaterialList(&libs.materials);
  const int items = project->ItemsCount();
  ASSERT_GE(items, 2);
  TOrmaItem* lost = project->Items(1);
  lost->SetInfos(QStringLiteral("{00000000-0000-0000-0000-00000000DEAD}"), false, false);
  project->Items(0)->setPresentInReport(false);
  QStringList missing;
  AddProjectToReportModels(module, *project, missing);
  EXPECT_EQ(missing, QStringList{lost->caption()});
  EXPECT_EQ(module.matModels().RecordCount(), items - 2);
  EXPECT_EQ(module.windowCount(), project->WindowsCount());
  const QString message = MissingElementsMessage(missing);
  EXPECT_TRUE(message.contains(lost->caption()));
  EXPECT_TRUE(MissingElementsMessage({}).isEmpty());

  // The report variables of the checks.
  TReportChecks checks = MatReportOptionChecks(matrptO_All);
  EXPECT_FALSE(checks.contains(RepModOri));
  EXPECT_TRUE(checks.contains(RepORMAFirst));
  EXPECT_FALSE(MatReportOptionChecks(matrptO_AllExceptFirstAndComments).contains(RepORMAComments));
  EXPECT_TRUE(MatReportOptionChecks(matrptO_AllExceptFirstAndComments).contains(RepModLCA));
  EXPECT_FALSE(MatReportOptionChecks(matrptO_AllExceptFirstAndCommentsAndLCA).contains(RepModLCA));
  checks.include(RepModOri);
  project->CommentTitle0 = project->CommentContain0 = project->CommentTitle1 = project->CommentContain1 =
      "  ";
  module.FillReportVariables(checks, project.get());
  EXPECT_EQ(module.report().variable("isOri").toString(), "1");
  EXPECT_EQ(module.report().variable("showRemPage").toString(), "0");
  EXPECT_EQ(module.report().variable("showFirstPage").toString(), "1");
  EXPECT_TRUE(module.matModels().GetItem(0).showUDyn);
  TPreparedReport pages;
  EXPECT_TRUE(module.PrepareMaterialReport(project.get(), checks, pages));
  EXPECT_GE(pages.pageCount(), module.matModels().RecordCount());
  // Nothing flagged: the title page alone (the comments are blank); without it nothing prints.
  module.EmptyTables();
  ASSERT_TRUE(module.PrepareMaterialReport(project.get(), checks, pages));
  ASSERT_EQ(pages.pageCount(), 1);
  EXPECT_EQ(pages.pages[0].pageName, QStringLiteral("paFirst"));
  checks.exclude(RepORMAFirst);
  EXPECT_FALSE(module.PrepareMaterialReport(project.get(), checks, pages));
  EXPECT_TRUE(pages.isEmpty());
}

// The construction report shown in the preview is laid out again by its page setup (paper, orientation,
// margins): every page on the new paper, everything between its margins, every construction and window still
// printed once; the module's tables are emptied when the preview closes.
TEST(ConstructionReport, PreviewLaysTheReportOutAgainOnThePageSetup) {
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  sampletest::ProgramLibraries libs;
  auto project = sampletest::openSample(sampletest::kHouse);
  TMeteo meteo;
  TdmReportModels& module = PrepareReportModels(true);
  module.matModels().setMaterialList(&libs.materials);
  AddHouse(module, libs.materials, *project, meteo);
  const int records = module.matModels().RecordCount();
  ASSERT_GE(records, 3);
  TReportPageSetup landscape;
  landscape.paperSize = QSizeF(A4HeightMm, A4WidthMm);
  landscape.margins = QMarginsF(15, 12, 15, 12);
  TPreparedReport portrait, laidOut;
  bool setupEnabled = false;
  reporttest::OnPreview([&](TfmReportPreview& preview) {
    setupEnabled = preview.findChild<QAction*>("acPageSetup")->isEnabled();
    portrait = preview.report();
    QString error;
    EXPECT_TRUE(preview.applyPageSetup(landscape, error)) << error.toStdString();
    laidOut = preview.report();
  });
  EXPECT_TRUE(ShowMaterialReport(matrptO_All, true, project.get(), nullptr));
  EXPECT_TRUE(setupEnabled);
  ASSERT_FALSE(laidOut.isEmpty());
  EXPECT_GT(laidOut.pageCount(), portrait.pageCount()) << "less room on each page";
  for (const TReportPreparedPage& page : laidOut.pages) {
    SCOPED_TRACE(page.pageName.toStdString());
    EXPECT_EQ(page.size, landscape.paperSize);
    EXPECT_EQ(page.margins, landscape.margins);
    for (const TReportItem& it : page.items) {
      EXPECT_GE(it.rect.top(), landscape.margins.top() - 1e-6) << it.objectName.toStdString();
      EXPECT_LE(it.rect.bottom(), A4WidthMm - landscape.margins.bottom() + 1e-6)
          << it.objectName.toStdString();
    }
  }
  QStringList portraitTexts, laidOutTexts;
  for (const TReportPreparedPage& page : portrait.pages) portraitTexts << page.texts();
  for (const TReportPreparedPage& page : laidOut.pages) laidOutTexts << page.texts();
  for (int i = 0; i < project->ItemsCount(); ++i) {
    const QString name = project->Items(i)->caption();
    EXPECT_EQ(laidOutTexts.count(name), portraitTexts.count(name)) << name.toStdString();
  }
  EXPECT_EQ(module.matModels().RecordCount(), 0) << "emptied when the preview closed";
  module.matModels().setMaterialList(nullptr);
  QLocale::setDefault(before);
}

// The orientation band of the report option: an exterior wall shows its areas under the eight orientations,
// or with 16 orientations under the sixteen (the record's areas in their order N, NNE, NE …), "-" where an
// area is 0; an internal wall and a roof have no band, and without the option no record has one. The sides
// of the drawing follow the envelope: a roof's exterior above ("Haut"), its interior below ("Bas").
TEST(ConstructionReport, OrientationBandOfExteriorWalls) {
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  sampletest::ProgramLibraries libs;
  auto project = sampletest::openSample(sampletest::kHouse);
  TdmReportModels module;
  module.matModels().setMaterialList(&libs.materials);
  const TBasicMaterialDB* record = nullptr;
  for (int i = 0; i < project->ItemsCount() && !record; ++i) {
    QString country, name;
    int varId = 0, listId = -1;
    const TProjectMatDB* view = project->Items(i)->getBasicMaterialDB(country, name, varId);
    if (view) record = libs.materials.FindMaterialDB(view->id(), listId);
  }
  ASSERT_NE(record, nullptr);
  struct Element {
    const char* name;
    TParentEnveloppeType env;
    bool internal;
  };
  const Element elements[] = {
      {"Exterior wall", evtp_wall, false}, {"Interior wall", evtp_wall, true}, {"Roof", evtp_roof, false}};
  for (const Element& e : elements) {
    TOrmaCalcOptions o;
    o.OwnerEnvType = e.env;
    o.IsInternal = e.internal;
    module.matModels().AddMatDB(record, QString(), 0, o, QString::fromLatin1(e.name), 0, gldwopt_AirThickAsX);
  }
  ASSERT_EQ(module.matModels().RecordCount(), 3);
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 16; ++k) module.matModels().GetItem(r).ori16[size_t(k)] = k % 3 == 1 ? 0 : k + 0.25L;

  // The record's first page.
  const auto pageOf = [](const TPreparedReport& pages, const char* name) -> const TReportPreparedPage* {
    for (const TReportPreparedPage& p : pages.pages)
      for (const TReportItem* it : p.itemsNamed("meDisplay"))
        if (it->text == QLatin1String(name)) return &p;
    return nullptr;
  };
  const auto cell = [](const TReportPreparedPage& page, const char* orientation) {
    const auto items = page.itemsNamed(QStringLiteral("meOriValue") + QLatin1String(orientation));
    return items.size() == 1 ? items[0]->text : QStringLiteral("absent");
  };
  TReportChecks checks = MatReportOptionChecks(matrptO_AllExceptFirstAndComments);
  checks.include(RepModOri);
  struct Case {
    int orientations;
    std::vector<std::pair<const char*, const char*>> cells;
  };
  const Case cases[] = {{8,
                         {{"N", "0.25 m²"},
                          {"NE", "-"},
                          {"E", "2.25 m²"},
                          {"SE", "3.25 m²"},
                          {"S", "-"},
                          {"SO", "5.25 m²"},
                          {"O", "6.25 m²"},
                          {"NO", "-"},
                          {"NNE", "absent"},
                          {"NNO", "absent"}}},
                        {16,
                         {{"N", "0.25 m²"},
                          {"NNE", "-"},
                          {"NE", "2.25 m²"},
                          {"NEE", "3.25 m²"},
                          {"E", "-"},
                          {"SEE", "5.25 m²"},
                          {"SE", "6.25 m²"},
                          {"SSE", "-"},
                          {"S", "8.25 m²"},
                          {"SSO", "9.25 m²"},
                          {"SO", "-"},
                          {"SOO", "11.25 m²"},
                          {"O", "12.25 m²"},
                          {"NOO", "-"},
                          {"NO", "14.25 m²"},
                          {"NNO", "15.25 m²"}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientations);
    module.FillReportVariables(checks, project.get());
    module.report().setVariable("isOri16", c.orientations == 16 ? 1 : 0);
    const TPreparedReport pages = module.report().prepare();
    const TReportPreparedPage* wall = pageOf(pages, "Exterior wall");
    ASSERT_NE(wall, nullptr);
    for (const auto& [orientation, expected] : c.cells)
      EXPECT_EQ(cell(*wall, orientation), QString::fromUtf8(expected)) << orientation;
    EXPECT_EQ(wall->itemsNamed("meOri__RptOriSO").size(), 1u);
    RenderReportPageImage(*wall, 90).save(
        QDir::currentPath() + QStringLiteral("/construction_report_orientations_%1.png").arg(c.orientations));
    for (const char* other : {"Interior wall", "Roof"}) {
      const TReportPreparedPage* page = pageOf(pages, other);
      ASSERT_NE(page, nullptr) << other;
      EXPECT_EQ(cell(*page, "N"), "absent") << other;
    }
  }
  // The sides of the drawing: a roof has the exterior above, named "Haut", and the interior below, named
  // "Bas"; a wall has the interior above and the exterior below, with neither name.
  struct Side {
    const char* record;
    std::vector<std::pair<const char*, const char*>> shown;
    std::vector<const char*> hidden;
  };
  const Side sides[] = {
      {"Exterior wall",
       {{"meSideTopInt__RptInterior", "Intérieur"}, {"meSideBottomExt__RptExterior__1", "Extérieur"}},
       {"meSideTopExt__RptExterior", "meSideBottomInt__RptInterior__1", "meSideTop__RptTop",
        "meSideBottom__RptBottom"}},
      {"Roof",
       {{"meSideTopExt__RptExterior", "Extérieur"},
        {"meSideBottomInt__RptInterior__1", "Intérieur"},
        {"meSideTop__RptTop", "Haut"},
        {"meSideBottom__RptBottom", "Bas"}},
       {"meSideTopInt__RptInterior", "meSideBottomExt__RptExterior__1"}}};
  const TPreparedReport drawn = module.report().prepare();
  for (const Side& side : sides) {
    SCOPED_TRACE(side.record);
    const TReportPreparedPage* page = pageOf(drawn, side.record);
    ASSERT_NE(page, nullptr);
    for (const auto& [object, caption] : side.shown) {
      const auto items = page->itemsNamed(QString::fromLatin1(object));
      ASSERT_EQ(items.size(), 1u) << object;
      EXPECT_EQ(items[0]->text, QString::fromUtf8(caption)) << object;
    }
    for (const char* object : side.hidden)
      EXPECT_TRUE(page->itemsNamed(QString::fromLatin1(object)).empty()) << object;
  }

  // Without the option no record has the band; the print of one element never has it.
  TPreparedReport pages;
  ASSERT_TRUE(module.PrepareMaterialReport(project.get(), MatReportOptionChecks(matrptO_All), pages));
  EXPECT_EQ(module.report().variable("isOri").toString(), "0");
  for (const TReportPreparedPage& p : pages.pages) EXPECT_TRUE(p.itemsNamed("meOriValueN").empty());
  QLocale::setDefault(before);
}

// A catalogue component prints the picture of its first picture link from the picture cache, drawn on white
// and kept within the picture's box; without a cached file, with a file that is no picture, or with a link of
// another language it prints without picture, and the report is made all the same.
TEST(ConstructionReport, ComponentPictureFromTheCatalogueCache) {
  FakeTharmelServices services;
  TTranslater translater(static_cast<TTranslaterDico*>(nullptr), 0);
  translater.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italiano"};
  services.translater = &translater;
  const QDir cache(services.GetLibraryFolder(TLibraryFolderType::libfolder_cacheMCT));
  ASSERT_TRUE(QDir().mkpath(cache.path()));
  // Left half red, right half transparent.
  const auto fixture = [](int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter(&img).fillRect(0, 0, w / 2, h, Qt::red);
    return img;
  };
  enum class File { Picture, None, NotAPicture };
  struct Case {
    const char* name;
    const char* lang;  // of the link
    File file;
    QSize picture;  // expected; empty: none
  } const cases[] = {{"cached picture", "", File::Picture, {80, 40}},
                     {"large picture", "fr", File::Picture, {500, 250}},
                     {"no cached file", "", File::None, {}},
                     {"not a picture", "", File::NotAPicture, {}},
                     {"other language", "de", File::Picture, {}}};
  std::vector<std::unique_ptr<TBTKMaterialDB>> components;
  TdmReportModels module;
  for (const Case& c : cases) {
    auto component = std::make_unique<TBTKMaterialDB>();
    component->FCompany = "Sample";
    TOMatdb_variation* v = component->AddVariation();
    v->id = "C0FFEE00-0000-4000-8000-0000000000C1";
    v->addThermal("CH", 0.3, 0.28, 0, 0, 0, 0, 0, false);
    v->addGeometry("CH", 78, 450);
    component->AppendArrayItem(component->information()->Webinfos, TOMatdb_webinfo::StaticClass());
    auto& link = static_cast<TOMatdb_webinfo&>(*component->information()->Webinfos.back());
    link.lang = c.lang;
    link.mime = "image/png";
    link.href = QStringLiteral("http://127.0.0.1/pictures/%1.png").arg(QString::fromLatin1(c.name));
    QString url, cacheName;
    ASSERT_TRUE(component->FindFirstImageURLAndHash(c.lang, url, cacheName));
    const QString file = cache.filePath(cacheName);
    if (c.file == File::Picture) {
      const bool large = c.picture.width() > 100;
      ASSERT_TRUE(fixture(large ? 1000 : 80, large ? 500 : 40).save(file, "PNG"));
    } else if (c.file == File::NotAPicture) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("not a picture");
    }
    module.matModels().AddMatDB(component.get(), "CH", 0, TOrmaCalcOptions(), QString::fromLatin1(c.name), 0,
                                gldwopt_AirThickAsX);
    components.push_back(std::move(component));
  }
  ASSERT_EQ(module.matModels().RecordCount(), int(std::size(cases)));

  TPreparedReport pages;
  ASSERT_TRUE(module.PrepareMaterialReport(nullptr, MatReportOptionChecks(matrptO_All), pages));
  constexpr double kDpi = 90, kDotsPerMm = kDpi / 25.4;
  for (int r = 0; r < module.matModels().RecordCount(); ++r) {
    const Case& c = cases[r];
    SCOPED_TRACE(c.name);
    const TMatModel& m = module.matModels().GetItem(r);
    EXPECT_EQ(m.basicmattype, MatModelComponent);
    EXPECT_DOUBLE_EQ(m.UValue, 0.28);
    // A component without acoustic values prints no measured R'w.
    EXPECT_FALSE(m.OtherInfos.contains(QString::fromUtf8("R'w mesuré"))) << m.OtherInfos.toStdString();
    // The density (kg/m³) under its own label, not under the mass per area.
    EXPECT_TRUE(m.OtherInfos.contains(QString::fromUtf8("densité du matériel en [kg/m3]")))
        << m.OtherInfos.toStdString();
    EXPECT_FALSE(m.OtherInfos.contains(QString::fromUtf8("Masse surfacique"))) << m.OtherInfos.toStdString();
    ASSERT_EQ(m.bmp.isNull(), c.picture.isEmpty());
    if (!m.bmp.isNull()) {
      EXPECT_EQ(m.bmp.size(), c.picture);
      EXPECT_EQ(m.bmp.pixelColor(m.bmp.width() / 4, m.bmp.height() / 2), QColor(Qt::red));
      EXPECT_EQ(m.bmp.pixelColor(m.bmp.width() * 3 / 4, m.bmp.height() / 2), QColor(Qt::white));
    }
    // The printed page: the left quarter of the picture's box is red where a picture prints, white elsewhere.
    const TReportPreparedPage* page = nullptr;
    for (const TReportPreparedPage& p : pages.pages)
      for (const TReportItem* it : p.itemsNamed("meDisplay"))
        if (it->text == QLatin1String(c.name)) page = &p;
    ASSERT_NE(page, nullptr);
    const auto box = page->itemsNamed("BTKPicture");
    ASSERT_EQ(box.size(), 1u);
    const QImage image = RenderReportPageImage(*page, kDpi);
    const QRectF rect = box[0]->rect;
    const QColor seen = image.pixelColor(int((rect.left() + rect.width() / 4) * kDotsPerMm),
                                         int(rect.center().y() * kDotsPerMm));
    EXPECT_EQ(seen.red() > 200 && seen.green() < 80, !c.picture.isEmpty()) << seen.name().toStdString();
    if (r == 0) image.save(QDir::currentPath() + QStringLiteral("/construction_report_component.png"));
  }
}

// Long one-line values (project, owner, author, a construction's name, a window's name, its glazing's name
// and norm) stay inside their objects, smaller or wrapped, and print whole.
TEST(ConstructionReport, LongValuesFitTheirObjectsAndPrintWhole) {
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  sampletest::ProgramLibraries libs;
  auto project = sampletest::openSample(sampletest::kHouse);
  ASSERT_GE(project->WindowsCount(), 1);
  const auto longText = [](const char* what, int words) {
    QStringList parts;
    for (int i = 0; i < words; ++i) parts << QStringLiteral("%1%2").arg(QLatin1String(what)).arg(i);
    return parts.join(u' ');
  };
  project->ProjectAddr.company = longText("Project", 14);
  project->OwnerAddr.company = longText("Owner", 40);
  project->AuthorAddr.company = longText("Author", 20);
  project->Windows(0)->FName = longText("Window", 16);
  // The glazing's name in every language (the report takes the active one).
  ASSERT_NE(project->Windows(0)->FWinGlazing, nullptr);
  QStringList& glazingNames = project->Windows(0)->FWinGlazing->FDisplayList;
  for (QString& name : glazingNames) name = longText("Glazing", 10);
  TMeteo meteo;
  TdmReportModels module;
  module.matModels().setMaterialList(&libs.materials);
  AddHouse(module, libs.materials, *project, meteo);
  module.matModels().GetItem(0).matname = longText("Construction", 12);
  TPreparedReport pages;
  ASSERT_TRUE(module.PrepareMaterialReport(project.get(), MatReportOptionChecks(matrptO_All), pages));
  const QString text = SavePagesAndReadBack(pages, QStringLiteral("construction_report_long"));
  ASSERT_FALSE(text.isEmpty()) << "pdftotext missing or failed: run scripts/install-deps.sh";
  for (const QString& value :
       {project->ProjectAddr.company, project->OwnerAddr.company, project->AuthorAddr.company,
        module.matModels().GetItem(0).matname, project->Windows(0)->FName, glazingNames.value(0)})
    EXPECT_TRUE(text.contains(value)) << value.toStdString();
  int checked = 0;
  for (const TReportPreparedPage& page : pages.pages)
    for (const char* name : {"meProjName2", "va_proj_company", "va_owner_company", "va_auth_company",
                             "meDisplay", "meIdModel", "vaGlzName", "vanorme"})
      for (const TReportItem* it : page.itemsNamed(QString::fromLatin1(name))) {
        ++checked;
        EXPECT_TRUE(reporttest::ReportItemFits(*it)) << name << ": " << it->text.toStdString();
      }
  EXPECT_GE(checked, 8);
  QLocale::setDefault(before);
}

// The report in German and in English: page furniture, headings, month names, the sides of the drawing and
// the texts the records compute come from the dictionary, never the French default nor an untranslated mark;
// the pages are saved as pictures in both languages.
TEST(ConstructionReport, GermanAndEnglishPagesCarryTheDictionaryTexts) {
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  ShellTestFolders folders;
  ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", folders.program + "dico.kbm"));
  TdmTharmel dm;
  dm.setMessageHandler([](const QString&, const QString&) {});
  sampletest::ProgramLibraries libs;
  auto project = sampletest::openSample(sampletest::kHouse);
  TMeteo meteo;
  struct Text {
    const char* fr;
    const char* de;
    const char* en;
  } const texts[] = {
      {"Rapport des constructions", "Konstruktionsbericht", "Constructions report"},
      {"imprimé le:", "gedruckt am:", "printed on:"},
      {"Nom matériel", "Material", "Material name"},
      {"Caractéristiques thermiques dynamiques", "Dynamische thermische Kenngrössen",
       "Dynamic thermal characteristics"},
      {"Dynamique", "Dynamisch", "Dynamic"},
      {"Etude de la condensation dans la masse", "Untersuchung des Kondensats im Bauteil",
       "Interstitial condensation study"},
      {"Facteur de sécurité", "Sicherheitsfaktor", "Safety factor"},
      {"Fév.", "Feb.", "Feb."},
      {"Déc.", "Dez.", "Dec."},
      {"Intérieur", "Innen", "Interior"},
      {"Extérieur", "Aussen", "Exterior"},
      {"Légende des constructions", "Legende der Konstruktionen", "Legend of the constructions"},
      {"Liste des modèles de fenêtres", "Liste der Fenstermodelle", "List of window models"},
  };
  // French texts the records compute, absent from both translations.
  const char* const french[] = {"La section", "Premier mois", "Utilisation", "page 1 de"};
  struct Language {
    int id;
    const char* code;
  } const languages[] = {{1, "de"}, {2, "en"}};
  for (const Language& l : languages) {
    SCOPED_TRACE(l.code);
    dm.dico()->SetActiveLang(l.id);
    TdmReportModels module;
    module.matModels().setMaterialList(&libs.materials);
    AddHouse(module, libs.materials, *project, meteo);
    TReportChecks checks = MatReportOptionChecks(matrptO_All);
    checks.include(RepModOri);
    TPreparedReport pages;
    ASSERT_TRUE(module.PrepareMaterialReport(project.get(), checks, pages));
    const QString text = SavePagesAndReadBack(pages, QStringLiteral("construction_report_") + l.code);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext missing or failed: run scripts/install-deps.sh";
    for (const Text& t : texts) {
      const QString expected = QString::fromUtf8(l.id == 1 ? t.de : t.en);
      EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
      EXPECT_FALSE(text.contains(QString::fromUtf8(t.fr))) << t.fr;
    }
    for (const char* f : french) EXPECT_FALSE(text.contains(QString::fromUtf8(f))) << f;
    for (const QString& mark : {QStringLiteral("[%1]"), QStringLiteral("\"%1\"")})
      EXPECT_FALSE(text.contains(mark.arg(QLatin1String(l.code))))
          << text.mid(text.indexOf(mark.arg(QLatin1String(l.code))) - 80, 100).toStdString();
  }
  QLocale::setDefault(before);
}

}  // namespace

// The summary of each construction the element page shows: a page 250 mm wide per record, as tall as its
// content, with each section and its layers' thickness, declared conductivity and density as the records
// hold them; to PDF and back through pdftotext, the first page saved as a picture.
TEST(MaterialsLegend, OnePagePerConstructionWithItsSectionsAndLayers) {
  sampletest::ProgramLibraries libs;
  auto project = sampletest::openSample(sampletest::kHouse);
  // The module writes its numbers in the default locale's marks: here the C locale's.
  struct TDefaultLocale {
    QLocale before;
    TDefaultLocale() { QLocale::setDefault(QLocale::c()); }
    ~TDefaultLocale() { QLocale::setDefault(before); }
  } cLocale;
  TdmReportModels module;
  module.matModels().setMaterialList(&libs.materials);
  TPreparedReport pages;
  EXPECT_FALSE(module.PrepareMaterialsLegend(pages));  // no record, no page
  EXPECT_TRUE(pages.isEmpty());
  QStringList missing;
  AddProjectToReportModels(module, *project, missing);
  ASSERT_TRUE(missing.isEmpty());
  const TMatModels& mm = module.matModels();
  ASSERT_GE(mm.RecordCount(), 3);
  ASSERT_TRUE(module.PrepareMaterialsLegend(pages));
  ASSERT_EQ(pages.pageCount(), mm.RecordCount());
  RenderReportPageImage(pages.pages[0], 90).save(QDir::currentPath() + "/materials_legend_1.png");

  const auto c = [](double v, int decimals) { return QLocale::c().toString(v, 'f', decimals); };
  bool multiSection = false;
  for (int r = 0; r < mm.RecordCount(); ++r) {
    const TMatModel& m = mm.GetItem(r);
    SCOPED_TRACE(m.matname.toStdString());
    const TReportPreparedPage& page = pages.pages[size_t(r)];
    EXPECT_DOUBLE_EQ(page.size.width(), 250);
    EXPECT_LT(page.size.height(), 297);  // as tall as the content of one construction
    const QStringList texts = page.texts();
    EXPECT_TRUE(texts.contains(m.matname));
    multiSection = multiSection || m.sections.size() > 1;
    int layers = 0;
    for (const TMatModelSection& s : m.sections) {
      EXPECT_TRUE(texts.contains(s.SectionName)) << s.SectionName.toStdString();
      for (const TMatModelLayer& l : s.layers) {
        ++layers;
        EXPECT_TRUE(texts.filter(l.CompanyMatName).size() > 0) << l.CompanyMatName.toStdString();
        // Thickness in cm to 0.1, the declared conductivity as the report rounds it, density to 1 kg/m3.
        for (const QString& v : {c(l.Thickness, 1), RoundedFloatToStr(3, l.lambda0), c(l.Rho, 0)})
          EXPECT_TRUE(texts.contains(v)) << v.toStdString();
      }
    }
    EXPECT_EQ(int(page.itemsNamed("imMat").size()), layers);
    // The construction report's own parts are not in the summary.
    EXPECT_TRUE(page.itemsNamed("DisplayPicture").empty());
    EXPECT_FALSE(texts.join(' ').contains("U = "));
  }

  QTemporaryDir dir;
  const QString pdf = dir.filePath("legend.pdf");
  QString error;
  ASSERT_TRUE(ExportReportToPdf(pages, pdf, error)) << error.toStdString();
  const QString text = pdfText(pdf);
  ASSERT_FALSE(text.isEmpty()) << "pdftotext missing or failed: run scripts/install-deps.sh";
  for (const char* expected : {"Nom matériel", "Epaiss. [cm]", "λ [W/mK]", "ρ [kg/m³]", "Rsi"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  for (int r = 0; r < mm.RecordCount(); ++r) {
    EXPECT_TRUE(text.contains(mm.GetItem(r).matname));
    for (const TMatModelSection& s : mm.GetItem(r).sections)
      for (const TMatModelLayer& l : s.layers)
        EXPECT_TRUE(text.contains(l.MatName)) << l.MatName.toStdString();
  }
}

// The LCA part of a construction's pages under both work types: the renovated column (title and check boxes)
// only in a renovation, a lifespan given for the material in bold blue, the reuse factor of a reused layer,
// the header's two groups; the signs of the dynamic table and of the condensation verdicts.
TEST(ConstructionReport, LCAPartRenovationColumnLifespansAndSigns) {
  HouseReport house;
  TdmReportModels& module = house.module;
  TMatModels& mm = module.matModels();
  TMatModel* wall = FirstConstruction(mm);
  ASSERT_NE(wall, nullptr);
  // A section whose dynamic values could not be computed.
  wall->sections[0].UDyn = 0;
  int incompleteSections = 0;
  for (int r = 0; r < mm.RecordCount(); ++r)
    for (const TMatModelSection& s : mm.GetItem(r).sections) incompleteSections += s.UDyn <= 0 ? 1 : 0;
  const int sectionCount = int(wall->sections.size());

  // The element document: per section a layer with its own lifespan, renovated, and a default one.
  const auto elementDocument = [sectionCount](const char* workType) {
    QString xml = QStringLiteral(
                      "<LCAreportElement worktype=\"%1\" norm=\"SIA 2032\" bls=\"60\" typ=\"Mur ext\" "
                      "against=\"Air ext\"><sections>")
                      .arg(QLatin1String(workType));
    for (int s = 0; s < sectionCount; ++s)
      xml += QStringLiteral(
          "<section><materials>"
          "<material nameGui=\"Own lifespan\" nameKBOB=\"Brick KBOB\" thickness=\"10\" density=\"1100\" "
          "lifespan=\"41\" mLS=\"2\" renovated=\"1\" mass=\"0\" reused=\"0\"/>"
          "<material nameGui=\"Default lifespan\" nameKBOB=\"Wool KBOB\" thickness=\"16\" density=\"30\" "
          "lifespan=\"31\" mLS=\"0\" renovated=\"0\" mass=\"0\" reused=\"1\"/>"
          "</materials></section>");
    return xml + QStringLiteral("</sections></LCAreportElement>");
  };
  const auto all = AllNamed;
  struct Case {
    const char* workType;
    bool renovation;
  };
  house.project->LCACalcOpts().reuseFactor = 0.5;
  for (const Case& c : {Case{"1", true}, Case{"0", false}}) {
    SCOPED_TRACE(c.workType);
    wall->LCAxml = elementDocument(c.workType);
    auto doc = std::make_shared<pugi::xml_document>();
    const QByteArray bytes = wall->LCAxml.toUtf8();
    ASSERT_TRUE(doc->load_buffer(bytes.constData(), size_t(bytes.size())));
    wall->lcaDoc = std::move(doc);

    TPreparedReport pages;
    ASSERT_TRUE(module.PrepareMaterialReport(house.project.get(), MatReportOptionChecks(matrptO_All), pages));
    const QString text = SavePagesAndReadBack(
        pages, QStringLiteral("construction_report_lca_") + (c.renovation ? "renovation" : "new"));
    ASSERT_FALSE(text.isEmpty()) << "pdftotext missing or failed: run scripts/install-deps.sh";
    for (const char* expected : {"Options de calcul", "Propriétés", "Durée de vie: 60", "Contre: Air ext",
                                 "Own lifespan", "Brick KBOB"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The element's totals: each on its indicator's line, under the title of the reference data's column.
    const auto kbobTitles = all(pages, "meLCAKbob__RptKbobData");
    ASSERT_FALSE(kbobTitles.empty());
    for (int k = 1; k <= 4; ++k) {
      const auto lines = all(pages, QStringLiteral("meLCAIndicator%1").arg(k).toLatin1().constData());
      const auto values = all(pages, QStringLiteral("meLCATotal%1").arg(k).toLatin1().constData());
      ASSERT_EQ(lines.size(), kbobTitles.size()) << k;
      ASSERT_EQ(values.size(), kbobTitles.size()) << k;
      for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_DOUBLE_EQ(values[i]->rect.top(), lines[i]->rect.top()) << k;
        EXPECT_GT(values[i]->rect.top(), kbobTitles[i]->rect.top()) << k;
        EXPECT_DOUBLE_EQ(values[i]->rect.right(), kbobTitles[i]->rect.right()) << k;
        EXPECT_LE(lines[i]->rect.right(), values[i]->rect.left()) << k;
      }
    }
    // The reused layer carries the project's reuse factor with the footnote's mark; the footnote prints.
    EXPECT_EQ(int(all(pages, "meLCAReuse").size()), sectionCount);
    for (const TReportItem* mark : all(pages, "meLCAReuse")) EXPECT_EQ(mark->text, QStringLiteral("50% *"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("50% * ")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("* Facteur appliqué pour des matériaux issus du réemploi")));

    const auto boxes = all(pages, "ckLCARenovated");
    EXPECT_EQ(int(all(pages, "meLCAColRenov__RptRenovated").size()), c.renovation ? sectionCount : 0);
    ASSERT_EQ(int(boxes.size()), c.renovation ? 2 * sectionCount : 0);
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->checked, i % 2 == 0) << i;

    int own = 0, standard = 0;
    for (const TReportItem* life : all(pages, "meLCALife")) {
      const bool mine = life->text == QLatin1String("41");
      EXPECT_EQ(life->font.bold(), mine) << life->text.toStdString();
      EXPECT_EQ(life->color, mine ? QColor(0x00, 0x00, 0xCC) : QColor(Qt::black)) << life->text.toStdString();
      ++(mine ? own : standard);
    }
    EXPECT_EQ(own, sectionCount);
    EXPECT_EQ(standard, sectionCount);

    EXPECT_EQ(int(all(pages, "imDynWarning").size()), incompleteSections);
    EXPECT_EQ(int(all(pages, "meDynIncomplete__RptIncompleteData").size()), incompleteSections);
    EXPECT_GE(incompleteSections, 1);
    // One sign per condensation verdict: the warning beside a section that condenses.
    const auto verdicts = all(pages, "meGlaserResult");
    int condensing = 0;
    for (const TReportItem* v : verdicts) condensing += v->text.contains("exempt") ? 0 : 1;
    ASSERT_FALSE(verdicts.empty());
    EXPECT_EQ(int(all(pages, "imGlaserWarning").size()), condensing);
    EXPECT_EQ(int(all(pages, "imGlaserOK").size()), int(verdicts.size()) - condensing);
  }
}

// An LCA table too long for its page: the page it runs onto starts with the table's column titles; the
// element's summary above the table ("Ecobilan", options, properties, totals) is printed once.
TEST(ConstructionReport, LongLCATableRepeatsItsColumnTitlesNotTheSummary) {
  HouseReport house;
  TdmReportModels& module = house.module;
  TMatModel* wall = FirstConstruction(module.matModels());
  ASSERT_NE(wall, nullptr);
  const int sectionCount = int(wall->sections.size());
  // The wall's pages with `layers` layers in its first section.
  const auto prepare = [&](int layers, TPreparedReport& pages) {
    QString xml = QStringLiteral(
        "<LCAreportElement worktype=\"0\" norm=\"SIA 2032\" bls=\"60\" typ=\"Mur ext\" "
        "against=\"Air ext\"><sections>");
    for (int s = 0; s < sectionCount; ++s) {
      xml += QStringLiteral("<section><materials>");
      for (int m = 0; m < (s == 0 ? layers : 1); ++m)
        xml += QStringLiteral(
                   "<material nameGui=\"Layer %1\" nameKBOB=\"Brick KBOB\" thickness=\"1\" density=\"1100\" "
                   "lifespan=\"40\" mLS=\"0\" renovated=\"0\" mass=\"0\" reused=\"0\"/>")
                   .arg(m + 1);
      xml += QStringLiteral("</materials></section>");
    }
    wall->LCAxml = xml + QStringLiteral("</sections></LCAreportElement>");
    auto doc = std::make_shared<pugi::xml_document>();
    const QByteArray bytes = wall->LCAxml.toUtf8();
    ASSERT_TRUE(doc->load_buffer(bytes.constData(), size_t(bytes.size())));
    wall->lcaDoc = std::move(doc);
    ASSERT_TRUE(module.PrepareMaterialReport(house.project.get(), MatReportOptionChecks(matrptO_All), pages));
  };
  TPreparedReport shortTable, longTable;
  prepare(1, shortTable);
  prepare(60, longTable);
  // The summary as often as with a table that fits its page.
  for (const char* summary : {"meLCAKbob__RptKbobData", "meLCATitle__RptLCATitle"})
    EXPECT_EQ(AllNamed(longTable, summary).size(), AllNamed(shortTable, summary).size()) << summary;
  int pagesWithLayers = 0;
  for (const TReportPreparedPage& page : longTable.pages) {
    const auto layers = page.itemsNamed("meLCAName");
    if (layers.empty()) continue;
    ++pagesWithLayers;
    const auto titles = page.itemsNamed("meLCAColGui__RptMaterialGui");
    ASSERT_FALSE(titles.empty()) << "a page of layers without the column titles";
    EXPECT_LT(titles.front()->rect.top(), layers.front()->rect.top());
  }
  EXPECT_GT(pagesWithLayers, AllNamed(longTable, "meLCATitle__RptLCATitle").size());
}

// The dynamic table follows its two options: the moduli with their titles, units, the static U, the decrement
// factor, the heat capacities and their footnote with the dynamic U; the time shifts with theirs; every line
// with a time shift keeps its captions while either option is on, and the lines shown close up. A minimum
// temperature factor that does not apply keeps its name and "N/A" prints once. The curves of the Glaser
// diagram and the material columns of the LCA sections have their titles.
TEST(ConstructionReport, DynamicTableTemperatureFactorAndTitlesFollowTheOptions) {
  HouseReport house;
  TdmReportModels& module = house.module;
  TMatModels& mm = module.matModels();
  TMatModel* wall = FirstConstruction(mm);
  ASSERT_NE(wall, nullptr);
  wall->sections[0].frsiminConde = wall->sections[0].frsiminMoist = 2 * FRsiNotApplicable;
  // The wall's element document, so that its LCA sections print.
  QString xml = QStringLiteral("<LCAreportElement worktype=\"0\" norm=\"SIA 2032\" bls=\"60\"><sections>");
  for (size_t s = 0; s < wall->sections.size(); ++s)
    xml += QStringLiteral(
        "<section><materials><material nameGui=\"Brick\" nameKBOB=\"Brick KBOB\" thickness=\"10\" "
        "density=\"1100\" lifespan=\"60\" mLS=\"0\" renovated=\"0\" mass=\"0\" reused=\"0\"/>"
        "</materials></section>");
  wall->LCAxml = xml + QStringLiteral("</sections></LCAreportElement>");
  auto doc = std::make_shared<pugi::xml_document>();
  const QByteArray bytes = wall->LCAxml.toUtf8();
  ASSERT_TRUE(doc->load_buffer(bytes.constData(), size_t(bytes.size())));
  wall->lcaDoc = std::move(doc);
  const auto all = AllNamed;
  // Lines of the table by their place: 2 the dynamic U, 5 Z11, 10 Y11, 13 k1.
  struct Case {
    bool udyn, shift;
    const char* z11Unit;
  } const cases[] = {{true, true, "[-], [h]"}, {false, true, "[h]"}, {true, false, "[-]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("dynamic U %1, time shifts %2").arg(c.udyn).arg(c.shift).toStdString());
    TReportChecks checks = MatReportOptionChecks(matrptO_All);
    if (!c.udyn) checks.exclude(RepModUDyn);
    if (!c.shift) checks.exclude(RepModDeph);
    TPreparedReport pages;
    ASSERT_TRUE(module.PrepareMaterialReport(house.project.get(), checks, pages));
    const int tables = int(all(pages, "meDynTitle__RptDynTitle").size());
    ASSERT_GT(tables, 0);
    const auto count = [&](const char* name) { return int(all(pages, name).size()); };
    EXPECT_EQ(count("meDynModule__RptModule"), c.udyn ? tables : 0);
    EXPECT_EQ(count("meDynPhase__RptPhase"), c.shift ? tables : 0);
    EXPECT_EQ(count("meDynStatic__RptStatic__1"), c.udyn ? tables : 0);
    EXPECT_EQ(count("meDynDecrement__RptDecrementFactor"), c.udyn ? tables : 0);
    EXPECT_EQ(count("meDynKInt__RptSideInternal__1"), c.udyn ? tables : 0);
    EXPECT_EQ(count("meDynFootnote__RptDynFootnote"), c.udyn ? tables : 0);
    for (const char* caption : {"meDynDynamic__RptDynamic__1", "meDynGroupZ__RptDynGroupZ",
                                "meDynYInt__RptSideInternal", "meDyn5_s", "meDyn10_s"})
      EXPECT_EQ(count(caption), tables) << caption;
    EXPECT_EQ(count("meDyn5_v"), c.udyn ? tables : 0);
    EXPECT_EQ(count("meDyn5_p"), c.shift ? tables : 0);
    EXPECT_EQ(count("meShift12"), c.shift ? tables : 0);
    for (const TReportItem* unit : all(pages, "meDyn5_u")) EXPECT_EQ(unit->text, QLatin1String(c.z11Unit));
    // The symbols of one table one under the other, a row apart.
    std::vector<double> tops;
    const TReportPreparedPage* first = nullptr;
    for (const TReportPreparedPage& p : pages.pages)
      if (!first && !p.itemsNamed("meDynTitle__RptDynTitle").empty()) first = &p;
    ASSERT_NE(first, nullptr);
    const double tableTop = first->itemsNamed("meDynTitle__RptDynTitle")[0]->rect.top();
    for (const TReportItem& it : first->items)
      if (it.objectName.startsWith("meDyn") && it.objectName.endsWith("_s") && it.rect.top() > tableTop &&
          it.rect.top() < tableTop + 20 * 4.4)
        tops.push_back(it.rect.top());
    std::sort(tops.begin(), tops.end());
    ASSERT_GE(tops.size(), 7u);
    for (size_t i = 1; i < 7; ++i) EXPECT_GT(tops[i] - tops[i - 1], 4.0) << i;
    // Every caption of the table holds its whole text (a group title runs across the table).
    int captions = 0;
    for (const TReportPreparedPage& p : pages.pages)
      for (const TReportItem& it : p.items)
        if (it.objectName.startsWith("meDyn") && it.objectName.contains("__Rpt")) {
          ++captions;
          EXPECT_TRUE(reporttest::ReportItemFits(it))
              << it.objectName.toStdString() << ": " << it.text.toStdString();
        }
    EXPECT_GT(captions, 0);

    // The temperature factors of the wall's first section: both not applicable, named, "N/A" once.
    const auto frsi = all(pages, "meFrsi");
    ASSERT_FALSE(frsi.empty());
    EXPECT_TRUE(frsi[0]->text.contains("frsi,min,cond / frsi,min,moist = N/A"))
        << frsi[0]->text.toStdString();
    EXPECT_EQ(frsi[0]->text.count("N/A"), 1) << frsi[0]->text.toStdString();

    if (c.udyn && c.shift) {
      const QString text = SavePagesAndReadBack(pages, QStringLiteral("construction_report_dynamic"));
      ASSERT_FALSE(text.isEmpty()) << "pdftotext missing or failed: run scripts/install-deps.sh";
      for (const char* expected :
           {"de transmission thermique", "Matrice de transfert", "Admittances thermiques",
            "Capacité thermique surfacique", "Face interne", "Face externe", "¹ calculé avec Rsi et Rse",
            "Pression de vapeur d'eau [Pa]", "Press. de saturation [Pa]", "Temperature [°C]", "Matériau KBOB",
            "Matériau Vitrel"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    } else if (!c.udyn) {
      const QString text = SavePagesAndReadBack(pages, QStringLiteral("construction_report_shift_only"));
      EXPECT_FALSE(text.contains(QString::fromUtf8("¹ calculé avec Rsi et Rse")));
      EXPECT_TRUE(text.contains(QString::fromUtf8("Déphasage")));
    }
  }
}

// The title page: the customer's logo at the top right, the footer with the program's mark and "Compatible";
// the construction pages carry neither.
TEST(ConstructionReport, TitlePageCustomerLogoAndCompatibleFooter) {
  HouseReport house;
  TdmReportModels& module = house.module;
  const QColor logoColour(0xE0, 0x10, 0xB0);
  QImage logo(200, 100, QImage::Format_RGB32);
  logo.fill(logoColour);
  module.setCustomerLogo(logo);
  TPreparedReport pages;
  ASSERT_TRUE(module.PrepareMaterialReport(house.project.get(), MatReportOptionChecks(matrptO_All), pages));
  const QString text = SavePagesAndReadBack(pages, QStringLiteral("construction_report_title"));
  ASSERT_FALSE(text.isEmpty()) << "pdftotext missing or failed: run scripts/install-deps.sh";
  EXPECT_EQ(text.count(QStringLiteral("Compatible")), 1);

  const TReportPreparedPage& first = pages.pages.front();
  ASSERT_EQ(first.pageName, QStringLiteral("paFirst"));
  ASSERT_EQ(first.itemsNamed("imCustomer1").size(), 1u);
  ASSERT_EQ(first.itemsNamed("imCompatible").size(), 1u);
  // The logo's colour fills the picture's area of the rendered page, in its proportions (2:1).
  constexpr double kDpi = 90, kPxPerMm = kDpi / 25.4;
  const QImage page = RenderReportPageImage(first, kDpi);
  const QRectF area = first.itemsNamed("imCustomer1").front()->rect;
  int coloured = 0, rows = 0;
  for (int y = int(area.top() * kPxPerMm); y < int(area.bottom() * kPxPerMm); ++y) {
    bool any = false;
    for (int x = int(area.left() * kPxPerMm); x < int(area.right() * kPxPerMm); ++x)
      if (QColor(page.pixel(x, y)) == logoColour) ++coloured, any = true;
    rows += any ? 1 : 0;
  }
  const double widthPx = area.width() * kPxPerMm;
  EXPECT_NEAR(coloured, widthPx * widthPx / 2, widthPx * widthPx / 10);
  EXPECT_NEAR(rows, widthPx / 2, 3);
  for (size_t p = 1; p < pages.pages.size(); ++p) {
    EXPECT_TRUE(pages.pages[p].itemsNamed("imCustomer1").empty());
    EXPECT_TRUE(pages.pages[p].itemsNamed("imCompatible").empty());
  }
}

}  // namespace reports_gui_test_construction_report_pdf
