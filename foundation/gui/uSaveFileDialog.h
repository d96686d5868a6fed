#pragma once

// The dialog that asks for the name of a file to write. A name typed without extension takes the extension
// of the kind of file chosen in the dialog before the dialog checks whether that file exists, so that the
// question about replacing a file names the file that will be written ("maison" with "PDF (*.pdf)" chosen
// asks about "maison.pdf" when it exists).

#include <QString>

class QWidget;

// The first extension a name filter lists ("Images PNG (*.png)" gives "png"), or, when it lists none ("*",
// "*.*"), the first extension of the whole filter list ("A (*.cel);;All (*.*)" gives "cel"); empty when no
// kind of the list has one.
QString FilterDefaultSuffix(const QString& nameFilter, const QString& filterList = QString());

// Asks for a file to write with the desktop's save dialog: title, the proposed folder or file name, the name
// filters separated by ";;". selectedFilter, when given, chooses the filter shown first and receives the one
// chosen. An existing file is written over only after the dialog's question about it. Empty on cancel.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& proposed, const QString& filter,
                        QString* selectedFilter = nullptr);
