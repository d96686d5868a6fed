// ifc/uIfcModelMeasure.cpp — the areas and sizes of elements and assemblies measured from their bodies,
// weighed against the quantities the model states.
#include "uIfcModel.h"

#include "uIfcModelInternal.h"

using namespace uIfcModelInternal;

// ---------------------------------------------------------------------------------------------------------
// Areas

namespace uIfcModelInternal {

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

namespace {

// The depth (m) of the box a window or door without a body is drawn as from its overall size.
constexpr double kSizeBoxDepth = 0.01;

}  // namespace

TIfcShape TModelReader::sizeBox(int i, TIfcGeometry& geometry) {
  // The placement is the lower corner: the width runs along its x, the height up its z.
  const TIfcElement& e = M.elements[std::size_t(i)];
  const TTransform place = geometry.placement(F.args(FEntityOf[std::size_t(i)]).ref(5));
  TIfcShape box;
  TIfcSolid& s = box.solids.emplace_back();
  const TVec3 &x = place.x, &z = place.z;
  s.frame = {place.origin, x, z, {x.y * z.z - x.z * z.y, x.z * z.x - x.x * z.z, x.x * z.y - x.y * z.x}};
  s.outer = {{0, 0}, {e.width.value, 0}, {e.width.value, e.height.value}, {0, e.height.value}};
  s.profileArea = e.width.value * e.height.value;
  s.perimeter = 2 * (e.width.value + e.height.value);
  s.direction = s.frame.z;
  s.depth = kSizeBoxDepth;
  return box;
}

double TModelReader::cutFor(const std::vector<int>& fillers, const TIfcShape& body, const TIfcPlane& plane,
                            TIfcGeometry& geometry) {
  double cut = 0;
  for (int i : fillers) {
    // A filler whose body cannot be read is looked for by its overall size from its placement: a brep
    // already cut for the opening it fills (smaller than the window, an inner leaf round its frame) lacks
    // the opening's own outline, and the window's size is not taken off again.
    try {
      const TIfcBody own = geometry.body(FEntityOf[std::size_t(i)]);
      const TIfcShape drawn =
          own->solids.empty() && own->faceSets.empty() ? sizeBox(i, geometry) : TIfcShape();
      const TIfcShape& shape = drawn.solids.empty() ? *own : drawn;
      const TIfcElement& filler = M.elements[std::size_t(i)];
      if (TIfcGeometry::uncoveredShare(shape, body, plane) >= kCutForFiller)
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
    takeMeasuredThickness(e, thickness);
    FOpeningsOff[std::size_t(i)] = outline.gross - outline.net;
    return {std::max(0.0, outline.net), outline.gross, TIfcSource::Geometry};
  }
  const TIfcBody body = ownOrPartsBody(i, entity, geometry);
  const TIfcShape& shape = *body;
  const auto plane = plan ? TIfcGeometry::planPlane(shape) : TIfcGeometry::middlePlane(shape, wall);
  FHostPlanes.emplace(i, plane);  // the plane its windows and doors are seen on
  if (plane) takeMeasuredThickness(e, plane->thickness);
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
  // A body curved into facets (an advanced brep's cylinder or B-spline surface, a sweep along an arc, an
  // extrusion of an outline along arcs) has no one middle plane: each of its plates on its own, added up, as
  // thick as they are.
  const bool curvedSolids = !plan && TIfcGeometry::curvedAlong(shape, wall);
  const TIfcShape curved = curvedSolids ? TIfcGeometry::faceted(shape) : TIfcShape();
  const TIfcShape& faces = curvedSolids ? curved : shape;
  if (!plan &&
      std::any_of(faces.faceSets.begin(), faces.faceSets.end(), [](const TIfcBrep& b) { return b.curved; }))
    if (const std::vector<TIfcPlane> plates = TIfcGeometry::platePlanes(faces); !plates.empty()) {
      if (plates.front().thickness > 0) e.thickness = {plates.front().thickness, TIfcSource::Geometry};
      const double gross = TIfcGeometry::platesArea(faces, {}), net = TIfcGeometry::platesArea(faces, holes);
      FOpeningsOff[std::size_t(i)] = gross - net + unshaped;
      return {std::max(0.0, net - unshaped), gross, TIfcSource::Geometry};
    }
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

// A body's thickness across its middle plane, where the model states none, or states one its body cannot
// hold: a stated width of more than kMaxStatedThicknessRatio times the body's span across its faces measures
// something else (an exporter's width of a slab in plan), so the measure replaces it; within it the stated
// width stands (finishes and rounding make the two differ).
void TModelReader::takeMeasuredThickness(TIfcElement& e, double measured) {
  constexpr double kMaxStatedThicknessRatio = 2;
  if (!(measured > 0)) return;
  const bool beyond = e.thickness.known() && e.thickness.source == TIfcSource::Quantity &&
                      e.thickness.value > kMaxStatedThicknessRatio * measured;
  if (!e.thickness.known() || beyond) e.thickness = {measured, TIfcSource::Geometry};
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

}  // namespace uIfcModelInternal

namespace {

bool isAssembly(const TIfcElement& e) {
  return e.kind == TIfcElementKind::Roof || e.kind == TIfcElementKind::CurtainWall || !e.parts.empty();
}
bool isFiller(const TIfcElement& e) {
  return e.kind == TIfcElementKind::Window || e.kind == TIfcElementKind::Door;
}

}  // namespace

namespace uIfcModelInternal {

// Walls, slabs and coverings, each on its own body; then windows and doors, so that one seen in its wall's
// opening takes the opening's outline the wall's outline drew, in place of drawing it again.
void TModelReader::measureElements(TIfcGeometry& geometry) {
  const double elementsMeasured = std::max<double>(1, double(M.elements.size()));
  int done = 0;
  for (const bool fillers : {false, true})
    for (int i = 0; i < int(M.elements.size()); ++i) {
      const TIfcElement& e = M.elements[std::size_t(i)];
      if (isFiller(e) != fillers) continue;
      advance(kReadMeasuring + int((kReadMeasured - kReadMeasuring) * double(done++) / elementsMeasured));
      if (!isAssembly(e) && !IsIfcMemberKind(e.kind)) measureElement(i, geometry);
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

std::optional<TModelReader::TMeasure> TModelReader::curtainWallArea(int i, const TIfcBody& own,
                                                                    TIfcGeometry& geometry) {
  // Its own body, else its panels and frames (elements of their own or not) as one body.
  TIfcBody body = own;
  if (own->solids.empty() && own->faceSets.empty()) {
    std::vector<int> entities;
    for (int p : M.elements[std::size_t(i)].parts) entities.push_back(FEntityOf[std::size_t(p)]);
    if (const auto parts = FPartEntities.find(i); parts != FPartEntities.end())
      entities.insert(entities.end(), parts->second.begin(), parts->second.end());
    auto whole = std::make_shared<TIfcShape>();
    for (int p : entities) {
      const TIfcBody part = geometry.body(p);
      geometry.budget().build(IfcShapeBytes(*part));  // held together with the other parts
      whole->solids.insert(whole->solids.end(), part->solids.begin(), part->solids.end());
      whole->faceSets.insert(whole->faceSets.end(), part->faceSets.begin(), part->faceSets.end());
      whole->removed.insert(whole->removed.end(), part->removed.begin(), part->removed.end());
      whole->breps += part->breps;
    }
    body = whole;
  }
  // The plane they span: every face of theirs projected on their common middle plane and merged, each place
  // once (panes one behind the other, frames over the panels' edges, whichever side of the plane they lie
  // on); less what its openings take from its sides.
  const auto plane = TIfcGeometry::middlePlane(*body, true);
  if (!plane) return std::nullopt;
  double unshaped = 0;
  const std::vector<TIfcBody> holes = openingBodies(i, geometry, unshaped);
  const double gross = TIfcGeometry::silhouette(*body, *plane).net;
  const double cut = holes.empty() ? 0
                                   : std::max(0.0, TIfcGeometry::outline(*body, *plane, {}).net -
                                                       TIfcGeometry::outline(*body, *plane, holes).net);
  FOpeningsOff[std::size_t(i)] = cut + unshaped;
  return TMeasure{std::max(0.0, gross - cut - unshaped), gross, TIfcSource::Geometry};
}

TModelReader::TMeasure TModelReader::measureAssembly(int i, TIfcGeometry& geometry) {
  // Each solid of a body on its own middle plane, each brep on the planes of its plates: a pitched roof's
  // sides slope apart; the pieces that are layers of one another together. A body of one solid or one brep,
  // nothing taken away from it, is measured as it is.
  auto plates = [](const TIfcShape& shape, const std::vector<TIfcBody>& holes) {
    // A body of one solid, on its middle plane, or of one brep, on the planes of its plates.
    auto pieceArea = [&](const TIfcShape& one) {
      if (one.solids.empty()) return TIfcGeometry::platesArea(one, holes);
      const auto plane = TIfcGeometry::middlePlane(one, false);
      return plane ? TIfcGeometry::outline(one, *plane, holes).net : 0.0;
    };
    if (shape.removed.empty() && shape.solids.size() + shape.faceSets.size() == 1) return pieceArea(shape);
    // The layers of one plate drawn each as a piece of its own (a roof written one mesh per layer) count
    // once, on their common plates.
    double area = 0;
    for (const TIfcShape& group : TIfcGeometry::layerGroups(shape)) area += pieceArea(group);
    return area;
  };
  TIfcElement& e = M.elements[std::size_t(i)];
  const TIfcBody own = geometry.body(FEntityOf[std::size_t(i)]);
  if (e.kind == TIfcElementKind::CurtainWall)
    if (const auto area = curtainWallArea(i, own, geometry)) return *area;
  if (!own->solids.empty() || !own->faceSets.empty()) {
    // A roof drawn by a body of its own is as thick as its plates (the slopes of a brep), else as its one
    // solid or brep across its middle plane.
    if (e.kind == TIfcElementKind::Roof && !e.thickness.known()) {
      const std::vector<TIfcPlane> planes = TIfcGeometry::platePlanes(*own);
      std::optional<TIfcPlane> middle;
      if (planes.empty() && own->removed.empty() && own->solids.size() + own->faceSets.size() == 1)
        middle = TIfcGeometry::middlePlane(*own, false);
      const double thickness = !planes.empty() ? planes.front().thickness : middle ? middle->thickness : 0;
      if (thickness > 0) e.thickness = {thickness, TIfcSource::Geometry};
    }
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

}  // namespace uIfcModelInternal

namespace {

bool agrees(double stated, double measured) {
  return std::abs(stated - measured) <= IfcQuantityAgreement * std::abs(measured);  // false for NaN
}
// Square millimetres in a square metre: the factor of quantities written in mm² under no area unit.
constexpr double kSquareMillimetres = 1e6;

}  // namespace

namespace uIfcModelInternal {

// Each element's area: the model's quantity where it agrees with the measure (or where there is no
// measure), else the measure; the quantities set aside are told in the remarks, by cause.
void TModelReader::weighQuantities() {
  std::vector<std::pair<TQuantityCause, TDisagreement>> setAside;
  for (int i = 0; i < int(M.elements.size()); ++i) {
    TIfcElement& e = M.elements[std::size_t(i)];
    if (IsIfcMemberKind(e.kind)) continue;  // counted by their volume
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

}  // namespace uIfcModelInternal
