// The undo history of a project and the state it keeps: bounds, redo, merged keystrokes, the saved state,
// steps that hold parts, and a state read back under the same file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "TestPaths.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uOrmaWindow.h"
#include "uProjectUndo.h"

namespace {

TUndoStepName named(const QString& name) {
  return [name] { return name; };
}

QString state(int i) {
  return QStringLiteral("BEGIN ORMAGROUPS\r\n  name = state %1\r\nEND\r\n").arg(i);
}

// A state of parts: the fields, then one element part per text.
TProjectState parts(const QStringList& texts) {
  TProjectState s{{{TStatePartKind::Fields, 0}, "fields\n"}};
  for (int i = 0; i < texts.size(); ++i) s.push_back({{TStatePartKind::Element, i}, texts[i]});
  return s;
}

TStatePart element(int place, const QString& text) {
  return {{TStatePartKind::Element, place}, text};
}

// Both projects write the same file (at one clock).
void expectSameFile(TOrmaProject& a, TOrmaProject& b) {
  SetProjectFileClock([] { return QDateTime(QDate(2026, 12, 13), QTime(12, 0)); });
  EXPECT_EQ(a.ProjectFileText(), b.ProjectFileText());
  SetProjectFileClock(nullptr);
}

TProjectState loadSample(const char* file, TOrmaProject& p) {
  QFile f(testsupport::programDir() + "/samples/" + file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
  p.LoadProjectFromBytes(f.readAll(), QStringLiteral("/somewhere/") + file);
  return ProjectState(p);
}

}  // namespace

TEST(ProjectUndo, StepsGoBackAndForthAndANewStepDropsRedo) {
  TProjectUndoHistory h;
  h.reset(state(0), true);
  EXPECT_FALSE(h.canUndo());
  EXPECT_FALSE(h.record(named("same"), state(0)));  // nothing changed: no step
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(h.record(named(QString("step %1").arg(i)), state(i)));
  EXPECT_EQ(h.undoName(), "step 3");
  EXPECT_EQ(h.undo(), state(2));
  EXPECT_EQ(h.undo(), state(1));
  EXPECT_EQ(h.redoName(), "step 2");
  EXPECT_EQ(h.redoCount(), 2);
  EXPECT_EQ(h.redo(), state(2));
  EXPECT_EQ(h.current(), state(2));
  // A new step after an undo: what could be redone is gone.
  EXPECT_TRUE(h.record(named("other"), state(9)));
  EXPECT_FALSE(h.canRedo());
  EXPECT_TRUE(h.redo().isEmpty());
  EXPECT_EQ(h.undoName(), "other");
  EXPECT_EQ(h.undo(), state(2));
  EXPECT_EQ(h.undo(), state(1));
  EXPECT_EQ(h.undo(), state(0));
  EXPECT_FALSE(h.canUndo());
  EXPECT_TRUE(h.undo().isEmpty());
  EXPECT_EQ(h.current(), state(0));
}

TEST(ProjectUndo, KeystrokesOfOneFieldMergeUntilClosed) {
  TProjectUndoHistory h;
  h.reset(state(0), true);
  h.record(named("area"), state(1), "area|1");
  h.record(named("area"), state(2), "area|1");
  h.record(named("area"), state(3), "area|1");
  EXPECT_EQ(h.undoCount(), 1);
  h.closeMerge();
  h.record(named("area"), state(4), "area|1");
  h.record(named("name"), state(5), "name|1");
  EXPECT_EQ(h.undoCount(), 3);
  EXPECT_EQ(h.undo(), state(4));
  EXPECT_EQ(h.undo(), state(3));
  EXPECT_EQ(h.undo(), state(0));
  // After an undo a step of the same key is a step of its own.
  h.record(named("area"), state(6), "area|1");
  h.undo();
  h.record(named("area"), state(7), "area|1");
  EXPECT_EQ(h.undoCount(), 1);
  EXPECT_EQ(h.undo(), state(0));
}

// A step that turned a switch tells it back: off again by its Undo, on by its Redo, whichever way it went;
// the other steps tell none, and a step with a switch merges with no keystrokes.
TEST(ProjectUndo, AStepTellsTheSwitchItTurned) {
  TProjectUndoHistory h;
  h.reset(state(0), true);
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    ASSERT_TRUE(h.record(named("typed"), state(1), "area|1"));
    ASSERT_TRUE(
        h.record(named("sorted"), TProjectState{{TStatePartId{}, state(2)}}, "area|1", {"autoSort", on}));
    EXPECT_EQ(h.undoCount(), 2);
    TProjectUndoHistory::TChange change = h.undoChange();
    EXPECT_EQ(change.turned.name, "autoSort");
    EXPECT_EQ(change.turned.on, !on);
    EXPECT_TRUE(h.undoChange().turned.name.isEmpty());
    EXPECT_TRUE(h.redoChange().turned.name.isEmpty());
    change = h.redoChange();
    EXPECT_EQ(change.turned.name, "autoSort");
    EXPECT_EQ(change.turned.on, on);
    EXPECT_EQ(h.current(), state(2));
    h.reset(state(0), true);
  }
}

TEST(ProjectUndo, BoundedByStepsAndBytesKeepingTheNewest) {
  TProjectUndoHistory bySteps(100);
  bySteps.reset(state(0), true);
  for (int i = 1; i <= 150; ++i) bySteps.record(named(QString::number(i)), state(i));
  EXPECT_EQ(bySteps.undoCount(), 100);
  while (bySteps.canUndo()) bySteps.undo();
  EXPECT_EQ(bySteps.current(), state(50));
  EXPECT_EQ(bySteps.redoName(), "51");

  // Texts that do not compress: a few fill the bytes allowed; the last step always stays.
  const auto noise = [](int seed) {
    QString s;
    quint32 x = 2654435761u * quint32(seed + 1);
    for (int i = 0; i < 4000; ++i) {
      x = x * 1103515245u + 12345u;
      s += QChar(u'!' + (x >> 16) % 90);
    }
    return s;
  };
  TProjectUndoHistory byBytes(100, 20000);
  byBytes.reset(noise(0), false);
  for (int i = 1; i <= 20; ++i) byBytes.record(named(QString::number(i)), noise(i));
  EXPECT_LE(byBytes.bytes(), 20000);
  EXPECT_GE(byBytes.undoCount(), 1);
  EXPECT_LT(byBytes.undoCount(), 20);
  EXPECT_EQ(byBytes.undoName(), "20");
  EXPECT_EQ(byBytes.undo(), noise(19));

  TProjectUndoHistory tiny(100, 1);
  tiny.reset(noise(0), false);
  tiny.record(named("only"), noise(1));
  tiny.record(named("last"), noise(2));
  EXPECT_EQ(tiny.undoCount(), 1);
  EXPECT_EQ(tiny.undo(), noise(1));
}

TEST(ProjectUndo, SavedStateIsKnownByItsText) {
  TProjectUndoHistory h;
  h.reset(state(0), true);
  EXPECT_TRUE(h.atSaved());
  h.record(named("a"), state(1));
  EXPECT_FALSE(h.atSaved());
  h.undo();
  EXPECT_TRUE(h.atSaved());
  h.redo();
  // Typed back to the saved text: unmodified again.
  h.record(named("b"), state(0));
  EXPECT_TRUE(h.atSaved());
  h.record(named("c"), state(2));
  h.markSaved();
  EXPECT_TRUE(h.atSaved());
  h.undo();
  EXPECT_FALSE(h.atSaved());
  // A project never saved is at no saved state.
  h.reset(state(0), false);
  EXPECT_FALSE(h.atSaved());
}

TEST(ProjectUndo, StateTextReadsBackUnderTheSameFile) {
  QFile f(testsupport::programDir() + "/samples/Sample single-family house.orma");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  TOrmaProject p;
  p.LoadProjectFromBytes(f.readAll(), "/somewhere/house.orma");
  const QString before = ProjectStateText(p);
  EXPECT_TRUE(before.startsWith("BEGIN ORMAGROUPS"));
  EXPECT_FALSE(before.contains("BEGIN MATERIALS"));
  EXPECT_FALSE(p.Modified());

  TOrmaItem* wall = p.Items(0);
  ASSERT_NE(wall, nullptr);
  wall->setArea(wall->area() + 7);
  TOrmaItem* second = p.Items(1);
  ASSERT_TRUE(p.DeleteItem(second, true));
  const QString after = ProjectStateText(p);
  ASSERT_NE(after, before);

  TOrmaProject back;
  back.ReadStateText(before, p);
  EXPECT_EQ(ProjectStateText(back), before);
  EXPECT_EQ(back.Filename(), "/somewhere/house.orma");
  EXPECT_EQ(back.FileHeader().FileVersion, p.FileHeader().FileVersion);
  EXPECT_EQ(back.ItemsCount(), 3);
  EXPECT_FALSE(back.Modified());
  TOrmaProject forward;
  forward.ReadStateText(after, back);
  EXPECT_EQ(ProjectStateText(forward), after);
  EXPECT_EQ(forward.ItemsCount(), 2);

  // Elements whose own numbers do not follow their places (an order sorted on opening, two equal numbers)
  // come back in their places with their numbers.
  const int n = forward.ElementsCount();
  ASSERT_GE(n, 3);
  QStringList names;
  for (int i = 0; i < n; ++i) {
    forward.Element(i)->setIdxList(i == 0 ? 7 : n - i);
    names << forward.Element(i)->caption() + "#" + QString::number(forward.Element(i)->IdxList());
  }
  forward.Element(1)->setIdxList(forward.Element(2)->IdxList());
  names[1] = forward.Element(1)->caption() + "#" + QString::number(forward.Element(1)->IdxList());
  const QString shuffled = ProjectStateText(forward);
  EXPECT_EQ(forward.Element(0)->IdxList(), 7);  // taking the text changes nothing
  TOrmaProject again;
  again.ReadStateText(shuffled, forward);
  QStringList read;
  for (int i = 0; i < again.ElementsCount(); ++i)
    read << again.Element(i)->caption() + "#" + QString::number(again.Element(i)->IdxList());
  EXPECT_EQ(read, names);
  expectSameFile(again, forward);
}

TEST(ProjectUndo, KeystrokesAfterASaveAreAStepOfTheirOwn) {
  TProjectUndoHistory h;
  h.reset(state(0), true);
  h.record(named("area"), state(3), "area|1");
  h.record(named("area"), state(32), "area|1");
  h.record(named("area"), state(321), "area|1");
  h.markSaved();
  h.record(named("area"), state(3215), "area|1");
  EXPECT_EQ(h.undoCount(), 2);
  EXPECT_EQ(h.undo(), state(321));
  EXPECT_TRUE(h.atSaved());
}

TEST(ProjectUndo, AStepHoldsOnlyThePartsThatChanged) {
  TProjectUndoHistory h;
  const QString big(100000, u'x');
  h.reset(parts({big, "wall 10", big + "y"}), true);
  EXPECT_TRUE(h.recordParts(named("area"), {element(1, "wall 12")}));
  EXPECT_FALSE(h.recordParts(named("same"), {element(1, "wall 12"), element(2, big + "y")}));
  EXPECT_FALSE(h.recordParts(named("none"), {{{TStatePartKind::Group, 0}, "group"}}));  // no such part
  EXPECT_EQ(h.undoCount(), 1);
  EXPECT_LT(h.bytes(), 200);  // the two big parts are no part of the step
  EXPECT_EQ(h.current(), StateText(parts({big, "wall 12", big + "y"})));
  EXPECT_FALSE(h.atSaved());
  EXPECT_EQ(h.undo(), StateText(parts({big, "wall 10", big + "y"})));
  EXPECT_TRUE(h.atSaved());
  EXPECT_EQ(h.redo(), StateText(parts({big, "wall 12", big + "y"})));

  // An element deleted: the parts' row changes; the step holds the parts from where the rows differ.
  EXPECT_TRUE(h.record(named("delete"), parts({big, big + "y"})));
  EXPECT_EQ(h.state().size(), 3u);
  EXPECT_LT(h.bytes(), 2 * big.size());  // compressed
  EXPECT_EQ(h.undo(), StateText(parts({big, "wall 12", big + "y"})));
  EXPECT_EQ(h.placeOf({TStatePartKind::Element, 2}), 3);
  EXPECT_TRUE(h.firstDifference(parts({big, "wall 12", big + "y"})).isEmpty());
  EXPECT_EQ(h.firstDifference(parts({big, "wall 13", big + "y"})),
            "element 1 differs: \"wall 13\" where the steps have \"wall 12\"");
  EXPECT_EQ(h.firstDifference(parts({big, "wall 12"})), "element 2 is no longer in the project");
  EXPECT_EQ(h.redo(), StateText(parts({big, big + "y"})));
  EXPECT_EQ(h.placeOf({TStatePartKind::Element, 2}), -1);
  // Typed back to the saved parts: unmodified, whatever the way.
  EXPECT_TRUE(h.record(named("add"), parts({big, "wall 10", big + "y"})));
  EXPECT_TRUE(h.atSaved());
  EXPECT_EQ(h.undoCount(), 3);
}

TEST(ProjectUndo, MergedKeystrokesTakeTheLastNameAndTypedBackLeaveNoStep) {
  TProjectUndoHistory h;
  h.reset(parts({"wall", "name F"}), true);
  h.recordParts(named("de « F »"), {element(1, "name Fa")}, "name|1");
  h.recordParts(named("de « Fa »"), {element(1, "name Fac")}, "name|1");
  EXPECT_EQ(h.undoCount(), 1);
  EXPECT_EQ(h.undoName(), "de « Fa »");
  // Another part typed into the same step, then both taken back: no step is left.
  h.recordParts(named("x"), {element(0, "wall 2")}, "name|1");
  h.recordParts(named("x"), {element(1, "name F")}, "name|1");
  EXPECT_EQ(h.undoCount(), 1);
  EXPECT_EQ(h.undo(), StateText(parts({"wall", "name F"})));
  h.redo();
  h.recordParts(named("x"), {element(0, "wall")}, "name|1");
  EXPECT_EQ(h.undoCount(), 2);  // the redo closed the merge: a step of its own
  h.undo();
  h.undo();
  EXPECT_EQ(h.current(), StateText(parts({"wall", "name F"})));
  h.recordParts(named("a"), {element(0, "wall 5")}, "area|1");
  h.recordParts(named("a"), {element(0, "wall")}, "area|1");
  EXPECT_EQ(h.undoCount(), 0);
  EXPECT_TRUE(h.atSaved());
}

// Mixed changes of the sample projects recorded as the window does (a part step for a typed value, the
// whole state for a command), each undone and redone: every state comes back as written afresh.
TEST(ProjectUndo, PartStepsAndWholeStepsOfARealProjectComeBack) {
  for (const char* file : {"Sample single-family house.orma", "Sample renovated apartment building.orma"}) {
    SCOPED_TRACE(file);
    TOrmaProject p;
    TProjectUndoHistory h;
    h.reset(loadSample(file, p), true);
    ASSERT_GE(p.ItemsCount(), 2);
    std::vector<QString> texts{ProjectStateText(p)};
    const auto typed = [&](TOrmaItem* item, const std::function<void()>& change) {
      change();
      ASSERT_TRUE(h.holdsLayout(ProjectStateLayout(p)));
      TProjectState changed;
      for (const TStatePartId id : ProjectStatePartsReached({item->Number()}))
        changed.push_back({id, ProjectStatePartText(p, id)});
      EXPECT_TRUE(h.recordParts(named("typed"), changed));
      texts.push_back(ProjectStateText(p));
      EXPECT_EQ(h.firstDifference(ProjectState(p)), "");
    };
    const auto command = [&](const std::function<void()>& change) {
      change();
      EXPECT_TRUE(h.record(named("command"), ProjectState(p)));
      texts.push_back(ProjectStateText(p));
      EXPECT_EQ(h.firstDifference(ProjectState(p)), "");
    };
    TOrmaItem* first = p.Items(0);
    typed(first, [&] { first->setArea(first->area() + 3); });
    typed(first, [&] { first->setName("Renamed"); });
    // An element moved into a group, and out of it again: the parts' row changes, a whole step.
    if (p.GroupsCount() > 0) {
      TOrmaGroup* own = first->SelectedGroup();
      command([&] { first->setSelectedGroup(own ? nullptr : p.Groups(0)); });
      command([&] { first->setSelectedGroup(own); });
    }
    command([&] {
      TOrmaItem* second = p.Items(1);
      p.DeleteItem(second, true);
    });
    command([&] { p.MoveElement(p.ElementsCount() - 1, 0); });
    TOrmaItem* last = p.Items(p.ItemsCount() - 1);
    typed(last, [&] { last->setArea(last->area() * 2); });
    for (size_t i = texts.size() - 1; i > 0; --i) {
      EXPECT_EQ(h.undo(), texts[i - 1]) << i;
      TOrmaProject back;
      back.ReadStateText(h.current(), p);
      EXPECT_EQ(ProjectStateText(back), texts[i - 1]) << i;
    }
    EXPECT_TRUE(h.atSaved());
    for (size_t i = 1; i < texts.size(); ++i) EXPECT_EQ(h.redo(), texts[i]) << i;
    EXPECT_FALSE(h.atSaved());
    // The state read back writes the file the project writes.
    TOrmaProject back;
    back.ReadStateText(h.current(), p);
    expectSameFile(back, p);
  }
}

// The parts one after the other are the project block as the project writes it, its elements without
// numbers (written as 0), followed by their own numbers, the place of each element the block writes and
// their Numbers, numbers that follow one another written as runs ("0..5,7").
TEST(ProjectUndo, PartsMakeTheProjectBlock) {
  const auto runs = [](const QStringList& numbers) {
    QStringList written;
    for (qsizetype i = 0; i < numbers.size();) {
      qsizetype last = i;
      while (last + 1 < numbers.size() && numbers[last + 1].toInt() == numbers[last].toInt() + 1) ++last;
      written << (last > i ? numbers[i] + ".." + numbers[last] : numbers[i]);
      i = last + 1;
    }
    return written.join(u',');
  };
  for (const char* file : {"Sample single-family house.orma", "Sample renovated apartment building.orma"}) {
    SCOPED_TRACE(file);
    TOrmaProject p;
    const QString parts = StateText(loadSample(file, p));
    QStringList numbers, elementNumbers;
    for (int i = 0; i < p.ElementsCount(); ++i) {
      elementNumbers << QString::number(p.Element(i)->Number());
      numbers << QString::number(p.Element(i)->IdxList());
      p.Element(i)->setIdxList(i);
    }
    const auto block = [&p] {
      QString text;
      QTextStream out(&text);
      p.SaveToProjectFile(out, "  ");
      out.flush();
      return text;
    };
    // The places in the order the block writes the elements: their numbers when numbered by place.
    QStringList places;
    const QRegularExpression number(R"(^\s*idxList\s*=\s*(\d+)\s*$)");
    for (const QString& line : block().split("\r\n"))
      if (const QRegularExpressionMatch m = number.match(line); m.hasMatch()) places << m.captured(1);
    EXPECT_EQ(places.size(), p.ElementsCount());
    for (int i = 0; i < p.ElementsCount(); ++i) p.Element(i)->setIdxList(0);
    QString expected;
    QTextStream out(&expected);
    // The state leaves out the file the project was saved to: a save is no change of the project's.
    QString fields = block();
    fields.remove(QRegularExpression(R"(^\s*File\s*=[^\r\n]*\r\n)", QRegularExpression::MultilineOption));
    out << "BEGIN ORMAGROUPS\r\n" << fields << "END\r\nBEGIN ELEMENTORDER\r\n";
    WriteProjectKey(out, "idxList", runs(numbers), "  ");
    WriteProjectKey(out, "places", runs(places), "  ");
    WriteProjectKey(out, "numbers", runs(elementNumbers), "  ");
    out << "END\r\n";
    out.flush();
    EXPECT_EQ(parts, expected);
  }
}

// Changes of each kind of part recorded as the window records a typed value, then undone and redone by
// reading the step's parts back into the same project: every state comes back as written afresh, the
// elements stay the same elements, and the project writes the file a whole reading of the state writes.
TEST(ProjectUndo, PartStepsReadBackInPlace) {
  for (const char* file : {"Sample single-family house.orma", "Sample renovated apartment building.orma"}) {
    SCOPED_TRACE(file);
    TOrmaProject p;
    TProjectUndoHistory h;
    h.reset(loadSample(file, p), true);
    ASSERT_GE(p.ItemsCount(), 1);
    ASSERT_GE(p.WindowsCount(), 1);
    struct TChange {
      const char* what;
      std::function<void()> make;
    };
    const std::vector<TChange> changes = {
        {"area", [&] { p.Items(0)->setArea(p.Items(0)->area() + 3); }},
        {"name", [&] { p.Items(0)->setName("Renamed"); }},
        {"window", [&] { p.Windows(0)->Setcaption("Bay"); }},
        {"energy",
         [&] {
           TLCAEnergies in = p.energy()->input();
           in.heating.consumption += 1234;
           p.energy()->setInput(in);
         }},
        {"technical", [&] { p.TecVentil()->setIsValid(!p.TecVentil()->isValid()); }},
        {"project fields",
         [&] {
           p.CommentTitle0 = "Notes";
           p.setBLS(p.BLSStored() + 5);
           p.setContent(p.Content() == contBuilding ? contElems : contBuilding);
         }},
        {"group",
         [&] {
           if (p.GroupsCount() > 0)
             p.Groups(0)->setName("Cellar");
           else
             p.Items(0)->setArea(4);
         }},
        {"element order", [&] { p.Element(0)->setIdxList(p.Element(0)->IdxList() + 100); }},
        // The same row of parts (the windows are written after the other elements), the list in another
        // order.
        {"window moved first", [&] { p.MoveElement(p.IndexOf(p.Windows(0)), 0); }},
        {"area again", [&] { p.Items(p.ItemsCount() - 1)->setArea(42); }},
    };
    std::vector<QString> texts{ProjectStateText(p)};
    // Each element by its instance, and its place in the list, in each state.
    const auto listed = [&] {
      std::vector<quint64> instances;
      for (int i = 0; i < p.ElementsCount(); ++i) instances.push_back(p.Element(i)->Instance());
      return instances;
    };
    std::vector<std::vector<quint64>> lists{listed()};
    const auto sameElements = [&](size_t expected) { return listed() == lists[expected]; };
    for (const TChange& c : changes) {
      SCOPED_TRACE(c.what);
      c.make();
      ASSERT_TRUE(h.holdsLayout(ProjectStateLayout(p)));
      std::vector<int> numbers, groups;
      for (int i = 0; i < p.ElementsCount(); ++i) numbers.push_back(p.Element(i)->Number());
      for (int g = 0; g < p.GroupsCount(); ++g) groups.push_back(g);
      TProjectState changed;
      for (const TStatePartId id : ProjectStatePartsReached(numbers, groups))
        changed.push_back({id, ProjectStatePartText(p, id)});
      EXPECT_TRUE(h.recordParts(named(c.what), changed));
      texts.push_back(ProjectStateText(p));
      lists.push_back(listed());
    }
    const auto readBack = [&](const TProjectUndoHistory::TChange& change, size_t expected) {
      EXPECT_TRUE(change.moved);
      EXPECT_FALSE(change.layoutChanged);
      EXPECT_FALSE(change.parts.empty());
      TStatePartsRead read;
      ASSERT_TRUE(ReadStatePartsInPlace(p, change.parts, read));
      EXPECT_EQ(ProjectStateText(p), texts[expected]);
      EXPECT_EQ(h.firstDifference(ProjectState(p)), "");
      EXPECT_TRUE(sameElements(expected));
    };
    for (size_t i = texts.size() - 1; i > 0; --i) {
      SCOPED_TRACE("undone " + std::string(changes[i - 1].what));
      readBack(h.undoChange(), i - 1);
    }
    EXPECT_TRUE(h.atSaved());
    for (size_t i = 1; i < texts.size(); ++i) {
      SCOPED_TRACE("redone " + std::string(changes[i - 1].what));
      readBack(h.redoChange(), i);
    }
    // The project holds what a whole reading of its state holds.
    TOrmaProject whole;
    whole.ReadStateText(h.current(), p);
    expectSameFile(p, whole);
  }
}

// A part that has no place in the project as it stands is refused before anything is read.
TEST(ProjectUndo, PartsWithoutPlaceAreNotReadInPlace) {
  TOrmaProject p;
  loadSample("Sample single-family house.orma", p);
  ASSERT_GE(p.WindowsCount(), 1);
  const int window = p.Windows(0)->Number();
  const int item = p.Items(0)->Number();
  const QString itemText = ProjectStatePartText(p, {TStatePartKind::Element, item});
  const QString title = p.CommentTitle0;
  p.CommentTitle0 = "Other title";
  const TStatePart renamed{{TStatePartKind::Fields, 0}, ProjectStatePartText(p, {TStatePartKind::Fields, 0})};
  p.CommentTitle0 = title;
  const QString before = ProjectStateText(p);
  const struct {
    const char* what;
    TStatePart part;
  } refused[] = {
      {"an element's text at a window's place", {{TStatePartKind::Element, window}, itemText}},
      {"a number no element has", {{TStatePartKind::Element, p.ElementsCount()}, itemText}},
      {"a group that is not there", {{TStatePartKind::Group, p.GroupsCount()}, "  BEGIN ORMAGROUP\r\n"}},
      {"an order of another count",
       {{TStatePartKind::Order, 0}, "END\r\nBEGIN ELEMENTORDER\r\n  idxList = 1\r\nEND\r\n"}},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    TStatePartsRead read;
    // The project's fields come first in the parts: they are not read either.
    EXPECT_FALSE(ReadStatePartsInPlace(p, {renamed, r.part}, read));
    EXPECT_EQ(ProjectStateText(p), before);
    EXPECT_TRUE(read.elements.empty());
  }
}

// Elements added, deleted, duplicated and moved in a project of some hundred elements, each recorded from
// the whole state as the window records a command: a step holds the element and the order, not the
// elements after it; undone and redone, every state comes back, and a step that added or removed one
// element reads back in place.
TEST(ProjectUndo, ElementsAddedDeletedDuplicatedAndMovedAreSmallSteps) {
  constexpr int kCopies = 300;
  TOrmaProject p;
  loadSample("Sample single-family house.orma", p);
  for (int i = 0; i < kCopies; ++i) {
    std::unique_ptr<TOrmaItem> copy = TOrmaItem::CreateCopyOf(p.Items(i % 3));
    copy->setName(QString("Copy %1").arg(i));
    p.AddElem(std::move(copy), false);
  }
  TProjectUndoHistory h;
  h.reset(ProjectState(p), true);
  const qsizetype stateBytes = h.current().size() * qsizetype(sizeof(QChar));
  const int n = p.ElementsCount();
  struct TChange {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<TChange> changes = {
      {"first deleted",
       [&] {
         TOrmaItem* first = p.Items(0);
         ASSERT_TRUE(p.DeleteItem(first, true));
       }},
      {"added", [&] { p.AddItem(true)->setName("New"); }},
      {"duplicated",
       [&] {
         // Named apart from its original, as the window's duplicate is (a copy of the very same text
         // could be either of the two: such a step reads back whole).
         std::unique_ptr<TOrmaItem> copy = TOrmaItem::CreateCopyOf(p.Items(5));
         copy->setName(p.Items(5)->name() + " (2)");
         p.AddElem(std::move(copy), true);
         ASSERT_TRUE(p.MoveElement(p.ElementsCount() - 1, 6));
       }},
      {"moved to the front", [&] { ASSERT_TRUE(p.MoveElement(n / 2, 0)); }},
      {"window deleted", [&] { ASSERT_TRUE(p.DeleteWindow(p.Windows(0), true)); }},
  };
  std::vector<QString> texts{h.current()};
  for (const TChange& c : changes) {
    SCOPED_TRACE(c.what);
    const qsizetype bytes = h.bytes();
    c.make();
    ASSERT_TRUE(h.record(named(c.what), ProjectState(p)));
    texts.push_back(ProjectStateText(p));
    EXPECT_EQ(h.current(), texts.back());
    EXPECT_EQ(h.firstDifference(ProjectState(p)), "");
    // The element's text, the order part and the two rows of parts (compressed): a few kB, some 2 % of
    // the state.
    EXPECT_LT(h.bytes() - bytes, stateBytes / 40) << "state " << stateBytes;
  }
  // Each step read back into a project that stands at the state before it: in place when it added or
  // removed one element, else as a whole state.
  auto back = std::make_unique<TOrmaProject>();
  back->ReadStateText(h.current(), p);
  const auto readBack = [&](const TProjectUndoHistory::TChange& change, size_t expected, bool inPlace) {
    EXPECT_TRUE(change.layoutChanged);
    EXPECT_EQ(h.current(), texts[expected]);
    TStatePartsRead read;
    const bool readInPlace = ReadStateRowInPlace(*back, change.gone, change.row, change.parts, read);
    EXPECT_EQ(readInPlace, inPlace);
    if (!readInPlace) {
      auto whole = std::make_unique<TOrmaProject>();
      whole->ReadStateText(h.current(), p);
      back = std::move(whole);
    }
    EXPECT_EQ(ProjectStateText(*back), texts[expected]);
  };
  const auto inPlace = [](const char* what) { return std::string(what) != "moved to the front"; };
  for (size_t i = texts.size() - 1; i > 0; --i) {
    SCOPED_TRACE(std::string("undone ") + changes[i - 1].what);
    readBack(h.undoChange(), i - 1, inPlace(changes[i - 1].what));
  }
  EXPECT_TRUE(h.atSaved());
  for (size_t i = 1; i < texts.size(); ++i) {
    SCOPED_TRACE(std::string("redone ") + changes[i - 1].what);
    readBack(h.redoChange(), i, inPlace(changes[i - 1].what));
  }
  EXPECT_TRUE(h.firstDifference(ProjectState(p)).isEmpty());
}

// An order part whose places do not name each element's place once leaves the elements in the order read,
// in bounded time and memory; their numbers are taken only when there is one for each.
TEST(ProjectUndo, AnOrderWithoutEveryPlaceKeepsTheOrderRead) {
  TOrmaProject p;
  loadSample("Sample renovated apartment building.orma", p);
  const int n = p.ElementsCount();
  ASSERT_GE(n, 3);
  const QString text = ProjectStateText(p);
  const QRegularExpression placesLine(R"((places\s*=\s*)[^\r\n]*)");
  ASSERT_TRUE(placesLine.match(text).hasMatch());
  TOrmaProject read;
  read.ReadStateText(text, p);
  for (const QString& places : {QString("0..2000000000"), QString("0,0") + QString(",1").repeated(n - 2),
                                QString("x"), QString("2..0"), QString()}) {
    SCOPED_TRACE(places.toStdString());
    QString broken = text;
    broken.replace(placesLine, "\\1" + places);
    TOrmaProject back;
    back.ReadStateText(broken, p);
    ASSERT_EQ(back.ElementsCount(), n);
    // As read: the order the state writes them.
    QStringList names;
    for (int i = 0; i < n; ++i) names << back.Element(i)->caption();
    TOrmaProject inTextOrder;
    inTextOrder.ReadStateText(QString(broken).replace(QRegularExpression(R"(BEGIN ELEMENTORDER[\s\S]*)"), ""),
                              p);
    QStringList expected;
    for (int i = 0; i < n; ++i) expected << inTextOrder.Element(i)->caption();
    EXPECT_EQ(names, expected);
  }
}

// Two windows change places in the list without the history being told, then a value is typed on one of
// them and recorded as the window records it (the element's part when the rows of parts agree, else the
// whole state): Undo, read in place or whole, gives each window its own name and area back.
TEST(ProjectUndo, AValueTypedAfterAnUntoldReorderGoesBackIntoItsElement) {
  TOrmaProject p;
  TProjectUndoHistory h;
  h.reset(loadSample("Sample single-family house.orma", p), true);
  ASSERT_GE(p.WindowsCount(), 2);
  const auto windows = [](TOrmaProject& project) {
    QStringList shown;
    for (int i = 0; i < project.WindowsCount(); ++i)
      shown << project.Windows(i)->caption() + " " + QString::number(double(project.Windows(i)->FArea));
    shown.sort();
    return shown.join(" | ").toStdString();
  };
  const std::string before = windows(p);
  TOrmaWindow* typedOn = p.Windows(0);
  ASSERT_TRUE(p.MoveElement(p.IndexOf(p.Windows(1)), p.IndexOf(typedOn)));
  const std::string moved = windows(p);
  typedOn->FArea += 5;
  // The part of the element whose text names it.
  std::vector<int> ids;
  for (const TStatePartId id : ProjectStateLayout(p))
    if (id.kind == TStatePartKind::Element && ProjectStatePartText(p, id).contains(typedOn->caption()))
      ids.push_back(id.index);
  ASSERT_EQ(ids.size(), 1u);
  if (h.holdsLayout(ProjectStateLayout(p))) {
    TProjectState parts;
    for (const TStatePartId id : ProjectStatePartsReached(ids))
      parts.push_back({id, ProjectStatePartText(p, id)});
    ASSERT_TRUE(h.recordParts(named("typed"), parts));
  } else {
    ASSERT_TRUE(h.record(named("typed"), ProjectState(p)));
  }
  const TProjectUndoHistory::TChange change = h.undoChange();
  TStatePartsRead read;
  if (!change.layoutChanged && ReadStatePartsInPlace(p, change.parts, read)) {
    EXPECT_EQ(windows(p), before);
  } else {
    TOrmaProject back;
    back.ReadStateText(h.current(), p);
    EXPECT_EQ(windows(back), before);
  }
  EXPECT_EQ(moved, before);
}

// An element added, taken out by Undo and made again by Redo (each read in place), then a value typed on it
// and undone in place: the project finds the element by its Number as the list now holds it (the one made
// again, not the one taken out and freed), and its value comes back.
TEST(ProjectUndo, AnElementMadeAgainByRedoIsFoundByItsNumber) {
  TOrmaProject p;
  TProjectUndoHistory h;
  h.reset(loadSample("Sample single-family house.orma", p), true);
  p.AddItem(true)->setName("New");
  ASSERT_TRUE(h.record(named("added"), ProjectState(p)));
  const int number = p.Element(p.ElementsCount() - 1)->Number();
  const TOrmaElem* added = p.ElementByNumber(number);
  ASSERT_NE(added, nullptr);
  const auto readRow = [&](const TProjectUndoHistory::TChange& change) {
    TStatePartsRead read;  // the element taken out is freed with it
    ASSERT_TRUE(change.layoutChanged);
    ASSERT_TRUE(ReadStateRowInPlace(p, change.gone, change.row, change.parts, read));
    EXPECT_EQ(ProjectStateText(p), h.current());
  };
  readRow(h.undoChange());
  EXPECT_EQ(p.ElementByNumber(number), nullptr);
  readRow(h.redoChange());
  auto* again = static_cast<TOrmaItem*>(p.ElementByNumber(number));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->caption(), "New");
  EXPECT_EQ(p.IndexOf(again), p.ElementsCount() - 1);

  const long double area = again->area();
  again->setArea(area + 7);
  TProjectState parts;
  for (const TStatePartId id : ProjectStatePartsReached({number}))
    parts.push_back({id, ProjectStatePartText(p, id)});
  ASSERT_TRUE(h.recordParts(named("typed"), parts));
  const TProjectUndoHistory::TChange change = h.undoChange();
  ASSERT_FALSE(change.layoutChanged);
  TStatePartsRead read;
  ASSERT_TRUE(ReadStatePartsInPlace(p, change.parts, read));
  ASSERT_EQ(read.elements.size(), 1u);
  EXPECT_EQ(read.elements[0], again);
  EXPECT_EQ(again->area(), area);
  EXPECT_EQ(ProjectStateText(p), h.current());
}
