/*
 * Translates widgets whose texts are spread over items, panels or tabs, and lists the windows to
 * translate. TranslateThisObject tries the widget kinds in turn, builds an identifier and a
 * descriptive path for each text, and writes back what the translator returns for them. Its result
 * tells whether the widget was dealt with here; false leaves it to the engine.
 * AddWidgetTranslation attaches the extension to a translator and can be called repeatedly without
 * adding a second one.
 */
#include "uTranslaterWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>

namespace {

QString lookup(TTranslater* t, const QString& ident, const QString& current, const QString& info) {
  bool isRTF = false;
  return t->GetTranslation(ident, current, info, isRTF);
}

void translateHint(TTranslater* t, QWidget* w, const QString& ident, const QString& path) {
  w->setToolTip(lookup(t, ident + QStringLiteral("_hint"), w->toolTip(), path + QStringLiteral(".hint")));
}

// Identifiers go by position, counted from 0: the third entry of "cbUnit" is looked up as
// "cbUnit_items_2". Reordering entries therefore changes which translation they get.
QString itemIdent(const QString& ident, int i) {
  return ident + QStringLiteral("_items_") + QString::number(i);
}
QString itemInfo(const QString& path, int i) {
  return path + QStringLiteral(".items[") + QString::number(i) + QStringLiteral("]");
}

// Radio buttons of a group box that carry no identifier of their own: the group's items.
QList<QRadioButton*> radioItems(QGroupBox* box) {
  QList<QRadioButton*> items;
  // Direct children suffice: buttons in a nested group box belong to that box and would shift the
  // numbering here.
  for (QRadioButton* b : box->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (TTranslater::GetIdentFromName(b->objectName()).isEmpty()) items.append(b);
  return items;
}

// Labels with an identifier of their own are left out, so a panel's number is its position among
// the remaining labels, not among all widgets of the bar.
QList<QLabel*> statusPanels(QStatusBar* bar) {
  QList<QLabel*> panels;
  for (QLabel* l : bar->findChildren<QLabel*>())
    if (TTranslater::GetIdentFromName(l->objectName()).isEmpty()) panels.append(l);
  return panels;
}

}  // namespace

TTranslaterForWidgets::TTranslaterForWidgets(TTranslater* aTranslater)
    : TTranslaterExtension(aTranslater, QString()) {}

// The widget's current text goes into each lookup along with the identifier. A null translator, an
// object that is not a widget or an empty identifier gives false before anything is changed.
bool TTranslaterForWidgets::TranslateThisObject(QObject* aComponent, const QString& anIdent) {
  TTranslater* t = FTranslater;
  auto* w = qobject_cast<QWidget*>(aComponent);
  if (!t || !w || anIdent.isEmpty()) return false;
  const QString path = t->TranslatingInfo();

  if (auto* list = qobject_cast<QListWidget*>(w)) {
    translateHint(t, w, anIdent, path);
    // Rewriting item texts would otherwise emit itemChanged, and slots would take a change of
    // language for an edit by the user.
    const QSignalBlocker block(list);
    const int current = list->currentRow();
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setText(lookup(t, itemIdent(anIdent, i), list->item(i)->text(), itemInfo(path, i)));
    list->setCurrentRow(current);
    return true;
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    translateHint(t, w, anIdent, path);
    // Changing the text of the current entry can emit currentTextChanged; blocking keeps a
    // language switch from looking like a new selection.
    const QSignalBlocker block(combo);
    const int current = combo->currentIndex();
    for (int i = 0; i < combo->count(); ++i)
      combo->setItemText(i, lookup(t, itemIdent(anIdent, i), combo->itemText(i), itemInfo(path, i)));
    combo->setCurrentIndex(current);
    return true;
  }
  if (auto* box = qobject_cast<QGroupBox*>(w)) {
    const QList<QRadioButton*> items = radioItems(box);
    if (items.isEmpty()) return false;  // a plain group box: caption and hint by the engine
    translateHint(t, w, anIdent, path);
    box->setTitle(lookup(t, anIdent, box->title(), path));
    for (int i = 0; i < items.size(); ++i)
      items[i]->setText(lookup(t, itemIdent(anIdent, i), items[i]->text(), itemInfo(path, i)));
    return true;
  }
  if (auto* bar = qobject_cast<QStatusBar*>(w)) {
    translateHint(t, w, anIdent, path);
    const QString message = bar->currentMessage();
    // The bar is touched only while a message is showing, so an idle bar does not get one from the
    // translation.
    if (!message.isEmpty())
      bar->showMessage(
          lookup(t, anIdent + QStringLiteral("_SimpleText"), message, path + QStringLiteral(".SimpleText")));
    const QList<QLabel*> panels = statusPanels(bar);
    for (int i = 0; i < panels.size(); ++i)
      panels[i]->setText(
          lookup(t, anIdent + QStringLiteral("_PanelText_") + QString::number(i), panels[i]->text(),
                 path + QStringLiteral(".panels[") + QString::number(i) + QStringLiteral("].text")));
    return true;
  }
  // A page of a tab widget: its caption is the tab's text.
  if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) {
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
      const int index = tabs->indexOf(w);
      if (index >= 0) {
        tabs->setTabToolTip(index, lookup(t, anIdent + QStringLiteral("_hint"), tabs->tabToolTip(index),
                                          path + QStringLiteral(".hint")));
        tabs->setTabText(index, lookup(t, anIdent, tabs->tabText(index), path));
        return true;
      }
    }
  }
  return false;
}

QList<QObject*> TTranslaterForWidgets::TopLevelForms() {
  QList<QObject*> forms;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->inherits("QMenu")) continue;
    // The exact window type is compared, which leaves out popups, tool tips, splash screens and
    // tool windows. Hidden windows are included, so they are already translated when shown.
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Window || type == Qt::Dialog) forms.append(w);
  }
  return forms;
}

TTranslaterForWidgets* AddWidgetTranslation(TTranslater* translater) {
  if (!translater) return nullptr;
  // An extension of this class already attached is returned as it is; a second one would handle
  // the same widgets again.
  for (const auto& ext : translater->Extensions())
    if (auto* existing = dynamic_cast<TTranslaterForWidgets*>(ext.get())) return existing;
  return static_cast<TTranslaterForWidgets*>(
      translater->AddTranslaterExtension(new TTranslaterForWidgets(translater)));
}
