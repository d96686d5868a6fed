#pragma once

// Checks that a window shows its texts whole, for any test that has a window on screen (offscreen
// platform included). Each check returns one line per fault, naming the widget and its text, so that a
// Google Test (EXPECT_TRUE(x.isEmpty()) << x.join('\n')) and a Qt Test (QVERIFY2) report it alike.

#include <QSize>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QWidget;

// Calls visit once for every combination of shown tabs: the root as it is, then, for each visible tab
// widget in it, each of its visible tabs made current in turn (nested tab widgets likewise), with the
// events processed before each call. The current tabs are put back afterwards.
void ForEveryTab(QWidget* root, const std::function<void()>& visit);

// The faults of check(root) over every tab of the root (ForEveryTab), each fault once.
QStringList InEveryTab(QWidget* root, const std::function<QStringList(const QWidget*)>& check);

// The visible texts of the widget and of its visible children that do not get the room they need: labels
// (word-wrapped ones by their height), buttons, check and radio boxes, the choice shown by a combo box that
// is not editable, group-box titles, tabs and the sections of table and tree headers, the cells of lists,
// tables and trees on screen (by the room their delegate asks for). Also texts squeezed from above and below:
// a label, a button or a field lower than its text, a list or table lower than three of its rows (all of them
// when it has fewer). Children of a scroll area count by the room inside it.
QStringList CutTexts(const QWidget* root);

// The cells of the view's column whose text is cut (the room its delegate asks for) or not wholly in sight:
// past the viewport's left or right edge (a column pushed or scrolled sideways out of view). Every row is
// looked at (in a tree, the rows of the expanded nodes), on screen or not, at most a few hundred of them. One
// line per cell; a hidden column is one line.
QStringList CellsOutOfSight(const QAbstractItemView* view, int column);

// Controls drawn over one another: two visible buttons, fields, combo boxes, labels or lists (a table's
// cell widgets included) of the root whose parts in sight overlap, neither holding the other, and a widget
// in a list or table that is no cell's (one left over the cells). One line per fault, naming both.
QStringList OverlappingControls(const QWidget* root);

// The smallest screen the program is made for (a 1366 × 768 laptop): every window and dialog fits it whole.
inline constexpr QSize kSmallestScreen{1366, 768};

// The window (root's top-level window) does not fit the screen: it needs more room than the screen has (its
// layout's least size), or a dialog opened larger than the screen. One line naming the window and the sizes.
QStringList OversizedWindow(const QWidget* root, QSize screen = kSmallestScreen);

// Shortcuts claimed twice: two enabled actions of the window (the widget's top-level window) whose
// shortcut is the same and whose contexts overlap (window-wide ones, or one of them given to a widget that
// holds the other), so that Qt runs neither.
QStringList AmbiguousShortcuts(const QWidget* root);
