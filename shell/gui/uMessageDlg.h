#pragma once

// The translated message box: the text comes from the dictionary (identifier, French default), the title
// and the button captions follow the interface language.
//
//   if (MessageDlgEx("FileAlreadyAssociated", "Les fichiers .%s ...", TMsgDlgType::mtWarning,
//                    QMessageBox::Yes | QMessageBox::No, 0) == QMessageBox::Yes) ...

#include <QMessageBox>
#include <QString>

#include "uTharmelServices.h"

// Builds the box (not shown): for tests and for callers that add their own buttons.
QMessageBox* CreateMessageDlgEx(const QString& ident, const QString& msg, TMsgDlgType dlgType,
                                QMessageBox::StandardButtons buttons, QWidget* parent = nullptr);
// Shows it modally and returns the button chosen. Note the argument order: type before buttons. An empty
// ident shows msg as it is.
QMessageBox::StandardButton MessageDlgEx(const QString& ident, const QString& msg, TMsgDlgType dlgType,
                                         QMessageBox::StandardButtons buttons, int helpCtx);

// Makes the data module's message boxes (TdmTharmel::MessageDlgEx, the question service of the lower layers)
// these windows.
void InstallMessageDlg();
