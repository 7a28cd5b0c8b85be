#pragma once
// The display modes in which a gas network can be coloured by its results and properties, and the
// user's display choices, which are kept in the drawing ("GAS_DISPLAY_..."). The network application
// holds one per drawing, made by the class name "mvkGasDisplayColor".

#include "NetObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fuelnet {

using ColorValue = uint32_t;  // red | green << 8 | blue << 16
constexpr ColorValue makeColorValue(int red, int green, int blue) {
  return static_cast<ColorValue>(red) | static_cast<ColorValue>(green) << 8 |
         static_cast<ColorValue>(blue) << 16;
}

// One display mode.
struct SColorData {
  std::string caption;  // translated
  std::string key;
  std::string unit;
  uint8_t range = 0;  // 1: continuous values
  ColorValue color1 = 0;
  ColorValue color2 = 0;
  int32_t steps = 2;
  uint8_t spare = 0;
};

struct CDiskreteData {
  std::string text;
};
struct CDoubleData {
  double value = 0.0;
};
struct CNonUsedData {
  std::string text;
};

class mvkDisplayColor : public mvkNetObject {
 public:
  mvkDisplayColor() = default;
  ~mvkDisplayColor() override;

  // The base lists no mode.
  virtual bool buildModes() { return false; }
  // Each choice from the drawing; a missing key is added with the current value.
  virtual void loadSettings();
  virtual void saveSettings();

  // True when no two modes share a key.
  bool checkModeKeys() const;
  void clearValues();
  void clearModes();
  const std::vector<std::unique_ptr<SColorData>>& getModes() const { return modes; }

  int zoom = 1;           // GAS_DISPLAY_ZOOM
  int list = 1;           // GAS_DISPLAY_LST
  int activeAnlage = 1;   // GAS_DISPLAY_ACTANLAGE
  int resetColor = 1;     // GAS_DISPLAY_RESETCOLOR
  int selectedMode = -1;  // GAS_DISPLAY_SELECTEDITEM, index into the modes
  SColorData currentMode;
  double value1 = 0.0;
  double value2 = 0.0;
  std::vector<std::unique_ptr<CDiskreteData>> discreteValues;
  std::vector<std::unique_ptr<CDoubleData>> realValues;
  std::vector<std::unique_ptr<CNonUsedData>> thirdValues;

 protected:
  std::vector<std::unique_ptr<SColorData>> modes;
  int32_t spareInt = 0;
};

class mvkGasDisplayColor : public mvkDisplayColor {
 public:
  static const mvkRuntimeClass classMvkGasDisplayColor;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkGasDisplayColor; }
  static std::unique_ptr<mvkNetObject> CreateObject();
  mvkGasDisplayColor();
  ~mvkGasDisplayColor() override = default;

  // The 19 gas modes, in place of the current ones.
  bool buildModes() override;
};

}  // namespace fuelnet
