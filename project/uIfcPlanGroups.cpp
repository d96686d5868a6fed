// project/uIfcPlanGroups.cpp — the element groups of the plan and what tells an element's kind, frame and
// layers.
#include "uIfcImport.h"
#include "uIfcImportStages.h"

#include "uIfcImportInternal.h"

using namespace uIfcImportInternal;

namespace {

// Frame materials that a window's or door's material list names.
struct TFrameWords {
  const char* words;
  TIfcFrame frame;
};
constexpr TFrameWords kFrameWords[] = {
    {"pvc|vinyl|kunststoff|plastique|plastica|plastico", TIfcFrame::PVC},
    {"alumin*|allumin*|metal|metall|steel|*stahl|acier|acciaio|acero|iron|*eisen|eisen|fer|ferro|hierro|"
     "brass|messing|laiton|ottone|laton|chrome|chrom|inox|zinc",
     TIfcFrame::Metal},
    {"wood|timber|*holz|bois|legno|madera|pine|pin|oak|eiche|chene|rovere|roble|fichte|sapin|spruce|larch|"
     "larche|meleze|mahogany|acajou|cherry|walnut|teak|hardwood|softwood",
     TIfcFrame::Wood},
};

// The parts of a window or door that are no frame: its fittings and hardware (handles, hinges, locks), in
// English, German, French, Italian and Spanish.
constexpr char kFittingWords[] =
    "fitting|fittings|hardware|handle|hinge|lock|knob|ironmongery|beschlag*|*beschlag|*beschlage|griff|"
    "*griff|drucker|*drucker|scharnier*|schloss|ferrure*|quincaillerie|poignee|paumelle*|charniere*|"
    "serrure|ferramenta|maniglia|cerniera|cerniere|serratura|herraje*|manilla|bisagra*|tirador|cerradura";

// Words of a door's name or type that tell its leaf glazed, and that tell it solid.
constexpr char kGlazedWords[] =
    "glass|glazed|glazing|glas*|*glas|verglast|verre|vitre|vitree|vitrage|vetro|vetrata|vetrato|vidrio|"
    "vidriera|acristalada|acristalado|cristal";
constexpr char kSolidWords[] =
    "solid|flush|blind|opaque|massiv*|vollholz|vollturblatt|pleine|plein|cieca|cieco|piena|pieno|ciega|"
    "maciza|macizo|opaca|opaco";

// Rounding of window sizes when windows are grouped (m).
constexpr double kSizeStep = 0.01;

// A body's thickness in whole millimetres: the thickness of a construction of one material.
long thicknessMillimetres(double metres) {
  constexpr double kMillimetresPerMetre = 1000;
  return std::lround(metres * kMillimetresPerMetre);
}

}  // namespace

namespace uIfcImportInternal {

bool isSpaceOfLetters(const QString& s) {
  return !s.trimmed().isEmpty();
}

QString kindName(const TIfcElement& e) {
  switch (e.kind) {
    case TIfcElementKind::Wall:
      return translated("IfcKindWall", "Mur");
    case TIfcElementKind::Slab:
      return translated("IfcKindSlab", "Dalle");
    case TIfcElementKind::Roof:
      return translated("IfcKindRoof", "Toit");
    case TIfcElementKind::Covering:
      return translated("IfcKindCovering", "Revêtement");
    case TIfcElementKind::CurtainWall:
      return translated("IfcKindCurtainWall", "Mur-rideau");
    case TIfcElementKind::Window:
      return translated("IfcKindWindow", "Fenêtre");
    case TIfcElementKind::Door:
      return translated("IfcKindDoor", "Porte");
    default:
      return IfcMemberKindText(e.kind);
  }
}

bool isOpening(const TIfcElement& e) {
  return e.kind == TIfcElementKind::Window || e.kind == TIfcElementKind::Door;
}

// The element is part of a roof (directly or through the aggregate it belongs to).
bool inRoof(const TIfcModel& model, const TIfcElement& e) {
  if (e.kind == TIfcElementKind::Roof || e.slabType == TIfcSlabType::Roof) return true;
  return e.partOf >= 0 && e.partOf < int(model.elements.size()) &&
         model.elements[size_t(e.partOf)].kind == TIfcElementKind::Roof;
}

}  // namespace uIfcImportInternal

namespace {

TIfcElementGroup::Kind groupKindOf(const TIfcModel& model, const TIfcElement& e) {
  switch (e.kind) {
    case TIfcElementKind::Window:
      return TIfcElementGroup::Kind::Window;
    case TIfcElementKind::Door:
      return TIfcElementGroup::Kind::Door;
    case TIfcElementKind::Wall:
    case TIfcElementKind::CurtainWall:
      return inRoof(model, e) ? TIfcElementGroup::Kind::Roof : TIfcElementGroup::Kind::Wall;
    case TIfcElementKind::Covering: {
      const QString t = e.predefinedType.toUpper();
      if (t == QLatin1String("ROOFING")) return TIfcElementGroup::Kind::Roof;
      if (t == QLatin1String("CLADDING") || t == QLatin1String("INSULATION"))
        return TIfcElementGroup::Kind::Wall;
      return TIfcElementGroup::Kind::Floor;
    }
    default:
      return inRoof(model, e) ? TIfcElementGroup::Kind::Roof : TIfcElementGroup::Kind::Floor;
  }
}

}  // namespace

namespace uIfcImportInternal {

// A layer by its material's name, else its own name, else as an air layer.
QString layerName(const TIfcModel& model, const TIfcLayer& l) {
  if (l.material >= 0 && l.material < int(model.materials.size()) &&
      !model.materials[size_t(l.material)].name.trimmed().isEmpty())
    return model.materials[size_t(l.material)].name.trimmed();
  if (!l.name.trimmed().isEmpty()) return l.name.trimmed();
  return l.isAirLayer ? translated("IfcAirLayer", "Lame d'air")
                      : translated("IfcMaterialWithoutName", "Matériau sans nom");
}

}  // namespace uIfcImportInternal

namespace {

// The frame a window's or door's materials tell by their share: each material of its list that is neither
// its fittings nor its glass counts for the frame material it names; the most named decides. Metal named as
// often as wood or PVC is their fittings or cladding (a wooden door's iron, a wood-aluminium window): the
// other decides. The order of the list decides nothing.
TIfcFrame frameOf(const TIfcModel& model, const TIfcElement& e) {
  static const QString fittings = QString::fromLatin1(kFittingWords);
  static const std::vector<QString> frameWords = [] {
    std::vector<QString> out;
    for (const TFrameWords& f : kFrameWords) out.push_back(QString::fromLatin1(f.words));
    return out;
  }();
  int count[std::size(kFrameWords)] = {};
  for (int m : e.materials) {
    if (m < 0 || m >= int(model.materials.size())) continue;
    const QString name = normalised(model.materials[size_t(m)].name);
    if (tells(name, fittings)) continue;
    for (size_t f = 0; f < std::size(kFrameWords); ++f)
      if (tells(name, frameWords[f])) {
        ++count[f];
        break;
      }
  }
  TIfcFrame frame = TIfcFrame::Default;
  int best = 0;
  for (size_t f = 0; f < std::size(kFrameWords); ++f) {
    const bool metal = kFrameWords[f].frame == TIfcFrame::Metal;
    if (count[f] > best || (count[f] == best && best > 0 && frame == TIfcFrame::Metal && !metal)) {
      best = count[f];
      frame = kFrameWords[f].frame;
    }
  }
  return frame;
}

// A door without glazing: its name or type says it is solid and not glazed, or it names materials of which
// none is glass. A door that tells nothing stays a glazed one.
bool opaqueDoor(const TIfcModel& model, const TIfcElement& e) {
  if (e.kind != TIfcElementKind::Door) return false;
  const QString glazed = QString::fromLatin1(kGlazedWords);
  bool solid = false;
  for (const QString* text : {&e.name, &e.typeName, &e.objectType}) {
    const QString n = normalised(*text);
    if (tells(n, glazed)) return false;
    solid = solid || tells(n, QString::fromLatin1(kSolidWords));
  }
  bool materials = false;
  for (int m : e.materials) {
    if (m < 0 || m >= int(model.materials.size())) continue;
    if (tells(normalised(model.materials[size_t(m)].name), glazed)) return false;
    materials = true;
  }
  return solid || materials;
}

QString elementLabel(const TIfcElement& e) {
  return e.name.isEmpty() ? kindName(e) + u' ' + QString::number(e.entity)
                          : e.name + QStringLiteral(" (#") + QString::number(e.entity) + u')';
}

// Centimetres for a building's sizes; a figure past any building in three significant digits (a model's
// absurd size would otherwise be written with hundreds of digits).
QString formatMetres(double v) {
  constexpr double kLargestWrittenWhole = 1e6;  // m
  return std::abs(v) < kLargestWrittenWhole ? QString::number(v, 'f', 2) : QString::number(v, 'g', 3);
}

// The size of a window or door in steps of kSizeStep, for grouping; a size no number of steps holds (not
// finite, or absurd) is one key of its own.
long sizeSteps(double v) {
  constexpr double kMostSteps = 1e15;
  const double steps = v / kSizeStep;
  return std::isfinite(steps) && std::abs(steps) < kMostSteps ? std::lround(steps) : LONG_MAX;
}

}  // namespace

namespace uIfcImportInternal {

// The worst origin of two: geometry before width x height before quantity, none before all.
TIfcFigureOrigin weaker(TIfcFigureOrigin a, TIfcFigureOrigin b) {
  for (const TIfcFigureOrigin o :
       {TIfcFigureOrigin::None, TIfcFigureOrigin::Geometry, TIfcFigureOrigin::WidthHeight})
    if (a == o || b == o) return o;
  return a;
}

}  // namespace uIfcImportInternal

namespace {

// Groups whose construction name repeats are told apart by their situation, else by their number.
void nameRepeatedGroups(TIfcImportPlan& plan) {
  for (size_t a = 0; a < plan.groups.size(); ++a)
    for (size_t b = a + 1; b < plan.groups.size(); ++b) {
      if (plan.groups[a].name != plan.groups[b].name) continue;
      for (const size_t i : {a, b}) {
        TIfcElementGroup& g = plan.groups[i];
        if (g.name.endsWith(u')')) continue;
        g.name += QStringLiteral(" (") +
                  (g.situationFromModel ? IfcSituationText(g.situation) : QString::number(i + 1)) + u')';
      }
    }
}

// The materials that constructions are made of.
void markLayeredMaterials(const TIfcPlanIndex& index) {
  TIfcImportPlan& plan = index.plan;
  for (const TIfcConstructionPlan& c : plan.constructions) {
    if (c.material >= 0) plan.materials[size_t(c.material)].layered = true;
    for (const TIfcProposedLayer& l : c.proposedLayers)
      if (l.material >= 0) plan.materials[size_t(l.material)].layered = true;
    if (c.layerSet < 0) continue;
    for (const TIfcLayer& l : index.model.layerSets[size_t(c.layerSet)].layers)
      if (index.planMaterialOf(l.material) >= 0)
        plan.materials[size_t(index.planMaterialOf(l.material))].layered = true;
  }
}

}  // namespace

// ---- groups
void IfcPlanGroups(TIfcPlanIndex& index, const std::vector<TIfcElementSituation>& situations) {
  const TIfcModel& model = index.model;
  TIfcImportPlan& plan = index.plan;
  struct Key {
    TIfcElementGroup::Kind kind;
    int construction;
    int material;  // elements with one material and no layers
    int proposal;  // elements with several materials without thicknesses: the proposed build-up
    bool buildUp;  // elements with several materials without thicknesses
    TIfcSituation situation, contradicted, proposed, found;
    QString type;
    long width, height;
    TIfcFrame frame;
    bool opaque;
    bool operator==(const Key& o) const {
      return kind == o.kind && construction == o.construction && material == o.material &&
             proposal == o.proposal && buildUp == o.buildUp && situation == o.situation &&
             contradicted == o.contradicted && proposed == o.proposed && found == o.found && type == o.type &&
             width == o.width && height == o.height && frame == o.frame && opaque == o.opaque;
    }
  };
  std::vector<Key> keys;
  for (size_t i = 0; i < model.elements.size(); ++i) {
    const TIfcElement& e = model.elements[i];
    if (IsIfcMemberKind(e.kind)) continue;  // member groups (IfcPlanMembers)
    // An aggregate whose parts are elements of the model is imported through its parts.
    bool partsImported = false;
    for (int p : e.parts) partsImported = partsImported || (p >= 0 && p < int(model.elements.size()));
    if (partsImported) continue;

    Key k{groupKindOf(model, e),
          -1,
          -1,
          -1,
          false,
          situations[i].situation,
          situations[i].contradicted,
          situations[i].proposed,
          situations[i].found,
          QString(),
          0,
          0,
          TIfcFrame::Default,
          false};
    if (isOpening(e)) {
      k.type = e.typeName;
      k.width = e.width.known() ? sizeSteps(e.width.value) : 0;
      k.height = e.height.known() ? sizeSteps(e.height.value) : 0;
      k.frame = frameOf(model, e);
      k.opaque = opaqueDoor(model, e);
      for (int m : e.materials) {
        const int pm = index.materialIndex(m);
        if (pm >= 0) index.usedBy(pm, elementLabel(e), 0, false);
      }
    } else {
      k.construction = index.layerSetConstruction(e);
      if (k.construction < 0) {
        // No layers: one material makes a construction of the body's thickness; several materials (a
        // material list, a constituent set, whatever its name) tell no build-up: it is asked, with the one
        // the type's name spells proposed.
        std::vector<int> distinct;
        for (int m : e.materials) {
          const int pm = index.materialIndex(m);
          if (pm < 0) continue;
          index.usedBy(pm, elementLabel(e), e.thickness.known() ? e.thickness.value : 0, false);
          if (std::find(distinct.begin(), distinct.end(), pm) == distinct.end()) distinct.push_back(pm);
        }
        if (distinct.size() == 1 || e.kind == TIfcElementKind::CurtainWall)
          k.material = distinct.empty() ? -1 : distinct.front();
        // One material: its construction is as thick as the body (elements of other thicknesses are groups
        // and constructions of their own).
        if (k.material >= 0 && e.thickness.known()) k.width = thicknessMillimetres(e.thickness.value);
        // A curtain wall's materials are those of its panels and mullions, no build-up of layers. A slab or
        // roof of one material without layers whose type's name spells a build-up is that build-up (a roof
        // bound to its screed alone), proposed as well.
        const bool plate = e.kind == TIfcElementKind::Slab || e.kind == TIfcElementKind::Roof;
        if ((distinct.size() > 1 && e.kind != TIfcElementKind::CurtainWall) ||
            (distinct.size() == 1 && plate && !IfcLayersNamedBy(IfcSpelledTypeName(e)).empty())) {
          k.buildUp = true;
          k.proposal = index.buildUpProposal(e, distinct);
        }
        k.type = e.typeName.isEmpty() ? kindName(e) : e.typeName;
      }
    }
    size_t g = 0;
    while (g < keys.size() && !(keys[g] == k)) ++g;
    if (g == keys.size()) {
      keys.push_back(k);
      TIfcElementGroup group;
      group.kind = k.kind;
      group.construction = k.construction;
      group.situation = k.situation;
      group.situationFromModel = k.situation != TIfcSituation::Unknown;
      group.contradicted = k.contradicted;
      group.proposed = k.proposed;
      group.found = k.found;
      group.frame = k.frame;
      group.frameFromModel = k.frame != TIfcFrame::Default;
      group.opaque = k.opaque;
      group.areaOrigin = TIfcFigureOrigin::Quantity;
      if (group.isOpening()) {
        group.width = e.width.value;
        group.height = e.height.value;
        const QString base = e.typeName.isEmpty() ? kindName(e) : e.typeName;
        group.name =
            base + u' ' + formatMetres(group.width) + QStringLiteral(" × ") + formatMetres(group.height);
        group.area = e.area.known() ? e.area.value : group.width * group.height;
        group.areaOrigin =
            e.area.known() ? IfcFigureOriginOf(e.area.source)
                           : weaker(IfcFigureOriginOf(e.width.source), IfcFigureOriginOf(e.height.source));
      } else if (k.construction >= 0) {
        group.name = plan.constructions[size_t(k.construction)].name;
      } else {
        group.name = k.type;
        // Elements with one material get a construction of that material only where their thickness is
        // known; else the user chooses one.
        if (k.material >= 0 && !k.buildUp && e.thickness.known() && e.thickness.value > 0) {
          group.construction = index.singleMaterialConstruction(k.material, k.width);
          group.name = plan.materials[size_t(k.material)].name;
        } else if (k.material >= 0 && !k.buildUp) {
          plan.remarks << translated("IfcRemarkNoThickness",
                                     "Un seul matériau, épaisseur inconnue (ni couche ni corps mesuré), "
                                     "construction à choisir :") +
                              u' ' + elementLabel(e) + QStringLiteral(" – ") +
                              plan.materials[size_t(k.material)].name;
        }
        group.buildUpUnknown = k.buildUp;
        group.proposedConstruction = k.proposal;
      }
      plan.groups.push_back(group);
    }
    TIfcElementGroup& group = plan.groups[g];
    group.elements.push_back(int(i));
    if (e.thermalTransmittance) {
      const double u = *e.thermalTransmittance;
      group.statedUMin = group.statedUMax > 0 ? std::min(group.statedUMin, u) : u;
      group.statedUMax = std::max(group.statedUMax, u);
    }
    if (!group.isOpening()) {
      if (e.area.known()) group.area += e.area.value * situations[i].share;
      group.areaOrigin = weaker(group.areaOrigin, IfcFigureOriginOf(e.area.source));
    }
    if (!e.area.known() && !isOpening(e))
      plan.remarks << translated("IfcRemarkNoArea", "Surface inconnue, comptée 0 :") + u' ' + elementLabel(e);
  }

  nameRepeatedGroups(plan);
  markLayeredMaterials(index);
}
