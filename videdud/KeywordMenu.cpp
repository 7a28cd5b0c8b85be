#include "KeywordMenu.h"

#include "os/CodePage.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Menu.h"
#include "ui/Wnd.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace videdud {

namespace {

// Where the last menu showed and how it was placed, for the whole run.
struct MenuPlace {
  bool set = false;
  ui::POINT point{};
  int code = 8;
};
MenuPlace& LastPlace() {
  static MenuPlace place;
  return place;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

// The end of the item opened at text[open] ('<'), nested items included; npos when it never closes.
std::size_t ItemEnd(const std::string& text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '<') ++depth;
    if (text[i] == '>' && --depth == 0) return i;
  }
  return std::string::npos;
}

ui::UINT AlignmentOf(int code) {
  switch (code) {
    case 2:
      return ui::TPM_CENTERALIGN;
    case 3:
      return ui::TPM_RIGHTALIGN;
    case 4:
      return ui::TPM_BOTTOMALIGN;
    case 5:
      return ui::TPM_BOTTOMALIGN | ui::TPM_CENTERALIGN;
    case 6:
      return ui::TPM_BOTTOMALIGN | ui::TPM_RIGHTALIGN;
    case 7:
      return ui::TPM_VCENTERALIGN;
    case 8:
      return ui::TPM_VCENTERALIGN | ui::TPM_CENTERALIGN;
    case 9:
      return ui::TPM_VCENTERALIGN | ui::TPM_RIGHTALIGN;
    default:
      return ui::TPM_LEFTALIGN | ui::TPM_TOPALIGN;
  }
}

void PutWord(std::vector<uint8_t>& out, uint32_t word) {
  out.push_back(static_cast<uint8_t>(word & 0xFF));
  out.push_back(static_cast<uint8_t>((word >> 8) & 0xFF));
}

// The items as a menu template (popups for items with sub-items).
void PutItems(std::vector<uint8_t>& out, const std::vector<CKeywordMenu::Item>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const CKeywordMenu::Item& item = items[i];
    uint32_t flags = i + 1 == items.size() ? ui::MF_END : 0;
    if (!item.separator && !item.items.empty()) flags |= ui::MF_POPUP;
    PutWord(out, flags);
    if (!(flags & ui::MF_POPUP)) PutWord(out, item.separator ? 0 : item.command);
    if (!item.separator)
      for (char16_t unit : os::Utf8ToUtf16(item.text)) PutWord(out, unit);
    PutWord(out, 0);
    if (flags & ui::MF_POPUP) PutItems(out, item.items);
  }
}

const CKeywordMenu::Item* FindCommand(const std::vector<CKeywordMenu::Item>& items, unsigned command) {
  for (const CKeywordMenu::Item& item : items) {
    if (!item.separator && item.items.empty() && item.command == command) return &item;
    if (const CKeywordMenu::Item* inner = FindCommand(item.items, command)) return inner;
  }
  return nullptr;
}

}  // namespace

CKeywordMenu::CKeywordMenu() {
  MenuPlace& place = LastPlace();
  if (place.set) return;
  // At first the middle of the program's window.
  ui::RECT r{};
  ui::CWnd* main = ui::AfxGetMainWnd();
  ui::GetWindowRect(main ? main->m_hWnd : ui::GetDesktopWindow(), r);
  place.point = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  place.code = 8;
  place.set = true;
}

void CKeywordMenu::SetKeywords(const std::string& text) {
  prompt_.clear();
  line_.clear();
  keywords_.clear();
  translated_.clear();
  items_.clear();
  next_ = 1;
  const std::size_t cmd = text.find("|CMD|");
  if (cmd == std::string::npos) {
    prompt_ = text;
  } else {
    prompt_ = text.substr(0, cmd);
    Parse(text.substr(cmd + 5), items_);
  }
  for (const std::string& t : translated_) line_ += t + " ";
  line_ += "_ ";
  for (const std::string& k : keywords_) line_ += k + " ";
  if (!keywords_.empty() && keywords_.size() != translated_.size()) {
    char message[2048];
    std::snprintf(
        message, sizeof message,
        "Error:Number of translated keywords does not match the original number!\nTranslated Keywords: %s",
        text.c_str());
    os::AfxMessageBox(message, os::MB_ICONERROR);
  }
}

void CKeywordMenu::Parse(const std::string& text, std::vector<Item>& into) {
  for (std::size_t open = text.find('<'); open != std::string::npos;) {
    const std::size_t close = ItemEnd(text, open);
    if (close == std::string::npos) return;
    const std::string body = text.substr(open + 1, close - open - 1);
    const std::size_t nested = body.find('<');
    const std::vector<std::string> fields = SplitAt(Trimmed(body.substr(0, nested)), '|');
    const auto field = [&fields](std::size_t n) { return n <= fields.size() ? Trimmed(fields[n - 1]) : ""; };
    const std::string first = field(1);
    const std::string second = field(2).empty() ? first : field(2);
    const std::string menuText = field(3).empty() ? second : field(3);
    const std::vector<std::string> keywords = SplitAt(first, ',');
    const bool separator = first == "SEPARATOR";
    if (!separator && first != "-" && !first.empty()) {
      for (const std::string& k : keywords) keywords_.push_back(Trimmed(k));
      for (std::string t : SplitAt(second, ',')) {
        t = Trimmed(t);
        for (char& c : t) {
          const unsigned char u = static_cast<unsigned char>(c);
          // Bytes of multi-byte characters (umlauts) count as letters.
          if (!(u >= 0x80 || std::isalnum(u) || allowedSigns.find(c) != std::string::npos)) c = '-';
        }
        translated_.push_back(t);
      }
    }
    if (separator || menuText != "-") {
      Item item;
      item.separator = separator;
      item.keyword = "_" + Trimmed(keywords.front());
      item.text = separator ? std::string() : menuText;
      item.command = next_++;
      item.bitmap = std::atoi(field(4).c_str());
      item.key = std::atoi(field(5).c_str());
      if (nested != std::string::npos) Parse(body.substr(nested), item.items);
      into.push_back(std::move(item));
    }
    open = text.find('<', close + 1);
  }
}

std::string CKeywordMenu::Show(ui::HWND owner, int code, const ui::POINT* point) {
  if (items_.empty()) return {};
  MenuPlace& place = LastPlace();
  ui::POINT at = place.point;
  int placing = place.code;
  if (point) {
    at = *point;
    placing = code;
  } else if (code) {
    ui::GetCursorPos(at);
    placing = code;
  }
  if (code) {
    place.point = at;
    place.code = code;
  }
  std::vector<uint8_t> bytes;
  PutWord(bytes, 0);
  PutWord(bytes, 0);
  PutItems(bytes, items_);
  ui::HMENU menu = ui::LoadMenuIndirect(bytes);
  if (!menu) return {};
  const unsigned chosen = static_cast<unsigned>(ui::TrackPopupMenu(
      menu, AlignmentOf(placing) | ui::TPM_RIGHTBUTTON | ui::TPM_RETURNCMD | ui::TPM_NONOTIFY, at.x, at.y,
      owner));
  ui::DestroyMenu(menu);
  const Item* item = chosen ? FindCommand(items_, chosen) : nullptr;
  return item ? item->keyword.substr(1) : std::string();
}

}  // namespace videdud
