// project/uIfcPlanBuildUp.cpp — the build-up of elements whose materials come without thicknesses (a material
// list, a constituent set): the layers their type's name spells, matched to their materials, proposed and
// taken where the user accepts the proposals.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include <QRegularExpression>

#include "uIfcImportInternal.h"

using namespace uIfcImportInternal;

namespace {

// The abbreviations a type's name spells its layers with ('|' between, lower case, each a whole word after
// the layer's thickness in millimetres), the name of the layer's kind (the proposal's material where none of
// the element's materials tells it) and the words of a material's name that tell that kind (as
// IfcMaterialKindOf reads them: whole words, '*' before a word matching the end of a word).
struct TLayerAbbreviation {
  const char* abbreviations;
  const char* kind;
  const char* words;
};
constexpr TLayerAbbreviation kLayerAbbreviations[] = {
    {"bwk|brk|brick", "Brick", "brick|*ziegel|brique|mattone|ladrillo"},
    {"ins|insul", "Insulation",
     "insulation|insulating|batt|fiberglass|fibreglass|wool|eps|xps|pir|polystyrene|polyurethane|*dammung|"
     "*dammstoff|isolant|isolation|isolante|aislante|aislamiento"},
    {"lblk", "Lightweight block", "block|masonry unit|*stein|parpaing|blocco|bloque"},
    {"blk", "Block", "block|masonry unit|*stein|parpaing|blocco|bloque"},
    {"p|plr|plaster", "Plaster", "plaster|render|*putz|enduit|platre|intonaco|yeso|revoco"},
    {"conc", "Concrete", "concrete|*beton|beton|calcestruzzo|hormigon"},
    {"tmbr|timber", "Timber", "timber|wood|softwood|hardwood|*holz|bois|legno|madera"},
    {"gb|pb", "Plasterboard", "plasterboard|gypsum|gipskarton*|cartongesso|placo"},
    {"scr", "Screed", "screed|*estrich|chape|massetto|solera"},
    {"felt", "Felt", "felt|bitumen|bituminous|membrane"},
};

// A layer a name spells is at least this thin and at most this thick (mm); beyond, the word is no layer.
constexpr double kNamedLayerMin = 1;
constexpr double kNamedLayerMax = 1000;
constexpr double kNamedLayerUnit = 0.001;  // m

const TLayerAbbreviation* abbreviationOf(const QString& letters) {
  const QString l = letters.toLower();
  for (const TLayerAbbreviation& a : kLayerAbbreviations)
    if (QString::fromLatin1(a.abbreviations).split(u'|').contains(l)) return &a;
  return nullptr;
}

// Whether the material's name tells the kind of a named layer.
bool tellsNamedLayerKind(const QString& materialName, const TIfcNamedLayer& layer) {
  const TLayerAbbreviation* a = abbreviationOf(layer.abbreviation);
  return a && tells(normalised(materialName), QString::fromLatin1(a->words));
}

}  // namespace

QString IfcSpelledTypeName(const TIfcElement& e) {
  return e.typeName.trimmed().isEmpty() ? e.objectType : e.typeName;
}

std::vector<TIfcNamedLayer> IfcLayersNamedBy(const QString& typeName) {
  static const QRegularExpression separators(QStringLiteral("[-_:;,/\\s]+"));
  static const QRegularExpression layerWord(QStringLiteral("^(\\d+(?:[.]\\d+)?)([A-Za-z]+)$"));
  std::vector<TIfcNamedLayer> out;
  for (const QString& word : typeName.split(separators, Qt::SkipEmptyParts)) {
    if (!word.front().isDigit()) continue;  // a word of the type's name, no layer
    const QRegularExpressionMatch m = layerWord.match(word);
    if (!m.hasMatch()) continue;  // a number, a size (2400x1200)
    const TLayerAbbreviation* a = abbreviationOf(m.captured(2));
    const double mm = m.captured(1).toDouble();
    // A word of a thickness and letters no abbreviation knows (200mm, 2HR): the name does not spell every
    // layer, and a build-up missing one would be wrong.
    if (!a || mm < kNamedLayerMin || mm > kNamedLayerMax) return {};
    out.push_back({mm * kNamedLayerUnit, m.captured(2), QString::fromLatin1(a->kind)});
  }
  // One layer is a thickness, no build-up.
  if (out.size() < 2) out.clear();
  return out;
}

// ---- the proposal of one element's build-up: the layers its type's name spells, each of the first of the
// element's materials (not yet taken by an earlier layer) whose name tells its kind, else a material named
// after its kind; outside first, as names spell them.
int TIfcPlanIndex::buildUpProposal(const TIfcElement& e, const std::vector<int>& materials) {
  const QString typeName = IfcSpelledTypeName(e);
  const std::vector<TIfcNamedLayer> named = IfcLayersNamedBy(typeName);
  if (named.empty()) return -1;
  QString key = normalised(typeName);
  for (int m : materials) key += u'#' + QString::number(m);
  if (const auto seen = FProposalOf.find(key); seen != FProposalOf.end()) return seen.value();

  TIfcConstructionPlan cp;
  cp.name = typeName.trimmed();
  // Names spell a build-up from its outside, a floor's from its top: a floor's first layer is its inside.
  cp.outsideFirst = !(e.kind == TIfcElementKind::Slab && e.slabType != TIfcSlabType::Roof);
  std::vector<bool> taken(materials.size(), false);
  for (const TIfcNamedLayer& l : named) {
    int material = -1;
    for (size_t i = 0; i < materials.size() && material < 0; ++i)
      if (!taken[i] && tellsNamedLayerKind(plan.materials[size_t(materials[i])].name, l)) {
        taken[i] = true;
        material = materials[i];
      }
    if (material < 0) material = namedMaterial(l.kind);
    cp.proposedLayers.push_back({material, l.thickness});
    cp.layerNames << plan.materials[size_t(material)].name;
  }
  cp.firstLayerName = cp.layerNames.front();
  cp.lastLayerName = cp.layerNames.back();
  cp.bearing.assign(cp.proposedLayers.size(), false);
  const int c = int(plan.constructions.size());
  plan.constructions.push_back(cp);
  for (size_t i = 0; i < cp.proposedLayers.size(); ++i)
    usedBy(cp.proposedLayers[i].material, cp.name + QStringLiteral(" / ") + QString::number(i + 1),
           cp.proposedLayers[i].thickness, false);
  FProposalOf.insert(key, c);
  return c;
}

std::vector<int> IfcTakeBuildUpProposals(TIfcImportPlan& plan) {
  std::vector<int> taken;
  for (size_t g = 0; g < plan.groups.size(); ++g) {
    TIfcElementGroup& group = plan.groups[g];
    if (!group.needsConstruction() || group.proposedConstruction < 0 ||
        group.proposedConstruction >= int(plan.constructions.size()))
      continue;
    group.construction = group.proposedConstruction;
    taken.push_back(int(g));
  }
  return taken;
}

QString IfcBuildUpText(const TIfcImportPlan& plan, const TIfcConstructionPlan& construction) {
  QStringList layers;
  for (const TIfcProposedLayer& l : construction.proposedLayers)
    layers << QString::number(std::lround(l.thickness / kNamedLayerUnit)) + QStringLiteral(" mm ") +
                  (l.material >= 0 && l.material < int(plan.materials.size())
                       ? plan.materials[size_t(l.material)].name
                       : QString());
  return layers.join(QStringLiteral(", "));
}

// ---- remarks: each group whose build-up is unknown, with the proposal and its U-value beside the model's
void IfcPlanBuildUpRemarks(const TIfcModel& model, TIfcImportPlan& plan, const TMaterialList* registry) {
  for (const TIfcElementGroup& g : plan.groups) {
    if (!g.buildUpUnknown || !g.needsConstruction()) continue;
    QString line = translated("IfcRemarkBuildUpUnknown",
                              "Composition inconnue (matériaux sans épaisseurs), à choisir :") +
                   u' ' + g.name;
    if (g.proposedConstruction >= 0 && g.proposedConstruction < int(plan.constructions.size())) {
      line += QStringLiteral(" – ") +
              translated("IfcRemarkBuildUpProposed", "proposée d'après le nom du type :") + u' ' +
              IfcBuildUpText(plan, plan.constructions[size_t(g.proposedConstruction)]);
      TIfcElementGroup proposed = g;
      proposed.construction = g.proposedConstruction;
      if (const std::optional<double> u = IfcGroupUValue(model, plan, proposed, registry))
        line += QStringLiteral(" – ") + translated("IfcRemarkBuildUpU", "U calculé %1 W/(m²·K)")
                                            .arg(FloatToStrDot(std::round(*u * 1000) / 1000));
    }
    if (!IfcStatedUText(g).isEmpty())
      line += QStringLiteral(" – ") +
              translated("IfcRemarkBuildUpStatedU", "U du modèle %1 W/(m²·K)").arg(IfcStatedUText(g));
    plan.remarks << line;
  }
}
