/*
 * Keeps at most one small waiting window, reached through current(). OpenWaitingForm creates,
 * sizes and centres it, and CloseWaitingForm deletes it; the other functions are thin wrappers
 * around these two.
 */
#include "ufmWaitingForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>

namespace {

// The QPointer turns null by itself when the owner deletes its child form, so a later close
// deletes nothing twice.
QPointer<TfmWaitingForm>& current() {
  static QPointer<TfmWaitingForm> form;
  return form;
}

constexpr int kAnimationSize = 32;

}  // namespace

TfmWaitingForm::TfmWaitingForm(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("fmWaitingForm"));
  // Keeps the keyboard focus in the window the user is working in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  animation = new QProgressBar(this);
  animation->setObjectName(QStringLiteral("JvGIFAnimator1"));
  animation->setRange(0, 0);  // busy: the style animates it
  animation->setTextVisible(false);
  animation->setFixedWidth(kAnimationSize);
  laWaiting = new QLabel(this);
  laWaiting->setObjectName(QStringLiteral("laWaiting"));
  laWaiting->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(animation, 0, Qt::AlignVCenter);
  layout->addWidget(laWaiting, 1);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfmWaitingForm* fmWaitingForm() {
  return current().data();
}

void OpenWaitingForm(QWidget* owner, const QString& text) {
  // Calls are not counted: a second open keeps the first text and position, and the first close
  // removes the form.
  if (current()) return;
  auto* form = new TfmWaitingForm(owner);
  form->laWaiting->setText(text);
  form->laWaiting->setVisible(!text.isEmpty());
  // The size must be final before width and height are used for centring.
  form->adjustSize();
  QRect area;
  if (owner)
    area = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  form->move(area.center() - QPoint(form->width() / 2, form->height() / 2));
  current() = form;
  form->show();
}

void CloseWaitingForm() {
  delete current().data();
  current() = nullptr;
}

void showWaitingForm(QWidget* ownerForm) {
  OpenWaitingForm(ownerForm, QString());
}

void HideWaitingForm() {
  CloseWaitingForm();
}
