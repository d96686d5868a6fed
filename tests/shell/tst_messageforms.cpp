// The message and waiting forms offscreen, in the four interface languages: the big message window's button
// row, its results and its search, the translated message box and the single waiting form.
#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include "QtMessageGuard.h"
#include "ShellTestFolders.h"
#include "Waiting.h"
#include "uMessageDlg.h"
#include "uTranslatedCombo.h"
#include "uTranslater.h"
#include "udmTharmel.h"
#include "ufmAbout.h"
#include "ufmBigMessage.h"
#include "ufmWaitingForm.h"

namespace {

QString programDir() {
  const QByteArray env = qgetenv("VITREL_PROGRAM_DIR");
  return QString::fromLocal8Bit(env) + "/";
}

// Every button shows its whole caption.
void checkNothingCut(const QWidget& form) {
  for (const QAbstractButton* b : form.findChildren<QAbstractButton*>())
    if (b->isVisible()) QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
  for (const QLabel* l : form.findChildren<QLabel*>())
    if (l->isVisible() && !l->wordWrap())
      QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
}

void saveImage(QWidget& form, const QString& name) {
  form.grab().save(QDir::currentPath() + "/" + name + ".png");
}

}  // namespace

class TstMessageForms : public QObject {
  Q_OBJECT

  std::unique_ptr<ShellTestFolders> folders;
  std::unique_ptr<TdmTharmel> dm;

 private slots:
  void init() {
    // A Qt warning fails the test.
    QTest::failOnWarning(FailingQtMessages());
    folders = std::make_unique<ShellTestFolders>();
    QVERIFY(QFile::copy(programDir() + "dico.kbm", folders->program + "dico.kbm"));
    dm = std::make_unique<TdmTharmel>();
  }
  void cleanup() {
    CloseWaitingForm();
    dm.reset();
    folders.reset();
  }

  void bigMessageInEveryLanguage_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("findNext");
    QTest::addColumn<QString>("copy");
    QTest::newRow("fr") << 0 << "Che&rcher..."
                        << "Chercher le suivant"
                        << "&Copier...";
    QTest::newRow("de") << 1 << "&Suchen..."
                        << "Weitersuchen"
                        << "&Kopieren...";
    QTest::newRow("en") << 2 << "&Find..."
                        << "Find next"
                        << "&Copy...";
    QTest::newRow("it") << 3 << "&Cerca..."
                        << "Cerca successivo"
                        << "&Copia...";
  }
  void bigMessageInEveryLanguage() {
    QFETCH(int, lang);
    QFETCH(QString, find);
    QFETCH(QString, findNext);
    QFETCH(QString, copy);
    dm->dico()->SetActiveLang(lang);
    TfmBigMessage form;
    QCOMPARE(form.me__find->text(), find);
    QCOMPARE(form.me__findNext->text(), findNext);
    QCOMPARE(form.me__Copy->text(), copy);
    const QString yes = dm->TranslateNM("rscYes", "&Oui"), no = dm->TranslateNM("rscNo", "&Non");
    form.Prepare("Vitrel", "Une longue liste\nde messages", {yes, "Ok", no}, 0, 2);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, testsupport::kHangGuardMs));
    const QList<QPushButton*>& b = form.buttons();
    QCOMPARE(b.size(), 3);
    // The first button of the list is the rightmost and the default; the others follow to its left.
    QVERIFY(b[0]->x() > b[1]->x() && b[1]->x() > b[2]->x());
    // with the same gap between two of them.
    QCOMPARE(b[0]->x() - (b[1]->x() + b[1]->width()), TfmBigMessage::kButtonGap);
    QCOMPARE(b[1]->x() - (b[2]->x() + b[2]->width()), TfmBigMessage::kButtonGap);
    QVERIFY(b[0]->isDefault() && !b[1]->isDefault());
    QCOMPARE(b[0]->text(), yes);
    // A short caption still gets a button of the minimum width plus its padding.
    QVERIFY(b[1]->width() >= TfmBigMessage::kMinButtonWidth + TfmBigMessage::kButtonPadding);
    checkNothingCut(form);
    // The window cannot be made narrower than its button row.
    form.resize(10, form.height());
    QVERIFY(form.width() >= b[0]->width() + b[1]->width() + b[2]->width());
    QVERIFY(form.meInfo->isReadOnly());
    QCOMPARE(form.meInfo->textCursor().position(), 0);
    saveImage(form, QStringLiteral("fmBigMessage-%1").arg(lang));
  }

  void bigMessageResults() {
    struct Case {
      const char* name;
      std::function<void(TfmBigMessage&)> act;
      int expected;
    };
    const Case cases[] = {
        {"second button", [](TfmBigMessage& f) { QTest::mouseClick(f.buttons()[1], Qt::LeftButton); }, 1},
        {"closed by the title bar", [](TfmBigMessage& f) { f.close(); }, -1},
        {"Escape clicks the cancel button", [](TfmBigMessage& f) { QTest::keyClick(&f, Qt::Key_Escape); }, 1},
        {"Enter clicks the default button",
         [](TfmBigMessage& f) { QTest::keyClick(f.buttons()[0], Qt::Key_Return); }, 0},
    };
    for (const Case& c : cases) {
      TfmBigMessage form;
      QTimer::singleShot(0, &form, [&] { c.act(form); });
      QCOMPARE(form.ShowBigMessage("Vitrel", "Texte", {"Fermer", "Détails"}, 0, 1), c.expected);
      QVERIFY2(!form.isVisible(), c.name);
    }
  }

  void bigMessageSearchAndCopy() {
    TfmBigMessage form;
    form.Prepare("Vitrel", "alpha beta alpha gamma ALPHA", {"Fermer"}, 0, 0);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, testsupport::kHangGuardMs));
    // Find next before any search opens the search with the word under the caret.
    form.me__findNextClick();
    QCOMPARE(form.dlgFind->findText(), QStringLiteral("alpha"));
    QVERIFY(form.dlgFind->isVisible());
    QTest::mouseClick(form.dlgFind->btFind, Qt::LeftButton);
    QCOMPARE(form.meInfo->textCursor().selectionStart(), 0);
    // Each further search goes on after the occurrence found, letter case ignored.
    form.me__findNextClick();
    QCOMPARE(form.meInfo->textCursor().selectionStart(), 11);
    form.me__findNextClick();
    QCOMPARE(form.meInfo->textCursor().selectionStart(), 23);
    form.me__findNextClick();
    QCOMPARE(form.meInfo->textCursor().selectionStart(), 23);  // no further one: the selection stays
    form.me__Copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ALPHA"));

    // With the letter case respected the upper-case one is skipped.
    QTextCursor start = form.meInfo->textCursor();
    start.setPosition(0);
    form.meInfo->setTextCursor(start);
    form.dlgFind->cbMatchCase->setChecked(true);
    QTest::mouseClick(form.dlgFind->btFind, Qt::LeftButton);
    form.me__findNextClick();
    QCOMPARE(form.meInfo->textCursor().selectionStart(), 11);
    form.me__findNextClick();
    QCOMPARE(form.meInfo->textCursor().selectionStart(), 11);
    // The dialog's Find ignores the letter case all the same: after "gamma" it finds "ALPHA".
    QTextCursor gamma = form.meInfo->textCursor();
    gamma.setPosition(17);
    gamma.setPosition(22, QTextCursor::KeepAnchor);
    form.meInfo->setTextCursor(gamma);
    QTest::mouseClick(form.dlgFind->btFind, Qt::LeftButton);
    QCOMPARE(form.meInfo->textCursor().selectionStart(), 23);
    // The search dialog reads in every language.
    for (int lang = 0; lang < 4; ++lang) {
      dm->dico()->SetActiveLang(lang);
      TfdFind find;
      find.show();
      QVERIFY(QTest::qWaitForWindowExposed(&find, testsupport::kHangGuardMs));
      checkNothingCut(find);
      if (lang == 1) QCOMPARE(find.windowTitle(), QStringLiteral("Suchen"));
    }
  }

  void translatedMessageBox_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("text");
    QTest::newRow("fr")
        << 0 << "Avertissement"
        << "&Oui"
        << "Les fichiers .%s sont déjà associés à :\r\n%s\r\nVoulez-vous les associer à ce programme ?";
    QTest::newRow("de")
        << 1 << "Warnung"
        << "&Ja"
        << "Die Dateien .%s sind bereits verknüpft mit:\r\n%s\r\nMöchten Sie sie mit diesem Programm "
           "verknüpfen?";
    QTest::newRow("en")
        << 2 << "Warning"
        << "&Yes"
        << "The .%s files are already associated with:\r\n%s\r\nDo you want to associate them with "
           "this program?";
    QTest::newRow("it") << 3 << "Avviso"
                        << "&Sì"
                        << "I file .%s sono già associati a:\r\n%s\r\nVolete associarli a questo programma?";
  }
  void translatedMessageBox() {
    QFETCH(int, lang);
    QFETCH(QString, title);
    QFETCH(QString, yes);
    QFETCH(QString, text);
    dm->dico()->SetActiveLang(lang);
    std::unique_ptr<QMessageBox> box(CreateMessageDlgEx(
        "FileAlreadyAssociated",
        "Les fichiers .%s sont déjà associés à :\r\n%s\r\nVoulez-vous les associer à ce programme ?",
        TMsgDlgType::mtWarning, QMessageBox::Yes | QMessageBox::No));
    QCOMPARE(box->windowTitle(), title);
    QCOMPARE(box->button(QMessageBox::Yes)->text(), yes);
    QCOMPARE(box->text(), text);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get(), testsupport::kHangGuardMs));
    checkNothingCut(*box);
    QTimer::singleShot(0, box.get(), [&] { box->button(QMessageBox::No)->click(); });
    QCOMPARE(box->exec(), int(QMessageBox::No));
  }

  void enumerationCombo() {
    QComboBox combo;
    const QStringList names{"fmMeteos_caption", "GlazingsTGLZ1", "rscClose"};
    const QStringList french{"Climats", "Vitrage", "&Fermer"};
    HelpUpdateListOfSetCombobox(&combo, names, french, false);
    QCOMPARE(combo.count(), 3);
    combo.setCurrentIndex(1);
    // In German, sorted: the value chosen stays chosen.
    dm->dico()->SetActiveLang(1);
    HelpUpdateListOfSetCombobox(&combo, names, french, true);
    QCOMPARE(combo.itemText(0), dm->TranslateNM("rscClose", ""));
    QCOMPARE(combo.currentData().toInt(), 1);
    QCOMPARE(combo.currentText(), dm->TranslateNM("GlazingsTGLZ1", ""));
    QVERIFY(combo.currentText() != QStringLiteral("Vitrage"));
    // A filter that leaves the chosen value out leaves nothing chosen.
    HelpUpdateListOfSetCombobox(&combo, names, french, false, {0, 2});
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.currentIndex(), -1);
  }

  void questionsOfTheLowerLayersAreMessageBoxes() {
    TTharmelServices* services = dmTharmel();
    // Without windows installed: no box, the answer 0, the question written to the log.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("nécessite une version plus récente")));
    QCOMPARE(services->MessageDlgEx("ProjectFileVersionToHigh", "Continuer ?", TMsgDlgType::mtWarning,
                                    mbYes | mbNo, 0),
             0);
    InstallMessageDlg();
    dm->dico()->SetActiveLang(2);
    QString shown;
    QTimer::singleShot(0, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      shown = box->text();
      box->button(QMessageBox::Yes)->click();
    });
    QCOMPARE(services->MessageDlgEx("FileAlreadyAssociated", "Les fichiers .%s", TMsgDlgType::mtWarning,
                                    mbYes | mbNo, 0),
             int(mbYes));
    QVERIFY2(shown.startsWith("The .%s files"), qPrintable(shown));
  }

  void oneWaitingFormAtATime() {
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner, testsupport::kHangGuardMs));
    showWaitingForm(&owner);
    TfmWaitingForm* first = fmWaitingForm();
    QVERIFY(first != nullptr);
    showWaitingForm(&owner);
    QCOMPARE(fmWaitingForm(), first);
    HideWaitingForm();
    QCOMPARE(fmWaitingForm(), nullptr);
    HideWaitingForm();  // nothing left to close
    QCOMPARE(fmWaitingForm(), nullptr);

    for (int lang = 0; lang < 4; ++lang) {
      dm->dico()->SetActiveLang(lang);
      const QString text = dm->Translate("Loading", "Chargement");
      OpenWaitingForm(&owner, text);
      TfmWaitingForm* form = fmWaitingForm();
      QVERIFY(QTest::qWaitForWindowExposed(form, testsupport::kHangGuardMs));
      QCOMPARE(form->laWaiting->text(), text);
      checkNothingCut(*form);
      const QPoint centre = form->geometry().center(), ownerCentre = owner.geometry().center();
      QVERIFY((centre - ownerCentre).manhattanLength() <= 2);
      CloseWaitingForm();
    }
  }

  // The about box as splash: its minimum time on screen, its progress line, its closing by a click on any
  // window's title bar or any press elsewhere in the program, and one watch however often it is shown.
  void aboutBoxAndSplash() {
    TfmAbout about;
    QCOMPARE(about.watchingTitleBars(), false);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about, testsupport::kHangGuardMs));
    QVERIFY(about.watchingTitleBars());
    QVERIFY(about.laPrgVer->text().startsWith("Prg Ver:"));
    {
      // The program's version text, as the reports give it.
      const QString version = QCoreApplication::applicationVersion();
      QCoreApplication::setApplicationVersion("4.2.0.17");
      about.updateTexts();
      QCOMPARE(about.laPrgVer->text(), QStringLiteral("Prg Ver: 4.2 (build 17)"));
      QCoreApplication::setApplicationVersion(version);
      about.updateTexts();
    }
    // Centred on the screen.
    const QPoint offCentre = about.geometry().center() - about.screen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QString::number(offCentre.manhattanLength())));
    QVERIFY(!about.laLoading->isVisible());
    dm->dico()->SetActiveLang(1);
    about.ShowProgress(dm->Translate("DBsLoaded", "Chargements terminé"));
    QVERIFY(about.laLoading->isVisible());
    QCOMPARE(about.laLoading->text(), QStringLiteral("Laden beendet"));
    about.updateTexts();
    QCOMPARE(about.laWinVersion->text(), QStringLiteral("64-Bit-Version"));
    checkNothingCut(about);
    saveImage(about, QStringLiteral("fmAbout-de"));

    // Loading took 1200 ms: the splash stays 1800 ms more; after 3000 ms or more it closes at once.
    about.closeDelayed(1200);
    QVERIFY(about.tmCloseDelayed.isActive());
    QCOMPARE(about.tmCloseDelayed.interval(), 1800);
    QVERIFY(about.isVisible());
    about.closeDelayed(TfmAbout::kMinSplashMs);
    QVERIFY(!about.isVisible());
    QVERIFY(!about.watchingTitleBars());
    QVERIFY(!about.tmCloseDelayed.isActive());

    // Shown again: the same box, one watch; a press on another window's title bar closes it.
    about.show();
    about.show();
    QVERIFY(about.watchingTitleBars());
    QWidget other;
    other.show();
    QMouseEvent press(QEvent::NonClientAreaMouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&other, &press);
    QVERIFY(!about.isVisible());
    QVERIFY(!about.watchingTitleBars());
    // Any mouse press in another window of the program closes it as well.
    about.show();
    QVERIFY(about.isVisible());
    QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!about.isVisible());
    QVERIFY(!about.watchingTitleBars());
    // A click on the box itself closes it too.
    about.show();
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!about.isVisible());
  }
};

QTEST_MAIN(TstMessageForms)
#include "tst_messageforms.moc"
