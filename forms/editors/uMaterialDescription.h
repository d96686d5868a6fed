#pragma once

// The HTML description of a library material shown on the material data page: its explanation in the
// active language, its web links (documents and pages, not images; each with the picture of its kind),
// countries of sale, labels, the
// values of its layer, its LCA reference entry and the manufacturer's own impacts, each section only when
// it has lines. Every text from the library is HTML-escaped;
// a link is listed only when its address is a web address (http or https).
//
//   bool content = false;
//   AddLinkKindPictures(viewer->document());
//   viewer->setHtml(BuildMaterialDescription(*material, "fr", translate, false, content));

#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

class QTextDocument;
class TMaterial;

// The LCA lines of a description: the reference entry that the material's code designates for the
// project's data version, and the four current indicators.
struct TDescriptionIndicator {
  QString abbreviation;
  QString unit;            // "[kg CO2-eq]" …
  QString referenceValue;  // the entry's impact, formatted; empty without entry
};
struct TDescriptionLCA {
  QString referenceName;  // "name (kbob id)"; empty: no reference section
  QString referenceUnit;  // the entry's reference unit
  std::vector<TDescriptionIndicator> indicators;
};

// (identifier, French default) -> text in the active language.
using TDescriptionTranslate = std::function<QString(const QString&, const QString&)>;

// The page; content tells whether anything beyond the frame was added.
QString BuildMaterialDescription(const TMaterial& material, const QString& language,
                                 const TDescriptionTranslate& translate, bool developer, bool& content,
                                 const TDescriptionLCA& lca = {});
// Gives the document the pictures that a description's link rows show, each named by its document kind
// ("0" a web page, "1" a document, "2" a picture); they stay with the document when its text is replaced.
void AddLinkKindPictures(QTextDocument* document);
// The address of a link as it is opened: an address without "://" gets "http://" in front; null unless the
// result is a valid http or https address.
QUrl WebLinkTarget(const QString& href);
