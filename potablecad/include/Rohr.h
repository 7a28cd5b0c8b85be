#pragma once
// The pipe: a line or curve of a pipe layer whose material and sizes come from a pipe series of the pipe
// tables. It finds its series, fits and steps its nominal size through the series' sizes, measures or
// takes its length, and knows its surrounding temperature.

#include "NetBauteil.h"

#include <typeinfo>

namespace pt {
class CInsulationTable;
}

class Rohr : public mvkNetBauteil {
 public:
  Rohr(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
       const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  // A pipe has no master data: it reads its type-data block only.
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  int readTypeXData() override;
  void applyCalcResult(const BerechnungsWerte&) override {}
  int checkConnections() override { return 0; }
  // The pipe's size entry filled for the current size. Each pipe keeps its own, so that a component
  // collecting the entries of its neighbours before reading them sees each one's.
  AnschlussDaten* getAnschlussData(mvkNetBauteil* asker) override;
  int16_t setStartDimension() override;
  int16_t increaseDimension() override;
  int16_t decreaseDimension() override;
  int16_t selectDimension() override { return getDnText(); }
  // Fits the size to the first available size of the series at or above it; the size.
  int16_t getDnText() override;
  int getDimensionText(std::string& text) const override;
  // Rigid: the base's; flexible: the middle of the longest piece of its entity.
  mvkBasePoint3d getCenter() const override;
  int getAdditionalText(std::string& text) const override;
  std::string getDisplayName() const override;
  std::string getSystemKey() const override;
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override;
  bool getAttributeValue(const std::string&, std::string&) const override { return false; }
  std::string getStammdatenCategory() const override { return {}; }
  float getPipeLength() const override { return storedLength; }
  bool hasEnteredLength() const override { return isEnteredLength(); }
  const pt::CPipeSeries* getPipeTable(bool load) override;
  // The reference loss-coefficient table of the pipe's series; empty without a series or table.
  std::string getZetaTableName() const override;
  // The 41-byte result record older versions kept behind the type-data block, decoded for the segment;
  // false without a block.
  bool readResultXData(float* values, int count) override;
  // Hydraulic values of the calculation, then the circulation heat and pressure losses; 99.
  int checkDesign() override;
  // Circulation pressure losses from the friction of both states.
  void determinePressureLoss() override;
  bool zirkLossesFromSegment() const override { return typeid(*this) == typeid(Rohr); }
  bool zirkLossesRepeat() const override { return typeid(*this) == typeid(Rohr); }
  bool zirkPassStaysLocal() const override { return typeid(*this) == typeid(Rohr); }
  // Circulation heat loss and outlet temperatures of the states.
  void calcZirkHeatLoss() override;
  bool zirkHeatLossPlain() const override { return typeid(*this) == typeid(Rohr); }
  // Outside circulation the design check works on the pipe's own size, length and flow only.
  bool designCheckStaysLocal() const override { return typeid(*this) == typeid(Rohr) && !zirkRecord; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  // The pipe's positions (pipe, set members, couplings, pre-text) for its stored length; false without
  // a length.
  bool addBillOfMaterials(StLList& pipes, StLList& accessories, double factor) override;

  // Mode 2 the entered length, else the measured one; kept as the stored length (m).
  float getLength();
  // Above 0: the entered length in mode 2; else mode 0. Then getLength.
  float setLength(float length);
  // The drawn length in m: the entity's vertex chain for a flexible pipe (not run as inliner), else the
  // distance of the two connection points.
  float measureLength() const;
  bool isEnteredLength() const { return lengthMode == 2; }
  // The surrounding temperature in K (the global one when unset) plus the configured difference.
  double getTemperatureK() const;

  // The series of the pipe: its series index, then the configured default series of its kind.
  pt::CPipeSeries* findPipeTableRecord() const;
  // Takes the series found, its roughness and fits the size; false (cleared) without one.
  bool assignPipeTable();
  std::string getPipeTableText() const;

  // A legacy insulation definition ("Daemmungen_DIN1988_%d", fields '^'-separated) whose short name is
  // the pipe's sets its kind, code and surrounding temperature; false when none matches.
  bool resolveInsulation();
  // The insulation table of the kind ("DEFAULTINSULATION": the first table for hot, mixed and
  // circulation water only); null without one.
  const pt::CInsulationTable* findInsulationTable() const;
  // The insulation thickness in m (cached; recompute works it out).
  double getInsulationValue(bool recompute);
  // The insulation's conductivity in W/(m·K) (cached; recompute reads the table).
  double getTableValue(bool recompute);
  // The additional heat-transfer value of the pipe formula (kept at 0; nothing to reset).
  double getCalcValue(bool) const { return additionalHeatTransfer; }
  // The insulation in % of the full requirement at the pipe's inner diameter; 0 when unknown.
  int getInsulationPercent();
  // The insulation's name and, unless short, its diameter, class and thickness; 0 without a table.
  int buildInsulationText(std::string& text, bool shortForm);

  // The series (pipeTable), lengths (enteredLength, storedLength, lengthMode) and kind (flexible) are
  // the base's fields.
  std::string insulationKind;
  float ambientTemperature = 10.0f;  // °C; below -50.15 unset
  int16_t insulationCode = 0;        // mm, -1 class 50 %, -2 class 100 %
  std::string insulationShortName;
  uint16_t tableIndex = 0;
  int32_t lineTypeIndex = -1;
  int32_t seriesIndex = -1;
  double insulationThickness = 0;  // m
  double ambientKelvin = 0;
  double additionalHeatTransfer = 0;  // kept at 0
  double insulationLambda = 0;        // W/(m·K)
  AnschlussDaten sizeEntry;
};

// The series of a table key of a kind (true rigid) in the module's pipe tables; null when unknown.
pt::CPipeSeries* rohrFindSeries(const std::string& key, bool rigid);
// Builds a pipe (rigid for a "LINE" entity, else flexible). An old-style table key as system key that
// the pipe tables know is replaced by the index of its series text in the module's pipe systems, with
// a hint to the network being captured.
std::unique_ptr<mvkNetBauteil> createRohr(const std::string& typeName, std::string& systemKey,
                                          const std::string& thirdName, const std::string& handle,
                                          std::unique_ptr<RESBUFCLASS> entityData);

// The 41-byte result record as the segment reads it: the floats at bytes 0, 4, 8 and 12 (length, loss
// coefficient, loss, velocity), the 16-bit value at 16, the floats at 18 and 22, the byte at 26, the
// 32-bit values at 27, 31 and 35 (riser, storey, room) and the 16-bit value at 39, in the order the
// segment names them: 0-3 the first floats, 4 and 5 the floats at 18 and 22, 6 the value at 16, 7 the
// byte, 8-10 the three 32-bit values, 11 the last. At most count values.
void decodeResultRecord(const unsigned char* record, float* values, int count);
