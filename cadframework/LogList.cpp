#include "LogList.h"

#include "MvkStrUtil.h"
#include "os/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void CLog::Open(const std::string& logName, const std::string& path, bool keptWhole) {
  if (open) return;
  name = logName;
  wholePath_ = keptWhole ? path : std::string();
  if (keptWhole) {
    file.reset(open_memstream(&wholeBytes_, &wholeSize_));
  } else {
    file.reset(os::OpenFile(path, "wb"));
  }
  open = file != nullptr;
}

void CLog::Close(bool keep) {
  file.reset();
  open = false;
  if (!wholeBytes_) return;
  const std::unique_ptr<char, void (*)(void*)> bytes(wholeBytes_, std::free);
  wholeBytes_ = nullptr;
  if (!keep) return;
  // Written over in place and cut to its length: a file cut to nothing has its old blocks written out
  // first, and the exact name needs no look-up of other spellings in a folder of many logs.
  const int out = ::open(wholePath_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (out < 0) return;
  size_t done = 0;
  while (done < wholeSize_) {
    const ssize_t written = ::write(out, bytes.get() + done, wholeSize_ - done);
    if (written <= 0) break;
    done += static_cast<size_t>(written);
  }
  const bool whole = done == wholeSize_ && ::ftruncate(out, static_cast<off_t>(done)) == 0;
  ::close(out);
  // A log cut short, or with an older one's tail, would mislead: none instead.
  if (!whole) std::remove(wholePath_.c_str());
}

void CLog::WriteString(const std::string& text) {
  if (!open) return;
  bytes_.clear();
  mvkStrUtil::appendFileBytes(text, kCodePageOneByte, bytes_);
  std::fwrite(bytes_.data(), 1, bytes_.size(), file.get());
  // Readable while the calculation still runs.
  if (wholePath_.empty()) std::fflush(file.get());
}

namespace {

// The text of a format made of %d, %s, %.<n>f and %% alone (what the calculation logs write), as
// vsnprintf makes it (to_chars gives printf's digits) without its cost per number; false for any other
// conversion, which vsnprintf then formats.
bool formatPlain(const char* format, va_list args, std::string& text) {
  for (const char* at = format; *at;) {
    const char* percent = std::strchr(at, '%');
    if (!percent) {
      text.append(at);
      break;
    }
    text.append(at, percent);
    at = percent + 1;
    int precision = -1;
    if (*at == '.') {
      precision = 0;
      for (++at; *at >= '0' && *at <= '9' && precision < 100; ++at) precision = precision * 10 + (*at - '0');
      if (precision > 40) return false;
    }
    char number[400];
    if (*at == 'f' && precision >= 0) {
      const auto written = std::to_chars(number, number + sizeof number, va_arg(args, double),
                                         std::chars_format::fixed, precision);
      if (written.ec != std::errc()) return false;
      text.append(number, written.ptr);
    } else if (*at == 'd' && precision < 0) {
      text.append(number, std::to_chars(number, number + sizeof number, va_arg(args, int)).ptr);
    } else if (*at == 's' && precision < 0) {
      const char* value = va_arg(args, const char*);
      if (!value) return false;
      text.append(value);
    } else if (*at == '%' && precision < 0) {
      text += '%';
    } else {
      return false;
    }
    ++at;
  }
  return true;
}

}  // namespace

CLog* CLogList::find(std::string_view name) const {
  if (last_ && last_->name == name) return last_;
  for (const auto& log : logs)
    if (log->name == name) return last_ = log.get();
  return nullptr;
}

void CLogList::Open(const std::string& name, const std::string& path, bool keptWhole) {
  if (!enabled) return;
  if (CLog* log = find(name)) {
    log->Open(name, path, keptWhole);
    return;
  }
  auto log = std::make_unique<CLog>();
  log->Open(name, path, keptWhole);
  log->name = name;
  logs.push_back(std::move(log));
}

void CLogList::WriteLine(const char* name, const char* format, ...) {
  if (!enabled || !name || !format) return;
  CLog* log = find(name);
  if (!log) return;
  va_list args;
  va_start(args, format);
  va_list measured, formatted;
  va_copy(measured, args);
  va_copy(formatted, args);
  std::string& text = text_;
  text.clear();
  if (!formatPlain(format, args, text)) {
    text.clear();
    const int length = std::vsnprintf(nullptr, 0, format, measured);
    if (length > 0) {
      text.resize(static_cast<size_t>(length) + 1);
      std::vsnprintf(text.data(), text.size(), format, formatted);
      text.pop_back();
    }
  }
  va_end(formatted);
  va_end(measured);
  va_end(args);
  log->WriteString(text);
}

void CLogList::Close(const std::string& name, bool keep) {
  auto it = std::find_if(logs.begin(), logs.end(), [&](const auto& log) { return log->name == name; });
  if (it == logs.end()) return;
  (*it)->Close(keep);
  if (last_ == it->get()) last_ = nullptr;
  logs.erase(it);
}

CLogList& getLogList() {
  static CLogList list;
  return list;
}
