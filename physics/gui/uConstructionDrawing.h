#pragma once

// Widgets showing the drawings of a construction: its cross-section, which tells which section and layer
// the user clicked, and the Glaser diagram of one section and month.

#include <QWidget>

#include "uConstruction.h"
#include "uConstructionDraw.h"
#include "uGlaser.h"

class TConstructionDrawing : public QWidget {
  Q_OBJECT
 public:
  explicit TConstructionDrawing(QWidget* parent = nullptr);
  // The construction to show (copied) and the envelope element that turns it (roofs and floors).
  void setSections(const TMatSections& sections, TParentEnveloppeType envType = evtp_wall);
  const TGraphicPositions& positions() const { return FPositions; }
  QSize sizeHint() const override;

 signals:
  // A press on the drawing: the section and layer under it (-1 for none).
  void cellClicked(int section, int layer);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TMatSections FSections;
  TParentEnveloppeType FEnvType = evtp_wall;
  TGraphicPositions FPositions;
};

class TGlaserDiagram : public QWidget {
  Q_OBJECT
 public:
  explicit TGlaserDiagram(QWidget* parent = nullptr);
  // The checked section (copied), its month 1..12 and how the layer widths are measured.
  void setSection(const TGlaserSection& section, int month, TGlaserDrawOption option = gldwopt_AirThickAsX);
  void setMonth(int month);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TGlaserSection FSection;
  int FMonth = 1;
  TGlaserDrawOption FOption = gldwopt_AirThickAsX;
};
