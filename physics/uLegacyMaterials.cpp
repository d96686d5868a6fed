/*
 * Turns the text blocks of older project files into library records and adds them to the registry.
 * A plain material takes two steps: ReadOldMaterialRec fills a record without touching the
 * registry, then ImportOldMaterialRec builds a one-layer material from it. A composite goes from
 * its block through ImportOldCompositeMaterial, which looks its layers up in the registry, to
 * ImportOldConstruction, which stores them. The materials a composite names therefore have to be
 * imported before it, because a layer whose material is not found is dropped. Values are fetched
 * by key, so line order in a block matters only when a key is repeated.
 */
#include "uLegacyMaterials.h"

#include <QDate>

#include <array>

#include "uConstructionString.h"
#include "uDicoText.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uMatDBGroups.h"
#include "uMaterialList.h"

namespace {

constexpr long double kSecondsPerHour = 3600;
constexpr int kHeatCapacityDecimals = 3;
// "Code2" values: the marker of 2003, and the range of plain years.
constexpr int kCode2Year2003Marker = 1111111;
constexpr int kCode2Year2003 = 2003;
// Both ends still count as years: 999 and 9999 are used as they stand, while 998 and 10000 fall
// back to the default year.
constexpr int kCode2FirstYear = 999;
constexpr int kCode2LastYear = 9999;
constexpr int kCode2DefaultYear = 1998;
// Day 0 of TDateTime, so that 1 January 1900 is day 2.
const QDate kDayZero(1899, 12, 30);

struct TOldGroupName {
  const char* name;
  TMaterialsDBGroupKind kind;
};

// Several old names share one kind, so a kind cannot be turned back into its old name. The size is
// written out: a row too many does not compile, while a larger size without a new row leaves an
// entry with a null name.
constexpr std::array<TOldGroupName, 19> kOldGroups{{
    {"_air", mdbGrpAir},
    {"_Vapour_B", mdbGrpVapour_Proof},
    {"_Concrete", mdbGrpConcrete},
    {"_Wood", mdbGrpWood_Timberproducts},
    {"_Misc", mdbGrpOthers},
    {"_WaterProof", mdbGrpWater_Proof},
    {"_Min_Ins", mdbGrpInsulation},
    {"_Nat_Ins", mdbGrpInsulation},
    {"_Org_Ins", mdbGrpInsulation},
    {"_Trans_Ins", mdbGrpGlas},
    {"_Masonry", mdbGrpMasonry},
    {"_Composite", mdbGrpOthers},
    {"_MyWalls", mdbGrpOthers},
    {"_Metal", mdbGrpMetal},
    {"_Mortar", mdbGrpMortar},
    {"_Gypsum", mdbGrpCovering},
    {"_Covering", mdbGrpCovering},
    {"_Plastics", mdbGrpPlastics},
    {"_Stone", mdbGrpStone},
}};

// The sixteen colours of old files as red, green, blue.
struct TRgb {
  int r, g, b;
};
// The position in this table is the index stored in old files, so rows must keep their order.
constexpr std::array<TRgb, 16> kOldColors{{{128, 128, 128},
                                           {128, 128, 255},
                                           {128, 255, 128},
                                           {128, 255, 255},
                                           {255, 128, 128},
                                           {255, 128, 255},
                                           {255, 255, 128},
                                           {208, 208, 208},
                                           {192, 192, 192},
                                           {160, 160, 255},
                                           {160, 255, 160},
                                           {160, 255, 255},
                                           {255, 160, 160},
                                           {255, 160, 255},
                                           {255, 255, 160},
                                           {255, 255, 255}}};

// The seven fills of old files as hatches.
constexpr std::array<TMaterialsDBHatch, 7> kOldFills{
    {hatchClear, hatchHorizontal, hatchVertical, hatchFDiagonal, hatchBDiagonal, hatchCross, hatchDiagCross}};

long double number(const QStringList& block, const char* name) {
  return StrToFloatDotDef(OldBlockValue(block, QString::fromLatin1(name)), 0);
}

// An index of a table: 0 when the key is missing; false for a text that is no whole number.
bool indexValue(const QStringList& block, const char* name, int& index) {
  const QString text = OldBlockValue(block, QString::fromLatin1(name));
  index = 0;
  // A missing key counts as index 0, a valid row of both tables, so a block without colour or fill
  // still reads.
  if (text.isEmpty()) return true;
  bool ok = false;
  index = text.toInt(&ok, 10);
  return ok;
}

// Brings an identifier to the form it is stored in: " {ab-1} " becomes "AB-1". Blanks are trimmed
// before the braces go, so blanks just inside the braces stay.
QString cleanId(const QString& id) {
  QString s = id.trimmed().toUpper();
  s.remove(u'{');
  s.remove(u'}');
  return s;
}

}  // namespace

QString OldBlockValue(const QStringList& block, const QString& name) {
  for (const QString& line : block) {
    // The first "=" splits the line, so a value may itself contain one: "Reference=a=b" gives
    // "a=b".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    if (TrimBlanks(line.left(eq)).compare(name, Qt::CaseInsensitive) == 0)
      return TrimBlanks(line.mid(eq + 1));
  }
  return QString();
}

TMaterialsDBGroupKind OldGroupKind(const QString& groupName) {
  const QString name = TrimBlanks(groupName);
  for (const TOldGroupName& g : kOldGroups)
    if (name.compare(QLatin1String(g.name), Qt::CaseInsensitive) == 0) return g.kind;
  return mdbGrpOthers;
}

bool OldColorOfIndex(int index, qint32& color) {
  // The range is checked before the cast to an unsigned index, where a negative number would
  // become a huge one. On false the caller's colour stays as it was.
  if (index < 0 || index >= int(kOldColors.size())) return false;
  const TRgb& c = kOldColors[std::size_t(index)];
  // Red sits in the lowest byte: index 1 (128, 128, 255) gives 0xFF8080.
  color = qint32(c.r | (c.g << 8) | (c.b << 16));
  return true;
}

bool OldBrushOfIndex(int index, qint32& brush) {
  if (index < 0 || index >= int(kOldFills.size())) return false;
  brush = kOldFills[std::size_t(index)];
  return true;
}

TDateTime OldMaterialDate(int code2) {
  int year = code2;
  // The marker has to be tested first: 1111111 is also above 9999 and would otherwise end up as
  // 1998.
  if (code2 == kCode2Year2003Marker)
    year = kCode2Year2003;
  else if (code2 > kCode2LastYear || code2 < kCode2FirstYear)
    year = kCode2DefaultYear;
  // For 1998 this gives 35796, the number of days from day 0 to 1 January 1998.
  return TDateTime(kDayZero.daysTo(QDate(year, 1, 1)));
}

bool ReadOldMaterialRec(const QString& id, const QStringList& block, TOldMaterialRec& rec, QString& error) {
  // Clearing the record first keeps values of an earlier reading out of this one. After a failure
  // it may be partly filled, so a caller must not import it then.
  rec = TOldMaterialRec();
  error.clear();
  const QString given = TrimBlanks(id);
  // A longer identifier is taken over here and checked as a GUID below. A short one must be a
  // whole number: "1200" passes, "12a" ends the reading.
  if (given.size() > kOldMaterialShortIdLength) {
    rec.id = given;
  } else {
    bool ok = false;
    const int number = given.toInt(&ok, 10);
    if (!ok) {
      error = translated("OldMaterialIdNotANumber", "l'identifiant \"%1\" n'est pas un nombre").arg(given);
      return false;
    }
    rec.OldName = given;
    rec.id = NewGUIDString();
    rec.Readonly = number <= kOldMaterialLastProgramId;
  }
  // This catches a long identifier that is no GUID: it moves to OldName and the record gets a new
  // identifier, so the import can still find the material by its old text. A short numeric
  // identifier has already been replaced above.
  if (!IsValidGUIDString(rec.id, true)) {
    rec.OldName = rec.id;
    rec.id = NewGUIDString();
  }
  rec.id = StripGUIDBraces(rec.id);

  int colorIndex = 0, fillIndex = 0;
  // The two tests fail for different reasons, a text that is no number and a number outside the
  // table, but share one message, which quotes the raw text of the block.
  if (!indexValue(block, "BackQBColor", colorIndex) || !OldColorOfIndex(colorIndex, rec.Color)) {
    error =
        translated("OldMaterialColourOutside", "l'indice de couleur \"%1\" est hors de la table des couleurs")
            .arg(OldBlockValue(block, QStringLiteral("BackQBColor")));
    return false;
  }
  if (!indexValue(block, "FillCStyle", fillIndex) || !OldBrushOfIndex(fillIndex, rec.BrushStyle)) {
    error =
        translated("OldMaterialFillOutside", "l'indice de hachure \"%1\" est hors de la table des hachures")
            .arg(OldBlockValue(block, QStringLiteral("FillCStyle")));
    return false;
  }

  rec.NameFr = OldBlockValue(block, QStringLiteral("display-fr"));
  rec.NameEn = OldBlockValue(block, QStringLiteral("display-en"));
  rec.NameDe = OldBlockValue(block, QStringLiteral("display-de"));
  rec.NameIt = OldBlockValue(block, QStringLiteral("display-it"));
  QString first;
  // Picks the first name that is not empty in the order French, English, German, Italian.
  for (const QString* n : {&rec.NameFr, &rec.NameEn, &rec.NameDe, &rec.NameIt})
    if (first.isEmpty()) first = *n;
  // Fills the gaps with that name: a block with only "display-de=Holz" gets "Holz" in all four
  // languages. With no name at all, the four stay empty.
  for (QString* n : {&rec.NameFr, &rec.NameEn, &rec.NameDe, &rec.NameIt})
    if (n->isEmpty()) *n = first;

  rec.GroupKind = OldGroupKind(OldBlockValue(block, QStringLiteral("GroupName")));
  rec.Reference = OldBlockValue(block, QStringLiteral("Reference"));
  rec.Density = number(block, "Density");
  rec.Conductivity = number(block, "Conductivity");
  // Dividing by 3600 turns joules into watt-hours: a Spec_Heat of 1000 becomes 0.2777..., rounded
  // to 0.278.
  rec.Therm_capa = RoundDecimals(number(block, "Spec_Heat") / kSecondsPerHour, kHeatCapacityDecimals);
  rec.Mu_Min = number(block, "Mu_Min");
  rec.Mu_Max = number(block, "Mu_Max");
  rec.Emissivity = number(block, "Emissivity");
  // Brings the value to the nearer end: 1.3 becomes 1 and -0.2 becomes 0. The notice quotes the
  // text of the block, since the record no longer holds the value read.
  if (!IsValidEmissivity(rec.Emissivity)) {
    const long double read = rec.Emissivity;
    rec.Emissivity = read > 1 ? 1 : 0;
    rec.Notice =
        translated("OldMaterialEmissivityOutside", "l'émissivité \"%1\" est hors de 0 à 1, %2 est pris")
            .arg(OldBlockValue(block, QStringLiteral("Emissivity")), FloatToStrDot(rec.Emissivity));
  }
  rec.En_Content = number(block, "En_Content");
  rec.Porosity = number(block, "Porosity");
  rec.Allwd_Moisture = number(block, "Allwd_Moisture");
  rec.FixedThickness = number(block, "Thickness");
  bool yearOk = false;
  const int code2 = OldBlockValue(block, QStringLiteral("Code2")).toInt(&yearOk, 10);
  // A missing or unreadable Code2 is passed as 0, which lies below the first year and so gives
  // 1998.
  rec.date = OldMaterialDate(yearOk ? code2 : 0);
  rec.Origin = matorgProjects;
  rec.LCACode.clear();
  return true;
}

int ImportOldMaterialRec(TMaterialList& registry, const TOldMaterialRec& rec) {
  int listId = -1;
  TSimpleMaterialDB* holder = nullptr;
  // A record with an old name usually carries an identifier made during reading, which no library
  // can hold yet. Searching by the old name, aliases included, is what stops a second import of
  // the same material.
  const TOMatdb_layer* known = rec.OldName.isEmpty()
                                   ? registry.FindLayerFromMatDB(rec.id, listId, holder, false)
                                   : registry.FindLayerFromMatDB(rec.OldName, listId, holder, true);
  if (known) return -1;

  auto mat = std::make_unique<TSimpleMaterialDB>();
  mat->id = rec.id;
  mat->readonly = rec.Readonly;
  mat->addName(QString(), QString(), rec.NameFr);
  const std::array<std::pair<const char*, const QString*>, 3> others{
      {{"de", &rec.NameDe}, {"it", &rec.NameIt}, {"en", &rec.NameEn}}};
  // The French name is stored without a language, and another language is added only when its name
  // differs from it.
  for (const auto& [lang, name] : others)
    if (*name != rec.NameFr) mat->addName(QString::fromLatin1(lang), QString(), *name);
  TOMatdb_information* info = mat->information();
  info->setGroupkind(rec.GroupKind);
  info->setKindUsages(TMaterialsDBKindUsages().set());
  info->color = rec.Color;
  info->BrushStyle = rec.BrushStyle;
  info->addcountry(QString(), rec.date, 0);

  TOMatdb_layer* layer = mat->AddLayer();
  layer->id = rec.id;
  // The old name becomes an alias, which the index also records, so that FindMaterial resolves it
  // when a composite lists its layers by old identifiers.
  layer->aliases = rec.OldName.toUpper();
  layer->displayorder = kOldMaterialLayerOrder;
  // The record holds metres and the library millimetres, so 0.1 is stored as 100. A thickness of 0
  // means that none is fixed and adds no entry.
  if (rec.FixedThickness > 0)
    layer->addGeometry(QString(), rec.FixedThickness * kLibraryMillimetresPerMetre, QString(), QString(),
                       QString());
  layer->addThermal(QString(), rec.Conductivity, 0, rec.Mu_Min, rec.Mu_Max, rec.Therm_capa, 0, 0, 0, 0,
                    rec.Allwd_Moisture);
  if (rec.Density > 0 || rec.Porosity > 0)
    layer->addPhysical(QString(), 0, 0, 0, 0, rec.Density, rec.Porosity, QString(), QString(), QString(),
                       QString());
  if (rec.Emissivity > 0) layer->addOther(QString(), rec.Emissivity, 0, 0, QString(), QString(), 0);
  if (!rec.LCACode.isEmpty() || rec.En_Content > 0) layer->AddLCA(rec.LCACodes, QString());

  // The project library is fetched, and created if need be, only after the search for a known
  // layer, so a material that is already there does not create it.
  TMaterialsDB* db = registry.GetProjMaterialsDB(true);
  if (!db) return -1;
  std::unique_ptr<TBasicMaterialDB> basic = std::move(mat);
  try {
    if (registry.AddMaterialDBInDB(basic, db) < 0) return -1;
  } catch (const EMatDBLoadError&) {
    return -1;
  }
  return registry.IndexOfMaterialsDB(db);
}

int ImportOldCompositeMaterial(TMaterialList& registry, const QString& id, const QStringList& block) {
  const QString ident = id.trimmed().toUpper();
  const QString oldName = OldBlockValue(block, QStringLiteral("FOldName")).toUpper();

  // A definition line such as "fr=Français" gives the code "fr", which then forms the key
  // "display-fr".
  QStringList langs;
  if (const TTranslater* dico = registry.Dico())
    for (const QString& line : dico->Langsdef()) langs.append(line.section(u'=', 0, 0).trimmed());
  if (langs.isEmpty())
    langs = {QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("it")};
  QStringList values;
  QString first;
  for (const QString& lang : langs) {
    values.append(OldBlockValue(block, QStringLiteral("display-") + lang));
    if (first.isEmpty()) first = values.last();
  }
  QStringList names;
  for (qsizetype i = 0; i < langs.size(); ++i)
    names.append(langs[i] + u'=' + (values[i].isEmpty() ? first : values[i]));

  if (OldBlockValue(block, QStringLiteral("isComposite")) != QLatin1String("1")) return -1;

  const QStringList ids = OldBlockValue(block, QStringLiteral("UqNameList")).split(u',');
  const QStringList thicks = OldBlockValue(block, QStringLiteral("Thickness")).split(u',');
  TMatLayers layers;
  // Identifiers and thicknesses are paired by position, and the shorter list decides: three
  // identifiers with two thicknesses give two layers.
  for (qsizetype i = 0; i < std::min(ids.size(), thicks.size()); ++i) {
    TMatLayer layer;
    // The result is null for an unknown identifier. The layer is still passed on, and
    // ImportOldConstruction leaves it out.
    layer.material = registry.FindMaterial(ids[i].trimmed(), QString());
    layer.Thickness = StrToFloatDotDef(thicks[i], 0);
    layer.FileThickness = layer.Thickness;
    layers.push_back(layer);
  }
  return ImportOldConstruction(registry, ident, oldName, true, false, layers, names,
                               OldBlockValue(block, QStringLiteral("Reference")));
}

int ImportOldConstruction(TMaterialList& registry, const QString& id, const QString& oldName, bool toUser,
                          bool readOnly, const TMatLayers& layers, const QStringList& names,
                          const QString& consref) {
  auto cons = std::make_unique<TConstructionMaterialDB>();
  const QString ident = cleanId(id);
  const QString old = oldName.trimmed().toUpper();
  // An identifier that is no GUID cannot be kept as id, so it is stored as a company reference, by
  // which later searches for old names find it.
  if (IsValidGUIDString(ident, true)) {
    cons->id = ident;
  } else {
    cons->id = NewGUIDString();
    cons->information()->addCompanyRef(QLatin1String(kOldNameRefType), ident);
  }
  if (!old.isEmpty() && old != ident) cons->information()->addCompanyRef(QLatin1String(kOldNameRefType), old);
  for (const QString& line : names) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    cons->addName(line.left(eq).trimmed(), QString(), line.mid(eq + 1));
  }
  cons->construction()->consref = consref;
  TMatSection section;
  for (const TMatLayer& layer : layers)
    if (layer.material) section.layers.push_back(layer);
  cons->construction()->Construction = MatSectionsToStr(TMatSections{section});
  cons->readonly = readOnly;

  int listId = -1;
  // Old names are searched too, because an earlier import may hold this identifier only as a
  // reference. On a match the construction built above is simply destroyed and the registry stays
  // unchanged.
  if (registry.FindMaterialDB(ident, listId, true)) return -1;
  std::unique_ptr<TBasicMaterialDB> basic = std::move(cons);
  try {
    return toUser ? registry.AddMaterialDB(basic, matorgUser) : registry.AddMaterialDB(basic, matorgProjects);
  } catch (const EMatDBLoadError&) {
    return -1;
  }
}
