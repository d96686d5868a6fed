#include "uProjectUndo.h"

#include <algorithm>
#include <functional>

#include <QCryptographicHash>
#include <QDataStream>
#include <QSet>
#include <QStringList>
#include <QTextStream>

#include "uHelpers.h"
#include "uOrmaEnergy.h"
#include "uOrmaGroup.h"
#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"
#include "uOrmaTechnical.h"
#include "uOrmaWindow.h"

namespace {

const QString kStateBlock = QStringLiteral("ORMAGROUPS");
// The elements' own numbers (IdxList) in list order. Numbers are written in runs: "0..1999,2005".
const QString kOrderBlock = QStringLiteral("ELEMENTORDER");
const QString kOrderKey = QStringLiteral("idxList");
// The elements' places in the list, in the order the state writes them.
const QString kPlacesKey = QStringLiteral("places");
// The elements' Numbers in list order (the parts of the elements are named by them).
const QString kNumbersKey = QStringLiteral("numbers");
// The number an element's part is written with: none of its own, so that its text stays the same when
// elements before it are added, removed or moved (the order part gives places and numbers).
constexpr int kPartElementNumber = 0;
// The digest of a part and of a state: whether a state is the one saved. SHA-1 is four times as fast as
// SHA-256 here, and its 160 bits leave no chance of two states meeting by accident.
constexpr QCryptographicHash::Algorithm kDigestAlgorithm = QCryptographicHash::Sha1;

const QString kRunSign = QStringLiteral("..");

// Numbers as runs of numbers that follow one another ("3..7,1,9..10").
QString runsText(const std::vector<int>& numbers) {
  QString text;
  for (size_t i = 0; i < numbers.size();) {
    size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    if (!text.isEmpty()) text += u',';
    text += QString::number(numbers[i]);
    if (last > i) text += kRunSign + QString::number(numbers[last]);
    i = last + 1;
  }
  return text;
}

// The numbers of runsText, exactly count of them; empty when the text does not give that many.
std::vector<int> numbersOfRuns(const QString& text, int count) {
  std::vector<int> numbers;
  for (const QString& run : text.split(u',', Qt::SkipEmptyParts)) {
    const qsizetype sign = run.indexOf(kRunSign, 1);
    bool okFirst = false, okLast = true;
    const int first = run.left(sign < 0 ? run.size() : sign).toInt(&okFirst);
    const int last = sign < 0 ? first : run.mid(sign + kRunSign.size()).toInt(&okLast);
    if (!okFirst || !okLast || last < first || qint64(last) - first >= qint64(count) - qint64(numbers.size()))
      return {};
    for (qint64 v = first; v <= last; ++v) numbers.push_back(int(v));
  }
  if (int(numbers.size()) != count) return {};
  return numbers;
}

}  // namespace

namespace {

// The place of the element's group in the project's list of groups; -1 for an element outside groups, or
// of a group the project does not hold (such an element is not written).
int groupOf(const TOrmaProject& project, const TOrmaElem* e, bool* written) {
  const TOrmaGroup* group =
      e->elemtype() == eltOrmaItem ? static_cast<const TOrmaItem*>(e)->SelectedGroup() : nullptr;
  const int g = group ? project.IndexOfGroup(group) : -1;
  *written = !group || g >= 0;
  return g;
}

}  // namespace

namespace {

// The parts of the project's state in the order of its text, with the element each element part is the
// text of (null for the other parts).
std::vector<TStatePartId> layoutOf(const TOrmaProject& project, std::vector<TOrmaElem*>* elements) {
  std::vector<TStatePartId> layout{{TStatePartKind::Fields, 0}, {TStatePartKind::Energy, 0}};
  const auto add = [&](TStatePartId id, TOrmaElem* e) {
    layout.push_back(id);
    if (elements) elements->push_back(e);
  };
  if (elements) elements->assign(layout.size(), nullptr);
  // The elements outside groups, then the windows, each in list order; then each group with its elements
  // (as the project block writes them).
  std::vector<std::vector<TOrmaElem*>> members(size_t(project.GroupsCount()));
  for (int i = 0; i < project.ElementsCount(); ++i) {
    TOrmaElem* e = project.Element(i);
    bool written = false;
    const int g = groupOf(project, e, &written);
    if (g >= 0)
      members[size_t(g)].push_back(e);
    else if (written && e->elemtype() == eltOrmaItem)
      add({TStatePartKind::Element, e->Number()}, e);
  }
  for (int i = 0; i < project.ElementsCount(); ++i)
    if (TOrmaElem* e = project.Element(i); e->elemtype() == eltOrmaWindow)
      add({TStatePartKind::Element, e->Number()}, e);
  for (int g = 0; g < project.GroupsCount(); ++g) {
    add({TStatePartKind::Group, g}, nullptr);
    for (TOrmaElem* e : members[size_t(g)]) add({TStatePartKind::Element, e->Number()}, e);
    add({TStatePartKind::GroupEnd, g}, nullptr);
  }
  for (int t = 0; t < OrmaTecTypeCount; ++t) add({TStatePartKind::Technical, t}, nullptr);
  add({TStatePartKind::Order, 0}, nullptr);
  return layout;
}

// The element's part: written without its numbers (the order part keeps them); an element of a group
// inside its group's block.
void writeElementPart(TOrmaProject& project, TOrmaElem& e, QTextStream& out) {
  bool written = false;
  const int g = groupOf(project, &e, &written);
  if (!written) return;
  const QString indent = QLatin1String(ProjectFileIndentStep);
  const int own = e.IdxList();
  e.setIdxList(kPartElementNumber);
  e.SaveToProjectFile(out, g >= 0 ? indent + QLatin1String(ProjectFileIndentStep) : indent);
  e.setIdxList(own);
}

// The order part: the elements' IdxList and Numbers in list order, and their places in the order the
// state writes them.
void writeOrderPart(const TOrmaProject& project, QTextStream& out) {
  const QString indent = QLatin1String(ProjectFileIndentStep);
  const size_t n = size_t(project.ElementsCount());
  std::vector<int> ownNumbers, numbers, places;
  ownNumbers.reserve(n);
  numbers.reserve(n);
  int last = -1;
  for (size_t i = 0; i < n; ++i) {
    ownNumbers.push_back(project.Element(int(i))->IdxList());
    numbers.push_back(project.Element(int(i))->Number());
    last = std::max(last, numbers.back());
  }
  // The place of each Number (the Numbers are few beyond the count of elements).
  std::vector<int> placeOf(size_t(last + 1), -1);
  for (size_t i = 0; i < n; ++i)
    if (numbers[i] >= 0) placeOf[size_t(numbers[i])] = int(i);
  out << "END" << ProjectFileLineEndText;
  out << "BEGIN " << kOrderBlock << ProjectFileLineEndText;
  WriteProjectKey(out, kOrderKey, runsText(ownNumbers), indent);
  places.reserve(n);
  for (const TStatePartId part : layoutOf(project, nullptr))
    if (part.kind == TStatePartKind::Element)
      places.push_back(part.index >= 0 && part.index <= last ? placeOf[size_t(part.index)] : -1);
  WriteProjectKey(out, kPlacesKey, runsText(places), indent);
  WriteProjectKey(out, kNumbersKey, runsText(numbers), indent);
  out << "END" << ProjectFileLineEndText;
}

}  // namespace

std::vector<TStatePartId> ProjectStateLayout(const TOrmaProject& project) {
  return layoutOf(project, nullptr);
}

QString ProjectStatePartText(TOrmaProject& project, TStatePartId id) {
  QString text;
  QTextStream out(&text);
  const QString indent = QLatin1String(ProjectFileIndentStep);
  switch (id.kind) {
    case TStatePartKind::Fields:
      out << "BEGIN " << kStateBlock << ProjectFileLineEndText;
      project.SaveOwnFieldsToProjectFile(out, indent, false);
      break;
    case TStatePartKind::Energy:
      project.energy()->SaveToProjectFile(out, indent);
      break;
    case TStatePartKind::Element:
      if (TOrmaElem* e = project.ElementByNumber(id.index)) writeElementPart(project, *e, out);
      break;
    case TStatePartKind::Group:
      if (id.index >= 0 && id.index < project.GroupsCount())
        project.Groups(id.index)->SaveHeadToProjectFile(out, indent);
      break;
    case TStatePartKind::GroupEnd:
      if (id.index >= 0 && id.index < project.GroupsCount()) out << indent << "END" << ProjectFileLineEndText;
      break;
    case TStatePartKind::Technical:
      if (id.index >= 0 && id.index < OrmaTecTypeCount)
        project.Technical(TOrmaTecType(id.index))->SaveToProjectFile(out, indent);
      break;
    case TStatePartKind::Order:
      writeOrderPart(project, out);
      break;
  }
  out.flush();
  return text;
}

TProjectState ProjectState(TOrmaProject& project) {
  std::vector<TOrmaElem*> elements;
  const std::vector<TStatePartId> layout = layoutOf(project, &elements);
  TProjectState state;
  state.reserve(layout.size());
  for (size_t k = 0; k < layout.size(); ++k) {
    if (!elements[k]) {
      state.push_back({layout[k], ProjectStatePartText(project, layout[k])});
      continue;
    }
    QString text;
    QTextStream out(&text);
    writeElementPart(project, *elements[k], out);
    out.flush();
    state.push_back({layout[k], std::move(text)});
  }
  return state;
}

QString StateText(const TProjectState& state) {
  qsizetype size = 0;
  for (const TStatePart& part : state) size += part.text.size();
  QString text;
  text.reserve(size);
  for (const TStatePart& part : state) text += part.text;
  return text;
}

QString ProjectStateText(TOrmaProject& project) {
  return StateText(ProjectState(project));
}

std::vector<TStatePartId> ProjectStatePartsReached(const std::vector<int>& numbers,
                                                   const std::vector<int>& groups) {
  std::vector<TStatePartId> ids{{TStatePartKind::Fields, 0}, {TStatePartKind::Energy, 0}};
  for (int t = 0; t < OrmaTecTypeCount; ++t) ids.push_back({TStatePartKind::Technical, t});
  ids.push_back({TStatePartKind::Order, 0});
  const auto add = [&ids](TStatePartId id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  };
  for (const int number : numbers) add({TStatePartKind::Element, number});
  for (const int g : groups) add({TStatePartKind::Group, g});
  return ids;
}

QString StatePartName(TStatePartId id) {
  switch (id.kind) {
    case TStatePartKind::Fields:
      return QStringLiteral("project fields");
    case TStatePartKind::Energy:
      return QStringLiteral("energy");
    case TStatePartKind::Element:
      return QStringLiteral("element %1").arg(id.index);
    case TStatePartKind::Group:
      return QStringLiteral("group %1").arg(id.index);
    case TStatePartKind::GroupEnd:
      return QStringLiteral("end of group %1").arg(id.index);
    case TStatePartKind::Technical:
      return QStringLiteral("technical installation %1").arg(id.index);
    case TStatePartKind::Order:
      return QStringLiteral("element order");
  }
  return QString();
}

namespace {

// The block a part's text opens (empty for none).
QString openedBlock(TProjectFileReader& reader) {
  QString name;
  while (!reader.atEnd())
    if (IsProjectBlockBegin(reader.readLine(), &name)) return TrimBlanks(name);
  return QString();
}

// The numbers under the key (the elements' IdxList or their Numbers) of count elements that the element
// order part holds, in list order (empty when it does not hold that many).
std::vector<int> orderNumbers(const QString& text, const QString& key, int count) {
  TProjectFileReader reader(text);
  while (!reader.atEnd()) {
    QString name;
    if (!IsProjectBlockBegin(reader.readLine(), &name)) continue;
    name = TrimBlanks(name);
    if (name.compare(kOrderBlock, Qt::CaseInsensitive) != 0) {
      SkipProjectBlock(reader, name);
      continue;
    }
    TProjectKeyList keys;
    ReadProjectBlockKeys(reader, keys, name);
    return numbersOfRuns(keys.raw(key), count);
  }
  return {};
}

// Whether the order part names each element of the project once, and gives each an IdxList.
bool orderFits(const TOrmaProject& project, const QString& text) {
  const int n = project.ElementsCount();
  const std::vector<int> numbers = orderNumbers(text, kNumbersKey, n);
  if (int(numbers.size()) != n || int(orderNumbers(text, kOrderKey, n).size()) != n) return false;
  QSet<int> seen;
  for (const int number : numbers) {
    if (!project.ElementByNumber(number) || seen.contains(number)) return false;
    seen.insert(number);
  }
  return true;
}

// Whether the part's text can be read into what the project holds under its name.
bool readsInPlace(const TOrmaProject& project, const TStatePart& part) {
  const int i = part.id.index;
  switch (part.id.kind) {
    case TStatePartKind::Fields:
    case TStatePartKind::Energy:
      return true;
    case TStatePartKind::Element: {
      const TOrmaElem* e = project.ElementByNumber(i);
      if (!e) return false;
      TProjectFileReader reader(part.text);
      const QString block = openedBlock(reader);
      return block.compare(QLatin1String(e->elemtype() == eltOrmaWindow ? OrmaWindowBlock : OrmaItemBlock),
                           Qt::CaseInsensitive) == 0;
    }
    case TStatePartKind::Group:
    case TStatePartKind::GroupEnd:
      return i >= 0 && i < project.GroupsCount();
    case TStatePartKind::Technical:
      return i >= 0 && i < OrmaTecTypeCount;
    case TStatePartKind::Order:
      return orderFits(project, part.text);
  }
  return false;
}

}  // namespace

bool ReadStatePartsInPlace(TOrmaProject& project, const TProjectState& parts, TStatePartsRead& read) {
  for (const TStatePart& part : parts)
    if (!readsInPlace(project, part)) return false;
  const TOrmaItemReadScope sharedConstructions;
  // The project's fields first: the elements read under its options; the order last.
  const auto fieldsFirst = [](const TStatePart& a, const TStatePart& b) {
    const auto rank = [](TStatePartKind k) {
      return k == TStatePartKind::Fields ? 0 : k == TStatePartKind::Order ? 2 : 1;
    };
    return rank(a.id.kind) < rank(b.id.kind);
  };
  std::vector<const TStatePart*> ordered;
  for (const TStatePart& part : parts) ordered.push_back(&part);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [&](const TStatePart* a, const TStatePart* b) { return fieldsFirst(*a, *b); });
  for (const TStatePart* part : ordered) {
    TProjectFileReader reader(part->text);
    const int i = part->id.index;
    switch (part->id.kind) {
      case TStatePartKind::Fields:
        reader.readLine();  // the block's first line
        project.ReadOwnFieldsFromProjectFile(reader);
        read.fields = true;
        break;
      case TStatePartKind::Energy:
        openedBlock(reader);
        project.energy()->ReadFromProjectFile(reader);
        read.others = true;
        break;
      case TStatePartKind::Element: {
        // Read again, the element keeps its numbers (its text has none) and its group.
        TOrmaElem* e = project.ElementByNumber(i);
        const int own = e->IdxList();
        openedBlock(reader);
        e->ReadFromProjectFile(reader);
        e->setIdxList(own);
        read.elements.push_back(e);
        break;
      }
      case TStatePartKind::Group: {
        // The group's own lines end where its elements begin: closed here.
        TProjectFileReader head(part->text + QStringLiteral("END") + ProjectFileLineEndText);
        openedBlock(head);
        project.Groups(i)->ReadFromProjectFile(head);
        read.others = true;
        break;
      }
      case TStatePartKind::GroupEnd:
        break;
      case TStatePartKind::Technical: {
        openedBlock(reader);
        auto technical = std::make_unique<TOrmaTechnical>(&project, itProd);
        technical->ReadFromProjectFile(reader);
        std::unique_ptr<TOrmaTechnical> previous;
        if (project.ReplaceTechnicalPart(std::move(technical), &previous))
          read.retired.push_back(std::move(previous));
        read.others = true;
        break;
      }
      case TStatePartKind::Order: {
        // The list in the order of the Numbers, then each element's IdxList.
        const int n = project.ElementsCount();
        project.PutElementsInOrder(orderNumbers(part->text, kNumbersKey, n));
        const std::vector<int> own = orderNumbers(part->text, kOrderKey, n);
        for (int e = 0; e < n; ++e) project.Element(e)->setIdxList(own[size_t(e)]);
        read.others = true;
        break;
      }
    }
  }
  return true;
}

bool ReadStateRowInPlace(TOrmaProject& project, const std::vector<TStatePartId>& gone,
                         const std::vector<TStatePartId>& row, const TProjectState& parts,
                         TStatePartsRead& read) {
  const auto isElement = [](TStatePartId id) { return id.kind == TStatePartKind::Element; };
  const auto isElementPart = [&](const TStatePart& part) { return isElement(part.id); };
  const long goneElements = std::count_if(gone.begin(), gone.end(), isElement);
  const long addedElements = std::count_if(parts.begin(), parts.end(), isElementPart);
  TProjectState others;
  for (const TStatePart& part : parts)
    if (!isElement(part.id)) others.push_back(part);
  // The other parts read once the row is the project's; else the element goes back to where it was.
  const auto readOthers = [&](const std::function<void()>& takeBack) {
    if (ProjectStateLayout(project) == row && ReadStatePartsInPlace(project, others, read)) {
      read.others = true;
      return true;
    }
    takeBack();
    return false;
  };
  if (goneElements == 1 && addedElements == 0) {
    const int place =
        project.IndexOf(project.ElementByNumber(std::find_if(gone.begin(), gone.end(), isElement)->index));
    std::unique_ptr<TOrmaElem> removed = project.TakeElement(place);
    if (!removed) return false;
    read.retired.push_back(std::move(removed));
    return readOthers([&] {
      project.InsertElement(place, std::move(read.retired.back()));
      read.retired.pop_back();
    });
  }
  if (goneElements != 0 || addedElements != 1) return false;
  const TStatePart& part = *std::find_if(parts.begin(), parts.end(), isElementPart);
  // Its place in the list: where the order part names it.
  const auto order = std::find_if(others.begin(), others.end(),
                                  [](const TStatePart& p) { return p.id.kind == TStatePartKind::Order; });
  if (order == others.end()) return false;
  const std::vector<int> numbers = orderNumbers(order->text, kNumbersKey, project.ElementsCount() + 1);
  const int place = int(std::find(numbers.begin(), numbers.end(), part.id.index) - numbers.begin());
  if (place >= int(numbers.size())) return false;
  TProjectFileReader reader(part.text);
  const QString block = openedBlock(reader);
  std::unique_ptr<TOrmaElem> added;
  if (block.compare(QLatin1String(OrmaItemBlock), Qt::CaseInsensitive) == 0) {
    auto item = std::make_unique<TOrmaItem>(&project);
    // Its group: the one whose lines the row puts it between.
    const auto at = std::find(row.begin(), row.end(), part.id);
    for (auto it = at; at != row.end() && it != row.begin();) {
      --it;
      if (it->kind == TStatePartKind::GroupEnd) break;
      if (it->kind == TStatePartKind::Group) {
        item->setSelectedGroup(project.Groups(it->index));
        break;
      }
    }
    added = std::move(item);
  } else if (block.compare(QLatin1String(OrmaWindowBlock), Qt::CaseInsensitive) == 0) {
    added = std::make_unique<TOrmaWindow>(&project);
  } else {
    return false;
  }
  {
    const TOrmaItemReadScope sharedConstructions;
    added->ReadFromProjectFile(reader);
  }
  TOrmaElem* element = added.get();
  if (!project.InsertElement(place, std::move(added), part.id.index)) return false;
  if (!readOthers([&] { project.TakeElement(place); })) return false;
  read.elements.push_back(element);
  return true;
}

void TOrmaProject::takeElementNumbers(const std::vector<int>& numbers) {
  // Each element takes its Number when they are as many and all different; else they keep those given as
  // they were read.
  if (numbers.size() != FElementsList.size()) return;
  QSet<int> seen;
  for (const int number : numbers) {
    if (number < 0 || seen.contains(number)) return;
    seen.insert(number);
  }
  for (size_t i = 0; i < numbers.size(); ++i) {
    FElementsList[i]->setNumber(numbers[i]);
    FNextElementNumber = std::max(FNextElementNumber, numbers[i] + 1);
  }
  FElementsByNumberStale = true;
}

void TOrmaProject::ReadStateText(const QString& text, const TOrmaProject& fileOf) {
  const TOrmaItemReadScope sharedConstructions;
  TProjectFileReader reader(text);
  while (!reader.atEnd()) {
    QString name;
    if (!IsProjectBlockBegin(reader.readLine(), &name)) continue;
    name = TrimBlanks(name);
    if (name.compare(kStateBlock, Qt::CaseInsensitive) == 0) {
      ReadFromProjectFile(reader);
    } else if (name.compare(kOrderBlock, Qt::CaseInsensitive) == 0) {
      TProjectKeyList keys;
      ReadProjectBlockKeys(reader, keys, name);
      // The elements were read in the order the state writes them: each goes to its place (when the
      // places name each place once; otherwise they stay in the order read).
      const int n = ElementsCount();
      const std::vector<int> places = numbersOfRuns(keys.raw(kPlacesKey), n);
      std::vector<std::unique_ptr<TOrmaElem>> placed(static_cast<size_t>(n));
      bool complete = int(places.size()) == n;
      for (int k = 0; k < n && complete; ++k) {
        const int place = places[size_t(k)];
        complete = place >= 0 && place < n && !placed[size_t(place)];
        if (complete) placed[size_t(place)] = std::move(FElementsList[size_t(k)]);
      }
      if (complete) {
        FElementsList = std::move(placed);
      } else {
        // Put back as read.
        for (int k = 0; k < n; ++k)
          if (!FElementsList[size_t(k)])
            FElementsList[size_t(k)] = std::move(placed[size_t(places[size_t(k)])]);
      }
      const std::vector<int> numbers = numbersOfRuns(keys.raw(kOrderKey), n);
      for (size_t i = 0; i < numbers.size(); ++i) FElementsList[i]->setIdxList(numbers[i]);
      takeElementNumbers(numbersOfRuns(keys.raw(kNumbersKey), n));
    } else {
      SkipProjectBlock(reader, name);
    }
  }
  FFilename = fileOf.FFilename;
  FLastWriteDate = fileOf.FLastWriteDate;
  FFileHeader = fileOf.FFileHeader;
  FFileEncoding = fileOf.FFileEncoding;
  FLoadMessages = fileOf.FLoadMessages;
  FLoadIncomplete = fileOf.FLoadIncomplete;
  FLoadCutBlocks = fileOf.FLoadCutBlocks;
  FLoadLineCount = fileOf.FLoadLineCount;
  ResetModified(false);
}

// ---------------------------------------------------------------------------------------------------------

namespace {

// Steps whose texts take more bytes than this are kept compressed.
constexpr qsizetype kCompressFrom = 4 * 1024;
// The first byte of a packed step side: how it is kept.
constexpr char kPlain = 'p';
constexpr char kCompressed = 'z';

}  // namespace

TProjectUndoHistory::TProjectUndoHistory(int maxSteps, qsizetype maxBytes)
    : FMaxSteps(maxSteps), FMaxBytes(maxBytes) {
  reset(QString(), false);
}

qsizetype TProjectUndoHistory::TStep::bytes() const {
  return before.size() + after.size() + layoutBefore.size() + layoutAfter.size() +
         qsizetype(hunks.size() * sizeof(THunk));
}

QByteArray TProjectUndoHistory::digest(const QString& text) {
  return QCryptographicHash::hash(
      QByteArrayView(reinterpret_cast<const char*>(text.constData()), text.size() * qsizetype(sizeof(QChar))),
      kDigestAlgorithm);
}

QByteArray TProjectUndoHistory::pack(const TPlacedTexts& texts) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << quint32(texts.size());
  for (const auto& [place, text] : texts) out << qint32(place) << text.toUtf8();
  if (bytes.size() < kCompressFrom) return kPlain + bytes;
  return kCompressed + qCompress(bytes);
}

TProjectUndoHistory::TPlacedTexts TProjectUndoHistory::unpack(const QByteArray& packed) {
  const QByteArray bytes = packed.startsWith(kCompressed) ? qUncompress(packed.mid(1)) : packed.mid(1);
  QDataStream in(bytes);
  quint32 count = 0;
  in >> count;
  TPlacedTexts texts;
  for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    qint32 place = 0;
    QByteArray text;
    in >> place >> text;
    texts.emplace_back(place, QString::fromUtf8(text));
  }
  return texts;
}

QByteArray TProjectUndoHistory::packLayout(const TProjectState& state) {
  // As runs of parts of one kind numbered one after the other (the elements outside groups, say).
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  for (size_t i = 0; i < state.size();) {
    size_t last = i;
    while (last + 1 < state.size() && state[last + 1].id.kind == state[i].id.kind &&
           state[last + 1].id.index == state[last].id.index + 1)
      ++last;
    out << qint32(state[i].id.kind) << qint32(state[i].id.index) << quint32(last - i + 1);
    i = last + 1;
  }
  if (bytes.size() < kCompressFrom) return kPlain + bytes;
  return kCompressed + qCompress(bytes);
}

std::vector<TStatePartId> TProjectUndoHistory::unpackLayout(const QByteArray& packed) {
  const QByteArray bytes = packed.startsWith(kCompressed) ? qUncompress(packed.mid(1)) : packed.mid(1);
  QDataStream in(bytes);
  std::vector<TStatePartId> layout;
  while (!in.atEnd() && in.status() == QDataStream::Ok) {
    qint32 kind = 0, index = 0;
    quint32 count = 0;
    in >> kind >> index >> count;
    for (quint32 k = 0; k < count && in.status() == QDataStream::Ok; ++k)
      layout.push_back({TStatePartKind(kind), index + qint32(k)});
  }
  return layout;
}

void TProjectUndoHistory::placesAnew() {
  FPlaces.clear();
  FPlaces.reserve(qsizetype(FState.size()));
  for (size_t i = 0; i < FState.size(); ++i) FPlaces.insert(key(FState[i].id), int(i));
}

void TProjectUndoHistory::digestAnew() {
  QCryptographicHash all(kDigestAlgorithm);
  for (size_t i = 0; i < FState.size(); ++i) {
    const quint64 k = key(FState[i].id);
    all.addData(QByteArrayView(reinterpret_cast<const char*>(&k), sizeof(k)));
    all.addData(FDigests[i]);
  }
  FCurrentDigest = all.result();
}

void TProjectUndoHistory::setPart(size_t place, TStatePartId id, QString text) {
  FDigests[place] = digest(text);
  FState[place] = {id, std::move(text)};
}

void TProjectUndoHistory::reset(TProjectState state, bool saved) {
  FSteps.clear();
  FBytes = 0;
  FPos = 0;
  FState = std::move(state);
  FDigests.clear();
  for (const TStatePart& part : FState) FDigests.push_back(digest(part.text));
  placesAnew();
  digestAnew();
  FSavedDigest = saved ? FCurrentDigest : QByteArray();
  FMergeKey.clear();
}

void TProjectUndoHistory::reset(const QString& text, bool saved) {
  reset(TProjectState{{TStatePartId{}, text}}, saved);
}

namespace {

// How far past a difference the rows of two states are searched for the place where they meet again.
constexpr size_t kRowsMeetWithin = 16;
// A step of the same row that changes more parts than this is looked at for texts that moved.
constexpr size_t kFewParts = 4;

}  // namespace

std::vector<TProjectUndoHistory::THunk> TProjectUndoHistory::hunksBetween(const TProjectState& before,
                                                                          const TProjectState& after) {
  std::vector<THunk> hunks;
  const size_t n = before.size(), m = after.size();
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && before[i].text == after[j].text) {
      ++i;
      ++j;
      continue;
    }
    // The nearest places, fewest parts apart, where the texts are the same again; else the rest differs.
    size_t skipBefore = n - i, skipAfter = m - j;
    bool met = false;
    for (size_t d = 1; d <= kRowsMeetWithin && !met; ++d)
      for (size_t x = 0; x <= d && !met; ++x)
        if (i + x < n && j + d - x < m && before[i + x].text == after[j + d - x].text) {
          skipBefore = x;
          skipAfter = d - x;
          met = true;
        }
    hunks.push_back({int(i), int(skipBefore), int(j), int(skipAfter)});
    i += skipBefore;
    j += skipAfter;
  }
  return hunks;
}

bool TProjectUndoHistory::record(const TUndoStepName& name, TProjectState state, const QString& mergeKey,
                                 const TStepSwitch& turned) {
  TStep step{name, {}, {}, {}, {}, {}, turned};
  TPlacedTexts before, after;
  bool sameLayout = state.size() == FState.size();
  for (size_t i = 0; i < state.size() && sameLayout; ++i) sameLayout = state[i].id == FState[i].id;
  bool shifted = !sameLayout;
  if (sameLayout) {
    // The parts that differ, place by place ...
    for (size_t i = 0; i < state.size(); ++i) {
      if (FState[i].text == state[i].text) continue;
      before.emplace_back(int(i), FState[i].text);
      after.emplace_back(int(i), state[i].text);
    }
    if (after.empty()) return false;
    // ... unless they are texts that moved to other places (an element moved among others of its kind).
    if (after.size() > kFewParts) {
      std::vector<THunk> hunks = hunksBetween(FState, state);
      size_t moved = 0;
      for (const THunk& h : hunks) moved += size_t(h.beforeCount + h.afterCount);
      if (moved < before.size() + after.size()) {
        shifted = true;
        step.hunks = std::move(hunks);
      }
    }
  } else {
    step.hunks = hunksBetween(FState, state);
    step.layoutBefore = packLayout(FState);
    step.layoutAfter = packLayout(state);
  }
  std::vector<QByteArray> digests;
  if (shifted) {
    // The parts where the rows differ; those in between keep their texts (and digests) at other places.
    before.clear();
    after.clear();
    digests.resize(state.size());
    size_t i = 0, j = 0;
    for (const THunk& h : step.hunks) {
      for (; j < size_t(h.afterAt); ++i, ++j) digests[j] = FDigests[i];
      for (int k = 0; k < h.beforeCount; ++k)
        before.emplace_back(h.beforeAt + k, FState[size_t(h.beforeAt + k)].text);
      for (int k = 0; k < h.afterCount; ++k)
        after.emplace_back(h.afterAt + k, state[size_t(h.afterAt + k)].text);
      i += size_t(h.beforeCount);
      j += size_t(h.afterCount);
    }
    for (; j < state.size(); ++i, ++j) digests[j] = FDigests[i];
  } else {
    digests = std::move(FDigests);
  }
  step.before = pack(before);
  step.after = pack(after);
  // The current state becomes the new one; only the parts that differ are digested anew.
  for (const auto& [place, text] : after) digests[size_t(place)] = digest(text);
  FDigests = std::move(digests);
  FState = std::move(state);
  if (!sameLayout) placesAnew();
  digestAnew();
  return push(std::move(step), mergeKey);
}

bool TProjectUndoHistory::record(const TUndoStepName& name, const QString& text, const QString& mergeKey) {
  return record(name, TProjectState{{TStatePartId{}, text}}, mergeKey);
}

bool TProjectUndoHistory::recordParts(const TUndoStepName& name, const TProjectState& parts,
                                      const QString& mergeKey) {
  TPlacedTexts before, after;
  for (const TStatePart& part : parts) {
    const int place = placeOf(part.id);
    if (place < 0) return false;
    if (FState[size_t(place)].text == part.text) continue;
    before.emplace_back(place, FState[size_t(place)].text);
    after.emplace_back(place, part.text);
  }
  if (after.empty()) return false;
  for (const auto& [place, text] : after) setPart(size_t(place), FState[size_t(place)].id, text);
  digestAnew();
  return push(TStep{name, {}, {}, {}, pack(before), pack(after), {}}, mergeKey);
}

bool TProjectUndoHistory::push(TStep step, const QString& mergeKey) {
  while (FSteps.size() > FPos) {
    FBytes -= FSteps.back().bytes();
    FSteps.pop_back();
  }
  const bool merge = !mergeKey.isEmpty() && mergeKey == FMergeKey && FPos > 0 &&
                     FSteps.back().layoutBefore.isEmpty() && FSteps.back().hunks.empty() &&
                     FSteps.back().turned.name.isEmpty() && step.layoutBefore.isEmpty() &&
                     step.hunks.empty() && step.turned.name.isEmpty();
  FMergeKey = mergeKey;
  if (!merge) {
    FBytes += step.bytes();
    FSteps.push_back(std::move(step));
    ++FPos;
  } else {
    // The last step now leads to this step's result: each part keeps its text from before the last step.
    TStep& last = FSteps.back();
    FBytes -= last.bytes();
    TPlacedTexts before = unpack(last.before), after = unpack(last.after);
    const TPlacedTexts newBefore = unpack(step.before), newAfter = unpack(step.after);
    for (size_t i = 0; i < newAfter.size(); ++i) {
      const auto at = std::find_if(after.begin(), after.end(),
                                   [&](const auto& placed) { return placed.first == newAfter[i].first; });
      if (at != after.end()) {
        at->second = newAfter[i].second;
      } else {
        before.push_back(newBefore[i]);
        after.push_back(newAfter[i]);
      }
    }
    // Parts typed back to where the step began are no longer its parts; a step left without parts goes.
    TPlacedTexts keptBefore, keptAfter;
    for (size_t i = 0; i < after.size(); ++i)
      if (before[i].second != after[i].second) {
        keptBefore.push_back(std::move(before[i]));
        keptAfter.push_back(std::move(after[i]));
      }
    if (keptAfter.empty()) {
      FSteps.pop_back();
      --FPos;
      FMergeKey.clear();
      return true;
    }
    last.name = step.name;
    last.before = pack(keptBefore);
    last.after = pack(keptAfter);
    FBytes += last.bytes();
  }
  while (int(FSteps.size()) > FMaxSteps || (FBytes > FMaxBytes && FSteps.size() > 1)) dropOldest();
  return true;
}

void TProjectUndoHistory::dropOldest() {
  FBytes -= FSteps.front().bytes();
  FSteps.pop_front();
  --FPos;
}

QString TProjectUndoHistory::undoName() const {
  return canUndo() && FSteps[FPos - 1].name ? FSteps[FPos - 1].name() : QString();
}

QString TProjectUndoHistory::redoName() const {
  return canRedo() && FSteps[FPos].name ? FSteps[FPos].name() : QString();
}

TProjectUndoHistory::TChange TProjectUndoHistory::apply(const TStep& step, bool back) {
  TChange change;
  change.moved = true;
  if (!step.turned.name.isEmpty()) change.turned = {step.turned.name, back != step.turned.on};
  const QByteArray& packedLayout = back ? step.layoutBefore : step.layoutAfter;
  change.layoutChanged = !packedLayout.isEmpty() || !step.hunks.empty();
  TPlacedTexts texts = unpack(back ? step.before : step.after);
  if (change.layoutChanged) {
    // The row of the other side: between the places where the rows differ the parts are the same texts,
    // taken from their places in the current row.
    std::vector<TStatePartId> layout;
    if (!packedLayout.isEmpty()) {
      layout = unpackLayout(packedLayout);
    } else {
      for (const TStatePart& part : FState) layout.push_back(part.id);
    }
    TProjectState next(layout.size());
    std::vector<QByteArray> digests(layout.size());
    size_t from = 0, to = 0;
    const auto same = [&](size_t until) {
      for (; to < until && to < layout.size() && from < FState.size(); ++from, ++to) {
        next[to].text = std::move(FState[from].text);
        digests[to] = FDigests[from];
      }
    };
    for (const THunk& h : step.hunks) {
      same(size_t(back ? h.beforeAt : h.afterAt));
      for (int k = 0; k < (back ? h.afterCount : h.beforeCount); ++k)
        change.gone.push_back(FState[from + size_t(k)].id);
      from += size_t(back ? h.afterCount : h.beforeCount);
      to += size_t(back ? h.beforeCount : h.afterCount);
    }
    same(layout.size());
    for (size_t k = 0; k < layout.size(); ++k) next[k].id = layout[k];
    change.row = std::move(layout);
    FState = std::move(next);
    FDigests = std::move(digests);
    placesAnew();
  }
  for (auto& [place, text] : texts)
    if (size_t(place) < FState.size()) {
      change.parts.push_back({FState[size_t(place)].id, text});
      setPart(size_t(place), FState[size_t(place)].id, std::move(text));
    }
  digestAnew();
  FMergeKey.clear();
  return change;
}

TProjectUndoHistory::TChange TProjectUndoHistory::undoChange() {
  if (!canUndo()) return {};
  --FPos;
  return apply(FSteps[FPos], true);
}

TProjectUndoHistory::TChange TProjectUndoHistory::redoChange() {
  if (!canRedo()) return {};
  TChange change = apply(FSteps[FPos], false);
  ++FPos;
  return change;
}

QString TProjectUndoHistory::undo() {
  return undoChange().moved ? current() : QString();
}

QString TProjectUndoHistory::redo() {
  return redoChange().moved ? current() : QString();
}

void TProjectUndoHistory::markSaved() {
  FSavedDigest = FCurrentDigest;
  FMergeKey.clear();
}

bool TProjectUndoHistory::atSaved() const {
  return !FSavedDigest.isEmpty() && FCurrentDigest == FSavedDigest;
}

bool TProjectUndoHistory::holdsLayout(const std::vector<TStatePartId>& layout) const {
  if (layout.size() != FState.size()) return false;
  for (size_t i = 0; i < layout.size(); ++i)
    if (!(layout[i] == FState[i].id)) return false;
  return true;
}

QString TProjectUndoHistory::firstDifference(const TProjectState& state) const {
  for (size_t i = 0; i < std::max(state.size(), FState.size()); ++i) {
    if (i >= FState.size()) return StatePartName(state[i].id) + QStringLiteral(" is missing from the steps");
    if (i >= state.size())
      return StatePartName(FState[i].id) + QStringLiteral(" is no longer in the project");
    if (!(state[i].id == FState[i].id))
      return StatePartName(state[i].id) + QStringLiteral(" stands where the steps have ") +
             StatePartName(FState[i].id);
    if (state[i].text != FState[i].text) {
      const QStringList now = state[i].text.split(u'\n'), held = FState[i].text.split(u'\n');
      qsizetype line = 0;
      while (line < now.size() && line < held.size() && now[line] == held[line]) ++line;
      return StatePartName(state[i].id) + QStringLiteral(" differs: \"") + now.value(line).trimmed() +
             QStringLiteral("\" where the steps have \"") + held.value(line).trimmed() + u'"';
    }
  }
  return QString();
}
