// ifc/uStepReader.cpp — index and lazy argument parsing of STEP physical files.
#include "uStepReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>

#include "uDicoText.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Nesting of lists and typed values deeper than this is refused (no unbounded recursion on hostile input).
constexpr int kMaxListDepth = 64;
// Entity numbers up to this many times the number of instances (plus a margin) are looked up in a table
// indexed by number; sparser numbering uses a hash map, so that a huge number allocates nothing.
constexpr std::size_t kDenseFactor = 4;
// The margin keeps small files in the table: with 10 instances, entity numbers up to 4 * 10 + 1024
// = 1064 are still looked up by index, and from 1065 on the hash map is used.
constexpr std::size_t kDenseMargin = 1024;
// Argument lists longer than this are counted before they are read.
constexpr std::size_t kCountedSpan = 4096;
// Few instances take fewer bytes than a short point or direction: the index is reserved for one every this
// many bytes, and the pages of the reserve that no instance reaches are never touched.
constexpr std::size_t kSmallestEntityBytes = 24;

// Type names longer than this are none of the types asked for.
constexpr std::size_t kLongestTypeName = 63;
// The largest entity number (the largest int), as written.
constexpr std::string_view kLargestId = "2147483647";
// Compared byte for byte, upper case included. The first must open the file (after a byte order
// mark, blanks or comments), the second must follow the data section's ENDSEC, so a file cut
// between the two is noticed.
constexpr std::string_view kMagic = "ISO-10303-21";
constexpr std::string_view kEndMagic = "END-ISO-10303-21";

// An empty name marks a free slot of the table below, so no real entry may have one.
struct TTypeName {
  std::string_view name;
  TStepType type = TStepType::Other;
};

// Names must be written in upper case and at most kLongestTypeName long, since instances are
// compared in that form, and each must appear once: a second entry of the same name would never be
// reached. The order does not matter. A type absent from here is indexed as Other and gets no list
// in groupByType.
constexpr TTypeName kTypeNames[] = {
    {"IFCPROJECT", TStepType::IfcProject},
    {"IFCSITE", TStepType::IfcSite},
    {"IFCBUILDING", TStepType::IfcBuilding},
    {"IFCBUILDINGSTOREY", TStepType::IfcBuildingStorey},
    {"IFCSPACE", TStepType::IfcSpace},
    {"IFCWALL", TStepType::IfcWall},
    {"IFCWALLSTANDARDCASE", TStepType::IfcWallStandardCase},
    {"IFCWALLELEMENTEDCASE", TStepType::IfcWallElementedCase},
    {"IFCSLAB", TStepType::IfcSlab},
    {"IFCSLABSTANDARDCASE", TStepType::IfcSlabStandardCase},
    {"IFCSLABELEMENTEDCASE", TStepType::IfcSlabElementedCase},
    {"IFCROOF", TStepType::IfcRoof},
    {"IFCCOVERING", TStepType::IfcCovering},
    {"IFCCURTAINWALL", TStepType::IfcCurtainWall},
    {"IFCWINDOW", TStepType::IfcWindow},
    {"IFCWINDOWSTANDARDCASE", TStepType::IfcWindowStandardCase},
    {"IFCDOOR", TStepType::IfcDoor},
    {"IFCDOORSTANDARDCASE", TStepType::IfcDoorStandardCase},
    {"IFCPLATE", TStepType::IfcPlate},
    {"IFCPLATESTANDARDCASE", TStepType::IfcPlateStandardCase},
    {"IFCMEMBER", TStepType::IfcMember},
    {"IFCMEMBERSTANDARDCASE", TStepType::IfcMemberStandardCase},
    {"IFCBEAM", TStepType::IfcBeam},
    {"IFCBEAMSTANDARDCASE", TStepType::IfcBeamStandardCase},
    {"IFCCOLUMN", TStepType::IfcColumn},
    {"IFCCOLUMNSTANDARDCASE", TStepType::IfcColumnStandardCase},
    {"IFCFOOTING", TStepType::IfcFooting},
    {"IFCPILE", TStepType::IfcPile},
    {"IFCBUILDINGELEMENTPART", TStepType::IfcBuildingElementPart},
    {"IFCOPENINGELEMENT", TStepType::IfcOpeningElement},
    {"IFCOPENINGSTANDARDCASE", TStepType::IfcOpeningStandardCase},
    {"IFCSTAIR", TStepType::IfcStair},
    {"IFCSTAIRFLIGHT", TStepType::IfcStairFlight},
    {"IFCRAMP", TStepType::IfcRamp},
    {"IFCRAMPFLIGHT", TStepType::IfcRampFlight},
    {"IFCBUILDINGELEMENTPROXY", TStepType::IfcBuildingElementProxy},
    {"IFCRAILING", TStepType::IfcRailing},
    {"IFCCHIMNEY", TStepType::IfcChimney},
    {"IFCSHADINGDEVICE", TStepType::IfcShadingDevice},
    {"IFCFURNISHINGELEMENT", TStepType::IfcFurnishingElement},
    {"IFCFURNITURE", TStepType::IfcFurniture},
    {"IFCSYSTEMFURNITUREELEMENT", TStepType::IfcSystemFurnitureElement},
    {"IFCELEMENTASSEMBLY", TStepType::IfcElementAssembly},
    {"IFCRELCONTAINEDINSPATIALSTRUCTURE", TStepType::IfcRelContainedInSpatialStructure},
    {"IFCRELAGGREGATES", TStepType::IfcRelAggregates},
    {"IFCRELVOIDSELEMENT", TStepType::IfcRelVoidsElement},
    {"IFCRELFILLSELEMENT", TStepType::IfcRelFillsElement},
    {"IFCRELDEFINESBYTYPE", TStepType::IfcRelDefinesByType},
    {"IFCRELDEFINESBYPROPERTIES", TStepType::IfcRelDefinesByProperties},
    {"IFCRELASSOCIATESMATERIAL", TStepType::IfcRelAssociatesMaterial},
    {"IFCPROPERTYSET", TStepType::IfcPropertySet},
    {"IFCPROPERTYSINGLEVALUE", TStepType::IfcPropertySingleValue},
    {"IFCELEMENTQUANTITY", TStepType::IfcElementQuantity},
    {"IFCQUANTITYAREA", TStepType::IfcQuantityArea},
    {"IFCQUANTITYLENGTH", TStepType::IfcQuantityLength},
    {"IFCQUANTITYVOLUME", TStepType::IfcQuantityVolume},
    {"IFCPHYSICALCOMPLEXQUANTITY", TStepType::IfcPhysicalComplexQuantity},
    {"IFCMATERIAL", TStepType::IfcMaterial},
    {"IFCMATERIALLIST", TStepType::IfcMaterialList},
    {"IFCMATERIALLAYER", TStepType::IfcMaterialLayer},
    {"IFCMATERIALLAYERSET", TStepType::IfcMaterialLayerSet},
    {"IFCMATERIALLAYERSETUSAGE", TStepType::IfcMaterialLayerSetUsage},
    {"IFCMATERIALCONSTITUENTSET", TStepType::IfcMaterialConstituentSet},
    {"IFCMATERIALCONSTITUENT", TStepType::IfcMaterialConstituent},
    {"IFCMATERIALPROFILESET", TStepType::IfcMaterialProfileSet},
    {"IFCMATERIALPROFILESETUSAGE", TStepType::IfcMaterialProfileSetUsage},
    {"IFCMATERIALPROFILE", TStepType::IfcMaterialProfile},
    {"IFCUNITASSIGNMENT", TStepType::IfcUnitAssignment},
    {"IFCSIUNIT", TStepType::IfcSIUnit},
    {"IFCCONVERSIONBASEDUNIT", TStepType::IfcConversionBasedUnit},
    {"IFCCONVERSIONBASEDUNITWITHOFFSET", TStepType::IfcConversionBasedUnitWithOffset},
    {"IFCMEASUREWITHUNIT", TStepType::IfcMeasureWithUnit},
    {"IFCLOCALPLACEMENT", TStepType::IfcLocalPlacement},
    {"IFCAXIS2PLACEMENT3D", TStepType::IfcAxis2Placement3D},
    {"IFCAXIS2PLACEMENT2D", TStepType::IfcAxis2Placement2D},
    {"IFCCARTESIANPOINT", TStepType::IfcCartesianPoint},
    {"IFCDIRECTION", TStepType::IfcDirection},
    {"IFCCARTESIANTRANSFORMATIONOPERATOR3D", TStepType::IfcCartesianTransformationOperator3D},
    {"IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM",
     TStepType::IfcCartesianTransformationOperator3DnonUniform},
    {"IFCPRODUCTDEFINITIONSHAPE", TStepType::IfcProductDefinitionShape},
    {"IFCSHAPEREPRESENTATION", TStepType::IfcShapeRepresentation},
    {"IFCEXTRUDEDAREASOLID", TStepType::IfcExtrudedAreaSolid},
    {"IFCRECTANGLEPROFILEDEF", TStepType::IfcRectangleProfileDef},
    {"IFCARBITRARYCLOSEDPROFILEDEF", TStepType::IfcArbitraryClosedProfileDef},
    {"IFCARBITRARYPROFILEDEFWITHVOIDS", TStepType::IfcArbitraryProfileDefWithVoids},
    {"IFCPOLYLINE", TStepType::IfcPolyline},
    {"IFCCOMPOSITECURVE", TStepType::IfcCompositeCurve},
    {"IFCCOMPOSITECURVESEGMENT", TStepType::IfcCompositeCurveSegment},
    {"IFCTRIMMEDCURVE", TStepType::IfcTrimmedCurve},
    {"IFCCIRCLE", TStepType::IfcCircle},
    {"IFCLINE", TStepType::IfcLine},
    {"IFCVECTOR", TStepType::IfcVector},
    {"IFCINDEXEDPOLYCURVE", TStepType::IfcIndexedPolyCurve},
    {"IFCCARTESIANPOINTLIST2D", TStepType::IfcCartesianPointList2D},
    {"IFCMAPPEDITEM", TStepType::IfcMappedItem},
    {"IFCREPRESENTATIONMAP", TStepType::IfcRepresentationMap},
    {"IFCBOOLEANCLIPPINGRESULT", TStepType::IfcBooleanClippingResult},
    {"IFCBOOLEANRESULT", TStepType::IfcBooleanResult},
    {"IFCFACETEDBREP", TStepType::IfcFacetedBrep},
    {"IFCCLOSEDSHELL", TStepType::IfcClosedShell},
    {"IFCOPENSHELL", TStepType::IfcOpenShell},
    {"IFCCONNECTEDFACESET", TStepType::IfcConnectedFaceSet},
    {"IFCFACEBASEDSURFACEMODEL", TStepType::IfcFaceBasedSurfaceModel},
    {"IFCSHELLBASEDSURFACEMODEL", TStepType::IfcShellBasedSurfaceModel},
    {"IFCFACE", TStepType::IfcFace},
    {"IFCFACEOUTERBOUND", TStepType::IfcFaceOuterBound},
    {"IFCFACEBOUND", TStepType::IfcFaceBound},
    {"IFCPOLYLOOP", TStepType::IfcPolyLoop},
    {"IFCHALFSPACESOLID", TStepType::IfcHalfSpaceSolid},
    {"IFCPOLYGONALBOUNDEDHALFSPACE", TStepType::IfcPolygonalBoundedHalfSpace},
    {"IFCPLANE", TStepType::IfcPlane},
    {"IFCCIRCLEPROFILEDEF", TStepType::IfcCircleProfileDef},
    {"IFCTRIANGULATEDFACESET", TStepType::IfcTriangulatedFaceSet},
    {"IFCPOLYGONALFACESET", TStepType::IfcPolygonalFaceSet},
    {"IFCINDEXEDPOLYGONALFACE", TStepType::IfcIndexedPolygonalFace},
    {"IFCINDEXEDPOLYGONALFACEWITHVOIDS", TStepType::IfcIndexedPolygonalFaceWithVoids},
    {"IFCCARTESIANPOINTLIST3D", TStepType::IfcCartesianPointList3D},
    {"IFCADVANCEDBREP", TStepType::IfcAdvancedBrep},
    {"IFCADVANCEDBREPWITHVOIDS", TStepType::IfcAdvancedBrepWithVoids},
    {"IFCADVANCEDFACE", TStepType::IfcAdvancedFace},
    {"IFCEDGELOOP", TStepType::IfcEdgeLoop},
    {"IFCORIENTEDEDGE", TStepType::IfcOrientedEdge},
    {"IFCEDGECURVE", TStepType::IfcEdgeCurve},
    {"IFCVERTEXPOINT", TStepType::IfcVertexPoint},
    {"IFCELLIPSE", TStepType::IfcEllipse},
    {"IFCBSPLINECURVEWITHKNOTS", TStepType::IfcBSplineCurveWithKnots},
    {"IFCRATIONALBSPLINECURVEWITHKNOTS", TStepType::IfcRationalBSplineCurveWithKnots},
    {"IFCCYLINDRICALSURFACE", TStepType::IfcCylindricalSurface},
    {"IFCBSPLINESURFACEWITHKNOTS", TStepType::IfcBSplineSurfaceWithKnots},
    {"IFCRATIONALBSPLINESURFACEWITHKNOTS", TStepType::IfcRationalBSplineSurfaceWithKnots},
    {"IFCSURFACEOFLINEAREXTRUSION", TStepType::IfcSurfaceOfLinearExtrusion},
    {"IFCISHAPEPROFILEDEF", TStepType::IfcIShapeProfileDef},
    {"IFCASYMMETRICISHAPEPROFILEDEF", TStepType::IfcAsymmetricIShapeProfileDef},
    {"IFCLSHAPEPROFILEDEF", TStepType::IfcLShapeProfileDef},
    {"IFCUSHAPEPROFILEDEF", TStepType::IfcUShapeProfileDef},
    {"IFCTSHAPEPROFILEDEF", TStepType::IfcTShapeProfileDef},
    {"IFCCSHAPEPROFILEDEF", TStepType::IfcCShapeProfileDef},
    {"IFCZSHAPEPROFILEDEF", TStepType::IfcZShapeProfileDef},
    {"IFCRECTANGLEHOLLOWPROFILEDEF", TStepType::IfcRectangleHollowProfileDef},
    {"IFCROUNDEDRECTANGLEPROFILEDEF", TStepType::IfcRoundedRectangleProfileDef},
    {"IFCCIRCLEHOLLOWPROFILEDEF", TStepType::IfcCircleHollowProfileDef},
    {"IFCELLIPSEPROFILEDEF", TStepType::IfcEllipseProfileDef},
    {"IFCTRAPEZIUMPROFILEDEF", TStepType::IfcTrapeziumProfileDef},
    {"IFCDERIVEDPROFILEDEF", TStepType::IfcDerivedProfileDef},
    {"IFCMIRROREDPROFILEDEF", TStepType::IfcMirroredProfileDef},
    {"IFCCOMPOSITEPROFILEDEF", TStepType::IfcCompositeProfileDef},
    {"IFCCENTERLINEPROFILEDEF", TStepType::IfcCenterLineProfileDef},
    {"IFCCARTESIANTRANSFORMATIONOPERATOR2D", TStepType::IfcCartesianTransformationOperator2D},
    {"IFCCARTESIANTRANSFORMATIONOPERATOR2DNONUNIFORM",
     TStepType::IfcCartesianTransformationOperator2DnonUniform},
    {"IFCEXTRUDEDAREASOLIDTAPERED", TStepType::IfcExtrudedAreaSolidTapered},
    {"IFCREVOLVEDAREASOLID", TStepType::IfcRevolvedAreaSolid},
    {"IFCREVOLVEDAREASOLIDTAPERED", TStepType::IfcRevolvedAreaSolidTapered},
    {"IFCAXIS1PLACEMENT", TStepType::IfcAxis1Placement},
    {"IFCSWEPTDISKSOLID", TStepType::IfcSweptDiskSolid},
    {"IFCSWEPTDISKSOLIDPOLYGONAL", TStepType::IfcSweptDiskSolidPolygonal},
    {"IFCSURFACECURVESWEPTAREASOLID", TStepType::IfcSurfaceCurveSweptAreaSolid},
    {"IFCFIXEDREFERENCESWEPTAREASOLID", TStepType::IfcFixedReferenceSweptAreaSolid},
};

// The first bytes of text (up to 8) as one number.
std::uint64_t word(std::string_view text) {
  // Bytes past a short text stay 0, so the same name gives the same number wherever it lies in
  // memory. The byte order differs between machines, which is harmless: the table is filled and
  // searched by the same run.
  std::uint64_t w = 0;
  if (text.size() >= sizeof w)
    std::memcpy(&w, text.data(), sizeof w);
  else
    std::memcpy(&w, text.data(), text.size());
  // The full case copies a constant 8 bytes, which needs no call for a size known only at run
  // time; that is why the two copies are not merged into one.
  return w;
}

// The type names above in an open-addressing table keyed by a hash of the upper-case name's length, first 8
// and last 8 characters: all the names differ in these. One short hash and, nearly always, one comparison
// find an instance's type while indexing, however long its name.
class TTypeTable {
 public:
  // Each name goes to the first free slot from its hash on, wrapping round at the end. find walks
  // the same way, so a change to one probing order must be made to the other.
  TTypeTable() {
    for (const TTypeName& n : kTypeNames) {
      std::size_t slot = hash(n.name) & kMask;
      while (!FSlots[slot].name.empty()) slot = (slot + 1) & kMask;
      FSlots[slot] = n;
    }
  }
  // The last 8 characters tell apart names with a common start: IFCCARTESIANPOINTLIST2D and
  // ...LIST3D (23 characters) share their first word, and their tails, from character 15, are
  // NTLIST2D and NTLIST3D. For a name of 8 characters or fewer the tail starts at 0 and both words
  // are the same, the length still being mixed in.
  static std::uint64_t hash(std::string_view upper) {
    const std::size_t tail = upper.size() - std::min<std::size_t>(upper.size(), sizeof(std::uint64_t));
    const std::uint64_t h = (word(upper) * kMix ^ word(upper.substr(tail))) * kMix ^ upper.size();
    // A product's low bits depend only on the low bits of its factors, and the slot is taken from
    // the low bits; folding the high ones down lets all the characters count.
    return h ^ (h >> kFold);
  }
  // The type of an upper-case name.
  TStepType find(std::string_view upper) const {
    // The walk ends at a name found or at a free slot. There is always a free one, since the
    // assertion below keeps more than half the table empty.
    for (std::size_t slot = hash(upper) & kMask;; slot = (slot + 1) & kMask) {
      const TTypeName& n = FSlots[slot];
      if (n.name.empty()) return TStepType::Other;
      // The sizes are compared first, so that the comparison of bytes stays inside both names and
      // a mere prefix such as IFCWALL does not match IFCWALLSTANDARDCASE.
      if (n.name.size() == upper.size() && std::memcmp(n.name.data(), upper.data(), upper.size()) == 0)
        return n.type;
    }
  }

 private:
  static constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15u;  // 2^64 / golden ratio, odd
  static constexpr int kFold = 29;
  static constexpr std::size_t kSlots = 512;  // a power of two, over twice the number of names
  static constexpr std::size_t kMask = kSlots - 1;
  // Raise kSlots to the next power of two when this fails after adding types: the mask needs a
  // power of two, and find needs free slots both to stop and to stay short.
  static_assert(std::size(kTypeNames) * 2 < kSlots);
  std::array<TTypeName, kSlots> FSlots{};
};

// Built once when the program's statics are initialised and only read afterwards, so several files
// can be indexed at the same time without a lock. Types can be looked up only once that
// initialisation is done.
const TTypeTable kTypeTable;

// White space: ' ', '\n', '\r', '\t', '\f', '\v'.
constexpr std::array<bool, 256> kSpace = [] {
  // Built at compile time, one entry per byte value: the scanning loops then cost one load per
  // character in place of six comparisons.
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view(" \n\r\t\f\v")) t[c] = true;
  return t;
}();
// The cast matters: char may be signed, and a byte of 0x80 or more would then index before the
// table.
inline bool isSpace(char c) {
  return kSpace[static_cast<unsigned char>(c)];
}
// Digits and '-' count as name characters, so a caller that must tell a name from a number has to
// test for the number first, as TArgParser::value does.
constexpr bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
// The upper case of each character of a name (as isNameChar tells), 0 for any other character.
constexpr std::array<char, 256> kNameUpper = [] {
  // The 0 doubles as the end mark of readOtherType's loop: one lookup both converts a character
  // and tells whether the name goes on.
  std::array<char, 256> t{};
  for (int c = 0; c < 256; ++c)
    if (isNameChar(char(c))) t[std::size_t(c)] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
  return t;
}();
// The first character of a value that holds values of its own: a list's '(' or a typed value's type name.
constexpr std::array<bool, 256> kNestedStart = [] {
  // These are the characters for which TArgParser::value calls list or typedValue. The two must
  // agree, since list uses this table to decide, before reading an item, whether that item will
  // store values of its own.
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[std::size_t(c)] = c == '(' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  return t;
}();
inline bool isNestedStart(char c) {
  return kNestedStart[static_cast<unsigned char>(c)];
}
inline bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether a string's raw text reads as it is written: it holds neither a backslash (an encoding) nor a
// quote (a doubled one).
bool isPlain(std::string_view raw) {
  // An empty view may hold a null pointer, which memchr must not be given even with a length of 0.
  if (raw.empty()) return true;
  return !std::memchr(raw.data(), '\\', raw.size()) && !std::memchr(raw.data(), '\'', raw.size());
}

// Takes both cases, and gives -1 for anything else, which decodeString's hexRun turns into a
// refusal of the whole text.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// An entity begun at line and never ended: the bytes end inside it.
QString msgEntityCut(int line, int id) {
  // QString::arg fills the lowest-numbered mark still left, so id must be given before line, in
  // the order of %1 and %2 and not in that of the parameters.
  return translated("IfcEntityCut", "Le fichier est coupé dans l'entité #%1 commencée à la ligne %2.")
      .arg(id)
      .arg(line);
}

// lastId is 0 when the bytes end within the header or before the first entity; entity numbers
// start at 1, so it cannot be mistaken for one.
QString msgCut(int line, int lastId) {
  return translated("IfcFileCut", "Le fichier est coupé à la ligne %1 (dernière entité lue : #%2).")
      .arg(line)
      .arg(lastId);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Opening: header and index

void TStepFile::failAt(std::size_t offset, const QString& what) const {
  // Never returns. The callers count on it: they go on below the call as if the condition had been
  // excluded.
  throw EStepError{translated("IfcSyntaxAtLine", "Ligne %1 : %2").arg(lineOf(offset)).arg(what)};
}

int TStepFile::lineOf(std::size_t offset) const {
  offset = std::min(offset, FSize);
  return 1 + int(std::count(FData, FData + offset, '\n'));
}

namespace {

// Skips comments and the white space after them from pos, at "/*"; false when a comment is not closed.
bool skipComments(const char* d, std::size_t n, std::size_t& pos) {
  for (;;) {
    const char* end = static_cast<const char*>(memmem(d + pos + 2, n - pos - 2, "*/", 2));
    // pos is left at the comment's start when it is not closed.
    if (!end) return false;
    pos = std::size_t(end - d) + 2;
    while (pos < n && isSpace(d[pos])) ++pos;
    // Another comment directly after this one is skipped by the next turn; anything else, the end
    // of the bytes included, is a success.
    if (pos + 1 >= n || d[pos] != '/' || d[pos + 1] != '*') return true;
  }
}

// Skips white space and comments from pos; false when a comment is not closed. Mostly a line's end at most
// lies between two statements or before a name, and never a comment.
inline bool skipBlank(const char* d, std::size_t n, std::size_t& pos) {
  while (pos < n && isSpace(d[pos])) ++pos;
  // Reaching the end of the bytes also gives true, so callers that need a character there test pos
  // >= n themselves. pos must not be npos: pos + 1 would wrap to 0 and pass the test.
  if (pos + 1 < n && d[pos] == '/' && d[pos + 1] == '*') return skipComments(d, n, pos);
  return true;
}

// pos must not exceed n, or the unsigned difference wraps and the comparison reads outside the
// bytes. Only the prefix is compared; what follows the word is left to the caller.
bool startsWith(const char* d, std::size_t n, std::size_t pos, std::string_view word) {
  return n - pos >= word.size() && std::memcmp(d + pos, word.data(), word.size()) == 0;
}

// Scans one statement from pos (at its first character) to its ';' outside strings and comments. Returns the
// position after ';', or npos when the bytes end first or, setting unbalanced, when its parentheses do not
// close before the ';' (a ';' is never inside them).
constexpr std::array<bool, 256> kStatementChars = [] {
  // Only these five characters can change the scan's state (string, comment, depth, end). All
  // others are run over by the tight inner loop, which is where most of the indexing time goes.
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view("'/();")) t[c] = true;
  return t;
}();

// In "(1,(2));" the depth goes 1, 2, 1, 0 and the ';' at position 7 gives back 8. A ';' inside
// 'a;b' or a comment is never seen, since both are jumped over whole.
std::size_t statementEnd(const char* d, std::size_t n, std::size_t pos, bool* unbalanced = nullptr) {
  int depth = 0;
  while (pos < n) {
    while (pos < n && !kStatementChars[static_cast<unsigned char>(d[pos])]) ++pos;
    if (pos >= n) break;
    const char c = d[pos];
    if (c == '\'') {
      ++pos;
      for (;;) {
        // memchr jumps to the next quote, and a doubled quote inside the text, as in 'it''s',
        // continues the same string. Without this a parenthesis or ';' in a name would be counted
        // as syntax.
        const char* q = static_cast<const char*>(std::memchr(d + pos, '\'', n - pos));
        if (!q) return std::string_view::npos;
        pos = std::size_t(q - d) + 1;
        if (pos < n && d[pos] == '\'') {
          ++pos;
          continue;
        }
        break;
      }
      continue;
    }
    // A '/' that opens no comment falls through to the ++pos below, like any character without
    // meaning here.
    if (c == '/' && pos + 1 < n && d[pos + 1] == '*') {
      const char* end = static_cast<const char*>(memmem(d + pos + 2, n - pos - 2, "*/", 2));
      if (!end) return std::string_view::npos;
      pos = std::size_t(end - d) + 2;
      continue;
    }
    if (c == '(')
      ++depth;
    else if (c == ')')
      --depth;
    else if (c == ';') {
      // The depth may also be negative, for a ')' too many; either way the statement is
      // unbalanced.
      if (depth == 0) return pos + 1;
      // Left untouched when the bytes just end, so that indexData can tell unclosed parentheses
      // from a file cut short, both of which return npos.
      if (unbalanced) *unbalanced = true;
      return std::string_view::npos;
    }
    ++pos;
  }
  return std::string_view::npos;
}

}  // namespace

// Fills the index in one pass, without copying the text: FData points into bytes, and the entities
// hold offsets into it, so the array must stay alive and unchanged as long as the index, or a view
// taken from it, is used. Any error is thrown as EStepError and leaves the index part filled; it
// is usable only after a normal return.
void TStepFile::Open(const QByteArray& bytes, const TIndexed& indexed) {
  FData = bytes.constData();
  FSize = std::size_t(bytes.size());
  // The index holds 32-bit offsets.
  if (FSize > std::numeric_limits<std::uint32_t>::max())
    throw EStepError{
        translated("IfcFileTooLarge", "Le fichier dépasse %1 Go, la taille lue au plus.").arg(4)};
  // Everything from an earlier Open is dropped before the first read, so that a second file does
  // not find the first one's entities.
  FSchema.clear();
  FEntities.clear();
  FDense.clear();
  FSparse.clear();
  // One list per type, empty at first, so that indexing by any type of the enumeration is valid
  // even when the file holds none of it.
  FByType.assign(std::size_t(TStepType::Count), {});
  // A 24 MB file reserves room for about a million entities. This is a guess and not a limit: with
  // more of them the vector grows as usual.
  FEntities.reserve(FSize / kSmallestEntityBytes + 16);
  // Must come after the reserve, which fixes the address, and before the first entity is written,
  // as the hint matters most for pages not yet touched.
  PreferLargePages(FEntities.data(), FEntities.capacity() * sizeof(TEntity));

  std::size_t pos = 0;
  // A UTF-8 byte order mark takes 3 bytes and is no white space for skipBlank, so it is stepped
  // over here.
  if (startsWith(FData, FSize, 0, "\xEF\xBB\xBF")) pos = 3;
  if (!skipBlank(FData, FSize, pos) || !startsWith(FData, FSize, pos, kMagic))
    throw EStepError{translated("IfcNotStep", "Ce fichier n'est pas un fichier IFC (STEP ISO 10303-21).")};
  pos += kMagic.size();
  // The magic must be a whole statement: only blanks or comments may stand between it and its ';'.
  if (!skipBlank(FData, FSize, pos) || pos >= FSize || FData[pos] != ';')
    throw EStepError{translated("IfcNotStep", "Ce fichier n'est pas un fichier IFC (STEP ISO 10303-21).")};
  ++pos;
  // pos is handed on: parseHeader leaves it just after the statement that opens the data section,
  // where indexData begins.
  parseHeader(pos);
  indexData(pos, indexed);
}

// Walks the header statement by statement and keeps only the schema's name. Since statementEnd
// steps over strings, a file name or description holding ';' or "ENDSEC" does not end anything.
void TStepFile::parseHeader(std::size_t& pos) {
  const QString notStep =
      translated("IfcNotStep", "Ce fichier n'est pas un fichier IFC (STEP ISO 10303-21).");
  if (!skipBlank(FData, FSize, pos) || !startsWith(FData, FSize, pos, "HEADER")) throw EStepError{notStep};
  // May be npos; the first test of the loop catches it. That test must stay in front of skipBlank,
  // which cannot be called with npos.
  pos = statementEnd(FData, FSize, pos);
  bool schemaSeen = false;
  for (;;) {
    if (pos == std::string_view::npos || !skipBlank(FData, FSize, pos) || pos >= FSize)
      throw EStepError{msgCut(lineOf(FSize), 0)};
    const std::size_t start = pos;
    const std::size_t end = statementEnd(FData, FSize, pos);
    if (end == std::string_view::npos) throw EStepError{msgCut(lineOf(FSize), 0)};
    if (startsWith(FData, FSize, start, "ENDSEC")) {
      pos = end;
      break;
    }
    if (startsWith(FData, FSize, start, "FILE_SCHEMA")) {
      schemaSeen = true;
      // Takes the first quoted text of the statement: FILE_SCHEMA(('IFC4')); gives IFC4, trimmed
      // and in upper case. The searches are bounded by end, so a statement without quotes does not
      // borrow a text from the next one.
      const char* q = static_cast<const char*>(std::memchr(FData + start, '\'', end - start));
      if (q) {
        const char* q2 = static_cast<const char*>(std::memchr(q + 1, '\'', std::size_t(FData + end - q - 1)));
        if (q2) FSchema = QString::fromLatin1(q + 1, int(q2 - q - 1)).trimmed().toUpper();
      }
    }
    pos = end;
  }
  // A FILE_SCHEMA whose text is missing or blank is treated like none at all.
  if (!schemaSeen || FSchema.isEmpty())
    throw EStepError{translated("IfcNoSchema", "L'en-tête du fichier ne nomme aucun schéma (FILE_SCHEMA).")};
  if (!skipBlank(FData, FSize, pos) || !startsWith(FData, FSize, pos, "DATA")) throw EStepError{notStep};
  pos = statementEnd(FData, FSize, pos);
  if (pos == std::string_view::npos) throw EStepError{msgCut(lineOf(FSize), 0)};
}

// Moves pos from the type's first character to the '(' of its arguments and gives the type with
// its length as written. start and id only serve the messages.
TStepFile::TTypeRead TStepFile::readType(std::size_t& pos, std::size_t start, int id) const {
  // Nearly always a name among the types asked for, in upper case and followed at once by the arguments'
  // '(': the text up to the first '(' is then that name.
  if (const char* paren = static_cast<const char*>(std::memchr(FData + pos, '(', FSize - pos))) {
    // When the '(' found is far away, the text before it is no type name, but costs little to
    // refuse: the hash reads 16 bytes at most and find compares the lengths first.
    const std::string_view name(FData + pos, std::size_t(paren - FData) - pos);
    if (const TStepType type = kTypeTable.find(name); type != TStepType::Other) {
      pos = std::size_t(paren - FData);
      return {type, name.size()};
    }
  }
  // pos has not moved yet, so the slow path reads the name again from its first character.
  return readOtherType(pos, start, id);
}

// Handles what the short path does not recognise: names in lower or mixed case, blanks or comments
// before the '(', and types not in the table.
TStepFile::TTypeRead TStepFile::readOtherType(std::size_t& pos, std::size_t start, int id) const {
  // Its upper case, kept while it fits.
  const std::size_t typeBegin = pos;
  // One place more than the longest name, so that a length equal to upper.size() or above tells a
  // name that did not fit. Such a name is still read to its end, for its length and for pos.
  std::array<char, kLongestTypeName + 1> upper{};
  for (char u; pos < FSize && (u = kNameUpper[static_cast<unsigned char>(FData[pos])]) != 0; ++pos)
    if (pos - typeBegin < upper.size()) upper[pos - typeBegin] = u;
  // Measured before the blanks are skipped, so that typeName does not include them.
  const std::size_t length = pos - typeBegin;
  if (!skipBlank(FData, FSize, pos) || pos >= FSize) throw EStepError{msgEntityCut(lineOf(start), id)};
  if (FData[pos] != '(')
    failAt(start, translated("IfcUnreadableEntity", "l'entité #%1 ne peut pas être lue.").arg(id));
  // The length is 0 for an instance made of several types, written #5=(A(...)B(...)); it is
  // indexed as Other, its arguments starting at the outer '('.
  if (length == 0 || length >= upper.size()) return {TStepType::Other, length};
  return {kTypeTable.find(std::string_view(upper.data(), length)), length};
}

// Reads the statements #id=TYPE(...); until ENDSEC, recording for each only its number, its type
// and where its text lies; the arguments are parsed later, by args. Then builds the lists by type
// and the lookup by number. pos must be just after the opening of the data section.
void TStepFile::indexData(std::size_t pos, const TIndexed& indexed) {
  const char* d = FData;
  const std::size_t n = FSize;
  int lastId = 0;
  int maxId = 0;
  // Without a callback the next report lies beyond any offset, which leaves the loop a single
  // comparison that never succeeds.
  std::size_t nextReport = indexed ? pos + kStepIndexReport : std::numeric_limits<std::size_t>::max();
  for (;;) {
    if (pos >= nextReport) {
      indexed(pos);
      nextReport = pos + kStepIndexReport;
    }
    // The data section must close with ENDSEC, so running out of bytes here means the file was
    // cut, even exactly between two entities.
    if (!skipBlank(d, n, pos) || pos >= n) throw EStepError{msgCut(lineOf(n), lastId)};
    const std::size_t start = pos;
    if (d[pos] != '#') {
      if (startsWith(d, n, pos, "ENDSEC")) {
        // The npos of an ENDSEC without ';' is caught after the loop.
        pos = statementEnd(d, n, pos);
        break;
      }
      failAt(start,
             translated("IfcExpectedEntity", "une entité (#numéro = TYPE(...);) était attendue après #%1.")
                 .arg(lastId));
    }
    ++pos;
    // Wider than int, so that the test can follow the multiplication: before each step id is at
    // most 2147483647, and ten times that plus 9 fits easily.
    long long id = 0;
    const std::size_t digits = pos;
    while (pos < n && isDigit(d[pos])) {
      id = id * 10 + (d[pos] - '0');
      if (id > std::numeric_limits<int>::max())
        failAt(start, translated("IfcBadNumber", "numéro d'entité invalide."));
      ++pos;
    }
    // 0 is refused because find treats numbers below 1 as absent.
    if (pos == digits || id <= 0) failAt(start, translated("IfcBadNumber", "numéro d'entité invalide."));
    if (!skipBlank(d, n, pos) || pos >= n) throw EStepError{msgCut(lineOf(n), lastId)};
    if (d[pos] != '=')
      failAt(start, translated("IfcUnreadableEntity", "l'entité #%1 ne peut pas être lue.").arg(id));
    ++pos;
    if (!skipBlank(d, n, pos) || pos >= n) throw EStepError{msgCut(lineOf(n), lastId)};
    const std::size_t typeBegin = pos;
    const auto [type, typeLength] = readType(pos, start, int(id));
    // At the '('. The end is found by walking back from the ';' to the last ')': in "(1,2) ;" it
    // goes from 6 to 5, one past the ')', leaving out the blank.
    const std::size_t argsBegin = pos;
    bool unbalanced = false;
    const std::size_t end = statementEnd(d, n, pos, &unbalanced);
    if (unbalanced)
      failAt(start,
             translated("IfcUnbalanced", "les parenthèses de l'entité #%1 ne se ferment pas.").arg(id));
    if (end == std::string_view::npos) throw EStepError{msgEntityCut(lineOf(start), int(id))};
    // The arguments end at the last ')' before ';'.
    std::size_t argsEnd = end - 1;
    while (argsEnd > argsBegin && d[argsEnd - 1] != ')') --argsEnd;
    if (argsEnd <= argsBegin)
      failAt(start, translated("IfcUnreadableEntity", "l'entité #%1 ne peut pas être lue.").arg(id));
    // The range of the arguments includes both outer parentheses; args, refListCount and
    // plainCoordinates rely on this. The narrowing to 32 bits loses nothing, since Open refuses
    // larger files.
    FEntities.push_back({int(id), type, std::uint32_t(typeBegin), std::uint32_t(typeLength),
                         std::uint32_t(argsBegin), std::uint32_t(argsEnd)});
    lastId = int(id);
    maxId = std::max(maxId, int(id));
    pos = end;
  }
  // The npos test must come first, as neither of the two helpers can take it. Anything other than
  // the end mark after the section, such as a second data section, is refused.
  if (pos == std::string_view::npos || !skipBlank(d, n, pos) || !startsWith(d, n, pos, kEndMagic))
    throw EStepError{msgCut(lineOf(n), lastId)};
  // A last report of the full size, so that progress ends at the whole file whatever the interval
  // left over.
  if (indexed) indexed(n);
  groupByType();

  // 5000 instances allow numbers up to 21024 in the table, at one int per possible number. This
  // has to wait for the end of the pass, when both the largest number and the count are known.
  if (std::size_t(maxId) <= kDenseFactor * FEntities.size() + kDenseMargin) {
    FDense.assign(std::size_t(maxId) + 1, 0);
    for (int i = 0; i < int(FEntities.size()); ++i) {
      // Holds the entity's index plus 1, so that 0 can mean that no entity has this number. A slot
      // already filled is therefore a second definition, which is refused: references to it would
      // be ambiguous.
      int& slot = FDense[std::size_t(FEntities[i].id)];
      if (slot)
        failAt(FEntities[i].argsBegin,
               translated("IfcDuplicateEntity", "l'entité #%1 est définie deux fois.").arg(FEntities[i].id));
      slot = i + 1;
    }
  } else {
    // emplace leaves an existing entry alone and says so, which detects a second definition here.
    FSparse.reserve(FEntities.size());
    for (int i = 0; i < int(FEntities.size()); ++i)
      if (!FSparse.emplace(FEntities[i].id, i).second)
        failAt(FEntities[i].argsBegin,
               translated("IfcDuplicateEntity", "l'entité #%1 est définie deux fois.").arg(FEntities[i].id));
  }
}

// Two passes over the entities: one to count, one to write each index at its type's next free
// place. The lists keep the order of the file. Other gets no list, so that instances nobody asks
// for cost no memory here.
void TStepFile::groupByType() {
  // Counted first, so that each type's list is made at once at its size.
  std::array<std::size_t, std::size_t(TStepType::Count)> counts{};
  for (const TEntity& e : FEntities) ++counts[std::size_t(e.type)];
  for (std::size_t type = 0; type < counts.size(); ++type)
    if (type != std::size_t(TStepType::Other)) FByType[type].resize(counts[type]);
  // For each type, the place its next index goes to; at the end it equals the type's count.
  std::array<std::size_t, std::size_t(TStepType::Count)> filled{};
  for (int i = 0; i < int(FEntities.size()); ++i)
    if (const std::size_t type = std::size_t(FEntities[std::size_t(i)].type);
        type != std::size_t(TStepType::Other))
      FByType[type][filled[type]++] = i;
}

// Gives the entity's index, not its number, or -1 when the file does not define it.
int TStepFile::find(int id) const {
  // indexData fills one of the two lookups. With both empty, before any file is open, this branch
  // is taken and the table's size of 0 makes every number absent.
  if (!FDense.empty() || FSparse.empty()) {
    if (id <= 0 || std::size_t(id) >= FDense.size()) return -1;
    // The stored index plus 1 makes an unused slot's 0 come out as -1, without a test.
    return FDense[std::size_t(id)] - 1;
  }
  const auto it = FSparse.find(id);
  return it == FSparse.end() ? -1 : it->second;
}

// The name as the file writes it, its case unchanged, and as a view into the file's bytes.
std::string_view TStepFile::typeName(int index) const {
  const TEntity& e = FEntities[std::size_t(index)];
  return {FData + e.typeBegin, e.typeLength};
}

// For messages, in the form #12 (IFCWALL).
QString TStepFile::describe(int index) const {
  const std::string_view t = typeName(index);
  return QStringLiteral("#%1 (%2)").arg(id(index)).arg(QString::fromLatin1(t.data(), int(t.size())));
}

// ---------------------------------------------------------------------------------------------------------
// Arguments

namespace {

// Reads the number at p (at a sign or digit), moving p past it; false when it is none. real: written with a
// dot or exponent.
bool readNumber(const char*& at, const char* end, double& x, bool& real) {
  // Scanned with a pointer of its own, at moved once at the end: a number's digits are read in a register.
  const char* p = at;
  // s marks what from_chars gets. It accepts a leading '-' but not a '+', so the '+' is stepped
  // over and the '-' kept.
  const char* s = p;
  if (*p == '+')
    s = ++p;
  else if (*p == '-')
    ++p;
  real = false;
  // A sign belongs to the number only right after the exponent's letter, as in 1.5E-3; anywhere
  // else it ends the run.
  while (p < end && (isDigit(*p) || *p == '.' || *p == 'E' || *p == 'e' ||
                     ((*p == '-' || *p == '+') && (p[-1] == 'E' || p[-1] == 'e')))) {
    if (!isDigit(*p)) real = true;
    ++p;
  }
  // Moved even when the conversion below fails; the callers then give up the whole entity or form.
  at = p;
  x = 0;
  const auto r = std::from_chars(s, p, x);
  // The run must be used up entirely, so that 1.2.3 is refused and not read as 1.2. A value beyond
  // a double's range, such as 1E999, comes back with an error code and is refused as well.
  if (r.ec == std::errc() && r.ptr == p) return true;
  // "1." (a real without decimals) is read by from_chars up to the dot only.
  return r.ec == std::errc() && r.ptr + 1 == p && *r.ptr == '.';
}

// A recursive descent over one entity's argument text. Values that hold others refer to them by
// index in Out (first, and count for a list), never by pointer, because Out may move as it grows.
// After a failure Out and Stack hold leftovers; args clears both before the next use.
class TArgParser {
 public:
  TArgParser(const char* base, const char* p, const char* end, TStepValues& out,
             std::vector<TStepValue>& stack)
      : Base(base), P(p), End(end), Out(out), Stack(stack) {}

  // Parses "(a, b, ...)" at P; false on a syntax error. The items of a list are stored together in Out: those
  // of a list of simple values (numbers, references: the long lists of a model) go there as they are read;
  // a list that holds lists or typed values gathers its items on Stack first, since the items of those are
  // stored as they end, before it ends.
  bool list(TStepValue& result, int depth) {
    // The depth grows by one for each list or typed value around this one, starting from 0 for the
    // arguments themselves.
    if (depth > kMaxListDepth || P >= End || *P != '(') return false;
    ++P;
    // Marks of where this list's own items begin, on Stack when gathering and in Out when not.
    // Lists around this one may have items below base, which must stay as they are.
    const std::size_t base = Stack.size();
    const std::size_t direct = Out.size();
    bool gathering = false;
    blank();
    if (P < End && *P == ')') {
      ++P;
    } else {
      for (;;) {
        // Must be done before the item is read, since reading it adds its own values to Out. In
        // (1,(2,3)) the 1 first goes to Out[0], then moves to Stack; 2 and 3 take Out[0] and
        // Out[1]; the outer items follow at Out[2] and Out[3], side by side as first and count
        // require.
        if (!gathering && P < End && isNestedStart(*P)) {
          Stack.insert(Stack.end(), Out.begin() + std::ptrdiff_t(direct), Out.end());
          Out.resize(direct);
          gathering = true;
        }
        TStepValue v;
        // A value has to follow each comma: in "(1,)" it meets the ')' and fails.
        if (!value(v, depth)) return false;
        if (gathering)
          Stack.push_back(v);
        else
          Out.emplace_back(v);
        blank();
        if (P >= End) return false;
        if (*P == ',') {
          ++P;
          blank();
          continue;
        }
        if (*P == ')') {
          ++P;
          break;
        }
        return false;
      }
    }
    result = TStepValue();
    result.kind = TStepKind::List;
    if (!gathering) {
      result.count = int(Out.size() - direct);
      result.first = int(direct);
      return true;
    }
    result.count = int(Stack.size() - base);
    // Taken before the insertion: the items of inner values are already in Out, and this list's
    // own go after them.
    result.first = int(Out.size());
    Out.insert(Out.end(), Stack.begin() + std::ptrdiff_t(base), Stack.end());
    // Cuts the stack back to the items of the lists around this one, which go on gathering on top
    // of theirs.
    Stack.resize(base);
    return true;
  }

  // Lets args refuse text left over after the closing ')' of the arguments.
  bool atEnd() {
    blank();
    return P == End;
  }

 private:
  // Skips white space (all lies at or below ' ') and comments. Nearly always a value's separator or end
  // follows at once: the test is made in place at every call (forced, GCC would call it otherwise), and
  // only the skipping is a call.
  [[gnu::always_inline]] void blank() {
    // The test is wider than isSpace; for a control character that is no space, or a '/' alone,
    // skipBlanks moves nothing and the caller then rejects the character.
    if (P < End && (static_cast<unsigned char>(*P) <= ' ' || *P == '/')) skipBlanks();
  }

  void skipBlanks() {
    for (;;) {
      while (P < End && isSpace(*P)) ++P;
      if (End - P >= 2 && P[0] == '/' && P[1] == '*') {
        const char* e = static_cast<const char*>(memmem(P + 2, std::size_t(End - P - 2), "*/", 2));
        // An unclosed comment takes the rest of the text, and the caller fails on reaching End.
        P = e ? e + 2 : End;
        continue;
      }
      return;
    }
  }

  // Chooses by the first character, the caller having skipped the blanks before it. Each branch
  // leaves P just after the value; blanks and separators behind it are the caller's.
  bool value(TStepValue& v, int depth) {
    if (P >= End) return false;
    switch (*P) {
      case '$':
        ++P;
        v.kind = TStepKind::Null;
        return true;
      case '*':
        ++P;
        v.kind = TStepKind::Derived;
        return true;
      case '#':
        return refValue(v);
      case '\'':
        return stringValue(v);
      case '.':
        return enumValue(v);
      case '"':
        return binaryValue(v);
      case '(':
        return list(v, depth + 1);
      case '-':
      case '+':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        return numberValue(v);
      default:
        // Digits and '-' were taken by the cases above, so only letters and '_' pass, which are
        // the ones kNestedStart announces to list as typed values.
        return isNameChar(*P) && typedValue(v, depth);
    }
  }

  // Keeps the number as written. Whether such an entity exists is checked by refOf, when the
  // reference is followed. The limit is that of indexData, tested after each digit so that id
  // cannot overflow.
  bool refValue(TStepValue& v) {
    ++P;
    long long id = 0;
    const char* s = P;
    while (P < End && isDigit(*P)) {
      id = id * 10 + (*P - '0');
      if (id > std::numeric_limits<int>::max()) return false;
      ++P;
    }
    if (P == s) return false;
    v.kind = TStepKind::Ref;
    v.ref = int(id);
    return true;
  }

  // Only finds where the string ends. The span is the raw text between the quotes, doubled quotes
  // and encodings included; decoding waits for TStepArgs::string, since most texts are never asked
  // for.
  bool stringValue(TStepValue& v) {
    const char* s = ++P;
    for (;;) {
      const char* q = static_cast<const char*>(std::memchr(P, '\'', std::size_t(End - P)));
      if (!q) return false;
      P = q + 1;
      if (P < End && *P == '\'') {
        ++P;
        continue;
      }
      break;
    }
    v.kind = TStepKind::String;
    // P is past the closing quote, so P - 1 leaves it out.
    v.span = span(s, P - 1);
    return true;
  }

  // The span excludes both dots: .T. gives T, the form logical compares with.
  bool enumValue(TStepValue& v) {
    const char* s = ++P;
    while (P < End && isNameChar(*P)) ++P;
    if (P >= End || *P != '.') return false;
    v.kind = TStepKind::Enum;
    v.span = span(s, P);
    ++P;
    return true;
  }

  // The digits between the quotes are kept as text and not converted.
  bool binaryValue(TStepValue& v) {
    const char* s = ++P;
    while (P < End && *P != '"') ++P;
    if (P >= End) return false;
    v.kind = TStepKind::Binary;
    v.span = span(s, P);
    ++P;
    return true;
  }

  // A typed value, TYPE(value), at a name.
  bool typedValue(TStepValue& v, int depth) {
    // Exactly one value may stand between the parentheses. It is stored in Out and found through
    // first: for IFCLABEL('x') read when Out holds 4 values, the string goes to index 4 and first
    // is 4.
    const char* s = P;
    while (P < End && isNameChar(*P)) ++P;
    const std::string_view name(s, std::size_t(P - s));
    blank();
    // The depth is checked here too, because typed values nested directly in one another recurse
    // through value without passing list's own check.
    if (P >= End || *P != '(' || depth > kMaxListDepth) return false;
    ++P;
    blank();
    TStepValue inner;
    if (!value(inner, depth + 1)) return false;
    blank();
    if (P >= End || *P != ')') return false;
    ++P;
    v.kind = TStepKind::Typed;
    v.span = span(name.data(), name.data() + name.size());
    // Read after the inner value is complete, as that may have added values of its own, and before
    // it is stored, so that it is the inner value's index.
    v.first = int(Out.size());
    Out.emplace_back(inner);
    return true;
  }

  // Integers are held as a double as well, exact up to 2^53; only the kind tells how the number
  // was written.
  bool numberValue(TStepValue& v) {
    bool real = false;
    if (!readNumber(P, End, v.number, real)) return false;
    v.kind = real ? TStepKind::Real : TStepKind::Integer;
    return true;
  }

  // Offsets count from the file's first byte and not from the entity's, so that a span can be
  // resolved by the file alone.
  TStepSpan span(const char* begin, const char* end) const {
    return {std::uint32_t(begin - Base), std::uint32_t(end - begin)};
  }

  const char* Base;  // the file's first byte
  // The next character to read. It never passes End, one past the entity's last ')', and every
  // read of *P is preceded by a test against it.
  const char* P;
  const char* End;
  TStepValues& Out;
  std::vector<TStepValue>& Stack;  // items of the lists being read, kept between calls
};

}  // namespace

// Parses one entity's arguments into out, replacing what it held. The result refers to this file
// for its texts and references, so it must not outlive it, nor a new Open. It throws when the text
// is not exactly one well-formed list.
void TStepFile::args(int index, TStepArgs& out) const {
  const TEntity& e = FEntities[std::size_t(index)];
  out.file = this;
  out.entity = index;
  out.values.clear();
  // One stack per thread: the method is const and keeps no state in the file, so threads can parse
  // entities of the same file at once, each into its own out.
  thread_local std::vector<TStepValue> stack;
  stack.clear();
  // A long argument list is counted first, so that its values are stored once: every value but the first of
  // a list follows a comma, and every list or typed value opens a parenthesis.
  const std::size_t span = e.argsEnd - e.argsBegin;
  if (span > kCountedSpan) {
    const char* begin = FData + e.argsBegin;
    // An upper bound, not a count: for "((1.,2.,3.))" it is 2 + 2 * 2, plus 1, hence 7 places for
    // the 4 values stored (three numbers and their list). Commas and parentheses inside strings
    // only make it larger.
    const std::size_t separators = std::size_t(std::count(begin, begin + span, ',')) +
                                   2 * std::size_t(std::count(begin, begin + span, '('));
    out.values.reserve(separators + 1);
  } else {
    // A short one is given room for a value every other byte at once, in place of growing step by step.
    out.values.reserve(span / 2 + 1);
  }
  // Both pointers come from the index; FData is given as the base the spans count from.
  TArgParser parser(FData, FData + e.argsBegin, FData + e.argsEnd, out.values, stack);
  TStepValue top;
  if (!parser.list(top, 0) || !parser.atEnd())
    failAt(e.argsBegin,
           translated("IfcUnreadableEntityType", "l'entité %1 ne peut pas être lue.").arg(describe(index)));
  // The arguments' own items are the last stored when any of them is a list or typed value, so
  // base is often not 0; at adds it to each attribute's position.
  out.top = top.count;
  out.base = top.first;
  // The items gathered are kept for the next entity, but not the memory of a huge one.
  constexpr std::size_t kKeptStack = 1 << 16;
  // Swapping with an empty vector gives the memory back, which clear would not do.
  if (stack.capacity() > kKeptStack) std::vector<TStepValue>().swap(stack);
}

void PreferLargePages(const void* data, std::size_t bytes) {
#ifdef __linux__
  constexpr std::size_t kLargePage = std::size_t(2) << 20;
  // Below two large pages the range may hold no whole one, and the call is not worth making.
  if (bytes < 2 * kLargePage) return;
  // Start rounded up and end rounded down, so that only large pages lying wholly inside the range
  // are named; madvise also requires an aligned start. For 6 MiB at address 3 MiB, the range 3 to
  // 9 becomes 4 to 8.
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kLargePage - 1);
  // Only a hint: its result is ignored, since the memory works the same when the system declines.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

// Counts the references when the arguments are exactly one list of references, without storing a
// value: ((#1,#2)) gives 2. Any other form gives 0, and so do an empty list and a comment anywhere
// in the text, so 0 does not mean that the entity is malformed.
std::size_t TStepFile::refListCount(int index) const {
  const TEntity& e = FEntities[std::size_t(index)];
  const char* p = FData + e.argsBegin + 1;  // after the '(' of the arguments
  const char* const end = FData + e.argsEnd;
  auto blank = [&] {
    while (p < end && isSpace(*p)) ++p;
  };
  blank();
  if (p == end || *p != '(') return 0;
  ++p;
  std::size_t count = 0;
  for (;;) {
    blank();
    if (p == end || *p != '#') return 0;
    const char* const digits = ++p;
    while (p < end && isDigit(*p)) ++p;
    // No more digits than the largest entity number, and no larger.
    const std::string_view number(digits, std::size_t(p - digits));
    // Both texts being digits of equal length, comparing them as text orders them as numbers:
    // 2147483648 is refused, as refValue would refuse it.
    if (number.empty() || number.size() > kLargestId.size() ||
        (number.size() == kLargestId.size() && number > kLargestId))
      return 0;
    ++count;
    blank();
    if (p == end) return 0;
    if (*p == ',') {
      ++p;
      continue;
    }
    if (*p != ')') return 0;
    ++p;
    break;
  }
  blank();
  if (p == end || *p != ')') return 0;
  ++p;
  blank();
  // A second argument or anything else after the list makes the whole answer 0.
  return p == end ? count : 0;
}

// Reads a point or direction directly from its text, when it is written as one list of one to
// three numbers without blanks: ((0.,1.5,-2.)) gives 3. Returns how many numbers were read, or 0
// for any other form; c may then be partly overwritten.
int TStepFile::plainCoordinates(int index, std::array<double, 3>& c) const {
  const TEntity& e = FEntities[std::size_t(index)];
  const char* p = FData + e.argsBegin;
  const char* const end = FData + e.argsEnd;
  // The length is tested first, as the other tests read two characters at each end.
  if (end - p < 4 || p[0] != '(' || p[1] != '(' || end[-1] != ')' || end[-2] != ')') return 0;
  p += 2;
  // Bounding the numbers by the inner ')' lets p == last tell that the list ended right after a
  // number.
  const char* const last = end - 2;  // the list's ')'
  for (std::size_t k = 0; k < c.size(); ++k) {
    bool real = false;
    // readNumber expects a sign or digit at its start, so this is checked before the call; it also
    // stops on a blank after a comma.
    if (p == last || !(*p == '-' || *p == '+' || isDigit(*p)) || !readNumber(p, last, c[k], real)) return 0;
    if (p == last) return int(k) + 1;
    if (*p++ != ',') return 0;
  }
  // Reached when a comma follows the third number: a longer list is not cut to three.
  return 0;
}

TStepArgs TStepFile::args(int index) const {
  TStepArgs a;
  args(index, a);
  return a;
}

bool TStepFile::decodeString(std::string_view raw, QString& out) {
  if (isPlain(raw)) {
    out = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    return true;
  }
  out.clear();
  // Bytes are gathered and converted together, since a UTF-8 character may take several of them.
  // The run must be flushed before each decoded character is added to out, or the order would
  // change.
  std::string run;  // plain bytes, read as UTF-8
  auto flush = [&] {
    if (!run.empty()) {
      out += QString::fromUtf8(run.data(), qsizetype(run.size()));
      run.clear();
    }
  };
  const std::size_t n = raw.size();
  std::size_t i = 0;
  auto hexRun = [&](int digits, std::size_t& j, char32_t& code) {
    // j moves only when all the digits are there and valid, and so never passes the end of raw.
    if (j + std::size_t(digits) > n) return false;
    code = 0;
    for (int k = 0; k < digits; ++k) {
      const int h = hexValue(raw[j + std::size_t(k)]);
      if (h < 0) return false;
      code = code * 16 + char32_t(h);
    }
    j += std::size_t(digits);
    return true;
  };
  while (i < n) {
    const char c = raw[i];
    if (c == '\'') {
      run += '\'';
      i += (i + 1 < n && raw[i + 1] == '\'') ? 2 : 1;
      continue;
    }
    if (c != '\\') {
      run += c;
      ++i;
      continue;
    }
    const std::string_view rest = raw.substr(i);
    if (rest.starts_with("\\\\")) {
      run += '\\';
      i += 2;
    } else if (rest.starts_with("\\X2\\") || rest.starts_with("\\X4\\")) {
      const int digits = rest[2] == '2' ? 4 : 8;
      flush();
      std::size_t j = i + 4;
      while (!raw.substr(j).starts_with("\\X0\\")) {
        char32_t code = 0;
        if (!hexRun(digits, j, code)) return false;
        // Each group is one UTF-16 unit, which is what a QChar holds: a character written as two
        // surrogates, D83DDE00, is put together by appending both.
        if (digits == 4)
          out += QChar(char16_t(code));
        else if (code <= 0x10FFFF)
          out += QString::fromUcs4(&code, 1);
        else
          return false;
      }
      i = j + 4;
    } else if (rest.starts_with("\\X\\")) {
      std::size_t j = i + 3;
      char32_t code = 0;
      // Exactly two digits and no closing mark: \X\E9 gives U+00E9, the text going on right after
      // them.
      if (!hexRun(2, j, code)) return false;
      flush();
      out += QChar(char16_t(code));
      i = j;
    } else if (rest.starts_with("\\S\\") && rest.size() > 3) {
      flush();
      // Sets the high bit of the character that follows: \S\i is 0x69 + 0x80 = 0xE9, again U+00E9.
      out += QChar(char16_t((static_cast<unsigned char>(rest[3]) & 0x7F) + 0x80));
      i += 4;
    } else if (rest.size() >= 4 && rest[1] == 'P' && rest[3] == '\\') {
      i += 4;  // code page switch: the \S\ characters are read as ISO 8859-1
    } else {
      // A backslash that begins none of these forms is kept as it is, rather than refusing the
      // text.
      run += c;
      ++i;
    }
  }
  flush();
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// TStepArgs

namespace {
// What at gives for an attribute that is not there. It lives as long as the program, so at can
// return it by reference.
const TStepValue kNullValue{};
}

// i counts the entity's attributes from 0. A position past the last one is no error, so attributes
// that a shorter instance does not write can be asked for without testing first. The reference
// holds until values is filled again.
const TStepValue& TStepArgs::at(int i) const {
  if (i < 0 || i >= top) return kNullValue;
  return values[std::size_t(base + i)];
}

// Both '$' (not given) and '*' (derived) count as null.
bool TStepArgs::isNull(int i) const {
  const TStepKind k = at(i).kind;
  return k == TStepKind::Null || k == TStepKind::Derived;
}

// Never returns; requiredNumber uses its value right after calling it.
void TStepArgs::fail(const QString& what) const {
  throw EStepError{translated("IfcEntityNotRead", "L'entité %1 ne peut pas être lue : %2")
                       .arg(file->describe(entity))
                       .arg(what)};
}

// Looks through one typed value, so IFCLABEL('x') and 'x' read alike. An attribute that is no
// string gives an empty text, while one whose encoding is bad throws. Messages count attributes
// from 1.
QString TStepArgs::string(int i) const {
  const TStepValue* v = &at(i);
  if (v->kind == TStepKind::Typed) v = &values[std::size_t(v->first)];
  if (v->kind != TStepKind::String) return {};
  QString s;
  if (!TStepFile::decodeString(text(*v), s))
    fail(translated("IfcBadString", "un texte est mal codé (attribut %1).").arg(i + 1));
  return s;
}

// The same text without a copy, as a view into the file's bytes. None also for a string that needs
// decoding, which string must then read; so none does not prove that the attribute is missing.
std::optional<std::string_view> TStepArgs::plainString(int i) const {
  const TStepValue* v = &at(i);
  if (v->kind == TStepKind::Typed) v = &values[std::size_t(v->first)];
  if (v->kind != TStepKind::String) return std::nullopt;
  const std::string_view raw = text(*v);
  if (!isPlain(raw)) return std::nullopt;
  return raw;
}

// The raw text, without quotes or dots and not decoded; for a typed value, its type's name. Kinds
// that hold no span give an empty view, as the span is then not set.
std::string_view TStepArgs::text(const TStepValue& v) const {
  switch (v.kind) {
    case TStepKind::String:
    case TStepKind::Enum:
    case TStepKind::Binary:
    case TStepKind::Typed:
      return file->bytes(v.span);
    default:
      return {};
  }
}

std::string_view TStepArgs::enumName(int i) const {
  const TStepValue& v = at(i);
  return v.kind == TStepKind::Enum ? text(v) : std::string_view();
}

// Other values than true or false, such as the .U. of an unknown logical, give none, like an
// attribute that is no enumeration.
std::optional<bool> TStepArgs::logical(int i) const {
  const TStepValue* v = &at(i);
  if (v->kind == TStepKind::Typed) v = &values[std::size_t(v->first)];
  if (v->kind != TStepKind::Enum) return std::nullopt;
  const std::string_view t = text(*v);
  if (t == "T" || t == "TRUE") return true;
  if (t == "F" || t == "FALSE") return false;
  return std::nullopt;
}

// Takes integers and reals alike, since writers may put 3 where 3. is meant, and looks through one
// typed value such as IFCLENGTHMEASURE(3.).
std::optional<double> TStepArgs::numberOf(const TStepValue& value) const {
  const TStepValue* v = &value;
  if (v->kind == TStepKind::Typed) v = &values[std::size_t(v->first)];
  if (v->kind == TStepKind::Integer || v->kind == TStepKind::Real) return v->number;
  return std::nullopt;
}

std::optional<double> TStepArgs::number(int i) const {
  return numberOf(at(i));
}

double TStepArgs::requiredNumber(int i) const {
  const auto x = number(i);
  if (!x) fail(translated("IfcNumberExpected", "l'attribut %1 devrait être un nombre.").arg(i + 1));
  return *x;
}

// Gives an index into the file's entities, not the number written after '#'. A null gives -1; a
// value of another kind, or a reference to an entity the file lacks, throws.
int TStepArgs::refOf(const TStepValue& v) const {
  if (v.kind == TStepKind::Null || v.kind == TStepKind::Derived) return -1;
  if (v.kind != TStepKind::Ref)
    fail(translated("IfcRefExpected", "une référence à une entité était attendue."));
  const int index = file->find(v.ref);
  if (index < 0)
    throw EStepError{translated("IfcMissingEntity", "L'entité %1 renvoie à l'entité #%2, absente du fichier.")
                         .arg(file->describe(entity))
                         .arg(v.ref)};
  return index;
}

int TStepArgs::ref(int i) const {
  return refOf(at(i));
}

// Turns the -1 of a null or absent attribute into an error, so the result can be used as an index
// without a test.
int TStepArgs::requiredRef(int i) const {
  const int r = ref(i);
  if (r < 0) fail(translated("IfcRefMissingAttr", "l'attribut %1 devrait renvoyer à une entité.").arg(i + 1));
  return r;
}

// Gives positions in values, not the items themselves; they are consecutive because the parser
// stores a list's items side by side. A list with first 2 and count 2 gives 2 and 3. An attribute
// that is no list gives none.
std::vector<int> TStepArgs::items(int i) const {
  const TStepValue& v = at(i);
  std::vector<int> out;
  if (v.kind != TStepKind::List) return out;
  out.reserve(std::size_t(v.count));
  for (int k = 0; k < v.count; ++k) out.push_back(v.first + k);
  return out;
}

std::vector<int> TStepArgs::refs(int i) const {
  const TStepValue& v = at(i);
  std::vector<int> out;
  if (v.kind != TStepKind::List) return out;
  out.reserve(std::size_t(v.count));
  for (int k = 0; k < v.count; ++k) {
    const int r = refOf(values[std::size_t(v.first + k)]);
    // Null items are left out, so the result may be shorter than the list and its positions need
    // not match those in the file.
    if (r >= 0) out.push_back(r);
  }
  return out;
}

std::vector<double> TStepArgs::numbers(int i) const {
  const TStepValue& v = at(i);
  std::vector<double> out;
  if (v.kind != TStepKind::List) return out;
  out.reserve(std::size_t(v.count));
  for (int k = 0; k < v.count; ++k) {
    const auto x = numberOf(values[std::size_t(v.first + k)]);
    // Unlike in refs, a null item is an error here: dropping it would shift the numbers after it,
    // and coordinates depend on their position.
    if (!x) fail(translated("IfcNumberExpected", "l'attribut %1 devrait être un nombre.").arg(i + 1));
    out.push_back(*x);
  }
  return out;
}
