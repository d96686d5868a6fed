/*
 * Reads company library headers, splits suffixed material ids, maps group and kind names to enum
 * values, checks codes, and makes and checks RSA signatures. A header comes from an attribute scan
 * of the start of the file or, when the tag is not found there, from a full XML parse; both routes
 * share the helpers for integers and company ids, so they agree on defaults. Group lookups go
 * through one static table indexed by the enum. Signing and verifying build their key with rsaKey
 * and configure it with setPss, and signing ends with a verification. Apart from the constant
 * tables and the code sets built on first use, no state is kept between calls.
 */
#include "uMaterialsDB.h"

#include <QSet>
#include <QStringList>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>
#include <memory>

#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uHelpersGuid.h"
#include "uHelpersXml.h"
#include "uuue.h"

namespace {

// ---- header ----

constexpr int kSniffChars = 1024;
// Must stay lower case, because it is searched for in lower-cased text. The trailing blank means a
// tag followed directly by ">" or a line break does not match and is left to the XML parser.
const QString kRootTagOpen = QStringLiteral("<materials ");
const QString kRootName = QStringLiteral("materials");
const QString kBlanks = QStringLiteral("\t ");

// Text that is not a whole decimal int becomes 0: " 12 " gives 12, while "3.1", an empty text or
// an overflowing number gives 0.
int headerInt(const QString& value) {
  bool ok = false;
  const int v = TrimBlanks(value).toInt(&ok);
  return ok ? v : 0;
}

// Blanks count as empty, so companyid="  " gives "~" just as companyid="" does.
QString companyIdOrNone(const QString& value) {
  const QString id = TrimBlanks(value);
  return id.isEmpty() ? QString::fromUtf16(kNoCompanyId) : id;
}

// Reads the attributes of the root tag from the text after "<materials ".
void readRootAttributes(QString rest, TMaterialsDBFileInfo& info) {
  // Kept apart from CompanyId, since the value alone cannot tell a missing attribute from an empty
  // one: both end up as "~".
  bool sawCompanyId = false;
  // Each pass consumes one name and its value from the front of rest. The scan ends where no name
  // can be read, where the text runs out before a value, or at the ">" after a value.
  for (;;) {
    rest = TrimLeftBlanks(rest);
    const QString name = ExtractIdentifier(rest);  // also eats the character after the name ("=" or a blank)
    if (name.isEmpty()) break;
    rest = TrimLeftBlanks(rest);
    // Needed for a blank before the sign. In ver="3" the "=" went with the name; in ver = "3" only
    // the blank did, so the "=" is still in front here.
    if (rest.startsWith(u'=')) rest.remove(0, 1);
    rest = TrimLeftBlanks(rest);
    if (rest.isEmpty()) break;
    QString value;
    if (rest.startsWith(u'"') || rest.startsWith(u'\''))
      value = ExtractQuoted(rest);
    else
      value = ExtractUpToDelimiters(rest, kBlanks);
    // Attributes may come in any order. A name that matches no branch is dropped with its value
    // already consumed, and a repeated name overwrites the earlier value.
    if (name.compare(u"company", Qt::CaseInsensitive) == 0) {
      info.Company = TrimBlanks(value);
    } else if (name.compare(u"crd", Qt::CaseInsensitive) == 0) {
      info.CreationDate = static_cast<TDateTime>(StrToFloatDotDef(value, 0));
    } else if (name.compare(u"ver", Qt::CaseInsensitive) == 0) {
      info.Version = headerInt(value);
    } else if (name.compare(u"verXML", Qt::CaseInsensitive) == 0) {
      info.verXML = headerInt(value);
    } else if (name.compare(u"companyid", Qt::CaseInsensitive) == 0) {
      info.CompanyId = companyIdOrNone(value);
      sawCompanyId = true;
    }
    rest = TrimLeftBlanks(rest);
    if (rest.startsWith(u'>')) break;
  }
  // A root without company id reads as the parsed path reads it.
  if (!sawCompanyId) info.CompanyId = QString::fromUtf16(kNoCompanyId);
  info.CompanyIdGiven = sawCompanyId;
}

// ---- codes ----

const QString kLangCodes = QStringLiteral(
    "|aa|ab|af|am|ar|as|ay|az|ba|be|bg|bh|bi|bn|bo|br|ca|co|cs|cy|da|de|dz|el|en|eo|es|et|eu|fa|fi|fj|fo|fr|"
    "fy|ga|gd|gl|gn|gu|ha|he|hi|hr|hu|hy|ia|ie|ik|id|is|it|iu|ja|jv|ka|kk|kl|km|kn|ko|ks|ku|ky|la|ln|lo|lt|"
    "lv|mg|mi|mk|ml|mn|mo|mr|ms|mt|my|na|ne|nl|no|oc|om|or|pa|pl|ps|pt|qu|rm|rn|ro|ru|rw|sa|sd|sg|sh|si|sk|"
    "sl|sm|sn|so|sq|sr|ss|st|su|sv|sw|ta|te|tg|th|ti|tk|tl|tn|to|tr|ts|tt|tw|ug|uk|ur|uz|vi|vo|wo|xh|yi|yo|"
    "za|zh|zu|");
const QString kCountryCodes = QStringLiteral(
    "AD|AE|AF|AG|AI|AL|AM|AN|AO|AQ|AR|AS|AT|AU|AW|AZ|BA|BB|BD|BE|BF|BG|BH|BI|BJ|BM|BN|BO|BR|BS|BT|BV|BW|BY|"
    "BZ|CA|CC|CD|CF|CG|CH|CI|CK|CL|CM|CN|CO|CR|CS|CU|CV|CX|CY|CZ|DE|DJ|DK|DM|DO|DZ|EC|EE|EG|EH|ER|ES|ET|FI|"
    "FJ|FK|FM|FO|FR|GA|GB|GD|GE|GF|GH|GI|GL|GM|GN|GP|GQ|GR|GS|GT|GU|GW|GY|HK|HM|HN|HR|HT|HU|ID|IE|IL|IN|IO|"
    "IQ|IR|IS|IT|JM|JO|JP|KE|KG|KH|KI|KM|KN|KP|KR|KW|KY|KZ|LA|LB|LC|LI|LK|LR|LS|LT|LU|LV|LY|MA|MC|MD|MG|MH|"
    "MK|ML|MM|MN|MO|MP|MQ|MR|MS|MT|MU|MV|MW|MX|MY|MZ|NA|NC|NE|NF|NG|NI|NL|NO|NP|NR|NU|NZ|OM|PA|PE|PF|PG|PH|"
    "PK|PL|PM|PN|PR|PS|PT|PW|PY|QA|RE|RO|RU|RW|SA|SB|SC|SD|SE|SG|SH|SI|SJ|SK|SL|SM|SN|SO|SR|ST|SV|SY|SZ|TC|"
    "TD|TF|TG|TH|TJ|TK|TL|TM|TN|TO|TR|TT|TV|TW|TZ|UA|UG|UM|US|UY|UZ|VA|VC|VE|VG|VI|VN|VU|WF|WS|YE|YT|ZA|ZM|"
    "ZW|");

// Skipping empty parts keeps the empty string out of the set. The bars at the ends of the lists
// would otherwise add it, and "" would pass as a valid code.
QSet<QString> codeSet(const QString& list) {
  const QStringList items = list.split(u'|', Qt::SkipEmptyParts);
  return QSet<QString>(items.begin(), items.end());
}

// ---- signatures ----

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
struct BnFree {
  // Wipes the number's memory before freeing it, because a BnPtr may hold a private exponent.
  void operator()(BIGNUM* p) const { BN_clear_free(p); }
};
struct ParamBldFree {
  void operator()(OSSL_PARAM_BLD* p) const { OSSL_PARAM_BLD_free(p); }
};
struct ParamFree {
  void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;

// The number of a base64 text of big-endian bytes; null for a text that is no base64 or empty.
BnPtr numberOfText(const QString& text) {
  // Example: "AQAB" decodes to the bytes 01 00 01, which read big-endian give 65537.
  bool ok = false;
  QByteArray bytes = Base64Decode(text.toLatin1(), &ok);
  if (!ok || bytes.isEmpty()) return nullptr;
  BnPtr n(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), nullptr));
  // BN_bin2bn has made its own copy, so the decoded bytes, possibly a private exponent, are wiped
  // here.
  OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
  return n;
}

// Inverse of numberOfText, writing the fewest bytes that hold the number: 65537 takes three bytes
// and becomes "AQAB". The byte buffer is wiped because the number may be a private exponent; the
// returned text is the caller's to protect.
QString textOfNumber(const BIGNUM* n) {
  QByteArray bytes(BN_num_bytes(n), '\0');
  BN_bn2bin(n, reinterpret_cast<unsigned char*>(bytes.data()));
  const QString text = QString::fromLatin1(Base64Encode(bytes));
  OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
  return text;
}

// An RSA key of the modulus, public exponent and, when given, private exponent.
PkeyPtr rsaKey(const QString& modulus, const QString& exponent, const QString* privateExponent) {
  BnPtr n = numberOfText(modulus);
  BnPtr e = numberOfText(exponent);
  BnPtr d = privateExponent ? numberOfText(*privateExponent) : nullptr;
  // A private exponent that was given but does not decode fails the whole key; it must not quietly
  // turn into a public-only key.
  if (!n || !e || (privateExponent && !d)) return nullptr;
  // The builder keeps references to the pushed numbers until OSSL_PARAM_BLD_to_param copies them,
  // so n, e and d have to outlive that call.
  std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> bld(OSSL_PARAM_BLD_new());
  if (!bld || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) ||
      !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) ||
      (d && !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_D, d.get())))
    return nullptr;
  std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(bld.get()));
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0) return nullptr;
  EVP_PKEY* key = nullptr;
  // The selection has to match what was pushed: a key pair needs the private exponent, while
  // verification supplies only modulus and public exponent.
  const int selection = d ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY;
  if (EVP_PKEY_fromdata(ctx.get(), &key, selection, params.get()) <= 0) return nullptr;
  return PkeyPtr(key);
}

// PSS over SHA-256 with MGF1-SHA-256 and a salt as long as the digest.
bool setPss(EVP_PKEY_CTX* pctx) {
  // The padding mode goes first, since OpenSSL accepts a PSS salt length only once PSS padding is
  // set. The MGF1 digest is not set, so it follows the signature digest; with SHA-256 the salt is
  // 32 bytes.
  return EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PSS_PADDING) > 0 &&
         EVP_PKEY_CTX_set_rsa_pss_saltlen(pctx, RSA_PSS_SALTLEN_DIGEST) > 0;
}

// Shared by every failure in SignMaterialsText, so the message does not tell a bad key text from a
// failed signing step.
const char* const kBadSigningKey = "The signing key is not a valid RSA key";

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Header

bool ReadMaterialsDBFileInfoFromXML(const pugi::xml_document& document, TMaterialsDBFileInfo& info) {
  // Reset before the root is checked, so a false result leaves defaults and not values from an
  // earlier file.
  info = TMaterialsDBFileInfo();
  const pugi::xml_node root = document.document_element();
  if (!root || XMLName(root).compare(kRootName, Qt::CaseInsensitive) != 0) return false;
  info.Company = TrimBlanks(XMLReadAttrString(root, "company", QString()));
  // A NUL character cannot stand in an attribute: it tells a missing attribute from an empty one.
  const QString absent(QChar(u'\0'));
  const QString companyId = XMLReadAttrString(root, "companyid", absent);
  info.CompanyIdGiven = companyId != absent;
  // Missing and empty both become "~" here; CompanyIdGiven keeps the difference.
  info.CompanyId = companyIdOrNone(info.CompanyIdGiven ? companyId : QString());
  info.CreationDate =
      static_cast<TDateTime>(StrToFloatDotDef(TrimBlanks(XMLReadAttrString(root, "crd", QString())), 0));
  info.Version = headerInt(XMLReadAttrString(root, "ver", QString()));
  return true;
}

bool ReadMaterialsDBFileInfo(const QString& fileName, TMaterialsDBFileInfo& info) {
  info = TMaterialsDBFileInfo();
  QString head;
  try {
    head = ReadTextFileLimited(fileName, kSniffChars);
  } catch (const std::exception&) {
    return false;
  }
  // Lower case serves only to find the tag. The attributes are cut from the original text, so the
  // company name keeps its case.
  const qsizetype p = head.toLower().indexOf(kRootTagOpen);
  if (p >= 0) {
    readRootAttributes(head.mid(p + kRootTagOpen.size()), info);
    return true;
  }
  // Reached when the tag is not in the sniffed text, for instance after a long leading comment or
  // when a line break follows the tag name.
  pugi::xml_document doc;
  if (!XMLLoadFile(doc, fileName)) return false;
  return ReadMaterialsDBFileInfoFromXML(doc, info);
}

// ---------------------------------------------------------------------------------------------------------
// Identifiers

void SplitMaterialIdSuffix(QString& id, QString& suffix) {
  constexpr int kGuidLength = 36;
  constexpr int kSuffixedLength = 39;
  constexpr int kSuffixStart = 37;
  constexpr int kSuffixLength = 2;
  // Braces have to go before the length test, which counts 36 GUID characters, one separator and
  // two suffix characters. With zero-based positions the GUID is 0 to 35, the separator 36 and the
  // suffix 37 to 38, so a GUID followed by "-DE" yields suffix "DE".
  id = StripGUIDBraces(id);
  if (id.size() == kSuffixedLength && IsValidGUIDString(id.left(kGuidLength), true)) {
    suffix = id.mid(kSuffixStart, kSuffixLength);
    id.truncate(kGuidLength);
  }
}

QString RemoveNulChars(const QString& text) {
  // The usual text without NULs is returned as a shared copy, with no new buffer.
  if (!text.contains(QChar(0))) return text;
  QString out = text;
  out.remove(QChar(0));
  return out;
}

// ---------------------------------------------------------------------------------------------------------
// Groups and kinds

namespace {
// Red goes into the lowest byte: rgb(84, 153, 57) gives 0x00399954.
constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return r | (g << 8) | (b << 16);
}
}  // namespace

// Row order must follow TMaterialsDBGroupKind, because the enum value is the index. A new kind
// needs its row at the same position; a row left out at the end would have a null Name.
const std::array<TMaterialsDBGroupInfo, kMaterialsDBGroupCount>& MaterialsDBGroups() {
  static const std::array<TMaterialsDBGroupInfo, kMaterialsDBGroupCount> groups = {{
      {"Others", rgb(192, 192, 192), hatchClear},
      {"Water_Proof", rgb(95, 95, 95), hatchVertical},
      {"Vapour_Proof", rgb(95, 95, 95), hatchVertical},
      {"Concrete", rgb(84, 153, 57), hatchDiagCross},
      {"Wood_Timberproducts", rgb(153, 79, 24), hatchBDiagonal},
      {"Insulation", rgb(231, 169, 228), hatchCross},
      {"Masonry", rgb(209, 91, 74), hatchFDiagonal},
      {"Metal", rgb(145, 232, 219), hatchClear},
      {"Mortar", rgb(169, 135, 232), hatchBDiagonal},
      {"Plastics", rgb(194, 197, 197), hatchClear},
      {"Stone", rgb(38, 98, 197), hatchBDiagonal},
      {"Composite", rgb(255, 249, 173), hatchClear},
      {"Films", rgb(192, 192, 192), hatchClear},
      {"Render", rgb(192, 192, 192), hatchClear},
      {"Covering", rgb(169, 135, 232), hatchBDiagonal},
      {"Glas", rgb(192, 192, 255), hatchClear},
      {"Soil", rgb(119, 149, 107), hatchCross},
      {"Air", rgb(255, 255, 255), hatchClear},
      {"Plaster", rgb(169, 135, 232), hatchBDiagonal},
      {"Drywall", rgb(169, 135, 232), hatchBDiagonal},
  }};
  return groups;
}

namespace {
const TMaterialsDBGroupInfo& groupInfo(TMaterialsDBGroupKind kind) {
  const auto& groups = MaterialsDBGroups();
  // An enum variable can hold a byte beyond the last kind, such as a cast from stored data. With
  // 20 groups, 20 and above fall back to the first row instead of reading past the table.
  return kind < groups.size() ? groups[kind] : groups[mdbGrpOthers];
}
}  // namespace

QString GroupKindName(TMaterialsDBGroupKind kind) {
  return QString::fromLatin1(groupInfo(kind).Name);
}
std::uint32_t GroupKindColor(TMaterialsDBGroupKind kind) {
  return groupInfo(kind).Color;
}
TMaterialsDBHatch GroupKindHatch(TMaterialsDBGroupKind kind) {
  return groupInfo(kind).Hatch;
}

TMaterialsDBGroupKind GroupKindFromName(const QString& text) {
  const auto& groups = MaterialsDBGroups();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (text.compare(QLatin1String(groups[i].Name), Qt::CaseInsensitive) == 0)
      return static_cast<TMaterialsDBGroupKind>(i);
  }
  // The result is the same for the text "Others" and for an unknown name, so a caller cannot tell
  // them apart by it.
  return mdbGrpOthers;
}

namespace {
// Indexed by TMDBMaterialType, so the order must match the enum; the name lookups below take
// mdbmatTypeConstruction as the last index.
const char* const kMaterialTypeNames[] = {"simple", "btk", "construction"};
}

QString MaterialTypeName(TMDBMaterialType type) {
  return type <= mdbmatTypeConstruction ? QString::fromLatin1(kMaterialTypeNames[type]) : QString();
}

// Returns int because the unknown marker 255 is not one of the enum's kinds; compare with
// kMaterialTypeUnknown before casting.
int MaterialTypeFromName(const QString& text) {
  for (int i = 0; i <= mdbmatTypeConstruction; ++i) {
    if (text.compare(QLatin1String(kMaterialTypeNames[i]), Qt::CaseInsensitive) == 0) return i;
  }
  return kMaterialTypeUnknown;
}

// Unlike MaterialTypeFromName this has no unknown result: 0, 7 and even 255 all give the simple
// kind.
TMDBMaterialType MaterialTypeOfNumber(int number) {
  switch (number) {
    case mdbmatTypeBTK:
      return mdbmatTypeBTK;
    case mdbmatTypeConstruction:
      return mdbmatTypeConstruction;
    default:
      return mdbmatTypeSimple;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Codes

const QString& LangCodeListText() {
  return kLangCodes;
}
const QString& CountryCodeListText() {
  return kCountryCodes;
}

bool IsValidLangCode(const QString& code) {
  // Built from the list on the first call and reused afterwards. The lookup is case-sensitive, so
  // the caller has to normalise the code first.
  static const QSet<QString> codes = codeSet(kLangCodes);
  return codes.contains(code);
}

bool IsValidCountryCode(const QString& code) {
  static const QSet<QString> codes = codeSet(kCountryCodes);
  return codes.contains(code);
}

// ---------------------------------------------------------------------------------------------------------
// Signatures

void SignMaterialsText(const QString& publicKey, const QString& privateKey, const QString& exponent,
                       QString& signature, const QString& text) {
  PkeyPtr key = rsaKey(publicKey, exponent, &privateKey);
  if (!key) throw EMatDBSignatureError(kBadSigningKey);
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> md(EVP_MD_CTX_new());
  EVP_PKEY_CTX* pctx = nullptr;  // owned by md
  // Signing and verifying must encode the text the same way, since the signature covers these
  // bytes and not the QString.
  const QByteArray message = text.toUtf8();
  size_t length = 0;
  // EVP_DigestSign with a null buffer only reports the largest signature size, for example 256
  // bytes for a 2048-bit key. The PSS settings must follow the init call, which creates pctx.
  if (!md || EVP_DigestSignInit_ex(md.get(), &pctx, "SHA256", nullptr, nullptr, key.get(), nullptr) <= 0 ||
      !setPss(pctx) ||
      EVP_DigestSign(md.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(message.constData()),
                     size_t(message.size())) <= 0)
    throw EMatDBSignatureError(kBadSigningKey);
  QByteArray sig(qsizetype(length), '\0');
  if (EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(sig.data()), &length,
                     reinterpret_cast<const unsigned char*>(message.constData()),
                     size_t(message.size())) <= 0)
    throw EMatDBSignatureError(kBadSigningKey);
  // The second call sets length to the bytes actually written, which may be fewer than the size
  // first reported.
  sig.truncate(qsizetype(length));
  const QString result = QString::fromLatin1(Base64Encode(sig));
  // A private exponent that does not belong to the modulus gives a signature nobody can verify.
  if (!VerifyMaterialsSignature(publicKey, exponent, result, text))
    throw EMatDBSignatureError(kBadSigningKey);
  // Assigned last, so every throw above leaves the caller's signature as it was.
  signature = result;
}

bool VerifyMaterialsSignature(const QString& publicKey, const QString& exponent, const QString& signature,
                              const QString& text) {
  // Passing no private exponent makes a public-only key. Failures in this function are reported as
  // false, not thrown.
  PkeyPtr key = rsaKey(publicKey, exponent, nullptr);
  if (!key) return false;
  bool ok = false;
  const QByteArray sig = Base64Decode(signature.toLatin1(), &ok);
  if (!ok || sig.isEmpty()) return false;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> md(EVP_MD_CTX_new());
  EVP_PKEY_CTX* pctx = nullptr;
  const QByteArray message = text.toUtf8();
  if (!md || EVP_DigestVerifyInit_ex(md.get(), &pctx, "SHA256", nullptr, nullptr, key.get(), nullptr) <= 0 ||
      !setPss(pctx))
    return false;
  // Compared with 1 exactly: OpenSSL returns 0 for a mismatch and may return a negative value for
  // other errors, which a plain truth test would accept.
  return EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char*>(sig.constData()),
                          size_t(sig.size()), reinterpret_cast<const unsigned char*>(message.constData()),
                          size_t(message.size())) == 1;
}

void MakeMaterialsKeyPair(int bits, QString& publicKey, QString& privateKey, QString& exponent) {
  constexpr int kMinBits = 2048;
  // Smaller requests, including negative ones, are raised without an error: 1024 gives a 2048-bit
  // key. This comes before the cast to size_t, where a negative number would turn huge.
  if (bits < kMinBits) bits = kMinBits;
  // The cast is required: the size is a variadic argument that OpenSSL reads as size_t for RSA.
  PkeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(bits)));
  if (!key) throw EMatDBSignatureError("The key pair could not be made");
  BIGNUM* n = nullptr;
  BIGNUM* e = nullptr;
  BIGNUM* d = nullptr;
  // Given a null pointer, each call allocates a new BIGNUM that belongs to this function. A failed
  // call is noticed by the null check below.
  EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_N, &n);
  EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_E, &e);
  EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_D, &d);
  // Ownership is taken before the check, so the numbers that did arrive are freed when the throw
  // happens.
  BnPtr nn(n), ee(e), dd(d);
  if (!n || !e || !d) throw EMatDBSignatureError("The key pair could not be made");
  // The output texts are written only once all three numbers are present, so a failed generation
  // leaves the caller's strings alone.
  publicKey = textOfNumber(n);
  exponent = textOfNumber(e);
  privateKey = textOfNumber(d);
}
