/*
 * Holds the single style manager, made on first request; after DestroyInstance earlier references
 * dangle and the next GetInstance makes a new one. LoadStyle reads a tagged text file into a name
 * and a colour table that Color answers from, and SetLogo keeps a picture's path only once the
 * picture has loaded.
 */
#include "groundwork/VisualManager.h"

#include "gfx/Image.h"
#include "os/FileSystem.h"

#include <memory>

namespace gw {

namespace {
std::unique_ptr<CVisualManager>& Instance() {
  static std::unique_ptr<CVisualManager> instance;
  return instance;
}
constexpr std::size_t kMaxStyleBytes = 4 * 1024 * 1024;
}  // namespace

// Takes what lies between the first opening tag and the next closing one; value stays untouched
// when either is missing.
bool CVisualManager::ExtractTag(const std::string& text, const std::string& tag, std::string& value) {
  const std::string open = "<" + tag + ">";
  const std::string close = "</" + tag + ">";
  std::size_t start = text.find(open);
  if (start == std::string::npos) return false;
  start += open.size();
  std::size_t end = text.find(close, start);
  if (end == std::string::npos) return false;
  value = text.substr(start, end - start);
  return true;
}

CVisualManager& CVisualManager::GetInstance() {
  if (!Instance()) Instance() = std::make_unique<CVisualManager>();
  return *Instance();
}
bool CVisualManager::HasInstance() {
  return Instance() != nullptr;
}
void CVisualManager::DestroyInstance() {
  Instance().reset();
}

bool CVisualManager::LoadStyle(const std::string& path) {
  std::string text;
  if (!os::IsRegularFile(path) || !os::ReadFile(path, text) || text.size() > kMaxStyleBytes) return false;
  std::string description;
  if (!ExtractTag(text, "DESCRIPTION", description)) return false;
  std::string name;
  // The result is ignored on purpose of the format: only DESCRIPTION is required, and a file
  // without NAME loads with an empty name.
  ExtractTag(description, "NAME", name);
  // Filled locally and moved in at the end, so a refused file leaves the earlier style whole.
  std::map<std::string, unsigned> colors;
  std::string block;
  if (ExtractTag(text, "COLORS", block)) {
    std::size_t pos = 0;
    while ((pos = block.find('<', pos)) != std::string::npos) {
      std::size_t end = block.find('>', pos);
      if (end == std::string::npos) break;
      std::string tag = block.substr(pos + 1, end - pos - 1);
      // A colour is exactly six hex digits followed by the closing tag; checked in place, so a damaged
      // file with many tags costs no more than its length.
      const std::string value = block.substr(end + 1, 6);
      // The size test must come before compare: with six characters present, end + 7 is at most
      // the block's length, so compare cannot throw.
      if (!tag.empty() && tag[0] != '/' && value.size() == 6 &&
          value.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos &&
          block.compare(end + 7, tag.size() + 3, "</" + tag + ">") == 0) {
        unsigned rgb = static_cast<unsigned>(std::stoul(value, nullptr, 16));
        // Red and blue change places, as the table keeps red in the lowest byte: FF8000 becomes
        // 0x0080FF. A repeated tag overwrites the earlier colour.
        colors[tag] = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
      }
      pos = end + 1;
    }
  }
  styleFile_ = os::ResolvePath(path);
  styleName_ = name;
  colors_ = std::move(colors);
  return true;
}

unsigned CVisualManager::Color(const std::string& name, unsigned fallback) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? fallback : it->second;
}

bool CVisualManager::SetLogo(const std::string& path) {
  if (!os::IsRegularFile(path)) return false;
  gfx::Bitmap image;
  if (!gfx::LoadImageFile(os::ResolvePath(path), image)) return false;
  logo_ = os::ResolvePath(path);
  return true;
}

}  // namespace gw
