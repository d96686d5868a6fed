// ifc/uIfcGeometry.h — the geometry the import measures: placements, profiles, the extruded solids and faces
// of an element's body and the half-spaces that cut them, in metres and world coordinates, and the areas
// taken from them on the element's middle plane.
#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "uStepReader.h"

struct TVec2 {
  double x = 0, y = 0;
};

struct TVec3 {
  double x = 0, y = 0, z = 0;
};

// An affine map: world = origin + x * p.x + y * p.y + z * p.z (axes may carry a scale).
struct TTransform {
  TVec3 origin, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  TVec3 point(const TVec3& p) const;
  TVec3 direction(const TVec3& d) const;
  TTransform operator*(const TTransform& inner) const;  // this after inner
  // Whether it only turns about the vertical and shifts: it keeps lengths, areas and which faces are level,
  // so that what is measured in one frame holds in the other.
  bool keepsVertical() const;
};

// A half-space a boolean difference cuts away: the side of the plane its normal points to; when bounded, only
// inside the prism of a polygon drawn in the frame's x-y plane and running along its z.
struct TIfcCut {
  TVec3 origin, normal;  // world; normal of unit length, into the part cut away
  bool bounded = false;
  TTransform frame;  // bounded: the polygon's plane -> world
  // bounded: the polygon, shared by the solids a difference cuts
  std::shared_ptr<const std::vector<TVec2>> boundary;
};

// One planar face: its outer loop then its inner loops, in world coordinates.
struct TIfcFacet {
  std::vector<std::vector<TVec3>> loops;
};

// One extruded solid of a body: its profile in the profile plane, extruded along direction by depth.
struct TIfcSolid {
  TTransform frame;                        // profile plane (x, y) and its normal (z) -> world
  std::vector<TVec2> outer;                // closed outline, last point not repeated
  std::vector<std::vector<TVec2>> inners;  // voids
  double profileArea = 0;                  // outer less the voids, m²
  double perimeter = 0;                    // of the outer outline, m
  TVec3 direction{0, 0, 1};                // world, unit length
  double depth = 0;                        // m
  std::vector<TIfcCut> cuts;               // half-spaces cut away from it
  bool curved = false;  // its outline runs along arcs for more than half its length (a curved wall's)
};

// The faces of a faceted boundary representation or surface model, and the half-spaces cut away from them.
struct TIfcBrep {
  std::vector<TIfcFacet> faces;
  std::vector<TIfcCut> cuts;
  bool curved = false;  // some of its faces are facets of a curved surface (an advanced brep's)
};

// What an element's body representation holds, as far as the import measures it.
struct TIfcShape {
  std::vector<TIfcSolid> solids;
  std::vector<TIfcBrep> faceSets;
  std::vector<TIfcShape> removed;  // solids a boolean difference takes away
  double brepArea = 0;       // total face area of faceted boundary representations and surface models, m²
  double brepLevelArea = 0;  // the part of it on horizontal faces, m²
  int breps = 0;
  QString problem;  // the first item whose area cannot be taken, for the remarks; empty when none
};

// The middle plane of a plate-like body (a wall, slab, roof or covering): the plane of its largest faces,
// halfway through its thickness.
struct TIfcPlane {
  TVec3 origin, u{1, 0, 0}, v{0, 1, 0}, n{0, 0, 1};  // a point of the plane, its axes and its normal
  double thickness = 0;                              // the body's extent along n, m
};

// A body's outline on a plane.
struct TIfcOutline {
  double gross = 0;        // m², half-spaces and removed solids cut away
  double net = 0;          // m², the holes taken off too
  double length = 0;       // extent along the plane's u axis, m
  bool rectangle = false;  // the net outline fills its bounding rectangle
};

// Where a product's body comes from: the representation that draws it (its body representation, or the one
// its only item maps), and the frame that places that representation in the world. Two products of the same
// representation whose frames keep the vertical have bodies that are one another turned and shifted.
struct TIfcBodyOrigin {
  int representation = -1;
  TTransform frame;
};

// An element whose geometry passes what the reading may build for it: what to say of it in its remark.
struct EIfcOverBudget {
  QString what;
};

// What the geometry of one model may keep (mapped representations, bodies, roof solids and footprints kept
// for the plan) and what it may build for one element (its solids, their faces, the points of its outlines
// and of the polygon operations on them), in bytes, both in proportion to the file; and the wish to stop the
// reading, polled in the long loops of the geometry. An element that passes its budget throws
// EIfcOverBudget; a reading asked to stop throws EStepError.
class TIfcBudget {
 public:
  static constexpr std::size_t kModelBytes = std::size_t(48) << 20;
  static constexpr std::size_t kModelBytesPerFileByte = 8;
  static constexpr std::size_t kElementBytes = std::size_t(32) << 20;
  static constexpr std::size_t kElementBytesPerFileByte = 8;
  // The steps the polygon operations may take (a step, one crossing of two outlines looked at once, takes a
  // few nanoseconds: an element's steps a fraction of a second): for one element, and for the whole model,
  // in proportion to the file. The elements of real models take a few thousand.
  static constexpr std::uint64_t kElementSteps = 50'000'000;
  static constexpr std::uint64_t kModelSteps = 150'000'000;
  static constexpr std::uint64_t kModelStepsPerFileByte = 10;

  explicit TIfcBudget(std::size_t fileBytes, const std::atomic<bool>* cancel = nullptr);

  std::size_t modelBytes() const { return FModelBytes; }
  std::size_t elementBytes() const { return FElementBytes; }
  // Starts an element: what it builds is counted from nothing.
  void startElement() {
    FBuilt = 0;
    FElementSpent = 0;
  }
  // Starts a part measured apart from the element that asks for it (a shape many elements share, counted
  // against the element's budget alone and kept for the others): what it builds is counted from nothing
  // until endPart is given what startPart returned, which counts again what the element had built.
  std::size_t startPart() { return std::exchange(FBuilt, 0); }
  void endPart(std::size_t built) { FBuilt = built; }
  // Counts bytes built for the element being measured, and polls the wish to stop.
  void build(std::size_t bytes);
  // Throws EIfcOverBudget when bytes more, held for a while, would pass the element's budget.
  void fits(std::size_t bytes) const;
  // Keeps bytes for the model: false, keeping nothing, when they would pass its budget.
  bool keep(std::size_t bytes);
  // Gives back bytes kept that the model no longer holds.
  void release(std::size_t bytes);
  std::size_t kept() const { return FKept; }
  // The bytes the element being measured may still build.
  std::size_t elementBytesLeft() const { return FElementBytes - FBuilt; }
  // Counts steps of a polygon operation: false when they pass the element's or the model's budget of steps.
  bool spend(std::uint64_t steps);
  // Whether the steps spent have passed the element's or the model's budget.
  bool overspent() const { return FElementSpent > kElementSteps || FModelSpent > FModelSteps; }
  // Throws EStepError when the reading is asked to stop.
  void poll() const;
  void setCancel(const std::atomic<bool>* cancel) { FCancel = cancel; }

  // Makes this the budget the polygon operations of this thread count against, while it lives; they count
  // against none outside.
  class TScope {
   public:
    explicit TScope(TIfcBudget& budget);
    ~TScope();
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

   private:
    TIfcBudget* FPrevious;
  };

 private:
  std::size_t FModelBytes, FElementBytes, FBuilt = 0, FKept = 0;
  std::uint64_t FModelSteps, FElementSpent = 0, FModelSpent = 0;
  const std::atomic<bool>* FCancel;
};

// Counts bytes built for the current element against the budget of this thread, when there is one.
void IfcBuild(std::size_t bytes);
// Throws EStepError when the reading of this thread is asked to stop.
void IfcPoll();
// Throws as TIfcBudget::fits does, with the budget of this thread.
void IfcFits(std::size_t bytes);
// Counts steps of a polygon operation against the budget of this thread: false when they pass it (always
// true without a budget).
bool IfcSpend(std::uint64_t steps);
// The bytes the current element may still build with the budget of this thread (without one, as many as a
// size holds).
std::size_t IfcBytesLeft();

// A body as measured, shared by those that ask for it: it lives while one of them holds it.
using TIfcBody = std::shared_ptr<const TIfcShape>;

class TIfcGeometry {
 public:
  // The bodies measured are kept, so that a body asked for again (a wall by each of its windows, every body
  // by the plan after the areas) is not read again, while they hold no more than this many bytes together;
  // beyond, a body is measured anew at each call.
  static constexpr std::size_t kKeptBodyBytes = std::size_t(64) << 20;

  // lengthScale: metres per file length unit; angleScale: radians per file plane angle unit.
  TIfcGeometry(const TStepFile& file, double lengthScale, double angleScale,
               std::size_t keptBodyBytes = kKeptBodyBytes);

  // What the geometry may keep and build (by default in proportion to the file, with no wish to stop).
  TIfcBudget& budget() { return FBudget; }

  // The world placement of an IfcObjectPlacement (IfcLocalPlacement chains); identity for -1.
  TTransform placement(int placementIndex);
  // The body of a product (its ObjectPlacement and Representation): every extruded solid it holds.
  TIfcBody body(int productIndex);
  // Where a product's body comes from, without measuring it; none when it has no body representation.
  std::optional<TIfcBodyOrigin> bodyOrigin(int productIndex);
  // The bytes the bodies kept hold.
  std::size_t keptBodyBytes() const { return FKeptBytes; }
  // The area of a profile definition (m²), its outer curve less its voids (a composite profile's parts
  // added); none where it is not read.
  std::optional<double> profileArea(int profileIndex);

  // The middle plane of a plate-like body; upright for a wall (the plane's normal lies level). None when the
  // body has no face.
  static std::optional<TIfcPlane> middlePlane(const TIfcShape& body, bool upright);
  // The middle planes of the plates a body is made of (the slopes of a roof drawn as one brep, the facets of
  // a curved one): each set of parallel faces that lie on two planes close together for their size, as thin
  // as the largest such set or nearly. None when no set of faces is a plate.
  static std::vector<TIfcPlane> platePlanes(const TIfcShape& body);
  // The net area of a body made of plates (a brep roof, flat, pitched or curved into facets): each plate's
  // faces on its middle plane, less the holes, added up; a body of no such plate on its middle plane.
  static double platesArea(const TIfcShape& body, const std::vector<TIfcBody>& holes);
  // The body's volume (m³): its extruded solids and closed face sets, less the half-spaces cut away from
  // them, the solids a boolean difference takes away and the holes (openings' bodies), each place taken once
  // however many of these overlap there. None for a body of neither, or that passes the budget of the
  // polygon operations.
  static std::optional<double> volume(const TIfcShape& body, const std::vector<TIfcBody>& holes = {});
  // The body's area on its middle plane: its faces parallel to the plane on either side (where its thickness
  // steps, the faces seen from that side), projected on it and merged, less the half-spaces where they cross
  // the middle plane (a roof plane sloping through a knee wall), the two sides averaged; the holes' outlines
  // projected on the plane taken off once wherever they overlap. With holeOutlines, each hole's outline on
  // the plane too (as silhouette gives it), in order.
  static TIfcOutline outline(const TIfcShape& body, const TIfcPlane& plane,
                             const std::vector<TIfcBody>& holes,
                             std::vector<TIfcOutline>* holeOutlines = nullptr);
  // The same, of the faces within parallelCosine of the plane. Each face counts on the side of the plane it
  // lies on; with bySight, where the faces lie on more than two planes (a thickness that steps), on the side
  // or sides it is seen from.
  static TIfcOutline outline(const TIfcShape& body, const TIfcPlane& plane,
                             const std::vector<TIfcBody>& holes, double parallelCosine,
                             std::vector<TIfcOutline>* holeOutlines, bool bySight = false);
  // Whether a hole reaches through a plate-like body: of the body's faces parallel to the plane that lie
  // across the hole (all of them when none does), from its nearest face on one side of their middle to its
  // nearest face on the other (within kThroughSlack); a recess does not.
  static bool passesThrough(const TIfcShape& hole, const TIfcShape& body, const TIfcPlane& plane);
  static constexpr double kThroughSlack = 0.005;  // m
  // The share of a part's outline on the plane (a window's or door's) that the faces of a plate-like body
  // parallel to the plane do not cover within their box: 1 where those faces are already cut for it, 0 where
  // they are whole or the part lies beside them.
  static double uncoveredShare(const TIfcShape& part, const TIfcShape& body, const TIfcPlane& plane);
  // The level plane halfway up a body, its thickness the body's height: the plane a footing's plan is drawn
  // on. None when the body has no face.
  static std::optional<TIfcPlane> planPlane(const TIfcShape& body);
  // The body's plan on that plane: every face projected and merged (gross), less the holes' projections
  // (net); with holeOutlines, each hole's outline on it too, in order.
  static TIfcOutline planOutline(const TIfcShape& body, const TIfcPlane& plane,
                                 const std::vector<TIfcBody>& holes,
                                 std::vector<TIfcOutline>* holeOutlines = nullptr);
  // Whether a plate-like body is curved along its extrusions: an extrusion whose outline runs along arcs,
  // upright for a wall (a curved wall), level for a slab or roof (a vault).
  static bool curvedAlong(const TIfcShape& body, bool upright);
  // The pieces of a body (its extrusions and face sets) gathered where they lie on one another as the layers
  // of one plate (plates of parallel planes that touch, within kLayerGap, and overlap across them by half of
  // the smaller at least), in the order of their first piece; each group a shape of its own, without the
  // solids taken away. Pieces whose pairs of plates pass the budget of steps are left apart.
  static std::vector<TIfcShape> layerGroups(const TIfcShape& body);
  static constexpr double kLayerGap = 0.01;  // m
  // The body with its extrusions drawn as their faces (a face set each, curved where the extrusion is).
  static TIfcShape faceted(const TIfcShape& body);
  // The outline of a body projected on a plane (every face's projection merged).
  static TIfcOutline silhouette(const TIfcShape& body, const TIfcPlane& plane);

 private:
  TTransform axis2Placement(int index);
  TTransform transformOperator(int index);
  // The frame a mapped item places its representation in (within frame), and that representation.
  TTransform mappedFrame(int mappedItem, const TTransform& frame, int& mapped);
  // A shape many items name (a mapped representation, a Boolean result), measured apart: in its own frame,
  // or in a frame that tilts or scales its faces, with what measuring it visited and built; or what the
  // remark of an element that holds it says, when it alone passes the budget.
  struct TShared {
    TIfcShape shape;
    std::size_t bytes = 0;
    int visits = 0;
    QString refused;
    bool held = true;  // false: the model's budget did not keep it, only what it costs
  };
  // The shared shape kept under key: measured apart (as measure draws it) where none is, and kept while the
  // model's budget keeps it; where it is not kept, only its cost is, and a use that passes the budget is
  // refused by that cost without measuring it again, any other measures it again into scratch. What is
  // measured counts for the element that measures it beside the copy placed. A refusal is kept whatever the
  // budget. With
  // piecesAsVisits, each use counts a visit for each solid, face set and removed solid it adds.
  template <class Map>
  const TShared& sharedIn(Map& kept, const typename Map::key_type& key, TShared& scratch,
                          const std::function<void(TIfcShape&)>& measure, bool piecesAsVisits = false);
  // Measures a shared shape with the visits and the budget counted from nothing, as measure draws it.
  TShared measuredApart(const std::function<void(TIfcShape&)>& measure);
  // Adds a shared shape measured in its own frame to shape, moved by t, counting what measuring it visited
  // and what it holds; where the move would not give what measuring gives (faces that t tilts or scales), the
  // shape measure draws in t, measured once for each entity and t. Throws for a shape that was refused.
  void placeShared(const TShared& own, const TTransform& t, int entity, TIfcShape& shape,
                   const std::function<void(const TTransform&, TIfcShape&)>& measure);
  // The operands of a Boolean result (IfcBooleanResult, IfcBooleanClippingResult) into shape: a union's
  // both, a difference's first cut by its second.
  void booleanResult(int index, const TTransform& frame, TIfcShape& shape, int depth);
  // What a Boolean result is: its operator and its operands (the result itself for an operator not read).
  std::uint64_t booleanKey(int index) const;
  // A Boolean result measured apart: what it costs, and its shape when kept; null when it is none.
  const TShared* keptBoolean(int index) const;
  // Throws EIfcOverBudget for an entity nested deeper than the body's reading follows.
  [[noreturn]] void tooDeep(int index) const;
  // The coordinates of a point or direction as written, kept by entity.
  TVec3 coordinates(int index);
  TVec3 point3(int index);
  TVec3 direction3(int index);
  TVec2 point2(int index);
  void items(int representationIndex, const TTransform& frame, TIfcShape& shape, int depth);
  void item(int index, const TTransform& frame, TIfcShape& shape, int depth);
  bool halfSpace(int index, const TTransform& frame, TIfcCut& cut, int depth);
  // The parts of a profile (one, or each of a composite profile's) into parts, each its outline and voids in
  // the profile plane; false, saying why in problem, when it cannot be read.
  bool profile(int index, std::vector<TIfcSolid>& parts, QString& problem, int depth);
  // A 2D transformation operator (of a derived profile) as a map of the profile plane; false for none.
  bool transformOperator2D(int index, TTransform& t);
  bool curve(int index, std::vector<TVec2>& points, QString& problem, int depth);
  // The points of the arc of the circle through three points, from the first through the second to the
  // third, a point every kArcStep at least, added to points; the lines through them where they lie on one.
  void arcThrough(const std::array<TVec2, 3>& p, std::vector<TVec2>& points);
  // The points of a curve in space (a polyline, a composite or indexed curve, a circle or a trimmed line or
  // circle); false, saying why in problem, for a curve not read.
  bool curve3(int index, std::vector<TVec3>& points, QString& problem, int depth);
  // A solid swept otherwise than straight along one profile (tapered, revolved, along a curve) into shape as
  // a closed shell of plane faces; what cannot be read said in shape's problem.
  void sweptSolid(int index, const TTransform& frame, TIfcShape& shape, int depth);
  // The entities named by an instance's first attribute, a list of references, into refs: read in place
  // where the instance holds that list alone, written plainly (a shell, a face, a loop), else from its
  // arguments. Throws for a missing entity as TStepArgs::refs does.
  void refList(int index, std::vector<int>& refs);
  void faces(int faceSetIndex, const TTransform& frame, TIfcShape& shape, TIfcBrep& brep);
  // The faces of a triangulated or polygonal face set into brep; false, saying why in shape's problem and
  // adding nothing, when an index names no point or a face has fewer than 3 points.
  bool indexedFaces(int faceSetIndex, const TTransform& frame, TIfcShape& shape, TIfcBrep& brep);
  // The faces of an advanced brep into brep (in facets where they are curved), their areas into shape;
  // false, saying why in shape's problem and adding nothing, when a face cannot be read.
  bool advancedBrep(int index, const TTransform& frame, TIfcShape& shape, TIfcBrep& brep);
  // The faces of a shell or face set bounded by edges (advanced faces, faces of edge loops) into brep, as
  // advancedBrep reads them.
  bool advancedShell(int shell, const TTransform& frame, TIfcShape& shape, TIfcBrep& brep);
  // Whether every face of a shell or face set is bounded by poly loops alone.
  bool polyLoopsOnly(int shell);
  class TAdvanced;  // reads the faces of an advanced brep
  // A product's body representation (a shape representation named Body, else the first without a name; -1
  // when none) and its ObjectPlacement, read once.
  struct TProductBody {
    int representation = -1, placement = -1;
  };
  TProductBody productBody(int productIndex);
  TIfcShape measure(int productIndex);

  const TStepFile& F;
  double FScale, FAngle;
  TIfcBudget FBudget;
  std::unordered_map<int, TTransform> FPlacements;
  TStepArgs FArgs;  // scratch for leaf entities
  // The coordinates read of the points and directions whose entity index falls on each slot.
  struct TKeptCoordinates {
    int entity = -1;
    TVec3 coordinates;
  };
  std::vector<TKeptCoordinates> FCoordinates;
  int FVisits = 0;        // items and curves visited for the body or axis being read
  double FArcLength = 0;  // the length of the arcs of circles the curves read have followed, m
  // Mapped representation -> its shape in its own frame: a representation mapped many times is measured
  // once, while the model's budget keeps it.
  std::unordered_map<int, TShared> FMapped;
  // The same of a Boolean result named more than once, by what it is (booleanKey: two results of the same
  // operator and operands are one); those named are in FBooleansNamed.
  std::unordered_map<std::uint64_t, TShared> FBooleans;
  std::unordered_set<std::uint64_t> FBooleansNamed;
  // (Entity, frame) -> the shape measured in that frame, where it tilts or scales faces.
  struct TFramed {
    int entity;
    TTransform frame;
    bool operator==(const TFramed& o) const;
  };
  struct TFramedHash {
    std::size_t operator()(const TFramed& k) const;
  };
  // Held while one body is measured (its frames are its own place's); FFramedBytes of them kept.
  std::unordered_map<TFramed, TShared, TFramedHash> FFramed;
  std::size_t FFramedBytes = 0;
  // Products whose body passed the budget -> what their remark says: not measured again.
  std::unordered_map<int, QString> FRefused;
  std::unordered_map<int, TProductBody> FProductBodies;
  // Product -> where its body comes from, read once (the areas and the plan both ask).
  std::unordered_map<int, std::optional<TIfcBodyOrigin>> FBodyOrigins;
  // Product -> its body, while they fit in FKeepBytes.
  std::unordered_map<int, TIfcBody> FBodies;
  std::size_t FKeepBytes, FKeptBytes = 0;
};

// The bytes a shape holds, its own and those of the lists it owns, as near as counts for a budget.
std::size_t IfcShapeBytes(const TIfcShape& shape);

double PolygonArea(const std::vector<TVec2>& points);  // signed, counter-clockwise positive
double PolygonPerimeter(const std::vector<TVec2>& points);
double Distance(const TVec2& a, const TVec2& b);
