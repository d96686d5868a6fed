// The user's own materials in the registry, on temporary library folders: the edit record, creating a
// material in the custom libraries, writing an edit back, saving (also when the save fails) and deleting
// what a project or a stored construction does not use. Materials of the program's and producers'
// libraries are never changed. Then the registry's lookups of records, its group names and its work on
// stored constructions, on the same folders.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FakeTharmelServices.h"
#include "MaterialLibraryFiles.h"
#include "uConstruction.h"
#include "uConstructionString.h"
#include "uHelpersFiles.h"
#include "uMaterialList.h"
#include "uTranslater.h"

using namespace testlib;

namespace {

// The company id sets this header apart from the one of own.cel, which has a company name alone.
// RecordsByOldNameOriginBuildingModelIdAndVariation expects the origin matorgProductor for
// material 1 and matorgApplication for material 2.
const QString kProducer =
    QStringLiteral("company=\"Acme\" companyid=\"3C1D2B4A-5E6F-4708-9A1B-2C3D4E5F6071\"");

// A main folder with one producer library (material 1, an insulation) and one library of the program's own
// (material 2, a brick), and an empty custom folder.
struct UserMaterials : ::testing::Test {
  // The order of the members matters: C++ destroys them in reverse, so the registry goes first,
  // then the translator it points to, then the folder with its files.
  QTemporaryDir dir;
  TTranslater dico{static_cast<TTranslaterDico*>(nullptr), 0};
  std::unique_ptr<TMaterialList> list;
  // Both folder paths end in a slash because file names are appended to them directly.
  QString main() const { return dir.path() + QStringLiteral("/main/"); }
  QString cust() const { return dir.path() + QStringLiteral("/cust/"); }
  QString userFile() const { return cust() + QStringLiteral("MaterialsDBCustom.cel"); }

  void SetUp() override {
    // The order sets the index of each display name in the tests: 0 French, 1 German, 2 English, 3
    // Italian. GetTranslatedName(1) is therefore the German name.
    dico.Langsdef() = QStringList{"fr=Français", "de=Deutsch", "en=English", "it=Italian"};
    QDir().mkpath(main());
    QDir().mkpath(cust());
    // The record gets the identifier Guid(1) and its layer Guid(1, u'B'); material 2 follows the
    // same pattern. Library records are looked up by the first form, materials of the registry by
    // the second.
    ASSERT_TRUE(WriteFile(main() + "acme.cel", LibraryXml(kProducer, {Simple(1, "Acme board", 0.035)})));
    ASSERT_TRUE(
        WriteFile(main() + "own.cel", LibraryXml("company=\"Own\"", {Simple(2, "Brick", 0.44, "Masonry")})));
    reload();
  }
  // Builds a fresh registry from the files on disk. Every TMaterial pointer taken from the old
  // registry dangles afterwards, so a test must copy the identifiers it still needs before calling
  // this. The old registry is destroyed before the new one opens the same folders.
  void reload() {
    list.reset();
    list = std::make_unique<TMaterialList>(main(), cust(), &dico, nullptr);
    list->LoadFromDirectories(nullptr);
  }
  // A filled record of a new concrete with the four display names given.
  TSimpleMatEditRec concrete(const QStringList& names) const {
    TSimpleMatEditRec rec;
    // The defaults come first, because filling overwrites whatever the record holds; the
    // assignments below then replace part of them. The emissivity of 0.9 that later tests expect
    // is such a default.
    list->FillSimpleMatEditRec(rec, nullptr, nullptr, mdbGrpConcrete);
    rec.display = names;
    rec.Conductivity = 2.3L;
    rec.Density = 2400;
    rec.Therm_capa = 0.28L;
    rec.Mu_Min = 80;
    rec.Mu_Max = 130;
    rec.FixedThicknessMM = 12.5L;
    // The defaults switch all four usages on; this leaves the wall alone.
    rec.KindUsagewall = 1;
    rec.KindUsageRoof = rec.KindUsageFloor = rec.KindUsageDoor = 0;
    return rec;
  }
  // Creates the concrete in the custom library of the origin and returns the record, whose mat
  // then points to the new material, or stays null if the origin has no such library. Each call
  // makes a separate material with its own identifier, even though the names are the same.
  TSimpleMatEditRec created(TMaterialsOrigin origin = matorgUser) {
    TSimpleMatEditRec rec = concrete({"Beton", "Beton", "Concrete", "Calcestruzzo"});
    list->CreateNewMaterial(rec, origin);
    return rec;
  }
};

// FillSimpleMatEditRec has three sources: neither material nor template gives defaults, a material
// gives its own values for editing, and a template gives values for a new material without passing
// on identity or names.
TEST_F(UserMaterials, RecordWithoutMaterialFromTemplateAndFromMaterial) {
  TSimpleMatEditRec rec;
  rec.Density = 99;  // whatever the record held before
  list->FillSimpleMatEditRec(rec, nullptr, nullptr, mdbGrpPlaster);
  EXPECT_EQ(rec.mat, nullptr);
  EXPECT_EQ(rec.Reference, "Custom");
  EXPECT_EQ(rec.GroupKind, mdbGrpPlaster);
  EXPECT_EQ(rec.display, QStringList({"", "", "", ""}));
  EXPECT_EQ(double(rec.Emissivity), 0.9);
  EXPECT_EQ(double(rec.Density), 0);
  // The sum 4 means that each of the four usage flags is 1.
  EXPECT_EQ(rec.KindUsagewall + rec.KindUsageRoof + rec.KindUsageFloor + rec.KindUsageDoor, 4);

  // The library writes heat capacity 0.28 Wh/(kg K); a material of 0.27777 shows 0.278 when edited, but a
  // template hands its value on unrounded.
  TSimpleMatEditRec source = concrete({"Putz", "", "", ""});
  source.Therm_capa = 0.27777L;
  list->CreateNewMaterial(source, matorgUser);
  ASSERT_NE(source.mat, nullptr);
  TSimpleMatEditRec edit;
  list->FillSimpleMatEditRec(edit, source.mat, nullptr, mdbGrpOthers);
  // The record points back to the material, which is how UpdateMaterial knows later what to
  // change.
  EXPECT_EQ(edit.mat, source.mat);
  EXPECT_EQ(edit.Reference, "Custom");  // the company of the user library
  // Only the first name was given, yet the other three languages show it as well.
  EXPECT_EQ(edit.display, QStringList({"Putz", "Putz", "Putz", "Putz"}));
  EXPECT_NEAR(double(edit.Therm_capa), 0.278, 1e-12);
  EXPECT_NEAR(double(edit.FixedThicknessMM), 12.5, 1e-9);  // 0.0125 m
  // The group passed in the call, mdbGrpOthers, counts only where there is no material to take it
  // from; here the material's concrete wins.
  EXPECT_EQ(edit.GroupKind, mdbGrpConcrete);
  EXPECT_EQ(edit.KindUsagewall, 1);
  EXPECT_EQ(edit.KindUsageRoof, 0);
  TSimpleMatEditRec fromTemplate;
  list->FillSimpleMatEditRec(fromTemplate, nullptr, source.mat, mdbGrpOthers);
  // A null mat marks the record as one for a new material, although its values come from an
  // existing one.
  EXPECT_EQ(fromTemplate.mat, nullptr);
  EXPECT_EQ(fromTemplate.Reference, "Custom");
  EXPECT_EQ(fromTemplate.display, QStringList({"", "", "", ""}));
  EXPECT_NEAR(double(fromTemplate.Therm_capa), 0.27777, 1e-12);
  EXPECT_EQ(double(fromTemplate.Density), 2400);
}

// Runs the same creation for four origins. Two have a custom library that takes the material; for
// the other two the call must leave the record without a material and the registry at its old
// size, without throwing.
TEST_F(UserMaterials, CreateInTheCustomLibraryOfTheOrigin) {
  struct Case {
    TMaterialsOrigin origin;
    const char* file;  // the library that receives it; none for an origin without custom library
    bool readOnly;
  };
  for (const Case& c :
       {Case{matorgUser, "MaterialsDBCustom.cel", false}, Case{matorgProjects, "ProjectsDBCustom.cel", true},
        Case{matorgProductor, nullptr, false}, Case{matorgApplication, nullptr, false}}) {
    SCOPED_TRACE(int(c.origin));
    const int before = list->mctCount();
    TSimpleMatEditRec rec = created(c.origin);
    if (!c.file) {
      EXPECT_EQ(rec.mat, nullptr);
      EXPECT_EQ(list->mctCount(), before);
      continue;
    }
    ASSERT_NE(rec.mat, nullptr);
    // The lookup must return the very object the record points to, not a copy, since later edits
    // are made through that pointer.
    EXPECT_EQ(list->FindMaterial(rec.mat->id()), rec.mat);
    EXPECT_EQ(list->MaterialsDBPath(list->IndexOfMaterialsDB(list->MaterialsDBFromOrigin(c.origin))),
              cust() + c.file);
    const TSimpleMaterialDB* matDB = rec.mat->ParentMaterial();
    EXPECT_EQ(matDB->readonly, c.readOnly);
    EXPECT_EQ(rec.Reference, matDB->FCompany);
    // One general name and the languages that differ from it.
    EXPECT_EQ(matDB->NamesText(), QStringLiteral("*-*:Beton\u00A6en-*:Concrete\u00A6it-*:Calcestruzzo"));
    // German has no entry of its own because its name equals the general one, and is still read as
    // "Beton" through that general entry.
    EXPECT_EQ(rec.mat->DisplayList(), QStringList({"Beton", "Beton", "Concrete", "Calcestruzzo"}));
    EXPECT_EQ(double(rec.mat->Conductivity()), 2.3);
    EXPECT_EQ(double(rec.mat->Density()), 2400);
    // The record holds millimetres, the material metres: 12.5 / 1000 = 0.0125.
    EXPECT_NEAR(double(rec.mat->FixedThickness()), 0.0125, 1e-15);
    EXPECT_EQ(double(rec.mat->Emissivity()), 0.9);
    EXPECT_EQ(rec.mat->GroupKind(), mdbGrpConcrete);
    EXPECT_EQ(rec.mat->Color(), int(GroupKindColor(mdbGrpConcrete)));
    EXPECT_EQ(rec.mat->kindUsages(), TMaterialsDBKindUsages().set(matdbForWall));
    // The material takes its lock from the library record, so one created for projects is locked
    // from the start and one of the user is not.
    EXPECT_EQ(rec.mat->Locked(), c.readOnly);
    // The new material is an unsaved change of its library at this point.
    EXPECT_TRUE(list->MaterialsDBFromOrigin(c.origin)->Modified());
  }
}

TEST_F(UserMaterials, UpdateWritesBackAndKeepsWhatTheRecordDoesNotHold) {
  TSimpleMatEditRec rec = created();
  ASSERT_NE(rec.mat, nullptr);
  // The update works on the existing objects, so m and layer stay valid through all edits of this
  // test, up to the reload.
  TMaterial* m = rec.mat;
  auto* layer = const_cast<TOMatdb_layer*>(m->ParentMatLayer());
  // A marker for data outside the edit record: if an update rebuilt the thermal data from the
  // record instead of writing into it, the 2.1 would be lost.
  layer->GetThermalInfo(QString())->lambda_value_dry = 2.1L;  // not shown by the editor
  const int concreteColor = m->Color(), concreteBrush = m->BrushStyle();

  // Only the usages change: colour and brush stay those of the group.
  list->FillSimpleMatEditRec(rec, m, nullptr, mdbGrpOthers);
  // The wall usage is already set by created(), so adding the floor gives wall and floor together.
  rec.KindUsageFloor = 1;
  ASSERT_TRUE(list->UpdateMaterial(rec));
  EXPECT_EQ(m->Color(), concreteColor);
  EXPECT_EQ(m->BrushStyle(), concreteBrush);
  EXPECT_EQ(m->kindUsages(), TMaterialsDBKindUsages().set(matdbForWall).set(matdbForFloor));

  // Another group, names and values: the library and the indexed material follow.
  list->FillSimpleMatEditRec(rec, m, nullptr, mdbGrpOthers);
  rec.GroupKind = mdbGrpAir;
  rec.display = QStringList{"Lame d'air", "Luftschicht", "Beton", ""};
  rec.Conductivity = 0.025L;
  rec.Density = 1.2L;
  // Zero stands for no fixed thickness and has to replace the 0.0125 m stored before.
  rec.FixedThicknessMM = 0;
  rec.TVOC = 5;
  ASSERT_TRUE(list->UpdateMaterial(rec));
  EXPECT_EQ(m->GroupKind(), mdbGrpAir);
  EXPECT_TRUE(m->IsAir());
  EXPECT_EQ(m->Color(), int(GroupKindColor(mdbGrpAir)));
  EXPECT_EQ(m->BrushStyle(), int(MaterialsDBGroups()[mdbGrpAir].Hatch));
  EXPECT_EQ(double(m->Conductivity()), 0.025);
  EXPECT_EQ(double(m->FixedThickness()), 0);
  EXPECT_EQ(double(m->TVOC()), 5);
  // The Italian name was emptied by the edit and is listed as empty, while the three others are as
  // typed.
  EXPECT_EQ(m->DisplayList(), QStringList({"Lame d'air", "Luftschicht", "Beton", ""}));
  // The lookup by name must follow a renaming too, not just the displayed text.
  EXPECT_EQ(list->FindMaterial("Luftschicht"), m);  // found by its new name
  // layer was fetched before the edits, so these checks show that the stored library record itself
  // was changed along with the indexed material.
  EXPECT_EQ(double(layer->GetThermalInfo(QString())->lambda_value), 0.025);
  EXPECT_EQ(double(layer->GetThermalInfo(QString())->lambda_value_dry), 2.1);
  EXPECT_EQ(double(layer->GetPhysicalInfo(QString())->density), 1.2);
  EXPECT_EQ(double(layer->GetEmissionInfo(QString())->TVOC), 5);
  const TSimpleMaterialDB* matDB = m->ParentMaterial();
  EXPECT_EQ(matDB->GetDisplayName(QString(), "de"), "Luftschicht");
  EXPECT_EQ(matDB->GetDisplayName(QString(), "en"), "Beton");  // the language entry follows the edit
  EXPECT_EQ(matDB->information()->groupkind(), mdbGrpAir);
  // An edit that does not touch the emission values keeps them.
  list->FillSimpleMatEditRec(rec, m, nullptr, mdbGrpOthers);
  // The record was filled anew from the material, so it carries the TVOC of 5 unchanged and the
  // density is the one difference.
  rec.Density = 1.3L;
  ASSERT_TRUE(list->UpdateMaterial(rec));
  EXPECT_EQ(double(m->TVOC()), 5);
  EXPECT_EQ(double(layer->GetEmissionInfo(QString())->TVOC), 5);

  // Saved and read again, the material is what the edit made it.
  EXPECT_TRUE(list->SaveMaterialsDBList().empty());
  // The identifier is copied now because reload() destroys m together with its registry.
  const QString id = m->id();
  reload();
  const TMaterial* again = list->FindMaterial(id);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(double(again->Conductivity()), 0.025);
  EXPECT_EQ(again->GetTranslatedName(1), "Luftschicht");
  // The usages date from the first edit; they have to survive the second and third edits as well
  // as the save.
  EXPECT_EQ(again->kindUsages(), TMaterialsDBKindUsages().set(matdbForWall).set(matdbForFloor));
}

// One library record with two layers appears in the registry as two materials. Group and usages
// belong to the record, so an edit made through one layer must reach both; conductivity belongs to
// the layer and must not spread.
TEST_F(UserMaterials, GroupAndUsagesOfAllLayersFollowTheEdit) {
  ASSERT_TRUE(
      WriteFile(userFile(), LibraryXml("company=\"Me\"", {Material{Guid(5),
                                                                   "Board",
                                                                   "Insulation",
                                                                   {Layer{Guid(5, u'B'), 0.04, 30, ""},
                                                                    Layer{Guid(6, u'B'), 0.035, 30, ""}}}})));
  // The registry reads the folders when it loads, so the file just written needs a new load to
  // show up.
  reload();
  TMaterial* thin = list->FindMaterial(Guid(5, u'B'), QString());
  const TMaterial* thick = list->FindMaterial(Guid(6, u'B'));
  ASSERT_NE(thin, nullptr);
  ASSERT_NE(thick, nullptr);
  TSimpleMatEditRec rec;
  list->FillSimpleMatEditRec(rec, thin, nullptr, mdbGrpOthers);
  rec.GroupKind = mdbGrpWood_Timberproducts;
  rec.KindUsageRoof = 1;
  // The roof stays as the one usage, so a result that merged old and new usages would fail below.
  rec.KindUsagewall = rec.KindUsageFloor = rec.KindUsageDoor = 0;
  ASSERT_TRUE(list->UpdateMaterial(rec));
  for (const TMaterial* m : {static_cast<const TMaterial*>(thin), thick}) {
    EXPECT_EQ(m->GroupKind(), mdbGrpWood_Timberproducts);
    EXPECT_EQ(m->kindUsages(), TMaterialsDBKindUsages().set(matdbForRoof));
    EXPECT_EQ(m->Color(), int(GroupKindColor(mdbGrpWood_Timberproducts)));
  }
  EXPECT_EQ(double(thick->Conductivity()), 0.035);  // the other layer keeps its own values
}

TEST_F(UserMaterials, EachLibraryFileLoadedIsShownOnTheStartWindow) {
  // Has to exist before the loading starts, because it collects the progress messages that are
  // checked at the end.
  FakeTharmelServices services;
  // Read from the files, not from the caches the fixture's loading wrote.
  for (const QString& cache : QDir(cust()).entryList({"@@*.cache"}, QDir::Files))
    QFile::remove(cust() + cache);
  // A second registry on the same folders, this time with a translation function. It replaces the
  // text for the id "Loading" and hands all others back as they are, so "Materiaux" stays
  // untranslated in the messages. The library is named by its file name without the extension.
  TMaterialList translated(main(), cust(), &dico, [](const QString& id, const QString& text) {
    return id == "Loading" ? QStringLiteral("Laden") : text;
  });
  translated.LoadFromDirectories(nullptr);
  EXPECT_TRUE(services.progress.contains("Laden: Materiaux \"acme\""))
      << services.progress.join('\n').toStdString();
  EXPECT_TRUE(services.progress.contains("Laden: Materiaux \"own\""));
}

// The indicator names of the four current positions, as the LCA reference data give them.
class IndicatorNames : public TMatDBLCAServices {
 public:
  // Installs itself as the source of the names for as long as the object lives and keeps the
  // previous one, which the destructor puts back. Such objects therefore have to be destroyed in
  // reverse order of creation, as local variables are.
  IndicatorNames() { FOld = SetMatDBLCAServices(this); }
  ~IndicatorNames() override { SetMatDBLCAServices(FOld); }
  QString GetIndicatorName(TIndPos pos) const override {
    // The position is counted from LCAIndPosFirst: the first gives "UBP", the next "GWP". Outside
    // the four, value() returns an empty string instead of failing.
    return QStringList{"UBP", "GWP", "NRE", "CED"}.value(pos - LCAIndPosFirst);
  }

 private:
  TMatDBLCAServices* FOld = nullptr;
};

TEST_F(UserMaterials, LCACodesAndManufacturerImpactsTravelWithTheMaterial) {
  // Must live through the whole test, since the manufacturer's impacts are passed as texts that
  // start with an indicator name.
  IndicatorNames names;
  const QString code = "C0FFEE00-1111-4222-8333-444455556666";
  TSimpleMatEditRec rec = concrete({"Beton", "", "", ""});
  rec.LCACodes[datKBOB2022v7] = code;
  rec.LCAManufData = QStringList{"GWP=0.12", "UBP=150"};
  list->CreateNewMaterial(rec, matorgUser);
  ASSERT_NE(rec.mat, nullptr);
  const TOMatdb_layer* layer = rec.mat->ParentMatLayer();
  // The code was given without braces and is stored with them; comparisons with the stored form
  // have to allow for that.
  EXPECT_EQ(layer->GetLCACodes()[datKBOB2022v7], "{" + code + "}");
  ASSERT_NE(layer->GetLCIAInfo(), nullptr);
  EXPECT_EQ(double(layer->GetLCIAInfo()->GWP), 0.12);

  TSimpleMatEditRec edit;
  list->FillSimpleMatEditRec(edit, rec.mat, nullptr, mdbGrpOthers);
  // The indices of the view are one higher than the places in the list of names: UBP is first in
  // the list and has index 1 here.
  EXPECT_EQ(edit.LCAManufView[1], 150);   // UBP
  EXPECT_EQ(edit.LCAManufView[2], 0.12);  // GWP
  EXPECT_EQ(edit.LCAManufView[3], 0);     // NRE not given
  EXPECT_TRUE(edit.LCAManufData.contains("GWP=0.12"));

  // Codes and impacts are replaced, not merged.
  edit.LCACodes = TLCADataVersionLCACode();
  edit.LCAManufData = QStringList{"NRE=3"};
  ASSERT_TRUE(list->UpdateMaterial(edit));
  EXPECT_EQ(layer->GetLCACodes()[datKBOB2022v7], "");
  // The new list names NRE alone, so the earlier GWP of 0.12 falls back to 0.
  EXPECT_EQ(double(layer->GetLCIAInfo()->GWP), 0);
  EXPECT_EQ(double(layer->GetLCIAInfo()->NRE), 3);

  // An indicator that does not exist is refused before anything changes.
  const int materials = list->mctCount(), records = list->GetCustMaterialsDB(false)->Count();
  TSimpleMatEditRec bad = concrete({"Mortier", "", "", ""});
  bad.LCAManufData = QStringList{"XYZ=1"};
  EXPECT_THROW(list->CreateNewMaterial(bad, matorgUser), EMatDBLoadError);
  EXPECT_EQ(bad.mat, nullptr);
  EXPECT_EQ(list->mctCount(), materials);
  EXPECT_EQ(list->GetCustMaterialsDB(false)->Count(), records);
  list->FillSimpleMatEditRec(edit, rec.mat, nullptr, mdbGrpOthers);
  // A valid change next to the invalid one. If values were written before the indicators are
  // checked, the conductivity would read 9 afterwards instead of 2.3.
  edit.Conductivity = 9;
  edit.LCAManufData = QStringList{"XYZ=1"};
  EXPECT_THROW(list->UpdateMaterial(edit), EMatDBLoadError);
  EXPECT_EQ(double(rec.mat->Conductivity()), 2.3);
  EXPECT_EQ(double(layer->GetLCIAInfo()->NRE), 3);
}

// An emissivity typed as a percentage is refused with a message before anything changes.
TEST_F(UserMaterials, EmissivityOutsideZeroToOneIsRefused) {
  TSimpleMatEditRec rec = created();
  ASSERT_NE(rec.mat, nullptr);
  const int materials = list->mctCount(), records = list->GetCustMaterialsDB(false)->Count();
  // A percentage, a value below zero and one just above the upper limit.
  for (const long double e : {90.0L, -0.1L, 1.0001L}) {
    SCOPED_TRACE(double(e));
    TSimpleMatEditRec bad = concrete({"Mortier", "", "", ""});
    bad.Emissivity = e;
    try {
      list->CreateNewMaterial(bad, matorgUser);
      ADD_FAILURE() << "not refused";
    } catch (const EMatDBLoadError& error) {
      // The message repeats the value typed, so for 90 it ends in "(valeur saisie : 90).".
      EXPECT_EQ(QString::fromStdString(error.what()),
                QStringLiteral("L'émissivité doit être comprise entre 0 et 1 (valeur saisie : %1).")
                    .arg(double(e)));
    }
    EXPECT_EQ(bad.mat, nullptr);
    EXPECT_EQ(list->mctCount(), materials);
    EXPECT_EQ(list->GetCustMaterialsDB(false)->Count(), records);
    TSimpleMatEditRec edit;
    list->FillSimpleMatEditRec(edit, rec.mat, nullptr, mdbGrpOthers);
    // As with the indicators, a valid new value travels with the refused one to show that nothing
    // is written before the check.
    edit.Conductivity = 9;
    edit.Emissivity = e;
    EXPECT_THROW(list->UpdateMaterial(edit), EMatDBLoadError);
    EXPECT_EQ(double(rec.mat->Conductivity()), 2.3);
    EXPECT_EQ(double(rec.mat->Emissivity()), 0.9);
  }
  // The limits themselves are emissivities.
  TSimpleMatEditRec edit;
  list->FillSimpleMatEditRec(edit, rec.mat, nullptr, mdbGrpOthers);
  // The upper limit is inclusive: 1 passes while 1.0001 above does not.
  edit.Emissivity = 1;
  ASSERT_TRUE(list->UpdateMaterial(edit));
  EXPECT_EQ(double(rec.mat->Emissivity()), 1);
}

TEST_F(UserMaterials, MaterialsOfTheProgramAndProducersAreNeverChanged) {
  // The bytes of the file are kept to show at the end that a save leaves a producer's library
  // exactly as it was.
  const QByteArray producerFile = ReadFile(main() + "acme.cel");
  // The layer of the producer's material, then that of the program's own.
  for (const QString& id : {Guid(1, u'B'), Guid(2, u'B')}) {
    SCOPED_TRACE(id.toStdString());
    TMaterial* m = list->FindMaterial(id, QString());
    ASSERT_NE(m, nullptr);
    TSimpleMatEditRec rec;
    list->FillSimpleMatEditRec(rec, m, nullptr, mdbGrpOthers);
    // Compared exactly afterwards, without a tolerance, since the value must not have been touched
    // at all.
    const long double lambda = m->Conductivity();
    rec.Conductivity = 1;
    EXPECT_THROW(list->UpdateMaterial(rec), EMatDBLoadError);
    EXPECT_EQ(m->Conductivity(), lambda);
    int nUnable = 0, listId = -1;
    // Called for listId, which receives the index of the library holding the record. The search
    // uses the identifier of the library record, not that of the layer.
    list->FindMaterialDB(m->ParentMaterial()->id, listId);
    TMaterialsDB* db = list->MaterialsDBFromIndex(listId);
    EXPECT_THROW(list->DeleteMatOrCons(db, nUnable, true, true), EMatDBLoadError);
    // A refused deletion must not mark the library as changed either.
    EXPECT_FALSE(db->Modified());
  }
  EXPECT_TRUE(list->SaveMaterialsDBList().empty());
  EXPECT_EQ(ReadFile(main() + "acme.cel"), producerFile);
  EXPECT_NE(list->FindMaterial(Guid(1, u'B')), nullptr);
}

TEST_F(UserMaterials, FailedSaveLosesNothingAndIsReported) {
  TSimpleMatEditRec first = created();
  ASSERT_TRUE(list->SaveMaterialsDBList().empty());
  // The state on disk after a good save, against which the file is compared once the second save
  // has failed.
  const QByteArray saved = ReadFile(userFile());
  ASSERT_TRUE(saved.contains(first.mat->ParentMaterial()->id.toUtf8()));

  // The new file cannot take the old one's place: the save fails and says so; the file on disk, the registry
  // and the unsaved change stay.
  TSimpleMatEditRec second = concrete({"Estrich", "", "", ""});
  list->CreateNewMaterial(second, matorgUser);
  ASSERT_NE(second.mat, nullptr);
  const QString secondId = second.mat->id();
  // The hook is asked before a file operation and false refuses it. Only "rename" is refused, so
  // the new content can be written but cannot replace the old file.
  SetFileOpHook([](const QString& op, const QString&) { return op != "rename"; });
  const auto errors = list->SaveMaterialsDBList();
  // Removed at once, because the hook would also stop the later save that has to succeed.
  SetFileOpHook(nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].path, userFile());
  // Only the start of the message is compared; the reason after the colon is left open.
  EXPECT_TRUE(errors[0].message.startsWith(
      QString::fromUtf8("La bibliothèque \"%1\" n'a pas pu être enregistrée : ").arg(userFile())))
      << errors[0].message.toStdString();
  EXPECT_EQ(ReadFile(userFile()), saved);
  EXPECT_EQ(list->FindMaterial(secondId), second.mat);
  // The library stays marked as changed, so the next save tries it again.
  EXPECT_TRUE(list->GetCustMaterialsDB(false)->Modified());

  // The next save writes both materials.
  EXPECT_TRUE(list->SaveMaterialsDBList().empty());
  const QString firstId = first.mat->id();
  reload();
  EXPECT_NE(list->FindMaterial(firstId), nullptr);
  EXPECT_NE(list->FindMaterial(secondId), nullptr);
  // Exactly two: the material from the failed save is written once, not lost and not doubled.
  EXPECT_EQ(list->GetCustMaterialsDB(false)->Count(), 2);
}

// Three materials in the user library: one used by the project, one by a stored construction, one
// free. Deleting must count what it removed and, through nUnable, what it had to keep.
TEST_F(UserMaterials, DeleteKeepsWhatTheProjectOrAStoredConstructionUses) {
  const QString usedByProject = created().mat->ParentMaterial()->id;
  TSimpleMatEditRec inConstruction = created();
  // A construction refers to the layer, whereas the project's list and the library lookup use the
  // identifier of the record.
  const QString layerInConstruction = inConstruction.mat->ParentMatLayer()->id;
  const QString free = created().mat->ParentMaterial()->id;
  auto cons = std::make_unique<TConstructionMaterialDB>();
  cons->initNew("Wall", QString());
  cons->construction()->Construction = "001[1;0:0$0.2@" + layerInConstruction + ";]";
  // Read before the move below, which leaves cons empty.
  const QString consId = cons->id;
  std::unique_ptr<TBasicMaterialDB> added(std::move(cons));
  ASSERT_GE(list->AddMaterialDB(added, matorgUser), 0);
  // The project's identifiers arrive in lower case here, so the comparison with the library must
  // ignore case.
  list->SetProjectUsedMaterials([&] { return QStringList{usedByProject.toLower()}; });
  TMaterialsDB* db = list->GetCustMaterialsDB(false);
  int listId = -1;

  // Materials only: the construction's material and the project's stay.
  int nUnable = -1;
  // Of the three materials the free one goes; the other two are counted as kept.
  EXPECT_EQ(list->DeleteMatOrCons(db, nUnable, true, false), 1);
  EXPECT_EQ(nUnable, 2);
  EXPECT_EQ(list->FindMaterialDB(free, listId), nullptr);
  EXPECT_NE(list->FindMaterial(layerInConstruction), nullptr);
  EXPECT_TRUE(db->Modified());

  // Materials and constructions: the construction goes, and with it the last use of its material.
  EXPECT_EQ(list->DeleteMatOrCons(db, nUnable, true, true), 2);
  EXPECT_EQ(nUnable, 1);
  EXPECT_EQ(list->FindMaterialDB(consId, listId), nullptr);
  EXPECT_EQ(list->FindMaterial(layerInConstruction), nullptr);
  EXPECT_NE(list->FindMaterialDB(usedByProject, listId), nullptr);
  EXPECT_EQ(db->Count(), 1);
  // Without a library nothing is deleted, and nUnable is set back to 0 instead of keeping the 1 of
  // the previous call.
  EXPECT_EQ(list->DeleteMatOrCons(nullptr, nUnable, true, true), 0);
  EXPECT_EQ(nUnable, 0);
}

// ---- lookups, groups and constructions ----

using RegistryServices = UserMaterials;

// A stored construction of the user library; its identifier.
QString AddConstruction(TMaterialList& list, const QString& name, const QString& text) {
  // The text is stored without being parsed, so a test can also add a construction that names an
  // unknown material.
  auto cons = std::make_unique<TConstructionMaterialDB>();
  cons->initNew(name, QString());
  cons->construction()->Construction = text;
  const QString id = cons->id;
  std::unique_ptr<TBasicMaterialDB> added(std::move(cons));
  list.AddMaterialDB(added, matorgUser);
  return id;
}

// Covers the ways to find a record other than by its own identifier, and what the output arguments
// hold after a miss.
TEST_F(RegistryServices, RecordsByOldNameOriginBuildingModelIdAndVariation) {
  TSimpleMatEditRec rec = concrete({"Beton", "", "", ""});
  rec.gbId = "gb-7";
  list->CreateNewMaterial(rec, matorgUser);
  auto* mine = const_cast<TSimpleMaterialDB*>(rec.mat->ParentMaterial());
  mine->information()->addCompanyRef("OldName", "OLD-CONCRETE");
  auto btk = std::make_unique<TBTKMaterialDB>();
  btk->initNew("Window", QString());
  const QString variationId = btk->GetVariation(0)->id;
  // The library takes over ownership below; the plain pointer is kept to check that the search
  // returns this same object.
  TBTKMaterialDB* window = btk.get();
  std::unique_ptr<TBasicMaterialDB> added(std::move(btk));
  ASSERT_GE(list->AddMaterialDB(added, matorgUser), 0);
  const int userIdx = list->IndexOfMaterialsDB(list->GetCustMaterialsDB(false));

  int listId = 5;
  // Old names are searched only on request through the third argument, and then without regard to
  // case.
  EXPECT_EQ(list->FindMaterialDB("OLD-CONCRETE", listId), nullptr);
  EXPECT_EQ(list->FindMaterialDB("old-concrete", listId, true), mine);
  EXPECT_EQ(listId, userIdx);
  EXPECT_EQ(list->FindMaterialDBWithGbId("gb-7", listId), mine);
  EXPECT_EQ(list->FindMaterialDBWithGbId("gb-8", listId), nullptr);
  // A miss resets the index, although the hit before it had left userIdx there.
  EXPECT_EQ(listId, -1);

  struct Case {
    QString id;
    TMaterialsOrigin origin;
  };
  for (const Case& c : {Case{Guid(1), matorgProductor}, Case{Guid(2), matorgApplication},
                        Case{mine->id, matorgUser}, Case{Guid(9), kNoMaterialsOrigin}})
    EXPECT_EQ(list->FindMaterialDBOrigin(c.id), c.origin) << c.id.toStdString();

  int varId = -1;
  TBTKMaterialDB* holder = nullptr;
  // The variation is found even with ".DE" appended to its identifier.
  ASSERT_NE(list->FindVariationFromMatDB(variationId + ".DE", listId, varId, holder), nullptr);
  EXPECT_EQ(holder, window);
  EXPECT_EQ(varId, 0);
  EXPECT_EQ(listId, userIdx);
  // The identifier belongs to the layer of an ordinary material, not to a variation, so the holder
  // and index of the previous hit must be cleared.
  EXPECT_EQ(list->FindVariationFromMatDB(Guid(1, u'B'), listId, varId, holder), nullptr);
  EXPECT_EQ(holder, nullptr);
  EXPECT_EQ(varId, -1);

  // The stale entry shows that the list is emptied before it is filled.
  std::vector<std::pair<QString, TMaterialsDB*>> libs{{"stale", nullptr}};
  list->GetMaterialListFromOrigins({matorgProductor, matorgUser}, libs);
  // The program's own library, own.cel, is left out because its origin was not asked for.
  ASSERT_EQ(libs.size(), 2u);
  EXPECT_EQ(libs[0].first, main() + "acme.cel");
  EXPECT_EQ(libs[1].first, userFile());
}

TEST_F(RegistryServices, TranslatedGroupsInGroupOrder) {
  // The fixture's registry has no translation function, so the test needs one of its own. It
  // translates a single group and returns the other texts unchanged.
  TMaterialList translated(main(), cust(), &dico, [](const QString& id, const QString& text) {
    return id == "mdbGrpConcrete" ? QStringLiteral("Béton") : text;
  });
  QStringList groups{"stale"};
  translated.FillTranslatedGroups(groups);
  // One entry for each group, so that the group's value can serve as the index into the list.
  ASSERT_EQ(groups.size(), kMaterialsDBGroupCount);
  EXPECT_EQ(groups[mdbGrpConcrete], "Béton");
  EXPECT_EQ(groups[mdbGrpMasonry], GroupKindName(mdbGrpMasonry));
}

TEST_F(RegistryServices, ConstructionsFromStringsAndTheirRecords) {
  const QString board = Guid(1, u'B'), brick = Guid(2, u'B');
  // Three layers, brick, board and brick again, so that the repeated material can show whether
  // records are listed once.
  const QString wall = "001[1;0:0$0.1@" + brick + ";0$0.2@" + board + ";0$0.015@" + brick + ";]";
  const TConstruction fromString(list.get(), wall);
  ASSERT_EQ(fromString.MatSections().size(), 1u);
  EXPECT_EQ(fromString.MatSections()[0].layers.size(), 3u);
  // One unknown material empties the whole construction; the layer is not just dropped, which
  // would leave a different wall.
  EXPECT_TRUE(TConstruction(list.get(), QString("001[1;0:0$0.1@unknown;]")).MatSections().empty());
  EXPECT_TRUE(
      TConstruction(list.get(), static_cast<const TConstructionMaterialDB*>(nullptr)).MatSections().empty());

  // Each record once, in the order met; nothing for an empty string.
  QList<const TBasicMaterialDB*> used;
  list->FillUsedMaterialsDBConstruction(used, wall);
  list->FillUsedMaterialsDBConstruction(used, wall);
  list->FillUsedMaterialsDBConstruction(used, QString());
  int listId = -1;
  // Six layers were met in two passes, but the list holds two records: the brick first, as the
  // outermost entry of the text, then the board.
  EXPECT_EQ(used, (QList<const TBasicMaterialDB*>{list->FindMaterialDB(Guid(2), listId),
                                                  list->FindMaterialDB(Guid(1), listId)}));

  // A construction that parses is brought to the current form; one naming an unknown material goes and is
  // named.
  const QString valid = AddConstruction(*list, "Wall", wall);
  const QString broken = AddConstruction(*list, "Lost wall", "001[1;0:0$0.1@" + Guid(9, u'B') + ";]");
  TMaterialsDB* db = list->GetCustMaterialsDB(false);
  int consIdx = -1;
  auto* record = static_cast<TConstructionMaterialDB*>(list->FindMaterialDB(valid, consIdx));
  TConstruction fromRecord(list.get(), record);
  EXPECT_TRUE(SameMatSections(fromRecord.MatSections(), fromString.MatSections()));
  // Adding the two constructions had marked the library as changed. The mark is cleared so that
  // the check below shows the effect of RemoveInvalidConstructions alone.
  db->SetModified(false);
  QStringList removed;
  list->RemoveInvalidConstructions(db, &removed);
  EXPECT_EQ(removed, QStringList{" -Lost wall"});
  EXPECT_EQ(list->FindMaterialDB(broken, listId), nullptr);
  EXPECT_EQ(record->construction()->Construction, MatSectionsToStr(fromString.MatSections()));
  // Confirms that the current form differs from the text put in; otherwise the check before it
  // could pass without any rewriting.
  EXPECT_NE(record->construction()->Construction, wall);
  EXPECT_TRUE(db->Modified());
  // Written in its current form, it stays as it is.
  db->SetModified(false);
  // The list of removed names is optional and may be null.
  list->RemoveInvalidConstructions(db, nullptr);
  EXPECT_FALSE(db->Modified());
}

// ReplaceMaterial takes the section, the layer, the thickness and then material values, where 0
// means that no new value is given. A new material is made only if at least one of these values is
// set.
TEST_F(RegistryServices, ReplaceMaterialMakesAUserMaterialOnlyForNewValues) {
  const QString brick = Guid(2, u'B');
  // Both layers use the same brick, so the replacement in one layer must not alter the material
  // they share.
  TConstruction c(list.get(), "001[1;0:0$0.1@" + brick + ";0$0.2@" + brick + ";]");
  ASSERT_EQ(c.MatSections().size(), 1u);
  const TMaterial* original = c.MatSections()[0].layers[0].material;
  const int before = list->mctCount();

  c.ReplaceMaterial(0, 0, 0.12L, 0, 0, 0);  // the thickness alone
  EXPECT_EQ(c.MatSections()[0].layers[0].material, original);
  EXPECT_EQ(double(c.MatSections()[0].layers[0].Thickness), 0.12);
  EXPECT_EQ(list->mctCount(), before);

  // Conductivity 0.5 and μ 12 are new; the 0 between them leaves that value to the original. The
  // copy is added to the registry and used by this layer alone.
  c.ReplaceMaterial(0, 1, 0.25L, 0.5L, 0, 12);
  const TMaterial* replaced = c.MatSections()[0].layers[1].material;
  ASSERT_NE(replaced, original);
  EXPECT_EQ(list->mctCount(), before + 1);
  EXPECT_EQ(double(replaced->Conductivity()), 0.5);
  // The single μ value is used for both ends of the range.
  EXPECT_EQ(double(replaced->Mu_Min()), 12);
  EXPECT_EQ(double(replaced->Mu_Max()), 12);
  EXPECT_EQ(replaced->Density(), original->Density());
  EXPECT_EQ(replaced->GroupKind(), original->GroupKind());
  EXPECT_EQ(replaced->displayReference(), "Custom");
  EXPECT_FALSE(replaced->Locked());
  EXPECT_EQ(double(c.MatSections()[0].layers[1].Thickness), 0.25);

  // Indices outside the construction are ignored; the count below shows that no material is
  // created for them, even though new values are given.
  c.ReplaceMaterial(1, 0, 1, 1, 1, 1);  // no such section
  c.ReplaceMaterial(0, 2, 1, 1, 1, 1);  // no such layer
  EXPECT_EQ(list->mctCount(), before + 1);
}

}  // namespace
