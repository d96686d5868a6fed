/*
 * Shows how far a long calculation has got and carries the user's wish to stop back to it. The
 * calculation calls stepIt or setPosition after each piece of work; both move the bar, go through
 * showPosition to refresh the label, emit positionChanged and run the event loop once. A click or
 * Escape handled there sets FWantCancel, so the same call already returns false. The flag stays
 * set until reset.
 */
#include "ufmIncertProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "uTharmelServices.h"
#include "uTranslater.h"

namespace {
constexpr int kDefaultMaximum = 1000;
}  // namespace

TfmIncertProgress::TfmIncertProgress(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("fmIncertProgress"));
  auto* v = new QVBoxLayout(this);
  laValue = new QLabel(this);
  laValue->setObjectName(QStringLiteral("laValue"));
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  bbCancel = new QPushButton(QStringLiteral("&Annuler"), this);
  bbCancel->setObjectName(QStringLiteral("bb__Cancel"));
  v->addWidget(laValue);
  v->addWidget(ProgressBar);
  v->addWidget(bbCancel, 0, Qt::AlignRight);
  connect(bbCancel, &QPushButton::clicked, this, [this] { FWantCancel = true; });
  if (TTharmelServices* s = dmTharmel())
    if (TTranslater* dico = s->dico()) dico->TranslateForm(this);
  reset();
}

// FShowPositionProgress is left as it was, so a new run sets it through SetMaximum.
void TfmIncertProgress::reset() {
  FWantCancel = false;
  ProgressBar->setMaximum(kDefaultMaximum);
  ProgressBar->setValue(0);
  laValue->clear();
  RefereshEvt();
}

void TfmIncertProgress::SetMaximum(int newMax, bool showPositionProgress) {
  ProgressBar->setMaximum(newMax);
  FShowPositionProgress = showPositionProgress;
  laValue->clear();
  RefereshEvt();
}

void TfmIncertProgress::showPosition(const QString& caption) {
  laValue->setText(FShowPositionProgress
                       ? QStringLiteral("%1/%2").arg(ProgressBar->value()).arg(ProgressBar->maximum())
                       : caption);
  emit positionChanged(ProgressBar->value());
  RefereshEvt();
}

// Hands the label its own text back, so a caption given earlier survives the step. At the maximum
// the bar ignores a further step.
bool TfmIncertProgress::stepIt() {
  ProgressBar->setValue(ProgressBar->value() + 1);
  showPosition(laValue->text());
  return !FWantCancel;
}

bool TfmIncertProgress::setPosition(int newPos, const QString& caption) {
  ProgressBar->setValue(newPos);
  showPosition(caption);
  return !FWantCancel;
}

void TfmIncertProgress::RefereshEvt() {
  QCoreApplication::processEvents();
}

// QDialog::reject is not called, so the window stays open until its owner closes it.
void TfmIncertProgress::reject() {
  FWantCancel = true;
}
