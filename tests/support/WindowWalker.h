#pragma once

// Opens the program's windows and dialogs through their commands, as a user would, and hands each one to the
// checks of a test while it is on screen. A dialog run modally (exec()) is found by a timer that runs inside
// its event loop; a window merely shown is found once the command returns. Each window found is checked, its
// own inner commands are walked in turn, then it is closed (rejected when it is a dialog), so that the next
// command starts from the same screen. A window that an inner command confirms (a dialog's OK) is left to
// close so, and the windows the program opens after it (the report preview after the report selection) are
// walked as that command's.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

// A command run on a window that the walker has found (a button of a dialog that opens another one), with the
// commands of the window it opens in turn (a button of that dialog).
struct TWalkInner {
  QString name;
  std::function<void(QWidget& opened)> open;
  // The commands of the window it opens (its first one).
  std::vector<TWalkInner> inner = {};
  // The command confirms the window it runs on (closes it accepted): the windows opened once that window
  // has closed are this command's, and the window's later commands are not run.
  bool confirms = false;
};

// A command of the program (a menu action, a page button, a pop-up entry) that opens windows or dialogs.
struct TWalkCommand {
  QString name;
  std::function<void()> open;
  // Commands of the window the command opens (its first one), each walked while that window is open.
  std::vector<TWalkInner> inner = {};
};

// A window found: the path of commands that opened it ("Tools > Materials > LCA codes") and the window.
using TWindowCheck = std::function<void(const QString& path, QWidget& window)>;

class TWindowWalker {
 public:
  // A check runs on every window found, in the order added.
  void addCheck(TWindowCheck check) { FChecks.push_back(std::move(check)); }

  // Runs the command and returns the object names (the class name when unnamed) of the windows it opened,
  // in the order found; empty when it opened none.
  QStringList walk(const TWalkCommand& command);

 private:
  // Where the next window found belongs: the path of the command that opens it and that command's inner
  // commands (null: none).
  struct TNext {
    QString path;
    const std::vector<TWalkInner>* inner;
  };

  QStringList walkOpener(const QString& path, const std::function<void()>& open,
                         const std::vector<TWalkInner>& inner);
  void visit(const TNext& at, QWidget& window, QStringList& found, TNext& next);

  std::vector<TWindowCheck> FChecks;
};

// One visible text of a window and where it is shown ("bb__Ok/text", "gdResults/head2", "cbNorm/item3").
struct TShownText {
  QString where;
  QString text;
  // The text is an entry of a list, a table cell or a combo-box item (data may show there).
  bool listEntry = false;
};

// The texts a user can read on the window: its title, button, label and group-box captions, tab titles,
// combo-box and list entries, table headers, tool tips (hints) and place-holder texts. Only widgets the user
// can see count, also those on the hidden pages of a tab widget whose tab is shown.
std::vector<TShownText> ShownTexts(QWidget& window);

// The entries of the window's pop-up menus: every widget shown that opens one on a right click (its own menu
// or its actions) is asked for it, a list at its current entry (else its first) in each of its columns, any
// other widget in its middle; each menu that opens is read (its sub-menus too, filled as when they open) and
// closed without choosing. "where" names the widget and the entry ("vtSections/menu2/acLayer__ModifyLayer").
std::vector<TShownText> PopupMenuTexts(QWidget& window);

// Shown, or shown when its tab is chosen: every tab below window counts, not only the current one.
bool ShownInATab(const QWidget* w, const QWidget* window);
// Where an object stands below window (nullptr: its top-level parent), by object names, unnamed objects by
// their place among their parent's children, followed by what: "pcItem/#1/laName/text".
QString PlaceOf(const QObject* o, const QWidget* window, const QString& what);
