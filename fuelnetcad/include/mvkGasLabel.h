#pragma once
// The gas module's labels: the framework's network labels with the default blocks of the gas load
// unit, and the run that labels the captured network on the gas text layer.

#include "NetLabel.h"

#include <memory>
#include <string>

namespace fuelnet {

class mvkGasLabel : public mvkNetLabel {
 public:
  static const mvkRuntimeClass classMvkGasLabel;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkGasLabel; }
  static std::unique_ptr<mvkNetObject> CreateObject();

  // Labels the network: 1 when the labelling ran, 2 when it did not start (no label definitions, or no
  // label layer: then after the message, nothing changed).
  int editSettings();
  int labelNetwork(ui::CWnd*) override { return editSettings(); }
  // The stored block name, else the default of the load unit ("GAS_TSDefault2L" for m³/h).
  std::string getBlockLeft() override;
  std::string getBlockRight() override;
};

}  // namespace fuelnet
