/*
 * Holds the technical parts of a project in memory, moves them to and from the project file, and
 * tells whether they are complete enough to be calculated. A part owns a list of components and a
 * list of systems; its type number decides which system class it creates, and its details flag
 * decides which list is checked. Norm, data version and floor areas are not stored here but
 * fetched by climbing the parents to the project, with fixed fallbacks when there is none. Reading
 * depends on order: the part's own keys come before its nested blocks, and a new system first
 * takes the floor area left over by the systems already listed, which the file may then overwrite.
 */
#include "uOrmaTechnical.h"

#include <QStringList>
#include <QTextStream>

#include <stdexcept>

#include "uHelpers.h"
#include "uLCAArith.h"
#include "uLCASystems.h"
#include "uLCAVersions.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uProjectServices.h"

namespace {

// Fallbacks passed to the key lookup for a missing lifespan: 60 for components, 30 for
// photovoltaic and solar thermal systems. The other systems pass DefaultLS() instead, which
// depends on the project.
constexpr int kAbsentComponentLifespan = 60;
constexpr int kAbsentSolarLifespan = 30;

QString numText(long double v) {
  return FloatToStrDot(v);
}

void key(QTextStream& file, const char* name, const QString& value, const QString& indent) {
  WriteProjectKey(file, QString::fromLatin1(name), value, indent);
}

// An enumeration value; the default 0 (with a message) when out of range.
int enumValue(const TProjectKeyList& keys, const char* name, int last, TProjectFileReader& file) {
  const int v = keys.integer(QString::fromLatin1(name), 0, &file);
  if (v >= 0 && v <= last) return v;
  // The warning needs the key itself for its line and its text as written, so it is given only
  // when the key is found.
  if (const TProjectKey* k = keys.find(QString::fromLatin1(name)))
    file.warnAt(k->line, ProjectText(QStringLiteral("ProjectFileValueOutOfRange"),
                                     QStringLiteral("la valeur \"%2\" de \"%1\" est hors limites, la valeur "
                                                    "par défaut est prise"))
                             .replace(QLatin1String("%1"), k->name)
                             .replace(QLatin1String("%2"), k->value));
  return 0;
}

// A system's setting as the file holds it, also outside its enumeration; 0 (with a message) when it is no
// integer.
template <typename E>
E storedSetting(const TProjectKeyList& keys, const char* name, TProjectFileReader& file) {
  // There is no range check here, unlike in enumValue, so code that switches on such a setting
  // must cope with a number that matches no case.
  return E(keys.integer(QString::fromLatin1(name), 0, &file));
}

// The tokens of a list of numbers cut at blanks; an empty token leaves its entry; a token that is not a
// number raises EConvertError.
template <typename T, size_t N>
void readNumberList(const TProjectKeyList& keys, const char* name, std::array<T, N>& entries) {
  // Trimming removes the blank that numberListText leaves after the last number, which would
  // otherwise count as one more, empty token.
  const QString value = TrimBlanks(keys.text(QString::fromLatin1(name)));
  if (value.isEmpty()) return;
  const QStringList tokens = value.split(QLatin1Char(' '));
  // The token's position is the entry's index. Tokens beyond N are ignored, and a list shorter
  // than N leaves the remaining entries as they were.
  for (qsizetype i = 0; i < tokens.size() && i < qsizetype(N); ++i) {
    // Two blanks in a row produce an empty token that still uses up a position: "10  30" sets
    // entries 0 and 2 and leaves entry 1 alone.
    if (tokens[i].isEmpty()) continue;
    long double v = 0;
    // Infinities and NaN are refused like text. Entries before the bad token have already been
    // overwritten when the exception leaves, so the caller has to discard the object;
    // TOrmaTechnical::ReadFromProjectFile does so for systems.
    if (!TryStrToFloatDot(tokens[i], v) || !std::isfinite(v))
      throw EConvertError(ProjectText(QStringLiteral("ProjectFileBadList"),
                                      QStringLiteral("\"%2\" de \"%1\" n'est pas un nombre"))
                              .replace(QLatin1String("%1"), QString::fromLatin1(name))
                              .replace(QLatin1String("%2"), tokens[i])
                              .toStdString());
    // With an integer T the cast drops the fraction, so 2.7 becomes 2.
    entries[size_t(i)] = T(v);
  }
}

template <typename T, size_t N>
QString numberListText(const std::array<T, N>& entries) {
  QString text;
  for (const T& v : entries) text += numText(v) + QLatin1Char(' ');
  return text;
}

// The part an element hangs under, or null when it has no parent, is its own parent, or sits below
// something else. The element type is tested before the static_cast because the cast itself checks
// nothing.
const TOrmaTechnical* parentPart(const TOrmaElem* elem) {
  const TOrmaElem* p = elem->Parent();
  return p && p != elem && p->elemtype() == eltOrmaTechnical ? static_cast<const TOrmaTechnical*>(p)
                                                             : nullptr;
}

// Without a project to ask, the older version ct2032_Old applies.
TLCA2032Version ct2032Of(const TOrmaElem* elem) {
  const TOrmaProject* p = TechnicalProject(elem);
  return p ? ResolvedLCACt2032Version(p->LCACalcNorm(), p->LCACalcOpts()) : ct2032_Old;
}

// Decides whether a lifespan below 1 is an error. An element outside any project is judged by the
// rules of cnMinergieEco.
bool normTakesLifespans(const TOrmaElem* elem) {
  const TOrmaProject* p = TechnicalProject(elem);
  return NormSwitch(p ? p->LCACalcNorm() : cnMinergieEco, TNormSwitch::systemsNeedLifespan);
}

// Whether a system's areas differ from those it takes when read without them: the areas of the project that
// the systems listed before it do not serve (the photovoltaic and solar thermal blocks carry their areas
// only then).
bool ownAreas(const TOrmaSys& sys) {
  // Example: with 100 of floor in a category and 60 served by earlier systems, a block read
  // without areas gets 40. A system holding 40 there needs no key, one holding 50 does. The
  // computation must stay in step with TOrmaTechnical::remAreas(), or a system saved without the
  // key would come back with other areas.
  const TOrmaTechnical* part = parentPart(&sys);
  const TOrmaProject* p = part ? TechnicalProject(part) : nullptr;
  // With no project there is no default to compare with, so the areas count as the system's own
  // and get written.
  if (!p) return true;
  TTecAreas served{};
  // Stops at the system itself, because on reading only those before it are in the list when its
  // constructor asks for the remaining areas.
  for (int i = 0; i < part->sysCount() && part->sys(i) != &sys; ++i)
    for (int c = 0; c < TecAreaCount; ++c) served[size_t(c)] += part->sys(i)->areas()[size_t(c)];
  TTecAreas readWithout{};
  for (int c = 0; c < TecAreaCount; ++c) {
    const double floor = p->catFloorArea(c + 1);
    if (floor > 0) readWithout[size_t(c)] = floor - served[size_t(c)];
  }
  // The comparison of doubles is exact. It can succeed because the sums above are built in the
  // same order as in TOrmaTechnical::areas(), which gives the same rounding.
  return readWithout != sys.areas();
}

}  // namespace

// A type outside the listed ones yields the caller's fallback; the TOrmaSys constructor passes
// tecVMC.
TTecCateg TecCategOfType(TOrmaTecType type, TTecCateg fallback) {
  switch (type) {
    case itProd:
      return tecProd;
    case itDistrib:
      return tecDistrib;
    case itSanitary:
      return tecSanitary;
    case itElectrical:
      return tecElec;
    case itVentil:
      return tecVMC;
    case itPV:
      return tecPV;
    case itSTC:
      return tecSTC;
  }
  return fallback;
}

// Climbs at most three levels, starting with the element itself: for a system these are the
// system, its part and the project. Returns null when no project is met on the way, also for a
// null element. The constness is cast away, so callers holding a const element get a project they
// could modify.
TOrmaProject* TechnicalProject(const TOrmaElem* elem) {
  // Component or system → part → project; a part's parent is the project.
  for (int depth = 0; elem && depth < 3; ++depth) {
    if (elem->elemtype() == eltOrmaProject)
      return const_cast<TOrmaProject*>(static_cast<const TOrmaProject*>(elem));
    // An element that is its own parent ends the climb, as going on would only visit it again.
    const TOrmaElem* p = elem->Parent();
    if (p == elem) return nullptr;
    elem = p;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Components

TOrmaTec::TOrmaTec(TOrmaElem* aParent) : TOrmaElem(aParent) {
  // The default follows the part's type: production and solar thermal parts take the tecProd
  // value, the others that of tecDistrib. It is looked up for ct2032_Old whatever the project's
  // norm, unlike the defaults of systems.
  if (const TOrmaTechnical* part = parentPart(this))
    lifespan = DefaultEquipLifespan(
        part->tecType() == itProd || part->tecType() == itSTC ? tecProd : tecDistrib, ct2032_Old);
}

void TOrmaTec::SaveToProjectFile(QTextStream& file, const QString& indent) {
  const QString in = indent + QLatin1String(ProjectFileIndentStep);
  file << indent << "BEGIN ORMATEC" << ProjectFileLineEndText;
  key(file, "id", id, in);
  key(file, "factor", numText(factor), in);
  key(file, "lifespan", QString::number(lifespan), in);
  file << indent << "END" << ProjectFileLineEndText;
}

void TOrmaTec::ReadFromProjectFile(TProjectFileReader& file) {
  QStringList lines;
  // Taken before the block is consumed, since reading moves the line counter. The keys all get
  // this number, so a message about one of them points to where the block opens.
  const int openedAt = file.lineNo();
  ReadProjectBlockToList(file, &lines, QString(), QStringLiteral("ORMATEC"));
  TProjectKeyList keys;
  for (const QString& l : lines) keys.addLine(l, openedAt);
  id = keys.text(QStringLiteral("id"));
  factor = keys.number(QStringLiteral("factor"), 0, &file);
  lifespan = keys.integer(QStringLiteral("lifespan"), kAbsentComponentLifespan, &file);
  // What was just loaded matches the file, so it does not count as a change.
  FModified = false;
}

bool TOrmaTec::IsReadyForCalculus(QString& err) {
  err.clear();
  bool ok = AppendCalcErrorMessage(factor > 0, QStringLiteral("Factor"), err);
  // The new check stands to the left of && ok so that it runs even after the factor failed; err
  // can then name both problems.
  ok = AppendCalcErrorMessage(!normTakesLifespans(this) || lifespan >= 1, QStringLiteral("Lifespan"), err) &&
       ok;
  return ok;
}

// ---------------------------------------------------------------------------------------------------------
// Systems

TOrmaSys::TOrmaSys(TOrmaElem* aParent) : TOrmaElem(aParent) {
  // A new system proposes to serve what is left: with 100 of floor and 60 already served, it
  // starts with 40. AddSys lists the system only after construction, so it does not count itself.
  // The category comes from the part's type because no override in a derived class can be reached
  // while the base is being built.
  if (const TOrmaTechnical* part = parentPart(this)) {
    FAreas = part->remAreas();
    lifespanAuto = true;
    lifespan = DefaultEquipLifespan(TecCategOfType(part->tecType(), tecVMC), ct2032Of(this));
  }
}

// Categories are counted from 1, so category 1 is FAreas[0]. One outside 1 to TecAreaCount reads
// as 0.
double TOrmaSys::area(int category) const {
  return category >= 1 && category <= TecAreaCount ? FAreas[size_t(category - 1)] : 0;
}

// A category outside the range is silently ignored.
void TOrmaSys::setArea(int category, double value) {
  if (category >= 1 && category <= TecAreaCount) FAreas[size_t(category - 1)] = value;
}

long double TOrmaSys::areaTot() const {
  long double sum = 0;
  for (double a : FAreas) sum += a;
  return sum;
}

int TOrmaSys::DefaultLS() const {
  return DefaultEquipLifespan(categ(), ct2032Of(this));
}

// The lifespan in force, which the checks use. While the automatic flag is set, the stored number
// is ignored but kept and still saved, and the result follows the norm and options the project has
// at the time of the call.
int TOrmaSys::LS() const {
  return lifespanAuto ? DefaultLS() : lifespan;
}

// Passes any value when the norm does not ask systems for a lifespan; otherwise at least 1 is
// needed.
bool TOrmaSys::lifespanOk(int value) const {
  return !normTakesLifespans(this) || value >= 1;
}

// Outside a project the system is treated as using datKBOB2022v7, which puts the readiness checks
// on their newer-data branch.
TLCADataVersion TOrmaSys::dataVersion() const {
  const TOrmaProject* p = TechnicalProject(this);
  return p ? p->LCAGetDataVersion() : datKBOB2022v7;
}

// The word differs by kind, but on reading only its first seven letters count, and the part's
// tecType decides the class. A new word therefore has to keep the ORMASYS start.
void TOrmaSys::writeBegin(QTextStream& file, const QString& indent, const char* word) const {
  file << indent << "BEGIN " << word << ProjectFileLineEndText;
  key(file, "name", name, indent + QLatin1String(ProjectFileIndentStep));
}

void TOrmaSys::writeEnd(QTextStream& file, const QString& indent) {
  file << indent << "END" << ProjectFileLineEndText;
}

void TOrmaSys::readBlockKeys(TProjectFileReader& file, TProjectKeyList& keys) {
  QStringList lines;
  const int openedAt = file.lineNo();
  // The block is consumed to its end before a single key is interpreted. If a value then raises an
  // exception, the reader already stands behind the block and the part can go on with the next
  // one.
  ReadProjectBlockToList(file, &lines, QString(), QStringLiteral("ORMASYS"));
  for (const QString& l : lines) keys.addLine(l, openedAt);
}

QString TOrmaSys::areasText() const {
  return numberListText(FAreas);
}

// A missing or blank key leaves the areas the constructor took from the part. The photovoltaic and
// solar thermal blocks rely on this when they omit the key. A token that is no number raises
// EConvertError.
void TOrmaSys::readAreas(const TProjectKeyList& keys) {
  readNumberList(keys, "areas", FAreas);
}

void TOrmaSys::readBaseKeys(const TProjectKeyList& keys, TProjectFileReader& file, int absentLifespan) {
  name = keys.text(QStringLiteral("name"));
  lifespan = keys.integer(QStringLiteral("lifespan"), absentLifespan, &file);
  // The file's answer replaces the true set by the constructor.
  lifespanAuto = keys.isOne(QStringLiteral("lifespanAuto"));
}

// ---- production

TOrmaSysProd::TOrmaSysProd(TOrmaElem* aParent) : TOrmaSys(aParent) {
  // Production carries a second lifespan, for tecBHE, with its own automatic flag. It is set even
  // without a part, as the version lookup then falls back to ct2032_Old.
  LifespanBHE = DefaultEquipLifespan(tecBHE, ct2032Of(this));
  lifespanBHEAuto = true;
}

// Same rule as LS(), applied to the second lifespan.
int TOrmaSysProd::ProbeLS() const {
  return lifespanBHEAuto ? DefaultEquipLifespan(tecBHE, ct2032Of(this)) : LifespanBHE;
}

void TOrmaSysProd::SaveToProjectFile(QTextStream& file, const QString& indent) {
  const QString in = indent + QLatin1String(ProjectFileIndentStep);
  writeBegin(file, indent, "ORMASYSPROD");
  key(file, "prodType", QString::number(ProdType), in);
  key(file, "power", numText(Power), in);
  key(file, "isMass", ProjectBoolText(IsMass), in);
  key(file, "mass", numText(mass), in);
  key(file, "nb", QString::number(nb), in);
  key(file, "areas", areasText(), in);
  key(file, "lifespan", QString::number(lifespan), in);
  key(file, "lifespanAuto", ProjectBoolText(lifespanAuto), in);
  key(file, "lifespanBHE", QString::number(LifespanBHE), in);
  key(file, "lifespanBHEAuto", ProjectBoolText(lifespanBHEAuto), in);
  key(file, "ProdLenProbe", numText(LenProbe), in);
  writeEnd(file, indent);
}

void TOrmaSysProd::ReadFromProjectFile(TProjectFileReader& file) {
  TProjectKeyList keys;
  readBlockKeys(file, keys);
  readBaseKeys(keys, file, DefaultLS());
  ProdType = storedSetting<TProdType>(keys, "prodType", file);
  Power = keys.number(QStringLiteral("power"), 0, &file);
  IsMass = keys.isOne(QStringLiteral("isMass"));
  mass = keys.number(QStringLiteral("mass"), 0, &file);
  nb = keys.integer(QStringLiteral("nb"), 0, &file);
  LifespanBHE =
      keys.integer(QStringLiteral("lifespanBHE"), DefaultEquipLifespan(tecBHE, ct2032Of(this)), &file);
  lifespanBHEAuto = keys.isOne(QStringLiteral("lifespanBHEAuto"));
  LenProbe = keys.number(QStringLiteral("ProdLenProbe"), 0, &file);
  readAreas(keys);
  FModified = false;
}

bool TOrmaSysProd::IsReadyForCalculus(QString& err) {
  err.clear();
  // From datKBOB2014 on, prodPAC and prodBHE are described by mass or number of units; with older
  // data they need a power, like prodStd.
  const bool newData = dataVersion() >= datKBOB2014;
  const auto pacOk = [&] {
    // Either description is enough: with IsMass set and mass 0, a count of 2 still passes. With
    // IsMass off, mass is not looked at.
    return AppendCalcErrorMessage((IsMass && mass > 0) || nb > 0, QStringLiteral("PAC"), err);
  };
  const auto powerOk = [&] { return AppendCalcErrorMessage(Power > 0, QStringLiteral("Power"), err); };
  bool ok = true;
  // A stored type that matches no case leaves ok true, so only its lifespan is checked.
  switch (ProdType) {
    case prodStd:
      ok = powerOk();
      break;
    case prodPAC:
      ok = newData ? pacOk() : powerOk();
      break;
    case prodBHE:
      // The probe length is checked only once mass or count passed, so err gets one of the two
      // messages, not both.
      ok = newData ? pacOk() && AppendCalcErrorMessage(LenProbe > 0, QStringLiteral("ProbeLen"), err)
                   : powerOk();
      break;
  }
  // Lifespans are looked at only when the data above are complete, unlike in the other systems,
  // where both checks run.
  if (!ok) return false;
  if (!AppendCalcErrorMessage(lifespanOk(LS()), QStringLiteral("Lifespan"), err)) return false;
  // The second lifespan matters only where the probe length does: for prodBHE with the newer data.
  if (ProdType == prodBHE && newData)
    return AppendCalcErrorMessage(lifespanOk(ProbeLS()), QStringLiteral("Lifespan"), err);
  return true;
}

// ---- distribution

void TOrmaSysDistrib::SaveToProjectFile(QTextStream& file, const QString& indent) {
  const QString in = indent + QLatin1String(ProjectFileIndentStep);
  writeBegin(file, indent, "ORMASYSDISTRIB");
  key(file, "power", numText(Power), in);
  key(file, "distrib", QString::number(Distrib), in);
  key(file, "areas", areasText(), in);
  key(file, "lifespan", QString::number(lifespan), in);
  key(file, "lifespanAuto", ProjectBoolText(lifespanAuto), in);
  writeEnd(file, indent);
}

void TOrmaSysDistrib::ReadFromProjectFile(TProjectFileReader& file) {
  TProjectKeyList keys;
  readBlockKeys(file, keys);
  readBaseKeys(keys, file, DefaultLS());
  Power = keys.number(QStringLiteral("power"), 0, &file);
  Distrib = storedSetting<TDistribType>(keys, "distrib", file);
  readAreas(keys);
  FModified = false;
}

bool TOrmaSysDistrib::IsReadyForCalculus(QString& err) {
  err.clear();
  bool ok = true;
  // Power is required only for radiators with data older than datKBOB2014; the other combinations
  // pass with a power of 0.
  if (Distrib == distribRadiator && dataVersion() < datKBOB2014)
    ok = AppendCalcErrorMessage(Power > 0, QStringLiteral("Power"), err);
  // The lifespan check comes first in the expression so that it also runs after a missing power,
  // and both messages can appear.
  return AppendCalcErrorMessage(lifespanOk(LS()), QStringLiteral("Lifespan"), err) && ok;
}

// ---- sanitary

TOrmaSysSanitary::TOrmaSysSanitary(TOrmaElem* aParent) : TOrmaSys(aParent) {
  // SaveToProjectFile leaves out exactly this pair of values. Changing one here means changing the
  // condition there too, or files without the keys would be read differently.
  sanitaryAuto = true;
  sanitaryTyp = lcaSanitaryDwelling;
}

void TOrmaSysSanitary::SaveToProjectFile(QTextStream& file, const QString& indent) {
  const QString in = indent + QLatin1String(ProjectFileIndentStep);
  writeBegin(file, indent, "ORMASYSSANITARY");
  key(file, "degree", QString::number(Degree), in);
  key(file, "nbBathroom", numberListText(NbBathroom), in);
  key(file, "areas", areasText(), in);
  key(file, "lifespan", QString::number(lifespan), in);
  key(file, "lifespanAuto", ProjectBoolText(lifespanAuto), in);
  key(file, "isHomeAuto", QString::number(isHomeAuto ? 1 : 0), in);
  // The automatic data choice, only when it is not the default a file without it reads.
  if (!sanitaryAuto || sanitaryTyp != lcaSanitaryDwelling) {
    key(file, "sanitaryAuto", ProjectBoolText(sanitaryAuto), in);
    key(file, "sanitaryTyp", QString::number(sanitaryTyp), in);
  }
  writeEnd(file, indent);
}

void TOrmaSysSanitary::ReadFromProjectFile(TProjectFileReader& file) {
  TProjectKeyList keys;
  readBlockKeys(file, keys);
  readBaseKeys(keys, file, DefaultLS());
  Degree = storedSetting<TSanitaryDegree>(keys, "degree", file);
  // Read as a number, so a value other than 0, not just 1, switches it on.
  isHomeAuto = keys.integer(QStringLiteral("isHomeAuto"), 0, &file) != 0;
  // The key is looked up first because older or default files lack it; without the test the
  // constructor's true could be lost.
  if (keys.find(QStringLiteral("sanitaryAuto"))) sanitaryAuto = keys.isOne(QStringLiteral("sanitaryAuto"));
  // For a missing key enumValue gives 0. Leaving the key out on saving depends on 0 being
  // lcaSanitaryDwelling.
  sanitaryTyp = TLCASanitary(enumValue(keys, "sanitaryTyp", lcaSanitaryAverageDwellingOfficeComplex, file));
  readNumberList(keys, "nbBathroom", NbBathroom);
  readAreas(keys);
  FModified = false;
}

bool TOrmaSysSanitary::IsReadyForCalculus(QString& err) {
  // The bathrooms and the degree are not checked; the lifespan alone decides.
  err.clear();
  return AppendCalcErrorMessage(lifespanOk(LS()), QStringLiteral("Lifespan"), err);
}

// ---- electrical

TOrmaSysElectrical::TOrmaSysElectrical(TOrmaElem* aParent) : TOrmaSys(aParent) {
  elecAuto = true;
  elecTyp = lcaElecDwelling;
}

void TOrmaSysElectrical::SaveToProjectFile(QTextStream& file, const QString& indent) {
  const QString in = indent + QLatin1String(ProjectFileIndentStep);
  writeBegin(file, indent, "ORMASYSELEC");
  key(file, "areas", areasText(), in);
  key(file, "lifespan", QString::number(lifespan), in);
  key(file, "lifespanAuto", ProjectBoolText(lifespanAuto), in);
  // Both keys are written as soon as one differs from the constructor's values, so a file holds
  // the pair or neither.
  if (!elecAuto || elecTyp != lcaElecDwelling) {
    key(file, "elecAuto", ProjectBoolText(elecAuto), in);
    key(file, "elecTyp", QString::number(elecTyp), in);
  }
  writeEnd(file, indent);
}

void TOrmaSysElectrical::ReadFromProjectFile(TProjectFileReader& file) {
  TProjectKeyList keys;
  readBlockKeys(file, keys);
  readBaseKeys(keys, file, DefaultLS());
  readAreas(keys);
  // As for the sanitary system, a missing key must keep the automatic choice switched on.
  if (keys.find(QStringLiteral("elecAuto"))) elecAuto = keys.isOne(QStringLiteral("elecAuto"));
  elecTyp = TLCAElectrical(enumValue(keys, "elecTyp", lcaElecAverage, file));
  FModified = false;
}

bool TOrmaSysElectrical::IsReadyForCalculus(QString& err) {
  err.clear();
  return AppendCalcErrorMessage(lifespanOk(LS()), QStringLiteral("Lifespan"), err);
}

// ---- ventilation

void TOrmaSysVentil::SaveToProjectFile(QTextStream& file, const QString& indent) {
  const QString in = indent + QLatin1String(ProjectFileIndentStep);
  writeBegin(file, indent, "ORMASYSVENTIL");
  key(file, "isEvac", ProjectBoolText(IsEvac), in);
  key(file, "isVMC", ProjectBoolText(IsVMC), in);
  key(file, "channels", QString::number(Channels), in);
  key(file, "airNeeds", QString::number(AirNeeds), in);
  key(file, "isCanadian", ProjectBoolText(IsCanadian), in);
  key(file, "canadianLength", QString::number(CanadianLength), in);
  key(file, "indivRoom", QString::number(IndivRoom), in);
  key(file, "areas", areasText(), in);
  key(file, "lifespan", QString::number(lifespan), in);
  key(file, "lifespanAuto", ProjectBoolText(lifespanAuto), in);
  writeEnd(file, indent);
}

void TOrmaSysVentil::ReadFromProjectFile(TProjectFileReader& file) {
  TProjectKeyList keys;
  readBlockKeys(file, keys);
  readBaseKeys(keys, file, DefaultLS());
  IsEvac = keys.isOne(QStringLiteral("isEvac"));
  IsVMC = keys.isOne(QStringLiteral("isVMC"));
  // The stored settings are taken over unchecked, and IsReadyForCalculus does not look at them
  // either: for ventilation only the lifespan can fail.
  Channels = storedSetting<TVentilChannels>(keys, "channels", file);
  AirNeeds = storedSetting<TVentilAirNeeds>(keys, "airNeeds", file);
  IsCanadian = keys.isOne(QStringLiteral("isCanadian"));
  CanadianLength = storedSetting<TVentilCanadianLength>(keys, "canadianLength", file);
  IndivRoom = keys.integer(QStringLiteral("indivRoom"), 0, &file);
  readAreas(keys);
  FModified = false;
}

bool TOrmaSysVentil::IsReadyForCalculus(QString& err) {
  err.clear();
  return AppendCalcErrorMessage(lifespanOk(LS()), QStringLiteral("Lifespan"), err);
}

// ---- photovoltaics

void TOrmaSysPV::SaveToProjectFile(QTextStream& file, const QString& indent) {
  const QString in = indent + QLatin1String(ProjectFileIndentStep);
  writeBegin(file, indent, "ORMASYSPV");
  // This is the system's own area field, which hides the base method area(int). The floor areas
  // per category are a separate set, saved under "areas".
  key(file, "area", numText(area), in);
  key(file, "montage", QString::number(montage), in);
  key(file, "techno", QString::number(techno), in);
  key(file, "lifespan", QString::number(lifespan), in);
  key(file, "lifespanAuto", ProjectBoolText(lifespanAuto), in);
  key(file, "powerAuto", ProjectBoolText(powerAuto), in);
  key(file, "power", numText(power), in);
  key(file, "dataType", numText(dataType), in);
  key(file, "factorWpM2", numText(FactorWpM2), in);
  key(file, "factorWpM2Auto", ProjectBoolText(FactorWpM2Auto), in);
  // Written only when reading without the key would give other areas. This depends on the systems
  // listed before this one, so it is decided anew at each save.
  if (ownAreas(*this)) key(file, "areas", areasText(), in);
  writeEnd(file, indent);
}

void TOrmaSysPV::ReadFromProjectFile(TProjectFileReader& file) {
  TProjectKeyList keys;
  readBlockKeys(file, keys);
  // A missing lifespan gets the fixed 30 here, not a default that depends on the project's norm.
  readBaseKeys(keys, file, kAbsentSolarLifespan);
  area = keys.number(QStringLiteral("area"), 0, &file);
  montage = storedSetting<TPVMontage>(keys, "montage", file);
  techno = storedSetting<TPVTechno>(keys, "techno", file);
  // The raw text is used so that an empty value can mean automatic; other than that only "1" does.
  const QString pa = TrimBlanks(keys.raw(QStringLiteral("powerAuto")));
  powerAuto = pa.isEmpty() || pa == QLatin1String("1");
  power = keys.number(QStringLiteral("power"), 0, &file);
  dataType = keys.integer(QStringLiteral("dataType"), 0, &file);
  FactorWpM2 = double(keys.number(QStringLiteral("factorWpM2"), 0, &file));
  // The opposite test from powerAuto: only "0" switches it off. A value of "2" is thus automatic
  // here but not for powerAuto.
  FactorWpM2Auto = TrimBlanks(keys.raw(QStringLiteral("factorWpM2Auto"))) != QLatin1String("0");
  readAreas(keys);
  FModified = false;
}

bool TOrmaSysPV::IsReadyForCalculus(QString& err) {
  err.clear();
  // Only the figure in use is required: with automatic power, an area of 20 and a power of 0 pass;
  // with a power given by hand, the area may be 0.
  const bool ok = powerAuto ? AppendCalcErrorMessage(area > 0, QStringLiteral("area"), err)
                            : AppendCalcErrorMessage(power > 0, QStringLiteral("power"), err);
  return AppendCalcErrorMessage(lifespanOk(LS()), QStringLiteral("Lifespan"), err) && ok;
}

// ---- solar thermal

void TOrmaSysSTC::SaveToProjectFile(QTextStream& file, const QString& indent) {
  const QString in = indent + QLatin1String(ProjectFileIndentStep);
  writeBegin(file, indent, "ORMASYSSTC");
  key(file, "area", numText(area), in);
  key(file, "usage", QString::number(usage), in);
  key(file, "techno", QString::number(techno), in);
  key(file, "lifespan", QString::number(lifespan), in);
  key(file, "lifespanAuto", ProjectBoolText(lifespanAuto), in);
  if (ownAreas(*this)) key(file, "areas", areasText(), in);
  writeEnd(file, indent);
}

void TOrmaSysSTC::ReadFromProjectFile(TProjectFileReader& file) {
  TProjectKeyList keys;
  readBlockKeys(file, keys);
  readBaseKeys(keys, file, kAbsentSolarLifespan);
  area = keys.number(QStringLiteral("area"), 0, &file);
  usage = storedSetting<TSTCUsage>(keys, "usage", file);
  techno = storedSetting<TSTCTechno>(keys, "techno", file);
  readAreas(keys);
  FModified = false;
}

bool TOrmaSysSTC::IsReadyForCalculus(QString& err) {
  err.clear();
  bool ok = AppendCalcErrorMessage(area > 0, QStringLiteral("area"), err);
  ok = AppendCalcErrorMessage(lifespanOk(LS()), QStringLiteral("Lifespan"), err) && ok;
  // The pairing of stcECS with stcTechnoTube is refused whatever the area. The three checks are
  // run regardless of each other, so err can collect a message from each.
  ok = AppendCalcErrorMessage(!(usage == stcECS && techno == stcTechnoTube), QStringLiteral("CaptorType"),
                              err) &&
       ok;
  return ok;
}

// ---------------------------------------------------------------------------------------------------------
// Parts

TOrmaTechnical::TOrmaTechnical(TOrmaElem* aParent, TOrmaTecType typ) : TOrmaElem(aParent), FTecType(typ) {}

TOrmaTechnical::~TOrmaTechnical() {
  Clear();
}

// Empties the part but keeps its type. The lists own their elements, so pointers handed out by
// AddSys, AddTec or the lookups by ID are dangling afterwards.
void TOrmaTechnical::Clear() {
  FModified = false;
  FIsValid = false;
  FIsDetails = false;
  FSysList.clear();
  FTecList.clear();
}

QString TOrmaTechnical::Getcaption() const {
  switch (tecType()) {
    case itProd:
      return ProjectText(QStringLiteral("tecProduction"), QStringLiteral("Production de chaleur"));
    case itDistrib:
      return ProjectText(QStringLiteral("tecDistribDiff"),
                         QStringLiteral("Distrib. et diffusion de chaleur"));
    case itSanitary:
      return ProjectText(QStringLiteral("tecSanitary"), QStringLiteral("Sanitaire"));
    case itElectrical:
      return ProjectText(QStringLiteral("tecElectrical"), QStringLiteral("Install. électrique"));
    case itVentil:
      return ProjectText(QStringLiteral("tecVentilation"), QStringLiteral("Ventilation"));
    case itPV:
      return ProjectText(QStringLiteral("tecPV"), QStringLiteral("Photovoltaïque"));
    case itSTC:
      return ProjectText(QStringLiteral("tecSTC"), QStringLiteral("Solaire thermique"));
  }
  // A type number read from a file may match no case; the caption is then empty.
  return QString();
}

// A change in a child shows up here without the child having to notify the part. For the same
// reason ResetModified has to visit the children as well.
bool TOrmaTechnical::GetModified() const {
  if (FModified) return true;
  for (const auto& s : FSysList)
    if (s->Modified()) return true;
  for (const auto& t : FTecList)
    if (t->Modified()) return true;
  return false;
}

void TOrmaTechnical::ResetModified(bool doUpdateMenu) {
  TOrmaElem::ResetModified(doUpdateMenu);
  for (const auto& s : FSysList) s->ResetModified(doUpdateMenu);
  for (const auto& t : FTecList) t->ResetModified(doUpdateMenu);
}

// The flag counts only for sanitary and electrical parts. The raw flag is still kept and saved for
// the other types, so callers that need the effective state must ask here.
bool TOrmaTechnical::isDetails() const {
  return FIsDetails && (FTecType == itSanitary || FTecType == itElectrical);
}

// The class follows the argument, not the part's own type. An unknown number returns null and
// changes nothing. The part owns the system; since the list holds pointers, the returned one stays
// valid when more are added, until that system is deleted or the part cleared.
TOrmaSys* TOrmaTechnical::AddSys(int typ) {
  std::unique_ptr<TOrmaSys> s;
  switch (typ) {
    case itProd:
      s = std::make_unique<TOrmaSysProd>(this);
      break;
    case itDistrib:
      s = std::make_unique<TOrmaSysDistrib>(this);
      break;
    case itSanitary:
      s = std::make_unique<TOrmaSysSanitary>(this);
      break;
    case itElectrical:
      s = std::make_unique<TOrmaSysElectrical>(this);
      break;
    case itVentil:
      s = std::make_unique<TOrmaSysVentil>(this);
      break;
    case itPV:
      s = std::make_unique<TOrmaSysPV>(this);
      break;
    case itSTC:
      s = std::make_unique<TOrmaSysSTC>(this);
      break;
    default:
      return nullptr;
  }
  // Listing comes after construction: the constructor asks this part for its remaining areas and
  // must not find itself among the systems.
  FSysList.push_back(std::move(s));
  SetModified();
  return FSysList.back().get();
}

void TOrmaTechnical::DeleteSys(int idx) {
  // A bad index throws before the list is touched. On success the system is destroyed, and those
  // after it move down by one index.
  if (idx < 0 || idx >= sysCount()) throw std::out_of_range("system index out of range");
  FSysList.erase(FSysList.begin() + idx);
  SetModified();
}

TOrmaTec* TOrmaTechnical::AddTec(const QString& id) {
  auto t = std::make_unique<TOrmaTec>(this);
  t->id = id;
  // A component added by hand starts with a factor that passes the check; the file reader
  // overwrites it.
  t->factor = 1;
  FTecList.push_back(std::move(t));
  SetModified();
  return FTecList.back().get();
}

void TOrmaTechnical::DeleteTec(int idx) {
  if (idx < 0 || idx >= tecCount()) throw std::out_of_range("component index out of range");
  FTecList.erase(FTecList.begin() + idx);
  SetModified();
}

// Compares the element's GUId(), not its id field.
TOrmaTec* TOrmaTechnical::GetTecByID(const QString& id) const {
  for (const auto& t : FTecList)
    if (t->GUId() == id) return t.get();
  return nullptr;
}

// idx is written only on a match and keeps the caller's value when null is returned.
TOrmaSys* TOrmaTechnical::GetSysByID(const QString& id, int& idx) const {
  for (int i = 0; i < sysCount(); ++i)
    if (FSysList[size_t(i)]->GUId() == id) {
      idx = i;
      return FSysList[size_t(i)].get();
    }
  return nullptr;
}

TTecAreas TOrmaTechnical::areas() const {
  TTecAreas sum{};
  for (const auto& s : FSysList)
    for (int c = 0; c < TecAreaCount; ++c) sum[size_t(c)] += s->areas()[size_t(c)];
  return sum;
}

// Floor area per category not yet served by the listed systems. It turns negative when they claim
// too much: 100 of floor and 120 served give -20. A category without floor stays 0 whatever is
// served, and without a project all are 0.
TTecAreas TOrmaTechnical::remAreas() const {
  TTecAreas rem{};
  const TOrmaProject* p = TechnicalProject(this);
  if (!p) return rem;
  const TTecAreas served = areas();
  for (int c = 0; c < TecAreaCount; ++c) {
    const double floor = p->catFloorArea(c + 1);
    if (floor > 0) rem[size_t(c)] = floor - served[size_t(c)];
  }
  return rem;
}

TOrmaStatus TOrmaTechnical::status() {
  // A part that is not in use is never put through the readiness check.
  if (!FIsValid) return staNOT;
  return Ready() ? staOk : staKO;
}

bool TOrmaTechnical::IsReadyForCalculus(QString& err) {
  err.clear();
  // A part that is not in use must not block the calculation, so it passes unchecked.
  if (!FIsValid) return true;
  // Checked on what FillLCA computes: the components only where the details count (isDetails), so that a
  // part of another kind stored with the flag is checked on its systems.
  if (isDetails()) {
    if (FTecList.empty()) return false;
    // Stops at the first component that fails. Each child clears err before checking, so the text
    // left is that child's own.
    for (const auto& t : FTecList)
      if (!t->IsReadyForCalculus(err)) return false;
    return true;
  }
  if (FSysList.empty()) return AppendCalcErrorMessage(false, QStringLiteral("SysNb"), err);
  for (const auto& s : FSysList)
    if (!s->IsReadyForCalculus(err)) return false;
  // Photovoltaic and solar thermal parts may claim more than the floor area; the check below is
  // for the other types.
  if (FTecType == itPV || FTecType == itSTC) return true;
  // Only areas served in excess are an error. Floor left unserved, a positive rest, passes.
  for (double r : remAreas())
    if (r < 0) {
      err.clear();
      return AppendCalcErrorMessage(false, QStringLiteral("TecArea"), err);
    }
  return true;
}

void TOrmaTechnical::SaveToProjectFile(QTextStream& file, const QString& indent) {
  const QString in = indent + QLatin1String(ProjectFileIndentStep);
  file << indent << "BEGIN " << OrmaTechnicalBlock << ProjectFileLineEndText;
  // The part's own keys have to precede the nested blocks: the reader applies them at the first
  // block it meets and ignores later ones. The type in particular must be known before a system
  // can be created.
  key(file, "isValid", ProjectBoolText(FIsValid), in);
  key(file, "isDetails", ProjectBoolText(FIsDetails), in);
  key(file, "tecType", QString::number(FTecType), in);
  for (const auto& t : FTecList) t->SaveToProjectFile(file, in);
  for (const auto& s : FSysList) s->SaveToProjectFile(file, in);
  file << indent << "END" << ProjectFileLineEndText;
}

// Reads line by line, since nested blocks are handed to the children, which consume their lines
// from the same reader. Children are added to the lists as they stand; nothing is emptied first.
void TOrmaTechnical::ReadFromProjectFile(TProjectFileReader& file) {
  const int openedAt = file.lineNo();
  TProjectKeyList keys;
  bool applied = false;
  const auto apply = [&] {
    // Called at the first nested block, at END and after an unclosed block; only the first call
    // has an effect.
    if (applied) return;
    applied = true;
    FIsValid = TrimBlanks(keys.raw(QStringLiteral("isValid"))) == QLatin1String("1");
    FIsDetails = TrimBlanks(keys.raw(QStringLiteral("isDetails"))) == QLatin1String("1");
    bool ok = false;
    const int t = TrimBlanks(keys.raw(QStringLiteral("tecType"))).toInt(&ok);
    // A type that is missing or no integer becomes itProd. An integer that is no known type is
    // kept as it is, and the system blocks of such a part are skipped.
    FTecType = ok ? t : itProd;
  };
  bool closed = false;
  while (!file.atEnd() && !closed) {
    const QString line = file.readLine();
    QString nested;
    if (IsProjectBlockEnd(line)) {
      apply();
      closed = true;
    } else if (IsProjectBlockBegin(line, &nested)) {
      apply();
      // Remembered because the reader will stand behind the block by the time a warning about it
      // is given.
      const int blockAt = file.lineNo();
      // Seven letters tell the kinds apart: ORMASYSPROD and ORMASYSPV both give ORMASYS. The rest
      // of the word is not compared with the part's type.
      const QString word = TrimBlanks(nested).left(7);
      if (word.compare(QLatin1String("OrmaTec"), Qt::CaseInsensitive) == 0) {
        AddTec(QString())->ReadFromProjectFile(file);
      } else if (word.compare(QLatin1String("OrmaSys"), Qt::CaseInsensitive) == 0 && knownType()) {
        // The result is used without a null test, so knownType() has to accept only types that
        // AddSys can create.
        TOrmaSys* s = AddSys(FTecType);
        // AddSys appended the system last, which makes it the one to remove on failure. Systems
        // read after it then take their starting areas without counting it.
        try {
          s->ReadFromProjectFile(file);
        } catch (const EConvertError& e) {
          // The rest of the block was consumed before the keys were applied: drop this system only.
          FSysList.pop_back();
          file.warnAt(blockAt, ProjectText(QStringLiteral("ProjectFileSystemSkipped"),
                                           QStringLiteral("le système n'est pas lu : %1"))
                                   .replace(QLatin1String("%1"), QString::fromUtf8(e.what())));
        }
      } else {
        // Passing over the whole block keeps its inner lines and its END from being taken for the
        // part's own.
        SkipProjectBlock(file, TrimBlanks(nested));
      }
    } else if (!applied) {
      // Lines are collected only until the keys are applied; a key placed after a nested block has
      // no effect.
      keys.addLine(line, file.lineNo());
    }
  }
  if (!closed) {
    // The text ran out before END. This is reported, and the keys are still applied in case no
    // nested block had triggered it, so what was read is kept.
    file.unclosedBlock(QString::fromLatin1(OrmaTechnicalBlock), openedAt);
    apply();
  }
  // AddTec and AddSys marked the part as modified while loading; without this reset a project just
  // opened would look changed.
  ResetModified(false);
}
