#include "uAutoOptStore.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include "uHelpersXml.h"

namespace {

const char kRoot[] = "Configuration";
const QChar kSeparator = u'\\';
// Element names nested deeper than this are not read: a file made by hand cannot exhaust the stack.
constexpr int kMaxDepth = 32;

bool validNameChar(QChar c, bool first) {
  if (c.isLetter() || c == u'_') return c.unicode() < 128;
  return !first && ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-');
}

QString validName(const QString& part) {
  QString name = part;
  for (qsizetype i = 0; i < name.size(); ++i)
    if (!validNameChar(name[i], i == 0)) name[i] = u'_';
  return name;
}

// The leaves below node as (key, value) pairs in document order.
void readNode(pugi::xml_node node, const QString& path, int depth,
              QList<std::pair<QString, QString>>& values) {
  if (depth > kMaxDepth) return;
  bool hasElement = false;
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    hasElement = true;
    const QString name = XMLName(child);
    readNode(child, path.isEmpty() ? name : path + kSeparator + name, depth + 1, values);
  }
  if (!hasElement && !path.isEmpty()) values.append({path, XMLText(node)});
}

void fillDocument(const QMap<QString, QString>& values, pugi::xml_document& doc) {
  pugi::xml_node root = doc.append_child(kRoot);
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    pugi::xml_node node = root;
    // Names are matched exactly: keys that differ only in the case of a letter are elements of their own.
    for (const QString& part : it.key().split(kSeparator)) {
      const QByteArray name = part.toUtf8();
      pugi::xml_node child = node.child(name.constData());
      node = child ? child : node.append_child(name.constData());
    }
    XMLSetText(node, it.value());
  }
}

}  // namespace

QString TAutoOptStore::normalizedKey(const QString& key) {
  // A key whose every part is a valid name already, without empty parts, is its own normal form.
  bool partStart = true, normal = !key.isEmpty();
  for (qsizetype i = 0; normal && i < key.size(); ++i) {
    const QChar c = key[i];
    if (c == kSeparator) {
      normal = !partStart;
      partStart = true;
    } else {
      normal = validNameChar(c, partStart);
      partStart = false;
    }
  }
  if (normal && !partStart) return key;
  QStringList parts;
  for (const QString& part : key.split(kSeparator, Qt::SkipEmptyParts)) parts << validName(part);
  return parts.join(kSeparator);
}

bool TAutoOptStore::load(const QString& fileName) {
  FValues.clear();
  FLoadError.clear();
  if (!QFileInfo::exists(fileName)) return true;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    FLoadError = QStringLiteral("cannot read file ") + fileName;
    return false;
  }
  return loadFromBytes(file.readAll());
}

bool TAutoOptStore::loadFromBytes(const QByteArray& bytes) {
  FValues.clear();
  FLoadError.clear();
  // The program writes this file itself: values of only blanks and line ends inside values are read as they
  // stand, so that every value reads back as it was written. No DTD or entity is ever loaded.
  pugi::xml_document doc;
  const unsigned options = (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol;
  const pugi::xml_parse_result result = doc.load_buffer(bytes.constData(), size_t(bytes.size()), options);
  if (!result) {
    FLoadError =
        QStringLiteral("XML error at offset %1: %2").arg(qint64(result.offset)).arg(result.description());
    return false;
  }
  const pugi::xml_node root = doc.document_element();
  if (QString::fromUtf8(root.name()) != QLatin1String(kRoot)) {
    FLoadError = QStringLiteral("root element is not ") + QLatin1String(kRoot);
    return false;
  }
  // Written one by one, so that names that become one key on reading (characters replaced) leave one value
  // and never a value beside a folder of the same name.
  QList<std::pair<QString, QString>> values;
  readNode(root, QString(), 0, values);
  for (const auto& [key, value] : values) writeString(key, value);
  return true;
}

QByteArray TAutoOptStore::saveToBytes() const {
  pugi::xml_document doc;
  fillDocument(FValues, doc);
  return XMLDocumentToBytes(doc);
}

bool TAutoOptStore::save(const QString& fileName, QString* error) const {
  pugi::xml_document doc;
  fillDocument(FValues, doc);
  return XMLSaveFile(doc, fileName, error);
}

QString TAutoOptStore::readString(const QString& key, const QString& defaultValue) const {
  return FValues.value(normalizedKey(key), defaultValue);
}

int TAutoOptStore::readInt(const QString& key, int defaultValue) const {
  bool ok = false;
  const int value = readString(key).trimmed().toInt(&ok);
  return ok ? value : defaultValue;
}

bool TAutoOptStore::readBool(const QString& key, bool defaultValue) const {
  const QString value = readString(key).trimmed().toUpper();
  if (value == QLatin1String("TRUE") || value == QLatin1String("YES") || value == QLatin1String("Y"))
    return true;
  if (value == QLatin1String("FALSE") || value == QLatin1String("NO") || value == QLatin1String("N"))
    return false;
  return defaultValue;
}

void TAutoOptStore::writeString(const QString& key, const QString& value) {
  const QString k = normalizedKey(key);
  if (k.isEmpty()) return;
  // A key cannot be a value and a folder at once: the deeper entries under it go.
  removeBelow(k);
  // Nor can a folder of it hold a value.
  QString parent = k;
  while (parent.contains(kSeparator)) {
    parent = parent.section(kSeparator, 0, -2);
    FValues.remove(parent);
  }
  FValues.insert(k, value);
}

void TAutoOptStore::writeInt(const QString& key, int value) {
  writeString(key, QString::number(value));
}

void TAutoOptStore::writeBool(const QString& key, bool value) {
  writeString(key, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

QStringList TAutoOptStore::readList(const QString& folder) const {
  QStringList items;
  const int count = qBound(0, readInt(folder + kSeparator + QStringLiteral("Count"), 0), 1000);
  for (int i = 0; i < count; ++i) {
    const QString key = folder + kSeparator + QStringLiteral("Item") + QString::number(i);
    if (contains(key)) items << readString(key);
  }
  return items;
}

void TAutoOptStore::writeList(const QString& folder, const QStringList& items) {
  remove(folder);
  writeInt(folder + kSeparator + QStringLiteral("Count"), static_cast<int>(items.size()));
  for (qsizetype i = 0; i < items.size(); ++i)
    writeString(folder + kSeparator + QStringLiteral("Item") + QString::number(i), items[i]);
}

void TAutoOptStore::remove(const QString& key) {
  const QString k = normalizedKey(key);
  FValues.remove(k);
  removeBelow(k);
}

void TAutoOptStore::removeBelow(const QString& key) {
  // The keys below it follow each other in the map's order.
  const QString folder = key + kSeparator;
  for (auto it = FValues.lowerBound(folder); it != FValues.end() && it.key().startsWith(folder);)
    it = FValues.erase(it);
}
