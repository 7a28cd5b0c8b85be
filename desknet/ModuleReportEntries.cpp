/*
 * Adds one print entry for each module report that is available and puts an adapter between the
 * print object and the module's engine. The adapter fills the engine on request, and until that
 * has succeeded it reports no pages and renders nothing. The engines list owns the adapters while
 * the print entries hold plain pointers to them, so the two are built and removed together.
 */
#include "ModuleReportEntries.h"

#include "PrintEngine.h"

#include <algorithm>
#include <string>

namespace desknet {

bool CModuleReportEngine::Fill(gfx::DC* dc, gw::CPrintInfo& info) {
  filled_ = false;
  if (!engine_ || !fill_ || !fill_(nullptr, nullptr, engine_)) return false;
  engine_->SetEngineDC(dc);
  fill_(dc, &info, engine_);
  filled_ = true;
  return true;
}

void CModuleReportEngine::Reset() {
  filled_ = false;
  dc_ = nullptr;
  if (engine_) engine_->SetEngineDC(nullptr);
}

int CModuleReportEngine::Layout() {
  return filled_ ? engine_->GetPageCount() : 0;
}

void CModuleReportEngine::Render(int index, int pageOffset) {
  if (!filled_ || !dc_ || index < 0 || index >= engine_->GetPageCount()) return;
  engine_->SetEngineDC(dc_);
  engine_->SetCurPage(index);
  engine_->RenderPage(0, pageOffset);
}

void RemoveModuleReportEntries(gw::CPrintObject& print, ModuleReportEngines& engines) {
  // The entries go before the adapters, since they are recognised by the adapters' addresses;
  // clearing engines first would leave entries whose pointers lead nowhere.
  std::erase_if(print.reports, [&engines](const gw::CReportEntry& entry) {
    return std::any_of(engines.begin(), engines.end(),
                       [&entry](const auto& engine) { return entry.engine == engine.get(); });
  });
  engines.clear();
}

void SetModuleReportEntries(gw::CPrintObject& print, const CArrayEx<VxRnModule::tMainTheme>& themes,
                            ModuleReportEngines& engines) {
  RemoveModuleReportEntries(print, engines);
  for (const VxRnModule::tMainTheme& theme : themes)
    for (const VxRnModule::tMainTheme::tSubTheme& sub : theme.subThemes) {
      // Only the reports the module has now are offered (the fill routine's availability call).
      if (!sub.engine || !sub.fill || !sub.fill(nullptr, nullptr, sub.engine)) continue;
      engines.push_back(std::make_unique<CModuleReportEngine>(sub.engine, sub.fill));
      // The plain pointer stays valid when engines grows, as only the owning pointers move, not
      // the adapter.
      CModuleReportEngine* engine = engines.back().get();
      print.reports.push_back(
          {theme.text + " - " + sub.text, true,
           [engine](gfx::DC* dc, gw::CPrintInfo& info, gw::IReportEngine*) { return engine->Fill(dc, info); },
           engine});
    }
}

}  // namespace desknet
