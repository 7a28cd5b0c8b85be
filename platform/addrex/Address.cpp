#include "addrex/Address.h"
#include "os/AsciiCase.h"

#include "os/FileSystem.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr std::size_t kMaxFileSize = 16u << 20;

CMvkAdress::Answerer& TheAnswerer() {
  static CMvkAdress::Answerer answerer;
  return answerer;
}

}  // namespace

int CMvkAdress::OpenDb(const std::string& path) {
  records_.clear();
  current_ = nullptr;
  std::string bytes;
  if (!os::IsRegularFile(path) || !os::ReadFile(path, bytes)) return 0;
  if (bytes.size() > kMaxFileSize || bytes.find('\0') != std::string::npos) return 0;
  std::vector<Record> records;
  std::size_t pos = 0;
  bool header = false;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!header) {
      if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
      if (line != "[MVKADR1]") return 0;
      header = true;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    Record record;
    std::size_t field = 0, start = 0;
    for (;;) {
      std::size_t tab = line.find('\t', start);
      if (field >= record.size()) return 0;
      record[field++] = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (field != record.size()) return 0;
    records.push_back(std::move(record));
  }
  if (!header) return 0;
  records_ = std::move(records);
  return 1;
}

int CMvkAdress::ShowSearchDialog(const std::string& search) {
  std::vector<const Record*> matches;
  std::string needle = os::AsciiLower(search);
  for (const Record& record : records_) {
    bool match = needle.empty();
    for (std::size_t i = 0; !match && i < record.size(); ++i)
      match = os::AsciiLower(record[i]).find(needle) != std::string::npos;
    if (match) matches.push_back(&record);
  }
  if (matches.empty() || !TheAnswerer()) return 0;
  int chosen = TheAnswerer()(matches);
  if (chosen < 0 || chosen >= static_cast<int>(matches.size())) return 0;
  current_ = matches[static_cast<std::size_t>(chosen)];
  return 1;
}

void CMvkAdress::SetAnswerer(Answerer answerer) {
  TheAnswerer() = std::move(answerer);
}
