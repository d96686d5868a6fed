// The main window's rules without a window: enabling of the actions, start-up choice, recent lists,
// caption and placement, and the key store of its settings.
#include <gtest/gtest.h>

#include <QTimer>

#include <QObject>
#include <QSet>
#include <QTemporaryDir>

#include "uAutoOptStore.h"
#include "uMainState.h"

namespace {

// Gives the enabled state of the first entry bearing the name. An empty result has two causes: no
// entry has that name, or the entry leaves the enabled state open. A test that must tell these
// apart also needs listed().
std::optional<bool> enabledOf(const QList<TActionState>& states, const QString& name) {
  for (const TActionState& s : states)
    if (s.name == name) return s.enabled;
  return std::nullopt;
}

// Works like enabledOf() for the visible state. The result stays optional, so comparing it with
// false also proves that a rule has spoken: an empty optional never equals false.
std::optional<bool> visibleOf(const QList<TActionState>& states, const QString& name) {
  for (const TActionState& s : states)
    if (s.name == name) return s.visible;
  return std::nullopt;
}

// Tells whether any rule names the action at all, which the empty result of the two helpers above
// leaves open.
bool listed(const QList<TActionState>& states, const QString& name) {
  for (const TActionState& s : states)
    if (s.name == name) return true;
  return false;
}

// Builds the state of a started window with an open project. Fields not set here, such as canUndo,
// canRedo and devVersion, keep the defaults of TMainState, and a case that needs them sets them on
// the returned copy. The default norm is one under which losses and transports stay disabled, so
// cases about those pass cnFreeCh instead.
TMainState project(bool lca, bool phb, bool bld, bool modified, TLCANorm norm = cnMinergieEco,
                   TLCADataVersion data = datKBOB2022) {
  TMainState s;
  s.initialized = true;
  s.hasProject = true;
  s.isLCA = lca;
  s.isPHB = phb;
  s.isBLD = bld;
  s.modified = modified;
  s.norm = norm;
  s.dataVersion = data;
  return s;
}

}  // namespace

// Each row pairs one state with the actions it decides. A row lists only the actions it is about,
// so an action missing from a row is not checked there.
TEST(MainActions, EnablingFollowsProjectModeNormAndModifiedState) {
  struct Case {
    const char* what;
    TMainState state;
    // action, expected enabled
    QList<std::pair<QString, bool>> expected;
  };
  // Rests on the defaults of TMainState: not initialized, no project. Even then ac__FileNew is
  // expected to be enabled, while opening and importing wait for the start-up to end.
  TMainState starting;  // before the start-up, no project
  TMainState empty;
  empty.initialized = true;
  TMainState devNoProject = empty;
  devNoProject.devVersion = true;
  TMainState undoable = project(true, true, true, true);
  undoable.canUndo = true;
  TMainState redoable = project(true, true, true, false);
  redoable.canRedo = true;
  // Both flags are set while hasProject stays false, so the row passes only if the project is
  // asked for before the history.
  TMainState staleHistory = empty;  // answers of a history without project do not count
  staleHistory.canUndo = staleHistory.canRedo = true;
  // The concrete calculator rows mark out a range: v5 is refused, v6 and v7 are accepted, and v62
  // is refused when the project has no LCA. Saving is split in the same way: an unmodified project
  // can be saved under another name but not saved in place.
  const QList<Case> cases = {
      {"starting",
       starting,
       {{"fmMain", false},
        {"ac__FileOpen", false},
        {"ac__ImportIfc", false},
        {"ac__FileNew", true},
        {"ac__FileSave", false},
        {"ac__FileSaveAs", false},
        {"ac__FileClose", false},
        {"ac__FilePrint", false},
        {"ac__Import", false}}},
      {"no project",
       empty,
       {{"fmMain", true},
        {"ac__FileOpen", true},
        {"ac__ImportIfc", true},
        {"ac__FileSave", false},
        {"ac__FileSaveAs", false},
        {"ac__FileClose", false},
        {"ac__FilePrint", false},
        {"ac__OrmaOptionsPHB", false},
        {"ac__OrmaOptionsLCA", false},
        {"ac__ORMAWindowAdd", true}}},
      {"building physics, saved",
       project(false, true, false, false),
       {{"ac__FileSave", false},
        {"ac__FileSaveAs", true},
        {"ac__FileClose", true},
        {"ac__FilePrint", true},
        {"ac__OrmaOptionsPHB", true},
        {"ac__OrmaOptionsLCA", false},
        {"ac__Evolution", false},
        {"ac__OrmaProjectLCA", false},
        {"me__UseLoss", false},
        {"ac__TransportEditor", false}}},
      {"building physics, modified", project(false, true, false, true), {{"ac__FileSave", true}}},
      {"building LCA under a norm without losses or transports",
       project(true, false, true, true, cnMinergieEco),
       {{"ac__OrmaOptionsPHB", false},
        {"ac__OrmaOptionsLCA", true},
        {"ac__Evolution", true},
        {"ac__BuildingsCompare", true},
        {"ac__OrmaProjectLCA", true},
        {"me__UseLoss", false},
        {"me__UseTransport", false},
        {"ac__TransportEditor", false}}},
      {"elements LCA under the free norm",
       project(true, true, false, false, cnFreeCh),
       {{"ac__OrmaProjectLCA", false},
        {"me__UseLoss", true},
        {"me__UseTransport", true},
        {"ac__TransportEditor", true}}},
      {"concrete data version",
       project(true, false, false, false, cnFreeCh, datKBOB2022v6),
       {{"ac__ConcreteCalculator", true}}},
      {"last concrete data version",
       project(true, false, false, false, cnFreeCh, datKBOB2022v7),
       {{"ac__ConcreteCalculator", true}}},
      {"older data version",
       project(true, false, false, false, cnFreeCh, datKBOB2022v5),
       {{"ac__ConcreteCalculator", false}}},
      {"concrete data without LCA",
       project(false, true, false, false, cnFreeCh, datKBOB2022v62),
       {{"ac__ConcreteCalculator", false}}},
      {"developer", devNoProject, {{"ac__Import", true}}},
      {"a step to undo", undoable, {{"ac__EditUndo", true}, {"ac__EditRedo", false}}},
      {"a step to redo", redoable, {{"ac__EditUndo", false}, {"ac__EditRedo", true}}},
      {"no step", project(true, true, true, true), {{"ac__EditUndo", false}, {"ac__EditRedo", false}}},
      {"history without project", staleHistory, {{"ac__EditUndo", false}, {"ac__EditRedo", false}}},
  };
  for (const Case& c : cases) {
    const QList<TActionState> states = EvaluateActionStates(c.state);
    for (const auto& [name, enabled] : c.expected) {
      const std::optional<bool> got = enabledOf(states, name);
      // The assertion has to come before the dereference below, which would be undefined on an
      // empty optional. It ends the whole test, while a wrong value further down only records a
      // failure and lets the other rows run.
      ASSERT_TRUE(got.has_value()) << c.what << ": " << name.toStdString();
      EXPECT_EQ(*got, enabled) << c.what << ": " << name.toStdString();
    }
  }
}

TEST(MainActions, NormRulesKeepTheirStateWithoutProjectAndVisibilityFollowsTheSwitches) {
  TMainState s;
  s.initialized = true;
  s.isLCA = true;  // stale answers without a project must not matter
  const QList<TActionState> states = EvaluateActionStates(s);
  // These three must be missing from the list, not merely disabled: without a project there is no
  // norm to judge by, so the window's present state is to stay untouched. enabledOf() could not
  // show this, hence listed().
  for (const char* name : {"me__UseLoss", "me__UseTransport", "ac__TransportEditor"})
    EXPECT_FALSE(listed(states, name)) << name;
  EXPECT_EQ(visibleOf(states, "meDevonly"), false);
  EXPECT_EQ(visibleOf(states, "ac__Import"), false);
  EXPECT_EQ(visibleOf(states, "ac__OptionsLangEdit"), false);
  EXPECT_EQ(visibleOf(states, "acOptions__ImportCustBMP"), true);
  // Rules that only show or hide leave the enabled state alone.
  EXPECT_EQ(enabledOf(states, "meDevonly"), std::nullopt);

  // The same state is evaluated again with only the two switches turned on, still without a
  // project, so the changes in visibility below come from the switches alone.
  s.devVersion = true;
  s.showAndSaveDico = true;
  const QList<TActionState> dev = EvaluateActionStates(s);
  EXPECT_EQ(visibleOf(dev, "meDevonly"), true);
  EXPECT_EQ(visibleOf(dev, "ac__Import"), true);
  EXPECT_EQ(visibleOf(dev, "meOptionsLangSep"), true);
  EXPECT_EQ(visibleOf(dev, "ac__OptionsLangEdit"), true);
}

TEST(MainStartup, ChoiceOfTheFirstProject) {
  // Plays the part of the disk. The text file is in the set on purpose: when it is passed over,
  // the reason can only be its extension. Lookups are case-sensitive, so the upper-case paths must
  // come back exactly as they were given.
  const QSet<QString> existing = {"/p/a.orma", "/p/b.ORMA", "/p/notes.txt", "/p/recent.orma", "/C/A/B.ORMA"};
  const auto exists = [&](const QString& f) { return existing.contains(f); };
  struct Case {
    const char* what;
    QStringList arguments;
    QStringList recent;
    bool openLast;
    TStartupOpen open;
    QString file;
  };
  // Arguments go before the recent list, and the last usable argument wins. Of the recent list
  // only the first entry counts: in "last project gone" the second entry, /p/a.orma, exists, yet a
  // new project is chosen. Switching reopening off does not affect a file named as argument.
  const QList<Case> cases = {
      {"nothing", {}, {}, true, TStartupOpen::NewProject, {}},
      {"last project", {}, {"/p/recent.orma", "/p/a.orma"}, true, TStartupOpen::RecentFile, "/p/recent.orma"},
      {"last project gone", {}, {"/p/gone.orma", "/p/a.orma"}, true, TStartupOpen::NewProject, {}},
      {"reopening off", {}, {"/p/recent.orma"}, false, TStartupOpen::NewProject, {}},
      {"argument", {"/p/a.orma"}, {"/p/recent.orma"}, true, TStartupOpen::CommandLineFile, "/p/a.orma"},
      {"later argument wins",
       {"/p/a.orma", "/p/b.ORMA"},
       {},
       true,
       TStartupOpen::CommandLineFile,
       "/p/b.ORMA"},
      {"upper-case extension", {"/C/A/B.ORMA"}, {}, false, TStartupOpen::CommandLineFile, "/C/A/B.ORMA"},
      {"missing argument skipped",
       {"/p/a.orma", "/p/missing.orma"},
       {},
       true,
       TStartupOpen::CommandLineFile,
       "/p/a.orma"},
      {"not a project",
       {"/p/notes.txt"},
       {"/p/recent.orma"},
       true,
       TStartupOpen::RecentFile,
       "/p/recent.orma"},
      {"not a project, no reopening",
       {"/p/notes.txt"},
       {"/p/recent.orma"},
       false,
       TStartupOpen::NewProject,
       {}},
  };
  for (const Case& c : cases) {
    // The file check is passed in as a function, so the choice can be tested without touching real
    // files.
    const TStartupChoice choice = ChooseStartupProject(c.arguments, c.recent, c.openLast, exists);
    EXPECT_EQ(choice.open, c.open) << c.what;
    EXPECT_EQ(choice.fileName, c.file) << c.what;
  }
  // The splash depends on the argument list being empty, not on what opens: notes.txt suppresses
  // it too, although it is no project.
  EXPECT_TRUE(ShowSplashAtStartup({}));
  EXPECT_FALSE(ShowSplashAtStartup({"/p/notes.txt"}));
  EXPECT_FALSE(ShowSplashAtStartup({"/p/a.orma"}));
}

TEST(MainRecentLists, CapacityOrderAndRepeats) {
  TRecentList projects, folders;
  for (int i = 1; i <= 3; ++i) AddToRecentLists(projects, folders, QStringLiteral("/d%1/p%1.orma").arg(i));
  // Each new entry goes to the front, so the list reads from newest to oldest.
  EXPECT_EQ(projects.items(), (QStringList{"/d3/p3.orma", "/d2/p2.orma", "/d1/p1.orma"}));
  // Opening the third again moves it and its folder to the top.
  AddToRecentLists(projects, folders, "/d1/p1.orma");
  EXPECT_EQ(projects.items().first(), "/d1/p1.orma");
  // Folders are kept with their closing slash. Moving d1 to the front leaves the other two in
  // their former order.
  EXPECT_EQ(folders.items(), (QStringList{"/d1/", "/d3/", "/d2/"}));
  // Saving under a listed name leaves it where it stands.
  projects.add("/d2/p2.orma");
  // A plain add() of a listed name changes nothing, unlike AddToRecentLists() above, which moved
  // /d1/p1.orma up. Swapping one call for the other would reorder the list at each save.
  EXPECT_EQ(projects.items(), (QStringList{"/d1/p1.orma", "/d3/p3.orma", "/d2/p2.orma"}));
  // The eleventh distinct file pushes out the oldest.
  for (int i = 4; i <= 11; ++i) projects.add(QStringLiteral("/d/p%1.orma").arg(i));
  // Three names were listed and the loop adds p4 to p11, eight more, which makes eleven for ten
  // places. The one to go is the last in the list, /d2/p2.orma, as checked below.
  EXPECT_EQ(projects.items().size(), TRecentList::kCapacity);
  EXPECT_EQ(projects.items().first(), "/d/p11.orma");
  EXPECT_FALSE(projects.items().contains("/d2/p2.orma"));
  // Stored lists: blanks and repeats dropped, ten kept.
  TRecentList stored;
  // Stored items keep their given order: they are not pushed to the front one by one, which would
  // turn the list round.
  stored.setItems({"", "/a.orma", "/a.orma", "/b.orma"});
  EXPECT_EQ(stored.items(), (QStringList{"/a.orma", "/b.orma"}));
}

TEST(MainRecentLists, StartupFoldersFromRecentProjects) {
  TRecentList projects, folders;
  projects.setItems({"/X/new.orma", "/Y/mid.orma", "/X/old.orma"});
  AddProjectFoldersToRecentFolders(projects, folders);
  // /X/ enters first, /Y/ goes in front of it, and the second project in /X/ leaves the order
  // alone. Had the repeat moved its folder up, /X/ would stand first.
  EXPECT_EQ(folders.items(), (QStringList{"/Y/", "/X/"}));
}

TEST(MainWindowLook, CaptionAndPlacement) {
  // Without a file the caption shows the full version; with one it shows the short version, a
  // colon and the path. Empty versions leave no stray blank behind, as the next cases show.
  EXPECT_EQ(MainCaption("Vitrel", "0.1", "0.1.0.0", ""), "Vitrel 0.1.0.0");
  EXPECT_EQ(MainCaption("Vitrel", "0.1", "0.1.0.0", "/p/a.orma"), "Vitrel 0.1: /p/a.orma");
  EXPECT_EQ(MainCaption("Vitrel", "", "", ""), "Vitrel");
  EXPECT_EQ(MainCaption("Vitrel", "", "", "/p/a.orma"), "Vitrel: /p/a.orma");
  EXPECT_EQ(ShortVersion("4.1.0.3"), "4.1");
  // The margin is 3 percent of the work area on each side and the window takes 94 percent: 1600
  // gives 48 and 1504, 1000 gives 30 and 940.
  EXPECT_EQ(DefaultMainWindowGeometry(QRect(0, 0, 1600, 1000)), QRect(48, 30, 1504, 940));
  // Each figure rounded to the nearest pixel, from the work area's own corner.
  EXPECT_EQ(DefaultMainWindowGeometry(QRect(100, 20, 1366, 738)), QRect(141, 42, 1284, 694));
  // A stored placement must reach the minimum size and lie on one of the screens' areas. The three
  // refusals are one too small, one far off every area, as after a screen was removed, and an
  // empty rectangle.
  const QList<QRect> areas = {QRect(0, 0, 1600, 1000)};
  EXPECT_TRUE(StoredGeometryUsable(QRect(10, 10, 1200, 700), QSize(1090, 550), areas));
  EXPECT_FALSE(StoredGeometryUsable(QRect(10, 10, 300, 200), QSize(1090, 550), areas));
  EXPECT_FALSE(StoredGeometryUsable(QRect(5000, 5000, 1200, 700), QSize(1090, 550), areas));
  EXPECT_FALSE(StoredGeometryUsable(QRect(), QSize(1090, 550), areas));
}

TEST(MainSettings, SeventyOneStoredPropertiesOnce) {
  const QList<TStoredProperty>& props = MainFormStoredProperties();
  // The two counts catch different mistakes: this one a property added or lost, the one on the key
  // set below a property entered twice. A deliberate change of the list has to change both
  // figures.
  EXPECT_EQ(props.size(), 71);
  QSet<QString> keys;
  for (const TStoredProperty& p : props) keys.insert(MainFormSettingKey(p.object, p.property));
  EXPECT_EQ(keys.size(), 71);
  EXPECT_TRUE(keys.contains("forms\\TfmMain\\acOptions__WarnIfProjectNotSaved.Checked"));
  EXPECT_TRUE(keys.contains("forms\\TfmMain\\paLeft.Width"));
}

// The stored properties' objects are looked for in one walk: each name gives the object findChild gives,
// also where a name is borne twice at different depths.
TEST(MainSettings, DescendantsNamedGivesWhatFindChildGives) {
  // Lives on the stack and owns the objects made below through the parent link, so nothing is
  // deleted by hand.
  QObject root;
  root.setObjectName("root");
  // name, parent (by name; empty: root). Order of creation is the order of the children.
  const std::pair<const char*, const char*> tree[] = {
      {"a", ""},     {"a1", "a"}, {"x", "a1"},  // x: three deep under the first child ...
      {"y", "a"},    {"y", "a1"},               // y: a's own child before a1's
      {"b", ""},     {"x", "b"},                // ... and two deep under the second: the first one wins
      {"z", "b"},    {"a1", "b"}, {"", "b"},    // a1 again under b; an unnamed object
      {"root", "b"},                            // the root's name borne by a descendant
  };
  // Root holds index 0, so made[n] is the n-th row of the tree, counted from 1. The timers further
  // down rely on these indexes, so a row inserted in the tree shifts their parents.
  QList<QObject*> made{&root};
  for (const auto& [name, parent] : tree) {
    QObject* owner = &root;
    // There is no break, so the latest object of that name becomes the parent. The rows under a1
    // come before the second a1 is made and therefore land under the first.
    for (QObject* o : made)
      if (o->objectName() == QLatin1String(parent)) owner = o;
    // An empty parent name means root, never an object that happens to have no name.
    if (QLatin1String(parent).isEmpty()) owner = &root;
    auto* o = new QObject(owner);
    o->setObjectName(name);
    made << o;
  }
  const QSet<QString> names{"a", "a1", "x", "y", "b", "z", "root", "missing"};
  const QHash<QString, QObject*> found = DescendantsNamed(root, names);
  for (const QString& name : names)
    EXPECT_EQ(found.value(name), root.findChild<QObject*>(name)) << name.toStdString();
  // value() gives a null pointer for an absent key as well as for a stored null, so the loop above
  // could not show that an unfound name stays out of the hash.
  EXPECT_FALSE(found.contains("missing"));
  EXPECT_EQ(found.value("x")->parent()->objectName(), "a1");
  EXPECT_EQ(found.value("y")->parent()->objectName(), "a");
  // The search covers descendants only: the name finds the object under b, not the starting object
  // itself.
  EXPECT_NE(found.value("root"), &root);
  EXPECT_TRUE(DescendantsNamed(root, {}).isEmpty());

  // Of a type: each name gives what findChild of that type gives, past objects of other types bearing it.
  auto* deepTimer = new QTimer(made[3]);  // under x, four deep
  deepTimer->setObjectName("x");
  auto* timerY = new QTimer(made[6]);  // under b
  timerY->setObjectName("y");
  auto* timerB = new QTimer(made[7]);  // under b's x: a name no other timer bears
  timerB->setObjectName("b");
  const QSet<QString> timerNames{"x", "y", "b", "a"};
  // A plain object of the right name must not end the search for that name. The object b is met
  // before the timer b, and taking the first match by name and checking its type afterwards would
  // lose the timer.
  const QHash<QString, QObject*> timers = DescendantsNamed(root, timerNames, QTimer::staticMetaObject);
  for (const QString& name : timerNames)
    EXPECT_EQ(timers.value(name), root.findChild<QTimer*>(name)) << name.toStdString();
  EXPECT_EQ(timers.value("x"), deepTimer);
  EXPECT_EQ(timers.value("y"), timerY);
  EXPECT_EQ(timers.value("b"), timerB);
  EXPECT_FALSE(timers.contains("a"));
}

// Keys are stored under their normal form: each part a valid XML name (other characters become '_'), empty
// parts left out; a key already in that form is kept as it is.
TEST(AutoOptStore, KeysTakeTheirNormalForm) {
  // A digit, '-' or '.' may not begin a part, yet all three may stand further in: 1st becomes _st,
  // while b_c-1.d stays. The letter é is replaced too, although XML itself would allow it.
  // Different keys can thus meet in one normal form, as "a b" and "a_b" do.
  const std::pair<const char*, const char*> cases[] = {
      {"forms\\TfmMain\\paLeft.Width", "forms\\TfmMain\\paLeft.Width"},
      {"a\\b_c-1.d", "a\\b_c-1.d"},
      {"", ""},
      {"\\a\\\\b\\", "a\\b"},
      {"forms\\1st\\x y", "forms\\_st\\x_y"},
      {"é\\a", "_\\a"},
      {"a\\-b\\.c", "a\\_b\\_c"},
      {"ab", "ab"},
      {"a b", "a_b"},
  };
  for (const auto& [key, normal] : cases)
    EXPECT_EQ(TAutoOptStore::normalizedKey(QString::fromUtf8(key)), QString::fromUtf8(normal)) << key;
}

TEST(AutoOptStore, KeysListsAndTruthValuesSurviveTheFile) {
  // The folder and the file saved in it are removed when this object goes out of scope.
  QTemporaryDir dir;
  const QString file = dir.filePath("Vitrel.auto.opt");
  TAutoOptStore store;
  EXPECT_TRUE(store.load(file));  // a missing file is an empty store
  store.writeBool("forms\\TfmMain\\acOptions__OpenLastProject.Checked", false);
  store.writeInt("forms\\TfmMain\\paLeft.Width", 312);
  // The key is stored as odd_name___ in its last part, and reading normalizes it in the same way,
  // so the caller can go on using the raw spelling. The value, in contrast, must come back
  // unchanged.
  store.writeString("forms\\TfmMain\\odd name<&>", "a < b & \"c\"");
  store.writeList("forms\\TfmMain\\MRU", {"/p/é à.orma", "/q/b.orma"});
  ASSERT_TRUE(store.save(file));

  TAutoOptStore again;
  ASSERT_TRUE(again.load(file)) << again.loadError().toStdString();
  // The default is the opposite of the stored value, so a read that fell back to it would fail
  // here.
  EXPECT_FALSE(again.readBool("forms\\TfmMain\\acOptions__OpenLastProject.Checked", true));
  EXPECT_EQ(again.readInt("forms\\TfmMain\\paLeft.Width", 0), 312);
  EXPECT_EQ(again.readString("forms\\TfmMain\\odd name<&>"), "a < b & \"c\"");
  EXPECT_EQ(again.readList("forms\\TfmMain\\MRU"), (QStringList{"/p/é à.orma", "/q/b.orma"}));
  // A shorter list replaces the longer one whole.
  again.writeList("forms\\TfmMain\\MRU", {"/only.orma"});
  EXPECT_EQ(again.readList("forms\\TfmMain\\MRU"), QStringList{"/only.orma"});
  // The loaded list had two elements. A second entry left over from it would bring the old path
  // back at the next reading.
  EXPECT_FALSE(again.contains("forms\\TfmMain\\MRU\\Item1"));

  struct Truth {
    const char* text;
    bool value;
  };
  // Words for true and false are accepted in any of these cases and lengths. As the default is
  // always the opposite of the expected value, an unrecognized word cannot pass by chance.
  for (const Truth& t : {Truth{"TRUE", true}, Truth{"yes", true}, Truth{"Y", true}, Truth{"False", false},
                         Truth{"NO", false}, Truth{"n", false}}) {
    again.writeString("k", t.text);
    EXPECT_EQ(again.readBool("k", !t.value), t.value) << t.text;
  }
  again.writeString("k", "maybe");
  // Text that is neither a truth word nor a number gives the caller's default.
  EXPECT_TRUE(again.readBool("k", true));
  EXPECT_EQ(again.readInt("k", 7), 7);
}

TEST(AutoOptStore, EveryKeyAndValueReadsBackExactly) {
  // These values are the ones XML tends to alter: a parser turns CR LF and a lone CR into LF,
  // blanks alone may be dropped, and the character 1 is not allowed in XML 1.0 at all. The store
  // therefore has to protect them itself when writing.
  const QList<std::pair<QString, QString>> entries = {
      {"forms\\TfmMain\\blanks", "   "},
      {"forms\\TfmMain\\tab", "\t"},
      {"forms\\TfmMain\\empty", ""},
      {"forms\\TfmMain\\padded", "  a b  "},
      {"forms\\TfmMain\\crlf", "line 1\r\nline 2\r\n"},
      {"forms\\TfmMain\\cr", "a\rb"},
      {"forms\\TfmMain\\lf", "\na\n"},
      {"forms\\TfmMain\\markup", "<a href=\"x\">&amp;</a> ]]>"},
      {"forms\\TfmMain\\control", QString("x") + QChar(1) + "y"},
      {"forms\\TfmMain\\letters", "é€Ω 漢"},
      // Keys that differ only in the case of a letter stay apart, in a folder and at the leaf.
      {"forms\\TfmMain\\Width", "1"},
      {"forms\\TfmMain\\width", "2"},
      {"forms\\TFMMAIN\\width", "3"},
  };
  TAutoOptStore store;
  for (const auto& [key, value] : entries) store.writeString(key, value);
  TAutoOptStore again;
  ASSERT_TRUE(again.loadFromBytes(store.saveToBytes())) << again.loadError().toStdString();
  EXPECT_EQ(again.keys(), store.keys());
  // Needed beside the comparison above: if keys differing only in case fell together on writing,
  // both stores would hold the same reduced set and still compare equal.
  EXPECT_EQ(again.keys().size(), entries.size());
  for (const auto& [key, value] : entries)
    EXPECT_EQ(again.readString(key, "<none>"), value) << key.toStdString();
}

TEST(AutoOptStore, DamagedFileLoadsNothingAndSaysWhy) {
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // The three inputs fail at different points: no markup at all, a document that ends too early,
  // and well-formed XML under the wrong root. In the first, the escape \x02 ends only because g is
  // no hex digit; text starting with a to f would be drawn into it.
  for (const Case& c : {Case{"not XML", "\x01\x02garbage"}, Case{"cut off", "<Configuration><forms><a>1</a>"},
                        Case{"other root", "<Other><a>1</a></Other>"}}) {
    TAutoOptStore store;
    // Put in before loading to show that a failed load also clears what the store held, so old and
    // half-read settings never mix.
    store.writeString("left", "1");
    EXPECT_FALSE(store.loadFromBytes(c.bytes)) << c.what;
    EXPECT_FALSE(store.loadError().isEmpty()) << c.what;
    EXPECT_FALSE(store.contains("left")) << c.what;
  }
  // Nesting far deeper than any key does not exhaust the stack; what is within reach still reads.
  QByteArray deep = "<Configuration><top>1</top>";
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  for (int i = 0; i < 5000; ++i) deep += "</a>";
  deep += "</Configuration>";
  TAutoOptStore store;
  EXPECT_TRUE(store.loadFromBytes(deep));
  EXPECT_EQ(store.readString("top"), "1");
}
