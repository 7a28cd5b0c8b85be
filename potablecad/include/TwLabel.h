#pragma once
// The drinking-water labels: the framework's network labels with the module's label definitions and
// blocks per calculation method, and the command that labels every segment of the captured network.

#include "NetLabel.h"

#include <string>

class mvkTwLabel : public mvkNetLabel {
 public:
  // 1 when labels were placed; 2 when the label definitions could not be read or no label layer is
  // known (the caller then keeps the stored settings).
  int labelNetwork(ui::CWnd* parent) override;
  // The label data key, else the method's ("Tw_Vewin", "Tw_300", "Tw").
  std::string getMediumKey() override;
  std::string getBlockLeft() override;
  std::string getBlockRight() override;
};

// The module's single label object, made on first use.
mvkTwLabel& getTwLabel();
// The label command behind the desktop's label request: load the settings, label, save them after 1.
int runTwLabelCommand(ui::CWnd* parent);
