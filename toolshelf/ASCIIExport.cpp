#include "ASCIIExport.h"

#include "EditorStubs.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "ReportUtil.h"
#include "os/CodePage.h"
#include "os/MessageBox.h"
#include "ui/FileDialog.h"

CASCIIExport::~CASCIIExport() = default;

int CASCIIExport::Export(const std::string&) {
  return -1;
}

int CASCIIExport::AddLos(const std::string& name) {
  packages.push_back(std::make_unique<exportLos>());
  currentLos = packages.back().get();
  currentLos->name = name;
  return static_cast<int>(packages.size());
}

int CASCIIExport::AddGewerk(const std::string& name) {
  if (!currentLos) return 0;
  auto& trades = currentLos->children;
  trades.push_back(std::make_unique<exportGewerk>());
  currentLos->current = trades.back().get();
  currentLos->current->name = name;
  return static_cast<int>(trades.size());
}

int CASCIIExport::AddTitel(const std::string& name) {
  exportGewerk* gewerk = currentLos ? currentLos->current : nullptr;
  if (!gewerk) return 0;
  gewerk->children.push_back(std::make_unique<exportTitel>());
  gewerk->current = gewerk->children.back().get();
  gewerk->current->name = name;
  return static_cast<int>(gewerk->children.size());
}

int CASCIIExport::AddPosition(float quantity, const std::string& unit, const std::string& manufacturer,
                              const std::string& articleNumber, const std::string& text,
                              const std::string& longText, float price, int32_t alternative) {
  exportGewerk* gewerk = currentLos ? currentLos->current : nullptr;
  exportTitel* titel = gewerk ? gewerk->current : nullptr;
  if (!titel) return 0;
  auto& positions = titel->children;
  bool merged = false;
  for (const auto& p : positions) {
    if (p->manufacturer == manufacturer && p->articleNumber == articleNumber && p->text == text &&
        p->alternative == alternative) {
      p->quantity += quantity;
      merged = true;
      break;
    }
  }
  if (!merged) {
    auto p = std::make_unique<exportPosition>();
    *p = exportPosition{quantity, unit, manufacturer, articleNumber, text, longText, price, alternative};
    positions.push_back(std::move(p));
  }
  titel->current = positions.back().get();
  return static_cast<int>(positions.size());
}

exportLos* CASCIIExport::GetFirstLos() {
  cursor = 0;
  if (packages.empty()) return nullptr;
  currentLos = packages.front().get();
  return currentLos;
}

exportLos* CASCIIExport::GetNextLos() {
  if (cursor < packages.size()) ++cursor;
  if (cursor >= packages.size()) return nullptr;
  currentLos = packages[cursor].get();
  return currentLos;
}

namespace asciiexport {

std::string ProposedFileName(const std::string& extension) {
  CSysVarGuard prefix("DWGPREFIX", cad::RTSTR, 0);
  std::string proposal = prefix.stringValue() + getDwgName();
  if (getDwgName().size() < 3) return "Stueckliste." + extension;
  proposal.replace(proposal.size() - 3, 3, extension);
  return proposal;
}

bool TakeFileName(std::string& path, const std::string& given, const std::string& extension,
                  const std::string& defaultExtension, const char* filter, unsigned flags, ui::CWnd* owner) {
  if (!given.empty()) {
    path = given;
    return true;
  }
  ui::CFileDialog dialog(ui::FALSE, defaultExtension, ProposedFileName(extension), flags, getLangText(filter),
                         owner);
  if (dialog.DoModal() != ui::IDOK) return false;
  path = dialog.GetPathName();
  return true;
}

std::string FixedField(const std::string& text, size_t width, bool leftAligned) {
  std::u32string chars = os::Utf8ToUtf32(text);
  if (chars.size() > width) chars.resize(width);
  const std::u32string fill(width - chars.size(), U' ');
  return os::Utf32ToUtf8(leftAligned ? chars + fill : fill + chars);
}

void ShowBigNumber() {
  mvkMessageBox(getLangText("very big number, check precision"), os::MB_OK);
}

}  // namespace asciiexport
