#pragma once

// The window-product database: the products that window manufacturers publish, one XML file "*.wdb" per
// producer (root element "windb"): the producer with address, texts, web links, logo and resellers; its
// product groups with their frame material; its frame profiles (member widths and U-value); its glazing
// spacers (linear thermal transmittance and the glazing they carry); and its windows, each one group, one
// frame and one spacer with the shapes offered. The program reads every such file of its window-database
// folder into one TWinDBList held by the central data module; it writes none.
//
// Reading a file is all or nothing: any error (see the messages at TWinProducer::LoadFromXML) abandons the
// whole file and keeps the producers read before.

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "uGlazing.h"

// A list of owned objects under identifier texts; look-ups take the first entry whose text equals the
// identifier without regard to case.
template <class T>
class TWinStringList {
 public:
  int count() const { return int(FItems.size()); }
  const QString& key(int i) const { return FItems[size_t(i)].first; }
  T* object(int i) const { return FItems[size_t(i)].second.get(); }
  T* getObjectByStr(const QString& id) const {
    for (const auto& [k, o] : FItems)
      if (k.compare(id, Qt::CaseInsensitive) == 0) return o.get();
    return nullptr;
  }
  T* add(const QString& id, std::unique_ptr<T> object) {
    FItems.emplace_back(id, std::move(object));
    return FItems.back().second.get();
  }
  void remove(int i) { FItems.erase(FItems.begin() + i); }
  void clear() { FItems.clear(); }

 private:
  std::vector<std::pair<QString, std::unique_ptr<T>>> FItems;
};

struct TWinAddress {
  QString FCountry, FCity, FCP, FEMail, FPhone, FFax, FAddressLines;
  void Clear() { *this = TWinAddress(); }
};

struct TWinInfo {
  QString FLang, FTitle, FInfo;
};

struct TWinWebInfo {
  QString FInfo, Flang, FTitle, Fmime, Fhref;
  qint64 FSize = 0;
};

// The parts every object with texts carries.
class TWinTextsOwner {
 public:
  TWinStringList<TWinInfo> FInfos;
  TWinInfo* getInfoByLng(const QString& lng) const { return FInfos.getObjectByStr(lng); }
  QString getInfoValue(const QString& lng) const {
    const TWinInfo* i = getInfoByLng(lng);
    return i ? i->FInfo : QString();
  }
};

class TWinResseller : public TWinTextsOwner {
 public:
  QString FidWinResseller, Fname;
  TWinStringList<TWinWebInfo> FWebinfos;
  TWinAddress FAddress;
  TWinWebInfo* getWebInfoByLng(const QString& lng) const { return FWebinfos.getObjectByStr(lng); }
  void LoadFromXML(pugi::xml_node element);
};

enum TWinGroupesType : int { TWinGroupesTypeWin, TWinGroupesTypeDoor, TWinGroupesTypeWinDoor };

class TWinGroup : public TWinTextsOwner {
 public:
  QString FidGroup, FName;
  TWinGroupesType FWinGroupesType = TWinGroupesTypeWin;
  TTypeMenuiserie FMenuiserie = typMen_wood;
  TWinStringList<TWinWebInfo> FWebinfos;
  QString FimLogo;
  TWinWebInfo* getWebInfoByLng(const QString& lng) const { return FWebinfos.getObjectByStr(lng); }
  void LoadFromXML(pugi::xml_node element, const QString& logoFolder);
};

class TWinFrame : public TWinTextsOwner {
 public:
  QString FidFrame, Fname;
  // Member widths (m): top, side and bottom of a fixed leaf; the same of an opening leaf; member between two
  // opening leaves without a post and transom bar; (kept); between two fixed leaves; between an opening and
  // a fixed leaf; post between two opening leaves.
  double FRfo = 0, FRfs = 0, FRfu = 0, FRfoV = 0, FRfsV = 0, FRfuV = 0, FRfst = 0, FRfstpt = 0, FRfsst0 = 0,
         FRfsst1 = 0, FRfsst2 = 0, FRfkp0 = 0, FRfkp1 = 0, FRfkp2 = 0;
  double FUf = 0;  // frame U-value, W/(m²·K)
  double FThick = 0, FDensity = 0;
  void LoadFromXML(pugi::xml_node element);
};

class TWinSpacebar : public TWinTextsOwner {
 public:
  QString FidSpacebar, FidGlazing, Fname;
  double FPhiSpaceBar = 0;  // linear thermal transmittance, W/(m·K)
  // The catalogue glazing of idGlazing (by key), looked up once; none when the catalogue lacks it.
  TGlazing* getGlazing(const TGlazingList* lst);
  void LoadFromXML(pugi::xml_node element);

 private:
  TGlazing* FCachGlazing = nullptr;
};

constexpr int kWinShapeCount = 6;
using TWinshapeSelection = std::array<bool, kWinShapeCount>;  // shapes 1..6 at 0..5

class TWinProducer;

class TWinWindow {
 public:
  QString FidWindow, FidGroup, FidFrame, FidSpacebar;
  TWinshapeSelection FWinshape{};
  bool FSelfCleaning = false, FSecure = false;
  TWinGroup* FwinGroup = nullptr;
  TWinFrame* FwinFrame = nullptr;
  TWinSpacebar* FWinSpacebar = nullptr;
  TGlazing* getGlazing(const TGlazingList* lst) {
    return FWinSpacebar ? FWinSpacebar->getGlazing(lst) : nullptr;
  }
  void LoadFromXML(TWinProducer& producer, pugi::xml_node element);
};

// The shapes a "winshapeIds" text offers.
TWinshapeSelection ParseWinShapeIds(const QString& text);

class TWinProducer {
 public:
  // logoFolder: where logos are cached (created on the first logo); empty keeps no logo files.
  explicit TWinProducer(const QString& logoFolder = QString());

  QString FidWinProducer, Fname, FimLogo;
  TWinStringList<TWinInfo> FInfos;
  TWinStringList<TWinWebInfo> FWebinfos;
  TWinAddress FAddress;
  int FVersion = 0;
  double FCreateDate = 0;  // days since 1899-12-30
  TWinStringList<TWinResseller> FWinRessellers;
  TWinStringList<TWinGroup> FWinGroups;
  TWinStringList<TWinFrame> FWinFrames;
  TWinStringList<TWinSpacebar> FWinSpacebars;
  TWinStringList<TWinWindow> FWinWindows;

  void Clear();
  // Raise EXMLError with the reader's message on any error.
  void LoadFromWDBFile(const QString& fileName);
  void LoadFromXML(pugi::xml_node root);
  TWinInfo* getInfoByLng(const QString& lng) const { return FInfos.getObjectByStr(lng); }
  TWinWebInfo* getWebInfoByLng(const QString& lng) const { return FWebinfos.getObjectByStr(lng); }
  QString getInfoValue(const QString& lng) const;

 private:
  QString FLogoFolder;
};

class TWinDBList {
 public:
  // Both folders are kept with a trailing separator; logoFolder as for TWinProducer.
  TWinDBList(const QString& mainFolder, const QString& custFolder, const QString& logoFolder = QString(),
             TGlazingTranslateFunc translate = {});

  // Reads one file into a new producer appended to the list. On an error the producer is dropped; with
  // comments the message (with the file name) is added there and the result is false, without them the
  // error (EXMLError) is raised.
  bool LoadFromWDBFile(const QString& fileName, QStringList* comments);

  int count() const { return FItems.count(); }
  TWinProducer* GetWinProducer(int index) const;
  // The first producer with that identifier (case ignored), or none.
  TWinProducer* GetWinProducerById(const QString& id) const { return FItems.getObjectByStr(id); }
  void Delete(int index);
  void clear();
  // Producers stay in loading order.
  void sort() {}
  const QStringList& FileNames() const { return FFileNames; }
  QString MainFolder() const { return FMainFolder; }
  QString CustFolder() const { return FCustFolder; }

  TGlazingTranslateFunc Translate;

 private:
  TWinStringList<TWinProducer> FItems;
  QStringList FFileNames;
  QString FMainFolder, FCustFolder, FLogoFolder;
};

// The index of the first text equal to text (case ignored), else the default.
int StrArrayIndexOf(const QStringList& array, const QString& text, int defaultValue);

// Result of CalcWinDBFrameValues.
enum class TWinDBCalcStatus {
  Done,        // every output set (ratio and length only for shapes 1 to 6)
  NotAsked,    // width, height, spacer, frame or shape missing: no output touched
  Unresolved,  // the producer, spacer or frame names nothing loaded: no output touched, error says which
};

// Frame U-value, frame ratio, visible glass-edge length (m) and spacer psi of a product of the database
// for a window of width W and height H (m), cut by its shape into panes; n fixed leaves, post, transom
// height t (m).
TWinDBCalcStatus CalcWinDBFrameValues(const TWinDBList& db, long double& Uf, long double& frameRatio,
                                      long double& spacerLength, long double& psi, long double W,
                                      long double H, const QString& producerId, const QString& spacerId,
                                      int shape, const QString& frameId, int n, bool post, long double t,
                                      QString* error = nullptr);
