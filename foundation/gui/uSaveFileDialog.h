#pragma once

// The dialog that asks for the name of a file to write, and the one question asked before files are
// replaced. The name the dialog gives is completed to the kind of file chosen ("maison" with "PDF (*.pdf)"
// gives "maison.pdf") before anything is asked, so that the question names the files that will be written.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The first extension a name filter lists ("Images PNG (*.png)" gives "png"), or, when it lists none ("*",
// "*.*"), the first extension of the whole filter list ("A (*.cel);;All (*.*)" gives "cel"); empty when no
// kind of the list has one.
QString FilterDefaultSuffix(const QString& nameFilter, const QString& filterList = QString());

// How a save names the files it writes from the name given in the dialog.
struct TSaveFileOptions {
  // A name with an extension of its own ("notes.log" for a text) is written as given; otherwise a name whose
  // extension is not one of the chosen kind's takes the kind's ("x.txt" for CSV gives "x.txt.csv").
  bool keepOwnExtension = false;
  // The files a save under the name writes, when they are not that one file (a report's pages, one picture a
  // page); empty for that one file.
  std::function<QStringList(const QString&)> filesWritten;
};

// The file a save writes for the name given with the kind of file chosen (nameFilter, one of filterList):
// the name as given when it ends with one of the kind's extensions; else, under options.keepOwnExtension, a
// name with any extension; a kind that lists none ("*.*") keeps a name with an extension; any other name
// takes the kind's first extension (FilterDefaultSuffix).
QString SaveFileNameOfKind(const QString& name, const QString& nameFilter,
                           const QString& filterList = QString(), const TSaveFileOptions& options = {});

// One question before files are replaced: true when none of the files exists, or when the user answers Yes
// to the question that names those that do (under title, or the parent window's title when empty).
bool ConfirmReplacingFiles(QWidget* parent, const QString& title, const QStringList& files);

// The file a save writes for the name given (SaveFileNameOfKind), once the user agreed to replace the files
// it writes that exist (ConfirmReplacingFiles); empty when the name is empty or the user answers No.
QString ConfirmedSaveFileName(QWidget* parent, const QString& title, const QString& name,
                              const QString& nameFilter, const QString& filterList,
                              const TSaveFileOptions& options = {});

// Asks for a file to write with the desktop's save dialog: title, the proposed folder or file name, the name
// filters separated by ";;". selectedFilter, when given, chooses the filter shown first and receives the one
// chosen. The name returned is the file the save writes (ConfirmedSaveFileName): an existing file is written
// over only after the question about it. Empty on cancel or No.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& proposed, const QString& filter,
                        QString* selectedFilter = nullptr, const TSaveFileOptions& options = {});
