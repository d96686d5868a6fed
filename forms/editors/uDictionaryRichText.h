#pragma once

// The RTF texts of the dictionary in the dictionary editor: read into the HTML a rich-text editor shows (the
// report's reader of the RTF subset: bold, italic, underline, superscript, subscript, line breaks), and an
// edited document written back as RTF (fonts, sizes, colours, paragraph alignment as well).
//
//   InstallDictionaryRichText();  // once, with RegisterDictionaryEditor

#include <QString>

class QTextDocument;

// The document as an RTF text: a font and a colour table, one "\pard" paragraph per block with its
// alignment, one group per run of characters of one format; characters outside ASCII as "\uN?".
QString DocumentToRtf(const QTextDocument& document);
// An RTF text as HTML for the editor; any other text shown as it stands.
QString DictionaryTextToHtml(const QString& text);
// Gives the dictionary editor these two converters.
void InstallDictionaryRichText();
