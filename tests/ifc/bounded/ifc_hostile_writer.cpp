// ifc_hostile_writer FAMILY SIZE OUT: writes the hostile IFC file of a family at the size asked for (its
// count of points, faces, elements, levels or bytes, as the family's line below says) to OUT, for the runs
// of the import under the operating system's limits (tests/ifc/bounded/CMakeLists.txt). Without arguments it
// lists the families.
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "IfcHostileFiles.h"
#include "IfcHostileGeometryFiles.h"
#include "IfcHostileModelFiles.h"
#include "IfcHostileSharedFiles.h"

using namespace ifctest;

namespace {

// One row gives the name typed as FAMILY, the text the usage shows for it and the function that
// builds the whole file in memory.
struct TFamily {
  const char* name;
  const char* size;  // what SIZE counts
  // Takes the count as a long long; the rows whose builder wants an int narrow it, so for them
  // SIZE must fit in an int.
  std::function<QByteArray(long long)> write;
};

// The usage list and the lookup both walk this table, so a new family needs only its row here. The
// first row of a name wins, so names must differ. A builder of two dimensions has one fixed in its
// row (union_dag: 17 levels) or both set by SIZE: shared_quantities at 1000 asks for 1000 walls
// and 1000 quantities.
const TFamily kFamilies[] = {
    {"crossed_combs", "bytes", [](long long n) { return slabOfCrossedCombs(crossedCombTeethFor(n)); }},
    {"mapped_chain", "levels (100 slabs)", [](long long n) { return slabsSharingAMappedChain(100, int(n)); }},
    {"tilted_chain", "levels (100 slabs)",
     [](long long n) { return slabsSharingATiltedFaceSetChain(100, int(n)); }},
    {"union_dag", "slabs (17 levels)", [](long long n) { return slabsSharingAUnionDag(int(n), 17); }},
    {"shared_quantities", "walls and quantities",
     [](long long n) { return wallsSharingAQuantitySet(int(n), int(n)); }},
    {"triangles", "triangles", [](long long n) { return slabOfIdenticalTriangles(int(n)); }},
    {"archive_lying", "blank bytes, announced as 100 kB",
     [](long long n) { return zipOfBlanks(slabsSharingAUnionDag(1, 1), n, 100'000); }},
    {"staggered_openings", "openings", [](long long n) { return wallWithStaggeredOpenings(int(n)); }},
    {"openings", "openings", [](long long n) { return wallWithManyOpenings(int(n)); }},
    {"long_name", "bytes", [](long long n) { return longString(int(n)); }},
    {"space_footprint", "points", [](long long n) { return spaceOfManyPoints(int(n)); }},
    {"roof_faces", "faces (100 spaces)", [](long long n) { return roofOfManyFacesOverSpaces(int(n), 100); }},
    {"roof_slabs", "slabs (100 spaces)", [](long long n) { return manyRoofSlabsOverSpaces(int(n), 100); }},
    {"storeys", "storeys", [](long long n) { return storeysWithSlabsAndSpaces(int(n)); }},
    {"bspline_edge", "control points", [](long long n) { return bsplineEdgeOfManyPoints(int(n)); }},
    {"bspline_numbers", "(none: knots and weights of 1E308)",
     [](long long) { return bsplineSlabsOfNumbers("1.E308", "1.E308"); }},
    {"beams", "beams", [](long long n) { return manyBeams(int(n)); }},
    {"spaces", "spaces", [](long long n) { return manySpaces(int(n)); }},
    {"shared_temperatures", "spaces and temperatures",
     [](long long n) { return spacesSharingTemperatures(int(n), int(n)); }},
    {"space_names", "bytes", [](long long n) { return spacesOfLongNames(int(n)); }},
    {"squares_wide", "squares", [](long long n) { return squaresSpreadWide(int(n)); }},
};

}  // namespace

// Ends with 0 once the file is written, 1 when OUT cannot be written, 2 for a wrong count of
// arguments or an unknown family.
int main(int argc, char** argv) {
  // The program's name and three arguments: SIZE must be given even for bspline_numbers, which
  // ignores it.
  if (argc != 4) {
    std::fprintf(stderr, "usage: ifc_hostile_writer FAMILY SIZE OUT\nfamilies (SIZE counts):\n");
    // The names are padded to 20 columns; the longest, shared_temperatures, has 19 characters.
    for (const TFamily& f : kFamilies) std::fprintf(stderr, "  %-20s %s\n", f.name, f.size);
    return 2;
  }
  for (const TFamily& f : kFamilies) {
    if (std::string(argv[1]) != f.name) continue;
    // The bytes are built before OUT is opened, so a builder that fails leaves an earlier OUT as
    // it was. atoll gives 0 for a SIZE that does not start with a number.
    const QByteArray bytes = f.write(std::atoll(argv[2]));
    QFile out(QString::fromLocal8Bit(argv[3]));
    // A write returns the count of bytes taken, or -1, so comparing it with the size catches a
    // partial write as well as an error.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
      std::fprintf(stderr, "ifc_hostile_writer: cannot write %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  // Reached only when no name matched, since a match returns from inside the loop.
  std::fprintf(stderr, "ifc_hostile_writer: no family %s\n", argv[1]);
  return 2;
}
