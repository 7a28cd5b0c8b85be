#include "HeatingModuleUi.h"

namespace {

// Shows nothing and answers every question with "no" (a module whose windows are not installed).
class HzSilentUi : public HzModuleUi {
 public:
  int message(const std::string&, unsigned) override { return 0; }
  std::string moduleString(unsigned) override { return {}; }
  void showWait(const std::string&) override {}
  void setWaitProgress(int) override {}
  void hideWait() override {}
  void beginWaitCursor() override {}
  void endWaitCursor() override {}
  bool chooseFileToOpen(const std::string&, const std::string&, const std::string&, std::string&) override {
    return false;
  }
  void commandLine(const std::string&) override {}
  int showInformation(unsigned, ui::CWnd*) override { return 2; }
  int chooseConnections(const std::string&, std::vector<HzConnectionRow>&, bool, ui::CWnd*) override {
    return 2;
  }
};

std::unique_ptr<HzModuleUi>& HzInstalledUi() {
  static std::unique_ptr<HzModuleUi> ui;
  return ui;
}

}  // namespace

HzModuleUi& hzUi() {
  static HzSilentUi silent;
  HzModuleUi* installed = HzInstalledUi().get();
  return installed ? *installed : silent;
}

std::unique_ptr<HzModuleUi> setHzModuleUi(std::unique_ptr<HzModuleUi> ui) {
  // After the swap the parameter holds the former implementation, which goes back to the caller.
  // Installing null brings the silent one back.
  std::swap(HzInstalledUi(), ui);
  return ui;
}
