#include "PrintEngine.h"

#include "os/FileSystem.h"

#include <stdexcept>
#include <utility>

std::unique_ptr<CPrintEngine> CPrintEngine::newInstance() {
  return std::make_unique<CPrintEngine>();
}

CPrintEngine::CPrintEngine() = default;

CPrintEngine::~CPrintEngine() {
  reset();
}

gfx::DC* CPrintEngine::SetEngineDC(gfx::DC* dc) {
  return std::exchange(m_dc, dc);
}

int CPrintEngine::SetMaskFilePath(const std::string& path) {
  m_trees.clear();
  std::string content;
  if (!os::IsRegularFile(path) || !os::ReadFile(path, content)) return 0;
  m_maskPath = os::ResolvePath(path);
  m_scrambled = path.size() >= 4 && os::EqualNoCase(std::string_view(path).substr(path.size() - 4), ".prx");
  std::string normalized = path;
  for (char& c : normalized) {
    if (c == '\\') c = '/';
  }
  size_t slash = normalized.rfind('/');
  m_maskFolder = slash == std::string::npos ? std::string() : normalized.substr(0, slash + 1);
  return 1;
}

void CPrintEngine::SetDataPtr(CDataTree* tree) {
  if (tree) m_trees.push_back(tree);
}

CDataTree* CPrintEngine::GetDataPtr() {
  return m_trees.empty() ? nullptr : m_trees.front();
}
