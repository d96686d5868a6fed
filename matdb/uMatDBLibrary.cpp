/*
 * Holds a library of materials in memory and moves it between three forms: an XML document, a
 * compact binary cache and a normalised text that is signed. The library owns its materials, and
 * the loading and saving calls answer a result code and leave the message in FLastError. Loading
 * from a file or a string ends in LoadFromBytes; saving composes the document, turns it into bytes
 * and then writes the file. Materials that are project-only stay in the list but are left out of
 * all three forms. The key pair has to be set before saving for a signature to be added.
 */
#include "uMatDBLibrary.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sstream>

#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uHelpersXml.h"
#include "uWriteFailure.h"

namespace {

// Also part of the normalised text, so another value here would make signatures of existing
// libraries fail.
const QString kRootTag = QStringLiteral("materials");
const QString kLibraryMaterialTag = QStringLiteral("material");
const QString kSigTag = QStringLiteral("sig");
const QString kPublicKeyTag = QStringLiteral("publickey");
const QString kBackupExt = QStringLiteral(".old");
const QString kNamespace = QStringLiteral("urn:vitrel:materialsdb");
const QString kSchemaInstance = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kSchemaFile = QStringLiteral("/schemas/materialsdb103.xsd");
// Saving writes this number whatever verXML was loaded, so a library read from an older file goes
// out in the current form.
constexpr int kWrittenXMLVersion = 4;
constexpr int kSignatureElementVersion = 1;
// Counted in characters of the source text, not in hex digits: a full line shows 80 digits.
constexpr int kHexLineChars = 40;
const QString kLibraryLineEnd = QStringLiteral("\r\n");

QString quoted(const QString& name) {
  return u'"' + name + u'"';
}

}  // namespace

// Writes the low byte of each character as two upper-case hex digits, with a line break before,
// after every 40 characters and at the end. A line feed character becomes "0A"; a text of 45
// characters gives one line of 80 digits and one of 10. verify undoes this form by dropping the
// white space and reading the digits in pairs.
QString HexLineForm(const QString& text) {
  QString out = kLibraryLineEnd;
  for (qsizetype i = 0; i < text.size(); ++i) {
    out += QStringLiteral("%1").arg(text.at(i).unicode() & 0xFF, 2, 16, QChar(u'0')).toUpper();
    if ((i + 1) % kHexLineChars == 0) out += kLibraryLineEnd;
  }
  return out + kLibraryLineEnd;
}

TMaterialsDB::TMaterialsDB(void* aOwner, TMaterialsOrigin anOrigin, bool aCanModify)
    : FOwner(aOwner), FOrigin(anOrigin), FCanModify(aCanModify) {
  clear(MSDbCSInit);
}

TMaterialsDB::~TMaterialsDB() {
  clear(MSDbCSFree);
}

// Resets what a load fills in. Owner, origin, the modification right and the key pair stay, so a
// library can be loaded again and saved with the same keys.
void TMaterialsDB::clear(TMDBClearStage stage) {
  FLastError.clear();
  FCompany.clear();
  FCompanyId.clear();
  FCreationDate = 0;
  FVersion = 0;
  FLoadedSigVer = 0;
  FLoadedSig.clear();
  FModified = false;
  // Releasing first leaves only empty holders for the clear below, which would otherwise delete
  // the materials. The caller must already have its own pointers to them.
  if (stage == MSDbCSClearButDoNotFree) {
    // The materials belong to someone else now.
    for (auto& m : FMatList) (void)m.release();
  }
  FMatList.clear();
}

// An index outside the list, negative ones included, raises std::out_of_range.
TBasicMaterialDB* TMaterialsDB::GetMaterials(int idx) const {
  return FMatList.at(std::size_t(idx)).get();
}

// Takes over a new material and answers its index, or -1 for null. The duplicate check comes
// before any change and the pointer is moved only at the end, so after an exception the list is as
// before and the caller still owns the material.
int TMaterialsDB::add(std::unique_ptr<TBasicMaterialDB>&& mat, const QString& aCompany) {
  if (!mat) return -1;
  checkNewMaterial(*mat);
  mat->FCompany = aCompany.isEmpty() ? FCompany : aCompany;
  // Project-only materials are not saved, so adding one gives no reason to save the library.
  if (!mat->IsProjectOnly()) FModified = true;
  FMatList.push_back(std::move(mat));
  return Count() - 1;
}

// Raises EMatDBLoadError when another object in the list has this identifier; finding the very
// same object is accepted.
void TMaterialsDB::checkNewMaterial(const TBasicMaterialDB& mat) const {
  const int existing = IndexOfMaterialId(mat.id);
  if (existing >= 0 && FMatList[std::size_t(existing)].get() != &mat)
    throw EMatDBLoadError("Material " + mat.id + " already exists");
}

// Adds nothing: it looks for a material already in the list by its address, updates its company
// and answers its index, or -1 when the library does not hold it.
int TMaterialsDB::add(TBasicMaterialDB* mat, const QString& aCompany) {
  for (std::size_t i = 0; i < FMatList.size(); ++i) {
    if (FMatList[i].get() != mat) continue;
    mat->FCompany = aCompany.isEmpty() ? FCompany : aCompany;
    FModified = true;
    return int(i);
  }
  return -1;
}

// Hands the material back to the caller, or deletes it and answers null when FreeMat is set; the
// pointer passed in must not be used after that.
std::unique_ptr<TBasicMaterialDB> TMaterialsDB::remove(TBasicMaterialDB* mat, bool FreeMat) {
  if (!mat) return nullptr;
  std::unique_ptr<TBasicMaterialDB> taken;
  for (auto it = FMatList.begin(); it != FMatList.end(); ++it) {
    if (it->get() == mat) {
      taken = std::move(*it);
      FMatList.erase(it);
      // The erase invalidates the iterator, so the loop has to end here.
      break;
    }
  }
  if (!taken || !taken->IsProjectOnly()) FModified = true;
  if (FreeMat) taken.reset();
  return taken;
}

int TMaterialsDB::IndexOfMaterialId(const QString& anId) const {
  for (std::size_t i = 0; i < FMatList.size(); ++i)
    if (SameText(FMatList[i]->id, anId)) return int(i);
  return -1;
}

int TMaterialsDB::IndexOfMaterialGbId(const QString& aGbId) const {
  for (std::size_t i = 0; i < FMatList.size(); ++i)
    if (SameText(FMatList[i]->gbId, aGbId)) return int(i);
  return -1;
}

int TMaterialsDB::IndexOfMaterialCompanyRef(const QString& aCompanyRef, const QString& aName) const {
  for (std::size_t i = 0; i < FMatList.size(); ++i)
    if (FMatList[i]->information()->IndexOfCompanyRef(aCompanyRef, aName) >= 0) return int(i);
  return -1;
}

// Adds duplicates of the materials of src, which take this library's company because add gets an
// empty one. With overriding on, src must be another library, since the loop would otherwise erase
// from the list it walks through.
void TMaterialsDB::importMaterials(const TMaterialsDB& src, bool overideDuplicateMaterial) {
  for (const auto& m : src.FMatList) {
    const int here = IndexOfMaterialId(m->id);
    if (here >= 0) {
      if (!overideDuplicateMaterial) continue;
      // The old entry has to go first, or add would refuse the identifier. The replacement goes to
      // the end: with A, B, C here, importing B gives A, C, B, so indexes kept from before no
      // longer hold.
      FMatList.erase(FMatList.begin() + here);
    }
    std::unique_ptr<TOMatDBBase> copy = m->duplicate();
    add(std::unique_ptr<TBasicMaterialDB>(static_cast<TBasicMaterialDB*>(copy.release())), QString());
  }
}

// Makes an independent library with its own duplicates of the materials. The key pair is not
// copied, so the copy needs SetKeyPair before it can be saved with a signature.
std::unique_ptr<TMaterialsDB> TMaterialsDB::Copy(void* owner) const {
  auto copy = std::make_unique<TMaterialsDB>(owner, FOrigin, FCanModify);
  copy->FLastError = FLastError;
  copy->FCompany = FCompany;
  copy->FCompanyId = FCompanyId;
  copy->FCreationDate = FCreationDate;
  copy->FVersion = FVersion;
  copy->FModified = FModified;
  copy->FLoadedSig = FLoadedSig;
  copy->FLoadedSigVer = FLoadedSigVer;
  // The identifiers are those of this library, each once: the copies go in without a look for duplicates.
  copy->FMatList.reserve(FMatList.size());
  for (const auto& m : FMatList) {
    std::unique_ptr<TBasicMaterialDB> material(static_cast<TBasicMaterialDB*>(m->duplicate().release()));
    material->FCompany = m->FCompany;
    material->readonly = m->readonly;
    // Going past add also keeps the FModified value copied above, which add could set.
    copy->FMatList.push_back(std::move(material));
  }
  return copy;
}

void TMaterialsDB::UpdateCompanyAndConsRef(const QString& aCompany) {
  FCompany = aCompany;
  for (auto& m : FMatList) {
    m->FCompany = aCompany;
    if (auto* c = dynamic_cast<TConstructionMaterialDB*>(m.get())) c->construction()->consref = aCompany;
  }
}

bool TMaterialsDB::CheckAndUpdateMaterialsValidity() {
  bool any = false;
  // The call stands left of the "or" so that it runs for every material; the other way round, the
  // first true would skip the rest.
  for (auto& m : FMatList) any = m->CheckAndUpdateValidity() || any;
  return any;
}

bool TMaterialsDB::SimplifyAllMaterials() {
  bool any = false;
  // Same order as in the validity check: each material is simplified even when an earlier one has
  // already changed.
  for (auto& m : FMatList) any = m->SimplifyPropertiesArray() || any;
  return any;
}

// ---------------------------------------------------------------------------------------------------------
// Loading

int TMaterialsDB::LoadFromFile(const QString& aFilename) {
  // A folder of that name counts as not found too. In both failing cases here the library is
  // emptied, so earlier content never passes for the file's.
  if (!QFileInfo(aFilename).isFile()) {
    clear(MSDbCSClear);
    FLastError = "File " + quoted(aFilename) + " not found";
    return mdbNoFile;
  }
  FLastError.clear();
  QFile f(aFilename);
  if (!f.open(QIODevice::ReadOnly)) {
    clear(MSDbCSClear);
    FLastError = "Error while loading stream " + quoted(aFilename) + ": " + f.errorString();
    return mdbLoadFailed;
  }
  return LoadFromBytes(f.readAll(), aFilename);
}

int TMaterialsDB::LoadFromString(const QString& src, const QString& StreamName) {
  return LoadFromBytes(src.toUtf8(), StreamName);
}

// Replaces the whole content. Bytes that are no XML give mdbLoadFailed and an empty library; a
// wrong tag, attribute or material gives mdbParseFailed and leaves what was read up to that point,
// so callers must go by the code and not by the count.
int TMaterialsDB::LoadFromBytes(const QByteArray& data, const QString& displayStreamName) {
  clear(MSDbCSClear);
  QString prefix = "Error while loading stream " + quoted(displayStreamName) + ": ";
  pugi::xml_document doc;
  QString error;
  if (!XMLLoadDocument(doc, data, &error)) {
    FLastError = prefix + error;
    return mdbLoadFailed;
  }
  prefix = "Error while parsing stream " + quoted(displayStreamName) + ": ";
  try {
    pugi::xml_node root = doc.document_element();
    XMLCheckTag(root, kRootTag);
    const int verXML = XMLRequireAttrInt(root, "verXML");
    FCompany = XMLRequireAttrString(root, "company");
    FCreationDate = XMLRequireAttrFloat(root, "crd");
    FVersion = XMLRequireAttrInt(root, "ver");
    FCompanyId = XMLReadAttrString(root, "companyid", QString());
    // Files without a company identifier get the legacy one only when name, creation date 0 and
    // version 0 all match; others keep it empty.
    if (FCompanyId.isEmpty() && FCompany == QLatin1String(kLegacyProducerName) && FCreationDate == 0 &&
        FVersion == 0)
      FCompanyId = QString::fromLatin1(kLegacyProducerId);
    // The position in this list is cast to TMDBMaterialType below, so the order must follow the
    // values of that enumeration.
    const QStringList types = {MaterialTypeName(mdbmatTypeSimple), MaterialTypeName(mdbmatTypeBTK),
                               MaterialTypeName(mdbmatTypeConstruction)};
    std::vector<pugi::xml_node> children;
    CollectChildElements(root, kLibraryMaterialTag, children, QString());
    for (pugi::xml_node child : children) {
      const int type = XMLRequireAttrEnum(child, "type", types);
      auto mat = TBasicMaterialDB::CreateOfType(TMDBMaterialType(type));
      mat->LoadFromXML(child, verXML);
      mat->FCompany = FCompany;
      // Only whole materials join the list.
      FMatList.push_back(std::move(mat));
    }
    pugi::xml_node sig = XMLGetChild(root, kSigTag, false, false);
    if (sig) {
      FLoadedSig = XMLText(sig);
      // This is the version of the library the signature came with, not the "ver" attribute of the
      // signature element.
      FLoadedSigVer = FVersion;
    }
  } catch (const std::exception& e) {
    FLastError = prefix + QString::fromUtf8(e.what());
    FModified = false;
    return mdbParseFailed;
  }
  FLastError.clear();
  FModified = false;
  return mdbOk;
}

// ---------------------------------------------------------------------------------------------------------
// Saving

QString TMaterialsDB::signatureText() const {
  // An empty answer tells composeDocument to leave out both the signature and the public key.
  if (FPrivateKey.isEmpty() || FPublicKey.isEmpty()) return QString();
  QString sig;
  // The normalised text is signed and not the XML, so indentation or attribute order in the file
  // has no influence on the signature.
  SignMaterialsText(FPublicKey, FPrivateKey, QString::fromLatin1(kMaterialsSignatureExponent), sig,
                    GetNormalizedText());
  return HexLineForm(sig);
}

// The materials written are chosen by the same test as in GetNormalizedText; if the two differed,
// the signature would not fit the saved file.
void TMaterialsDB::composeDocument(pugi::xml_document& doc) const {
  pugi::xml_node root = doc.append_child(kRootTag.toUtf8().constData());
  XMLSetAttr(root, "company", FCompany);
  XMLSetAttr(root, "companyid", FCompanyId);
  XMLSetAttr(root, "ver", QString::number(FVersion));
  XMLSetAttrFloat(root, "crd", FCreationDate);
  XMLSetAttr(root, "verXML", QString::number(kWrittenXMLVersion));
  XMLSetAttr(root, "xmlns", kNamespace);
  XMLSetAttr(root, "xmlns:xsi", kSchemaInstance);
  XMLSetAttr(root, "xmlns:SchemaLocation", kNamespace + kSchemaFile);
  for (const auto& m : FMatList)
    if (!m->IsProjectOnly()) m->SaveToXML(root);
  const QString sig = signatureText();
  if (sig.isEmpty()) return;
  pugi::xml_node s = root.append_child(kSigTag.toUtf8().constData());
  XMLSetText(s, sig);
  XMLSetAttr(s, "ver", QString::number(kSignatureElementVersion));
  pugi::xml_node k = root.append_child(kPublicKeyTag.toUtf8().constData());
  XMLSetText(k, HexLineForm(FPublicKey));
  XMLSetAttr(k, "ver", QString::number(kSignatureElementVersion));
}

// The code tells a failure while building the document from one while turning it into bytes.
// FModified stays as it is, because bytes in memory do not yet mean a saved library.
int TMaterialsDB::SaveToBytes(QByteArray& data, const QString& displayStreamName) {
  pugi::xml_document doc;
  try {
    composeDocument(doc);
  } catch (const std::exception& e) {
    FLastError = "Error while compsing xml " + quoted(displayStreamName) + ": " + QString::fromUtf8(e.what());
    return mdbComposeFailed;
  }
  try {
    data = XMLDocumentToBytes(doc);
  } catch (const std::exception& e) {
    FLastError =
        "Error while saving stream " + quoted(displayStreamName) + ": " + QString::fromUtf8(e.what());
    return mdbWriteFailed;
  }
  FLastError.clear();
  return mdbOk;
}

int TMaterialsDB::SaveToFile(const QString& aFilename) {
  FLastError.clear();
  // A blank name gives mdbNoFile without a message.
  if (aFilename.trimmed().isEmpty()) return mdbNoFile;
  QByteArray data;
  // The document is made in memory first: a failure here leaves the file and its backups untouched.
  const int code = SaveToBytes(data, aFilename);
  if (code != mdbOk) return code;
  const QString folder = QFileInfo(aFilename).absolutePath();
  if (!QDir().mkpath(folder)) {
    FLastError = FileNotWrittenText(aFilename, FolderCannotBeMadeText(folder));
    return mdbSaveFailed;
  }
  const QString error = SaveFileWithBackups(aFilename, kBackupExt, 0, kLibraryBackupCount,
                                            [&data](QIODevice& out, QString& err) {
                                              // A short write counts as a failure; the device's
                                              // message then becomes the text that SaveToFile
                                              // reports.
                                              if (out.write(data) == data.size()) return true;
                                              err = out.errorString();
                                              return false;
                                            });
  if (!error.isEmpty()) {
    FLastError = error;
    return mdbSaveFailed;
  }
  // Reached only once the file is written, so after a failed save the library still counts as
  // modified.
  FModified = false;
  return mdbOk;
}

// ---------------------------------------------------------------------------------------------------------
// Cache form

void TMaterialsDB::BinaryWrite(TMatDBWriter& writer) const {
  writer.WriteString(FCompany);
  writer.WriteString(FCompanyId);
  writer.WriteDate(FCreationDate);
  writer.WriteInteger(FVersion);
  writer.WriteString(QString());  // the private key's place: never written
  writer.WriteString(FPublicKey);
  writer.WriteString(FLoadedSig);
  writer.WriteInteger(FLoadedSigVer);
  // Must count by the same test as the loop below, as the reader expects exactly this many
  // materials.
  writer.WriteInteger(int(
      std::count_if(FMatList.begin(), FMatList.end(), [](const auto& m) { return !m->IsProjectOnly(); })));
  for (const auto& m : FMatList) {
    if (m->IsProjectOnly()) continue;
    // The type goes ahead of the material because the reader must create the right class before it
    // can read the content.
    writer.WriteInteger(int(m->getMaterialType()));
    m->BinaryWrite(writer);
  }
}

// Read errors leave as exceptions, unlike in the XML loading, and the library may then be partly
// filled.
void TMaterialsDB::BinaryRead(TMatDBReader& reader) {
  FLastError.clear();
  FMatList.clear();
  FCompany = reader.ReadString();
  FCompanyId = reader.ReadString();
  FCreationDate = reader.ReadDate();
  FVersion = reader.ReadInteger();
  (void)reader.ReadString();  // a private key of an older cache is dropped unread
  // The public key is replaced next, so a private key set earlier would no longer belong to it.
  // Saving with a signature needs SetKeyPair again.
  FPrivateKey.clear();
  FPublicKey = reader.ReadString();
  FLoadedSig = reader.ReadString();
  FLoadedSigVer = reader.ReadInteger();
  const qint32 count = reader.ReadInteger();
  // A material takes at least one byte, so a count of 500 with 10 bytes left can only come from
  // damaged data and is refused before the loop.
  if (count < 0 || count > reader.BytesLeft()) throw EMatDBReadError("invalid material count");
  for (qint32 i = 0; i < count; ++i) {
    auto mat = TBasicMaterialDB::CreateOfType(MaterialTypeOfNumber(reader.ReadInteger()));
    mat->BinaryRead(reader);
    // Each material gets the library's company, even if add had given it another one before the
    // cache was written.
    mat->FCompany = FCompany;
    FMatList.push_back(std::move(mat));
  }
}

// ---------------------------------------------------------------------------------------------------------
// Signature

QString TMaterialsDB::GetNormalizedText() const {
  QString text = u'<' + kRootTag + kMatDBNul + "+company=" + FCompany + kMatDBNul +
                 "+companyid=" + FCompanyId + kMatDBNul + "+crd=" + FloatToStrDot(FCreationDate) + kMatDBNul +
                 "+ver=" + QString::number(FVersion) + kMatDBNul;
  for (const auto& m : FMatList)
    if (!m->IsProjectOnly()) text += m->GetElementText();
  text += u'>' + kRootTag + kMatDBNul;
  return text.toUpper();
}

// Checks the loaded signature against the library as it is now, so a change to the signed content
// after loading makes it fail. The key is the caller's; one stored in the file is not read.
bool TMaterialsDB::verify(const QString& aPublicKey) const {
  QString hex;
  for (QChar c : FLoadedSig)
    if (c != u'\r' && c != u'\n' && c != u' ' && c != u'\t') hex += c;
  // Without a signature, or with half a byte left over, there is nothing to check.
  if (hex.isEmpty() || hex.size() % 2 != 0) return false;
  QString sig;
  for (qsizetype i = 0; i < hex.size(); i += 2) {
    bool ok = false;
    const int code = hex.mid(i, 2).toInt(&ok, 16);
    if (!ok) return false;
    // Each pair becomes one character with that code, "41" giving "A", which is the form the
    // signing produced before HexLineForm.
    sig += QChar(code);
  }
  return VerifyMaterialsSignature(aPublicKey, QString::fromLatin1(kMaterialsSignatureExponent), sig,
                                  GetNormalizedText());
}

// Both keys must be filled for a save to sign; with either one empty the document is written
// without a signature.
void TMaterialsDB::SetKeyPair(const QString& aPublicKey, const QString& aPrivateKey) {
  FPublicKey = aPublicKey;
  FPrivateKey = aPrivateKey;
}
