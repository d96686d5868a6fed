/*
 * Turns a name typed in a save dialog into the name a save will write, and gets consent before
 * existing files are replaced. AskSaveFileName runs the dialog and passes its result to
 * ConfirmedSaveFileName, which completes the extension first and asks about replacement second.
 * That order matters, because the completed name may hit an existing file that the typed one did
 * not. An empty string travels back through the chain as the sign that nothing is to be written.
 */
#include "uSaveFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

#include "uDicoText.h"

namespace {

// The extension must be word characters, so "*.*" gives no match and counts as a kind without an
// extension.
const QRegularExpression& extensionPattern() {
  static const QRegularExpression extension(QStringLiteral("\\*\\.(\\w+)"));
  return extension;
}

}  // namespace

QString FilterDefaultSuffix(const QString& nameFilter, const QString& filterList) {
  for (const QString& text : {nameFilter, filterList}) {
    const QRegularExpressionMatch m = extensionPattern().match(text);
    if (m.hasMatch()) return m.captured(1);
  }
  return QString();
}

QString SaveFileNameOfKind(const QString& name, const QString& nameFilter, const QString& filterList,
                           const TSaveFileOptions& options) {
  if (name.isEmpty()) return name;
  QStringList kinds;
  for (QRegularExpressionMatchIterator it = extensionPattern().globalMatch(nameFilter); it.hasNext();)
    kinds << it.next().captured(1);
  const QString own = QFileInfo(name).suffix();
  // Case is ignored so that "PLAN.PDF" under "*.pdf" does not become "PLAN.PDF.pdf".
  if (kinds.contains(own, Qt::CaseInsensitive)) return name;
  if (!own.isEmpty() && (options.keepOwnExtension || kinds.isEmpty())) return name;
  const QString suffix = FilterDefaultSuffix(nameFilter, filterList);
  // A foreign extension is kept and added to, not replaced, so a dot inside a name loses nothing:
  // "v1.2" under "*.pdf" gives "v1.2.pdf".
  return suffix.isEmpty() ? name : name + u'.' + suffix;
}

bool ConfirmReplacingFiles(QWidget* parent, const QString& title, const QStringList& files) {
  QStringList existing;
  for (const QString& file : files)
    if (QFileInfo::exists(file)) existing << QDir::toNativeSeparators(file);
  if (existing.isEmpty()) return true;
  const QString question =
      existing.size() == 1
          ? translated("ReplaceFileQuestion", "Le fichier \"%1\" existe déjà. Voulez-vous le remplacer ?")
                .arg(existing.first())
          : translated("ReplaceFilesQuestion",
                       "Ces fichiers existent déjà et seront remplacés :\n%1\nContinuer ?")
                .arg(existing.join(u'\n'));
  const QString caption = title.isEmpty() && parent ? parent->window()->windowTitle() : title;
  // No is the default button, so pressing Enter at once does not replace anything.
  return QMessageBox::question(parent, caption, question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

QString ConfirmedSaveFileName(QWidget* parent, const QString& title, const QString& name,
                              const QString& nameFilter, const QString& filterList,
                              const TSaveFileOptions& options) {
  const QString file = SaveFileNameOfKind(name, nameFilter, filterList, options);
  if (file.isEmpty()) return file;
  // The callback receives the completed name, so the files it derives carry the final extension.
  const QStringList written = options.filesWritten ? options.filesWritten(file) : QStringList{file};
  return ConfirmReplacingFiles(parent, title, written) ? file : QString();
}

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& proposed, const QString& filter,
                        QString* selectedFilter, const TSaveFileOptions& options) {
  QFileDialog dialog(parent, title, proposed, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The dialog's own question would name the file as typed; the one asked below names the files written.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
  // The extension follows the kind of file chosen.
  const auto follow = [&dialog, &filter](const QString& nameFilter) {
    dialog.setDefaultSuffix(FilterDefaultSuffix(nameFilter, filter));
  };
  // filterSelected reports later choices by the user, so the suffix for the filter shown first has
  // to be set here, after selectNameFilter.
  follow(dialog.selectedNameFilter());
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  const QString chosen = dialog.selectedNameFilter();
  // Stored before the replacement question, so the chosen filter is remembered even when the
  // answer is No; a cancelled dialog leaves it untouched.
  if (selectedFilter) *selectedFilter = chosen;
  return ConfirmedSaveFileName(parent, title, dialog.selectedFiles().first(), chosen, filter, options);
}
