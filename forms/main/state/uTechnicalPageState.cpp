/*
 * Carries technical systems between their TOrmaSys objects and the rows of memory tables, and
 * decides what the page shows around them. DefineSysTable sets up the columns, FillSysRow copies a
 * system into a row, CalcSysRow adds the results, and WriteSysRow takes the edited row back. The
 * area table works the same way, with the per-category areas travelling as one semicolon-separated
 * text. Page state, column list, cell rules and choice lists are computed from the inputs alone.
 * Column names tie all of this together, so a changed name or a new attribute has to be followed
 * through each of these functions.
 */
#include "uTechnicalPageState.h"

#include <QStringList>

#include <cmath>

#include "uDicoText.h"
#include "uHelpers.h"
#include "uLCAArith.h"
#include "uLCAUtilsFormat.h"
#include "uMemTable.h"

namespace {

using FT = TFieldType;

// Peak power per m² of the modules (Wp/m²) before and from the 2023 calculation version.
struct PVWpM2 {
  int before2023, from2023;
};
// Indexed directly by the TPVTechno value, so the rows must keep the order of that enumeration.
constexpr PVWpM2 kPVWpM2[] = {{100, 215}, {90, 190}, {60, 60}, {60, 60}};

void addFields(TMemTable& t, std::initializer_list<const char*> names, FT type, int size = 0) {
  for (const char* n : names) t.addFieldDef(QString::fromLatin1(n), type, size);
}

QVariant val(const TMemTable& t, const char* name) {
  return t.value(QString::fromLatin1(name));
}
int intOf(const TMemTable& t, const char* name) {
  const QVariant v = val(t, name);
  return v.isNull() ? 0 : int(std::lround(v.toDouble()));
}
double floatOf(const TMemTable& t, const char* name) {
  const QVariant v = val(t, name);
  return v.isNull() ? 0.0 : v.toDouble();
}
bool boolOf(const TMemTable& t, const char* name) {
  return val(t, name).toBool();
}
// An enumeration value of the row, clamped into 0..count-1; the system's own value when the row still holds
// it (a value outside the enumeration that the project file gave stays as it is).
template <typename E>
E enumOf(const TMemTable& t, const char* name, int count, E current) {
  const int v = intOf(t, name);
  // The comparison comes before the clamp. With count 4, a row value of 9 becomes 3 and -1 becomes
  // 0, but a 9 that the system already holds is returned unchanged.
  if (v == int(current)) return current;
  return E(v < 0 ? 0 : (v >= count ? count - 1 : v));
}

}  // namespace

// Each number is followed by a semicolon, the last one included, so splitting the text gives one
// more token than there are categories, and that token is empty.
QString TecAreasToText(const TTecAreas& areas) {
  QString text;
  for (double a : areas) text += FloatToStrDot(a) + QLatin1Char(';');
  return text;
}

// Categories count from 1 and tokens from 0. A category out of range, a missing token or an
// unreadable number gives 0, whereas WriteSysRow refuses an unreadable number.
double TecAreaOfText(const QString& text, int category) {
  if (category < 1 || category > TecAreaCount) return 0;
  const QStringList tokens = text.split(QLatin1Char(';'));
  if (category > tokens.size()) return 0;
  return double(StrToFloatDotDef(tokens[category - 1].trimmed(), 0));
}

int PVDefaultWpM2(TPVTechno techno, TLCACalcVersion version) {
  // Keeps the table index in range; a technology outside the enumeration gives 0. For pvTechnoMono
  // the result is 100 before verMECO2023 and 215 from it on.
  if (techno < pvTechnoMono || techno > pvTechnoCIS) return 0;
  const PVWpM2& v = kPVWpM2[techno];
  return version >= verMECO2023 ? v.from2023 : v.before2023;
}

// Watts become kilowatts: 20 m² at 215 Wp/m² give 4.3.
double PVPeakPower(double area, double wpPerM2) {
  return area * wpPerM2 / 1000.0;
}

// The table is closed before its definitions are replaced and opened again at the end, so it is
// ready for FillSysRow. The columns cover all kinds of system at once; a row fills only those of
// its own kind.
void DefineSysTable(TMemTable& t) {
  t.close();
  t.clearFieldDefs();
  t.addFieldDef("id", FT::String, 100);
  t.addFieldDef("name", FT::String, 255);
  t.addFieldDef("lifespan", FT::Integer);
  t.addFieldDef("lifespanAuto", FT::Boolean);
  t.addFieldDef("areas", FT::String, 255);
  t.addFieldDef("power", FT::Float);
  t.addFieldDef("prodType", FT::Integer);
  t.addFieldDef("prodIsMass", FT::Boolean);
  t.addFieldDef("prodMass", FT::Float);
  t.addFieldDef("prodNb", FT::Integer);
  t.addFieldDef("prodLenProbe", FT::Float);
  t.addFieldDef("prodLifespanBHE", FT::Integer);
  t.addFieldDef("prodLifespanBHEAuto", FT::Boolean);
  t.addFieldDef("distrib", FT::Integer);
  // FillSysRow and WriteSysRow build these names from a running number, so there must be one
  // column for each index below BathroomTypeCount.
  addFields(t, {"sanitary0", "sanitary1", "sanitary2", "sanitary3", "sanitary4", "sanitary5"}, FT::Integer);
  t.addFieldDef("sanitaryDegree", FT::Integer);
  addFields(t, {"sanitaryIsHomeAuto", "sanitaryAuto"}, FT::Boolean);
  t.addFieldDef("sanitaryTyp", FT::Integer);
  t.addFieldDef("elecAuto", FT::Boolean);
  t.addFieldDef("elecTyp", FT::Integer);
  t.addFieldDef("isVMC", FT::Boolean);
  addFields(t, {"airNeeds", "channels", "canadianLength", "indivRoom"}, FT::Integer);
  t.addFieldDef("captorArea", FT::Float);
  t.addFieldDef("PVmontage", FT::Integer);
  t.addFieldDef("PVtechno", FT::Integer);
  t.addFieldDef("PVPowerAuto", FT::Boolean);
  t.addFieldDef("PVPower", FT::Float);
  t.addFieldDef("PVData", FT::Integer);
  t.addFieldDef("PvWpM2", FT::Float);
  t.addFieldDef("PvWpM2Auto", FT::Boolean);
  addFields(t, {"STCusage", "STCtechno"}, FT::Integer);
  // Calculated.
  t.addFieldDef("no", FT::Integer);
  // Text columns, because CalcSysRow stores formatted values here and a dash when there is nothing
  // to divide by.
  addFields(t, {"imp1", "imp2", "imp3", "imp4"}, FT::String, 30);
  t.addFieldDef("pvKwp", FT::Float);
  t.open();
}

// The list is built on the first call and shared afterwards. Its entries must match column names
// of DefineSysTable; the calculated pvKwp is not among them.
const QStringList& SysMeasureFields() {
  static const QStringList fields = {"lifespan",     "power",           "prodMass",       "prodNb",
                                     "prodLenProbe", "prodLifespanBHE", "sanitary0",      "sanitary1",
                                     "sanitary2",    "sanitary3",       "sanitary4",      "sanitary5",
                                     "airNeeds",     "channels",        "canadianLength", "indivRoom",
                                     "captorArea",   "PVPower",         "PvWpM2"};
  return fields;
}

// Appends and posts one row. The common columns come first, then the dynamic type of the system
// selects the group to fill; columns of other kinds are not set. The calculated columns are left
// to CalcSysRow.
void FillSysRow(TMemTable& t, const TOrmaSys& sys) {
  if (!t.isActive()) t.open();
  t.append();
  t.setValue("id", sys.GUId());
  t.setValue("name", sys.name);
  t.setValue("lifespan", sys.lifespan);
  t.setValue("lifespanAuto", sys.lifespanAuto);
  t.setValue("areas", TecAreasToText(sys.areas()));
  if (auto* p = dynamic_cast<const TOrmaSysProd*>(&sys)) {
    t.setValue("power", double(p->Power));
    t.setValue("prodType", int(p->ProdType));
    t.setValue("prodIsMass", p->IsMass);
    t.setValue("prodMass", double(p->mass));
    t.setValue("prodNb", p->nb);
    t.setValue("prodLenProbe", double(p->LenProbe));
    t.setValue("prodLifespanBHE", p->LifespanBHE);
    t.setValue("prodLifespanBHEAuto", p->lifespanBHEAuto);
  } else if (auto* d = dynamic_cast<const TOrmaSysDistrib*>(&sys)) {
    t.setValue("power", double(d->Power));
    t.setValue("distrib", int(d->Distrib));
  } else if (auto* s = dynamic_cast<const TOrmaSysSanitary*>(&sys)) {
    for (int i = 0; i < BathroomTypeCount; ++i)
      t.setValue(QStringLiteral("sanitary%1").arg(i), s->NbBathroom[size_t(i)]);
    t.setValue("sanitaryDegree", int(s->Degree));
    t.setValue("sanitaryIsHomeAuto", s->isHomeAuto);
    t.setValue("sanitaryAuto", s->sanitaryAuto);
    t.setValue("sanitaryTyp", int(s->sanitaryTyp));
  } else if (auto* e = dynamic_cast<const TOrmaSysElectrical*>(&sys)) {
    t.setValue("elecAuto", e->elecAuto);
    t.setValue("elecTyp", int(e->elecTyp));
  } else if (auto* v = dynamic_cast<const TOrmaSysVentil*>(&sys)) {
    t.setValue("isVMC", v->IsVMC);
    t.setValue("airNeeds", int(v->AirNeeds));
    t.setValue("channels", int(v->Channels));
    // Flag and length share one column: 0 means no exchanger, otherwise the length's value plus
    // one. The result is also the position in the canadianLength choice list.
    t.setValue("canadianLength", v->IsCanadian ? int(v->CanadianLength) + 1 : 0);
    t.setValue("indivRoom", v->IndivRoom);
  } else if (auto* pv = dynamic_cast<const TOrmaSysPV*>(&sys)) {
    t.setValue("captorArea", double(pv->area));
    t.setValue("PVmontage", int(pv->montage));
    t.setValue("PVtechno", int(pv->techno));
    t.setValue("PVPowerAuto", pv->powerAuto);
    t.setValue("PVPower", double(pv->power));
    t.setValue("PVData", pv->dataType);
    t.setValue("PvWpM2", pv->FactorWpM2);
    t.setValue("PvWpM2Auto", pv->FactorWpM2Auto);
  } else if (auto* stc = dynamic_cast<const TOrmaSysSTC*>(&sys)) {
    t.setValue("captorArea", double(stc->area));
    t.setValue("STCusage", int(stc->usage));
    t.setValue("STCtechno", int(stc->techno));
  }
  t.post();
}

// The counterpart of FillSysRow. It returns false when an area text cannot be read as a number,
// and the caller's system is then unchanged. The id and the calculated columns are not written
// back.
bool WriteSysRow(const TMemTable& t, TOrmaSys& sys) {
  // Every value is read before the system is touched, so that a value that does not read changes nothing.
  const QString areasText = t.value("areas").toString();
  // Starting from the system's own areas means that an empty text, or one with fewer tokens than
  // categories, leaves the remaining areas as they are.
  TTecAreas areas = sys.areas();
  if (!areasText.isEmpty()) {
    const QStringList tokens = areasText.split(QLatin1Char(';'));
    // Stopping at TecAreaCount also leaves out the empty token behind the last semicolon.
    for (int c = 0; c < TecAreaCount && c < tokens.size(); ++c) {
      long double a = 0;
      if (!TryStrToFloatDot(tokens[c].trimmed(), a)) return false;
      areas[size_t(c)] = double(a);
    }
  }
  sys.name = t.value("name").toString();
  sys.lifespan = intOf(t, "lifespan");
  sys.lifespanAuto = boolOf(t, "lifespanAuto");
  // setArea counts categories from 1, the array from 0.
  for (int c = 1; c <= TecAreaCount; ++c) sys.setArea(c, areas[size_t(c - 1)]);
  if (auto* p = dynamic_cast<TOrmaSysProd*>(&sys)) {
    p->Power = floatOf(t, "power");
    // The count passed to enumOf is the number of choices: 3 allows 0 to 2. It has to grow
    // together with the enumeration and its choice list, or new values would be clamped to the old
    // last one.
    p->ProdType = enumOf<TProdType>(t, "prodType", 3, p->ProdType);
    p->IsMass = boolOf(t, "prodIsMass");
    p->mass = floatOf(t, "prodMass");
    p->nb = intOf(t, "prodNb");
    p->LenProbe = floatOf(t, "prodLenProbe");
    p->LifespanBHE = intOf(t, "prodLifespanBHE");
    p->lifespanBHEAuto = boolOf(t, "prodLifespanBHEAuto");
  } else if (auto* d = dynamic_cast<TOrmaSysDistrib*>(&sys)) {
    d->Power = floatOf(t, "power");
    d->Distrib = enumOf<TDistribType>(t, "distrib", 4, d->Distrib);
  } else if (auto* s = dynamic_cast<TOrmaSysSanitary*>(&sys)) {
    for (int i = 0; i < BathroomTypeCount; ++i)
      s->NbBathroom[size_t(i)] = intOf(t, QStringLiteral("sanitary%1").arg(i).toLatin1().constData());
    s->Degree = enumOf<TSanitaryDegree>(t, "sanitaryDegree", 2, s->Degree);
    s->isHomeAuto = boolOf(t, "sanitaryIsHomeAuto");
    s->sanitaryAuto = boolOf(t, "sanitaryAuto");
    s->sanitaryTyp = TLCASanitary(intOf(t, "sanitaryTyp"));
  } else if (auto* e = dynamic_cast<TOrmaSysElectrical*>(&sys)) {
    e->elecAuto = boolOf(t, "elecAuto");
    e->elecTyp = TLCAElectrical(intOf(t, "elecTyp"));
  } else if (auto* v = dynamic_cast<TOrmaSysVentil*>(&sys)) {
    const bool vmc = boolOf(t, "isVMC");
    // The row has a single flag for two members that are kept opposite to each other.
    v->IsEvac = !vmc;
    v->IsVMC = vmc;
    v->AirNeeds = enumOf<TVentilAirNeeds>(t, "airNeeds", 5, v->AirNeeds);
    v->Channels = enumOf<TVentilChannels>(t, "channels", 2, v->Channels);
    // Undoes the shift made in FillSysRow: 0 clears the flag, 1 stands for the short exchanger, 2
    // and above for the long one.
    const int canadian = intOf(t, "canadianLength");
    v->IsCanadian = canadian > 0;
    // Without an earth-air exchanger its length stays as it was; a length the row still shows stays too.
    if (canadian > 0 && canadian != int(v->CanadianLength) + 1)
      v->CanadianLength = TVentilCanadianLength(canadian >= 2 ? clLong : clShort);
    v->IndivRoom = intOf(t, "indivRoom");
  } else if (auto* pv = dynamic_cast<TOrmaSysPV*>(&sys)) {
    // Photovoltaic and solar thermal systems share the captorArea column; the type of the system
    // decides which area it means.
    pv->area = floatOf(t, "captorArea");
    pv->montage = enumOf<TPVMontage>(t, "PVmontage", 4, pv->montage);
    pv->techno = enumOf<TPVTechno>(t, "PVtechno", 4, pv->techno);
    pv->powerAuto = boolOf(t, "PVPowerAuto");
    pv->power = floatOf(t, "PVPower");
    pv->dataType = intOf(t, "PVData");
    pv->FactorWpM2 = floatOf(t, "PvWpM2");
    pv->FactorWpM2Auto = boolOf(t, "PvWpM2Auto");
  } else if (auto* stc = dynamic_cast<TOrmaSysSTC*>(&sys)) {
    stc->area = floatOf(t, "captorArea");
    stc->usage = enumOf<TSTCUsage>(t, "STCusage", 2, stc->usage);
    stc->techno = enumOf<TSTCTechno>(t, "STCtechno", 4, stc->techno);
  }
  return true;
}

// Sets values on the table's current row and neither appends nor posts, so the caller must have
// the right row ready. The position counts from 0, the number shown from 1.
void CalcSysRow(TMemTable& t, const TOrmaSys& sys, int position, double divisor, TLCACalcVersion version) {
  t.setValue("no", position + 1);
  const TLCAImpacts total = sys.CalcLCA().impTotal;
  // The indicator's number is also the number in the column name, so the range has to match the
  // columns imp1 to imp4.
  for (int k = LCAIndPosFirst; k <= LCAIndPosLast; ++k) {
    const QString text =
        divisor > 0 ? FormatImpactValue(TIndPos(k), false, total[TIndPos(k)] / divisor) : QStringLiteral("-");
    t.setValue(QStringLiteral("imp%1").arg(k), text);
  }
  if (auto* pv = dynamic_cast<const TOrmaSysPV*>(&sys)) {
    // With the automatic factor the stored FactorWpM2 is ignored. A pvTechnoMono area of 30 m²
    // then gives 3.0 before verMECO2023 and 6.45 from it on. Other kinds of system leave pvKwp
    // untouched.
    const double wp = pv->FactorWpM2Auto ? PVDefaultWpM2(pv->techno, version) : pv->FactorWpM2;
    t.setValue("pvKwp", PVPeakPower(double(pv->area), wp));
  }
}

// One row per building category: stot receives the floor area, srest the remaining area, and surf
// the system's own area, which is the column SysAreasText reads back.
void DefineSysAreasTable(TMemTable& t) {
  t.close();
  t.clearFieldDefs();
  t.addFieldDef("id", FT::Integer);
  t.addFieldDef("name", FT::String, 255);
  addFields(t, {"stot", "srest", "surf"}, FT::Float);
  t.open();
}

void FillSysAreas(TMemTable& t, const TTecAreas& floorAreas, const QString& areasText,
                  const TTecAreas& remaining, const std::function<QString(int)>& name) {
  if (!t.isActive()) t.open();
  // Controls stay disabled while the table is emptied and refilled. Each path through the loop
  // reaches enableControls below, and an early return added here would have to call it as well.
  t.disableControls();
  t.emptyTable();
  for (int c = 1; c <= TecAreaCount; ++c) {
    // A category without floor area gets no row, so row positions do not equal category numbers
    // and the id column has to carry them.
    if (floorAreas[size_t(c - 1)] <= 0) continue;
    t.append();
    t.setValue("id", c);
    // Without a naming function the category's number serves as its name.
    t.setValue("name", name ? name(c) : QString::number(c));
    t.setValue("stot", floorAreas[size_t(c - 1)]);
    t.setValue("srest", remaining[size_t(c - 1)]);
    // With an empty text surf is left unset, which differs from an entered 0.
    if (!areasText.isEmpty()) t.setValue("surf", TecAreaOfText(areasText, c));
    t.post();
  }
  t.first();
  t.enableControls();
}

QString BuildingCategoryName(int category) {
  // Category 3 gives the key "Affectation3", which is also passed as the second argument of the
  // lookup.
  const QString key = QStringLiteral("Affectation") + QString::number(category);
  return translatedNM(key, key);
}

// Reads the rows by index, so the table's current row does not move. Rows for category 1 with 80
// and category 3 with 20 give 80, 0, 20 and zeros for the rest; a category without a row comes out
// as 0.
QString SysAreasText(const TMemTable& t) {
  TTecAreas areas{};
  const int fId = t.fieldIndex("id"), fSurf = t.fieldIndex("surf");
  for (int r = 0; r < t.totalRecordCount(); ++r) {
    const int c = t.rawValue(r, fId).toInt();
    // The range test protects the array index; a null id converts to 0 and is skipped.
    if (c >= 1 && c <= TecAreaCount) areas[size_t(c - 1)] = t.rawValue(r, fSurf).toDouble();
  }
  return TecAreasToText(areas);
}

void DefineTecTable(TMemTable& t) {
  t.close();
  t.clearFieldDefs();
  t.addFieldDef("guid", FT::String, 50);
  t.addFieldDef("uqid", FT::String, 50);
  t.addFieldDef("component", FT::String, 255);
  // The quantity is a number: a text that is not one is refused and the component keeps its factor.
  t.addFieldDef("factor", FT::Float);
  t.addFieldDef("unit", FT::String, 30);
  t.addFieldDef("lifespan", FT::Integer);
  t.addFieldDef("color", FT::Integer);
  t.open();
}

// Appends and posts one component row. The component and unit columns are not set here.
void FillTecRow(TMemTable& t, const TOrmaTec& tec, int color) {
  if (!t.isActive()) t.open();
  t.append();
  t.setValue("guid", tec.GUId());
  t.setValue("uqid", tec.id);
  t.setValue("factor", double(tec.factor));
  t.setValue("lifespan", tec.lifespan);
  t.setValue("color", color);
  t.post();
}

TTecPageState TechnicalPageState(const TTecPageInput& in) {
  TTecPageState s;
  const bool kbob2012 = in.dataVersion == datKBOB2012;
  s.newData = in.dataVersion >= datKBOB2014;
  // Detailed input exists only for sanitary and electrical systems with KBOB 2012 data. Elsewhere
  // in.details is ignored, so a flag left on from another page has no effect.
  const bool detailsAllowed = kbob2012 && (in.kind == itSanitary || in.kind == itElectrical);
  const bool details = detailsAllowed && in.details;
  s.sysGridVisible = in.sysCount > 0;
  s.sysDeleteEnabled = in.sysCount > 0;
  s.tecDeleteEnabled = in.tecCount > 0;
  s.detailsVisible = detailsAllowed;
  s.detailedInput = details;

  s.showPerCategory = true;
  // Photovoltaic, solar thermal and detailed input are not broken down by building category.
  if (in.kind == itPV || in.kind == itSTC || details) s.showPerCategory = false;
  // With KBOB 2014 data the current production decides: only prodStd is shown per category.
  // Without a current system the value set above stands.
  if (in.kind == itProd && in.dataVersion == datKBOB2014 && in.current)
    if (auto* p = dynamic_cast<const TOrmaSysProd*>(in.current)) s.showPerCategory = p->ProdType == prodStd;
  s.resultsInstall = !details;
  s.resultsAffectation = s.showPerCategory;
  s.resultsComponent = details;
  // The panel also needs a current system, whereas resultsAffectation depends on showPerCategory
  // alone.
  s.areasPanel = s.showPerCategory && in.current != nullptr;
  s.areasEnabled = in.areaRows > 0;
  s.componentLifespanEditable = in.lifespanEditable;

  return s;
}

// The order of the list matters: four common columns first, then those of the kind, then the four
// results. A kind outside the switch gets just the common and result columns.
QStringList TechnicalSysColumns(TOrmaTecType kind, TLCADataVersion dataVersion) {
  const bool newData = dataVersion >= datKBOB2014, kbob2012 = dataVersion == datKBOB2012;
  QStringList cols = {"no", "name", "lifespanAuto", "lifespan"};
  switch (kind) {
    case itProd:
      cols << "power"
           << "prodType";
      // Heat pumps by mass or count and borehole probes have data sets from KBOB 2014 on.
      if (newData)
        cols << "prodIsMass"
             << "prodMass"
             << "prodNb"
             << "prodLenProbe"
             << "prodLifespanBHEAuto"
             << "prodLifespanBHE";
      break;
    case itDistrib:
      // The power of radiators counts in the older data only.
      if (!newData) cols << "power";
      cols << "distrib";
      break;
    case itSanitary:
      cols << "sanitaryAuto"
           << "sanitaryTyp"
           << "sanitaryDegree";
      // Bathrooms counted one by one exist in KBOB 2012 only.
      if (kbob2012)
        cols << "sanitaryIsHomeAuto"
             << "sanitary0"
             << "sanitary1"
             << "sanitary2"
             << "sanitary3"
             << "sanitary4"
             << "sanitary5";
      break;
    case itElectrical:
      cols << "elecAuto"
           << "elecTyp";
      break;
    case itVentil:
      cols << "isVMC"
           << "airNeeds"
           << "channels"
           << "canadianLength";
      if (newData) cols << "indivRoom";
      break;
    case itPV:
      cols << "captorArea"
           << "PVmontage"
           << "PVData"
           << "PVtechno"
           << "PvWpM2Auto"
           << "PvWpM2"
           << "PVPowerAuto"
           << "PVPower"
           << "pvKwp";
      break;
    case itSTC:
      cols << "captorArea"
           << "STCusage"
           << "STCtechno";
      break;
  }
  cols << "imp1"
       << "imp2"
       << "imp3"
       << "imp4";
  return cols;
}

// Starts from a default cell and changes only what the field, the kind of system and the data
// version require. Where an automatic setting is on, value carries the figure in force in place of
// the stored one. Names are compared without regard to case.
TTecCell TechnicalSysCell(const QString& field, const TOrmaSys& sys, const TTecPageInput& in) {
  TTecCell c;
  const auto is = [&field](const char* name) {
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
  };
  for (const char* name : {"no", "imp1", "imp2", "imp3", "imp4", "pvKwp", "id", "areas"})
    if (is(name)) {
      c.calculated = true;
      c.editable = false;
    }
  const bool newData = in.dataVersion >= datKBOB2014, kbob2012 = in.dataVersion == datKBOB2012;
  // Categories 1 and 2 are taken together as the dwelling area.
  const double dwelling = sys.area(1) + sys.area(2);
  if (is("lifespanAuto")) {
    c.editable = in.lifespanEditable;
  } else if (is("lifespan")) {
    c.editable = in.lifespanEditable && !sys.lifespanAuto;
    // The stored lifespan is not what counts in automatic mode, so the cell gets the system's
    // default.
    if (sys.lifespanAuto) c.value = sys.DefaultLS();
  } else if (auto* p = dynamic_cast<const TOrmaSysProd*>(&sys)) {
    const bool combustion = p->ProdType == prodStd;
    // The remaining production type, the air-to-water heat pump, has no probes, so its probe
    // length and probe lifespan cells are locked.
    const bool probes = combustion || p->ProdType == prodBHE;
    // The older data count every production by its power, heat pumps included.
    if (is("power")) c.editable = combustion || !newData;
    if (is("prodIsMass")) c.editable = !combustion;
    // Mass and number exclude each other: IsMass opens one cell and locks the other, and a
    // combustion boiler locks both.
    if (is("prodMass")) c.editable = !combustion && p->IsMass;
    if (is("prodNb")) c.editable = !combustion && !p->IsMass;
    if (is("prodLenProbe")) c.editable = probes;
    if (is("prodLifespanBHEAuto")) c.editable = in.lifespanEditable && probes;
    if (is("prodLifespanBHE")) {
      c.editable = in.lifespanEditable && probes && !p->lifespanBHEAuto;
      if (p->lifespanBHEAuto) c.value = p->ProbeLS();
    }
  } else if (auto* d = dynamic_cast<const TOrmaSysDistrib*>(&sys)) {
    if (is("power")) c.editable = d->Distrib == distribRadiator;
  } else if (auto* s = dynamic_cast<const TOrmaSysSanitary*>(&sys)) {
    const bool hasOther = sys.area(3) + sys.area(6) > 0;
    // Outside KBOB 2012 the bathroom counts are treated as automatic whatever the flag says, which
    // locks them.
    const bool homeAuto = s->isHomeAuto || !kbob2012;
    // Eight letters plus one digit make nine characters, so this catches sanitary0 to sanitary5
    // and leaves out sanitaryTyp or sanitaryAuto.
    if (field.startsWith(QLatin1String("sanitary"), Qt::CaseInsensitive) && field.size() == 9 &&
        field.back().isDigit())
      c.editable = !homeAuto;
    if (is("sanitaryTyp") && s->sanitaryAuto) {
      c.editable = false;
      c.autoData = true;
    }
    if (is("sanitaryDegree")) {
      // The degree matters only in automatic mode and when category 3 or 6 has an area; otherwise
      // the cell is hidden and locked.
      c.shown = s->sanitaryAuto && hasOther;
      c.editable = c.shown;
    }
  } else if (auto* e = dynamic_cast<const TOrmaSysElectrical*>(&sys)) {
    if (is("elecTyp") && e->elecAuto) {
      c.editable = false;
      c.autoData = true;
    }
  } else if (auto* v = dynamic_cast<const TOrmaSysVentil*>(&sys)) {
    // Whatever lies outside categories 1 and 2. With 500 in total and 300 in category 1, the other
    // 200 open airNeeds, while the 300 open channels, provided IsVMC is set.
    const bool hasOther = double(sys.areaTot()) - dwelling > 0;
    if (is("channels")) c.editable = v->IsVMC && dwelling > 0;
    if (is("airNeeds")) c.editable = v->IsVMC && hasOther;
    if (is("canadianLength")) c.editable = v->IsVMC;
  } else if (auto* pv = dynamic_cast<const TOrmaSysPV*>(&sys)) {
    const bool slanted = pv->montage == pvMontSlantedRoof;
    // PVPower and pvKwp are never shown together: the entered power appears in manual mode, the
    // calculated one in automatic mode.
    if (is("PVPower")) c.shown = c.editable = !pv->powerAuto;
    if (is("pvKwp")) c.shown = pv->powerAuto;
    // Only slanted roofs have data by cell technology; the others take the market average.
    if (is("PVData") && !slanted) {
      c.editable = false;
      c.value = 0;
    }
    // The technology is needed in two cases: data by technology on a slanted roof, or the
    // automatic factor, whose default is looked up by technology.
    if (is("PVtechno")) c.shown = c.editable = (pv->dataType == 1 && slanted) || pv->FactorWpM2Auto;
    if (is("PvWpM2") && pv->FactorWpM2Auto) {
      c.editable = false;
      c.value = PVDefaultWpM2(pv->techno, in.calcVersion);
    }
  }
  return c;
}

bool RemainingAreaOvershot(const QVariant& remaining) {
  bool ok = false;
  const double value = remaining.toDouble(&ok);
  // A value that does not convert or is not finite counts as overshot, like a negative one;
  // exactly 0 does not.
  return !ok || !std::isfinite(value) || value < 0;
}

// ---------------------------------------------------------------------------------------------------------
// Choice lists of the enumeration columns

namespace {

// A null id marks a text that is used as it stands and never sent to translation.
struct TChoiceText {
  const char *id, *text;
};
// The position of a choice is the number stored in the row, so choices must follow the order of
// the enumeration behind the field and may only be inserted together with it.
struct TChoiceColumn {
  const char* field;
  std::vector<TChoiceText> choices;
};

// Built once on the first call. For canadianLength the first entry is the case without an
// exchanger, which matches the shift by one in FillSysRow and WriteSysRow.
const std::vector<TChoiceColumn>& choiceColumns() {
  static const std::vector<TChoiceColumn> columns = {
      {"prodType",
       {{"tecProdStd", "Chaudière à combustion"},
        {"tecProdPAC", "Pompe à chaleur air-eau"},
        {"tecProdBHE", "Pompe à chaleur sol-eau (sondes géothermiques)"}}},
      {"distrib",
       {{"tecDistribRadiator", "Radiateurs"},
        {"tecDistribFloor", "Chauffage au sol"},
        {"tecDistribAir", "Chauffage à air chaud"},
        {"tecDistribCeiling", "Plafond chauffant ou rafraîchissant"}}},
      {"sanitaryDegree",
       {{"tecSanOfficeLow", "Bureaux, complexité faible"},
        {"tecSanOfficeHigh", "Bureaux, complexité élevée"}}},
      {"sanitaryTyp",
       {{"tecSanDwelling", "Logement"},
        {"tecSanOfficeSimple", "Bureaux simples"},
        {"tecSanOfficeComplex", "Bureaux complexes"},
        {"tecSanAverage", "Moyenne logement et bureaux complexes"}}},
      {"elecTyp",
       {{"tecElecDwelling", "Logement"}, {"tecElecOffice", "Bureaux"}, {"tecElecAverage", "Moyenne"}}},
      {"channels", {{"tecChanSteel", "Tôle d'acier"}, {"tecChanHDPE", "PEHD"}}},
      {"airNeeds",
       {{nullptr, "1 m³/(h·m²)"},
        {nullptr, "2 m³/(h·m²)"},
        {nullptr, "4 m³/(h·m²)"},
        {nullptr, "6 m³/(h·m²)"},
        {nullptr, "8 m³/(h·m²)"}}},
      {"canadianLength",
       {{"tecCanadianNone", "Aucun"},
        {"tecCanadianShort", "Court (0.27 m/m²)"},
        {"tecCanadianLong", "Long (0.67 m/m²)"}}},
      {"PVmontage",
       {{"tecPVSlantedRoof", "Toit incliné"},
        {"tecPVFlatRoof", "Toit plat"},
        {"tecPVFacade", "Façade"},
        {"tecPVUndefined", "Non défini"}}},
      {"PVData", {{"tecPVDataMarket", "Moyenne du marché"}, {"tecPVDataSmall", "Petite installation"}}},
      {"PVtechno",
       {{"tecPVMono", "Monocristallin"},
        {"tecPVMulti", "Polycristallin"},
        {nullptr, "CdTe"},
        {nullptr, "CIS"}}},
      {"STCusage", {{"tecSTCDHW", "Eau chaude sanitaire"}, {"tecSTCDHWHeating", "Eau chaude et chauffage"}}},
      {"STCtechno",
       {{"tecSTCFlat", "Capteurs plans"},
        {"tecSTCTube", "Capteurs à tubes sous vide"},
        {"tecSTCPVTRegen", "Capteurs hybrides régénérant les sondes"},
        {"tecSTCPVTStock", "Capteurs hybrides avec stockage d'eau chaude"}}},
  };
  return columns;
}

}  // namespace

// Returns each text with its stored number; a field without a choice list gives an empty result.
// Without a translator the built-in text is used.
std::vector<TChoiceEntry> TechnicalColumnChoices(const QString& field, const TTecChoiceText& translate) {
  std::vector<TChoiceEntry> entries;
  for (const TChoiceColumn& c : choiceColumns()) {
    if (field.compare(QLatin1String(c.field), Qt::CaseInsensitive) != 0) continue;
    // The number is taken from the size before the entry is added, so the first choice gets 0, the
    // second 1, and so on.
    for (const TChoiceText& t : c.choices)
      entries.push_back(
          {t.id && translate ? translate(t.id, t.text) : QString::fromUtf8(t.text), int(entries.size())});
  }
  return entries;
}
