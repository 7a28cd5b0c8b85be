#pragma once
// What labels use of a module's network model beyond NetModel.h: the segment as labels see it (the
// module's segment class derives from it) and the module's drawing values. The module defines the
// functions; weak defaults read the drawing's settings (NetLabelModelDefaults.cpp).

#include "BasePoint.h"

#include <string>
#include <vector>

class mvkNetComponent;

// A segment of the network: a run of components between two branches.
class mvkNetTeilstreckeBase {
 public:
  virtual ~mvkNetTeilstreckeBase() = default;

  // The handle text of its label block (the first of its pipes with a valid label handle), empty
  // when it carries no label.
  virtual std::string getPipeLabelText() = 0;
  // Keeps the handle of a new label; true when accepted.
  virtual bool setPipeLabelText(const std::string& labelHandle) = 0;
  // Writes its values into its label's attributes.
  virtual void updateLabelAttributes() = 0;
  // With centre set: the centre of the pipe in the middle of its components; otherwise the existing
  // label's position and rotation first. False when it has none.
  virtual bool getLabelPoint(mvkBasePoint3d& point, double& rotation, bool centre) = 0;
  // Its components in order.
  virtual void getBauteile(std::vector<mvkNetComponent*>& components) const = 0;
  // Whether it holds the component, and where.
  virtual bool findBauteilIndex(const mvkNetComponent* component, int& position) const;

  unsigned char labelled = 0;  // set and cleared by the label layout
};

// The drawing-unit factor ("ZEICHNUNGSEINHEIT", default 1.0); every label distance is a multiple of it.
double getDrawingUnit(bool reread = false);
// The drawing scale ("MASSSTAB", default 1.0).
double getMassstab();
// The search radius ("TW_SUCHRADIUS", default 1.0); times the drawing unit the tolerance of leader lines.
double getTwSuchradius();
