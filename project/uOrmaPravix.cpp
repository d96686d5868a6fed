/*
 * Turns an XML project export into the project's own windows, construction elements, energy uses
 * and construction records. LoadFromPravixBytes parses the text first, then sets the project
 * values, hands each exported element to a new window or item, and finishes with the calculation
 * options and the energies. An item also builds a record for its construction, which waits in
 * FImportedRecords beside the item's index instead of going straight into the project library.
 * AddImportedRecords later moves the waiting records into that library and redirects items whose
 * record ends up under another identifier. It must therefore run after loading, while the indices
 * still point to the same items.
 */
#include "uOrmaPravix.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <array>
#include <cmath>
#include <limits>

#include "uHelpersFiles.h"
#include "uHelpersGuid.h"
#include "uHelpersXml.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uOrmaEnergy.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaWindow.h"
#include "uProjectServices.h"

namespace {

const QString kSectionsPath = QStringLiteral("sections");
const QString kSectionTag = QStringLiteral("section");
const QString kFirstMaterialPath = QStringLiteral("materials/material");
const QString kMaterialsTag = QStringLiteral("materials");

// The "typ" value that sends an element to TOrmaWindow; with any other value it becomes a
// TOrmaItem.
constexpr int kWindowType = 3;
constexpr int kCategoryCount = 13;
constexpr double kSlantedRoofAbove = 10;  // degrees
constexpr double kDefaultFrameShare = 0.3;
// Building lifespan taken when the export gives none, and also when it gives zero or a negative
// number.
constexpr int kDefaultLifespan = 60;

// Frame data sets of windows and the frame material each stands for.
struct FrameDataSet {
  const char* guid;
  TTypeMenuiserie frame;
};
constexpr std::array<FrameDataSet, 4> kFrameDataSets{{
    {"{E65D5066-3C25-440A-A67B-44AACF067AD5}", typMen_wood},
    {"{84E9C627-DD03-4A9F-AB74-C19202145195}", typMen_PVC},
    {"{9F6858EE-648D-43AA-A72E-46D8A0B25E11}", typMen_ALU},
    {"{5D3F1239-2A50-4539-8DEF-341218D0F70A}", typMen_Wood_met},
}};

// Glazing data sets after which the window's own glazing values count (no LCA glazing data set).
constexpr std::array<const char*, 7> kOwnGlazingDataSets{
    "{57D7840D-4507-4171-BBF1-E2D1C93EC486}", "{5A12FCDC-491E-4DB4-894D-9E87258BD9A8}",
    "{D2974040-983B-41B1-9BD6-C4D196DDFFD4}", "{F9C5864D-7143-472A-A4CB-7ED4DC0B447F}",
    "{8370F8D9-757B-4076-A35F-EA39CFF6064E}", "{7D185B01-5484-4A8B-A8F5-73CB990EE890}",
    "{43101D99-1D7B-4082-B62D-BF509227B57E}"};

// A finite number read from the attribute, else the default.
double readNumber(pugi::xml_node elem, const char* attribute, double defaultValue) {
  const double v = XMLReadAttrFloat(elem, QString::fromLatin1(attribute), defaultValue);
  return std::isfinite(v) ? v : defaultValue;
}

// The attribute's text when it is a plain decimal number (it then goes into a construction string as
// written), else the default.
QString plainNumber(pugi::xml_node elem, const char* attribute, const QString& defaultValue) {
  // Accepts "12" and "0.18"; "-1", "1e-3", ".5" and "0,18" give the default. The text is pasted
  // into a string that uses ';', ':', '@' and '$' as separators, so nothing but digits and one
  // point may get through.
  static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
  const QString text = XMLReadAttrString(elem, QString::fromLatin1(attribute), QString()).trimmed();
  return number.match(text).hasMatch() ? text : defaultValue;
}

// The section of "sections" whose "id" is the value.
pugi::xml_node sectionOf(pugi::xml_node elem, const QString& id) {
  return XMLFindChildByAttr(XMLFindPath(elem, kSectionsPath), kSectionTag, QStringLiteral("id"), id);
}

// Returns the text exactly as exported, braces and letter case included, because the glazing table
// is compared with it character by character.
QString firstMaterialGuid(pugi::xml_node section) {
  return XMLReadPathString(section, kFirstMaterialPath, QStringLiteral("guid"), QString());
}

// The export names the floor areas' elements "0" to "12", which is no XML name: the XML reader refuses
// them. Such tags become "_0" to "_12" before reading ('<' and digits are the same bytes in every encoding
// the reader takes but UTF-16).
QByteArray withReadableTagNames(QByteArray bytes) {
  // The size is read again on each pass because insertions lengthen the array. An inserted '_' is
  // never itself a '<', so no tag is changed twice.
  for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != '<') continue;
    // Steps over the slash of a closing tag, so that "<0>" and "</0>" become "<_0>" and "</_0>"
    // and still match.
    const qsizetype at = bytes[i + 1] == '/' ? i + 2 : i + 1;
    if (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') bytes.insert(at, '_');
  }
  return bytes;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Construction records

QString PravixConstructionString(pugi::xml_node elem, TProjectMaterialRegistry* registry) {
  // One section with areaPercent "1" and one material of thickness "0.18" and structure 1 gives
  // "002[DA=1:0$0.18@ID(OSN);]", where ID is the layer identifier. Further materials follow inside
  // the brackets, and further sections follow as new bracket pairs.
  QString s = QStringLiteral("002");
  for (pugi::xml_node section : XMLFindPath(elem, kSectionsPath).children("section")) {
    s += QStringLiteral("[DA=") + plainNumber(section, "areaPercent", QStringLiteral("0")) + u':';
    for (pugi::xml_node m : XMLGetChild(section, kMaterialsTag, false, false).children("material")) {
      // The layer keeps its data set; a layer without one refers to the common material.
      const QString guid = XMLReadAttrString(m, QStringLiteral("guid"), QString()).trimmed();
      // Kept as text so that the exported digits reach the string unchanged; the conversion to a
      // number serves the registry lookup only.
      const QString thickness = plainNumber(m, "thickness", QStringLiteral("0.1"));
      QString layerId = QString::fromLatin1(PravixDefaultLayerId);
      if (IsValidGUIDString(guid, true)) {
        // The registry may know a layer for this data set at this thickness. Without a registry or
        // an answer, the data set's own GUID stands in as the layer identifier, without braces and
        // in upper case.
        layerId = registry ? registry->LayerIdForDataSet(guid, thickness.toDouble()) : QString();
        if (layerId.isEmpty()) layerId = StripGUIDBraces(guid).toUpper();
      }
      s += QStringLiteral("0$") + thickness + u'@' + layerId;
      // Values other than 1 and 2 leave the layer without a structure mark.
      const int structure = XMLReadAttrInt(m, QStringLiteral("structure"), 0);
      if (structure == 1) s += QStringLiteral("(OSN)");
      if (structure == 2) s += QStringLiteral("(OSP)");
      s += u';';
    }
    s += u']';
  }
  return s;
}

QString PravixConstructionRecordText(const QString& recordId, const QString& name,
                                     const QString& construction) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("material");
  root.append_attribute("id").set_value(recordId.toUtf8().constData());
  root.append_attribute("type").set_value("construction");
  pugi::xml_node info = root.append_child("information");
  // All four usages are set whatever the element is, since its "typ" is not passed to this
  // function.
  for (const char* usage : {"floor", "roof", "wall", "door"}) info.append_attribute(usage).set_value("1");
  info.append_child("names").append_child("name").text().set(name.toUtf8().constData());
  pugi::xml_node cons = root.append_child("construction");
  cons.append_attribute("consRef").set_value("Custom");
  cons.append_attribute("DesignUsage").set_value("consDesignForWall");
  // The materials database reads the construction string from this attribute (not from the text).
  cons.append_attribute("Construction").set_value(construction.toUtf8().constData());
  // The record text is a single line, a prefix followed by the XML, so the line breaks of the
  // written document are taken out.
  QString text = QString::fromUtf8(XMLDocumentToBytes(doc));
  text.remove(u'\r');
  text.remove(u'\n');
  return QStringLiteral("V2;construction;") + text;
}

// ---------------------------------------------------------------------------------------------------------
// Elements

void TOrmaWindow::LoadFromPravixXML(pugi::xml_node elem) {
  if (!elem) return;
  FIsWinDBProduct = false;
  FName = XMLReadAttrString(elem, QStringLiteral("name"), QString());
  // The area of one window, since the count is held separately in FNbObjects; TOrmaItem multiplies
  // the two instead.
  FArea = readNumber(elem, "factor", 0);
  const double nb = readNumber(elem, "nb", 0);
  // The range is checked before the cast because converting a double that does not fit an int is
  // undefined. Negative or too large counts become 0, and 2.7 becomes 2.
  FNbObjects = nb >= 0 && nb <= double(std::numeric_limits<int>::max()) ? int(nb) : 0;
  FWinFrameCheck = FWinGlazingCheck = FRatioFrameCheck = true;

  // In a window the section with id "0" describes the frame and the one with id "1" the glazing.
  const pugi::xml_node frame = sectionOf(elem, QStringLiteral("0"));
  FRatioFrame = readNumber(frame, "areaPercent", kDefaultFrameShare);
  const pugi::xml_node frameMaterial = XMLFindPath(frame, kFirstMaterialPath);
  // The first frame material decides for the whole window whether it counts as renovated.
  FRenovated = XMLReadAttrInt(frameMaterial, QStringLiteral("renovated"), 0) == 1;
  const QString frameGuid = XMLReadAttrString(frameMaterial, QStringLiteral("guid"), QString());
  // A data set that is not in the table leaves the frame material the window already had.
  for (const FrameDataSet& f : kFrameDataSets)
    if (frameGuid == QLatin1String(f.guid)) FMenuiserie = f.frame;

  const QString glazingGuid = firstMaterialGuid(sectionOf(elem, QStringLiteral("1")));
  for (const char* g : kOwnGlazingDataSets)
    if (glazingGuid == QLatin1String(g)) FLCAGlazing.clear();
}

std::unique_ptr<TBasicMaterialDB> TOrmaItem::LoadFromPravixXML(pugi::xml_node elem) {
  if (!elem) return nullptr;
  FName = XMLReadAttrString(elem, QStringLiteral("name"), QString());
  // An item has no count of its own, so its area is the total: factor 12.5 and nb 4 give 50. If
  // either is missing the area is 0, and IsReadyForCalculus then refuses the element in an LCA
  // project.
  Farea = readNumber(elem, "factor", 0) * readNumber(elem, "nb", 0);
  // A slope of exactly 10 degrees still counts as flat.
  FRoofType = readNumber(elem, "slope", 0) > kSlantedRoofAbove ? roofSlanted : roofFlat;
  FParentZone = -1;
  FPresentInReport = true;
  // Set directly and not through SetInfos, which derives name, envelope type and lifespans from
  // the record; that record may not be in a library before AddImportedRecords has run.
  FConsOrVariationId = StripGUIDBraces(XMLReadAttrString(elem, QStringLiteral("id"), QString()));

  const int typ = XMLReadAttrInt(elem, QStringLiteral("typ"), 0);
  // Internal and door elements share the envelope types of ordinary ones and differ by the flags
  // set below: 5 is a wall with FIsInternal, 6 a floor with FIsInternal, and 4 a wall with
  // FIsDoor.
  switch (typ) {
    case 1:
      FOwnerEnvType = evtp_roof;
      break;
    case 2:
    case 6:
      FOwnerEnvType = evtp_floor;
      break;
    case 3:
    case 7:
      FOwnerEnvType = evpt_none;
      break;
    default:
      FOwnerEnvType = evtp_wall;
      break;
  }
  FIsInternal = typ == 5 || typ == 6;
  FIsDoor = typ == 4;

  // The element's construction becomes a read-only record for the project library; an identifier that is
  // no GUID cannot name a record, and a record that does not load adds nothing.
  TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
  // The element's fields are already filled here, so a null result means only that there is no
  // record to import; the element itself stays in the project.
  if (!registry || !IsValidGUIDString(FConsOrVariationId, true)) return nullptr;
  // One construction that fails to load must not stop the import of the remaining elements.
  try {
    std::unique_ptr<TBasicMaterialDB> record = TBasicMaterialDB::createFromString(
        PravixConstructionRecordText(FConsOrVariationId, FName, PravixConstructionString(elem, registry)),
        false);
    if (!record) return nullptr;
    record->readonly = true;
    // Drops the reference "Custom" that PravixConstructionRecordText wrote into the record.
    if (auto* cons = dynamic_cast<TConstructionMaterialDB*>(record.get()))
      if (cons->construction()) cons->construction()->consref.clear();
    return record;
  } catch (const std::exception&) {
    return nullptr;
  }
}

void TOrmaEnergy::LoadFromPravixXML(pugi::xml_node energies) {
  const std::array<std::pair<const char*, TLCAEnergy*>, 6> uses{{{"heating", &FInput.heating},
                                                                 {"dhw", &FInput.dhw},
                                                                 {"cooling", &FInput.cooling},
                                                                 {"ventilation", &FInput.ventilation},
                                                                 {"lighting", &FInput.lighting},
                                                                 {"equipment", &FInput.equipment}}};
  // Each use is reset before it is looked up, so one that the export lacks ends up empty and keeps
  // nothing from an earlier state.
  for (const auto& [name, use] : uses) {
    *use = TLCAEnergy();
    const pugi::xml_node u = XMLGetChild(energies, QString::fromLatin1(name), false, false);
    if (!u) continue;
    use->consumption = readNumber(u, "consumption", 0);
    const int unity = XMLReadAttrInt(u, QStringLiteral("unity"), 0);
    // The number is checked against the enumeration's range before the cast; anything outside it
    // is taken as enMJ_y.
    use->unity = unity >= enMJ_y && unity <= enKwh_ym2 ? TLCAEnergyUnity(unity) : enMJ_y;
    // Every child element is read as an energy vector whatever its tag; text and comments between
    // them are skipped.
    for (pugi::xml_node v : u.children()) {
      if (v.type() != pugi::node_element) continue;
      TLCAEnergyVector vector;
      const QString guid = XMLReadAttrString(v, QStringLiteral("guid"), QString()).trimmed();
      // Without a valid GUID the vector is still added, with its efficiency and cover but the
      // default identifier.
      if (IsValidGUIDString(guid, true))
        vector.input.guid = QUuid::fromString(u'{' + StripGUIDBraces(guid) + u'}');
      vector.input.efficiency = readNumber(v, "efficiency", 0);
      vector.input.cover = readNumber(v, "cover", 0);
      use->vectors.append(vector);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Project

namespace {

// The pointer refers into the record and is valid only as long as the record lives. It is null for
// a record that is no construction.
const QString* constructionOf(const TBasicMaterialDB* record) {
  const auto* cons = dynamic_cast<const TConstructionMaterialDB*>(record);
  return cons && cons->construction() ? &cons->construction()->Construction : nullptr;
}

// Two records without a construction string do not count as the same. Case is ignored, so layer
// GUIDs written in different case still match.
bool sameConstruction(const TBasicMaterialDB* a, const TBasicMaterialDB* b) {
  const QString* ca = constructionOf(a);
  const QString* cb = constructionOf(b);
  return ca && cb && ca->compare(*cb, Qt::CaseInsensitive) == 0;
}

// The identifier the imported record is found under: its own when no library holds that identifier (it is
// added) or holds it with the same construction; else a project-library construction of the same name and
// string, else a new one (added). Empty when the project library refuses the record.
QString importedRecordId(TProjectMaterialRegistry& registry, std::unique_ptr<TBasicMaterialDB>& record) {
  // Copied first, because the record may no longer be at hand once AddProjectRecord has been given
  // it.
  const QString id = record->id;
  TMaterialList* list = registry.MaterialList();
  int listIdx = -1;
  const TBasicMaterialDB* held = list ? list->FindMaterialDB(id, listIdx, false) : nullptr;
  // A missing list also ends here, as held is then null; the code below can therefore use list
  // without a check.
  if (!held) return registry.AddProjectRecord(record) ? id : QString();
  if (sameConstruction(held, record.get())) return id;
  const QString name = record->GetDisplayName(QStringLiteral("*"), QStringLiteral("*"));
  // Finds the record that an earlier import stored under a new identifier, so that importing the
  // same export again reuses it and does not add another copy.
  if (const TMaterialsDB* own = list->GetProjMaterialsDB(false))
    for (int m = 0; m < own->Count(); ++m) {
      const TBasicMaterialDB* earlier = own->GetMaterials(m);
      if (sameConstruction(earlier, record.get()) &&
          earlier->GetDisplayName(QStringLiteral("*"), QStringLiteral("*")) == name)
        return earlier->id;
    }
  record->id = NewGUIDString();
  const QString newId = record->id;
  return registry.AddProjectRecord(record) ? newId : QString();
}

}  // namespace

void TOrmaProject::AddImportedRecords() {
  // The waiting records are taken out before anything else, so a second call finds none. They are
  // dropped as well when there is no registry.
  std::vector<TImportedRecord> records = std::move(FImportedRecords);
  FImportedRecords.clear();
  TProjectMaterialRegistry* registry = ProjectServices()->MaterialRegistry();
  if (!registry) return;
  for (TImportedRecord& imported : records) {
    // Kept before the call below, which may give the record a new identifier.
    const QString exported = imported.record->id;
    const QString id = importedRecordId(*registry, imported.record);
    // Nothing needs redirecting when the library refused the record or took it under its exported
    // identifier, or when the item index no longer exists.
    if (id.isEmpty() || id == exported || imported.item >= ItemsCount()) continue;
    if (imported.item >= 0) {
      // Only the item the record was built from is redirected, because another item may carry the
      // same exported identifier with a different construction.
      Items(imported.item)->RedirectConstruction(id);
      continue;
    }
    // A record held for the whole project: every element naming it follows.
    for (int i = 0; i < ItemsCount(); ++i)
      if (TOrmaItem* item = Items(i); item->ConsOrVariationId().compare(exported, Qt::CaseInsensitive) == 0)
        item->RedirectConstruction(id);
  }
  // The elements' lifespans as reading the project back gives them, now that their records are there.
  for (int i = 0; i < ItemsCount(); ++i) Items(i)->FitLifespansToConstruction();
}

void TOrmaProject::AddImportedRecord(std::unique_ptr<TBasicMaterialDB> record) {
  // The index -1 marks a record that belongs to no single item; AddImportedRecords then goes by
  // identifier.
  if (record) FImportedRecords.push_back({-1, std::move(record)});
}

bool TOrmaProject::LoadFromPravix(const QString& aFileName) {
  // A file that does not exist gives false, whereas one that exists but cannot be opened or parsed
  // throws EFileError.
  if (!QFileInfo(aFileName).isFile()) return false;
  QFile file(aFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(ProjectText(QStringLiteral("PravixNotReadable"),
                                 QStringLiteral("Le fichier exporté ne peut pas être lu :")) +
                     u' ' + aFileName + QStringLiteral(": ") + file.errorString());
  LoadFromPravixBytes(file.readAll(), aFileName);
  return true;
}

void TOrmaProject::LoadFromPravixBytes(const QByteArray& bytes, const QString& fileName) {
  pugi::xml_document doc;
  QString error;
  // Parsing comes before the first assignment to the project, so an unreadable export throws and
  // leaves the project as it was.
  if (!XMLLoadDocument(doc, withReadableTagNames(bytes), &error) || !doc.document_element())
    throw EFileError(ProjectText(QStringLiteral("PravixNotReadable"),
                                 QStringLiteral("Le fichier exporté ne peut pas être lu :")) +
                     u' ' + fileName + QStringLiteral(": ") +
                     (error.isEmpty() ? QStringLiteral("no XML element") : error));
  const pugi::xml_node root = doc.document_element();

  FMode = modECO;
  FContent = contBuilding;
  FLCACalcNorm = cnFreeCh;
  FProjectType = XMLReadAttrInt(root, QStringLiteral("renovation"), 0) == 1 ? prjRenov : prjNew;
  const int lifespan = XMLReadAttrInt(root, QStringLiteral("lifespan"), kDefaultLifespan);
  FBLS = lifespan > 0 ? lifespan : kDefaultLifespan;
  ExcavHeight = readNumber(root, "excHeight", 0);
  const int excArea = XMLReadAttrInt(root, QStringLiteral("excArea"), 0);
  // The export gives only an area, so the excavation becomes a square of that size: 400 gives 20
  // by 20. Zero or a negative area gives 0 for both sides.
  ExcavLength = ExcavWidth = excArea > 0 ? std::sqrt(static_cast<long double>(excArea)) : 0;

  // Without this element the floor areas stay untouched; with it, a category that is not listed is
  // set to 0.
  if (const pugi::xml_node areas = XMLGetChild(root, QStringLiteral("CatFloorArea"), false, false))
    for (int c = 0; c < kCategoryCount; ++c) {
      const double area = readNumber(XMLGetChild(areas, u'_' + QString::number(c), false, false), "area", 0);
      setCatFloorArea(c, area);
    }

  for (pugi::xml_node e : XMLGetChild(root, QStringLiteral("elements"), false, false).children()) {
    if (e.type() != pugi::node_element) continue;
    // For an item, AddItem runs before ItemsCount is read, so ItemsCount() - 1 is the index of the
    // item just added and ties the record to it.
    if (XMLReadAttrInt(e, QStringLiteral("typ"), 0) == kWindowType)
      AddWindow(false)->LoadFromPravixXML(e);
    else if (std::unique_ptr<TBasicMaterialDB> record = AddItem(false)->LoadFromPravixXML(e))
      FImportedRecords.push_back({ItemsCount() - 1, std::move(record)});
  }

  TLCACalcOptions& o = FLCACalcOpts;
  // The exported number lies one below the version's: -1 selects version 0, and a missing
  // attribute, read as 0, selects version 1. The highest value accepted is LCACalcVersionCount -
  // 2; anything outside the range gives verMECO2013.
  const int replType = XMLReadAttrInt(root, QStringLiteral("nbReplType"), 0);
  SetLCACalcVersion(replType >= -1 && replType < LCACalcVersionCount - 1 ? TLCACalcVersion(replType + 1)
                                                                         : verMECO2013);
  o.dataVersion = datKBOB2022v7;
  o.threshold = limMinergieEco;
  o.useQuickCalc = false;
  // Relies on FBLS, which must already hold the lifespan read above.
  o.year = FBLS;
  o.useAllZones = true;
  o.useLoss = XMLReadAttrInt(root, QStringLiteral("useLoss"), 0) != 0;
  const int transport = XMLReadAttrInt(root, QStringLiteral("useTransport"), 0);
  o.useTransport = transport >= LCATransportNone && transport <= LCATransportUser
                       ? TLCATransportType(transport)
                       : LCATransportNone;
  o.useFixedLifespans = false;
  o.coffrage = cofNone;

  FEnergy->LoadFromPravixXML(XMLGetChild(root, QStringLiteral("Energies"), false, false));
  // Comes last so that it covers the changes made by the loading steps above.
  ResetModified(false);
}
