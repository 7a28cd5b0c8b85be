/*
 * Wraps a print engine: Fill sets mask and data, Bind the device context, Layout produces the
 * pages and returns their count, and Render draws one.
 */
#include "ReportEngine.h"

namespace dirur {

CEngineReport::CEngineReport() : engine_(CPrintEngine::newInstance()) {}

CEngineReport::~CEngineReport() {
  engine_->reset();
}

bool CEngineReport::Fill(const std::string& maskPath, CDataTree* data) {
  // The data pointer is set only after the mask was accepted.
  if (engine_->SetMaskFilePath(maskPath) != 1) return false;
  engine_->SetDataPtr(data);
  return true;
}

void CEngineReport::Reset() {
  engine_->reset();
}

void CEngineReport::Bind(gfx::DC* dc) {
  engine_->SetEngineDC(dc);
}

int CEngineReport::Layout() {
  engine_->WriteTempFile(0);
  return engine_->GetPageCount();
}

void CEngineReport::Render(int index, int pageOffset) {
  // With 3 pages, only 0 to 2 are drawn.
  if (index < 0 || index >= engine_->GetPageCount()) return;
  engine_->SetCurPage(index);
  engine_->RenderPage(0, pageOffset);
}

}  // namespace dirur
