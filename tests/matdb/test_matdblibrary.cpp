// Company library files: result codes of current, older, damaged and truncated files, round trip, backup
// chain with a failing write, signatures, the cache form and the list operations.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestPaths.h"
#include "uHelpersFiles.h"
#include "uMatDBLibrary.h"

namespace matdb_test_matdblibrary {

namespace {

QString fixture(const QString& name) {
  return testsupport::fixturesDir() + QStringLiteral("/matdb/") + name;
}

// A file that cannot be opened gives the same empty array as an empty file. Tests that compare two
// files for equality therefore assert first that the saves succeeded.
QByteArray bytesOf(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The hook is global and the one set below refers to a local counter, so it must be gone before
// the test ends. The destructor takes it off on every way out, including an exception.
struct HookGuard {
  ~HookGuard() { SetFileOpHook(nullptr); }
};

TEST(MatDBLibrary, FixturesLoadWithTheirCodes) {
  // A parse failure does not empty the library: damaged.cel still answers one material. The
  // truncated file fails as a whole and leaves none.
  const struct {
    const char* file;
    int code;
    int count;
    const char* inError;
  } cases[] = {
      {"current.cel", mdbOk, 3, ""},
      {"legacy.cel", mdbOk, 1, ""},
      {"damaged.cel", mdbParseFailed, 1, "must be one of (simple|btk|construction) and not (wall)"},
      {"truncated.cel", mdbLoadFailed, 0, "Error while loading stream"},
      {"notlibrary.cel", mdbParseFailed, 0, "invalid tagname (material) while waiting for materials"},
      {"missing.cel", mdbNoFile, 0, "not found"},
  };
  for (const auto& c : cases) {
    // A new library for each file, so neither the count nor the error text can come from the file
    // before.
    TMaterialsDB lib(nullptr, matorgProductor, false);
    const QString file = fixture(c.file);
    EXPECT_EQ(lib.LoadFromFile(file), c.code) << c.file;
    EXPECT_EQ(lib.Count(), c.count) << c.file;
    EXPECT_TRUE(lib.LastError().contains(QString::fromLatin1(c.inError)))
        << c.file << ": " << lib.LastError().toStdString();
    // A failure names the file; success leaves no error text.
    EXPECT_EQ(lib.LastError().contains(u'"' + file + u'"'), c.code != mdbOk) << c.file;
    EXPECT_EQ(lib.LastError().isEmpty(), c.code == mdbOk) << c.file;
  }
}

TEST(MatDBLibrary, CurrentFileContent) {
  TMaterialsDB lib(nullptr, matorgProductor, false);
  ASSERT_EQ(lib.LoadFromFile(fixture("current.cel")), 0);
  EXPECT_EQ(lib.Company(), "Sample producer");
  EXPECT_EQ(lib.Version(), 3);
  EXPECT_EQ(lib.CreationDate(), 46000.5);
  EXPECT_FALSE(lib.Modified());
  // The cast checks the kind as well as giving access to it. The file holds one material of each
  // kind, in the order simple, BTK, construction.
  auto* simple = dynamic_cast<TSimpleMaterialDB*>(lib.GetMaterials(0));
  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(simple->FCompany, "Sample producer");
  EXPECT_EQ(simple->GetDisplayName("CH", "de"), QString::fromUtf8("Dämmplatte"));
  // The name is an alias of the second layer and not its identifier; the second argument lets
  // aliases count.
  EXPECT_EQ(simple->FindLayer("old-layer", true), simple->GetLayer(1));
  // 0.035 has no exact binary form, so a value of higher precision would differ from the double
  // literal. The cast rounds it to double first.
  EXPECT_EQ(double(simple->GetLayer(0)->GetThermalInfo("CH")->lambda_value), 0.035);
  EXPECT_EQ(simple->GetLayer(0)->GetLCACodes()[datKBOB2022], "{0A4F9E1C-2B3D-4E5F-8A9B-0C1D2E3F4A5B}");
  auto* btk = dynamic_cast<TBTKMaterialDB*>(lib.GetMaterials(1));
  ASSERT_NE(btk, nullptr);
  // Starts at -1 so that the 1 checked below can only come from FindVariation.
  int idx = -1;
  EXPECT_NE(btk->FindVariation("A1B2C3D4-0000-4000-8000-0000000000B2", false, idx), nullptr);
  EXPECT_EQ(idx, 1);
  auto* cons = dynamic_cast<TConstructionMaterialDB*>(lib.GetMaterials(2));
  ASSERT_NE(cons, nullptr);
  EXPECT_EQ(cons->construction()->DesignUsage, consDesignForRoof);
  // An index equal to the count raises here, unlike GetLayer of a material, which answers nullptr.
  EXPECT_THROW(lib.GetMaterials(3), std::out_of_range);
}

TEST(MatDBLibrary, LegacyProducerIdentifier) {
  TMaterialsDB lib(nullptr, matorgProductor, false);
  ASSERT_EQ(lib.LoadFromFile(fixture("legacy.cel")), 0);
  // The file carries version 0, and that is what brings in the legacy identifier; the second load
  // below differs in the version alone.
  EXPECT_EQ(lib.CompanyId(), kLegacyProducerId);
  // Windows-1252 text and the older usage flags.
  EXPECT_EQ(lib.GetMaterials(0)->GetDisplayName("", "fr"), QString::fromUtf8("Brique terre cuite é"));
  EXPECT_TRUE(lib.GetMaterials(0)->information()->wall);
  EXPECT_EQ(lib.GetMaterials(0)->id, "{B0000000-0000-4000-8000-000000000001}");
  // The same file with version 1 keeps an empty identifier.
  QByteArray data = bytesOf(fixture("legacy.cel"));
  data.replace("ver=\"0\"", "ver=\"1\"");
  // The same library object is loaded again, so this also shows that the identifier set by the
  // first load does not linger.
  ASSERT_EQ(lib.LoadFromBytes(data, "legacy"), 0);
  EXPECT_EQ(lib.CompanyId(), "");
}

TEST(MatDBLibrary, SaveAndReloadGiveTheSameFile) {
  QTemporaryDir dir;
  TMaterialsDB lib(nullptr, matorgProductor, true);
  ASSERT_EQ(lib.LoadFromFile(fixture("current.cel")), 0);
  const QString text = lib.GetNormalizedText();
  const QString file = dir.filePath("sub/folder/lib.cel");  // the folder is made
  ASSERT_EQ(lib.SaveToFile(file), 0) << lib.LastError().toStdString();
  TMaterialsDB again(nullptr, matorgProductor, true);
  ASSERT_EQ(again.LoadFromFile(file), 0);
  EXPECT_EQ(again.GetNormalizedText(), text);
  // Saving what was loaded has to give the same bytes as the first save. This catches unstable
  // ordering or formatting that equal normalised texts would not reveal.
  ASSERT_EQ(again.SaveToFile(dir.filePath("second.cel")), 0);
  EXPECT_EQ(bytesOf(dir.filePath("second.cel")), bytesOf(file));
  // No key pair was set, so no signature is written.
  EXPECT_FALSE(bytesOf(file).contains("<sig"));

  // A blank file name is refused with a code but without an error text, unlike a missing file on
  // loading, whose name is reported.
  EXPECT_EQ(lib.SaveToFile("  "), mdbNoFile);
  EXPECT_TRUE(lib.LastError().isEmpty());
}

TEST(MatDBLibrary, BackupChainAndFailedSave) {
  QTemporaryDir dir;
  const QString file = dir.filePath("lib.cel");
  TMaterialsDB lib(nullptr, matorgUser, true);
  // The first save creates the file and each later one shifts the chain by one place. After twelve
  // saves the file holds version 12 and the backups 11 down to 2; version 1 has dropped off the
  // end.
  for (int i = 1; i <= 12; ++i) {
    lib.SetVersion(i);
    ASSERT_EQ(lib.SaveToFile(file), 0);
  }
  // Ten backups: ".old" holds version 11, ".10.old" version 2.
  EXPECT_TRUE(bytesOf(file).contains("ver=\"12\""));
  EXPECT_TRUE(bytesOf(file + ".old").contains("ver=\"11\""));
  // Backup n holds version 12 - n: ".2.old" has version 10 and ".10.old" has version 2. The newest
  // backup carries no number and is checked on its own above.
  for (int n = 2; n <= 10; ++n)
    EXPECT_TRUE(
        bytesOf(file + QString(".%1.old").arg(n)).contains(QString("ver=\"%1\"").arg(12 - n).toUtf8()))
        << n;
  EXPECT_FALSE(QFile::exists(file + ".11.old"));

  // Names and contents are recorded before the failing save. Comparing the list of names later
  // also shows that no temporary file was left behind.
  QStringList names = QDir(dir.path()).entryList(QDir::Files);
  std::vector<QByteArray> before;
  for (const QString& n : names) before.push_back(bytesOf(dir.filePath(n)));
  // A rename that fails half-way through: the file and every backup stay as they were.
  HookGuard guard;
  int renames = 0;
  // Returning false makes the operation fail. Other operations pass without being counted; the
  // first four renames go through, and the fifth and all later ones are refused, so the save stops
  // with part of the chain already shifted.
  SetFileOpHook([&renames](const QString& op, const QString&) { return op != "rename" || ++renames < 5; });
  lib.SetVersion(13);
  // Set by hand so that the flag is certain to be on before the save; a failed save must not clear
  // it.
  lib.SetModified(true);
  EXPECT_EQ(lib.SaveToFile(file), mdbSaveFailed);
  EXPECT_FALSE(lib.LastError().isEmpty());
  EXPECT_TRUE(lib.Modified());
  SetFileOpHook(nullptr);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), names);
  for (qsizetype i = 0; i < names.size(); ++i)
    EXPECT_EQ(bytesOf(dir.filePath(names[i])), before[std::size_t(i)]) << i;
}

TEST(MatDBLibrary, SignedLibrary) {
  QString pub, priv, exp;
  MakeMaterialsKeyPair(2048, pub, priv, exp);
  TMaterialsDB lib(nullptr, matorgProductor, true);
  ASSERT_EQ(lib.LoadFromFile(fixture("current.cel")), 0);
  // Having the private key is what makes SaveToFile sign; no separate call is needed.
  lib.SetKeyPair(pub, priv);
  QTemporaryDir dir;
  const QString file = dir.filePath("signed.cel");
  ASSERT_EQ(lib.SaveToFile(file), 0) << lib.LastError().toStdString();
  const QByteArray saved = bytesOf(file);
  EXPECT_TRUE(saved.contains("<sig ver=\"1\">"));
  EXPECT_TRUE(saved.contains("<publickey ver=\"1\">"));

  TMaterialsDB loaded(nullptr, matorgProductor, true);
  ASSERT_EQ(loaded.LoadFromFile(file), 0);
  EXPECT_FALSE(loaded.LoadedSig().isEmpty());
  // This is not the version attribute of the sig element, which is 1 in the saved file.
  EXPECT_EQ(loaded.LoadedSigVer(), 3);
  // The caller supplies the key to check against. The public key inside the file is not enough, as
  // the foreign key below is rejected although the file is unchanged.
  EXPECT_TRUE(loaded.verify(pub));
  QString otherPub, otherPriv, otherExp;
  MakeMaterialsKeyPair(2048, otherPub, otherPriv, otherExp);
  EXPECT_FALSE(loaded.verify(otherPub));
  // A changed material no longer matches the signature.
  loaded.GetMaterials(0)->addName("it", "", "Pannello");
  // verify works on the materials as they are now in memory, not on the bytes that were loaded.
  EXPECT_FALSE(loaded.verify(pub));

  // The private key is in no form the program writes: not in the cache form, not in a file it saves.
  TMatDBWriter w;
  lib.BinaryWrite(w);
  EXPECT_FALSE(w.Data().contains(priv.toUtf8()));
  EXPECT_FALSE(saved.contains(priv.toUtf8()));
  TMaterialsDB fromCache(nullptr, matorgProductor, true);
  // The reader only views the bytes, so the writer that holds them has to outlive it.
  TMatDBReader r(w.Data());
  fromCache.BinaryRead(r);
  EXPECT_EQ(fromCache.GetNormalizedText(), lib.GetNormalizedText());
  // Without the private key the library saves unsigned and keeps the loaded signature text.
  ASSERT_EQ(loaded.SaveToFile(dir.filePath("unsigned.cel")), 0);
  EXPECT_FALSE(bytesOf(dir.filePath("unsigned.cel")).contains("<sig"));
  // The signature text read at loading survives both the change of a material and the unsigned
  // save, so its presence does not mean that it still matches the content.
  EXPECT_FALSE(loaded.LoadedSig().isEmpty());
}

TEST(MatDBLibrary, HexLineForm) {
  // Forty bytes give 80 hex digits, exactly one full line. The full line gets its line break, and
  // then the empty remainder gets one too, hence the two at the end. The same rule gives one break
  // after "613D" and a bare one for empty text.
  const QString forty(40, u'A');
  EXPECT_EQ(HexLineForm(forty), "\r\n" + QString("41").repeated(40) + "\r\n\r\n");
  EXPECT_EQ(HexLineForm("a="), "\r\n613D\r\n");
  EXPECT_EQ(HexLineForm(""), "\r\n\r\n");
}

TEST(MatDBLibrary, DamagedCacheFormRaises) {
  TMaterialsDB lib(nullptr, matorgProductor, false);
  ASSERT_EQ(lib.LoadFromFile(fixture("current.cel")), 0);
  TMatDBWriter w;
  lib.BinaryWrite(w);
  // Three bytes, half of the data, and all but the last byte: even the loss of one byte at the end
  // has to raise instead of giving a shortened library.
  for (qsizetype cut : {qsizetype(3), w.Data().size() / 2, w.Data().size() - 1}) {
    TMaterialsDB back(nullptr, matorgProductor, false);
    const QByteArray bytes = w.Data().left(cut);  // the reader views them: they outlive it
    TMatDBReader r(bytes);
    EXPECT_THROW(back.BinaryRead(r), EMatDBReadError) << cut;
  }
}

TEST(MatDBLibrary, AddRemoveAndImport) {
  TMaterialsDB lib(nullptr, matorgUser, true);
  lib.SetCompany("Lib company");
  auto first = std::make_unique<TSimpleMaterialDB>();
  first->id = "abc";
  TSimpleMaterialDB* raw = first.get();
  // An empty company name means the company of the library. The answer is the index of the
  // material.
  EXPECT_EQ(lib.add(std::move(first), ""), 0);
  EXPECT_EQ(raw->FCompany, "Lib company");
  // Adding a material the library already holds does not list it twice: it answers the existing
  // index and just takes over the company.
  EXPECT_EQ(lib.add(raw, "Other"), 0);
  EXPECT_EQ(raw->FCompany, "Other");
  EXPECT_EQ(lib.Count(), 1);
  auto dup = std::make_unique<TSimpleMaterialDB>();
  dup->id = "ABC";
  // Identifiers are compared without regard to case, so "ABC" collides with "abc". The check comes
  // before the pointer is moved from, which is why a failed add leaves ownership with the caller.
  EXPECT_THROW(lib.add(std::move(dup), ""), EMatDBLoadError);
  ASSERT_NE(dup, nullptr);  // the caller still holds it
  EXPECT_EQ(lib.Count(), 1);
  EXPECT_EQ(lib.add(std::unique_ptr<TBasicMaterialDB>(), ""), -1);

  TMaterialsDB src(nullptr, matorgProductor, false);
  ASSERT_EQ(src.LoadFromFile(fixture("current.cel")), 0);
  // Gives the source one identifier that collides with the library. Without replacing, that
  // material is passed over and the other two are appended: 1 + 2 = 3.
  src.GetMaterials(0)->id = "ABC";
  lib.importMaterials(src, false);
  EXPECT_EQ(lib.Count(), 3);
  EXPECT_EQ(lib.GetMaterials(0), raw);
  // Now all three collide. From [abc, 2, 3] the steps give [2, 3, ABC], then [3, ABC, 2], then
  // [ABC, 2, 3]. The material behind raw has been replaced, so raw must not be used from here on.
  lib.importMaterials(src, true);
  EXPECT_EQ(lib.Count(), 3);
  // Each duplicate was taken out and its copy appended: the list ends in the source's order.
  EXPECT_EQ(lib.IndexOfMaterialId("abc"), 0);
  EXPECT_EQ(lib.GetMaterials(0)->FCompany, "Lib company");
  // The texts agree although the companies differ, so the company is not part of the element text.
  EXPECT_EQ(lib.GetMaterials(0)->GetElementText(), src.GetMaterials(0)->GetElementText());

  lib.UpdateCompanyAndConsRef("New");
  auto* cons = dynamic_cast<TConstructionMaterialDB*>(
      lib.GetMaterials(lib.IndexOfMaterialId("A1B2C3D4-0000-4000-8000-000000000003")));
  ASSERT_NE(cons, nullptr);
  EXPECT_EQ(cons->construction()->consref, "New");
  // remove hands ownership back, so cons stays valid for as long as taken lives.
  auto taken = lib.remove(cons, false);
  EXPECT_EQ(taken.get(), cons);
  EXPECT_EQ(lib.Count(), 2);
  EXPECT_TRUE(lib.Modified());
}

// A record held for one project only is listed, but neither the file, nor the cache form, nor the signed text
// holds it, and adding or removing it leaves the library unmodified; its mark goes with its text form (the
// one of project files) and comes off again.
TEST(MatDBLibrary, ProjectOnlyRecordIsInNoFormOfTheLibrary) {
  TMaterialsDB lib(nullptr, matorgProjects, true);
  ASSERT_EQ(lib.LoadFromFile(fixture("current.cel")), 0);
  QByteArray file;
  // Both saves pass the same name, so the added record is the only thing that could make the bytes
  // differ.
  ASSERT_EQ(lib.SaveToBytes(file, "before"), mdbOk);
  TMatDBWriter cache;
  lib.BinaryWrite(cache);
  const QString signedText = lib.GetNormalizedText();

  auto own = std::make_unique<TSimpleMaterialDB>();
  own->initNew("Placeholder", "Project");
  own->SetProjectOnly(true);
  // The copy is made from the text form before the original is moved into the library; it shows
  // that the mark travels with that text.
  const std::unique_ptr<TBasicMaterialDB> copy =
      TBasicMaterialDB::createFromString(own->SaveToXMLString(), false);
  EXPECT_TRUE(copy->IsProjectOnly());
  TBasicMaterialDB* held = own.get();
  // Appended behind the three loaded materials, hence index 3: the record is listed like any
  // other.
  ASSERT_EQ(lib.add(std::move(own), ""), 3);
  EXPECT_FALSE(lib.Modified());
  QByteArray fileWith;
  ASSERT_EQ(lib.SaveToBytes(fileWith, "before"), mdbOk);
  EXPECT_EQ(fileWith, file);
  TMatDBWriter cacheWith;
  lib.BinaryWrite(cacheWith);
  EXPECT_EQ(cacheWith.Data(), cache.Data());
  EXPECT_EQ(lib.GetNormalizedText(), signedText);
  lib.remove(held, true);
  EXPECT_FALSE(lib.Modified());

  copy->SetProjectOnly(false);
  EXPECT_FALSE(copy->IsProjectOnly());
  EXPECT_EQ(copy->information()->CompanyRefs.size(), 0u);
  // The counter-check: once the mark is off, an ordinary copy does set the modified flag, which
  // was still clear just before.
  std::unique_ptr<TBasicMaterialDB> plain = copy->CreateCopy();
  lib.add(std::move(plain), "");
  EXPECT_TRUE(lib.Modified());
}

}  // namespace

}  // namespace matdb_test_matdblibrary
