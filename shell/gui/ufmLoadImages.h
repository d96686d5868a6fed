#pragma once

// The catalogue image download: fetches a list of images into the image cache, one request per image,
// with a bar for the images and one for the bytes of the running transfer. A cached file is replaced only by
// a complete answer with status 200; "not modified" (304, the cached copy is current) counts as success. Only
// web addresses are fetched and only plain file names are written, inside the cache folder. Close during the
// run stops the running transfer (nothing partial stays) and the run. At the end the dialog closes at once
// when asked to close without errors and none occurred (or after a stop), otherwise after a countdown of
// kCloseSeconds that the close button shows.

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include "uHttpClient.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

class TfmLoadImages : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kCloseSeconds = 10;

  explicit TfmLoadImages(QWidget* parent = nullptr);

  // The address and target-name lists (same length) and the target folder (created with its parents).
  void setDownloads(const QStringList& urls, const QStringList& names, const QString& folder,
                    bool closeFormWhenNoError);
  // The download run (started by showing the dialog).
  void run();
  THttpClient& http() { return FHttp; }
  bool errorOccurred() const { return FError; }
  bool working() const { return FWorking; }
  bool cancelled() const { return FCancel; }
  int closeCount() const { return FCloseCount; }
  // One second of the countdown (the timer's tick).
  void closeTick();

  QProgressBar* pb = nullptr;
  QLabel* laCurrentFile = nullptr;
  QProgressBar* pb2 = nullptr;
  QStatusBar* statusBar = nullptr;
  QPushButton* bb__close = nullptr;
  QTimer tmClose;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void closeClicked();
  bool fetch(int index);

  int FCloseCount = kCloseSeconds;
  bool FError = false;
  bool FCancel = false;
  bool FWorking = false;
  bool FStarted = false;
  QString FCloseCaption;
  bool FcloseFormWhenNoError = false;
  QStringList FUrls;
  QStringList FHashes;
  QString FPath;
  THttpClient FHttp;
};

// Creates the target folder, shows the dialog modally over the lists and frees it. False when the lists
// differ in length (nothing is fetched).
bool DownloadImages(const QStringList& urls, const QStringList& names, const QString& folder,
                    bool closeFormWhenNoError, QWidget* parent = nullptr);
