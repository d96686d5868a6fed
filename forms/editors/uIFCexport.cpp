/*
 * Writes one construction as the text of an IFC4 file. GenerateConstructionIFC gathers U-value,
 * life-cycle impacts and author, WriteConstructionIFC turns them into text, and
 * SaveConstructionIFC stores it. The entity lines collect in one TIfcEntities, keyed by number.
 * Context, type and properties have fixed numbers, while materials and element count on from the
 * highest number in use, so the writers must run in that order. The layer set's number passes from
 * writeMaterials to writeElement.
 */
#include "uIFCexport.h"

#include <QStringList>
#include <QUuid>

#include <array>
#include <cmath>
#include <map>

#include "uConstruction.h"
#include "uConstructionMaterial.h"
#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uLCAArith.h"
#include "uLambdaConstruction.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uTharmelServices.h"
#include "udmLCA.h"
#include "udmTharmel.h"

namespace {

// A character's position is its six-bit value, so the order is part of the format; it differs from
// that of ordinary Base64.
constexpr char kIfcGuidAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
constexpr int kIfcGuidLength = 22;
constexpr int kIfcGuidBitsPerChar = 6;
// The 128 bits of a GUID padded in front to 22 x 6 = 132 bits.
constexpr int kIfcGuidPadBits = kIfcGuidLength * kIfcGuidBitsPerChar - 128;

// Model metres to file centimetres.
constexpr long double kCentimetresPerMetre = 100;
// Strip width and extrusion length of a construction of one section, m.
constexpr long double kSingleSectionSize = 2.5L;
// The first section appears as a third at both ends of the strip of several sections.
constexpr long double kEndPieceFactor = 1.0L / 3.0L;
// Decimals of the property values.
constexpr int kUValueDigits = 3;
constexpr int kGWPDigits = 3;
constexpr int kEnergyDigits = 2;
constexpr int kRenewableDigits = 3;
// How far a value may lie from a whole number and still count as whole in FormatIfcReal.
constexpr long double kIntegralTolerance = 1e-12L;
// Codes written as \S\ (upper half of ISO 8859-1 letters and signs) and plain.
constexpr char16_t kFirstPlain = 32, kLastPlain = 126, kFirstUpperHalf = 160, kLastUpperHalf = 254;
constexpr char16_t kUpperHalfShift = 128;
constexpr char16_t kLastLatin1 = 255;

// Fixed entities of the context.
constexpr int kPlanContext = 2;
constexpr int kModelContext = 3;
constexpr int kBuildingStorey = 36;
// 37 to 40 hold the element type and its common property set, 41 to 46 the impacts. The writers
// repeat many of these numbers as literal references, so both must change together.
constexpr int kElementType = 37;
constexpr int kCommonPset = 38;
constexpr int kImpactsPset = 41;

// Group colours (red, green, blue) in the order of the material groups.
constexpr std::array<std::array<int, 3>, kMaterialsDBGroupCount> kGroupColours = {{
    {192, 192, 192},  // others
    {95, 95, 95},     // water-proof
    {95, 95, 95},     // vapour-proof
    {84, 153, 57},    // concrete
    {153, 79, 24},    // wood and timber products
    {231, 169, 228},  // insulation
    {209, 91, 74},    // masonry
    {145, 232, 219},  // metal
    {169, 135, 232},  // mortar
    {194, 197, 197},  // plastics
    {38, 98, 197},    // stone
    {255, 249, 173},  // composite
    {192, 192, 192},  // films
    {192, 192, 192},  // render
    {169, 135, 232},  // covering
    {192, 192, 255},  // glass
    {119, 149, 107},  // soil
    {255, 255, 255},  // air
    {169, 135, 232},  // plaster
    {169, 135, 232},  // drywall
}};
// IFC colour components run from 0 to 1, the table's from 0 to 255.
constexpr double kColourScale = 255.0;

QString ref(int n) {
  return QStringLiteral("#") + QString::number(n);
}

QString refList(const QList<int>& numbers) {
  QStringList parts;
  for (int n : numbers) parts << ref(n);
  return QStringLiteral("(") + parts.join(u',') + QStringLiteral(")");
}

QString hex2(int v) {
  return QStringLiteral("%1").arg(v, 2, 16, QChar(u'0')).toUpper();
}

// The entity list: lines by entity number.
class TIfcEntities {
 public:
  // The generator is called once for each guid(), in the order the entities are written, so a
  // fixed sequence gives repeatable identifiers.
  explicit TIfcEntities(std::function<QString()> guid) : FGuid(std::move(guid)) {}
  // A number used twice silently replaces the earlier line.
  void add(int n, const char* entity, const QString& attributes) {
    FLines[n] = ref(n) + QStringLiteral("= ") + QLatin1String(entity) + attributes + u';';
  }
  // The quotes are included, so the attribute patterns hold a bare place for the identifier.
  QString guid() { return QStringLiteral("'") + FGuid() + u'\''; }
  // The map is sorted by number, so its last key is the highest; an empty list gives 0 and
  // numbering starts at 1.
  int highest() const { return FLines.empty() ? 0 : FLines.rbegin()->first; }
  // The entity must exist already: operator[] would otherwise create an empty line under that
  // number.
  void replace(int n, const QString& from, const QString& to) { FLines[n].replace(from, to); }
  QString text() const {
    QString out;
    // Lines come out by ascending number, whatever the order of the add calls. References to later
    // numbers are normal in this format.
    for (const auto& [n, line] : FLines) out += line + QStringLiteral("\r\n");
    return out;
  }

 private:
  std::function<QString()> FGuid;
  std::map<int, QString> FLines;
};

// Whatever is neither roof nor floor counts as a wall. occurrenceName and commonPsetName make the
// same choice, and the three must agree for type, element and property set to match.
const char* typeName(TParentEnveloppeType t) {
  return t == evtp_roof ? "IFCROOFTYPE" : (t == evtp_floor ? "IFCSLABTYPE" : "IFCWALLTYPE");
}
const char* occurrenceName(TParentEnveloppeType t) {
  return t == evtp_roof ? "IFCROOF" : (t == evtp_floor ? "IFCSLAB" : "IFCWALL");
}
QString commonPsetName(TParentEnveloppeType t) {
  return t == evtp_roof
             ? QStringLiteral("Pset_RoofCommon")
             : (t == evtp_floor ? QStringLiteral("Pset_SlabCommon") : QStringLiteral("Pset_WallCommon"));
}

void writeContext(TIfcEntities& e) {
  e.add(1, "IFCPROJECT",
        QStringLiteral("(%1,$,'MaterialsDB-Project','no description',$,$,$,(#2,#3),#10)").arg(e.guid()));
  e.add(2, "IFCGEOMETRICREPRESENTATIONCONTEXT", QStringLiteral("('2D','Plan',2,1.0E-05,#4,#5)"));
  e.add(3, "IFCGEOMETRICREPRESENTATIONCONTEXT", QStringLiteral("('3D','Model',3,1.0E-05,#6,#7)"));
  e.add(4, "IFCAXIS2PLACEMENT2D", QStringLiteral("(#8,$)"));
  e.add(5, "IFCDIRECTION", QStringLiteral("((0.,1.))"));
  e.add(6, "IFCAXIS2PLACEMENT3D", QStringLiteral("(#9,$,$)"));
  e.add(7, "IFCDIRECTION", QStringLiteral("((0.,1.))"));
  e.add(8, "IFCCARTESIANPOINT", QStringLiteral("((0.,0.))"));
  e.add(9, "IFCCARTESIANPOINT", QStringLiteral("((0.,0.,0.))"));
  // These units fix the scale of the numbers written elsewhere: lengths in centimetres, energies
  // in megajoules, densities in kilograms per cubic metre.
  e.add(10, "IFCUNITASSIGNMENT", QStringLiteral("((#11,#12,#13,#14,#21,#26))"));
  e.add(11, "IFCSIUNIT", QStringLiteral("(*,.LENGTHUNIT.,.CENTI.,.METRE.)"));
  e.add(12, "IFCSIUNIT", QStringLiteral("(*,.ENERGYUNIT.,.MEGA.,.JOULE.)"));
  e.add(13, "IFCSIUNIT", QStringLiteral("(*,.MASSUNIT.,.KILO.,.GRAM.)"));
  // Watt, square metre and kelvin with the exponents 1, -1 and -1: W/(m2 K), the unit of the
  // U-value.
  e.add(14, "IFCDERIVEDUNIT", QStringLiteral("((#15,#16,#17),.THERMALTRANSMITTANCEUNIT.,$)"));
  e.add(15, "IFCDERIVEDUNITELEMENT", QStringLiteral("(#18,1)"));
  e.add(16, "IFCDERIVEDUNITELEMENT", QStringLiteral("(#19,-1)"));
  e.add(17, "IFCDERIVEDUNITELEMENT", QStringLiteral("(#20,-1)"));
  e.add(18, "IFCSIUNIT", QStringLiteral("(*,.POWERUNIT.,$,.WATT.)"));
  e.add(19, "IFCSIUNIT", QStringLiteral("(*,.AREAUNIT.,$,.SQUARE_METRE.)"));
  e.add(20, "IFCSIUNIT", QStringLiteral("(*,.THERMODYNAMICTEMPERATUREUNIT.,$,.KELVIN.)"));
  // The same pattern with metre instead of square metre: W/(m K), for the materials'
  // conductivities.
  e.add(21, "IFCDERIVEDUNIT", QStringLiteral("((#22,#23,#24),.THERMALCONDUCTANCEUNIT.,$)"));
  e.add(22, "IFCDERIVEDUNITELEMENT", QStringLiteral("(#18,1)"));
  e.add(23, "IFCDERIVEDUNITELEMENT", QStringLiteral("(#25,-1)"));
  e.add(24, "IFCDERIVEDUNITELEMENT", QStringLiteral("(#20,-1)"));
  // Conductivity is per metre, so this points at the plain metre #25 and not at the file's
  // centimetre #11.
  e.add(25, "IFCSIUNIT", QStringLiteral("(*,.LENGTHUNIT.,$,.METRE.)"));
  // Kilogram per cubic metre.
  e.add(26, "IFCDERIVEDUNIT", QStringLiteral("((#27,#28),.MASSDENSITYUNIT.,$)"));
  e.add(27, "IFCDERIVEDUNITELEMENT", QStringLiteral("(#13,1)"));
  e.add(28, "IFCDERIVEDUNITELEMENT", QStringLiteral("(#29,-1)"));
  e.add(29, "IFCSIUNIT", QStringLiteral("(*,.VOLUMEUNIT.,$,.CUBIC_METRE.)"));
  // Three aggregations chain project, site, building and storey; the element is hung on the storey
  // later.
  e.add(30, "IFCRELAGGREGATES", QStringLiteral("(%1,$,$,$,#1,(#34))").arg(e.guid()));
  e.add(31, "IFCRELAGGREGATES", QStringLiteral("(%1,$,$,$,#34,(#35))").arg(e.guid()));
  e.add(32, "IFCRELAGGREGATES", QStringLiteral("(%1,$,$,$,#35,(#36))").arg(e.guid()));
  // Declares the element type #37 to the project; its line follows from writeTypeAndProperties.
  e.add(33, "IFCRELDECLARES", QStringLiteral("(%1,$,$,$,#1,(#37))").arg(e.guid()));
  e.add(34, "IFCSITE", QStringLiteral("(%1,$,$,$,$,$,$,$,.ELEMENT.,$,$,$,$,$)").arg(e.guid()));
  e.add(35, "IFCBUILDING", QStringLiteral("(%1,$,$,$,$,$,$,$,$,$,$,$)").arg(e.guid()));
  e.add(36, "IFCBUILDINGSTOREY", QStringLiteral("(%1,$,$,$,$,$,$,$,$,$)").arg(e.guid()));
}

void writeTypeAndProperties(TIfcEntities& e, const QString& quotedName, TParentEnveloppeType envType,
                            const TIfcExportInputs& in) {
  // The impacts set is named only when it is written, or the type would point at an entity that
  // does not exist.
  const QString psets = in.impacts ? QStringLiteral("(#38,#41)") : QStringLiteral("(#38)");
  // quotedName must be escaped already. The call of arg with several texts fills the places in one
  // pass, so a "%3" inside a name stays text; chained calls would replace it.
  e.add(kElementType, typeName(envType),
        QStringLiteral("(%1,$,'%2',$,$,%3,$,$,$,.NOTDEFINED.)").arg(e.guid(), quotedName, psets));
  e.add(kCommonPset, "IFCPROPERTYSET",
        QStringLiteral("(%1,$,'%2',$,(#39,#40))").arg(e.guid(), commonPsetName(envType)));
  e.add(39, "IFCPROPERTYSINGLEVALUE",
        QStringLiteral("('ThermalTransmittance',$,IFCTHERMALTRANSMITTANCEMEASURE(%1),$)")
            .arg(FormatIfcReal(in.uValue, kUValueDigits)));
  e.add(40, "IFCPROPERTYSINGLEVALUE", QStringLiteral("('FireRating',$,IFCLABEL('undefined'),$)"));
  if (!in.impacts) return;
  const TIfcImpacts& imp = *in.impacts;
  // The renewable part is the total less the non-renewable one: CED 500 and NRE 380 give 120. If
  // either is zero or missing the difference would mean nothing, and 0 is written.
  const double renewable = imp.CED > 0 && imp.NRE > 0 ? imp.CED - imp.NRE : 0;
  e.add(kImpactsPset, "IFCPROPERTYSET",
        QStringLiteral("(%1,$,'Pset_EnvironmentalImpactIndicators',$,(#42,#43,#44,#45,#46))").arg(e.guid()));
  e.add(42, "IFCPROPERTYSINGLEVALUE", QStringLiteral("('Unit',$,IFCLABEL('m2'),$)"));
  e.add(43, "IFCPROPERTYSINGLEVALUE",
        QStringLiteral("('ClimateChangePerUnit',$,IFCMASSMEASURE(%1),$)")
            .arg(FormatIfcReal(imp.GWP, kGWPDigits)));
  e.add(44, "IFCPROPERTYSINGLEVALUE",
        QStringLiteral("('TotalPrimaryEnergyConsumptionPerUnit',$,IFCENERGYMEASURE(%1),$)")
            .arg(FormatIfcReal(imp.CED, kEnergyDigits)));
  e.add(45, "IFCPROPERTYSINGLEVALUE",
        QStringLiteral("('NonRenewableEnergyConsumptionPerUnit',$,IFCENERGYMEASURE(%1),$)")
            .arg(FormatIfcReal(imp.NRE, kEnergyDigits)));
  e.add(46, "IFCPROPERTYSINGLEVALUE",
        QStringLiteral("('RenewableEnergyConsumptionPerUnit',$,IFCENERGYMEASURE(%1),$)")
            .arg(FormatIfcReal(renewable, kRenewableDigits)));
}

// Every layer, in section and layer order (also those whose material is not in the registry).
QList<const TMatLayer*> layersOf(const TMatSections& sections) {
  // The pointers lead into the caller's sections, which must stay unchanged while the list is in
  // use.
  QList<const TMatLayer*> list;
  for (const TMatSection& s : sections)
    for (const TMatLayer& l : s.layers) list << &l;
  return list;
}

// Returns the layer set's entity number.
int writeMaterials(TIfcEntities& e, const TMatSections& sections) {
  // Numbering: a is the association with the type, a + 1 the layer set, then one number per layer,
  // then four per distinct material from a + n + 2 on. With a = 47 and three layers, the layers
  // are 49 to 51, the first material 52 to 55 and the second 56 to 59.
  const int a = e.highest() + 1;
  const QList<const TMatLayer*> layers = layersOf(sections);
  const int n = int(layers.size());
  e.add(
      a, "IFCRELASSOCIATESMATERIAL",
      QStringLiteral("(%1,$,'Material layers',$,(#%2),%3)").arg(e.guid()).arg(kElementType).arg(ref(a + 1)));
  QList<int> layerRefs;
  for (int k = 1; k <= n; ++k) layerRefs << a + 1 + k;
  e.add(a + 1, "IFCMATERIALLAYERSET", QStringLiteral("(%1,$,$)").arg(refList(layerRefs)));
  QStringList written;  // material identifiers in upper case, by index
  for (int k = 1; k <= n; ++k) {
    const TMatLayer& layer = *layers[k - 1];
    const TMaterial* mat = layer.material;
    const QString thickness = FormatIfcReal(layer.Thickness * kCentimetresPerMetre);
    if (!mat) {
      // A material the registry does not hold: the layer keeps its place and thickness, without material.
      e.add(a + 1 + k, "IFCMATERIALLAYER", QStringLiteral("($,%1,.F.,$,$,$,$)").arg(thickness));
      continue;
    }
    const QString key = mat->id().toUpper();
    // Layers of the same material share one block of entities; identifiers compare without regard
    // to case. For the layers A, B, A the index i runs 0, 1, 0 and two blocks are written.
    qsizetype i = written.indexOf(key);
    const QString name = QuoteIfcString(mat->TranslatedName());
    if (i < 0) {
      i = written.size();
      written << key;
      const int m = a + n + 2 + 4 * int(i);
      e.add(m, "IFCMATERIAL", QStringLiteral("('%1',$,$)").arg(name));
      e.add(m + 1, "IFCMATERIALPROPERTIES",
            QStringLiteral("($,$,(%1,%2),%3)").arg(ref(m + 2), ref(m + 3), ref(m)));
      e.add(m + 2, "IFCPROPERTYSINGLEVALUE",
            QStringLiteral("('ThermalConductivity',$,IFCTHERMALCONDUCTIVITYMEASURE(%1),$)")
                .arg(FormatIfcReal(mat->Conductivity())));
      e.add(m + 3, "IFCPROPERTYSINGLEVALUE",
            QStringLiteral("('Density',$,IFCMASSDENSITYMEASURE(%1),$)").arg(FormatIfcReal(mat->Density())));
    }
    // The index in written is also the block's place in the numbering. Layers without material add
    // no entry, so the blocks follow one another without gaps.
    const int m = a + n + 2 + 4 * int(i);
    // The ventilated flag needs both an air material and the strong exterior ventilation option;
    // the option on another material has no effect.
    const bool ventilated = mat->IsAir() && layer.AirOption == airStrongVentilExt;
    e.add(a + 1 + k, "IFCMATERIALLAYER",
          QStringLiteral("(%1,%2,%3,'%4',$,$,$)")
              .arg(ref(m), thickness, ventilated ? QStringLiteral(".T.") : QStringLiteral(".F."), name));
  }
  // The layer set, not the association at a, because the element makes an association of its own
  // to it.
  return a + 1;
}

// One upright slice of the drawn strip: factor is the share of the section's width to draw, x the
// left edge in metres. The section pointer leads into the construction's sections.
struct TPiece {
  const TMatSection* section;
  long double factor;
  long double x;
};

// Appends the boxes of one piece's layers; their solids go to the list.
void writePiece(TIfcEntities& e, const TPiece& p, long double P, long double L, QList<int>& solids) {
  const long double w = p.factor * P * p.section->relativeProportion;
  // Layers stack from the section's own offset, so sections can begin at different depths.
  long double y = p.section->offset;
  for (const TMatLayer& layer : p.section->layers) {
    const long double t = layer.Thickness;
    // A box without width or depth is no valid solid: the layer stays in the layer set only.
    if (t > 0 && w > 0) {
      // Ten geometry entities at g to g + 9, and five for the style at g + 10 to g + 14 when there
      // is a material. Reading the highest number anew for each box keeps the numbering dense
      // after a box without style.
      const int g = e.highest() + 1;
      const long double W = w * kCentimetresPerMetre, T = t * kCentimetresPerMetre;
      e.add(g, "IFCEXTRUDEDAREASOLID",
            QStringLiteral("(%1,%2,%3,%4)")
                .arg(ref(g + 1), ref(g + 5), ref(g + 9), FormatIfcReal(L * kCentimetresPerMetre)));
      e.add(g + 1, "IFCRECTANGLEPROFILEDEF",
            QStringLiteral("(.AREA.,$,%1,%2,%3)").arg(ref(g + 2), FormatIfcReal(W), FormatIfcReal(T)));
      e.add(g + 2, "IFCAXIS2PLACEMENT2D", QStringLiteral("(%1,%2)").arg(ref(g + 3), ref(g + 4)));
      // A rectangle profile is placed by its centre, so half its size is added to the edge: a
      // layer 0.2 m thick starting at y = 0.1 m has its centre at 10 + 10 = 20 cm.
      e.add(g + 3, "IFCCARTESIANPOINT",
            QStringLiteral("((%1,%2))")
                .arg(FormatIfcReal(W / 2 + p.x * kCentimetresPerMetre),
                     FormatIfcReal(T / 2 + y * kCentimetresPerMetre)));
      e.add(g + 4, "IFCDIRECTION", QStringLiteral("((1.,0.))"));
      // Turns the box into the element's axes: the extrusion runs along the element's x, the strip
      // along its y and the layers stack along its z. The placement in writeElement counts on
      // this.
      e.add(g + 5, "IFCAXIS2PLACEMENT3D",
            QStringLiteral("(%1,%2,%3)").arg(ref(g + 6), ref(g + 7), ref(g + 8)));
      e.add(g + 6, "IFCCARTESIANPOINT", QStringLiteral("((0.,0.,0.))"));
      e.add(g + 7, "IFCDIRECTION", QStringLiteral("((1.,0.,0.))"));
      e.add(g + 8, "IFCDIRECTION", QStringLiteral("((0.,1.,0.))"));
      e.add(g + 9, "IFCDIRECTION", QStringLiteral("((0.,0.,1.))"));
      solids << g;
      // A layer without material is a box without style.
      if (!layer.material) {
        // The jump skips the addition at the end of the loop, so the thickness is counted here;
        // otherwise the next layer would overlap this one.
        y += t;
        continue;
      }
      // The group is clamped to the table, so a value beyond it takes the nearest end entry
      // instead of reading outside the array.
      const auto& c = kGroupColours[qBound(0, int(layer.material->GroupKind()), kMaterialsDBGroupCount - 1)];
      e.add(g + 10, "IFCSTYLEDITEM", QStringLiteral("(%1,(%2),$)").arg(ref(g), ref(g + 11)));
      e.add(g + 11, "IFCPRESENTATIONSTYLEASSIGNMENT", QStringLiteral("((%1))").arg(ref(g + 12)));
      e.add(g + 12, "IFCSURFACESTYLE", QStringLiteral("($,.BOTH.,(%1))").arg(ref(g + 13)));
      e.add(g + 13, "IFCSURFACESTYLERENDERING",
            QStringLiteral("(%1,$,$,$,$,$,$,$,.NOTDEFINED.)").arg(ref(g + 14)));
      e.add(g + 14, "IFCCOLOURRGB",
            QStringLiteral("($,%1,%2,%3)")
                .arg(FormatIfcReal(c[0] / kColourScale), FormatIfcReal(c[1] / kColourScale),
                     FormatIfcReal(c[2] / kColourScale)));
    }
    // Counted for undrawn layers too, so that y follows the layer thicknesses whether or not a box
    // was written.
    y += t;
  }
}

void writeElement(TIfcEntities& e, const TMatSections& sections, const QString& quotedName,
                  TParentEnveloppeType envType, int layerSet) {
  // The code below reads sections[0], so an empty construction gets no element, just its type and
  // materials.
  if (sections.empty()) return;
  // Read once for the offsets c + 1 to c + 11. All eleven must be in the list before writePiece
  // runs, since that numbers its boxes from the highest entity.
  const int c = e.highest();
  e.add(c + 1, occurrenceName(envType),
        QStringLiteral("(%1,$,'%2',$,$,%3,%4,$,.NOTDEFINED.)")
            .arg(e.guid(), quotedName, ref(c + 5), ref(c + 10)));
  e.add(c + 2, "IFCRELDEFINESBYTYPE",
        QStringLiteral("(%1,$,$,$,(%2),#%3)").arg(e.guid(), ref(c + 1)).arg(kElementType));
  e.add(c + 3, "IFCRELASSOCIATESMATERIAL",
        QStringLiteral("(%1,$,'Material layers',$,(%2),%3)").arg(e.guid(), ref(c + 1), ref(layerSet)));
  e.add(c + 4, "IFCRELCONTAINEDINSPATIALSTRUCTURE",
        QStringLiteral("(%1,$,$,$,(%2),#%3)").arg(e.guid(), ref(c + 1)).arg(kBuildingStorey));
  e.add(c + 5, "IFCLOCALPLACEMENT", QStringLiteral("($,%1)").arg(ref(c + 6)));
  e.add(c + 6, "IFCAXIS2PLACEMENT3D", QStringLiteral("(%1,%2,%3)").arg(ref(c + 7), ref(c + 8), ref(c + 9)));
  e.add(c + 7, "IFCCARTESIANPOINT", QStringLiteral("((0.,0.,0.))"));
  // The first direction is the element's z, along which the layers stack, the second its x, the
  // way of the extrusion. For a wall the layers follow the world's y and the extrusion goes up, so
  // it stands upright. A roof stacks its layers upwards, a floor downwards.
  QString axis = QStringLiteral("((0.,1.,0.))"), refDir = QStringLiteral("((0.,0.,1.))");
  if (envType == evtp_roof) {
    axis = QStringLiteral("((0.,0.,1.))");
    refDir = QStringLiteral("((0.,1.,0.))");
  } else if (envType == evtp_floor) {
    axis = QStringLiteral("((0.,0.,-1.))");
    refDir = QStringLiteral("((0.,1.,0.))");
  }
  e.add(c + 8, "IFCDIRECTION", axis);
  e.add(c + 9, "IFCDIRECTION", refDir);
  e.add(c + 10, "IFCPRODUCTDEFINITIONSHAPE", QStringLiteral("($,$,(%1))").arg(ref(c + 11)));
  // The solids have no numbers yet; XXX holds their place until the pieces are written and is
  // replaced at the end.
  e.add(c + 11, "IFCSHAPEREPRESENTATION",
        QStringLiteral("(#%1,'Body','SweptSolid',(XXX))").arg(kModelContext));

  // The strip of pieces along x.
  long double P = kSingleSectionSize, L = kSingleSectionSize;
  std::vector<TPiece> pieces;
  if (sections.size() == 1) {
    pieces.push_back({&sections[0], 1, 0});
  } else {
    // The first section's display size scales the strip. Its relativeProportion is taken as 1 when
    // x advances. With P = 0.6 and proportions 1 and 0.1, the pieces are 0.2, 0.06, 0.6, 0.06 and
    // 0.2 wide, starting at 0, 0.2, 0.26, 0.86 and 0.92.
    P = sections[0].FirstSectionDisplayArea;
    long double sum = 0;
    for (const TMatSection& s : sections) sum += P * s.relativeProportion;
    // The extrusion is as long as two full repeats of the sections: 2 x 0.66 = 1.32 m in the same
    // example.
    L = 2 * sum;
    long double x = 0;
    pieces.push_back({&sections[0], kEndPieceFactor, x});
    x = P * kEndPieceFactor;
    for (size_t i = 1; i < sections.size(); ++i) {
      pieces.push_back({&sections[i], 1, x});
      x += P * sections[i].relativeProportion;
    }
    pieces.push_back({&sections[0], 1, x});
    long double x2 = x + P;
    for (size_t i = 1; i < sections.size(); ++i) {
      pieces.push_back({&sections[i], 1, x2});
      x2 += P * sections[i].relativeProportion;
    }
    pieces.push_back({&sections[0], kEndPieceFactor, x2});
  }
  QList<int> solids;
  for (const TPiece& p : pieces) writePiece(e, p, P, L, solids);
  QStringList items;
  for (int s : solids) items << ref(s);
  e.replace(c + 11, QStringLiteral("XXX"), items.join(u','));
}

QString newGuidText() {
  return IfcCompressedGuid(QUuid::createUuid());
}

}  // namespace

QString IfcCompressedGuid(const QUuid& guid) {
  // Sixteen bytes with the most significant first, the order in which the GUID is written as text.
  const QByteArray bytes = guid.toRfc4122();
  QString out;
  out.reserve(kIfcGuidLength);
  for (int c = 0; c < kIfcGuidLength; ++c) {
    int v = 0;
    for (int b = 0; b < kIfcGuidBitsPerChar; ++b) {
      // The first character begins at -4, so four zero bits come first and it carries just two
      // real bits. The second begins at bit 2, and the last ends at bit 127.
      const int bit = c * kIfcGuidBitsPerChar + b - kIfcGuidPadBits;  // position in the 128 bits
      int set = 0;
      // Bits count from the top of each byte: bit 10 is in byte 1, shifted right by 5.
      if (bit >= 0) set = (quint8(bytes[bit / 8]) >> (7 - bit % 8)) & 1;
      v = (v << 1) | set;
    }
    out += QLatin1Char(kIfcGuidAlphabet[v]);
  }
  return out;
}

QString FormatIfcReal(long double value, int digits) {
  // With digits at 0 or below the value is written unrounded.
  if (digits > 0) value = RoundToDigits(value, digits);
  QString s = FloatToStrDot(value);
  const qsizetype e = s.indexOf(u'E');
  if (e >= 0) {
    // A real needs a decimal point in the mantissa even before an exponent: 1E-5 becomes 1.E-5.
    if (!s.left(e).contains(u'.')) s.insert(e, u'.');
    return s;
  }
  // A whole number without a point would read as an integer in the file, so 18 becomes "18.".
  if (std::fabs(value - std::round(value)) < kIntegralTolerance && !s.contains(u'.')) s += u'.';
  return s;
}

// Escapes the content only; the enclosing apostrophes belong to the caller's pattern. Doubling
// apostrophes and backslashes keeps a name from ending the string or starting an escape.
QString QuoteIfcString(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i].unicode();
    if (ch == u'\'') {
      out += QStringLiteral("''");
    } else if (ch == u'\\') {
      out += QStringLiteral("\\\\");
    } else if (ch >= kFirstPlain && ch <= kLastPlain) {
      out += QChar(ch);
    } else if (ch >= kFirstUpperHalf && ch <= kLastUpperHalf) {
      out += QStringLiteral("\\S\\") + QChar(char16_t(ch - kUpperHalfShift));
    } else if (ch <= kLastLatin1) {
      // Left for this form are the codes below 32, 127 to 159 and 255: a line feed becomes \X\0A.
      // Code 255 cannot use \S\, since 127 is no printable character.
      out += QStringLiteral("\\X\\") + hex2(ch);
    } else {
      // Characters beyond Latin-1 as UTF-16 code units, consecutive ones in one group.
      out += QStringLiteral("\\X2\\");
      // The euro sign becomes \X2\20AC\X0\. A character outside the basic plane is two units in a
      // row and so stays within one group.
      while (i < text.size() && text[i].unicode() > kLastLatin1) {
        out += QStringLiteral("%1").arg(int(text[i].unicode()), 4, 16, QChar(u'0')).toUpper();
        ++i;
      }
      // The inner loop stops on the first character after the group and the for loop steps on
      // again, so without this step back that character would be lost.
      --i;
      out += QStringLiteral("\\X0\\");
    }
  }
  return out;
}

QString WriteConstructionIFC(const TConstruction& construction, const QString& name,
                             const TOrmaCalcOptions& options, const TIfcExportInputs& in) {
  // Identifiers come from the caller's generator if there is one, otherwise from random GUIDs.
  // With time stamp and names also taken from the inputs, the caller can make the output
  // repeatable.
  TIfcEntities e(in.newGlobalId ? in.newGlobalId : std::function<QString()>(newGuidText));
  const TParentEnveloppeType envType = options.OwnerEnvType;
  const QString quotedName = QuoteIfcString(name);
  writeContext(e);
  writeTypeAndProperties(e, quotedName, envType, in);
  const int layerSet = writeMaterials(e, construction.MatSections());
  writeElement(e, construction.MatSections(), quotedName, envType, layerSet);

  // Each text from outside is escaped on its own, because an apostrophe in an author's or file
  // name would end its string early.
  const QString header = QStringLiteral(
                             "ISO-10303-21;\r\nHEADER;\r\n"
                             "FILE_DESCRIPTION(('ViewDefinition [DesignTransferView_V1.0]'),'2;1');\r\n") +
                         QStringLiteral("FILE_NAME('") + QuoteIfcString(in.fileName) + QStringLiteral("','") +
                         in.timeStamp.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
                         QStringLiteral("',('") + QuoteIfcString(in.author.firstlastname) +
                         QStringLiteral("','") + QuoteIfcString(in.author.EMail) + QStringLiteral("'),('") +
                         QuoteIfcString(in.author.company) + QStringLiteral("'),'MaterialsDB','") +
                         QuoteIfcString(in.applicationName) + QStringLiteral("','');\r\n") +
                         QStringLiteral("FILE_SCHEMA(('IFC4'));\r\nENDSEC;\r\n\r\nDATA;\r\n");
  return header + e.text() + QStringLiteral("ENDSEC;\r\n\r\nEND-ISO-10303-21;");
}

void GenerateConstructionIFC(TConstruction* construction, const QString& name,
                             const TOrmaCalcOptions& options, QString& output, const QString& fileName) {
  // Without a construction the output keeps its former content.
  if (!construction) return;
  TIfcExportInputs in;
  in.fileName = fileName;
  in.timeStamp = QDateTime::currentDateTime();
  in.applicationName = udmTharmel::ApplicationFullName();
  TTharmelServices* services = dmTharmel();
  // Without an open project the author fields keep their defaults.
  if (auto* dm = dynamic_cast<TdmTharmel*>(services))
    if (const TOrmaProject* project = dm->project()) in.author = project->AuthorAddr;

  TLambdaConstruction lc;
  construction->GetLambdaConstruction(options.OwnerEnvAgainst, options.OwnerEnvType, options.IsDoor,
                                      options.NormForCalc, options.isUserResistances, options.userRsi,
                                      options.userRse, lc);
  // An invalid result is written as 0, so the property is present either way.
  in.uValue = lc.UValid ? lc.U : 0;

  TdmLCA* lca = dmLCA();
  // Impacts need the services and a connected LCA database; otherwise in.impacts stays unset and
  // the file has no impacts set.
  if (services && lca && lca->isConnected()) {
    TLCACalcOptions calcOpts;
    services->LCAGetCalcOptions(calcOpts);
    QString error;
    TLCAElement el;
    try {
      el = construction->FillAndCalcLCA(options, services->LCAGetCalcNorm(), calcOpts,
                                        services->LCAGetLifespan(), services->LCAWorkType(), error);
    } catch (const std::exception& ex) {
      // A failed calculation costs only the impacts: the message is not passed on and the export
      // continues.
      error = QString::fromUtf8(ex.what());
    }
    if (error.isEmpty() && el.output.returnCode == lca_ok) {
      // The file declares megajoule as its energy unit; the data versions give NRE and CED in MJ or kWh.
      auto value = [&](const char* abbreviation, bool energy) {
        TIndPos pos = 0;
        // An indicator the data do not have counts as 0, which also sets the renewable part to 0
        // when it is NRE or CED.
        if (!lca->GetPosOfInd(QLatin1String(abbreviation), pos)) return 0.0;
        const TLCAIndicator* ind = lca->GetIndicatorAtPos(pos);
        // Only energies are converted; GWP, and an energy without an indicator record, keep the
        // factor 1.
        const double toFileUnit = energy && ind ? MegajoulesPerEnergyUnit(ind->unity) : 1;
        return el.output.impTotal[pos] * toFileUnit;
      };
      in.impacts = TIfcImpacts{value("GWP", false), value("NRE", true), value("CED", true)};
    }
    // Reached after a failure too. The impacts were copied out as plain numbers before, so nothing
    // refers to the element any more.
    FreeLCAElement(el);
  }
  output = WriteConstructionIFC(*construction, name, options, in);
}

QString SaveConstructionIFC(const QString& fileName, const QString& text) {
  // QuoteIfcString leaves only ASCII characters in the names, so the single-byte encoding loses
  // none of them.
  return TrySaveTextToFile(fileName, text, TTextEncoding::ANSI);
}
