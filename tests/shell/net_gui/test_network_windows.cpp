// The network windows in German and English: nothing cut, renderings saved as PNG beside the test; the
// proxy dialog's fields and its authentication switch.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>

#include "../ShellTestFolders.h"
#include "TestPaths.h"
#include "udmTharmel.h"
#include "ufmLoadImages.h"
#include "ufmMatDBUpdate.h"
#include "ufmProxyParams.h"
#include "ufmUpgrade.h"

namespace {

// A control counts as cut when its laid-out width is below the width its size hint asks for;
// heights are not compared. Hidden widgets are skipped, so the form has to be shown and its events
// processed first, or the loops would find nothing to check. EXPECT lets one run report several
// cut texts, each with the form's name and the text itself.
void CheckNothingCut(QWidget& form, const std::string& where) {
  for (const QAbstractButton* b : form.findChildren<QAbstractButton*>()) {
    if (b->isVisible()) {
      EXPECT_GE(b->width(), b->sizeHint().width()) << where << ": " << b->text().toStdString();
    }
  }
  for (const QLabel* l : form.findChildren<QLabel*>()) {
    // A label with word wrap may be narrower than its size hint because its text continues on the
    // next line, so its width proves nothing here.
    if (l->isVisible() && !l->wordWrap()) {
      EXPECT_GE(l->width(), l->sizeHint().width()) << where << ": " << l->text().toStdString();
    }
  }
}

// The form is shown, measured, grabbed and hidden again, in that order: the measurement needs
// visible widgets. The PNG goes to the current working directory under the given name, so the name
// must differ per language or the second picture would replace the first.
void Render(QWidget& form, const QString& name) {
  form.show();
  // Delivers the pending show and layout events, so that widths and picture are those of the
  // finished layout.
  QApplication::processEvents();
  CheckNothingCut(form, name.toStdString());
  form.grab().save(QDir::currentPath() + "/" + name + ".png");
  form.hide();
}

TEST(NetworkWindows, RenderedInGermanAndEnglish) {
  ShellTestFolders folders;
  ASSERT_TRUE(QFile::copy(testsupport::programDir() + "/dico.kbm", folders.program + "dico.kbm"));
  TdmTharmel dm;
  // Captures dm by reference. The forms that receive this function are created inside the loop and
  // destroyed before dm, so the reference stays valid for them.
  const TTranslateProc nm = [&dm](const QString& id, const QString& def) { return dm.TranslateNM(id, def); };
  for (int lang : {1, 2}) {
    // The language is switched before the forms of this round are built and translated. Each round
    // builds new forms, so no German text can linger in the English pictures.
    dm.dico()->SetActiveLang(lang);
    const QString suffix = lang == 1 ? "_de" : "_en";
    TfmProxyParams proxy;
    proxy.translate(nm);
    Render(proxy, "fmProxyParams" + suffix);
    if (lang == 1) {
      EXPECT_EQ(proxy.la__ProxyServername->text(), "Servername");
    }
    TfmUpgrade upgrade("Vitrel", 4, 1, 7, folders.program + "data");
    upgrade.setTranslate(nm);
    Render(upgrade, "fmUpgrade" + suffix);
    // The route map punctuated as the language is: no blank before the colon.
    const QString route = upgrade.laRouteMap->text();
    // The number of steps is left open, but the colon must directly follow it and a title must
    // come after one blank: "Schritt 1 von 3: Start" matches, "Schritt 1 von 3 : Start" does not.
    EXPECT_TRUE(QRegularExpression(lang == 1 ? "^Schritt 1 von \\d+: \\S" : "^Step 1 of \\d+: \\S")
                    .match(route)
                    .hasMatch())
        << route.toStdString();
    TfmMatDBUpdate matdb(nullptr, folders.program + "MCT", folders.program);
    matdb.setTranslate(nm);
    dm.dico()->TranslateForm(&matdb);
    Render(matdb, "fmMatDBUpdate" + suffix);
    TfmLoadImages images;
    images.laCurrentFile->setText("https://images.example.org/catalogue/1234.jpg");
    images.setWindowTitle(images.windowTitle());
    images.setDownloads({}, {}, folders.program + "cache", true);
    // Stopped before events are processed below, so that the timer cannot fire while the form is
    // measured and grabbed.
    images.tmClose.stop();
    // The download lists are empty, so the bar is set by hand: 2 of 4 draws it half full.
    images.pb->setRange(0, 4);
    images.pb->setValue(2);
    // The same sequence as in Render, except that the form is ended with done(0) instead of
    // hide().
    images.show();
    QApplication::processEvents();
    CheckNothingCut(images, "fmLoadImages");
    images.grab().save(QDir::currentPath() + "/fmLoadImages" + suffix + ".png");
    images.done(0);
  }
}

// Parameters go in through setParams, are changed in the widgets as a user would do it, and are
// read back through params().
TEST(NetworkWindows, ProxyDialogFields) {
  TfmProxyParams d;
  TProxyParams p;
  p.server = "proxy.local";
  p.port = -1;
  p.username = "anna";
  p.password = "pw";
  d.setParams(p);
  EXPECT_EQ(d.edProxyPort->value(), 80) << "a port out of range shows the default";
  // A user name was supplied, yet its field is disabled: the authentication switch decides, not
  // the content.
  EXPECT_FALSE(d.edProxyUsername->isEnabled());
  EXPECT_EQ(d.edPRoxyPAssword->echoMode(), QLineEdit::Password);
  d.ck__ProxyAuthentification->setChecked(true);
  EXPECT_TRUE(d.edProxyUsername->isEnabled());
  EXPECT_TRUE(d.edPRoxyPAssword->isEnabled());
  d.edPRoxyServerName->setText("  other ");
  d.edProxyPort->setValue(3128);
  // Read from the widgets: "  other " comes back without its blanks, and the password, never
  // touched in the dialog, comes back as it was set.
  const TProxyParams back = d.params();
  EXPECT_EQ(back.server, "other");
  EXPECT_EQ(back.port, 3128);
  EXPECT_TRUE(back.BasicAuthentication);
  EXPECT_EQ(back.password, "pw");
}

}  // namespace

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include "LoopbackHttpsServer.h"
#include "ufmPrepareUpgrade.h"

namespace {

TEST(NetworkWindows, PrepareUpgradeCreatesEditsAndDeletesPackages) {
  QTemporaryDir tmp;
  const QString prog = tmp.path() + "/prog/";
  const QString pub = tmp.path() + "/pub/";
  QDir().mkpath(prog + "MCT");
  QFile f(prog + "MCT/kavo.ads");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("id\r\n");
  // Closing writes the buffered bytes to disk, so the form finds the whole file when it packs it.
  f.close();
  testsupport::TestSigningKey key;
  key.writePrivateKey(tmp.path() + "/key.pem");
  TfmPrepareUpgrade form("Vitrel", 4, 2, 1, 4, prog, pub);
  form.setSigningKeyFile(tmp.path() + "/key.pem");
  EXPECT_TRUE(form.AddFile(prog + "MCT/kavo.ads"));
  // The same path a second time is refused with false, which keeps a file from entering the
  // package twice.
  EXPECT_FALSE(form.AddFile(prog + "MCT/kavo.ads"));
  form.newMemos[2]->setPlainText("English notes");
  form.ckBetaUpgrade->setChecked(true);
  // createIt, applyInfos and deleteSelected answer with an error text; an empty one means success.
  ASSERT_EQ(form.createIt(), "");
  ASSERT_EQ(form.lvUpgrades->topLevelItemCount(), 1);
  EXPECT_EQ(form.lvUpgrades->topLevelItem(0)->checkState(0), Qt::Unchecked) << "a beta entry is not ticked";
  // Selecting an entry fills oldMemos with its notes. Index 2 is the text typed into newMemos[2]
  // above.
  form.lvUpgrades->topLevelItem(0)->setSelected(true);
  EXPECT_EQ(form.oldMemos[2]->toPlainText(), "English notes");
  form.oldMemos[0]->setPlainText("Notes");
  ASSERT_EQ(form.applyInfos(), "");
  // The list is read again from disk, which shows that applyInfos saved the note and did not just
  // change the form.
  EXPECT_EQ(TUpgradesXML::createFromFile(pub + "Vitrel-upgrades.xml").GetInfos(0).value(0), "Notes");
  EXPECT_EQ(QDir(pub).entryList(QDir::Files).size(), 3) << "package, signature, list";

  // Deleting asks first; with the server unticked only the local package and entry go, credentials unasked.
  bool asked = false;
  // The assignment both records the call and answers true.
  form.askCredentials = [&](TPublishTarget&) { return asked = true; };
  form.confirmDelete = [](const QString&) { return true; };
  form.lvUpgrades->topLevelItem(0)->setSelected(true);
  EXPECT_EQ(form.deleteSelected(), "");
  EXPECT_FALSE(asked);
  EXPECT_EQ(form.lvUpgrades->topLevelItemCount(), 0);
  // The list file stays after its last entry is gone; package and signature are removed.
  EXPECT_EQ(QDir(pub).entryList(QDir::Files), QStringList{"Vitrel-upgrades.xml"});

  // A plain FTP address is refused before any credentials are asked.
  form.setFTPUrl("ftp://files.example.org/v/");
  // The local package still succeeds, so the result is empty; the refused transfer is told only in
  // meInfo.
  ASSERT_EQ(form.createIt(), "");
  EXPECT_FALSE(asked);
  EXPECT_TRUE(form.meInfo->toPlainText().contains("FTP failed for"));
}

// Files dropped from the file manager onto the grid join the package, each once and local files only; a click
// on "Destination" opens the publishing folder and "Open Explorer" the program folder; the status bar tells
// the step of the last package and the list file it updates.
TEST(NetworkWindows, PrepareUpgradeTakesDroppedFilesOpensItsFoldersAndTellsItsStep) {
  QTemporaryDir tmp;
  const QString prog = tmp.path() + "/prog/";
  const QString pub = tmp.path() + "/pub/";
  for (const QString& name : {prog + "a.txt", prog + "sub/b.txt"}) {
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  TfmPrepareUpgrade form("Vitrel", 4, 2, 1, 4, prog, pub);
  QStringList opened;
  // Records the folder instead of opening it, so the order of the calls can be compared below.
  form.openFolder = [&](const QString& folder) {
    opened << folder;
    return true;
  };

  QMimeData mime;
  // Four addresses, two rows expected: the second "a.txt" is a duplicate and the https one is not
  // a local file.
  mime.setUrls({QUrl::fromLocalFile(prog + "a.txt"), QUrl::fromLocalFile(prog + "sub/b.txt"),
                QUrl::fromLocalFile(prog + "a.txt"), QUrl("https://example.org/c.txt")});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // Drag events of a table arrive at its viewport, so they are sent there and not to the table
  // itself. sendEvent returns after the handling, so the result can be checked at once.
  QApplication::sendEvent(form.grFiles->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.grFiles->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  ASSERT_EQ(form.grFiles->rowCount(), 2);
  QStringList shown;
  for (int r = 0; r < form.grFiles->rowCount(); ++r) shown << form.grFiles->item(r, 0)->text();
  // Sorted, so the comparison does not depend on the row order.
  shown.sort();
  EXPECT_EQ(shown, (QStringList{prog + "a.txt", prog + "sub/b.txt"}));
  form.resize(760, 560);
  form.grab().save(QDir::currentPath() + "/fmPrepareUpgrade_dropped.png");

  // A click is a press and a release over the label. The release carries NoButton as its button
  // state, because no button is held any more afterwards.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(form.laDestination, &press);
  QApplication::sendEvent(form.laDestination, &release);
  form.bbExplorer->click();
  EXPECT_EQ(opened, (QStringList{pub, prog}));

  ASSERT_EQ(form.statusPanels.size(), 3);
  EXPECT_NE(form.createIt(), "");  // no signing key: the package is refused
  // The refused attempt leaves the step and the list file standing; the successful one below
  // changes the step to "done" and empties the file panel.
  EXPECT_EQ(form.statusPanels[0]->text(), "updating");
  EXPECT_EQ(form.statusPanels[2]->text(), pub + "Vitrel-upgrades.xml");
  testsupport::TestSigningKey key;
  key.writePrivateKey(tmp.path() + "/key.pem");
  form.setSigningKeyFile(tmp.path() + "/key.pem");
  ASSERT_EQ(form.createIt(), "");
  EXPECT_EQ(form.statusPanels[0]->text(), "done");
  EXPECT_EQ(form.statusPanels[2]->text(), "");
}

}  // namespace
