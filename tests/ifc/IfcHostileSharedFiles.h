// IFC files whose hostile part is work the file shares (a Boolean result, a mapped chain or a quantity set
// that many elements name), a face set or an archive member whose size only shows once it is made, and a body
// nested deeper than the reader follows. The big ones are written at run time at the size asked for; each
// has its areas worked out by hand in its comment.
#pragma once

#include <QByteArray>

#include <zlib.h>

#include <cstdint>

#include "IfcHostileFiles.h"

namespace ifctest {

namespace shared {
using detail::id;

// slabs slabs on the storey #7, slab s placed by its own placement 100 m further along y (#e+1 .. #e+3 for
// the slab #e = 100000 + 10 s), each of the product shape shape.
inline QByteArray slabsOfOneShape(int slabs, const QByteArray& shape) {
  QByteArray d;
  for (int s = 0; s < slabs; ++s) {
    const long long e = 100000 + 10 * s;
    d += id(e) + "=IFCSLAB('S" + QByteArray::number(s) + "',$,$,$,$," + id(e + 1) + "," + shape +
         ",$,.FLOOR.);\n" + id(e + 1) + "=IFCLOCALPLACEMENT($," + id(e + 2) + ");\n" + id(e + 2) +
         "=IFCAXIS2PLACEMENT3D(" + id(e + 3) + ",$,$);\n" + id(e + 3) + "=IFCCARTESIANPOINT((0.," +
         QByteArray::number(100 * s) + ",0.));\n";
  }
  d += "#99999=IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(";
  for (int s = 0; s < slabs; ++s) d += (s ? "," : "") + id(100000 + 10 * s);
  d += "),#7);\n";
  return d;
}
}  // namespace shared

// slabs slabs of one body: a Boolean union of two operands at each of levels levels, each operand the union
// of the level below (two entities alike at each level, so that no operand is named twice by one union), down
// to one square 2 x 3 m, 0.25 thick: each slab's body is 2^levels copies of that square, one on the other:
// 2 x 3 = 6 m² each.
inline QByteArray slabsSharingAUnionDag(int slabs, int levels) {
  using detail::id;
  QByteArray d =
      "#300=IFCPRODUCTDEFINITIONSHAPE($,$,(#301));\n"
      "#301=IFCSHAPEREPRESENTATION($,'Body','CSG',(#1000));\n";
  for (int i = 0; i < levels; ++i) {
    const long long a = 1000 + 2 * i, next = a + 2;
    const QByteArray operands = i + 1 < levels ? id(next) + "," + id(next + 1) : QByteArray("#209,#209");
    d += id(a) + "=IFCBOOLEANRESULT(.UNION.," + operands + ");\n" + id(a + 1) + "=IFCBOOLEANRESULT(.UNION.," +
         operands + ");\n";
  }
  d += "#209=IFCEXTRUDEDAREASOLID(#208,#11,#13,0.25);\n#208=IFCRECTANGLEPROFILEDEF(.AREA.,$,#207,2.,3.);\n"
       "#207=IFCAXIS2PLACEMENT2D(#206,$);\n#206=IFCCARTESIANPOINT((1.,1.5));\n";
  return ifcFile("IFC2X3", kMetre, d + shared::slabsOfOneShape(slabs, "#300"));
}
inline constexpr double kUnionDagSlabArea = 2 * 3;

// slabs slabs of one body: a chain of levels representations, each of two mapped items of the next (one as
// it is, one shifted 3 m along x at the first level, 6 m at the second ...), down to one square 2 x 2 m, 0.25
// thick, cut by a half-space that takes away the part above 0.2 m (the middle plane at 0.1 m is whole): each
// slab's body is 2^levels squares apart along x: 4 x 2^levels m² each.
inline QByteArray slabsSharingAMappedChain(int slabs, int levels) {
  using detail::id;
  QByteArray d =
      "#300=IFCPRODUCTDEFINITIONSHAPE($,$,(#301));\n"
      "#301=IFCSHAPEREPRESENTATION($,'Body','MappedRepresentation',(#302));\n"
      "#302=IFCMAPPEDITEM(#303,$);\n#303=IFCREPRESENTATIONMAP(#11,#1000);\n";
  for (int i = 0; i < levels; ++i) {
    const long long base = 1000 + 10 * i, next = base + 10;
    d += id(base) + "=IFCSHAPEREPRESENTATION($,'Body','MappedRepresentation',(" + id(base + 1) + "," +
         id(base + 2) + "));\n" + id(base + 1) + "=IFCMAPPEDITEM(" + id(base + 3) + ",$);\n" + id(base + 2) +
         "=IFCMAPPEDITEM(" + id(base + 3) + "," + id(base + 4) + ");\n" + id(base + 3) +
         "=IFCREPRESENTATIONMAP(#11," + id(next) + ");\n" + id(base + 4) +
         "=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + id(base + 5) + ",$,$);\n" + id(base + 5) +
         "=IFCCARTESIANPOINT((" + QByteArray::number(3LL << i) + ".,0.,0.));\n";
  }
  d += id(1000 + 10 * levels) + "=IFCSHAPEREPRESENTATION($,'Body','CSG',(#210));\n";
  d += "#210=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#209,#211);\n"
       "#211=IFCHALFSPACESOLID(#212,.F.);\n#212=IFCPLANE(#213);\n#213=IFCAXIS2PLACEMENT3D(#214,$,$);\n"
       "#214=IFCCARTESIANPOINT((0.,0.,0.2));\n"
       "#209=IFCEXTRUDEDAREASOLID(#208,#11,#13,0.25);\n" +
       squareProfile("2.");
  return ifcFile("IFC2X3", kMetre, d + shared::slabsOfOneShape(slabs, "#300"));
}
inline double mappedChainSlabArea(int levels) {
  return 4.0 * double(1LL << levels);
}

// slabs slabs of one body: a chain of levels representations, each of two mapped items (the same one) of
// the next through a map that turns it a quarter about x (not about the vertical), down to a cube of side 1
// centred on its origin as a triangulated face set: a quarter turn about x leaves that cube where it was, so
// that each slab's body is 2^levels copies of it, one in the other: 1 x 1 = 1 m² each.
inline QByteArray slabsSharingATiltedFaceSetChain(int slabs, int levels) {
  using detail::id;
  QByteArray d =
      "#300=IFCPRODUCTDEFINITIONSHAPE($,$,(#301));\n"
      "#301=IFCSHAPEREPRESENTATION($,'Body','MappedRepresentation',(#302));\n"
      "#302=IFCMAPPEDITEM(#303,$);\n#303=IFCREPRESENTATIONMAP(#11,#1000);\n"
      "#304=IFCAXIS2PLACEMENT3D(#10,#16,#17);\n";  // z along y: a quarter turn about x
  for (int i = 0; i < levels; ++i) {
    const long long base = 1000 + 10 * i, next = base + 10;
    d += id(base) + "=IFCSHAPEREPRESENTATION($,'Body','MappedRepresentation',(" + id(base + 1) + "," +
         id(base + 1) + "));\n" + id(base + 1) + "=IFCMAPPEDITEM(" + id(base + 3) + ",$);\n" + id(base + 3) +
         "=IFCREPRESENTATIONMAP(#304," + id(next) + ");\n";
  }
  d += id(1000 + 10 * levels) + "=IFCSHAPEREPRESENTATION($,'Body','Tessellation',(#209));\n";
  d += "#206=IFCCARTESIANPOINTLIST3D(((-0.5,-0.5,-0.5),(0.5,-0.5,-0.5),(0.5,0.5,-0.5),(-0.5,0.5,-0.5),"
       "(-0.5,-0.5,0.5),(0.5,-0.5,0.5),(0.5,0.5,0.5),(-0.5,0.5,0.5)));\n"
       "#209=IFCTRIANGULATEDFACESET(#206,$,.T.,((1,3,2),(1,4,3),(5,6,7),(5,7,8),(1,2,6),(1,6,5),(2,3,7),"
       "(2,7,6),(3,4,8),(3,8,7),(4,1,5),(4,5,8)),$);\n";
  return ifcFile("IFC4", kMetre, d + shared::slabsOfOneShape(slabs, "#300"));
}
inline constexpr double kTiltedChainSlabArea = 1;

// walls walls of no body, each with the one quantity set #300 of quantities lengths named Length before a
// net side area of 12.5 m²: 12.5 m² each.
inline QByteArray wallsSharingAQuantitySet(int walls, int quantities) {
  using detail::id;
  QByteArray d = "#300=IFCELEMENTQUANTITY('0Q',$,'Qto_WallBaseQuantities',$,$,(";
  for (int q = 0; q < quantities; ++q) d += id(400000 + q) + ",";
  d += "#301));\n#301=IFCQUANTITYAREA('NetSideArea',$,$,12.5,$);\n";
  for (int q = 0; q < quantities; ++q)
    d += id(400000 + q) + "=IFCQUANTITYLENGTH('Length',$,$," + QByteArray::number(q % 10 + 1) + ".,$);\n";
  for (int w = 0; w < walls; ++w)
    d += id(100000 + w) + "=IFCWALL('W" + QByteArray::number(w) + "',$,$,$,$,#12,$,$);\n";
  d += "#302=IFCRELDEFINESBYPROPERTIES('0D',$,$,$,(" + detail::joinedIds(100000, walls) + "),#300);\n";
  d += "#303=IFCRELCONTAINEDINSPATIALSTRUCTURE('0C',$,$,$,(" + detail::joinedIds(100000, walls) + "),#7);\n";
  return ifcFile("IFC2X3", kMetre, d);
}
inline constexpr double kSharedQuantityArea = 12.5;

// spaces spaces without body on the storey #7, named "R<n>" with the long name "Keller Büro" (the first's:
// nameChars characters of the words "Raum " again and again, where nameChars > 0), sharing one
// Pset_SpaceThermalRequirements of temperatures properties (none where 0): SpaceTemperatureMax of 30 °C,
// but the last, SpaceTemperatureWinterMin of kSharedWinterTemperature.
inline QByteArray spacesSharingAPropertySet(int spaces, int temperatures, int nameChars = 0) {
  using detail::id;
  QByteArray d;
  d.reserve(qsizetype(spaces) * 100 + qsizetype(temperatures) * 90 + nameChars + 1024);
  for (int s = 0; s < spaces; ++s) {
    QByteArray longName = "Keller B\\X2\\00FC\\X0\\ro";
    if (s == 0 && nameChars > 0) {
      longName = QByteArray("Raum ").repeated(nameChars / 5 + 1);
      longName.truncate(nameChars);
    }
    d += id(100000 + s) + "=IFCSPACE('S" + QByteArray::number(s) + "',$,'R" + QByteArray::number(s) +
         "',$,$,#12,$,'" + longName + "',.ELEMENT.,.INTERNAL.,$);\n";
  }
  if (temperatures > 0) {
    d += "#300=IFCPROPERTYSET('0Q',$,'Pset_SpaceThermalRequirements',$,(" +
         detail::joinedIds(400000, temperatures) + "));\n";
    for (int q = 0; q < temperatures; ++q)
      d += id(400000 + q) + "=IFCPROPERTYSINGLEVALUE('" +
           (q + 1 < temperatures ? "SpaceTemperatureMax',$,IFCTHERMODYNAMICTEMPERATUREMEASURE(30.)"
                                 : "SpaceTemperatureWinterMin',$,IFCTHERMODYNAMICTEMPERATUREMEASURE(8.)") +
           ",$);\n";
    d += "#302=IFCRELDEFINESBYPROPERTIES('0D',$,$,$,(" + detail::joinedIds(100000, spaces) + "),#300);\n";
  }
  d += "#301=IFCRELAGGREGATES('0A',$,$,$,#7,(" + detail::joinedIds(100000, spaces) + "));\n";
  return ifcFile("IFC2X3", kMetre, d);
}
inline constexpr double kSharedWinterTemperature = 8;

// A slab whose body is a triangulated face set of triangles times the same triangle, and a slab 2 x 3 m of
// its own beside it (6 m²).
inline QByteArray slabOfIdenticalTriangles(int triangles) {
  QByteArray d =
      "#206=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.,0.),(0.,1.,0.)));\n"
      "#209=IFCTRIANGULATEDFACESET(#206,$,.F.,(";
  d.reserve(qsizetype(triangles) * 8 + 1024);
  for (int t = 0; t < triangles; ++t) d += t ? ",(1,2,3)" : "(1,2,3)";
  d += "),$);\n#200=IFCSLAB('0L',$,'Slab',$,$,#12,#210,$,.FLOOR.);\n"
       "#210=IFCPRODUCTDEFINITIONSHAPE($,$,(#216));\n"
       "#216=IFCSHAPEREPRESENTATION($,'Body','Tessellation',(#209));\n";
  d +=
      "#500=IFCSLAB('0M',$,'Other slab',$,$,#12,#501,$,.FLOOR.);\n#501=IFCPRODUCTDEFINITIONSHAPE($,$,(#502));"
      "\n#502=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#503));\n"
      "#503=IFCEXTRUDEDAREASOLID(#504,#11,#13,0.25);\n#504=IFCRECTANGLEPROFILEDEF(.AREA.,$,#505,2.,3.);\n"
      "#505=IFCAXIS2PLACEMENT2D(#506,$);\n#506=IFCCARTESIANPOINT((1.,1.5));\n";
  return ifcFile("IFC4", kMetre, d);
}

// Two slabs 2 x 3 m, 0.25 thick (6 m² each), and between them a slab whose body is an extruded solid nested
// in levels Boolean differences, each cutting away nothing (a half-space below the slab).
inline QByteArray deepSlabBetweenTwo(int levels) {
  using detail::id;
  QByteArray d =
      "#503=IFCEXTRUDEDAREASOLID(#504,#11,#13,0.25);\n"
      "#504=IFCRECTANGLEPROFILEDEF(.AREA.,$,#505,2.,3.);\n"
      "#505=IFCAXIS2PLACEMENT2D(#506,$);\n#506=IFCCARTESIANPOINT((1.,1.5));\n"
      "#510=IFCHALFSPACESOLID(#511,.T.);\n#511=IFCPLANE(#512);\n#512=IFCAXIS2PLACEMENT3D(#513,$,$);\n"
      "#513=IFCCARTESIANPOINT((0.,0.,-1.));\n";
  for (int i = 0; i < levels; ++i)
    d += id(1000 + i) + "=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.," + (i + 1 < levels ? id(1001 + i) : "#503") +
         ",#510);\n";
  const char* const names[] = {"First", "Deep", "Last"};
  for (int s = 0; s < 3; ++s) {
    const long long e = 600 + 10 * s;
    d += id(e) + "=IFCSLAB('0L" + QByteArray::number(s) + "',$,'" + names[s] + "',$,$," + id(e + 1) + "," +
         id(e + 4) + ",$,.FLOOR.);\n" + id(e + 1) + "=IFCLOCALPLACEMENT($," + id(e + 2) + ");\n" + id(e + 2) +
         "=IFCAXIS2PLACEMENT3D(" + id(e + 3) + ",$,$);\n" + id(e + 3) + "=IFCCARTESIANPOINT((" +
         QByteArray::number(10 * s) + ".,0.,0.));\n" + id(e + 4) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" +
         id(e + 5) + "));\n" + id(e + 5) + "=IFCSHAPEREPRESENTATION($,'Body','CSG',(" +
         (s == 1 ? QByteArray("#1000") : QByteArray("#503")) + "));\n";
  }
  return ifcFile("IFC2X3", kMetre, d);
}
inline constexpr double kDeepSlabNeighbourArea = 2 * 3;

namespace detail {
inline void put16(QByteArray& b, std::uint32_t v) {
  b += char(v & 0xFF);
  b += char((v >> 8) & 0xFF);
}
inline void put32(QByteArray& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
}  // namespace detail

// An .ifczip of one member m.ifc, deflated: the file head, then blanks blanks, then the rest of the model
// head is a file of (so that the member is a model whose body is mostly blanks). Its headers announce
// announced bytes (0: the member's true size).
inline QByteArray zipOfBlanks(const QByteArray& model, qint64 blanks, std::uint32_t announced = 0) {
  const qsizetype split = model.indexOf("DATA;\n") + 6;
  QByteArray packed;
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  QByteArray out(1 << 16, Qt::Uninitialized);
  uLong crc = crc32(0, nullptr, 0);
  auto pump = [&](const QByteArray& in, int flush) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(in.constData()), uInt(in.size()));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = uInt(out.size());
      deflate(&z, flush);
      packed.append(out.constData(), out.size() - qsizetype(z.avail_out));
    } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
  };
  pump(model.left(split), Z_NO_FLUSH);
  const QByteArray chunk(1 << 20, ' ');
  for (qint64 left = blanks; left > 0; left -= chunk.size())
    pump(left >= chunk.size() ? chunk : chunk.left(qsizetype(left)), Z_NO_FLUSH);
  pump(model.mid(split), Z_FINISH);
  deflateEnd(&z);
  const std::uint32_t size = announced ? announced : std::uint32_t(qint64(model.size()) + blanks);
  const QByteArray name = "m.ifc";
  auto header = [&](QByteArray& b, bool central) {
    using detail::put16, detail::put32;
    put32(b, central ? 0x02014b50 : 0x04034b50);
    if (central) put16(b, 20);  // made by
    put16(b, 20);               // needed to extract
    put16(b, 0);                // flags
    put16(b, 8);                // deflated
    put32(b, 0);                // time and date
    put32(b, std::uint32_t(crc));
    put32(b, std::uint32_t(packed.size()));
    put32(b, size);
    put16(b, std::uint16_t(name.size()));
    put16(b, 0);  // extra
    if (central) {
      put16(b, 0);  // comment
      put16(b, 0);  // disk
      put16(b, 0);  // internal attributes
      put32(b, 0);  // external attributes
      put32(b, 0);  // offset of the local header
    }
    b += name;
  };
  QByteArray zip;
  header(zip, false);
  zip += packed;
  const qsizetype central = zip.size();
  header(zip, true);
  const qsizetype centralSize = zip.size() - central;
  detail::put32(zip, 0x06054b50);
  detail::put32(zip, 0);
  detail::put16(zip, 1);
  detail::put16(zip, 1);
  detail::put32(zip, std::uint32_t(centralSize));
  detail::put32(zip, std::uint32_t(central));
  detail::put16(zip, 0);
  return zip;
}

}  // namespace ifctest
