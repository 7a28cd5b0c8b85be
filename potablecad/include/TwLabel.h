#pragma once
// The drinking-water labels: the framework's network labels with the module's label definitions and
// blocks per calculation method, and the command that labels every segment of the captured network.

#include "NetLabel.h"

#include <memory>
#include <string>

class mvkTwLabel : public mvkNetLabel {
 public:
  const mvkRuntimeClass& GetRuntimeClass() const override;
  static const mvkRuntimeClass classMvkTwLabel;

  // Labels every segment of the network: 1 when labels were placed; 2 when the label definitions could
  // not be read or no label layer is known (the caller then keeps the stored settings). The editor
  // settings and the language are as before on every way out.
  int editSettings(ui::CWnd* parent);
  int labelNetwork(ui::CWnd* parent) override { return editSettings(parent); }
  // The label data key, else the method's ("Tw_Vewin", "Tw_300", "Tw").
  std::string getMediumKey() override;
  std::string getBlockLeft() override;
  std::string getBlockRight() override;
};

// The module's single label object, made on first use.
mvkTwLabel& getTwLabel();
// A new label object of its own.
std::unique_ptr<mvkTwLabel> createTwLabel();
// The label command behind the desktop's label request: load the settings, label, save them after 1.
int showLabelSettingsDialog(ui::CWnd* parent);
