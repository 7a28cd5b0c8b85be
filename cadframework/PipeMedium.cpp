/*
 * Answers questions about one pipe medium from a fluid table read from a file. Until a load has
 * succeeded, the numbers are 0 and the name is empty.
 */
#include "PipeMedium.h"

#include "FluidData.h"

CPipeMedium::CPipeMedium() = default;
CPipeMedium::~CPipeMedium() = default;

int CPipeMedium::LoadMediumFile(const std::string& path) {
  // The file is read into a new object, so a failed load or a table without rows leaves the
  // previous medium and path in use.
  auto fluid = std::make_unique<CFluidData>();
  if (path.empty() || !fluid->ReadLegacyText(path.c_str()) || fluid->GetCount() == 0) return 0;
  fluid_ = std::move(fluid);
  path_ = path;
  return 1;
}

int CPipeMedium::GetMediumCount() const {
  return fluid_ ? 1 : 0;
}

double CPipeMedium::GetDensity(double kelvin) const {
  return fluid_ ? fluid_->GetValueAt(CFluidData::kDensity, kelvin) : 0;
}

double CPipeMedium::GetHeatCapacity(double kelvin) const {
  // The table's figure is multiplied by 1000: 4.2 is returned as 4200.
  return fluid_ ? 1000.0 * fluid_->GetValueAt(CFluidData::kHeatCapacity, kelvin) : 0;
}

double CPipeMedium::GetViscosity(double kelvin) const {
  return fluid_ ? fluid_->GetValueAt(CFluidData::kViscosity, kelvin) : 0;
}

int CPipeMedium::GetRowCount() const {
  return fluid_ ? fluid_->GetCount() : 0;
}

double CPipeMedium::GetFirstRowTemperature() const {
  const fluiddata* row = fluid_ && fluid_->GetCount() > 0 ? fluid_->GetRow(0) : nullptr;
  return row ? row->temp : 0;
}

double CPipeMedium::GetLastRowTemperature() const {
  // The count is tested first because an empty table would give the row index -1.
  const fluiddata* row = fluid_ && fluid_->GetCount() > 0 ? fluid_->GetRow(fluid_->GetCount() - 1) : nullptr;
  return row ? row->temp : 0;
}

std::string CPipeMedium::GetDisplayName() const {
  return fluid_ ? fluid_->DisplayName() : std::string();
}
