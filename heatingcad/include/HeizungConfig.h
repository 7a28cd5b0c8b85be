#pragma once
// The heating module's calculation settings: one module-wide object from the service set-up to the
// release. Its stored part lives in the drawing's settings; loading creates every missing key with its
// default, and the settings an older drawing kept on its marker point are taken over by the load that
// creates the keys.

#include <cstdint>
#include <string>
#include <vector>

// The fields with their defaults.
struct CHeizungConfigFields {
  // Values of `calcState`.
  enum : int32_t { kNothing = 0, kCaptured = 1, kDimensioned = 2, kMaterials = 3 };

  // Stored fields (settings key; legacy key on the marker point).
  std::string manufacturer;            // HERSTELLER_HEIZUNG
  std::string catalogueId;             // HERSTELLER_KATALOGNAME
  std::string stockList;               // HERSTELLER_STLHEIZUNG
  int32_t chooseAllComponents = 1;     // HZ_BTPARAMETER_CHOOSEALL; ALLEBAUTEILE
  double searchRadius = 1.0;           // HZ_SUCHRADIUS; SUCHRADIUS
  int32_t copyParameters = 1;          // HZ_BTPARAMETER_COPYPAR; PARCOPY
  int32_t lengthsFromDrawing = 1;      // HZ_LAENGEN; LAENGEN
  double lengthFactor = 1.0;           // HZ_LFAKTOR; LFAKTOR
  int32_t heightsFromDrawing = 1;      // HZ_HOEHEN; HOEHEN
  double heightFactor = 1.0;           // HZ_HFAKTOR; HFAKTOR
  int32_t calcMode = 3;                // HZ_CALCMODE; ANNAHME: 1 R-max, 2 w-max, 3 both
  double maxPressureGradient = 150.0;  // HZ_RWERT; RMAX, Pa/m
  // HZ_WMAX; VMAX, m/s: the single-precision 0.8 stored drawings hold.
  double maxVelocity = static_cast<double>(0.8f);
  double maxVelocityConnection = 0.5;         // HZ_WMAX_ANSCHLUSS; VMAXHKANSCHLUSS
  int32_t surchargePercent = 0;               // ZUSCHLAGHEIZUNG
  int32_t balancing = 1;                      // HYDRAULISCHER_ABGLEICH
  double distributorSearchRadius = 500.0;     // HZ_VERTEILERSUCHRADIUS; VERTEILERSUCHRADIUS
  int32_t dimFalling = 1;                     // HZ_DIMFALLEND
  double minKv = 0.3;                         // HZ_KV_MIN
  double maxDpThermostaticValve = 25000.0;    // HZ_DPMAX_THKV, Pa
  std::vector<std::string> thkvPreselection;  // HZ_GLOBAL_THKV; HK2R, HK2R + one character
  int32_t thkvAll = 0;                        // HZ_THKVALL; HK2RALL
  int32_t thkvMode = 0;                       // HZ_THKVMODE; HK2RMODE
  int32_t thkvDpMin = 500;                    // HZ_THKVDPMIN; HK2RDPMIN
  int32_t thkvDpMax = 20000;                  // HZ_THKVDPMAX; HK2RDPMAX
  double thkvAuthorityMax = 0.7;              // HZ_THKVAUTMAX; HK2RAUTMAX
  double thkvAuthorityMin = 0.3;              // HZ_THKVAUTMIN; HK2RAUTMIN, HK2RAUT
  std::vector<std::string> rlvPreselection;   // HZ_GLOBAL_RLV; RLV, RLV + one character
  int32_t rlvAll = 0;                         // HZ_RLVALL; RLVALL
  int32_t rlvOpen = 0;                        // HZ_RLVOPEN; RLVOFFEN
  int32_t searchCombination = 0;              // HZ_SEARCHCOMBINATION; SEARCHCOMBINATION
  std::vector<std::string> strvPreselection;  // HZ_GLOBAL_STRV; STRV, STRV + one character
  int32_t strvAll = 0;                        // HZ_STRVALL; STRVALL
  int32_t astrvAll = 0;                       // HZ_ASTRVALL; ASTRVALL
  int32_t strvMode = 0;                       // HZ_STRVMODE; STRVMODE
  int32_t strvDpMin = 0;                      // HZ_STRVDPMIN; STRVDPMIN
  int32_t strvDpMax = 20000;                  // HZ_STRVDPMAX; STRVDPMAX
  double strvAuthorityMax = 0.99;             // HZ_STRVAUTMAX; STRVAUTMAX
  double strvAuthorityMin = 0.0;              // HZ_STRVAUTMIN; STRVAUTMIN
  int32_t useAllValves = 0;                   // USE_ALLEVENTILE
  std::string defaultRigidPipe;               // HZ_DEFAULTSTARR; ROHRDEFAULT
  std::string defaultFlexPipe;                // HZ_DEFAULTFLEX; ROHRDEFAULTFLEXIBEL
  std::vector<std::string> strandNames;       // HZ_BEZ_STRAENGE; STRANG
  std::vector<std::string> storeyNames;       // HZ_BEZ_GESCHOSSE; GESCHOSS
  int32_t alwaysRecalcMaterials = 1;          // ALWAYS_RECALCMAT (configuration table)

  // Not stored.
  uint8_t applyMasterData = 0;
  int32_t drawingType = 1;  // copy of "MCDB_ZEICHNUNGSTYP"
  uint16_t heightAxis = 0;  // 1 = y, 2 = z; 0 until the drawing type is read
  int32_t balancingPhase = 0;
  std::vector<std::string> chosenHandles;
  uint8_t saved = 1;  // the settings are stored in the drawing
  int32_t calcState = kNothing;
  float zetaBend90 = 0.7f;
  float zetaBend45 = 0.3f;
  int32_t temperatureChoice = 0;
};

class CHeizungConfig : public CHeizungConfigFields {
 public:
  CHeizungConfig();
  ~CHeizungConfig();

  // Every field to its default (texts from the default catalogue and the edition profile), the lists
  // and the chosen handles empty, `saved` 1, `calcState` 0.
  void SetDefaults();
  // Reads the settings of the working drawing, creating every missing key with its default; takes the
  // marker point of an older drawing over when this load created the keys. True.
  bool Load();
  // Writes every stored field whose key the drawing holds; creates none. `saved` stays.
  void Save();
  // The settings an older drawing kept on its marker point, into the fields and their keys; false when
  // the drawing has none.
  bool ImportLegacySettings();
  // Fills the thermostatic-valve and return-fitting pre-selections from the desktop's ':'-separated texts.
  void SetValvePreselections(const std::string& thkv, const std::string& rlv);
  // "MCDB_ZEICHNUNGSTYP" (1 when missing): a changed type lowers `calcState` to 1; 1, 3, 4 read heights
  // from y, 0 and 2 from z.
  void readDrawingType();
  // Loads a drawing's heating data once the manufacturer data are initialised; false when the medium
  // file cannot be loaded (HeatingDrawingSettings.cpp).
  bool LoadDrawingSettings();
  // The desktop's texts, fields joined by ':' (HeizungConfigTexts.cpp): the eleven calculation
  // settings (an empty text: the defaults, the default series kept) and the five strand-valve
  // settings (an empty text: every default). A missing field reads as 0.
  void ReadCalcSettingsText(const std::string& text);
  std::string WriteCalcSettingsText() const;
  void ReadStrandValveText(const std::string& text);
  std::string WriteStrandValveText() const;
};

// The module's settings object: null before the services are made and after they are released.
CHeizungConfig* getHeizungConfig();
void setHeizungConfig(CHeizungConfig* config);
