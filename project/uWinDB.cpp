/*
 * Reads window product files (XML with the root "windb") into producers and computes frame figures
 * for a window from their data. TWinDBList loads one file into one TWinProducer, which fills its
 * lists of groups, frames and spacebars first and its windows last, because a window resolves its
 * ids against those lists while it is read. Bad content is reported by exceptions, which the list
 * either passes on or turns into a comment line for its caller. CalcWinDBFrameValues then looks up
 * a producer, spacebar and frame by id, cuts the window into rectangular panes and combines their
 * frame shares and spacer lengths.
 */
#include "uWinDB.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "uHelpersGuid.h"
#include "uHelpersXml.h"
#include "uuue.h"

namespace {

// The order is part of the meaning: TWinGroup::LoadFromXML casts the position of the matching id
// straight to TTypeMenuiserie, so the third id becomes the value 2. Entries must stay in step with
// that enum; inserting or sorting them would change the type of every group read afterwards.
const QStringList kLcaFrameTypeIds = {QStringLiteral("DCC011F2-34D8-4D09-AC57-44333DB95DC0"),
                                      QStringLiteral("22726F07-4469-4A44-8F37-60139E3693B7"),
                                      QStringLiteral("06C2402A-66C3-48FB-A9A2-ABF4A50B02DA"),
                                      QStringLiteral("B695CE27-2894-45BD-B4ED-BB3E4AC21744"),
                                      QStringLiteral("B695CE27-2894-45BD-B4ED-BB3E4AC21745"),
                                      QStringLiteral("B695CE27-2894-45BD-B4ED-BB3E4AC21746"),
                                      QStringLiteral("F40F37E7-4544-45D5-9795-E3E3B4AF4040"),
                                      QStringLiteral("E6852A68-4B25-47E1-8849-0AB664276A59"),
                                      QStringLiteral("C2A79479-5A14-498C-BD11-750F848B70AF"),
                                      QStringLiteral("40916E5A-3DCF-42F3-89C2-F8F73B3B74F7")};

// The position here is cast to TWinGroupesType, so this order is bound to that enum in the same
// way.
const QStringList kGroupTypeIds = {QStringLiteral("67105D86-A61B-45D2-BCE7-8014D12D7D85"),
                                   QStringLiteral("5C2D0512-EB84-4974-88F0-C2388620C463"),
                                   QStringLiteral("751047A8-F331-46F5-839A-A3E7600B5327")};

// MD5 text form of the logo file names: lower-case hex, each 32-bit word as one number.
constexpr int kLogoDigestForm = 1;

QString quoted(const QString& value) {
  return u'"' + value + u'"';
}

QString elementText(pugi::xml_node element) {
  return XMLText(element).trimmed();
}

// The element children of a list element, each checked to carry the item name.
std::vector<pugi::xml_node> items(pugi::xml_node list, const QString& itemName) {
  // Text and comment nodes between the items are passed over before the name check, so layout and
  // remarks in the file do not count as wrong items.
  std::vector<pugi::xml_node> result;
  for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    XMLCheckTag(c, itemName);
    result.push_back(c);
  }
  return result;
}

// Clears first, so that an absent element leaves an empty address and not the values of an earlier
// read. The address lines are the element's text, while the other values are attributes that
// default to empty.
void readAddress(pugi::xml_node element, TWinAddress& a) {
  a.Clear();
  if (!element) return;
  a.FCountry = XMLReadAttrString(element, QStringLiteral("country"), QString());
  a.FCity = XMLReadAttrString(element, QStringLiteral("city"), QString());
  a.FCP = XMLReadAttrString(element, QStringLiteral("cp"), QString());
  a.FEMail = XMLReadAttrString(element, QStringLiteral("email"), QString());
  a.FPhone = XMLReadAttrString(element, QStringLiteral("phone"), QString());
  a.FFax = XMLReadAttrString(element, QStringLiteral("fax"), QString());
  a.FAddressLines = elementText(element);
}

// A parent without an "infos" child ends with an empty list, which is no error. Each entry is
// filed under its language, which is empty when the attribute is missing.
void readInfos(pugi::xml_node parent, TWinStringList<TWinInfo>& infos) {
  infos.clear();
  const pugi::xml_node list = XMLGetChild(parent, QStringLiteral("infos"), false, false);
  if (!list) return;
  for (pugi::xml_node c : items(list, QStringLiteral("info"))) {
    auto i = std::make_unique<TWinInfo>();
    i->FLang = XMLReadAttrString(c, QStringLiteral("lang"), QString());
    i->FTitle = XMLReadAttrString(c, QStringLiteral("title"), QString());
    i->FInfo = elementText(c);
    // The key is copied before the call because the order in which arguments are evaluated is not
    // fixed: i could already be moved from when its language is read. The same is done wherever an
    // object is added under its own id.
    const QString lang = i->FLang;
    infos.add(lang, std::move(i));
  }
}

// Works as readInfos does, with a link, a mime type and a size added to each entry; a missing size
// reads as 0.
void readWebInfos(pugi::xml_node parent, TWinStringList<TWinWebInfo>& infos) {
  infos.clear();
  const pugi::xml_node list = XMLGetChild(parent, QStringLiteral("webinfos"), false, false);
  if (!list) return;
  for (pugi::xml_node c : items(list, QStringLiteral("webinfo"))) {
    auto i = std::make_unique<TWinWebInfo>();
    i->Flang = XMLReadAttrString(c, QStringLiteral("lang"), QString());
    i->FTitle = XMLReadAttrString(c, QStringLiteral("title"), QString());
    i->Fhref = XMLReadAttrString(c, QStringLiteral("href"), QString());
    i->Fmime = XMLReadAttrString(c, QStringLiteral("mime"), QString());
    i->FSize = XMLReadAttrInt(c, QStringLiteral("size"), 0);
    i->FInfo = elementText(c);
    const QString lang = i->Flang;
    infos.add(lang, std::move(i));
  }
}

// The cached logo file of an "imlogo" child; empty without one, without a cache folder or for a text that
// is no base64.
QString readLogo(pugi::xml_node parent, const QString& logoFolder) {
  const pugi::xml_node logo = XMLGetChild(parent, QStringLiteral("imlogo"), false, false);
  if (!logo || logoFolder.isEmpty()) return QString();
  QString text = XMLText(logo);
  // Base64 in XML is often wrapped and indented, so blanks, tabs and line breaks are taken out
  // before decoding.
  text.remove(u' ').remove(u'\t').remove(u'\r').remove(u'\n');
  bool ok = false;
  const QByteArray bytes = Base64Decode(text.toLatin1(), &ok);
  if (!ok || bytes.isEmpty()) return QString();
  // The file is named by the digest of the decoded bytes, so equal logos of several groups or
  // producers share one file, and a changed logo gets a new name instead of overwriting the old
  // one. This is also why a file that exists is not written again.
  const QString file =
      QDir(logoFolder)
          .filePath(QString::fromLatin1(MD5OfString(bytes, kLogoDigestForm)) + QStringLiteral(".png"));
  if (!QFileInfo::exists(file) && QDir().mkpath(logoFolder)) {
    // A logo that cannot be cached is not an error of the product file; the path is kept all the same.
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and puts it under the final name only on commit().
    // After a short write nothing is committed, so no cut-off logo is left under a name that later
    // loads would take as complete.
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size()) out.commit();
  }
  return file;
}

// A missing attribute reads as 0, so a frame that omits a width is calculated as having no member
// there.
double decimalAttr(pugi::xml_node element, const char* name) {
  return XMLReadAttrFloat(element, QString::fromLatin1(name), 0);
}

}  // namespace

// Reads a list of shape numbers separated by white space into one flag per shape, shape n at index
// n - 1. Numbers outside 1 to kWinShapeCount are ignored, and an empty text selects no shape.
TWinshapeSelection ParseWinShapeIds(const QString& text) {
  QString t = text;
  t.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
  // The added blanks let the first and last number be searched like the others, as whole words. "1
  // 12" becomes " 1 12 ", which contains " 1 " but not " 2 ", so shape 2 stays off.
  t = u' ' + t + u' ';
  TWinshapeSelection shapes{};
  for (int n = 1; n <= kWinShapeCount; ++n)
    shapes[size_t(n - 1)] = t.contains(u' ' + QString::number(n) + u' ');
  return shapes;
}

// Returns the first match without regard to case, as ids may be written in either case. The
// callers pass -1 as the default, so that an unknown id can be told from position 0.
int StrArrayIndexOf(const QStringList& array, const QString& text, int defaultValue) {
  for (int i = 0; i < array.size(); ++i)
    if (array[i].compare(text, Qt::CaseInsensitive) == 0) return i;
  return defaultValue;
}

// ---------------------------------------------------------------------------------------------------------
// Objects of a producer

void TWinResseller::LoadFromXML(pugi::xml_node element) {
  Fname = XMLRequireAttrString(element, QStringLiteral("name"));
  FidWinResseller = XMLRequireAttrString(element, QStringLiteral("idwinresseller"));
  readAddress(XMLGetChild(element, QStringLiteral("address"), false, false), FAddress);
  readInfos(element, FInfos);
  readWebInfos(element, FWebinfos);
}

// Both type ids must be known, since each is turned into an enum value by its position in its
// table. The ids are trimmed for the search, but the error quotes the text as it stands in the
// file.
void TWinGroup::LoadFromXML(pugi::xml_node element, const QString& logoFolder) {
  FName = XMLRequireAttrString(element, QStringLiteral("name"));
  FidGroup = XMLRequireAttrString(element, QStringLiteral("idgroup"));
  const QString frameType = XMLRequireAttrString(element, QStringLiteral("lcaframetype"));
  const int m = StrArrayIndexOf(kLcaFrameTypeIds, frameType.trimmed(), -1);
  if (m < 0) throw EXMLError(QStringLiteral("invalid lcaframetype of value ") + quoted(frameType));
  FMenuiserie = TTypeMenuiserie(m);
  const QString groupType = XMLRequireAttrString(element, QStringLiteral("WinGroupesType"));
  const int g = StrArrayIndexOf(kGroupTypeIds, groupType.trimmed(), -1);
  if (g < 0) throw EXMLError(QStringLiteral("invalid WinGroupesType of value ") + quoted(groupType));
  FWinGroupesType = TWinGroupesType(g);
  readInfos(element, FInfos);
  readWebInfos(element, FWebinfos);
  FimLogo = readLogo(element, logoFolder);
}

// Only the name and the id are required. CalcWinDBFrameValues takes the border widths of fixed
// panes from Rfo, Rfs and Rfu and those of other panes from RfoV, RfsV and RfuV. Rfst and Rfsst0
// to Rfsst2 are full widths of members between panes, which it halves.
void TWinFrame::LoadFromXML(pugi::xml_node element) {
  Fname = XMLRequireAttrString(element, QStringLiteral("name"));
  FidFrame = XMLRequireAttrString(element, QStringLiteral("idframe"));
  readInfos(element, FInfos);
  FRfo = decimalAttr(element, "Rfo");
  FRfs = decimalAttr(element, "Rfs");
  FRfu = decimalAttr(element, "Rfu");
  FRfoV = decimalAttr(element, "RfoV");
  FRfsV = decimalAttr(element, "RfsV");
  FRfuV = decimalAttr(element, "RfuV");
  FRfst = decimalAttr(element, "Rfst");
  FRfstpt = decimalAttr(element, "Rfstpt");
  FRfsst0 = decimalAttr(element, "Rfsst0");
  FRfsst1 = decimalAttr(element, "Rfsst1");
  FRfsst2 = decimalAttr(element, "Rfsst2");
  FRfkp0 = decimalAttr(element, "Rfkp0");
  FRfkp1 = decimalAttr(element, "Rfkp1");
  FRfkp2 = decimalAttr(element, "Rfkp2");
  FUf = decimalAttr(element, "Uf");
  FThick = decimalAttr(element, "Thick");
  FDensity = decimalAttr(element, "Density");
}

void TWinSpacebar::LoadFromXML(pugi::xml_node element) {
  Fname = XMLRequireAttrString(element, QStringLiteral("name"));
  FidSpacebar = XMLRequireAttrString(element, QStringLiteral("idspacebar"));
  FidGlazing = XMLRequireAttrString(element, QStringLiteral("idglazing"));
  readInfos(element, FInfos);
  FPhiSpaceBar = decimalAttr(element, "phispacebar");
  // A glazing found for the id held before must not survive a new read.
  FCachGlazing = nullptr;
}

// Looks the glazing up on first use and keeps the pointer. Once it is found, lst is no longer
// consulted, so the glazing must outlive this cached pointer. A failed lookup is not remembered
// and is tried again on the next call.
TGlazing* TWinSpacebar::getGlazing(const TGlazingList* lst) {
  if (!FCachGlazing && lst) FCachGlazing = lst->FindByName(FidGlazing, false);
  return FCachGlazing;
}

// Needs the producer's spacebars, groups and frames to be loaded already. The three pointers lead
// to the objects in those lists, not to copies, so they hold only as long as the lists keep these
// objects. An id that is not found throws, so a window that was read without an exception has all
// three set.
void TWinWindow::LoadFromXML(TWinProducer& producer, pugi::xml_node element) {
  FidWindow = XMLRequireAttrString(element, QStringLiteral("idWindow"));
  FidGroup = XMLRequireAttrString(element, QStringLiteral("idGroup"));
  FidFrame = XMLRequireAttrString(element, QStringLiteral("idFrame"));
  FidSpacebar = XMLRequireAttrString(element, QStringLiteral("idSpacebar"));
  FSelfCleaning = XMLReadAttrBool(element, QStringLiteral("SelfCleaning"), false);
  FSecure = XMLReadAttrBool(element, QStringLiteral("Secure"), false);
  FWinshape = ParseWinShapeIds(XMLReadAttrString(element, QStringLiteral("winshapeIds"), QString()));
  FWinSpacebar = producer.FWinSpacebars.getObjectByStr(FidSpacebar);
  if (!FWinSpacebar)
    throw EXMLError(QStringLiteral("unable to find spacebar with id of value ") + quoted(FidSpacebar));
  FwinGroup = producer.FWinGroups.getObjectByStr(FidGroup);
  if (!FwinGroup)
    throw EXMLError(QStringLiteral("unable to find group with id of value ") + quoted(FidGroup));
  FwinFrame = producer.FWinFrames.getObjectByStr(FidFrame);
  if (!FwinFrame)
    throw EXMLError(QStringLiteral("unable to find Frame with id of value ") + quoted(FidFrame));
}

// ---------------------------------------------------------------------------------------------------------
// TWinProducer

TWinProducer::TWinProducer(const QString& logoFolder) : FLogoFolder(logoFolder) {
  Clear();
}

// Gives the producer a fresh id, so that one never loaded still has an id of its own; LoadFromXML
// replaces it by the file's. The logo folder is a setting of the object and stays.
void TWinProducer::Clear() {
  FidWinProducer = NewGUIDString();
  Fname.clear();
  FimLogo.clear();
  FVersion = 0;
  FCreateDate = 0;
  FInfos.clear();
  FWebinfos.clear();
  FWinRessellers.clear();
  FWinGroups.clear();
  FWinFrames.clear();
  FWinSpacebars.clear();
  FWinWindows.clear();
  FAddress.Clear();
}

// The result is empty both when the language has no entry and when its entry has no text.
QString TWinProducer::getInfoValue(const QString& lng) const {
  const TWinInfo* i = getInfoByLng(lng);
  return i ? i->FInfo : QString();
}

void TWinProducer::LoadFromWDBFile(const QString& fileName) {
  pugi::xml_document doc;
  QString error;
  if (!XMLLoadFile(doc, fileName, &error)) throw EXMLError(error);
  const pugi::xml_node root = doc.document_element();
  XMLCheckTag(root, QStringLiteral("windb"));
  LoadFromXML(root);
}

// Starts from a cleared producer, so reading twice does not mix two files. An exception midway
// leaves the producer partly filled; TWinDBList::LoadFromWDBFile discards it in that case.
void TWinProducer::LoadFromXML(pugi::xml_node root) {
  Clear();
  Fname = XMLRequireAttrString(root, QStringLiteral("company"));
  FidWinProducer = XMLRequireAttrString(root, QStringLiteral("companyid"));
  FVersion = XMLRequireAttrInt(root, QStringLiteral("ver"));
  FCreateDate = XMLRequireAttrFloat(root, QStringLiteral("crd"));

  const pugi::xml_node producer = XMLGetChild(root, QStringLiteral("winproducer"), false, true);
  FimLogo = readLogo(producer, FLogoFolder);
  readAddress(XMLGetChild(producer, QStringLiteral("address"), false, true), FAddress);
  readInfos(producer, FInfos);
  readWebInfos(producer, FWebinfos);
  // The resellers lie inside the "winproducer" element, while the lists that follow are children
  // of the root itself.
  if (const pugi::xml_node list = XMLGetChild(producer, QStringLiteral("winressellers"), false, false))
    for (pugi::xml_node c : items(list, QStringLiteral("winresseller"))) {
      auto r = std::make_unique<TWinResseller>();
      r->LoadFromXML(c);
      const QString id = r->FidWinResseller;
      FWinRessellers.add(id, std::move(r));
    }

  if (const pugi::xml_node list = XMLGetChild(root, QStringLiteral("wingroups"), false, false))
    for (pugi::xml_node c : items(list, QStringLiteral("wingroup"))) {
      auto g = std::make_unique<TWinGroup>();
      g->LoadFromXML(c, FLogoFolder);
      const QString id = g->FidGroup;
      FWinGroups.add(id, std::move(g));
    }
  if (const pugi::xml_node list = XMLGetChild(root, QStringLiteral("winframes"), false, false))
    for (pugi::xml_node c : items(list, QStringLiteral("winframe"))) {
      auto f = std::make_unique<TWinFrame>();
      f->LoadFromXML(c);
      const QString id = f->FidFrame;
      FWinFrames.add(id, std::move(f));
    }
  if (const pugi::xml_node list = XMLGetChild(root, QStringLiteral("winspacebars"), false, false))
    for (pugi::xml_node c : items(list, QStringLiteral("winspacebar"))) {
      auto s = std::make_unique<TWinSpacebar>();
      s->LoadFromXML(c);
      const QString id = s->FidSpacebar;
      FWinSpacebars.add(id, std::move(s));
    }
  // This list has to come last: each window looks up its spacebar, group and frame in the lists
  // filled above and would throw if they were still empty.
  if (const pugi::xml_node list = XMLGetChild(root, QStringLiteral("winwindows"), false, false))
    for (pugi::xml_node c : items(list, QStringLiteral("winwindow"))) {
      auto w = std::make_unique<TWinWindow>();
      w->LoadFromXML(*this, c);
      const QString id = w->FidWindow;
      FWinWindows.add(id, std::move(w));
    }
}

// ---------------------------------------------------------------------------------------------------------
// TWinDBList

namespace {}  // namespace

// The logo folder is stored as given, because readLogo joins it with the file name through QDir,
// which puts in the separator itself.
TWinDBList::TWinDBList(const QString& mainFolder, const QString& custFolder, const QString& logoFolder,
                       TGlazingTranslateFunc translate)
    : Translate(std::move(translate)),
      FMainFolder(WithTrailingSeparator(mainFolder)),
      FCustFolder(WithTrailingSeparator(custFolder)),
      FLogoFolder(logoFolder) {}

// The producer is built apart from the list and added only after the whole file was read, so a
// failed file leaves the list and the file names as they were. With comments given, a failure
// becomes one line there and the result is false, which lets a caller go on with other files;
// without comments the exception goes on to the caller.
bool TWinDBList::LoadFromWDBFile(const QString& fileName, QStringList* comments) {
  auto producer = std::make_unique<TWinProducer>(FLogoFolder);
  try {
    producer->LoadFromWDBFile(fileName);
  } catch (const std::exception& e) {
    if (!comments) throw;
    comments->append(QDir::toNativeSeparators(fileName) + QStringLiteral(": ") +
                     QString::fromStdString(e.what()));
    return false;
  }
  const QString id = producer->FidWinProducer;
  FItems.add(id, std::move(producer));
  FFileNames.append(fileName);
  return true;
}

// An index out of range gives null, so callers can pass a position that was not found.
TWinProducer* TWinDBList::GetWinProducer(int index) const {
  return index >= 0 && index < FItems.count() ? FItems.object(index) : nullptr;
}

void TWinDBList::Delete(int index) {
  if (index >= 0 && index < FItems.count()) FItems.remove(index);
}

void TWinDBList::clear() {
  FItems.clear();
  FFileNames.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Frame values

namespace {

struct TPaneResult {
  long double ratio = 0;
  long double length = 0;
};

// A rectangular pane w × h with members L and R at its sides, T at its top and B at its bottom.
TPaneResult pane(long double w, long double h, long double L, long double R, long double T, long double B) {
  // g is the height of the glass, and w - L - R is its width. For a pane of 1000 × 1000 with four
  // members of 100, the glass is 800 × 800, so the ratio is (1000000 - 640000) / 1000000 = 0.36
  // and the length, the perimeter of the glass, is 3200.
  const long double g = h - T - B;
  // The first two tests keep the division below from a zero area. The third expression is the
  // frame's own area: a pane without any frame area gives zeros for both values, so it adds no
  // spacer length either.
  if (w == 0 || h == 0 || g * (L + R) + w * (T + B) == 0) return {};
  return {(w * h - (w - L - R) * g) / (w * h), 2 * (w - L - R) + 2 * g};
}

// One pane of a row. The flag also selects the top and bottom widths later: Rfo and Rfu for a
// fixed pane, RfoV and RfuV otherwise.
struct TPaneSpec {
  bool fixed;
  long double left, right;  // side members (outer side or half member)
};

}  // namespace

// The results are written only as far as the calculation gets. NotAsked and Unresolved leave all
// four untouched, and a shape outside the known range still sets psi and Uf but leaves frameRatio
// and spacerLength as the caller passed them. W, H, t and the frame's widths must be in one unit,
// since they are added and subtracted directly.
TWinDBCalcStatus CalcWinDBFrameValues(const TWinDBList& db, long double& Uf, long double& frameRatio,
                                      long double& spacerLength, long double& psi, long double W,
                                      long double H, const QString& producerId, const QString& spacerId,
                                      int shape, const QString& frameId, int n, bool post, long double t,
                                      QString* error) {
  if (W == 0 || H == 0 || spacerId.isEmpty() || frameId.isEmpty() || shape == 0)
    return TWinDBCalcStatus::NotAsked;
  // Lets each failed lookup set the message, if one is wanted, and return the status in one
  // statement.
  auto unresolved = [&](const QString& what, const QString& id) {
    if (error) *error = QStringLiteral("unable to find %1 with id of value ").arg(what) + quoted(id);
    return TWinDBCalcStatus::Unresolved;
  };
  const TWinProducer* producer = db.GetWinProducerById(producerId);
  if (!producer) return unresolved(QStringLiteral("producer"), producerId);
  const TWinSpacebar* spacer = producer->FWinSpacebars.getObjectByStr(spacerId);
  if (!spacer) return unresolved(QStringLiteral("spacebar"), spacerId);
  const TWinFrame* f = producer->FWinFrames.getObjectByStr(frameId);
  if (!f) return unresolved(QStringLiteral("Frame"), frameId);
  psi = spacer->FPhiSpaceBar;
  Uf = f->FUf;
  // The two values above do not depend on the shape, so they are set before this test.
  if (shape < 0 || shape > kWinShapeCount) return TWinDBCalcStatus::Done;

  // A member between two panes is shared by them, so each pane is charged half its width: an Rfst
  // of 80 puts 40 on either side. The sum over the panes then counts the member once.
  const long double m0 = f->FRfsst0 / 2, m1 = f->FRfsst1 / 2, m2 = f->FRfsst2 / 2, ms = f->FRfst / 2;
  // The post choice affects only shapes 2 to 4; the shapes with upper lights use ms directly.
  const long double mp = post ? m2 : ms;
  // In shapes 1 to 4 the shape number is also the number of panes, side by side and of equal
  // width, and n tells how many of them are fixed. Values of n that a case does not name fall to
  // its last branch, or in shape 1 to the pane that is not fixed.
  if (shape <= 4) {
    const long double Fs = f->FRfs, Os = f->FRfsV;
    std::vector<TPaneSpec> panes;
    switch (shape) {
      case 1:
        panes = {n == 1 ? TPaneSpec{true, Fs, Fs} : TPaneSpec{false, Os, Os}};
        break;
      case 2:
        if (n == 0)
          panes = {{false, Os, mp}, {false, mp, Os}};
        else if (n == 1)
          panes = {{false, Os, m1}, {true, m1, Fs}};
        else
          panes = {{true, Fs, m0}, {true, m0, Fs}};
        break;
      case 3:
        if (n == 0)
          panes = {{false, Os, mp}, {false, mp, mp}, {false, mp, Os}};
        else if (n == 1)
          panes = {{true, Fs, m1}, {false, m1, mp}, {false, mp, Os}};
        else if (n == 2)
          panes = {{true, Fs, m0}, {true, m0, m1}, {false, m1, Os}};
        else
          panes = {{true, Fs, m0}, {true, m0, m0}, {true, m0, Fs}};
        break;
      default:  // 4
        if (n == 0)
          panes = {{false, Os, mp}, {false, m1, mp}, {false, mp, m1}, {false, mp, Os}};
        else if (n == 1)
          panes = {{true, Fs, m1}, {false, mp, m1}, {false, mp, mp}, {false, mp, Os}};
        else if (n == 2)
          panes = {{true, Fs, m1}, {false, mp, m1}, {false, m1, mp}, {true, m1, Fs}};
        else if (n == 3)
          panes = {{true, Fs, m1}, {false, m0, m1}, {true, m0, m0}, {true, m0, Fs}};
        else
          panes = {{true, Fs, m0}, {true, m0, m0}, {true, m0, m0}, {true, m0, Fs}};
        break;
    }
    // The width comes from the number of panes listed, so a changed row above needs no change
    // here. With W = 3000 and three panes, each is 1000 wide.
    const long double w = W / static_cast<long double>(panes.size());
    long double ratio = 0, length = 0;
    for (const TPaneSpec& p : panes) {
      const TPaneResult r = p.fixed ? pane(w, H, p.left, p.right, f->FRfo, f->FRfu)
                                    : pane(w, H, p.left, p.right, f->FRfoV, f->FRfuV);
      ratio += r.ratio;
      length += r.length;
    }
    // All panes have the same area, so the plain mean is the ratio of the whole window: 0.3 and
    // 0.2 give 0.25. The spacer lengths are a sum and are not divided.
    frameRatio = ratio / static_cast<long double>(panes.size());
    spacerLength = length;
    return TWinDBCalcStatus::Done;
  }

  // Shapes 5 and 6: upper light(s) of height t over two lower panes.
  const long double Os = f->FRfsV, lowH = H - t, half = W / 2;
  // The panes of these shapes differ in size, so each ratio is weighted by its pane's area. A t of
  // 0 or of H makes panes without height, for which pane() returns zeros, so they add nothing.
  long double weighted = 0, length = 0;
  auto add = [&](long double area, const TPaneResult& r) {
    weighted += area * r.ratio;
    length += r.length;
  };
  if (shape == 5) {
    add(W * t, pane(W, t, Os, Os, Os, ms));
  } else {
    add(half * t, pane(half, t, ms, Os, Os, ms));
    // The two lights mirror each other. Only the sum of the left and right members enters pane(),
    // so the same arguments serve for both.
    add(half * t, pane(half, t, ms, Os, Os, ms));
  }
  TPaneResult left, right;
  if (n == 0) {
    left = pane(half, lowH, Os, ms, ms, f->FRfuV);
    right = pane(half, lowH, Os, Os, ms, f->FRfuV);
  } else if (n == 1) {
    left = pane(half, lowH, Os, m1, ms, f->FRfuV);
    right = pane(half, lowH, f->FRfs, Os, ms, f->FRfu);
  } else {
    left = pane(half, lowH, f->FRfs, m0, ms, f->FRfu);
    right = pane(half, lowH, f->FRfs, f->FRfs, ms, f->FRfu);
  }
  add(half * lowH, left);
  add(half * lowH, right);
  // The areas added make up the whole window. For W = H = 2000 and t = 500, the upper part has
  // 1000000 and the two lower panes 1500000 each, together 4000000, which is W * H.
  frameRatio = weighted / (W * H);
  spacerLength = length;
  return TWinDBCalcStatus::Done;
}
