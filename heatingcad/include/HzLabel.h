#pragma once
// The heating labels: the framework's network labels with the module's settings ("HZ_LABEL_..."), and
// the run that refreshes the end components' labels and labels the supply segments of the network.

#include "NetLabel.h"

#include <memory>

class mvkHzLabel : public mvkNetLabel {
 public:
  mvkHzLabel() = default;
  const mvkRuntimeClass& GetRuntimeClass() const override;
  static const mvkRuntimeClass classMvkHzLabel;
  static std::unique_ptr<mvkNetObject> CreateObject();
  // The module's label object, made on first use and kept to the end of the process.
  static mvkHzLabel* getInstance();

  // Labels the supply segments on the text layer: 1 when the placement ran; 2 when the definitions
  // cannot be read or no text layer is known. The parent is not used.
  int editSettings(ui::CWnd* parent);
  int labelNetwork(ui::CWnd* parent) override { return editSettings(parent); }
};
