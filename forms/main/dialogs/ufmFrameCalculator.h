#pragma once

// The frame calculator: a window described by its overall width, the height of its glazed part and of a
// full-width strip, its frame members and its vertical and horizontal bars; it shows at once the frame and
// glazing shares and areas, the spacer length, the number of panes and their size (FrameCalculatorResults,
// forms/main/state/uElementPageState). Dimensions that leave no glass are refused with a message in the
// dialog and OK stays disabled until they are mended.

#include <QDialog>

#include "uElementPageState.h"

QT_BEGIN_NAMESPACE
class QDialogButtonBox;
class QLabel;
class QPushButton;
QT_END_NAMESPACE

class TNumericEdit;

class TfmFrameCalculator : public QDialog {
  Q_OBJECT

 public:
  explicit TfmFrameCalculator(QWidget* parent = nullptr);

  void setDimensions(const TFrameDims& dims, const QString& windowName);
  TFrameDims dimensions() const;
  // Without Cancel the dialog has no close box either: only OK closes it.
  void setCancelVisible(bool visible);
  // The message of dimensions that leave no glass (empty when they are sound).
  QString problem() const { return FProblem; }

  TNumericEdit* edit(TFrameDim dim) const { return FEdits[size_t(dim)]; }
  QPushButton* okButton() const;
  // A1 given to A3, B2 and B4: all four frame members equal.
  void copyFrameWidth();
  void updateResults();

 protected:
  // Centred on the screen it opens on.
  void showEvent(QShowEvent* event) override;

 private:
  std::array<TNumericEdit*, 11> FEdits{};
  bool FLoading = false;
  QString FProblem;
  QString FWindowName;
  QDialogButtonBox* FButtons = nullptr;
  QLabel *laFrmPour = nullptr, *laFrmm2 = nullptr, *laGlzPour = nullptr, *laGlzm2 = nullptr,
         *laGlzmInterc = nullptr, *laGlz1 = nullptr, *laGlz2 = nullptr, *laGlz3 = nullptr;
  QLabel* laProblem = nullptr;
  QLabel* laName = nullptr;
};

// Opens the calculator on the dimensions of a window (modal). True on OK, the dimensions then hold the
// edited values; false otherwise, the dimensions unchanged.
bool ShowFrameCalculator(TFrameDims& dims, const QString& windowName, bool showCancel,
                         QWidget* parent = nullptr);
