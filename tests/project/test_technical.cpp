// Technical installations: defaults, areas, readiness with its messages, their blocks of the project file.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <functional>

#include "TestPaths.h"
#include "uLCAUtils.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uOrmaTechnical.h"

namespace {

// Returns the block an element writes for itself, opening line and closing END included. The flush
// pushes out anything the stream still buffers while it is alive. Round-trip tests compare two
// such texts, or cut the opening line off and feed the rest to readPart.
QString blockText(TOrmaElem& e) {
  QString text;
  QTextStream out(&text);
  e.SaveToProjectFile(out, QStringLiteral("  "));
  out.flush();
  return text;
}

// Reads a part from the lines after its opening line.
void readPart(TOrmaTechnical& part, const QString& body, QStringList* messages = nullptr) {
  // The body has to start after the BEGIN line and run to the part's own END, because the part is
  // handed a reader that is already inside its block.
  TProjectFileReader reader(body);
  part.ReadFromProjectFile(reader);
  // The reader is local, so its messages are copied out before it goes away. Callers that pass no
  // list do not look at them.
  if (messages) *messages = reader.messages();
}

// A project with 100 m² of dwellings (category 1) and 50 m² of offices (category 3), the LCA norm and data
// version given.
struct ProjectFixture {
  TOrmaProject p;
  explicit ProjectFixture(TLCANorm norm = cnMinergieEco, TLCADataVersion data = datKBOB2022v7) {
    p.setCatFloorArea(1, 100);
    p.setCatFloorArea(3, 50);
    // The norm is set before the two version fields, so the versions given here stand whatever
    // setLCACalcNorm does to the options.
    p.setLCACalcNorm(norm);
    // With the calculation version of its data, so that the project computes with that data version.
    p.LCACalcOpts().calcVersion = DataVersionCalcVersion(data);
    p.LCACalcOpts().dataVersion = data;
  }
  // Gives the project's own part of that kind and marks it as used, since the parts of a new
  // project start unused. Repeated calls return the same part, so systems and components added
  // through it accumulate.
  TOrmaTechnical& part(TOrmaTecType k) {
    TOrmaTechnical* t = p.Technical(k);
    t->setIsValid(true);
    return *t;
  }
};

}  // namespace

// A part built on its own starts as used but empty: it is not ready, and its status is staKO.
// Clear() turns it into an unused part, which has nothing to check and therefore counts as ready,
// with status staNOT.
TEST(Technical, NewPartIsUsedStandardAndWantsASystemUntilCleared) {
  TOrmaProject p;
  for (int k = 0; k < OrmaTecTypeCount; ++k) {
    SCOPED_TRACE(k);
    TOrmaTechnical t(&p, TOrmaTecType(k));
    EXPECT_TRUE(t.isValid());
    EXPECT_FALSE(t.isDetails());
    EXPECT_EQ(t.sysCount(), 0);
    QString err;
    EXPECT_FALSE(t.IsReadyForCalculus(err));
    // Readiness messages are compared as bare keys. Where several apply, the tests expect them
    // joined by an HTML line break, in a fixed order.
    EXPECT_EQ(err, "errMsgVitrel_SysNb");
    EXPECT_EQ(t.status(), staKO);
    t.Clear();
    EXPECT_EQ(t.status(), staNOT);
    // err still holds the message of the failed check above, so finding it empty afterwards shows
    // that a successful check clears the string.
    EXPECT_TRUE(t.IsReadyForCalculus(err));
    EXPECT_TRUE(err.isEmpty());
  }
  // The project's own parts start unused.
  EXPECT_EQ(p.NbTechnicalValid(), 0);
}

// The first system takes the whole floor area of each category, 100 and 50 m². The second gets
// what is left, which is nothing. The rest checks the values that new systems and components start
// with for their kind.
TEST(Technical, NewSystemsServeTheRemainingAreaAndTakeTheirKindsDefaults) {
  ProjectFixture f;
  TOrmaTechnical& prod = f.part(itProd);
  // AddSys builds the class that belongs to the kind passed, which is what makes this static_cast
  // and the similar ones below valid. The part keeps the system, so the pointer is not deleted
  // here.
  auto* first = static_cast<TOrmaSysProd*>(prod.AddSys(itProd));
  EXPECT_EQ(first->area(1), 100);
  EXPECT_EQ(first->area(3), 50);
  EXPECT_EQ(first->area(2), 0);
  EXPECT_TRUE(first->lifespanAuto);
  EXPECT_EQ(first->lifespan, 20);
  // A production system carries two lifespans, 20 and 40 years here, each with its own automatic
  // flag.
  EXPECT_EQ(first->LifespanBHE, 40);
  EXPECT_TRUE(first->lifespanBHEAuto);
  TOrmaSys* second = prod.AddSys(itProd);
  EXPECT_EQ(second->areaTot(), 0);
  EXPECT_TRUE(prod.Modified());

  auto* san = static_cast<TOrmaSysSanitary*>(f.part(itSanitary).AddSys(itSanitary));
  EXPECT_TRUE(san->sanitaryAuto);
  auto* pv = static_cast<TOrmaSysPV*>(f.part(itPV).AddSys(itPV));
  // Both flags start off in a new photovoltaic system, whereas the reader sets them when the keys
  // are absent from a file. Changing one default does not change the other.
  EXPECT_FALSE(pv->powerAuto);
  EXPECT_FALSE(pv->FactorWpM2Auto);
  auto* ven = static_cast<TOrmaSysVentil*>(f.part(itVentil).AddSys(itVentil));
  EXPECT_FALSE(ven->IsEvac || ven->IsVMC);
  // OrmaTecTypeCount is one past the last kind. AddSys answers null for it, so a caller with an
  // unchecked kind has to test the result.
  EXPECT_EQ(f.part(itVentil).AddSys(OrmaTecTypeCount), nullptr);

  // Solar thermal lasts 20 years under the older SIA 2032 version (calculation versions before 2021), 30
  // under the newer.
  TOrmaSys* stc = f.part(itSTC).AddSys(itSTC);
  // The same system object answers 20 and then 30, so DefaultLS() follows the project's current
  // calculation version and is not frozen when the system is created.
  f.p.SetLCACalcVersion(verMECO2020);
  EXPECT_EQ(stc->DefaultLS(), 20);
  f.p.SetLCACalcVersion(verMECO2023);
  EXPECT_EQ(stc->DefaultLS(), 30);
  // With the automatic flag off, LS() returns the system's own value: 12, not the default of 30.
  stc->lifespanAuto = false;
  stc->lifespan = 12;
  EXPECT_EQ(stc->LS(), 12);

  // Components: 20 years under production and solar thermal, 30 under the others.
  EXPECT_EQ(prod.AddTec("x")->lifespan, 20);
  EXPECT_EQ(f.part(itElectrical).AddTec("x")->lifespan, 30);
  EXPECT_EQ(f.part(itElectrical).tec(0)->factor, 1);
}

// Serving more floor area than the project has blocks a production part but leaves a photovoltaic
// part ready, with no message.
TEST(Technical, MoreAreaThanTheProjectHasOnlyMattersBelowPhotovoltaics) {
  ProjectFixture f;
  for (TOrmaTecType k : {itProd, itPV}) {
    SCOPED_TRACE(int(k));
    TOrmaTechnical& t = f.part(k);
    TOrmaSys* a = t.AddSys(k);
    TOrmaSys* b = t.AddSys(k);
    a->setArea(1, 60);
    b->setArea(1, 60);  // 120 of 100 m²
    // Power is filled in on both systems so that a missing power cannot cause a message and the
    // area is the one thing under test.
    if (k == itProd) static_cast<TOrmaSysProd*>(a)->Power = static_cast<TOrmaSysProd*>(b)->Power = 20;
    if (k == itPV) static_cast<TOrmaSysPV*>(a)->power = static_cast<TOrmaSysPV*>(b)->power = 5;
    // remAreas() counts from 0 while setArea() counts categories from 1, so index 0 is category 1:
    // 100 - 60 - 60 = -20. A negative remainder means that too much area is served.
    EXPECT_EQ(t.remAreas()[0], -20);
    QString err;
    const bool ready = t.IsReadyForCalculus(err);
    EXPECT_EQ(ready, k == itPV);
    EXPECT_EQ(err, k == itPV ? QString() : QStringLiteral("errMsgVitrel_TecArea"));
  }
}

// Each row builds one system and states whether its part is ready and with which message. The
// required input depends on the system's type, the data version and the norm, so each row names
// its norm and data version.
TEST(Technical, SystemReadinessMessages) {
  struct Case {
    const char* what;
    TLCANorm norm;
    TLCADataVersion data;
    // Adds the system to the part it is given and returns the system's kind, so the loop can find
    // out which of the project's parts the row belongs to.
    std::function<TOrmaTecType(TOrmaTechnical&)> make;
    bool ready;
    const char* err;
  };
  const auto prod = [](TProdType type, long double power, int nb, long double probe) {
    // Captures by value because the returned lambda is stored in the table and runs long after the
    // parameters of prod are gone.
    return [=](TOrmaTechnical& t) {
      auto* s = static_cast<TOrmaSysProd*>(t.AddSys(itProd));
      s->ProdType = type;
      s->Power = power;
      s->nb = nb;
      s->LenProbe = probe;
      return itProd;
    };
  };
  // Neighbouring rows differ in one input to show what decides. A heat pump of power 30 with no
  // count fails on datKBOB2022v7 but passes on datKBOB2012, where its power is enough. A probe
  // passes with power 0 once it has a count of 1 and a length of 80.
  const std::vector<Case> cases = {
      {"boiler without power", cnMinergieEco, datKBOB2022v7, prod(prodStd, 0, 0, 0), false,
       "errMsgVitrel_Power"},
      {"boiler", cnMinergieEco, datKBOB2022v7, prod(prodStd, 30, 0, 0), true, ""},
      {"heat pump without count", cnMinergieEco, datKBOB2022v7, prod(prodPAC, 30, 0, 0), false,
       "errMsgVitrel_PAC"},
      {"heat pump on old data by power", cnMinergieEco, datKBOB2012, prod(prodPAC, 30, 0, 0), true, ""},
      {"probe without length", cnMinergieEco, datKBOB2022v7, prod(prodBHE, 0, 1, 0), false,
       "errMsgVitrel_ProbeLen"},
      {"probe", cnMinergieEco, datKBOB2022v7, prod(prodBHE, 0, 1, 80), true, ""},
      {"radiators on old data without power", cnMinergieEco, datKBOB2012,
       [](TOrmaTechnical& t) {
         static_cast<TOrmaSysDistrib*>(t.AddSys(itDistrib))->lifespanAuto = true;
         return itDistrib;
       },
       false, "errMsgVitrel_Power"},
      {"radiators on new data", cnMinergieEco, datKBOB2022v7,
       [](TOrmaTechnical& t) {
         t.AddSys(itDistrib);
         return itDistrib;
       },
       true, ""},
      {"sanitary lifespan 0", cnMinergieEco, datKBOB2022v7,
       [](TOrmaTechnical& t) {
         TOrmaSys* s = t.AddSys(itSanitary);
         // The flag must be off for the 0 to matter, because an automatic lifespan is taken from
         // the kind's default. The same system passes under cnLux in the next row.
         s->lifespanAuto = false;
         s->lifespan = 0;
         return itSanitary;
       },
       false, "errMsgVitrel_Lifespan"},
      {"sanitary lifespan 0 under Luxembourg", cnLux, datKBOB2022v7,
       [](TOrmaTechnical& t) {
         TOrmaSys* s = t.AddSys(itSanitary);
         s->lifespanAuto = false;
         s->lifespan = 0;
         return itSanitary;
       },
       true, ""},
      {"pv by area without area and lifespan", cnMinergieEco, datKBOB2022v7,
       [](TOrmaTechnical& t) {
         auto* s = static_cast<TOrmaSysPV*>(t.AddSys(itPV));
         // With automatic power the system is judged by its panel area, so the power of 9 does not
         // help. Both faults are reported, area first.
         s->powerAuto = true;
         s->power = 9;
         s->lifespanAuto = false;
         s->lifespan = 0;
         return itPV;
       },
       false, "errMsgVitrel_area<br>errMsgVitrel_Lifespan"},
      {"tubes for hot water only, no area", cnMinergieEco, datKBOB2022v7,
       [](TOrmaTechnical& t) {
         // The missing area is the collector's own area field. The floor area served, which the
         // loop sets to 10 with setArea(), does not stand in for it.
         static_cast<TOrmaSysSTC*>(t.AddSys(itSTC))->techno = stcTechnoTube;
         return itSTC;
       },
       false, "errMsgVitrel_area<br>errMsgVitrel_CaptorType"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectFixture f(c.norm, c.data);
    // This throwaway part exists to learn the row's kind. It is not one of the project's parts, so
    // the system built in it is not in the part checked below.
    TOrmaTechnical scratch(&f.p, itProd);
    const TOrmaTecType k = c.make(scratch);
    TOrmaTechnical& t = f.part(k);
    // Move the system into a part of its own kind by building it there again.
    c.make(t);
    // Serving 10 of the 100 m² keeps the part within the project's area, so errMsgVitrel_TecArea
    // cannot mix with the message expected.
    t.sys(0)->setArea(1, 10);
    // A leftover text shows that the check replaces err even when the part is ready and the
    // expected message is empty.
    QString err = "stale";
    EXPECT_EQ(t.IsReadyForCalculus(err), c.ready);
    EXPECT_EQ(err, QString::fromLatin1(c.err));
  }
}

// A detailed part is judged by its components instead of its systems. The flag takes effect for
// the electrical part here and is ignored for production, where the systems still decide.
TEST(Technical, DetailedPartsAndComponents) {
  ProjectFixture f;
  TOrmaTechnical& el = f.part(itElectrical);
  el.setIsDetails(true);
  EXPECT_TRUE(el.isDetails());
  QString err;
  // A detailed part without components is not ready, yet gives no message. A caller must use the
  // return value and not take an empty err for success.
  EXPECT_FALSE(el.IsReadyForCalculus(err));
  EXPECT_TRUE(err.isEmpty());
  TOrmaTec* c = el.AddTec("{A}");
  c->factor = 0;
  c->lifespan = 0;
  EXPECT_FALSE(el.IsReadyForCalculus(err));
  EXPECT_EQ(err, "errMsgVitrel_Factor<br>errMsgVitrel_Lifespan");
  // AddTec and the edits may already have marked the part as modified, so the flag is reset first.
  // Only then does the check below show that DeleteTec sets it by itself.
  el.ResetModified(false);
  el.DeleteTec(0);
  EXPECT_EQ(el.tecCount(), 0);
  EXPECT_EQ(el.sysCount(), 0);
  EXPECT_TRUE(el.Modified());
  // The list is empty by now, so index 0 is out of range and throws instead of being ignored.
  EXPECT_THROW(el.DeleteTec(0), std::out_of_range);
  // Only sanitary and electrical parts can be detailed.
  f.part(itProd).setIsDetails(true);
  EXPECT_FALSE(f.p.TecProd()->isDetails());
  // A production part stored with the flag is computed on its systems, and checked on them as well: ready
  // exactly as without the flag, though it has no component.
  TOrmaTechnical& prod = f.part(itProd);
  auto* heating = static_cast<TOrmaSysProd*>(prod.AddSys(itProd));
  heating->Power = 10;
  heating->setArea(1, 10);
  // The same part is checked with the flag off and then on, with nothing else changed, so a
  // difference in result or message could come from the flag alone.
  prod.setIsDetails(false);
  QString plainErr;
  ASSERT_TRUE(prod.IsReadyForCalculus(plainErr)) << plainErr.toStdString();
  prod.setIsDetails(true);
  QString storedErr;
  EXPECT_TRUE(prod.IsReadyForCalculus(storedErr));
  EXPECT_EQ(storedErr, plainErr);
}

// Gives each of the seven kinds one system, then writes the part, reads it into a fresh one and
// writes it again. Values are moved away from their defaults for many settings, because a key lost
// on the way would otherwise go unnoticed.
TEST(Technical, EveryKindWritesAndReadsBackUnchanged) {
  ProjectFixture f;
  f.part(itProd).setIsDetails(false);
  auto* prod = static_cast<TOrmaSysProd*>(f.p.TecProd()->AddSys(itProd));
  // The comma, percent sign and quotes check that a name survives as plain text and is not split
  // or treated as a format.
  prod->name = "Heat pump, 100% \"air\"";
  prod->ProdType = prodBHE;
  prod->Power = 22.5L;
  prod->IsMass = true;
  prod->mass = 180;
  prod->nb = 2;
  prod->LenProbe = 140;
  prod->LifespanBHE = 50;
  prod->lifespanBHEAuto = false;
  prod->lifespanAuto = false;
  prod->lifespan = 18;
  f.p.TecProd()->AddTec("{1234}")->factor = 2.5L;
  auto* dist = static_cast<TOrmaSysDistrib*>(f.part(itDistrib).AddSys(itDistrib));
  dist->name = "Floor, ground floor";
  dist->Distrib = distribFloor;
  auto* san = static_cast<TOrmaSysSanitary*>(f.part(itSanitary).AddSys(itSanitary));
  san->NbBathroom = {1, 0, 2, 0, 0, 3};
  san->isHomeAuto = true;
  san->Degree = sanOfficeHigh;
  // Left at its defaults, but still needed: the loop below expects exactly one system in each
  // part.
  f.part(itElectrical).AddSys(itElectrical);
  auto* ven = static_cast<TOrmaSysVentil*>(f.part(itVentil).AddSys(itVentil));
  ven->IsEvac = true;
  ven->IsCanadian = true;
  ven->AirNeeds = an6;
  ven->CanadianLength = clLong;
  ven->IndivRoom = 4;
  auto* pv = static_cast<TOrmaSysPV*>(f.part(itPV).AddSys(itPV));
  pv->area = 42.25L;
  pv->montage = pvMontFacade;
  pv->techno = pvTechnoCIS;
  pv->powerAuto = true;
  pv->dataType = 1;
  pv->FactorWpM2 = 175.5;
  auto* stc = static_cast<TOrmaSysSTC*>(f.part(itSTC).AddSys(itSTC));
  stc->area = 6;
  stc->usage = stcEcsHeat;
  stc->techno = stcTechnoPVTregen;

  for (int k = 0; k < OrmaTecTypeCount; ++k) {
    SCOPED_TRACE(k);
    TOrmaTechnical* orig = f.p.Technical(TOrmaTecType(k));
    const QString text = blockText(*orig);
    // Created as itProd whatever the kind, so the right kind afterwards can only come from the
    // tecType key that was read.
    TOrmaTechnical back(&f.p, itProd);
    // Drops the BEGIN line, since readPart starts after it.
    readPart(back, text.section("\r\n", 1));
    EXPECT_EQ(back.tecType(), TOrmaTecType(k));
    EXPECT_TRUE(back.isValid());
    EXPECT_EQ(back.sysCount(), 1);
    EXPECT_EQ(blockText(back), text);
    // Filling a part from a file does not count as an edit, so opening a project does not leave it
    // marked as changed.
    EXPECT_FALSE(back.Modified());
  }
  // Equal texts would not reveal a value that is never written, so a few production values are
  // also compared directly with what was set.
  TOrmaTechnical back(&f.p, itProd);
  readPart(back, blockText(*f.p.TecProd()).section("\r\n", 1));
  EXPECT_EQ(back.sys(0)->name, prod->name);
  EXPECT_EQ(back.tec(0)->id, "{1234}");
  EXPECT_EQ(back.tec(0)->factor, 2.5L);
}

TEST(Technical, ReaderDefaultsAndOddBlocks) {
  ProjectFixture f;
  {
    // Photovoltaics without the two automatic flags read both as set; the lifespan defaults to 30.
    TOrmaTechnical t(&f.p, itProd);
    readPart(t, "isValid = 1\ntecType = 5\nBEGIN ORMASYSPV\narea = 10\nEND\nEND\n");
    ASSERT_EQ(t.sysCount(), 1);
    auto* pv = static_cast<TOrmaSysPV*>(t.sys(0));
    EXPECT_TRUE(pv->powerAuto);
    EXPECT_TRUE(pv->FactorWpM2Auto);
    EXPECT_EQ(pv->lifespan, 30);
    EXPECT_EQ(pv->area, 10);
  }
  {
    // Keys after the first nested block are ignored.
    TOrmaTechnical t(&f.p, itSTC);
    // The part was created as itSTC and comes out as itProd and unused. Reading thus starts from
    // defaults and does not keep the part's earlier state when its keys are ignored.
    readPart(t, "BEGIN OTHER\nx = 1\nEND\nisValid = 1\nisDetails = 1\ntecType = 3\nEND\n");
    EXPECT_FALSE(t.isValid());
    EXPECT_FALSE(t.isDetailsStored());
    EXPECT_EQ(t.tecType(), itProd);
  }
  {
    // The part's kind decides the system's class, not the block word.
    TOrmaTechnical t(&f.p, itProd);
    readPart(t, "isValid = 1\ntecType = 1\nBEGIN ORMASYSPROD\nname = a,b\npower = 12\nEND\nEND\n");
    ASSERT_EQ(t.sysCount(), 1);
    // A dynamic_cast checks the real class of the object; a static_cast would accept a wrong one
    // here without notice.
    auto* d = dynamic_cast<TOrmaSysDistrib*>(t.sys(0));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Power, 12);
    EXPECT_EQ(d->name, "a,b");
    EXPECT_EQ(d->lifespan, 30);  // absent: the kind's default
  }
  {
    // A list entry that is no number drops that system with a message; the next one is read.
    TOrmaTechnical t(&f.p, itProd);
    QStringList messages;
    readPart(t,
             "isValid = 1\ntecType = 2\nBEGIN ORMASYSSANITARY\nnbBathroom = 1 x 2\nEND\n"
             "BEGIN ORMASYSSANITARY\nnbBathroom = 1  3\nareas = 5\nEND\nEND\n",
             &messages);
    ASSERT_EQ(t.sysCount(), 1);
    auto* s = static_cast<TOrmaSysSanitary*>(t.sys(0));
    // The list is split at each single space, so "1  3" gives 1, an empty token and 3. The empty
    // token still takes up position 1, which is why the 3 lands in position 2.
    EXPECT_EQ(s->NbBathroom[0], 1);
    EXPECT_EQ(s->NbBathroom[1], 0);  // empty token: unchanged
    EXPECT_EQ(s->NbBathroom[2], 3);
    EXPECT_EQ(s->area(1), 5);
    // The remaining 50 m² are offered in full, so the system dropped before it holds no share of
    // the area.
    EXPECT_EQ(s->area(3), 50);  // not in the list: what the new system served
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("1 x 2") || messages[0].contains("\"x\"")) << messages[0].toStdString();
  }
}

// A setting a later version may write (outside its enumeration) is kept as read, without a remark, and
// written back unchanged; readiness and the LCA lines take it as "another type": no line of that choice, or a
// line without data set. Dwellings of 100 m² (category 1) and offices of 50 m² (category 3).
TEST(Technical, SettingsOutsideTheirEnumerationAreKeptAndWrittenBack) {
  const QString none = "{00000000-0000-0000-0000-000000000000}";
  const QString distribDwelling = "{A3BA8F5A-1D7A-4D50-B18C-DF506CECD8EF}";
  const QString distribOther = "{99FA03CE-0015-44D7-8C0A-6E4E523FC82B}";
  const QString sanDwelling = "{C306397A-A612-4458-A912-5548B7494864}";
  const QString ductSteel = "{D9094A5D-0950-4A1F-AD08-4FA91E00DCDA}";
  const QString earthAirDwelling = "{CCDED6DA-49E0-40C7-97BA-98CCE039469E}";
  const QString airNeeds1 = "{97BAECD9-31E4-4B67-A936-69C02217B4E6}";
  const QString stcFlat = "{892EDD40-AFFD-4A05-BAFD-B73E2E46EE7A}";
  // One row names the key under test and a value outside its enumeration. otherKeys holds further
  // lines of the block that the system needs to be ready or to reach the choice under test.
  struct Case {
    TOrmaTecType kind;
    const char* block;
    const char* otherKeys;
    const char* key;
    int value;
    QStringList lines;  // the data sets of the system's LCA lines, in order
  };
  const std::vector<Case> cases = {
      // Another production type: no line, and ready without power.
      {itProd, "ORMASYSPROD", "power = 0", "prodType", 3, {}},
      {itDistrib, "ORMASYSDISTRIB", "", "distrib", 7, {distribDwelling, distribOther}},
      {itSanitary, "ORMASYSSANITARY", "", "degree", 2, {sanDwelling}},
      {itVentil, "ORMASYSVENTIL", "isVMC = 1", "channels", 5, {airNeeds1}},
      {itVentil, "ORMASYSVENTIL", "isVMC = 1", "airNeeds", 9, {ductSteel}},
      {itVentil,
       "ORMASYSVENTIL",
       "isVMC = 1\nisCanadian = 1",
       "canadianLength",
       4,
       {ductSteel, earthAirDwelling, airNeeds1}},
      {itPV, "ORMASYSPV", "area = 10", "montage", 6, {none}},
      {itPV, "ORMASYSPV", "area = 10\ndataType = 1", "techno", 8, {none}},
      // Another usage is the "otherwise" of hot water only: flat collectors for hot water and heating.
      {itSTC, "ORMASYSSTC", "area = 6", "usage", 3, {stcFlat}},
      {itSTC, "ORMASYSSTC", "area = 6\nusage = 1", "techno", -1, {none}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
    ProjectFixture f;
    TOrmaTechnical t(&f.p, itProd);
    QStringList messages;
    // The placeholders are filled in order: kind, then block word, other keys and key together,
    // then the value. The first photovoltaic row becomes tecType = 5, BEGIN ORMASYSPV, area = 10,
    // montage = 6. The areas line serves 100 m² in category 1 and 50 m² in category 3.
    readPart(t,
             QString("isValid = 1\ntecType = %1\nBEGIN %2\n%3\n%4 = %5\nareas = 100 0 50 0 0 0 0 0 0 0 0 0 \n"
                     "lifespanAuto = 1\nEND\nEND\n")
                 .arg(int(c.kind))
                 .arg(c.block, c.otherKeys, c.key)
                 .arg(c.value),
             &messages);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(t.sysCount(), 1);
    // Allows padding between key and equals sign, and includes the line end so that a value of 3
    // cannot match 30.
    EXPECT_TRUE(blockText(t).contains(QRegularExpression(QString("\\b%1 *= %2\r\n").arg(c.key).arg(c.value))))
        << blockText(t).toStdString();
    QString err;
    EXPECT_TRUE(t.sys(0)->IsReadyForCalculus(err)) << err.toStdString();
    TLCAEquipInputs inputs;
    t.sys(0)->FillLCA(inputs, t.sys(0)->areas());
    QStringList lines;
    // QUuid prints lower-case digits while the expected identifiers are in upper case, so the text
    // is converted before comparing. The order of the lines is part of the check.
    for (const TLCAEquipInput& in : inputs) lines << in.guid.toString(QUuid::WithBraces).toUpper();
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(Technical, ProjectHoldsSevenPartsAndSkipsUnknownKinds) {
  ProjectFixture f;
  f.part(itVentil).AddSys(itVentil);
  f.part(itPV).AddSys(itPV);
  bool found = false;
  // Positions count the used parts only: ventilation is 0 and photovoltaics 1. Position 2 is past
  // the end and returns itProd, which is also a real kind, so found must be tested before the
  // result is used.
  EXPECT_EQ(f.p.GetTecAtPos(1, found), itPV);
  EXPECT_TRUE(found);
  EXPECT_EQ(f.p.GetTecAtPos(2, found), itProd);
  EXPECT_FALSE(found);
  EXPECT_TRUE(f.p.Modified());

  const QString text = f.p.ProjectFileText();
  // Unused parts are written too: two parts are in use here, yet there is one block for each kind.
  EXPECT_EQ(text.count("BEGIN ORMATECHNICAL"), OrmaTecTypeCount);
  // A part of an unknown kind is left out with a message; the rest loads.
  QString damaged = text;
  // The captured spaces are put back so that only the kind changes, from 4 (ventilation) to 9,
  // which no part has.
  damaged.replace(QRegularExpression("tecType( *)= 4"), "tecType\\1= 9");
  // Guards the test itself: if the pattern no longer matched the file format, the text would stay
  // intact and the checks below would test nothing.
  ASSERT_NE(damaged, text);
  TOrmaProject back;
  back.LoadProjectFromBytes(damaged.toUtf8(), "x.orma");
  EXPECT_FALSE(back.TecVentil()->isValid());
  EXPECT_TRUE(back.TecPV()->isValid());
  EXPECT_EQ(back.TecPV()->sysCount(), 1);
  EXPECT_EQ(back.LoadMessages().size(), 1);
  EXPECT_FALSE(back.Modified());

  TOrmaProject again;
  again.LoadProjectFromBytes(text.toUtf8(), f.p.Filename());
  // The first four lines are left out of the comparison; everything after them must be identical.
  EXPECT_EQ(again.ProjectFileText().section("\r\n", 4), text.section("\r\n", 4));
}

TEST(Technical, OlderFileWithDamagedItemsLoadsTheRest) {
  QFile f(testsupport::fixturesDir() + "/project/technical.orma");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  TOrmaProject p;
  p.LoadProjectFromBytes(f.readAll(), "technical.orma");
  ASSERT_EQ(p.TecProd()->sysCount(), 1);
  EXPECT_EQ(p.TecProd()->sys(0)->name, "Brine/water heat pump");
  EXPECT_EQ(static_cast<TOrmaSysProd*>(p.TecProd()->sys(0))->LenProbe, 160);
  EXPECT_TRUE(p.TecElectrical()->isDetails());
  EXPECT_EQ(p.TecElectrical()->tec(0)->factor, 180);
  // The sanitary system with a damaged area list is dropped, the second one read.
  ASSERT_EQ(p.TecSanitary()->sysCount(), 1);
  EXPECT_EQ(static_cast<TOrmaSysSanitary*>(p.TecSanitary()->sys(0))->NbBathroom[1], 1);
  // The part of kind 12 is left out; ventilation stays unused.
  EXPECT_FALSE(p.TecVentil()->isValid());
  EXPECT_TRUE(p.TecPV()->isValid());
  // One message for the dropped sanitary system and one for the part of kind 12.
  EXPECT_EQ(p.LoadMessages().size(), 2);
  EXPECT_EQ(p.NbTechnicalValid(), 4);
  // What was read writes and reads back unchanged.
  const QString text = p.ProjectFileText();
  TOrmaProject q;
  // Encoded to bytes as for a file and loaded under the same file name as p, so the whole text can
  // be compared here, header included.
  q.LoadProjectFromBytes(EncodeProjectText(text), "technical.orma");
  EXPECT_EQ(q.ProjectFileText(), text);
}

// Settings of the technical page and LCA options that older files do not hold come back from the project
// file; a file without them reads the defaults.
TEST(Technical, PageSettingsSurviveTheProjectFile) {
  // set changes one setting and get turns it into text. Both take the project as a parameter, so
  // the same get can read the edited project, the reloaded one and the one with defaults.
  struct Case {
    const char* name;
    std::function<void(TOrmaProject&)> set;
    std::function<QString(TOrmaProject&)> get;
  };
  const auto sanitary = [](TOrmaProject& p) {
    return static_cast<TOrmaSysSanitary*>(p.TecSanitary()->sys(0));
  };
  const auto electrical = [](TOrmaProject& p) {
    return static_cast<TOrmaSysElectrical*>(p.TecElectrical()->sys(0));
  };
  // Takes the base class on purpose: in the photovoltaic and solar thermal classes the name area
  // is a data field that hides the area(category) method.
  const auto areas = [](TOrmaSys* s) {
    return QString::number(s->area(1)) + u'/' + QString::number(s->area(3));
  };
  const Case cases[] = {
      {"sanitary",
       [&](TOrmaProject& p) {
         // The flag and the type are changed together and get returns both, so losing either one
         // shows up.
         sanitary(p)->sanitaryAuto = false;
         sanitary(p)->sanitaryTyp = lcaSanitaryOfficeComplex;
       },
       [&](TOrmaProject& p) {
         return QString::number(sanitary(p)->sanitaryAuto) + u'/' + QString::number(sanitary(p)->sanitaryTyp);
       }},
      {"electrical",
       [&](TOrmaProject& p) {
         electrical(p)->elecAuto = false;
         electrical(p)->elecTyp = lcaElecOffice;
       },
       [&](TOrmaProject& p) {
         return QString::number(electrical(p)->elecAuto) + u'/' + QString::number(electrical(p)->elecTyp);
       }},
      {"photovoltaic areas", [&](TOrmaProject& p) { p.TecPV()->sys(0)->setArea(1, 30); },
       [&](TOrmaProject& p) { return areas(p.TecPV()->sys(0)); }},
      {"solar thermal areas", [&](TOrmaProject& p) { p.TecSTC()->sys(0)->setArea(3, 10); },
       [&](TOrmaProject& p) { return areas(p.TecSTC()->sys(0)); }},
      {"pvPower", [](TOrmaProject& p) { p.LCACalcOpts().quickParams.pvPower = 12.5; },
       [](TOrmaProject& p) { return QString::number(p.LCACalcOpts().quickParams.pvPower); }},
      {"PVDataType", [](TOrmaProject& p) { p.PVDataType = 1; },
       [](TOrmaProject& p) { return QString::number(p.PVDataType); }},
      {"useFixedLifespans", [](TOrmaProject& p) { p.LCACalcOpts().useFixedLifespans = true; },
       [](TOrmaProject& p) { return QString::number(p.LCACalcOpts().useFixedLifespans); }},
      {"isCorrLimitRenov", [](TOrmaProject& p) { p.LCACalcOpts().isCorrLimitRenov = false; },
       [](TOrmaProject& p) { return QString::number(p.LCACalcOpts().isCorrLimitRenov); }},
      {"reuseFactor", [](TOrmaProject& p) { p.LCACalcOpts().reuseFactor = 0.7; },
       [](TOrmaProject& p) { return QString::number(p.LCACalcOpts().reuseFactor); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectFixture f;
    // The accessors above use sys(0), so each of these parts needs a system before get or set
    // runs. New systems serve 100/50, which the two area rows change to 30/50 and 100/10.
    for (TOrmaTecType k : {itSanitary, itElectrical, itPV, itSTC}) f.part(k).AddSys(k);
    const QString defaults = c.get(f.p);
    // Must be taken before set changes the project, because it is loaded at the end to check the
    // defaults.
    const QString plain = f.p.ProjectFileText();
    c.set(f.p);
    const QString edited = c.get(f.p);
    // If set happened to choose the default, the reload would pass without proving anything, so
    // the test stops here.
    ASSERT_NE(edited, defaults);
    const QString text = f.p.ProjectFileText();
    TOrmaProject back;
    back.LoadProjectFromBytes(text.toUtf8(), "settings.orma");
    EXPECT_EQ(c.get(back), edited);
    // Saved again, the same keys (the creation stamps and the file name aside, which a read file changes).
    const auto keys = [](const QString& t) {
      QStringList lines = t.section("\r\n", 4).split("\r\n");
      lines.removeIf([](const QString& l) {
        return l.trimmed().startsWith("Created") || l.trimmed().startsWith("File ");
      });
      return lines.join(u'\n').toStdString();
    };
    EXPECT_EQ(keys(back.ProjectFileText()), keys(text));
    // A file without the setting reads the default.
    TOrmaProject old;
    old.LoadProjectFromBytes(plain.toUtf8(), "settings.orma");
    EXPECT_EQ(c.get(old), defaults);
  }
}
