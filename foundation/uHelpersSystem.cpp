/*
 * Connects the program to a Linux desktop: file type registration, opening documents and links,
 * starting helper programs, copying, and queries about folders, user and version.
 * RegisterFileAssociation writes a MIME package, then a desktop entry, then the default in
 * mimeapps.list; GetFileAssociation follows the same chain from extension to MIME type to desktop
 * entry, so names and escaping must match on both sides. ShellOpen and RunElevated check their
 * input and end in launch, which a hook set through SetProcessLauncher can take over. That hook is
 * shared by the whole process and has no lock.
 */
#include "uHelpersSystem.h"

#include "uHelpers.h"
#include "uHelpersFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------------------
// Launching

TProcessLauncher& launcherHook() {
  // Being local to the function, the hook is built on first use, so static initialisers elsewhere
  // may already set it.
  static TProcessLauncher hook;
  return hook;
}

bool launch(const QString& program, const QStringList& args) {
  // A set hook replaces the real start and its answer counts. Otherwise true means that the
  // detached process was started, not that it succeeded.
  if (const TProcessLauncher& hook = launcherHook()) return hook(program, args);
  return QProcess::startDetached(program, args);
}

// ---------------------------------------------------------------------------------------------------------
// XDG folders

QString envFolder(const char* name, const QString& fallbackUnderHome) {
  const QString v = qEnvironmentVariable(name);
  if (!v.isEmpty() && QDir::isAbsolutePath(v)) return QDir::cleanPath(v);
  return QDir::cleanPath(QDir::homePath() + u'/' + fallbackUnderHome);
}

QString dataFolder(bool allUsers) {
  if (allUsers) {
    // The first absolute entry is used and the rest are not looked at:
    // "share:/opt/share/:/usr/share" gives "/opt/share".
    for (const QString& d : qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts))
      if (QDir::isAbsolutePath(d)) return QDir::cleanPath(d);
    return QStringLiteral("/usr/local/share");
  }
  return envFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString mimeAppsFile(bool allUsers) {
  return allUsers
             ? dataFolder(true) + QStringLiteral("/applications/mimeapps.list")
             : envFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/mimeapps.list");
}

bool isPlainToken(const QString& s) {
  // These tokens become parts of file names. A slash and a leading dot do not match, so "a/b" and
  // ".." are refused while "tar.gz" passes.
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_+-][A-Za-z0-9._+-]*$"));
  return re.match(s).hasMatch();
}

QString normalizedExtension(const QString& extension) {
  QString ext = TrimBlanks(extension);
  // One dot is removed, so ".abc" becomes "abc"; "..abc" keeps a dot and then fails isPlainToken
  // in RegisterFileAssociation.
  if (ext.startsWith(u'.')) ext.remove(0, 1);
  return ext;
}

QString mimeTypeOf(const QString& programId) {
  return QStringLiteral("application/x-") + programId.toLower();
}

bool hasControlChar(const QString& s) {
  for (QChar c : s)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
  return false;
}

// Desktop entry values: "\" "\n" "\t" "\r" escaped.
QString escapeDesktopValue(const QString& s) {
  QString out;
  for (QChar c : s) {
    switch (c.unicode()) {
      case u'\\':
        out += QStringLiteral("\\\\");
        break;
      case u'\n':
        out += QStringLiteral("\\n");
        break;
      case u'\t':
        out += QStringLiteral("\\t");
        break;
      case u'\r':
        out += QStringLiteral("\\r");
        break;
      default:
        out += c;
    }
  }
  return out;
}

QString unescapeDesktopValue(const QString& s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    // A backslash at the very end has no partner and is kept as it stands; before an unlisted
    // character it is dropped, which also turns a doubled backslash back into one.
    if (s.at(i) == u'\\' && i + 1 < s.size()) {
      const QChar n = s.at(++i);
      out += n == u'n'   ? QChar(u'\n')
             : n == u't' ? QChar(u'\t')
             : n == u'r' ? QChar(u'\r')
             : n == u's' ? QChar(u' ')
                         : n;
    } else {
      out += s.at(i);
    }
  }
  return out;
}

// One quoted argument of an Exec line (before the value escaping): inside the quotes ", `, $ and \ take a
// backslash; % is doubled.
QString quoteExecArgument(const QString& arg) {
  // Quoting comes before escapeDesktopValue, which doubles the backslashes added here: a$b becomes
  // a\$b in the quotes and a\\$b in the file.
  QString out = QStringLiteral("\"");
  for (QChar c : arg) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') out += u'\\';
    out += c;
    if (c == u'%') out += u'%';
  }
  return out + u'"';
}

// The first quoted argument of an Exec line (after the value unescaping).
QString unquoteExecArgument(const QString& exec) {
  QString out;
  // Starts behind the opening quote, which the caller has checked, and ends at the first bare
  // quote, so a following " %f" is left out.
  for (qsizetype i = 1; i < exec.size(); ++i) {
    const QChar c = exec.at(i);
    if (c == u'"') break;
    if (c == u'\\' && i + 1 < exec.size()) {
      out += exec.at(++i);
    } else if (c == u'%' && i + 1 < exec.size() && exec.at(i + 1) == u'%') {
      out += u'%';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// "key=value" lines of one group of a desktop entry or mimeapps.list.
QString groupValue(const QStringList& lines, const QString& group, const QString& key) {
  bool inGroup = false;
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.startsWith(u'[')) {
      inGroup = line == u'[' + group + u']';
      continue;
    }
    if (!inGroup) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq > 0 && line.left(eq).trimmed() == key) return line.mid(eq + 1).trimmed();
  }
  return QString();
}

QStringList readLines(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(u'\n');
}

// Sets key=value in a group of mimeapps.list, keeping every other line as it was.
bool setGroupValue(const QString& file, const QString& group, const QString& key, const QString& value) {
  QStringList lines = readLines(file);
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  const QString header = u'[' + group + u']';
  // groupAt is the line of the first matching header, insertAt the line of the header after it; -1
  // means not met yet.
  qsizetype groupAt = -1, insertAt = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines.at(i).trimmed();
    if (line.startsWith(u'[')) {
      // This test stands before the next one so that the group's own header is not taken for its
      // end.
      if (groupAt >= 0 && insertAt < 0) insertAt = i;
      if (line == header && groupAt < 0) groupAt = i;
      continue;
    }
    if (groupAt >= 0 && insertAt < 0) {
      const qsizetype eq = line.indexOf(u'=');
      if (eq > 0 && line.left(eq).trimmed() == key) {
        lines[i] = key + u'=' + value;
        return TrySaveTextToFile(file, lines.join(u'\n') + u'\n', TTextEncoding::UTF8).isEmpty();
      }
    }
  }
  if (groupAt < 0) {
    if (!lines.isEmpty()) lines << QString();
    lines << header << key + u'=' + value;
  } else {
    // Without a following header the group runs to the end of the file. Blank lines before the end
    // are stepped over, so the entry joins its group: header at 0, entry at 1, blank at 2 and next
    // header at 3 give insertion at 2.
    if (insertAt < 0) insertAt = lines.size();
    while (insertAt > groupAt + 1 && lines.at(insertAt - 1).trimmed().isEmpty()) --insertAt;
    lines.insert(insertAt, key + u'=' + value);
  }
  return TrySaveTextToFile(file, lines.join(u'\n') + u'\n', TTextEncoding::UTF8).isEmpty();
}

QByteArray mimePackage(const QString& mimeType, const QString& ext, const QString& comment,
                       const QString& icon) {
  QByteArray xml;
  QXmlStreamWriter w(&xml);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  // Declared before the first element is opened, the namespace applies to mime-info and is
  // inherited by the elements inside.
  w.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
  w.writeStartElement(QStringLiteral("mime-info"));
  w.writeStartElement(QStringLiteral("mime-type"));
  w.writeAttribute(QStringLiteral("type"), mimeType);
  w.writeTextElement(QStringLiteral("comment"), comment);
  if (!icon.isEmpty()) {
    w.writeEmptyElement(QStringLiteral("icon"));
    w.writeAttribute(QStringLiteral("name"), QFileInfo(icon).completeBaseName());
  }
  w.writeEmptyElement(QStringLiteral("glob"));
  w.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + ext);
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return xml;
}

bool writeBytes(const QString& file, const QByteArray& bytes) {
  return SaveFileWithBackups(file, QString(), 0, 0,
                             [&](QIODevice& out, QString& error) {
                               if (out.write(bytes) == bytes.size()) return true;
                               error = out.errorString();
                               return false;
                             })
      .isEmpty();
}

// The MIME type whose package in folder/mime/packages has the glob "*.<ext>" (case ignored).
QString findMimeTypeForExtension(const QString& folder, const QString& ext) {
  QDirIterator it(folder + QStringLiteral("/mime/packages"), {QStringLiteral("*.xml")}, QDir::Files);
  const QString pattern = QStringLiteral("*.") + ext;
  while (it.hasNext()) {
    QFile f(it.next());
    if (!f.open(QIODevice::ReadOnly)) continue;
    QXmlStreamReader r(&f);
    QString current;
    // atEnd is also true after a parse error, so a damaged package ends its own loop and the
    // search goes on with the next file.
    while (!r.atEnd()) {
      if (r.readNext() != QXmlStreamReader::StartElement) continue;
      if (r.name() == u"mime-type") current = r.attributes().value(QLatin1String("type")).toString();
      if (r.name() == u"glob" && !current.isEmpty() &&
          r.attributes().value(QLatin1String("pattern")).compare(pattern, Qt::CaseInsensitive) == 0)
        return current;
    }
  }
  return QString();
}

// ---------------------------------------------------------------------------------------------------------
// Copying

bool copyEntry(const QFileInfo& source, const QString& target) {
  if (source.isDir()) {
    if (!QDir().mkpath(target)) return false;
    bool ok = true;
    const QFileInfoList children =
        QDir(source.absoluteFilePath()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The call stands left of && so that the remaining children are still copied after one has
    // failed.
    for (const QFileInfo& child : children) ok = copyEntry(child, target + u'/' + child.fileName()) && ok;
    return ok;
  }
  if (QFileInfo(target).isDir()) return false;
  if (QFileInfo::exists(target) && !ForceDeleteFile(target)) return false;
  return QFile::copy(source.absoluteFilePath(), target);
}

QString ownVersion() {
  return QCoreApplication::applicationVersion();
}

}  // namespace

void SetProcessLauncher(TProcessLauncher launcher) {
  // An empty launcher brings back the normal start. The database updaters in
  // RegisterFileAssociation run through QProcess directly and do not pass the hook.
  launcherHook() = std::move(launcher);
}

// ---------------------------------------------------------------------------------------------------------
// File type registration

bool RegisterFileAssociation(const QString& extension, const QString& programId, const QString& programPath,
                             const QString& icon, const QString& description, bool allUsers) {
  const QString ext = normalizedExtension(extension);
  // Input is checked before anything is written. The later steps are not undone on failure, so a
  // false result can leave the package or the desktop entry in place.
  if (!isPlainToken(ext) || !isPlainToken(programId) || !QDir::isAbsolutePath(programPath) ||
      hasControlChar(programPath) || hasControlChar(icon))
    return false;
  const QString desc = description.isEmpty() ? programId + QStringLiteral(" files") : description;
  const QString mimeType = mimeTypeOf(programId);
  const QString data = dataFolder(allUsers);

  if (!writeBytes(data + QStringLiteral("/mime/packages/") + programId + QStringLiteral(".xml"),
                  mimePackage(mimeType, ext, desc, icon)))
    return false;

  // The " %f" placeholder is added after quoting, because quoteExecArgument would double its
  // percent sign and turn it into literal text.
  QStringList entry{
      QStringLiteral("[Desktop Entry]"),
      QStringLiteral("Type=Application"),
      QStringLiteral("Name=") + escapeDesktopValue(desc),
      QStringLiteral("Comment=") + escapeDesktopValue(desc),
      QStringLiteral("Exec=") + escapeDesktopValue(quoteExecArgument(programPath)) + QStringLiteral(" %f"),
      QStringLiteral("MimeType=") + mimeType + u';',
      QStringLiteral("NoDisplay=true"),
      QStringLiteral("Terminal=false")};
  if (!icon.isEmpty()) entry.insert(4, QStringLiteral("Icon=") + escapeDesktopValue(icon));
  const QString desktopName = programId + QStringLiteral(".desktop");
  if (!writeBytes(data + QStringLiteral("/applications/") + desktopName,
                  (entry.join(u'\n') + u'\n').toUtf8()))
    return false;

  if (!setGroupValue(mimeAppsFile(allUsers), QStringLiteral("Default Applications"), mimeType,
                     desktopName + u';'))
    return false;

  // A missing tool is no error. A failing MIME update makes the result false, while the result of
  // the desktop update is ignored. Both calls wait for the tool to end.
  const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
  if (!updater.isEmpty() && QProcess::execute(updater, {data + QStringLiteral("/mime")}) != 0) return false;
  const QString desktopUpdater = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
  if (!desktopUpdater.isEmpty()) QProcess::execute(desktopUpdater, {data + QStringLiteral("/applications")});
  return true;
}

QString FileTypeDefaultApplication(const QString& programId, bool allUsers) {
  const QString apps = groupValue(readLines(mimeAppsFile(allUsers)), QStringLiteral("Default Applications"),
                                  mimeTypeOf(programId));
  // The value may list several entries, as in "a.desktop;b.desktop;". The first is returned, and
  // value(0) gives an empty text for an empty list.
  return apps.split(u';', Qt::SkipEmptyParts).value(0).trimmed();
}

bool GetFileAssociation(const QString& extension, QString& programId, QString& command, bool allUsers,
                        QString& description, QString& icon) {
  const QString ext = normalizedExtension(extension);
  if (ext.isEmpty()) return false;
  const QString data = dataFolder(allUsers);
  const QString mimeType = findMimeTypeForExtension(data, ext);
  if (mimeType.isEmpty()) return false;
  const QString apps =
      groupValue(readLines(mimeAppsFile(allUsers)), QStringLiteral("Default Applications"), mimeType);
  const QString desktopName = apps.split(u';', Qt::SkipEmptyParts).value(0).trimmed();
  // The check precedes the use as a file name. A bare ".desktop" fails through its leading dot, so
  // programId cannot become empty.
  if (!desktopName.endsWith(QStringLiteral(".desktop")) || !isPlainToken(desktopName)) return false;

  // The output arguments are written from here on, so a false result leaves them as they were. The
  // 8 is the length of ".desktop".
  programId = desktopName.chopped(8);
  // If the desktop entry cannot be read, the list is empty, the three texts become empty and the
  // result is still true.
  const QStringList lines = readLines(data + QStringLiteral("/applications/") + desktopName);
  const QString group = QStringLiteral("Desktop Entry");
  description = unescapeDesktopValue(groupValue(lines, group, QStringLiteral("Name")));
  icon = unescapeDesktopValue(groupValue(lines, group, QStringLiteral("Icon")));
  // The layers come off in reverse order: first the value escaping, then the quoting. A command
  // without a leading quote is returned whole, with its arguments.
  command = TrimBlanks(unescapeDesktopValue(groupValue(lines, group, QStringLiteral("Exec"))));
  if (command.startsWith(u'"')) command = unquoteExecArgument(command);
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Starting things

bool ShellOpen(const QString& target) {
  const QString t = TrimBlanks(target);
  if (t.isEmpty() || hasControlChar(t)) return false;
  QString argument;
  const QUrl url(t, QUrl::TolerantMode);
  const QString scheme = url.scheme().toLower();
  // Web addresses need a host and are passed on percent-encoded; anything else must lead to an
  // existing file or folder.
  if (scheme == u"http" || scheme == u"https") {
    if (!url.isValid() || url.host().isEmpty()) return false;
    argument = url.toString(QUrl::FullyEncoded);
  } else {
    QString path = t;
    if (scheme == u"file") {
      if (!url.isValid() || !url.isLocalFile()) return false;
      path = url.toLocalFile();
    } else if (!QDir::isAbsolutePath(t) && t.contains(u':') && !QFileInfo::exists(t)) {
      return false;  // another scheme (mailto:, javascript:, smb:, …)
    }
    const QFileInfo fi(path);
    if (!fi.exists()) return false;
    // Folders usually carry the execute bit, so isFile keeps them openable; executable files and
    // desktop entries are refused because opening them could run them.
    if (fi.isFile() && (fi.isExecutable() || fi.suffix().compare(u"desktop", Qt::CaseInsensitive) == 0))
      return false;
    argument = fi.absoluteFilePath();
  }
  QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  QStringList args{argument};
  if (opener.isEmpty()) {
    opener = QStandardPaths::findExecutable(QStringLiteral("gio"));
    args.prepend(QStringLiteral("open"));
  }
  if (opener.isEmpty()) {
    opener = QStringLiteral("xdg-open");  // not installed: starting it fails
    args = QStringList{argument};
  }
  return launch(opener, args);
}

bool RunElevated(const QString& program, const QStringList& parameters) {
  if (program.isEmpty() || hasControlChar(program)) return false;
  const QString appFolder = QFileInfo(GetAppFolder()).canonicalFilePath();
  const QFileInfo fi(QDir::isAbsolutePath(program) ? program : GetAppFolder() + program);
  const QString real = fi.canonicalFilePath();
  // Both paths are resolved before they are compared, so links and ".." parts count by where they
  // lead. The added slash keeps /opt/app2 from matching /opt/app.
  if (appFolder.isEmpty() || real.isEmpty() || !real.startsWith(appFolder + u'/')) return false;
  if (!QFileInfo(real).isFile() || !QFileInfo(real).isExecutable()) return false;
  // Root needs no pkexec. Without pkexec the program starts with the current rights, so true does
  // not prove that they were raised.
  if (::geteuid() == 0) return launch(real, parameters);
  const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
  if (pkexec.isEmpty()) return launch(real, parameters);
  return launch(pkexec, QStringList{real} + parameters);
}

bool ShellCopy(const QString& sourceMask, const QString& destinationFolder) {
  if (sourceMask.isEmpty() || destinationFolder.isEmpty()) return false;
  // The folder must exist before canonicalFilePath is asked below, which gives an empty text for a
  // missing path. It stays even when no source matches.
  if (!QDir().mkpath(destinationFolder)) return false;
  const QFileInfo mask(sourceMask);
  const QFileInfoList sources =
      QDir(mask.path())
          .entryInfoList(QStringList{mask.fileName()}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDir::Name);
  if (sources.isEmpty()) return false;
  // Resolved for the comparison below: with /a/b as source, /a/b/c is refused, while /a/bc passes
  // thanks to the added slash.
  const QString dest = QFileInfo(destinationFolder).canonicalFilePath();
  bool ok = true;
  for (const QFileInfo& s : sources) {
    // A folder copied into itself would never end.
    if (s.isDir() && (dest == s.canonicalFilePath() || dest.startsWith(s.canonicalFilePath() + u'/'))) {
      ok = false;
      continue;
    }
    ok = copyEntry(s, dest + u'/' + s.fileName()) && ok;
  }
  return ok;
}

// ---------------------------------------------------------------------------------------------------------
// Folders and system queries

QString GetSpecialFolder(TSpecialFolder folder, bool create) {
  QString path;
  switch (folder) {
    case TSpecialFolder::AppData:
      path = dataFolder(false);
      break;
    case TSpecialFolder::CommonAppData:
      path = dataFolder(true);
      break;
    case TSpecialFolder::Documents:
      path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      break;
    case TSpecialFolder::Desktop:
      path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
      break;
  }
  if (path.isEmpty()) return QString();
  path = QDir::cleanPath(path);
  // Without create the returned folder need not exist; with it, an empty result can mean that it
  // could not be made.
  if (create && !QFileInfo(path).isDir() && !QDir().mkpath(path)) return QString();
  return path;
}

QString GetAppExeName() {
  // applicationFilePath needs an application object. Earlier calls resolve the kernel's link to
  // the running program instead.
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString GetAppFolder() {
  const QString exe = GetAppExeName();
  return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath() + u'/';
}

QString GetWindowsUserName() {
  std::vector<char> buffer(16384);
  struct passwd pw;
  struct passwd* result = nullptr;
  // A return of 0 with a null result means that the user has no entry. The strings in pw lie in
  // buffer, so the name is copied out while buffer lives.
  if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result && pw.pw_name &&
      *pw.pw_name)
    return QString::fromLocal8Bit(pw.pw_name);
  const QString env = qEnvironmentVariable("USER");
  if (!env.isEmpty()) return env;
  throw EOSError("The name of the logged-on user cannot be read");
}

QString GetUserUniqueId() {
  QString user;
  try {
    // When this throws, user stays empty and the placeholder below stands in, giving for example
    // "XXX.pc1".
    user = GetWindowsUserName();
  } catch (const EOSError&) {
  }
  QString host = QSysInfo::machineHostName();
  return (user.isEmpty() ? QStringLiteral("XXX") : user) + u'.' +
         (host.isEmpty() ? QStringLiteral("XXX") : host);
}

bool GetFileVersionNumbers(const QString& file, int& major, int& minor, int& build) {
  // The program's own file named as the program names it needs no look-up of the links on its way (the
  // window's caption asks for it at every change of the actions' enabling).
  const QString exe = GetAppExeName();
  if (exe.isEmpty()) return false;
  if (file != exe) {
    const QString own = QFileInfo(exe).canonicalFilePath();
    // A different spelling is accepted when it resolves to the same file; other files give false,
    // as the numbers come from the running program.
    if (own.isEmpty() || QFileInfo(file).canonicalFilePath() != own) return false;
  }
  const QStringList parts = ownVersion().split(u'.');
  if (parts.size() < 2) return false;
  bool ok1 = false, ok2 = false, ok3 = true;
  const int a = parts.at(0).toInt(&ok1), b = parts.at(1).toInt(&ok2);
  const int c = parts.size() >= 4 ? parts.at(3).toInt(&ok3) : 0;
  if (!ok1 || !ok2 || !ok3) return false;
  // Assigned after the last check, so a false result leaves the arguments unchanged.
  major = a;
  minor = b;
  build = c;
  return true;
}

QString GetFileVersionString(const QString& file) {
  int major = 0, minor = 0, build = 0;
  if (!GetFileVersionNumbers(file, major, minor, build)) return QString();
  return QStringLiteral("%1.%2 (build %3)").arg(major).arg(minor).arg(build);
}

QDateTime NowUTC() {
  return QDateTime::currentDateTimeUtc();
}
