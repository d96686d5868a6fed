#include "ufmTranslate.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "uDialogPlacement.h"
#include "uMemTable.h"
#include "uMemTableModel.h"
#include "uTranslater.h"

namespace {

constexpr int kFilterDelayMs = 350;
constexpr int kMinWidth = 400;
constexpr int kMinHeight = 375;
constexpr char kIdent[] = "ident";
constexpr char kMaj[] = "maj";
constexpr char kCreateInfo[] = "CreateInfo";
constexpr int kMajColumn = 2;  // identifier, origin, date of change, then the languages
constexpr char kIsRTF[] = "isRTF";
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 200;
constexpr qreal kPostitHeadingGrowth = 2;             // points
constexpr char kPlacementGroup[] = "TJvFormStorage";  // the group of the editor's place and size
// The colours offered for the text (name, colour).
const std::pair<const char*, QRgb> kTextColours[] = {
    {"Black", 0x000000},   {"Maroon", 0x800000}, {"Green", 0x008000},  {"Olive", 0x808000},
    {"Navy", 0x000080},    {"Purple", 0x800080}, {"Teal", 0x008080},   {"Gray", 0x808080},
    {"Red", 0xFF0000},     {"Lime", 0x00FF00},   {"Yellow", 0xFFFF00}, {"Blue", 0x0000FF},
    {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},   {"White", 0xFFFFFF}};

TDictionaryRichText& richText() {
  static TDictionaryRichText converters;
  return converters;
}

// The post-it's text of the run (a rich-text document): kept from one opening of the editor to the next,
// never stored. The post-it changed last is turned into that text only when the text is asked for (another
// editor opens) or before that post-it goes (its editor closes), not at each keystroke.
struct TPostitStore {
  QString html;
  QPointer<QTextEdit> changed;  // the post-it changed last, when html does not hold its text yet

  const QString& text() {
    if (changed) {
      html = changed->document()->isEmpty() ? QString() : changed->toHtml();
      changed = nullptr;
    }
    return html;
  }
};
TPostitStore& postitStore() {
  static TPostitStore store;
  return store;
}

// The place and size of the last entry editor of the run; never stored.
struct TEntryEditorPlacement {
  QRect geometry;
  bool set = false;
};
TEntryEditorPlacement& entryPlacement() {
  static TEntryEditorPlacement placement;
  return placement;
}

// A post-it: rich text on the tooltip colours, no wrapping.
void makePostit(QTextEdit* postit) {
  postit->setObjectName(QStringLiteral("rePostit"));
  postit->setLineWrapMode(QTextEdit::NoWrap);
  QPalette colours = postit->palette();
  colours.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
  colours.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
  postit->setPalette(colours);
  postit->setMinimumWidth(1);  // the splitter gives it the width asked, however narrow
}

QColor rgbColour(std::uint32_t rgb) {
  return QColor(QRgb(rgb));
}

// Grid cells in the translator's colours: a selected or current cell on SelColor in SelFont, the others in
// NorFont on LDkBkg (odd record numbers) or LHiBkg.
class TDictionaryCellDelegate : public QStyledItemDelegate {
 public:
  TDictionaryCellDelegate(const TTranslater& translater, QObject* parent)
      : QStyledItemDelegate(parent), FTranslater(translater) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    const bool selected =
        o.state.testFlag(QStyle::State_Selected) || o.state.testFlag(QStyle::State_HasFocus);
    const bool odd = (index.row() + 1) % 2 == 1;
    const QColor back = rgbColour(selected ? FTranslater.SelColor
                                  : odd    ? FTranslater.LDkBkg
                                           : FTranslater.LHiBkg);
    const QColor text = rgbColour(selected ? FTranslater.SelFont : FTranslater.NorFont);
    o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    o.palette.setColor(QPalette::Text, text);
    painter->fillRect(o.rect, back);
    QStyledItemDelegate::paint(painter, o, index);
  }

 private:
  const TTranslater& FTranslater;
};

TfmTranslate::TEntryEditorRunner& runner() {
  static TfmTranslate::TEntryEditorRunner r;
  return r;
}

TfmTranslate::TQuestionRunner& questionRunner() {
  static TfmTranslate::TQuestionRunner r;
  return r;
}

TfmTranslate::TNoteRunner& noteRunner() {
  static TfmTranslate::TNoteRunner r;
  return r;
}

// A Yes/No warning to the developer; true for Yes.
bool askDeveloper(QWidget* parent, const QString& question) {
  if (questionRunner()) return questionRunner()(question);
  return QMessageBox::warning(parent, parent->windowTitle(), question, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

}  // namespace

void RegisterDictionaryEditor() {
  TTranslater::SetDictionaryEditor([](TTranslater& translater) {
    auto* adapter = dynamic_cast<TMemTableDico*>(translater.Dico());
    if (!adapter || !adapter->Table()) return;
    TfmTranslate form(translater, *adapter->Table());
    form.exec();
  });
}

void SetDictionaryRichText(TDictionaryRichText converters) {
  richText() = std::move(converters);
}

void TfmTranslate::SetEntryEditorRunner(TEntryEditorRunner r) {
  runner() = std::move(r);
}

void TfmTranslate::SetMessageRunners(TQuestionRunner ask, TNoteRunner tell) {
  questionRunner() = std::move(ask);
  noteRunner() = std::move(tell);
}

// ---------------------------------------------------------------------------------------------------------
// Entry editor

TfmTransEditText::TfmTransEditText(TTranslater& translater, TMemTable& dico, QWidget* parent)
    : QDialog(parent), FTranslater(translater), FDico(dico) {
  setObjectName(QStringLiteral("fmTransEditText"));
  // The caption names the row: its identifier and, in brackets, its origin.
  setWindowTitle(FDico.value(QLatin1String(kIdent)).toString() + QStringLiteral(" (") +
                 FDico.value(QLatin1String(kCreateInfo)).toString() + u')');
  FIsRTF = FDico.hasField(QLatin1String(kIsRTF)) && !FDico.isEmpty() &&
           FDico.value(QLatin1String(kIsRTF)).toBool();
  auto* root = new QVBoxLayout(this);
  auto* editBar = new QHBoxLayout;
  const std::pair<QToolButton**, std::pair<const char*, const char*>> editButtons[] = {
      {&tbCopy, {"tbCopy", "&Copy"}},
      {&tbCut, {"tbCut", "Cu&t"}},
      {&tbPaste, {"tbPaste", "&Paste"}},
      {&tbUndo, {"tbUndo", "&Undo"}}};
  for (const auto& [button, names] : editButtons) {
    *button = new QToolButton(this);
    (*button)->setObjectName(QString::fromLatin1(names.first));
    (*button)->setText(QString::fromLatin1(names.second));
    (*button)->setFocusPolicy(Qt::NoFocus);
    editBar->addWidget(*button);
  }
  editBar->addStretch(1);
  root->addLayout(editBar);
  buildFormatBar();
  root->addWidget(paTop);
  // The identifier and the texts, beside the copy of the post-it.
  auto* split = new QSplitter(this);
  auto* body = new QWidget(split);
  body->setObjectName(QStringLiteral("ScrollBox"));
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  auto* identRow = new QHBoxLayout;
  ckIdent = new QCheckBox(QStringLiteral("Identifier"), this);
  ckIdent->setObjectName(QStringLiteral("ckIdent"));
  identRow->addWidget(ckIdent);
  edIdent = new QLineEdit(this);
  edIdent->setObjectName(QStringLiteral("edIdent"));
  edIdent->setEnabled(false);
  connect(ckIdent, &QCheckBox::toggled, edIdent, &QLineEdit::setEnabled);
  identRow->addWidget(edIdent, 1);
  bodyLayout->addLayout(identRow);
  for (int i = 0; i < translater.Langsdef().size(); ++i) {
    auto* label = new QLabel(translater.GetLangDesc(i), this);
    QWidget* ed = nullptr;
    if (FIsRTF) {
      auto* rich = new QTextEdit(this);
      rich->setObjectName(QStringLiteral("reTxt%1").arg(i));
      rich->setLineWrapMode(QTextEdit::NoWrap);
      rich->setAcceptRichText(true);
      connect(rich, &QTextEdit::cursorPositionChanged, this, [this, rich] { refreshFormatBar(rich); });
      connect(rich, &QTextEdit::currentCharFormatChanged, this, [this, rich] { refreshFormatBar(rich); });
      connect(rich, &QTextEdit::selectionChanged, this, [this, rich] { refreshFormatBar(rich); });
      rich->installEventFilter(this);
      richEditors << rich;
      ed = rich;
    } else {
      auto* plain = new QPlainTextEdit(this);
      plain->setObjectName(QStringLiteral("edText%1").arg(i));
      // As typed: no wrapping, and Tab is a character of the text.
      plain->setLineWrapMode(QPlainTextEdit::NoWrap);
      plain->setTabChangesFocus(false);
      editors << plain;
      ed = plain;
    }
    label->setBuddy(ed);
    bodyLayout->addWidget(label);
    bodyLayout->addWidget(ed, 1);
  }
  rePostit = new QTextEdit(split);
  makePostit(rePostit);
  rePostit->setVisible(false);
  split->addWidget(body);
  split->addWidget(rePostit);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  root->addWidget(split, 1);
  auto* bottom = new QHBoxLayout;
  laMAj = new QLabel(FDico.value(QLatin1String(kMaj)).toString(), this);
  laMAj->setObjectName(QStringLiteral("laMAj"));
  bottom->addWidget(laMAj, 1);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  bottom->addWidget(box);
  root->addLayout(bottom);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  root->addWidget(StatusBar1);
  // The edit buttons act on the text editor that has the focus (the buttons never take it).
  enum TEditCommand { ecCopy, ecCut, ecPaste, ecUndo };
  auto run = [this](TEditCommand command) {
    auto apply = [command](auto* editor) {
      if (!editor) return;
      switch (command) {
        case ecCopy:
          editor->copy();
          break;
        case ecCut:
          editor->cut();
          break;
        case ecPaste:
          editor->paste();
          break;
        case ecUndo:
          editor->undo();
          break;
      }
    };
    QWidget* w = focusWidget();
    apply(qobject_cast<QPlainTextEdit*>(w));
    apply(qobject_cast<QTextEdit*>(w));
    apply(qobject_cast<QLineEdit*>(w));
  };
  connect(tbCopy, &QToolButton::clicked, this, [run] { run(ecCopy); });
  connect(tbCut, &QToolButton::clicked, this, [run] { run(ecCut); });
  connect(tbPaste, &QToolButton::clicked, this, [run] { run(ecPaste); });
  connect(tbUndo, &QToolButton::clicked, this, [run] { run(ecUndo); });
  resize(600, 120 + 90 * int(translater.Langsdef().size()));
  // The place and size of the last entry editor of the run.
  if (entryPlacement().set) setGeometry(entryPlacement().geometry);
  if (!richEditors.isEmpty()) refreshFormatBar(richEditors.first());
  // The first language's editor has the focus when the window opens.
  if (!editors.isEmpty()) editors.first()->setFocus();
  if (!richEditors.isEmpty()) richEditors.first()->setFocus();
}

void TfmTransEditText::buildFormatBar() {
  paTop = new QWidget(this);
  paTop->setObjectName(QStringLiteral("paTop"));
  paTop->setVisible(FIsRTF);
  auto* bar = new QHBoxLayout(paTop);
  bar->setContentsMargins(0, 0, 0, 0);
  auto tool = [this, bar](QToolButton*& b, const char* name, const QString& text, bool checkable) {
    b = new QToolButton(paTop);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setCheckable(checkable);
    bar->addWidget(b);
  };
  cbFonts = new QFontComboBox(paTop);
  cbFonts->setObjectName(QStringLiteral("cbFonts"));
  bar->addWidget(cbFonts);
  seFontSize = new QSpinBox(paTop);
  seFontSize->setObjectName(QStringLiteral("seFontSize"));
  seFontSize->setRange(kMinFontSize, kMaxFontSize);
  bar->addWidget(seFontSize);
  cbFontColor = new QComboBox(paTop);
  cbFontColor->setObjectName(QStringLiteral("cbFontColor"));
  for (const auto& [name, rgb] : kTextColours) {
    QPixmap swatch(12, 12);
    swatch.fill(QColor(rgb));
    cbFontColor->addItem(QIcon(swatch), QString::fromLatin1(name), QColor(rgb));
  }
  bar->addWidget(cbFontColor);
  tool(tbBold, "tbBold", QStringLiteral("B"), true);
  tool(tbItalic, "tbItalic", QStringLiteral("I"), true);
  tool(tbUnderline, "tbUnderline", QStringLiteral("U"), true);
  tool(tbSuperscript, "tbSuperscript", QStringLiteral("x²"), true);
  tool(tbSubScript, "tbSubScript", QStringLiteral("x₂"), true);
  tool(tbAlLeft, "tbAlLeft", QStringLiteral("⯇"), true);
  tool(tbAlCenter, "tbAlCenter", QStringLiteral("≡"), true);
  tool(tbAlRight, "tbAlRight", QStringLiteral("⯈"), true);
  tool(tblCopyFirst, "tblCopyFirst", QStringLiteral("Copy first"), false);
  bar->addStretch(1);
  QFont bold = tbBold->font();
  bold.setBold(true);
  tbBold->setFont(bold);

  connect(cbFonts, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
    applyFormat([&f](QTextCharFormat& c) { c.setFontFamilies({f.family()}); });
  });
  connect(seFontSize, &QSpinBox::valueChanged, this,
          [this](int size) { applyFormat([size](QTextCharFormat& c) { c.setFontPointSize(size); }); });
  connect(cbFontColor, &QComboBox::currentIndexChanged, this, [this] {
    const QColor colour = cbFontColor->currentData().value<QColor>();
    applyFormat([&colour](QTextCharFormat& c) { c.setForeground(colour); });
  });
  connect(tbBold, &QToolButton::clicked, this, [this](bool on) {
    applyFormat([on](QTextCharFormat& c) { c.setFontWeight(on ? QFont::Bold : QFont::Normal); });
  });
  connect(tbItalic, &QToolButton::clicked, this,
          [this](bool on) { applyFormat([on](QTextCharFormat& c) { c.setFontItalic(on); }); });
  connect(tbUnderline, &QToolButton::clicked, this,
          [this](bool on) { applyFormat([on](QTextCharFormat& c) { c.setFontUnderline(on); }); });
  connect(tbSuperscript, &QToolButton::clicked, this, [this](bool on) {
    applyFormat([on](QTextCharFormat& c) {
      c.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
    });
  });
  connect(tbSubScript, &QToolButton::clicked, this, [this](bool on) {
    applyFormat([on](QTextCharFormat& c) {
      c.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
    });
  });
  const std::pair<QToolButton*, Qt::Alignment> alignments[] = {
      {tbAlLeft, Qt::AlignLeft}, {tbAlRight, Qt::AlignRight}, {tbAlCenter, Qt::AlignHCenter}};
  for (const auto& entry : alignments) {
    const Qt::Alignment alignment = entry.second;
    connect(entry.first, &QToolButton::clicked, this, [this, alignment] {
      if (FUpdating || !FCurrentRichEdit) return;
      FCurrentRichEdit->setAlignment(alignment);
      refreshFormatBar(FCurrentRichEdit);
    });
  }
  connect(tblCopyFirst, &QToolButton::clicked, this, [this] {
    if (FUpdating || !FCurrentRichEdit || richEditors.isEmpty()) return;
    FCurrentRichEdit->setDocument(richEditors.first()->document()->clone(FCurrentRichEdit));
  });
}

void TfmTransEditText::showPostit(const QString& html) {
  rePostit->setHtml(html);
  rePostit->setVisible(true);
}

void TfmTransEditText::rememberPlacement() const {
  entryPlacement().geometry = geometry();
  entryPlacement().set = true;
}

void TfmTransEditText::refreshFormatBar(QTextEdit* editor) {
  StatusBar1->showMessage(editor->objectName());
  FCurrentRichEdit = editor;
  FUpdating = true;
  const QTextCharFormat f = editor->currentCharFormat();
  tbBold->setChecked(f.fontWeight() >= QFont::Bold);
  tbItalic->setChecked(f.fontItalic());
  tbUnderline->setChecked(f.fontUnderline());
  if (f.fontPointSize() > 0) seFontSize->setValue(int(f.fontPointSize()));
  if (!f.fontFamilies().toStringList().isEmpty())
    cbFonts->setCurrentFont(QFont(f.fontFamilies().toStringList().first()));
  const int colour = cbFontColor->findData(f.foreground().color());
  if (colour >= 0) cbFontColor->setCurrentIndex(colour);
  const Qt::Alignment a = editor->alignment();
  // A justified paragraph leaves the buttons as they are.
  if (!a.testFlag(Qt::AlignJustify)) {
    tbAlLeft->setChecked(a.testFlag(Qt::AlignLeft));
    tbAlRight->setChecked(a.testFlag(Qt::AlignRight));
    tbAlCenter->setChecked(a.testFlag(Qt::AlignHCenter));
  }
  tbSuperscript->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
  tbSubScript->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSubScript);
  FUpdating = false;
}

bool TfmTransEditText::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn)
    if (auto* rich = qobject_cast<QTextEdit*>(watched); rich && richEditors.contains(rich))
      refreshFormatBar(rich);
  return QDialog::eventFilter(watched, event);
}

void TfmTransEditText::applyFormat(const std::function<void(QTextCharFormat&)>& change) {
  if (FUpdating || !FCurrentRichEdit) return;
  // The selection's characters, or what is typed next when nothing is selected.
  QTextCharFormat f;
  change(f);
  FCurrentRichEdit->mergeCurrentCharFormat(f);
  refreshFormatBar(FCurrentRichEdit);
}

void TfmTransEditText::load() {
  edIdent->setText(FDico.value(QLatin1String(kIdent)).toString());
  for (int i = 0; i < editors.size(); ++i)
    editors[i]->setPlainText(FDico.value(TTranslater::FieldNameOfLang(i)).toString());
  for (int i = 0; i < richEditors.size(); ++i) {
    const QString text = FDico.value(TTranslater::FieldNameOfLang(i)).toString();
    if (richText().toHtml)
      richEditors[i]->setHtml(richText().toHtml(text));
    else
      richEditors[i]->setPlainText(text);
  }
  if (!richEditors.isEmpty()) refreshFormatBar(richEditors.first());
}

void TfmTransEditText::store() {
  FDico.setValue(QLatin1String(kIdent), edIdent->text());  // as typed: blanks are part of an identifier
  for (int i = 0; i < editors.size(); ++i)
    if (FDico.hasField(TTranslater::FieldNameOfLang(i)))
      FDico.setValue(TTranslater::FieldNameOfLang(i), editors[i]->toPlainText());
  for (int i = 0; i < richEditors.size(); ++i) {
    if (!FDico.hasField(TTranslater::FieldNameOfLang(i))) continue;
    // An emptied text is stored empty, not as an empty document.
    const QTextEdit* ed = richEditors[i];
    QString text;
    if (!ed->toPlainText().isEmpty())
      text = richText().toRtf ? richText().toRtf(*ed->document()) : ed->toPlainText();
    FDico.setValue(TTranslater::FieldNameOfLang(i), text);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Dictionary editor

TfmTranslate::TfmTranslate(TTranslater& translater, TMemTable& dico, QWidget* parent)
    : QDialog(parent), FTranslater(translater), FDico(dico) {
  setObjectName(QStringLiteral("fmTranslate"));
  setWindowTitle(QStringLiteral("Translation form"));
  setMinimumSize(kMinWidth, kMinHeight);
  auto* root = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("tbTools"));
  auto act = [&](const char* name, const QString& text, const QString& hint, auto slot) {
    QAction* a = bar->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  act("tbClose", QStringLiteral("Close"), QStringLiteral("Close and update"), [this] { accept(); });
  act("tbAdd", QStringLiteral("Add"), QStringLiteral("Add"), [this] { AddRow(); });
  act("tbDelete", QStringLiteral("Delete"), QStringLiteral("Delete current row"), [this] { AskDeleteRow(); });
  act("tbEdit", QStringLiteral("&Edit"), QStringLiteral("Edit current row"), [this] { EditRow(); });
  act("tbDeleteFullDuplicate", QStringLiteral("Effacer les doublons"),
      QStringLiteral("Delete full duplicate"), [this] { AskDeleteFullDuplicates(); });
  act("tsFindNextDuplicate", QStringLiteral("Next duplicate"), QStringLiteral("Find next duplicate"),
      [this] { FindNextDuplicate(); });
  edFilter = new QLineEdit(bar);
  edFilter->setObjectName(QStringLiteral("edFilter"));
  edFilter->setClearButtonEnabled(true);
  bar->addWidget(edFilter);
  act("tbCopy", QStringLiteral("Post-it"), QStringLiteral("Post-it"), [this] { CopyToPostit(); });
  root->addWidget(bar);
  auto* split = new QSplitter(this);
  grinfo = new QTableView(split);
  grinfo->setObjectName(QStringLiteral("grinfo"));
  grinfo->setSelectionBehavior(QAbstractItemView::SelectRows);
  grinfo->setSelectionMode(QAbstractItemView::SingleSelection);
  FModel = new TMemTableModel(&FDico, this);
  QStringList columns{QLatin1String(kIdent), QStringLiteral("CreateInfo"), QLatin1String(kMaj)};
  for (int i = 0; i < translater.Langsdef().size(); ++i) columns << TTranslater::FieldNameOfLang(i);
  FModel->setColumns(columns);
  // Titles in words: the identifier, the origin, the date of change and the language names.
  QStringList titles{QStringLiteral("Identifier"), QStringLiteral("Origin"), QStringLiteral("Updated")};
  const QStringList languageTitles{QStringLiteral("French"), QStringLiteral("German"),
                                   QStringLiteral("English"), QStringLiteral("Italien")};
  for (int i = 0; i < translater.Langsdef().size(); ++i)
    titles << (i < languageTitles.size() ? languageTitles[i] : translater.GetLangDesc(i));
  FModel->setColumnTitles(titles);
  FModel->setReadOnly(true);
  grinfo->setModel(FModel);
  FModel->bindView(grinfo);
  grinfo->setSortingEnabled(true);
  grinfo->setItemDelegate(new TDictionaryCellDelegate(translater, grinfo));
  FSplitter = split;
  rePostit = new QTextEdit(split);
  makePostit(rePostit);
  if (const QString& kept = postitStore().text(); !kept.isEmpty()) rePostit->setHtml(kept);
  rePostit->setVisible(!postitStore().text().isEmpty());
  connect(rePostit, &QTextEdit::textChanged, this, [this] { postitStore().changed = rePostit; });
  split->addWidget(grinfo);
  split->addWidget(rePostit);
  split->setStretchFactor(0, 4);
  root->addWidget(split, 1);
  tmFilter = new QTimer(this);
  tmFilter->setObjectName(QStringLiteral("tmFilter"));
  tmFilter->setSingleShot(true);
  tmFilter->setInterval(kFilterDelayMs);
  connect(tmFilter, &QTimer::timeout, this, [this] { setFilter(edFilter->text()); });
  connect(edFilter, &QLineEdit::textChanged, tmFilter, qOverload<>(&QTimer::start));
  connect(grinfo, &QTableView::doubleClicked, this, [this] { EditRow(); });
  // The column last clicked is selected again after an edit; typing into a cell edits its row.
  grinfo->viewport()->installEventFilter(this);
  grinfo->installEventFilter(this);

  // Every post while the editor is open stamps the row's date of change.
  FOldBeforePost = FDico.beforePost;
  FDico.beforePost = [](TMemTable& t) { t.setValue(QLatin1String(kMaj), QDateTime::currentDateTime()); };
  // Newest changes first; a click on a column title sorts on its field (text without regard to case).
  grinfo->sortByColumn(kMajColumn, Qt::DescendingOrder);
  FDico.first();
  resize(1000, 640);
  // The place and size kept with the main window's settings.
  if (const QRect stored = StoredDialogPlacement(kPlacementGroup); stored.isValid()) setGeometry(stored);
}

TfmTranslate::~TfmTranslate() {
  if (postitStore().changed == rePostit) postitStore().text();
  StoreDialogPlacement(kPlacementGroup, geometry());
  FDico.beforePost = FOldBeforePost;
  FDico.setFiltered(false);
  FDico.setFilterPredicate({});
}

void TfmTranslate::setFilter(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    FDico.setFiltered(false);
    FDico.setFilterPredicate({});
    return;
  }
  QStringList fields{QLatin1String(kIdent)};
  for (int i = 0; i < FTranslater.Langsdef().size(); ++i) fields << TTranslater::FieldNameOfLang(i);
  // A text anywhere in a field; "*" stands for any run of characters and "?" for one.
  QString pattern;
  for (const QChar c : t)
    pattern += c == u'*'   ? QStringLiteral(".*")
               : c == u'?' ? QStringLiteral(".")
                           : QRegularExpression::escape(QString(c));
  const QRegularExpression match(
      pattern, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  FDico.setFilterPredicate([match, fields](const TMemTable& table, int record) {
    for (const QString& f : fields) {
      const int idx = table.fieldIndex(f);
      if (idx >= 0 && match.match(table.rawValue(record, idx).toString()).hasMatch()) return true;
    }
    return false;
  });
  FDico.setFiltered(true);
}

bool TfmTranslate::editCurrent(bool inserting) {
  // The row first: its RTF mark chooses the editors (a new row is plain text).
  if (inserting)
    FDico.append();
  else
    FDico.edit();
  TfmTransEditText editor(FTranslater, FDico, this);
  editor.load();
  editor.showPostit(rePostit->toHtml());
  const bool ok = runner() ? runner()(editor) : editor.exec() == QDialog::Accepted;
  editor.rememberPlacement();
  // OK posts the row as it is, also with an empty identifier; any other close leaves the row unchanged
  // (a row appended by Add disappears).
  if (!ok) {
    FDico.cancel();
    return false;
  }
  editor.store();
  FDico.post();
  return true;
}

bool TfmTranslate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grinfo->viewport() && event->type() == QEvent::MouseButtonPress) {
    const QModelIndex at = grinfo->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (at.isValid()) FLastColumn = at.column();
  }
  // The grid's cells are edited in the entry editor: a character typed into a cell, or F2, opens it on the
  // cell's row.
  if (watched == grinfo && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if ((typing || key->key() == Qt::Key_F2) && grinfo->currentIndex().isValid()) {
      FLastColumn = grinfo->currentIndex().column();
      EditRow();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool TfmTranslate::AddRow() {
  return editCurrent(true);
}

bool TfmTranslate::EditRow() {
  if (FDico.isEmpty()) return false;
  const bool posted = editCurrent(false);
  if (FLastColumn >= 0 && FDico.recNo() >= 0) {
    grinfo->setCurrentIndex(FModel->index(FDico.recNo(), FLastColumn));
    grinfo->setFocus();
  }
  return posted;
}

bool TfmTranslate::DeleteRow() {
  if (FDico.isEmpty()) return false;
  FDico.deleteRecord();
  return true;
}

int TfmTranslate::DeleteFullDuplicates() {
  // The key of a row: identifier and texts (not origin and date of change), case counting. Only rows that
  // follow one another in the shown order are compared: the developer sorts on the identifier first.
  QStringList fields{QLatin1String(kIdent)};
  for (int i = 0; i < FTranslater.Langsdef().size(); ++i) fields << TTranslater::FieldNameOfLang(i);
  // The fields are joined with a separator that no text holds, so that "ab" + "c" is not "a" + "bc".
  const QString emptyKey = QStringList(fields.size(), QString()).join(QChar(0x1F));
  QString lastKey = emptyKey;
  int deleted = 0;
  FDico.first();
  while (!FDico.eof()) {
    QStringList key;
    for (const QString& f : fields) key << FDico.value(f).toString();
    const QString k = key.join(QChar(0x1F));
    if (k == lastKey) {
      // Deleting moves to the next row; after the last row it moves back to the row before, which was
      // compared already.
      const int at = FDico.recNo();
      FDico.deleteRecord();
      ++deleted;
      if (at >= FDico.recordCount()) break;
    } else {
      lastKey = k;
      FDico.next();
    }
  }
  FDico.first();
  return deleted;
}

bool TfmTranslate::FindNextDuplicate() {
  // From the current row on, the second of the first two neighbouring rows whose identifiers are equal
  // without regard to case; the last row when there is none. An empty identifier pairs with the start.
  const int ident = FDico.fieldIndex(QLatin1String(kIdent));
  if (ident < 0 || FDico.isEmpty()) return false;
  QString previous;
  for (int r = std::max(FDico.recNo(), 0); r < FDico.recordCount(); ++r) {
    const QString text = FDico.valueAt(r, ident).toString();
    if (text.compare(previous, Qt::CaseInsensitive) == 0) {
      FDico.setRecNo(r);
      grinfo->selectRow(r);
      return true;
    }
    previous = text;
  }
  FDico.setRecNo(FDico.recordCount() - 1);
  grinfo->selectRow(FDico.recordCount() - 1);
  return false;
}

void TfmTranslate::CopyToPostit() {
  if (FDico.isEmpty()) return;
  // At the end of the post-it, the developer's selection kept: the identifier in bold underlined 2 points
  // larger, each language's code in bold, its text as stored in the post-it's own font.
  QTextCharFormat plain;
  plain.setFont(rePostit->font());
  QTextCharFormat code = plain;
  code.setFontWeight(QFont::Bold);
  QTextCharFormat identifier = code;
  identifier.setFontUnderline(true);
  identifier.setFontPointSize(rePostit->font().pointSizeF() + kPostitHeadingGrowth);
  QTextCursor at(rePostit->document());
  at.movePosition(QTextCursor::End);
  at.beginEditBlock();
  // Paragraphs follow one another; an empty post-it starts in its first paragraph.
  const auto newLine = [&at, &plain] { at.insertBlock(QTextBlockFormat(), plain); };
  if (!rePostit->document()->isEmpty()) newLine();
  at.insertText(FDico.value(QLatin1String(kIdent)).toString() + u':', identifier);
  newLine();
  for (int i = 0; i < FTranslater.Langsdef().size(); ++i) {
    at.insertText(FTranslater.GetLangName(i), code);
    at.insertText(QStringLiteral(":"), plain);
    newLine();
    at.insertText(FDico.value(TTranslater::FieldNameOfLang(i)).toString(), plain);
    if (i + 1 < FTranslater.Langsdef().size()) newLine();
  }
  at.endEditBlock();
  if (!rePostit->isVisible()) {
    // A third of the grid's width.
    const int grid = grinfo->width();
    const QList<int> sizes{grid - grid / 3 - FSplitter->handleWidth(), grid / 3};
    rePostit->setVisible(true);
    FSplitter->setSizes(sizes);
  }
}

bool TfmTranslate::AskDeleteRow() {
  if (FDico.isEmpty()) return false;
  return askDeveloper(this, QStringLiteral("Do you really want to delete this translation ?")) && DeleteRow();
}

int TfmTranslate::AskDeleteFullDuplicates() {
  if (!askDeveloper(this, QStringLiteral("Are you sure that you want to delete all duplicates ?"))) return 0;
  const int deleted = DeleteFullDuplicates();
  const QString note = QStringLiteral("deleted : %1").arg(deleted);
  if (noteRunner())
    noteRunner()(note);
  else
    QMessageBox::information(this, windowTitle(), note);
  return deleted;
}
