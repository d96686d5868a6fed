#pragma once

// The resellers sheet of a window producer: an HTML page with the producer's name, address, information
// text and web links in one row, an empty row, then one row per reseller. Every text of the product
// database is HTML-escaped, links included, so the page shows them as they stand.

#include <QString>

#include "uTranslater.h"

class TWinProducer;

// The page for the language of short code lang ("fr", "de", "en", "it"); translate gives the "Tél:",
// "Fax:" and "Email:" labels.
QString WinDBResellersHtml(const TWinProducer& producer, const QString& lang,
                           const TTranslateProc& translate);
