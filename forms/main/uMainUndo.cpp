#include "uMainUndo.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include "uMainState.h"
#include "uNumericEdit.h"
#include "uOrmaEnergy.h"
#include "uOrmaProject.h"
#include "uOrmaTechnical.h"
#include "uProjectTree.h"
#include "uTranslater.h"
#include "uUndoStepNames.h"
#include "udmTharmel.h"
#include "ufmMain.h"
#include "utsHome.h"

namespace {

// While a modal dialog is open the step stays open; it is looked at again this often.
constexpr int kModalPollMs = 50;
// How far up from the focused control a field's label is looked for.
constexpr int kLabelSearchDepth = 5;
// German writes nouns with a capital.
constexpr int kGermanLangId = 1;
// The name of the automatic-sorting switch in the steps it turns.
const QString kAutoSortSwitch = QStringLiteral("autoSort");

// A text the code asks for ("manual_" + identifier).
QString say(const char* ident, const char* french) {
  TdmTharmel* dm = currentDataModule();
  const QString text = QString::fromUtf8(french);
  return dm ? dm->Translate(QString::fromLatin1(ident), text) : text;
}

// A text under its own identifier (the captions of the window's entries).
QString sayNM(const char* ident, const char* french) {
  TdmTharmel* dm = currentDataModule();
  const QString text = QString::fromUtf8(french);
  return dm ? dm->TranslateNM(QString::fromLatin1(ident), text) : text;
}

bool keepCapital() {
  TdmTharmel* dm = currentDataModule();
  return dm && dm->dico() && dm->dico()->ActiveLang() == kGermanLangId;
}

// Whether the layout item holds the widget, in a nested layout too.
bool layoutHolds(QLayoutItem* item, const QWidget* w) {
  if (!item) return false;
  if (item->widget() == w) return true;
  if (QLayout* nested = item->layout())
    for (int i = 0; i < nested->count(); ++i)
      if (layoutHolds(nested->itemAt(i), w)) return true;
  return false;
}

// The label of the field's row in a form or grid layout of parent.
QLabel* labelInLayouts(QWidget* parent, QWidget* field) {
  for (QLayout* layout : parent->findChildren<QLayout*>()) {
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
      for (int row = 0; row < form->rowCount(); ++row)
        if (layoutHolds(form->itemAt(row, QFormLayout::FieldRole), field))
          if (QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole))
            if (auto* l = qobject_cast<QLabel*>(label->widget())) return l;
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
      // A row of controls: the nearest label before the field.
      for (int i = 0; i < box->count(); ++i) {
        if (!layoutHolds(box->itemAt(i), field)) continue;
        for (int j = i - 1; j >= 0; --j)
          if (auto* l = qobject_cast<QLabel*>(box->itemAt(j)->widget()); l && !l->text().trimmed().isEmpty())
            return l;
        break;
      }
    } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
      for (int i = 0; i < grid->count(); ++i) {
        if (!layoutHolds(grid->itemAt(i), field)) continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        for (int c = column - 1; c >= 0; --c)
          if (QLayoutItem* left = grid->itemAtPosition(row, c))
            if (auto* l = qobject_cast<QLabel*>(left->widget()); l && !l->text().trimmed().isEmpty())
              return l;
      }
    }
  }
  return nullptr;
}

// Controls that hold a value the user types or picks (a tree leads to pages, a table holds values).
bool isField(const QWidget* w) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->isCheckable();
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTableView*>(w);
}

}  // namespace

const QStringList& TMainUndo::LibraryCommands() {
  static const QStringList names = {
      QStringLiteral("ac__EditMaterials"),       QStringLiteral("ac__EditConstructions"),
      QStringLiteral("ac__EditGlazings"),        QStringLiteral("ac__ShowMeteos"),
      QStringLiteral("ac__UpdateConstructions"), QStringLiteral("ac__ConcreteCalculator"),
      QStringLiteral("acOrma__ItemEdit")};
  return names;
}

TMainUndo::TMainUndo(TfmMain& frame) : QObject(&frame), FFrame(frame) {
  FSettle.setSingleShot(true);
  FSettle.setInterval(0);
  connect(&FSettle, &QTimer::timeout, this, &TMainUndo::settle);
  frame.setActionHandler(QLatin1String(kUndoAction), [this] { undo(); });
  frame.setActionHandler(QLatin1String(kRedoAction), [this] { redo(); });
  if (QAction* redoAction = frame.action(QLatin1String(kRedoAction)))
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  if (QAction* note = frame.action(QLatin1String(kLibraryNote))) {
    note->setEnabled(false);
    note->setVisible(false);
  }
  for (const QString& name : LibraryCommands())
    if (QAction* a = frame.action(name))
      connect(a, &QAction::triggered, this, [this] {
        FLibraryChangeAt = FHistory.undoCount();
        refresh();
      });
  if (auto* tree = frame.findChild<TProjectTree*>()) {
    connect(tree->model(), &TProjectTreeModel::elementMoved, this,
            [this] { noteCommand(say("UndoMoveElement", "Déplacer"), nullptr); });
    connect(tree, &TProjectTree::elementsSorted, this, &TMainUndo::elementsSorted);
  }
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this] {
    // The focus has left: the next keystrokes are a step of their own (once what the field stored as the
    // focus left it has joined its step).
    FLeaving = nullptr;
    FKeyTarget = nullptr;
    FCloseMerge = true;
    schedule();
  });
  refresh();
}

TMainUndo::~TMainUndo() {
  qApp->removeEventFilter(this);
}

void TMainUndo::schedule() {
  forgetOpenedModified();
  if (!FRestoring && !FSettle.isActive()) FSettle.start(0);
}

void TMainUndo::forgetOpenedModified() {
  // A project marked modified as it opens, without a change told (a restored recovery copy, an imported
  // model), holds no file's text: its first state is not the state on disk.
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  if (!FRestoring && !FPending && p && p->Instance() == FProjectInstance && p->Modified() &&
      FHistory.atSaved() && !FHistory.canUndo() && !FHistory.canRedo())
    FHistory.reset(FHistory.state(), false);
}

void TMainUndo::projectShown() {
  if (FRestoring) return;
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  const quint64 instance = p ? p->Instance() : 0;
  if (instance == FProjectInstance) return;
  // Another project (opened, made new, imported) or none: the history starts afresh at its state, the
  // state on disk when the project is unmodified (see forgetOpenedModified()).
  FProjectInstance = instance;
  FHistory.reset(p ? dm->ProjectState() : TProjectState(), p && !p->Modified());
  FFreshProject = p != nullptr;
  FLibraryChangeAt = -1;
  clearStep();
  refresh();
  schedule();
}

void TMainUndo::noteChange(TOrmaElem* elem) {
  if (FRestoring) return;
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  if (!p) return;
  // The element of the project's own list (or the project) the change belongs to, through the parents (a
  // system of a technical installation names the installation); a change to another project's element (one
  // read for a comparison) is none of this project's.
  TOrmaElem* top = elem ? elem : p;
  while (top != p && top->elemtype() != eltOrmaProject && top->Parent() && top->Parent() != p)
    top = top->Parent();
  if (top != p && top->Parent() != p) return;
  if (top == p)
    FProjectTold = true;
  else if (std::find(FChanged.begin(), FChanged.end(), top->Instance()) == FChanged.end())
    FChanged.push_back(top->Instance());
  if (!FPending) {
    FPending = true;
    FElement = nullptr;
    FElementCaption.clear();
    // A value stored as the focus leaves its field belongs to that field.
    QWidget* focus = FLeaving ? FLeaving.data() : QApplication::focusWidget();
    FField = focus;
    FTyped = focus && FKeyTarget == focus;
    FFieldLabel = nullptr;
    FFieldText.clear();
    // Inside a list's drop-down the field is the list.
    for (QWidget* w = focus; w && !isField(w); w = w->parentWidget())
      if (qobject_cast<QComboBox*>(w)) FField = w;
    if (FField && isField(FField)) {
      auto* view = qobject_cast<QAbstractItemView*>(FField.data());
      auto* box = qobject_cast<QAbstractButton*>(FField.data());
      if (view && view->currentIndex().isValid() && view->model())
        FFieldText = view->model()->headerData(view->currentIndex().column(), Qt::Horizontal).toString();
      else if (box)
        FFieldText = box->text();
      else if ((FFieldLabel = labelOf(FField)))
        FFieldText = FFieldLabel->text();
      for (QWidget* w = FField; FFieldText.trimmed().isEmpty() && w; w = w->parentWidget())
        if (auto* group = qobject_cast<QGroupBox*>(w)) FFieldText = group->title();
    }
  }
  // A change of the project itself gives way to the element's.
  if (top != p && !FElement) {
    FElement = top;
    FElementCaption = top->caption();
  }
  schedule();
}

void TMainUndo::commandStarts(QAction* command) {
  if (FRestoring || command == FFrame.action(QLatin1String(kUndoAction)) ||
      command == FFrame.action(QLatin1String(kRedoAction)))
    return;
  // What an earlier action left open is its own step.
  if (FPending && !QApplication::activeModalWidget()) settle();
  noteCommand(command->text(), command);
}

void TMainUndo::elementsSorted() {
  if (FRestoring) return;
  // A step of its own, named after the switch, though the project is not marked modified: the order of
  // the elements is part of the project's state.
  if (FPending && !QApplication::activeModalWidget()) settle();
  auto* tree = FFrame.findChild<TProjectTree*>();
  QCheckBox* box = tree ? tree->autoSortBox() : nullptr;
  if (!box) return;
  noteCommand(box->text(), box);
  FTurned = {kAutoSortSwitch, box->isChecked()};
  noteChange(nullptr);
}

void TMainUndo::noteCommand(const QString& caption, QObject* source) {
  // The first command of an action names it (the answer to its question does not).
  if (!FCommandText.isEmpty() || caption.trimmed().isEmpty()) return;
  FCommand = source;
  FCommandText = caption;
  FCommandElement = selectedCaption();
  schedule();
}

QString TMainUndo::selectedCaption() const {
  auto* tree = FFrame.findChild<TProjectTree*>();
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  if (!tree || !p || !tree->view()->currentIndex().isValid()) return QString();
  TOrmaElem* e = tree->focusedNode().Element;
  return e && e != p && p->Holds(e) ? e->caption() : QString();
}

TMainUndo::TEditKey TMainUndo::editKeyInField(QObject* watched, const QKeyEvent& key) const {
  if (watched != QApplication::focusWidget()) return TEditKey::None;
  const TEditKey what = key.matches(QKeySequence::Undo) ? TEditKey::Undo
                        : key.matches(QKeySequence::Redo) ||
                                QKeySequence(key.keyCombination()) == QKeySequence(Qt::CTRL | Qt::Key_Y)
                            ? TEditKey::Redo
                            : TEditKey::None;
  auto* w = static_cast<QWidget*>(watched);
  const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                     qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
  if (what == TEditKey::None || !field || w->window() != &FFrame) return TEditKey::None;
  // A cell's editor holds only what is typed since it opened: its own Undo stays.
  for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
    if (qobject_cast<QAbstractItemView*>(up)) return TEditKey::None;
  TdmTharmel* dm = currentDataModule();
  return dm && dm->project() ? what : TEditKey::None;
}

void TMainUndo::editKeyPressed(QObject* field, TEditKey key) {
  // What the field holds and has not stored yet is stored first: it is the step Undo takes back.
  if (auto* number = qobject_cast<TNumericEdit*>(field)) number->FlushChange();
  if (key == TEditKey::Undo)
    undo();
  else
    redo();
}

bool TMainUndo::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Ctrl+Z in a field of the window is Edit > Undo (the field's own undo would reach past a save): the
      // key goes on to the field as a key press, taken there.
      if (editKeyInField(watched, *static_cast<QKeyEvent*>(event)) != TEditKey::None) {
        event->accept();
        return true;
      }
      break;
    case QEvent::FocusOut:
      if (watched->isWidgetType()) FLeaving = static_cast<QWidget*>(watched);
      break;
    case QEvent::MouseButtonRelease:
      if (auto* menu = qobject_cast<QMenu*>(watched)) {
        if (QAction* a = menu->activeAction(); a && !a->menu()) noteCommand(a->text(), a);
      } else if (auto* button = qobject_cast<QAbstractButton*>(watched); button && !button->isCheckable()) {
        noteCommand(button->text(), button);
      }
      break;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (const TEditKey edit = editKeyInField(watched, *key); edit != TEditKey::None) {
        editKeyPressed(watched, edit);
        return true;
      }
      if (watched == QApplication::focusWidget() && !key->text().isEmpty()) FKeyTarget = watched;
      if (auto* menu = qobject_cast<QMenu*>(watched);
          menu && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        if (QAction* a = menu->activeAction(); a && !a->menu()) noteCommand(a->text(), a);
      } else if (key->key() == Qt::Key_Delete) {
        auto* tree = FFrame.findChild<TProjectTree*>();
        if (tree && watched == tree->view())
          if (QAction* a = FFrame.action(QStringLiteral("acORMA__ItemDelete"))) noteCommand(a->text(), a);
      }
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

QLabel* TMainUndo::labelOf(QWidget* field) {
  QWidget* cur = field;
  for (int depth = 0; cur && depth < kLabelSearchDepth; ++depth, cur = cur->parentWidget()) {
    QWidget* parent = cur->parentWidget();
    // A pop-up (a list's drop-down) belongs to the control that opened it: its label is looked for there.
    if (!parent || cur->isWindow()) continue;
    for (QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (l->buddy() == cur) return l;
    if (QLabel* l = labelInLayouts(parent, cur)) return l;
  }
  return nullptr;
}

TUndoStepName TMainUndo::stepName() {
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  QString element;
  if (TOrmaElem* e = FElement.in(p))
    element = e->caption();
  else if (FElement)
    element = FElementCaption;
  // What changed: the sorting turned on or off, else the command run, else the field's label as it reads
  // when shown (a switch of language reads it anew), else a change.
  if (FTurned.name == kAutoSortSwitch) {
    const bool on = FTurned.on;
    return [on] {
      return on ? say("UndoAutoSortOn", "tri automatique")
                : say("UndoAutoSortOff", "arrêt du tri automatique");
    };
  }
  if (!FCommandText.isEmpty()) {
    if (element.isEmpty()) element = FCommandElement;
    const QPointer<QObject> source = FCommand;
    const QString text = FCommandText;
    return [source, text, element] {
      QString caption = text;
      if (auto* a = qobject_cast<QAction*>(source.data()))
        caption = a->text();
      else if (auto* b = qobject_cast<QAbstractButton*>(source.data()))
        caption = b->text();
      return UndoStepName(UndoStepWhat(caption, keepCapital()), element,
                          say("UndoStepOnElement", "%1 « %2 »"));
    };
  }
  const QPointer<QLabel> label = FFieldLabel;
  const QPointer<QWidget> field = FField;
  const QString fieldText = FFieldText;
  return [label, field, fieldText, element] {
    QString caption = label ? label->text() : fieldText;
    if (auto* box = qobject_cast<QAbstractButton*>(field.data()); !label && box && box->isCheckable())
      caption = box->text();
    if (caption.trimmed().isEmpty()) caption = say("UndoChange", "modification");
    return UndoStepName(UndoStepWhat(caption, keepCapital()), element,
                        say("UndoStepOfElement", "%1 de « %2 »"));
  };
}

void TMainUndo::clearStep() {
  FPending = false;
  FElement = nullptr;
  FElementCaption.clear();
  FField = nullptr;
  FFieldLabel = nullptr;
  FFieldText.clear();
  FCommand = nullptr;
  FCommandText.clear();
  FCommandElement.clear();
  FTurned = {};
  FChanged.clear();
  FProjectTold = false;
  FTyped = false;
}

void TMainUndo::settle() {
  FSettle.stop();
  if (FRestoring) return;
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  if (!p || p->Instance() != FProjectInstance) {
    projectShown();
    return;
  }
  if (QApplication::activeModalWidget()) {
    FSettle.start(kModalPollMs);
    return;
  }
  forgetOpenedModified();
  if (FFreshProject && !FPending && !FHistory.canUndo() && !FHistory.canRedo()) {
    // What the opening did after the project was shown (a computation that completes the elements' data)
    // belongs to the first state.
    FHistory.reset(dm->ProjectState(), FHistory.atSaved() && !p->Modified());
  }
  FFreshProject = false;
  if (FPending) {
    const QString mergeKey = FCommandText.isEmpty() && FTyped && FField
                                 ? QString::number(quintptr(FField.data())) + u'|' +
                                       QString::number(FElement.in(p) ? FElement.in(p)->Instance() : 0)
                                 : QString();
    // A change that led back to the state on disk unmarks the project; a mark without change stays.
    if (recordStep(*p, mergeKey) && FHistory.atSaved() && p->Modified()) {
      // Back at the state on disk.
      FRestoring = true;
      p->ResetModified(true);
      FRestoring = false;
    }
  } else if (!p->Modified() && !FHistory.atSaved()) {
    // Opened or saved (the save takes the LCA module's data into the project).
    recordStep(*p, QString());
  }
  // Unmarked once the step is in: the state the project stands at is the one on disk (a save that stored
  // the field being typed into is such a step).
  if (!p->Modified() && !FHistory.atSaved()) {
    FHistory.markSaved();
    checkState();
  } else if (FPending) {
    checkState();
  }
  // The focus moved since the last look: the merge ends, unless the step just recorded holds the keys of
  // the field the focus went to (it reached the field and the field stored before the event loop was idle).
  if (FCloseMerge) {
    if (!(FTyped && FField && FField == QApplication::focusWidget())) FHistory.closeMerge();
    FCloseMerge = false;
  }
  // Keys typed into a field belong to the step that stored them (a field may store its value once the
  // keys rest).
  if (FPending) FKeyTarget = nullptr;
  clearStep();
  refresh();
}

namespace {

std::function<void(const QString&)>& stepCheck() {
  static std::function<void(const QString&)> told;
  return told;
}

}  // namespace

void TMainUndo::setStepCheck(std::function<void(const QString&)> told) {
  stepCheck() = std::move(told);
}

void TMainUndo::checkState() {
  TdmTharmel* dm = currentDataModule();
  if (!stepCheck() || !dm || !dm->project()) return;
  const QString difference = FHistory.firstDifference(dm->ProjectState());
  if (!difference.isEmpty()) stepCheck()(difference);
}

bool TMainUndo::recordStep(TOrmaProject& p, const QString& mergeKey) {
  TdmTharmel* dm = currentDataModule();
  if (!FCommandText.isEmpty() || !FHistory.holdsLayout(ProjectStateLayout(p)))
    return FHistory.record(stepName(), dm->ProjectState(), mergeKey, FTurned);
  // The elements of the list told, by their Numbers. A change told for the project itself or for one of
  // its other parts (a group, the energy, a technical installation) may reach any of the small parts: those
  // are all taken, with every group's own lines (few and short: a change of the project's options or
  // stations reaches them).
  std::vector<int> numbers;
  for (int i = 0; i < p.ElementsCount() && numbers.size() < FChanged.size(); ++i)
    if (std::find(FChanged.begin(), FChanged.end(), p.Element(i)->Instance()) != FChanged.end())
      numbers.push_back(p.Element(i)->Number());
  const size_t found = numbers.size();
  std::vector<int> groups;
  for (int g = 0; g < p.GroupsCount(); ++g) groups.push_back(g);
  if (FProjectTold || found < FChanged.size())
    return FHistory.recordParts(stepName(), dm->ProjectStateParts(ProjectStatePartsReached(numbers, groups)),
                                mergeKey);
  std::vector<TStatePartId> parts;
  for (const int number : numbers) parts.push_back({TStatePartKind::Element, number});
  const bool recorded = FHistory.recordParts(stepName(), dm->ProjectStateParts(parts), mergeKey);
  if (!recorded || !FHistory.atSaved()) return recorded;
  // Back at the state on disk as far as the elements go: before the project is unmarked, the small parts
  // are read too. One that differs was changed without being told (a fault the tests' check names); it is
  // a step of its own, and the project stays marked.
  const TProjectState small = dm->ProjectStateParts(ProjectStatePartsReached({}, groups));
  if (!FHistory.recordParts(stepName(), small, QString())) return recorded;
  if (stepCheck()) stepCheck()(QStringLiteral("a change that was not told, found back at the saved state"));
  return true;
}

TMainUndo::TShownNode TMainUndo::shownNode() const {
  TShownNode n;
  auto* tree = FFrame.findChild<TProjectTree*>();
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  if (!tree || !p || !tree->view()->currentIndex().isValid()) return n;
  const TProjectNodeData d = tree->focusedNode();
  n.kind = int(d.Kind);
  if (d.Kind != pnkElement || !d.Element || !p->Holds(d.Element)) return n;
  if (d.Element == p)
    n.project = true;
  else if (d.Element == p->energy())
    n.energy = true;
  else if (d.Element->elemtype() == eltOrmaTechnical)
    n.technical = int(static_cast<const TOrmaTechnical*>(d.Element)->tecType());
  else
    n.element = d.Element->Number();
  return n;
}

void TMainUndo::showNode(const TShownNode& n) {
  auto* tree = FFrame.findChild<TProjectTree*>();
  TdmTharmel* dm = currentDataModule();
  TOrmaProject* p = dm ? dm->project() : nullptr;
  if (!tree || !p || n.kind < 0) return;
  if (n.kind != pnkElement) {
    const QModelIndex idx = tree->FindTreeNode(nullptr, n.kind);
    if (idx.isValid()) tree->view()->setCurrentIndex(idx);
    return;
  }
  TOrmaElem* e = nullptr;
  if (n.energy)
    e = p->energy();
  else if (n.technical >= 0)
    e = p->Technical(TOrmaTecType(n.technical));
  else if (!n.project)
    e = p->ElementByNumber(n.element);
  // An element that is no longer there: the project's page, where the tree stands after the reading.
  if (e && tree->FindTreeNode(e, pnkElement).isValid()) tree->SelectElementNode(e);
}

void TMainUndo::restore(const TProjectUndoHistory::TChange& change) {
  TdmTharmel* dm = currentDataModule();
  if (!dm || !dm->project()) return;
  const TShownNode node = shownNode();
  FRestoring = true;
  // The switch the step turned stands as on that side of the step before the tree shows the elements.
  auto* tree = FFrame.findChild<TProjectTree*>();
  if (QCheckBox* box = tree ? tree->autoSortBox() : nullptr; box && change.turned.name == kAutoSortSwitch)
    box->setChecked(change.turned.on);
  const bool modified = !FHistory.atSaved();
  if (dm->RestoreProjectParts(change, modified)) {
    FLastRestore = TRestore::InPlace;
  } else {
    dm->RestoreProjectState(FHistory.current(), modified);
    FLastRestore = TRestore::WholeState;
  }
  FProjectInstance = dm->project()->Instance();
  FRestoring = false;
  showNode(node);
  clearStep();
  refresh();
  checkState();
}

void TMainUndo::undo() {
  settle();
  if (!FHistory.canUndo()) return;
  restore(FHistory.undoChange());
}

void TMainUndo::redo() {
  settle();
  if (!FHistory.canRedo()) return;
  restore(FHistory.redoChange());
}

void TMainUndo::retranslate() {
  refresh();
}

void TMainUndo::refresh() {
  TdmTharmel* dm = currentDataModule();
  TMainState s;
  s.hasProject = dm && dm->project();
  s.canUndo = FHistory.canUndo();
  s.canRedo = FHistory.canRedo();
  const QList<TActionState> states = EvaluateActionStates(s);
  const auto entry = [&](const char* name, const QString& bare, const QString& pattern, const QString& step) {
    QAction* a = FFrame.action(QLatin1String(name));
    if (!a) return;
    a->setText(UndoEntryCaption(bare, pattern, step));
    a->setIconText(UndoStepWhat(bare, true));
    a->setToolTip(step.isEmpty() ? UndoStepWhat(bare, true) : a->text());
    for (const TActionState& st : states)
      if (st.name == QLatin1String(name) && st.enabled)
        a->setEnabled(*st.enabled && FFrame.isActionAvailable(st.name));
  };
  entry(kUndoAction, sayNM("EditUndo", "&Annuler"), say("UndoStep", "Annuler : %1"), FHistory.undoName());
  entry(kRedoAction, sayNM("EditRedo", "&Rétablir"), say("RedoStep", "Rétablir : %1"), FHistory.redoName());
  if (QAction* note = FFrame.action(QLatin1String(kLibraryNote))) {
    note->setText(sayNM("EditUndoLibraryNote",
                        "Annuler ne reprend pas les changements des bibliothèques (matériaux, constructions, "
                        "climats)"));
    note->setVisible(s.hasProject && FHistory.canUndo() && FHistory.undoCount() <= FLibraryChangeAt);
  }
}
