#pragma once

// Text forms of a construction: the one-line construction string that project items, library construction
// records, the construction editor and the clipboard hold, and the XML element "construction".
//
// Construction string: a three-digit version ("001" or "002") followed by one section text per section that
// has layers:
//   section  "[" head ":" layer layer ... "]"
//   head     version 1: proportion ";" offset
//            version 2: items "DA=", "RP=", "off=", "name=" separated by ";", each written only when it
//            differs from its default (display area 0 or 1, proportion 1, offset 0, empty caption)
//   layer    lifespan "$" thickness "@" material identifier [ "(" options ")" ] cost code ";"
//   options  items separated by "|": "A" air option, "O" other option (once per option), "V" air-void
//            level, "F" fastener code, "I" inverted-roof code, "M" LCA mass, "B" fixings code
// Captions and fastener product names are escaped with "&" (EscapeString) so that no character of theirs
// can be taken for a separator.
//
// The readers take outside input: a text that does not parse gives false and an empty result and never
// raises. A section's share of the construction's area must be a positive number.
//
// Materials are named by identifier and found through a TMaterialResolver (the material registry); a
// string naming a material it does not know does not parse.

#include <QString>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>

#include "uConstruction.h"

class TMaterialResolver;

// The two versions of the construction string. Version 1 keeps neither captions nor display areas.
constexpr int ConstructionStringVersion1 = 1;
constexpr int ConstructionStringVersion2 = 2;

// ---- construction string ----

// Version 2 when a section has a caption (after trimming) or the first section's display area is above 0
// and not 1, else version 1. Sections without layers are not written.
QString MatSectionsToStr(const TMatSections& sections);
// Parses a whole construction string. An empty or blank text, or a version alone ("001", as a construction
// without layers is written), gives true and no sections; on failure the sections are empty.
bool StrToMatSections(const TMaterialResolver* registry, const QString& text, TMatSections& sections);
// Section text in the given version; empty for a section without layers.
QString MatSectionToStr(const TMatSection& section, int version);
// Consumes one section text from the front of the text. A version of 0 or less is not yet known: it is
// read from the text before the "[" (which must be 1 or 2); later sections ignore that prefix.
bool StrToMatSection(const TMaterialResolver* registry, QString& text, int& version, TMatSection& section);
// The construction string with the material identifier of each layer replaced where the identifier pairs
// (lines "old=new") name it: whole identifiers only, case ignored, braces of neither side taken into
// account; the first pair of an identifier counts. A layer named with its country ("<GUID>.CH") takes the
// pair of its bare identifier and keeps its country. Section heads (captions) and layer options are left
// as they are; a text that is no construction string comes back unchanged where it holds no "@".
QString ReplaceLayerIds(const QString& construction, const QStringList& pairs);
QString MatLayerToStr(const TMatLayer& layer);
// Consumes one layer text from the front of the text. The material's fixed thickness, when it has one,
// replaces the thickness read (which stays in FileThickness).
bool StrToMatLayer(const TMaterialResolver* registry, QString& text, TMatLayer& layer);
// Resets the option fields of the layer and sets them from the options text (the text between "(" and
// ")"). False when the LCA mass item is not a number.
bool StrToMatLayerOptions(TMatLayer& layer, const QString& options);

// ---- construction XML ----

// Appends a "layer" element; the marks are written as attributes "mainInsulation" and "mainStructure" when
// above 0 (1 on the main layer itself, 2 on the layer at its mid depth in another section).
void MatLayerToXML(const TMatLayer& layer, pugi::xml_node parent, int mainInsulation, int mainStructure);
// Reads a "layer" element; missing values take their defaults. False when the registry does not know the
// material: the layer is then left without a material.
bool XMLToMatLayer(pugi::xml_node element, const TMaterialResolver* registry, TMatLayer& layer);

// Where the main structure or the main insulation lies in one section: the index of the layer to mark and
// the mark (1 the main layer itself, 2 the layer at its mid depth in another section); mark 0 marks none.
struct TMainLayerMark {
  int layer = 0;
  int mark = 0;
};

// Appends a "section" element; its "areaPercent" is the proportion divided by proportionSum (0 when the sum
// is not positive).
void MatSectionToXML(const TMatSection& section, pugi::xml_node parent, int sectionIndex,
                     TMainLayerMark mainStructure, TMainLayerMark mainInsulation, long double proportionSum);
// Appends a "sections" element with the sections, marking the main structure (greatest proportion x
// thickness x density) and the main insulation (greatest proportion x thickness / conductivity) over the
// layers whose material is not earth; layers of a material with conductivity 0 are no insulation candidate.
void MatSectionsToXML(const TMatSections& sections, pugi::xml_node parent);
// Reads a "section" element: offset, proportion = "areaPercent" / divisor (0 when the share is missing),
// layers appended, a layer whose material is unknown without a material. False when the divisor is not a
// finite number above 0, or the share is not a number, is below 0 or gives a proportion out of the double
// range. The caption is not read.
bool XMLToMatSection(pugi::xml_node element, const TMaterialResolver* registry, TMatSection& section,
                     long double divisor);

// Index of the first layer whose depth range [start, start + thickness) holds the depth (depths from the
// face of the section's first layer); 0 when none does.
int LayerAtDepth(const TMatSection& section, long double depth);

// ---- identifier ----

// The construction's identifier: the MD5 digest of the UTF-8 bytes of its construction string as 32
// upper-case hexadecimal digits grouped 8-4-4-4-12 with "-", without braces. A string of plain ASCII gives
// the same identifier as the digest of its one-byte characters.
QString ConstructionHashGUID(const TMatSections& sections);
