/*
 * Keeps a registry of keys and typed values in one .reg text file per root, with a copy of each
 * tree in memory. The public calls go through Query or Modify, or take the lock themselves; under
 * that lock Current compares the file's stamp with the remembered one and parses the file again
 * when they differ. A change runs on a copy of the tree, which Store writes out whole before it
 * replaces the one in memory. Values are held as raw bytes, and MakeValue and ToRegValue translate
 * between these and the caller's form. Messages about a damaged file are collected under the lock
 * and shown after it is released.
 */
#include "os/Registry.h"

#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace os {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
// Counts bytes, including the value's name and the closing backslash, but not the line end.
constexpr size_t kHexLineWidth = 80;

// A value as the platform stores it: a type and raw bytes (strings as UTF-16LE with their NUL).
struct Value {
  // Empty for the key's default value, which the file writes as @ instead of a quoted name.
  std::string name;
  uint32_t type = REG_NONE;
  std::string data;
  bool hexText = false;  // a REG_SZ the file gave as hex(1): written back the same way
};

// Names are matched without regard to case, but keep the spelling they were first given. Both
// lists keep insertion order, which is also the order in the file. Pointers from Child and Find
// lead into the vectors, so adding or erasing an entry there makes them invalid.
struct Key {
  std::string name;
  std::vector<Value> values;
  std::vector<Key> keys;

  Key* Child(std::string_view childName) {
    for (Key& k : keys)
      if (EqualNoCase(k.name, childName)) return &k;
    return nullptr;
  }
  Value* Find(std::string_view valueName) {
    for (Value& v : values)
      if (EqualNoCase(v.name, valueName)) return &v;
    return nullptr;
  }
};

// What identifies the file version we hold in memory; a different one is read again.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long seconds = 0, nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

struct Hive {
  // False forces the next Current to read the file, whatever the stamp says.
  bool loaded = false;
  FileStamp stamp;
  Key root;
  bool damaged = false;  // the file on disk could not be read; moved aside before the first write
  // Byte order mark and line ends are taken over from the file read, so that a rewrite keeps its
  // format. A hive without a file starts with no mark and CRLF.
  bool bom = false;
  bool crlf = true;
};

struct State {
  // Guards everything else in here. Folder, HivePath, Current and Store do not lock themselves and
  // expect the caller to hold it; the mutex is not recursive, so they must not call the public
  // functions.
  std::mutex mutex;
  // When not empty, this wins over the environment.
  std::string overrideFolder;
  std::string folderInUse;
  bool folderKnown = false;
  Hive hives[3];
};

State& Registry() {
  static State* state = new State;  // lives to the end: destructors of other libraries may still ask
  return *state;
}

const char* RootName(HKEY root) {
  switch (root) {
    case HKEY::HKEY_CLASSES_ROOT:
      return "HKEY_CLASSES_ROOT";
    case HKEY::HKEY_CURRENT_USER:
      return "HKEY_CURRENT_USER";
    default:
      return "HKEY_LOCAL_MACHINE";
  }
}

const char* FileName(HKEY root) {
  switch (root) {
    case HKEY::HKEY_CLASSES_ROOT:
      return "HKCR.reg";
    case HKEY::HKEY_CURRENT_USER:
      return "HKCU.reg";
    default:
      return "HKLM.reg";
  }
}

int Index(HKEY root) {
  int i = static_cast<int>(root);
  // Values outside 0 to 2 share the last slot, which keeps the array access in range.
  return i >= 0 && i < 3 ? i : 2;
}

// The first usable source wins: the registry variable, then XDG_CONFIG_HOME, then the home folder
// from HOME or the user database. A relative XDG_CONFIG_HOME is passed over, as the XDG
// specification demands.
std::string EnvFolder() {
  if (const char* dir = std::getenv("MVK_REGISTRY_DIR"); dir && *dir) return dir;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    std::string folder = config;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "/marvek/registry";
  }
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  return home + "/.config/marvek/registry";
}

// Works out the folder anew on each call, so a changed environment variable takes effect at the
// next access. When the result differs from the folder in use, all hives are dropped, since they
// belong to files elsewhere. The loop strips trailing slashes but leaves a lone "/" as it is.
std::string Folder(State& state) {
  std::string folder = state.overrideFolder.empty() ? EnvFolder() : state.overrideFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!state.folderKnown || folder != state.folderInUse) {
    for (Hive& h : state.hives) h = Hive();
    state.folderInUse = folder;
    state.folderKnown = true;
  }
  return folder;
}

std::string HivePath(State& state, HKEY root) {
  return Folder(state) + "/" + FileName(root);
}

FileStamp Stamp(const std::string& path) {
  FileStamp stamp;
  struct stat st;
  // Any failure of stat, not just a missing file, gives the stamp of an absent file.
  if (::stat(path.c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.seconds = st.st_mtim.tv_sec;
  stamp.nanoseconds = st.st_mtim.tv_nsec;
  return stamp;
}

// ---- strings as the platform stores them

std::string Utf16Bytes(std::u16string_view units) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t u : units) {
    // Low byte first, whatever the byte order of the machine: U+20AC becomes AC 20.
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

std::u16string Utf16Units(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // An odd byte at the end is dropped without notice, so callers that care check the size first.
  // The casts to unsigned char keep bytes from 0x80 up from being sign-extended into the other
  // half.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                   (static_cast<unsigned char>(bytes[i + 1]) << 8));
  return units;
}

// UTF-8 text to stored bytes with `terminators` NUL characters after it.
std::string StoredText(std::string_view text, int terminators) {
  std::u16string units = Utf8ToUtf16(text);
  units.append(static_cast<size_t>(terminators), u'\0');
  return Utf16Bytes(units);
}

// Stored bytes to UTF-8 without up to `terminators` trailing NUL characters.
std::string TextOf(std::string_view data, int terminators) {
  std::u16string units = Utf16Units(data);
  // Only the terminators go; NULs between the strings of a REG_MULTI_SZ stay. With two
  // terminators, the units a 0 b 0 0 become a 0 b. Data stored with fewer NULs is accepted too.
  for (int i = 0; i < terminators && !units.empty() && units.back() == u'\0'; ++i) units.pop_back();
  return Utf16ToUtf8(units);
}

// The quoted form of a REG_SZ, when the stored bytes have one that reads back the same.
bool QuotableText(const std::string& data, std::string& text) {
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  std::u16string units = Utf16Units(data);
  if (units.back() != u'\0') return false;
  units.pop_back();
  for (char16_t u : units)
    if (u == u'\0' || u == u'\r' || u == u'\n') return false;
  bool clean = false;
  text = Utf16ToUtf8(units, &clean);
  return clean;
}

Value MakeValue(std::string_view name, const RegValue& value) {
  Value v;
  v.name = std::string(name);
  v.type = value.type;
  switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      v.data = StoredText(value.text, 1);
      break;
    case REG_MULTI_SZ:
      v.data = StoredText(value.text, 2);
      break;
    case REG_DWORD:
      // A REG_DWORD of another length cannot be held as a number, so its bytes are kept as they
      // are; ToRegValue hands them back the same way.
      if (!value.bytes.empty() && value.bytes.size() != 4) {
        v.data = value.bytes;
      } else {
        // Stored low byte first: 0x12345678 becomes 78 56 34 12.
        for (int i = 0; i < 4; ++i) v.data += static_cast<char>((value.dword >> (8 * i)) & 0xFF);
      }
      break;
    default:
      v.data = value.bytes;
      break;
  }
  return v;
}

RegValue ToRegValue(const Value& v) {
  RegValue value;
  value.type = v.type;
  switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      value.text = TextOf(v.data, 1);
      break;
    case REG_MULTI_SZ:
      value.text = TextOf(v.data, 2);
      break;
    case REG_DWORD:
      // The reverse of MakeValue: four bytes make the number, any other length stays raw in bytes
      // and leaves the number alone.
      if (v.data.size() == 4) {
        for (int i = 0; i < 4; ++i)
          value.dword |= static_cast<uint32_t>(static_cast<unsigned char>(v.data[i])) << (8 * i);
      } else {
        value.bytes = v.data;
      }
      break;
    default:
      value.bytes = v.data;
      break;
  }
  return value;
}

// ---- writing the .reg text

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    // Backslash and quote are the only characters escaped, and the only ones ReadQuoted accepts
    // after a backslash; the two must be changed together.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

// Picks the most readable form that keeps the exact bytes: quoted text, then dword, then hex with
// the type in brackets unless it is REG_BINARY. The hex form takes any type and length, so it is
// the fallback for all that the other two cannot express.
void AppendValue(std::string& out, const Value& v, const char* eol) {
  size_t lineStart = out.size();
  if (v.name.empty()) {
    out += '@';
  } else {
    AppendQuoted(out, v.name);
  }
  out += '=';
  std::string text;
  if (v.type == REG_SZ && !v.hexText && QuotableText(v.data, text)) {
    AppendQuoted(out, text);
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    uint32_t d = ToRegValue(v).dword;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "dword:%08x", d);
    out += buffer;
  } else {
    if (v.type == REG_BINARY) {
      out += "hex:";
    } else {
      char buffer[24];
      std::snprintf(buffer, sizeof buffer, "hex(%x):", v.type);
      out += buffer;
    }
    // Lines of at most kHexLineWidth characters with their "\", continued indented by two blanks.
    size_t lineLength = out.size() - lineStart;
    bool firstOnLine = true;
    for (size_t i = 0; i < v.data.size(); ++i) {
      bool last = i + 1 == v.data.size();
      // A byte takes two digits and a comma, the last one no comma.
      size_t piece = last ? 2 : 3;
      // The extra 1 reserves room for the backslash. At 76 characters another byte with its comma
      // still fits (76 + 3 + 1 = 80), at 77 it moves to the next line. A full continuation line
      // thus holds 25 bytes. The first byte stays behind the name however long that is, so a long
      // name can exceed the width.
      if (!firstOnLine && lineLength + piece + (last ? 0 : 1) > kHexLineWidth) {
        out += '\\';
        out += eol;
        out += "  ";
        lineLength = 2;
      }
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned char>(v.data[i]));
      out += buffer;
      if (!last) out += ',';
      lineLength += piece;
      firstOnLine = false;
    }
  }
  out += eol;
}

void AppendKey(std::string& out, const Key& key, const std::string& path, bool isRoot, const char* eol) {
  // A key without values still gets its header, or it would be gone after the next read. The root
  // exists anyway, so its header is needed only to carry values.
  if (!isRoot || !key.values.empty()) {
    out += '[';
    out += path;
    out += ']';
    out += eol;
    for (const Value& v : key.values) AppendValue(out, v, eol);
    out += eol;
  }
  for (const Key& child : key.keys) AppendKey(out, child, path + "\\" + child.name, false, eol);
}

// Builds the text from the tree alone. Comment lines and blank lines of a file edited by hand are
// skipped on reading and so do not survive the next write.
std::string Serialize(const Hive& hive, HKEY root) {
  const char* eol = hive.crlf ? "\r\n" : "\n";
  std::string out = hive.bom ? "\xEF\xBB\xBF" : "";
  out += kHeader;
  out += eol;
  out += eol;
  AppendKey(out, hive.root, RootName(root), true, eol);
  return out;
}

// ---- reading the .reg text

struct ParseError {
  // Counted from 1; 0 means the error belongs to no line, and the message then leaves it out.
  int line = 0;
  std::string why;
};

// Offset of the first byte that is not valid UTF-8, or npos.
size_t InvalidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes follow the pattern and C3 A4
    // yields 0xE4. A stray continuation byte or a lead from 0xF8 up gives 0 and is refused.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return i;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
      unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (t & 0x3F);
    }
    // Each code point has one permitted length, so C0 80, which would decode to 0, is refused as
    // too long. UTF-16 surrogates and values above 0x10FFFF are no characters in UTF-8 either.
    bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += len;
  }
  return std::string_view::npos;
}

int LineAt(std::string_view s, size_t offset) {
  int line = 1;
  for (size_t i = 0; i < offset && i < s.size(); ++i)
    if (s[i] == '\n') ++line;
  return line;
}

// The file's bytes as UTF-8 text; notes BOM and line ends.
bool DecodeFile(std::string_view bytes, std::string& text, Hive& format, ParseError& error) {
  format.bom = false;
  // FF FE marks UTF-16LE. The bom flag stays false for it, so such a file is written back as UTF-8
  // without a mark at the next change.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::string_view body = bytes.substr(2);
    std::u16string units = Utf16Units(body);
    // An odd number of bytes means half a unit at the end. If no bad surrogate comes earlier, the
    // error then names the last line.
    bool clean = body.size() % 2 == 0;
    size_t bad = units.size();
    for (size_t i = 0; i < units.size(); ++i) {
      char16_t u = units[i];
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
          units[i + 1] <= 0xDFFF) {
        // Skips the low half of a valid pair, which would otherwise be taken for a lone surrogate.
        ++i;
      } else if (u >= 0xD800 && u <= 0xDFFF) {
        bad = i;
        clean = false;
        break;
      }
    }
    if (!clean) {
      int line = 1;
      for (size_t i = 0; i < bad && i < units.size(); ++i)
        if (units[i] == u'\n') ++line;
      error = {line, "kein gültiger UTF-16-Text"};
      return false;
    }
    text = Utf16ToUtf8(units);
  } else {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
      format.bom = true;
      bytes.remove_prefix(3);
    }
    if (size_t bad = InvalidUtf8(bytes); bad != std::string_view::npos) {
      error = {LineAt(bytes, bad), "kein gültiger UTF-8-Text"};
      return false;
    }
    text = std::string(bytes);
  }
  if (size_t nul = text.find('\0'); nul != std::string::npos) {
    error = {LineAt(text, nul), "Nullzeichen im Text"};
    return false;
  }
  size_t firstEnd = text.find('\n');
  // The first line end decides for the whole file, so mixed line ends become uniform at the next
  // write.
  format.crlf = firstEnd == std::string::npos || (firstEnd > 0 && text[firstEnd - 1] == '\r');
  return true;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// A quoted string at the start of s; s is left after the closing quote.
bool ReadQuoted(std::string_view& s, std::string& out, std::string& why) {
  if (s.empty() || s.front() != '"') {
    why = "Anführungszeichen erwartet";
    return false;
  }
  out.clear();
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      // Only success moves s on; after a failure it still stands at the opening quote. An escaped
      // quote never gets here, since the branch below consumes both characters.
      s.remove_prefix(i + 1);
      return true;
    }
    if (c == '\\') {
      if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
        why = "unbekannte Schreibweise mit \\";
        return false;
      }
      c = s[++i];
    }
    out += c;
  }
  why = "schließendes Anführungszeichen fehlt";
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadHexBytes(std::string_view s, std::string& out, std::string& why) {
  out.clear();
  s = TrimLeft(TrimRight(s));
  // Nothing after the colon is a valid value of zero bytes, which is what AppendValue writes for
  // empty data.
  if (s.empty()) return true;
  while (true) {
    s = TrimLeft(s);
    // Each byte needs exactly two digits, with blanks allowed around the commas: "0a, ff" gives 0A
    // FF. A trailing comma fails here, because another byte must follow it.
    if (s.size() < 2 || HexDigit(s[0]) < 0 || HexDigit(s[1]) < 0) {
      why = "Hexadezimalbyte erwartet";
      return false;
    }
    out += static_cast<char>(HexDigit(s[0]) * 16 + HexDigit(s[1]));
    s = TrimLeft(s.substr(2));
    if (s.empty()) return true;
    if (s.front() != ',') {
      why = "Komma zwischen Hexadezimalbytes erwartet";
      return false;
    }
    s.remove_prefix(1);
  }
}

// Reads line by line and stops at the first error. The tree grows in a local key and is moved to
// result only at the end, so a failed parse never leaves half a tree behind.
bool ParseHive(std::string_view text, HKEY root, Key& result, ParseError& error) {
  std::vector<std::string_view> lines;
  // The condition includes the end of the text, so a final line end yields one more, empty line
  // and empty text yields a single one.
  for (size_t pos = 0; pos <= text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  if (lines.empty() || TrimRight(lines[0]) != kHeader) {
    error = {1, "die erste Zeile ist nicht \"" + std::string(kHeader) + "\""};
    return false;
  }
  std::string rootName = RootName(root);
  Key hive;
  Key* current = nullptr;
  for (size_t n = 1; n < lines.size(); ++n) {
    int lineNumber = static_cast<int>(n) + 1;
    std::string_view line = TrimRight(lines[n]);
    std::string_view body = TrimLeft(line);
    if (body.empty() || body.front() == ';') continue;
    if (body.front() == '[') {
      if (body.back() != ']' || body.size() < 3) {
        error = {lineNumber, "Schlüsselname ohne \"]\""};
        return false;
      }
      // The header ends at the last bracket of the line, so a "]" inside a key name is kept.
      std::string_view path = body.substr(1, body.size() - 2);
      if (path.front() == '-') {
        error = {lineNumber, "Löschanweisungen gehören nicht in eine gespeicherte Registrierung"};
        return false;
      }
      size_t slash = path.find('\\');
      if (!EqualNoCase(path.substr(0, slash), rootName)) {
        error = {lineNumber, "Schlüssel gehört nicht zu " + rootName};
        return false;
      }
      // Each header walks down from the root again. This keeps current valid: adding a child can
      // move the siblings in that vector, and pointers to them from earlier headers are no longer
      // used.
      current = &hive;
      while (slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
        slash = path.find('\\');
        std::string_view part = path.substr(0, slash);
        if (part.empty()) {
          error = {lineNumber, "leerer Teil im Schlüsselnamen"};
          return false;
        }
        // A header may repeat or name a key whose parents have no header; missing levels are
        // created and existing ones, in any case, reused.
        Key* child = current->Child(part);
        if (!child) {
          current->keys.push_back(Key{std::string(part), {}, {}});
          child = &current->keys.back();
        }
        current = child;
      }
      continue;
    }
    if (body.front() != '"' && body.front() != '@') {
      error = {lineNumber, "unbekannte Zeile"};
      return false;
    }
    if (!current) {
      error = {lineNumber, "Wert vor dem ersten Schlüssel"};
      return false;
    }
    Value value;
    std::string why;
    if (body.front() == '@') {
      body.remove_prefix(1);
    } else if (!ReadQuoted(body, value.name, why)) {
      error = {lineNumber, why};
      return false;
    }
    body = TrimLeft(body);
    if (body.empty() || body.front() != '=') {
      error = {lineNumber, "\"=\" erwartet"};
      return false;
    }
    body = TrimLeft(body.substr(1));
    if (!body.empty() && body.front() == '"') {
      std::string content;
      if (!ReadQuoted(body, content, why)) {
        error = {lineNumber, why};
        return false;
      }
      if (!TrimLeft(body).empty()) {
        error = {lineNumber, "Zeichen nach dem Text"};
        return false;
      }
      value.type = REG_SZ;
      value.data = StoredText(content, 1);
    } else if (body.substr(0, 6) == "dword:") {
      std::string_view digits = body.substr(6);
      uint32_t d = 0;
      // More than eight digits would overflow 32 bits. The loop still runs over them, but its
      // result is thrown away.
      bool ok = !digits.empty() && digits.size() <= 8;
      for (char c : digits) {
        int h = HexDigit(c);
        if (h < 0) ok = false;
        d = d * 16 + static_cast<uint32_t>(h < 0 ? 0 : h);
      }
      if (!ok) {
        error = {lineNumber, "dword braucht 1 bis 8 Hexadezimalziffern"};
        return false;
      }
      value = MakeValue(value.name, RegValue::Dword(d));
    } else if (body.substr(0, 3) == "hex") {
      body.remove_prefix(3);
      uint32_t type = REG_BINARY;
      if (!body.empty() && body.front() == '(') {
        size_t close = body.find(')');
        // Without a closing bracket the length is set to 0, since close - 1 would make no sense;
        // the test below then reports the error.
        std::string_view digits = body.substr(1, close == std::string_view::npos ? 0 : close - 1);
        if (close == std::string_view::npos || digits.empty() || digits.size() > 8) {
          error = {lineNumber, "Typ in hex(...) fehlerhaft"};
          return false;
        }
        type = 0;
        for (char c : digits) {
          int h = HexDigit(c);
          if (h < 0) {
            error = {lineNumber, "Typ in hex(...) fehlerhaft"};
            return false;
          }
          type = type * 16 + static_cast<uint32_t>(h);
        }
        body.remove_prefix(close + 1);
      }
      if (body.empty() || body.front() != ':') {
        error = {lineNumber, "\":\" nach hex erwartet"};
        return false;
      }
      body.remove_prefix(1);
      // Continuation lines: a line ending in "\" goes on in the next.
      std::string joined(body);
      // Advancing n here keeps the outer loop from reading the continuation lines as entries. Each
      // is trimmed before joining, so its own backslash is again the last character. Errors name
      // the line on which the value began.
      while (!joined.empty() && joined.back() == '\\') {
        joined.pop_back();
        if (++n >= lines.size()) {
          error = {lineNumber, "Fortsetzungszeile fehlt"};
          return false;
        }
        joined += TrimLeft(TrimRight(lines[n]));
      }
      if (!ReadHexBytes(joined, value.data, why)) {
        error = {lineNumber, why};
        return false;
      }
      value.type = type;
      // Remembers the hex form even where the text could be quoted, so an untouched value looks
      // the same after a rewrite. A new value from RegSetValue starts without the flag.
      value.hexText = type == REG_SZ;
    } else if (body == "-") {
      error = {lineNumber, "Löschanweisungen gehören nicht in eine gespeicherte Registrierung"};
      return false;
    } else {
      error = {lineNumber, "unbekannter Werttyp"};
      return false;
    }
    // For a name given twice in one key the later value wins, at the place and in the spelling of
    // the first.
    if (Value* existing = current->Find(value.name)) {
      value.name = existing->name;
      *existing = std::move(value);
    } else {
      current->values.push_back(std::move(value));
    }
  }
  result = std::move(hive);
  return true;
}

// ---- hives in memory

// Brings the hive up to date with its file. A damaged file gives the message to show (after the lock).
Hive& Current(State& state, HKEY root, std::string& message) {
  // Must come before the hive is used, because working out the path can reset the hives when the
  // folder has changed.
  std::string path = HivePath(state, root);
  Hive& hive = state.hives[Index(root)];
  // Taken before the file is read. If another process replaces the file in between, the stamp is
  // already out of date and the next call reads again; taken afterwards, it could cover up the
  // change.
  FileStamp stamp = Stamp(path);
  if (hive.loaded && stamp == hive.stamp) return hive;
  Hive fresh;
  fresh.loaded = true;
  fresh.stamp = stamp;
  if (stamp.exists) {
    std::string bytes, text;
    ParseError error;
    bool ok = ReadFile(path, bytes);
    if (!ok) error = {0, "die Datei kann nicht gelesen werden"};
    if (ok && bytes.empty()) {
      ok = false;
      error = {1, "die Datei ist leer"};
    }
    ok = ok && DecodeFile(bytes, text, fresh, error) && ParseHive(text, root, fresh.root, error);
    if (!ok) {
      // Throws away all that was read so far, so no half-decoded format remains. Since the stamp
      // is kept, the message comes once for each state of the file and not on every access.
      fresh = Hive();
      fresh.loaded = true;
      fresh.stamp = stamp;
      fresh.damaged = true;
      std::string where = error.line > 0 ? "Zeile " + std::to_string(error.line) + ": " : "";
      message = "Die Registrierungsdatei \"" + path + "\" ist beschädigt (" + where + error.why +
                ").\nIhre Einträge werden nicht gelesen. Vor der nächsten Änderung wird die Datei als \"" +
                path + ".damaged\" beiseitegelegt.";
    }
  }
  hive = std::move(fresh);
  return hive;
}

void ShowMessage(const std::string& message) {
  // Call this without the lock: the box waits for the user, and other threads would be blocked
  // from the registry all that time.
  if (!message.empty()) AfxMessageBox(message, MB_OK | MB_ICONERROR);
}

// Writes the changed tree; on success it becomes the hive, else the hive and the file stay as they were.
bool Store(State& state, HKEY root, Hive& hive, Key&& changed) {
  std::string folder = Folder(state);
  std::string path = HivePath(state, root);
  if (hive.damaged && Stamp(path).exists) {
    std::string aside = path + ".damaged";
    // Looks for a free name, so earlier damaged files are kept: first .damaged, then .damaged.1,
    // .damaged.2 and so on.
    for (int i = 1; FileExists(aside); ++i) aside = path + ".damaged." + std::to_string(i);
    if (::rename(path.c_str(), aside.c_str()) != 0) return false;
  }
  hive.damaged = false;
  if (!CreateDirectories(folder)) return false;
  Hive next;
  next.bom = hive.bom;
  next.crlf = hive.crlf;
  next.root = std::move(changed);
  if (!WriteFileAtomic(path, Serialize(next, root))) {
    hive.stamp = Stamp(path);
    return false;
  }
  hive.root = std::move(next.root);
  // The stamp of our own write, so the next Current does not take it for a foreign change and
  // parse it again.
  hive.stamp = Stamp(path);
  return true;
}

// Splits a sub-key at "\" or "/"; false for an empty component or a line break.
bool SplitKey(std::string_view subKey, std::vector<std::string_view>& parts) {
  parts.clear();
  // The empty sub-key is the root itself and has no parts.
  if (subKey.empty()) return true;
  size_t pos = 0;
  while (true) {
    size_t next = subKey.find_first_of("\\/", pos);
    std::string_view part =
        subKey.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos);
    // An empty part comes from a separator at the start, at the end or doubled: "A\B/C" gives
    // three parts, "A\\B" with two real backslashes fails. A line break would tear the header line
    // in the file apart.
    if (part.empty() || part.find_first_of("\r\n") != std::string_view::npos) return false;
    parts.push_back(part);
    if (next == std::string_view::npos) return true;
    pos = next + 1;
  }
}

Key* FindKey(Key& root, std::string_view subKey) {
  std::vector<std::string_view> parts;
  if (!SplitKey(subKey, parts)) return nullptr;
  Key* key = &root;
  for (std::string_view part : parts) {
    key = key->Child(part);
    if (!key) return nullptr;
  }
  return key;
}

// Like FindKey, but adds missing levels on the way. The caller must pass a copy of the tree, as
// Modify does, so that nothing is left behind when the change fails.
Key* MakeKey(Key& root, std::string_view subKey) {
  std::vector<std::string_view> parts;
  if (!SplitKey(subKey, parts)) return nullptr;
  Key* key = &root;
  for (std::string_view part : parts) {
    Key* child = key->Child(part);
    if (!child) {
      key->keys.push_back(Key{std::string(part), {}, {}});
      child = &key->keys.back();
    }
    key = child;
  }
  return key;
}

// Unchanged counts as success but spares the write, so the file and its time stay as they are.
enum class Outcome { Failed, Unchanged, Changed };

// Runs a change on a copy of the hive and stores it.
template <class Change>
bool Modify(HKEY root, Change change) {
  State& state = Registry();
  std::string message;
  bool ok;
  {
    std::lock_guard lock(state.mutex);
    Hive& hive = Current(state, root, message);
    // The whole tree is copied, so a change that fails midway or cannot be written leaves the hive
    // in memory untouched.
    Key copy = hive.root;
    Outcome outcome = change(copy);
    ok = outcome == Outcome::Unchanged ||
         (outcome == Outcome::Changed && Store(state, root, hive, std::move(copy)));
  }
  ShowMessage(message);
  return ok;
}

template <class Read>
auto Query(HKEY root, Read read) {
  State& state = Registry();
  std::string message;
  // The result outlives the lock, so read must return a copy and no pointer or view into the tree.
  // Its type also needs a default constructor.
  decltype(read(std::declval<Key&>())) result;
  {
    std::lock_guard lock(state.mutex);
    result = read(Current(state, root, message).root);
  }
  ShowMessage(message);
  return result;
}

}  // namespace

bool RegKeyExists(HKEY root, std::string_view subKey) {
  return Query(root, [&](Key& hive) { return FindKey(hive, subKey) != nullptr; });
}

bool RegCreateKey(HKEY root, std::string_view subKey) {
  return Modify(root, [&](Key& hive) {
    // Asked first because MakeKey does not tell whether it created anything, and an existing key
    // should not cause a write.
    if (FindKey(hive, subKey)) return Outcome::Unchanged;
    return MakeKey(hive, subKey) ? Outcome::Changed : Outcome::Failed;
  });
}

bool RegDeleteKey(HKEY root, std::string_view subKey) {
  return Modify(root, [&](Key& hive) {
    std::vector<std::string_view> parts;
    // The root cannot be deleted, so an empty sub-key fails here.
    if (!SplitKey(subKey, parts) || parts.empty()) return Outcome::Failed;
    Key* parent = &hive;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      parent = parent->Child(parts[i]);
      if (!parent) return Outcome::Failed;
    }
    for (auto it = parent->keys.begin(); it != parent->keys.end(); ++it) {
      if (EqualNoCase(it->name, parts.back())) {
        // Takes all values and sub-keys below it along, as the key owns them.
        parent->keys.erase(it);
        return Outcome::Changed;
      }
    }
    return Outcome::Failed;
  });
}

std::optional<RegValue> RegGetValue(HKEY root, std::string_view subKey, std::string_view name) {
  return Query(root, [&](Key& hive) -> std::optional<RegValue> {
    Key* key = FindKey(hive, subKey);
    Value* value = key ? key->Find(name) : nullptr;
    if (!value) return std::nullopt;
    return ToRegValue(*value);
  });
}

bool RegSetValue(HKEY root, std::string_view subKey, std::string_view name, const RegValue& value) {
  // A line break in a name would split its line in the file. In the value's text it does no harm,
  // since AppendValue turns to the hex form for it.
  if (name.find_first_of("\r\n") != std::string_view::npos) return false;
  return Modify(root, [&](Key& hive) {
    Key* key = MakeKey(hive, subKey);
    if (!key) return Outcome::Failed;
    Value stored = MakeValue(name, value);
    if (Value* existing = key->Find(name)) {
      // Setting the same type and bytes again writes nothing. The key cannot have been created
      // just now, because a new one would have no value to find.
      if (existing->type == stored.type && existing->data == stored.data) return Outcome::Unchanged;
      stored.name = existing->name;
      *existing = std::move(stored);
    } else {
      key->values.push_back(std::move(stored));
    }
    return Outcome::Changed;
  });
}

bool RegDeleteValue(HKEY root, std::string_view subKey, std::string_view name) {
  return Modify(root, [&](Key& hive) {
    Key* key = FindKey(hive, subKey);
    if (!key) return Outcome::Failed;
    for (auto it = key->values.begin(); it != key->values.end(); ++it) {
      if (EqualNoCase(it->name, name)) {
        key->values.erase(it);
        return Outcome::Changed;
      }
    }
    return Outcome::Failed;
  });
}

std::optional<std::vector<std::string>> RegEnumKeys(HKEY root, std::string_view subKey) {
  return Query(root, [&](Key& hive) -> std::optional<std::vector<std::string>> {
    Key* key = FindKey(hive, subKey);
    // No value means there is no such key; an existing key without sub-keys gives an empty list.
    if (!key) return std::nullopt;
    std::vector<std::string> names;
    for (const Key& k : key->keys) names.push_back(k.name);
    return names;
  });
}

std::optional<std::vector<std::string>> RegEnumValueNames(HKEY root, std::string_view subKey) {
  return Query(root, [&](Key& hive) -> std::optional<std::vector<std::string>> {
    Key* key = FindKey(hive, subKey);
    if (!key) return std::nullopt;
    std::vector<std::string> names;
    // The default value appears as an empty name if it is set.
    for (const Value& v : key->values) names.push_back(v.name);
    return names;
  });
}

std::string RegistryDirectory() {
  State& state = Registry();
  std::lock_guard lock(state.mutex);
  return Folder(state);
}

void SetRegistryDirectory(std::string_view folder) {
  State& state = Registry();
  std::lock_guard lock(state.mutex);
  state.overrideFolder = std::string(folder);
  // The call to Folder then resets the hives at once, so the next access reads the files anew.
  state.folderKnown = false;  // drop the hives even when the folder stays the same
  Folder(state);
}

std::string HiveText(HKEY root) {
  State& state = Registry();
  std::string message, text;
  {
    std::lock_guard lock(state.mutex);
    // Yields the text a write would produce now, not the bytes on disk. For a missing or damaged
    // file that is just the header.
    text = Serialize(Current(state, root, message), root);
  }
  ShowMessage(message);
  return text;
}

}  // namespace os
