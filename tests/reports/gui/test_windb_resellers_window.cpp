// The resellers window of a sample producer in German and English, with its logo and without one.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "FakeTharmelServices.h"
#include "TestPaths.h"
#include "uMemTableCsv.h"
#include "uTranslater.h"
#include "uWinDB.h"
#include "ufmWinDBRessellers.h"

namespace {

// Loads the dictionary and a sample product database from the program folder, then builds one
// window per language for the same producer and checks its text, close button and logo panel. The
// translation lambda looks up the translator through the services object at each call, so the
// active language is set before a window is built. A last window gets a logo path without a file.
TEST(WinDBResellersWindow, ShowsTheSheetInTheLanguageWithOrWithoutLogo) {
  FakeTharmelServices services;
  TMemTable dico;
  TMemTableCsv::loadFromFile(dico, testsupport::programDir() + "/dico.kbm", csvDicoFormat());
  TTranslater translater(&dico, 0);
  services.translater = &translater;
  const TTranslateProc translate = [&services](const QString& id, const QString& d) {
    return services.Translate(id, d);
  };
  QTemporaryDir logos;
  TWinDBList products(testsupport::programDir() + "/winDB", QString(), logos.path());
  ASSERT_TRUE(products.LoadFromWDBFile(products.MainFolder() + "sample-alpha.wdb", nullptr));
  TWinProducer* alpha = products.GetWinProducer(0);
  // The logo checks below need a real file on disk, so the test stops here if there is none.
  ASSERT_TRUE(QFileInfo::exists(alpha->FimLogo));

  const struct {
    int lang;
    const char *code, *close, *info;
  } languages[] = {{1, "de", "Schliessen", "Beispieldaten, erfunden."},
                   {2, "en", "Close", "Invented sample data."}};
  for (const auto& l : languages) {
    SCOPED_TRACE(l.code);
    translater.SetActiveLang(l.lang);
    TfmWinDBRessellers w(*alpha, l.code, translate);
    const QString text = w.laHTMLGlobal->toPlainText();
    EXPECT_TRUE(text.contains("SAMPLE Alpha Fenster"));
    EXPECT_TRUE(text.contains(QString::fromUtf8(l.info)));
    EXPECT_TRUE(text.contains("SAMPLE Reseller Nord"));
    // The equality works both ways: the English text must contain this link and the German one
    // must not.
    EXPECT_EQ(text.contains("https://example.invalid/alpha.pdf"), QLatin1String(l.code) == "en");
    auto* close = w.findChild<QDialogButtonBox*>("bbButtons")->button(QDialogButtonBox::Close);
    // Qt marks the keyboard shortcut with '&', which is removed to compare the bare word.
    EXPECT_EQ(close->text().remove('&'), QString::fromUtf8(l.close));
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.paTop->isVisible());
    EXPECT_FALSE(w.imProducer->pixmap().isNull());
    w.grab().save(QDir::currentPath() + QStringLiteral("/fmWinDBRessellers-%1.png").arg(l.code));
  }

  alpha->FimLogo = logos.filePath("missing.png");
  // English is still active in the translator; only the code passed is "fr".
  TfmWinDBRessellers w(*alpha, "fr", translate);
  w.show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.paTop->isVisible());
  EXPECT_TRUE(w.laHTMLGlobal->toPlainText().contains("SAMPLE Reseller Nord"));
  // The translator is declared after the services and so destroyed first; this keeps them from
  // holding a dangling pointer.
  services.translater = nullptr;
}

}  // namespace
