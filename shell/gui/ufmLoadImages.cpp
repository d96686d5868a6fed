/*
 * Downloads a list of images one after another behind a modal dialog. DownloadImages() checks the
 * lists, hands them over with setDownloads() and runs the dialog; the first showEvent() queues
 * run(), which calls fetch() for one index after the other until the list ends, the user stops it
 * or no server answers. FWorking and FCancel tell the closing handlers whether a run has to be
 * stopped first. A finished run closes the window directly or through the countdown on tmClose.
 */
#include "ufmLoadImages.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "uHelpersFiles.h"
#include "uProxyParams.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "uWizardParts.h"

namespace {
constexpr int kTickMs = 1000;
constexpr int kLoadImagesMinWidth = 420;
}  // namespace

TfmLoadImages::TfmLoadImages(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmLoadImages"));
  setWindowTitle(QStringLiteral("Téléchargement des images"));
  setMinimumWidth(kLoadImagesMinWidth);
  auto* layout = new QVBoxLayout(this);
  pb = new QProgressBar(this);
  pb->setObjectName(QStringLiteral("pb"));
  layout->addWidget(pb);
  laCurrentFile = new QLabel(this);
  laCurrentFile->setObjectName(QStringLiteral("laCurrentFile"));
  laCurrentFile->setWordWrap(true);
  layout->addWidget(laCurrentFile);
  pb2 = new QProgressBar(this);
  pb2->setObjectName(QStringLiteral("pb2"));
  pb2->setVisible(false);
  layout->addWidget(pb2);
  bb__close = new QPushButton(QStringLiteral("&Fermer"), this);
  bb__close->setObjectName(QStringLiteral("bb__close"));
  layout->addWidget(bb__close, 0, Qt::AlignRight);
  statusBar = new QStatusBar(this);
  statusBar->setObjectName(QStringLiteral("StatusBar1"));
  statusBar->setSizeGripEnabled(false);
  layout->addWidget(statusBar);
  connect(bb__close, &QPushButton::clicked, this, [this] { closeClicked(); });
  tmClose.setInterval(kTickMs);
  connect(&tmClose, &QTimer::timeout, this, [this] { closeTick(); });
  if (TTharmelServices* s = dmTharmel(); s && s->dico()) s->dico()->TranslateForm(this);
  FHttp.setProgress(
      [this](qint64 received, qint64 expected) { ShowTransferProgress(pb2, received, expected); });
}

void TfmLoadImages::setDownloads(const QStringList& urls, const QStringList& names, const QString& folder,
                                 bool closeFormWhenNoError) {
  FUrls = urls;
  // FHashes holds the target file names, matched to FUrls by index; the equal length is checked in
  // DownloadImages(), not here.
  FHashes = names;
  FPath = folder.endsWith('/') ? folder : folder + '/';
  FcloseFormWhenNoError = closeFormWhenNoError;
}

void TfmLoadImages::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (FStarted) return;
  FStarted = true;
  pb->setRange(0, static_cast<int>(FUrls.size()));
  pb->setValue(0);
  FCloseCaption = bb__close->text();
  LoadAndApplyProxyParams(FHttp);
  // Deferred until exec() has entered its event loop: a run that ends at once calls done(), which
  // could not end a loop that has not started. FStarted keeps a later show event, such as after
  // minimizing, from starting a second run.
  QTimer::singleShot(0, this, [this] { run(); });
}

// The result says whether to go on, not whether the image arrived: a rejected name or address, or
// an answer such as 404, sets FError and returns true; no answer and no file error returns false.
bool TfmLoadImages::fetch(int i) {
  const QString url = FUrls.value(i).trimmed();
  const QString target = SafePathUnder(FPath, FHashes.value(i));
  if (target.isEmpty() || !unet::IsWebAddress(url)) {
    FError = true;
    return true;
  }
  const QFileInfo cached(target);
  const QDateTime since = cached.isFile() ? cached.lastModified().toUTC() : QDateTime();
  const THttpResult r = FHttp.download(url, target, since);
  pb2->setVisible(false);
  if (!r.ok() && !r.notModified()) FError = true;
  if (!r.answered() && !r.cancelled) statusBar->showMessage(r.statusText);
  // Without an answer from any server there is no use going on; an image that could not be written to the
  // cache is one failed image.
  return r.answered() || r.fileError;
}

void TfmLoadImages::run() {
  FWorking = true;
  QDir().mkpath(FPath);
  pb->setRange(0, static_cast<int>(FUrls.size()));
  for (int i = 0; i < FUrls.size(); ++i) {
    pb->setValue(i + 1);
    laCurrentFile->setText(FUrls[i]);
    QCoreApplication::processEvents();
    // FCancel is tested twice, since a click may arrive during processEvents() or while fetch() is
    // transferring.
    if (FCancel || !fetch(i) || FCancel) break;
  }
  FWorking = false;
  if (FCancel || (FcloseFormWhenNoError && !FError)) {
    done(QDialog::Accepted);
    return;
  }
  FCloseCount = kCloseSeconds;
  tmClose.start();
}

void TfmLoadImages::closeClicked() {
  if (FWorking) {
    FCancel = true;
    FHttp.cancel();
    return;
  }
  done(QDialog::Accepted);
}

void TfmLoadImages::closeTick() {
  --FCloseCount;
  if (FCloseCount > 0) {
    // Built from the saved caption, so the suffixes do not pile up. From 10, the first tick shows
    // [9s], the ninth [1s], and the tenth closes the window.
    bb__close->setText(FCloseCaption + QStringLiteral(" [%1s]").arg(FCloseCount));
    return;
  }
  tmClose.stop();
  done(QDialog::Accepted);
}

void TfmLoadImages::closeEvent(QCloseEvent* event) {
  // While the run goes on only the close button stops it; the title bar and Escape do nothing.
  if (FWorking && !FCancel) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TfmLoadImages::reject() {
  // Escape arrives here without a close event, so the test of closeEvent() is repeated.
  if (FWorking && !FCancel) return;
  QDialog::reject();
}

bool DownloadImages(const QStringList& urls, const QStringList& names, const QString& folder,
                    bool closeFormWhenNoError, QWidget* parent) {
  if (urls.size() != names.size()) return false;
  QDir().mkpath(folder);
  TfmLoadImages dialog(parent);
  dialog.setDownloads(urls, names, folder, closeFormWhenNoError);
  dialog.exec();
  // True means that the dialog ran; failed or stopped downloads also give true.
  return true;
}
