/*
 * Builds a modal window with a window producer's logo above an HTML sheet of its resellers. The
 * constructor takes the title and logo file from the producer and has WinDBResellersHtml write the
 * sheet; the show function runs such a form on the stack and returns once it is closed.
 */
#include "ufmWinDBRessellers.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "uWinDB.h"
#include "uWinDBResellers.h"

namespace {
constexpr int SheetMinWidth = 640;
constexpr int SheetMinHeight = 320;
}  // namespace

TfmWinDBRessellers::TfmWinDBRessellers(const TWinProducer& producer, const QString& lang,
                                       const TTranslateProc& translate, QWidget* parent)
    : QDialog(parent) {
  // The lookup may be empty; the French text given in the code is used then.
  const auto T = [&translate](const char* id, const char* d) {
    return translate ? translate(QString::fromLatin1(id), QString::fromUtf8(d)) : QString::fromUtf8(d);
  };
  setObjectName(QStringLiteral("fmWinDBRessellers"));
  setWindowTitle(producer.Fname);
  auto* layout = new QVBoxLayout(this);

  paTop = new QWidget(this);
  paTop->setObjectName(QStringLiteral("paTop"));
  auto* top = new QHBoxLayout(paTop);
  top->setContentsMargins(0, 0, 0, 0);
  top->addStretch();
  imProducer = new QLabel(paTop);
  imProducer->setObjectName(QStringLiteral("imProducer"));
  top->addWidget(imProducer);
  QPixmap logo;
  // The panel takes the exact height of a loaded logo. Otherwise the whole panel is hidden, so no
  // empty strip stays above the sheet.
  if (!producer.FimLogo.isEmpty() && logo.load(producer.FimLogo)) {
    imProducer->setPixmap(logo);
    paTop->setFixedHeight(logo.height());
  } else {
    paTop->hide();
  }
  layout->addWidget(paTop);

  laHTMLGlobal = new QTextBrowser(this);
  laHTMLGlobal->setObjectName(QStringLiteral("laHTMLGlobal"));
  // With both settings off, a click on a link neither replaces the sheet nor starts another
  // program.
  laHTMLGlobal->setOpenLinks(false);
  laHTMLGlobal->setOpenExternalLinks(false);
  laHTMLGlobal->setHtml(WinDBResellersHtml(producer, lang, translate));
  laHTMLGlobal->setMinimumSize(SheetMinWidth, SheetMinHeight);
  layout->addWidget(laHTMLGlobal, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->setObjectName(QStringLiteral("bbButtons"));
  buttons->button(QDialogButtonBox::Close)->setText(T("WinDBClose", "&Fermer"));
  // Close has the reject role, so its click arrives as rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void ShowWinDBResellersSheet(const TWinProducer& producer, const QString& lang,
                             const TTranslateProc& translate, QWidget* parent) {
  TfmWinDBRessellers form(producer, lang, translate, parent);
  form.exec();
}
