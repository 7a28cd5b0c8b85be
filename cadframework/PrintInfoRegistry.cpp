#include "PrintInfoRegistry.h"

#include "ui/PrintInfo.h"

#include <algorithm>
#include <stdexcept>

CPrintInfoRegistry& CPrintInfoRegistry::GetInstance() {
  static CPrintInfoRegistry* registry = new CPrintInfoRegistry;  // lives as long as the process
  return *registry;
}

namespace {
template <class T>
T* PrintRegistryAt(std::vector<std::unique_ptr<T>>& list, CPrintInfoRegistry::POSITION& pos) {
  if (pos == 0) return nullptr;
  if (pos > list.size()) throw std::invalid_argument("invalid list position");
  T* item = list[pos - 1].get();
  pos = pos < list.size() ? pos + 1 : 0;
  return item;
}
}  // namespace

bool CPrintInfoRegistry::AddAppInfo(const std::string& name) {
  for (const auto& app : apps_)
    if (app->appName == name) return false;
  apps_.push_back(std::make_unique<APPINFO_DATA>(APPINFO_DATA{name}));
  return true;
}

bool CPrintInfoRegistry::RemoveAppInfo(const std::string& name) {
  auto it = std::find_if(apps_.begin(), apps_.end(), [&](const auto& app) { return app->appName == name; });
  if (it == apps_.end()) return false;
  apps_.erase(it);
  return true;
}

APPINFO_DATA* CPrintInfoRegistry::GetFirstAppInfo(POSITION& pos) {
  pos = apps_.empty() ? 0 : 1;
  return PrintRegistryAt(apps_, pos);
}

APPINFO_DATA* CPrintInfoRegistry::GetNextAppInfo(POSITION& pos) {
  return PrintRegistryAt(apps_, pos);
}

bool CPrintInfoRegistry::AddPrintInfo(const PRINTINFO_DATA& info) {
  for (const auto& report : reports_)
    if (report->appName == info.appName && report->reportName == info.reportName) return false;
  jobActive_.clear();
  reports_.push_back(std::make_unique<PRINTINFO_DATA>(info));
  // Each format once: a field already contained in the list is left out; an empty field ends the list.
  const std::string& formats = info.exportFormats;
  std::size_t start = 0;
  while (start <= formats.size()) {
    std::size_t end = formats.find(';', start);
    std::string field = formats.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (field.empty()) break;
    if (allExportFormats.find(field) == std::string::npos) allExportFormats += field + ";";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

bool CPrintInfoRegistry::RemovePrintInfo(const std::string& appName, const std::string& reportName) {
  jobActive_.clear();
  auto it = std::find_if(reports_.begin(), reports_.end(), [&](const auto& report) {
    return report->appName == appName && report->reportName == reportName;
  });
  if (it == reports_.end()) return false;
  if (contents_ == it->get()) contents_ = nullptr;
  reports_.erase(it);
  return true;
}

PRINTINFO_DATA* CPrintInfoRegistry::GetFirstPrintInfo(POSITION& pos, const std::string& appName) {
  for (std::size_t i = 0; i < reports_.size(); ++i) {
    if (appName.empty() || reports_[i]->appName == appName) {
      pos = i + 1;
      return PrintRegistryAt(reports_, pos);
    }
  }
  pos = 0;
  return nullptr;
}

PRINTINFO_DATA* CPrintInfoRegistry::GetNextPrintInfo(POSITION& pos) {
  return PrintRegistryAt(reports_, pos);
}

bool CPrintInfoRegistry::IsActive(const PRINTINFO_DATA& info) {
  return !info.pfnIsAvailable || info.pfnIsAvailable();
}

void CPrintInfoRegistry::BeginPrinting(gfx::DC* dc, ui::CPrintInfo* info) {
  index_.clear();
  contents_ = nullptr;
  for (const auto& report : reports_) {
    if (report->selected && report->contentsEntry && IsActive(*report)) {
      contents_ = report.get();
      break;
    }
  }
  ui::CPrintInfo scratch;
  if (!info) info = &scratch;
  int total = 0;
  int contentsOffset = firstPageNumber;
  jobActive_.clear();
  for (const auto& report : reports_) {
    const bool active = IsActive(*report);
    jobActive_.emplace_back(report.get(), active);
    if (!active) continue;
    if (report.get() == contents_) {
      // Counted as one page at its place; laid out last, when the index is complete.
      contentsOffset = firstPageNumber + total;
      ++total;
      continue;
    }
    if (!report->selected) continue;
    info->offsetPage = firstPageNumber + total;
    int pages = 0;
    int count = report->pfnLayout ? report->pfnLayout(dc, info, sharedTexts, pages) : 0;
    report->pageCount = std::max(count, 0);
    total += report->pageCount;
    if (contents_)
      index_.push_back(std::make_unique<PRINTINDEX_DATA>(
          PRINTINDEX_DATA{report->groupTitle, report->reportName, info->offsetPage}));
  }
  if (contents_) {
    info->offsetPage = contentsOffset;
    int pages = 0;
    int count = contents_->pfnLayout ? contents_->pfnLayout(dc, info, sharedTexts, pages) : 0;
    contents_->pageCount = std::max(count, 0);
  }
  info->minPage = 1;
  info->maxPage = std::min(total, 0xFFFF);
}

void CPrintInfoRegistry::PrintPage(gfx::DC* dc, ui::CPrintInfo* info) {
  if (!info) return;
  const int page = info->currentPage;
  int before = 0;
  const bool known = jobActive_.size() == reports_.size();
  for (size_t i = 0; i < reports_.size(); ++i) {
    const auto& report = reports_[i];
    if (!report->selected) continue;
    const bool active =
        known && jobActive_[i].first == report.get() ? jobActive_[i].second : IsActive(*report);
    if (!active) continue;
    // The contents entry takes the one page it was counted with.
    int pages = report.get() == contents_ ? 1 : report->pageCount;
    if (page > before && page <= before + pages) {
      if (report->pfnPrintPage) report->pfnPrintPage(dc, info, page - before, page);
      return;
    }
    before += pages;
  }
}

void CPrintInfoRegistry::EndPrinting(gfx::DC* dc, ui::CPrintInfo* info) {
  jobActive_.clear();
  for (const auto& report : reports_)
    if (report->selected && report->pfnEndPrinting && IsActive(*report)) report->pfnEndPrinting(dc, info);
}
