#include "udmTharmel.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

#include "uHelpers.h"
#include "uHelpersIni.h"
#include "uMemTable.h"
#include "uMemTableCsv.h"
#include "uTranslater.h"
#include "uTranslaterForFastReport.h"
#include "uTranslaterWidgets.h"

namespace udmTharmel {

namespace {

struct TDirectories {
  bool prepared = false;
  TOptLocation customDataLocation = TOptLocation::optLocation_user;
  QString commonFolder;
  QString userFolder;
  QString customerBmp;
  QString mctFolder;
  QString programOverride;
};

TDirectories& dirs() {
  static TDirectories d;
  return d;
}

QString withSlash(const QString& path) {
  if (path.isEmpty()) return path;
  return path.endsWith(u'/') ? path : path + u'/';
}

QString userName() {
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER", QStringLiteral("XXX"));
}

QString replaceUserName(QString path) {
  return path.replace(QStringLiteral("%username%"), userName(), Qt::CaseInsensitive);
}

// The system-wide configuration folder + "Vitrel/", or the program folder when the system has none.
QString commonDataRoot() {
  const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  const QString system = locations.size() > 1 ? locations[1] : QString();
  return system.isEmpty() ? ProgramFolder() : withSlash(system) + QStringLiteral("Vitrel/");
}

// The user's configuration folder + "Vitrel/"; without one, the common root + the user's name.
QString userDataRoot() {
  const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return user.isEmpty() ? commonDataRoot() + userName() + u'/' : withSlash(user) + QStringLiteral("Vitrel/");
}

void copyFolder(const QString& from, const QString& to) {
  QDir source(from);
  QDir().mkpath(to);
  const QFileInfoList entries = source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QFileInfo& e : entries) {
    const QString target = withSlash(to) + e.fileName();
    if (e.isDir() && !e.isSymLink())
      copyFolder(e.absoluteFilePath(), target);
    else if (!QFileInfo::exists(target))
      QFile::copy(e.absoluteFilePath(), target);
  }
}

// base + "4/"; a missing version folder receives a copy of the newest older one.
QString versionFolder(const QString& base) {
  const QString folder = base + QString::number(kDataFolderVersion) + u'/';
  if (!QFileInfo(folder).isDir()) {
    for (int n = kDataFolderVersion - 1; n >= 1; --n) {
      const QString older = base + QString::number(n) + u'/';
      if (QFileInfo(older).isDir()) {
        copyFolder(older, folder);  // failures leave what could be copied
        break;
      }
    }
  }
  return folder;
}

bool needsEscape(const QString& value) {
  for (QChar c : value) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029) return true;
  }
  return !value.isEmpty() && (value.front() == u' ' || value.back() == u' ');
}

const QString kEncSuffix = QStringLiteral("_enc");

// Option and switch files edited by hand on this system are UTF-8 without byte-order mark, which the INI
// layer takes for Windows-1252. A file without mark whose bytes are valid UTF-8 and not plain ASCII is read
// again as UTF-8. The program itself writes Windows-1252 or UTF-8 with a mark, and Windows-1252 text is
// practically never valid UTF-8.
void rereadHandWrittenUtf8(TMemIniFileEx& ini) {
  QFile file(ini.FileName());
  if (ini.FileName().isEmpty() || !file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
    return;
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  if (utf8.hasError()) return;
  ini.SetStrings(text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
}

QString optionFileOf(TOptLocation location) {
  const QString folder = GetOptionsFolder(location, false);
  return folder.isEmpty() ? QString() : folder + kOptionFileName;
}

bool inMask(TOptLocationMask mask, TOptLocation location) {
  return (mask >> int(location)) & 1u;
}

const TOptLocation kReadOrder[] = {TOptLocation::optLocation_user, TOptLocation::optLocation_AppData,
                                   TOptLocation::optLocation_App};

QString readMarked(const TMemIniFileEx& ini, const QString& section, const QString& key) {
  const QString value = ini.ReadString(section, key, QString());
  if (ini.ReadString(section, key + kEncSuffix, QString()) == QStringLiteral("1"))
    return UnescapeString(value, u'%');
  return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Folders

QString ProgramFolder() {
  const QString& override = dirs().programOverride;
  if (!override.isEmpty()) return override;
  const QString app = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  return withSlash(app.isEmpty() ? QDir::currentPath() : app);
}

void SetProgramFolder(const QString& folder) {
  dirs().programOverride = folder.isEmpty() ? QString() : withSlash(QDir::cleanPath(folder));
  ResetUserDirectories();
}

void ResetUserDirectories() {
  TDirectories& d = dirs();
  const QString program = d.programOverride;
  d = TDirectories();
  d.programOverride = program;
}

bool PrepareUserDirectories() {
  TDirectories& d = dirs();
  if (d.prepared) return true;
  d.prepared = true;
  d.commonFolder.clear();
  d.userFolder.clear();
  d.customerBmp.clear();
  d.mctFolder.clear();
  d.customDataLocation = TOptLocation::optLocation_user;

  QString customData, customUser, customBmp, customMct, customLocation;
  const QString programOpt = ProgramFolder() + kOptionFileName;
  if (QFileInfo::exists(programOpt)) {
    try {
      TMemIniFileEx ini(programOpt);
      rereadHandWrittenUtf8(ini);
      const QString info = QStringLiteral("info");
      customData = TrimBlanks(ini.ReadString(info, QStringLiteral("CustomDataPath"), QString()));
      customUser = TrimBlanks(ini.ReadString(info, QStringLiteral("CustomUserPath"), QString()));
      customBmp = TrimBlanks(ini.ReadString(info, QStringLiteral("CustomBmpPath"), QString()));
      customMct = TrimBlanks(ini.ReadString(info, QStringLiteral("CustomMctPath"), QString()));
      customLocation = TrimBlanks(ini.ReadString(info, QStringLiteral("CustomDataLocation"), QString()));
    } catch (...) {
      // An unreadable program option file leaves the standard folders.
    }
  }
  if (customLocation.compare(QStringLiteral("app"), Qt::CaseInsensitive) == 0)
    d.customDataLocation = TOptLocation::optLocation_App;
  else if (customLocation.compare(QStringLiteral("appdata"), Qt::CaseInsensitive) == 0)
    d.customDataLocation = TOptLocation::optLocation_AppData;

  // The configured path is joined to "Vitrel" as written: it is expected to end with a delimiter, and
  // existing installations keep their data where this rule has put it.
  const QString commonBase = customData.isEmpty()
                                 ? commonDataRoot()
                                 : withSlash(replaceUserName(customData + QStringLiteral("Vitrel")));
  d.commonFolder = versionFolder(commonBase);
  const QString userBase = customUser.isEmpty()
                               ? userDataRoot()
                               : withSlash(replaceUserName(customUser + QStringLiteral("Vitrel")));
  d.userFolder = versionFolder(userBase);
  d.customerBmp =
      customBmp.isEmpty() ? d.userFolder + QStringLiteral("customer.bmp") : replaceUserName(customBmp);
  d.mctFolder = (customMct.isEmpty() ? ProgramFolder() : withSlash(replaceUserName(customMct))) +
                QStringLiteral("MCT/");
  return true;
}

QString GetOptionsFolder(TOptLocation optLoc, bool forceFolder) {
  PrepareUserDirectories();
  QString folder;
  switch (optLoc) {
    case TOptLocation::optLocation_App:
      folder = ProgramFolder();
      break;
    case TOptLocation::optLocation_AppData:
      folder = dirs().commonFolder;
      break;
    case TOptLocation::optLocation_user:
      folder = dirs().userFolder;
      break;
    default:
      return QString();
  }
  if (forceFolder && !folder.isEmpty()) QDir().mkpath(folder);
  return folder;
}

QString GetOptionsFilename(TOptLocation optLoc) {
  const QString folder = GetOptionsFolder(optLoc, true);
  return folder.isEmpty() ? QString() : folder + kOptionFileName;
}

QString GetUserFolder(const QString& subfolder, bool forceFolder) {
  const QString user = GetOptionsFolder(TOptLocation::optLocation_user, false);
  if (user.isEmpty()) return QString();
  const QString folder = withSlash(user + subfolder);
  if (forceFolder) QDir().mkpath(folder);
  return folder;
}

QString GetProjectsFolder(bool forceFolder) {
  QString folder = ReadOptionString(QStringLiteral("info"), QStringLiteral("projects"), QString());
  folder = folder.isEmpty() ? commonDataRoot() + QStringLiteral("projects/") : withSlash(folder);
  if (forceFolder) QDir().mkpath(folder);
  return folder;
}

TOptLocation GetCustomDataLocation() {
  PrepareUserDirectories();
  return dirs().customDataLocation;
}

QString GetLibraryFolder(TLibraryFolderType folderType) {
  PrepareUserDirectories();
  const QString P = ProgramFolder();
  const QString M = dirs().mctFolder;
  const TOptLocation location = dirs().customDataLocation;
  const bool inProgram = location == TOptLocation::optLocation_App;
  const QString L = GetOptionsFolder(location, false);
  switch (folderType) {
    case TLibraryFolderType::libfolder_CLM:
      return P + QStringLiteral("CLM/");
    case TLibraryFolderType::libfolder_custCLM:
      if (inProgram) return P + QStringLiteral("CLM/");
      return L.isEmpty() ? QString() : L + QStringLiteral("customdata/");
    case TLibraryFolderType::libfolder_GLZ:
    case TLibraryFolderType::libfolder_custGLZ:
      return P + QStringLiteral("GLZ/");
    case TLibraryFolderType::libfolder_MCT:
      return M;
    case TLibraryFolderType::libfolder_custMCT:
      if (inProgram) return M;
      return L.isEmpty() ? QString() : L + QStringLiteral("customdata/");
    case TLibraryFolderType::libfolder_WINDB:
    case TLibraryFolderType::libfolder_custWINDB:
      return P + QStringLiteral("winDB/");
    case TLibraryFolderType::libfolder_cacheMCT:
      if (inProgram) return M + QStringLiteral("cache/");
      return L.isEmpty() ? QString() : L + QStringLiteral("customdata/cache/");
  }
  return QString();
}

QString GetLCAOptionsFilename() {
  const QString folder = GetOptionsFolder(TOptLocation::optLocation_user, true);
  return folder.isEmpty() ? QString() : folder + QStringLiteral("Vitrel.lca");
}

QString GetAppStorageUserFilename() {
  const QString folder = GetOptionsFolder(TOptLocation::optLocation_user, true);
  return folder.isEmpty() ? QString() : folder + QStringLiteral("Vitrel.auto.opt");
}

QString GetCustomerBmpPath() {
  PrepareUserDirectories();
  return dirs().customerBmp;
}

// ---------------------------------------------------------------------------------------------------------
// Option files

QString ReadOptionString(const QString& section, const QString& key, const QString& defaultValue,
                         TOptLocationMask locations) {
  for (TOptLocation location : kReadOrder) {
    if (!inMask(locations, location)) continue;
    const QString fileName = optionFileOf(location);
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) continue;
    try {
      TMemIniFileEx ini(fileName);
      rereadHandWrittenUtf8(ini);
      if (ini.ValueExists(section, key)) return readMarked(ini, section, key);
    } catch (...) {
      // An unreadable file is skipped.
    }
  }
  return defaultValue;
}

int ReadOptionInt(const QString& section, const QString& key, int defaultValue, TOptLocationMask locations) {
  const QString text = TrimBlanks(ReadOptionString(section, key, QString(), locations));
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? value : defaultValue;
}

int ReadUserOptionInt(const QString& section, const QString& key, int defaultValue) {
  return ReadOptionInt(section, key, defaultValue, optMaskUser);
}

void ReadOptionSection(const QString& section, QStringList& list, TOptLocationMask locations) {
  for (TOptLocation location : kReadOrder) {
    if (!inMask(locations, location)) continue;
    const QString fileName = optionFileOf(location);
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) continue;
    try {
      TMemIniFileEx ini(fileName);
      rereadHandWrittenUtf8(ini);
      if (ini.SectionExists(section)) {
        list = ini.ReadSectionValues(section);
        return;
      }
    } catch (...) {
    }
  }
}

bool WriteOptionString(TOptLocation location, const QString& section, const QString& key,
                       const QString& value, bool forceEncode) {
  const QString folder = GetOptionsFolder(location, true);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
  try {
    // An existing file that cannot be read raises here and is left as it is.
    TMemIniFileEx ini(folder + kOptionFileName);
    rereadHandWrittenUtf8(ini);
    if (!forceEncode && !needsEscape(value)) {
      ini.WriteString(section, key, value);
      ini.DeleteKey(section, key + kEncSuffix);
    } else {
      static const TSysCharSet keep = MakeCharSet(u"\"',:;");
      // Blanks at the ends would be trimmed by the INI file: they travel escaped then.
      const bool blankEnds = !value.isEmpty() && (value.front() == u' ' || value.back() == u' ');
      const TSysCharSet escape = blankEnds ? MakeCharSet(u" ") : TSysCharSet();
      ini.WriteString(section, key, EscapeString(value, u'%', keep, escape));
      ini.WriteString(section, key + kEncSuffix, QStringLiteral("1"));
    }
    ini.UpdateFile();
    return true;
  } catch (...) {
    return false;
  }
}

bool WriteOptionInt(TOptLocation location, const QString& section, const QString& key, int value) {
  return WriteOptionString(location, section, key, QString::number(value), false);
}

bool WriteUserOptionInt(const QString& section, const QString& key, int value) {
  return WriteOptionInt(TOptLocation::optLocation_user, section, key, value);
}

QString ExtractOptionString(TOptLocation location, const QString& section, const QString& key) {
  const QString fileName = optionFileOf(location);
  if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return QString();
  QString value;
  try {
    TMemIniFileEx ini(fileName);
    rereadHandWrittenUtf8(ini);
    if (!ini.ValueExists(section, key)) return QString();
    value = readMarked(ini, section, key);
    ini.DeleteKey(section, key);
    ini.DeleteKey(section, key + kEncSuffix);
    ini.UpdateFile();
  } catch (...) {
  }
  return value;
}

int LangIdFromCode(const QString& code, int defaultValue) {
  static const char16_t* const codes[4] = {u"fr", u"de", u"en", u"it"};
  for (int n = 0; n < 4; ++n) {
    if (code == QString::number(n) || code.compare(QString::fromUtf16(codes[n]), Qt::CaseInsensitive) == 0)
      return n;
  }
  return defaultValue;
}

QString GetConfString(const QString& aIdent, const QString& aDefault, const QString& aSection) {
  return ReadOptionString(aSection, aIdent, aDefault, optMaskAll);
}

void SetConfString(const QString& aIdent, const QString& aValue, const QString& aSection) {
  WriteOptionString(TOptLocation::optLocation_user, aSection, aIdent, aValue, false);
}

int GetConfInt(const QString& aIdent, int aDefault, const QString& aSection) {
  // Blanks around the number are allowed, as for ReadOptionInt.
  const QString text = TrimBlanks(GetConfString(aIdent, QString::number(aDefault), aSection));
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? value : aDefault;
}

void SetConfInt(const QString& aIdent, int aValue, const QString& aSection) {
  SetConfString(aIdent, QString::number(aValue), aSection);
}

long double GetConfFloat(const QString& aIdent, const QString& aSection, long double aDefault) {
  return StrToFloatDotDef(GetConfString(aIdent, FloatToStrDot(aDefault), aSection), aDefault);
}

void setConfFloat(const QString& aIdent, const QString& aSection, long double aValue) {
  SetConfString(aIdent, FloatToStrDot(aValue), aSection);
}

void SetConfBool(const QString& aIdent, bool aValue, const QString& aSection) {
  SetConfString(aIdent, aValue ? QStringLiteral("1") : QStringLiteral("0"), aSection);
}

QString DelConf(const QString& aIdent, const QString& aSection) {
  return ExtractOptionString(TOptLocation::optLocation_user, aSection, aIdent);
}

}  // namespace udmTharmel

// ---------------------------------------------------------------------------------------------------------
// TdmTharmel

TdmTharmel::TdmTharmel(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("dmTharmel"));
  FPreviousServices = SetTharmelServices(this);
  try {
    udmTharmel::PrepareUserDirectories();
    FdefaultLangId = udmTharmel::LangIdFromCode(
        udmTharmel::ReadOptionString(QStringLiteral("info"), QStringLiteral("lang"), QString()), 0);
    ReadDevSwitches();
    LoadDico();
    FDico = std::make_unique<TTranslater>(FtaDico, 0);
    FDico->Langsdef() << QStringLiteral("fr=Français") << QStringLiteral("de=Deutsch")
                      << QStringLiteral("en=English") << QStringLiteral("it=Italian");
    FDico->AddTranslaterExtension(new TTranslaterForFastReport(FDico.get(), QStringLiteral("RPT_")));
    AddWidgetTranslation(FDico.get());
    FDico->SetTranslateDatasetWithoutIdent(false);
    TTranslater::RegisterDataModule(this);
  } catch (...) {
    SetTharmelServices(FPreviousServices);
    throw;
  }
}

TdmTharmel::~TdmTharmel() {
  if (FShowAndSaveDico) SaveDico();
  TTranslater::UnregisterDataModule(this);
  FDico.reset();
  if (dmTharmel() == this) SetTharmelServices(FPreviousServices);
}

void TdmTharmel::ReadDevSwitches() {
  const QString devIni = ProgramFolder() + QStringLiteral("dev.ini");
  FDev = QFileInfo::exists(devIni);
  if (!FDev) return;
  try {
    TMemIniFileEx ini(devIni);
    udmTharmel::rereadHandWrittenUtf8(ini);
    FShowAndSaveDico = ini.ReadBool(QStringLiteral("dev"), QStringLiteral("saveDico"), false);
    FUpgradePath = ini.ReadString(QStringLiteral("Upgrade"), QStringLiteral("UpgradePath"), QString());
    FFTPUpgradeInfo = ini.ReadString(QStringLiteral("Upgrade"), QStringLiteral("FTPUpgradeInfo"), QString());
  } catch (...) {
    // An unreadable switch file keeps the switches off; developer mode stays on.
  }
}

void TdmTharmel::LoadDico() {
  auto* table = new TMemTable(this);
  table->setObjectName(QStringLiteral("taDico"));
  try {
    TMemTableCsv::loadFromFile(*table, ProgramFolder() + QStringLiteral("dico.kbm"), csvDicoFormat());
  } catch (...) {
    delete table;
    throw EDicoNotLoaded();
  }
  // A dictionary without its identifier and French text columns is no dictionary.
  if (!table->hasField(QStringLiteral("ident")) || !table->hasField(QStringLiteral("txt0"))) {
    delete table;
    throw EDicoNotLoaded();
  }
  if (!table->isActive()) table->open();
  FtaDico = table;
}

void TdmTharmel::SaveDico() {
  if (!FDev || !FtaDico) return;
  const QString fileName = ProgramFolder() + QStringLiteral("dico.kbm");
  const QFileInfo info(fileName);
  // A file without write permission for its owner is read-only: it stays as it is.
  if (!info.isFile() || !(info.permissions() & QFileDevice::WriteOwner)) return;
  try {
    TMemTableCsv::saveToFile(*FtaDico, fileName, csvDicoFormat());
  } catch (...) {
    // The file stays as it was.
  }
}

QString TdmTharmel::Translate(const QString& id, const QString& defaultText) {
  return FDico ? FDico->Translate(id, defaultText, QString()) : defaultText;
}

QString TdmTharmel::TranslateNM(const QString& id, const QString& defaultText) {
  return FDico ? FDico->TranslateNotManual(id, defaultText) : defaultText;
}

void TdmTharmel::TranslateForm(QObject* form) {
  if (FDico) FDico->TranslateForm(form);
}
