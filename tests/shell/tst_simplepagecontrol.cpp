// The page control without tabs offscreen: one visible page, page order and removal, Ctrl+Tab cycling with
// its notification, the focus hand-over and the page index error.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "QtMessageGuard.h"
#include "Waiting.h"
#include "uSimplePageControl.h"

namespace {

// A shown window with a page control of n pages, each holding one line edit.
struct TPages {
  QWidget window;
  TSimplePageControl* control;
  QList<TSimpleSheet*> pages;
  QList<QLineEdit*> edits;

  explicit TPages(int n) {
    auto* layout = new QVBoxLayout(&window);
    control = new TSimplePageControl(&window);
    layout->addWidget(control);
    for (int i = 0; i < n; ++i) {
      auto* page = new TSimpleSheet(control);
      page->SetCaption(QStringLiteral("page %1").arg(i));
      auto* edit = new QLineEdit(page);
      pages << page;
      edits << edit;
    }
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
  }
  int visiblePages() const {
    int n = 0;
    for (TSimpleSheet* p : pages)
      if (p && p->isVisible()) ++n;
    return n;
  }
};

}  // namespace

class TstSimplePageControl : public QObject {
  Q_OBJECT

 private slots:
  // A Qt warning fails the test.
  void init() { QTest::failOnWarning(FailingQtMessages()); }

  void emptyControl();
  void activePageAndIndices();
  void removingPages_data();
  void removingPages();
  void keyboardCyclingNotifies();
  void focusFollowsThePage();
  void pageIndexMovesAndRefuses();
  void keysInAComboBoxReachTheInnermostControl();
  void deletedWithTheFocusOnAPage();
  void showingOrFocusingAControlActivatesItsPage_data();
  void showingOrFocusingAControlActivatesItsPage();
};

void TstSimplePageControl::emptyControl() {
  TPages p(0);
  QCOMPARE(p.control->FindNextPage(nullptr, true), nullptr);
  QCOMPARE(p.control->ActivePageIndex(), -1);
  QCOMPARE(p.control->TabIndex(), 0);
  QSignalSpy changes(p.control, &TSimplePageControl::changed);
  p.control->setFocus();
  QTest::keyClick(p.control, Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(int(changes.count()), 0);
  p.control->SetDesignTabHeight(20);
  p.control->SetDesignTabHeight(-1);  // ignored
  QCOMPARE(p.control->DesignTabHeight(), 20);
}

void TstSimplePageControl::activePageAndIndices() {
  TPages p(3);
  QCOMPARE(p.control->ActivePage(), nullptr);  // none until the program picks one
  QCOMPARE(p.visiblePages(), 0);
  QSignalSpy changes(p.control, &TSimplePageControl::changed);
  QSignalSpy shown(p.pages[1], &TSimpleSheet::shown);
  p.control->SetActivePage(p.pages[1]);
  QCOMPARE(p.control->ActivePageIndex(), 1);
  QCOMPARE(p.visiblePages(), 1);
  QVERIFY(p.pages[1]->isVisible());
  QCOMPARE(p.pages[1]->geometry(), p.control->contentsRect());  // fills the control
  QCOMPARE(int(shown.count()), 1);
  QCOMPARE(int(changes.count()), 0);  // code does not notify

  TPages other(1);
  p.control->SetActivePage(other.pages[0]);  // a page of another control: nothing
  QCOMPARE(p.control->ActivePage(), p.pages[1]);

  p.control->SetTabIndex(2);
  QCOMPARE(p.control->ActivePage(), p.pages[2]);
  p.control->SetTabIndex(3);  // outside: nothing
  QCOMPARE(p.control->ActivePage(), p.pages[2]);
  p.control->SetActivePageIndex(7);  // outside: no page
  QCOMPARE(p.control->ActivePage(), nullptr);
  QCOMPARE(p.visiblePages(), 0);
  QCOMPARE(p.control->TabIndex(), 0);

  // FindNextPage wraps; a page not in the list counts as the last forward and the first backward.
  QCOMPARE(p.control->FindNextPage(p.pages[2], true), p.pages[0]);
  QCOMPARE(p.control->FindNextPage(p.pages[0], false), p.pages[2]);
  QCOMPARE(p.control->FindNextPage(nullptr, true), p.pages[0]);
  QCOMPARE(p.control->FindNextPage(nullptr, false), p.pages[2]);

  // ShowControl activates the page holding a control.
  p.control->ShowControl(p.edits[1]);
  QCOMPARE(p.control->ActivePage(), p.pages[1]);
}

void TstSimplePageControl::removingPages_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("active");
  QTest::addColumn<int>("removed");
  QTest::addColumn<bool>("byDeletion");  // else by moving the page to another control
  QTest::addColumn<int>("activeAfter");  // position in the page list built by the test, -1 none
  QTest::newRow("page 0 of 3, page 2 active") << 3 << 2 << 0 << true << 1;
  QTest::newRow("active middle page") << 3 << 1 << 1 << true << 2;
  QTest::newRow("active last page wraps") << 3 << 2 << 2 << false << 0;
  QTest::newRow("only page") << 1 << 0 << 0 << true << -1;
  QTest::newRow("only page moved away") << 1 << 0 << 0 << false << -1;
}

void TstSimplePageControl::removingPages() {
  QFETCH(int, count);
  QFETCH(int, active);
  QFETCH(int, removed);
  QFETCH(bool, byDeletion);
  QFETCH(int, activeAfter);
  TPages p(count);
  TPages other(0);
  p.control->SetActivePageIndex(active);
  if (byDeletion) {
    delete p.pages[removed];
    p.pages[removed] = nullptr;
  } else {
    p.pages[removed]->SetPageControl(other.control);
    QCOMPARE(other.control->PageCount(), 1);
    QCOMPARE(p.pages[removed]->PageIndex(), 0);
  }
  QCOMPARE(p.control->PageCount(), count - 1);
  QCOMPARE(p.control->ActivePage(), activeAfter < 0 ? nullptr : p.pages[activeAfter]);
  int visible = 0;
  for (TSimpleSheet* page : p.pages)
    if (page && page->PageControl() == p.control && page->isVisible()) ++visible;
  QCOMPARE(visible, activeAfter < 0 ? 0 : 1);
}

void TstSimplePageControl::keyboardCyclingNotifies() {
  TPages p(3);
  p.control->SetActivePage(p.pages[0]);
  QSignalSpy changes(p.control, &TSimplePageControl::changed);
  p.edits[0]->setFocus();
  QTest::keyClick(p.edits[0], Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(p.control->ActivePage(), p.pages[2]);  // first page backward: the last one
  QCOMPARE(int(changes.count()), 1);
  QVERIFY(p.edits[2]->hasFocus());
  QTest::keyClick(p.edits[2], Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(p.control->ActivePage(), p.pages[0]);
  QCOMPARE(int(changes.count()), 2);
  // A lone page: cycling changes nothing and tells nothing.
  TPages single(1);
  single.control->SetActivePage(single.pages[0]);
  QSignalSpy none(single.control, &TSimplePageControl::changed);
  single.edits[0]->setFocus();
  QTest::keyClick(single.edits[0], Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(int(none.count()), 0);
}

void TstSimplePageControl::focusFollowsThePage() {
  TPages p(2);
  auto* empty = new TSimpleSheet(p.control);  // a page without a focusable control
  p.control->SetActivePage(p.pages[0]);
  p.edits[0]->setFocus();
  QVERIFY(p.edits[0]->hasFocus());
  p.control->SetActivePage(p.pages[1]);
  QVERIFY(p.edits[1]->hasFocus());
  p.control->SetActivePage(empty);
  QVERIFY(!p.edits[0]->hasFocus() && !p.edits[1]->hasFocus());
  QVERIFY(!p.pages[1]->isVisible());
}

void TstSimplePageControl::pageIndexMovesAndRefuses() {
  TPages p(3);
  p.pages[2]->SetPageIndex(0);
  QCOMPARE(p.control->Pages(0), p.pages[2]);
  QCOMPARE(p.pages[0]->PageIndex(), 1);
  try {
    p.pages[0]->SetPageIndex(3);
    QFAIL("no error");
  } catch (const EListError& e) {
    QCOMPARE(QString::fromStdString(e.what()),
             QStringLiteral("3 is an invalid PageIndex value.  PageIndex must be between 0 and 2"));
  }
  QCOMPARE(p.pages[0]->PageIndex(), 1);
  TSimpleSheet loose;
  QCOMPARE(loose.PageIndex(), -1);
}

// Ctrl+Tab pressed in a control that would take it (a combo box) cycles the pages of the page control it
// stands on; a page control on a page of another takes the keys first, the outer one keeps its page.
void TstSimplePageControl::keysInAComboBoxReachTheInnermostControl() {
  TPages p(2);
  auto* inner = new TSimplePageControl(p.pages[0]);
  auto* innerFirst = new TSimpleSheet(inner);
  auto* innerSecond = new TSimpleSheet(inner);
  auto* combo = new QComboBox(innerFirst);
  combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
  auto* edit = new QLineEdit(innerSecond);
  inner->SetActivePage(innerFirst);
  p.control->SetActivePage(p.pages[0]);
  QSignalSpy outerChanges(p.control, &TSimplePageControl::changed);
  QSignalSpy innerChanges(inner, &TSimplePageControl::changed);
  combo->setFocus();
  QVERIFY(combo->hasFocus());
  QTest::keyClick(combo, Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(inner->ActivePage(), innerSecond);
  QCOMPARE(int(innerChanges.count()), 1);
  QVERIFY(edit->hasFocus());
  QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(inner->ActivePage(), innerFirst);
  QVERIFY(combo->hasFocus());
  QCOMPARE(combo->currentIndex(), 0);
  QCOMPARE(p.control->ActivePage(), p.pages[0]);
  QCOMPARE(int(outerChanges.count()), 0);
  // On the outer control's own page the keys are the outer control's.
  p.edits[0]->setFocus();
  QTest::keyClick(p.edits[0], Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(p.control->ActivePage(), p.pages[1]);
  QCOMPARE(int(outerChanges.count()), 1);
}

// A dialog closed and deleted while the focus is on a page: as the page's controls are deleted the focus
// moves, after the page control's own members are gone; the control must not hear of it (it wrote into freed
// memory, a fault that AddressSanitizer reports here and that corrupted the heap after the report selection
// dialog).
void TstSimplePageControl::deletedWithTheFocusOnAPage() {
  for (int round = 0; round < 2; ++round) {
    auto dialog = std::make_unique<QDialog>();
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(new QLineEdit(dialog.get()));
    auto* control = new TSimplePageControl(dialog.get());
    layout->addWidget(control);
    QList<QLineEdit*> edits;
    for (int i = 0; i < 2; ++i) {
      auto* page = new TSimpleSheet(control);
      auto* pl = new QVBoxLayout(page);
      for (int j = 0; j < 3; ++j) pl->addWidget(edits.emplace_back(new QLineEdit(page)));
    }
    layout->addWidget(new QLineEdit(dialog.get()));
    control->SetActivePage(control->Pages(0));
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get(), testsupport::kHangGuardMs));
    edits[1]->setFocus();
    QVERIFY(edits[1]->hasFocus());
    if (round == 1) dialog->accept();
    dialog.reset();
    QApplication::processEvents();
  }
}

// Showing a page, showing a control that stands on a page (also on a page of a page control that stands on
// a page of another), or focusing such a control, makes its pages the active ones; no change is notified.
void TstSimplePageControl::showingOrFocusingAControlActivatesItsPage_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("page shown") << "page";
  QTest::newRow("control shown") << "control";
  QTest::newRow("control focused") << "focus";
}

void TstSimplePageControl::showingOrFocusingAControlActivatesItsPage() {
  QFETCH(QString, how);
  TPages p(3);
  // Page 2 holds a page control of its own, with two pages; the edit stands on the second one.
  auto* inner = new TSimplePageControl(p.pages[2]);
  auto* innerFirst = new TSimpleSheet(inner);
  auto* innerSecond = new TSimpleSheet(inner);
  auto* deep = new QLineEdit(innerSecond);
  inner->SetActivePage(innerFirst);
  p.control->SetActivePage(p.pages[0]);
  p.edits[0]->setFocus();
  QSignalSpy changes(p.control, &TSimplePageControl::changed);
  QSignalSpy innerChanges(inner, &TSimplePageControl::changed);
  QVERIFY(!deep->isVisible());
  if (how == "page") {
    p.pages[1]->show();
    QCOMPARE(p.control->ActivePage(), p.pages[1]);
  } else {
    if (how == "control")
      ShowControl(deep);
    else
      deep->setFocus();
    if (how == "focus") QVERIFY(deep->hasFocus());
    QCOMPARE(p.control->ActivePage(), p.pages[2]);
    QCOMPARE(inner->ActivePage(), innerSecond);
    QVERIFY(deep->isVisible());
    QVERIFY(!innerFirst->isVisible());
  }
  QCOMPARE(p.visiblePages(), 1);
  QCOMPARE(int(changes.count()), 0);
  QCOMPARE(int(innerChanges.count()), 0);
}

QTEST_MAIN(TstSimplePageControl)
#include "tst_simplepagecontrol.moc"
