#pragma once

// Shared routines and tables of the materials database: the fast read of a company library's header, the
// split of material identifiers that carry a country suffix, the material groups with their drawing
// colours and hatches, the material kinds, the valid language and country codes, and the signature of a
// library text.
//
// The property objects of the database (TOMatDBBase and its tree) are in uMatDBBase.h, their binary
// value stream in uMatDBStream.h, the record classes in uMatDBInfo.h, uMatDBGroups.h, uMatDBLCA.h and
// uMatDBLayers.h.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <pugixml.hpp>
#include <stdexcept>

// A date as a day number, day 0 being 30 December 1899; 0 means no date.
using TDateTime = double;

// ---------------------------------------------------------------------------------------------------------
// Library header

struct TMaterialsDBFileInfo {
  QString Company;              // the producer's name
  QString CompanyId;            // the producer's identifier; "~" when the library names none
  bool CompanyIdGiven = false;  // the root carries a "companyid" attribute (even an empty one)
  TDateTime CreationDate = 0;   // day number
  int Version = 0;              // the library's version
  int verXML = 0;               // the version of the XML form (read by the fast path only)
};

// The company id of a library header that names none (attribute missing or empty).
inline constexpr char16_t kNoCompanyId[] = u"~";

// The header of a library file. The first 1024 characters are searched for the root tag "<materials "
// (any case) and its attributes read without parsing the file; when the tag is not there the file is
// parsed and its root read (ReadMaterialsDBFileInfoFromXML). True when the file is a library; info is
// emptied first and keeps what was read. A file that cannot be read gives false.
bool ReadMaterialsDBFileInfo(const QString& fileName, TMaterialsDBFileInfo& info);

// The header of a parsed document: true when its root element is "materials" (any case); then company,
// company id ("~" when missing or empty), creation date and version are read; verXML stays 0.
bool ReadMaterialsDBFileInfoFromXML(const pugi::xml_document& document, TMaterialsDBFileInfo& info);

// ---------------------------------------------------------------------------------------------------------
// Identifiers

// The identifier loses blanks around it and its braces. When it then has 39 characters and its first 36
// form a GUID text, suffix becomes characters 38 and 39 (the country code; character 37 is the separator,
// not examined) and id the GUID. Otherwise suffix keeps the caller's value.
void SplitMaterialIdSuffix(QString& id, QString& suffix);

// The text without its NUL characters.
QString RemoveNulChars(const QString& text);

// ---------------------------------------------------------------------------------------------------------
// Material groups

enum TMaterialsDBGroupKind : std::uint8_t {
  mdbGrpOthers,
  mdbGrpWater_Proof,
  mdbGrpVapour_Proof,
  mdbGrpConcrete,
  mdbGrpWood_Timberproducts,
  mdbGrpInsulation,
  mdbGrpMasonry,
  mdbGrpMetal,
  mdbGrpMortar,
  mdbGrpPlastics,
  mdbGrpStone,
  mdbGrpComposite,
  mdbGrpFilms,
  mdbGrpRender,
  mdbGrpCovering,
  mdbGrpGlas,
  mdbGrpSoil,
  mdbGrpAir,
  mdbGrpPlaster,
  mdbGrpDrywall,
};
inline constexpr int kMaterialsDBGroupCount = mdbGrpDrywall + 1;

// Hatch of a drawing (the brush styles of the drawing layer).
enum TMaterialsDBHatch : std::uint8_t {
  hatchSolid,
  hatchClear,
  hatchHorizontal,
  hatchVertical,
  hatchFDiagonal,
  hatchBDiagonal,
  hatchCross,
  hatchDiagCross,
};

struct TMaterialsDBGroupInfo {
  const char* Name;         // the group text of an information block
  std::uint32_t Color;      // default drawing colour 0x00BBGGRR
  TMaterialsDBHatch Hatch;  // default hatch
};

// The table of groups, indexed by TMaterialsDBGroupKind.
const std::array<TMaterialsDBGroupInfo, kMaterialsDBGroupCount>& MaterialsDBGroups();
// Name, colour and hatch of a group; a value outside the enumeration gives those of mdbGrpOthers.
QString GroupKindName(TMaterialsDBGroupKind kind);
std::uint32_t GroupKindColor(TMaterialsDBGroupKind kind);
TMaterialsDBHatch GroupKindHatch(TMaterialsDBGroupKind kind);
// The group whose name equals the text ignoring case; mdbGrpOthers when none does.
TMaterialsDBGroupKind GroupKindFromName(const QString& text);

// ---------------------------------------------------------------------------------------------------------
// Material kinds

enum TMDBMaterialType : std::uint8_t {
  mdbmatTypeSimple,        // "simple": layered material
  mdbmatTypeBTK,           // "btk": component with variations
  mdbmatTypeConstruction,  // "construction": stored construction
};
inline constexpr int kMaterialTypeUnknown = 255;

// The kind name ("simple", "btk", "construction").
QString MaterialTypeName(TMDBMaterialType type);
// The position of the kind name equal to the text ignoring case; kMaterialTypeUnknown (255) when none.
int MaterialTypeFromName(const QString& text);
// The kind of a stored kind number: 1 component, 2 construction, any other value layered material. The
// material classes map it onto their class (MaterialClassOfType).
TMDBMaterialType MaterialTypeOfNumber(int number);

// ---------------------------------------------------------------------------------------------------------
// Language and country codes

// True when the code is one of the ISO 639-1 language codes of the program's list (lower case, exactly:
// "de" is valid, "DE", "d" and "" are not). The callers pass trimmed, lower-cased codes.
bool IsValidLangCode(const QString& code);
// The same for the ISO 3166-1 alpha-2 country codes of the list (upper case). The list keeps withdrawn
// codes such as "AN" and "CS", since stored libraries may use them.
bool IsValidCountryCode(const QString& code);
// The list texts ("|aa|ab|…|", "AD|AE|…|").
const QString& LangCodeListText();
const QString& CountryCodeListText();

// ---------------------------------------------------------------------------------------------------------
// Signatures of library texts
//
// A library text is signed with RSA-PSS over SHA-256 (MGF1 with SHA-256, salt as long as the digest) of
// its UTF-8 bytes. Keys and signatures are base64 texts of unsigned big-endian numbers: the public key is
// the modulus, the private key the private exponent, the exponent the public exponent. Signing happens in
// the producer's tools; a private key is held only in memory for the call and never stored by the program.

// The public exponent the library passes to the check: 65537, the exponent of every key pair that
// MakeMaterialsKeyPair makes.
inline constexpr char kMaterialsSignatureExponent[] = "AQAB";

// A signing failure: a key text that is no base64 number or does not form an RSA key.
class EMatDBSignatureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Signs the text; raises EMatDBSignatureError, leaving signature unchanged, when the keys do not form an
// RSA key pair (the new signature is checked with the public key before it is handed out).
void SignMaterialsText(const QString& publicKey, const QString& privateKey, const QString& exponent,
                       QString& signature, const QString& text);
// True when the signature is a valid signature of the text under the public key and exponent. Any key or
// signature that does not decode or fit answers false.
bool VerifyMaterialsSignature(const QString& publicKey, const QString& exponent, const QString& signature,
                              const QString& text);

// A new key pair in the texts above (for the producer's tools and the tests). bits >= 2048.
void MakeMaterialsKeyPair(int bits, QString& publicKey, QString& privateKey, QString& exponent);
