/*
 * Shows and edits the proxy settings in a modal dialog. EditProxyParams drives the sequence: it
 * loads the stored values, fills the widgets through setParams, applies the translation, and after
 * OK reads the widgets back with params and saves them. The widgets are the only place where the
 * dialog keeps the values. EnableAuth ties the credential edits to the check box, both on a user
 * click and after setParams.
 */
#include "ufmProxyParams.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Highest TCP port number; it bounds the spin box and is the limit that setParams checks against.
constexpr int kMaxPort = 65535;
}

// Builds the widgets with French captions, which translate may replace later. The authentication
// check box is the first row inside the group box, so ticking it does not enable its neighbours by
// itself; the toggled connection to EnableAuth does that.
TfmProxyParams::TfmProxyParams(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmProxyParams"));
  setWindowTitle(QStringLiteral("Paramètres du Proxy"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  la__ProxyServername = new QLabel(QStringLiteral("Nom du serveur"), this);
  la__ProxyServername->setObjectName(QStringLiteral("la__ProxyServername"));
  edPRoxyServerName = new QLineEdit(this);
  edPRoxyServerName->setObjectName(QStringLiteral("edPRoxyServerName"));
  form->addRow(la__ProxyServername, edPRoxyServerName);
  la__ProxyPort = new QLabel(QStringLiteral("Port du serveur"), this);
  la__ProxyPort->setObjectName(QStringLiteral("la__ProxyPort"));
  edProxyPort = new QSpinBox(this);
  edProxyPort->setObjectName(QStringLiteral("edProxyPort"));
  // The range must come before the value: a QSpinBox starts with 0 to 99 and would cut a larger
  // default port down to 99.
  edProxyPort->setRange(1, kMaxPort);
  edProxyPort->setValue(TProxyParams().port);
  form->addRow(la__ProxyPort, edProxyPort);
  layout->addLayout(form);

  gbAuthentification = new QGroupBox(this);
  gbAuthentification->setObjectName(QStringLiteral("gbAuthentification"));
  auto* auth = new QFormLayout(gbAuthentification);
  ck__ProxyAuthentification = new QCheckBox(QStringLiteral("Paramètres d'autorisation"), gbAuthentification);
  ck__ProxyAuthentification->setObjectName(QStringLiteral("ck__ProxyAuthentification"));
  auth->addRow(ck__ProxyAuthentification);
  la__Username = new QLabel(QStringLiteral("Identifiant"), gbAuthentification);
  la__Username->setObjectName(QStringLiteral("la__Username"));
  edProxyUsername = new QLineEdit(gbAuthentification);
  edProxyUsername->setObjectName(QStringLiteral("edProxyUsername"));
  auth->addRow(la__Username, edProxyUsername);
  la__Password = new QLabel(QStringLiteral("Mot de passe"), gbAuthentification);
  la__Password->setObjectName(QStringLiteral("la__Password"));
  edPRoxyPAssword = new QLineEdit(gbAuthentification);
  edPRoxyPAssword->setObjectName(QStringLiteral("edPRoxyPAssword"));
  edPRoxyPAssword->setEchoMode(QLineEdit::Password);
  auth->addRow(la__Password, edPRoxyPAssword);
  layout->addWidget(gbAuthentification);

  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("buttons"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bb__Ok"));
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Ok"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bb__Cancel"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Annuler"));
  layout->addWidget(buttons);
  // The button box only emits signals; without these two connections neither button would close
  // the dialog.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(ck__ProxyAuthentification, &QCheckBox::toggled, this, [this] { EnableAuth(); });
  // No toggled signal is sent for the initial state, so the edits are set to match the unticked
  // box here.
  EnableAuth();
}

// Replaces all the entered values with those of p. EnableAuth is called directly because toggled
// is emitted only when the tick really changes.
void TfmProxyParams::setParams(const TProxyParams& p) {
  edPRoxyServerName->setText(p.server);
  // A port outside 1 to 65535 becomes the default port: 8080 is kept, while 0 and 70000 are
  // replaced. The spin box alone would clamp them to 1 and 65535, which look like ports somebody
  // chose.
  edProxyPort->setValue(p.port >= 1 && p.port <= kMaxPort ? p.port : TProxyParams().port);
  ck__ProxyAuthentification->setChecked(p.BasicAuthentication);
  edProxyUsername->setText(p.username);
  edPRoxyPAssword->setText(p.password);
  EnableAuth();
}

// Reads the widgets back. Only the server name is trimmed; spaces in the user name or password are
// kept as typed. Both credentials are returned even when authentication is unticked, so callers
// must look at BasicAuthentication.
TProxyParams TfmProxyParams::params() const {
  TProxyParams p;
  p.server = edPRoxyServerName->text().trimmed();
  p.port = edProxyPort->value();
  p.BasicAuthentication = ck__ProxyAuthentification->isChecked();
  p.username = edProxyUsername->text();
  p.password = edPRoxyPAssword->text();
  return p;
}

// Disabling an edit keeps its text, so unticking and ticking again brings the same credentials
// back.
void TfmProxyParams::EnableAuth() {
  const bool on = ck__ProxyAuthentification->isChecked();
  edProxyUsername->setEnabled(on);
  edPRoxyPAssword->setEnabled(on);
}

// Each current caption is passed as the default text, so a second call would offer the already
// translated captions as defaults.
void TfmProxyParams::translate(const TTranslateProc& onTranslate) {
  if (!onTranslate) return;
  setWindowTitle(onTranslate(QStringLiteral("fmProxyParams_caption"), windowTitle()));
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
  cancel->setText(onTranslate(QStringLiteral("Cancel"), cancel->text()));
  ok->setText(onTranslate(QStringLiteral("Ok"), ok->text()));
  ck__ProxyAuthentification->setText(
      onTranslate(QStringLiteral("ProxyAuthentification"), ck__ProxyAuthentification->text()));
  la__ProxyServername->setText(onTranslate(QStringLiteral("ProxyServername"), la__ProxyServername->text()));
  la__ProxyPort->setText(onTranslate(QStringLiteral("ProxyPort"), la__ProxyPort->text()));
  la__Username->setText(onTranslate(QStringLiteral("Username"), la__Username->text()));
  la__Password->setText(onTranslate(QStringLiteral("Password"), la__Password->text()));
}

// After Cancel, params holds what LoadProxyParams left in it, not the entered values, and error is
// not written. After OK, params holds the entered values even if saving them failed.
bool EditProxyParams(TProxyParams& params, const TTranslateProc& onTranslate, QWidget* parent,
                     QString* error) {
  LoadProxyParams(params);
  TfmProxyParams dialog(parent);
  dialog.setParams(params);
  dialog.translate(onTranslate);
  if (dialog.exec() != QDialog::Accepted) return false;
  params = dialog.params();
  const QString failure = SaveProxyParams(params);
  if (error) *error = failure;
  return true;
}
