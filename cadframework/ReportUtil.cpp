#include "ReportUtil.h"

#include "ModuleShell.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr int kHintOffset = 1000;

std::string joinText(const std::string& title, const std::string& text) {
  std::string joined = title + ":\n" + text;
  std::string out;
  out.reserve(joined.size());
  for (size_t i = 0; i < joined.size(); ++i) {
    out += joined[i];
    if (joined[i] == '\n' && i + 1 < joined.size() && joined[i + 1] == ' ') ++i;
  }
  return out;
}

}  // namespace

struct mvkReportUtil::TextIndex {
  std::unordered_map<std::string, size_t> first;
};

mvkReportUtil::mvkReportUtil() : firstByText_(std::make_unique<TextIndex>()) {}

mvkReportUtil::~mvkReportUtil() = default;

void mvkReportUtil::clear() {
  entries_.clear();
  firstByText_->first.clear();
}

void mvkReportUtil::takeFrom(mvkReportUtil& other) {
  if (&other == this) return;
  for (auto& entry : other.entries_) {
    firstByText_->first.try_emplace(entry->text, entries_.size());
    entries_.push_back(std::move(entry));
  }
  other.clear();
}

void mvkReportUtil::add(int level, const std::string& title, const std::string& text, int number1,
                        int number2, mvkNetObject* object, double x, double y, double z, bool merge) {
  std::string joined = joinText(title, text);
  const auto [first, isNew] = firstByText_->first.try_emplace(joined, entries_.size());
  if (merge && !isNew) {
    report& r = *entries_[first->second];
    if (r.level < level) r = report{std::move(joined), level, number1, number2, object, x, y, z};
    return;
  }
  entries_.push_back(
      std::make_unique<report>(report{std::move(joined), level, number1, number2, object, x, y, z}));
}

void mvkReportUtil::addError(int level, const std::string& title, const std::string& text, int number1,
                             int number2, mvkNetObject* object, double x, double y, double z, bool merge) {
  add(std::clamp(level, 1, 1000), title, text, number1, number2, object, x, y, z, merge);
}

void mvkReportUtil::addHint(int level, const std::string& title, const std::string& text, int number1,
                            int number2, mvkNetObject* object, double x, double y, double z, bool merge) {
  add(std::clamp(level, 1, 1000) + kHintOffset, title, text, number1, number2, object, x, y, z, merge);
}

bool mvkReportUtil::hasErrors() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const auto& e) { return e->level < 1001; });
}

int mvkReportUtil::getState() const {
  if (entries_.empty()) return 0;
  return hasErrors() ? 1 : 2;
}

std::string mvkMessageBoxCaption(const std::string& caption) {
  static std::string defaultCaption;
  const mvkModuleShell& shell = getModuleShell();
  defaultCaption = shell.reportTitle ? shell.reportTitle() : std::string();
  return caption.empty() ? defaultCaption : caption;
}
