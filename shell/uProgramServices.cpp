#include "uProgramServices.h"

#include <QAction>
#include <QObject>
#include <QPainter>

#include "uHelpOpener.h"
#include "uHelpersSystem.h"
#include "uProgramLogo.h"
#include "udmTharmel.h"

namespace udmTharmel {

QString ApplicationVersion() {
  return GetFileVersionString(GetAppExeName());
}

QString ApplicationShortVersion() {
  return ApplicationVersion();
}

void GetLogo(QImage& image) {
  image = QImage(kLogoSize, kLogoSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintProgramLogo(painter, QRectF(0, 0, kLogoSize, kLogoSize));
}

TMainFrmOptionSet GetMainFrmOptions(const TdmTharmel& data) {
  TMainFrmOptionSet options;
  const auto* window = dynamic_cast<const QObject*>(data.mainWindow());
  const QAction* mm = window ? window->findChild<QAction*>(kThicknessMMAction) : nullptr;
  if (mm && mm->isChecked()) options.include(optThicknessMM);
  return options;
}

bool doCallHelp(TdmTharmel& data, int command, qintptr helpData, bool& callHelp) {
  (void)command;
  (void)helpData;
  callHelp = false;
  return OpenHelpTarget(data.HelpFileName());
}

void Trace(const QString& s1, const QString& s2) {
  (void)s1;
  (void)s2;
}

bool TraceIsOn() {
  return false;
}

void viewtrace() {}

void ReadyForTraceDisplay() {}

}  // namespace udmTharmel
