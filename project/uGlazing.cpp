/*
 * Reads glazing catalogue files into a list of owned entries, finds entries by key or display
 * name, saves single entries to the user's file and copies the list into a table for display.
 * Loading goes from CSV file to memory table, then row by row through TGlazing::ReadFromDataset
 * into TGlazingList. Saving runs the other way but works on the file's own rows, so it neither
 * reads nor changes the list in memory. Keys are held in braces in memory and without braces in
 * files. Norm texts are shared by the whole list as "id=text" lines, and entries carry just the
 * id.
 */
#include "uGlazing.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <array>

#include "uHelpers.h"
#include "uHelpersFiles.h"
#include "uHelpersGuid.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uProjectServices.h"
#include "uTranslater.h"
#include "uWriteFailure.h"

namespace {

// The position in this table is the enum value of TWinFrameType, so the order must match the enum.
// A table with too few entries would still compile and end in null pointers; one with too many
// would not.
constexpr std::array<const char*, kWinFrameTypeCount> kFrameTypeIds = {
    "F557C1F9-C009-4531-A4B9-73665D8EFBD0", "40E93A4E-E526-4F6F-871F-2424149DF759",
    "9F6858EE-648D-43AA-A72E-46D8A0B25E11", "FCE16218-AB11-4DCE-8565-DBA822F79391",
    "CF4DD0B7-A7CF-457F-AC33-957C52E191D7", "B14CBAA5-9D2A-4596-9ACA-D481281DB99B",
    "DD907760-5B2C-442F-ACD4-454E027DE6AB", "9768DDCA-516C-440B-A692-DFB7A7622A9C",
    "E254A9D4-948D-4A96-854A-CE0E69E1D2A0", "4FEE22EB-194B-4872-B1B8-2FC589B3463D",
    "215E580E-5A9D-413F-9612-36F8EAA03DCF", "394411F4-191B-4ED2-9181-B177437E1749",
    "12B8B71A-0B9A-4523-9882-C69DD1910562", "97672542-01F5-49A3-83F3-9316F468894E",
    "3F74B7C0-B42A-49D2-A091-49BA664E558A", "EDB321FE-E01A-4741-AC5F-77D28B90CE35",
    "A4935C3D-147F-4E2C-8920-C948063F27A7", "99E0223D-C756-41F4-8DD4-35BFDB6F60B3",
    "2A2B8D7F-EAD5-4F97-B4E5-1DD352EBF6E0", "EA4F6378-94EB-49A1-86BD-3F02776BE8CD",
    "DD7C1EFB-16D5-4B0D-8783-96AF8A70B9B7", "6EEA66FB-DD8D-4981-BD29-6886D95082BE",
    "9E755FA1-9F8D-4BAC-8E81-0580B5471963", "EABDD4DF-F9CF-427B-8EEE-9FDC6F2FA400"};

// The position is the language id: 0 is fr, 1 is de, 2 is en, 3 is it. The codes also form the
// "display-" column names of a newly defined catalogue file.
const QStringList kDefaultLangCodes = {QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("en"),
                                       QStringLiteral("it")};
const QString kCustomFileName = QStringLiteral("customs.GL4");
const QString kMainFileName = QStringLiteral("glazings.GL4");
const QString kBackupExt = QStringLiteral(".bak");
constexpr int kTextSize = 255;

// Blanks and tabs only, as the key column is trimmed.
QString trimKey(const QString& text) {
  // b and e enclose the kept part, e excluded. For a tab, a blank, "AB-1" and a blank, b stops at
  // 2 and e at 6, so 4 characters are taken. Text made up of blanks ends with b equal to e and
  // gives an empty result.
  qsizetype b = 0, e = text.size();
  while (b < e && (text[b] == u' ' || text[b] == u'\t')) ++b;
  while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t')) --e;
  return text.mid(b, e - b);
}

// Cell readers: a missing column or a value that does not convert reads as empty, 0 or false.
QString textOf(TMemTable& t, const QString& name) {
  const TMemField f = t.findField(name);
  return f.isValid() ? f.asString() : QString();
}

long double realOf(TMemTable& t, const QString& name) {
  const TMemField f = t.findField(name);
  if (!f.isValid()) return 0;
  // Only EMemTableError is turned into 0; any other exception passes to the caller. The result
  // does not tell an unreadable cell from a stored 0.
  try {
    return f.asFloat();
  } catch (const EMemTableError&) {
    return 0;
  }
}

int intOf(TMemTable& t, const QString& name) {
  const TMemField f = t.findField(name);
  if (!f.isValid()) return 0;
  try {
    return f.asInteger();
  } catch (const EMemTableError&) {
    return 0;
  }
}

void setCell(TMemTable& t, const QString& name, TFieldType type, const QVariant& value) {
  // Catalogue files may lack newer columns or those of some languages, so a missing column is
  // created before the value is set. The size matters for text columns; other types pass 0.
  if (!t.hasField(name)) AddMemTableField(t, name, type, type == TFieldType::String ? kTextSize : 0);
  t.field(name).setValue(value);
}

}  // namespace

QString WinFrameTypeId(TWinFrameType frameType) {
  const int i = int(frameType);
  // The range check comes before the table access because an enum variable can hold a cast number
  // outside the list. Such a value gives an empty text.
  return i >= 0 && i < kWinFrameTypeCount ? QString::fromLatin1(kFrameTypeIds[size_t(i)]) : QString();
}

TWinFrameType WinFrameTypeFromId(const QString& id) {
  for (int i = 0; i < kWinFrameTypeCount; ++i)
    if (id == QLatin1String(kFrameTypeIds[size_t(i)])) return TWinFrameType(i);
  // An unknown identifier cannot be told from the real one of FrmWoodMetal by the result. A caller
  // that needs to know can compare WinFrameTypeId of the result with the text it passed.
  return FrmWoodMetal;
}

TGlazing* FindCatalogGlazing(const QString& name) {
  const TGlazingList* list = ProjectServices()->GlazingList();
  // Display names are left out of the search, so a translated name finds nothing here. The list
  // keeps ownership of the returned entry.
  return list ? list->FindByName(name, false) : nullptr;
}

void DefineGlazingFileFields(TMemTable& table) {
  table.clearFieldDefs();
  table.addFieldDef(QStringLiteral("uqid"), TFieldType::String, kTextSize);
  // Only the four default languages get a column here. Columns for further dictionary languages
  // are added by setCell when a glazing is saved.
  for (const QString& code : kDefaultLangCodes)
    table.addFieldDef(QStringLiteral("display-") + code, TFieldType::String, kTextSize);
  for (const char* name : {"Gg", "Gp", "U", "TLum", "RLum"})
    table.addFieldDef(QString::fromLatin1(name), TFieldType::Float);
  for (const char* name : {"GlzType", "srcType", "idNorme"})
    table.addFieldDef(QString::fromLatin1(name), TFieldType::Integer);
  table.addFieldDef(QStringLiteral("Supplier"), TFieldType::String, kTextSize);
  table.addFieldDef(QStringLiteral("Norme"), TFieldType::String, kTextSize);
  table.addFieldDef(QStringLiteral("NbGlz"), TFieldType::Integer);
  table.addFieldDef(QStringLiteral("Gas"), TFieldType::String, kTextSize);
  table.addFieldDef(QStringLiteral("Qi"), TFieldType::Float);
  table.addFieldDef(QStringLiteral("thick"), TFieldType::Float);
}

void DefineGlazingDataSetFields(TMemTable& table) {
  table.clearFieldDefs();
  table.addFieldDef(QStringLiteral("Name"), TFieldType::String, kTextSize);
  for (const char* name : {"U", "Gg", "Gp", "TLum"})
    table.addFieldDef(QString::fromLatin1(name), TFieldType::Float);
  // The three Type_GLZ columns hold the masked bit itself (0 or 1, 0 or 2, 0 or 4), while the TGLZ
  // columns further down hold the same facts as booleans.
  for (const char* name : {"Type_GLZ1", "Type_GLZ2", "Type_GLZ4", "SrcType"})
    table.addFieldDef(QString::fromLatin1(name), TFieldType::Integer);
  table.addFieldDef(QStringLiteral("uqId"), TFieldType::String, kTextSize);
  // Holds the address of the entry as a number, hence the large integer type.
  table.addFieldDef(QStringLiteral("ObjRef"), TFieldType::LargeInt);
  table.addFieldDef(QStringLiteral("Locked"), TFieldType::Boolean);
  table.addFieldDef(QStringLiteral("idNorme"), TFieldType::Integer);
  for (const char* name : {"TGLZ1", "TGLZ2", "TGLZ4"})
    table.addFieldDef(QString::fromLatin1(name), TFieldType::Boolean);
  table.addFieldDef(QStringLiteral("Supplier"), TFieldType::String, kTextSize);
  table.addFieldDef(QStringLiteral("Norme"), TFieldType::String, kTextSize);
  table.addFieldDef(QStringLiteral("NbGlz"), TFieldType::Integer);
  table.addFieldDef(QStringLiteral("Gas"), TFieldType::String, kTextSize);
  table.addFieldDef(QStringLiteral("Qi"), TFieldType::Float);
  table.addFieldDef(QStringLiteral("thick"), TFieldType::Float);
  table.addFieldDef(QStringLiteral("ref"), TFieldType::String, kTextSize);
  table.addFieldDef(QStringLiteral("Rlum"), TFieldType::Float);
}

// ---------------------------------------------------------------------------------------------------------
// TGlazing

TGlazing::TGlazing(TGlazingList* parent) : FParent(parent) {
  // One empty name per language keeps FDisplayList as long as the language list, so a language id
  // can index it before any name is filled in.
  const int n = parent ? int(parent->LangCodes().size()) : int(kDefaultLangCodes.size());
  for (int i = 0; i < n; ++i) FDisplayList.append(QString());
}

QString TGlazing::GetNewUqName() {
  return u'{' + NewGUIDString() + u'}';
}

QString TGlazing::GetTranslatedName(int langId) const {
  return langId >= 0 && langId < FDisplayList.size() ? FDisplayList[langId] : QString();
}

void TGlazing::ReadFromDataset(TMemTable& table) {
  // Files store the key bare, so the braces are put on here to match FUqName and the search in
  // FindByName. A row without a key gets "{}".
  FUqName = u'{' + trimKey(textOf(table, QStringLiteral("uqid"))) + u'}';
  const QStringList codes = FParent ? FParent->LangCodes() : kDefaultLangCodes;
  FDisplayList.clear();
  // Names are stored in the order of the language codes, not of the file's columns. A missing
  // column still adds an empty name: without "display-de" position 1 is empty and the English name
  // stays at 2.
  for (const QString& code : codes) FDisplayList.append(textOf(table, QStringLiteral("display-") + code));
  FData.Gg = realOf(table, QStringLiteral("Gg"));
  FData.Gp = realOf(table, QStringLiteral("Gp"));
  // The column is named "U" in files and display tables, but the value lives in Kie.
  FData.Kie = realOf(table, QStringLiteral("U"));
  FData.TLum = realOf(table, QStringLiteral("TLum"));
  FData.RLum = realOf(table, QStringLiteral("RLum"));
  FData.Qi = realOf(table, QStringLiteral("Qi"));
  FData.Thick = realOf(table, QStringLiteral("thick"));
  FData.Type_GLZ = intOf(table, QStringLiteral("GlzType"));
  FsrcType = intOf(table, QStringLiteral("srcType"));
  FIdNorme = intOf(table, QStringLiteral("idNorme"));
  FNbGlz = intOf(table, QStringLiteral("NbGlz"));
  FSupplier = textOf(table, QStringLiteral("Supplier"));
  FGas = textOf(table, QStringLiteral("gas"));
}

bool TGlazing::HasDisplayName(const QString& text) const {
  const QString t = text.trimmed();
  return std::any_of(FDisplayList.begin(), FDisplayList.end(),
                     [&](const QString& n) { return n.compare(t, Qt::CaseInsensitive) == 0; });
}

// ---------------------------------------------------------------------------------------------------------
// TGlazingList

TGlazingList::TGlazingList(const QString& mainFolder, const QString& custFolder, TTranslater* dico,
                           TGlazingTranslateFunc translate, TTraceGLZProc trace)
    : FDico(dico),
      FTranslate(std::move(translate)),
      FTrace(std::move(trace)),
      FMainFolder(WithTrailingSeparator(mainFolder)),
      FCustFolder(WithTrailingSeparator(custFolder)) {
  // Ids 1 and 2 are known from the start, so a text that a file gives for them is not taken over;
  // loading adds a norm only when its id is not listed yet.
  FNormes << QStringLiteral("1=EN673/EN410") << QStringLiteral("2=EN673/DIN67507");
}

TGlazingList::~TGlazingList() = default;

TGlazing* TGlazingList::Glazing(int index) const {
  return index >= 0 && index < count() ? FItems[size_t(index)].get() : nullptr;
}

void TGlazingList::Clear() {
  // Destroys the entries, so every pointer obtained from Glazing or FindByName and every ObjRef in
  // a filled table becomes invalid. The norms learned from files stay.
  FItems.clear();
}

void TGlazingList::Delete(int index) {
  // Destroys the entry and moves the later ones down by one index. An index outside the list is
  // ignored.
  if (index >= 0 && index < count()) FItems.erase(FItems.begin() + index);
}

void TGlazingList::sort() {
  // Only the owning pointers are moved, so entries keep their addresses while their indexes
  // change. Entries with equal keys keep their relative order.
  std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
    return a->FUqName.compare(b->FUqName, Qt::CaseInsensitive) < 0;
  });
}

void TGlazingList::Add(std::unique_ptr<TGlazing> glazing) {
  // A null pointer is ignored. Unlike loading, this does not look for an existing key; with two
  // equal keys FindByName returns the one that stands first.
  if (glazing) FItems.push_back(std::move(glazing));
}

QStringList TGlazingList::LangCodes() const {
  if (!FDico || FDico->Langsdef().isEmpty()) return kDefaultLangCodes;
  QStringList codes;
  // The code is the part before the first "=", so a line "fr=Text" gives "fr". The position of the
  // line becomes the language id used for FDisplayList.
  for (const QString& line : FDico->Langsdef()) codes.append(line.section(u'=', 0, 0).trimmed());
  return codes;
}

int TGlazingList::ActiveLang() const {
  return FDico ? FDico->ActiveLang() : 0;
}

QString TGlazingList::Translate(const QString& id, const QString& defaultText) const {
  return FTranslate ? FTranslate(id, defaultText) : defaultText;
}

bool TGlazingList::loadFromGLx(const QString& fileName, QStringList* comments,
                               const TMemTableCsvFormat* format) {
  if (!format) return false;
  // A missing file counts as success because the user's catalogue need not exist yet.
  if (!QFileInfo::exists(fileName)) return true;
  TMemTable table;
  try {
    // The whole file is parsed into a local table before any entry is added, so a parse error
    // leaves the list unchanged.
    TMemTableCsv::loadFromFile(table, fileName, *format);
  } catch (const EMemTableError& e) {
    if (!comments) throw;
    comments->append(e.message());
    if (FTrace) FTrace(QStringLiteral("uGlazing"), e.message());
    return false;
  }
  bool result = true;
  for (table.first(); !table.eof(); table.next()) {
    const QString key = u'{' + trimKey(textOf(table, QStringLiteral("uqid"))) + u'}';
    // Entries are added as the loop runs, so this also catches a key repeated within the same
    // file. The first one loaded wins, which makes the order in which files are loaded matter.
    if (FindByName(key, true)) {
      // The remaining rows are still read, so false does not mean that nothing was added.
      result = false;
      if (comments)
        comments->append(
            Translate(QStringLiteral("GlazingDuplicateKey"),
                      QStringLiteral("Vitrage %1 déjà chargé, entrée ignorée dans le fichier %2"))
                .arg(key, QDir::toNativeSeparators(fileName)));
      continue;
    }
    // The list is passed as parent because ReadFromDataset takes the language codes from it.
    auto glazing = std::make_unique<TGlazing>(this);
    glazing->ReadFromDataset(table);
    // The norm text is in the row but not in the entry, so it is kept here while the row is
    // current. Id 3 with text "X" becomes "3=X"; a later row with id 3 and another text changes
    // nothing.
    if (!HasNorme(glazing->FIdNorme))
      FNormes.append(QString::number(glazing->FIdNorme) + u'=' + textOf(table, QStringLiteral("Norme")));
    FItems.push_back(std::move(glazing));
  }
  return result;
}

bool TGlazingList::loadFromGL4(const QString& fileName, QStringList* comments) {
  const TMemTableCsvFormat format = csvGlazingFormat();
  return loadFromGLx(fileName, comments, &format);
}

bool TGlazingList::loadFromGL3(const QString& fileName, QStringList* comments) {
  const TMemTableCsvFormat format = csvDefaultFormat();
  return loadFromGLx(fileName, comments, &format);
}

QString TGlazingList::GetCustomFilename() const {
  return FCustFolder.isEmpty() ? QString() : FCustFolder + kCustomFileName;
}

bool TGlazingList::isCustomFilename(const QString& path) {
  return QFileInfo(path).fileName().compare(kCustomFileName, Qt::CaseInsensitive) == 0;
}

TGlazing* TGlazingList::FindByName(const QString& name, bool alsoDisplayNames) const {
  // Brings the text to the braced form of FUqName before comparing. Keys are checked over the
  // whole list first, so a key match wins over a display name of an earlier entry.
  const QString key = NormalizeGUIDString(name, false);
  for (const auto& g : FItems)
    if (g->FUqName.compare(key, Qt::CaseInsensitive) == 0) return g.get();
  if (alsoDisplayNames)
    for (const auto& g : FItems)
      if (g->HasDisplayName(name)) return g.get();
  return nullptr;
}

void TGlazingList::SaveToGlazingLibrary(const TGlazing& glazing) {
  const QString file = GetCustomFilename();
  if (file.isEmpty())
    throw EFileError(Translate(QStringLiteral("GlazingNoCustomFolder"),
                               QStringLiteral("Aucun dossier pour les vitrages de l'utilisateur")));
  TMemTable table;
  QString older = file;
  // Replaces the last "GL4", which is the extension, so a folder name containing the same letters
  // stays as it is: "customs.GL4" becomes "customs.GL3".
  older.replace(older.lastIndexOf(QStringLiteral("GL4"), -1, Qt::CaseInsensitive), 3, QStringLiteral("GL3"));
  if (QFileInfo::exists(file)) {
    TMemTableCsv::loadFromFile(table, file, csvGlazingFormat());
  } else if (QFileInfo::exists(older)) {
    // Read only while no GL4 file exists. Its rows are carried into the new GL4 file, so the
    // user's older glazings are kept; the GL3 file itself is not written.
    TMemTableCsv::loadFromFile(table, older, csvDefaultFormat());
  } else if (QFileInfo::exists(FMainFolder + kMainFileName)) {
    TMemTableCsvFormat definitionsOnly = csvGlazingFormat();
    // Takes over the column layout of the main catalogue without its rows, which would otherwise
    // be copied into the user's file.
    definitionsOnly.loadData = false;
    TMemTableCsv::loadFromFile(table, FMainFolder + kMainFileName, definitionsOnly);
  } else {
    DefineGlazingFileFields(table);
    table.open();
  }
  // The row operations below need an open table, whichever branch prepared it.
  if (!table.isActive()) table.open();
  if (!table.hasField(QStringLiteral("uqid")))
    AddMemTableField(table, QStringLiteral("uqid"), TFieldType::String, kTextSize);

  // Cuts off the first and last character without looking at them, so FUqName must have its
  // braces. The file then holds the bare key that ReadFromDataset expects.
  const QString k = glazing.FUqName.mid(1, glazing.FUqName.size() - 2);
  // An existing row is changed in place, so saving the same glazing twice leaves one row, and
  // columns not written below keep their values.
  if (table.locate(QStringLiteral("uqid"), k, loCaseInsensitive)) {
    table.edit();
  } else {
    table.append();
    table.field(QStringLiteral("uqid")).setAsString(k);
  }
  const QStringList codes = LangCodes();
  // Every language column is written, also with an empty text, so a name removed from the entry
  // disappears from the file too.
  for (int i = 0; i < codes.size(); ++i)
    setCell(table, QStringLiteral("display-") + codes[i], TFieldType::String, glazing.GetTranslatedName(i));
  setCell(table, QStringLiteral("Gg"), TFieldType::Float, double(glazing.FData.Gg));
  setCell(table, QStringLiteral("Gp"), TFieldType::Float, double(glazing.FData.Gp));
  setCell(table, QStringLiteral("U"), TFieldType::Float, double(glazing.FData.Kie));
  setCell(table, QStringLiteral("TLum"), TFieldType::Float, double(glazing.FData.TLum));
  setCell(table, QStringLiteral("RLum"), TFieldType::Float, double(glazing.FData.RLum));
  setCell(table, QStringLiteral("GlzType"), TFieldType::Integer, glazing.FData.Type_GLZ);
  setCell(table, QStringLiteral("srcType"), TFieldType::Integer, glazing.FsrcType);
  setCell(table, QStringLiteral("idNorme"), TFieldType::Integer, glazing.FIdNorme);
  setCell(table, QStringLiteral("Supplier"), TFieldType::String, glazing.FSupplier);
  setCell(table, QStringLiteral("Norme"), TFieldType::String, Norme(glazing.FIdNorme));
  setCell(table, QStringLiteral("NbGlz"), TFieldType::Integer, glazing.FNbGlz);
  setCell(table, QStringLiteral("Gas"), TFieldType::String, glazing.FGas);
  setCell(table, QStringLiteral("Qi"), TFieldType::Float, double(glazing.FData.Qi));
  setCell(table, QStringLiteral("thick"), TFieldType::Float, double(glazing.FData.Thick));
  table.post();

  // A failure names the file and its cause; the file stays as it was.
  const auto failure = [&](qint64 bytes, const QString& systemError) {
    return EFileError(Translate(QStringLiteral("GlazingNotSaved"),
                                QStringLiteral("Vos vitrages n'ont pas pu être enregistrés dans \"%1\" : %2"))
                          .arg(QDir::toNativeSeparators(file), WriteFailureText(file, bytes, systemError)));
  };
  // The user's folder may not exist at the first save. This step has no byte count or system error
  // to report, hence 0 and an empty text.
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) throw failure(0, QString());
  // The content is built in memory before the file is touched, so an error while converting the
  // table cannot damage the existing file.
  const QByteArray bytes = TMemTableCsv::saveToBytes(table, csvGlazingFormat());
  // The previous file becomes the backup only once the new one is complete; a failed write or move puts
  // the previous file back.
  const QString error = SaveFileWithBackups(file, kBackupExt, 0, 1, [&](QIODevice& out, QString& err) {
    // A partial write counts as a failure too, since fewer bytes than expected would leave a
    // cut-off catalogue.
    if (out.write(bytes) == bytes.size()) return true;
    err = out.errorString();
    return false;
  });
  if (!error.isEmpty()) throw failure(bytes.size(), error);
}

void TGlazingList::fillDataSet(TMemTable& table, int typeMask) const {
  // A table that already has columns keeps its own layout.
  if (table.fieldCount() == 0) DefineGlazingDataSetFields(table);
  const int lang = ActiveLang();
  // Must be paired with enableControls on both ways out, which is why the catch below restores it
  // before passing the exception on.
  table.disableControls();
  try {
    table.emptyTable();
    for (const auto& g : FItems) {
      const int kind = g->FData.Type_GLZ;
      // One shared bit is enough: kind 5 (1 + 4) is listed for mask 4, with Type_GLZ1 = 1,
      // Type_GLZ2 = 0 and Type_GLZ4 = 4. Mask 0 lists nothing, and an entry of kind 0 is not
      // listed under any mask.
      if ((kind & typeMask) == 0) continue;
      table.append();
      // Columns the table lacks are passed over, so a caller may supply a table with fewer
      // columns. ObjRef is a plain address without ownership, valid as long as the entry stays in
      // the list.
      auto set = [&](const char* name, const QVariant& v) {
        if (const TMemField f = table.findField(QString::fromLatin1(name)); f.isValid()) f.setValue(v);
      };
      set("Name", g->GetTranslatedName(lang));
      set("U", double(g->FData.Kie));
      set("Gg", double(g->FData.Gg));
      set("Gp", double(g->FData.Gp));
      set("TLum", double(g->FData.TLum));
      set("Type_GLZ1", kind & kGlzKindGlazing);
      set("Type_GLZ2", kind & kGlzKindTransparentInsulation);
      set("Type_GLZ4", kind & kGlzKindCollector);
      set("SrcType", g->FsrcType);
      set("uqId", g->FUqName);
      set("ObjRef", qint64(reinterpret_cast<quintptr>(g.get())));
      set("Locked", g->FsrcType != kGlzSrcUser);
      set("idNorme", g->FIdNorme);
      set("TGLZ1", (kind & kGlzKindGlazing) != 0);
      set("TGLZ2", (kind & kGlzKindTransparentInsulation) != 0);
      set("TGLZ4", (kind & kGlzKindCollector) != 0);
      set("Supplier", g->FSupplier);
      set("Norme", Norme(g->FIdNorme));
      set("NbGlz", g->FNbGlz);
      set("Gas", g->FGas);
      set("Qi", double(g->FData.Qi));
      set("thick", double(g->FData.Thick));
      set("ref", QString());
      set("Rlum", double(g->FData.RLum));
      table.post();
    }
    // Sorting waits until all rows are posted; the first row in name order then becomes the
    // current one.
    table.sortOn(QStringLiteral("Name"));
    table.first();
  } catch (...) {
    table.enableControls();
    throw;
  }
  table.enableControls();
}

bool TGlazingList::HasNorme(int normId) const {
  // The "=" belongs to the prefix, so that id 1 does not match a line such as "12=...".
  const QString prefix = QString::number(normId) + u'=';
  return std::any_of(FNormes.begin(), FNormes.end(), [&](const QString& n) { return n.startsWith(prefix); });
}

QString TGlazingList::Norme(int normId) const {
  const QString prefix = QString::number(normId) + u'=';
  for (const QString& n : FNormes)
    if (n.startsWith(prefix)) return n.mid(prefix.size());
  return QStringLiteral("unk");
}
