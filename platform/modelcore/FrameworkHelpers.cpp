// The layer mask of the layer framework: which parts a layer name has and how long their keys may be.
#include "modelcore/FrameworkManager.h"

#include <vector>

namespace {

std::string& layerMask() {
  static std::string mask = "<<GG>>_<<KKKKKKKK>>_<<MMM>>";
  return mask;
}

struct MaskPart {
  char letter = 0;
  int length = 0;
};

// The parts of the mask and the texts before, between and after them (one more text than parts).
void splitMask(const std::string& mask, std::vector<MaskPart>& parts, std::vector<std::string>& texts) {
  texts.assign(1, std::string());
  size_t pos = 0;
  while (pos < mask.size()) {
    const size_t open = mask.find("<<", pos);
    const size_t close = open == std::string::npos ? open : mask.find(">>", open + 2);
    if (close == std::string::npos) {
      texts.back() += mask.substr(pos);
      break;
    }
    texts.back() += mask.substr(pos, open - pos);
    const std::string run = mask.substr(open + 2, close - open - 2);
    if (!run.empty() && run.find_first_not_of(run[0]) == std::string::npos) {
      parts.push_back({run[0], static_cast<int>(run.size())});
      texts.emplace_back();
    } else {
      texts.back() += mask.substr(open, close + 2 - open);
    }
    pos = close + 2;
  }
}

}  // namespace

void mvkFrameworkManager::setLayerMask(const std::string& mask) {
  layerMask() = mask;
}

const std::string& mvkFrameworkManager::getLayerMask() {
  return layerMask();
}

bool mvkFrameworkManager::isKeyInLayerMask(const std::string& key) {
  return key.size() == 1 && FrameworkHelpers::GetMaxLayerKeyLength(key[0]) > 0;
}

bool mvkFrameworkManager::deComposeLayername(const std::string& name, std::map<char, std::string>& parts) {
  parts.clear();
  std::vector<MaskPart> maskParts;
  std::vector<std::string> texts;
  splitMask(layerMask(), maskParts, texts);
  if (maskParts.empty() || name.compare(0, texts[0].size(), texts[0]) != 0) return false;
  size_t pos = texts[0].size();
  for (size_t i = 0; i < maskParts.size(); ++i) {
    const std::string& next = texts[i + 1];
    size_t end = std::string::npos;
    if (i + 1 == maskParts.size()) {
      if (name.size() >= pos + next.size()) end = name.size() - next.size();
    } else if (!next.empty()) {
      end = name.find(next, pos);
    }
    if (end == std::string::npos || name.compare(end, next.size(), next) != 0) {
      parts.clear();
      return false;
    }
    parts[maskParts[i].letter] = name.substr(pos, end - pos);
    pos = end + next.size();
  }
  return true;
}

int FrameworkHelpers::GetMaxLayerKeyLength(char part) {
  std::vector<MaskPart> parts;
  std::vector<std::string> texts;
  splitMask(layerMask(), parts, texts);
  for (const MaskPart& p : parts)
    if (p.letter == part) return p.length;
  return 0;
}
