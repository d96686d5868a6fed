/*
 * Builds the common widgets of wizard windows and shows transfers on a progress bar. The builders
 * hand widgets back through reference parameters and leave their ownership to the Qt parent. Both
 * progress functions end in processEvents, even without a bar, so other handlers of the program
 * may run before they return.
 */
#include "uWizardParts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

QLabel* NewWrappedLabel(const QString& objectName, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(objectName);
  l->setWordWrap(true);
  return l;
}

void AddWizardHeader(QVBoxLayout* layout, QWidget* parent, QLabel*& routeMap, QLabel*& title,
                     QLabel*& subtitle) {
  routeMap = NewWrappedLabel(QStringLiteral("laRouteMap"), QString(), parent);
  title = NewWrappedLabel(QStringLiteral("laTitle"), QString(), parent);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  subtitle = NewWrappedLabel(QStringLiteral("laSubtitle"), QString(), parent);
  layout->addWidget(routeMap);
  layout->addWidget(title);
  layout->addWidget(subtitle);
}

QString WizardRouteText(
    const std::function<QString(const QString& id, const QString& defaultText)>& translate, int page,
    int pageCount, const QString& captionId, const QString& caption) {
  QString step = translate(QStringLiteral("PageNOfN"), QStringLiteral("Etape %d de %d"));
  // Each pass fills the first remaining place: page 0 of 4 gives "Etape 1 de 4". A translation
  // with fewer places simply leaves numbers out.
  for (const int n : {page + 1, pageCount})
    if (const qsizetype at = step.indexOf(QLatin1String("%d")); at >= 0)
      step.replace(at, 2, QString::number(n));
  // The step and the page's caption, punctuated as the language does; a text without both places (a routine
  // that does not know the identifier) gives the default form.
  const QString defaultRoute = QStringLiteral("%1 : %2");
  QString route = translate(QStringLiteral("WizardRoute"), defaultRoute);
  if (!route.contains(QLatin1String("%1")) || !route.contains(QLatin1String("%2"))) route = defaultRoute;
  // Both arguments go in with one call, so a "%1" or "%2" inside the caption is not taken for a
  // place.
  return route.arg(step, translate(captionId, caption));
}

QHBoxLayout* NewWizardButtons(QWidget* parent, QPushButton*& back, QPushButton*& next, QPushButton*& finish,
                              QPushButton*& cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // The pointers let the loop write to the caller's variables; the list order is the order from
  // left to right.
  for (auto [button, name] : {std::pair{&back, "bbBack"}, std::pair{&next, "bbNext"},
                              std::pair{&finish, "bbFinish"}, std::pair{&cancel, "bbCancel"}}) {
    *button = new QPushButton(parent);
    (*button)->setObjectName(QLatin1String(name));
    (*button)->setAutoDefault(false);
    row->addWidget(*button);
  }
  return row;
}

void ShowTransferProgress(QProgressBar* bar, qint64 received, qint64 expected) {
  if (bar) {
    bar->setVisible(true);
    // A range of 0 to 0 is what makes QProgressBar show itself as busy. The bar counts in int,
    // hence the limit to INT_MAX.
    bar->setRange(0, expected > 0 ? static_cast<int>(qMin<qint64>(expected, INT_MAX)) : 0);
    bar->setValue(static_cast<int>(qMin<qint64>(received, INT_MAX)));
  }
  QApplication::processEvents();
}

void ShowTransferPerMille(QProgressBar* bar, qint64 received, qint64 expected) {
  constexpr int kPerMille = 1000;
  if (bar) {
    bar->setRange(0, kPerMille);
    // 1 of 3 gives 333, and 1 of 16 gives 62.5 and so 62. An unknown size gives 500, and more
    // bytes than expected stay at 1000.
    const double share =
        expected > 0 ? std::nearbyint(double(received) / double(expected) * kPerMille) : kPerMille / 2;
    bar->setValue(static_cast<int>(std::clamp(share, 0.0, double(kPerMille))));
  }
  QApplication::processEvents();
}
