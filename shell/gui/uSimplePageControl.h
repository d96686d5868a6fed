#pragma once

// A page control without tabs: TSimplePageControl lists pages (TSimpleSheet) and shows exactly the active
// one, filling its area; there is no tab strip, the program switches pages in code (from the selection of
// a tree, a combo box …). Ctrl+Tab and Ctrl+Shift+Tab, pressed while the focus is inside the control, cycle
// through the pages and notify changed(); setting the active page from code does not. Showing a page, or
// showing or focusing a control on a page that is not active, makes that page the active one first (through
// every page control around it).
//
//   auto* pages = new TSimplePageControl(parent);
//   auto* general = new TSimpleSheet(pages);   // a page whose parent is the control joins it
//   auto* layers = new TSimpleSheet(pages);
//   pages->SetActivePage(general);
//
// Pages are owned like any child widget (the control's children are deleted with it); deleting a page or
// giving it to another control removes it from the list, and the page after it (wrapping round) becomes
// the active one, also when the removed page was not active. A page control starts without an active page.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <stdexcept>

class TSimplePageControl;

// Shows the control and, first, the page of every page control it stands on (the innermost first), so that
// the control is on screen.
void ShowControl(QWidget* control);

// A page index outside the list.
class EListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

class TSimpleSheet : public QWidget {
  Q_OBJECT

 public:
  // A page whose parent is a TSimplePageControl joins it as its last page. The page starts hidden.
  explicit TSimpleSheet(QWidget* parent = nullptr);
  ~TSimpleSheet() override;

  // Showing a page of a control makes it the control's active page (the active one is hidden).
  void setVisible(bool visible) override;

  TSimplePageControl* PageControl() const { return FPageControl; }
  // Leaves the previous control, becomes a child of the new one and its last page (none: leaves only).
  void SetPageControl(TSimplePageControl* control);
  // Index in the control's list, -1 without a control.
  int PageIndex() const;
  // Moves the page within the list; EListError "%d is an invalid PageIndex value.  PageIndex must be
  // between 0 and %d" for an index outside it. Without a control nothing happens.
  void SetPageIndex(int index);
  // The page's title (what a tab would show); the control shows it nowhere.
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& caption) { FCaption = caption; }

 signals:
  // The page became visible on screen / was hidden.
  void shown();
  void hidden();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  friend class TSimplePageControl;
  QPointer<TSimplePageControl> FPageControl;
  QString FCaption;
};

class TSimplePageControl : public QWidget {
  Q_OBJECT

 public:
  static constexpr int DefaultDesignTabHeight = 16;

  explicit TSimplePageControl(QWidget* parent = nullptr);
  ~TSimplePageControl() override;

  int PageCount() const { return int(FPages.size()); }
  TSimpleSheet* Pages(int index) const { return FPages.at(index); }

  TSimpleSheet* ActivePage() const { return FActivePage; }
  // Shows the page and hides the active one, without changed(); a page of another control is ignored,
  // none hides every page. Focus inside the old page moves to the new page's first focusable control (or
  // to the control).
  void SetActivePage(TSimpleSheet* page);
  // Index of the active page, -1 without one; writing an index outside 0 … count − 1 activates no page.
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // Index of the active page, 0 without one; writing activates the page of an index inside the list.
  int TabIndex() const;
  void SetTabIndex(int index);

  // The page after (goForward) or before curPage in page order, wrapping round; a page not in the list
  // counts as the last going forward and the first going backward. None without pages.
  TSimpleSheet* FindNextPage(TSimpleSheet* curPage, bool goForward) const;
  // Activates the next (previous) page when it is another page, then notifies changed().
  void SelectNextPage(bool goForward);
  // Activates the page that holds the widget, when it is one of this control's pages.
  void ShowControl(QWidget* widget);

  // Height of the caption band of form designers; negative values are ignored. No effect at run time.
  int DesignTabHeight() const { return FDesignTabHeight; }
  void SetDesignTabHeight(int height);

  // In a layout the control asks for the room of its largest page (every page fills the same area).
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // The user cycled to another page (Ctrl+Tab, Ctrl+Shift+Tab) or SelectNextPage changed it.
  void changed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Ctrl+Tab and Ctrl+Shift+Tab pressed in the focused control of a page, before the control sees them (a
  // combo box or a table would take them).
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TSimpleSheet;
  void InsertPage(TSimpleSheet* page);
  void RemovePage(TSimpleSheet* page);
  void MovePage(TSimpleSheet* page, int index);

  // The focus went to a control on one of the pages that is not active: that page becomes active. The
  // focused control of a page of this control (not of a page control inside it) is watched for the keys.
  void onFocusChanged(QWidget* now);
  // Ctrl+Tab / Ctrl+Shift+Tab: the next / the previous page, through SelectNextPage.
  static bool IsPageKey(const QKeyEvent* event, bool& goForward);

  QPointer<QWidget> FKeyWatched;
  QMetaObject::Connection FFocusChanges;
  QList<TSimpleSheet*> FPages;
  TSimpleSheet* FActivePage = nullptr;
  int FDesignTabHeight = DefaultDesignTabHeight;
  bool FInSetActivePage = false;
};
