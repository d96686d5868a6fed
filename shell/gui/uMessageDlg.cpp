/*
 * Builds message boxes with translated texts and lets the data module ask its questions through
 * them. CreateMessageDlgEx assembles a box, MessageDlgEx runs it and frees it, and
 * InstallMessageDlg registers a callback that ends in MessageDlgEx. Button codes pass between the
 * services' and Qt's enumerations as plain integers.
 */
#include "uMessageDlg.h"

#include <QAbstractButton>
#include <QApplication>

#include <memory>

#include "uTharmelServices.h"
#include "udmTharmel.h"

// The services' button values are the window library's.
constexpr bool sameButton(TMsgDlgBtn ours, QMessageBox::StandardButton theirs) {
  return unsigned(ours) == unsigned(theirs);
}
// The integer casts in InstallMessageDlg rely on these equalities; a value that differs stops the
// build instead of returning the wrong answer.
static_assert(sameButton(mbOK, QMessageBox::Ok) && sameButton(mbYes, QMessageBox::Yes) &&
              sameButton(mbNo, QMessageBox::No) && sameButton(mbAbort, QMessageBox::Abort) &&
              sameButton(mbRetry, QMessageBox::Retry) && sameButton(mbIgnore, QMessageBox::Ignore) &&
              sameButton(mbCancel, QMessageBox::Cancel));

namespace {

QString text(const QString& ident, const QString& defaultText) {
  TTharmelServices* services = dmTharmel();
  // Before the services exist the French default is used, so a box can still be shown.
  return services ? services->TranslateNM(ident, defaultText) : defaultText;
}

struct TButtonText {
  QMessageBox::StandardButton button;
  const char16_t* ident;
  const char16_t* french;
};

// The dialog texts of the dictionary ("rsc" rows).
const TButtonText kButtons[] = {
    {QMessageBox::Ok, u"rscOK", u"OK"},
    {QMessageBox::Cancel, u"rscCancel", u"Annuler"},
    {QMessageBox::Yes, u"rscYes", u"&Oui"},
    {QMessageBox::No, u"rscNo", u"&Non"},
    {QMessageBox::Abort, u"rscAbort", u"&Abandonner"},
    {QMessageBox::Retry, u"rscRetry", u"&Réessayer"},
    {QMessageBox::Ignore, u"rscIgnore", u"&Ignorer"},
    {QMessageBox::YesToAll, u"rscYesToAll", u"Oui pour &tous"},
    {QMessageBox::NoToAll, u"rscNoToAll", u"Non pour t&ous"},
    {QMessageBox::Help, u"rscHelp", u"&Aide"},
    {QMessageBox::Close, u"rscClose", u"&Fermer"},
};

}  // namespace

QMessageBox* CreateMessageDlgEx(const QString& ident, const QString& msg, TMsgDlgType dlgType,
                                QMessageBox::StandardButtons buttons, QWidget* parent) {
  auto* box = new QMessageBox(parent);
  box->setObjectName(QStringLiteral("MessageDlgEx"));
  box->setText(ident.isEmpty() ? msg : dmTharmel() ? dmTharmel()->Translate(ident, msg) : msg);
  switch (dlgType) {
    case TMsgDlgType::mtWarning:
      box->setIcon(QMessageBox::Warning);
      box->setWindowTitle(text(QStringLiteral("rscWarning"), QStringLiteral("Avertissement")));
      break;
    case TMsgDlgType::mtError:
      box->setIcon(QMessageBox::Critical);
      box->setWindowTitle(text(QStringLiteral("rscError"), QStringLiteral("Erreur")));
      break;
    case TMsgDlgType::mtInformation:
      box->setIcon(QMessageBox::Information);
      box->setWindowTitle(text(QStringLiteral("rscInformation"), QStringLiteral("Information")));
      break;
    case TMsgDlgType::mtConfirmation:
      box->setIcon(QMessageBox::Question);
      box->setWindowTitle(text(QStringLiteral("rscConfirm"), QStringLiteral("Confirmation")));
      break;
    case TMsgDlgType::mtCustom:
      box->setWindowTitle(QApplication::applicationDisplayName());
      break;
  }
  // Must precede the loop: button() returns null for a button the box lacks, so captions set
  // earlier would be lost. With Yes | No, only the rscYes and rscNo rows find a button; one
  // without a row keeps Qt's caption.
  box->setStandardButtons(buttons);
  for (const TButtonText& b : kButtons)
    if (QAbstractButton* button = box->button(b.button))
      button->setText(text(QString::fromUtf16(b.ident), QString::fromUtf16(b.french)));
  return box;
}

QMessageBox::StandardButton MessageDlgEx(const QString& ident, const QString& msg, TMsgDlgType dlgType,
                                         QMessageBox::StandardButtons buttons, int helpCtx) {
  (void)helpCtx;  // the help file opens from the program's help command
  // Deleting the box also removes it from its parent's children, so the active window does not
  // free it again.
  std::unique_ptr<QMessageBox> box(
      CreateMessageDlgEx(ident, msg, dlgType, buttons, QApplication::activeWindow()));
  // The cast holds because the box has standard buttons only, for which exec() returns the
  // StandardButton value.
  return QMessageBox::StandardButton(box->exec());
}

void InstallMessageDlg() {
  // Needs the data module to exist already: with no services, or services of another class,
  // nothing is installed.
  auto* data = dynamic_cast<TdmTharmel*>(dmTharmel());
  if (!data) return;
  data->setDialogHandler([](const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    // The text goes in with an empty ident, so it is not looked up again; mbYes | mbNo becomes
    // Qt's Yes | No bit for bit.
    return int(MessageDlgEx(QString(), text, type, QMessageBox::StandardButtons(int(buttons)), 0));
  });
}
