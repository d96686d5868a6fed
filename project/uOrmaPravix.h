#pragma once

// Import of another building-LCA tool's XML project export ("*.pvx").
//
// The root element (any name) carries the project: attributes "renovation" (0 new, 1 renovation),
// "lifespan" (years), "excHeight" (m), "excArea" (m², an integer: length and width are its square root),
// "nbReplType" (the LCA calculation version less one), "useLoss" and "useTransport"; the child
// "CatFloorArea" holds children "0" to "12" with an attribute "area" (m²); the child "elements" one child
// per window or construction element; the child "Energies" the children "heating", "dhw", "cooling",
// "ventilation", "lighting" and "equipment".
//
// An element: attributes "typ" (the LCA element type; 3 is a window; absent 0), "name", "factor" (area of
// one piece, m²), "nb" (number of pieces), "slope" (degrees), "id" (identifier of its construction); child
// "sections" with children "section" (attributes "id", "areaPercent") holding "materials/material"
// (attributes "guid" of the layer's data set, "renovated", "thickness" in m, "structure": 1 supporting,
// 2 other).
// An energy use: attributes "consumption" and "unity" (0 MJ/y, 1 MJ/(m²·y), 2 kWh/y, 3 kWh/(m²·y)); each
// child element is one energy carrier with attributes "guid", "efficiency" and "cover".
//
// Numbers use '.' as decimal separator; integers written with decimals, numbers that do not read and
// values outside their range take their defaults. The file is outside input: no text of it reaches a
// construction string unless it is a plain number or a GUID.

#include <QString>
#include <pugixml.hpp>

class TProjectMaterialRegistry;

// The material identifier of a layer whose data set is not given as a GUID.
inline constexpr char PravixDefaultLayerId[] = "540D84E8-298A-46A3-ADE9-2A3E426B3ECE";

// The construction string (version "002") of an element's "sections": one section per "section" with its
// area share, one layer per "material" with its thickness, a material of its data set and the supporting
// ("OSN") or other ("OSP") option. The layer's material is the registry's layer of that data set when it
// holds one, else the data set's GUID itself (the layer then keeps it for a later library), else (no GUID)
// PravixDefaultLayerId.
QString PravixConstructionString(pugi::xml_node elem, TProjectMaterialRegistry* registry = nullptr);

// The text form of a construction record of the materials database holding that construction string,
// usable as a wall, roof, floor and door, with one name.
QString PravixConstructionRecordText(const QString& recordId, const QString& name,
                                     const QString& construction);
