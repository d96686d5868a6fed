// The picture, logo, help and blinking services of the central data module, with the program's report
// windows: a snapshot of a part of a window printed as a picture report, the customer logo imported into the
// program's own folder, the introduction document opened for the interface language, a control that
// blinks. Its report services: the page-header variables every report prints, the composite report that
// keeps or clears the pages before it, a report shown prepared anew, the window-model spreadsheet and the
// resellers sheet, the main window's display options, the help handler and the program logo.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

#include "../../shell/ShellTestFolders.h"
#include "ReportTestSupport.h"
#include "TestPaths.h"
#include "uBitmapReport.h"
#include "uDataModuleReports.h"
#include "uHelpOpener.h"
#include "uLCAReportShow.h"
#include "uMainWindowServices.h"
#include "uOrmaProject.h"
#include "uProgramLogo.h"
#include "uProgramServices.h"
#include "uReportLauncher.h"
#include "uReportServices.h"
#include "uTranslater.h"
#include "udmTharmel.h"
#include "ufmReportPreview.h"

namespace reports_gui_test_dm_picture_services {

namespace {

QImage filled(int w, int h, const QColor& colour) {
  QImage image(w, h, QImage::Format_RGB888);
  image.fill(colour);
  return image;
}

int pixelsOf(const QImage& image, const QColor& colour) {
  int n = 0;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) n += rgb.pixelColor(x, y) == colour;
  return n;
}

const TReportItem* pictureOf(const TPreparedReport& pages) {
  if (pages.pageCount() != 1) return nullptr;
  const auto items = pages.pages[0].itemsNamed(QStringLiteral("DisplayPicture"));
  return items.size() == 1 ? items[0] : nullptr;
}

TEST(BitmapReport, PictureKeepsItsSizeWhenItFitsAndIsResampledWhenWider) {
  TBitmapReport report;
  const int W = report.pictureWidthPixels();
  ASSERT_EQ(W, int((A4WidthMm - 2 * DefaultReportMarginMm) / MillimetresPerInch * 96));
  TBitmapReportTexts texts;
  texts.title = QStringLiteral("Cycle de vie du bâtiment");
  texts.subtitle = QStringLiteral("Mur extérieur [W/m²K]");
  texts.projectName = QStringLiteral("Bureau Exemple SA");
  texts.projectFileName = QStringLiteral("Fichier: maison.orma");
  struct Case {
    QSize bitmap;
    QSize stored;    // pixels of the stored picture
    double widthMm;  // printed width
  };
  const double mmPerPixel = MillimetresPerInch / BitmapReportPixelsPerInch;
  const Case cases[] = {
      {{300, 200}, {300, 200}, 300 * mmPerPixel},
      {{W, 100}, {W, 100}, W * mmPerPixel},
      // H = W × 500 / 1000 in integers; both sides × 1.7, rounded.
      {{1000, 500}, {int(std::nearbyint(W * 1.7)), int(std::nearbyint((W * 500 / 1000) * 1.7))}, 190},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitmap.width());
    const TPreparedReport pages = report.Prepare(filled(c.bitmap.width(), c.bitmap.height(), Qt::red), texts);
    const TReportItem* picture = pictureOf(pages);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image.size(), c.stored);
    EXPECT_NEAR(picture->rect.width(), c.widthMm, 1e-6);
    EXPECT_NEAR(picture->rect.height() / picture->rect.width(), double(c.bitmap.height()) / c.bitmap.width(),
                1e-6);
    EXPECT_NEAR(picture->rect.center().x(), DefaultReportMarginMm + 95, 1e-6);  // centred
    const QStringList shown = pages.pages[0].texts();
    for (const QString& t : {texts.title, texts.subtitle, texts.projectFileName})
      EXPECT_TRUE(shown.contains(t)) << t.toStdString();
    EXPECT_TRUE(shown.join('\n').contains(texts.projectName));
  }
  // A picture taller than the page is scaled down to the room left on it.
  const TPreparedReport tall = report.Prepare(filled(400, 4000, Qt::blue), texts);
  const TReportItem* picture = pictureOf(tall);
  ASSERT_NE(picture, nullptr);
  EXPECT_LE(picture->rect.bottom(), A4HeightMm - DefaultReportMarginMm + 1e-6);
  EXPECT_NEAR(picture->rect.height() / picture->rect.width(), 10.0, 1e-6);
}

// A wide picture is resampled with a windowed-sinc kernel: flat areas keep their colour exactly, and a step
// between two greys rings next to the edge (values beyond both greys), which no averaging filter gives; the
// resampled size is that of the report's rule. The report takes the title as its name.
TEST(BitmapReport, WidePicturesAreResampledWithAWindowedSincKernel) {
  const QColor dark(64, 64, 64), light(192, 192, 192);
  QImage step(400, 40, QImage::Format_RGB32);
  for (int x = 0; x < step.width(); ++x)
    for (int y = 0; y < step.height(); ++y) step.setPixelColor(x, y, x < 200 ? dark : light);
  for (const QSize size : {QSize(680, 68), QSize(150, 15)}) {  // finer and coarser than the source
    SCOPED_TRACE(size.width());
    const QImage out = ResampleWindowedSinc(step, size.width(), size.height());
    ASSERT_EQ(out.size(), size);
    const int y = size.height() / 2;
    EXPECT_EQ(out.pixelColor(0, y), dark);
    EXPECT_EQ(out.pixelColor(size.width() - 1, y), light);
    int lowest = 255, highest = 0;
    for (int x = 0; x < size.width(); ++x) {
      lowest = std::min(lowest, out.pixelColor(x, y).red());
      highest = std::max(highest, out.pixelColor(x, y).red());
    }
    EXPECT_LT(lowest, dark.red());
    EXPECT_GT(highest, light.red());
  }
  const QImage flat = ResampleWindowedSinc(filled(900, 300, QColor(10, 120, 230)), 1156, 385);
  for (const QPoint p : {QPoint(0, 0), QPoint(577, 190), QPoint(1155, 384)})
    EXPECT_EQ(flat.pixelColor(p), QColor(10, 120, 230));

  TBitmapReport report;
  TBitmapReportTexts texts;
  texts.title = QStringLiteral("Cycle de vie du bâtiment");
  report.Prepare(filled(100, 100, Qt::red), texts);
  EXPECT_EQ(report.report().name, texts.title);
}

class PictureServices : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", folders.program + "dico.kbm"));
    dm = std::make_unique<TdmTharmel>();
    dm->setMessageHandler([this](const QString&, const QString& text) { messages << text; });
    dm->setReportLauncher(&launcher);
    SetReportPreviewHook([this](const TPreparedReport& pages, QWidget*) { shown.push_back(pages); });
    udmTharmel::SetUrlOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
  }
  void TearDown() override {
    udmTharmel::SetUrlOpener({});
    SetReportPreviewHook({});
    dm.reset();
  }

  ShellTestFolders folders;
  std::unique_ptr<TdmTharmel> dm;
  TProgramReportLauncher launcher;
  std::vector<TPreparedReport> shown;
  QStringList messages;
  QList<QUrl> opened;
};

// A panel with a red chart, a blue options box hidden while the snapshot is taken, on the standard button
// face: the printed picture shows the chart on white, without the options, and the options show again.
TEST_F(PictureServices, SnapshotOfAPanelIsPrintedWithoutItsHiddenControlsOnWhite) {
  QWidget panel;
  panel.setAutoFillBackground(true);
  QPalette face = panel.palette();
  face.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  panel.setPalette(face);
  auto* layout = new QVBoxLayout(&panel);
  auto* chart = new QLabel(&panel);
  chart->setPixmap(QPixmap::fromImage(filled(120, 60, Qt::red)));
  auto* options = new QLabel(&panel);
  options->setPixmap(QPixmap::fromImage(filled(120, 40, Qt::blue)));
  layout->addWidget(chart);
  layout->addWidget(options);
  panel.resize(200, 160);
  panel.show();
  QApplication::processEvents();

  QString error;
  // Nothing without a control, and nothing to print without a project.
  EXPECT_FALSE(dm->PrintBmpCtrl(nullptr, "t", "s", nullptr, nullptr, nullptr, error));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_FALSE(dm->PrintBmpCtrl(&panel, "t", "s", options, nullptr, nullptr, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(shown.empty());

  ASSERT_NE(dm->NewProject({}), nullptr);
  dm->project()->ProjectAddr.company = QStringLiteral("Atelier Exemple");
  ASSERT_TRUE(
      dm->PrintBmpCtrl(&panel, QStringLiteral("Cycle de vie"), QString(), options, nullptr, options, error))
      << error.toStdString();
  EXPECT_TRUE(options->isVisible());
  ASSERT_EQ(shown.size(), 1u);
  const TReportItem* picture = pictureOf(shown[0]);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->image.size(), QSize(200, 160));
  EXPECT_GT(pixelsOf(picture->image, Qt::red), 120 * 60 / 2);
  EXPECT_EQ(pixelsOf(picture->image, Qt::blue), 0);
  EXPECT_EQ(pixelsOf(picture->image, QColor(0xF0, 0xF0, 0xF0)), 0);
  EXPECT_GT(pixelsOf(picture->image, Qt::white), 200 * 160 / 4);
  EXPECT_TRUE(shown[0].pages[0].texts().contains(QStringLiteral("Cycle de vie")));
  EXPECT_TRUE(shown[0].pages[0].texts().join('\n').contains(QStringLiteral("Atelier Exemple")));
  // Without report windows nothing is printed, and the reason is given.
  dm->setReportLauncher(nullptr);
  EXPECT_FALSE(dm->ShowBitmapReport(filled(10, 10, Qt::red), "t", "s", nullptr, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(shown.size(), 1u);
}

// The imported logo is checked, then copied as a BMP file to the customer-logo path; the picked file is not
// used afterwards. A refused file leaves the previous logo.
TEST_F(PictureServices, CustomerLogoIsCheckedAndCopiedIntoTheProgramsOwnFolder) {
  QTemporaryDir picked;
  const QString good = picked.filePath("logo.png");
  ASSERT_TRUE(filled(64, 32, Qt::darkGreen).save(good, "PNG"));
  const QString jpeg = picked.filePath("photo.jpeg.bmp");  // the content decides, not the name
  ASSERT_TRUE(filled(40, 20, Qt::darkBlue).save(jpeg, "JPEG"));
  const QString wide = picked.filePath("wide.png");
  ASSERT_TRUE(filled(udmTharmel::kMaxCustomerLogoSide + 1, 8, Qt::red).save(wide, "PNG"));
  const QString text = picked.filePath("notes.png");
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture\n");
  }
  const QString svg = picked.filePath("drawing.svg");
  {
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>");
  }
  const QString target = udmTharmel::GetCustomerBmpPath();
  ASSERT_FALSE(target.isEmpty());
  ASSERT_TRUE(target.startsWith(folders.userFolder())) << target.toStdString();

  struct Case {
    QString file;
    bool accepted;
    QSize size;  // of the stored logo afterwards
  };
  const Case cases[] = {
      {good, true, {64, 32}},
      {text, false, {64, 32}},
      {wide, false, {64, 32}},
      {svg, false, {64, 32}},
      {picked.filePath("missing.png"), false, {64, 32}},
      {jpeg, true, {40, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    QString error;
    EXPECT_EQ(dm->ImportCustBMP(c.file, error), c.accepted);
    EXPECT_EQ(error.isEmpty(), c.accepted) << error.toStdString();
    EXPECT_EQ(QImageReader::imageFormat(target), "bmp");
    EXPECT_EQ(QImage(target).size(), c.size);
    EXPECT_EQ(udmTharmel::LoadCustomerBMP().size(), c.size);
  }
  EXPECT_EQ(dm->customerLogo().size(), QSize(40, 20));
  QFile::remove(jpeg);
  EXPECT_EQ(udmTharmel::LoadCustomerBMP().size(), QSize(40, 20));
  // Without an imported logo the program folder's own one serves.
  QFile::remove(target);
  ASSERT_TRUE(filled(5, 5, Qt::gray).save(folders.program + udmTharmel::kFallbackCustomerLogo, "BMP"));
  EXPECT_EQ(udmTharmel::LoadCustomerBMP().size(), QSize(5, 5));
}

// The introduction (the user guide's first chapter) and the help file are opened from the program folder for
// the interface language; a missing one is reported to the user with its file.
TEST_F(PictureServices, IntroductionAndHelpOpenTheirDocumentOfTheProgramFolder) {
  const char* const expected[] = {"help/fr/index.html", "help/de/index.html", "help/en/index.html",
                                  "help/it/index.html"};
  for (const char* file : expected) ShellTestFolders::write(folders.program + file, "<html></html>");
  const QString program = QFileInfo(folders.program).canonicalFilePath() + '/';
  for (int lang = 0; lang < 4; ++lang) {
    SCOPED_TRACE(lang);
    dm->dico()->SetActiveLang(lang);
    opened.clear();
    EXPECT_TRUE(dm->OpenIntroOrma());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(program + expected[lang]));
  }
  EXPECT_EQ(TdmTharmel::IntroDocument(7), "help/fr/index.html");
  EXPECT_TRUE(messages.isEmpty());
  QFile::remove(folders.program + expected[3]);
  dm->dico()->SetActiveLang(3);
  opened.clear();
  EXPECT_FALSE(dm->OpenIntroOrma());
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("index.html")) << messages[0].toStdString();
  EXPECT_FALSE(messages[0].contains("Flash")) << messages[0].toStdString();

  // The help file of the language, once it is there.
  dm->dico()->SetActiveLang(1);
  messages.clear();
  const QString help = dm->HelpFileName();
  EXPECT_TRUE(help.startsWith(folders.program)) << help.toStdString();
  QFile::remove(help);
  EXPECT_FALSE(dm->doOpenHelpCHM());
  EXPECT_EQ(messages.size(), 1);
  ShellTestFolders::write(help, "help");
  opened.clear();
  EXPECT_TRUE(dm->doOpenHelpCHM());
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QFileInfo(help).canonicalFilePath()));
}

// BlinkControl(control, 3): seven ticks, the light red after ticks 2, 4 and 6, the control's own colour
// after 1, 3, 5 and 7, then the timer stops. A second control takes over and the first gets its colour back.
TEST_F(PictureServices, ControlBlinksTheAskedNumberOfTimesAndEndsOnItsOwnColour) {
  QLineEdit edit, other;
  const QColor own = edit.palette().color(QPalette::Base);
  ASSERT_NE(own, TdmTharmel::kBlinkColour);
  dm->BlinkControl(nullptr, 3);
  EXPECT_TRUE(!dm->blinkTimer() || !dm->blinkTimer()->isActive());
  dm->BlinkControl(&edit, 3);
  ASSERT_NE(dm->blinkTimer(), nullptr);
  EXPECT_TRUE(dm->blinkTimer()->isActive());
  EXPECT_EQ(dm->blinkTimer()->interval(), TdmTharmel::kBlinkIntervalMs);
  QString seen;
  int ticks = 0;
  while (dm->blinkTimer()->isActive() && ticks < 20) {
    dm->tmBlinkControlTimer();
    ++ticks;
    seen += edit.palette().color(QPalette::Base) == TdmTharmel::kBlinkColour ? 'R' : 'w';
  }
  EXPECT_EQ(ticks, 7);
  EXPECT_EQ(seen, "wRwRwRw");
  EXPECT_EQ(edit.palette().color(QPalette::Base), own);

  dm->BlinkControl(&edit, 2);
  dm->tmBlinkControlTimer();
  dm->tmBlinkControlTimer();
  EXPECT_EQ(edit.palette().color(QPalette::Base), TdmTharmel::kBlinkColour);
  dm->BlinkControl(&other, 1);
  EXPECT_EQ(edit.palette().color(QPalette::Base), own);
  // The blinking control goes away: the timer stops at its next tick.
  {
    auto* gone = new QLineEdit;
    dm->BlinkControl(gone, 5);
    delete gone;
  }
  dm->tmBlinkControlTimer();
  EXPECT_FALSE(dm->blinkTimer()->isActive());
}

// A report of the given pages, each showing its caption and "page N / M".
std::unique_ptr<TReport> pagesReport(const QString& name, const QStringList& captions) {
  auto r = std::make_unique<TReport>(name);
  for (const QString& c : captions) {
    TReportPage& pg = r->addPage(c);
    pg.pageHeader(6).addText("mePage", {0, 0, 100, 5}, "[PAGE#] / [TOTALPAGES#]");
    pg.addBand("baBody", 6).addText("meCaption", {0, 0, 100, 5}, c);
  }
  return r;
}

QStringList pageTexts(const TPreparedReport& pages) {
  QStringList out;
  for (const TReportPreparedPage& p : pages.pages) out << p.texts().join(' ');
  return out;
}

TEST_F(PictureServices, PageHeaderVariablesAreValuesInTheLanguageAsked) {
  ASSERT_NE(dm->NewProject({}), nullptr);
  // A file name with an apostrophe and brackets prints as it is.
  const QString file = folders.userConfig + "Maison d'essai [2].orma";
  ASSERT_TRUE(dm->SaveProject(file, {}));
  const QString version = udmTharmel::ApplicationVersion();
  const struct {
    TCommonFastReportVariables vars;
    int lang;
    QStringList expected;  // values of ApplicationNameVersion, ApplicationOwner, projectfilename; "-" unset
  } cases[] = {
      {{vfrAppTitle}, 1, {"Computerprogramm Vitrel v." + version, "-", "-"}},
      {{vfrAppOwner, vfrProjfilename},
       0,
       {"-", QString::fromUtf8("Logiciel appartenant à: Vitrel"), "Fichier: Maison d'essai [2].orma"}},
      {AllCommonReportVariables,
       2,
       {"Software Vitrel v." + version, "Software belongs to: Vitrel", "File: Maison d'essai [2].orma"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    TReport r("frTest");
    r.addPage("Page1").addBand("ba", 6).addText("me", {0, 0, 190, 5}, "[projectfilename]|[ApplicationOwner]");
    AddFastReportVariables(&r, c.vars, c.lang);
    const char* names[] = {"ApplicationNameVersion", "ApplicationOwner", "projectfilename"};
    for (int i = 0; i < 3; ++i) {
      const QVariant v = r.variable(names[i]);
      EXPECT_EQ(v.isValid() ? v.toString() : QString("-"), c.expected[i]) << names[i];
    }
    EXPECT_EQ(r.variable("GlobalJustification").isValid(), c.vars.contains(vfrGlobalJust));
    if (c.vars.contains(vfrProjfilename) && c.vars.contains(vfrAppOwner)) {
      EXPECT_EQ(r.prepare().pages.at(0).texts().join(""), c.expected[2] + "|" + c.expected[1]);
    }
  }
  AddFastReportVariables(nullptr, AllCommonReportVariables);  // nothing without a report
}

TEST_F(PictureServices, CompositeKeepsOrClearsTheEarlierPages) {
  auto a = pagesReport("frA", {"A1"});
  auto b = pagesReport("frB", {"B1", "B2"});
  TPreparedReport composite;
  const struct {
    TReport* report;
    bool clear;
    QStringList pages;
  } steps[] = {
      {a.get(), false, {"1 / 1 A1"}},
      {b.get(), false, {"1 / 1 A1", "1 / 2 B1", "2 / 2 B2"}},  // each report keeps its own page numbers
      {a.get(), true, {"1 / 1 A1"}},
      {b.get(), true, {"1 / 2 B1", "2 / 2 B2"}},
  };
  for (const auto& s : steps) {
    AddToCompositeReport(composite, *s.report, s.clear);
    EXPECT_EQ(pageTexts(composite), s.pages);
  }
}

// The picture report in the preview is laid out again by the page setup: on landscape paper a tall picture
// shrinks to the lower page, keeps its shape and stays on one page.
TEST_F(PictureServices, PictureReportIsLaidOutAgainByThePageSetup) {
  ASSERT_NE(dm->NewProject({}), nullptr);
  SetReportPreviewHook({});
  TReportPageSetup landscape;
  landscape.paperSize = QSizeF(A4HeightMm, A4WidthMm);
  TPreparedReport before, after;
  bool setupEnabled = false;
  reporttest::OnPreview([&](TfmReportPreview& preview) {
    setupEnabled = preview.findChild<QAction*>("acPageSetup")->isEnabled();
    before = preview.report();
    QString error;
    EXPECT_TRUE(preview.applyPageSetup(landscape, error)) << error.toStdString();
    after = preview.report();
  });
  QString error;
  ASSERT_TRUE(dm->ShowBitmapReport(filled(300, 900, Qt::blue), "Tall", "s", nullptr, error))
      << error.toStdString();
  EXPECT_TRUE(setupEnabled);
  const TReportItem* portrait = pictureOf(before);
  const TReportItem* picture = pictureOf(after);
  ASSERT_NE(portrait, nullptr);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(after.pages[0].size, landscape.paperSize);
  EXPECT_LE(picture->rect.bottom(), A4WidthMm - DefaultReportMarginMm + 1e-6);
  EXPECT_LT(picture->rect.height(), portrait->rect.height());
  EXPECT_NEAR(picture->rect.height() / picture->rect.width(), 3.0, 1e-6);
  EXPECT_TRUE(after.pages[0].texts().contains(QStringLiteral("Tall")));
}

// The preview's file commands start in the folder the program's file dialogs used last (the main window
// keeps it), and the folder of a file chosen there becomes that folder; a cancelled choice changes nothing.
TEST_F(PictureServices, PreviewFileDialogsStartInTheFolderUsedLast) {
  struct Window : TMainWindowServices {
    QString folder;
    void SetDefaultProjectFolder(const QString& f) override {
      if (!f.isEmpty()) folder = f;
    }
    QString defaultProjectFolder() const override { return folder; }
  } window;
  QTemporaryDir root;
  const QString projects = root.filePath("projects"), exports = root.filePath("exports"),
                kept = root.filePath("kept");
  for (const QString& f : {projects, exports, kept}) ASSERT_TRUE(QDir().mkpath(f));
  window.folder = projects;
  dm->setMainWindow(&window);
  TBitmapReport report;
  TfmReportPreview preview;
  preview.setReport(report.Prepare(filled(40, 40, Qt::red), TBitmapReportTexts{}));
  QStringList started;
  QString answer;
  preview.setFileChooser([&](bool, const QString&, const QString&, const QString& folder) {
    started << folder;
    return answer;
  });
  QStringList problems;
  preview.setMessageSink([&](const QString& text) { problems << text; });
  const struct {
    const char* action;
    QString answer;  // empty: cancelled
    QString startedIn;
    QString folderAfter;
  } steps[] = {{"acExportPdf", exports + "/picture.pdf", projects, exports},
               {"acExportText", QString(), exports, exports},
               {"acSaveReport", kept + "/picture.vrep", exports, kept},
               {"acOpenReport", kept + "/picture.vrep", kept, kept},
               {"acExportHtml", root.filePath("missing/picture.html"), kept, kept}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.action);
    answer = step.answer;
    started.clear();
    preview.findChild<QAction*>(step.action)->trigger();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0], step.startedIn);
    EXPECT_EQ(window.folder, step.folderAfter);
  }
  EXPECT_EQ(problems.size(), 1) << "only the file in a missing folder fails";
  dm->setMainWindow(nullptr);
}

TEST_F(PictureServices, ShowReportPreparesTheReportAnew) {
  TReport r("frShown");
  r.addPage("Page1").addBand("ba", 6).addText("me", {0, 0, 100, 5}, "[value]");
  r.setVariable("value", "first");
  ShowReport(r, nullptr);
  r.setVariable("value", "second");
  ShowReport(r, nullptr);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(pageTexts(shown[0]), QStringList{"first"});
  EXPECT_EQ(pageTexts(shown[1]), QStringList{"second"});
}

TEST_F(PictureServices, WindowModelsAndResellersSayWhyNothingWasDone) {
  QString error;
  QTemporaryDir dir;
  const QString sheet = dir.filePath("windows.xlsx");
  EXPECT_FALSE(ExportForWinDB(*dm, sheet, error));  // no project
  EXPECT_FALSE(error.isEmpty());
  ASSERT_NE(dm->NewProject({}), nullptr);
  ASSERT_TRUE(ExportForWinDB(*dm, sheet, error)) << error.toStdString();
  QFile f(sheet);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.read(2), "PK");  // a workbook
  // Into a folder that does not exist: the reason, no file.
  EXPECT_FALSE(ExportForWinDB(*dm, dir.filePath("missing/windows.xlsx"), error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(ShowWinDBResellers(*dm, "{00000000-0000-0000-0000-00000000ABCD}", nullptr, error));
  EXPECT_TRUE(error.contains("ABCD")) << error.toStdString();
}

// A main window with the millimetre check item.
class OptionWindow : public QWidget, public TMainWindowServices {
 public:
  OptionWindow() {
    mm = new QAction(this);
    mm->setObjectName(udmTharmel::kThicknessMMAction);
    mm->setCheckable(true);
  }
  QAction* mm;
};

TEST_F(PictureServices, MainWindowOptionsHelpHandlerAndLogo) {
  using udmTharmel::optThicknessMM;
  EXPECT_FALSE(udmTharmel::GetMainFrmOptions(*dm).contains(optThicknessMM));  // no main window
  OptionWindow window;
  dm->setMainWindow(&window);
  EXPECT_FALSE(udmTharmel::GetMainFrmOptions(*dm).contains(optThicknessMM));
  window.mm->setChecked(true);
  EXPECT_TRUE(udmTharmel::GetMainFrmOptions(*dm).contains(optThicknessMM));
  dm->setMainWindow(nullptr);

  // The help handler takes the request and opens the chapter asked for (command 1 with the chapter's number)
  // when it is there, else the contents; any other command opens the contents.
  using udmTharmel::THelpChapter;
  bool callHelp = true;
  EXPECT_FALSE(udmTharmel::doCallHelp(*dm, udmTharmel::kHelpContext, 0, callHelp));
  EXPECT_FALSE(callHelp);
  const QString contents = dm->HelpFileName();
  ShellTestFolders::write(contents, "<html></html>");
  const QString elements = QFileInfo(contents).dir().filePath("elements.html");
  struct Case {
    int command;
    qintptr data;
    bool elementsThere;
    QString file;
  };
  const Case cases[] = {
      {udmTharmel::kHelpContext, 0, false, contents},
      {udmTharmel::kHelpContext, qintptr(THelpChapter::elements), false, contents},
      {udmTharmel::kHelpContext, qintptr(THelpChapter::elements), true, elements},
      {udmTharmel::kHelpContext, 42, true, contents},
      {udmTharmel::kHelpContext, -1, true, contents},
      {3, qintptr(THelpChapter::elements), true, contents},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.data << " " << c.elementsThere);
    if (c.elementsThere)
      ShellTestFolders::write(elements, "<html></html>");
    else
      QFile::remove(elements);
    opened.clear();
    callHelp = true;
    EXPECT_TRUE(udmTharmel::doCallHelp(*dm, c.command, c.data, callHelp));
    EXPECT_FALSE(callHelp);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).canonicalFilePath(), QFileInfo(c.file).canonicalFilePath());
  }
  EXPECT_TRUE(contents.endsWith("help/fr/index.html")) << contents.toStdString();

  QImage logo;
  udmTharmel::GetLogo(logo);
  EXPECT_EQ(logo.size(), QSize(udmTharmel::kLogoSize, udmTharmel::kLogoSize));
  EXPECT_EQ(logo.pixelColor(0, 0), QColor(Qt::white));  // outside the rounded corner
  EXPECT_EQ(logo.pixelColor(udmTharmel::kLogoSize / 2, udmTharmel::kLogoSize / 8), kProgramLogoColour);
}

}  // namespace

}  // namespace reports_gui_test_dm_picture_services
