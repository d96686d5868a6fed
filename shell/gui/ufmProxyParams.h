#pragma once

// The proxy-settings dialog: server, port, and the user name and password used when the proxy asks for
// basic authentication. EditProxyParams loads the user's settings, edits them and saves them on OK.

#include <QDialog>

#include "uProxyParams.h"

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class TfmProxyParams : public QDialog {
  Q_OBJECT

 public:
  explicit TfmProxyParams(QWidget* parent = nullptr);

  void setParams(const TProxyParams& params);
  TProxyParams params() const;
  // Translates the captions (identifier, current caption as default); without a function they stay.
  void translate(const TTranslateProc& onTranslate);
  // The credential edits are enabled exactly when authentication is ticked.
  void EnableAuth();

  QLabel* la__ProxyServername = nullptr;
  QLineEdit* edPRoxyServerName = nullptr;
  QLabel* la__ProxyPort = nullptr;
  QSpinBox* edProxyPort = nullptr;
  QGroupBox* gbAuthentification = nullptr;
  QCheckBox* ck__ProxyAuthentification = nullptr;
  QLabel* la__Username = nullptr;
  QLineEdit* edProxyUsername = nullptr;
  QLabel* la__Password = nullptr;
  QLineEdit* edPRoxyPAssword = nullptr;
  QDialogButtonBox* buttons = nullptr;
};

// Loads the settings into params, shows the dialog and, on OK, saves what was entered into params and the
// user's file. True when the user confirmed with OK (also when the save failed: the message then goes to
// error, when given).
bool EditProxyParams(TProxyParams& params, const TTranslateProc& onTranslate, QWidget* parent = nullptr,
                     QString* error = nullptr);
