#pragma once

// The about box, which is also the start-up splash: modeless while the program loads (each loading step
// puts a line of progress on it), modal when the user asks for it. A click anywhere on it, or any mouse press
// in another window of the program (its title bar included), closes it. During start-up it stays up for at
// least kMinSplashMs.

#include <QDialog>
#include <QTimer>

class QLabel;

class TfmAbout : public QDialog {
  Q_OBJECT

 public:
  static constexpr quint32 kMinSplashMs = 3000;

  explicit TfmAbout(QWidget* parent = nullptr);
  ~TfmAbout() override;

  // Shows the text in laLoading (made visible) and paints it at once.
  void ShowProgress(const QString& text);
  // Closes at once when kMinSplashMs or more have passed since it was shown; otherwise after the rest.
  void closeDelayed(quint32 elapsedMs);
  // Whether the watch of mouse presses is installed (exactly one while the box is visible).
  bool watchingTitleBars() const { return FWatching; }
  // Updates the translated texts (version line, platform line).
  void updateTexts();

  QLabel* Label1 = nullptr;        // product name
  QLabel* laPrgVer = nullptr;      // program version
  QLabel* laWinVersion = nullptr;  // platform
  QLabel* laLoading = nullptr;     // progress of the start-up
  QLabel* la__DataAbout = nullptr;
  QLabel* LabelURL = nullptr;
  QTimer tmCloseDelayed;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setWatching(bool on);
  QString FPrgVer;
  bool FWatching = false;
};
