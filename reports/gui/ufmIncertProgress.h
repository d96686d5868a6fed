#pragma once

// The progress dialog of long calculations run year by year: a label, a bar and a cancel button. It stays on
// top without being modal and lets the interface process its events after every step, which is how the
// cancel button takes effect between two steps.

#include <QDialog>

QT_BEGIN_NAMESPACE
class QLabel;
class QProgressBar;
class QPushButton;
QT_END_NAMESPACE

class TfmIncertProgress : public QDialog {
  Q_OBJECT
 public:
  explicit TfmIncertProgress(QWidget* parent = nullptr);

  // No cancel asked, position 0, maximum 1000, empty label.
  void reset();
  // The bar's maximum; with showPositionProgress the label shows "position/maximum".
  void SetMaximum(int newMax, bool showPositionProgress);
  // Position + 1; false when the user asked to cancel.
  bool stepIt();
  // The position and, unless the label shows the position, the caption; false when the user asked to cancel.
  bool setPosition(int newPos, const QString& caption);
  // Lets the interface process its pending events.
  void RefereshEvt();
  bool wantCancel() const { return FWantCancel; }

  QLabel* laValue = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QPushButton* bbCancel = nullptr;

 signals:
  // After every change of position (tests drive the cancel button from here).
  void positionChanged(int position);

 protected:
  void reject() override;  // Escape: the cancel button

 private:
  void showPosition(const QString& caption);
  bool FWantCancel = false;
  bool FShowPositionProgress = false;
};
