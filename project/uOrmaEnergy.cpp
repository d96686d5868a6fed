/*
 * Keeps the operating energy of a project as six uses and carries them between memory, the project
 * file and the LCA calculation. The table kFileOrder drives saving, reading, status and messages,
 * so the six uses go through the same code in the same order, and a row there is what links a file
 * key to its member. A use is turned into one line of text by EnergyToText and back by
 * TextToEnergy, which must agree on the order of the fields. useStatus judges a single use, and
 * both the status of the block and its error text are built on that judgement.
 */
#include "uOrmaEnergy.h"

#include <QTextStream>

#include <array>

#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uLCASystems.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uProjectServices.h"

namespace {

// One row of the table below. The member pointer lets a loop reach the use inside any TLCAEnergies
// as FInput.*use.field, without a branch per use.
struct TEnergyUse {
  const char* key;    // key of the project file
  const char* ident;  // dictionary identifier of its name
  TLCAEnergy TLCAEnergies::*field;
  bool
      needsVector;  // a use without consumption but with a vector is incomplete (heating, hot water, cooling)
};

// In the order of the file and of the messages.
const std::array<TEnergyUse, 6> kFileOrder = {{
    {"heating", "energyHeating", &TLCAEnergies::heating, true},
    {"dhw", "energyDHW", &TLCAEnergies::dhw, true},
    {"cooling", "energyCooling", &TLCAEnergies::cooling, true},
    {"lighting", "energyLighting", &TLCAEnergies::lighting, false},
    {"ventilation", "energyVentilation", &TLCAEnergies::ventilation, false},
    {"equipment", "energyEquipment", &TLCAEnergies::equipment, false},
}};

// Upper bound for the unit number read from a file; TextToEnergy casts to the enumeration only
// within 0 and this value.
constexpr int kLastUnit = enKwh_ym2;

// A vector with efficiency 0 makes the use staKO whatever else it holds. Otherwise the consumption
// and the presence of vectors decide: for heating, 0 without vector is staNOT, 120 with a vector
// is staOk, and 120 without vector or 0 with one is staKO.
TOrmaStatus useStatus(const TEnergyUse& use, const TLCAEnergy& e) {
  for (const TLCAEnergyVector& v : e.vectors)
    if (v.input.efficiency == 0) return staKO;
  const bool hasVector = !e.vectors.isEmpty();
  if (use.needsVector) {
    if (e.consumption == 0 && !hasVector) return staNOT;
    if (e.consumption > 0 && hasVector) return staOk;
    return staKO;
  }
  // For lighting, ventilation and equipment a vector without consumption is not an error: the use
  // then counts as not entered (staNOT), where heating would be staKO.
  if (e.consumption > 0 && !hasVector) return staKO;
  if (e.consumption == 0) return staNOT;
  return staOk;
}

// A number of the energy text; 0 (and ok false) when it does not read.
double energyNumber(const QString& text, bool& ok) {
  long double v = 0;
  if (text.trimmed().isEmpty()) return 0;
  if (TryStrToFloatDot(text, v) && std::isfinite(v)) return double(v);
  ok = false;
  return 0;
}

}  // namespace

TOrmaEnergy::TOrmaEnergy(TOrmaElem* aParent) : TOrmaElem(aParent) {
  Clear();
}

TOrmaEnergy::~TOrmaEnergy() = default;

void TOrmaEnergy::Clear() {
  FModified = false;
  FName.clear();
}

QString TOrmaEnergy::Getcaption() const {
  return ProjectText(QStringLiteral("OrmaEnergy"), QStringLiteral("Consommation d'énergie"));
}

// The field order is the contract with TextToEnergy: consumption, unit, then one group per vector
// with GUID, cover, efficiency and the renovated flag. The closing ';' of a group is what
// separates it from the next.
QString TOrmaEnergy::EnergyToText(const TLCAEnergy& energy) {
  QString text =
      FloatToStrDot(energy.consumption) + QLatin1Char(';') + QString::number(energy.unity) + QLatin1Char(';');
  for (const TLCAEnergyVector& v : energy.vectors)
    text += GUIDToString(v.input.guid) + QLatin1Char(' ') + FloatToStrDot(v.input.cover) + QLatin1Char(' ') +
            FloatToStrDot(v.input.efficiency) + QLatin1Char(' ') +
            (v.input.renovated ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char(';');
  return text;
}

// Relies on ExtractToken removing what it returns from the front of the text, so the calls must
// stay in the order of the fields. An empty text is valid: it gives consumption 0, enMJ_y, no
// vectors and the answer true.
bool TOrmaEnergy::TextToEnergy(const QString& stored, TLCAEnergy& energy) {
  bool ok = true;
  QString text = stored;
  energy.consumption = energyNumber(ExtractToken(text, QLatin1Char(';'), 1), ok);
  bool unitOk = false;
  const int unit = ExtractToken(text, QLatin1Char(';'), 1).trimmed().toInt(&unitOk);
  // A unit that does not read or lies outside the range falls back to enMJ_y without changing the
  // answer; ok reports the decimal numbers alone.
  energy.unity = unitOk && unit >= 0 && unit <= kLastUnit ? TLCAEnergyUnity(unit) : enMJ_y;
  energy.vectors.clear();
  while (!TrimBlanks(text).isEmpty()) {
    QString part = ExtractToken(text, QLatin1Char(';'), 1);
    TLCAEnergyVector v;
    v.input.guid = StrToGUIDEx(ExtractToken(part, QLatin1Char(' '), 1));
    v.input.cover = energyNumber(ExtractToken(part, QLatin1Char(' '), 1), ok);
    v.input.efficiency = energyNumber(ExtractToken(part, QLatin1Char(' '), 1), ok);
    v.input.renovated = ExtractToken(part, QLatin1Char(' '), 1).trimmed().toInt() != 0;
    energy.vectors.append(v);
  }
  return ok;
}

void TOrmaEnergy::SaveToProjectFile(QTextStream& file, const QString& indent) {
  const QString in = indent + QLatin1String(ProjectFileIndentStep);
  file << indent << "BEGIN " << OrmaEnergyBlock << ProjectFileLineEndText;
  for (const TEnergyUse& use : kFileOrder)
    WriteProjectKey(file, QString::fromLatin1(use.key), EnergyToText(FInput.*use.field), in);
  file << indent << "END" << ProjectFileLineEndText;
}

void TOrmaEnergy::ReadFromProjectFile(TProjectFileReader& file) {
  TProjectKeyList keys;
  ReadProjectBlockKeys(file, keys, QString::fromLatin1(OrmaEnergyBlock));
  // A missing key is read as an empty text, which resets that use instead of leaving the values of
  // an earlier reading; there is then no message.
  for (const TEnergyUse& use : kFileOrder) {
    const TProjectKey* k = keys.find(QString::fromLatin1(use.key));
    const QString text = k ? k->value : QString();
    if (!TextToEnergy(text, FInput.*use.field) && k)
      file.warnAt(k->line,
                  ProjectText(QStringLiteral("ProjectFileBadValue"),
                              QStringLiteral("la valeur \"%2\" de \"%1\" n'est pas un nombre, la valeur "
                                             "par défaut est prise"))
                      .replace(QLatin1String("%1"), k->name)
                      .replace(QLatin1String("%2"), k->value));
  }
  FModified = false;
}

// One staKO decides at once; a staNOT is remembered until the end, because a later use may still
// be staKO. Five uses in order and one not entered therefore give staNOT.
TOrmaStatus TOrmaEnergy::status() {
  QString err;
  IsReadyForCalculus(err);
  bool anyNot = false;
  for (const TEnergyUse& use : kFileOrder) {
    const TOrmaStatus s = useStatus(use, FInput.*use.field);
    if (s == staKO) return staKO;
    if (s == staNOT) anyNot = true;
  }
  return anyNot ? staNOT : staOk;
}

// Goes through the whole table even after a failure, so that err lists the staKO uses together,
// separated by a line break tag. A use that is staNOT does not block the calculation.
bool TOrmaEnergy::IsReadyForCalculus(QString& err) {
  err.clear();
  bool ready = true;
  for (const TEnergyUse& use : kFileOrder) {
    const TLCAEnergy& e = FInput.*use.field;
    if (useStatus(use, e) != staKO) continue;
    ready = false;
    if (!err.isEmpty()) err += QStringLiteral("<br>");
    const QString ident = QString::fromLatin1(use.ident);
    err += QStringLiteral("<b>") + ProjectText(ident, ident) + QStringLiteral("</b>");
    bool efficiencyOk = true;
    for (const TLCAEnergyVector& v : e.vectors)
      if (v.input.efficiency == 0) efficiencyOk = false;
    AppendCalcErrorMessage(e.consumption > 0, QStringLiteral("Consumption"), err);
    AppendCalcErrorMessage(!e.vectors.isEmpty(), QStringLiteral("Vectors"), err);
    AppendCalcErrorMessage(efficiencyOk, QStringLiteral("Efficacité"), err);
  }
  return ready;
}

bool TOrmaEnergy::CalcLCA() {
  const TOrmaProject* project = Project();
  if (!project) return false;
  // An exception from the calculation is turned into the answer false and does not reach the
  // caller.
  try {
    CalcEnergyLCA(FInput, project->bls(), project->LCAGetCalcOptions().year, double(project->sre()));
    return true;
  } catch (...) {
    return false;
  }
}
