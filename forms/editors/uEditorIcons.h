#pragma once

// Small pictures of the editors and library dialogs, drawn at run time: the colour and hatch of a material,
// the kinds of library entries (construction or catalogue entry, locked, no longer for sale) and the mark of
// an entry whose LCA data are complete, the kinds of documents a library's web links point at.

#include <QIcon>

class TMaterial;

// Side of the pictures in pixels.
inline constexpr int kEditorIconSize = 16;

// The material's colour and hatch in a framed square; an empty frame without material.
QIcon MaterialSwatchIcon(const TMaterial* material);
// A construction (layers side by side) or a catalogue entry (a sheet), with a padlock when locked and a red
// mark when a material of it is no longer for sale.
QIcon LibraryEntryIcon(bool construction, bool locked, bool notForSale);
// A green tick.
QIcon LCAReadyIcon();
// The kind of document a library web link points at (TMatDBLinkKind): a web page (a globe), a document (a
// sheet with a red band) or a picture (a landscape). A web page for an unknown kind.
QPixmap LinkKindPicture(int kind);
QIcon LinkKindIcon(int kind);
