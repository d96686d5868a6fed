/*
 * Holds the fixed French names and insulation identifiers of the Luxembourg quick estimate, with
 * the small functions that look them up and work out assumed internal areas. The name functions
 * turn an enumeration value into a position in a name array, so the arrays and the enumerations
 * must keep the same order. The insulation search returns a position that is valid in both
 * insulation tables, because they list the same identifiers in the same order. The area functions
 * use only their arguments, and nothing here changes shared state.
 */
#include "uLuxembourg.h"

// The position is the numeric value of TLuxIntWall, so a new wall type needs its name at the same
// place and a higher LuxIntWallCount. Too many names fail to compile, but too few leave null
// pointers at the end without an error.
const std::array<const char*, LuxIntWallCount> LuxIntWallNames = {
    "Mur en bloc de pierre ponce avec enduit plâtre",
    "Mur à ossature bois avec laine minérale et plaque de carton-plâtre",
    "Mur en brique d'argile avec enduit argile",
    "Mur en bloc de béton avec enduit plâtre",
    "Mur en brique silico-calcaire avec enduit plâtre",
    "Mur en bloc d'argile expansée avec enduit plâtre",
    "Mur en brique avec enduit plâtre",
    "Mur en bois massif avec plaque de carton-plâtre",
    "Mur à ossature métallique avec laine minérale et plaque de carton-plâtre",
};

// The second half repeats the seven structures of the first with the other screed, so entry i + 7
// is the same structure as entry i: 2 and 9 are both the I-beam floor. Two long names are split
// into adjacent literals that the compiler joins, so a comma between the parts would shift the
// names after them.
const std::array<const char*, LuxIntFloorCount> LuxIntFloorNames = {
    "Dalle en poutres de bois massif avec isolation acoustique et chape en ciment",
    "Dalle en poutres de bois lamellé-collé avec isolation acoustique et chape en ciment",
    "Dalle en poutres en I avec isolation acoustique et chape en ciment",
    "Dalle massive en bois avec isolation acoustique et chape en ciment",
    "Dalle massive en bois lamellé-collé avec isolation acoustique et chape en ciment",
    "Dalle en éléments de béton préfabriqués avec isolation acoustique et chape en ciment",
    "Dalle en béton coulé sur place avec isolation acoustique et chape en ciment",
    "Dalle en poutres de bois massif avec isolation acoustique et chape sur granulés de béton cellulaire",
    "Dalle en poutres de bois lamellé-collé avec isolation acoustique et chape sur granulés de béton "
    "cellulaire",
    "Dalle en poutres en I avec isolation acoustique et chape sur granulés de béton cellulaire",
    "Dalle massive en bois avec isolation acoustique et chape sur granulés de béton cellulaire",
    "Dalle massive en bois lamellé-collé avec isolation acoustique et chape sur granulés de béton cellulaire",
    "Dalle en éléments de béton préfabriqués avec isolation acoustique et chape sur granulés de béton "
    "cellulaire",
    "Dalle en béton coulé sur place avec isolation acoustique et chape sur granulés de béton cellulaire",
};

// IndexOfLuxInsulation searches this array only. An identifier changed here must also be changed
// at the same position in LuxInsulationTable, or an index found here would select another entry
// there.
const std::array<const char*, LuxInsulationCount> LuxInsulationIds = {
    "904BB35D-B323-4090-A16A-70F5C694ED62", "91A76FF9-3789-4FDF-8AA5-08A8BB482822",
    "884415FA-2885-41BE-90A6-134923580DAC", "3D54303C-874B-4AEC-A885-CA44DC716D39",
    "93BD5139-9299-4DCB-B8ED-70636D19CA04", "A7512011-1103-4A39-8DEC-E7FB43582330",
    "547DD8B9-BE60-4F62-ABAF-B8994D2F997C", "62F971D8-AA0F-4F34-8DC3-2D086DEDFB0C",
    "886AFB5A-8831-40A5-95C8-314854B40A56", "EBF5E3F5-8FBC-4445-BD1F-F4C57337B75B",
    "DADF017D-75C8-4745-8D3B-5F4146A03190", "FA67CEDE-1A7B-4A0C-9470-442B54FA6411",
    "2BDBB907-40A7-4756-8394-7FF20775E1D5", "9C136420-E876-4F97-B960-6076C1CCB2B0",
    "B340C085-89F2-4356-A7C4-95E68BC001DB", "5013CCD8-5A86-4760-9C63-54406C19DEFA",
    "7C9E0DA9-CC37-44B0-983E-3E190CBFD672", "DF6FCB0E-9F1E-454C-885D-9E402103D680",
    "E02FAD2D-656B-46C5-AE45-61668DCA5093", "D0DE4B26-60B2-4802-B5B8-927CA165EC7A",
    "5DCD17D9-9CA2-48EE-B4A8-207B2F3F5177", "47C89F14-CE7F-49C8-B8E9-61410C77AAFA",
    "D375B380-706B-4532-9C2D-B6F12ACE6D36", "8449A4BF-B254-49D6-A189-A7F56EEE5C41",
    "D0B4B992-1716-460F-BD7D-5584E3B509A2",
};

const std::array<TLuxInsulationEntry, LuxInsulationCount> LuxInsulationTable = {{
    {"Isolant Lux 01", "904BB35D-B323-4090-A16A-70F5C694ED62"},
    {"Isolant Lux 02", "91A76FF9-3789-4FDF-8AA5-08A8BB482822"},
    {"Isolant Lux 03", "884415FA-2885-41BE-90A6-134923580DAC"},
    {"Isolant Lux 04", "3D54303C-874B-4AEC-A885-CA44DC716D39"},
    {"Isolant Lux 05", "93BD5139-9299-4DCB-B8ED-70636D19CA04"},
    {"Isolant Lux 06", "A7512011-1103-4A39-8DEC-E7FB43582330"},
    {"Isolant Lux 07", "547DD8B9-BE60-4F62-ABAF-B8994D2F997C"},
    {"Isolant Lux 08", "62F971D8-AA0F-4F34-8DC3-2D086DEDFB0C"},
    {"Isolant Lux 09", "886AFB5A-8831-40A5-95C8-314854B40A56"},
    {"Isolant Lux 10", "EBF5E3F5-8FBC-4445-BD1F-F4C57337B75B"},
    {"Isolant Lux 11", "DADF017D-75C8-4745-8D3B-5F4146A03190"},
    {"Isolant Lux 12", "FA67CEDE-1A7B-4A0C-9470-442B54FA6411"},
    {"Isolant Lux 13", "2BDBB907-40A7-4756-8394-7FF20775E1D5"},
    {"Isolant Lux 14", "9C136420-E876-4F97-B960-6076C1CCB2B0"},
    {"Isolant Lux 15", "B340C085-89F2-4356-A7C4-95E68BC001DB"},
    {"Isolant Lux 16", "5013CCD8-5A86-4760-9C63-54406C19DEFA"},
    {"Isolant Lux 17", "7C9E0DA9-CC37-44B0-983E-3E190CBFD672"},
    {"Isolant Lux 18", "DF6FCB0E-9F1E-454C-885D-9E402103D680"},
    {"Isolant Lux 19", "E02FAD2D-656B-46C5-AE45-61668DCA5093"},
    {"Isolant Lux 20", "D0DE4B26-60B2-4802-B5B8-927CA165EC7A"},
    {"Isolant Lux 21", "5DCD17D9-9CA2-48EE-B4A8-207B2F3F5177"},
    {"Isolant Lux 22", "47C89F14-CE7F-49C8-B8E9-61410C77AAFA"},
    {"Isolant Lux 23", "D375B380-706B-4532-9C2D-B6F12ACE6D36"},
    {"Isolant Lux 24", "8449A4BF-B254-49D6-A189-A7F56EEE5C41"},
    {"Isolant Lux 25", "D0B4B992-1716-460F-BD7D-5584E3B509A2"},
}};

QString LuxIntWallName(TLuxIntWall wall) {
  const int i = int(wall);
  // An enumeration variable can hold a number outside its named values, such as 9 from a cast. The
  // range check then gives a null QString instead of reading past the array. The names contain
  // accented letters, hence the decoding as UTF-8.
  return i >= 0 && i < LuxIntWallCount ? QString::fromUtf8(LuxIntWallNames[i]) : QString();
}

QString LuxIntFloorName(TLuxIntFloor floor) {
  const int i = int(floor);
  return i >= 0 && i < LuxIntFloorCount ? QString::fromUtf8(LuxIntFloorNames[i]) : QString();
}

long double LuxInternalWallArea(long double avgFloorHeight, long double floorArea) {
  // With a height of 2.5 m and 200 m² of floor, this gives 125 m² of wall. Arguments are not
  // checked, so a negative value carries through to the result.
  return avgFloorHeight * floorArea * 0.25L;
}

long double LuxInternalFloorArea(int nbFloors, long double floorArea) {
  if (nbFloors < 1) return 0;  // no floor, no internal floor (and no division by zero)
  // The general formula below would give 0 for a single floor, so this case must come before it.
  if (nbFloors == 1) return floorArea;
  // The area per floor is counted once for each floor but one: 300 m² over 3 floors gives 100 × 2
  // = 200 m². The division is done in long double, so nothing is truncated.
  return floorArea / nbFloors * (nbFloors - 1);
}

namespace {

// Folds only a-z, whatever the locale; digits, hyphens and accented letters come back unchanged.
char16_t upperAscii(char16_t c) {
  return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

}  // namespace

bool IndexOfLuxInsulation(const QString& id, int& index) {
  for (int i = 0; i < LuxInsulationCount; ++i) {
    const QLatin1String entry(LuxInsulationIds[i]);
    // Equal lengths are needed before the loop below, which uses positions of id to read entry.
    // This also rejects an empty id and one with braces, which has 38 characters against 36.
    if (entry.size() != id.size()) continue;
    bool same = true;
    // Stops at the first differing character, since same is part of the loop condition.
    for (qsizetype k = 0; k < id.size() && same; ++k)
      same = upperAscii(id.at(k).unicode()) == upperAscii(char16_t(entry.at(k).unicode()));
    if (same) {
      // The only write to index, so a caller's earlier value survives a failed search.
      index = i;
      return true;
    }
  }
  return false;
}
