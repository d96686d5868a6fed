#pragma once

// Material and product adverts: the table "MCT/kavo.ads" of the program folder (replaced by the
// materials-database update), filtered by the kind of element the user works on; one matching advert is
// shown at a time, fairly rotated by the counts of "ads.opt" in the user data folder (first line "version="
// + the advert file's version, then "id=count" lines; a new advert version starts the counts again).
// Links are opened only when they are web addresses, in the desktop's browser.

#include <QString>

#include <functional>
#include <memory>

#include "uMemTable.h"

// What an advert filter needs to know of an element.
struct TAdvertElement {
  enum TKind { None, Construction, Window, Other };
  TKind kind = None;
  bool isWall = false, isFloor = false, isRoof = false;
  bool againstOutside = false, againstEarth = false, againstUnheated = false;
  bool slantedRoof = false;
};

struct TAdvertText {
  QString name;
  QString description;
  QString link;
};

class TAdverts {
 public:
  static inline const QString kAdvertFile = QStringLiteral("MCT/kavo.ads");
  static inline const QString kCountFile = QStringLiteral("ads.opt");

  TAdverts();
  TMemTable& taMatAdverts() { return *FTable; }
  // Opens and empties the table, then reads the program folder's advert file when it exists. A file that
  // cannot be read leaves the table empty (no advert) and returns its error.
  QString LoadAdverts();
  // The text after the last ';' of the advert file's first line (the whole line without ';'; empty without
  // file).
  QString GetAdvertVersion() const;
  // The filter of the element (defFilter when given) into aFilter; true when at least one advert matches.
  // A window asks for a column the table lacks: no advert.
  bool IsAdvertAndGetFilter(const TAdvertElement& elem, QString& aFilter,
                            const QString& defFilter = QString());
  // The advert to show among those matching the filter, the least shown first (ties at random); its count is
  // increased (a count at the largest integer stays there). The count of an advert is on the last line whose
  // text before '=' is its id in decimal; a count that is not a number of the integer range reads 0. -1 when
  // none matches.
  int GetNextAdvertID(const QString& aFilter);
  // The advert for the element in the language (0..3); false when none is shown.
  bool ShowAdvert(const TAdvertElement& elem, int lang, TAdvertText& text,
                  const QString& defFilter = QString());
  // Opens the link (or the current advert's link of the language) when it is a web address.
  bool OpenAdvertLink(const QString& defLink, int lang, const std::function<bool(const QString&)>& open = {});

 private:
  QString countFile() const;
  std::unique_ptr<TMemTable> FTable;
};
