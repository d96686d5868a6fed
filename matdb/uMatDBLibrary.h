#pragma once

// A company library (TMaterialsDB): the materials of one producer with the producer's name and identifier,
// the library's creation date and version, and the elements that sign it. On disk a library is a file
// "*.cel": XML with the root "materials", one "material" element per material and, when signed, "sig" and
// "publickey".
//
// Every file operation answers a result code and leaves a readable text in LastError():
//
//   0  success (LastError empty)
//   10 SaveToFile without a name; LoadFromFile of a missing file ("File "<name>" not found")
//   11 the XML could not be read ("Error while loading stream "<name>": …"); a CSV import failed
//   12 the XML is no library ("Error while parsing stream "<name>": …")
//   20 saving to a file failed (backups, folder, temporary file, final move); a CSV export failed
//   21 writing the XML failed ("Error while saving stream "<name>": …")
//   22 composing the XML failed ("Error while compsing xml "<name>": …")
//
// A load that does not answer 0 leaves the materials read so far in the list; callers discard such a
// library. Saving goes through a temporary file and keeps ten backups ("<file>.old" the newest, then
// "<file>.2.old" … "<file>.10.old"); when any step fails, the previous file and every backup are as they
// were before the save.
//
// A record held for one open project only (TBasicMaterialDB::IsProjectOnly) is listed like any other, but
// neither the file, nor the cache form, nor the signed text holds it, and adding or removing it leaves the
// library unmodified.
//
// Signatures: a library holding a key pair (set by the producer's tools through SetKeyPair) is saved with
// its signature. The private key lives only in memory: no file, stream or cache ever holds it, so a
// library read back from anywhere has none and is saved unsigned. verify() checks a loaded signature;
// loading does not check it.

#include <QString>

#include <concepts>
#include <memory>
#include <vector>

#include "uMatDBMaterials.h"

class QIODevice;

// Where a library comes from.
enum TMaterialsOrigin : std::uint8_t {
  matorgApplication,  // shipped with the program
  matorgProductor,    // a producer's library
  matorgORMASaved,    // saved by this program
  matorgUser,         // the user's custom library
  matorgProjects,     // materials taken from project files
  matorgOther,
  matorgGbXml,  // materials of building-model imports
};

enum TMDBClearStage : std::uint8_t { MSDbCSInit, MSDbCSClear, MSDbCSClearButDoNotFree, MSDbCSFree };

// Result codes of the file operations.
enum TMaterialsDBResult : int {
  mdbOk = 0,
  mdbNoFile = 10,
  mdbLoadFailed = 11,
  mdbParseFailed = 12,
  mdbSaveFailed = 20,
  mdbWriteFailed = 21,
  mdbComposeFailed = 22,
};

// The company identifier of the program's own libraries, and of libraries saved by the program.
inline constexpr char kApplicationCompanyId[] = "00000000-0000-0000-0000-000000000000";
inline constexpr char kSavedCompanyId[] = "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF";
// Libraries of this producer written before company identifiers existed (no "companyid", "crd" and "ver"
// 0) get this identifier when loaded.
inline constexpr char kLegacyProducerName[] = "Vitrel materials";
inline constexpr char kLegacyProducerId[] = "6A1F0C52-3D4B-4E8A-9C7D-2B5E8F0A1D34";
// The number of backups a saved library keeps.
inline constexpr int kLibraryBackupCount = 10;

class TMaterialsDB {
 public:
  TMaterialsDB(void* aOwner, TMaterialsOrigin anOrigin, bool aCanModify);
  ~TMaterialsDB();
  TMaterialsDB(const TMaterialsDB&) = delete;
  TMaterialsDB& operator=(const TMaterialsDB&) = delete;

  void clear(TMDBClearStage stage);

  int Count() const { return int(FMatList.size()); }
  // The material at an index; raises std::out_of_range outside the list.
  TBasicMaterialDB* GetMaterials(int idx) const;

  // Lists the material (owned from now on) for the company (the library's when empty); answers its index.
  // The same object again answers its index; another material with the same identifier (ignoring case)
  // raises EMatDBLoadError "Material <id> already exists" and the library takes nothing (the caller keeps
  // the material). -1 for null.
  // The library takes mat only on success; after a raise the caller still holds it.
  int add(std::unique_ptr<TBasicMaterialDB>&& mat, const QString& aCompany);
  template <class T>
  requires(std::derived_from<T, TBasicMaterialDB> &&
           !std::same_as<T, TBasicMaterialDB>) int add(std::unique_ptr<T>&& mat, const QString& aCompany) {
    if (!mat) return -1;
    checkNewMaterial(*mat);  // before the pointer is converted, so that a raise leaves it with the caller
    return add(std::unique_ptr<TBasicMaterialDB>(std::move(mat)), aCompany);
  }
  // Raises EMatDBLoadError "Material <id> already exists" when another listed material has its identifier.
  void checkNewMaterial(const TBasicMaterialDB& mat) const;
  // A material already listed: its company is set and its index answered; -1 when it is not listed.
  int add(TBasicMaterialDB* mat, const QString& aCompany);
  // Takes the material out of the list; frees it when FreeMat, else hands it back to the caller.
  std::unique_ptr<TBasicMaterialDB> remove(TBasicMaterialDB* mat, bool FreeMat);

  int IndexOfMaterialId(const QString& anId) const;
  int IndexOfMaterialGbId(const QString& aGbId) const;
  int IndexOfMaterialCompanyRef(const QString& aCompanyRef, const QString& aName) const;
  // Deep copies of src's materials; a material whose identifier is here already replaces it when
  // overideDuplicateMaterial, else is skipped.
  void importMaterials(const TMaterialsDB& src, bool overideDuplicateMaterial);
  // A deep copy of the library for owner: its materials in the same order (each of the same company,
  // read-only mark and references), its company, version, date and marks; not its signing keys.
  std::unique_ptr<TMaterialsDB> Copy(void* owner) const;
  // The company of the library and of every material, and the reference of every stored construction.
  void UpdateCompanyAndConsRef(const QString& aCompany);
  bool CheckAndUpdateMaterialsValidity();
  bool SimplifyAllMaterials();

  int LoadFromFile(const QString& aFilename);
  int LoadFromString(const QString& src, const QString& StreamName);
  int LoadFromBytes(const QByteArray& data, const QString& displayStreamName);
  int SaveToFile(const QString& aFilename);
  // The file's bytes; codes 21 or 22 on failure.
  int SaveToBytes(QByteArray& data, const QString& displayStreamName);

  // The cache form (value stream). The private key is never part of it; reading raises EMatDBReadError
  // for a damaged stream.
  void BinaryWrite(TMatDBWriter& writer) const;
  void BinaryRead(TMatDBReader& reader);

  // The upper-cased text the signature covers.
  QString GetNormalizedText() const;
  // True when the loaded signature is a signature of the current normalised text under the public key.
  bool verify(const QString& aPublicKey) const;
  // The signing key pair (in memory only). With both set, saving writes "sig" and "publickey".
  void SetKeyPair(const QString& aPublicKey, const QString& aPrivateKey);
  const QString& PublicKey() const { return FPublicKey; }
  const QString& LoadedSig() const { return FLoadedSig; }
  int LoadedSigVer() const { return FLoadedSigVer; }

  TMaterialsOrigin Origin() const { return FOrigin; }
  void* Owner() const { return FOwner; }
  const QString& Company() const { return FCompany; }
  void SetCompany(const QString& c) { FCompany = c; }
  const QString& CompanyId() const { return FCompanyId; }
  void SetCompanyId(const QString& c) { FCompanyId = c; }
  TDateTime CreationDate() const { return FCreationDate; }
  void SetCreationDate(TDateTime d) { FCreationDate = d; }
  int Version() const { return FVersion; }
  void SetVersion(int v) { FVersion = v; }
  const QString& LastError() const { return FLastError; }
  void SetLastError(const QString& text) { FLastError = text; }
  bool CanModify() const { return FCanModify; }
  void SetCanModify(bool b) { FCanModify = b; }
  bool Modified() const { return FModified; }
  // Marking the library modified counts as an edit of its records (a name, a layer, a value changed in
  // place): whoever keeps what it read of the records reads them again when the count differs.
  void SetModified(bool b) {
    FModified = b;
    if (b) ++FEdits;
  }
  quint64 Edits() const { return FEdits; }

 private:
  // Builds the document; raises on failure.
  void composeDocument(pugi::xml_document& doc) const;
  QString signatureText() const;

  void* FOwner;
  TMaterialsOrigin FOrigin;
  QString FLastError;
  QString FCompany;
  QString FCompanyId;
  TDateTime FCreationDate = 0;
  int FVersion = 0;
  bool FCanModify;
  bool FModified = false;
  quint64 FEdits = 0;
  QString FPrivateKey, FPublicKey;
  std::vector<std::unique_ptr<TBasicMaterialDB>> FMatList;
  QString FLoadedSig;
  int FLoadedSigVer = 0;
};

// The hexadecimal line form of a text: CR LF, then two upper-case hexadecimal digits per character code
// with CR LF after every 40 characters, then a final CR LF.
QString HexLineForm(const QString& text);
