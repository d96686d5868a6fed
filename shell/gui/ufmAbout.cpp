/*
 * Builds a frameless box of fixed and translated texts that closes on a mouse press or by timer.
 * Each showing refreshes the texts, centres the box and installs an event filter on the whole
 * application; hiding or destroying it removes the filter. While loading, the caller reports steps
 * through ShowProgress and finishes with closeDelayed, passing the time elapsed since the box
 * appeared.
 */
#include "ufmAbout.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "uDicoText.h"
#include "uProgramServices.h"
#include "uTharmelServices.h"

namespace {

const char kProductUrl[] = "https://www.vitrel.example";

}  // namespace

TfmAbout::TfmAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("fmAbout"));
  setWindowTitle(QStringLiteral("A propos"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  // Background and text colour are set together, so the text stays readable under a dark system
  // palette.
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
  setPalette(pal);
  setMinimumSize(732, 385);

  auto* paCli = new QWidget(this);
  paCli->setObjectName(QStringLiteral("paCli"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(1, 1, 1, 1);
  outer->addWidget(paCli);
  auto* layout = new QVBoxLayout(paCli);
  layout->setContentsMargins(24, 24, 24, 16);

  Label1 = new QLabel(QStringLiteral("Vitrel"), paCli);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont big = Label1->font();
  // The title scales with the default font: 9 points become 23.4.
  big.setPointSizeF(big.pointSizeF() * 2.6);
  big.setBold(true);
  Label1->setFont(big);
  layout->addWidget(Label1);

  auto* tagline = new QLabel(paCli);
  tagline->setObjectName(QStringLiteral("laTagline"));
  tagline->setText(QStringLiteral("LCA · U · Glaser"));
  layout->addWidget(tagline);
  layout->addStretch(1);

  auto* middle = new QHBoxLayout;
  la__DataAbout = new QLabel(QStringLiteral("Chef de projet:\r\nAuteurs:"), paCli);
  la__DataAbout->setObjectName(QStringLiteral("la__DataAbout"));
  la__DataAbout->setAlignment(Qt::AlignRight | Qt::AlignTop);
  auto* names = new QLabel(QStringLiteral("Vitrel\nVitrel"), paCli);
  names->setObjectName(QStringLiteral("laNames"));
  middle->addWidget(la__DataAbout);
  middle->addWidget(names);
  middle->addStretch(1);
  layout->addLayout(middle);

  LabelURL = new QLabel(paCli);
  LabelURL->setObjectName(QStringLiteral("LabelURL"));
  LabelURL->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(QLatin1String(kProductUrl)));
  LabelURL->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  // QLabel does not open links itself by default but emits this signal; only http and https
  // addresses are passed on to the desktop.
  connect(LabelURL, &QLabel::linkActivated, this, [](const QString& link) {
    const QUrl url(link);
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
      QDesktopServices::openUrl(url);
  });
  layout->addWidget(LabelURL);

  auto* info = new QHBoxLayout;
  laPrgVer = new QLabel(QStringLiteral("Prg Ver:"), paCli);
  laPrgVer->setObjectName(QStringLiteral("laPrgVer"));
  laWinVersion = new QLabel(paCli);
  laWinVersion->setObjectName(QStringLiteral("laWinVersion"));
  info->addWidget(laPrgVer);
  info->addStretch(1);
  info->addWidget(laWinVersion);
  layout->addLayout(info);

  laLoading = new QLabel(paCli);
  laLoading->setObjectName(QStringLiteral("laLoading"));
  laLoading->setVisible(false);
  layout->addWidget(laLoading);

  // Keeps the bare prefix, so that updateTexts can rebuild the line each time instead of appending
  // to it. It must be set before the call below.
  FPrgVer = laPrgVer->text();
  tmCloseDelayed.setSingleShot(true);
  connect(&tmCloseDelayed, &QTimer::timeout, this, &QDialog::close);
  updateTexts();
}

TfmAbout::~TfmAbout() {
  // When the base destructor runs, this class's hideEvent can no longer be called, so the watch
  // ends here.
  setWatching(false);
}

void TfmAbout::updateTexts() {
  // The program's version text, as the reports and the update wizard give it.
  const QString version = udmTharmel::ApplicationVersion();
  laPrgVer->setText(FPrgVer + u' ' + (version.isEmpty() ? QApplication::applicationVersion() : version));
  // The pointer size tells how the program was built, not which system it runs on.
  laWinVersion->setText(sizeof(void*) == 8
                            ? translated(QStringLiteral("Version64bits"), QStringLiteral("Version 64 bits"))
                            : translated(QStringLiteral("Version32bits"), QStringLiteral("Version 32 bits")));
}

void TfmAbout::ShowProgress(const QString& text) {
  laLoading->setText(text);
  if (!laLoading->isVisible()) laLoading->setVisible(true);
  // The loading steps keep the event loop waiting, so the line is painted at once. User input
  // stays queued, which means a click cannot close the box inside this call.
  laLoading->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmAbout::closeDelayed(quint32 elapsedMs) {
  if (elapsedMs >= kMinSplashMs) {
    close();
    return;
  }
  // After 1200 ms the timer runs for the remaining 1800. The check above keeps the unsigned
  // subtraction from wrapping.
  tmCloseDelayed.start(static_cast<int>(kMinSplashMs - elapsedMs));
}

void TfmAbout::showEvent(QShowEvent* event) {
  updateTexts();
  // Clears away the progress line of an earlier showing; ShowProgress brings it back when needed.
  laLoading->setVisible(false);
  setWatching(true);
  QDialog::showEvent(event);
  // Centred on the screen, not on the window that opened it.
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    // On an available area of 1920 by 1040 at the origin the centre is (959, 519), so a box of 732
    // by 385 goes to (593, 327).
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void TfmAbout::hideEvent(QHideEvent* event) {
  setWatching(false);
  // A delayed close still pending must not close the box when it is shown again.
  tmCloseDelayed.stop();
  laLoading->setVisible(false);
  QDialog::hideEvent(event);
}

void TfmAbout::mousePressEvent(QMouseEvent* event) {
  // Links keep their own click; anywhere else closes.
  QDialog::mousePressEvent(event);
  close();
}

bool TfmAbout::eventFilter(QObject* watched, QEvent* event) {
  // Any press elsewhere in the program (another window, its title bar when the window system reports it)
  // closes the box; a press on the box itself is its own (links keep their click).
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress) {
    // The filter also sees objects that are not widgets, such as native window objects; the cast
    // gives null for them and they are ignored. The press itself still goes on to its target.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (widget && widget != this && !isAncestorOf(widget)) close();
  }
  return QDialog::eventFilter(watched, event);
}

void TfmAbout::setWatching(bool on) {
  // A repeated call changes nothing, so the filter is installed once at most. qApp is null when
  // the application object is already gone.
  if (on == FWatching || !qApp) return;
  if (on)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
  FWatching = on;
}
