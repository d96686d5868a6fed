#pragma once

// What the files of the IFC import share and keep to themselves: the library records of the kinds of
// material, the library index, the ground and storeys an element's situation is read from, and the helpers
// more than one stage of the plan uses. Declared for the import's own files only.

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QTextStream>
#include <QVarLengthArray>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "uConstruction.h"
#include "uConstructionCalc.h"
#include "uConstructionMaterial.h"
#include "uConstructionString.h"
#include "uDicoText.h"
#include "uHelpers.h"
#include "uHelpersGuid.h"
#include "uMatDBLayers.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uOrmaGroup.h"
#include "uOrmaItem.h"
#include "uOrmaPravix.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"

#include "uIfcImport.h"
#include "uIfcImportStages.h"

namespace uIfcImportInternal {

// ---------------------------------------------------------------------------------------------------------
// Library materials of the shipped generic library (MCT/VitrelGeneric.cel) proposed by kind: the identifiers
// of their records (each record holds one layer of any thickness, or one layer per fixed thickness). Where
// the library holds a kind in two densities (lightweight and aerated concrete) the denser one is proposed:
// its higher λ keeps the U-value on the safe side until the user chooses.
constexpr char kBrickSolid[] = "7FD5064D-81FC-5373-8403-7382088C7D3F";
constexpr char kBrickHollow[] = "C9EC22FF-8A13-5EBE-BA05-EA64A43F2C0F";
constexpr char kBrickInsulating[] = "AC128DB2-5605-5AAA-AEC7-FFD3089C2A46";
constexpr char kSandLime[] = "BDA867BD-7C2F-5D9F-BE03-02CF67DCD0DF";
constexpr char kSandLime1900[] = "D10C6D63-6E87-5B87-9C20-6579E11DEB4C";
constexpr char kConcreteReinforced[] = "A5FC5EC5-68A4-5228-B42D-C79AD5753DC3";
constexpr char kConcreteNormal[] = "2D3862CD-573B-5429-BBE8-40F601E37EF8";
constexpr char kConcreteLight[] = "6DBC3636-14A0-59B0-B742-E1420761D0B1";
constexpr char kConcreteLight1000[] = "7116B145-54F7-5DCA-91F4-534967C33844";
constexpr char kConcretePrecast[] = "05AE71AD-6F4C-5498-A3B5-695D16AE8865";
constexpr char kConcreteLean[] = "B92F01C9-8D10-5EE1-BB09-5A05908D6718";
constexpr char kAeratedConcrete400[] = "CE44B319-3F6B-5BF4-B489-8FB16EC6E606";
constexpr char kEarthBlock[] = "AFC52B9E-DF12-53B2-B259-08A0289B4C7B";
constexpr char kRammedEarth[] = "3CD15D29-2E8A-5A42-A9E9-49D51D6164EC";
constexpr char kPerliteBoard[] = "2BBEC2A8-0391-51CA-A82F-C2AED61A8A28";
constexpr char kFlax[] = "0A067404-A61F-5359-9D35-CDA9A7370C53";
constexpr char kWoodWoolBoard[] = "B9AC6231-1459-507F-91F6-FF3159BB75B4";
constexpr char kSolidWoodPanel[] = "44BCE071-A3F6-5205-AC0F-E748E890F433";
constexpr char kLarch[] = "E5C68CB1-5B0E-5D7F-89F3-91A78BC25848";
constexpr char kGypsumFibreBoard[] = "EF6D93A5-2562-55B9-9233-4814C4E5F203";
constexpr char kAnhydriteScreed[] = "C774BC25-CEA5-53E7-B1CB-243B7EAED3A7";
constexpr char kLimeRender[] = "B9ED59CC-0BCE-59AF-BC41-87870E06F3F2";
constexpr char kCementRender[] = "A11B99C3-5EFA-5FF3-AC10-4501AE0BF73E";
constexpr char kInsulatingRender[] = "04411AFD-6268-59CC-A1D0-62C285987518";
constexpr char kClayPlaster[] = "406599A3-7DB8-5F43-857F-FC93A513FBEF";
constexpr char kPeFleece[] = "11D96A12-289D-534F-8CB5-F681592E3BBB";
constexpr char kSand[] = "6F8122C3-1465-5A6A-B983-085C3EB05B5F";
constexpr char kTopsoil[] = "7AF35607-DDC0-5B3C-A1BC-567F69104267";
constexpr char kAeratedConcrete[] = "DD0911A7-CCD0-54F3-B0D1-2895A75EB9E1";
constexpr char kConcreteBlock[] = "4EE3FFFA-FAA7-54A9-A7F0-70BEB15BD9BD";
constexpr char kLightConcreteBlock[] = "C7E295E4-EDFC-5955-9FCE-3AA725A73548";
constexpr char kRockWool[] = "1E1D909E-5E22-5389-8D28-F5EA288D6A36";
constexpr char kGlassWool[] = "AB0E1D10-7EE2-5BA1-A769-E2EA8C1CD3BD";
constexpr char kWoodFibre[] = "A3B43D91-7972-5E78-B936-1C07E6FC6F66";
constexpr char kCork[] = "16736A8B-C718-5DAE-8163-7F4B8299A1F6";
constexpr char kFoamGlass[] = "BE50FCF2-DC89-5A53-8A74-DA175D3B41F7";
constexpr char kCellulose[] = "173CC9AA-72D4-5604-BC30-DAD8B8767B0A";
constexpr char kEps[] = "9289FD60-D189-5E90-9B49-9DD75B853102";
constexpr char kXps[] = "A18592A8-42A9-5E11-B76A-87B519468338";
constexpr char kPurPir[] = "CCD47E3B-7C9A-5414-8B02-AEE54B574F46";
constexpr char kGypsumBoard[] = "BFF97CF3-0456-5302-B297-73E470A929B5";
constexpr char kSoftwood[] = "CFB43BB0-C23B-50E6-9854-5A2F2B99CD08";
constexpr char kHardwood[] = "3D62369E-ACAF-55E1-A903-B390FD7056D5";
constexpr char kGlulam[] = "06612536-3435-555C-ABFF-500179A2E7EF";
constexpr char kClt[] = "77FD04D9-D80C-51F9-9586-DEE17B73C303";
constexpr char kPlywood[] = "B65ACB72-EEFB-5F04-A770-8182CCDA700D";
constexpr char kOsb[] = "5261E995-E83F-5387-A070-8886F95F6C2D";
constexpr char kParticleBoard[] = "01198391-F439-5D0A-8F11-CC4B1E8C22C3";
constexpr char kMdf[] = "F80BC8B5-7027-50FD-8C8F-B5947D310B22";
constexpr char kCeramicTile[] = "FEFA03D6-55B8-54A9-BAEF-36E2F351C269";
constexpr char kClayRoofTile[] = "E1BC2A5C-6839-592B-B14B-6700203EDF1E";
constexpr char kConcreteRoofTile[] = "C7ACDC1A-B9B4-55B7-AD2B-945EF505A454";
constexpr char kLinoleum[] = "F45B7952-9F29-5BA3-A88D-1EC4A47445AE";
constexpr char kSteel[] = "37696920-625E-5C23-9B2D-4F20CC560CC8";
constexpr char kStainlessSteel[] = "B29486BF-DEE3-563F-A208-D9276FFEAA5C";
constexpr char kAluminium[] = "E6276588-2A09-5046-960E-10ADD3636238";
constexpr char kCopper[] = "73548FB6-CAE0-5D70-8F8E-DAA11EA4F5E6";
constexpr char kTitaniumZinc[] = "61DA64D7-A778-51DA-ADF2-EF945580CB80";
constexpr char kFloatGlass[] = "84E31493-90CC-5309-94E0-F452E9E24DE9";
constexpr char kCementScreed[] = "34AE0D5E-9A0B-547D-B313-B8B3C8081AC2";
constexpr char kGypsumPlaster[] = "0B6FA11D-4407-5D42-ADC8-C2792DFAF1B1";
constexpr char kLimeCementRender[] = "47FCF177-27CE-5D73-B500-991857E805B1";
constexpr char kBitumenMembrane[] = "7AB0616D-6D30-5891-8B23-4FF5EE92B95A";
constexpr char kEpdm[] = "3FC3C076-6290-5A20-85DA-9B6F4742A7B7";
constexpr char kFpoMembrane[] = "05D9EAF7-2A52-5CDD-82BD-59A0E2431AA4";
constexpr char kVapourBarrier[] = "0D1D065B-378A-5C98-92D0-506827E5EBAD";
constexpr char kLimestone[] = "D7507B00-8B1D-5160-AB57-112712B68898";
constexpr char kSandstone[] = "9AD7E757-F63A-544B-9F66-0C0AEF8C21AB";
constexpr char kGranite[] = "83EDFCEB-50F9-5ECC-BE9E-9343593009E2";
constexpr char kGravel[] = "C0C6D136-EE9D-5A38-BD9E-BA3E90646874";
// The unventilated vertical air layers of 20 and 50 mm: the air layer of nearest thickness is taken.
constexpr char kAirVertical20[] = "FEB53A66-AE85-5D0F-ACE7-41676F28AC30";
constexpr char kAirVertical50[] = "E0699DA8-36A5-510F-99FE-03EA4F489BF0";

QString records(std::initializer_list<const char*> ids);

// The program's languages: a library record has a name in each.
constexpr qsizetype kLanguages = 4;

bool isAscii(QStringView text);

QString normalised(const QString& text);

// A word of the kind table (see TMaterialKindRow): its letters, and whether a '*' stands before or after
// them.
struct TKindWord {
  QStringView core;
  bool head = false;  // matches the end of a word
  bool tail = false;  // matches the start of a word
};

// Whether visit returns true for one of the pieces of text between separators (empty pieces skipped), read
// in place.
template <class Visit>
bool anyPiece(QStringView text, char16_t separator, Visit&& visit) {
  for (qsizetype from = 0; from < text.size();) {
    qsizetype to = text.indexOf(separator, from);
    if (to < 0) to = text.size();
    if (to > from && visit(text.mid(from, to - from))) return true;
    from = to + 1;
  }
  return false;
}

// Whether the normalised name tells one of the alternatives ('|' between; see TMaterialKindRow).
bool tells(const QString& name, const QString& words);

// The letters a to z that words begin and end with, a bit each.
struct TLetters {
  std::uint32_t first = 0, last = 0;
  // Whether these hold every letter of needed.
  bool hold(const TLetters& needed) const {
    return (needed.first & ~first) == 0 && (needed.last & ~last) == 0;
  }
};

// The letters the words of a name begin and end with.
TLetters lettersOf(const std::vector<QStringView>& tokens);

// An alternative of the kind table: its words, and the letters the words of a name must begin and end with
// for each of them to be one (a word without '*' before it begins with its first letter, a word with '*'
// before only ends with its last), which most names lack.
struct TKindAlternative {
  std::vector<TKindWord> words;
  TLetters needed;
};

// A qualifier of a kind: words anywhere in the name that choose another of the library's rows of the kind
// (reinforced concrete, a hardwood species, a hard insulation, a roof's tile).
struct TKindQualifier {
  std::vector<TKindAlternative> alternatives;
  QStringList records;
  // A hard insulation the name names by no material: the library's hard foam (EPS), XPS where it lies
  // against the ground or above a roof's waterproofing (see preferRecordsOfPosition).
  bool hardInsulation = false;
};

// The kind table with its words taken apart once: per row, its alternatives (each a list of words, none
// empty), its records and its qualifiers. The words are read in place in the table's text.
struct TKindRow {
  std::vector<TKindAlternative> alternatives;
  QStringList records;
  std::vector<TKindQualifier> qualifiers;
  // The row of tiles (a roof's are roof tiles, see preferRecordsOfPosition).
  bool tiles = false;
  // The row of studs with the cavity between them (taken as an air layer, see kStudWords).
  bool studs = false;
  // The row of air, told only where no other row is: a name means air only when it tells no material.
  bool air = false;
};

const std::vector<TKindRow>& parsedKindTable();

// Whether the words of a name (normalised, taken apart; letters: those they begin and end with) tell one of
// the row's alternatives, as tells does.
bool tellsRow(const std::vector<QStringView>& tokens, const TLetters& letters, const TKindRow& row);

// The row of the kind table a name tells (null: none). A name is read by its head, the part that names the
// material: exporters write a category before what is particular ("Masonry - Brick", "Concrete, Sand/Cement
// Screed", "Wood - Sheathing - plywood") and a colour or finish after the material ("Enlucido - Blanco",
// "Bloque de Mampostería - Acabado"). The name is cut into parts at its commas, semicolons, colons and dashes
// between blanks; of the rows the name tells, the one whose words stand in the latest part that tells one
// decides (the words of a row of several words count in the latest part that holds one of them: "Concrete,
// Lightweight" is lightweight concrete), rows telling the same part in the table's order (the more particular
// first: a screed, a block, a roof tile before the concrete or clay it is made of). Air only where no other
// row is told.
const TKindRow* kindRowOf(const QString& name);

// What the whole name tells: the row (kindRowOf) and the words of it the name holds, the row's qualifier the
// name holds (anywhere in it) and its words, the records they choose, and the density (kg/m³) the name
// states: a number of 200 to 2800 standing alone ("Leichtbeton 1000", "Kalksandstein 1900"), or a density
// class of aerated concrete (PP2 .. PP6: 0.1 t/m³ per step above 0.2). Null row: the name tells no kind.
struct TKindMatch {
  const TKindRow* row = nullptr;
  QString told;  // the words of the row's alternative the name holds
  const TKindQualifier* qualifier = nullptr;
  QString qualifierWords;  // the words of the qualifier's alternative the name holds
  QStringList records;     // the qualifier's records, else the row's
  double density = 0;      // 0: none stated
};
TKindMatch kindMatchOf(const QString& name);

// Whether a name tells a profiled sheet (a trapezoidal or corrugated sheet, a steel deck: "Trapezblech",
// "bac acier", "lamiera grecata", "Metal Deck"), whose stated thickness is the depth of its profile.
bool namesProfiledSheet(const QString& name);
// The thickness of a sheet a text states in millimetres (0.4 to 2 mm: "0.75 mm", "1,25mm"), in m.
std::optional<double> statedSheetThickness(const QString& text);

// What a library material is, read from its record: the record's group (concrete, masonry, natural stone,
// timber and wood products, insulation, air), and for a metal whether one of the record's names in the
// library's languages tells steel.
enum class TLibraryKind { Other, Concrete, Masonry, Stone, Timber, Steel, Insulation, Air };
TLibraryKind libraryKindOf(const TMaterial* m);
// The kinds a bearing layer is made of: concrete (lightweight concrete among it, whatever its density),
// masonry, natural stone, timber and steel.
bool bearingKind(TLibraryKind kind);

// The identifier in upper case. One of ASCII characters without lower-case letter, as the library's GUIDs
// are, is already so: it is kept without reading the case of each of its characters.
QString upperCaseId(const QString& id);

QString bareId(const QString& id);

// The material of the list whose layer thickness is nearest (a material of any thickness is at 0).
const TMaterial* nearest(const std::vector<const TMaterial*>& materials, double thickness);

// Visits the names of a library record in all its languages, normalised (empty ones skipped): read from its
// names themselves, or from the text of its names where a code holds the colon or a name the broken bar that
// separate them there.
template <class Visit>
void eachRecordName(const TBasicMaterialDB& record, Visit&& visit) {
  constexpr QChar kNamesSeparator(0x00A6);
  const TArrayOfOMatDB& names = record.information()->Names;
  const bool plain = std::none_of(names.begin(), names.end(), [&](const auto& item) {
    const auto& n = static_cast<const TOMatdb_name&>(*item);
    return n.lang.contains(u':') || n.country.contains(u':') || n.text.contains(kNamesSeparator);
  });
  if (plain) {
    for (const auto& item : names) {
      const QString n = normalised(static_cast<const TOMatdb_name&>(*item).text);
      if (!n.isEmpty()) visit(n);
    }
    return;
  }
  for (const QString& entry : record.NamesText().split(kNamesSeparator)) {
    const qsizetype colon = entry.indexOf(u':');
    const QString n = normalised(colon >= 0 ? entry.mid(colon + 1) : entry);
    if (!n.isEmpty()) visit(n);
  }
}

// What earlier projects and model imports left in the project library (their placeholders among them) is
// never proposed: the same model gives the same proposals whatever was opened before.
bool leftByEarlierFiles(const TMaterialList& registry, const TMaterial& m);

// The identifier as the registry looks a record up (blanks around and braces ignored), in upper case.
QString lookupKey(const QString& id);

// leftByEarlierFiles for many records: a record is left only where a project or building-model library
// holds its identifier, and the identifiers of those libraries are gathered once (in upper case: ASCII
// identifiers are the same ignoring case where their upper cases are). A record one of them holds is asked
// of the registry, which knows whether an earlier library holds it first; so is every record while an
// identifier of those libraries, or the record's, holds more than ASCII. Where those libraries hold nothing,
// no record was left.
class TLeftRecords {
 public:
  explicit TLeftRecords(const TMaterialList& registry) : FRegistry(registry) {
    for (int i = 0; i < registry.MaterialsDBCount(); ++i) {
      const TMaterialsDB* db = registry.MaterialsDBFromIndex(i);
      if (!db || (db->Origin() != matorgProjects && db->Origin() != matorgGbXml)) continue;
      for (int m = 0; m < db->Count(); ++m) {
        const QString& id = db->GetMaterials(m)->id;
        if (!isAscii(id)) FAskAll = true;
        FHeld.insert(upperCaseId(id));
      }
    }
  }
  bool left(const TMaterial& m) const {
    if (!m.ParentMaterial()) return false;
    const QString& id = m.ParentMaterial()->id;
    if (FHeld.isEmpty() || (!FAskAll && isAscii(id) && !FHeld.contains(lookupKey(id)))) return false;
    return leftByEarlierFiles(FRegistry, m);
  }

 private:
  const TMaterialList& FRegistry;
  QSet<QString> FHeld;
  bool FAskAll = false;
};

// The registry's layered materials (one per layer and country) by library record, and the records by their
// names in every language (the first record in registry order for a name), made once per state of the
// registry's libraries (libraryIndexOf) and shared by the imports and threads that ask it.
class TLibraryIndex {
 public:
  explicit TLibraryIndex(const TMaterialList* registry) {
    if (!registry) return;
    const TLeftRecords leftRecords(*registry);
    FByRecord.reserve(registry->mctCount());
    // The layers of a record follow one another: whether its file is an earlier one is asked once.
    const TSimpleMaterialDB* lastRecord = nullptr;
    bool lastLeft = false;
    QString rec;
    for (int i = 0; i < registry->mctCount(); ++i) {
      const TMaterial* m = registry->GetMct(i);
      if (!m || !m->ParentMaterial()) continue;
      if (m->ParentMaterial() != lastRecord) {
        lastRecord = m->ParentMaterial();
        lastLeft = leftRecords.left(*m);
        if (lastLeft) continue;
        rec = bareId(lastRecord->id);
        if (!FByRecord.contains(rec)) FNamedRecords.emplace_back(rec, lastRecord);
      }
      if (!lastLeft) FByRecord[rec].push_back(m);
    }
  }
  std::vector<const TMaterial*> ofRecord(const QString& recordId) const {
    return FByRecord.value(bareId(recordId));
  }
  // The layer of nearest thickness of a record one of whose names is the name (normalised).
  const TMaterial* named(const QString& name, double thickness) const {
    const QString rec = recordByName().value(name);
    return rec.isEmpty() ? nullptr : nearest(ofRecord(rec), thickness);
  }
  // The layer of nearest thickness of the records of the kind the name tells (the first record's where
  // they tie).
  const TMaterial* kindOf(const QString& name, double thickness) const {
    return nearest(ofKind(name).materials, thickness);
  }
  // The library records of the kind the name tells; empty when it tells none.
  QStringList recordsOfKind(const QString& name) const { return ofKind(name).records; }
  // What the name tells (see TKindMatch), the records chosen by the density it states among them.
  const TKindMatch& matchOf(const QString& name) const { return ofKind(name).match; }
  // Whether the name tells a layer of studs (with the cavity between them).
  bool namesStuds(const QString& name) const {
    const TKindRow* row = ofKind(name).row;
    return row && row->studs;
  }
  // Another layer of the same record nearer the thickness (a fixed-thickness product), else the material.
  const TMaterial* nearestOfSameRecord(const TMaterial* m, double thickness) const {
    if (!m || m->FixedThickness() <= 0 || !m->ParentMaterial()) return m;
    const TMaterial* n = nearest(ofRecord(m->ParentMaterial()->id), thickness);
    return n ? n : m;
  }

 private:
  // The records of the kind a name tells and their layered materials, in the records' order.
  struct TKind {
    const TKindRow* row = nullptr;
    QStringList records;
    std::vector<const TMaterial*> materials;
    TKindMatch match;
  };

  // The kind of the name, worked out on its first look-up: the stages ask the same names again and again.
  // A kind once worked out stays where it is (a node of its own), so that its reference holds while other
  // threads add theirs.
  const TKind& ofKind(const QString& name) const {
    const std::lock_guard lock(FKindsMutex);
    auto it = FKinds.find(name);
    if (it != FKinds.end()) return it->second;
    TKind kind;
    kind.match = kindMatchOf(name);
    kind.row = kind.match.row;
    kind.records = kind.match.records;
    if (kind.match.density > 0 && kind.records.size() > 1) {
      // The record of the density the name states, the nearest of the kind's.
      QString best;
      double bestGap = std::numeric_limits<double>::max();
      for (const QString& rec : std::as_const(kind.records)) {
        const std::vector<const TMaterial*> of = ofRecord(rec);
        if (of.empty()) continue;
        const double gap = std::fabs(double(of.front()->Density()) - kind.match.density);
        if (gap < bestGap) {
          bestGap = gap;
          best = rec;
        }
      }
      if (!best.isEmpty()) kind.records = QStringList{best};
      kind.match.records = kind.records;
    }
    for (const QString& rec : std::as_const(kind.records)) {
      const std::vector<const TMaterial*> of = ofRecord(rec);
      kind.materials.insert(kind.materials.end(), of.begin(), of.end());
    }
    return FKinds.emplace(name, std::move(kind)).first->second;
  }

  // The records by their names, made on the first look-up by name (only the proposals look names up): the
  // library's names are normalised once per index.
  const QHash<QString, QString>& recordByName() const {
    std::call_once(FRecordByNameMade, [this] {
      FRecordByName.reserve(qsizetype(FNamedRecords.size()) * kLanguages);
      for (const auto& named : FNamedRecords)
        eachRecordName(*named.second, [&](const QString& n) {
          if (!FRecordByName.contains(n)) FRecordByName.insert(n, named.first);
        });
    });
    return FRecordByName;
  }

  QHash<QString, std::vector<const TMaterial*>> FByRecord;
  // The records in registry order, each under its identifier as FByRecord holds it.
  std::vector<std::pair<QString, const TSimpleMaterialDB*>> FNamedRecords;
  mutable std::once_flag FRecordByNameMade;
  mutable QHash<QString, QString> FRecordByName;
  mutable std::mutex FKindsMutex;
  mutable std::unordered_map<QString, TKind> FKinds;
};

// The index of the registry in its present state, made once per state: the registry's generation (drawn
// once in the process, see TMaterialList::generation), its number of layered materials and each library's
// number of records tell the state, as records and layers come and go only through steps that change one
// of them. The index of the last state asked is kept; whoever still holds an earlier one keeps it alive.
std::shared_ptr<const TLibraryIndex> libraryIndexOf(const TMaterialList* registry);

// The material the names of the elements made of a material tell, where they all tell the same (a roof's
// rafters, purlins and ridge beams: timber), as a name the kind table reads; empty where one tells none or
// they differ. For the materials whose own name says nothing of one (a drafting fill, "Default").
QString IfcMaterialOfElementNames(const QStringList& names);

bool isSpaceOfLetters(const QString& s);

QString kindName(const TIfcElement& e);

bool isOpening(const TIfcElement& e);

// The element is part of a roof (directly or through the aggregate it belongs to).
bool inRoof(const TIfcModel& model, const TIfcElement& e);

// Where the ground is: the lowest storey that holds spaces (the lowest at or above the terrain when the
// model has none) stands on it, and the storeys below it are below the ground, as is a storey whose top is
// at or below the terrain (the model's level ±0.00).
struct TGround {
  int storey = -1;       // index into TIfcModel::storeys, -1 when the model has no storey
  double elevation = 0;  // m, the ground storey's level
  std::vector<bool> below;
};

TGround groundOf(const TIfcModel& model);

// The storeys with rooms: holding spaces (walls, when the model has no spaces), with a roof above them where
// the model has roofs (a roof level or a roof terrace has none).
std::vector<bool> storeysWithRooms(const TIfcModel& model);

// The heated storeys: the storeys with rooms that hold a heated space (the spaces' heating as the plan holds
// it, see IfcPlanSpaces), below the ground as well as above; a storey that holds no space, above the ground.
std::vector<bool> heatedStoreys(const TIfcModel& model, const TGround& ground,
                                const std::vector<TIfcSpaceChoice>& spaces);

// ---- heated volume (uIfcHeatedVolume.cpp)
// A wall's side is also probed these steps along the wall (m): a room ends where walls meet.
inline constexpr double kIfcSideStepsAlong[] = {-0.5, 0.5, -1.0, 1.0};
// What lies beyond one face of an element.
enum class TIfcBeyond {
  Unknown,  // within the outline of a storey without rooms: the element is judged by its storey
  Heated,   // a heated room, or what a storey with heated rooms encloses but no room fills (a stair)
  Unheated,
  Ground,   // below the terrain with no room
  Outside,  // the outside air: no room on a storey that has rooms, or above all walls
};

// The heated volume of the building: the bodies of the model's rooms (their footprints over the heights
// they span), heated or not as the plan's spaces have it (IfcSpaceHeatingOf, or the user's choice), looked up
// through a grid of their boxes so that a probe costs what lies near it. A storey with rooms is judged by
// them; a storey without (its walls' outline standing in for them) is open outside that outline, and within
// it judged as a whole (by the storey rules of the situations).
class TIfcHeatedVolume {
 public:
  TIfcHeatedVolume(const TIfcModel& model, const TGround& ground, const std::vector<TIfcSpaceChoice>& spaces);
  // Which rooms count at a probe, by the heights of their bodies (m): those whose base lies from baseLow to
  // baseHigh and whose top lies at topLow or higher; with byStorey, also those of the storey the probe lies
  // on whose base lies at baseHigh or lower (a room under a pitched roof's ridge, drawn up to its ceiling).
  struct TReach {
    double baseLow = std::numeric_limits<double>::lowest(), baseHigh = 0, topLow = 0;
    bool byStorey = false;
  };
  // What lies at the point: a room of the reach whose footprint holds it; with steps, the point is also moved
  // along the level direction along by kIfcSideStepsAlong (a room ends where walls meet). withinOutline:
  // whether the point lies within the outline of storey outlineStorey, where known (told only where the
  // point lies on that storey).
  TIfcBeyond at(const TVec3& p, const TReach& reach, const TVec2& along, bool steps,
                std::optional<bool> withinOutline, int outlineStorey) const;
  // Whether the storey is judged by its rooms (it holds rooms with a body).
  bool byRooms(int storey) const {
    return storey >= 0 && storey < int(FByRooms.size()) && FByRooms[std::size_t(storey)];
  }
  // The storey a height lies in: the highest whose level lies at or below it, -1 below all.
  int storeyAt(double z) const;
  const TGround& ground() const { return FGround; }
  // Whether the space (index into TIfcModel::spaces) is heated (its choice in the plan's spaces).
  bool spaceHeated(std::size_t space) const { return space < FSpaceHeated.size() && FSpaceHeated[space]; }
  bool heatedStorey(int storey) const {
    return storey >= 0 && storey < int(FHeated.size()) && FHeated[std::size_t(storey)];
  }

 private:
  // The room of the reach holding the point at height z: 1 heated, 0 unheated, -1 none.
  int roomAt(double x, double y, double z, const TReach& reach) const;
  const TIfcModel& FModel;
  TGround FGround;
  std::vector<bool> FByRooms, FWalled, FHeated;
  // Per storey: a roof lies over it (see FAnyRoof); the model has roofs.
  std::vector<bool> FRoofOver;
  std::vector<double> FWallTop;  // per storey: the highest top of its walls (m)
  // The storeys by level (m), then by index: storeyAt searches them.
  std::vector<std::pair<double, int>> FStoreyLevels;
  bool FAnyRoof = false;
  double FTerrain = 0;  // the level of the lowest storey not below the ground (m)
  // The highest storey with rooms; kNoRooms where none has.
  static constexpr int kNoRooms = std::numeric_limits<int>::max();
  int FTopRooms = kNoRooms;
  std::vector<bool> FSpaceHeated;  // space index -> heated
  // The grid of the rooms' boxes: cell (ix, iy) -> the rooms whose box covers it; rooms covering more cells
  // than a room may (a site drawn as one space) are looked at by every probe.
  double FCell = 1;
  std::unordered_map<std::uint64_t, std::vector<int>> FGrid;
  std::vector<int> FWide;
  std::vector<std::array<double, 4>> FBoxes;  // space index -> x0, y0, x1, y1
};

// ---- sides (uIfcPlanSideProbe.cpp)
// What lies beyond each of an element's two large faces at one place (side 0 the way of
// TIfcElement::probeAcross: a slab's or roof's top, side 1 its underside), probed a short step beyond each
// face; Unknown where the storey there tells nothing.
struct TIfcElementSides {
  std::array<TIfcBeyond, 2> side{TIfcBeyond::Unknown, TIfcBeyond::Unknown};
  bool known() const { return side[0] != TIfcBeyond::Unknown && side[1] != TIfcBeyond::Unknown; }
};
// The sides of a wall or curtain wall at its centre (one), of a slab or roof at each of its probe points
// (TIfcElement::probePoints); none where the element was not probed (no body read) or is of another kind.
std::vector<TIfcElementSides> IfcSidesOf(const TIfcHeatedVolume& volume, const TIfcElement& e);

// A floor finish: a covering of a floor or ceiling, or a slab thinner than a floor that bears, which lies on
// a floor (or hangs under one) and is no second floor of its own.
bool isFinish(const TIfcModel& model, const TIfcElement& e);

// A layer by its material's name, else its own name, else as an air layer.
QString layerName(const TIfcModel& model, const TIfcLayer& l);

// The worst origin of two: geometry before width x height before quantity, none before all.
TIfcFigureOrigin weaker(TIfcFigureOrigin a, TIfcFigureOrigin b);

void proposeMaterials(TIfcImportPlan& plan, const TMaterialList* registry, const QString& choicesFile,
                      const TLibraryIndex& library);

// The project of its own where the elements the project would make of groups compute their U-values, each
// in the situation group of its situation: an element's U-value is its own and its situation's, so the
// U-values a stage computes share one, made on the first.
class TUValueProject {
 public:
  TOrmaProject& project() {
    if (!FProject) FProject = std::make_unique<TOrmaProject>();
    return *FProject;
  }
  std::vector<std::pair<TIfcSituation, TOrmaGroup*>>& situations() { return FSituations; }

 private:
  std::unique_ptr<TOrmaProject> FProject;
  std::vector<std::pair<TIfcSituation, TOrmaGroup*>> FSituations;  // groups of FProject
};

std::optional<double> groupUValue(const TIfcModel& model, const TIfcImportPlan& plan,
                                  const TIfcElementGroup& group, const TMaterialList* registry,
                                  const TLibraryIndex& library, TUValueProject& uProject);

// A material proposed by kind whose kind the library holds in several records (two densities of
// lightweight or aerated concrete): where the model states the U-value of constructions of it, the record
// that brings their computed U-values nearest the stated ones is proposed instead.
void preferRecordsFittingStatedU(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry,
                                 const TLibraryIndex& library);

// Where its position in a construction decides what a material proposed by kind is (see
// uIfcPlanProposals.cpp): a hard insulation against the ground or above a roof's waterproofing is XPS, a
// roof's tiles roof tiles.
void preferRecordsOfPosition(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry,
                             const TLibraryIndex& library);

// Why a material is proposed by kind: the words of its name that tell the kind, the qualifier, the density.
QString kindWhy(const TKindMatch& match);

void planBearingLayers(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry,
                       const TLibraryIndex& library);

// The interior elements of the member groups the project counts (IfcMemberGroupLeftOut), each of a
// construction record of one layer of its library material (bearing, but for plates) over the area that
// gives its volume; the others said in the remarks.
void addMemberItems(TOrmaProject& project, const TIfcImportPlan& plan, const TMaterialList* registry,
                    const TLibraryIndex& library, QStringList& remarks);

}  // namespace uIfcImportInternal
