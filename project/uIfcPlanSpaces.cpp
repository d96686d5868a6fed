// project/uIfcPlanSpaces.cpp — whether each space of the model is heated, and the storeys' shares of the
// energy reference area counted again from the spaces' heating.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

using namespace uIfcImportInternal;

namespace {

// Names of unheated uses, each a run of whole words (accents and case aside; an apostrophe parts words), in
// French, German, English, Italian and Spanish: garages and carports, and what says unheated outright, which
// tell an unheated space whatever else the name says.
constexpr const char* kFirmUnheatedNames[] = {
    // garages, carports
    "garage", "garages", "tiefgarage", "einstellhalle", "autoeinstellhalle", "autounterstand", "carport",
    "carports", "autorimessa", "box auto", "posto auto", "garaje", "cochera", "aparcamiento",
    // unheated
    "non chauffe", "non chauffee", "non chauffes", "non chauffees", "unbeheizt", "unbeheizte", "unbeheizter",
    "nicht beheizt", "unheated", "non riscaldato", "non riscaldata", "no calefactado", "no calefactada",
    "sin calefaccion"};

// Names of the places that are most often unheated: cellars and stores, attics and roof spaces, winter
// gardens, shelters; unheated unless the name also names a room people live or work in ("Attic room",
// "chambre sous combles", "camera in soffitta").
constexpr const char* kUnheatedNames[] = {
    // cellars, stores
    "cave", "caves", "cellier", "keller", "kellerraum", "kellerabteil", "naturkeller", "weinkeller", "cellar",
    "cantina", "cantine", "bodega", "trastero",
    // attics, roof spaces
    "combles", "comble", "grenier", "galetas", "dachboden", "dachraum", "spitzboden", "estrich", "attic",
    "roof space", "roof void", "soffitta", "sottotetto", "desvan",
    // winter gardens, shelters
    "jardin d hiver", "wintergarten", "winter garden", "giardino d inverno", "jardin de invierno",
    "schutzraum"};

// Words of the rooms people live or work in, which make a place of kUnheatedNames a heated room.
constexpr const char* kLivingRoomNames[] = {
    "room",       "bedroom", "living",     "office",     "study",   "studio", "kitchen",   "bathroom",
    "chambre",    "sejour",  "salon",      "bureau",     "cuisine", "bain",   "zimmer",    "schlafzimmer",
    "wohnzimmer", "buero",   "kuche",      "bad",        "stanza",  "camera", "soggiorno", "ufficio",
    "cucina",     "bagno",   "habitacion", "dormitorio", "estudio", "cocina", "bano"};

// A clear height this little under IfcMinClearHeight is that height: models write lengths to the millimetre.
constexpr double kClearSlack = 0.001;

// The words of a text: runs of letters and digits, their accents dropped, case folded.
QStringList wordsOf(const QString& text) {
  QStringList words;
  QString word;
  for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
    if (c.isMark()) continue;
    if (c.isLetterOrNumber()) {
      word += c.toCaseFolded();
      continue;
    }
    if (!word.isEmpty()) words << word;
    word.clear();
  }
  if (!word.isEmpty()) words << word;
  return words;
}

// The first of the names the words hold as a run of whole words; empty for none.
template <std::size_t N>
QString nameAmong(const QStringList& words, const char* const (&names)[N]) {
  for (const char* name : names) {
    const QStringList runs = QString::fromLatin1(name).split(u' ');
    for (qsizetype i = 0; i + runs.size() <= words.size(); ++i)
      if (std::equal(runs.begin(), runs.end(), words.begin() + i)) return QString::fromLatin1(name);
  }
  return {};
}

// The name of an unheated use the text holds as whole words; empty for none.
QString unheatedName(const QString& text) {
  const QStringList words = wordsOf(text);
  if (const QString firm = nameAmong(words, kFirmUnheatedNames); !firm.isEmpty()) return firm;
  const QString place = nameAmong(words, kUnheatedNames);
  return place.isEmpty() || !nameAmong(words, kLivingRoomNames).isEmpty() ? QString() : place;
}

QString spaceLabel(const TIfcSpace& sp) {
  const QString name = sp.name.trimmed(), longName = sp.longName.trimmed();
  if (longName.isEmpty() || longName == name)
    return name.isEmpty() ? QStringLiteral("#%1").arg(sp.entity) : name;
  if (name.isEmpty()) return longName;
  return name + QStringLiteral(" ") + longName;
}

}  // namespace

TIfcSpaceHeating IfcSpaceHeatingOf(const TIfcSpace& space) {
  TIfcSpaceHeating h;
  if (space.winterTemperature) {
    h.reason = TIfcSpaceReason::Temperature;
    h.heated = *space.winterTemperature >= IfcHeatedFrom;
    h.why = QString::number(*space.winterTemperature, 'f', 1) + QStringLiteral(" °C");
    return h;
  }
  for (const QString* text :
       {&space.name, &space.longName, &space.objectType, &space.reference, &space.category})
    if (const QString name = unheatedName(*text); !name.isEmpty()) {
      h.reason = TIfcSpaceReason::Name;
      h.heated = false;
      h.why = text->trimmed();
      return h;
    }
  const std::optional<double> top = space.clearTopZ ? space.clearTopZ : space.topZ;
  if (space.baseZ && top && *top - *space.baseZ < IfcMinClearHeight - kClearSlack) {
    h.reason = TIfcSpaceReason::ClearHeight;
    h.heated = false;
    h.why = QString::number(*top - *space.baseZ, 'f', 2) + QStringLiteral(" m");
    return h;
  }
  return h;
}

QString IfcSpaceHeatingText(const TIfcSpaceHeating& h) {
  QString why;
  switch (h.reason) {
    case TIfcSpaceReason::Temperature:
      why = translated("IfcSpaceByTemperature", "température de conception %1").arg(h.why);
      break;
    case TIfcSpaceReason::Name:
      why = translated("IfcSpaceByName", "nommé « %1 »").arg(h.why);
      break;
    case TIfcSpaceReason::ClearHeight:
      why = translated("IfcSpaceByClearHeight", "hauteur libre %1, moins de 1,0 m").arg(h.why);
      break;
    case TIfcSpaceReason::Default:
      why = translated("IfcSpaceByDefault", "rien ne dit le contraire");
      break;
    case TIfcSpaceReason::Chosen:
      why = translated("IfcSpaceChosen", "choisi dans la revue");
      break;
  }
  return translated("IfcRemark", "%1 : %2")
      .arg(h.heated ? translated("IfcSpaceHeated", "chauffé") : translated("IfcSpaceUnheated", "non chauffé"),
           why);
}

namespace uIfcImportInternal {

std::vector<TIfcSpaceChoice> IfcPlanSpaces(const TIfcModel& model) {
  std::vector<TIfcSpaceChoice> out;
  out.reserve(model.spaces.size());
  for (const TIfcSpace& sp : model.spaces) {
    TIfcSpaceChoice c;
    c.entity = sp.entity;
    c.name = spaceLabel(sp);
    c.storey = sp.storey >= 0 && sp.storey < int(model.storeys.size()) ? sp.storey : -1;
    c.heating = c.found = IfcSpaceHeatingOf(sp);
    const bool outline = c.storey >= 0 && model.storeys[size_t(c.storey)].outline != TIfcOutlineSource::None;
    c.area = outline ? sp.withinOutline.value_or(0) : sp.netFloorArea.known() ? sp.netFloorArea.value : 0;
    out.push_back(c);
  }
  return out;
}

}  // namespace uIfcImportInternal

void IfcRecountEnergyReference(TIfcImportPlan& plan) {
  std::vector<bool> spaced(plan.eraStoreys.size(), false), anyHeated(plan.eraStoreys.size(), false);
  for (TIfcEraStorey& row : plan.eraStoreys) {
    row.unheatedArea = 0;
    row.leftOut.clear();
  }
  for (const TIfcSpaceChoice& sp : plan.spaces) {
    if (sp.storey < 0 || sp.storey >= int(plan.eraStoreys.size())) continue;
    TIfcEraStorey& row = plan.eraStoreys[size_t(sp.storey)];
    spaced[size_t(sp.storey)] = true;
    if (sp.heating.heated) {
      anyHeated[size_t(sp.storey)] = true;
      continue;
    }
    row.unheatedArea += sp.area;
    row.leftOut << translated("IfcSpaceLeftOut", "« %1 » %2").arg(sp.name, IfcSpaceHeatingText(sp.heating));
  }
  bool storeysTell = false;
  double era = 0;
  for (size_t st = 0; st < plan.eraStoreys.size(); ++st) {
    TIfcEraStorey& row = plan.eraStoreys[st];
    row.heated = row.withRooms && (spaced[st] ? bool(anyHeated[st]) : !row.belowGround);
    storeysTell = storeysTell || row.outline != TIfcOutlineSource::None || row.spacesArea > 0;
    era += row.area();
  }
  if (storeysTell) plan.energyReferenceArea = era;
}
