#pragma once
// The draw-off point: where water leaves the network. It gives the sizing its summation and continuous
// flows, minimum flow pressure, fixture size and height (fixture values from master data, overridden by
// its own values, -1 none), decides how it counts in the peak flow and adds its flow parts.

#include "NetBauteil.h"

#include <array>

class FluxContainer;
class mvkNetFliessweg;

// The fixture values of a draw-off point or hydrant from master data; -1 when not given.
struct FixtureData {
  int16_t dn = -1;
  float qkw = -1, qww = -1, qkd = -1, qwd = -1;  // m³/s
  float minFlowPressure = -1;                    // Pa

  float getQKW() const { return qkw > 0 ? qkw : 0; }
  float getQWW() const { return qww > 0 ? qww : 0; }
  float getQKD() const { return qkd > 0 ? qkd : 0; }
  float getQWD() const { return qwd > 0 ? qwd : 0; }
  float getMinFlowPressure() const { return minFlowPressure > 0 ? minFlowPressure : 0; }
  void reset() { *this = FixtureData(); }
  // The entry of the method's ".vol" file under the record key overrides the values it carries.
  void load(const std::string& recordKey);
};

// A network end's height in the drawing (m, rounded to two decimals) along the module's height axis.
double getDrawingHeightOf(const mvkNetBauteil& component);
// The height of a calculation record by height mode: 1 the given height, 2 the drawing's above the
// network start, 0 the same when heights are switched on.
double heightOfMode(mvkNetBauteil& component, int16_t heightMode, float givenHeight);

// What a network end's dialog shows of its height: the dialog's height mode (0 from the drawing when
// heights are on, 1 from the drawing, 2 given), the value, the caption and the hint that no network is
// captured yet.
struct EndHeightDialogStart {
  int mode = 0;
  float value = 0;
  std::string caption;
  std::string captureHint;
};
EndHeightDialogStart startEndHeightDialog(const mvkNetBauteil& component, int16_t heightMode,
                                          float givenHeight);
// The component's height mode for the dialog's (2 given gives 1, 1 gives 2, else 0).
int16_t heightModeOfDialog(int dialogMode);

// Up to 3 gives 3, then 4, 5, 6, 7; above 7 gives 9 (the steps of a hygiene flush plate, l).
double roundUpToFlushStep(double volume);

class Verbraucher : public mvkNetBauteil {
 public:
  enum : int16_t { kOrdinary = 0, kFlushPlate = 1, kFlushingPoint = 2 };

  Verbraucher(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
              const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  int readTypeXData() override;
  void applyCalcResult(const BerechnungsWerte&) override {}
  int checkConnections() override;
  AnschlussDaten* getAnschlussData(mvkNetBauteil* asker) override;
  int16_t setStartDimension() override { return kTwOk; }
  int16_t increaseDimension() override { return kTwOk; }
  int16_t decreaseDimension() override { return kTwOk; }
  int16_t selectDimension() override { return kTwOk; }
  int16_t getDnText() override;
  int getDimensionText(std::string& text) const override;
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override;
  int checkDesign() override;
  // Local unless the check files the missing-flow hint.
  bool designCheckStaysLocal() const override;
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override;
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  // Bill of materials.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;
  void determineMaterial(int32_t* size) override;
  // The connection set at the wall outlets, chosen in the component's material dialog.
  int chooseManifoldSet(ui::CWnd* parent) override;
  int32_t getUsageUnitNumber() const override { return usageUnitNumber; }
  void setUsageUnitNumber(int32_t number) override { usageUnitNumber = number; }

  // Effective values: the own value when 0 or more, else the fixture's.
  float getQKW() const;
  float getQWW() const;
  float getQKD() const;
  float getQWD() const;
  float getMinFlowPressure() const;
  int getNominalSize() const;
  // 0 in mode 0, 1 in mode 1, the resolved value in mode 2.
  int32_t getUsageCount() const;
  // A single use without any flow: the design check files a hint.
  bool lacksFlowData() const;
  std::string getPeakFlowModeText() const;
  // The "NE" label: the name of the point's usage unit, else the location of its first located point,
  // else "<Unbenannt>"; empty when unit labels do not apply.
  std::string getUsageUnitLabel() const;
  // Flush volumes (l): above 0 fixed by hand, else the magnitude of the last computed one.
  bool hasColdFlushVolume() const { return coldFlushVolume > 0; }
  bool hasWarmFlushVolume() const { return warmFlushVolume > 0; }
  void setColdFlushVolume(float volume);
  void setWarmFlushVolume(float volume);
  float getColdFlushVolume() const;
  float getWarmFlushVolume() const;
  // A flushing point's function flush volume (l): the content of the last pipe run with a length on its
  // cold (warm) flow path, with exactly one cold (warm) pipe attached; else 0.
  double getColdPipeContent() const;
  double getWarmPipeContent() const;
  double getColdFunctionFlushVolume() const { return getColdPipeContent(); }
  double getWarmFunctionFlushVolume() const { return getWarmPipeContent(); }
  std::string getFixtureCode() const { return fixtureKind; }
  // The first supply flow path ending here whose medium is cold (or not cold); null without.
  mvkNetFliessweg* findFlowPathTo(bool cold) const;
  // The point's flows of one medium (1 cold; 2, 3 warm) as flow parts of the container.
  void addFlowParts(FluxContainer& parts, uint16_t mediumCode);
  // Analyses the pipes at the connection boxes at connections 0 and 1: sets the connection layout
  // (0 to 7) and installation kind; false without a box.
  bool analyseConnectionBoxes(int& pipesAtA, int& pipesAtB, int& mediumA, int& mediumB);

  // The values the calculation's passes read of every point (design check, flow parts, usage units) lie
  // on one line, the pipe counts and unit number its flow parts write on the next; the master-data set
  // fills the base's last line before them.
  std::string standardSet;
  // The own values (-1: the fixture's); the type-data block holds them in 29 bytes.
  struct OwnValues {
    float minFlowPressure = -1;
    float qkw = -1, qww = -1, qkd = -1, qwd = -1;
    float givenHeight = 0;
    int16_t heightMode = 0;
    uint8_t peakFlowMode = 2;
    int16_t dn = -1;
  } own;
  FixtureData fixture;
  int16_t kind = kOrdinary;
  uint8_t flushValve = 0;
  int32_t resolvedUsage = -1;
  int32_t usageUnitNumber = -1;
  int16_t coldPipes = 0;
  int16_t warmPipes = 0;
  int32_t presetUsage = -1;
  float flushQuantity = 0;
  float coldFlushVolume = 0;
  float warmFlushVolume = 0;
  int32_t connectionLayout = 0;
  int32_t installationKind = 0;
  std::array<AnschlussDaten, 4> anschluss;
  std::string fixtureKind;
};
