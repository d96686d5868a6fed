/*
 * Shows a long text in a modal window with a row of caller-defined buttons and returns the index
 * of the clicked one. The constructor of TfmBigMessage builds the fixed parts; Prepare() fills in
 * text and buttons and resets the result, so it has to run before exec(). A click stores its index
 * in FCloseResult and ends the dialog. Searching uses the non-modal TfdFind child for the text and
 * the match-case option, while findFromSelection() moves the selection in meInfo, which is the
 * sole record of where the next search starts.
 */
#include "ufmBigMessage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "uTharmelServices.h"
#include "uTranslater.h"

namespace {

// The size the window opens at for reading a long text (px), within this share of the screen.
constexpr int kReadingWidth = 720;
constexpr int kReadingHeight = 540;
constexpr double kReadingScreenShare = 2.0 / 3.0;

// Does nothing without services or a dictionary; the French texts set in the constructors then
// stay. Both constructors call it last, when their child widgets exist.
void translate(QWidget* form) {
  if (TTharmelServices* services = dmTharmel())
    if (TTranslater* dico = services->dico()) dico->TranslateForm(form);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

TfdFind::TfdFind(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fdFind"));
  setWindowTitle(QStringLiteral("Rechercher"));
  auto* form = new QFormLayout;
  edFind = new QLineEdit(this);
  edFind->setObjectName(QStringLiteral("edFind"));
  auto* label = new QLabel(QStringLiteral("&Rechercher :"), this);
  label->setObjectName(QStringLiteral("la__FindText"));
  label->setBuddy(edFind);
  form->addRow(label, edFind);
  cbMatchCase = new QCheckBox(QStringLiteral("Respecter la &casse"), this);
  cbMatchCase->setObjectName(QStringLiteral("cb__FindMatchCase"));
  form->addRow(QString(), cbMatchCase);

  auto* box = new QDialogButtonBox(this);
  btFind = box->addButton(QStringLiteral("&Suivant"), QDialogButtonBox::ActionRole);
  btFind->setObjectName(QStringLiteral("bt__FindGo"));
  btFind->setDefault(true);
  QPushButton* close = box->addButton(QDialogButtonBox::Close);
  close->setObjectName(QStringLiteral("bt__FindClose"));
  close->setText(QStringLiteral("Fermer"));
  connect(btFind, &QPushButton::clicked, this, &TfdFind::find);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(box);
  translate(this);
}

QString TfdFind::findText() const {
  return edFind->text();
}

void TfdFind::setFindText(const QString& text) {
  edFind->setText(text);
}

bool TfdFind::matchCase() const {
  return cbMatchCase->isChecked();
}

// ---------------------------------------------------------------------------------------------------------

TfmBigMessage::TfmBigMessage(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmBigMessage"));
  setWindowTitle(QStringLiteral("Attention"));
  meInfo = new QTextEdit(this);
  meInfo->setObjectName(QStringLiteral("meInfo"));
  meInfo->setAcceptRichText(false);
  meInfo->setReadOnly(true);
  meInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  meInfo->setContextMenuPolicy(Qt::CustomContextMenu);

  me__find = new QAction(QStringLiteral("Che&rcher..."), this);
  me__find->setObjectName(QStringLiteral("me__find"));
  me__find->setShortcut(QKeySequence::Find);
  me__findNext = new QAction(QStringLiteral("Chercher le suivant"), this);
  me__findNext->setObjectName(QStringLiteral("me__findNext"));
  me__findNext->setShortcut(QKeySequence::FindNext);
  me__Copy = new QAction(QStringLiteral("&Copier..."), this);
  me__Copy->setObjectName(QStringLiteral("me__Copy"));
  me__Copy->setShortcut(QKeySequence::Copy);
  // The actions belong to the window itself, so their shortcuts work without a menu; the context
  // menu shares the same objects.
  for (QAction* action : {me__find, me__findNext, me__Copy}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }
  connect(me__find, &QAction::triggered, this, &TfmBigMessage::me__findClick);
  connect(me__findNext, &QAction::triggered, this, &TfmBigMessage::me__findNextClick);
  connect(me__Copy, &QAction::triggered, this, &TfmBigMessage::me__CopyClick);
  connect(meInfo, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mePopup"));
    menu.addActions({me__find, me__findNext, me__Copy});
    menu.exec(meInfo->viewport()->mapToGlobal(at));
  });

  paButtons = new QWidget(this);
  paButtons->setObjectName(QStringLiteral("paButtons"));
  FButtonRow = new QHBoxLayout(paButtons);
  FButtonRow->setContentsMargins(0, 0, 0, 0);
  FButtonRow->setSpacing(kButtonGap);
  // The stretch stays at index 0 and pushes the buttons to the right; Prepare() relies on it when
  // it inserts at index 1.
  FButtonRow->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(meInfo, 1);
  layout->addWidget(paButtons);

  // A child of this window, so it stays usable while the message window is modal, and it is
  // destroyed with it.
  dlgFind = new TfdFind(this);
  // The dialog's Find ignores the letter case; only Find next honours the match-case option.
  connect(dlgFind, &TfdFind::find, this, [this] {
    if (findFromSelection(false, false)) meInfo->setFocus();
  });
  translate(this);
}

void TfmBigMessage::Prepare(const QString& aCaption, const QString& aMessage, const QStringList& aButtonsList,
                            int aDefault, int aCancel) {
  setWindowTitle(aCaption);
  meInfo->setPlainText(aMessage);
  meInfo->moveCursor(QTextCursor::Start);
  meInfo->setReadOnly(true);
  // A deleted button also leaves FButtonRow, so a second Prepare() starts again with the stretch
  // alone. FCloseResult must be reset too, or closing without a button would return the previous
  // answer.
  qDeleteAll(FButtons);
  FButtons.clear();
  FCloseResult = -1;
  FCancel = aCancel;
  const QFontMetrics metrics(font());
  // The first button of the list at the right end: each further one goes in front of the previous ones.
  for (int i = 0; i < aButtonsList.size(); ++i) {
    auto* button = new QPushButton(aButtonsList[i], paButtons);
    button->setObjectName(QStringLiteral("btBigMessage%1").arg(i));
    // The '&' marks a shortcut and is left out of the measured width. A 30 px text gives w = 56
    // and a minimum of 64 px, a 100 px text 108 px, or the size hint if that is larger.
    const int w = std::max(kMinButtonWidth, metrics.horizontalAdvance(QString(aButtonsList[i]).remove(u'&')));
    button->setMinimumWidth(std::max(w + kButtonPadding, button->sizeHint().width()));
    // With autoDefault on, a focused button would take Enter away from the button at aDefault. An
    // aDefault outside the list leaves no default button.
    button->setAutoDefault(false);
    button->setDefault(i == aDefault);
    connect(button, &QPushButton::clicked, this, [this, i] {
      FCloseResult = i;
      accept();
    });
    // Index 1 is just behind the stretch: for A, B, C the row becomes stretch, C, B, A.
    FButtonRow->insertWidget(1, button);
    FButtons.append(button);
  }
  // The window cannot be made narrower than its button row.
  setMinimumWidth(layout()->minimumSize().width());
  // Large enough to read in, never past the screen.
  if (const QScreen* shown = screen()) {
    const QRect available = shown->availableGeometry();
    // An available area of 1920 x 1080 gives 720 x 540, one of 1000 x 700 gives 666 x 466. The
    // minimum width of the button row wins over the screen share.
    resize(std::max(minimumWidth(), std::min(kReadingWidth, int(available.width() * kReadingScreenShare))),
           std::min(kReadingHeight, int(available.height() * kReadingScreenShare)));
  }
}

int TfmBigMessage::ShowBigMessage(const QString& aCaption, const QString& aMessage,
                                  const QStringList& aButtonsList, int aDefault, int aCancel) {
  Prepare(aCaption, aMessage, aButtonsList, aDefault, aCancel);
  exec();
  return FCloseResult;
}

void TfmBigMessage::keyPressEvent(QKeyEvent* event) {
  // Escape clicks the cancel button; closing the window otherwise leaves -1.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && FCancel >= 0 &&
      FCancel < FButtons.size()) {
    FButtons[FCancel]->click();
    return;
  }
  // With FCancel at -1 or out of range, QDialog handles Escape itself: it rejects, and the result
  // stays -1.
  QDialog::keyPressEvent(event);
}

// Starts at the end of the selection, so a repeated search moves past the last hit: for "ab" in
// "ab Ab" without match case the hits are 0-2 and then 3-5, and a third search returns false. It
// does not wrap around, and a failed search leaves the selection as it was.
bool TfmBigMessage::findFromSelection(bool matchCase, bool fromCaret) {
  const QString text = dlgFind->findText();
  if (text.isEmpty()) return false;
  const QTextCursor from = meInfo->textCursor();
  const int start = from.hasSelection() || fromCaret ? from.selectionEnd() : 0;
  QTextDocument::FindFlags flags;
  if (matchCase) flags |= QTextDocument::FindCaseSensitively;
  const QTextCursor found = meInfo->document()->find(text, start, flags);
  if (found.isNull()) return false;
  meInfo->setTextCursor(found);
  return true;
}

void TfmBigMessage::me__findClick() {
  FFirstSearchDone = true;
  // textCursor() returns a copy, so selecting the word here does not change the selection in the
  // window. The word under the caret takes precedence; the old selection serves when there is no
  // word.
  QTextCursor word = meInfo->textCursor();
  const QString selected = word.selectedText();
  word.select(QTextCursor::WordUnderCursor);
  QString search = word.selectedText().trimmed();
  if (search.isEmpty()) search = selected;
  dlgFind->setFindText(search);
  dlgFind->move(meInfo->mapToGlobal(QPoint(10, 10)));
  dlgFind->show();
  dlgFind->raise();
}

// The first call opens the dialog, because no search text has been set yet; later calls search at
// once and continue from the caret even without a selection.
void TfmBigMessage::me__findNextClick() {
  if (!FFirstSearchDone) {
    me__findClick();
    return;
  }
  findFromSelection(dlgFind->matchCase(), true);
}

void TfmBigMessage::me__CopyClick() {
  QString selected = meInfo->textCursor().selectedText();
  // selectedText() separates paragraphs with U+2029 instead of a line feed, hence the replacement.
  // Without a selection the clipboard keeps its content.
  if (!selected.isEmpty())
    QGuiApplication::clipboard()->setText(selected.replace(QChar::ParagraphSeparator, u'\n'));
}

int ShowBigMessage(const QString& aCaption, const QString& aMessage, const QStringList& aButtonsList,
                   int aDefault, int aCancel) {
  TfmBigMessage form(QApplication::activeWindow());
  return form.ShowBigMessage(aCaption, aMessage, aButtonsList, aDefault, aCancel);
}
