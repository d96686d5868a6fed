#include "uHelpOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include "uHttpClient.h"
#include "udmTharmel.h"

namespace udmTharmel {

namespace {

TUrlOpener& opener() {
  static TUrlOpener o;
  return o;
}

// A file the desktop may be asked to open: a regular file that is no program and no desktop launcher.
bool IsOpenableDocument(const QFileInfo& file) {
  return file.isFile() && !file.isExecutable() &&
         file.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) != 0;
}

}  // namespace

QUrl HelpOpenTarget(const QString& target) {
  const QString text = target.trimmed();
  if (text.isEmpty()) return {};
  if (unet::IsWebAddress(text)) return QUrl(text, QUrl::StrictMode);
  // Anything else with a scheme (file:, ftp:, javascript:, mailto: …) is refused; a plain path is not a URL.
  if (text.contains(QLatin1String("://")) || QUrl(text).scheme().size() > 1) return {};
  const QString programFolder = QFileInfo(ProgramFolder()).canonicalFilePath();
  if (programFolder.isEmpty()) return {};
  const QFileInfo file(QDir::isAbsolutePath(text) ? text : QDir(programFolder).filePath(text));
  const QString real = file.canonicalFilePath();  // links resolved; empty when the file does not exist
  if (real.isEmpty() || !real.startsWith(programFolder + u'/')) return {};
  if (!IsOpenableDocument(QFileInfo(real))) return {};
  return QUrl::fromLocalFile(real);
}

void SetUrlOpener(TUrlOpener o) {
  opener() = std::move(o);
}

bool OpenHelpTarget(const QString& target) {
  const QUrl url = HelpOpenTarget(target);
  return !url.isEmpty() && OpenDesktopUrl(url);
}

bool OpenDesktopUrl(const QUrl& url) {
  return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

bool OpenWrittenDocument(const QString& fileName) {
  const QString real = QFileInfo(fileName).canonicalFilePath();
  if (real.isEmpty() || !IsOpenableDocument(QFileInfo(real))) return false;
  return OpenDesktopUrl(QUrl::fromLocalFile(real));
}

}  // namespace udmTharmel
