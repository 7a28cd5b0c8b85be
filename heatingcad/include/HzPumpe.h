#pragma once
// The circulating pump (type 44): a head in metres, fixed (master data "#FHP" or the user) or taken
// from the network calculation, and the resistance of its body (a pressure loss or a loss
// coefficient). It hands the calculation the pressure it delivers and keeps the volume flow through it.

#include "HzNetBauteil.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class CWnd;
}

namespace heating {

class Pumpe;

// What the pump's dialog shows and gives back.
struct HzPumpDialogValues {
  int mode = 0;  // 0 zeta, 1 pressure loss
  float zeta = 0;
  float pressureLoss = 0;
  std::string headText;
  std::string flowText;
  int calculatedHead = 0;  // set: the calculation determines the head
};
// The pump's dialog behind `edit` (the windows install it): its result; on OK the values.
using HzPumpEditor = int (*)(Pumpe& pump, HzPumpDialogValues& values, ui::CWnd* parent);
// The one installed before.
HzPumpEditor setHzPumpEditor(HzPumpEditor editor);

// A volume flow (m³/h) as the labels write it: one decimal from 1.0 on, else three; with the unit
// text behind when given.
std::string hzFlowText(double volumeFlow, const char* unit = nullptr);

// Two connection records taking their neighbours' sizes (the boiler's and the pump's rule): -4 when a
// neighbour or its record is missing (nothing changed), else the calculation record's DN, which is
// set only when both records agree.
int hzAdoptConnectionPair(mvkNetBauteil& component, std::array<HzRohrDimension, 2>& records);
// The record of the connection (0 or 1) whose neighbour is given; null for any other.
HzRohrDimension* hzConnectionPairRecord(const mvkNetBauteil& component,
                                        std::array<HzRohrDimension, 2>& records,
                                        const mvkNetBauteil* neighbour);
// A position's manufacturer (the pump's and the strand inlet's rule): none for the group "heizung",
// else the article record's maker, or the description.
std::string hzPositionManufacturer(const mvkNetBauteil& component);
// Their text: one DN when both agree, else "dn0/dn1" of those above 0; the DN of connection 0.
int hzConnectionPairText(const std::array<HzRohrDimension, 2>& records, std::string& text);

class Pumpe : public mvkNetBauteil {
 public:
  enum : uint32_t { kPressureLossGiven = 1, kHeadFixed = 2 };

  Pumpe(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
        const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata);

  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  // The dialog; on OK the 36-byte block is written (the caller writes the entity). Without a dialog 2.
  int edit(ui::CWnd* parent) override;
  bool readXData() override;
  bool storeXData();
  void calculate() override;
  void applyCalcResult(const HzBerechnungsWerte& record) override;
  void resetCalcValues() override;
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil* neighbour) override;
  int adoptDimension() override { return hzAdoptConnectionPair(*this, connectionDims); }
  void addBillOfMaterials(StLList& list, double factor) override;
  int getDimensionText(std::string& text) override { return hzConnectionPairText(connectionDims, text); }
  // 107 (int32) whether the head is fixed, 108 (double) the head; gets only.
  int accessValue(int code, void* value, int flag) override;
  // "FH", "DF" (each also with "+" and the unit), then the base's.
  bool getLabelValue(const std::string& tag, std::string& text) override;
  std::string getBlockName() const override { return "Heizung_Pumpe"; }

  bool headFixed() const { return (modeFlags & kHeadFixed) != 0; }
  // Pa at the head: the specific weight at the record's temperature times the head.
  float getPumpPressure() const { return getSpecificWeight() * static_cast<float>(head); }
  bool pressureLossGiven() const { return (modeFlags & kPressureLossGiven) != 0; }

  double head = 0;          // m
  double volumeFlow = 0;    // m³/h
  double pressureLoss = 0;  // Pa
  double zeta = 0;
  uint32_t modeFlags = 0;
  std::array<HzRohrDimension, 2> connectionDims;

 private:
  // The medium's density at the own record's temperature; 0 without a medium.
  double density() const;
};

}  // namespace heating
