/*
 * Keeps the published update list as an XML tree and answers for its entries by position, from 0
 * to count() - 1. Text read from outside passes through fromText, which tests the root name and
 * both time stamps of each entry before a list is handed out; createFromFile gives its bytes to
 * it. GetUpgradesInfo joins an entry, its packed version number and its text in one language into
 * what a user chooses from. Reading failures are thrown as EUpgradeListError, while saving returns
 * its error as text.
 */
#include "uUpgradeTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include "uHelpersFiles.h"
#include "uHelpersXml.h"

namespace {

const char* const kRoot = "upgrades";
const char* const kEntry = "upgrade";
const char* const kInfo = "info";
// Packs a version so that plain number comparison orders it: 4.1.7 becomes 40010007. The order
// holds as long as V2 stays below 1000 and the build below 10000.
constexpr qint64 kMajorFactor = 10000000;
constexpr qint64 kMinorFactor = 10000;
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

// Reads the first 14 characters as local time and ignores the rest: "20260301101500" is 1 March
// 2026, 10:15:00. A missing attribute, other characters and an impossible date each end in an
// exception.
QDateTime ParseStamp(pugi::xml_node e, const char* attribute) {
  const pugi::xml_attribute a = e.attribute(attribute);
  if (!a)
    throw EUpgradeListError(QStringLiteral("UpgradeListNoAttribute"),
                            QStringLiteral("l'attribut obligatoire \"%1\" manque dans une entrée"),
                            QString::fromLatin1(attribute));
  const QString text = QString::fromUtf8(a.value());
  const QString digits = text.left(14);
  bool numeric = digits.size() == 14;
  for (QChar c : digits) numeric = numeric && c.isDigit();
  const QDateTime dt =
      numeric
          ? QDateTime(QDate(digits.mid(0, 4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt()),
                      QTime(digits.mid(8, 2).toInt(), digits.mid(10, 2).toInt(), digits.mid(12, 2).toInt()))
          : QDateTime();
  if (!dt.isValid())
    throw EUpgradeListError(QStringLiteral("UpgradeListBadDate"),
                            QStringLiteral("la date \"%1\" d'une entrée n'est pas valable"), text);
  return dt;
}

int IntAttr(pugi::xml_node e, const char* name, int defaultValue) {
  return XMLReadAttrInt(e, QString::fromLatin1(name), defaultValue);
}

// Walks the entries up to the index; a negative or too large one throws. The node returned is a
// handle into the tree, so changes made through it change the list.
pugi::xml_node Entry(const pugi::xml_document& doc, int index) {
  int i = 0;
  for (pugi::xml_node e : doc.document_element().children(kEntry))
    if (i++ == index) return e;
  throw EUpgradeListError(QStringLiteral("UpgradeListNoEntry"),
                          QStringLiteral("la liste n'a pas d'entrée numéro %1"), QString::number(index));
}

}  // namespace

EUpgradeListError::EUpgradeListError(const QString& ident, const QString& defaultText,
                                     const QString& argument)
    : std::runtime_error(uupgrade::Reason({}, ident, defaultText, argument).toStdString()),
      FIdent(ident),
      FDefault(defaultText),
      FArgument(argument) {}

QString EUpgradeListError::reason(const TTranslateProc& translate) const {
  return uupgrade::Reason(translate, FIdent, FDefault, FArgument);
}

namespace uupgrade {
QString Reason(const TTranslateProc& translate, const QString& ident, const QString& defaultText,
               const QString& argument) {
  const QString text = TranslateOrDefault(translate, ident, defaultText);
  // Only a null argument leaves "%1" standing; an empty one that is not null removes it.
  return argument.isNull() ? text : QString(text).replace(QLatin1String("%1"), argument);
}

qint64 IntVersion(int v1, int v2, int bld) {
  return v1 * kMajorFactor + v2 * kMinorFactor + bld;
}
}  // namespace uupgrade

TUpgradesXML::TUpgradesXML() : FDoc(std::make_unique<pugi::xml_document>()) {
  FDoc->append_child(kRoot);
}
// Defined here, like the moves, because the header only declares xml_document and unique_ptr needs
// the complete type to delete it.
TUpgradesXML::~TUpgradesXML() = default;
TUpgradesXML::TUpgradesXML(TUpgradesXML&&) noexcept = default;
TUpgradesXML& TUpgradesXML::operator=(TUpgradesXML&&) noexcept = default;

TUpgradesXML TUpgradesXML::fromText(const QByteArray& text) {
  TUpgradesXML list;
  // Blank text would fail the tests below, so it is answered first with the empty list.
  if (text.trimmed().isEmpty()) return list;
  if (!XMLLoadDocument(*list.FDoc, text))
    throw EUpgradeListError(QStringLiteral("UpgradeListNotXML"),
                            QStringLiteral("le texte n'est pas un document XML lisible"));
  if (QString::fromUtf8(list.FDoc->document_element().name()) != kRoot)
    throw EUpgradeListError(
        QStringLiteral("UpgradeListOtherRoot"),
        QStringLiteral("le document n'est pas une liste de mises à jour (élément \"%1\")"),
        QString::fromUtf8(list.FDoc->document_element().name()));
  list.check();
  return list;
}

TUpgradesXML TUpgradesXML::createFromFile(const QString& fileName) {
  QFile f(fileName);
  if (!f.exists()) return TUpgradesXML();
  if (!f.open(QIODevice::ReadOnly))
    throw EUpgradeListError(QStringLiteral("UpgradeListFileUnreadable"),
                            QStringLiteral("le fichier \"%1\" ne peut pas être lu"),
                            QDir::toNativeSeparators(fileName));
  return fromText(f.read(kMaxListBytes));
}

// Parses only for the exception a bad stamp raises; the dates themselves are dropped.
void TUpgradesXML::check() const {
  for (pugi::xml_node e : FDoc->document_element().children(kEntry)) {
    ParseStamp(e, "lastWrite");
    ParseStamp(e, "date");
  }
}

int TUpgradesXML::count() const {
  int n = 0;
  for (pugi::xml_node e : FDoc->document_element().children(kEntry)) {
    (void)e;
    ++n;
  }
  return n;
}

void TUpgradesXML::addUpgrade(const QString& fileName, int V1, int V2, int Bld, int minBld,
                              const QDateTime& lastwritefile, bool beta, const TAUpgradesInfo& infos) {
  pugi::xml_node e = FDoc->document_element().append_child(kEntry);
  XMLSetAttr(e, "name", QFileInfo(fileName).fileName());
  XMLSetAttr(e, "v1", QString::number(V1));
  XMLSetAttr(e, "v2", QString::number(V2));
  XMLSetAttr(e, "bld", QString::number(Bld));
  XMLSetAttr(e, "minbld", QString::number(minBld));
  XMLSetAttr(e, "lastWrite", lastwritefile.toString(uupgrade::kTimeStampFormat));
  // GetUpgrade takes each value other than 0 as beta.
  XMLSetAttr(e, "beta", beta ? "-1" : "0");
  XMLSetAttr(e, "date", QDateTime::currentDateTime().toString(uupgrade::kTimeStampFormat));
  // The position of a text is its language number in GetUpgradesInfo, so an empty text must keep
  // its place.
  for (const QString& info : infos) XMLSetText(e.append_child(kInfo), info);
}

TUpgradeInfo TUpgradesXML::GetUpgrade(int index) const {
  const pugi::xml_node e = Entry(*FDoc, index);
  TUpgradeInfo u;
  u.filename = XMLReadAttrString(e, "name", QString());
  u.V1 = IntAttr(e, "v1", -1);
  u.V2 = IntAttr(e, "v2", -1);
  u.Bld = IntAttr(e, "bld", -1);
  u.minBld = IntAttr(e, "minbld", 0);
  u.beta = IntAttr(e, "beta", -1) != 0;
  u.lastwritefile = ParseStamp(e, "lastWrite");
  u.date = ParseStamp(e, "date");
  return u;
}

void TUpgradesXML::DeleteItemAndFile(const QString& folder, int index) {
  pugi::xml_node e = Entry(*FDoc, index);
  const QString path = SafePathUnder(folder, XMLReadAttrString(e, "name", QString()));
  // Without a path nothing is deleted; the entry is removed in either case, and the entries after
  // it move down by one.
  if (!path.isEmpty()) ForceDeleteFile(path);
  FDoc->document_element().remove_child(e);
}

TAUpgradesInfo TUpgradesXML::GetInfos(int index) const {
  TAUpgradesInfo infos;
  for (pugi::xml_node c : Entry(*FDoc, index).children())
    if (c.type() == pugi::node_element) infos << XMLText(c);
  return infos;
}

void TUpgradesXML::UpdateInfos(int index, const TAUpgradesInfo& infos) {
  pugi::xml_node e = Entry(*FDoc, index);
  while (e.first_child()) e.remove_child(e.first_child());
  for (const QString& info : infos) XMLSetText(e.append_child(kInfo), info);
}

TAUpgradeInfo2 TUpgradesXML::GetUpgradesInfo(bool showBeta, bool ShowAll, int v1, int v2, int bld,
                                             int ActiveLang) const {
  TAUpgradeInfo2 result;
  const qint64 running = uupgrade::IntVersion(v1, v2, bld);
  const int n = count();
  for (int i = 0; i < n; ++i) {
    TUpgradeInfo2 u;
    u.info = GetUpgrade(i);
    u.intVersion = uupgrade::IntVersion(u.info.V1, u.info.V2, u.info.Bld);
    // An entry equal to the running version is left out unless ShowAll: against 4.1.7 (40010007),
    // 4.1.7 is dropped and 4.2.0 (40020000) stays. An entry without v1, v2 and bld packs to
    // -10010001 and so shows only with ShowAll.
    if (!(ShowAll || u.intVersion > running) || !(showBeta || !u.info.beta)) continue;
    u.display = u.info.date.toString(QStringLiteral("yyyy.MM.dd HH:mm")) +
                QStringLiteral(": v. %1.%2 build %3").arg(u.info.V1).arg(u.info.V2).arg(u.info.Bld);
    if (u.info.beta) u.display += QStringLiteral(" (beta)");
    // A language without a text gives an empty string, not an error.
    u.textinfo = GetInfos(i).value(ActiveLang);
    result << u;
  }
  return result;
}

QByteArray TUpgradesXML::toText() const {
  return XMLDocumentToBytes(*FDoc);
}

QString TUpgradesXML::saveToFile(const QString& fileName) const {
  QString error;
  XMLSaveFile(*FDoc, fileName, &error);
  return error;
}
