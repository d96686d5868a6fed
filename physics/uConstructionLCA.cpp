// The construction as input of the LCA engine: sections and layers into an element record, lifespans and
// ECCC-Bat codes of the layers.

#include <QHash>
#include <QPair>
#include <QVarLengthArray>
#include <array>
#include <charconv>

#include "uConstruction.h"
#include "uConstructionLCAScope.h"
#include "uConstructionMaterial.h"
#include "uDicoText.h"
#include "uHelpersGuid.h"
#include "uLCAArith.h"
#include "uLCALifespans.h"
#include "uLCAMaterials.h"
#include "uLambdaConstruction.h"
#include "uMatDBLayers.h"
#include "uMatDBMaterials.h"
#include "uMaterialList.h"
#include "uOutermostMemo.h"
#include "uTharmelServices.h"
#include "uTranslater.h"
#include "udmECCCbat.h"
#include "udmLCA.h"

namespace {

constexpr double kLCAInsulationLambda = 0.07;  // W/(m K): below it a material counts as insulation in the LCA
const QString kCrLf = QStringLiteral("\r\n");

// Falls back to lcaLifespanModeOld when no services object exists, so a construction can be filled
// without the application's services.
TLCALifespanMode lifespanMode() {
  TTharmelServices* services = dmTharmel();
  return services ? services->LCAGetLifespanMode() : lcaLifespanModeOld;
}

// The loaded LCA data decide the version. The services are asked only when no LCA data are loaded,
// and datKBOB2022v7 is the last resort.
TLCADataVersion dataVersion() {
  TdmLCA* lca = dmLCA();
  if (lca) return lca->dataVersion();
  TTharmelServices* services = dmTharmel();
  return services ? services->LCAGetDataVersion() : datKBOB2022v7;
}

QString databaseName(TLCADataBase db) {
  switch (db) {
    case dbOkobauDat:
      return QStringLiteral("ÖkobauDat");
    case dbLux:
      return QStringLiteral("Materialdatenbank für LENOZ");
    default:
      return QStringLiteral("KBOB");
  }
}

// The non-bearing option is tested first, so a layer carrying both options counts as
// structNotBearing. FillLCA relies on this, since structBearing exempts a layer from its
// missing-lifespan message.
TLCATypeStructure layerStructure(const TMatLayer& layer) {
  if (layer.OtherOptions.contains(layOptSupStructNonBearing)) return structNotBearing;
  if (layer.OtherOptions.contains(layOptSupStruct)) return structBearing;
  return structNone;
}

// A layer without material, or with a solid one, gives asNoAir whatever its AirOption holds. For
// air, the options other than airStatic and airStrongVentilExt all end up as asAirVenLow.
TAirStatus airStatus(const TMatLayer& layer) {
  if (!layer.material || !layer.material->IsAir()) return asNoAir;
  switch (layer.AirOption) {
    case airStatic:
      return asAirVenNot;
    case airStrongVentilExt:
      return asAirVenHigh;
    default:
      return asAirVenLow;
  }
}

// Either condition is enough: a material of the insulation group counts at any conductivity, and
// one of another group counts at 0.04 but not at exactly 0.07, because the comparison is strict.
bool isLCAInsulation(const TMaterial& m) {
  return m.GroupKind() == mdbGrpInsulation || m.Conductivity() < kLCAInsulationLambda;
}

// What a layer's material gives every element it is part of: its name, its LCA data set and the origin of
// its library record (when it has one).
struct TMaterialLCA {
  QString name;
  QUuid guid;
  TMaterialsOrigin origin{};
};

// What a TConstructionLCAScope keeps: the reference data's answer by data-set code, the name, data set and
// record origin by material and data version.
struct TLCALookups {
  QHash<QString, QUuid> guids;
  QHash<QPair<const TMaterial*, int>, TMaterialLCA> materials;
  QHash<QPair<const void*, QPair<int, int>>, QUuid> rows;
};
// Null until a TConstructionLCAScope is opened on this thread. While it is null, the lookups below
// compute each answer directly and keep nothing; as the pointer is per thread, the tables need no
// locking.
thread_local TLCALookups* lcaLookups = nullptr;

// The GUID of an LCA data-set code the reference data know as a material; the null GUID otherwise (or when
// no reference data are loaded).
QUuid knownMaterialGuid(const QString& code) {
  // An empty code returns at once, without a question to the reference data or an entry in the
  // memo.
  if (code.isEmpty()) return QUuid();
  if (lcaLookups) {
    const auto known = lcaLookups->guids.constFind(code);
    if (known != lcaLookups->guids.constEnd()) return *known;
  }
  TdmLCA* lca = dmLCA();
  // The braces are stripped and put back, so a code written with or without them reaches Exists
  // and StrToGUIDEx in the same form.
  const QString braced = QStringLiteral("{") + StripGUIDBraces(code) + QStringLiteral("}");
  const QUuid guid = !lca || !lca->Exists(braced, LCAmat) ? QUuid() : StrToGUIDEx(braced);
  // The null GUID is stored too, so an unknown code is looked up once per scope and not again for
  // every layer that uses it. It also means that reference data loaded while a scope is open do
  // not change answers already given.
  if (lcaLookups) lcaLookups->guids.insert(code, guid);
  return guid;
}

// Gathers what FillLCA needs from a material. Within a scope the answer is kept under the
// material's address and the data version, so a material must neither be changed nor destroyed and
// replaced while the scope is open, or the old name and data set would be returned for it.
TMaterialLCA materialLCA(const TMaterial& m, TLCADataVersion version) {
  const auto lookUp = [&] {
    TMaterialLCA found{m.DisplayName(), knownMaterialGuid(m.LCACode(version))};
    const TSimpleMaterialDB* record = m.ParentMaterial();
    const TMaterialList* registry = m.Parent();
    // The origin is known only to the list that owns the material, hence the need for both the
    // record and the registry. Otherwise origin keeps its default value, and FillLCA reads it only
    // under the same two conditions.
    if (record && registry) found.origin = registry->FindMaterialDBOrigin(record->id);
    return found;
  };
  if (!lcaLookups) return lookUp();
  const QPair<const TMaterial*, int> key(&m, int(version));
  const auto known = lcaLookups->materials.constFind(key);
  if (known != lcaLookups->materials.constEnd()) return *known;
  return *lcaLookups->materials.insert(key, lookUp());
}

// The decimal digits of n, written into digits (no text is allocated for them).
using TDigits = std::array<char, 24>;
// The returned text points into digits and is valid only as long as that array is alive and not
// rewritten. Two numbers used in one expression therefore need two arrays, as sectionDigits and
// positionDigits in FillLCA. The 24 characters are enough for the 20 digits of the largest 64-bit
// value.
QLatin1String decimal(unsigned long long n, TDigits& digits) {
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
  return QLatin1String(digits.data(), end);
}

bool sameText(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A text put together piece by piece in place (no text is made until it is asked for).
class TTextBuffer {
 public:
  TTextBuffer& operator<<(QStringView text) {
    FChars.append(text.utf16(), text.size());
    return *this;
  }
  TTextBuffer& operator<<(char16_t c) {
    FChars.append(c);
    return *this;
  }
  TTextBuffer& operator<<(QLatin1String text) {
    // The cast to uchar keeps Latin-1 characters above 127 intact: where char is signed, 0xE9
    // would otherwise be widened to 0xFFE9.
    for (const char c : text) FChars.append(char16_t(uchar(c)));
    return *this;
  }
  // The view refers to the buffer's own storage; appending more text or destroying the buffer
  // invalidates it.
  QStringView view() const { return QStringView(FChars.constData(), FChars.size()); }

 private:
  // Up to 160 characters stay inside the object; a longer text moves to the heap and still works.
  QVarLengthArray<char16_t, 160> FChars;
};

// A new element of 1 m2 of the type, situation, slope and renovation zone the options give.
TLCAElement ElementOfOptions(const TOrmaCalcOptions& opts) {
  TLCAElement el;
  // With an area of 1 the computed impacts are per m2 of construction, and the section areas in
  // FillLCA equal the sections' shares.
  el.input.area = 1;
  el.input.slope = double(opts.Slope);
  el.input.isRenoZone = opts.isRenoZone;
  // A door wins over the envelope type. An internal roof and an internal floor both become
  // LCAIntFloor, as the same slab is seen from either side; types other than roof and floor are
  // treated as walls.
  if (opts.IsDoor) {
    el.input.typ = LCADoor;
  } else if (opts.OwnerEnvType == evtp_roof) {
    el.input.typ = opts.IsInternal ? LCAIntFloor : LCARoof;
  } else if (opts.OwnerEnvType == evtp_floor) {
    el.input.typ = opts.IsInternal ? LCAIntFloor : LCAFloor;
  } else {
    el.input.typ = opts.IsInternal ? LCAIntWall : LCAWall;
  }
  // Being internal is tested before OwnerEnvAgainst, so an internal element is LCAagInt even if
  // the options also name earth or another neighbour.
  if (opts.IsInternal) {
    el.input.against = LCAagInt;
  } else if (opts.OwnerEnvAgainst == uag_Earth) {
    el.input.against = LCAagGrd;
  } else if (opts.OwnerEnvAgainst == uag_others) {
    el.input.against = LCAagZnh;
  } else {
    el.input.against = LCAagExt;
  }
  el.input.parentZoneCateg = 1;
  el.input.nb = 1;
  return el;
}

}  // namespace

// FOwner holds what opening returned and must go back unchanged to CloseOutermostMemo in the
// destructor. Because lcaLookups is per thread, a scope has to end on the thread where it began.
TConstructionLCAScope::TConstructionLCAScope() : FOwner(OpenOutermostMemo(lcaLookups)) {}

TConstructionLCAScope::~TConstructionLCAScope() {
  CloseOutermostMemo(lcaLookups, FOwner);
}

// Remembers the result of compute for a row of a table, keyed by the table's address, the row and
// the data version. The rows must therefore keep their order and content while a scope is open.
// Without a scope compute runs on every call; a null GUID is remembered like any other result.
QUuid TConstructionLCAScope::DataSetOfRow(const void* table, int row, int dataVersion,
                                          const std::function<QUuid()>& compute) {
  if (!lcaLookups) return compute();
  const QPair<const void*, QPair<int, int>> key(table, {row, dataVersion});
  const auto known = lcaLookups->rows.constFind(key);
  if (known != lcaLookups->rows.constEnd()) return *known;
  return *lcaLookups->rows.insert(key, compute());
}

// Reads the manufacturer's figures by indicator name, so each value lands at the position the
// loaded reference data give it. Without reference data the impacts stay at their defaults, as do
// positions without a name.
TLCAImpacts ManufacturerImpacts(const TOMatdb_lcia& lcia, TLCACalcVersion calcVersion) {
  TLCAImpacts values;
  const TdmLCA* lca = dmLCA();
  if (!lca) return values;
  for (TIndPos pos = LCAIndPosFirst; pos <= LCAIndPosLast; ++pos) {
    const QString abr = lca->GetIndicatorName(pos);
    if (abr.isEmpty()) continue;
    const bool energy = sameText(abr, "NRE") || sameText(abr, "CED");
    // The manufacturer's energy figures are in MJ; the calculation versions in kWh report kWh.
    const double divisor = energy && IsCalcVersionInKWh(calcVersion) ? kMJPerKWh : 1;
    // Only the two energy indicators are converted: 36 MJ becomes 10 kWh in a kWh version, while
    // other indicators pass through with a divisor of 1.
    values[pos] = double(lcia.GetManufacturerData(abr)) / divisor;
  }
  return values;
}

// Tells a caller beforehand whether FillLCA will modify the layers of this construction. FillLCA
// branches on this same method, so the answer and the behaviour cannot drift apart.
bool TConstruction::FillLCAWritesLayerCodes() {
  return lifespanMode() == lcaLifespanModeEccc;
}

// Rebuilds the element's sections from the construction. The caller sets the element's id, name,
// area and renovation zone first, since they enter the material ids, messages, masses and
// renovation flags. Messages are appended to LCAError, which is not cleared here. Apart from
// invalid proportions or no layers, a problem is reported but the filling goes on, so an element
// with messages is still complete.
void TConstruction::FillLCA(TLCAElement& LCAelement, const TOrmaCalcOptions& aOpts,
                            TLCACalcVersion aLCACalcVersion, QString& LCAError) {
  const QString elementName =
      LCAelement.input.name.isEmpty() ? QStringLiteral("construction") : LCAelement.input.name;
  // Codes are stored before the records are built, so the loop below finds them in the layers.
  // Layers with a lifespan of their own are passed over here; their code is worked out later for
  // the record only.
  if (FillLCAWritesLayerCodes()) FillECCCbat(aOpts, false);

  long double sum = 0;
  int layerCount = 0;
  for (const TMatSection& s : FMatSections) {
    sum += s.relativeProportion;
    layerCount += int(s.layers.size());
  }
  // Written as a negation so that a sum that is not a number is refused along with zero and
  // negative ones. The sections are cleared so that a refilled element does not keep those of its
  // previous contents.
  if (!(sum > 0) || layerCount == 0) {
    LCAelement.sections.clear();
    LCAError +=
        QStringLiteral("invalid proportions or no layers: ") + elementName + QStringLiteral("; ") + kCrLf;
    return;
  }
  const TLCADataVersion version = dataVersion();
  const TdmLCA* lca = dmLCA();
  const TLCADataBase db = lca ? lca->database() : dbKBOB;
  const bool lux = lca && lca->norm() == cnLux;
  const TdmECCCbat* eccc = dmECCCbat();
  const bool ecccMode = lifespanMode() == lcaLifespanModeEccc;

  // New sections; those the element held (a refill) lend their storage and their material records.
  RenewLCASectionsKeepingMaterials(LCAelement.sections, qsizetype(FMatSections.size()));
  TDigits sectionDigits, positionDigits;
  for (size_t i = 0; i < FMatSections.size(); ++i) {
    const TMatSection& section = FMatSections[i];
    TLCASection& lsec = LCAelement.sections[qsizetype(i)];
    lsec.materials.reserve(qsizetype(section.layers.size()));
    TLCAMaterialSlots records(lsec.materials);
    // Shares are normalised by the sum, so the proportions need not add up to 1: 0.2 and 0.6 give
    // 0.25 and 0.75. For an element of 2 m2 the section areas are then 0.5 and 1.5 m2.
    const double share = double(section.relativeProportion / sum);
    lsec.input.areaPercent = share;
    const double sectionArea = share * LCAelement.input.area;
    for (size_t j = 0; j < section.layers.size(); ++j) {
      const TMatLayer& layer = section.layers[j];
      if (!layer.material) continue;
      const TMaterial& m = *layer.material;
      const TLCATypeStructure structure = layerStructure(layer);
      QString ecccCode = layer.eBKPh;
      // A code already in the layer takes precedence. One worked out here goes into the record and
      // is not written back to the layer.
      if (ecccCode.isEmpty() && eccc) ecccCode = eccc->GetConsLayerECCC(*this, aOpts, int(i), int(j));

      const TMaterialLCA lookedUp = materialLCA(m, version);
      const QString& materialName = lookedUp.name;
      const int position = int(records.Given());
      TLCAHeldTexts held;
      TLCAMaterial& mat = records.Next(held);
      TTextBuffer id;
      id << m.id() << u'_' << LCAelement.id << u'_' << decimal(i, sectionDigits) << u'_'
         << decimal(unsigned(position), positionDigits);
      PutBackText(mat.id, held.id, id.view());
      // The layer's index is kept apart from position, since the two can differ: a layer without
      // material gets no record, and a fixing takes a record of its own. materialOfLayer uses this
      // index to find the way back.
      mat.input.originalLayerID = int(j);
      PutBackText(mat.input.name, held.name, materialName);
      mat.input.guid = lookedUp.guid;
      // A mass is passed on only for a layer flagged layOptNotInUValue that has a positive
      // massLCA, scaled by the area of the whole element: 5 with an area of 2 gives 10.
      mat.input.mass = layer.OtherOptions.contains(layOptNotInUValue) && layer.massLCA > 0
                           ? double(layer.massLCA) * LCAelement.input.area
                           : 0;
      mat.input.thickness = double(layer.Thickness);
      mat.input.density = double(m.Density());
      mat.input.lambda = double(m.Conductivity());
      mat.input.position = position;
      mat.input.structure = structure;
      mat.input.isInsulation = isLCAInsulation(m);
      // Reads isInsulation, which must be set before. Under the Luxembourg norm, a layer in a
      // renovation zone that is not insulation is never marked renovated, whatever its options;
      // otherwise layOptNotRenewed alone decides.
      mat.input.renovated = (lux && LCAelement.input.isRenoZone && !mat.input.isInsulation)
                                ? false
                                : !layer.OtherOptions.contains(layOptNotRenewed);
      mat.input.isHeated = layer.OtherOptions.contains(layOptIntegratedHeating);
      mat.input.air.status = airStatus(layer);
      mat.input.reused = layer.OtherOptions.contains(layOptReused);
      mat.input.lifespan = layer.Lifespan;
      PutBackText(mat.input.ecccbat, held.ecccbat, ecccCode);
      // Reports a layer only if nothing else can supply its lifespan: it has none of its own, is
      // not bearing, and its code yields 0. The second argument 0 means that no fixed bearing
      // lifespan is offered. Without the ECCC-Bat data every other such layer is reported.
      if (ecccMode && layer.Lifespan == 0 && structure != structBearing &&
          (!eccc || eccc->GetLifespanECCC(ecccCode, 0) == 0)) {
        LCAError +=
            LCAelement.input.name + QStringLiteral(": ") +
            translatedNM(
                QStringLiteral("LCAerrorNoECCCLifespan"),
                QStringLiteral("Le code ECCC-Bat attribué au matériau \"XXX\" ne permet pas de connaitre "
                               "la durée de vie\""))
                .replace(QStringLiteral("XXX"), materialName) +
            kCrLf;
      }
      // Library origin and the manufacturer's figures of the library layer.
      const TSimpleMaterialDB* record = m.ParentMaterial();
      const TMaterialList* registry = m.Parent();
      if (record && registry) {
        const TMaterialsOrigin origin = lookedUp.origin;
        mat.input.isMatDBManuf =
            origin == matorgApplication || origin == matorgProductor || origin == matorgORMASaved;
        mat.input.isMatDBUser = origin == matorgUser || origin == matorgProjects || origin == matorgOther ||
                                origin == matorgGbXml;
        if (const TOMatdb_layer* libraryLayer = m.ParentMatLayer()) {
          // The Luxembourg insulation kind is taken only when the library layer has LCA
          // information for the database in use.
          if (libraryLayer->GetLCAInfo(db)) mat.input.luxInsul = libraryLayer->GetLuxInsulation();
          if (const TOMatdb_lcia* lcia = libraryLayer->GetLCIAInfo()) {
            mat.input.impMatDB.impManufacturing = ManufacturerImpacts(*lcia, aLCACalcVersion);
            mat.input.impMatDB.impTotal = mat.input.impMatDB.impManufacturing;
          }
        }
        // An origin alone does not make a record usable: when all its impacts equal the defaults,
        // both flags are withdrawn, and the layer then needs a data set of its own like any other.
        const bool hasFigures = !SameImpacts(mat.input.impMatDB.impTotal, TLCAImpacts{});
        mat.input.isMatDBManuf = mat.input.isMatDBManuf && hasFigures;
        mat.input.isMatDBUser = mat.input.isMatDBUser && hasFigures;
      }
      // Library figures replace a data set only if the options allow that kind. With
      // manufacturer's figures present but LCAManufData off, a layer with a null GUID is still
      // reported as not linked.
      const bool ownFigures =
          (mat.input.isMatDBManuf && aOpts.LCAManufData) || (mat.input.isMatDBUser && aOpts.LCAUserData);
      // Air has no material impacts: an air layer without a data set is no missing link.
      if (mat.input.guid.isNull() && !ownFigures && !layer.OtherOptions.contains(layOptNotRenewed) &&
          !m.IsAir()) {
        LCAError += LCAelement.input.name + QStringLiteral(": ") + LCANotLinkedText(materialName) + kCrLf;
      }
      // Copied now because the fixing below asks records for another record; mat is not used after
      // that.
      const bool reused = mat.input.reused;

      // Fixings a user entered for the LCA always count.
      const TMatLayerMechFixLCA& fix = layer.MechFixLCA;
      // The fixing belongs to a layer with a material, as layers without one were skipped above.
      if (!fix.meFixIsLCA) continue;
      TLCAHeldTexts dropped;
      TLCAMaterial& fm = records.Next(dropped);
      fm.input.name = translatedNM(QStringLiteral("MechFastener"), QStringLiteral("Fixations mécaniques"));
      // Type 0 refers to a data set by its code; the other types carry the user's own figures, so
      // the GUID is left alone and the record is marked as user data.
      if (fix.meFixDataType == 0) {
        fm.input.guid =
            StrToGUIDEx(QStringLiteral("{") + StripGUIDBraces(fix.meFixKBOB) + QStringLiteral("}"));
      } else {
        fm.input.isMatDBUser = true;
        const struct {
          const char* abr;
          long double value;
        } imps[] = {{"NRE", fix.meFixImpNRE},
                    {"CED", fix.meFixImpCED},
                    {"GWP", fix.meFixImpGWP},
                    {"UBP", fix.meFixImpUBP}};
        for (const auto& imp : imps) {
          TIndPos pos = 0;
          // An indicator the loaded reference data do not have, or whose position is outside the
          // valid range, is skipped, so impTotal is never written out of bounds.
          if (lca && lca->GetPosOfInd(QString::fromLatin1(imp.abr), pos) && pos >= LCAIndPosFirst &&
              pos <= LCAIndPosLast)
            fm.input.impMatDB.impTotal[pos] = double(imp.value);
        }
        fm.input.impMatDB.impManufacturing = fm.input.impMatDB.impTotal;
      }
      const TMatLayerMechFastener& fa = layer.MechFastener;
      // A fixing that goes right through is as long as the layer is thick; otherwise its entered
      // depth counts.
      const double depth = fa.MeFaTotalypenetrate ? double(layer.Thickness) : double(fa.MeFad1);
      // The mass of one fixing times the number per m2 times the section's area, not the
      // element's: 0.02 per fixing, 5 per m2 and 0.5 m2 give 0.05.
      fm.input.mass =
          CalcMechFixMass(fix, depth, double(fa.MeFaArea)) * double(fa.MeFaNumPerM2) * sectionArea;
      fm.input.structure = structure;
      fm.input.renovated = !layer.OtherOptions.contains(layOptNotRenewed);
      fm.input.reused = reused;
      fm.input.lifespan = layer.Lifespan;
      // Shares the index of its layer. The layer's own record was requested first, which is what
      // lets materialOfLayer return the layer and not its fixing.
      fm.input.originalLayerID = int(j);
      fm.input.ecccbat = ecccCode;
    }
    records.Finish();
  }
}

// Clears ErrMsg, then fills a fresh element and calculates it. With a study period of 0 or less
// the element comes back filled but not calculated. CalcLCA passes the element it receives to
// FreeLCAElement once it has read the impacts.
TLCAElement TConstruction::FillAndCalcLCA(const TOrmaCalcOptions& opts, TLCANorm calcNorm,
                                          const TLCACalcOptions& calcOpts, int studyPeriod,
                                          TLCAWorkType workType, QString& ErrMsg) {
  TLCAElement el = ElementOfOptions(opts);
  ErrMsg.clear();
  FillLCA(el, opts, calcOpts.calcVersion, ErrMsg);
  if (studyPeriod > 0) CalcElementLCA(el, studyPeriod, workType, calcOpts, calcNorm);
  return el;
}

// Sections without a positive share and layers without thickness or not renewed are ignored, so
// they cannot make the construction fail. A remaining layer without material fails it, while air
// needs no data set. A construction with nothing left to check passes.
bool TConstruction::isLCAOk(TLCADataVersion dataVersion) const {
  for (const TMatSection& s : FMatSections) {
    if (!(s.relativeProportion > 0)) continue;
    for (const TMatLayer& l : s.layers) {
      if (!(l.Thickness > 0) || l.OtherOptions.contains(layOptNotRenewed)) continue;
      if (!l.material) return false;
      if (!l.material->IsAir() && !l.material->IsLCAOk(dataVersion)) return false;
    }
  }
  return true;
}

// Existing codes are never overwritten, even with bAllLayers; that flag only adds the layers that
// already have a lifespan. Without the ECCC-Bat data nothing changes.
void TConstruction::FillECCCbat(const TOrmaCalcOptions& opts, bool bAllLayers) {
  const TdmECCCbat* eccc = dmECCCbat();
  if (!eccc) return;
  for (size_t i = 0; i < FMatSections.size(); ++i) {
    TMatLayers& layers = FMatSections[i].layers;
    for (size_t j = 0; j < layers.size(); ++j) {
      if (!layers[j].eBKPh.isEmpty() || (!bAllLayers && layers[j].Lifespan != 0)) continue;
      layers[j].eBKPh = eccc->GetConsLayerECCC(*this, opts, int(i), int(j));
    }
  }
}

// Gives 0 for indices out of range or without the ECCC-Bat data. A missing code is worked out for
// this call and not stored, which keeps the method const.
int TConstruction::GetLayerLifespanECCC(int isec, int ilay, const TOrmaCalcOptions& opts,
                                        int fixedBearingLifespan) const {
  if (isec < 0 || ilay < 0 || size_t(isec) >= FMatSections.size() ||
      size_t(ilay) >= FMatSections[size_t(isec)].layers.size())
    return 0;
  const TdmECCCbat* eccc = dmECCCbat();
  if (!eccc) return 0;
  const TMatLayer& layer = FMatSections[size_t(isec)].layers[size_t(ilay)];
  const QString code = layer.eBKPh.isEmpty() ? eccc->GetConsLayerECCC(*this, opts, isec, ilay) : layer.eBKPh;
  // Only layers with layOptSupStruct hand on the bearing lifespan; for the others 0 tells the
  // lookup that there is none.
  const int fixed = layer.OtherOptions.contains(layOptSupStruct) ? fixedBearingLifespan : 0;
  return eccc->GetLifespanECCC(code, fixed);
}

TLCAPhasesOutput TConstruction::CalcLCA(const TOrmaCalcOptions& opts, TLCANorm calcNorm,
                                        const TLCACalcOptions& calcOpts, int studyPeriod,
                                        TLCAWorkType workType, QString& ErrMsg) {
  TLCAElement el = FillAndCalcLCA(opts, calcNorm, calcOpts, studyPeriod, workType, ErrMsg);
  TLCAPhasesOutput result;
  result.impManufacturing = el.output.impManufacturing;
  result.impTransport = el.output.impTransport;
  result.impReplacement = el.output.impReplacement;
  result.impElimination = el.output.impElimination;
  result.impTotal = el.output.impTotal;
  // The element is released only after its impacts have been copied into result.
  FreeLCAElement(el);
  return result;
}

void TConstruction::FillUsedMaterialsDB(TUsedMaterialsDB& list) const {
  for (const TMatSection& s : FMatSections)
    for (const TMatLayer& l : s.layers)
      if (l.material) l.material->AddParentMaterialDB(list);
}

namespace {

int projectLifespan() {
  const TTharmelServices* services = dmTharmel();
  return services ? services->LCAGetLifespan() : TTharmelServices::kDefaultStudyPeriod;
}

// The version is set before the services fill in the options, so that they can see it, and again
// afterwards, so that the project's setting cannot replace the version asked for.
TLCACalcOptions projectCalcOptions(TLCACalcVersion ver) {
  TLCACalcOptions o;
  o.calcVersion = ver;
  if (const TTharmelServices* services = dmTharmel()) services->LCAGetCalcOptions(o);
  o.calcVersion = ver;
  return o;
}

// The index of the material standing for layer ilay in an LCA section; -1 when none does.
int materialOfLayer(const TLCASection& section, int ilay) {
  // The first match is the layer's own record, even if a fixing with the same originalLayerID
  // follows it.
  for (qsizetype k = 0; k < section.materials.size(); ++k)
    if (section.materials[k].input.originalLayerID == ilay) return int(k);
  return -1;
}

}  // namespace

// Outside the ECCC mode, the lifespan comes from a temporary 1 m2 element filled just for this
// question, and messages from filling are dropped. The result is 0 for indices out of range, a
// layer without material or a construction FillLCA refuses. The method is not const because
// FillLCA may store codes in the layers.
int TConstruction::GetLayerLifespan(int isec, int ilay, TLCACalcVersion ver, TLCALifespanMode mode,
                                    const TOrmaCalcOptions& opts) {
  if (isec < 0 || ilay < 0 || size_t(isec) >= FMatSections.size() ||
      size_t(ilay) >= FMatSections[size_t(isec)].layers.size())
    return 0;
  const int lifespan = projectLifespan();
  if (mode == lcaLifespanModeEccc) return GetLayerLifespanECCC(isec, ilay, opts, lifespan);

  TLCAElement el = ElementOfOptions(opts);
  QString dropped;
  FillLCA(el, opts, ver, dropped);
  int result = 0;
  if (isec < el.sections.size()) {
    // The structure information of the section is determined before the default lifespan is asked
    // for from the same element.
    GetSectionStructureInfo(el.sections[isec].info, el, isec);
    const int k = materialOfLayer(el.sections[isec], ilay);
    if (k >= 0) result = GetMaterialDefaultLifespan(lifespan, el, isec, projectCalcOptions(ver), k);
  }
  FreeLCAElement(el);
  return result;
}

// Writes lifespans into the layers: into all of them with bAllLayers, otherwise only where the
// lifespan is 0, so entered values survive. Outside the ECCC mode one element serves the whole
// pass; it was filled beforehand, so lifespans written during the loop do not alter the records
// from which later layers are judged.
void TConstruction::FillLifespans(TLCACalcVersion ver, TLCALifespanMode mode, const TOrmaCalcOptions& opts,
                                  bool bAllLayers) {
  const int lifespan = projectLifespan();
  if (mode == lcaLifespanModeEccc) {
    for (size_t i = 0; i < FMatSections.size(); ++i)
      for (size_t j = 0; j < FMatSections[i].layers.size(); ++j)
        if (bAllLayers || FMatSections[i].layers[j].Lifespan == 0)
          FMatSections[i].layers[j].Lifespan = GetLayerLifespanECCC(int(i), int(j), opts, lifespan);
    return;
  }
  TLCAElement el = ElementOfOptions(opts);
  QString dropped;
  FillLCA(el, opts, ver, dropped);
  const TLCACalcOptions calcOpts = projectCalcOptions(ver);
  // The second bound matters when FillLCA has refused the construction: the element then has no
  // sections, and the layers stay untouched.
  for (size_t i = 0; i < FMatSections.size() && qsizetype(i) < el.sections.size(); ++i) {
    GetSectionStructureInfo(el.sections[qsizetype(i)].info, el, int(i));
    for (size_t j = 0; j < FMatSections[i].layers.size(); ++j) {
      TMatLayer& layer = FMatSections[i].layers[j];
      if (!bAllLayers && layer.Lifespan != 0) continue;
      const int k = materialOfLayer(el.sections[qsizetype(i)], int(j));
      // A layer without material has no record, so its lifespan stays as it was, even with
      // bAllLayers.
      if (k >= 0) layer.Lifespan = GetMaterialDefaultLifespan(lifespan, el, int(i), calcOpts, k);
    }
  }
  FreeLCAElement(el);
}

// Fills the two placeholders of the translated text, the first occurrence of each. A translation
// that lacks one is used without that name. When no reference data are loaded, the database is
// named as KBOB, the same default FillLCA works with.
QString LCANotLinkedText(const QString& materialName) {
  const TdmLCA* lca = dmLCA();
  QString text = translatedNM(QStringLiteral("LCAerrorNoLCALink"),
                              QStringLiteral("Le matériau \"XXX\" n'est pas lié à \"YYY\""));
  const qsizetype x = text.indexOf(QStringLiteral("XXX"));
  if (x >= 0) text.replace(x, 3, materialName);
  const qsizetype y = text.indexOf(QStringLiteral("YYY"));
  if (y >= 0) text.replace(y, 3, databaseName(lca ? lca->database() : dbKBOB));
  return text;
}
