/*
 * Edits size and heat output of the one radiator template shared by the module, then derives its
 * mass flow and water content from the flow and return temperatures. The template is a
 * function-local static, so its values last from one opening of the dialog to the next. OnOK needs
 * a successful exchange first, since ComputeRadiatorFlow works on the heat output stored by it.
 */
#include "DialogServices.h"
#include "DlgSymbolData.h"
#include "PipeMedium.h"
#include "WaterMedium.h"

namespace {
constexpr int kRadiatorHeight = 2719;
constexpr int kRadiatorLength = 2720;
constexpr int kRadiatorDepth = 2721;
constexpr int kRadiatorOutput = 2722;
// The room temperature the water content is reckoned against (°C).
constexpr double kRadiatorRoomTemp = 20.0;
}  // namespace

RadiatorRecord& ModuleRadiatorTemplate() {
  static RadiatorRecord radiator;
  return radiator;
}

CDlgRadiatorBq::CDlgRadiatorBq(ui::CWnd* parent) : ui::CDialogUtils(IDD, parent) {
  useSchemeDialogServices(*this, "DlgRadiatorBq");
  schemerecord::setText(ModuleRadiatorTemplate().connection, "MNU");
}

ui::BOOL CDlgRadiatorBq::OnInitDialog() {
  ui::CDialogUtils::OnInitDialog();
  RestoreWndPos(0, 0, 0);
  return ui::TRUE;
}

void CDlgRadiatorBq::DoDataExchange(ui::CDataExchange* dx) {
  ui::CDialogUtils::DoDataExchange(dx);
  RadiatorRecord& radiator = ModuleRadiatorTemplate();
  // The fields are exchanged through locals, and the template is written only after the last of
  // them on saving.
  int height = radiator.height, depth = radiator.depth, length = radiator.length,
      output = radiator.heatOutput;
  ui::DDX_Text(dx, kRadiatorHeight, height);
  ui::DDV_MinMaxInt(dx, height, 1, 10000);
  ui::DDX_Text(dx, kRadiatorDepth, depth);
  ui::DDV_MinMaxInt(dx, depth, 1, 500);
  ui::DDX_Text(dx, kRadiatorLength, length);
  ui::DDV_MinMaxInt(dx, length, 1, 10000);
  ui::DDX_Text(dx, kRadiatorOutput, output);
  if (!dx->m_bSaveAndValidate) return;
  radiator.height = height;
  radiator.depth = depth;
  radiator.length = length;
  radiator.heatOutput = output;
}

void CDlgRadiatorBq::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  ComputeRadiatorFlow(ModuleRadiatorTemplate(), FlowTemp, ReturnTemp);
  EndDialog(ui::IDOK);
}

void ComputeRadiatorFlow(RadiatorRecord& radiator, double flowTemp, double returnTemp) {
  CPipeMedium water;
  if (!LoadWaterMedium(water, WaterMediumPath())) return;
  const double spread = flowTemp - returnTemp;
  // The heat capacity is taken at the mean temperature: 70 and 50 give a spread of 20 and a mean
  // of 60.
  const double cp = WaterHeatCapacityAt(water, flowTemp - spread / 2.0);
  // Without a spread the old mass flow stays, which avoids a division by zero. An output of 1000
  // with a heat capacity of 4186 and a spread of 20 gives about 43.
  if (cp * spread != 0.0) radiator.massFlow = radiator.heatOutput / (cp * spread) * 3600.0;
  radiator.roomIndex = 20;
  const double excess = (flowTemp + returnTemp) / 2.0 - kRadiatorRoomTemp;
  // For 70/50 the excess is 40, so an output of 1000 gives 1000 * 50 / 40 * 0.0132 = 16.5. A mean
  // at or below room temperature keeps the old content.
  if (excess > 0.0) radiator.waterContent = radiator.heatOutput * 50.0 / excess * 0.0132;
}
