#include "uSaveFileDialog.h"

#include <QFileDialog>
#include <QRegularExpression>

QString FilterDefaultSuffix(const QString& nameFilter, const QString& filterList) {
  static const QRegularExpression extension(QStringLiteral("\\*\\.(\\w+)"));
  for (const QString& text : {nameFilter, filterList}) {
    const QRegularExpressionMatch m = extension.match(text);
    if (m.hasMatch()) return m.captured(1);
  }
  return QString();
}

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& proposed, const QString& filter,
                        QString* selectedFilter) {
  QFileDialog dialog(parent, title, proposed, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
  // The extension follows the kind of file chosen; the dialog adds it before it looks for the file.
  const auto follow = [&dialog, &filter](const QString& nameFilter) {
    dialog.setDefaultSuffix(FilterDefaultSuffix(nameFilter, filter));
  };
  follow(dialog.selectedNameFilter());
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  if (selectedFilter) *selectedFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles().first();
}
