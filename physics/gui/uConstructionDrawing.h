#pragma once

// Widgets showing the drawings of a construction: its cross-section, which tells which section and layer
// the user clicked, and the Glaser diagram of one section and month.

#include <QWidget>

#include <functional>

#include "uConstruction.h"
#include "uConstructionDraw.h"
#include "uGlaser.h"

class TConstructionDrawing : public QWidget {
  Q_OBJECT
 public:
  explicit TConstructionDrawing(QWidget* parent = nullptr);
  // The construction to show (copied) and the envelope element that turns it (roofs and floors).
  void setSections(const TMatSections& sections, TParentEnveloppeType envType = evtp_wall);
  // Where each paint takes the construction, in place of a copy given once: for owners whose libraries may
  // free and make again the materials while the drawing shows them. An empty source brings the copy back.
  void setSource(std::function<TMatSections()> source, TParentEnveloppeType envType = evtp_wall);
  const TGraphicPositions& positions() const { return FPositions; }
  QSize sizeHint() const override;

 signals:
  // A press on the drawing: the section and layer under it (-1 for none).
  void cellClicked(int section, int layer);
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  TMatSections FSections;
  std::function<TMatSections()> FSource;
  TParentEnveloppeType FEnvType = evtp_wall;
  TGraphicPositions FPositions;
};

class TGlaserDiagram : public QWidget {
  Q_OBJECT
 public:
  explicit TGlaserDiagram(QWidget* parent = nullptr);
  // The checked section (copied), its month 1..12 and how the layer widths are measured.
  void setSection(const TGlaserSection& section, int month, TGlaserDrawOption option = gldwopt_AirThickAsX);
  // Where each paint takes the section, in place of a copy given once: for owners whose libraries may free
  // and make again the materials while the diagram shows them. An empty source brings the copy back.
  void setSource(std::function<TGlaserSection()> source, int month,
                 TGlaserDrawOption option = gldwopt_AirThickAsX);
  void setMonth(int month);
  // Layers at least GlaserMinLayerPixels wide (minThickness) and dashed curves drawn with longer dashes.
  void setLook(bool minThickness, bool dottedLines);
  // The row naming the curves under the diagram (shown by default); off where the owner shows a legend of
  // its own beside the diagram, then the diagram takes the whole height.
  void setCurveLegendShown(bool shown);
  bool curveLegendShown() const { return FCurveLegendShown; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TGlaserSection FSection;
  std::function<TGlaserSection()> FSource;
  int FMonth = 1;
  TGlaserDrawOption FOption = gldwopt_AirThickAsX;
  bool FMinThickness = true;
  bool FDottedLines = true;
  bool FCurveLegendShown = true;
};
