#pragma once
// The strand inlet (type 47): where a strand begins. It starts a network of its own like a boiler, or is
// fed through the strand outlet it is linked to; it keeps the strand's temperatures, its water content,
// the results that reach it, the linked outlet's handle and name, and a comment naming the system.

#include "HzBerechnungsWerte.h"
#include "HzNetBauteil.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class CWnd;
}

namespace heating {

class Heizungsstrangeingang;

// What the strand inlet's dialog shows and gives back (temperatures in °C).
struct HzInletDialogValues {
  static constexpr int kUnlinkedTemplate = 27168;
  static constexpr int kLinkedTemplate = 30007;
  double supplyTemperature = 0;
  double returnTemperature = 0;
  std::string massFlowText;  // kg/h
  std::string heatFlowText;  // W
  std::string pressureText;
  double waterContent = 0;
  int temperatureOption = 0;
  std::string comment;
  int templateId = kUnlinkedTemplate;
  bool linkChanged = false;  // the dialog dissolved the link
};
// The inlet's dialog behind `edit` (the windows install it): its result; on OK the values.
using HzInletEditor = int (*)(Heizungsstrangeingang& inlet, HzInletDialogValues& values, ui::CWnd* parent);
// The one installed before.
HzInletEditor setHzInletEditor(HzInletEditor editor);

// The captured object of a handle (also among the capture's coupled strand ends); null without one.
mvkNetBauteil* hzCapturedStrandEnd(const std::string& handle);
// The strand end of a handle that is valid in the drawing, when it is of that type: the captured one
// (also among the capture's coupled strand ends), else one made from its entity for the call only.
// False when none of that type answers.
bool hzWithStrandEnd(const std::string& handle, uint16_t typeCode,
                     const std::function<void(mvkNetBauteil&)>& use);

class Heizungsstrangeingang : public mvkNetBauteil {
 public:
  static constexpr size_t kCommentMax = 255;
  static constexpr size_t kOutletNameMax = 79;
  static constexpr size_t kOutletHandleMax = 47;

  Heizungsstrangeingang(const std::string& typeName, const std::string& systemKey,
                        const std::string& thirdText, const std::string& handle,
                        std::unique_ptr<RESBUFCLASS> xdata);

  static std::unique_ptr<mvkNetBauteil> create(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdText, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> xdata);

  void initValues() override;
  bool applyStammdaten(const HzStammdatensatz* record) override;
  // The dialog, again with the other template after it dissolved the link; on OK the values are stored
  // and the system takes the temperatures. Without a dialog 2.
  int edit(ui::CWnd* parent) override;
  // The stored block in its current or an older form; the system then takes the temperatures.
  bool readXData() override;
  bool storeXData();
  void calculate() override;
  void applyCalcResult(const HzBerechnungsWerte& record) override;
  void resetCalcValues() override;
  HzRohrDimension* getConnectionRecord(const mvkNetBauteil* neighbour) override;
  int adoptDimension() override;
  int getDimensionText(std::string& text) override;
  void addBillOfMaterials(StLList& list, double factor) override;
  bool getSourceComment(std::string& text) const override {
    text = comment;
    return true;
  }
  bool setSourceComment(const std::string& text) override;
  // 66-70 and 160/161 as the boiler's; 72 the record handed to the outlet; 74, 75 the outlet's name
  // and 77, 78 its handle (std::string); 79, 80 the pressure (double).
  int accessValue(int code, void* value, int flag) override;
  bool getLabelValue(const std::string& tag, std::string& text) override;
  std::string getBlockName() const override {
    return outletHandle.empty() ? "Heizung_Eingang" : "Heizung_Link";
  }

  // The linked outlet's name as it answers it (code 74); "<Unbenannt>" when none answers.
  std::string getOutletName();
  // Drops the link (with `unlinkPending` set also on the outlet's side); the block and the entity are
  // written.
  void unlinkOutlet();

  double heatFlow = 0;      // W
  double massFlow = 0;      // kg/s
  double pressureLoss = 0;  // Pa
  double pressure = 0;
  std::string outletHandle;
  double waterContent = 0;            // l
  double supplyTemperature = 273.15;  // K
  double returnTemperature = 273.15;  // K
  int32_t temperatureOption = 0;
  std::string comment;  // UTF-8; stored as UTF-16, at most 255 code units
  std::array<HzRohrDimension, 2> connectionDims;
  HzBerechnungsWerte strandValues;
  std::string outletName;
  int32_t stockListNumber = 0;
  int32_t unlinkPending = 0;

 private:
  void handTemperaturesToSystem() const;
};

}  // namespace heating
