#pragma once

// The waiting indicator: a small borderless window that stays on top, centred on its owner, with a busy
// animation and a line of text, shown while a library reloads. At most one exists at a time; it is
// modeless (the caller keeps working) and does not pump events itself.
//
//   OpenWaitingForm(this, text);  ... reload ...  CloseWaitingForm();

#include <QWidget>

class QLabel;
class QProgressBar;

class TfmWaitingForm : public QWidget {
  Q_OBJECT

 public:
  explicit TfmWaitingForm(QWidget* owner);
  QLabel* laWaiting = nullptr;
  QProgressBar* animation = nullptr;
};

// The waiting form shown, or null.
TfmWaitingForm* fmWaitingForm();
// Shows a waiting form with the text, centred on the owner (on the screen without one); nothing when one is
// shown already.
void OpenWaitingForm(QWidget* owner, const QString& text);
// Frees the waiting form when there is one.
void CloseWaitingForm();
// The data module's forms: OpenWaitingForm with an empty text, and CloseWaitingForm.
void showWaitingForm(QWidget* ownerForm);
void HideWaitingForm();

// The data module's waiting form for the lifetime of the object (hidden also when the work raises).
class TWaitingFormGuard {
 public:
  explicit TWaitingFormGuard(QWidget* ownerForm) { showWaitingForm(ownerForm); }
  ~TWaitingFormGuard() { HideWaitingForm(); }
  TWaitingFormGuard(const TWaitingFormGuard&) = delete;
  TWaitingFormGuard& operator=(const TWaitingFormGuard&) = delete;
};
