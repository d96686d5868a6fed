#pragma once

// Widget translation: the extension that lets the translator handle Qt widgets whose texts are not a plain
// caption (item lists, tab pages, status bars), and the marker class of frames.
//
// A form is translated by TTranslater::TranslateForm(form) once the extension is registered (the central data
// module registers it on its translator; AddWidgetTranslation does it for any other translator):
//   - window title: form name + "_caption";
//   - a component whose objectName carries an identifier ("la__CliAltitude" -> "CliAltitude"): caption
//     ("text" of labels, buttons and actions, "title" of group boxes and menus) under the identifier, tool
//     tip under identifier + "_hint";
//   - list widgets and combo boxes: tool tip and items (identifier + "_items_" + i), the selection kept;
//   - radio groups (a group box whose radio buttons carry no identifier of their own): tool tip, title and
//     the buttons as items;
//   - status bars: tool tip, the message shown (identifier + "_SimpleText") and its labels without an
//     identifier of their own as panels (identifier + "_PanelText_" + i);
//   - tab pages: the tab's text and tool tip.
// A reusable composite widget takes part as a frame when it derives from TFrame: its components are
// translated, with paths beginning with the frame's name, only when the frame's own name carries an
// identifier.

#include <QFrame>

#include "uTranslater.h"

class TFrame : public QFrame {
  Q_OBJECT

 public:
  explicit TFrame(QWidget* parent = nullptr) : QFrame(parent) {}
};

class TTranslaterForWidgets : public TTranslaterExtension {
 public:
  explicit TTranslaterForWidgets(TTranslater* aTranslater);

  bool TranslateThisObject(QObject* aComponent, const QString& anIdent) override;
  // The application's top-level windows (not menus or tool tips), in the application's order.
  QList<QObject*> TopLevelForms() override;
  QString ClassName() const override { return QStringLiteral("TTranslaterForWidgets"); }
};

// Registers the widget extension on the translator unless it already has one; returns it (null without a
// translator).
TTranslaterForWidgets* AddWidgetTranslation(TTranslater* translater);
