#pragma once
// The drawing markers of a module (the arrow marker, the error marker block, their removal) and the
// arrow settings (their dialog: PfeilDlg.h).

#include "BasePoint.h"

#include <cstdint>

// The arrow settings of the installation (the settings service's configuration table).
class mvkPfeilEinstellung {
 public:
  // The module's instance, loaded on first use and never freed.
  static mvkPfeilEinstellung* getInstance();

  void load();
  void save();

  // Draws the arrow marker at a point with the instance's size (temporary editor vectors).
  void showArrowMarker(const mvkBasePoint3d& point, double directionDegrees, int colour);
  // The error marker block (Error.dwg on layer "Report").
  void insertErrorMarker(const mvkBasePoint3d& point);
  // Erases every entity on the layers "REPORT*".
  void clearMarkers();
  void waitForReturn();

  int32_t size = 20;
  int32_t delay = 10;  // stored and edited, read by no other operation
  int32_t showAndZoom = 1;
};
