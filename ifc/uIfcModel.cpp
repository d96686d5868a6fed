// ifc/uIfcModel.cpp — the building model read from an IFC file: spatial structure, elements, their types,
// properties, quantities and materials, and their areas from the geometry where the model gives none.
#include "uIfcModel.h"

#include "uIfcModelInternal.h"

using namespace uIfcModelInternal;

namespace {

// A .ifczip whose .ifc holds more than this is refused: by the size the archive announces before anything is
// inflated, and again while inflating, whatever it announced. The largest real models inflate to a few
// hundred megabytes; the reader needs some four times the file's size in memory.
constexpr qint64 kMegabyte = 1024 * 1024;
constexpr qint64 kMaxMemberBytes = 1024 * kMegabyte;
// Below that, a member is inflated only within what the archive's own size allows, whatever its headers
// announce: this many times the archive's bytes, and this many bytes more. Real models deflate to a fifth
// or so; a member of blanks or of one line repeated deflates a thousand times.
constexpr qint64 kMaxInflateRatio = 32;
constexpr qint64 kInflateAllowance = 16 * kMegabyte;
constexpr qint64 kZipChunk = kMegabyte;
constexpr std::string_view kZipMagic = "PK\x03\x04";

// The reading's progress (of TIfcReadProgress::kIfcReadSteps), each part by its usual share of the time (a
// model of many duplex houses): the file's bytes loaded, the file indexed, the step of each pass over the
// relations, then the measuring of the elements (kReadMeasuring to kReadMeasured) and the storeys' plans.
// The bytes are loaded in pieces of kReadPiece.
constexpr int kReadLoaded = 250;
constexpr int kReadIndexed = 600;
constexpr int kReadStep = 30;
constexpr qint64 kReadPiece = qint64(1) << 18;

constexpr double kFoot = 0.3048;
constexpr double kInch = 0.0254;

// Conversion units defined through more units than this are refused (a unit that names itself, in a ring).
constexpr int kMaxUnitChain = 8;
// 0 °C and 0 °F in kelvin, and a degree Fahrenheit in kelvin.
constexpr double kZeroCelsius = 273.15;
constexpr double kKelvinPerFahrenheit = 5.0 / 9.0;
constexpr double kZeroFahrenheit = 459.67 * kKelvinPerFahrenheit;
// The units a building is measured in: a length unit from a micrometre to a kilometre, an angle unit up to a
// turn. Others (an EXA metre) are refused with the file.
constexpr double kMinLengthUnit = 1e-6, kMaxLengthUnit = 1e3;
constexpr double kMaxAngleUnit = 2 * std::numbers::pi;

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

// The members of the structure (see IsIfcMemberKind).
bool isMemberType(TStepType t, TIfcElementKind& kind) {
  switch (t) {
    case TStepType::IfcBeam:
    case TStepType::IfcBeamStandardCase:
      kind = TIfcElementKind::Beam;
      return true;
    case TStepType::IfcColumn:
    case TStepType::IfcColumnStandardCase:
      kind = TIfcElementKind::Column;
      return true;
    case TStepType::IfcMember:
    case TStepType::IfcMemberStandardCase:
      kind = TIfcElementKind::Member;
      return true;
    case TStepType::IfcFooting:
      kind = TIfcElementKind::Footing;
      return true;
    case TStepType::IfcPile:
      kind = TIfcElementKind::Pile;
      return true;
    case TStepType::IfcPlate:
    case TStepType::IfcPlateStandardCase:
      kind = TIfcElementKind::Plate;
      return true;
    case TStepType::IfcStair:
    case TStepType::IfcStairFlight:
      kind = TIfcElementKind::Stair;
      return true;
    case TStepType::IfcRamp:
    case TStepType::IfcRampFlight:
      kind = TIfcElementKind::Ramp;
      return true;
    case TStepType::IfcRailing:
      kind = TIfcElementKind::Railing;
      return true;
    case TStepType::IfcChimney:
      kind = TIfcElementKind::Chimney;
      return true;
    case TStepType::IfcShadingDevice:
      kind = TIfcElementKind::ShadingDevice;
      return true;
    case TStepType::IfcBuildingElementProxy:
      kind = TIfcElementKind::Proxy;
      return true;
    default:
      return false;
  }
}

// The wholes that are read as elements only where nothing they aggregate is: a stair or ramp of flights, an
// assembly of beams and members is counted by its parts.
bool countedByParts(TStepType t) {
  return t == TStepType::IfcStair || t == TStepType::IfcRamp || t == TStepType::IfcElementAssembly;
}

// The furnishings: in the model, not in the building's LCA.
constexpr TStepType kFurnishingTypes[] = {TStepType::IfcFurnishingElement, TStepType::IfcFurniture,
                                          TStepType::IfcSystemFurnitureElement};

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
      return isMemberType(t, kind);
  }
}

}  // namespace

namespace uIfcModelInternal {

bool isPart(TStepType t) {
  return t == TStepType::IfcPlate || t == TStepType::IfcPlateStandardCase || t == TStepType::IfcMember ||
         t == TStepType::IfcMemberStandardCase;
}

}  // namespace uIfcModelInternal

namespace {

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

}  // namespace

namespace uIfcModelInternal {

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
  materialShares(geometry);
  readFigures(geometry);
  checkFigures();
  checkLayerScale();
  advance(kReadMeasured);
  standOnStoreys(geometry);
  readLayout(geometry);
  spaceClearTops(geometry);
  dropLowSpaces();
}

}  // namespace uIfcModelInternal

namespace {

void reportProgress(TIfcReadProgress* progress, int done) {
  if (!progress) return;
  if (progress->cancel.load(std::memory_order_relaxed))
    throw EStepError{translated("IfcReadCancelled", "la lecture a été annulée.")};
  progress->advance(done);
}

}  // namespace

namespace uIfcModelInternal {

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
  if (F.type(u) == TStepType::IfcConversionBasedUnit ||
      F.type(u) == TStepType::IfcConversionBasedUnitWithOffset) {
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
    if (F.type(u) != TStepType::IfcSIUnit && F.type(u) != TStepType::IfcConversionBasedUnit &&
        F.type(u) != TStepType::IfcConversionBasedUnitWithOffset)
      continue;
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
    } else if (type == "VOLUMEUNIT") {
      FVolume = checkedUnit(a, unitScale(u, 0), std::pow(kMinLengthUnit, 3), std::pow(kMaxLengthUnit, 3));
    } else if (type == "PLANEANGLEUNIT") {
      FAngle = checkedUnit(a, unitScale(u, 0), 0, kMaxAngleUnit);
    } else if (type == "THERMODYNAMICTEMPERATUREUNIT") {
      if (const std::optional<TTemperatureScale> scale = temperatureScale(u, 0)) FTemperature = scale;
    }
  }
}

std::optional<TTemperatureScale> TModelReader::temperatureScale(int u, int depth) {
  if (u < 0 || depth > kMaxUnitChain) return std::nullopt;
  const TStepType type = F.type(u);
  const bool offset = type == TStepType::IfcConversionBasedUnitWithOffset;
  if (type != TStepType::IfcSIUnit && type != TStepType::IfcConversionBasedUnit && !offset)
    return std::nullopt;
  const TStepArgs a = F.args(u);
  if (a.enumName(1) != "THERMODYNAMICTEMPERATUREUNIT") return std::nullopt;
  if (type == TStepType::IfcSIUnit) {
    double factor = 1;
    for (const TSiPrefix& p : kPrefixes)
      if (p.name == a.enumName(2)) factor = p.factor;
    const std::string_view name = a.enumName(3);
    if (name == "KELVIN") return TTemperatureScale{factor, 0};
    if (name == "DEGREE_CELSIUS") return TTemperatureScale{factor, kZeroCelsius};
    return std::nullopt;
  }
  // A conversion-based unit of a temperature unit: a value v of it is v * factor of that unit; with an
  // offset, (v - offset) * factor (Fahrenheit: factor 1/1.8 K, offset -459.67).
  if (!offset) {
    // IFC2x3 has no offset: a unit named after a scale with its own zero is that scale.
    const QString name = a.string(2).toUpper();
    if (name.contains(QLatin1String("FAHRENHEIT")))
      return TTemperatureScale{kKelvinPerFahrenheit, kZeroFahrenheit};
    if (name.contains(QLatin1String("CELSIUS"))) return TTemperatureScale{1, kZeroCelsius};
  }
  const int factor = a.ref(3);
  if (factor < 0 || F.type(factor) != TStepType::IfcMeasureWithUnit) return std::nullopt;
  const TStepArgs m = F.args(factor);
  const std::optional<double> value = m.number(0);
  const std::optional<TTemperatureScale> base = temperatureScale(m.ref(1), depth + 1);
  if (!value || !base || !std::isfinite(*value) || !(*value > 0)) return std::nullopt;
  const double shift = offset ? a.number(4).value_or(0) : 0;
  if (!std::isfinite(shift)) return std::nullopt;
  return TTemperatureScale{base->kelvinPerUnit * *value,
                           base->zeroKelvin - base->kelvinPerUnit * *value * shift};
}

double TModelReader::celsius(double value, const std::optional<TTemperatureScale>& unit) const {
  const std::optional<TTemperatureScale>& scale = unit ? unit : FTemperature;
  if (scale) return value * scale->kelvinPerUnit + scale->zeroKelvin - kZeroCelsius;
  return value > kIfcKelvinAbove ? value - kZeroCelsius : value;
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
    const std::optional<double> elevation = a.number(9);
    st.elevation = elevation.value_or(0) * FLength;
    // Until the storeys stand (standOnStoreys): the model states no level of it.
    st.elevationFromBodies = !elevation;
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
    sp.objectType = a.string(4);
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
  addMembers(indexes);
  std::sort(indexes.begin(), indexes.end());
  leaveOutWholesOfParts(indexes);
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
  nameNotRead();
  FHasOwnMaterial.assign(M.elements.size(), false);
  FQuantityArea.assign(M.elements.size(), {});
  FQuantityWidth.assign(M.elements.size(), {});
  FQuantityHeight.assign(M.elements.size(), {});
  FQuantityRank.assign(M.elements.size(), kNoRank);
  FQuantityGross.assign(M.elements.size(), false);
}

void TModelReader::leaveOutWholesOfParts(std::vector<int>& indexes) {
  // Sorted: whether an entity is read is a binary search.
  auto read = [&](int o) { return std::binary_search(indexes.begin(), indexes.end(), o); };
  std::unordered_set<int> wholes;
  for (int r : F.ofType(TStepType::IfcRelAggregates)) {
    const TStepArgs a = F.args(r);
    const int whole = a.ref(4);
    if (whole < 0 || !countedByParts(F.type(whole))) continue;
    const std::vector<int> parts = a.refs(5);
    if (std::any_of(parts.begin(), parts.end(), read)) wholes.insert(whole);
  }
  if (wholes.empty()) return;
  std::erase_if(indexes, [&](int i) { return wholes.contains(i); });
  FWholesOfParts = std::move(wholes);
}

void TModelReader::nameNotRead() {
  // The building element parts of an element read are its skins (ownOrPartsBody), read with it.
  std::unordered_set<int> partsOfRead;
  for (int r : F.ofType(TStepType::IfcRelAggregates)) {
    const TStepArgs a = F.args(r);
    if (!FElementOf.contains(a.ref(4))) continue;
    for (int o : a.refs(5)) partsOfRead.insert(o);
  }
  auto add = [&](TStepType t, const QString& why, auto&& left) {
    int count = 0;
    for (int i : F.ofType(t)) count += left(i) ? 1 : 0;
    if (count == 0) return;
    const std::string_view name = F.typeName(F.ofType(t).front());
    const QString type = QString::fromLatin1(name.data(), qsizetype(name.size())).toUpper();
    M.notRead.push_back({type, count, why});
    M.remarks << translated("IfcNotReadRemark", "Éléments du modèle non importés : %1 × %2 (%3).")
                     .arg(count)
                     .arg(type, why);
  };
  const QString furnishing =
      translated("IfcNotReadFurnishing", "mobilier, hors de la construction du bâtiment");
  for (TStepType t : kFurnishingTypes) add(t, furnishing, [](int) { return true; });
  add(TStepType::IfcBuildingElementPart,
      translated("IfcNotReadPart", "partie d'aucun élément importé, sans matériau ni volume compté"),
      [&](int i) { return !partsOfRead.contains(i); });
  add(TStepType::IfcElementAssembly,
      translated("IfcNotReadAssembly", "assemblage dont aucune partie n'est importée"),
      [&](int i) { return !FElementOf.contains(i) && !FWholesOfParts.contains(i); });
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
    if (w < 0 || IsIfcMemberKind(M.elements[std::size_t(w)].kind)) continue;
    for (int o : a.refs(5)) {
      if (const int p = element(o); p >= 0 && !IsIfcMemberKind(M.elements[std::size_t(p)].kind)) {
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

}  // namespace uIfcModelInternal

// ---------------------------------------------------------------------------------------------------------
// Files

namespace {

QString msgZipTooLarge(qint64 bytes) {
  return translated("IfcZipTooLarge",
                    "le fichier .ifc de l'archive .ifczip occupe %1 Mo une fois décompressé, au-delà de la "
                    "limite de %2 Mo.")
      .arg((bytes + kMegabyte - 1) / kMegabyte)
      .arg(kMaxMemberBytes / kMegabyte);
}

// The bytes a member of an archive of archiveBytes may inflate to.
qint64 memberLimit(qint64 archiveBytes) {
  return std::min(kMaxMemberBytes, kInflateAllowance + kMaxInflateRatio * archiveBytes);
}

// Why a member that inflates to bytes, beyond limit (the bytes memberLimit allows an archive of
// archiveBytes), is refused: by the hard limit where it passes that one too.
QString msgMemberBeyondLimit(qint64 bytes, qint64 limit, qint64 archiveBytes) {
  if (limit >= kMaxMemberBytes || bytes > kMaxMemberBytes) return msgZipTooLarge(bytes);
  return translated(
             "IfcZipBeyondArchive",
             "le fichier .ifc de l'archive .ifczip se décompresse au-delà de %1 Mo, la limite pour une "
             "archive de %2 Ko (%3 fois sa taille plus %4 Mo).")
      .arg(limit / kMegabyte)
      .arg((archiveBytes + 1023) / 1024)
      .arg(kMaxInflateRatio)
      .arg(kInflateAllowance / kMegabyte);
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
    const qint64 limit = memberLimit(zipBytes.size());
    if (zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size > zip_uint64_t(limit)) {
      zip_close(za);
      message = msgMemberBeyondLimit(qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(1) << 62)), limit,
                                     zipBytes.size());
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
      if (out.size() + got > limit) {
        zip_fclose(f);
        zip_close(za);
        out = QByteArray();
        message = msgMemberBeyondLimit(limit + 1, limit, zipBytes.size());
        return false;
      }
      // The member grows by doubling, up to its limit and no further.
      if (out.size() + got > out.capacity())
        out.reserve(qsizetype(std::min(limit, std::max(out.size() + got, 2 * out.capacity()))));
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
    reportProgress(progress, kReadLoaded);
    // The indexing moves the progress on with the bytes it went through.
    const std::size_t size = std::max<std::size_t>(1, std::size_t(bytes.size()));
    file.Open(bytes, [progress, size](std::size_t indexed) {
      reportProgress(progress,
                     kReadLoaded + int((kReadIndexed - kReadLoaded) * (double(indexed) / double(size))));
    });
    reportProgress(progress, kReadIndexed);
    TModelReader reader(file, model, progress);
    reader.read();
    // A wish to stop the reading that came after its last look is a reading stopped all the same.
    reportProgress(progress, TIfcReadProgress::kIfcReadSteps);
    model.fileName = fileName;
    return true;
  } catch (const EStepError& e) {
    model = TIfcModel();
    error = failure(fileName, e.message);
    return false;
  }
}

// The file's bytes, read whole (reads cost less than the page faults of a mapping); false with error. With
// progress, read in pieces, each moving it on, and stopped (false) once its cancel is set.
bool readFileBytes(const QString& fileName, QByteArray& bytes, QString& error,
                   TIfcReadProgress* progress = nullptr) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    error = failure(
        fileName,
        translated("IfcFileNotOpened", "Le fichier ne peut pas être ouvert : %1").arg(file.errorString()));
    return false;
  }
  const qint64 size = file.size();
  if (!progress || size <= 0) {
    bytes = file.readAll();
    return true;
  }
  bytes.resize(size);
  qint64 read = 0;
  for (qint64 piece;
       read < size && (piece = file.read(bytes.data() + read, std::min(kReadPiece, size - read))) > 0;) {
    read += piece;
    if (progress->cancel.load(std::memory_order_relaxed)) {
      error = failure(fileName, translated("IfcReadCancelled", "la lecture a été annulée."));
      bytes.clear();
      return false;
    }
    progress->advance(int(kReadLoaded * (double(read) / double(size))));
  }
  // A file that shrank meanwhile: what could be read.
  if (read < size) bytes.truncate(read);
  return true;
}

}  // namespace

void TIfcReadProgress::setSpan(int first, int last) {
  FFirst = std::clamp(first, 0, kIfcReadSteps);
  FLast = std::clamp(last, FFirst, kIfcReadSteps);
}

void TIfcReadProgress::advance(int step) {
  const int to =
      FFirst + int((FLast - FFirst) * (std::clamp(step, 0, kIfcReadSteps) / double(kIfcReadSteps)));
  // Only the working thread writes done.
  if (to <= done.load(std::memory_order_relaxed)) return;
  done.store(to, std::memory_order_relaxed);
  if (advanced) advanced(to);
}

bool ReadIfcModel(const QString& fileName, TIfcModel& model, QString& error, TIfcReadProgress* progress) {
  return ReadIfcModelMember(fileName, QString(), model, error, progress);
}

bool ReadIfcModelMember(const QString& fileName, const QString& member, TIfcModel& model, QString& error,
                        TIfcReadProgress* progress) {
  model = TIfcModel();
  QByteArray bytes;
  return guarded(fileName, model, error, [&] {
    return readFileBytes(fileName, bytes, error, progress) &&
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
