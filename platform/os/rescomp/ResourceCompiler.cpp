#include "ResourceCompiler.h"

#include "os/CodePage.h"
#include "os/Module.h"
#include "os/ResourceImage.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

namespace rescomp {
namespace {

struct Token {
  enum Kind { kWord, kString, kComma, kEnd } kind = kEnd;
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

bool IsKeyword(const Token& token, const char* word) {
  if (token.kind != Token::kWord || token.text.size() != std::char_traits<char>::length(word)) return false;
  for (size_t i = 0; i < token.text.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(token.text[i])) != word[i]) return false;
  return true;
}

class Parser {
 public:
  Parser(std::vector<Token> tokens, Lexer& lexer) : tokens_(std::move(tokens)), lexer_(lexer) {}

  bool Run() {
    while (Peek().kind != Token::kEnd) {
      const Token& head = Next();
      bool ok = IsKeyword(head, "STRINGTABLE") ? StringTable()
                : IsKeyword(head, "TEXTE")     ? TextTable(head)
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

  std::vector<Token> tokens_;
  Lexer& lexer_;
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
  Parser parser(std::move(tokens), lexer);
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
      "extern \"C\" __attribute__((visibility(\"default\"))) alignas(8) const std::uint8_t "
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
