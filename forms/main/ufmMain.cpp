#include "ufmMain.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("fmMain"));
  FormCreate();
}

void TfmMain::FormCreate() {
  setWindowTitle(QStringLiteral("Vitrel"));
  auto* welcome = new QLabel(QStringLiteral("Vitrel"), this);
  welcome->setAlignment(Qt::AlignCenter);
  setCentralWidget(welcome);

  // 94 % of the monitor's work area, centred.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const QSize size(area.width() * 94 / 100, area.height() * 94 / 100);
    setGeometry(
        QRect(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2),
              size));
  }
}
