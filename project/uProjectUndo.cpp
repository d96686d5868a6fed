#include "uProjectUndo.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QTextStream>

#include "uOrmaItem.h"
#include "uOrmaProject.h"
#include "uOrmaProjectFile.h"

namespace {

const QString kStateBlock = QStringLiteral("ORMAGROUPS");
// The elements' own numbers (IdxList) in list order.
const QString kOrderBlock = QStringLiteral("ELEMENTORDER");
const QString kOrderKey = QStringLiteral("idxList");

}  // namespace

QString ProjectStateText(TOrmaProject& project) {
  // The elements are written numbered by their places, so that the reading puts each in its place; their own
  // numbers follow in a block of their own.
  QStringList numbers;
  for (int i = 0; i < project.ElementsCount(); ++i) {
    numbers << QString::number(project.Element(i)->IdxList());
    project.Element(i)->setIdxList(i);
  }
  QString text;
  QTextStream out(&text);
  out << "BEGIN " << kStateBlock << ProjectFileLineEndText;
  project.SaveToProjectFile(out, QLatin1String(ProjectFileIndentStep));
  out << "END" << ProjectFileLineEndText;
  out << "BEGIN " << kOrderBlock << ProjectFileLineEndText;
  WriteProjectKey(out, kOrderKey, numbers.join(u','), QLatin1String(ProjectFileIndentStep));
  out << "END" << ProjectFileLineEndText;
  out.flush();
  for (int i = 0; i < project.ElementsCount(); ++i) project.Element(i)->setIdxList(numbers[i].toInt());
  return text;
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
      const QStringList numbers = keys.raw(kOrderKey).split(u',', Qt::SkipEmptyParts);
      if (numbers.size() == ElementsCount())
        for (int i = 0; i < ElementsCount(); ++i) FElementsList[size_t(i)]->setIdxList(numbers[i].toInt());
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

TProjectUndoHistory::TProjectUndoHistory(int maxSteps, qsizetype maxBytes)
    : FMaxSteps(maxSteps), FMaxBytes(maxBytes) {
  reset(QString(), false);
}

QByteArray TProjectUndoHistory::digest(const QString& state) {
  return QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(state.constData()),
                                                 state.size() * qsizetype(sizeof(QChar))),
                                  QCryptographicHash::Sha256);
}

QString TProjectUndoHistory::unpack(size_t index) const {
  return QString::fromUtf8(qUncompress(FStates[index].packed));
}

void TProjectUndoHistory::reset(const QString& state, bool saved) {
  FStates.clear();
  FStates.push_back({qCompress(state.toUtf8()), {}});
  FBytes = FStates.back().packed.size();
  FPos = 0;
  FCurrent = state;
  FCurrentDigest = digest(state);
  FSavedDigest = saved ? FCurrentDigest : QByteArray();
  FMergeKey.clear();
}

bool TProjectUndoHistory::record(const TUndoStepName& name, const QString& state, const QString& mergeKey) {
  if (state == FCurrent) return false;
  while (FStates.size() > FPos + 1) {
    FBytes -= FStates.back().packed.size();
    FStates.pop_back();
  }
  QByteArray packed = qCompress(state.toUtf8());
  if (!mergeKey.isEmpty() && mergeKey == FMergeKey && FPos > 0) {
    FBytes += packed.size() - FStates[FPos].packed.size();
    FStates[FPos].packed = std::move(packed);
  } else {
    FBytes += packed.size();
    FStates.push_back({std::move(packed), name});
    ++FPos;
  }
  FCurrent = state;
  FCurrentDigest = digest(state);
  FMergeKey = mergeKey;
  while (int(FStates.size()) - 1 > FMaxSteps || (FBytes > FMaxBytes && FStates.size() > 2)) dropOldest();
  return true;
}

void TProjectUndoHistory::dropOldest() {
  FBytes -= FStates.front().packed.size();
  FStates.pop_front();
  FStates.front().name = {};
  --FPos;
}

QString TProjectUndoHistory::undoName() const {
  return canUndo() && FStates[FPos].name ? FStates[FPos].name() : QString();
}

QString TProjectUndoHistory::redoName() const {
  return canRedo() && FStates[FPos + 1].name ? FStates[FPos + 1].name() : QString();
}

QString TProjectUndoHistory::undo() {
  if (!canUndo()) return QString();
  --FPos;
  FCurrent = unpack(FPos);
  FCurrentDigest = digest(FCurrent);
  FMergeKey.clear();
  return FCurrent;
}

QString TProjectUndoHistory::redo() {
  if (!canRedo()) return QString();
  ++FPos;
  FCurrent = unpack(FPos);
  FCurrentDigest = digest(FCurrent);
  FMergeKey.clear();
  return FCurrent;
}

void TProjectUndoHistory::markSaved() {
  FSavedDigest = FCurrentDigest;
}

bool TProjectUndoHistory::atSaved() const {
  return !FSavedDigest.isEmpty() && FCurrentDigest == FSavedDigest;
}
