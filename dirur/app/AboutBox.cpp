/*
 * Builds and shows the program's about box: a picture with product lines above a text area that
 * holds a report on revision, file dates and loaded modules. ShowAboutBox drives it:
 * BuildProgramInfo writes the report as plain text, and the box gets picture, text and product
 * lines before DoModal runs. DoModal reads the picture's description first, since window style and
 * text area depend on it, and OnInitDialog then sizes the window and fills the list. The report
 * and the list share one convention, the "### " prefix, which the list turns into bold headings
 * through each row's item data.
 */
#include "AboutBox.h"

#include "App.h"
#include "DataTree.h"
#include "Format.h"
#include "MarvekLib.h"
#include "PictureText.h"
#include "Shell.h"
#include "StringEx.h"
#include "SysInfoDlg.h"
#include "gfx/Image.h"
#include "groundwork/Application.h"
#include "os/AsciiCase.h"
#include "os/Directory.h"
#include "os/FileSystem.h"
#include "os/Module.h"
#include "ui/DialogBuilder.h"
#include "ui/ResourcePictures.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <map>

namespace dirur {

namespace {

// The colour is compared exactly, so a pixel that differs by one in a channel does not count as a
// marker.
constexpr ui::COLORREF kMarker = ui::RGB(254, 0, 254);
constexpr ui::UINT kSetHorizontalExtent = 0x0194;  // LB_SETHORIZONTALEXTENT
constexpr std::string_view kHeadingMark = "### ";

// A missing leaf gives an empty string, so callers can format the result without a test of their
// own.
std::string Field(CNode& node, const char* leafName, int index) {
  CLeaf* leaf = node.FindLeaf(leafName);
  std::string value;
  if (leaf) leaf->GetValue(index, value, ':');
  return value;
}

// GetFirstValue and GetNextValue report whether another value follows, not whether this one is
// valid. The value is therefore stored before the flag is tested, or the last one would be lost.
std::vector<std::string> Values(const CLeaf& leaf) {
  std::vector<std::string> values;
  if (leaf.GetRawView().empty()) return values;
  std::string value;
  bool more = leaf.GetFirstValue(value, ':');
  values.push_back(value);
  while (more) {
    more = leaf.GetNextValue(value);
    values.push_back(value);
  }
  return values;
}

bool LocalDate(int64_t seconds, std::tm& date) {
  return os::LocalTime(seconds, date);
}

// strftime returns 0 when it writes nothing, and the buffer is then not to be read, so the result
// is an empty string.
std::string DateText(const std::tm& date) {
  char text[32];
  return std::strftime(text, sizeof text, "%d.%m.%Y", &date) ? std::string(text) : std::string();
}

bool LessNoCase(const std::string& a, const std::string& b) {
  return os::AsciiLower(a) < os::AsciiLower(b);
}

}  // namespace

// Pieces are appended to out, which is not cleared. Empty pieces are kept: "a\n\nb" split at "\n"
// gives "a", "" and "b", and a separator at the end adds one empty piece. An empty separator must
// be refused, since find would match it at the same place forever.
void SplitText(const std::string& text, const std::string& separator, std::vector<std::string>& out) {
  if (text.empty() || separator.empty()) return;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      return;
    }
    out.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

// Entries come in the order of the file, revision by revision. Callers rely on this, because a
// later entry for the same path replaces an earlier one. Value 1 of the leaf is the path and value
// 2 the date; leaves with other names are skipped.
void ForEachRevisionEntry(
    const CNode& root,
    const std::function<void(bool file, const std::string& path, const std::string& date)>& entry) {
  for (unsigned i = 0; i < root.NrOfChildren(); ++i) {
    CNode* revision = root.GetChild(i);
    for (unsigned k = 0; k < revision->NrOfLeaves(); ++k) {
      CLeaf* leaf = revision->GetLeaf(k);
      const bool file = leaf->GetName() == "File";
      if (!file && leaf->GetName() != "Module") continue;
      std::string path, date;
      leaf->GetValue(1, path, ':');
      leaf->GetValue(2, date, ':');
      entry(file, path, date);
    }
  }
}

// The report is appended to text. If the loaded modules cannot be listed, text stays as it was,
// without even the revision header.
void BuildProgramInfo(const std::string& programFolder, const std::string& revisionFile, std::string& text) {
  // Only the time category follows the user's locale; the decimal point fixed at start-up through
  // LC_NUMERIC is left alone.
  std::setlocale(LC_TIME, "");
  std::vector<tModuleInfo> modules;
  if (!EnumerateLoadedModules(modules)) return;
  // The high bit of GetKeyState means the key is down. Holding Shift and Ctrl together adds the
  // internal version and the revision history.
  const bool detail = (ui::GetKeyState(ui::VK_SHIFT) & 0x8000) && (ui::GetKeyState(ui::VK_CONTROL) & 0x8000);

  // The files the revision file names, by their lower-cased names.
  std::unique_ptr<CNode> root;
  // Without a readable revision file the report still lists the modules; the version shows as "-"
  // and no dates are checked.
  if (!gw::ReadTreeFile(revisionFile, root)) root.reset();
  std::map<std::string, std::string> display, expected;
  if (root)
    ForEachRevisionEntry(*root, [&](bool file, const std::string& name, const std::string& date) {
      if (name.empty()) return;
      // The lower-cased name is the key, so spellings that differ only in case share one entry,
      // and the last revision to name a file sets its date. display keeps the written form for the
      // report.
      const std::string key = os::AsciiLower(name);
      display[key] = name;
      // A module named without a folder gets no expected date, so it is not looked up on disk
      // below.
      if (file || name.find('\\') != std::string::npos) expected[key] = date;
    });

  // The header: the newest revision is the last.
  CNode* newest = root && root->NrOfChildren() > 0 ? root->GetChild(root->NrOfChildren() - 1) : nullptr;
  if (!newest) {
    text += sformat(Tr("Versionsstand: %s").c_str(), "-");
  } else if (detail) {
    text += sformat(Tr("Versionsstand: %s\n%s").c_str(), Field(*newest, "Name", 2).c_str(),
                    Field(*newest, "InternalVersion", 2).c_str());
  } else {
    text += sformat(Tr("Versionsstand: %s").c_str(), Field(*newest, "Name", 1).c_str());
  }

  // Files whose dates differ from what the revision expects.
  std::string warnings, hints;
  // The position is found in the converted name but cuts the original, so the conversion must keep
  // the length. The expected paths are relative to this folder.
  const size_t slash = os::WithSlashes(revisionFile).find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : revisionFile.substr(0, slash);
  for (const auto& [key, date] : expected) {
    const std::string path = folder + "\\" + key;
    // Users may change these files, so a newer date is only a hint. A missing or too old one is
    // still a warning.
    const bool userStandards = os::AsciiLower(path).find("user-standards") != std::string::npos;
    const std::string& name = display[key];
    os::FindData data;
    if (!os::GetFileData(path, data)) {
      warnings += sformat("\n  %s: %s", Tr("Fehlt").c_str(), name.c_str());
      continue;
    }
    std::tm fileDate{};
    LocalDate(os::FileTimeToUnix(data.lastWriteTime), fileDate);
    int day = 0, month = 0, year = 0;
    std::sscanf(date.c_str(), "%d.%d.%d", &day, &month, &year);
    // Both dates become numbers that compare by calendar day: 05.03.2021 turns into 20210305. The
    // time of day drops out, so a file written later on the expected day still matches.
    const long fileDay = (fileDate.tm_year + 1900L) * 10000 + (fileDate.tm_mon + 1) * 100 + fileDate.tm_mday;
    const long expectedDay = year * 10000L + month * 100L + day;
    if (fileDay < expectedDay) {
      warnings += sformat("\n  %s:  %s (%s -> %s)", Tr("Zu alt").c_str(), name.c_str(),
                          DateText(fileDate).c_str(), date.c_str());
    } else if (fileDay > expectedDay) {
      if (userStandards)
        hints += sformat("\n  %s:  %s", Tr("modifiziert").c_str(), name.c_str());
      else
        warnings += sformat("\n  %s:  %s (%s -> %s)", Tr("Zu neu").c_str(), name.c_str(),
                            DateText(fileDate).c_str(), date.c_str());
    }
  }

  // The program's own modules, grouped by kind.
  std::vector<std::string> applications, enablers, programModules, languages;
  // Both sides of the prefix test are lower-cased and use forward slashes, otherwise the same
  // folder could fail to match.
  const std::string ownFolder = os::AsciiLower(os::WithSlashes(programFolder));
  for (const tModuleInfo& module : modules) {
    const std::string lowered = os::AsciiLower(os::WithSlashes(module.path));
    // A module is kept if its path starts with the program folder or contains one of the two
    // shared library folders; system libraries elsewhere stay out of the report.
    if (lowered.compare(0, ownFolder.size(), ownFolder) != 0 && lowered.find("/dll/") == std::string::npos &&
        lowered.find("/mvksysdll/") == std::string::npos)
      continue;
    const std::string name = GetFileName(module.path);
    std::tm fileDate{};
    LocalDate(module.date, fileDate);
    const std::string line = sformat("\n  %s (%s)", name.c_str(), DateText(fileDate).c_str());
    const size_t dot = name.find_last_of('.');
    // The extension includes its dot, so a size of 3 below means two letters: "x.de" goes to the
    // language packs, while "x.so" is excluded there and ends up with the program modules.
    const std::string extension = dot == std::string::npos ? std::string() : os::AsciiLower(name.substr(dot));
    if (extension == ".arx")
      applications.push_back(line);
    else if (extension == ".dbx")
      enablers.push_back(line);
    else if (extension.size() == 3 && extension != ".so")  // ".so" is what a program library is here
      languages.push_back(line);
    else
      programModules.push_back(line);
  }

  if (!warnings.empty()) {
    // Shortens paths that begin with "..\" directly after a colon and two spaces, the form in
    // which the date warnings are written.
    String::ReplaceNoCase(warnings, ":  ..\\", ":  ");
    text += sformat("\n\n### %s: %s", Tr("Warnungen").c_str(), warnings.c_str());
  }
  if (!hints.empty()) text += sformat("\n\n### %s: %s", Tr("Hinweise").c_str(), hints.c_str());
  const std::pair<const char*, std::vector<std::string>*> groups[] = {
      {"Geladene Applikationen", &applications},
      {"Geladene Enabler", &enablers},
      {"Geladene Module", &programModules},
      {"Geladene Sprachpakete", &languages}};
  for (const auto& [title, lines] : groups) {
    if (lines->empty()) continue;
    text += sformat("\n\n### %s:", Tr(title).c_str());
    // Each line begins with the same line break and indent, so the order is decided by the file
    // name.
    std::stable_sort(lines->begin(), lines->end(), LessNoCase);
    for (const std::string& line : *lines) text += line;
  }

  if (detail && root) {
    text += "\n\n### Revisionen:";
    for (unsigned i = 0; i < root->NrOfChildren(); ++i) {
      CNode* revision = root->GetChild(i);
      text += "\n\n### Revision :" + Field(*revision, "Name", 1);
      // Passing the previous leaf to FindLeaf continues the search after it, so a revision may
      // carry several comments, each with several paragraphs.
      for (CLeaf* leaf = revision->FindLeaf("Comment"); leaf; leaf = revision->FindLeaf("Comment", leaf))
        for (const std::string& paragraph : Values(*leaf)) text += "\n\n" + paragraph;
    }
  }
}

// ---- pictures

bool FindTextAreaMarkers(const gfx::Bitmap& picture, ui::RECT& area) {
  std::vector<ui::POINT> found;
  int fromColumn = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = fromColumn; x < picture.Width(); ++x) {
      if (picture.GetPixel(x, y) != kMarker) continue;
      if (found.empty()) fromColumn = x;
      found.push_back({x, y});
      break;  // one a row
    }
  }
  if (found.size() != 2) return false;
  area = {std::min(found[0].x, found[1].x), std::min(found[0].y, found[1].y),
          std::max(found[0].x, found[1].x), std::max(found[0].y, found[1].y)};
  return true;
}

// Averages the up to eight neighbours of a point and leaves out the point itself, so a marker's
// own colour does not tint the result. Neighbours outside the picture are skipped: corner (0,0)
// has three. With none left, color keeps the caller's value.
bool AverageColor(const gfx::Bitmap& picture, ui::POINT point, ui::COLORREF& color) {
  int count = 0, red = 0, green = 0, blue = 0;
  for (int y = point.y - 1; y <= point.y + 1; ++y)
    for (int x = point.x - 1; x <= point.x + 1; ++x) {
      if ((x == point.x && y == point.y) || x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height())
        continue;
      const ui::COLORREF pixel = picture.GetPixel(x, y);
      red += gfx::GetRValue(pixel);
      green += gfx::GetGValue(pixel);
      blue += gfx::GetBValue(pixel);
      ++count;
    }
  if (count == 0) return false;
  color = ui::RGB(red / count, green / count, blue / count);
  return true;
}

// ---- the about box

CDynAboutBox::CDynAboutBox(ui::CWnd* parent) : ui::CDialog(0, parent), parent_(parent) {
  gfx::LOGFONT button;
  button.lfHeight = -11;
  button.lfWeight = 0;
  button.lfFaceName = "Tahoma";
  buttonFont_.CreateFontIndirect(&button);
  gfx::LOGFONT textFont = button;
  textFont.lfHeight = 13;
  textFont_.CreateFontIndirect(&textFont);
  gfx::LOGFONT product = button;
  product.lfHeight = -13;
  product.lfWeight = 700;
  productFont_.CreateFontIndirect(&product);
}

CDynAboutBox::~CDynAboutBox() = default;

// In list mode the rows are made once, in OnInitDialog, so the text has to be set before DoModal.
// In the other mode OnPaint reads text_ afresh, and the repaint is enough.
void CDynAboutBox::SetText(const std::string& text, int mode) {
  text_ = text;
  textMode_ = mode;
  if (m_hWnd) Invalidate(ui::TRUE);
}

intptr_t CDynAboutBox::DoModal() {
  // Must come before the template is built, since the description can switch the caption on or off
  // and a caption is part of the window style.
  description_ = ReadPictureDescription(imageFile_);
  if (description_) {
    if (CLeaf* leaf = description_->FindLeaf("ShowCaption"))
      showCaption_ = std::atoi(leaf->GetOnlyValue(':').c_str());
    textArea_ = ReadTextAreaRect(description_.get());
  }
  ui::DialogTemplate dialog;
  dialog.style =
      showCaption_ ? ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME : ui::WS_POPUP;
  // A provisional size only; OnInitDialog fits the window to the picture.
  dialog.cx = 100;
  dialog.cy = 50;
  if (!InitModalIndirect(ui::BuildDialogTemplate(dialog), parent_)) return -1;
  return ui::CDialog::DoModal();
}

ui::BOOL CDynAboutBox::OnInitDialog() {
  SetWindowText(Tr("Programminfo"));
  const ui::DWORD buttonStyle = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP;
  const ui::RECT none{0, 0, 0, 0};
  ok_.Create(Tr("&OK"), buttonStyle, none, this, ui::IDOK);
  systemInfo_.Create(Tr("&Systeminfo"), buttonStyle, none, this, kSystemInfo);
  ok_.SetFont(&buttonFont_);
  systemInfo_.SetFont(&buttonFont_);

  // A given file name takes precedence, and the resource is not tried if that file fails to load.
  // The fixed layout below then applies.
  if (!imageFile_.empty())
    gfx::LoadImageFile(os::ResolvePath(imageFile_), picture_);
  else if (imageResource != 0)
    ui::LoadBitmap(imageResource, picture_);
  if (picture_.IsEmpty()) {
    pictureRect_ = {0, 0, 500, 300};
    textArea_ = {15, 15, 485, 250};
  } else {
    pictureRect_ = {0, 0, picture_.Width(), picture_.Height()};
    // An area from the description wins; the markers are searched only when it is empty.
    if (textArea_.right == textArea_.left || textArea_.bottom == textArea_.top)
      FindTextAreaMarkers(picture_, textArea_);
  }
  // The client area becomes exactly the picture.
  ui::RECT window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // The frame's thickness is window size minus client size. For a picture 400 wide, a window of
  // 106 with a client area of 100 gives 406.
  const int width = pictureRect_.right + (window.right - window.left) - client.right;
  const int height = pictureRect_.bottom + (window.bottom - window.top) - client.bottom;
  SetWindowPos(nullptr, 0, 0, width, height, ui::SWP_NOMOVE | ui::SWP_NOZORDER);
  GetClientRect(&client);
  // The buttons sit at the lower right. A client area of 500 by 300 puts the system button at 395,
  // 261 and OK at 331, 261; the lower limit of 2 keeps them visible on a tiny picture.
  const int x = std::max(2, client.right - 105), y = std::max(2, client.bottom - 39);
  systemInfo_.MoveWindow(x, y, 90, 24);
  ok_.MoveWindow(std::max(2, x - 4 - 60), y, 60, 24);

  if (textMode_ == kListMode) {
    // Drawn by the box: a line of the text that starts with "### " is a heading, shown in bold
    // without the marks.
    list_ = std::make_unique<ui::CListBox>();
    list_->Create(ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP | ui::WS_BORDER | ui::WS_VSCROLL |
                      ui::WS_HSCROLL | ui::LBS_NOINTEGRALHEIGHT | ui::LBS_OWNERDRAWFIXED | ui::LBS_HASSTRINGS,
                  textArea_, this, 0);
    // The constructor's text font is replaced by a smaller one here, and the heading font takes
    // the same size so that both fit the list's fixed row height.
    textFont_.DeleteObject();
    gfx::LOGFONT listFont;
    listFont.lfHeight = -11;
    listFont.lfWeight = 0;
    listFont.lfFaceName = "Tahoma";
    textFont_.CreateFontIndirect(&listFont);
    listFont.lfWeight = 700;
    headingFont_.CreateFontIndirect(&listFont);
    list_->SetFont(&textFont_);
    std::vector<std::string> lines;
    SplitText(text_, "\n", lines);
    ui::CClientDC dc(list_.get());
    dc.SelectObject(&textFont_);
    int widest = 0;
    for (std::string& line : lines) {
      while (!line.empty() && line.back() == '\r') line.pop_back();
      const bool heading = line.compare(0, kHeadingMark.size(), kHeadingMark) == 0;
      if (heading) line.erase(0, kHeadingMark.size());
      const int index = list_->AddString(line);
      if (heading) list_->SetItemData(index, 1);
      // Each line is measured in the font it will be drawn in, because bold text is wider. The 4
      // extra pixels cover the 2 pixel indent of DrawListLine and a margin on the right.
      dc.SelectObject(heading ? &headingFont_ : &textFont_);
      widest = std::max(widest, static_cast<int>(dc.GetTextExtent(line).cx) + 4);
    }
    // An owner-drawn list does not work out its text width itself; the horizontal scroll bar needs
    // this value to reach the end of the longest line.
    list_->SendMessage(kSetHorizontalExtent, static_cast<ui::WPARAM>(widest));
  }
  return ui::CDialog::OnInitDialog();
}

void CDynAboutBox::OnPaint(ui::CDC* dc) {
  gfx::DC* out = dc ? dc->gfx() : nullptr;
  if (!out) return;
  // The picture goes first, as everything after it is drawn on top. The marker pixels are
  // corrected on the output only, so picture_ keeps them and the correction is repeated at each
  // paint.
  if (!picture_.IsEmpty()) out->DrawBitmap(picture_, pictureRect_);
  const bool hasArea = textArea_.right != textArea_.left && textArea_.bottom != textArea_.top;
  if (hasArea && !picture_.IsEmpty()) {
    // The marker pixels take the colour around them.
    for (const ui::POINT& point :
         {ui::POINT{textArea_.left, textArea_.top}, ui::POINT{textArea_.right, textArea_.bottom}}) {
      ui::COLORREF color;
      if (AverageColor(picture_, point, color)) out->SetPixel(point.x, point.y, color);
    }
  }
  // The product and its copyright above the text area, where the picture leaves room.
  if (hasArea && textArea_.top >= 30 && !productLines_.empty()) {
    ui::COLORREF under = ui::GetSysColor(ui::COLOR_BTNFACE);
    // If the sampled point lies off the picture, the button face colour set above stays in use.
    if (!picture_.IsEmpty()) AverageColor(picture_, ui::POINT{textArea_.left + 2, 12}, under);
    dc->SetBkMode(gfx::TRANSPARENT);
    dc->SetTextColor(ReadableTextColor(under));
    int top = std::max(4, textArea_.top / 2 - 16);
    for (std::size_t i = 0; i < productLines_.size(); ++i) {
      dc->SelectObject(i == 0 ? &productFont_ : &textFont_);
      ui::RECT line{textArea_.left, top, textArea_.right, textArea_.top};
      dc->DrawText(productLines_[i], &line, gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
      top += i == 0 ? 20 : 16;
    }
  }
  if (hasArea && textMode_ != kListMode && !text_.empty()) {
    // Without the list the text is drawn on the picture in a colour that reads on it.
    ui::COLORREF under = ui::GetSysColor(ui::COLOR_BTNFACE);
    if (!picture_.IsEmpty()) AverageColor(picture_, ui::POINT{textArea_.left, textArea_.top}, under);
    dc->SelectObject(&textFont_);
    dc->SetBkMode(gfx::TRANSPARENT);
    dc->SetTextColor(ReadableTextColor(under));
    ui::RECT area = textArea_;
    dc->DrawText(text_, &area, gfx::DT_WORDBREAK | gfx::DT_NOPREFIX);
  }
}

ui::LRESULT CDynAboutBox::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The list sends its draw requests to its parent, this box. Requests from other controls go on
  // to the base class.
  if (message == ui::WM_DRAWITEM && list_ && lParam) {
    const auto& item = *reinterpret_cast<const ui::DRAWITEMSTRUCT*>(lParam);
    if (item.hwndItem == list_->m_hWnd && item.hDC) {
      DrawListLine(*item.hDC, item);
      return ui::TRUE;
    }
  }
  return ui::CDialog::WindowProc(message, wParam, lParam);
}

void CDynAboutBox::DrawListLine(ui::CDC& dc, const ui::DRAWITEMSTRUCT& item) {
  const int index = static_cast<int>(item.itemID);
  const bool selected = item.itemState & ui::ODS_SELECTED;
  ui::RECT row = item.rcItem;
  dc.FillSolidRect(&row, ui::GetSysColor(selected ? ui::COLOR_HIGHLIGHT : ui::COLOR_WINDOW));
  // The item data set in OnInitDialog is 1 for a heading and otherwise untouched; it is the only
  // trace of the removed marks.
  dc.SelectObject(item.itemData ? &headingFont_ : &textFont_);
  dc.SetBkMode(gfx::TRANSPARENT);
  dc.SetTextColor(ui::GetSysColor(selected ? ui::COLOR_HIGHLIGHTTEXT : ui::COLOR_WINDOWTEXT));
  row.left += 2;
  dc.DrawText(list_->GetText(index), &row, gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
}

ui::BOOL CDynAboutBox::OnCmdMsg(ui::UINT id, int code) {
  if (code == ui::BN_CLICKED && id == kSystemInfo) {
    CDlgSysInfo dialog;
    dialog.DoModal();
    return ui::TRUE;
  }
  return ui::CDialog::OnCmdMsg(id, code);
}

// Reads the resource as text lines of the form name=value and returns the first match. The '='
// must follow the name directly, so asking for "ProductName" does not pick up a longer key that
// starts the same. A missing module, resource or key gives an empty string.
std::string VersionResourceValue(os::HMODULE module, std::string_view name) {
  if (!module) return {};
  const auto bytes = os::FindResource(module, "#16", 1);
  const std::string_view info(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (std::size_t start = 0; start < info.size();) {
    std::size_t end = info.find('\n', start);
    if (end == std::string_view::npos) end = info.size();
    const std::string_view line = info.substr(start, end - start);
    if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == '=')
      return std::string(line.substr(name.size() + 1));
    start = end + 1;
  }
  return {};
}

std::vector<std::string> ProductLines(os::HMODULE program) {
  std::vector<std::string> lines;
  std::string product = VersionResourceValue(program, "ProductName");
  const std::string version = VersionResourceValue(program, "ProductVersion");
  if (product.empty()) return lines;
  if (!version.empty()) product += " " + version;
  lines.push_back(product);
  if (std::string copyright = VersionResourceValue(program, "LegalCopyright"); !copyright.empty())
    lines.push_back(std::move(copyright));
  return lines;
}

void ShowAboutBox(ui::CWnd* parent) {
  // Lives until the dialog has closed, so the report and the box's own captions are both
  // translated under the same language resources.
  CLangResourceScope scope;
  const std::string language = gw::GetUiLanguage();
  std::string folder = gw::GetProgramFolder();
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  CDynAboutBox box(parent);
  box.SetImageFile(gw::LocalizePath(gw::GetSupportFolder() + "About.bmp", language));
  std::string text;
  BuildProgramInfo(folder, gw::LocalizePath(gw::GetSupportFolder() + "Revision.prdx", language), text);
  box.SetText(text, CDynAboutBox::kListMode);
  // The program's own version resource names the product (the about box is part of the program).
  box.SetProductLines(ProductLines(os::GetModuleOfAddress(reinterpret_cast<const void*>(&ShowAboutBox))));
  box.DoModal();
}

}  // namespace dirur
