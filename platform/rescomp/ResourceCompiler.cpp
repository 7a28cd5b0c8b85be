#include "ResourceCompiler.h"

#include "gfx/Image.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/Module.h"
#include "os/ResourceImage.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace rescomp {
namespace {

struct Token {
  enum Kind { kWord, kString, kComma, kBar, kEnd } kind = kEnd;
  std::string text;
  int line = 0;
};

class Lexer {
 public:
  Lexer(std::string_view source, std::string_view file, std::vector<std::string>& errors)
      : source_(source), file_(file), errors_(errors) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    while (pos_ < source_.size()) {
      char c = source_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < source_.size() && source_[pos_ + 1] == '/') {
        while (pos_ < source_.size() && source_[pos_] != '\n') ++pos_;
      } else if (c == ',') {
        tokens.push_back({Token::kComma, ",", line_});
        ++pos_;
      } else if (c == '|') {
        tokens.push_back({Token::kBar, "|", line_});
        ++pos_;
      } else if (c == '"') {
        Token token{Token::kString, {}, line_};
        if (!String(token.text)) return {};
        tokens.push_back(std::move(token));
      } else if (IsWordChar(c)) {
        size_t start = pos_;
        while (pos_ < source_.size() && IsWordChar(source_[pos_])) ++pos_;
        tokens.push_back({Token::kWord, std::string(source_.substr(start, pos_ - start)), line_});
      } else {
        Error(line_, std::string("unexpected character '") + c + "'");
        return {};
      }
    }
    tokens.push_back({Token::kEnd, {}, line_});
    return tokens;
  }

  void Error(int line, const std::string& text) {
    errors_.push_back(std::string(file_) + ":" + std::to_string(line) + ": " + text);
  }

 private:
  static bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '#';
  }

  static void AppendUtf8(std::string& out, char32_t cp) {
    std::u16string unit(1, static_cast<char16_t>(cp));
    out += os::Utf16ToUtf8(unit);
  }

  bool String(std::string& out) {
    int startLine = line_;
    ++pos_;  // opening quote
    for (;;) {
      if (pos_ >= source_.size() || source_[pos_] == '\n') {
        Error(startLine, "string not closed on its line");
        return false;
      }
      char c = source_[pos_++];
      if (c == '"') {
        if (pos_ < source_.size() && source_[pos_] == '"') {
          out.push_back('"');
          ++pos_;
          continue;
        }
        break;
      }
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= source_.size()) break;
      char e = source_[pos_++];
      switch (e) {
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case '\\':
          out.push_back('\\');
          break;
        case '"':
          out.push_back('"');
          break;
        case 'u': {
          if (pos_ + 4 > source_.size()) {
            Error(line_, "\\u needs four hex digits");
            return false;
          }
          char32_t cp = 0;
          for (int i = 0; i < 4; ++i) {
            char h = source_[pos_++];
            int v = h >= '0' && h <= '9'   ? h - '0'
                    : h >= 'a' && h <= 'f' ? h - 'a' + 10
                    : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                           : -1;
            if (v < 0) {
              Error(line_, "\\u needs four hex digits");
              return false;
            }
            cp = cp * 16 + static_cast<char32_t>(v);
          }
          if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) {
            Error(line_, "\\u0000 and surrogates are not allowed");
            return false;
          }
          AppendUtf8(out, cp);
          break;
        }
        default:
          Error(line_, std::string("unknown escape \\") + e);
          return false;
      }
    }
    bool valid = true;
    os::Utf8ToUtf16(out, &valid);
    if (!valid) {
      Error(startLine, "string is not valid UTF-8");
      return false;
    }
    return true;
  }

  std::string_view source_;
  std::string_view file_;
  std::vector<std::string>& errors_;
  size_t pos_ = 0;
  int line_ = 1;
};

std::optional<uint32_t> Number(const std::string& text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// A resource id: a number, or a name (kept in capitals; lookups ignore case).
struct ResId {
  uint32_t number = 0;
  std::string name;
  bool operator<(const ResId& other) const {
    return std::tie(name, number) < std::tie(other.name, other.number);
  }
};

// The id in front of a resource statement: a number, "#n", or a bare or quoted name.
std::optional<ResId> IdOf(const Token& token) {
  if (token.kind == Token::kWord) {
    if (std::optional<uint32_t> number = Number(token.text)) return ResId{*number, {}};
    if (token.text[0] >= '0' && token.text[0] <= '9') return std::nullopt;
  } else if (token.kind != Token::kString) {
    return std::nullopt;
  }
  os::ResourceIdText parsed;
  if (!os::ParseResourceIdText(token.text, parsed)) return std::nullopt;
  if (!parsed.named) return ResId{parsed.number, {}};
  ResId id;
  for (char c : parsed.name) id.name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  return id;
}

bool IsKeyword(const Token& token, const char* word) {
  if (token.kind != Token::kWord || token.text.size() != std::char_traits<char>::length(word)) return false;
  for (size_t i = 0; i < token.text.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(token.text[i])) != word[i]) return false;
  return true;
}

class Parser {
 public:
  Parser(std::vector<Token> tokens, Lexer& lexer, std::string folder)
      : tokens_(std::move(tokens)), lexer_(lexer), folder_(std::move(folder)) {}

  bool Run() {
    while (Peek().kind != Token::kEnd) {
      const Token& head = Next();
      const Token& kind = Peek();
      bool resource = IsKeyword(kind, "DIALOG") || IsKeyword(kind, "MENU") || IsKeyword(kind, "BITMAP") ||
                      IsKeyword(kind, "ICON") || IsKeyword(kind, "CURSOR") ||
                      IsKeyword(kind, "ACCELERATORS") || IsKeyword(kind, "VERSIONINFO");
      std::optional<ResId> id = resource ? IdOf(head) : std::nullopt;
      if (resource && (!id || (id->name.empty() && id->number > 0xFFFF)))
        return Fail(head, "resource id must be 0 to 65535 or a name");
      bool ok = resource && IsKeyword(kind, "DIALOG")         ? Dialog(head, *id)
                : resource && IsKeyword(kind, "MENU")         ? Menu(head, *id)
                : resource && IsKeyword(kind, "BITMAP")       ? BitmapStatement(head, *id)
                : resource && IsKeyword(kind, "ACCELERATORS") ? Accelerators(head, *id)
                : resource && IsKeyword(kind, "VERSIONINFO")  ? VersionInfo(head, *id)
                : resource                                    ? IconStatement(head, *id)
                : IsKeyword(head, "STRINGTABLE")              ? StringTable()
                : IsKeyword(head, "TEXTE")                    ? TextTable(head)
                                           : Fail(head, "unknown statement '" + head.text + "'");
      if (!ok) return false;
    }
    return true;
  }

  std::vector<uint8_t> Build(bool& ok) {
    os::ResourceImageWriter writer;
    std::map<uint32_t, std::array<std::string, 16>> blocks;
    for (const auto& [id, text] : strings_) blocks[(id >> 4) + 1][id & 15] = text;
    for (const auto& [block, texts] : blocks)
      writer.Add(os::RT_STRING, block, os::MakeStringTableBlock(texts));
    auto add = [&writer](const char* type, const ResId& id, const std::vector<uint8_t>& bytes) {
      if (id.name.empty())
        writer.Add(type, id.number, bytes);
      else
        writer.AddNamed(type, id.name, bytes);
    };
    for (const auto& [id, bytes] : dialogs_) add(os::RT_DIALOG, id, bytes);
    for (const auto& [key, bytes] : others_) add(key.first.c_str(), key.second, bytes);
    for (const auto& [id, bytes] : accelerators_) add("#9", id, bytes);
    if (text_) {
      bool clean = true;
      std::vector<uint8_t> table = os::MakeTextTable(text_->pairs, text_->form, text_->codePage, &clean);
      if (!clean) {
        lexer_.Error(text_->line, "a text has characters that code page " + std::to_string(text_->codePage) +
                                      " cannot hold");
        ok = false;
      }
      writer.AddWithImageOffset(os::kTextResourceType, os::kTextResourceId, std::move(table));
    }
    return writer.Build();
  }

 private:
  struct TextBlock {
    os::TextTableForm form;
    int codePage;
    int line;
    std::vector<std::pair<std::string, std::string>> pairs;
  };

  const Token& Peek() const { return tokens_[pos_]; }
  const Token& Next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
  bool Fail(const Token& at, const std::string& text) {
    lexer_.Error(at.line, text);
    return false;
  }
  bool Expect(const char* keyword) {
    const Token& token = Next();
    return IsKeyword(token, keyword) || Fail(token, std::string("expected ") + keyword);
  }
  void SkipComma() {
    if (Peek().kind == Token::kComma) ++pos_;
  }

  // <id> ACCELERATORS BEGIN <key>, <command>, VIRTKEY [, SHIFT] [, CONTROL] [, ALT] ... END: keys
  // are virtual key numbers; entries are the platform's 8 bytes (flags, key, command, padding), the
  // last one marked with 0x80.
  bool Accelerators(const Token& head, const ResId& id) {
    Next();  // ACCELERATORS
    if (accelerators_.count(id)) return Fail(head, "accelerator table " + head.text + " defined twice");
    if (!Expect("BEGIN")) return false;
    std::vector<uint8_t> bytes;
    for (;;) {
      const Token& key = Next();
      if (IsKeyword(key, "END")) break;
      std::optional<uint32_t> vk = Number(key.text);
      if (key.kind != Token::kWord || !vk || *vk > 0xFF)
        return Fail(key, "expected a virtual key (0 to 255) or END");
      SkipComma();
      const Token& command = Next();
      std::optional<uint32_t> cmd = Number(command.text);
      if (command.kind != Token::kWord || !cmd || *cmd > 0xFFFF)
        return Fail(command, "expected a command id");
      uint8_t flags = 0;
      while (Peek().kind == Token::kComma) {
        ++pos_;
        const Token& flag = Next();
        if (IsKeyword(flag, "VIRTKEY"))
          flags |= 0x01;
        else if (IsKeyword(flag, "SHIFT"))
          flags |= 0x04;
        else if (IsKeyword(flag, "CONTROL"))
          flags |= 0x08;
        else if (IsKeyword(flag, "ALT"))
          flags |= 0x10;
        else
          return Fail(flag, "unknown accelerator flag '" + flag.text + "'");
      }
      bytes.insert(bytes.end(), {flags, 0, static_cast<uint8_t>(*vk), 0, static_cast<uint8_t>(*cmd & 0xFF),
                                 static_cast<uint8_t>(*cmd >> 8), 0, 0});
    }
    if (bytes.empty()) return Fail(head, "accelerator table " + head.text + " is empty");
    bytes[bytes.size() - 8] |= 0x80;
    accelerators_[id] = std::move(bytes);
    return true;
  }

  bool StringTable() {
    if (!Expect("BEGIN")) return false;
    for (;;) {
      const Token& token = Next();
      if (IsKeyword(token, "END")) return true;
      std::optional<uint32_t> id = Number(token.text);
      if (token.kind != Token::kWord || !id || *id > 0xFFFF)
        return Fail(token, "expected a string id (0 to 65535) or END");
      SkipComma();
      const Token& text = Next();
      if (text.kind != Token::kString) return Fail(text, "expected the text of string " + token.text);
      if (text.text.empty()) return Fail(text, "string " + token.text + " is empty");
      if (!strings_.emplace(*id, text.text).second)
        return Fail(token, "string " + token.text + " defined twice");
    }
  }

  bool TextTable(const Token& head) {
    if (text_) return Fail(head, "a second TEXTE block");
    const Token& form = Next();
    TextBlock block{os::TextTableForm::kUtf16, 0, head.line, {}};
    if (IsKeyword(form, "UTF16")) {
      block.form = os::TextTableForm::kUtf16;
    } else if (form.kind == Token::kWord && form.text.size() > 2 &&
               IsKeyword(Token{Token::kWord, form.text.substr(0, 2), 0}, "CP")) {
      std::optional<uint32_t> cp = Number(form.text.substr(2));
      if (!cp || !(*cp == 1257 || (*cp >= 1250 && *cp <= 1254)))
        return Fail(form, "code page of the 8-bit form must be 1250 to 1254 or 1257");
      block.form = os::TextTableForm::k8Bit;
      block.codePage = static_cast<int>(*cp);
    } else {
      return Fail(form, "expected UTF16 or CP<code page> after TEXTE");
    }
    if (!Expect("BEGIN")) return false;
    for (;;) {
      const Token& source = Next();
      if (IsKeyword(source, "END")) break;
      if (source.kind != Token::kString) return Fail(source, "expected a source text or END");
      if (source.text.empty()) return Fail(source, "empty source text");
      SkipComma();
      const Token& translation = Next();
      if (translation.kind != Token::kString) return Fail(translation, "expected the translation");
      block.pairs.emplace_back(source.text, translation.text);
    }
    text_ = std::move(block);
    return true;
  }

  // ---- dialog templates

  std::optional<uint32_t> Value(const Token& token) {
    if (token.kind != Token::kWord) return std::nullopt;
    const std::string& t = token.text;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
      uint64_t v = 0;
      for (size_t i = 2; i < t.size(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i])));
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0 || i > 9) return std::nullopt;
        v = v * 16 + static_cast<uint64_t>(d);
      }
      return static_cast<uint32_t>(v);
    }
    if (auto n = Number(t)) return n;
    static const std::map<std::string, uint32_t> kStyles = {
        {"WS_POPUP", 0x80000000u},
        {"WS_CHILD", 0x40000000},
        {"WS_VISIBLE", 0x10000000},
        {"WS_DISABLED", 0x08000000},
        {"WS_CAPTION", 0x00C00000},
        {"WS_BORDER", 0x00800000},
        {"WS_DLGFRAME", 0x00400000},
        {"WS_VSCROLL", 0x00200000},
        {"WS_HSCROLL", 0x00100000},
        {"WS_SYSMENU", 0x00080000},
        {"WS_THICKFRAME", 0x00040000},
        {"WS_GROUP", 0x00020000},
        {"WS_TABSTOP", 0x00010000},
        {"DS_SETFONT", 0x40},
        {"DS_MODALFRAME", 0x80},
        {"DS_CENTER", 0x0800},
        {"DS_3DLOOK", 0x4},
        {"ES_LEFT", 0},
        {"ES_CENTER", 1},
        {"ES_RIGHT", 2},
        {"ES_MULTILINE", 4},
        {"ES_AUTOVSCROLL", 0x40},
        {"ES_AUTOHSCROLL", 0x80},
        {"ES_READONLY", 0x800},
        {"ES_WANTRETURN", 0x1000},
        {"ES_NUMBER", 0x2000},
        {"BS_PUSHBUTTON", 0},
        {"BS_DEFPUSHBUTTON", 1},
        {"BS_AUTOCHECKBOX", 3},
        {"BS_OWNERDRAW", 0xB},
        {"BS_GROUPBOX", 7},
        {"BS_AUTORADIOBUTTON", 9},
        {"SS_LEFT", 0},
        {"SS_CENTER", 1},
        {"SS_RIGHT", 2},
        {"SS_ICON", 3},
        {"SS_BLACKRECT", 4},
        {"SS_NOPREFIX", 0x80},
        {"CBS_SIMPLE", 1},
        {"CBS_DROPDOWN", 2},
        {"CBS_DROPDOWNLIST", 3},
        {"CBS_OWNERDRAWFIXED", 0x10},
        {"CBS_OWNERDRAWVARIABLE", 0x20},
        {"CBS_AUTOHSCROLL", 0x40},
        {"CBS_SORT", 0x100},
        {"CBS_HASSTRINGS", 0x200},
        {"LBS_NOTIFY", 1},
        {"LBS_SORT", 2},
        {"LBS_MULTIPLESEL", 8},
        {"LBS_EXTENDEDSEL", 0x800},
        {"LBS_OWNERDRAWFIXED", 0x10},
        {"LBS_OWNERDRAWVARIABLE", 0x20},
        {"LBS_HASSTRINGS", 0x40},
        {"LBS_NOINTEGRALHEIGHT", 0x100},
        {"LBS_USETABSTOPS", 0x80},
        {"PBS_SMOOTH", 1},
        {"UDS_SETBUDDYINT", 2},
        {"UDS_ALIGNRIGHT", 4},
        {"UDS_AUTOBUDDY", 0x10},
        {"UDS_ARROWKEYS", 0x20},
        {"WS_EX_CLIENTEDGE", 0x200},
        {"WS_EX_STATICEDGE", 0x20000},
    };
    std::string upper = t;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto it = kStyles.find(upper);
    if (it == kStyles.end()) return std::nullopt;
    return it->second;
  }

  // name | name | number ...
  bool Flags(uint32_t& out) {
    out = 0;
    for (;;) {
      const Token& token = Next();
      std::optional<uint32_t> v = Value(token);
      if (!v) return Fail(token, "expected a style name or number, not '" + token.text + "'");
      out |= *v;
      if (Peek().kind != Token::kBar) return true;
      Next();
    }
  }

  bool Coord(uint16_t& out) {
    const Token& token = Next();
    std::optional<uint32_t> v = Number(token.text);
    if (token.kind != Token::kWord || !v || *v > 0x7FFF)
      return Fail(token, "expected a coordinate (0 to 32767)");
    out = static_cast<uint16_t>(*v);
    return true;
  }

  bool Rect(uint16_t (&r)[4]) {
    for (int i = 0; i < 4; ++i) {
      if (i > 0) SkipComma();
      if (!Coord(r[i])) return false;
    }
    return true;
  }

  static void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  static void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
  }
  static void PutText(std::vector<uint8_t>& b, const std::string& text) {
    for (char16_t u : os::Utf8ToUtf16(text)) Put16(b, u);
    Put16(b, 0);
  }

  struct Item {
    uint32_t style = 0, exStyle = 0;
    uint16_t rect[4] = {0, 0, 0, 0};
    uint32_t id = 0;
    std::string className, text;
  };

  // <id> DIALOG x, y, cx, cy  [STYLE flags] [EXSTYLE flags] [CAPTION "text"] [FONT size, "face"]
  // BEGIN controls END. Controls: CONTROL "text", id, "class", style, x, y, cx, cy [, exstyle];
  // LTEXT/CTEXT/RTEXT/PUSHBUTTON/DEFPUSHBUTTON/AUTOCHECKBOX "text", id, x, y, cx, cy [, style];
  // EDITTEXT/COMBOBOX/LISTBOX id, x, y, cx, cy [, style].
  bool Dialog(const Token& head, const ResId& id) {
    Next();  // DIALOG
    if (dialogs_.count(id)) return Fail(head, "dialog " + head.text + " defined twice");
    uint16_t frame[4];
    if (!Rect(frame)) return false;
    uint32_t style = 0x80000000u | 0x00C00000u | 0x00080000u, exStyle = 0;  // popup, caption, system menu
    std::string caption, face;
    uint32_t pointSize = 0;
    bool font = false;
    for (;;) {
      const Token& key = Next();
      if (IsKeyword(key, "BEGIN")) break;
      if (IsKeyword(key, "STYLE")) {
        if (!Flags(style)) return false;
      } else if (IsKeyword(key, "EXSTYLE")) {
        if (!Flags(exStyle)) return false;
      } else if (IsKeyword(key, "CAPTION")) {
        const Token& text = Next();
        if (text.kind != Token::kString) return Fail(text, "expected the caption text");
        caption = text.text;
      } else if (IsKeyword(key, "FONT")) {
        const Token& size = Next();
        std::optional<uint32_t> n = Number(size.text);
        if (!n || *n > 72) return Fail(size, "expected a point size");
        SkipComma();
        const Token& name = Next();
        if (name.kind != Token::kString || name.text.empty()) return Fail(name, "expected the font face");
        pointSize = *n;
        face = name.text;
        font = true;
      } else {
        return Fail(key, "expected STYLE, EXSTYLE, CAPTION, FONT or BEGIN");
      }
    }
    std::vector<Item> items;
    for (;;) {
      const Token& kind = Next();
      if (IsKeyword(kind, "END")) break;
      Item item;
      item.style = 0x40000000u | 0x10000000u;  // child, visible
      struct Form {
        const char* keyword;
        const char* className;
        uint32_t style;
        bool text;
      };
      static const Form kForms[] = {
          {"LTEXT", "Static", 0x00020000, true},         {"CTEXT", "Static", 0x00020001, true},
          {"RTEXT", "Static", 0x00020002, true},         {"PUSHBUTTON", "Button", 0x00010000, true},
          {"DEFPUSHBUTTON", "Button", 0x00010001, true}, {"AUTOCHECKBOX", "Button", 0x00010003, true},
          {"EDITTEXT", "Edit", 0x00810000, false},       {"COMBOBOX", "ComboBox", 0x00010000, false},
          {"LISTBOX", "ListBox", 0x00810001, false},
      };
      if (IsKeyword(kind, "CONTROL")) {
        const Token& text = Next();
        if (text.kind != Token::kString) return Fail(text, "expected the control text");
        item.text = text.text;
        SkipComma();
        const Token& idToken = Next();
        std::optional<uint32_t> cid = Number(idToken.text);
        if (!cid || *cid > 0xFFFF) return Fail(idToken, "expected a control id (0 to 65535)");
        item.id = *cid;
        SkipComma();
        const Token& cls = Next();
        if (cls.kind != Token::kString || cls.text.empty()) return Fail(cls, "expected the class name");
        item.className = cls.text;
        SkipComma();
        uint32_t flags;
        if (!Flags(flags)) return false;
        item.style |= flags;
        SkipComma();
        if (!Rect(item.rect)) return false;
        if (Peek().kind == Token::kComma) {
          Next();
          if (!Flags(item.exStyle)) return false;
        }
      } else {
        const Form* form = nullptr;
        for (const Form& f : kForms)
          if (IsKeyword(kind, f.keyword)) form = &f;
        if (!form) return Fail(kind, "expected a control statement or END");
        item.className = form->className;
        if (form->text) {
          const Token& text = Next();
          if (text.kind != Token::kString) return Fail(text, "expected the control text");
          item.text = text.text;
          SkipComma();
        }
        const Token& idToken = Next();
        std::optional<uint32_t> cid = Number(idToken.text);
        if (!cid || *cid > 0xFFFF) return Fail(idToken, "expected a control id (0 to 65535)");
        item.id = *cid;
        SkipComma();
        if (!Rect(item.rect)) return false;
        uint32_t given = 0;
        bool hasStyle = false;
        if (Peek().kind == Token::kComma) {
          Next();
          if (!Flags(given)) return false;
          hasStyle = true;
        }
        // A combo box without a style of its own is a simple one.
        uint32_t base = form->style;
        if (std::string(form->keyword) == "COMBOBOX" && !hasStyle) base |= 1;
        item.style |= base | given;
      }
      items.push_back(std::move(item));
    }
    if (items.size() > 0xFFFF) return Fail(head, "too many controls");
    std::vector<uint8_t> b;
    Put32(b, font ? style | 0x40 : style & ~0x40u);
    Put32(b, exStyle);
    Put16(b, static_cast<uint32_t>(items.size()));
    for (uint16_t v : frame) Put16(b, v);
    Put16(b, 0);  // no menu
    Put16(b, 0);  // the dialog class
    PutText(b, caption);
    if (font) {
      Put16(b, pointSize);
      PutText(b, face);
    }
    static const std::pair<const char*, uint32_t> kAtoms[] = {{"BUTTON", 0x80},    {"EDIT", 0x81},
                                                              {"STATIC", 0x82},    {"LISTBOX", 0x83},
                                                              {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
    for (const Item& item : items) {
      while (b.size() % 4) b.push_back(0);
      Put32(b, item.style);
      Put32(b, item.exStyle);
      for (uint16_t v : item.rect) Put16(b, v);
      Put16(b, item.id);
      std::string upper = item.className;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      uint32_t atom = 0;
      for (const auto& [name, value] : kAtoms)
        if (upper == name) atom = value;
      if (atom) {
        Put16(b, 0xFFFF);
        Put16(b, atom);
      } else {
        PutText(b, item.className);
      }
      PutText(b, item.text);
      Put16(b, 0);  // no creation data
    }
    dialogs_.emplace(id, std::move(b));
    return true;
  }

  // ---- menus, bitmaps, icons and cursors

  bool Claim(const Token& head, const char* type, const ResId& id, const char* what) {
    if (others_.count({type, id})) return Fail(head, std::string(what) + " " + head.text + " defined twice");
    return true;
  }

  // <id> MENU BEGIN items END. Items: MENUITEM "text", id [, options]; MENUITEM SEPARATOR;
  // POPUP "text" [, options] BEGIN items END. Options: CHECKED, GRAYED, INACTIVE, MENUBREAK,
  // MENUBARBREAK, HELP. Written in the platform's menu template layout (header of two zero words,
  // items with MF_END on the last of each level).
  bool Menu(const Token& head, const ResId& id) {
    Next();  // MENU
    if (!Claim(head, os::RT_MENU, id, "menu")) return false;
    if (!Expect("BEGIN")) return false;
    std::vector<uint8_t> b;
    Put16(b, 0);
    Put16(b, 0);
    if (!MenuItems(b, head, 0)) return false;
    others_[{os::RT_MENU, id}] = std::move(b);
    return true;
  }

  bool MenuOptions(uint32_t& flags) {
    static const std::pair<const char*, uint32_t> kOptions[] = {{"CHECKED", 0x8},       {"GRAYED", 0x1},
                                                                {"INACTIVE", 0x2},      {"MENUBREAK", 0x40},
                                                                {"MENUBARBREAK", 0x20}, {"HELP", 0x4000}};
    while (Peek().kind == Token::kComma) {
      Next();
      const Token& option = Next();
      bool known = false;
      for (const auto& [name, value] : kOptions)
        if (IsKeyword(option, name)) {
          flags |= value;
          known = true;
        }
      if (!known) return Fail(option, "unknown menu option '" + option.text + "'");
    }
    return true;
  }

  // After BEGIN up to and including END.
  bool MenuItems(std::vector<uint8_t>& b, const Token& head, int depth) {
    if (depth > 16) return Fail(head, "menus nested too deep");
    size_t lastFlags = 0;  // offset of the flags word of the last item of this level
    bool any = false;
    for (;;) {
      const Token& kind = Next();
      if (IsKeyword(kind, "END")) break;
      size_t at = b.size();
      if (IsKeyword(kind, "MENUITEM")) {
        if (IsKeyword(Peek(), "SEPARATOR")) {
          Next();
          Put16(b, 0);
          Put16(b, 0);
          Put16(b, 0);
        } else {
          const Token& text = Next();
          if (text.kind != Token::kString) return Fail(text, "expected the item text or SEPARATOR");
          SkipComma();
          const Token& idToken = Next();
          std::optional<uint32_t> itemId = Number(idToken.text);
          if (idToken.kind != Token::kWord || !itemId || *itemId > 0xFFFF)
            return Fail(idToken, "expected a command id (0 to 65535)");
          uint32_t flags = 0;
          if (!MenuOptions(flags)) return false;
          Put16(b, flags);
          Put16(b, *itemId);
          PutText(b, text.text);
        }
      } else if (IsKeyword(kind, "POPUP")) {
        const Token& text = Next();
        if (text.kind != Token::kString) return Fail(text, "expected the popup text");
        uint32_t flags = 0x10;  // MF_POPUP
        if (!MenuOptions(flags)) return false;
        Put16(b, flags);
        PutText(b, text.text);
        if (!Expect("BEGIN")) return false;
        if (!MenuItems(b, kind, depth + 1)) return false;
      } else {
        return Fail(kind, "expected MENUITEM, POPUP or END");
      }
      lastFlags = at;
      any = true;
    }
    if (!any) return Fail(head, "a menu without items");
    b[lastFlags] |= 0x80;  // MF_END
    return true;
  }

  bool ReadBeside(const Token& name, std::string& bytes) {
    if (name.kind != Token::kString || name.text.empty()) return Fail(name, "expected a file name");
    if (!os::ReadFile(folder_ + "/" + name.text, bytes)) return Fail(name, "cannot read " + name.text);
    return true;
  }

  static uint32_t Get32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
  }
  static uint32_t Get16(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8;
  }

  // A .bmp file without its 14-byte file header: BITMAPINFOHEADER, colour table, pixels.
  bool DibOfBmp(const Token& name, const std::string& file, std::vector<uint8_t>& dib) {
    if (file.size() < 54 || file.compare(0, 2, "BM") != 0 || Get32(file, 14) != 40)
      return Fail(name, name.text + " is not a bitmap with a BITMAPINFOHEADER");
    uint32_t bits = Get16(file, 28), compression = Get32(file, 30), used = Get32(file, 46);
    int32_t width = static_cast<int32_t>(Get32(file, 18)), height = static_cast<int32_t>(Get32(file, 22));
    if ((bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) || compression > 1 ||
        (compression == 1 && bits != 8) || width <= 0 || height == 0 || width > 0x7FFF || height > 0x7FFF ||
        height < -0x7FFF)
      return Fail(name, name.text + ": unsupported bitmap (depth, compression or size)");
    uint64_t colors = used ? used : bits <= 8 ? (1u << bits) : 0;
    uint64_t offBits = Get32(file, 10);
    if (colors > 256 || 54 + colors * 4 > offBits || offBits > file.size())
      return Fail(name, name.text + ": colour table or pixel offset out of the file");
    uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    uint64_t need = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4 * rows;
    if (compression == 0 && offBits + need > file.size()) return Fail(name, name.text + ": pixels cut off");
    dib.assign(file.begin() + 14, file.begin() + 54 + static_cast<ptrdiff_t>(colors * 4));
    dib.insert(dib.end(), file.begin() + static_cast<ptrdiff_t>(offBits), file.end());
    return true;
  }

  // A PNG as a 24-bit bottom-up DIB (the alpha channel is not kept: tool bars take a key colour).
  bool DibOfPng(const Token& name, const std::string& file, std::vector<uint8_t>& dib) {
    gfx::Bitmap image;
    if (!gfx::LoadImageBytes(file, image) || image.Width() > 0x7FFF || image.Height() > 0x7FFF)
      return Fail(name, name.text + " cannot be read as a picture");
    int w = image.Width(), h = image.Height();
    size_t stride = gfx::DibRowStride(w, 24);
    dib.clear();
    for (uint32_t v : {40u, static_cast<uint32_t>(w), static_cast<uint32_t>(h)}) Put32(dib, v);
    Put16(dib, 1);
    Put16(dib, 24);
    Put32(dib, 0);
    Put32(dib, static_cast<uint32_t>(stride * static_cast<size_t>(h)));
    for (int i = 0; i < 4; ++i) Put32(dib, 0);
    for (int y = h - 1; y >= 0; --y) {
      size_t start = dib.size();
      for (int x = 0; x < w; ++x) {
        uint32_t c = image.GetPixel(x, y);
        dib.push_back(static_cast<uint8_t>(c >> 16));
        dib.push_back(static_cast<uint8_t>(c >> 8));
        dib.push_back(static_cast<uint8_t>(c));
      }
      dib.resize(start + stride, 0);
    }
    return true;
  }

  // <id> BITMAP "file.bmp" or "file.png", the file beside the source; type "#2", stored as a DIB.
  bool BitmapStatement(const Token& head, const ResId& id) {
    Next();  // BITMAP
    if (!Claim(head, "#2", id, "bitmap")) return false;
    const Token& name = Next();
    std::string file;
    if (!ReadBeside(name, file)) return false;
    std::vector<uint8_t> dib;
    bool ok = file.size() >= 8 && file.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0 ? DibOfPng(name, file, dib)
                                                                               : DibOfBmp(name, file, dib);
    if (!ok) return false;
    others_[{"#2", id}] = std::move(dib);
    return true;
  }

  // <id> VERSIONINFO [FILEVERSION a,b,c,d] [PRODUCTVERSION a,b,c,d] BEGIN [BLOCK "name" BEGIN ...
  // END] VALUE "key", "text" | VALUE "key", n [, n ...] ... END. Stored as type "#16" in a form of our
  // own: UTF-8 lines "key=value", the two versions first as "FILEVERSION=a.b.c.d", numbers joined by
  // ",". Blocks only group; a key given twice keeps the last value.
  bool VersionInfo(const Token& head, const ResId& id) {
    Next();  // VERSIONINFO
    if (!Claim(head, "#16", id, "version information")) return false;
    std::vector<std::pair<std::string, std::string>> values;
    auto set = [&values](const std::string& key, const std::string& value) {
      for (auto& entry : values)
        if (entry.first == key) return void(entry.second = value);
      values.emplace_back(key, value);
    };
    while (IsKeyword(Peek(), "FILEVERSION") || IsKeyword(Peek(), "PRODUCTVERSION")) {
      std::string key = Next().text;
      for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      std::string version;
      for (int part = 0; part < 4; ++part) {
        if (part > 0 && Peek().kind != Token::kComma) break;
        if (part > 0) ++pos_;
        const Token& number = Next();
        std::optional<uint32_t> n = Number(number.text);
        if (number.kind != Token::kWord || !n || *n > 0xFFFF)
          return Fail(number, "expected a version number (0 to 65535)");
        version += (part > 0 ? "." : "") + std::to_string(*n);
      }
      set(key, version);
    }
    if (!Expect("BEGIN")) return false;
    int depth = 1;
    while (depth > 0) {
      const Token& token = Next();
      if (IsKeyword(token, "END")) {
        --depth;
      } else if (IsKeyword(token, "BLOCK")) {
        if (Next().kind != Token::kString) return Fail(token, "expected the name of the block");
        if (!Expect("BEGIN")) return false;
        if (++depth > 8) return Fail(token, "blocks nested too deep");
      } else if (IsKeyword(token, "VALUE")) {
        const Token& key = Next();
        if (key.kind != Token::kString || key.text.empty())
          return Fail(key, "expected the name of the value");
        if (key.text.find_first_of("=\n") != std::string::npos)
          return Fail(key, "a value name holds '=' or a line break");
        SkipComma();
        std::string value;
        if (Peek().kind == Token::kString) {
          value = Next().text;
          if (value.find('\n') != std::string::npos) return Fail(key, "a value holds a line break");
        } else {
          for (bool first = true; first || Peek().kind == Token::kComma; first = false) {
            if (!first) ++pos_;
            const Token& number = Next();
            std::optional<uint32_t> n = Value(number);
            if (!n) return Fail(number, "expected a text or numbers for value " + key.text);
            value += (first ? "" : ",") + std::to_string(*n);
          }
        }
        set(key.text, value);
      } else {
        return Fail(token, "expected BLOCK, VALUE or END");
      }
    }
    std::string text;
    for (const auto& [key, value] : values) text += key + "=" + value + "\n";
    others_[{"#16", id}] = std::vector<uint8_t>(text.begin(), text.end());
    return true;
  }

  // <id> ICON "file.ico" / <id> CURSOR "file.cur", grouped as the platform does: each picture of the
  // file a resource of its own (RT_ICON "#3" / RT_CURSOR "#1", a cursor's with its hot spot in front)
  // under ids counted from 1, and the directory (RT_GROUP_ICON "#14" / RT_GROUP_CURSOR "#12") under
  // the given id, entries of 14 bytes ending in the picture's id.
  bool IconStatement(const Token& head, const ResId& id) {
    bool cursor = IsKeyword(Next(), "CURSOR");
    const char* groupType = cursor ? "#12" : "#14";
    const char* imageType = cursor ? "#1" : "#3";
    if (!Claim(head, groupType, id, cursor ? "cursor" : "icon")) return false;
    const Token& name = Next();
    std::string file;
    if (!ReadBeside(name, file)) return false;
    uint32_t kind = file.size() >= 6 ? Get16(file, 2) : 0;
    uint32_t count = file.size() >= 6 ? Get16(file, 4) : 0;
    if (file.size() < 6 || Get16(file, 0) != 0 || kind != (cursor ? 2u : 1u) || count == 0 ||
        6 + 16 * static_cast<size_t>(count) > file.size())
      return Fail(name, name.text + (cursor ? " is not a cursor file" : " is not an icon file"));
    if (nextImageId_ + count > 0x10000) return Fail(head, "too many icon and cursor pictures");
    std::vector<uint8_t> group;
    Put16(group, 0);
    Put16(group, kind);
    Put16(group, count);
    for (uint32_t i = 0; i < count; ++i) {
      size_t e = 6 + 16 * static_cast<size_t>(i);
      uint64_t size = Get32(file, e + 8), offset = Get32(file, e + 12);
      if (size < 40 || offset + size > file.size())
        return Fail(name, name.text + ": picture out of the file");
      uint32_t width = static_cast<uint8_t>(file[e]), height = static_cast<uint8_t>(file[e + 1]);
      std::vector<uint8_t> image;
      if (cursor) {
        Put16(image, Get16(file, e + 4));  // hot spot
        Put16(image, Get16(file, e + 6));
      }
      image.insert(image.end(), file.begin() + static_cast<ptrdiff_t>(offset),
                   file.begin() + static_cast<ptrdiff_t>(offset + size));
      uint32_t bitCount = Get16(file, offset + 14), planes = Get16(file, offset + 12);
      if (cursor) {
        Put16(group, width ? width : 256);
        Put16(group, (height ? height : 256) * 2);
      } else {
        group.push_back(static_cast<uint8_t>(width));
        group.push_back(static_cast<uint8_t>(height));
        group.push_back(static_cast<uint8_t>(file[e + 2]));
        group.push_back(0);
      }
      Put16(group, planes);
      Put16(group, bitCount);
      Put32(group, static_cast<uint32_t>(image.size()));
      Put16(group, nextImageId_);
      others_[{imageType, ResId{nextImageId_++, {}}}] = std::move(image);
    }
    others_[{groupType, id}] = std::move(group);
    return true;
  }

  std::vector<Token> tokens_;
  Lexer& lexer_;
  std::string folder_;
  std::map<ResId, std::vector<uint8_t>> dialogs_;
  std::map<std::pair<std::string, ResId>, std::vector<uint8_t>> others_;  // menus, bitmaps, icons
  uint32_t nextImageId_ = 1;  // ids of the single images of icons and cursors
  std::map<ResId, std::vector<uint8_t>> accelerators_;
  size_t pos_ = 0;
  std::map<uint32_t, std::string> strings_;
  std::optional<TextBlock> text_;
};

}  // namespace

Result Compile(std::string_view source, std::string_view fileName) {
  Result result;
  if (source.size() >= 3 && source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  Lexer lexer(source, fileName, result.errors);
  std::vector<Token> tokens = lexer.Run();
  if (tokens.empty()) return result;
  std::string folder(fileName);
  size_t slash = folder.find_last_of("/\\");
  folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
  Parser parser(std::move(tokens), lexer, folder);
  if (!parser.Run()) return result;
  bool ok = true;
  result.image = parser.Build(ok);
  result.ok = ok;
  return result;
}

std::string EmbeddingSource(const std::vector<uint8_t>& image, std::string_view fileName) {
  std::string out = "// Made by mvkrc from " + std::string(fileName) + "; do not edit.\n";
  out += "#include <cstdint>\n\n";
  out +=
      "extern \"C\" alignas(8) __attribute__((visibility(\"default\"))) const std::uint8_t "
      "mvkResourceImage[] = {";
  for (size_t i = 0; i < image.size(); ++i) {
    if (i % 16 == 0) out += "\n   ";
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%02X,", image[i]);
    out += hex;
  }
  out += "\n};\n";
  out += "extern \"C\" __attribute__((visibility(\"default\"))) const std::uint32_t mvkResourceImageSize = " +
         std::to_string(image.size()) + ";\n";
  return out;
}

}  // namespace rescomp
