#pragma once

// LCA inventories: a small bill of LCA processes. An inventory is a list of entries; each entry names one
// data set of the LCA reference data with a quantity in the data set's own unit and may carry sub-entries
// (for instance the transports of a constituent), counted per 1000 units of the entry (per tonne when the
// entry is in kilograms). Entries value themselves against the program's LCA reference data module
// (dmLCA()) and sum their impacts in TLCAImpact, six values of their own, independent of the four current
// indicators.
//
// The concrete calculator builds one inventory per cubic metre of concrete and reads its impact and
// density; the concrete report lists its entries; the material LCA links turn one into per-kilogram
// values. All three records are plain values: copying copies the sub-entries and entries whole.
//
// XML form of an entry ("entry"): children "id", "name", "isKBOB" ("1"/"0"), "kind" (TLCAObjectTypeXMLText)
// and "quantity" (dot decimal), then "subdata" holding one "entry" per sub-entry when there are any. An
// inventory ("inventory") holds "id", "name" and one "entry" per entry. forDensity, kbob_unit, kbob_data
// and impact are not stored.
//
//   TLCAInventory inv; inv.Init();
//   TLCAEntry e; e.Init(); e.id = "09E54AF8-CA55-4767-A5B8-5805F62BC314"; e.quantity = 800; e.forDensity =
//   true; inv.AddEntry(e); TLCAImpact i = inv.Calc();  // i.GWP, inv.density

#include <QString>
#include <QStringList>
#include <pugixml.hpp>
#include <vector>

#include "uLCATypes.h"

// Deepest nesting of sub-entries that the XML reader accepts (an entry at the top is depth 0); a deeper
// document is refused like any other bad entry, so that a crafted file cannot exhaust the stack.
constexpr int LCAInventoryMaxDepth = 32;

// The XML text of an object type: "material", "technical", "energy", "transport", "component",
// "undefined".
QString TLCAObjectTypeXMLText(TLCAObjectType kind);

// Six impact values in the units of the data sets they come from.
struct TLCAImpact {
  double CEDtot = 0;  // total cumulative energy demand
  double CEDnre = 0;  // its non-renewable part
  double CEDre = 0;   // its renewable part
  double GWP = 0;     // greenhouse-gas emissions
  double UBP = 0;     // eco-points
  double Cbio = 0;    // carried through every operation; no reference table supplies it

  void Init() { *this = TLCAImpact(); }
  // Each value times fact; the record itself is unchanged.
  TLCAImpact Mult(double fact) const;
  friend TLCAImpact operator+(const TLCAImpact& a, const TLCAImpact& b);
  friend bool operator==(const TLCAImpact&, const TLCAImpact&) = default;
};

struct TLCAEntry {
  QString id;           // the data set: a GUID text without braces
  bool isKBOB = false;  // looked up in the KBOB table of its kind; false: in the UVEK table
  TLCAObjectType kind = LCAmat;
  QString name;                    // replaced by the data set's name when a UVEK data set is found
  double quantity = 0;             // in the data set's unit
  bool forDensity = false;         // the quantity counts toward the inventory's density
  std::vector<TLCAEntry> subdata;  // counted per 1000 units of quantity
  QString kbob_unit;               // the UVEK data set's unit, once found
  TLCAImpact kbob_data;            // impacts per unit of the data set, once found
  TLCAImpact impact;               // result of the last Calc, sub-entries included

  // Clears id, isKBOB (false), kind (LCAmat), quantity, subdata and impact; name, forDensity, kbob_unit and
  // kbob_data keep their values.
  void Init();
  // Reads an "entry" element (exact name). False, nothing changed, for an element of another name; false
  // as soon as a sub-entry is refused (the sub-entries read so far stay). A missing child reads as an
  // empty text, false, 0 or LCAundefined ("kind" is compared without regard to case); a missing
  // "subdata" leaves the sub-entries as they were.
  bool LoadFromXML(pugi::xml_node it);
  // Appends an "entry" element to itParent.
  void SaveToXML(pugi::xml_node itParent) const;
  // Values the entry: the data set's values (kbob_data, looked up again when found) × quantity, plus each
  // sub-entry's Calc × quantity / 1000. A data set that is not found leaves kbob_data, kbob_unit and name
  // as they were. Stores the result in impact (and each sub-entry's in its own impact).
  TLCAImpact Calc();
  // Scales the quantity of the entry and of all its sub-entries at every depth. As sub-entries count per
  // unit of their parent, a sub-entry's share of the parent's impact changes by factor².
  void MultQuantity(double factor);

  friend bool operator==(const TLCAEntry&, const TLCAEntry&) = default;

 private:
  bool loadFromXML(pugi::xml_node it, int depth);
  void lookUp();
};

struct TLCAInventory {
  QString id;  // GUID text without braces, given by Init
  QString name;
  std::vector<TLCAEntry> entries;
  double density = 0;  // sum of the quantities of the entries with forDensity, by Calc
  TLCAImpact impact;   // result of the last Calc

  // Empties the inventory and gives it a new identifier.
  void Init();
  // Reads an "inventory" document (root name compared without regard to case): Init, then "id" and "name"
  // from those children and one entry per "entry" child, in order. A root of another name gives true and
  // the empty inventory; any other child, or a refused entry, gives false and the empty inventory (with a
  // new identifier).
  bool LoadFromXML(const pugi::xml_document& xml);
  // Appends a new "inventory" element to parent (a document or an element) and returns it.
  pugi::xml_node SaveToXML(pugi::xml_node parent) const;
  // Appends a copy of the entry.
  void AddEntry(const TLCAEntry& entry) { entries.push_back(entry); }
  // Values every entry, sums their impacts into impact and the quantities of the forDensity entries into
  // density; returns impact.
  TLCAImpact Calc();
  void MultQuantity(double factor);

  friend bool operator==(const TLCAInventory&, const TLCAInventory&) = default;
};
