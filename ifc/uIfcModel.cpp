// ifc/uIfcModel.cpp — the building model read from an IFC file: spatial structure, elements, their types,
// properties, quantities and materials, and their areas from the geometry where the model gives none.
#include "uIfcModel.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include <zip.h>

#include "uDicoText.h"
#include "uIfcGeometry.h"
#include "uIfcOutline.h"
#include "uStepReader.h"

namespace {

// A .ifczip whose .ifc holds more than this is refused: by the size the archive announces before anything is
// inflated, and again while inflating, whatever it announced. The largest real models inflate to a few
// hundred megabytes; the reader needs some four times the file's size in memory.
constexpr qint64 kMegabyte = 1024 * 1024;
constexpr qint64 kMaxMemberBytes = 1024 * kMegabyte;
constexpr qint64 kZipChunk = kMegabyte;
constexpr std::string_view kZipMagic = "PK\x03\x04";
// The rank of a quantity name not among the area names looked for.
constexpr int kNoRank = 1000;

// The share of the reading's progress done when the file is indexed, the step of each pass over the
// relations, and where the measuring of the elements (the rest) starts.
constexpr int kReadIndexed = 300;
constexpr int kReadStep = 50;
constexpr int kReadMeasuring = 500;

// A window or door whose outline on its host's plane the host's faces lack for at least this share sits in a
// hole they are already cut for.
constexpr double kCutForFiller = 0.5;
// A window or door without a fills relation stands in an opening or wall whose box holds its centre within
// this (m).
constexpr double kStandsInSlack = 0.05;

constexpr double kFoot = 0.3048;
constexpr double kInch = 0.0254;

// Conversion units defined through more units than this are refused (a unit that names itself, in a ring).
constexpr int kMaxUnitChain = 8;
// The units a building is measured in: a length unit from a micrometre to a kilometre, an angle unit up to a
// turn. Others (an EXA metre) are refused with the file.
constexpr double kMinLengthUnit = 1e-6, kMaxLengthUnit = 1e3;
constexpr double kMaxAngleUnit = 2 * std::numbers::pi;
// Figures of a building: a length beyond a kilometre, an area beyond a square kilometre, a storey beyond ten
// kilometres up or down, or any figure that is not finite, come from a broken model.
constexpr double kMaxLength = 1e3;
constexpr double kMaxArea = kMaxLength * kMaxLength;
constexpr double kMaxElevation = 1e4;

struct TSiPrefix {
  std::string_view name;
  double factor;
};
constexpr TSiPrefix kPrefixes[] = {{"EXA", 1e18},  {"PETA", 1e15},  {"TERA", 1e12},   {"GIGA", 1e9},
                                   {"MEGA", 1e6},  {"KILO", 1e3},   {"HECTO", 1e2},   {"DECA", 1e1},
                                   {"DECI", 1e-1}, {"CENTI", 1e-2}, {"MILLI", 1e-3},  {"MICRO", 1e-6},
                                   {"NANO", 1e-9}, {"PICO", 1e-12}, {"FEMTO", 1e-15}, {"ATTO", 1e-18}};
struct TUnitSymbol {
  std::string_view prefix;
  const char* symbol;
};
constexpr TUnitSymbol kLengthSymbols[] = {
    {"", "m"}, {"MILLI", "mm"}, {"CENTI", "cm"}, {"DECI", "dm"}, {"KILO", "km"}};

bool isElementType(TStepType t, TIfcElementKind& kind) {
  switch (t) {
    case TStepType::IfcWall:
    case TStepType::IfcWallStandardCase:
    case TStepType::IfcWallElementedCase:
      kind = TIfcElementKind::Wall;
      return true;
    case TStepType::IfcSlab:
    case TStepType::IfcSlabStandardCase:
    case TStepType::IfcSlabElementedCase:
      kind = TIfcElementKind::Slab;
      return true;
    case TStepType::IfcRoof:
      kind = TIfcElementKind::Roof;
      return true;
    case TStepType::IfcCovering:
      kind = TIfcElementKind::Covering;
      return true;
    case TStepType::IfcCurtainWall:
      kind = TIfcElementKind::CurtainWall;
      return true;
    case TStepType::IfcWindow:
    case TStepType::IfcWindowStandardCase:
      kind = TIfcElementKind::Window;
      return true;
    case TStepType::IfcDoor:
    case TStepType::IfcDoorStandardCase:
      kind = TIfcElementKind::Door;
      return true;
    default:
      return false;
  }
}

bool isPart(TStepType t) {
  return t == TStepType::IfcPlate || t == TStepType::IfcPlateStandardCase || t == TStepType::IfcMember ||
         t == TStepType::IfcMemberStandardCase;
}

QString latin(std::string_view s) {
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

TIfcSlabType slabTypeOf(std::string_view e) {
  if (e == "BASESLAB") return TIfcSlabType::BaseSlab;
  if (e == "FLOOR") return TIfcSlabType::Floor;
  if (e == "ROOF") return TIfcSlabType::Roof;
  if (e == "LANDING") return TIfcSlabType::Landing;
  return TIfcSlabType::Other;
}

bool meaningfulType(std::string_view e) {
  return !e.empty() && e != "NOTDEFINED" && e != "USERDEFINED";
}

// A letter, digit or '_' of ASCII: the characters of a word of a layer's name.
bool isWordChar(QChar c) {
  return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'_');
}

// Whether the word (ASCII, as isWordChar tells) is one of air's: "air", "airspace", "aire", "aria", "luft..."
// in any case.
bool isAirWord(QStringView word) {
  constexpr QStringView kWords[] = {u"air", u"airspace", u"aire", u"aria"};
  return std::any_of(std::begin(kWords), std::end(kWords),
                     [&](QStringView w) { return word.compare(w, Qt::CaseInsensitive) == 0; }) ||
         word.startsWith(u"luft", Qt::CaseInsensitive);
}

// Whether "lame d", a character (no line end) and "air" begin at from, the last a whole word's end.
bool isLameDAir(QStringView name, qsizetype from) {
  constexpr QStringView kLameD = u"lame d";
  constexpr QStringView kAir = u"air";
  if (!name.mid(from).startsWith(kLameD, Qt::CaseInsensitive)) return false;
  qsizetype at = from + kLameD.size();
  if (at >= name.size() || name[at] == u'\n') return false;
  at += name[at].isHighSurrogate() ? 2 : 1;  // a character beyond 16 bits is a surrogate pair
  const qsizetype end = at + kAir.size();
  return name.mid(at).startsWith(kAir, Qt::CaseInsensitive) && (end >= name.size() || !isWordChar(name[end]));
}

// A layer of air by its name: "Air Space", "Luftschicht", "lame d'air", "cámara de aire". Words are runs of
// ASCII letters, digits and '_'; a name that is no valid UTF-16 names nothing.
bool namesAir(const QString& name) {
  if (!name.isValidUtf16()) return false;
  for (qsizetype from = 0; from < name.size();) {
    if (!isWordChar(name[from])) {
      ++from;
      continue;
    }
    if (isLameDAir(name, from)) return true;
    qsizetype to = from + 1;
    while (to < name.size() && isWordChar(name[to])) ++to;
    if (isAirWord(QStringView(name).mid(from, to - from))) return true;
    from = to;
  }
  return false;
}

// Where a wall's sides are probed from: for a wall drawn by its faces (a surface model, a faceted brep) the
// centre of its middle plane in plan, the level direction across it (the plane's normal) and its thickness
// there; for an extruded wall the centre of its solids, the direction square to the long axis of their
// footprints and their extent along it.
struct TWallMiddle {
  TVec2 centre, across;
  double thickness = 0;
};

class TModelReader {
 public:
  TModelReader(const TStepFile& file, TIfcModel& model, TIfcReadProgress* progress)
      : F(file), M(model), FProgress(progress) {}
  void read();

 private:
  void readUnits();
  double unitScale(int unitIndex, int depth);
  void readSpatial();
  void readElements();
  void readRelations();
  void readProperties();
  void readMaterials();
  void readFigures(TIfcGeometry& geometry);
  // Hosts of the windows and doors that no fills relation places, by where they stand.
  void hostsByPosition(TIfcGeometry& geometry);
  // The centre of a window's or door's body; without one, of its overall size from its placement.
  TVec3 fillerCentre(int elementIndex, TIfcGeometry& geometry);
  // The boxes where windows and doors may stand: of the walls' unfilled openings (with the wall each
  // voids), and of the walls' bodies.
  struct TStandBoxes;
  TStandBoxes standBoxes(TIfcGeometry& geometry);
  // The single wall whose unfilled openings hold the point (those of several walls narrowed to the walls
  // whose body holds it too), else the single wall whose body holds it; -1 for none or several.
  static int wallHolding(const TStandBoxes& boxes, const TVec3& c);
  void readLayout(TIfcGeometry& geometry);
  // The grid of a storey's plan: its walls' footprints where they enclose an outline, else its slabs'.
  // storey.outline says which; None, with a remark where a grid passed its budget, when neither encloses
  // anything.
  std::unique_ptr<TIfcPlanGrid> storeyGrid(const TIfcPlanPrints& prints, std::size_t st, double cells);
  // What lies on either side of each wall of a storey (see TIfcElement::sidesOutside) and, where its layers'
  // direction is known, which end of them faces the outside.
  void sideOfWalls(TIfcGeometry& geometry, const TIfcPlanGrid& outline,
                   const std::vector<std::vector<TVec2>>& spacePrints,
                   const std::vector<std::size_t>& onStorey,
                   const std::vector<std::optional<TVec2>>& wallCentre,
                   const std::vector<std::optional<TWallMiddle>>& wallMiddle,
                   const std::function<std::optional<TVec3>(int)>& layerDirection, double cells);
  // The world direction from the first layer of a wall's layer set to the last where the model gives no
  // layer set usage: the axis and sense most of the file's walls with a usage take, turned by the wall's
  // placement; IFC's default (from the axis towards the placement's +y) where no wall has one. None for a
  // wall without layer set.
  std::optional<TVec3> conventionalLayers(int i, TIfcGeometry& geometry);
  void checkFigures();
  void checkLayerScale();
  double checkedUnit(const TStepArgs& unit, double scale, double least, double most) const;
  int materialIndex(int materialEntity);
  int layerSetIndex(int setEntity);
  void applyMaterial(int element, int select);
  void addMaterial(int element, int materialEntity);
  QString elementLabel(const TIfcElement& e) const;
  void remark(const TIfcElement& e, const QString& why);
  // The formats of an element's label and of a remark on it, translated on the first remark of the reading.
  struct TRemarkFormats {
    QString label, remark;
  };
  const TRemarkFormats& remarkFormats() const;
  // Says how far the reading is (0 .. TIfcReadProgress::kIfcReadSteps); throws when it is to stop.
  void advance(int done);
  // The bodies of the element's openings that have one (with their entities when asked for); unshaped: the
  // overall sizes of the windows and doors filling the others (with those elements when asked for).
  std::vector<TIfcBody> openingBodies(int elementIndex, TIfcGeometry& geometry, double& unshaped,
                                      std::vector<int>* entities = nullptr,
                                      std::vector<int>* fillers = nullptr);
  // The overall sizes of the windows and doors among fillers whose outline on the plane the body's faces
  // already lack: the body is cut for them.
  double cutFor(const std::vector<int>& fillers, const TIfcShape& body, const TIfcPlane& plane,
                TIfcGeometry& geometry);
  std::optional<double> profileArea(int elementIndex, int entity, TIfcGeometry& geometry);
  // The plane its windows and doors are seen on: the middle plane of the host's body, else of its first part
  // that has one (a roof of slabs).
  std::optional<TIfcPlane> hostPlane(int host, TIfcGeometry& geometry);
  // Whether the model calls the opening a recess (its ObjectType or PredefinedType): it takes nothing off.
  bool isRecess(int opening) const;
  // The holes that a window or door fills or that pass through the body across its middle plane, with their
  // entities; the others (recesses drawn as openings) are dropped.
  void keepThrough(const TIfcShape& body, const TIfcPlane& plane, std::vector<TIfcBody>& holes,
                   std::vector<int>& entities);
  // The element's own body; for one without (a wall exported as its skins), its building element parts'
  // bodies together, as one body.
  TIfcBody ownOrPartsBody(int elementIndex, int entity, TIfcGeometry& geometry);
  // An element's area as its body gives it: net (openings off) and gross, and what is off between them.
  struct TMeasure {
    double net = 0, gross = 0;
    TIfcSource source = TIfcSource::None;  // None: not measured (openings may still be known)
    bool known() const { return source != TIfcSource::None; }
  };
  // Why a model's area quantity was not taken.
  enum class TQuantityCause { Other, RepeatedByParts, SquareMillimetres, GrossAlreadyNet, NotWidthHeight };
  struct TDisagreement {
    int element = -1;
    double stated = 0, measured = 0;
  };
  void takeQuantitySizes();
  void measureElements(TIfcGeometry& geometry);
  void measureElement(int elementIndex, TIfcGeometry& geometry);
  void measureOpeningFiller(int elementIndex, int entity, TIfcGeometry& geometry);
  TMeasure measurePlate(int elementIndex, int entity, TIfcGeometry& geometry);
  void measureAssemblies(TIfcGeometry& geometry);
  TMeasure measureAssembly(int elementIndex, TIfcGeometry& geometry);
  void weighQuantities();
  TQuantityCause causeOf(int elementIndex, const TMeasure& measure) const;
  void remarkDisagreements(TQuantityCause cause, const std::vector<TDisagreement>& list);
  void measureSpaces(TIfcGeometry& geometry);
  // Leaves out the spaces whose body is too low to be a room (after the layout, which skips them too).
  void dropLowSpaces();
  // The openings of the storeys' floor slabs in plan, storey by storey.
  std::vector<std::vector<std::vector<TVec2>>> floorVoids(TIfcGeometry& geometry);
  void addSlabVoids(int elementIndex, TIfcGeometry& geometry,
                    std::vector<std::vector<std::vector<TVec2>>>& voids);

  const TStepFile& F;
  TIfcModel& M;
  TIfcReadProgress* FProgress;
  double FLength = 1, FArea = 1, FAngle = 1;
  std::unordered_map<int, int> FElementOf;                   // entity index -> element index
  std::unordered_map<int, int> FSpaceOf;                     // entity index -> space index
  std::unordered_map<int, int> FStoreyOf;                    // entity index -> storey index
  std::unordered_map<int, int> FMaterialOf;                  // material entity index -> material index
  std::unordered_map<int, int> FLayerSetOf;                  // layer set entity index -> layer set index
  std::unordered_map<int, int> FTypeOf;                      // element index -> type entity index
  std::unordered_map<int, int> FHostOfOpening;               // opening entity -> host element index
  std::unordered_map<int, std::vector<int>> FOpenings;       // element index -> opening entity indexes
  std::unordered_map<int, int> FFillerOf;                    // opening entity -> filling element index
  std::unordered_map<int, std::vector<int>> FPartEntities;   // element index -> aggregated plates / members
  std::vector<bool> FHasOwnMaterial;                         // element index -> associated directly
  std::unordered_map<int, std::vector<int>> FTypeMaterials;  // type entity -> material selects
  std::unordered_map<int, std::vector<int>> FTypeElements;   // type entity -> element indexes
  std::unordered_map<int, int> FOpeningFilledBy;             // element index -> opening entity it fills
  std::vector<int> FEntityOf;                                // element index -> entity index
  // Space index -> its body is lower than a room (left out after the layout).
  std::vector<bool> FLowSpace;
  // Element index -> the building element parts aggregated into it (the skins of a wall exported as parts).
  std::unordered_map<int, std::vector<int>> FElementParts;
  // Host element index -> the middle plane of its body, as its windows and doors are seen on it.
  std::unordered_map<int, std::optional<TIfcPlane>> FHostPlanes;
  // Opening entity -> its outline on the middle plane of its host (element index), as the host's area
  // took it off: the window or door that fills it is seen there too.
  struct THostedOpening {
    int host = -1;
    TIfcOutline outline;
  };
  std::unordered_map<int, THostedOpening> FOpeningOutlines;
  // A plate body's representation (and whether it is seen as a wall) -> the thickness of its middle plane and
  // its outline there, for the plates without openings that have it turned about the vertical and shifted.
  struct TPlateKey {
    int representation = -1;
    bool wall = false;
    bool plan = false;  // measured by its plan
    // The axes of the frame placing the representation, where it does more than turn about the vertical
    // and shift (zero where it does no more): the outline does not depend on where the frame shifts it.
    std::array<double, 9> axes{};
    bool operator==(const TPlateKey&) const = default;
  };
  struct TPlateKeyHash {
    std::size_t operator()(const TPlateKey& k) const {
      std::size_t h = std::hash<int>()(k.representation * 4 + k.wall * 2 + k.plan);
      for (const double a : k.axes) h = h * 31 + std::hash<double>()(a);
      return h;
    }
  };
  std::unordered_map<TPlateKey, std::pair<double, TIfcOutline>, TPlateKeyHash> FPlates;
  // Plates whose geometry passed the budget -> the remark: the others of the same key pass it too.
  std::unordered_map<TPlateKey, QString, TPlateKeyHash> FRefusedPlates;
  std::optional<TPlateKey> FPlateMeasured;  // the key of the plate being measured, where it has one
  std::vector<TIfcFigure> FQuantityArea, FQuantityWidth, FQuantityHeight;
  // A layer set usage: the placement axis the layers follow one another along (1..3) and its sense.
  struct TLayerUsage {
    int axis = 2;
    bool positive = true;
  };
  std::unordered_map<int, TLayerUsage> FUsageOf;  // element index -> its layer set usage
  std::optional<TLayerUsage> FWallUsage;          // the usage most walls take, found once when needed
  std::vector<int> FQuantityRank;    // element index -> rank of its area's name (the net figure first)
  std::vector<bool> FQuantityGross;  // element index -> its area is a gross figure, openings not taken off
  bool FAreaUnitDeclared = false;    // the file's unit assignment names an area unit
  std::vector<TMeasure> FMeasured;   // element index -> its area measured on its body
  std::vector<double> FOpeningsOff;  // element index -> the area its openings take off (gross - net)
  std::vector<QString> FUnmeasured;  // element index -> why its body gave no area (for the remarks)
  mutable std::optional<TRemarkFormats> FRemarkFormats;
};

void TModelReader::read() {
  const QString schema = F.schema();
  if (schema == QLatin1String("IFC2X3"))
    M.schema = TIfcSchema::Ifc2x3;
  else if (schema == QLatin1String("IFC4"))
    M.schema = TIfcSchema::Ifc4;
  else if (schema.startsWith(QLatin1String("IFC4X"))) {
    // IFC4X1 .. IFC4X3 keep the IFC4 entities and attributes read here; what they add is not read.
    M.schema = TIfcSchema::Ifc4;
    M.remarks << translated("IfcReadAsIfc4",
                            "Le schéma %1 est lu comme IFC4 : ce qu'il ajoute à IFC4 n'est pas lu.")
                     .arg(schema);
  } else
    throw EStepError{
        translated("IfcSchemaNotRead", "Le schéma %1 n'est pas lu (seuls IFC2X3 et IFC4 le sont).")
            .arg(schema)};
  readUnits();
  readSpatial();
  readElements();
  advance(kReadIndexed + kReadStep);
  readRelations();
  advance(kReadIndexed + 2 * kReadStep);
  readProperties();
  advance(kReadIndexed + 3 * kReadStep);
  readMaterials();
  advance(kReadMeasuring);
  // One geometry for the areas and the plan: each body is read once.
  TIfcGeometry geometry(F, FLength, FAngle);
  geometry.budget().setCancel(FProgress ? &FProgress->cancel : nullptr);
  const TIfcBudget::TScope scope(geometry.budget());
  readFigures(geometry);
  checkFigures();
  checkLayerScale();
  readLayout(geometry);
  dropLowSpaces();
}

void reportProgress(TIfcReadProgress* progress, int done) {
  if (!progress) return;
  if (progress->cancel.load(std::memory_order_relaxed))
    throw EStepError{translated("IfcReadCancelled", "la lecture a été annulée.")};
  progress->done.store(done, std::memory_order_relaxed);
}

void TModelReader::advance(int done) {
  reportProgress(FProgress, done);
}

// The floor a prism covers, seen from above: its profile as seen from above, and what the horizontal part of
// its extrusion sweeps, the profile's width across it times its length (a space extruded sideways, as a
// stair drawn in section is, covers its section's width times its depth).
double floorCovered(const TIfcSolid& s) {
  const double flat = s.profileArea * std::abs(s.frame.z.z);
  const double sx = s.direction.x * s.depth, sy = s.direction.y * s.depth;
  const double swept = std::hypot(sx, sy);
  if (!(swept > 0) || s.outer.empty()) return flat;
  const double ux = -sy / swept, uy = sx / swept;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const TVec2& p : s.outer) {
    const TVec3 w = s.frame.direction({p.x, p.y, 0});
    const double across = w.x * ux + w.y * uy;
    lo = std::min(lo, across);
    hi = std::max(hi, across);
  }
  return flat + swept * (hi - lo);
}

// ---------------------------------------------------------------------------------------------------------
// Units

double TModelReader::unitScale(int u, int depth) {
  if (u < 0) return 1;
  const TStepArgs a = F.args(u);
  if (depth > kMaxUnitChain)
    a.fail(translated("IfcUnitRing", "l'unité est définie par elle-même, à travers d'autres unités."));
  if (F.type(u) == TStepType::IfcSIUnit) {
    double factor = 1;
    const std::string_view prefix = a.enumName(2);
    for (const TSiPrefix& p : kPrefixes)
      if (p.name == prefix) factor = p.factor;
    const std::string_view name = a.enumName(3);
    if (name == "SQUARE_METRE") return factor * factor;
    if (name == "CUBIC_METRE") return factor * factor * factor;
    return factor;
  }
  if (F.type(u) == TStepType::IfcConversionBasedUnit) {
    const int factor = a.ref(3);
    if (factor >= 0 && F.type(factor) == TStepType::IfcMeasureWithUnit) {
      const TStepArgs m = F.args(factor);
      if (const auto v = m.number(0)) return *v * unitScale(m.ref(1), depth + 1);
    }
    const QString name = a.string(2).toUpper();
    if (name.contains(QLatin1String("SQUARE")) && name.contains(QLatin1String("FOOT"))) return kFoot * kFoot;
    if (name.contains(QLatin1String("FOOT"))) return kFoot;
    if (name.contains(QLatin1String("INCH"))) return kInch;
    if (name.contains(QLatin1String("DEGREE"))) return std::numbers::pi / 180;
  }
  return 1;
}

void TModelReader::readUnits() {
  M.lengthUnit = QStringLiteral("m");
  FAngle = 1;
  const auto& projects = F.ofType(TStepType::IfcProject);
  if (projects.empty()) return;
  const int assignment = F.args(projects.front()).ref(8);
  if (assignment < 0) return;
  for (int u : F.args(assignment).refs(0)) {
    if (F.type(u) != TStepType::IfcSIUnit && F.type(u) != TStepType::IfcConversionBasedUnit) continue;
    const TStepArgs a = F.args(u);
    const std::string_view type = a.enumName(1);
    if (type == "LENGTHUNIT") {
      FLength = checkedUnit(a, unitScale(u, 0), kMinLengthUnit, kMaxLengthUnit);
      if (F.type(u) == TStepType::IfcSIUnit) {
        M.lengthUnit = latin(a.enumName(2)).toLower() + QStringLiteral("metre");
        for (const TUnitSymbol& s : kLengthSymbols)
          if (s.prefix == a.enumName(2)) M.lengthUnit = QString::fromLatin1(s.symbol);
      } else {
        M.lengthUnit = std::abs(FLength - kFoot) < 1e-9   ? QStringLiteral("ft")
                       : std::abs(FLength - kInch) < 1e-9 ? QStringLiteral("in")
                                                          : a.string(2);
      }
    } else if (type == "AREAUNIT") {
      FAreaUnitDeclared = true;
      FArea =
          checkedUnit(a, unitScale(u, 0), kMinLengthUnit * kMinLengthUnit, kMaxLengthUnit * kMaxLengthUnit);
    } else if (type == "PLANEANGLEUNIT") {
      FAngle = checkedUnit(a, unitScale(u, 0), 0, kMaxAngleUnit);
    }
  }
}

double TModelReader::checkedUnit(const TStepArgs& unit, double scale, double least, double most) const {
  if (!(std::isfinite(scale) && scale > 0 && scale >= least && scale <= most))
    unit.fail(translated("IfcUnitNotBuilding",
                         "cette unité vaut %1 fois l'unité SI : ce n'est pas celle d'un bâtiment.")
                  .arg(scale));
  return scale;
}

// ---------------------------------------------------------------------------------------------------------
// Spatial structure and elements

void TModelReader::readSpatial() {
  if (!F.ofType(TStepType::IfcProject).empty()) {
    const TStepArgs p = F.args(F.ofType(TStepType::IfcProject).front());
    M.projectName = p.string(5).trimmed();
    if (M.projectName.isEmpty()) M.projectName = p.string(2).trimmed();
  }
  if (!F.ofType(TStepType::IfcBuilding).empty()) {
    const TStepArgs b = F.args(F.ofType(TStepType::IfcBuilding).front());
    M.buildingName = b.string(2).trimmed();
    if (M.buildingName.isEmpty()) M.buildingName = b.string(7).trimmed();
  }
  for (int s : F.ofType(TStepType::IfcBuildingStorey)) {
    const TStepArgs a = F.args(s);
    TIfcStorey st;
    st.entity = F.id(s);
    st.name = a.string(2);
    st.elevation = a.number(9).value_or(0) * FLength;
    if (!(std::abs(st.elevation) <= kMaxElevation))
      a.fail(
          translated("IfcStoreyLevel", "son altitude (%1 m) n'est pas celle d'un étage.").arg(st.elevation));
    M.storeys.push_back(st);
  }
  std::stable_sort(M.storeys.begin(), M.storeys.end(),
                   [](const TIfcStorey& a, const TIfcStorey& b) { return a.elevation < b.elevation; });
  for (int i = 0; i < int(M.storeys.size()); ++i) FStoreyOf[F.find(M.storeys[std::size_t(i)].entity)] = i;
  for (int s : F.ofType(TStepType::IfcSpace)) {
    const TStepArgs a = F.args(s);
    TIfcSpace sp;
    sp.entity = F.id(s);
    sp.name = a.string(2);
    sp.longName = a.string(7);
    FSpaceOf[s] = int(M.spaces.size());
    M.spaces.push_back(sp);
  }
}

void TModelReader::readElements() {
  std::vector<int> indexes;
  for (TStepType t :
       {TStepType::IfcWall, TStepType::IfcWallStandardCase, TStepType::IfcWallElementedCase,
        TStepType::IfcSlab, TStepType::IfcSlabStandardCase, TStepType::IfcSlabElementedCase,
        TStepType::IfcRoof, TStepType::IfcCovering, TStepType::IfcCurtainWall, TStepType::IfcWindow,
        TStepType::IfcWindowStandardCase, TStepType::IfcDoor, TStepType::IfcDoorStandardCase})
    indexes.insert(indexes.end(), F.ofType(t).begin(), F.ofType(t).end());
  std::sort(indexes.begin(), indexes.end());
  for (int i : indexes) {
    const TStepArgs a = F.args(i);
    TIfcElement e;
    isElementType(F.type(i), e.kind);
    e.entity = F.id(i);
    const std::string_view type = F.typeName(i);
    e.ifcType = QString::fromLatin1(type.data(), qsizetype(type.size())).toUpper();
    e.globalId = a.string(0);
    e.name = a.string(2);
    e.objectType = a.string(4);
    const bool opening = e.kind == TIfcElementKind::Window || e.kind == TIfcElementKind::Door;
    const int typeAttribute = opening ? 10 : 8;
    e.predefinedType = latin(a.enumName(typeAttribute));
    if (e.kind == TIfcElementKind::Slab) e.slabType = slabTypeOf(a.enumName(8));
    if (e.kind == TIfcElementKind::Roof) e.slabType = TIfcSlabType::Roof;
    if (opening) {
      // IfcWindow / IfcDoor: OverallHeight, OverallWidth.
      if (const auto h = a.number(8); h && *h > 0) e.height = {*h * FLength, TIfcSource::Quantity};
      if (const auto w = a.number(9); w && *w > 0) e.width = {*w * FLength, TIfcSource::Quantity};
    }
    FElementOf[i] = int(M.elements.size());
    M.elements.push_back(std::move(e));
  }
  FHasOwnMaterial.assign(M.elements.size(), false);
  FQuantityArea.assign(M.elements.size(), {});
  FQuantityWidth.assign(M.elements.size(), {});
  FQuantityHeight.assign(M.elements.size(), {});
  FQuantityRank.assign(M.elements.size(), kNoRank);
  FQuantityGross.assign(M.elements.size(), false);
}

const TModelReader::TRemarkFormats& TModelReader::remarkFormats() const {
  if (!FRemarkFormats)
    FRemarkFormats =
        TRemarkFormats{translated("IfcElementLabel", "#%1 « %2 »"), translated("IfcRemark", "%1 : %2")};
  return *FRemarkFormats;
}

QString TModelReader::elementLabel(const TIfcElement& e) const {
  return remarkFormats().label.arg(e.entity).arg(e.name);
}

void TModelReader::remark(const TIfcElement& e, const QString& why) {
  M.remarks << remarkFormats().remark.arg(elementLabel(e), why);
}

// ---------------------------------------------------------------------------------------------------------
// Relationships

void TModelReader::readRelations() {
  auto element = [&](int entity) {
    const auto it = FElementOf.find(entity);
    return it == FElementOf.end() ? -1 : it->second;
  };
  for (int r : F.ofType(TStepType::IfcRelContainedInSpatialStructure)) {
    const TStepArgs a = F.args(r);
    const auto st = FStoreyOf.find(a.ref(5));
    if (st == FStoreyOf.end()) continue;
    for (int o : a.refs(4)) {
      if (const int e = element(o); e >= 0)
        M.elements[std::size_t(e)].storey = st->second;
      else if (const auto sp = FSpaceOf.find(o); sp != FSpaceOf.end())
        M.spaces[std::size_t(sp->second)].storey = st->second;
    }
  }
  for (int r : F.ofType(TStepType::IfcRelAggregates)) {
    const TStepArgs a = F.args(r);
    const int whole = a.ref(4);
    if (const auto st = FStoreyOf.find(whole); st != FStoreyOf.end()) {
      for (int o : a.refs(5))
        if (const auto sp = FSpaceOf.find(o); sp != FSpaceOf.end())
          M.spaces[std::size_t(sp->second)].storey = st->second;
      continue;
    }
    const int w = element(whole);
    if (w < 0) continue;
    for (int o : a.refs(5)) {
      if (const int p = element(o); p >= 0) {
        M.elements[std::size_t(w)].parts.push_back(p);
        M.elements[std::size_t(p)].partOf = w;
      } else if (isPart(F.type(o))) {
        FPartEntities[w].push_back(o);
      } else if (F.type(o) == TStepType::IfcBuildingElementPart) {
        FElementParts[w].push_back(o);
      }
    }
  }
  for (int r : F.ofType(TStepType::IfcRelVoidsElement)) {
    const TStepArgs a = F.args(r);
    const int host = element(a.ref(4));
    const int opening = a.ref(5);
    if (host < 0 || opening < 0) continue;
    FHostOfOpening[opening] = host;
    FOpenings[host].push_back(opening);
  }
  for (int r : F.ofType(TStepType::IfcRelFillsElement)) {
    const TStepArgs a = F.args(r);
    const int opening = a.ref(4);
    const int filler = element(a.ref(5));
    if (filler < 0 || opening < 0) continue;
    FFillerOf[opening] = filler;
    FOpeningFilledBy[filler] = opening;
    if (const auto h = FHostOfOpening.find(opening); h != FHostOfOpening.end())
      M.elements[std::size_t(filler)].host = h->second;
  }
  for (int r : F.ofType(TStepType::IfcRelDefinesByType)) {
    const TStepArgs a = F.args(r);
    const int type = a.ref(5);
    if (type < 0) continue;
    std::vector<int> related;
    for (int o : a.refs(4))
      if (const int e = element(o); e >= 0) related.push_back(e);
    if (related.empty()) continue;
    const TStepArgs t = F.args(type);
    const QString name = t.string(2);
    // IfcElementType subtypes carry their PredefinedType after ElementType (IfcSlabType, IfcWallType ...).
    const std::string_view predefined = t.enumName(9);
    for (int e : related) {
      TIfcElement& el = M.elements[std::size_t(e)];
      el.typeName = name;
      FTypeOf[e] = type;
      const QByteArray own = el.predefinedType.toLatin1();
      if (!meaningfulType(std::string_view(own.constData(), std::size_t(own.size()))) &&
          meaningfulType(predefined))
        el.predefinedType = latin(predefined);
      if (el.kind == TIfcElementKind::Slab && el.slabType == TIfcSlabType::Other)
        el.slabType = slabTypeOf(predefined);
      FTypeElements[type].push_back(e);
    }
  }
  // Storeys through the host (windows, doors) or the whole (parts of a roof or curtain wall); slabs of a
  // roof.
  for (TIfcElement& e : M.elements) {
    if (e.storey < 0 && e.host >= 0) e.storey = M.elements[std::size_t(e.host)].storey;
    if (e.partOf >= 0) {
      const TIfcElement& whole = M.elements[std::size_t(e.partOf)];
      if (e.storey < 0) e.storey = whole.storey;
      if (whole.kind == TIfcElementKind::Roof && e.slabType == TIfcSlabType::Other)
        e.slabType = TIfcSlabType::Roof;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Properties and quantities

namespace {
// What decoding a plain name from UTF-8 drops at its start.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether the property set's name (attribute 2) is that of a common set (Pset_*Common), read in place where
// it needs no decoding.
bool isCommonPset(const TStepArgs& pset) {
  if (const auto plain = pset.plainString(2); plain && !plain->starts_with(kByteOrderMark))
    return plain->starts_with("Pset_") && plain->ends_with("Common");
  const QString name = pset.string(2);
  return name.startsWith(QLatin1String("Pset_")) && name.endsWith(QLatin1String("Common"));
}

// The name of a property or quantity (attribute 1) as UTF-8, read in place where it needs no decoding.
std::string_view nameOf(const TStepArgs& v, std::string& decoded) {
  if (const auto plain = v.plainString(0)) return *plain;
  decoded = v.string(0).toStdString();
  return decoded;
}

// What a single-value property of a common set says, of the properties read there.
struct TCommonProperty {
  enum class TSays { Nothing, IsExternal, LoadBearing, ThermalTransmittance };
  TSays says = TSays::Nothing;
  std::optional<bool> logical;  // IsExternal, LoadBearing
  std::optional<double> u;      // ThermalTransmittance, where finite and positive
};

TCommonProperty commonProperty(const TStepArgs& property, std::string& buffer) {
  using TSays = TCommonProperty::TSays;
  TCommonProperty p;
  const std::string_view name = nameOf(property, buffer);
  if (name == "IsExternal") {
    p.says = TSays::IsExternal;
    p.logical = property.logical(2);
  } else if (name == "LoadBearing") {
    p.says = TSays::LoadBearing;
    p.logical = property.logical(2);
  } else if (name == "ThermalTransmittance") {
    p.says = TSays::ThermalTransmittance;
    if (const auto u = property.number(2); u && std::isfinite(*u) && *u > 0) p.u = u;
  }
  return p;
}

// The entities a list attribute refers to, as TStepArgs::refs gives them, into the caller's list.
void refsInto(const TStepArgs& a, int i, std::vector<int>& out) {
  out.clear();
  const TStepValue& v = a.at(i);
  if (v.kind != TStepKind::List) return;
  for (int k = 0; k < v.count; ++k)
    if (const int r = a.refOf(a.values[std::size_t(v.first + k)]); r >= 0) out.push_back(r);
}
}  // namespace

void TModelReader::readProperties() {
  // What a common property set (Pset_*Common) says, each set read once: IsExternal, LoadBearing, and the
  // U-value the model states (ThermalTransmittance: walls, slabs, roofs, windows, doors), which the review
  // sets beside the U-value of the element's construction.
  struct TCommon {
    std::optional<bool> isExternal;
    std::optional<bool> loadBearing;
    std::optional<double> thermalTransmittance;
  };
  std::unordered_map<int, TCommon> commonOfPset;
  // The arguments of a set and of one of its items, and the set's items, kept from one set to the next.
  TStepArgs set, item;
  std::vector<int> items;
  // Where a name needs decoding, its UTF-8.
  std::string buffer;
  // What each single-value property says, read once: a model may list the same property in many sets. The
  // properties read, by their place among the file's single values (in entity order).
  const std::vector<int>& singleValues = F.ofType(TStepType::IfcPropertySingleValue);
  std::vector<int> readAt(singleValues.size(), -1);  // place -> index in propertiesRead
  std::vector<TCommonProperty> propertiesRead;
  auto property = [&](int prop) {
    const auto found = std::lower_bound(singleValues.begin(), singleValues.end(), prop);
    if (found == singleValues.end() || *found != prop) {  // not among them: read as it stands
      F.args(prop, item);
      return commonProperty(item, buffer);
    }
    int& at = readAt[std::size_t(found - singleValues.begin())];
    if (at < 0) {
      F.args(prop, item);
      at = int(propertiesRead.size());
      propertiesRead.push_back(commonProperty(item, buffer));
    }
    return propertiesRead[std::size_t(at)];
  };
  auto commonOf = [&](int pset) -> const TCommon& {
    const auto it = commonOfPset.find(pset);
    if (it != commonOfPset.end()) return it->second;
    TCommon result;
    F.args(pset, set);
    if (isCommonPset(set)) {
      refsInto(set, 4, items);
      for (int prop : items) {
        if (F.type(prop) != TStepType::IfcPropertySingleValue) continue;
        const TCommonProperty p = property(prop);
        using TSays = TCommonProperty::TSays;
        if (p.says == TSays::IsExternal)
          result.isExternal = p.logical;
        else if (p.says == TSays::LoadBearing)
          result.loadBearing = p.logical;
        else if (p.says == TSays::ThermalTransmittance && p.u)
          result.thermalTransmittance = p.u;
      }
    }
    return commonOfPset.emplace(pset, result).first->second;
  };
  // The area of the best rank over every quantity set of the element (the net figure over the gross one,
  // whichever set holds it), and whether it is a gross figure.
  auto quantities = [&](int q, TIfcFigure& area, int& bestRank, bool* gross, TIfcFigure& width,
                        TIfcFigure& height, TIfcElementKind kind, bool space) {
    F.args(q, set);
    static const char* const wallAreas[] = {"NetSideArea", "GrossSideArea"};
    static const char* const slabAreas[] = {"NetArea", "GrossArea", "Area"};
    static const char* const spaceAreas[] = {"NetFloorArea", "GrossFloorArea"};
    refsInto(set, 5, items);
    for (int it : items) {
      F.args(it, item);
      const std::string_view name = nameOf(item, buffer);
      if (F.type(it) == TStepType::IfcQuantityArea) {
        auto rank = [&](const auto& names) {
          for (int k = 0; k < int(std::size(names)); ++k)
            if (name == names[k]) return k;
          return kNoRank;
        };
        const int r = space                           ? rank(spaceAreas)
                      : kind == TIfcElementKind::Wall ? rank(wallAreas)
                                                      : rank(slabAreas);
        if (r < bestRank) {
          if (const auto x = item.number(3)) {
            area = {*x * FArea, TIfcSource::Quantity};
            bestRank = r;
            if (gross) *gross = name.starts_with("Gross");
          }
        }
      } else if (F.type(it) == TStepType::IfcQuantityLength) {
        if (const auto x = item.number(3)) {
          if (name == "Width")
            width = {*x * FLength, TIfcSource::Quantity};
          else if (name == "Height")
            height = {*x * FLength, TIfcSource::Quantity};
        }
      }
    }
  };
  TStepArgs rel;
  std::vector<int> related, elements, spaces;
  for (int r : F.ofType(TStepType::IfcRelDefinesByProperties)) {
    F.args(r, rel);
    elements.clear();
    spaces.clear();
    refsInto(rel, 4, related);
    for (int o : related) {
      if (const auto e = FElementOf.find(o); e != FElementOf.end())
        elements.push_back(e->second);
      else if (const auto s = FSpaceOf.find(o); s != FSpaceOf.end())
        spaces.push_back(s->second);
    }
    if (elements.empty() && spaces.empty()) continue;
    const int def = rel.ref(5);
    if (def < 0) continue;
    if (F.type(def) == TStepType::IfcPropertySet) {
      const TCommon& common = commonOf(def);
      for (int e : elements) {
        TIfcElement& el = M.elements[std::size_t(e)];
        if (common.isExternal) el.isExternal = common.isExternal;
        if (common.loadBearing) el.loadBearing = common.loadBearing;
        if (common.thermalTransmittance) el.thermalTransmittance = common.thermalTransmittance;
      }
    } else if (F.type(def) == TStepType::IfcElementQuantity) {
      for (int e : elements) {
        bool gross = FQuantityGross[std::size_t(e)];
        quantities(def, FQuantityArea[std::size_t(e)], FQuantityRank[std::size_t(e)], &gross,
                   FQuantityWidth[std::size_t(e)], FQuantityHeight[std::size_t(e)],
                   M.elements[std::size_t(e)].kind, false);
        FQuantityGross[std::size_t(e)] = gross;
      }
      for (int s : spaces) {
        TIfcFigure w, h;
        int rank = kNoRank;
        quantities(def, M.spaces[std::size_t(s)].netFloorArea, rank, nullptr, w, h, TIfcElementKind::Slab,
                   true);
      }
    }
  }
  // The type's property sets where the occurrence says nothing: what the type's common sets say together
  // (each the last set that says it), read once per type.
  std::unordered_map<int, TCommon> commonOfType;
  TStepArgs typeArgs;
  std::vector<int> typeSets;
  auto typeCommon = [&](int type) -> const TCommon& {
    const auto it = commonOfType.find(type);
    if (it != commonOfType.end()) return it->second;
    TCommon result;
    F.args(type, typeArgs);
    refsInto(typeArgs, 5, typeSets);
    for (int pset : typeSets) {
      if (F.type(pset) != TStepType::IfcPropertySet) continue;
      const TCommon& common = commonOf(pset);
      if (common.isExternal) result.isExternal = common.isExternal;
      if (common.loadBearing) result.loadBearing = common.loadBearing;
      if (common.thermalTransmittance) result.thermalTransmittance = common.thermalTransmittance;
    }
    return commonOfType.emplace(type, result).first->second;
  };
  for (const auto& [e, type] : FTypeOf) {
    TIfcElement& el = M.elements[std::size_t(e)];
    const bool external = !el.isExternal, bearing = !el.loadBearing, transmittance = !el.thermalTransmittance;
    if (!external && !bearing && !transmittance) continue;
    const TCommon& common = typeCommon(type);
    if (external && common.isExternal) el.isExternal = common.isExternal;
    if (bearing && common.loadBearing) el.loadBearing = common.loadBearing;
    if (transmittance && common.thermalTransmittance) el.thermalTransmittance = common.thermalTransmittance;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Materials

int TModelReader::materialIndex(int m) {
  const auto it = FMaterialOf.find(m);
  if (it != FMaterialOf.end()) return it->second;
  if (F.type(m) != TStepType::IfcMaterial) return -1;
  const TStepArgs a = F.args(m);
  TIfcMaterial mat;
  mat.entity = F.id(m);
  mat.name = a.string(0);
  if (M.schema == TIfcSchema::Ifc4) mat.category = a.string(2);
  const int index = int(M.materials.size());
  M.materials.push_back(mat);
  FMaterialOf[m] = index;
  return index;
}

int TModelReader::layerSetIndex(int s) {
  const auto it = FLayerSetOf.find(s);
  if (it != FLayerSetOf.end()) return it->second;
  const TStepArgs a = F.args(s);
  TIfcLayerSet set;
  set.entity = F.id(s);
  set.name = a.string(1);
  for (int l : a.refs(0)) {
    if (F.type(l) != TStepType::IfcMaterialLayer) continue;
    const TStepArgs la = F.args(l);
    TIfcLayer layer;
    const int m = la.ref(0);
    layer.material = m >= 0 ? materialIndex(m) : -1;
    layer.thickness = la.requiredNumber(1) * FLength;
    if (M.schema == TIfcSchema::Ifc4) {
      layer.name = la.string(3);
      layer.category = la.string(5);
    }
    const bool ventilated = la.logical(2).value_or(false);
    const QString materialName =
        layer.material >= 0 ? M.materials[std::size_t(layer.material)].name : QString();
    layer.isAirLayer = ventilated || namesAir(materialName) || (layer.material < 0 && namesAir(layer.name));
    set.layers.push_back(layer);
  }
  const int index = int(M.layerSets.size());
  M.layerSets.push_back(std::move(set));
  FLayerSetOf[s] = index;
  return index;
}

void TModelReader::addMaterial(int element, int m) {
  const int index = materialIndex(m);
  if (index < 0) return;
  auto& list = M.elements[std::size_t(element)].materials;
  if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
}

void TModelReader::applyMaterial(int element, int select) {
  TIfcElement& e = M.elements[std::size_t(element)];
  switch (F.type(select)) {
    case TStepType::IfcMaterial:
      addMaterial(element, select);
      break;
    case TStepType::IfcMaterialList:
      for (int m : F.args(select).refs(0)) addMaterial(element, m);
      break;
    case TStepType::IfcMaterialLayerSetUsage: {
      const int set = F.args(select).ref(0);
      if (set >= 0 && F.type(set) == TStepType::IfcMaterialLayerSet) e.layerSet = layerSetIndex(set);
      const TStepArgs u = F.args(select);
      const std::string_view axis = u.enumName(1);
      FUsageOf[element] = {axis == "AXIS1" ? 1 : axis == "AXIS3" ? 3 : 2, u.enumName(2) != "NEGATIVE"};
      break;
    }
    case TStepType::IfcMaterialLayerSet:
      e.layerSet = layerSetIndex(select);
      break;
    case TStepType::IfcMaterialLayer:
      if (const int m = F.args(select).ref(0); m >= 0) addMaterial(element, m);
      break;
    case TStepType::IfcMaterialConstituentSet:
      for (int c : F.args(select).refs(2))
        if (F.type(c) == TStepType::IfcMaterialConstituent)
          if (const int m = F.args(c).ref(2); m >= 0) addMaterial(element, m);
      break;
    case TStepType::IfcMaterialProfileSetUsage:
      // Only a profile set is followed: a usage that names a usage (itself) would never end.
      if (const int set = F.args(select).ref(0); set >= 0 && F.type(set) == TStepType::IfcMaterialProfileSet)
        applyMaterial(element, set);
      break;
    case TStepType::IfcMaterialProfileSet:
      for (int p : F.args(select).refs(2))
        if (F.type(p) == TStepType::IfcMaterialProfile)
          if (const int m = F.args(p).ref(2); m >= 0) addMaterial(element, m);
      break;
    default:
      break;
  }
}

void TModelReader::readMaterials() {
  for (int r : F.ofType(TStepType::IfcRelAssociatesMaterial)) {
    const TStepArgs a = F.args(r);
    const int select = a.ref(5);
    if (select < 0) continue;
    for (int o : a.refs(4)) {
      if (const auto e = FElementOf.find(o); e != FElementOf.end()) {
        applyMaterial(e->second, select);
        FHasOwnMaterial[std::size_t(e->second)] = true;
      } else if (FTypeElements.count(o)) {
        FTypeMaterials[o].push_back(select);
      } else if (isPart(F.type(o))) {
        // Plates and members of a curtain wall: their materials are the curtain wall's.
        for (const auto& [w, parts] : FPartEntities)
          if (std::find(parts.begin(), parts.end(), o) != parts.end()) applyMaterial(w, select);
      }
    }
  }
  for (const auto& [type, selects] : FTypeMaterials)
    for (int e : FTypeElements[type])
      if (!FHasOwnMaterial[std::size_t(e)])
        for (int s : selects) applyMaterial(e, s);
}

// ---------------------------------------------------------------------------------------------------------
// Areas

std::vector<TIfcBody> TModelReader::openingBodies(int elementIndex, TIfcGeometry& geometry, double& unshaped,
                                                  std::vector<int>* entities, std::vector<int>* fillers) {
  std::vector<TIfcBody> bodies;
  unshaped = 0;
  const auto it = FOpenings.find(elementIndex);
  if (it == FOpenings.end()) return bodies;
  for (int opening : it->second) {
    if (isRecess(opening)) continue;
    TIfcBody shape = geometry.body(opening);
    if (!shape->solids.empty() || !shape->faceSets.empty()) {
      bodies.push_back(std::move(shape));
      if (entities) entities->push_back(opening);
      continue;
    }
    // An opening drawn without a body: the window or door that fills it, by its overall size.
    const auto f = FFillerOf.find(opening);
    if (f != FFillerOf.end()) {
      const TIfcElement& filler = M.elements[std::size_t(f->second)];
      if (!filler.width.known() || !filler.height.known()) continue;
      unshaped += filler.width.value * filler.height.value;
      if (fillers) fillers->push_back(f->second);
    }
  }
  return bodies;
}

double TModelReader::cutFor(const std::vector<int>& fillers, const TIfcShape& body, const TIfcPlane& plane,
                            TIfcGeometry& geometry) {
  double cut = 0;
  for (int i : fillers) {
    // A filler whose body cannot be read or measured is nowhere to look for: its size is taken off.
    try {
      const TIfcBody shape = geometry.body(FEntityOf[std::size_t(i)]);
      if (shape->solids.empty() && shape->faceSets.empty()) continue;
      const TIfcElement& filler = M.elements[std::size_t(i)];
      if (TIfcGeometry::uncoveredShare(*shape, body, plane) >= kCutForFiller)
        cut += filler.width.value * filler.height.value;
    } catch (const EIfcOverBudget&) {
    } catch (const std::exception&) {
    }
  }
  return cut;
}

bool TModelReader::isRecess(int opening) const {
  const TStepArgs a = F.args(opening);
  return a.string(4).trimmed().compare(QLatin1String("Recess"), Qt::CaseInsensitive) == 0 ||
         a.enumName(8) == "RECESS";
}

void TModelReader::keepThrough(const TIfcShape& body, const TIfcPlane& plane, std::vector<TIfcBody>& holes,
                               std::vector<int>& entities) {
  std::size_t kept = 0;
  for (std::size_t k = 0; k < holes.size(); ++k) {
    if (!FFillerOf.contains(entities[k]) && !TIfcGeometry::passesThrough(*holes[k], body, plane)) continue;
    holes[kept] = std::move(holes[k]);
    entities[kept++] = entities[k];
  }
  holes.resize(kept);
  entities.resize(kept);
}

std::optional<TIfcPlane> TModelReader::hostPlane(int host, TIfcGeometry& geometry) {
  if (const auto seen = FHostPlanes.find(host); seen != FHostPlanes.end()) return seen->second;
  const TIfcElement& h = M.elements[std::size_t(host)];
  std::optional<TIfcPlane> plane = TIfcGeometry::middlePlane(*geometry.body(FEntityOf[std::size_t(host)]),
                                                             h.kind == TIfcElementKind::Wall);
  for (std::size_t k = 0; !plane && k < h.parts.size(); ++k)
    plane = TIfcGeometry::middlePlane(*geometry.body(FEntityOf[std::size_t(h.parts[k])]), false);
  FHostPlanes.emplace(host, plane);
  return plane;
}

std::optional<double> TModelReader::profileArea(int elementIndex, int entity, TIfcGeometry& geometry) {
  // The opening it fills, else its own body, seen on its wall's middle plane (else on its own x-z plane).
  const TIfcElement& e = M.elements[std::size_t(elementIndex)];
  std::optional<TIfcPlane> plane;
  if (e.host >= 0) plane = hostPlane(e.host, geometry);
  // In a roof or slab (a skylight), the opening as it lies in the host's plane, whatever the window's overall
  // size says: a window set in a sloped frame is not as high as its opening is long.
  const bool inPlate = plane && M.elements[std::size_t(e.host)].kind != TIfcElementKind::Wall;
  if (!plane) {
    const TTransform place = geometry.placement(F.args(entity).ref(5));
    plane = TIfcPlane{place.origin, place.x, place.z, place.y, 0};
  }
  TIfcOutline outline;
  const auto o = FOpeningFilledBy.find(elementIndex);
  const auto seen = o != FOpeningFilledBy.end() ? FOpeningOutlines.find(o->second) : FOpeningOutlines.end();
  if (seen != FOpeningOutlines.end() && seen->second.host == e.host) {
    outline = seen->second.outline;
  } else {
    TIfcBody shape;
    if (o != FOpeningFilledBy.end()) shape = geometry.body(o->second);
    if (!shape || (shape->solids.empty() && shape->faceSets.empty())) shape = geometry.body(entity);
    outline = TIfcGeometry::silhouette(*shape, *plane);
  }
  if (outline.net <= 0) return std::nullopt;
  if (outline.rectangle && e.width.known() && e.height.known() && !inPlate) return std::nullopt;
  return outline.net;
}

TIfcBody TModelReader::ownOrPartsBody(int i, int entity, TIfcGeometry& geometry) {
  TIfcBody own = geometry.body(entity);
  const auto parts = FElementParts.find(i);
  if (!own->solids.empty() || !own->faceSets.empty() || parts == FElementParts.end()) return own;
  auto whole = std::make_shared<TIfcShape>();
  for (int p : parts->second) {
    const TIfcBody part = geometry.body(p);
    whole->solids.insert(whole->solids.end(), part->solids.begin(), part->solids.end());
    whole->faceSets.insert(whole->faceSets.end(), part->faceSets.begin(), part->faceSets.end());
    whole->removed.insert(whole->removed.end(), part->removed.begin(), part->removed.end());
    whole->breps += part->breps;
    if (whole->problem.isEmpty()) whole->problem = part->problem;
  }
  return whole;
}

TModelReader::TMeasure TModelReader::measurePlate(int i, int entity, TIfcGeometry& geometry) {
  TIfcElement& e = M.elements[std::size_t(i)];
  const bool wall = e.kind == TIfcElementKind::Wall;
  // A base slab or footing by its plan: whatever its thickness, steps and sloped top, what it covers below.
  const bool plan = e.kind == TIfcElementKind::Slab && e.slabType == TIfcSlabType::BaseSlab;
  // A plate without openings whose body is one measured before, turned about the vertical and shifted (the
  // same representation placed elsewhere), or placed by a frame of the same axes elsewhere, has the middle
  // plane's thickness and the outline of the first; one whose first passed the budget passes it too.
  std::optional<TPlateKey> key;
  if (!FOpenings.contains(i))
    if (const auto origin = geometry.bodyOrigin(entity)) {
      key = TPlateKey{origin->representation, wall, plan};
      const TTransform& f = origin->frame;
      if (!f.keepsVertical()) key->axes = {f.x.x, f.x.y, f.x.z, f.y.x, f.y.y, f.y.z, f.z.x, f.z.y, f.z.z};
    }
  if (const auto refused = key ? FRefusedPlates.find(*key) : FRefusedPlates.end();
      refused != FRefusedPlates.end())
    throw EIfcOverBudget{refused->second};
  FPlateMeasured = key;
  if (const auto seen = key ? FPlates.find(*key) : FPlates.end(); seen != FPlates.end()) {
    const auto& [thickness, outline] = seen->second;
    if (!e.thickness.known() && thickness > 0) e.thickness = {thickness, TIfcSource::Geometry};
    FOpeningsOff[std::size_t(i)] = outline.gross - outline.net;
    return {std::max(0.0, outline.net), outline.gross, TIfcSource::Geometry};
  }
  const TIfcBody body = ownOrPartsBody(i, entity, geometry);
  const TIfcShape& shape = *body;
  const auto plane = plan ? TIfcGeometry::planPlane(shape) : TIfcGeometry::middlePlane(shape, wall);
  FHostPlanes.emplace(i, plane);  // the plane its windows and doors are seen on
  if (plane && !e.thickness.known() && plane->thickness > 0)
    e.thickness = {plane->thickness, TIfcSource::Geometry};
  double unshaped = 0;
  std::vector<int> openings;
  std::vector<int> fillers;
  std::vector<TIfcBody> holes = openingBodies(i, geometry, unshaped, &openings, &fillers);
  if (!plane) {
    FOpeningsOff[std::size_t(i)] = unshaped;
    FUnmeasured[std::size_t(i)] =
        shape.problem.isEmpty()
            ? translated("IfcNoBody",
                         "aucune géométrie lue (ni extrusion ni volume à facettes) : surface inconnue.")
            : translated("IfcBodyNotRead", "géométrie non lue (%1) : surface inconnue.").arg(shape.problem);
    return {};
  }
  keepThrough(shape, *plane, holes, openings);
  // A brep already cut for a window or door whose opening has no body has lost its area.
  if (!fillers.empty()) unshaped -= cutFor(fillers, shape, *plane, geometry);
  std::vector<TIfcOutline> holeOutlines;
  const TIfcOutline outline = plan ? TIfcGeometry::planOutline(shape, *plane, holes, &holeOutlines)
                                   : TIfcGeometry::outline(shape, *plane, holes, &holeOutlines);
  for (std::size_t k = 0; k < openings.size(); ++k) FOpeningOutlines[openings[k]] = {i, holeOutlines[k]};
  if (key) FPlates.emplace(*key, std::pair(plane->thickness, outline));
  FOpeningsOff[std::size_t(i)] = outline.gross - outline.net + unshaped;
  return {std::max(0.0, outline.net - unshaped), outline.gross, TIfcSource::Geometry};
}

void TModelReader::measureOpeningFiller(int i, int entity, TIfcGeometry& geometry) {
  const TIfcElement& e = M.elements[std::size_t(i)];
  if (const auto profile = profileArea(i, entity, geometry)) {
    FMeasured[std::size_t(i)] = {*profile, *profile, TIfcSource::Geometry};
  } else if (e.width.known() && e.height.known()) {
    const double a = e.width.value * e.height.value;
    FMeasured[std::size_t(i)] = {a, a, TIfcSource::WidthHeight};
  } else {
    FUnmeasured[std::size_t(i)] =
        translated("IfcNoSize", "ni largeur ni hauteur dans le modèle : surface inconnue.");
  }
}

// Widths and heights of windows and doors, and thicknesses of the others, from the model's quantities.
void TModelReader::takeQuantitySizes() {
  for (std::size_t i = 0; i < M.elements.size(); ++i) {
    TIfcElement& e = M.elements[i];
    if (e.kind == TIfcElementKind::Window || e.kind == TIfcElementKind::Door) {
      if (!e.width.known()) e.width = FQuantityWidth[i];
      if (!e.height.known()) e.height = FQuantityHeight[i];
    } else if (FQuantityWidth[i].known()) {
      e.thickness = FQuantityWidth[i];
    }
  }
}

namespace {
bool isAssembly(const TIfcElement& e) {
  return e.kind == TIfcElementKind::Roof || e.kind == TIfcElementKind::CurtainWall || !e.parts.empty();
}
bool isFiller(const TIfcElement& e) {
  return e.kind == TIfcElementKind::Window || e.kind == TIfcElementKind::Door;
}
}  // namespace

// Walls, slabs and coverings, each on its own body; then windows and doors, so that one seen in its wall's
// opening takes the opening's outline the wall's outline drew, in place of drawing it again.
void TModelReader::measureElements(TIfcGeometry& geometry) {
  const double elementsMeasured = std::max<double>(1, double(M.elements.size()));
  int done = 0;
  for (const bool fillers : {false, true})
    for (int i = 0; i < int(M.elements.size()); ++i) {
      const TIfcElement& e = M.elements[std::size_t(i)];
      if (isFiller(e) != fillers) continue;
      advance(kReadMeasuring +
              int((TIfcReadProgress::kIfcReadSteps - kReadMeasuring) * double(done++) / elementsMeasured));
      if (!isAssembly(e)) measureElement(i, geometry);
    }
}

void TModelReader::measureElement(int i, TIfcGeometry& geometry) {
  const int entity = FEntityOf[std::size_t(i)];
  geometry.budget().startElement();
  FPlateMeasured.reset();
  // The polygon operations refuse outlines they cannot merge: that element's area stays unmeasured.
  try {
    if (isFiller(M.elements[std::size_t(i)]))
      measureOpeningFiller(i, entity, geometry);
    else
      FMeasured[std::size_t(i)] = measurePlate(i, entity, geometry);
  } catch (const EIfcOverBudget& over) {
    FMeasured[std::size_t(i)] = {};
    FUnmeasured[std::size_t(i)] = over.what;
    if (FPlateMeasured) FRefusedPlates.emplace(*FPlateMeasured, over.what);
  } catch (const std::exception&) {
    FMeasured[std::size_t(i)] = {};
    FUnmeasured[std::size_t(i)] =
        translated("IfcGeometryFailed", "géométrie non mesurable : surface inconnue.");
  }
}

// Roofs, curtain walls and the elements made of parts: their own body, else the sum of their parts.
void TModelReader::measureAssemblies(TIfcGeometry& geometry) {
  for (int i = 0; i < int(M.elements.size()); ++i) {
    if (!isAssembly(M.elements[std::size_t(i)])) continue;
    geometry.budget().startElement();
    // The polygon operations refuse outlines they cannot merge: that element's area stays unmeasured.
    try {
      FMeasured[std::size_t(i)] = measureAssembly(i, geometry);
    } catch (const EIfcOverBudget& over) {
      FMeasured[std::size_t(i)] = {};
      FUnmeasured[std::size_t(i)] = over.what;
    } catch (const std::exception&) {
      FMeasured[std::size_t(i)] = {};
      FUnmeasured[std::size_t(i)] =
          translated("IfcGeometryFailed", "géométrie non mesurable : surface inconnue.");
    }
  }
}

TModelReader::TMeasure TModelReader::measureAssembly(int i, TIfcGeometry& geometry) {
  // Each solid of a body on its own middle plane, each brep on the planes of its plates: a pitched roof's
  // sides slope apart. A body of one solid or one brep, nothing taken away from it, is measured as it is.
  auto plates = [](const TIfcShape& shape, const std::vector<TIfcBody>& holes) {
    // A body of one solid, on its middle plane, or of one brep, on the planes of its plates.
    auto pieceArea = [&](const TIfcShape& one) {
      if (one.solids.empty()) return TIfcGeometry::platesArea(one, holes);
      const auto plane = TIfcGeometry::middlePlane(one, false);
      return plane ? TIfcGeometry::outline(one, *plane, holes).net : 0.0;
    };
    if (shape.removed.empty() && shape.solids.size() + shape.faceSets.size() == 1) return pieceArea(shape);
    double area = 0;
    for (const TIfcSolid& s : shape.solids) {
      TIfcShape one;
      one.solids.push_back(s);
      area += pieceArea(one);
    }
    for (const TIfcBrep& b : shape.faceSets) {
      TIfcShape one;
      one.faceSets.push_back(b);
      area += pieceArea(one);
    }
    return area;
  };
  const TIfcElement& e = M.elements[std::size_t(i)];
  const TIfcBody own = geometry.body(FEntityOf[std::size_t(i)]);
  if (!own->solids.empty() || !own->faceSets.empty()) {
    double unshaped = 0;
    const std::vector<TIfcBody> holes = openingBodies(i, geometry, unshaped);
    const double area = std::max(0.0, plates(*own, holes) - unshaped);
    return {area, area, TIfcSource::Geometry};
  }
  // The parts: as measured, else as the model states them.
  double area = 0;
  bool known = true, any = false;
  for (int p : e.parts) {
    any = true;
    if (FMeasured[std::size_t(p)].known())
      area += FMeasured[std::size_t(p)].net;
    else if (FQuantityArea[std::size_t(p)].known())
      area += FQuantityArea[std::size_t(p)].value;
    else
      known = false;
  }
  if (const auto parts = FPartEntities.find(i); parts != FPartEntities.end()) {
    for (int p : parts->second) {
      if (F.type(p) != TStepType::IfcPlate && F.type(p) != TStepType::IfcPlateStandardCase) continue;
      const TIfcBody shape = geometry.body(p);
      any = true;
      if (!shape->solids.empty() || !shape->faceSets.empty())
        area += plates(*shape, {});
      else
        known = false;
    }
  }
  if (!any || !known) {
    // Its own body, refused, says why.
    FUnmeasured[std::size_t(i)] =
        !any && !own->problem.isEmpty()
            ? translated("IfcBodyNotRead", "géométrie non lue (%1) : surface inconnue.").arg(own->problem)
            : translated("IfcNoPartsArea", "ni géométrie propre ni parties mesurables : surface inconnue.");
    return {};
  }
  return {area, area, TIfcSource::Geometry};
}

namespace {
bool agrees(double stated, double measured) {
  return std::abs(stated - measured) <= IfcQuantityAgreement * std::abs(measured);  // false for NaN
}
// Square millimetres in a square metre: the factor of quantities written in mm² under no area unit.
constexpr double kSquareMillimetres = 1e6;
}  // namespace

// Each element's area: the model's quantity where it agrees with the measure (or where there is no
// measure), else the measure; the quantities set aside are told in the remarks, by cause.
void TModelReader::weighQuantities() {
  std::vector<std::pair<TQuantityCause, TDisagreement>> setAside;
  for (int i = 0; i < int(M.elements.size()); ++i) {
    TIfcElement& e = M.elements[std::size_t(i)];
    const TIfcFigure& stated = FQuantityArea[std::size_t(i)];
    const TMeasure& measure = FMeasured[std::size_t(i)];
    const bool gross = FQuantityGross[std::size_t(i)];
    const double off = FOpeningsOff[std::size_t(i)];
    if (!stated.known()) {
      if (measure.known())
        e.area = {measure.net, measure.source};
      else if (!FUnmeasured[std::size_t(i)].isEmpty())
        remark(e, FUnmeasured[std::size_t(i)]);
      continue;
    }
    if (!measure.known()) {
      e.area = {gross ? std::max(0.0, stated.value - off) : stated.value, TIfcSource::Quantity};
      remark(e, translated("IfcQuantityUnmeasured",
                           "aucune géométrie mesurable : la surface du modèle est gardée (%1 m²).")
                    .arg(QString::number(e.area.value, 'f', 2)));
      continue;
    }
    const double measured = gross ? measure.gross : measure.net;
    if (agrees(stated.value, measured)) {
      e.area = {gross ? std::max(0.0, stated.value - off) : stated.value, TIfcSource::Quantity};
      continue;
    }
    e.area = {measure.net, measure.source};
    setAside.push_back({causeOf(i, measure), {i, stated.value, measured}});
  }
  for (const TQuantityCause cause :
       {TQuantityCause::RepeatedByParts, TQuantityCause::SquareMillimetres, TQuantityCause::GrossAlreadyNet,
        TQuantityCause::NotWidthHeight, TQuantityCause::Other}) {
    std::vector<TDisagreement> list;
    for (const auto& [c, d] : setAside)
      if (c == cause) list.push_back(d);
    if (!list.empty()) remarkDisagreements(cause, list);
  }
}

TModelReader::TQuantityCause TModelReader::causeOf(int i, const TMeasure& measure) const {
  const TIfcElement& e = M.elements[std::size_t(i)];
  const double stated = FQuantityArea[std::size_t(i)].value;
  if (e.partOf >= 0) {
    const std::size_t whole = std::size_t(e.partOf);
    const bool repeated = (FQuantityArea[whole].known() && agrees(stated, FQuantityArea[whole].value)) ||
                          (FMeasured[whole].known() && agrees(stated, FMeasured[whole].net));
    if (repeated && M.elements[whole].parts.size() > 1) return TQuantityCause::RepeatedByParts;
  }
  if (!FAreaUnitDeclared && (agrees(stated / kSquareMillimetres, measure.net) ||
                             agrees(stated / kSquareMillimetres, measure.gross)))
    return TQuantityCause::SquareMillimetres;
  if (FQuantityGross[std::size_t(i)] && !agrees(measure.net, measure.gross) && agrees(stated, measure.net))
    return TQuantityCause::GrossAlreadyNet;
  if (measure.source == TIfcSource::WidthHeight) return TQuantityCause::NotWidthHeight;
  return TQuantityCause::Other;
}

void TModelReader::remarkDisagreements(TQuantityCause cause, const std::vector<TDisagreement>& list) {
  QString why;
  switch (cause) {
    case TQuantityCause::RepeatedByParts:
      why = translated("IfcCauseRepeatedByParts", "chaque partie répète la surface de tout l'ensemble");
      break;
    case TQuantityCause::SquareMillimetres:
      why = translated("IfcCauseSquareMillimetres", "surfaces en mm² sans unité de surface déclarée");
      break;
    case TQuantityCause::GrossAlreadyNet:
      why = translated("IfcCauseGrossAlreadyNet", "surface brute déjà nette des ouvertures");
      break;
    case TQuantityCause::NotWidthHeight:
      why =
          translated("IfcCauseNotWidthHeight", "surface de fenêtre ou de porte autre que largeur × hauteur");
      break;
    case TQuantityCause::Other:
      why = translated("IfcCauseOther", "écart de plus de 3 % à la géométrie");
      break;
  }
  const QString item = translated("IfcQuantitySetAside", "%1 : modèle %2 m², mesuré %3 m²");
  const QString join = translated("ListJoin", "%1 ; %2");
  QString items;
  for (const TDisagreement& d : list) {
    const QString one = item.arg(elementLabel(M.elements[std::size_t(d.element)]))
                            .arg(QString::number(d.stated, 'f', 2), QString::number(d.measured, 'f', 2));
    items = items.isEmpty() ? one : join.arg(items, one);
  }
  M.remarks << translated("IfcQuantitiesSetAside",
                          "Surfaces du modèle écartées, la géométrie mesurée est prise (%1) : %2")
                   .arg(why, items);
}

namespace {

// A body's extent along the world axes.
struct TWorldBox {
  TVec3 lo{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
           std::numeric_limits<double>::max()};
  TVec3 hi{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(),
           std::numeric_limits<double>::lowest()};
  void add(const TVec3& p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  bool empty() const { return !(hi.x >= lo.x); }
  TVec3 centre() const { return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2}; }
  bool holds(const TVec3& p, double slack) const {
    return p.x >= lo.x - slack && p.x <= hi.x + slack && p.y >= lo.y - slack && p.y <= hi.y + slack &&
           p.z >= lo.z - slack && p.z <= hi.z + slack;
  }
};

// The box of a body's extruded solids (their profiles at either end) and faceted faces.
TWorldBox worldBox(const TIfcShape& shape) {
  TWorldBox box;
  for (const TIfcSolid& s : shape.solids)
    for (const TVec2& p : s.outer) {
      const TVec3 base = s.frame.point({p.x, p.y, 0});
      box.add(base);
      box.add({base.x + s.direction.x * s.depth, base.y + s.direction.y * s.depth,
               base.z + s.direction.z * s.depth});
    }
  for (const TIfcBrep& b : shape.faceSets)
    for (const TIfcFacet& f : b.faces)
      for (const std::vector<TVec3>& loop : f.loops)
        for (const TVec3& p : loop) box.add(p);
  return box;
}

}  // namespace

TVec3 TModelReader::fillerCentre(int i, TIfcGeometry& geometry) {
  const int entity = FEntityOf[std::size_t(i)];
  if (const TWorldBox own = worldBox(*geometry.body(entity)); !own.empty()) return own.centre();
  // The placement is the lower corner: the width runs along its x, the height up its z.
  const TIfcElement& e = M.elements[std::size_t(i)];
  const TTransform place = geometry.placement(F.args(entity).ref(5));
  const double w = e.width.known() ? e.width.value / 2 : 0, h = e.height.known() ? e.height.value / 2 : 0;
  return place.point({w, 0, h});
}

struct TModelReader::TStandBoxes {
  std::vector<std::pair<int, TWorldBox>> openings;  // the wall an unfilled opening voids, the opening's box
  std::unordered_map<int, TWorldBox> walls;         // wall element index -> its body's box
};

int TModelReader::wallHolding(const TStandBoxes& boxes, const TVec3& c) {
  std::vector<int> found;
  for (const auto& [wall, box] : boxes.openings)
    if (box.holds(c, kStandsInSlack) && std::find(found.begin(), found.end(), wall) == found.end())
      found.push_back(wall);
  if (found.size() == 1) return found.front();
  std::vector<int> within;
  for (const auto& [wall, box] : boxes.walls)
    if ((found.empty() || std::find(found.begin(), found.end(), wall) != found.end()) &&
        box.holds(c, kStandsInSlack))
      within.push_back(wall);
  return within.size() == 1 ? within.front() : -1;
}

// A window or door takes a wall only where a single one holds its centre.
void TModelReader::hostsByPosition(TIfcGeometry& geometry) {
  std::vector<int> unplaced;
  for (int i = 0; i < int(M.elements.size()); ++i) {
    const TIfcElement& e = M.elements[std::size_t(i)];
    if ((e.kind == TIfcElementKind::Window || e.kind == TIfcElementKind::Door) && e.host < 0 &&
        !FOpeningFilledBy.contains(i))
      unplaced.push_back(i);
  }
  if (unplaced.empty()) return;
  const TStandBoxes boxes = standBoxes(geometry);
  for (const int i : unplaced) {
    geometry.budget().startElement();
    int wall = -1;
    try {
      wall = wallHolding(boxes, fillerCentre(i, geometry));
    } catch (const EIfcOverBudget&) {
    } catch (const std::exception&) {
    }
    if (wall < 0) continue;
    TIfcElement& e = M.elements[std::size_t(i)];
    e.host = wall;
    if (e.storey < 0) e.storey = M.elements[std::size_t(wall)].storey;
  }
}

TModelReader::TStandBoxes TModelReader::standBoxes(TIfcGeometry& geometry) {
  TStandBoxes boxes;
  for (int i = 0; i < int(M.elements.size()); ++i) {
    if (M.elements[std::size_t(i)].kind != TIfcElementKind::Wall) continue;
    geometry.budget().startElement();
    try {
      boxes.walls[i] = worldBox(*ownOrPartsBody(i, FEntityOf[std::size_t(i)], geometry));
      const auto own = FOpenings.find(i);
      if (own == FOpenings.end()) continue;
      for (const int opening : own->second)
        if (!FFillerOf.contains(opening))
          if (const TWorldBox box = worldBox(*geometry.body(opening)); !box.empty())
            boxes.openings.emplace_back(i, box);
    } catch (const EIfcOverBudget&) {
    } catch (const std::exception&) {
    }
  }
  return boxes;
}

void TModelReader::readFigures(TIfcGeometry& geometry) {
  FEntityOf.assign(M.elements.size(), -1);
  for (const auto& [entity, e] : FElementOf) FEntityOf[std::size_t(e)] = entity;
  FMeasured.assign(M.elements.size(), {});
  FOpeningsOff.assign(M.elements.size(), 0);
  FUnmeasured.assign(M.elements.size(), QString());
  takeQuantitySizes();
  hostsByPosition(geometry);
  measureElements(geometry);
  measureAssemblies(geometry);
  weighQuantities();
  measureSpaces(geometry);
}

namespace {

std::pair<double, double> heightRange(const TIfcSolid& s);

// The height of a body from its lowest to its highest point (its extruded solids and faceted faces); none
// for a body without either.
std::optional<double> bodyHeight(const TIfcShape& shape) {
  double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
  for (const TIfcSolid& s : shape.solids) {
    const auto [bottom, top] = heightRange(s);
    low = std::min(low, bottom);
    high = std::max(high, top);
  }
  for (const TIfcBrep& b : shape.faceSets)
    for (const TIfcFacet& f : b.faces)
      for (const std::vector<TVec3>& loop : f.loops)
        for (const TVec3& p : loop) {
          low = std::min(low, p.z);
          high = std::max(high, p.z);
        }
  if (!(high >= low)) return std::nullopt;
  return high - low;
}

}  // namespace

// Spaces: their net floor area, else the area of their extruded body. A space whose body is lower than
// IfcMinClearHeight is no room (a beam or a duct exported as a space): it is marked to be left out.
void TModelReader::measureSpaces(TIfcGeometry& geometry) {
  FLowSpace.assign(M.spaces.size(), false);
  for (int s : F.ofType(TStepType::IfcSpace)) {
    const std::size_t index = std::size_t(FSpaceOf[s]);
    TIfcSpace& sp = M.spaces[index];
    geometry.budget().startElement();
    TIfcBody body;
    try {
      body = geometry.body(s);
    } catch (const EIfcOverBudget&) {
      body = std::make_shared<const TIfcShape>();
    }
    const TIfcShape& shape = *body;
    if (const std::optional<double> height = bodyHeight(shape); height && *height < IfcMinClearHeight) {
      FLowSpace[index] = true;
      M.remarks << translated("IfcSpaceTooLow",
                              "Espace #%1 « %2 » : haut de %3 m seulement, ce n'est pas un local : laissé de "
                              "côté.")
                       .arg(sp.entity)
                       .arg(sp.name)
                       .arg(QString::number(*height, 'f', 2));
      continue;
    }
    if (sp.netFloorArea.known()) continue;
    double area = 0;
    for (const TIfcSolid& solid : shape.solids) area += floorCovered(solid);
    // A faceted body: half its horizontal faces (floor and ceiling).
    if (shape.solids.empty() && shape.breps > 0) area = shape.brepLevelArea / 2;
    if (shape.solids.empty() && shape.breps == 0) {
      M.remarks << translated("IfcSpaceNoArea", "Espace #%1 « %2 » : surface inconnue.")
                       .arg(sp.entity)
                       .arg(sp.name);
      continue;
    }
    sp.netFloorArea = {area, TIfcSource::Geometry};
  }
}

void TModelReader::dropLowSpaces() {
  std::vector<TIfcSpace> rooms;
  for (std::size_t i = 0; i < M.spaces.size(); ++i)
    if (i >= FLowSpace.size() || !FLowSpace[i]) rooms.push_back(std::move(M.spaces[i]));
  M.spaces = std::move(rooms);
}

namespace {
bool plausible(const TIfcFigure& f, double most) {
  return !f.known() || std::abs(f.value) <= most;  // false for NaN as well
}
}  // namespace

namespace {
// A layer set whose thickness is a thousandth of what the bodies of its elements measure (or a thousand
// times it) was written in another length unit (millimetres taken as metres, or the reverse).
constexpr double kUnitSlips[] = {1000, 0.001};
}  // namespace

// Each layer set against the bodies of the elements that use it: where every one of them measures its
// layers' thickness times a unit slip (within IfcQuantityAgreement), the layers take the bodies' scale and
// the remarks say so.
void TModelReader::checkLayerScale() {
  std::vector<double> least(M.layerSets.size(), std::numeric_limits<double>::max()),
      most(M.layerSets.size(), 0);
  for (const TIfcElement& e : M.elements) {
    if (e.layerSet < 0 || e.layerSet >= int(M.layerSets.size()) ||
        e.thickness.source != TIfcSource::Geometry || !(e.thickness.value > 0))
      continue;
    least[std::size_t(e.layerSet)] = std::min(least[std::size_t(e.layerSet)], e.thickness.value);
    most[std::size_t(e.layerSet)] = std::max(most[std::size_t(e.layerSet)], e.thickness.value);
  }
  for (std::size_t k = 0; k < M.layerSets.size(); ++k) {
    TIfcLayerSet& set = M.layerSets[k];
    double total = 0;
    for (const TIfcLayer& l : set.layers) total += l.thickness;
    if (!(total > 0) || !(most[k] > 0)) continue;
    for (const double slip : kUnitSlips) {
      const double scaled = total * slip;
      if (least[k] < scaled * (1 - IfcQuantityAgreement) || most[k] > scaled * (1 + IfcQuantityAgreement))
        continue;
      for (TIfcLayer& l : set.layers) l.thickness *= slip;
      M.remarks << translated(
                       "IfcLayerSetScaled",
                       "Jeu de couches « %1 » : épaisseur écrite %2 m, ses éléments en mesurent %3 m : "
                       "ses couches sont prises à l'échelle des éléments (× %4).")
                       .arg(set.name.isEmpty() ? QStringLiteral("#%1").arg(set.entity) : set.name)
                       .arg(QString::number(total, 'g', 4), QString::number(most[k], 'g', 4),
                            QString::number(slip, 'g', 4));
      break;
    }
  }
}

void TModelReader::checkFigures() {
  for (TIfcElement& e : M.elements) {
    if (plausible(e.area, kMaxArea) && plausible(e.width, kMaxLength) && plausible(e.height, kMaxLength) &&
        plausible(e.thickness, kMaxLength))
      continue;
    remark(e, translated("IfcNotBuildingFigures",
                         "dimensions infinies ou de plus d'un kilomètre : surface et dimensions inconnues."));
    e.area = e.width = e.height = e.thickness = TIfcFigure();
  }
  for (TIfcSpace& sp : M.spaces) {
    if (plausible(sp.netFloorArea, kMaxArea)) continue;
    M.remarks
        << translated("IfcSpaceNoArea", "Espace #%1 « %2 » : surface inconnue.").arg(sp.entity).arg(sp.name);
    sp.netFloorArea = TIfcFigure();
  }
}

// ---------------------------------------------------------------------------------------------------------
// Layout: the storeys' outlines in plan, and which end of each element's layers faces the outside

namespace {

// The walls of a storey close around its floor when what they enclose is at least this many times what they
// cover (walls that do not close enclose nothing more than themselves).
constexpr double kClosedOutlineRatio = 2;
// A wall's sides are probed this far beyond its faces (m); a wall of unknown thickness counts as kProbeWall.
constexpr double kProbeBeyond = 0.1;
constexpr double kProbeWall = 0.3;
// Where a wall's sides are probed for a space: at its centre and these steps along it (m).
constexpr double kSpaceProbesAlong[] = {0, -0.5, 0.5, -1.0, 1.0};
// The spaces' plan has this many times fewer cells than the outline's: a probe 0.1 m beyond a wall's face
// needs no finer cells.
constexpr double kSpaceGridCoarser = 16;
// A layer direction within this of the horizontal (z component) tells neither up nor down.
constexpr double kLevelComponent = 0.1;
// The cells of all the storeys' grids together, and the roof tests of one storey, at most: a model of many
// storeys gets coarser grids, and the floor under low roofs is sampled on fewer cells (each then counting
// for the cells it stands for).
constexpr double kModelCells = 16e6;
constexpr double kMinStoreyCells = 1e4;
constexpr double kRoofTests = 5e7;

bool isRoofElement(const TIfcModel& m, const TIfcElement& e) {
  if (e.kind == TIfcElementKind::Roof || e.slabType == TIfcSlabType::Roof) return true;
  return e.partOf >= 0 && m.elements[std::size_t(e.partOf)].kind == TIfcElementKind::Roof;
}

// The lowest and highest points of a solid's outline, at its base and at its extruded end.
std::pair<double, double> heightRange(const TIfcSolid& s) {
  double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
  for (const TVec2& p : s.outer) {
    const double base = s.frame.point({p.x, p.y, 0}).z;
    const double end = base + s.direction.z * s.depth;
    low = std::min({low, base, end});
    high = std::max({high, base, end});
  }
  return {low, high};
}

double lowestZ(const TIfcSolid& s) {
  return heightRange(s).first;
}

// A body's representation, the frame placing it, and what the plan takes it as (its kind, storey, and whether
// it is a roof's).
struct TPlacedBody {
  int representation = -1, kind = 0, storey = -1;
  bool roof = false;
  std::array<double, 12> frame{};
  bool operator==(const TPlacedBody&) const = default;
};
struct TPlacedBodyHash {
  std::size_t operator()(const TPlacedBody& b) const {
    std::size_t h = std::hash<int>()(b.representation) * 31 + std::hash<int>()(b.kind * 2 + b.roof);
    h = h * 31 + std::hash<int>()(b.storey);
    for (const double a : b.frame) h = h * 31 + std::hash<double>()(a);
    return h;
  }
};

struct TBox {
  double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  void add(const TVec2& p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  bool holds(const TVec2& p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

double highestZ(const TIfcSolid& s) {
  return heightRange(s).second;
}

// A roof's solid that comes down low over a storey, and its box in plan.
struct TLowRoof {
  TIfcUnderside underside;
  TBox box;
};

// A low roof and the cells of the row at hand whose centres its box holds: from .. to - 1.
struct TRoofAlong {
  const TLowRoof* roof = nullptr;
  int from = 0, to = 0;
};

// The roofs whose boxes hold centres of cells from .. to of a row (the roofs across holding the row's y),
// each with those cells.
void roofsAlong(const TIfcPlanGrid& grid, const std::vector<const TLowRoof*>& across, int from, int to,
                std::vector<TRoofAlong>& along) {
  along.clear();
  for (const TLowRoof* r : across) {
    const int first = grid.firstCentre(from, to, r->box.x0, false);
    const int last = grid.firstCentre(from, to, r->box.x1, true);
    if (first < last) along.push_back({r, first, last});
  }
}

// The floor of the grid under the roofs' undersides less than the minimum clear height above the level
// (m²), sampled on at most about kRoofTests cells and roofs: every stride-th cell in the order of
// enclosedCentres stands for itself and the cells up to the next one. Only the cells within a roof's box are
// tested.
double lowRoofArea(const TIfcPlanGrid& grid, const std::vector<TLowRoof>& roofs, double level,
                   const TIfcBudget& budget) {
  std::size_t total = 0;
  grid.forEachEnclosedRun([&](int, int from, int to) { total += std::size_t(to - from + 1); });
  const std::size_t stride =
      std::max<std::size_t>(1, std::size_t(std::ceil(double(total) * double(roofs.size()) / kRoofTests)));
  long long cells = 0;
  std::vector<double> heights;
  std::vector<const TLowRoof*> across;  // the roofs whose boxes the row crosses
  std::vector<TRoofAlong> along;        // those whose boxes hold cells of the run
  std::size_t next = 0;                 // index of the run's first cell in that order
  grid.forEachEnclosedRun([&](int j, int from, int to) {
    const std::size_t first = next;
    next += std::size_t(to - from + 1);
    const double y = grid.centreOf(from, j).y;
    across.clear();
    for (const TLowRoof& r : roofs)
      if (y >= r.box.y0 && y <= r.box.y1) across.push_back(&r);
    roofsAlong(grid, across, from, to, along);
    if (along.empty()) return;
    int low = to + 1, high = from;  // the cells some box holds: low .. high - 1
    for (const TRoofAlong& r : along) {
      low = std::min(low, r.from);
      high = std::max(high, r.to);
    }
    const std::size_t start = first + std::size_t(low - from), end = first + std::size_t(high - from);
    for (std::size_t k = (start + stride - 1) / stride * stride; k < end; k += stride) {
      budget.poll();
      const int i = from + int(k - first);
      const TVec2 c = grid.centreOf(i, j);
      double under = std::numeric_limits<double>::max();
      for (const TRoofAlong& r : along) {
        if (i < r.from || i >= r.to) continue;
        if (const auto z = r.roof->underside.at(c.x, c.y, heights); z && *z >= level)
          under = std::min(under, *z);
      }
      if (under < level + IfcMinClearHeight) cells += std::min<long long>(stride, (long long)(total - k));
    }
  });
  return double(cells) * grid.cell() * grid.cell();
}

// A slab is a storey's floor where its top lies within this of the storey's level (m); an opening passes
// through it where it reaches within this of both its faces (m); an extrusion within this of the vertical
// (its direction's z component, and its profile plane's normal's) has its profile's voids in plan.
constexpr double kFloorLevelReach = 0.5;
// A face whose outline seen from above is smaller than this is vertical (m²).
constexpr double kFlatFaceArea = 1e-6;
constexpr double kThroughReach = 0.01;
constexpr double kVerticalComponent = 0.999;

// The voids of a vertical extrusion's profile, in plan.
void addProfileVoids(const TIfcSolid& s, std::vector<std::vector<TVec2>>& into) {
  const TVec3& n = s.frame.z;
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (!(std::abs(s.direction.z) >= kVerticalComponent && length > 0 &&
        std::abs(n.z) >= kVerticalComponent * length))
    return;
  for (const std::vector<TVec2>& inner : s.inners) {
    std::vector<TVec2> plan;
    for (const TVec2& p : inner) {
      const TVec3 w = s.frame.point({p.x, p.y, 0});
      plan.push_back({w.x, w.y});
    }
    into.push_back(std::move(plan));
  }
}

}  // namespace

std::vector<std::vector<std::vector<TVec2>>> TModelReader::floorVoids(TIfcGeometry& geometry) {
  std::vector<std::vector<std::vector<TVec2>>> voids(M.storeys.size());
  for (std::size_t i = 0; i < M.elements.size() && !M.storeys.empty(); ++i) {
    const TIfcElement& e = M.elements[i];
    if (e.kind != TIfcElementKind::Slab || e.slabType == TIfcSlabType::Landing || isRoofElement(M, e) ||
        !e.parts.empty())
      continue;
    geometry.budget().startElement();
    try {
      addSlabVoids(int(i), geometry, voids);
    } catch (const EIfcOverBudget&) {
      // said by its remark where its area was measured
    }
  }
  return voids;
}

// The openings of a floor slab in plan, on the storey whose level is nearest its top.
void TModelReader::addSlabVoids(int i, TIfcGeometry& geometry,
                                std::vector<std::vector<std::vector<TVec2>>>& voids) {
  const TIfcBody body = geometry.body(FEntityOf[std::size_t(i)]);
  if (body->solids.empty()) return;
  double bottom = std::numeric_limits<double>::max(), top = std::numeric_limits<double>::lowest();
  for (const TIfcSolid& s : body->solids) {
    bottom = std::min(bottom, lowestZ(s));
    top = std::max(top, highestZ(s));
  }
  std::size_t st = 0;
  for (std::size_t k = 1; k < M.storeys.size(); ++k)
    if (std::abs(M.storeys[k].elevation - top) < std::abs(M.storeys[st].elevation - top)) st = k;
  if (!(std::abs(M.storeys[st].elevation - top) <= kFloorLevelReach)) return;
  for (const TIfcSolid& s : body->solids) addProfileVoids(s, voids[st]);
  const auto openings = FOpenings.find(i);
  if (openings == FOpenings.end()) return;
  for (const int opening : openings->second) {
    const TIfcBody hole = geometry.body(opening);
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    for (const TIfcSolid& h : hole->solids) {
      low = std::min(low, lowestZ(h));
      high = std::max(high, highestZ(h));
    }
    // A recess that stops in the slab leaves a floor.
    if (!(low <= bottom + kThroughReach && high >= top - kThroughReach)) continue;
    for (const TIfcSolid& h : hole->solids) voids[st].push_back(IfcSolidFootprint(h));
  }
}

// A faceted body's footprint: the outer loops of its faces that are not vertical, seen from above (together
// they cover what the body covers: each vertical line through it crosses such a face).
std::vector<std::vector<TVec2>> facetFootprints(const TIfcShape& body) {
  std::vector<std::vector<TVec2>> out;
  for (const TIfcBrep& b : body.faceSets)
    for (const TIfcFacet& f : b.faces) {
      if (f.loops.empty() || f.loops.front().size() < 3) continue;
      std::vector<TVec2> print;
      print.reserve(f.loops.front().size());
      double twiceArea = 0;
      for (const TVec3& p : f.loops.front()) {
        if (!print.empty()) twiceArea += print.back().x * p.y - p.x * print.back().y;
        print.push_back({p.x, p.y});
      }
      twiceArea += print.back().x * print.front().y - print.front().x * print.back().y;
      if (std::abs(twiceArea) > 2 * kFlatFaceArea) out.push_back(std::move(print));
    }
  return out;
}

// Where a product's body comes from (its representation and the frame placing it), with what the plan takes
// it as; none when it has no body representation.
std::optional<TPlacedBody> placedBody(TIfcGeometry& geometry, int entity, const TIfcElement& e, bool roof) {
  const auto origin = geometry.bodyOrigin(entity);
  if (!origin) return std::nullopt;
  const TTransform& f = origin->frame;
  return TPlacedBody{
      origin->representation,
      int(e.kind),
      e.storey,
      roof,
      {f.origin.x, f.origin.y, f.origin.z, f.x.x, f.x.y, f.x.z, f.y.x, f.y.y, f.y.z, f.z.x, f.z.y, f.z.z}};
}

// The middle of a wall drawn by its faces; none for a body of extruded solids or without an upright plate.
std::optional<TWallMiddle> wallMiddleOfFaces(const TIfcShape& body) {
  if (!body.solids.empty() || body.faceSets.empty()) return std::nullopt;
  std::optional<TIfcPlane> plane;
  try {
    plane = TIfcGeometry::middlePlane(body, true);
  } catch (const std::range_error&) {
    return std::nullopt;  // faces beyond any building: said where its area was measured
  } catch (const EIfcOverBudget&) {
    return std::nullopt;  // said by its remark where its area was measured
  }
  const double h = plane ? std::hypot(plane->n.x, plane->n.y) : 0;
  if (!(h > kLevelComponent)) return std::nullopt;
  // The plane's extent along its level axis u: its middle is the wall's centre along it.
  double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
  const TVec3& u = plane->u;
  for (const TIfcBrep& b : body.faceSets)
    for (const TIfcFacet& f : b.faces)
      for (const TVec3& p : f.loops.front()) {
        const double along = p.x * u.x + p.y * u.y + p.z * u.z;
        lo = std::min(lo, along);
        hi = std::max(hi, along);
      }
  if (!(lo <= hi)) return std::nullopt;
  const double mid = (lo + hi) / 2;
  return TWallMiddle{{plane->origin.x + u.x * mid, plane->origin.y + u.y * mid},
                     {plane->n.x / h, plane->n.y / h},
                     plane->thickness};
}

// A footprint longer than this many times its width has a long axis (its second moments' ratio is the
// square of it).
constexpr double kLongFootprint = 2;

// Across an extruded wall in plan, from its solids' footprints: square to the principal axis of their area
// (the way the wall runs, whatever its placement's axes), with their extent along it; none where the
// footprints have no area or no long axis (a square pier).
std::optional<TWallMiddle> wallMiddleOfSolids(const std::vector<TIfcSolid>& solids, const TVec2& centre) {
  std::vector<std::vector<TVec2>> prints;
  for (const TIfcSolid& solid : solids) prints.push_back(IfcSolidFootprint(solid));
  // The area and its first and second moments, taken about the centre (world coordinates may be large).
  double a = 0, mx = 0, my = 0, xx = 0, yy = 0, xy = 0;
  for (const std::vector<TVec2>& print : prints)
    for (std::size_t k = 0; k < print.size(); ++k) {
      const TVec2& p = print[k];
      const TVec2& q = print[(k + 1) % print.size()];
      const double x0 = p.x - centre.x, y0 = p.y - centre.y, x1 = q.x - centre.x, y1 = q.y - centre.y;
      const double cross = x0 * y1 - x1 * y0;
      a += cross / 2;
      mx += (x0 + x1) * cross / 6;
      my += (y0 + y1) * cross / 6;
      xx += (x0 * x0 + x0 * x1 + x1 * x1) * cross / 12;
      yy += (y0 * y0 + y0 * y1 + y1 * y1) * cross / 12;
      xy += (x0 * y1 + 2 * x0 * y0 + 2 * x1 * y1 + x1 * y0) * cross / 24;
    }
  if (!(std::abs(a) > 0)) return std::nullopt;
  // About the centroid; the sign of the area (the footprints' turning) cancels.
  const double cx = mx / a, cy = my / a;
  const double sxx = xx / a - cx * cx, syy = yy / a - cy * cy, sxy = xy / a - cx * cy;
  const double half = (sxx + syy) / 2, spread = std::hypot((sxx - syy) / 2, sxy);
  const double longMoment = half + spread, shortMoment = half - spread;
  if (!(longMoment > kLongFootprint * kLongFootprint * shortMoment)) return std::nullopt;
  const double angle = std::atan2(2 * sxy, sxx - syy) / 2;
  const TVec2 across{-std::sin(angle), std::cos(angle)};
  double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
  for (const std::vector<TVec2>& print : prints)
    for (const TVec2& p : print) {
      const double d = (p.x - centre.x) * across.x + (p.y - centre.y) * across.y;
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
  return TWallMiddle{centre, across, hi - lo};
}

std::optional<TVec3> TModelReader::conventionalLayers(int i, TIfcGeometry& geometry) {
  const TIfcElement& e = M.elements[std::size_t(i)];
  if (e.layerSet < 0 || e.kind != TIfcElementKind::Wall) return std::nullopt;
  if (!FWallUsage) {
    std::array<int, 6> count{};  // by axis (1..3) and sense
    for (const auto& [element, usage] : FUsageOf)
      if (M.elements[std::size_t(element)].kind == TIfcElementKind::Wall)
        ++count[std::size_t((usage.axis - 1) * 2 + int(usage.positive))];
    const auto most = std::max_element(count.begin(), count.end());
    FWallUsage = *most == 0 ? TLayerUsage{}
                            : TLayerUsage{int(most - count.begin()) / 2 + 1, (most - count.begin()) % 2 == 1};
  }
  const TTransform place = geometry.placement(F.args(FEntityOf[std::size_t(i)]).ref(5));
  const TVec3 axis = FWallUsage->axis == 1 ? place.x : FWallUsage->axis == 3 ? place.z : place.y;
  const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (!(length > 0)) return std::nullopt;
  const double sense = FWallUsage->positive ? 1 / length : -1 / length;
  return TVec3{axis.x * sense, axis.y * sense, axis.z * sense};
}

void TModelReader::sideOfWalls(TIfcGeometry& geometry, const TIfcPlanGrid& outline,
                               const std::vector<std::vector<TVec2>>& spacePrints,
                               const std::vector<std::size_t>& onStorey,
                               const std::vector<std::optional<TVec2>>& wallCentre,
                               const std::vector<std::optional<TWallMiddle>>& wallMiddle,
                               const std::function<std::optional<TVec3>(int)>& layerDirection, double cells) {
  const std::optional<TIfcPlanGrid> spaces =
      spacePrints.empty()
          ? std::nullopt
          : std::optional<TIfcPlanGrid>(std::in_place, spacePrints, cells / kSpaceGridCoarser);
  // The building's inside: the centre of what the storey's outline encloses, found once when a wall needs it.
  std::optional<TVec2> centre;
  bool centreSought = false;
  for (const std::size_t i : onStorey) {
    if (!wallCentre[i] || isRoofElement(M, M.elements[i])) continue;
    TIfcElement& e = M.elements[i];
    const TVec2 c = *wallCentre[i];
    // Its layers' direction: the usage's, else the file's convention.
    const std::optional<TVec3> usage = layerDirection(int(i));
    const std::optional<TVec3> d = usage ? usage : conventionalLayers(int(i), geometry);
    // Across the wall: the normal of its middle plane where it is drawn by its faces, square to the long axis
    // of its footprint where it is extruded, else its usage's direction, else its placement's y axis (the
    // axis walls are drawn across).
    TVec2 across;
    double thickness = e.thickness.known() ? e.thickness.value : 0;
    if (wallMiddle[i]) {
      across = wallMiddle[i]->across;
      if (thickness <= 0) thickness = wallMiddle[i]->thickness;
    } else {
      const TVec3 drawn = usage ? *usage : geometry.placement(F.args(FEntityOf[i]).ref(5)).y;
      const double h = std::sqrt(drawn.x * drawn.x + drawn.y * drawn.y);
      if (!(h > kLevelComponent)) continue;
      across = {drawn.x / h, drawn.y / h};
    }
    if (thickness <= 0 && e.layerSet >= 0)
      for (const TIfcLayer& l : M.layerSets[std::size_t(e.layerSet)].layers) thickness += l.thickness;
    const double reach = (thickness > 0 ? thickness : kProbeWall) / 2 + kProbeBeyond + outline.cell();
    const TVec2 a{c.x + across.x * reach, c.y + across.y * reach};
    const TVec2 b{c.x - across.x * reach, c.y - across.y * reach};
    const bool inA = outline.enclosed(a.x, a.y), inB = outline.enclosed(b.x, b.y);
    // A space on a side: at the middle, or a step along the wall either way (a room ends where walls meet).
    const auto spaceBeside = [&](const TVec2& p) {
      if (!spaces) return false;
      for (const double along : kSpaceProbesAlong)
        if (spaces->enclosed(p.x - across.y * along, p.y + across.x * along)) return true;
      return false;
    };
    const bool spaceA = spaceBeside(a), spaceB = spaceBeside(b);
    e.sidesOutside = int(!inA) + int(!inB);
    e.sidesInSpace = int(spaceA) + int(spaceB);
    // How far the layers run across the wall, first to last, the way of side a.
    const double layersAcross = d ? d->x * across.x + d->y * across.y : 0;
    if (!(std::abs(layersAcross) > kLevelComponent)) continue;
    // A wall's inside is where its storey's outline lies; where both sides lie within it (or neither), the
    // side of a space, else the side towards the building's inside.
    bool ahead = inA;
    if (inA == inB) {
      if (spaceA != spaceB) {
        ahead = spaceA;
      } else {
        if (!centreSought) centre = outline.enclosedCentroid();
        centreSought = true;
        if (!centre) continue;
        const double towards = across.x * (centre->x - c.x) + across.y * (centre->y - c.y);
        if (towards == 0) continue;
        ahead = towards > 0;
      }
    }
    // Side a inside: the layers' end on the other side faces the outside.
    e.layerSide = ahead == (layersAcross > 0) ? TIfcLayerSide::FirstOutside : TIfcLayerSide::LastOutside;
  }
}

std::unique_ptr<TIfcPlanGrid> TModelReader::storeyGrid(const TIfcPlanPrints& prints, std::size_t st,
                                                       double cells) {
  TIfcStorey& storey = M.storeys[st];
  auto grid = std::make_unique<TIfcPlanGrid>(prints.footprints(st, true), cells);
  bool overBudget = grid->overBudget();
  if (grid->enclosedArea() > 0 && grid->enclosedArea() >= kClosedOutlineRatio * grid->coveredArea()) {
    storey.outline = TIfcOutlineSource::Walls;
    return grid;
  }
  grid = std::make_unique<TIfcPlanGrid>(prints.footprints(st, false), cells);
  overBudget = overBudget || grid->overBudget();
  if (grid->enclosedArea() > 0)
    storey.outline = TIfcOutlineSource::Slabs;
  else if (overBudget)
    M.remarks << translated("IfcStoreyPlanTooManyRuns",
                            "Étage « %1 » : ses murs et dalles traversent trop de rangées de son plan "
                            "(plus de %2 millions de segments de cellules) : pas de contour.")
                     .arg(storey.name)
                     .arg(TIfcPlanGrid::kPlanMaxRuns / 1'000'000);
  return grid;
}

void TModelReader::readLayout(TIfcGeometry& geometry) {
  const std::size_t n = M.elements.size();
  const std::vector<int>& entityOf = FEntityOf;
  // What the plan takes from each body, read once: the height of its centre, the centre of a wall in plan,
  // the footprints of the walls and slabs of each storey, and the roofs' solids (held by their bodies).
  std::vector<std::optional<TVec2>> wallCentre(n), slabCentre(n);
  std::vector<std::optional<TWallMiddle>> wallMiddle(n);
  // The footprints are kept within what the model's budget leaves, and count in it.
  const std::size_t planBytes = std::min(TIfcPlanPrints::kPlanKeptBytes,
                                         (geometry.budget().modelBytes() - geometry.budget().kept()) / 2);
  TIfcPlanPrints prints(M.storeys.size(), planBytes);
  std::vector<TIfcBody> roofBodies;
  struct TRoofSolid {
    std::size_t body, solid;
    TBox box;
  };
  std::vector<TRoofSolid> roofs;
  // The centre of each body taken, by where it comes from: a body of the same representation at the same
  // place as one taken before (slabs sharing a body, lying on one another) is that one, and adds nothing to
  // the plan.
  std::unordered_map<TPlacedBody, TVec3, TPlacedBodyHash> placed;
  for (std::size_t i = 0; i < n; ++i) {
    TIfcElement& e = M.elements[i];
    if (e.kind == TIfcElementKind::Window || e.kind == TIfcElementKind::Door ||
        e.kind == TIfcElementKind::Covering)
      continue;
    const bool wall = e.kind == TIfcElementKind::Wall || e.kind == TIfcElementKind::CurtainWall;
    const std::optional<TPlacedBody> at = placedBody(geometry, entityOf[i], e, isRoofElement(M, e));
    if (const auto seen = at ? placed.find(*at) : placed.end(); seen != placed.end()) {
      e.centreZ = seen->second.z;
      if (wall) wallCentre[i] = TVec2{seen->second.x, seen->second.y};
      if (e.kind == TIfcElementKind::Slab) slabCentre[i] = TVec2{seen->second.x, seen->second.y};
      continue;
    }
    geometry.budget().startElement();
    TIfcBody body;
    try {
      body = geometry.body(entityOf[i]);
    } catch (const EIfcOverBudget&) {
      continue;  // said by its remark where its area was measured
    }
    const std::vector<TIfcSolid>& solids = body->solids;
    if (wall) wallMiddle[i] = wallMiddleOfFaces(*body);
    if (wallMiddle[i]) wallCentre[i] = wallMiddle[i]->centre;
    const bool onPlan = !isRoofElement(M, e) && e.storey >= 0 && e.storey < int(M.storeys.size()) &&
                        (wall || e.kind == TIfcElementKind::Slab);
    if (solids.empty()) {
      // A faceted body (a tapered wall): its faces seen from above.
      if (onPlan)
        for (std::vector<TVec2>& f : facetFootprints(*body))
          prints.add(std::size_t(e.storey), wall, std::move(f));
      continue;
    }
    TVec3 c;
    for (const TIfcSolid& s : solids) {
      const TVec3 p = IfcSolidCentre(s);
      c = {c.x + p.x, c.y + p.y, c.z + p.z};
    }
    const double count = double(solids.size());
    e.centreZ = c.z / count;
    if (wall) {
      wallCentre[i] = TVec2{c.x / count, c.y / count};
      wallMiddle[i] = wallMiddleOfSolids(solids, *wallCentre[i]);
    }
    if (e.kind == TIfcElementKind::Slab) slabCentre[i] = TVec2{c.x / count, c.y / count};
    if (at) placed.emplace(*at, TVec3{c.x / count, c.y / count, c.z / count});
    if (isRoofElement(M, e)) {
      if (!geometry.budget().keep(IfcShapeBytes(*body))) {
        remark(e, translated("IfcRoofNotKept",
                             "géométrie au-delà de ce que la lecture garde (%1 Mo) : non comptée dans les "
                             "toits bas.")
                      .arg(geometry.budget().modelBytes() >> 20));
        continue;
      }
      for (std::size_t k = 0; k < solids.size(); ++k) {
        TBox box;
        for (const TVec2& p : IfcSolidFootprint(solids[k])) box.add(p);
        roofs.push_back({roofBodies.size(), k, box});
      }
      roofBodies.push_back(body);
      continue;
    }
    if (!onPlan) continue;
    for (const TIfcSolid& s : solids) prints.add(std::size_t(e.storey), wall, IfcSolidFootprint(s));
  }
  auto roofSolid = [&](const TRoofSolid& r) -> const TIfcSolid& {
    return roofBodies[r.body]->solids[r.solid];
  };

  // The world direction from the first layer of the element's layer set to the last: the usage's axis of
  // the element's placement (or its aggregate's, whose layer set it takes) in the usage's sense; the
  // offset from the reference line moves the layers but does not turn them.
  auto layerDirection = [&](int i) -> std::optional<TVec3> {
    int holder = i;
    auto usage = FUsageOf.find(holder);
    const TIfcElement& e = M.elements[std::size_t(i)];
    if (usage == FUsageOf.end() && e.layerSet < 0 && e.partOf >= 0) {
      holder = e.partOf;
      usage = FUsageOf.find(holder);
    }
    if (usage == FUsageOf.end()) return std::nullopt;
    const TTransform place = geometry.placement(F.args(entityOf[std::size_t(holder)]).ref(5));
    const TVec3 axis = usage->second.axis == 1 ? place.x : usage->second.axis == 3 ? place.z : place.y;
    const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (!(length > 0)) return std::nullopt;
    const double sense = usage->second.positive ? 1 / length : -1 / length;
    return TVec3{axis.x * sense, axis.y * sense, axis.z * sense};
  };
  // The spaces' footprints on each storey's plan.
  std::vector<std::vector<std::vector<TVec2>>> spacePrints(M.storeys.size());
  for (int s : F.ofType(TStepType::IfcSpace)) {
    const std::size_t index = std::size_t(FSpaceOf[s]);
    const int storey = M.spaces[index].storey;
    if (storey < 0 || storey >= int(M.storeys.size()) || (index < FLowSpace.size() && FLowSpace[index]))
      continue;
    geometry.budget().startElement();
    TIfcBody body;
    try {
      body = geometry.body(s);
    } catch (const EIfcOverBudget&) {
      continue;  // a room beyond the budget tells no side
    }
    for (const TIfcSolid& solid : body->solids)
      spacePrints[std::size_t(storey)].push_back(IfcSolidFootprint(solid));
  }
  const double storeyCells = std::clamp(kModelCells / double(std::max<std::size_t>(1, M.storeys.size())),
                                        kMinStoreyCells, TIfcPlanGrid::kPlanMaxCells);
  const std::vector<std::vector<std::vector<TVec2>>> voids = floorVoids(geometry);
  std::vector<std::vector<std::size_t>> onStorey(M.storeys.size());
  for (std::size_t i = 0; i < n; ++i)
    if (M.elements[i].storey >= 0 && M.elements[i].storey < int(M.storeys.size()))
      onStorey[std::size_t(M.elements[i].storey)].push_back(i);
  for (std::size_t st = 0; st < M.storeys.size(); ++st) {
    TIfcStorey& storey = M.storeys[st];
    if (prints.dropped(st)) {
      M.remarks << translated(
                       "IfcStoreyPlanTooLarge",
                       "Étage « %1 » : ses murs et dalles ont plus d'empreintes en plan que la lecture "
                       "n'en garde (%2 Mo) : pas de contour.")
                       .arg(storey.name)
                       .arg(planBytes >> 20);
      continue;
    }
    const std::unique_ptr<TIfcPlanGrid> grid = storeyGrid(prints, st, storeyCells);
    if (storey.outline == TIfcOutlineSource::None) continue;
    storey.outlineArea = grid->enclosedArea();
    storey.voidArea = IfcEnclosedWithin(*grid, voids[st]);
    // The floor under a roof whose underside is less than the minimum clear height above the storey.
    std::vector<TRoofSolid> low;
    // Roofs that come down under the minimum clear height above the storey's level; not a roof lying at
    // that level (the roof a roof storey stands on).
    for (const TRoofSolid& r : roofs)
      if (lowestZ(roofSolid(r)) < storey.elevation + IfcMinClearHeight &&
          IfcSolidCentre(roofSolid(r)).z > storey.elevation + IfcMinClearHeight / 2)
        low.push_back(r);
    if (!low.empty()) {
      std::vector<TLowRoof> lowRoofs;
      for (const TRoofSolid& r : low) lowRoofs.push_back({TIfcUnderside(roofSolid(r)), r.box});
      storey.lowRoofArea = lowRoofArea(*grid, lowRoofs, storey.elevation, geometry.budget());
    }
    sideOfWalls(geometry, *grid, spacePrints[st], onStorey[st], wallCentre, wallMiddle, layerDirection,
                storeyCells);
    for (const std::size_t i : onStorey[st])
      if (slabCentre[i] && !isRoofElement(M, M.elements[i]))
        M.elements[i].withinOutline = grid->enclosed(slabCentre[i]->x, slabCentre[i]->y);
  }

  // Roofs and floors: up and down.
  for (std::size_t i = 0; i < n; ++i) {
    TIfcElement& e = M.elements[i];
    const bool roof = isRoofElement(M, e);
    if (!roof && e.kind != TIfcElementKind::Slab) continue;
    const auto d = layerDirection(int(i));
    if (!d || std::abs(d->z) <= kLevelComponent) continue;
    // A roof's outside is up; a floor's is below (the ground, the outside air or the space under it).
    if (roof)
      e.layerSide = d->z > 0 ? TIfcLayerSide::LastOutside : TIfcLayerSide::FirstOutside;
    else
      e.layerSide = d->z > 0 ? TIfcLayerSide::FirstOutside : TIfcLayerSide::LastOutside;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Files

QString msgZipTooLarge(qint64 bytes) {
  return translated("IfcZipTooLarge",
                    "le fichier .ifc de l'archive .ifczip occupe %1 Mo une fois décompressé, au-delà de la "
                    "limite de %2 Mo.")
      .arg((bytes + kMegabyte - 1) / kMegabyte)
      .arg(kMaxMemberBytes / kMegabyte);
}

// The archive of the bytes, open for reading; null when it cannot be read.
zip_t* openZip(const QByteArray& zipBytes) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(zipBytes.constData(), zip_uint64_t(zipBytes.size()), 0, &err);
  zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
  zip_error_fini(&err);
  if (src && !za) zip_source_free(src);
  return za;
}

bool isIfcName(const char* name) {
  return name && QString::fromUtf8(name).endsWith(QLatin1String(".ifc"), Qt::CaseInsensitive);
}

// The .ifc file of the archive named member (empty: the first one) into out.
bool readZipMember(const QByteArray& zipBytes, const QString& member, QByteArray& out, QString& message) {
  zip_t* za = openZip(zipBytes);
  if (!za) {
    message = translated("IfcZipNotRead", "l'archive .ifczip ne peut pas être lue.");
    return false;
  }
  bool found = false, ok = false;
  const zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n && !found; ++i) {
    const char* name = zip_get_name(za, zip_uint64_t(i), 0);
    if (!isIfcName(name) || (!member.isEmpty() && QString::fromUtf8(name) != member)) continue;
    found = true;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size > zip_uint64_t(kMaxMemberBytes)) {
      zip_close(za);
      message = msgZipTooLarge(qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(1) << 62)));
      return false;
    }
    zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
    if (!f) break;
    QByteArray chunk(kZipChunk, Qt::Uninitialized);
    ok = true;
    for (;;) {
      const zip_int64_t got = zip_fread(f, chunk.data(), zip_uint64_t(chunk.size()));
      if (got < 0) {
        ok = false;
        break;
      }
      if (got == 0) break;
      if (out.size() + got > kMaxMemberBytes) {
        zip_fclose(f);
        zip_close(za);
        out.clear();
        message = msgZipTooLarge(kMaxMemberBytes + 1);
        return false;
      }
      out.append(chunk.constData(), qsizetype(got));
    }
    zip_fclose(f);
  }
  zip_close(za);
  if (!found && !member.isEmpty())
    message =
        translated("IfcZipNoMember", "l'archive .ifczip ne contient pas le fichier « %1 ».").arg(member);
  else if (!found)
    message = translated("IfcZipNoIfc", "l'archive .ifczip ne contient aucun fichier .ifc.");
  else if (!ok)
    message = translated("IfcZipNotRead", "l'archive .ifczip ne peut pas être lue.");
  else if (out.startsWith(QByteArray::fromRawData(kZipMagic.data(), qsizetype(kZipMagic.size())))) {
    // An archive in the archive is not followed: one level is what an .ifczip is.
    message = translated("IfcZipInZip", "le fichier .ifc de l'archive .ifczip est lui-même une archive.");
    return false;
  }
  return found && ok;
}

bool readStep(const QByteArray& bytes, const QString& fileName, TIfcModel& model, QString& error,
              TIfcReadProgress* progress);
bool readModelBytes(const QByteArray& bytes, const QString& fileName, const QString& member, TIfcModel& model,
                    QString& error, TIfcReadProgress* progress);

QString failure(const QString& fileName, const QString& message) {
  return translated("IfcCannotRead", "Le modèle IFC « %1 » ne peut pas être lu. %2")
      .arg(QFileInfo(fileName).fileName(), message);
}

// Runs a reading, and turns what it throws beyond its own errors (memory refused, a fault of a library) into
// an error: the model is then left empty.
template <class Read>
bool guarded(const QString& fileName, TIfcModel& model, QString& error, Read&& read) {
  QString message;
  try {
    return read();
  } catch (const std::bad_alloc&) {
    message = translated("IfcOutOfMemory", "la mémoire ne suffit pas à lire ce modèle.");
  } catch (const std::exception& e) {
    message = translated("IfcReadFailed", "la lecture a échoué (%1).").arg(QString::fromLocal8Bit(e.what()));
  } catch (const EIfcOverBudget& over) {
    message = over.what;
  }
  model = TIfcModel();
  error = failure(fileName, message);
  return false;
}

}  // namespace

bool ReadIfcModelFromBytes(const QByteArray& bytes, const QString& fileName, TIfcModel& model, QString& error,
                           TIfcReadProgress* progress) {
  return guarded(fileName, model, error,
                 [&] { return readModelBytes(bytes, fileName, QString(), model, error, progress); });
}

namespace {

bool readModelBytes(const QByteArray& bytes, const QString& fileName, const QString& member, TIfcModel& model,
                    QString& error, TIfcReadProgress* progress) {
  model = TIfcModel();
  error.clear();
  if (std::all_of(bytes.begin(), bytes.end(),
                  [](char c) { return std::isspace(static_cast<unsigned char>(c)); })) {
    error = failure(fileName, translated("IfcEmptyFile", "Le fichier est vide."));
    return false;
  }
  const bool zipped =
      bytes.startsWith(QByteArray::fromRawData(kZipMagic.data(), qsizetype(kZipMagic.size())));
  if (!zipped && fileName.endsWith(QLatin1String(".ifczip"), Qt::CaseInsensitive)) {
    error = failure(fileName, translated("IfcNotZip", "Ce fichier .ifczip n'est pas une archive zip."));
    return false;
  }
  if (zipped) {
    QByteArray inner;
    QString message;
    if (!readZipMember(bytes, member, inner, message)) {
      error = failure(fileName, message);
      return false;
    }
    return readStep(inner, fileName, model, error, progress);
  }
  return readStep(bytes, fileName, model, error, progress);
}

bool readStep(const QByteArray& bytes, const QString& fileName, TIfcModel& model, QString& error,
              TIfcReadProgress* progress) {
  try {
    TStepFile file;
    reportProgress(progress, 0);
    file.Open(bytes);
    reportProgress(progress, kReadIndexed);
    TModelReader reader(file, model, progress);
    reader.read();
    model.fileName = fileName;
    return true;
  } catch (const EStepError& e) {
    model = TIfcModel();
    error = failure(fileName, e.message);
    return false;
  }
}

}  // namespace

namespace {

// The file's bytes, read whole (one read costs less than the page faults of a mapping); false with error.
bool readFileBytes(const QString& fileName, QByteArray& bytes, QString& error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    error = failure(
        fileName,
        translated("IfcFileNotOpened", "Le fichier ne peut pas être ouvert : %1").arg(file.errorString()));
    return false;
  }
  bytes = file.readAll();
  return true;
}

}  // namespace

bool ReadIfcModel(const QString& fileName, TIfcModel& model, QString& error, TIfcReadProgress* progress) {
  return ReadIfcModelMember(fileName, QString(), model, error, progress);
}

bool ReadIfcModelMember(const QString& fileName, const QString& member, TIfcModel& model, QString& error,
                        TIfcReadProgress* progress) {
  model = TIfcModel();
  QByteArray bytes;
  return guarded(fileName, model, error, [&] {
    return readFileBytes(fileName, bytes, error) &&
           readModelBytes(bytes, fileName, member, model, error, progress);
  });
}

QStringList IfcZipModels(const QString& fileName) {
  QStringList names;
  QByteArray bytes;
  QString error;
  if (!readFileBytes(fileName, bytes, error) ||
      !bytes.startsWith(QByteArray::fromRawData(kZipMagic.data(), qsizetype(kZipMagic.size()))))
    return names;
  zip_t* za = openZip(bytes);
  if (!za) return names;
  const zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(za, zip_uint64_t(i), 0);
    if (isIfcName(name)) names << QString::fromUtf8(name);
  }
  zip_close(za);
  return names;
}
