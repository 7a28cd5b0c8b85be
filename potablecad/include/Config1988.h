#pragma once
// The drinking-water module's calculation settings record: every calculation setting of the current
// drawing, loaded from and saved to the drawing's settings, with the settings of older drawings taken
// over once. One instance exists while the module's services are set up; the module commands the
// exports object runs are hooks the module fills.

#include "Nutzungseinheit.h"

#include <functional>
#include <string>
#include <vector>

class C1988Config {
 public:
  // Methods of "TW_VERFAHREN".
  enum : int { kDin1988_3 = 0, kVewin = 1, kNone = 2, kDin1988_300 = 3, kSvgw = 4 };
  // Calculation stages of `calcLevel`.
  enum : int { kNothing = 0, kCaptured = 1, kPeakFlows = 2, kSized = 3, kMaterials = 4 };

  std::string catalogueName;            // HERSTELLER_DIN1988
  std::string catalogueId;              // HERSTELLER_KATALOG1988
  std::string stockList = "M1988STL";   // HERSTELLER_STL1988
  int zirkEta = 100;                    // TW_ZIRK_ETA, percent
  int neLabel = 0;                      // TW_NELABEL
  NutzungseinheitContainer usageUnits;  // TW_NUTZEINH
  int considerNe = 1;                   // TW_CONSIDER_NE
  std::string zetaToSystem;             // TW_ZETA_TO_SYSTEM
  std::string deactivatedPipes;         // DEAKTIVIERTE_ROHRE_1988
  int buildingType = 1;                 // GEBAEUDE
  double vZirk = 0.5;                   // TW_VZIRK, m/s
  double vZirkInliner = 1.0;            // TW_VZIRKINLINER
  double tempHotWater = 333.15;         // TW_TEMPERATUR_WW, K
  double dtZirk = 5.0;                  // TW_DTZIRK
  double tempHotWaterTh = 348.15;       // TW_TEMPERATUR_WTH
  double dtZirkTh = 5.0;                // TW_DTZIRK_TH
  int drawingType = 1;                  // from MCDB_ZEICHNUNGSTYP
  int btParameterChooseAll = 1;         // TW_BTPARAMETER_CHOOSEALL
  int btParameterCopyPar = 1;           // TW_BTPARAMETER_COPYPAR
  int useLengths = 1;                   // TW_LAENGEN
  double lengthFactor = 1.0;            // TW_LFAKTOR
  int useHeights = 1;                   // TW_HOEHEN
  short componentHeightMode = 1;        // 1 or 2, from the drawing type
  double heightFactor = 1.0;            // TW_HFAKTOR
  int surcharge = 0;                    // ZUSCHLAG1988
  int pressureUnit = 1;                 // TW_DRUCKEINHEIT (written only): 0 Pa ... 4 kPa, 5 hPa
  double tempColdWater = 283.15;        // TW_TEMPERATUR_K
  double pMinTol = 0.0;                 // TW_PMINTOL
  double vMax1 = 2.0, vMax2 = 5.0, vMax3 = 2.5, vMaxD = 2.0, vMaxFlex = 5.0;  // TW_VMAX1 ... TW_VMAXFLEX
  int dimFalling = 1;                                                         // TW_DIMFALLEND
  int pipeListSingle = 0;  // ROHRSTUECKLISTE_EINZELN (configuration table)
  std::vector<std::string> strangNames, geschossNames, raumNames;  // TW_BEZ_STRAENGE ...
  int zirkDnMin = 12;                                              // TW_ZDNMIN
  int strvMode = 0;                                                // 0 none, 1 "TW_STRV", 2 "TW_TSTRV"
  double manifoldSearchRadius = 200.0;                             // TW_VERTEILERSUCHRADIUS
  std::string defaultRigidPipe;                                    // TW_DEFAULTSTARR
  std::string defaultFlexPipe;                                     // TW_DEFAULTFLEX
  int zirkSimulation = 0;                                          // TW_ZIRKSIMULATION
  int inlinerZirkulation = 0;                                      // INLINER_ZIRKULATION
  std::string inlinerPipe;           // the inliner pipe: '#'-separated, its table's series key in field 4
  bool stammdatenOverTyped = false;  // master data overwrite components with a type-data block
  int inlinerMinDn = 25;
  int inlinerMaxDn = 32;  // INLINER_MAXDN (drawing and configuration table)
  int inlinerZirkDnMin = 10;
  int inlinerBranchLimit = 20;  // branch sizes below it take the inliner's inner pipe (no settings key)
  int dnThreshold = 20;
  double maxStaticPressure = 500000.0;  // MAXRUHEDRUCK, Pa
  double maxVolumeWithoutZirk = 3.0;    // MAXOHNEZIRK, litres
  double maxVolumeCold = 3.0;           // TW_MAXVOLKALT, litres
  int ringMains = 1;                    // TW_RINGLEITUNG
  int manufacturerZeta = 0;             // TW_HERSTELLERZETA
  int compareZeta = 0;                  // TW_VERGLEICHSZETA
  int alwaysRecalcMaterial = 1;         // ALWAYS_RECALCMAT (configuration table)
  int zirkAutoFlow = 1;                 // ZIRKULATION_AUTOVOLUMENSTROM
  int zirkBalancing = 1;                // TW_Z_HYDABGLEICH
  double zirkMaxValveDp = 200.0;        // TW_Z_MAXVENTILDP, mbar
  int method = kDin1988_300;            // TW_VERFAHREN
  int zirkDeltaT = 0;                   // TW_ZIRK_DELTA_T (read only)
  double zirkGlobalTamb = 10.0;         // TW_ZIRK_GLOBALTAMB (read only), °C
  std::vector<std::string> btParameterSelection;
  int calcLevel = kNothing;
  int32_t selectAllOnLayers = 0;              // the capture takes every entity of the network layers
  std::vector<std::string> captureSelection;  // the handles the capture reads; kept between captures
  bool setFromOutside = false;                // the settings came from the desktop's settings text
  // The results show the thermal-disinfection values (a display switch without settings key).
  unsigned char showDisinfection = 0;

  // Every field to its default; the lists, usage units and component selection empty.
  void SetDefaults();
  // Fills the record from the module's settings (creating missing ones with their defaults), takes
  // over an older drawing's settings, derives the pressure unit and the drawing type. True.
  bool Load();
  // Writes the record into the settings; settings the store does not hold stay missing.
  void Save();
  // The settings an older drawing kept on its marker point; false when it has none.
  bool ImportLegacySettings();
  // Lists the network layers of the six layer settings that exist in the working drawing, in the
  // settings' order (a name in two settings twice); false with none or without a layer table.
  bool collectTwNetzLayer(std::vector<std::string>& layers) const;
  // "MCDB_ZEICHNUNGSTYP" (1 when missing): a changed type lowers the stage to 1; 1, 3, 4 give height
  // mode 1, 0 and 2 give 2.
  void ApplyDrawingType();

  // The desktop's ':'-separated text of sixteen settings. An empty text or one that begins with a line
  // end resets to the defaults (the catalogue, stage and default pipe series stay).
  void ReadSettingsText(const std::string& text);
  std::string WriteSettingsText() const;
};

// The module's record: null before the module's services are set up and after they are released.
C1988Config* getC1988ConfigPtr();
void setC1988ConfigPtr(C1988Config* config);
// The record; the services' one, else a process-wide one with defaults (tests, a module not started).
C1988Config& getC1988Config();
inline void refreshDrawingType() {
  getC1988Config().ApplyDrawingType();
}

// The methods: their names (translated), master-data files and the pressure unit they imply.
std::string getMethodName(int method);
std::string getMethodVolFile(int method);
inline std::string getMethodFixtureFile(int method) {
  return getMethodVolFile(method);
}
int pressureUnitOfMethod(int method);
// Sets the record's pressure unit from its method (before sizing).
void checkMethod();
inline void setPressureUnitForMethod() {
  checkMethod();
}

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
