#include "MvkStrUtil.h"
#include "PrintEngine.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/ShellFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <random>
#include <string_view>

namespace {

std::minstd_rand& NameGenerator() {
  static std::minstd_rand generator(std::random_device{}());
  return generator;
}

// Creates a new page file exclusively: the temporary folder, "MVK", a random number (1 to 32768) in
// hexadecimal and ".TMP"; a name in use draws again.
std::FILE* CreatePageFile(std::string& name) {
  std::string folder = os::GetTempPath();
  for (int attempt = 0; attempt < 100000; ++attempt) {
    char number[16];
    std::snprintf(number, sizeof number, "%X", static_cast<unsigned>(NameGenerator()() % 32768 + 1));
    name = folder + "MVK" + number + ".TMP";
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      std::FILE* file = ::fdopen(fd, "wb");
      if (!file) ::close(fd);
      return file;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

// Appends the text as a page file field: line breaks and commas escaped, an empty text marked.
void AppendPageText(std::string& out, const std::string& text) {
  if (text.empty()) {
    out += "<*E*>";
    return;
  }
  // Plain stretches go across in one piece.
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n' && c != ',') continue;
    out.append(text, start, i - start);
    out += c == '\r' ? "<*R*>" : c == '\n' ? "<*N*>" : "<*K*>";
    start = i + 1;
  }
  out.append(text, start, std::string::npos);
}

// Face and variable are written as they are; a comma or line break in them would tear the record
// apart, so they lose line breaks and a variable's comma takes the escape its reader undoes.
void AppendPlainField(std::string& out, const std::string& text, bool commaEscape) {
  for (char c : text) {
    if (c == '\r' || c == '\n') continue;
    if (c == ',') {
      if (commaEscape) out += "<*K*>";
      continue;
    }
    out += c;
  }
}

// Appends the UTF-8 text as UTF-16LE: ASCII stretches widened in place, the rest (which an ASCII byte
// always ends) through the code page conversion.
void AppendPageFileUtf16(std::string& out, std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    size_t end = i;
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80) ++end;
    const size_t at = out.size();
    out.resize(at + 2 * (end - i));
    for (char* w = out.data() + at; i < end; ++i, w += 2) {
      w[0] = utf8[i];
      w[1] = '\0';
    }
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x80) ++end;
    if (end > i) out += os::FromUtf8(utf8.substr(i, end - i), os::CP_UTF16LE);
    i = end;
  }
}

double ReadPageDouble(const std::string& field) {
  double v = 0;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
  return ec == std::errc() ? v : 0.0;
}

}  // namespace

void CPrintEngine::startPageFile() {
  closePageFile();
  std::string name;
  m_pageFile = CreatePageFile(name);
  m_pageFiles.push_back(name);
  m_pageBuffer.clear();
  if (!m_pageFile) return;
  // Appended, not assigned: the buffer keeps the room the earlier pages grew.
  m_pageBuffer += "VER(2.000000)\r\nDOC(" + std::to_string(GetPageWidth()) + "," +
                  std::to_string(GetOrientation()) + ")\r\n\r\nPAG(" + std::to_string(m_pageFiles.size()) +
                  "," + std::to_string(m_mode) + ")\r\n";
}

void CPrintEngine::writeObjectRecord(const PRINTOBJ& o, int dx, int dy) {
  if (!m_pageFile) return;
  std::string& r = m_pageBuffer;
  r += "OBJ(";
  auto num = [&r](int v) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    r.append(digits, static_cast<size_t>(end - digits));
    r += ',';
  };
  num(o.kind);
  AppendPageText(r, o.text);
  r += ',';
  AppendPlainField(r, o.face, false);
  r += ',';
  for (int v : {o.size, o.left + dx, o.x1 + dx, o.x2 + dx, o.top + dy, o.y1 + dy, o.y2 + dy, o.right - o.left,
                o.bottom - o.top, o.align, int{o.singleLine}, o.vBinding, int{o.grows}, int{o.bold},
                int{o.italic}, int{o.underline}, int{o.frame}, o.angle}) {
    num(v);
  }
  AppendPlainField(r, o.variable, true);
  r += ',';
  for (int v : {gfx::GetRValue(o.color), gfx::GetGValue(o.color), gfx::GetBValue(o.color),
                gfx::GetRValue(o.fillColor), gfx::GetGValue(o.fillColor), gfx::GetBValue(o.fillColor),
                int{o.richText}, o.richBlock, o.blockStart, o.blockEnd, o.borderWidth, o.corner}) {
    num(v);
  }
  r.back() = ')';
  r += "\r\n";
}

void CPrintEngine::closePageFile() {
  if (!m_pageFile) return;
  std::string bytes;
  bytes.reserve(2 * m_pageBuffer.size() + 2);
  bytes = "\xFF\xFE";
  AppendPageFileUtf16(bytes, m_pageBuffer);
  std::fwrite(bytes.data(), 1, bytes.size(), m_pageFile);
  std::fclose(m_pageFile);
  m_pageFile = nullptr;
  m_pageBuffer.clear();
}

void CPrintEngine::loadPage(int n) {
  closePageFile();
  m_pageObjects.clear();
  m_curPage = n + 1;
  if (n < 0 || n >= static_cast<int>(m_pageFiles.size())) return;
  std::string text;
  if (!mvkStrUtil::readStringBufferFromFile(text, m_pageFiles[static_cast<size_t>(n)].c_str(), 1252, 0))
    return;
  for (size_t pos = 0; (pos = text.find("\xC2\x80", pos)) != std::string::npos;)
    text.replace(pos, 2, "\xE2\x82\xAC");
  CStringParser fields;
  // Lines end at CR, LF or both; empty lines are among the short ones skipped.
  for (size_t start = 0; start < text.size();) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view line = std::string_view(text).substr(start, end - start);
    start = end + 1;
    if (line.size() <= 3 || line[0] == ';') continue;
    const std::string_view keyword = line.substr(0, 3);
    fields.split(line.size() > 5 ? line.substr(4, line.size() - 5) : std::string_view(), ',');
    const int count = fields.GetCount();
    if (keyword == "VER" && count == 1) {
      if (ReadPageDouble(fields[0]) < 2.0) break;
    } else if (keyword == "DOC" && count == 2) {
      m_pageDocWidth = readRecordInt(fields[0]);
      m_pageOrientation = readRecordInt(fields[1]);
    } else if (keyword == "PAG" && count == 2) {
      m_pageLabel = fields[0];
      m_pageMode = readRecordInt(fields[1]);
    } else if (keyword == "OBJ") {
      PRINTOBJ object;
      if (!readObjectRecord(fields, 1.0, object)) continue;
      if (object.kind == OBJ_PICTURE) {
        if (object.text.empty()) continue;
        bool absolute = object.text[0] == '/' ||
                        (object.text.size() >= 2 && (object.text[1] == ':' || object.text[1] == '\\'));
        if (!absolute) object.text = m_maskFolder + object.text;
        if (m_loadPictures) {
          auto picture = std::make_shared<gfx::Bitmap>();
          if (picture->LoadFile(object.text)) object.picture = std::move(picture);
        }
      }
      m_pageObjects.push_back(std::move(object));
    }
  }
}

void CPrintEngine::reset() {
  closePageFile();
  for (const std::string& name : m_pageFiles) {
    if (!name.empty()) std::remove(name.c_str());
  }
  m_pageFiles.clear();
  m_richBlocks.clear();
  m_pageObjects.clear();
}
