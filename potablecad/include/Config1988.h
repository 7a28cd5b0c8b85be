#pragma once
// The drinking-water module's calculation configuration and the module commands the exports object
// runs. The commands are the module's; until they are built they do nothing (empty).

#include <functional>
#include <string>

class C1988Config {
 public:
  // Methods of "TW_VERFAHREN".
  enum : int { kDin1988_3 = 0, kVewin = 1, kNone = 2, kDin1988_300 = 3, kSvgw = 4 };

  std::string catalogName;
  std::string catalogId;
  int calcState = 0;  // 2 or more after a complete calculation
  bool setFromOutside = false;
  std::string defaultRigid;  // TW_DEFAULTSTARR
  std::string defaultFlex;   // TW_DEFAULTFLEX

  // The sixteen fields of the calculation-settings text.
  int building = 0;              // GEBAEUDE
  double temperatureK = 283.15;  // TW_TEMPERATUR_K
  double pminTol = 0;            // TW_PMINTOL
  double maxRestPressure = 5;    // MAXRUHEDRUCK
  double vmax1 = 2, vmax2 = 2, vmax3 = 5, vmaxD = 2, vmaxFlex = 2;
  int alwaysRecalcMat = 0;    // ALWAYS_RECALCMAT
  int dimFalling = 0;         // TW_DIMFALLEND
  int pipeListSingle = 0;     // ROHRSTUECKLISTE_EINZELN
  int makerZeta = 0;          // TW_HERSTELLERZETA
  int method = kDin1988_300;  // TW_VERFAHREN
  double maxWithoutCirc = 3;  // MAXOHNEZIRK
  double maxVolCold = 3;      // TW_MAXVOLKALT

  // Resets the sixteen fields (the default pipe series stay).
  void SetDefaults();
  // Reads the ':'-separated settings text; an empty text or one that begins with a line end resets
  // to the defaults instead.
  void ReadSettingsText(const std::string& text);
  std::string WriteSettingsText() const;
};

C1988Config& getC1988Config();

// The module commands (filled by the module as they arrive; empty ones do nothing and answer false).
struct PotableCommands {
  std::function<bool()> initManufacturerData;
  std::function<bool()> reinitManufacturerData;  // after a catalogue change
  std::function<void()> runCalcSettingsDialog;
  std::function<void()> runValvePreselectionDialog;
  std::function<void()> runCalculation;
  std::function<bool()> readModuleSettings;
  std::function<bool()> runLabelSettings;
  std::function<void()> refreshPipeSettings;
};
PotableCommands& getPotableCommands();
