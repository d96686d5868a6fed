/*
 * Publishes the properties of the per-country groups and adapts older data while it is loaded.
 * Each overridden load runs the generic one first and then works on the values that it filled in.
 * The thermal group hands an old air flow resistivity to its owner as a text line, while the
 * security group brings its fire texts to the class tables below. Those tables serve the split of
 * a combined fire class and the reduction of longer texts to one class.
 */
#include "uMatDBGroups.h"

#include "uHelpers.h"
#include "uHelpersXml.h"

namespace {

// Serves both as the XML attribute to look for and as the first part of the line left for the
// owner, so changing it affects the reading here and whoever takes up that line.
const QString kAirFlowResistivityKind = QStringLiteral("air_flow_resistivity");
// The combustibility class of the old texts "5(200°C)" and of any class text naming 200 °C.
const QString kComb5At200 = QStringLiteral("5_200C");
const QString kComb6q = QStringLiteral("6q");
// Files before this XML version kept the air flow resistivity in the thermal group.
constexpr int kXMLVersionAcousticGroup = 2;

bool isClassOf(const QString& text, const QStringList& classes) {
  return classes.contains(text, Qt::CaseInsensitive);
}

}  // namespace

MATDB_DEFINE_ABSTRACT_CLASS(TOMatdb_countryGroup, TOMatDBSubInfo,
                            {PropShortCode("country", &TOMatdb_countryGroup::country)})
MATDB_DEFINE_CLASS(TOMatdb_geometry, TOMatdb_countryGroup,
                   {PropFloat("thick", &TOMatdb_geometry::thick),
                    PropString("length", &TOMatdb_geometry::length),
                    PropString("width", &TOMatdb_geometry::width),
                    PropString("design", &TOMatdb_geometry::design)})
MATDB_DEFINE_CLASS(
    TOMatdb_thermal, TOMatdb_countryGroup,
    {PropFloat("lambda_value", &TOMatdb_thermal::lambda_value),
     PropFloat("lambda_value_dry", &TOMatdb_thermal::lambda_value_dry),
     PropFloat("mu_min", &TOMatdb_thermal::mu_min), PropFloat("mu_max", &TOMatdb_thermal::mu_max),
     PropFloat("therm_capa", &TOMatdb_thermal::therm_capa), PropFloat("W80_coef", &TOMatdb_thermal::W80_coef),
     PropFloat("Wf_coef", &TOMatdb_thermal::Wf_coef), PropFloat("A_coef", &TOMatdb_thermal::A_coef),
     PropFloat("B_coef", &TOMatdb_thermal::B_coef),
     PropFloat("Allwd_Moisture", &TOMatdb_thermal::Allwd_Moisture)})
MATDB_DEFINE_CLASS(TOMatdb_physical, TOMatdb_countryGroup,
                   {PropFloat("MinElas", &TOMatdb_physical::MinElas),
                    PropFloat("MaxElas", &TOMatdb_physical::MaxElas),
                    PropFloat("ResCompMin", &TOMatdb_physical::ResCompMin),
                    PropFloat("ResTractMin", &TOMatdb_physical::ResTractMin),
                    PropFloat("density", &TOMatdb_physical::density), PropString("T", &TOMatdb_physical::T),
                    PropString("CP", &TOMatdb_physical::CP), PropString("WS", &TOMatdb_physical::WS),
                    PropFloat("Porosity", &TOMatdb_physical::Porosity),
                    PropString("DS_TH", &TOMatdb_physical::DS_TH)})
MATDB_DEFINE_CLASS(TOMatdb_security, TOMatdb_countryGroup,
                   {PropString("FireClass", &TOMatdb_security::FireClass),
                    PropString("FireResis", &TOMatdb_security::FireResis),
                    PropString("Baustoffklasse", &TOMatdb_security::Baustoffklasse),
                    PropString("FireComb", &TOMatdb_security::FireComb),
                    PropString("FireSmoke", &TOMatdb_security::FireSmoke),
                    PropString("FireReact", &TOMatdb_security::FireReact)})
MATDB_DEFINE_CLASS(TOMatdb_acoustic, TOMatdb_countryGroup,
                   {PropFloat("n125", &TOMatdb_acoustic::n125), PropFloat("n250", &TOMatdb_acoustic::n250),
                    PropFloat("n500", &TOMatdb_acoustic::n500), PropFloat("n1000", &TOMatdb_acoustic::n1000),
                    PropFloat("n2000", &TOMatdb_acoustic::n2000),
                    PropFloat("n4000", &TOMatdb_acoustic::n4000),
                    PropFloat("free_space", &TOMatdb_acoustic::free_space),
                    PropFloat("SD", &TOMatdb_acoustic::SD),
                    PropFloat("air_flow_resistivity", &TOMatdb_acoustic::air_flow_resistivity)})
MATDB_DEFINE_CLASS(TOMatdb_other, TOMatdb_countryGroup,
                   {PropFloat("Rademissivity", &TOMatdb_other::Rademissivity),
                    PropFloat("Radabsorp", &TOMatdb_other::Radabsorp),
                    PropFloat("usetemplimit", &TOMatdb_other::usetemplimit),
                    PropString("ProductCode", &TOMatdb_other::ProductCode),
                    PropString("materialtype", &TOMatdb_other::materialtype),
                    PropFloat("TargetPrice", &TOMatdb_other::TargetPrice)})
MATDB_DEFINE_CLASS(TOMatdb_emission, TOMatdb_countryGroup,
                   {PropFloat("TVOC", &TOMatdb_emission::TVOC),
                    PropFloat("Formaldehide", &TOMatdb_emission::Formaldehide),
                    PropFloat("Ammonia", &TOMatdb_emission::Ammonia),
                    PropFloat("Carginogenic", &TOMatdb_emission::Carginogenic)})
MATDB_DEFINE_CLASS(TOMatdb_vgeometry, TOMatdb_countryGroup,
                   {PropFloat("thick", &TOMatdb_vgeometry::thick),
                    PropFloat("density", &TOMatdb_vgeometry::density)})
MATDB_DEFINE_CLASS(TOMatdb_vthermal, TOMatdb_countryGroup,
                   {PropFloat("U_value_without", &TOMatdb_vthermal::U_value_without),
                    PropFloat("U_value_with", &TOMatdb_vthermal::U_value_with),
                    PropFloat("ETA1", &TOMatdb_vthermal::ETA1), PropFloat("ETA2", &TOMatdb_vthermal::ETA2),
                    PropFloat("U24", &TOMatdb_vthermal::U24), PropFloat("CM1", &TOMatdb_vthermal::CM1),
                    PropFloat("CM2", &TOMatdb_vthermal::CM2),
                    PropBoolean("MetalCaldding", &TOMatdb_vthermal::MetalCaldding)})
MATDB_DEFINE_CLASS(TOMatdb_vacoustic, TOMatdb_countryGroup,
                   {PropShortCode("lang", &TOMatdb_vacoustic::lang),
                    PropString("ExplainAcoustic", &TOMatdb_vacoustic::ExplainAcoustic),
                    PropFloat("RwCalc", &TOMatdb_vacoustic::RwCalc),
                    PropFloat("RwPrimeCalc", &TOMatdb_vacoustic::RwPrimeCalc),
                    PropFloat("RwMesured", &TOMatdb_vacoustic::RwMesured),
                    PropFloat("RwPrimeMesured", &TOMatdb_vacoustic::RwPrimeMesured)})
MATDB_DEFINE_CLASS(TOMatdb_vother, TOMatdb_countryGroup,
                   {PropString("ProductCode", &TOMatdb_vother::ProductCode),
                    PropFloat("Rademissivity", &TOMatdb_vother::Rademissivity),
                    PropFloat("Radabsorp", &TOMatdb_vother::Radabsorp)})

// ---------------------------------------------------------------------------------------------------------

bool TOMatdb_countryGroup::SameAs(const TOMatDBSubInfo* aSub) const {
  // The null test has to come first, because the comparison dereferences aSub.
  return aSub && SamePublishedValues(*aSub);
}

bool TOMatdb_geometry::IsEmpty() const {
  // Only the country code is trimmed: a code of blanks counts as none, but a single blank in
  // length, width or design makes the entry count as filled.
  return TrimBlanks(country).isEmpty() && thick == 0 && length.isEmpty() && width.isEmpty() &&
         design.isEmpty();
}

void TOMatdb_thermal::LoadPublishedFromXML(pugi::xml_node elem, int XMLVersion) {
  // The generic load must run first, as it fills country, which goes into the line built below.
  TOMatdb_countryGroup::LoadPublishedFromXML(elem, XMLVersion);
  TOMatDBBase* owner = Owner();
  if (!owner || XMLVersion >= kXMLVersionAcousticGroup) return;
  // A marker tells a missing attribute from one that is there but empty; the empty one is still
  // passed on, with nothing after the second colon.
  static const QString kMissing = QStringLiteral("\x01missing");
  const QString value = XMLReadAttrString(elem, kAirFlowResistivityKind, kMissing);
  if (value == kMissing) return;
  // Appending keeps the lines of several thermal entries of one owner: country CH with the value 5
  // adds "air_flow_resistivity:CH:5" and a line end.
  owner->PostLoadInfo() += kAirFlowResistivityKind + u':' + country + u':' + RemoveNulChars(value) + "\r\n";
}

// ---------------------------------------------------------------------------------------------------------
// Fire classification

const QStringList& FireCombustibilityClasses() {
  // SplitFireClass clears a combustibility class missing from this list, so the two constants it
  // assigns must stay in it.
  static const QStringList list{"3", "4", "5", kComb5At200, kComb6q, "6"};
  return list;
}

const QStringList& FireSmokeClasses() {
  // The entries are one character long, which fits the split, as it takes just one character for
  // the smoke class.
  static const QStringList list{"1", "2", "3"};
  return list;
}

const QStringList& FireResistanceClasses() {
  // The order decides when a text names several classes: ReduceToFireClass tries A2 before B, so
  // "B or A2" gives "A2".
  static const QStringList list{"A1", "A2", "B", "C", "D", "E", "F"};
  return list;
}

const QStringList& BaustoffClasses() {
  static const QStringList list{"A1", "A2", "B1", "B2", "B3"};
  return list;
}

QString ReduceToFireClass(const QString& text, const QStringList& classes) {
  // Positions outside the text count as neither letter nor digit, so a class at the very start or
  // end still stands alone.
  auto isAlnum = [&text](qsizetype i) { return i >= 0 && i < text.size() && text[i].isLetterOrNumber(); };
  for (const QString& cls : classes) {
    // An equal text keeps its own spelling, whereas a class found inside a longer text is returned
    // as the table spells it: "b1" stays "b1", but "class b1" becomes "B1".
    if (cls.compare(text, Qt::CaseInsensitive) == 0) return text;
    const qsizetype at = text.indexOf(cls, 0, Qt::CaseInsensitive);
    if (at >= 0 && !isAlnum(at - 1) && !isAlnum(at + cls.size())) return cls;
  }
  return text;
}

void TOMatdb_security::SplitFireClass(const QString& fireClass, QString& comb, QString& smoke) {
  // Both results are cleared before fireClass is read, so neither may be the same string object as
  // fireClass.
  comb.clear();
  smoke.clear();
  if (fireClass.size() == 1) {
    comb = fireClass;
  } else if (!fireClass.isEmpty()) {
    // The dot is looked for before the blank, so "BKZ 5.2" divides into "BKZ 5" and "2"; the cut
    // at the blank further down then leaves "5".
    qsizetype p = fireClass.indexOf(u'.');
    if (p < 0) p = fireClass.indexOf(u'-');
    if (p < 0) p = fireClass.indexOf(u' ');
    if (p >= 0) {
      comb = fireClass.left(p);
      smoke = fireClass.mid(p + 1).left(1);
      // This test has to precede the cut at the blank: "5 (200°C).3" has the left part "5
      // (200°C)", which becomes "5_200C" here but would otherwise be cut to "(200°C)" and then
      // cleared.
      if (comb.contains(QLatin1String("200")))
        comb = kComb5At200;
      else if (comb.contains(kComb6q))
        comb = kComb6q;
      else if (const qsizetype blank = comb.indexOf(u' '); blank >= 0)
        comb = comb.mid(blank + 1);
    } else {
      smoke = fireClass.right(1);
      comb = fireClass.left(fireClass.size() - 1);
    }
  }
  // Each part is checked by itself, so "5.9" keeps "5" and loses only the smoke class.
  if (!isClassOf(comb, FireCombustibilityClasses())) comb.clear();
  if (!isClassOf(smoke, FireSmokeClasses())) smoke.clear();
}

void TOMatdb_security::LoadPublishedFromXML(pugi::xml_node elem, int XMLVersion) {
  TOMatdb_countryGroup::LoadPublishedFromXML(elem, XMLVersion);
  if (FireComb == QString::fromUtf8("5(200°C)")) FireComb = kComb5At200;
  // A FireComb from the file takes precedence over FireClass; when it is empty, the split sets
  // FireSmoke as well, and FireClass itself stays as loaded.
  if (!FireClass.isEmpty() && FireComb.isEmpty()) SplitFireClass(FireClass, FireComb, FireSmoke);
  if (!FireResis.isEmpty()) FireResis = ReduceToFireClass(FireResis, FireResistanceClasses());
  if (!Baustoffklasse.isEmpty()) Baustoffklasse = ReduceToFireClass(Baustoffklasse, BaustoffClasses());
}

// ---------------------------------------------------------------------------------------------------------

void TOMatdb_emission::ResetProperty(const QString& propname) {
  // Case is ignored, so "tvoc" also resets TVOC; names other than these two go to the base class.
  if (propname.compare(QLatin1String("TVOC"), Qt::CaseInsensitive) == 0)
    TVOC = kEmissionNotMeasured;
  else if (propname.compare(QLatin1String("Formaldehide"), Qt::CaseInsensitive) == 0)
    Formaldehide = kEmissionNotMeasured;
  else
    TOMatdb_countryGroup::ResetProperty(propname);
}
