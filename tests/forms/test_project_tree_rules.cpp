// The project tree's rules without a window: root order per mode and norm under the data module's real
// queries, which elements the elements folder lists, pictures, U-value texts, the readiness hint, the pop-up
// menu, the picture cache names and the reordering of the element list.

#include <gtest/gtest.h>

#include <QLocale>

#include "../shell/ShellTestFolders.h"
#include "TestPaths.h"
#include "uCurrentProject.h"
#include "uMatDBLibrary.h"
#include "uMatDBMaterials.h"
#include "uMaterialsDB.h"
#include "uOrmaEnergy.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"
#include "uProjectTreeRules.h"
#include "udmTharmel.h"

namespace {

// Gives each test its own data module. modeOf wraps the test's project in an LCA object, makes
// that the module's current project and only then asks TreeModeOf, so the tree's shape comes from
// the module's own queries. The program folder is set before the module is constructed, and the
// project is cleared before the module is destroyed.
class ProjectTreeRules : public ::testing::Test {
 protected:
  void SetUp() override {
    udmTharmel::SetProgramFolder(testsupport::programDir());
    dm = std::make_unique<TdmTharmel>();
  }
  void TearDown() override {
    dm->setCurrentProject(nullptr);
    dm.reset();
  }
  // The shape of the tree for the project under the data module's queries.
  TTreeMode modeOf(const TOrmaProject& p) {
    // The module is handed a raw pointer, so the wrapper is kept in the fixture; a local one would
    // be destroyed on return while still set as the current project.
    lca = std::make_unique<TOrmaProjectLCA>(p);
    dm->setCurrentProject(lca.get());
    return TreeModeOf(&p, dm.get());
  }
  ShellTestFolders folders;
  std::unique_ptr<TdmTharmel> dm;
  std::unique_ptr<TOrmaProjectLCA> lca;
};

// Turns the root list into one letter per root by using the enum value as an index into "PETF", so
// it relies on TTreeRoot numbering project, energy, technical folder and elements folder 0 to 3.
// Roots 0, 2 and 3 give "PTF".
std::string rootsText(const TTreeMode& mode) {
  std::string s;
  for (TTreeRoot r : TreeRoots(mode)) s += "PETF"[int(r)];
  return s;
}

TEST_F(ProjectTreeRules, RootOrderFollowsModeNormAndQuickCalculation) {
  struct Case {
    const char* name;
    TOrmaMode mode;
    TOrmaContent content;
    TLCANorm norm;
    bool quick;
    const char* roots;  // P project, E energy, T technical folder, F elements folder
  };
  // Project and elements folder are in all rows; the cases decide about E and T. The first two
  // rows keep the norm of the third, so they show that mode or content alone can remove both.
  // Quick calculation takes T away for SNBS and Minergie-ECO but leaves the free norm unchanged.
  const Case cases[] = {
      {"building physics only", modPHB, contBuilding, cn2000W, false, "PF"},
      {"LCA of single elements", modECO, contElems, cn2000W, false, "PF"},
      {"2000 W, whole building", modECO, contBuilding, cn2000W, false, "PETF"},
      {"both modes, 2000 W", modPHBECO, contBuilding, cn2000W, false, "PETF"},
      {"SNBS counts systems, not energy", modECO, contBuilding, cnSNBS, false, "PTF"},
      {"SNBS with quick calculation", modECO, contBuilding, cnSNBS, true, "PF"},
      {"Minergie-ECO", modECO, contBuilding, cnMinergieEco, false, "PTF"},
      {"Minergie-ECO quick", modECO, contBuilding, cnMinergieEco, true, "PF"},
      {"free norm", modECO, contBuilding, cnFreeCh, false, "PETF"},
      {"free norm: quick calculation does not exist", modECO, contBuilding, cnFreeCh, true, "PETF"},
      {"DGNB", modECO, contBuilding, cnDGNB, false, "PETF"},
      {"Luxembourg counts neither", modECO, contBuilding, cnLux, false, "PF"},
      {"SIA 390/1", modECO, contBuilding, cn3901, false, "PETF"},
  };
  for (const Case& c : cases) {
    TOrmaProject p;
    p.setMode(c.mode);
    p.setContent(c.content);
    p.setLCACalcNorm(c.norm);
    p.LCACalcOpts().useQuickCalc = c.quick;
    const TTreeMode mode = modeOf(p);
    EXPECT_EQ(rootsText(mode), c.roots) << c.name;
    EXPECT_EQ(GetTreeRootCount(mode), int(strlen(c.roots))) << c.name;
  }
  EXPECT_EQ(GetTreeRootCount(TreeModeOf(nullptr, dm.get())), 0);
  EXPECT_TRUE(TreeRoots(TreeModeOf(nullptr, dm.get())).empty());
}

TEST_F(ProjectTreeRules, InternalElementsAreListedOnlyInAnLCAWithoutQuickCalculation) {
  struct Case {
    const char* name;
    TOrmaMode mode;
    bool quick;
    int listed;  // of wall, internal wall, window
  };
  const Case cases[] = {{"building physics", modPHB, false, 2},
                        {"LCA", modECO, false, 3},
                        {"LCA quick calculation", modECO, true, 2}};
  for (const Case& c : cases) {
    TOrmaProject p;
    p.setMode(c.mode);
    // Minergie-ECO is a norm under which quick calculation has an effect; under the free norm the
    // root order test expects the flag to be ignored.
    p.setLCACalcNorm(cnMinergieEco);
    p.LCACalcOpts().useQuickCalc = c.quick;
    p.AddItem(false)->setName("wall");
    TOrmaItem* inner = p.AddItem(false);
    inner->setName("inner");
    inner->setIsInternal(true);
    p.AddWindow(false)->FName = "window";
    const TTreeMode mode = modeOf(p);
    const std::vector<TOrmaElem*> shown = ElementsFolderChildren(&p, mode);
    ASSERT_EQ(int(shown.size()), c.listed) << c.name;
    EXPECT_EQ(GetTreeElementsCount(&p, mode), c.listed) << c.name;
    // The items count leaves out the window: the plain LCA lists 3 elements, of which 2 are items.
    EXPECT_EQ(GetTreeItemsCount(&p, mode), c.listed - 1) << c.name;
    // The window after the left-out element is still listed, last.
    EXPECT_EQ(shown.back()->caption(), "window") << c.name;
  }
}

TEST(ProjectTreeTechnical, ListsThePartsInUseInKindOrder) {
  TOrmaProject p;
  for (int k = 0; k < OrmaTecTypeCount; ++k) p.Technical(TOrmaTecType(k))->setIsValid(false);
  EXPECT_TRUE(TechnicalFolderChildren(&p).empty());
  // TecPV is made valid before TecProd, yet TecProd must come first: the order follows the kind,
  // not the order of the calls.
  p.TecPV()->setIsValid(true);
  p.TecProd()->setIsValid(true);
  const auto parts = TechnicalFolderChildren(&p);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], p.TecProd());
  EXPECT_EQ(parts[1], p.TecPV());
}

TEST(ProjectTreeImages, FollowKindEnvelopeDoorAndInternalFlags) {
  TOrmaProject p;
  struct Case {
    TParentEnveloppeType env;
    bool door, internal;
    int image;
  };
  // The internal flag changes the picture of walls and floors but not of roofs, the door flag
  // replaces the wall picture, and an element without an envelope type gets the project picture.
  const Case cases[] = {{evtp_wall, false, false, tiWall},   {evtp_wall, false, true, tiInternalWall},
                        {evtp_floor, false, false, tiFloor}, {evtp_floor, false, true, tiInternalFloor},
                        {evtp_roof, false, true, tiRoof},    {evpt_none, false, false, tiProject},
                        {evtp_wall, true, false, tiDoor}};
  for (const Case& c : cases) {
    TOrmaItem* it = p.AddItem(false);
    it->setOwnerEnvType(c.env);
    it->setIsDoor(c.door);
    it->setIsInternal(c.internal);
    EXPECT_EQ(TreeImageIndex({it, pnkElement}), c.image) << int(c.env) << c.door << c.internal;
  }
  EXPECT_EQ(TreeImageIndex({&p, pnkElement}), tiProject);
  EXPECT_EQ(TreeImageIndex({p.energy(), pnkElement}), tiEnergy);
  EXPECT_EQ(TreeImageIndex({p.AddWindow(false), pnkElement}), tiWindow);
  // The sanitary part is checked relative to tiFirstTechnical and the STC part by its absolute
  // number, so technical pictures shifted as a whole would pass the first check but not the
  // second.
  EXPECT_EQ(TreeImageIndex({p.TecSanitary(), pnkElement}), tiFirstTechnical + 2);
  EXPECT_EQ(TreeImageIndex({p.TecSTC(), pnkElement}), 17);
  EXPECT_EQ(TreeImageIndex({nullptr, pnkTechnicalFolder}), tiTechnicalFolder);
  EXPECT_EQ(TreeImageIndex({nullptr, pnkElementsFolder}), tiElementsFolder);
}

TEST(ProjectTreeTexts, UValuesShowTwoDecimalsOrDashes) {
  const QLocale en(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
  // Only an exact zero becomes dashes. The 0.004 further down is not zero, so it is shown rounded
  // as "0.00".
  EXPECT_EQ(FormatNonZero(0, en), "---");
  EXPECT_EQ(FormatNonZero(1.2345, en), "1.23");
  EXPECT_EQ(FormatNonZero(1.2345, de), "1,23");
  EXPECT_EQ(FormatNonZero(1234.5, en), "1,234.50");
  EXPECT_EQ(FormatNonZero(1234.5, de), "1.234,50");
  // A copy is changed, so en keeps its own options. The group separator must appear even though
  // this locale asks to omit it.
  QLocale noGroups = en;
  noGroups.setNumberOptions(QLocale::OmitGroupSeparator);
  EXPECT_EQ(FormatNonZero(1234.5, noGroups), "1,234.50");
  EXPECT_EQ(FormatNonZero(0.004, en), "0.00");
}

TEST(ProjectTreeTexts, ReadinessHintEscapesTheCaption) {
  TOrmaProject p;
  p.setMode(modECO);
  TOrmaItem* it = p.AddItem(false);
  // The hint is HTML, so a name made of markup must arrive there as text; unescaped it would be
  // rendered as an image tag.
  it->setName("<img src=x onerror=alert(1)> & Co");
  it->setArea(0);  // not ready: no area, no construction
  const TReadinessHint h = ReadinessHint(it);
  EXPECT_FALSE(h.ready);
  EXPECT_TRUE(h.html.startsWith("<b>&lt;img src=x onerror=alert(1)&gt; &amp; Co</b><br>"))
      << h.html.toStdString();
  EXPECT_FALSE(h.html.contains("<img"));
  EXPECT_TRUE(ReadinessHint(nullptr).ready);
}

TEST(ProjectTreeMenu, EntriesFollowTheFocusedNode) {
  TOrmaProject p;
  TOrmaItem* wall = p.AddItem(false);
  TOrmaItem* door = p.AddItem(false);
  door->setIsDoor(true);
  TOrmaWindow* win = p.AddWindow(false);
  // One part in use and one not, so the add entries of the technical folder are checked both ways:
  // itProd must be disabled and itPV enabled.
  p.TecProd()->setIsValid(true);
  p.TecPV()->setIsValid(false);
  const TProjectNodeData folder{nullptr, pnkElementsFolder}, tecs{nullptr, pnkTechnicalFolder},
      wallNode{wall, pnkElement}, doorNode{door, pnkElement}, winNode{win, pnkElement},
      projNode{&p, pnkElement}, tecNode{p.TecProd(), pnkElement}, empty{nullptr, pnkElement};

  EXPECT_FALSE(TreeMenuState(nullptr, &folder, true).show);
  EXPECT_FALSE(TreeMenuState(&p, &empty, true).show);
  TTreeMenuState m = TreeMenuState(&p, &folder, true);
  EXPECT_TRUE(m.show && m.itemAdd && m.windowAdd && m.doorAdd && !m.copy);
  m = TreeMenuState(&p, nullptr, true);  // no node: as the elements folder
  EXPECT_TRUE(m.itemAdd);
  m = TreeMenuState(&p, &wallNode, true);
  EXPECT_TRUE(m.itemDelete && m.itemPrint && m.itemReplace && m.copy && !m.doorDelete && !m.itemAdd);
  m = TreeMenuState(&p, &doorNode, true);
  EXPECT_TRUE(m.doorDelete && m.copy && !m.itemDelete && !m.itemReplace);
  m = TreeMenuState(&p, &winNode, true);
  EXPECT_TRUE(m.windowDelete && m.copy && !m.itemDelete);
  m = TreeMenuState(&p, &tecNode, true);
  EXPECT_TRUE(m.technicalDelete && !m.copy);
  m = TreeMenuState(&p, &tecs, true);
  EXPECT_TRUE(m.addTechnical);
  EXPECT_FALSE(m.addTechnicalEnabled[itProd]);
  EXPECT_TRUE(m.addTechnicalEnabled[itPV]);
  m = TreeMenuState(&p, &projNode, true);
  EXPECT_TRUE(m.optionsPHB && m.optionsLCA && m.projectLCA);
  // The last argument controls the LCA entries of the project node: with false the PHB options
  // stay and both LCA entries go.
  m = TreeMenuState(&p, &projNode, false);
  EXPECT_TRUE(m.optionsPHB && !m.optionsLCA && !m.projectLCA);

  // Dragging: construction elements and windows, never with automatic sorting.
  EXPECT_TRUE(CanDragNode(wallNode, false));
  EXPECT_TRUE(CanDragNode(winNode, false));
  EXPECT_FALSE(CanDragNode(wallNode, true));
  for (const TProjectNodeData& n :
       {projNode, tecNode, folder, tecs, TProjectNodeData{p.energy(), pnkElement}}) {
    EXPECT_FALSE(CanDragNode(n, false));
    EXPECT_FALSE(CanDropOnNode(n));
  }
}

TEST(ProjectTreePictures, CacheNamesAreTheDigestAndASafeExtension) {
  const QString url = "http://example.com/a.jpg";
  // Written out instead of calculated, so a change in how the address is digested fails here.
  const QString digest = "2cd51f6cf219109602ff4a9e687738e2";
  struct Case {
    const char* extension;
    QString expected;
  };
  // An accepted extension is appended as given, so "png" gets no dot added. One with a slash,
  // backslash or blank, one of dots only, or the eight characters of ".toolong" is dropped without
  // an error, and the name is the digest alone.
  const Case cases[] = {{".jpg", digest + ".jpg"},
                        {"png", digest + "png"},
                        {".jpeg", digest + ".jpeg"},
                        {"", digest},
                        {"/../../etc/passwd", digest},
                        {"..", digest},
                        {".j/g", digest},
                        {"a\\b", digest},
                        {".toolong", digest},
                        {".jp g", digest}};
  for (const Case& c : cases) EXPECT_EQ(PictureCacheFileName(url, c.extension), c.expected) << c.extension;
}

// The pictures of a catalogue component for the language: image links only, the whole address (which may
// hold "=") and its cache name; nothing for a record of another kind or none.
TEST(ProjectTreePictures, CataloguePictureDownloads) {
  // Three links cover the choices: a picture for German, a picture without a language and a PDF,
  // which must be left out. The escaped ampersand in the second address must come back as a plain
  // one.
  const QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<materials company="Pics" companyid="0F0F0F0F-0000-0000-0000-000000000001" ver="1" crd="0" verXML="4">
<material id="22222222-0000-0000-0000-000000000001" readonly="1" type="btk">
<information group="Glas" wall="1"><names><name lang="en">Picture window</name></names>
<webinfos><webinfo lang="de" mime="image/png" href="https://p.example/de.png" title="German">de</webinfo>
<webinfo mime="image/jpeg" href="https://p.example/show?id=5&amp;w=2" title="Any">pic</webinfo>
<webinfo mime="application/pdf" href="https://p.example/sheet.pdf" title="Sheet">pdf</webinfo></webinfos>
</information><variations><variation id="22222222-0000-0000-0000-000000000002"><vgeometry thick="80" />
</variation></variations></material></materials>)");
  TMaterialsDB pics(nullptr, matorgProductor, false);
  ASSERT_EQ(pics.LoadFromString(xml, "pics"), 0) << pics.LastError().toStdString();
  const TBasicMaterialDB* record = pics.GetMaterials(0);
  // French has no picture of its own and gets only the one without a language; German gets its own
  // first, then that one.
  const struct {
    const char* language;
    QStringList urls;
  } cases[] = {{"fr", {"https://p.example/show?id=5&w=2"}},
               {"de", {"https://p.example/de.png", "https://p.example/show?id=5&w=2"}}};
  for (const auto& c : cases) {
    const TPictureDownloads d = CataloguePictureDownloads(record, c.language);
    EXPECT_EQ(d.urls, c.urls) << c.language;
    ASSERT_EQ(d.names.size(), d.urls.size());
    // The last picture is the image/jpeg one in both cases. Its address ends in a query and has no
    // file extension, so the ".jpg" cannot be taken from the address.
    EXPECT_EQ(d.names.back(), PictureCacheFileName(c.urls.back(), ".jpg"));
  }
  EXPECT_TRUE(CataloguePictureDownloads(nullptr, "fr").urls.isEmpty());
  TConstructionMaterialDB construction;
  EXPECT_TRUE(CataloguePictureDownloads(&construction, "fr").urls.isEmpty());
}

TEST(ProjectElementOrder, MoveRenumbersTheList) {
  TOrmaProject p;
  for (const char* n : {"a", "b", "c", "d"}) p.AddItem(false)->setName(n);
  // The second argument is the position after the move: c goes from 2 to 0 while a and b shift up
  // by one, giving "cabd". Moving 0 to 3 then puts c at the end, giving "abdc".
  ASSERT_TRUE(p.MoveElement(2, 0));  // the third onto the first
  QString order;
  for (int i = 0; i < p.ElementsCount(); ++i) {
    order += p.Element(i)->caption();
    EXPECT_EQ(p.Element(i)->IdxList(), i);
  }
  EXPECT_EQ(order, "cabd");
  ASSERT_TRUE(p.MoveElement(0, 3));
  order.clear();
  for (int i = 0; i < p.ElementsCount(); ++i) order += p.Element(i)->caption();
  EXPECT_EQ(order, "abdc");
  // With four elements the valid positions are 0 to 3; a source below or a target above that range
  // is refused through the result.
  EXPECT_FALSE(p.MoveElement(-1, 0));
  EXPECT_FALSE(p.MoveElement(0, 4));
}

}  // namespace
