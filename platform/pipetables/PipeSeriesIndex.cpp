// Series by identifier, the default series of each kind and the series key texts.
#include "pipetables/PipeTables.h"

namespace pt {

bool CPipeTables::AcceptsSeries(const CPipeSeries& series) const {
  // Gas-only series (for gas lines alone: welded steel, corrugated tube) stay out of the tables of
  // the other modules, also of those opened without a catalogue.
  if (series.catalogue == kGasOnlyCatalogue) return gasModule;
  return catalogueFilter.empty() || series.catalogue.empty() || series.catalogue == catalogueFilter;
}

int CPipeTables::GetSeriesIndex(const std::string& seriesKey) const {
  if (seriesKey.empty()) return -1;
  for (std::size_t i = 0; i < series_.size(); ++i)
    if (series_[i]->seriesKey == seriesKey) return static_cast<int>(i);
  return -1;
}

CPipeSeries* CPipeTables::GetSeriesAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= series_.size()) return nullptr;
  return series_[static_cast<std::size_t>(index)].get();
}

CPipeSeries* CPipeTables::GetDefaultSeries(bool flexible) const {
  if (CPipeSeries* chosen = GetSeriesAt(flexible ? defaultFlexible_ : defaultRigid_);
      chosen && chosen->flexible == flexible)
    return chosen;
  for (const auto& series : series_)
    if (series->flexible == flexible) return series.get();
  return nullptr;
}

bool CPipeTables::SetDefaultSeries(bool flexible, int index) {
  const CPipeSeries* series = GetSeriesAt(index);
  if (!series || series->flexible != flexible) return false;
  (flexible ? defaultFlexible_ : defaultRigid_) = index;
  return true;
}

std::string CPipeTables::GetSeriesKeyText(const CPipeSeries& series) const {
  // The plain display name: a key must not change with the language.
  return series.materialKey + "#" + tableName + "#" + series.displayName + "#" + series.seriesKey;
}

std::string CPipeTables::GetSeriesDisplayName(const std::string& seriesKey) const {
  const CPipeSeries* series = GetSeriesAt(GetSeriesIndex(seriesKey));
  return series ? series->GetDisplayName() : seriesKey;
}

}  // namespace pt
