/*
 * Implements the project data form: three project texts, a date and an address block that is
 * shared by five tabs. Edits to the texts and addresses go from the WM_COMMAND handler straight
 * into the project record and mark the project as changed, while the date is written to the record
 * in SaveData. The flag refreshing_ is raised whenever code fills the fields, so that the change
 * notifications this causes are not taken for user input. tab_ selects the address block that is
 * shown, edited and filled from the address book. RegisterProjektView makes the view known to the
 * view factory and the module list.
 */
#include "ProjektView.h"

#include "Desktop.h"
#include "MarvekLib.h"
#include "ModuleTabWnd.h"
#include "Shell.h"
#include "addrex/Address.h"
#include "cadlink/Connection.h"
#include "groundwork/ElementTree.h"
#include "groundwork/ProjectData.h"
#include "groundwork/ProjectFile.h"
#include "groundwork/Projekt.h"
#include "os/Clock.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace dirur {

using namespace ui;

namespace {

// A decimal number of a text; no digits give 0, overlong ones a value out of every range.
int Number(const std::string& text) {
  long value = 0;
  bool any = false;
  for (char c : text) {
    // Blanks are skipped only ahead of the first digit, and reading stops at the first other
    // character: " 12a" gives 12, "1 2" gives 1.
    if (c == ' ' && !any) continue;
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    any = true;
    value = value * 10 + (c - '0');
    // Tested after every digit, so value cannot overflow however long the text is. 100000 still
    // passes; 100001 gives -1, which the date checks below refuse.
    if (value > 100000) return -1;
  }
  return any ? static_cast<int>(value) : 0;
}

// Gives local midnight of the day, or nothing if a part is out of range or the conversion fails
// with -1.
std::optional<int64_t> MakeDate(int year, int month, int day) {
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  int64_t t = os::MakeLocalTime(year, month, day, 0, 0, 0);
  if (t == -1) return std::nullopt;
  return t;
}

// Writes the ten-character form that ParseLoadDate expects. tm counts months from 0 and years from
// 1900, so tm_mday 5, tm_mon 2 and tm_year 124 give "05.03.2024". A time that cannot be converted
// gives an empty text.
std::string FormatDate(int64_t date) {
  std::tm tm{};
  if (!os::LocalTime(date, tm)) return {};
  char text[48];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return text;
}

}  // namespace

// The lenient parser, used when the view is created: it splits at the first and last dot and
// accepts short numbers and two-digit years. Text without a dot is refused.
std::optional<int64_t> CProjektView::ParseCreationDate(const std::string& text) {
  std::size_t first = text.find('.'), last = text.rfind('.');
  if (first == std::string::npos) return std::nullopt;
  int day = Number(text.substr(0, first));
  // With a single dot, first and last coincide and the month becomes 0, which MakeDate refuses.
  int month = last > first ? Number(text.substr(first + 1, last - first - 1)) : 0;
  int year = Number(text.substr(last + 1));
  if (year < 0) return std::nullopt;
  // The three steps work in sequence: 85 becomes 1985 and stays; 24 becomes 1924 and then 2024; 70
  // becomes 1970, which the last step turns into 2000.
  if (year < 100) year += 1900;
  if (year < 1970) year += 100;
  if (year <= 1970) year = 2000;
  return MakeDate(year, month, day);
}

// The strict parser, used by LoadData: exactly ten characters with digits in the day, month and
// year places. The separators at positions 2 and 5 are not compared, so "05/03/2024" reads like
// "05.03.2024".
std::optional<int64_t> CProjektView::ParseLoadDate(const std::string& text) {
  if (text.size() != 10) return std::nullopt;
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  int day = Number(text.substr(0, 2)), month = Number(text.substr(3, 2)), year = Number(text.substr(6, 4));
  // Years before 1971 become 2000: "05.03.1965" is read as 5 March 2000.
  if (year < 1971) year = 2000;
  return MakeDate(year, month, day);
}

void RegisterProjektView() {
  RegisterViewClass(kProjektViewClass, [](CWnd* parent, DWORD, UINT id) -> std::unique_ptr<CWnd> {
    auto view = std::make_unique<CProjektView>();
    // A view whose window cannot be created is discarded and the caller gets null.
    if (!view->Create(RECT{0, 0, 10, 10}, parent, id)) return nullptr;
    return view;
  });
  // The project's data: the root of the project tree, shown by the library's own module.
  const int rootType = gw::GetProjekt().Root(gw::CProjekt::kBuilding).kind;
  // The entry is added only if there is none yet for this type, so a repeated call does not add a
  // second one.
  if (!gw::getFirstproEleViewParam(rootType, 0))
    gw::AddViewParam(gw::CViewParam{rootType, 0, kProjectDataModule, kProjektViewClass, true, false});
  gw::SwitchModuleForProject(kProjectDataModule, true);
  // The library navigates only to modules it knows: its "Projektdaten" tab goes there as a module's.
  gw::GetCentralObject().RegisterModule(
      gw::CModuleItem{static_cast<int>(kProjectDataModule), Tr("Projektdaten"), kProjektViewClass});
}

CProjektView::CProjektView() = default;
CProjektView::~CProjektView() {
  // The window and its controls go while every member still lives.
  if (m_hWnd) DestroyWindow();
}

void CProjektView::ReportBadDate(const std::string& text) {
  os::AfxMessageBox(Tr("Ungültiges Datum oder ungültige Uhrzeit.") + "\n'" + text + "'", os::MB_ICONSTOP);
}

BOOL CProjektView::Create(const RECT& rect, CWnd* parent, UINT id) {
  CLangResourceScope scope;
  if (!CWnd::Create("ProjektView", "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  RECT r{0, 0, 0, 0};
  const DWORD field = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;
  // The tab control first: its page holds the address fields, which lie above it.
  tabs_.Create(CMFCTabCtrl::STYLE_3D, RECT{8, 60, 400, 90}, this, kTabs, CMFCTabCtrl::LOCATION_TOP, FALSE);
  tabs_.ModifyTabStyle(CMFCTabCtrl::STYLE_FLAT);
  // The position in this list becomes the tab index and, through tab_, the index of the address
  // block. Reordering the labels would show stored addresses under the wrong heading.
  const char* labels[5] = {"Projekt", "Firma", "Bauherr", "Architekt", "Planer"};
  for (int i = 0; i < 5; ++i) {
    pages_[i].Create("", WS_CHILD | WS_VISIBLE, r, &tabs_, static_cast<UINT>(i + 1));
    tabs_.AddTab(&pages_[i], Tr(labels[i]), static_cast<UINT>(-1), TRUE);
  }
  // Made in the order the form shows them, which is the order of Tab and Return.
  text1_.Create(field, r, this, kText1);
  text2_.Create(field, r, this, kText2);
  datePicker_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, this, kDate);
  for (UINT shown : {1100u, 1101u, 1102u, 1103u, 1104u, 1105u, 1106u, 1108u, 1109u}) {
    // Finds the field index that belongs to the control id, because the form's order differs from
    // the order of the stored fields. Each id in the list must occur in kAddressIds; otherwise the
    // index would lie past the end of address_.
    int i = static_cast<int>(std::find(std::begin(kAddressIds), std::end(kAddressIds), shown) - kAddressIds);
    // The name and the third text take line breaks.
    address_[i].Create(field | (shown == 1100 ? ES_MULTILINE | ES_WANTRETURN : 0), r, this, shown);
  }
  button_.Create(Tr("Adressbuch"), WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, this, kAddressButton);
  text3_.Create(field | ES_MULTILINE | ES_WANTRETURN, r, this, kText3);
  // The captions of the fields, in the order Layout places the fields.
  for (const char* caption : {"Projekttext 1", "Projekttext 2", "Datum", "Name", "Straße", "Land", "PLZ",
                              "Ort", "Telefon", "Telefax", "E-Mail", "Zusatz", "Projekttext 3"}) {
    // Thirteen captions for thirteen fields. Layout pairs them by position alone, so a new field
    // needs its caption at the matching place here.
    labels_.push_back(std::make_unique<CmvkStatic>());
    labels_.back()->Create(Tr(caption), WS_CHILD | WS_VISIBLE, r, this);
  }
  tab_ = 0;
  RefreshAddressFields();
  const std::string& stored = gw::GetProjectData().date;
  // A project without a date starts with the current time. A text that cannot be read is reported
  // and leaves date_ as it was.
  if (stored.empty()) {
    date_ = os::GetSystemTime();
  } else if (auto date = ParseCreationDate(stored)) {
    date_ = *date;
  } else {
    ReportBadDate(stored);
  }
  LoadData();
  // With an empty rectangle the placing is left to the first WM_SIZE.
  if (rect.right > rect.left) Layout(rect.right - rect.left, rect.bottom - rect.top);
  return TRUE;
}

// Places everything from top to bottom with y as the running position. The first rows lie at 8, 34
// and 60, the tab strip starts at 92, the name at 126 and the street at 174.
void CProjektView::Layout(int width, int height) {
  constexpr int kLabelWidth = 100, kRow = 26, kField = 22, kMargin = 8;
  const int left = kMargin + kLabelWidth + 8;
  // The 120 pixels keep room for the button beside the name. Fields begin at x 116, so a width of
  // 700 would allow 456 and is cut to 420, a width of 400 gives 156, and 80 is the least.
  const int fieldWidth = std::max(80, std::min(420, width - left - kMargin - 120));
  std::size_t label = 0;
  // Each call uses up the next caption, so the calls must come in the order in which Create made
  // the labels.
  auto place = [&](CWnd& control, int y, int w, int h) {
    if (label < labels_.size()) labels_[label++]->MoveWindow(kMargin, y + 1, kLabelWidth, kField);
    control.MoveWindow(left, y, w, h);
  };
  int y = kMargin;
  place(text1_, y, fieldWidth, kField);
  place(text2_, y += kRow, fieldWidth, kField);
  place(datePicker_, y += kRow, 110, kField);
  y += kRow + 6;
  const int tabsTop = y;
  y += 34;
  // The address controls as the form shows them: name (two lines), street, country, postcode, town,
  // telephone, telefax, e-mail, addition.
  static constexpr int kShown[9] = {0, 4, 1, 2, 3, 5, 6, 7, 8};
  for (int shown : kShown) {
    const int h = shown == 0 ? 2 * kField : kField;
    place(address_[shown], y, fieldWidth, h);
    if (shown == 0) button_.MoveWindow(left + fieldWidth + 8, y, 110, kField + 2);
    // Moves on by the control's height plus a gap of 4: 48 pixels after the two-line name, 26
    // after the others.
    y += h + kRow - kField;
  }
  // The tab's page encloses the address block it selects.
  tabs_.MoveWindow(kMargin - 4, tabsTop, std::max(0, width - 2 * kMargin + 8), y - tabsTop + 4);
  y += 10;
  // The third text takes the rest of the height.
  place(text3_, y, fieldWidth, std::max(kField, height - y - kMargin));
}

// Replaces the usual dialog data exchange with direct calls to SaveData and LoadData. It reports
// TRUE even where SaveData leaves a refused date alone.
BOOL CProjektView::UpdateData(BOOL saveAndValidate) {
  if (saveAndValidate)
    SaveData();
  else
    LoadData();
  return TRUE;
}

void CProjektView::LoadData() {
  gw::CProjectMasterData& data = gw::GetProjectData();
  mirror1_ = data.text1;
  mirror2_ = data.text2;
  // Setting a control's text raises EN_CHANGE, which would reach TextChanged. The raised flag
  // makes that handler return at once.
  refreshing_ = true;
  text3_.SetWindowText(data.text3);
  refreshing_ = false;
  // A text of another length is ignored here without a message, and date_ keeps the value it had.
  if (data.date.size() == 10) {
    if (auto date = ParseLoadDate(data.date))
      date_ = *date;
    else
      ReportBadDate(data.date);
  }
  RefreshAddressFields();
  OnUpdate();
  // The flag has to be raised a second time, because it was lowered above and RefreshAddressFields
  // also leaves it lowered.
  refreshing_ = true;
  // 0 stands for no usable date; the picker then keeps what it shows.
  if (date_ != 0) datePicker_.SetTime(date_);
  text1_.SetWindowText(mirror1_);
  text2_.SetWindowText(mirror2_);
  refreshing_ = false;
}

// Writes only the date to the record, as TextChanged and AddressChanged have stored the other
// fields while they were edited. The first two texts are copied to their mirrors.
void CProjektView::SaveData() {
  gw::CProjectMasterData& data = gw::GetProjectData();
  mirror1_ = text1_.GetWindowText();
  mirror2_ = text2_.GetWindowText();
  if (date_ == 0) return;  // a refused date is not replaced by a made-up one
  date_ = datePicker_.GetTime();
  // "%d.%m.%Y": day and month with two digits.
  std::string formatted = FormatDate(date_);
  // Compares whole days as text, so a different time of day in the picker does not mark the
  // project as changed.
  if (formatted != data.date) {
    data.date = formatted;
    gw::ProjectChanged();
  }
}

// Sets the caption to the current element's name within the translated text, or to an empty list
// if no element is named.
void CProjektView::OnUpdate() {
  CLangResourceScope scope;
  std::vector<std::string> caption;
  const std::string& element = gw::GetDesktopState().currentElementName;
  if (!element.empty()) {
    std::string line = Tr("Projekt ( %s )");
    std::size_t at = line.find("%s");
    if (at != std::string::npos) line.replace(at, 2, element);
    caption.push_back(line);
  }
  gw::SetCaption(caption);
}

// Shows the block of the current tab. Under project management the fields are read-only and the
// button is relabelled to match what OnAddressButton does for the same flag.
void CProjektView::RefreshAddressFields() {
  const gw::CProjectMasterData& data = gw::GetProjectData();
  bool managed = data.projectManagement;
  refreshing_ = true;
  for (int i = 0; i < 9; ++i) {
    address_[i].SetReadOnly(managed ? TRUE : FALSE);
    address_[i].SetWindowText(data.address[static_cast<std::size_t>(tab_)][static_cast<std::size_t>(i)]);
  }
  refreshing_ = false;
  button_.SetWindowText(managed ? Tr("Projektverwaltung") : Tr("Adressbuch"));
}

void CProjektView::OnChangeActiveTab() {
  int active = tabs_.GetActiveTab();
  // An index outside the five tabs, such as -1 for none, keeps the previous block. Edits need no
  // saving before the switch, since AddressChanged has stored them.
  if (active >= 0 && active < 5) tab_ = active;
  RefreshAddressFields();
}

// Any id other than the first two selects the third text, so callers must pass only these three
// ids, as WindowProc does.
void CProjektView::TextChanged(UINT id) {
  if (refreshing_) return;
  gw::CProjectMasterData& data = gw::GetProjectData();
  std::string& field = id == kText1 ? data.text1 : id == kText2 ? data.text2 : data.text3;
  std::string text = GetDlgItemText(static_cast<int>(id));
  // Only a real difference is stored and reported, so a notification without a new text does not
  // mark the project.
  if (text != field) {
    field = text;
    gw::ProjectChanged();
  }
}

void CProjektView::AddressChanged(UINT id) {
  if (refreshing_) return;
  for (std::size_t i = 0; i < 9; ++i) {
    // The index in kAddressIds is also the index in the stored block. An id that is not in the
    // table changes nothing.
    if (kAddressIds[i] != id) continue;
    std::string& field = gw::GetProjectData().address[static_cast<std::size_t>(tab_)][i];
    std::string text = GetDlgItemText(static_cast<int>(id));
    if (text != field) {
      field = text;
      gw::ProjectChanged();
    }
  }
}

bool CProjektView::IsTakeOverEnabled() const {
  return gw::ProjectQuery(1, 0) != 0;
}

void CProjektView::OnTakeOverFromCad() {
  // The connection object lives until TakeOverBuilding has returned.
  cadlink::CConnection connection(1, 1);
  gw::TakeOverBuilding();
}

// Under project management it starts the manager program with the document's path. Otherwise it
// lets the user pick an address book entry and copies it into the block of the current tab. Each
// failure on the way returns before the record is touched.
void CProjektView::OnAddressButton() {
  gw::CProjectMasterData& data = gw::GetProjectData();
  if (data.projectManagement) {
    std::string program;
    CDesktopShell& shell = GetDesktopShell();
    if (gw::GetProjectManagerPath(program, 0) && shell.documentTitle && shell.startProgram)
      shell.startProgram(program, shell.documentPath);
    return;
  }
  CMvkAdress book;
  std::string folder;
  if (!gw::GetAddressFolder(folder, 0)) return;
  // The file name is appended directly, so the folder must end with a separator.
  std::string path = folder + "Adress20.adr";
  if (!os::IsRegularFile(path)) {
    std::string text =
        Tr("Die Adressdatenbank wurde nicht gefunden,\nbitte kopieren Sie die Datenbank in folgendes "
           "Verzeichnis:\n'%s'");
    std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, path);
    os::AfxMessageBox(text, os::MB_ICONSTOP);
    return;
  }
  if (book.OpenDb(path) == 0) {
    os::AfxMessageBox(
        Tr("Die Datenbank- Engine wurde nicht gefunden,\nbitte installieren Sie die DAO von Ihrer CD."),
        os::MB_ICONSTOP);
    return;
  }
  // Only a result of 1 takes the entry over; any other leaves the block unchanged.
  if (book.ShowSearchDialog("") != 1) return;
  auto& block = data.address[static_cast<std::size_t>(tab_)];
  using F = gw::CProjectMasterData::Field;
  // The name field is a multi-line edit, which needs "\r\n" for a line break. The break is added
  // even if the second name is empty.
  block[F::kName] = book.GetName1() + "\r\n" + book.GetName2();
  block[F::kStreet] = book.GetStrasse();
  block[F::kCountry] = book.GetLand();
  block[F::kPostcode] = book.GetPlz();
  block[F::kTown] = book.GetOrt();
  block[F::kTelephone] = book.GetTelefon();
  block[F::kTelefax] = book.GetTelefax();
  block[F::kEMail] = book.GetEMail();
  block[F::kAddition] = book.GetZusatz();
  gw::ProjectChanged();
  // The record is filled first and the fields are then refreshed from it. The change is reported
  // explicitly above, because refreshing suppresses the handlers that would otherwise do it.
  RefreshAddressFields();
}

BOOL CProjektView::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    HWND focus = ui::GetFocus();
    int id = focus ? ui::GetDlgCtrlID(focus) : 0;
    // The name (1100) and the third text take Return as a line break, so the key is left to them,
    // as it is for a control with id 1.
    if (id != 1 && id != static_cast<int>(kText3) && id != 1100) {
      // Return moves on to the next tab stop.
      HWND next = focus;
      // Looks only at the siblings after the focused control and does not wrap around. From the
      // last tab stop, next remains the focused control and the focus stays there.
      for (HWND w = focus ? ui::GetWindow(focus, GW_HWNDNEXT) : nullptr; w; w = ui::GetWindow(w, GW_HWNDNEXT))
        if (ui::GetWindowLong(w, GWL_STYLE) & WS_TABSTOP) {
          next = w;
          break;
        }
      if (next) ui::SetFocus(next);
      return TRUE;
    }
  }
  // Tab moves through the fields as in a dialog.
  if ((msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) ||
      (msg->message == WM_CHAR && msg->wParam == '\t'))
    return ui::IsDialogMessage(m_hWnd, *msg);
  return CWnd::PreTranslateMessage(msg);
}

LRESULT CProjektView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Layout(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_NEXTDLGCTL:
      // The dialog keys' move to the control they chose, as a form's dialog window does it.
      if (lParam && wParam) ui::SetFocus(reinterpret_cast<HWND>(wParam));
      return 0;
    // lParam holds the control's window for notifications and is 0 for menu and accelerator
    // commands. The tests on it keep the two sources apart where only the id is compared.
    case WM_COMMAND: {
      UINT id = LOWORD(wParam);
      WORD code = HIWORD(wParam);
      if (code == EN_CHANGE && (id == kText1 || id == kText2 || id == kText3)) {
        TextChanged(id);
        return 0;
      }
      if (code == EN_CHANGE && id >= 1100 && id <= 1109) {
        AddressChanged(id);
        return 0;
      }
      if (id == kAddressButton && lParam != 0) {
        OnAddressButton();
        return 0;
      }
      if (id == kCmdTakeOver && lParam == 0) {
        // The condition is checked again here, so the command does nothing if it arrives while the
        // takeover is not available.
        if (IsTakeOverEnabled()) OnTakeOverFromCad();
        return 0;
      }
      if (id == kCmdSelectAll && lParam == 0) {
        if (HWND focus = ui::GetFocus()) {
          // A range from 0 to -1 selects the whole text of an edit control; the second message
          // scrolls the caret into view.
          ui::SendMessage(focus, EM_SETSEL, 0, -1);
          ui::SendMessage(focus, EM_SCROLLCARET);
        }
        return 0;
      }
      break;
    }
    case WM_NOTIFY:
      // Only the low 16 bits of the notification code are compared, so kDateChange has to be given
      // in its 16-bit form. The new date goes to date_ here; its text reaches the record in
      // SaveData.
      if (auto* header = reinterpret_cast<NMHDR*>(lParam);
          header && header->idFrom == kDate && (header->code & 0xFFFF) == static_cast<UINT>(kDateChange)) {
        // The user's date counts, even where a stored one was refused.
        date_ = datePicker_.GetTime();
        gw::ProjectChanged(1);
        return 0;
      }
      break;
    case AFX_WM_CHANGE_ACTIVE_TAB:
      OnChangeActiveTab();
      return 0;
    case kMsgHelpTopic:
      // The sender passes a structure to fill in. 1 tells it that topic and module are set, 0 that
      // there was nothing to fill.
      if (auto* query = reinterpret_cast<CHelpTopicQuery*>(lParam)) {
        query->topic = std::string("MarvekZY.chm::html/") + "view_projekt.htm";
        query->module = getLanguageResourceHandle();
        return 1;
      }
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// Draws the caption right-aligned, so that it ends next to its field, and in the parent's font if
// there is one. The transparent mode leaves the background behind the letters as it is.
void CProjektView::CmvkStatic::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  if (CWnd* parent = GetParent())
    if (CFont* font = parent->GetFont()) dc->SelectObject(font);
  dc->SetBkMode(gfx::TRANSPARENT);
  dc->DrawText(GetWindowText(), &client, gfx::DT_RIGHT | gfx::DT_TOP);
}

}  // namespace dirur
