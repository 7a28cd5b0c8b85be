#pragma once

// Medium data files (".mdd"): per temperature the density, heat capacity and viscosity of a heat-transfer
// medium, in the older text form or as a data tree.

#include <memory>
#include <string>
#include <vector>

struct fluiddata {
  int temp = 0;  // °C
  double RHO = 0;
  double CP = 0;
  double NY = 0;
};

class CFluidData {
 public:
  CFluidData();
  ~CFluidData();
  CFluidData(const CFluidData&) = delete;
  CFluidData& operator=(const CFluidData&) = delete;

  // Either form: a file whose first line is not the text form's header is read as a tree.
  bool ReadLegacyText(const char* path);
  bool ReadTree(const char* path);
  // The columns of a row.
  enum Column : int { kDensity = 1, kHeatCapacity = 2, kViscosity = 3 };
  // The value of a column at t (kelvin), clamped into the range and interpolated between rows; 0
  // without rows. Without column: the heat capacity.
  double GetValueAt(Column column, double t) const;
  double GetValueAt(double t) const { return GetValueAt(kHeatCapacity, t); }
  int GetCount() const { return static_cast<int>(rows_.size()); }
  const fluiddata* GetRow(int index) const;
  void Clear();

  const std::string& DisplayName() const { return displayName_; }
  int Version() const { return version_; }
  double HighestTemperature() const { return highest_; }  // kelvin after a read
  double LowestTemperature() const { return lowest_; }

 private:
  void ResetRange();
  void AddRow(const fluiddata& row);
  void FinishRange();
  void SortRows();

  std::string displayName_;
  std::string texts_[3];  // kept empty by the readers
  int version_ = 0;
  int second_ = 0;
  double highest_;
  double lowest_;
  std::vector<std::unique_ptr<fluiddata>> rows_;
};
