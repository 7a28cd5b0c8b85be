/*
 * Keeps the project master data and the desktop settings as two process-wide objects, built on
 * first use, and answers small questions from them about captions, languages, folders and the help
 * file. Setters write straight into that shared state and getters read it again on each call.
 * Apart from this, it reads element files into a tree and takes template names from them, collects
 * option page names, draws a bitmap with one transparent colour and evaluates expressions.
 */
#include "groundwork/ProjectData.h"

#include "groundwork/CadInterplay.h"
#include "os/AsciiCase.h"

#include "DataTree.h"
#include "FolderPath.h"
#include "gfx/DC.h"
#include "gfx/Image.h"
#include "gfx/Objects.h"
#include "groundwork/ExprString.h"
#include "groundwork/Groundwork.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <cctype>

namespace gw {

CProjectMasterData& GetProjectData() {
  static CProjectMasterData data;
  return data;
}

CDesktopState& GetDesktopState() {
  static CDesktopState state;
  return state;
}

int ProjectQuery(int, int withView) {
  return IsProjectOpen(withView != 0) ? 1 : 0;
}
void SetCaption(const std::vector<std::string>& lines) {
  GetDesktopState().caption = lines;
}
std::string GetLanguage(int flag) {
  return flag == 1 ? GetDesktopState().languagePrint : GetDesktopState().languageData;
}
void SetOutputLanguage(const std::string& language) {
  GetDesktopState().outputLanguage = language;
}
void ProjectChanged(int) {
  ++GetDesktopState().changes;
  // The change is the project's: the document asks to save it before it goes.
  SetProjectChanged();
}
void TakeOverBuilding() {
  ++GetDesktopState().takeovers;
}

bool GetProjectManagerPath(std::string& path, int) {
  // The path is filled before it is checked, so the caller's string is overwritten even when the
  // result is false.
  path = GetDesktopState().projectManagerProgram;
  return !path.empty() && os::IsRegularFile(path);
}

bool GetAddressFolder(std::string& folder, int) {
  folder = GetDesktopState().addressFolder;
  if (folder.empty()) return false;
  folder = FolderWithSlash(folder);
  return true;
}

int HelpCheck(int, int) {
  const std::string& file = GetDesktopState().helpFile;
  return !file.empty() && os::FileExists(file) ? 1 : 0;
}

std::string CPathObject::Provide() const {
  std::string folder = FolderWithSlash(folder_);
  if (flag_ == 1 && !os::IsDirectory(folder)) os::CreateDirectories(folder);
  // Resolved after the folder may have been created; when resolving gives nothing, the unresolved
  // folder is returned instead.
  std::string resolved = os::ResolvePath(folder);
  return FolderWithSlash(resolved.empty() ? folder : resolved);
}

std::string GetUserStandardsBase() {
  return FolderWithSlash(GetDesktopState().userStandardsBase);
}
std::string GetDataFolderPath() {
  return FolderWithSlash(GetDesktopState().dataFolder);
}

// The file as given wins; otherwise its bare name is tried in the alternative folder: "C:\a\b.dat"
// with "/std" becomes "/std/b.dat". An empty result means that neither is a regular file.
std::string FindUserStandardsFile(const std::string& file, const std::string& alternativeFolder) {
  if (os::IsRegularFile(file)) return os::ResolvePath(file);
  std::string name = file;
  std::replace(name.begin(), name.end(), '\\', '/');
  std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  if (alternativeFolder.empty() || name.empty()) return {};
  std::string alternative = FolderWithSlash(alternativeFolder) + name;
  return os::IsRegularFile(alternative) ? os::ResolvePath(alternative) : std::string();
}

struct CProjectElement::Impl {
  std::unique_ptr<CNode> root;
};

// Defaulted here, where Impl is a complete type, because the header only declares it.
CProjectElement::~CProjectElement() = default;

std::string CProjectElement::GetKeyField(const std::string& key, int field) const {
  // Field 5 asks the leaf for value 4. A missing tree, a missing key or a field below 2 gives an
  // empty string.
  if (!impl || !impl->root || field < 2) return {};
  CLeaf* leaf = impl->root->FindLeaf(key.c_str());
  std::string value;
  if (leaf) leaf->GetValue(field - 1, value, ':');
  return value;
}

std::unique_ptr<CProjectElement> LoadProjectElement(const std::string& path, int flag) {
  auto element = std::make_unique<CProjectElement>();
  element->impl = std::make_unique<CProjectElement::Impl>();
  try {
    // A result other than 1, an absent root and a CExcRead all end in null, so a returned element
    // has a root to search.
    if (TreeItems::ReadFromFile(path, element->impl->root, flag == 1 ? 1 : 0) != 1 || !element->impl->root)
      return nullptr;
  } catch (const CExcRead&) {
    return nullptr;
  }
  return element;
}

std::string TemplateTitle(const std::string& fileName) {
  std::string title = fileName;
  std::size_t slash = title.find_last_of("/\\");
  if (slash != std::string::npos) title = title.substr(slash + 1);
  std::size_t dot = title.rfind('.');
  if (dot != std::string::npos) title.erase(dot);
  // Cuts again at the first dot left: "a/Haus.v2.pro" is "Haus.v2" by now and becomes "Haus". A
  // leading dot is kept, as the title would otherwise be empty.
  dot = title.find('.');
  if (dot != std::string::npos && dot > 0) title.erase(dot);
  // In the file name's own case: the user named the template so.
  return title;
}

std::string TemplateDisplayName(const std::string& path, const std::string& title,
                                const std::vector<std::string>& excluded) {
  std::unique_ptr<CProjectElement> element = LoadProjectElement(path, 1);
  if (!element) return title;
  std::string name = element->GetKeyField("ProEl", 5);
  if (name.empty()) return title;
  for (const std::string& word : excluded)
    if (os::AsciiLower(name) == os::AsciiLower(word)) return title;
  return name;
}

namespace {
std::vector<std::string>& OptionPages() {
  static std::vector<std::string> pages;
  return pages;
}
}  // namespace

void RegisterOptionPage(const std::string& name, int) {
  auto& pages = OptionPages();
  // A name registered twice keeps its first place in the list.
  if (std::find(pages.begin(), pages.end(), name) == pages.end()) pages.push_back(name);
}
const std::vector<std::string>& GetOptionPages() {
  return OptionPages();
}

bool CBitmapButton::LoadBitmap(const std::string& path, unsigned transparent) {
  gfx::Bitmap bitmap;
  // The old picture goes first, so a failed load leaves the button without one and Draw does
  // nothing.
  width_ = height_ = 0;
  picture_.reset();
  if (path.empty() || !gfx::LoadImageFile(path, bitmap) || bitmap.IsEmpty()) return false;
  width_ = bitmap.Width();
  height_ = bitmap.Height();
  transparent_ = transparent;
  picture_ = std::make_shared<const gfx::Bitmap>(std::move(bitmap));
  return true;
}

void CBitmapButton::Draw(gfx::DC& dc, int left, int top, int right, int bottom) const {
  if (!picture_) return;
  // Centres the picture: width 40 between 0 and 100 starts at 30, while width 120 starts at -10
  // and reaches past both edges.
  const int x0 = left + (right - left - width_) / 2, y0 = top + (bottom - top - height_) / 2;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      // Both colours are compared by their low 24 bits, so the top byte has no say in what is
      // transparent.
      const gfx::COLORREF c = picture_->GetPixel(x, y) & 0xFFFFFF;
      if (c != (transparent_ & 0xFFFFFF)) dc.SetPixel(x0 + x, y0 + y, c);
    }
}

double EvaluateExpression(const std::string& text, int& errors) {
  CExprString expression(text);
  expression.SetMessagesOff(true);
  double value = expression.Value();
  // Read after Value() so that errors met while evaluating are counted; the caller's old count is
  // replaced.
  errors = expression.ErrorCount();
  return value;
}

}  // namespace gw
