// Data-version, norm and LCA-code rules.

#include <gtest/gtest.h>

#include <QSet>

#include "uLCAFiles.h"
#include "uLCAUtils.h"
#include "uMemTable.h"

namespace {

// A reference module with a conversion table and a set of existing material GUIDs.
class FakeGlobal : public TLCAGlobalData {
 public:
  // The columns must exist before addConversion() fills them. convert is declared further down,
  // but members are built before this body runs.
  FakeGlobal() { DefineLCATable(convert, TLCATableKind::Convert); }
  // Adds one row that maps oldId to newId for data versions from..to, both ends included. nameFr
  // is a stem for all four languages: "name" gives "name/name_fr", "name/name_de" and so on, so a
  // test can see which column was read. Without it the names stay empty.
  void addConversion(const QString& oldId, const QString& newId, int from, int to, int translate = 0,
                     const QString& nameFr = {}) {
    convert.append();
    convert.setValue("oldId", oldId);
    convert.setValue("newId", newId);
    convert.setValue("fromDataVersion", from);
    convert.setValue("toDataVersion", to);
    convert.setValue("doTranslate", translate);
    for (const char* f : {"name_fr", "name_de", "name_eng", "name_it"})
      convert.setValue(f, nameFr.isEmpty() ? QString() : nameFr + "/" + f);
    convert.post();
  }
  TMemTable* convertTable() override { return &convert; }
  // The mutex is recursive, so a rule that holds it can call another that locks it again on the
  // same thread.
  std::recursive_mutex& lcaMutex() override { return mutex; }
  // Only materials can exist, and the text must match exactly as inserted, braces and case
  // included.
  bool Exists(const QString& guid, TLCAObjectType obj) override {
    return obj == LCAmat && existing.contains(guid);
  }
  // One known text is enough to tell a translated name from the default that the caller passes in.
  QString Translate(const QString& id, const QString& def) override {
    return id == "LCACalcNorm_5" ? QStringLiteral("Luxembourg") : def;
  }

  TMemTable convert;
  std::recursive_mutex mutex;
  QSet<QString> existing;
};

class LCAVersions : public ::testing::Test {
 protected:
  // The fake is installed for each test and the earlier provider restored afterwards, also when a
  // test has set the global data to null itself. global is a member, so it outlives every call
  // made in the test body.
  void SetUp() override { previous = SetLCAGlobalData(&global); }
  void TearDown() override { SetLCAGlobalData(previous); }
  FakeGlobal global;
  TLCAGlobalData* previous = nullptr;
};

// A contains letters so that a lower-case copy differs from it; B and C are digits only and have
// no case.
const QString A = "{AAAAAAAA-1111-1111-1111-111111111111}";
const QString B = "{22222222-2222-2222-2222-222222222222}";
const QString C = "{33333333-3333-3333-3333-333333333333}";

// Only the two versions matter to these rules; the other options keep their defaults.
TLCACalcOptions opts(TLCACalcVersion cv, TLCADataVersion dv) {
  TLCACalcOptions o;
  o.calcVersion = cv;
  o.dataVersion = dv;
  return o;
}

}  // namespace

TEST(LCAVersionTables, DatabaseOfEveryDataVersion) {
  for (int v = 0; v < LCADataVersionCount; ++v) {
    const auto dv = static_cast<TLCADataVersion>(v);
    // Two data versions have a database of their own and all others belong to KBOB, so a data
    // version added to the enum is expected to be KBOB until this line says otherwise.
    const TLCADataBase expected = dv == datOko2016 ? dbOkobauDat : dv == datLux2016 ? dbLux : dbKBOB;
    EXPECT_EQ(GetDataVersionDatabase(dv), expected) << v;
    // The norm follows from the database: KBOB leads to cnMinergieEco, both others to cnLux.
    EXPECT_EQ(GetDataVersionCalcNorm(dv), expected == dbKBOB ? cnMinergieEco : cnLux) << v;
  }
  // 200 lies outside the enum, as a damaged or newer file could hold; it falls back to KBOB.
  EXPECT_EQ(GetDataVersionDatabase(static_cast<TLCADataVersion>(200)), dbKBOB);
  EXPECT_EQ(DataVersionCalcVersion(datKBOB2014), verMECO2016);
  EXPECT_EQ(DataVersionCalcVersion(datLux2016), verMECO2021);
  EXPECT_EQ(DataVersionCalcVersion(datKBOB2022v62), verMECO2023);
}

TEST(LCAVersionTables, IsDataVersionAllowed) {
  struct Case {
    TLCADataVersion dv;
    TLCANorm norm;
    TLCACalcVersion cv;
    bool allowed;
  };
  // The answer depends on all three values together. datKBOB2014 under verMECO2021 is refused for
  // cnMinergieEco but accepted for cn2000W, and datKBOB2016 is refused for cnMinergieEco under
  // verMECO2011 but accepted under verMECO2021.
  const Case cases[] = {
      {datKBOB2014, cnMinergieEco, verMECO2021, false},  // 2021 Minergie-ECO set is {4, 6}
      {datKBOB2014, cn2000W, verMECO2021, true},
      {datKBOB2016, cnMinergieEco, verMECO2021, true},
      {datKBOB2022, cnMinergieEco, verMECO2021, true},
      {datKBOB2022v3, cnMinergieEco, verMECO2021, false},
      {datKBOB2016, cnMinergieEco, verMECO2011, false},
      {datKBOB2012, cnSNBS, verMECO2013, true},
      {datOko2016, cnMinergieEco, verMECO2016, false},  // not in the norm's data versions
      {datKBOB2011, cnFreeCh, verMECO2023, true},       // empty restriction
      {datOko2016, cnFreeCh, verMECO2023, true},
      // The Luxembourg data version is in the free norm's list, but its database is not one the norm
      // opens: a connection would compute with another data version, so it is not allowed.
      {datLux2016, cnFreeCh, verMECO2011, false},
      {datLux2016, cnFreeCh, verMECO2023, false},
      {datKBOB2016, cnDGNB, verMECO2011, true},
      {datKBOB2014, cnDGNB, verMECO2021, true},
      {datLux2016, cnLux, verMECO2016, true},
      {datOko2016, cnLux, verMECO2023, true},
      {datKBOB2022v7, cnLux, verMECO2023, false},
      {datKBOB2022v6, cn3901, verMECO2023, true},
      {datKBOB2022v5, cn3901, verMECO2023, false},
      {datKBOB2022v62, cn3901, verMECO2016, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsDataVersionAllowed(c.dv, c.norm, c.cv), c.allowed)
        << "dv " << int(c.dv) << " norm " << int(c.norm) << " cv " << int(c.cv);
}

TEST(LCAVersionTables, EffectiveDataVersion) {
  struct Case {
    TLCANorm norm;
    TLCACalcVersion cv;
    TLCADataVersion dv;
    int effective;
  };
  // An allowed request is kept; otherwise the highest permitted data version replaces it. For
  // cnMinergieEco with verMECO2011, datKBOB2011 stays, while datKBOB2014 becomes datKBOB2012. The
  // replacement can thus be older or newer than the request.
  const Case cases[] = {
      {cnMinergieEco, verMECO2011, datKBOB2014, datKBOB2012},  // highest of the set {0, 1}
      {cnMinergieEco, verMECO2011, datKBOB2011, datKBOB2011},
      {cnMinergieEco, verMECO2021, datKBOB2022, datKBOB2022},
      {cnMinergieEco, verMECO2023, datKBOB2016, datKBOB2022v7},
      {cnFreeCh, verMECO2021, datLux2016, datKBOB2022v7},  // Luxembourg is not a database of the norm
      {cnFreeCh, verMECO2021, datOko2016, datOko2016},
      {cnLux, verMECO2016, datOko2016, datOko2016},
      {cnLux, verMECO2016, datKBOB2014, datLux2016},    // highest data version of an accepted database
      {cn3901, verMECO2016, datKBOB2011, datKBOB2011},  // empty set, KBOB accepted
      {cn3901, verMECO2023, datKBOB2011, datKBOB2022v7},
      {cnDGNB, verMECO2011, datOko2016, datOko2016},
  };
  // The loops after this table use 255 as the mark for "no data version found", which no pair of
  // norm and calculation version may give.
  for (const Case& c : cases)
    EXPECT_EQ(GetEffectiveDataVersion(c.norm, opts(c.cv, c.dv)), c.effective)
        << "norm " << int(c.norm) << " cv " << int(c.cv) << " dv " << int(c.dv);
  // Every norm and calculation version has a data version.
  for (int n = 0; n < LCANormCount; ++n)
    for (int cv = 0; cv < LCACalcVersionCount; ++cv)
      EXPECT_NE(GetEffectiveDataVersion(static_cast<TLCANorm>(n),
                                        opts(static_cast<TLCACalcVersion>(cv), datKBOB2011)),
                255);
}

TEST(LCAVersionTables, DefaultDataVersionIsAllowedUnderTheNewestRules) {
  // This ties two separate tables together: a changed default, or a tighter rule for verMECO2023,
  // fails here if the other side is not adapted.
  for (int n = 0; n < LCANormCount; ++n) {
    const auto norm = static_cast<TLCANorm>(n);
    EXPECT_TRUE(IsDataVersionAllowed(NormDefaultDataVersion(norm), norm, verMECO2023)) << n;
  }
}

TEST(LCAVersionTables, CodesToStr) {
  TLCADataVersionLCACode codes;
  // Thirteen entries need twelve separators. Empty entries keep their place, so the position in
  // the text still tells the data version, and nothing follows the last entry.
  EXPECT_EQ(LCACodesToStr(codes), QString(12, u';'));
  codes[0] = "a";
  codes[12] = "z";
  EXPECT_EQ(LCACodesToStr(codes), "a" + QString(12, u';') + "z");
}

TEST_F(LCAVersions, CodeForDataVersion) {
  // The range starts at datKBOB2022, above the version where the code is stored, so the test can
  // tell whether the conversion looks at the requested version or at the one where the code was
  // found.
  global.addConversion(A, B, datKBOB2022, datKBOB2022v7);
  TLCADataVersionLCACode codes;
  codes[datKBOB2016] = A;
  // a code of 2016 found by the fall-back and converted for 2022
  EXPECT_EQ(GetLCACodeForDataVersion(codes, datKBOB2022, false), B);
  EXPECT_EQ(GetLCACodeForDataVersion(codes, datKBOB2016, false), A);  // outside the conversion range
  // The search only goes back to older versions; the code stored for 2016 is no answer for 2014.
  EXPECT_EQ(GetLCACodeForDataVersion(codes, datKBOB2014, false), "");

  // "-" at the requested version: nothing, even with older GUIDs; below it, it is skipped
  codes[datKBOB2022v3] = "-";
  EXPECT_EQ(GetLCACodeForDataVersion(codes, datKBOB2022v3, false), "");
  // From v4 the search passes the "-" of v3, reaches A at 2016 and converts it to B. The mark thus
  // blocks only the version that carries it.
  EXPECT_EQ(GetLCACodeForDataVersion(codes, datKBOB2022v4, false), B);

  // a GUID of another database is never taken; the null GUID and texts are skipped
  TLCADataVersionLCACode oko;
  // C is the only usable code, but it belongs to the Okobaudat data version. The two KBOB entries
  // are unusable, so every other version must come back empty.
  oko[datOko2016] = C;
  oko[datKBOB2011] = "{00000000-0000-0000-0000-000000000000}";
  oko[datKBOB2012] = "not a guid";
  for (int v = 0; v < LCADataVersionCount; ++v) {
    if (v == datOko2016) continue;
    EXPECT_EQ(GetLCACodeForDataVersion(oko, static_cast<TLCADataVersion>(v), false), "") << v;
  }
  EXPECT_EQ(GetLCACodeForDataVersion(oko, datOko2016, false), C);

  // unbraced codes parse; checkExists needs the result among the materials
  TLCADataVersionLCACode plain;
  // The code is returned as it was stored, without added braces, and the existence check gets the
  // same spelling; that is why the plain text is inserted into the set below.
  plain[datKBOB2022v7] = "33333333-3333-3333-3333-333333333333";
  EXPECT_EQ(GetLCACodeForDataVersion(plain, datKBOB2022v7, true), "");
  global.existing.insert(plain[datKBOB2022v7]);
  EXPECT_EQ(GetLCACodeForDataVersion(plain, datKBOB2022v7, true), plain[datKBOB2022v7]);
}

TEST_F(LCAVersions, ConversionUsesTheFirstRowAndExactCase) {
  global.addConversion(A, B, datKBOB2022, datKBOB2022);
  global.addConversion(A, C, datKBOB2022v3, datKBOB2022v7);  // never applies: not the first row of A
  // The first row of A covers datKBOB2022 alone, so it converts there. At v7 that row no longer
  // applies and the search does not go on to the second, so A comes back unchanged.
  EXPECT_EQ(ConvertKBOBId(A, datKBOB2022), B);
  EXPECT_EQ(ConvertKBOBId(A, datKBOB2022v7), A);
  EXPECT_EQ(ConvertKBOBId(A.toLower(), datKBOB2022), A.toLower());
  // A row added later is found at once.
  EXPECT_EQ(ConvertKBOBId(C, datKBOB2022), C);
  // The lookup just before has already missed C, so a cached result or index that ignored the new
  // row would still return C below.
  global.addConversion(C, B, datKBOB2016, datKBOB2022v7);
  EXPECT_EQ(ConvertKBOBId(C, datKBOB2022), B);
  // Without global data there is no table, and the identifier passes through unchanged. TearDown()
  // puts the earlier provider back.
  SetLCAGlobalData(nullptr);
  EXPECT_EQ(ConvertKBOBId(A, datKBOB2022), A);
}

TEST_F(LCAVersions, ConvertedNames) {
  // Names are looked up by the new identifier, the reverse of ConvertKBOBId: B finds the first row
  // and A the second.
  global.addConversion(A, B, datKBOB2016, datKBOB2022v7, 1, "name");
  global.addConversion(C, A, datKBOB2016, datKBOB2022v7, 0, "other");
  TIMat mat;
  // An ASSERT, since mat.names is dereferenced next and is expected to be filled only on success.
  ASSERT_TRUE(ConvertedNames(B, datKBOB2022, mat));
  EXPECT_EQ(mat.names->name_fr, "name/name_fr");
  EXPECT_EQ(mat.names->name_en, "name/name_eng");
  EXPECT_EQ(ConvertedName(B, datKBOB2022, 1), "name/name_de");
  EXPECT_EQ(ConvertedName(B, datKBOB2022, 3), "name/name_it");
  EXPECT_EQ(ConvertedName(B, datKBOB2014, 0), "");  // out of range
  // A is the new identifier of the second row and in range, but that row has doTranslate 0, so its
  // names are not used.
  EXPECT_EQ(ConvertedName(A, datKBOB2022, 0), "");  // doTranslate 0
  EXPECT_EQ(ConvertedName(C, datKBOB2022, 0), "");  // no row with that new identifier
  EXPECT_EQ(GetCalcNormName(cnLux), "Luxembourg");
  // The fake knows no text for this norm, so the empty default comes through.
  EXPECT_EQ(GetCalcNormName(cnSNBS), "");
}

TEST(LCAGenericEntries, OkobaudatAndLuxembourg) {
  // The literals have no braces, which QUuid accepts. A mistyped one would become the null GUID.
  const auto u = [](const char* s) { return QUuid::fromString(QLatin1String(s)); };
  struct Case {
    bool lux;
    const char* generic;
    TLCAElementType type;
    double slope;
    bool altFirst, altSecond;
    const char* result;
  };
  // Each generic entry resolves by element type, and roofs also by slope: with the first entry a
  // slope of 10 still gives one result and 10.5 another, so the limit itself belongs to the lower
  // side. The two flags pick alternatives: the first changes the wall result of the first entry,
  // the second that of 3B8A9C0B. Cases that share a result are deliberate, such as window and
  // wall.
  const Case cases[] = {
      {false, "40774B0B-2FB1-4B7A-8081-8A6F0EEE4E45", LCAWall, 0, false, true,
       "F8AFEF87-5DE3-4996-838C-1F2AF9EF81DF"},
      {false, "40774B0B-2FB1-4B7A-8081-8A6F0EEE4E45", LCAWall, 0, true, false,
       "FAFD5743-0B42-4614-8E3D-5C4EACDFBA98"},
      {false, "40774B0B-2FB1-4B7A-8081-8A6F0EEE4E45", LCARoof, 10, false, true,
       "4477C6CA-B728-41FB-A231-366E159A73DF"},
      {false, "40774B0B-2FB1-4B7A-8081-8A6F0EEE4E45", LCARoof, 10.5, false, true,
       "86380DB6-3062-4D40-826D-732C24ED3CAD"},
      {false, "40774B0B-2FB1-4B7A-8081-8A6F0EEE4E45", LCAFloor, 0, false, true,
       "2691D6E4-A41E-40D7-92CA-680F8785FC1D"},
      {false, "40774B0B-2FB1-4B7A-8081-8A6F0EEE4E45", LCAIntFloor, 0, false, true,
       "FAFD5743-0B42-4614-8E3D-5C4EACDFBA98"},
      {false, "40774B0B-2FB1-4B7A-8081-8A6F0EEE4E45", LCAWindow, 0, false, true,
       "F8AFEF87-5DE3-4996-838C-1F2AF9EF81DF"},
      {false, "3B8A9C0B-7915-489A-833F-2CED0EBEA828", LCAWall, 0, false, true,
       "EE10B277-07B5-4C0A-8A48-E0412A9630FF"},
      {false, "3B8A9C0B-7915-489A-833F-2CED0EBEA828", LCAWall, 0, false, false,
       "C5EDEC42-1921-46C6-A3AA-5CBD27685A74"},
      {false, "3B8A9C0B-7915-489A-833F-2CED0EBEA828", LCAIntFloor, 0, false, false,
       "EE10B277-07B5-4C0A-8A48-E0412A9630FF"},
      {false, "3B8A9C0B-7915-489A-833F-2CED0EBEA828", LCARoof, 30, false, false,
       "C5EDEC42-1921-46C6-A3AA-5CBD27685A74"},
      {false, "4AE1025E-53B9-40C1-8BB9-D2CCF6BEC79E", LCAFloor, 0, false, false,
       "D63926EA-8473-4EA7-B965-A7BAE6E5E022"},
      {false, "4AE1025E-53B9-40C1-8BB9-D2CCF6BEC79E", LCAIntWall, 0, false, true,
       "64564161-A587-47DE-B195-B6B13B3BFB07"},
      {true, "FE4D0F26-A1EC-46E8-8095-869111B1F09F", LCAWall, 0, false, true,
       "37952004-C9C5-41F2-8000-6396B7228FF5"},
      {true, "FE4D0F26-A1EC-46E8-8095-869111B1F09F", LCARoof, 5, false, true,
       "8D8C6F19-D99F-4D53-8920-B3236A0D0A18"},
      {true, "FE4D0F26-A1EC-46E8-8095-869111B1F09F", LCARoof, 45, false, true,
       "825C897D-5402-44F8-AAAF-CE6DA4352CD4"},
      {true, "FE4D0F26-A1EC-46E8-8095-869111B1F09F", LCAIntWall, 0, false, true,
       "93EF56B9-A1FD-498B-83B1-1917BFC6A28E"},
      {true, "42548CEE-85BD-4425-A9DE-F48562E224E0", LCAWall, 0, false, true,
       "766574DD-5D75-4DB0-ABBF-3E2D6112CDCC"},
      {true, "E702F562-C32C-4C91-97B0-75F956C631F4", LCADoor, 0, false, true,
       "9187840A-3C3E-48A7-AD29-C30249CFCFD4"},
      {true, "E702F562-C32C-4C91-97B0-75F956C631F4", LCAIntFloor, 0, false, true,
       "04DABF6E-1733-4F64-A7D9-2529AACBE3CD"},
  };
  for (const Case& c : cases) {
    const QUuid g = u(c.generic);
    const QUuid r = c.lux ? ResolveGenericLuxGUID(g, c.type, c.slope, c.altFirst, c.altSecond)
                          : ResolveGenericOkoGUID(g, c.type, c.slope, c.altFirst, c.altSecond);
    EXPECT_EQ(r, u(c.result)) << c.generic << " type " << int(c.type);
  }
  // entries of the other database and ordinary GUIDs pass unchanged
  const QUuid luxGeneric = u("FE4D0F26-A1EC-46E8-8095-869111B1F09F");
  // The Luxembourg entry is unknown to the Okobaudat resolver, so it must come back as given; the
  // null GUID likewise stays null.
  EXPECT_EQ(ResolveGenericOkoGUID(luxGeneric, LCAWall, 0, false, true), luxGeneric);
  EXPECT_EQ(ResolveGenericLuxGUID(QUuid(), LCARoof, 0, false, true), QUuid());
}
