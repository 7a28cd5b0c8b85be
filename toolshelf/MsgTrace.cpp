#include "MsgTrace.h"

#include "Format.h"

#include "os/Clock.h"
#include "os/CodePage.h"
#include "os/DebugOutput.h"
#include "ui/Wnd.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <unordered_map>

using namespace ui;

namespace {

struct Entry {
  const char* name;
  UINT value;
};

// The trace's table, in its order; where a value occurs twice the later entry names it.
const Entry kMessages[] = {
    {"WM_NULL", 0x0000},
    {"WM_CREATE", 0x0001},
    {"WM_DESTROY", 0x0002},
    {"WM_MOVE", 0x0003},
    {"WM_SIZE", 0x0005},
    {"WM_ACTIVATE", 0x0006},
    {"WM_SETFOCUS", 0x0007},
    {"WM_KILLFOCUS", 0x0008},
    {"WM_ENABLE", 0x000A},
    {"WM_SETREDRAW", 0x000B},
    {"WM_SETTEXT", 0x000C},
    {"WM_GETTEXT", 0x000D},
    {"WM_GETTEXTLENGTH", 0x000E},
    {"WM_PAINT", 0x000F},
    {"WM_CLOSE", 0x0010},
    {"WM_QUERYENDSESSION", 0x0011},
    {"WM_QUIT", 0x0012},
    {"WM_QUERYOPEN", 0x0013},
    {"WM_ERASEBKGND", 0x0014},
    {"WM_SYSCOLORCHANGE", 0x0015},
    {"WM_ENDSESSION", 0x0016},
    {"WM_SHOWWINDOW", 0x0018},
    {"WM_CTLCOLOR", 0x0019},
    {"WM_WININICHANGE", 0x001A},
    {"WM_DEVMODECHANGE", 0x001B},
    {"WM_ACTIVATEAPP", 0x001C},
    {"WM_FONTCHANGE", 0x001D},
    {"WM_TIMECHANGE", 0x001E},
    {"WM_CANCELMODE", 0x001F},
    {"WM_SETCURSOR", 0x0020},
    {"WM_MOUSEACTIVATE", 0x0021},
    {"WM_CHILDACTIVATE", 0x0022},
    {"WM_QUEUESYNC", 0x0023},
    {"WM_GETMINMAXINFO", 0x0024},
    {"WM_PAINTICON", 0x0026},
    {"WM_ICONERASEBKGND", 0x0027},
    {"WM_NEXTDLGCTL", 0x0028},
    {"WM_SPOOLERSTATUS", 0x002A},
    {"WM_DRAWITEM", 0x002B},
    {"WM_MEASUREITEM", 0x002C},
    {"WM_DELETEITEM", 0x002D},
    {"WM_VKEYTOITEM", 0x002E},
    {"WM_CHARTOITEM", 0x002F},
    {"WM_SETFONT", 0x0030},
    {"WM_GETFONT", 0x0031},
    {"WM_SETHOTKEY", 0x0032},
    {"WM_GETHOTKEY", 0x0033},
    {"WM_QUERYDRAGICON", 0x0037},
    {"WM_COMPAREITEM", 0x0039},
    {"WM_GETOBJECT", 0x003D},
    {"WM_COMPACTING", 0x0041},
    {"WM_COMMNOTIFY", 0x0044},
    {"WM_WINDOWPOSCHANGING", 0x0046},
    {"WM_WINDOWPOSCHANGED", 0x0047},
    {"WM_POWER", 0x0048},
    {"WM_COPYDATA", 0x004A},
    {"WM_CANCELJOURNAL", 0x004B},
    {"WM_NOTIFY", 0x004E},
    {"WM_INPUTLANGCHANGEREQUEST", 0x0050},
    {"WM_INPUTLANGCHANGE", 0x0051},
    {"WM_TCARD", 0x0052},
    {"WM_HELP", 0x0053},
    {"WM_USERCHANGED", 0x0054},
    {"WM_NOTIFYFORMAT", 0x0055},
    {"WM_CONTEXTMENU", 0x007B},
    {"WM_STYLECHANGING", 0x007C},
    {"WM_STYLECHANGED", 0x007D},
    {"WM_DISPLAYCHANGE", 0x007E},
    {"WM_GETICON", 0x007F},
    {"WM_SETICON", 0x0080},
    {"WM_NCCREATE", 0x0081},
    {"WM_NCDESTROY", 0x0082},
    {"WM_NCCALCSIZE", 0x0083},
    {"WM_NCHITTEST", 0x0084},
    {"WM_NCPAINT", 0x0085},
    {"WM_NCACTIVATE", 0x0086},
    {"WM_GETDLGCODE", 0x0087},
    {"WM_SYNCPAINT", 0x0088},
    {"WM_NCMOUSEMOVE", 0x00A0},
    {"WM_NCLBUTTONDOWN", 0x00A1},
    {"WM_NCLBUTTONUP", 0x00A2},
    {"WM_NCLBUTTONDBLCLK", 0x00A3},
    {"WM_NCRBUTTONDOWN", 0x00A4},
    {"WM_NCRBUTTONUP", 0x00A5},
    {"WM_NCRBUTTONDBLCLK", 0x00A6},
    {"WM_NCMBUTTONDOWN", 0x00A7},
    {"WM_NCMBUTTONUP", 0x00A8},
    {"WM_NCMBUTTONDBLCLK", 0x00A9},
    {"EM_GETSEL", 0x00B0},
    {"EM_SETSEL", 0x00B1},
    {"EM_GETRECT", 0x00B2},
    {"EM_SETRECT", 0x00B3},
    {"EM_SETRECTNP", 0x00B4},
    {"EM_SCROLL", 0x00B5},
    {"EM_LINESCROLL", 0x00B6},
    {"EM_SCROLLCARET", 0x00B7},
    {"EM_GETMODIFY", 0x00B8},
    {"EM_SETMODIFY", 0x00B9},
    {"EM_GETLINECOUNT", 0x00BA},
    {"EM_LINEINDEX", 0x00BB},
    {"EM_SETHANDLE", 0x00BC},
    {"EM_GETHANDLE", 0x00BD},
    {"EM_GETTHUMB", 0x00BE},
    {"EM_LINELENGTH", 0x00C1},
    {"EM_REPLACESEL", 0x00C2},
    {"EM_GETLINE", 0x00C4},
    {"EM_LIMITTEXT", 0x00C5},
    {"EM_CANUNDO", 0x00C6},
    {"EM_UNDO", 0x00C7},
    {"EM_FMTLINES", 0x00C8},
    {"EM_LINEFROMCHAR", 0x00C9},
    {"EM_SETTABSTOPS", 0x00CB},
    {"EM_SETPASSWORDCHAR", 0x00CC},
    {"EM_EMPTYUNDOBUFFER", 0x00CD},
    {"EM_GETFIRSTVISIBLELINE", 0x00CE},
    {"EM_SETREADONLY", 0x00CF},
    {"EM_SETWORDBREAKPROC", 0x00D0},
    {"EM_GETWORDBREAKPROC", 0x00D1},
    {"EM_GETPASSWORDCHAR", 0x00D2},
    {"EM_SETMARGINS", 0x00D3},
    {"EM_GETMARGINS", 0x00D4},
    {"EM_GETLIMITTEXT", 0x00D5},
    {"EM_POSFROMCHAR", 0x00D6},
    {"EM_CHARFROMPOS", 0x00D7},
    {"EM_SETIMESTATUS", 0x00D8},
    {"EM_GETIMESTATUS", 0x00D9},
    {"SBM_SETPOS", 0x00E0},
    {"SBM_GETPOS", 0x00E1},
    {"SBM_SETRANGE", 0x00E2},
    {"SBM_SETRANGEREDRAW", 0x00E6},
    {"SBM_GETRANGE", 0x00E3},
    {"SBM_ENABLE_ARROWS", 0x00E4},
    {"SBM_SETSCROLLINFO", 0x00E9},
    {"SBM_GETSCROLLINFO", 0x00EA},
    {"SBM_GETSCROLLBARINFO", 0x00EB},
    {"WM_INPUT", 0x00FF},
    {"WM_KEYFIRST", 0x0100},
    {"WM_KEYDOWN", 0x0100},
    {"WM_KEYUP", 0x0101},
    {"WM_CHAR", 0x0102},
    {"WM_DEADCHAR", 0x0103},
    {"WM_SYSKEYDOWN", 0x0104},
    {"WM_SYSKEYUP", 0x0105},
    {"WM_SYSCHAR", 0x0106},
    {"WM_SYSDEADCHAR", 0x0107},
    {"WM_UNICHAR", 0x0109},
    {"WM_IME_STARTCOMPOSITION", 0x010D},
    {"WM_IME_ENDCOMPOSITION", 0x010E},
    {"WM_IME_COMPOSITION", 0x010F},
    {"WM_INITDIALOG", 0x0110},
    {"WM_COMMAND", 0x0111},
    {"WM_SYSCOMMAND", 0x0112},
    {"WM_TIMER", 0x0113},
    {"WM_HSCROLL", 0x0114},
    {"WM_VSCROLL", 0x0115},
    {"WM_INITMENU", 0x0116},
    {"WM_INITMENUPOPUP", 0x0117},
    {"WM_MENUSELECT", 0x011F},
    {"WM_MENUCHAR", 0x0120},
    {"WM_ENTERIDLE", 0x0121},
    {"WM_MENURBUTTONUP", 0x0122},
    {"WM_MENUDRAG", 0x0123},
    {"WM_MENUGETOBJECT", 0x0124},
    {"WM_UNINITMENUPOPUP", 0x0125},
    {"WM_MENUCOMMAND", 0x0126},
    {"WM_CHANGEUISTATE", 0x0127},
    {"WM_UPDATEUISTATE", 0x0128},
    {"WM_QUERYUISTATE", 0x0129},
    {"WM_CTLCOLORMSGBOX", 0x0132},
    {"WM_CTLCOLOREDIT", 0x0133},
    {"WM_CTLCOLORLISTBOX", 0x0134},
    {"WM_CTLCOLORBTN", 0x0135},
    {"WM_CTLCOLORDLG", 0x0136},
    {"WM_CTLCOLORSCROLLBAR", 0x0137},
    {"WM_CTLCOLORSTATIC", 0x0138},
    {"CB_GETEDITSEL", 0x0140},
    {"CB_LIMITTEXT", 0x0141},
    {"CB_SETEDITSEL", 0x0142},
    {"CB_ADDSTRING", 0x0143},
    {"CB_DELETESTRING", 0x0144},
    {"CB_DIR", 0x0145},
    {"CB_GETCOUNT", 0x0146},
    {"CB_GETCURSEL", 0x0147},
    {"CB_GETLBTEXT", 0x0148},
    {"CB_GETLBTEXTLEN", 0x0149},
    {"CB_INSERTSTRING", 0x014A},
    {"CB_RESETCONTENT", 0x014B},
    {"CB_FINDSTRING", 0x014C},
    {"CB_SELECTSTRING", 0x014D},
    {"CB_SETCURSEL", 0x014E},
    {"CB_SHOWDROPDOWN", 0x014F},
    {"CB_GETITEMDATA", 0x0150},
    {"CB_SETITEMDATA", 0x0151},
    {"CB_GETDROPPEDCONTROLRECT", 0x0152},
    {"CB_SETITEMHEIGHT", 0x0153},
    {"CB_GETITEMHEIGHT", 0x0154},
    {"CB_SETEXTENDEDUI", 0x0155},
    {"CB_GETEXTENDEDUI", 0x0156},
    {"CB_GETDROPPEDSTATE", 0x0157},
    {"CB_FINDSTRINGEXACT", 0x0158},
    {"CB_SETLOCALE", 0x0159},
    {"CB_GETLOCALE", 0x015A},
    {"CB_GETTOPINDEX", 0x015B},
    {"CB_SETTOPINDEX", 0x015C},
    {"CB_GETHORIZONTALEXTENT", 0x015D},
    {"CB_SETHORIZONTALEXTENT", 0x015E},
    {"CB_GETDROPPEDWIDTH", 0x015F},
    {"CB_SETDROPPEDWIDTH", 0x0160},
    {"CB_INITSTORAGE", 0x0161},
    {"CB_MULTIPLEADDSTRING", 0x0163},
    {"CB_GETCOMBOBOXINFO", 0x0164},
    {"CB_MSGMAX", 0x0165},
    {"CB_MSGMAX", 0x0163},
    {"CB_MSGMAX", 0x0162},
    {"CB_MSGMAX", 0x015B},
    {"LB_ADDSTRING", 0x0180},
    {"LB_INSERTSTRING", 0x0181},
    {"LB_DELETESTRING", 0x0182},
    {"LB_SELITEMRANGEEX", 0x0183},
    {"LB_RESETCONTENT", 0x0184},
    {"LB_SETSEL", 0x0185},
    {"LB_SETCURSEL", 0x0186},
    {"LB_GETSEL", 0x0187},
    {"LB_GETCURSEL", 0x0188},
    {"LB_GETTEXT", 0x0189},
    {"LB_GETTEXTLEN", 0x018A},
    {"LB_GETCOUNT", 0x018B},
    {"LB_SELECTSTRING", 0x018C},
    {"LB_DIR", 0x018D},
    {"LB_GETTOPINDEX", 0x018E},
    {"LB_FINDSTRING", 0x018F},
    {"LB_GETSELCOUNT", 0x0190},
    {"LB_GETSELITEMS", 0x0191},
    {"LB_SETTABSTOPS", 0x0192},
    {"LB_GETHORIZONTALEXTENT", 0x0193},
    {"LB_SETHORIZONTALEXTENT", 0x0194},
    {"LB_SETCOLUMNWIDTH", 0x0195},
    {"LB_ADDFILE", 0x0196},
    {"LB_SETTOPINDEX", 0x0197},
    {"LB_GETITEMRECT", 0x0198},
    {"LB_GETITEMDATA", 0x0199},
    {"LB_SETITEMDATA", 0x019A},
    {"LB_SELITEMRANGE", 0x019B},
    {"LB_SETANCHORINDEX", 0x019C},
    {"LB_GETANCHORINDEX", 0x019D},
    {"LB_SETCARETINDEX", 0x019E},
    {"LB_GETCARETINDEX", 0x019F},
    {"LB_SETITEMHEIGHT", 0x01A0},
    {"LB_GETITEMHEIGHT", 0x01A1},
    {"LB_FINDSTRINGEXACT", 0x01A2},
    {"LB_SETLOCALE", 0x01A5},
    {"LB_GETLOCALE", 0x01A6},
    {"LB_SETCOUNT", 0x01A7},
    {"LB_INITSTORAGE", 0x01A8},
    {"LB_ITEMFROMPOINT", 0x01A9},
    {"LB_MULTIPLEADDSTRING", 0x01B1},
    {"LB_GETLISTBOXINFO", 0x01B2},
    {"LB_MSGMAX", 0x01B3},
    {"LB_MSGMAX", 0x01B1},
    {"LB_MSGMAX", 0x01B0},
    {"LB_MSGMAX", 0x01A8},
    {"WM_MOUSEFIRST", 0x0200},
    {"WM_MOUSEMOVE", 0x0200},
    {"WM_LBUTTONDOWN", 0x0201},
    {"WM_LBUTTONUP", 0x0202},
    {"WM_LBUTTONDBLCLK", 0x0203},
    {"WM_RBUTTONDOWN", 0x0204},
    {"WM_RBUTTONUP", 0x0205},
    {"WM_RBUTTONDBLCLK", 0x0206},
    {"WM_MBUTTONDOWN", 0x0207},
    {"WM_MBUTTONUP", 0x0208},
    {"WM_MBUTTONDBLCLK", 0x0209},
    {"WM_MOUSEWHEEL", 0x020A},
    {"WM_PARENTNOTIFY", 0x0210},
    {"WM_ENTERMENULOOP", 0x0211},
    {"WM_EXITMENULOOP", 0x0212},
    {"WM_NEXTMENU", 0x0213},
    {"WM_SIZING", 0x0214},
    {"WM_CAPTURECHANGED", 0x0215},
    {"WM_MOVING", 0x0216},
    {"WM_POWERBROADCAST", 0x0218},
    {"WM_DEVICECHANGE", 0x0219},
    {"WM_MDICREATE", 0x0220},
    {"WM_MDIDESTROY", 0x0221},
    {"WM_MDIACTIVATE", 0x0222},
    {"WM_MDIRESTORE", 0x0223},
    {"WM_MDINEXT", 0x0224},
    {"WM_MDIMAXIMIZE", 0x0225},
    {"WM_MDITILE", 0x0226},
    {"WM_MDICASCADE", 0x0227},
    {"WM_MDIICONARRANGE", 0x0228},
    {"WM_MDIGETACTIVE", 0x0229},
    {"WM_MDISETMENU", 0x0230},
    {"WM_ENTERSIZEMOVE", 0x0231},
    {"WM_EXITSIZEMOVE", 0x0232},
    {"WM_DROPFILES", 0x0233},
    {"WM_MDIREFRESHMENU", 0x0234},
    {"WM_IME_SETCONTEXT", 0x0281},
    {"WM_IME_NOTIFY", 0x0282},
    {"WM_IME_CONTROL", 0x0283},
    {"WM_IME_COMPOSITIONFULL", 0x0284},
    {"WM_IME_SELECT", 0x0285},
    {"WM_IME_CHAR", 0x0286},
    {"WM_IME_REQUEST", 0x0288},
    {"WM_IME_KEYDOWN", 0x0290},
    {"WM_IME_KEYUP", 0x0291},
    {"WM_MOUSEHOVER", 0x02A1},
    {"WM_MOUSELEAVE", 0x02A3},
    {"WM_NCMOUSEHOVER", 0x02A0},
    {"WM_NCMOUSELEAVE", 0x02A2},
    {"WM_WTSSESSION_CHANGE", 0x02B1},
    {"WM_TABLET_FIRST", 0x02C0},
    {"WM_TABLET_LAST", 0x02DF},
    {"WM_CUT", 0x0300},
    {"WM_COPY", 0x0301},
    {"WM_PASTE", 0x0302},
    {"WM_CLEAR", 0x0303},
    {"WM_UNDO", 0x0304},
    {"WM_RENDERFORMAT", 0x0305},
    {"WM_RENDERALLFORMATS", 0x0306},
    {"WM_DESTROYCLIPBOARD", 0x0307},
    {"WM_DRAWCLIPBOARD", 0x0308},
    {"WM_PAINTCLIPBOARD", 0x0309},
    {"WM_VSCROLLCLIPBOARD", 0x030A},
    {"WM_SIZECLIPBOARD", 0x030B},
    {"WM_ASKCBFORMATNAME", 0x030C},
    {"WM_CHANGECBCHAIN", 0x030D},
    {"WM_HSCROLLCLIPBOARD", 0x030E},
    {"WM_QUERYNEWPALETTE", 0x030F},
    {"WM_PALETTEISCHANGING", 0x0310},
    {"WM_PALETTECHANGED", 0x0311},
    {"WM_HOTKEY", 0x0312},
    {"WM_PRINT", 0x0317},
    {"WM_PRINTCLIENT", 0x0318},
    {"WM_APPCOMMAND", 0x0319},
    {"WM_THEMECHANGED", 0x031A},
    {"WM_QUERYAFXWNDPROC", 0x0360},
    {"WM_SIZEPARENT", 0x0361},
    {"WM_SETMESSAGESTRING", 0x0362},
    {"WM_IDLEUPDATECMDUI", 0x0363},
    {"WM_INITIALUPDATE", 0x0364},
    {"WM_COMMANDHELP", 0x0365},
    {"WM_HELPHITTEST", 0x0366},
    {"WM_EXITHELPMODE", 0x0367},
    {"WM_RECALCPARENT", 0x0368},
    {"WM_SIZECHILD", 0x0369},
    {"WM_KICKIDLE", 0x036A},
    {"WM_QUERYCENTERWND", 0x036B},
    {"WM_DISABLEMODAL", 0x036C},
    {"WM_FLOATSTATUS", 0x036D},
    {"WM_ACTIVATETOPLEVEL", 0x036E},
    {"WM_DDE_INITIAT", 0x03E0},
    {"WM_DDE_TERMINAT", 0x03E1},
    {"WM_DDE_ADVIS", 0x03E2},
    {"WM_DDE_UNADVIS", 0x03E3},
    {"WM_DDE_AC", 0x03E4},
    {"WM_DDE_DAT", 0x03E5},
    {"WM_DDE_REQUES", 0x03E6},
    {"WM_DDE_POK", 0x03E7},
    {"WM_DDE_EXECUTE", 0x03E8},
    {"WM_USER", 0x0400},
    {"LVM_GETBKCOLOR", 0x1000},
    {"LVM_SETBKCOLOR", 0x1001},
    {"LVM_GETIMAGELIST", 0x1002},
    {"LVM_SETIMAGELIST", 0x1003},
    {"LVM_SETITEMA", 0x1006},
    {"LVM_SETITEMW", 0x104C},
    {"LVM_INSERTITEMA", 0x1007},
    {"LVM_SETCALLBACKMASK", 0x100B},
    {"LVM_GETNEXTITEM", 0x100C},
    {"LVM_GETITEMRECT", 0x100E},
    {"LVM_HITTEST", 0x1012},
    {"LVM_INSERTITEMW", 0x104D},
    {"LVM_SETCOLUMNWIDTH", 0x101E},
    {"LVM_GETITEMSTATE", 0x102C},
    {"LVM_SETEXTENDEDLISTVIEWSTYLE", 0x1036},
    {"LVM_GETSUBITEMRECT", 0x1038},
    {"LVM_SUBITEMHITTEST", 0x1039},
    {"LVM_SETCOLUMNORDERARRAY", 0x103A},
    {"LVM_GETCOLUMNORDERARRAY", 0x103B},
    {"LVM_SETHOTITEM", 0x103C},
    {"LVM_GETHOTITEM", 0x103D},
    {"LVM_SETHOTCURSOR", 0x103E},
    {"LVM_GETHOTCURSOR", 0x103F},
    {"LVM_APPROXIMATEVIEWRECT", 0x1040},
    {"LVM_SETWORKAREAS", 0x1041},
    {"LVM_GETWORKAREAS", 0x1046},
    {"LVM_GETNUMBEROFWORKAREAS", 0x1049},
    {"LVM_GETSELECTIONMARK", 0x1042},
    {"LVM_SETSELECTIONMARK", 0x1043},
    {"LVM_SETHOVERTIME", 0x1047},
    {"LVM_GETHOVERTIME", 0x1048},
    {"LVM_SETTOOLTIPS", 0x104A},
    {"LVM_GETTOOLTIPS", 0x104E},
    {"LVM_SORTITEMSEX", 0x1051},
    {"LVM_SETBKIMAGEA", 0x1044},
    {"LVM_SETBKIMAGEW", 0x108A},
    {"LVM_GETBKIMAGEA", 0x1045},
    {"LVM_GETBKIMAGEW", 0x108B},
    {"LVM_SETVIEW", 0x108E},
    {"LVM_GETVIEW", 0x108F},
    {"LVM_INSERTGROUP", 0x1091},
    {"LVM_SETGROUPINFO", 0x1093},
    {"LVM_GETGROUPINFO", 0x1095},
    {"LVM_REMOVEGROUP", 0x1096},
    {"LVM_MOVEGROUP", 0x1097},
    {"LVM_MOVEITEMTOGROUP", 0x109A},
    {"WM_APP", 0x8000},
};

struct TraceState {
  std::unordered_map<UINT, size_t> index;  // value -> table position
  std::vector<bool> traced;
  UINT counter = 0;
  uint32_t lastTick = 0;
  bool started = false;
};

TraceState& TraceStateOf() {
  static TraceState state;
  if (state.index.empty()) {
    state.traced.assign(std::size(kMessages), true);
    for (size_t i = 0; i < std::size(kMessages); ++i) state.index[kMessages[i].value] = i;
  }
  return state;
}

std::string Hex(uintptr_t v) {
  return sformat("0x%llx", static_cast<unsigned long long>(v));
}

std::string MessageName(UINT message) {
  TraceState& s = TraceStateOf();
  auto it = s.index.find(message);
  if (it != s.index.end()) return kMessages[it->second].name;
  const char* prefix = message >= 0x2000 && message <= 0x21FF   ? "CCM_"
                       : message >= 0x1400 && message <= 0x1FFF ? "PGM_"
                       : message >= 0x1300 && message <= 0x13FF ? "TCM_"
                       : message >= 0x1200 && message <= 0x12FF ? "HDM_"
                       : message >= 0x1100 && message <= 0x11FF ? "TM_"
                       : message >= 0x1001 && message <= 0x10FF ? "LVM_"
                                                                : "";
  return sformat("%s 0x%X", prefix, message);
}

const char* Truth(uintptr_t v) {
  return v ? "True" : "False";
}

std::string Point(LPARAM l) {
  return sformat("(%u, %u)", LOWORD(static_cast<uintptr_t>(l)), HIWORD(static_cast<uintptr_t>(l)));
}

std::string HitTest(int code) {
  static const char* const kNames[] = {
      "HTERROR",      "HTTRANSPARENT", "HTNOWHERE", "HTCLIENT",  "HTCAPTION",   "HTSYSMENU",
      "HTGROWBOX",    "HTMENU",        "HTHSCROLL", "HTVSCROLL", "HTMINBUTTON", "HTMAXBUTTON",
      "HTLEFT",       "HTRIGHT",       "HTTOP",     "HTTOPLEFT", "HTTOPRIGHT",  "HTBOTTOM",
      "HTBOTTOMLEFT", "HTBOTTOMRIGHT", "HTBORDER",  "HTOBJECT",  "HTCLOSE",     "HTHELP"};
  if (code >= -2 && code <= 21) return kNames[code + 2];
  return sformat("%i", code);
}

std::string Named(int value, std::initializer_list<std::pair<int, const char*>> names) {
  for (const auto& [v, name] : names)
    if (v == value) return name;
  return sformat("%i", value);
}

std::string KeyName(uintptr_t key) {
  static const std::pair<UINT, const char*> kKeys[] = {{0x01, "VK_LBUTTON"},
                                                       {0x02, "VK_RBUTTON"},
                                                       {0x03, "VK_CANCEL"},
                                                       {0x04, "VK_MBUTTON"},
                                                       {0x05, "VK_XBUTTON1"},
                                                       {0x06, "VK_XBUTTON2"},
                                                       {0x08, "VK_BACK"},
                                                       {0x09, "VK_TAB"},
                                                       {0x0C, "VK_CLEAR"},
                                                       {0x0D, "VK_RETURN"},
                                                       {0x10, "VK_SHIFT"},
                                                       {0x11, "VK_CONTROL"},
                                                       {0x12, "VK_MENU"},
                                                       {0x13, "VK_PAUSE"},
                                                       {0x14, "VK_CAPITAL"},
                                                       {0x15, "VK_KANA"},
                                                       {0x17, "VK_JUNJA"},
                                                       {0x18, "VK_FINAL"},
                                                       {0x19, "VK_KANJI"},
                                                       {0x1B, "VK_ESCAPE"},
                                                       {0x1C, "VK_CONVERT"},
                                                       {0x1D, "VK_NONCONVERT"},
                                                       {0x1E, "VK_ACCEPT"},
                                                       {0x1F, "VK_MODECHANGE"},
                                                       {0x20, "VK_SPACE"},
                                                       {0x21, "VK_PRIOR"},
                                                       {0x22, "VK_NEXT"},
                                                       {0x23, "VK_END"},
                                                       {0x24, "VK_HOME"},
                                                       {0x25, "VK_LEFT"},
                                                       {0x26, "VK_UP"},
                                                       {0x27, "VK_RIGHT"},
                                                       {0x28, "VK_DOWN"},
                                                       {0x29, "VK_SELECT"},
                                                       {0x2A, "VK_PRINT"},
                                                       {0x2B, "VK_EXECUTE"},
                                                       {0x2C, "VK_SNAPSHOT"},
                                                       {0x2D, "VK_INSERT"},
                                                       {0x2E, "VK_DELETE"},
                                                       {0x2F, "VK_HELP"},
                                                       {0x5B, "VK_LWIN"},
                                                       {0x5C, "VK_RWIN"},
                                                       {0x5D, "VK_APPS"},
                                                       {0x5F, "VK_SLEEP"},
                                                       {0x60, "VK_NUMPAD0"},
                                                       {0x61, "VK_NUMPAD1"},
                                                       {0x62, "VK_NUMPAD2"},
                                                       {0x63, "VK_NUMPAD3"},
                                                       {0x64, "VK_NUMPAD4"},
                                                       {0x65, "VK_NUMPAD5"},
                                                       {0x66, "VK_NUMPAD6"},
                                                       {0x67, "VK_NUMPAD7"},
                                                       {0x68, "VK_NUMPAD8"},
                                                       {0x69, "VK_NUMPAD9"},
                                                       {0x6A, "VK_MULTIPLY"},
                                                       {0x6B, "VK_ADD"},
                                                       {0x6C, "VK_SEPARATOR"},
                                                       {0x6D, "VK_SUBTRACT"},
                                                       {0x6E, "VK_DECIMAL"},
                                                       {0x6F, "VK_DIVIDE"},
                                                       {0x70, "VK_F1"},
                                                       {0x71, "VK_F2"},
                                                       {0x72, "VK_F3"},
                                                       {0x73, "VK_F4"},
                                                       {0x74, "VK_F5"},
                                                       {0x75, "VK_F6"},
                                                       {0x76, "VK_F7"},
                                                       {0x77, "VK_F8"},
                                                       {0x78, "VK_F9"},
                                                       {0x79, "VK_F10"},
                                                       {0x7A, "VK_F11"},
                                                       {0x7B, "VK_F12"},
                                                       {0x90, "VK_NUMLOCK"},
                                                       {0x91, "VK_SCROLL"},
                                                       {0xA0, "VK_LSHIFT"},
                                                       {0xA1, "VK_RSHIFT"},
                                                       {0xA2, "VK_LCONTROL"},
                                                       {0xA3, "VK_RCONTROL"},
                                                       {0xA4, "VK_LMENU"},
                                                       {0xA5, "VK_RMENU"},
                                                       {0xA6, "VK_BROWSER_BACK"},
                                                       {0xA7, "VK_BROWSER_FORWARD"},
                                                       {0xA8, "VK_BROWSER_REFRESH"},
                                                       {0xA9, "VK_BROWSER_STOP"},
                                                       {0xAA, "VK_BROWSER_SEARCH"},
                                                       {0xAB, "VK_BROWSER_FAVORITES"},
                                                       {0xAC, "VK_BROWSER_HOME"},
                                                       {0xAD, "VK_VOLUME_MUTE"},
                                                       {0xAE, "VK_VOLUME_DOWN"},
                                                       {0xAF, "VK_VOLUME_UP"},
                                                       {0xB0, "VK_MEDIA_NEXT_TRACK"},
                                                       {0xB1, "VK_MEDIA_PREV_TRACK"},
                                                       {0xB2, "VK_MEDIA_STOP"},
                                                       {0xB3, "VK_MEDIA_PLAY_PAUSE"},
                                                       {0xB4, "VK_LAUNCH_MAIL"},
                                                       {0xB5, "VK_LAUNCH_MEDIA_SELECT"},
                                                       {0xB6, "VK_LAUNCH_APP1"},
                                                       {0xB7, "VK_LAUNCH_APP2"}};
  for (const auto& [value, name] : kKeys)
    if (value == key) return name;
  return sformat("%u", static_cast<unsigned>(key));
}

std::string CharText(uintptr_t c) {
  if (c >= 30 && c <= 254) return "'" + os::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(c))) + "'";
  return sformat("%u", static_cast<unsigned>(c));
}

std::string Flags(uintptr_t bits, std::initializer_list<std::pair<uintptr_t, const char*>> names) {
  std::string out;
  for (const auto& [bit, name] : names)
    if (bits & bit) out += std::string(name) + " | ";
  while (!out.empty() && (out.back() == ' ' || out.back() == '|')) out.pop_back();
  return out;
}

std::string KeyFlags(uintptr_t v) {
  return Flags(v & 0xFF, {{0x01, "MK_LBUTTON"},
                          {0x02, "MK_RBUTTON"},
                          {0x04, "MK_SHIFT"},
                          {0x08, "MK_CONTROL"},
                          {0x10, "MK_MBUTTON"},
                          {0x20, "MK_XBUTTON1"},
                          {0x40, "MK_XBUTTON2"}});
}

std::string DialogCodes(uintptr_t v) {
  return Flags(v, {{0x0001, "DLGC_WANTARROWS"},
                   {0x0002, "DLGC_WANTTAB"},
                   {0x0004, "DLGC_WANTALLKEYS"},
                   {0x0008, "DLGC_HASSETSEL"},
                   {0x0010, "DLGC_DEFPUSHBUTTON"},
                   {0x0020, "DLGC_UNDEFPUSHBUTTON"},
                   {0x0040, "DLGC_RADIOBUTTON"},
                   {0x0080, "DLGC_WANTCHARS"},
                   {0x0100, "DLGC_STATIC"},
                   {0x2000, "DLGC_BUTTON"}});
}

std::string UiStateFlags(uintptr_t v) {
  return Flags(v & 0xFF, {{0x01, "UISF_HIDEFOCUS"}, {0x02, "UISF_HIDEACCEL"}});
}

std::string NotifyName(int code) {
  return Named(code, {{-2, "NM_CLICK"},
                      {-3, "NM_DBLCLK"},
                      {-4, "NM_RETURN"},
                      {-5, "NM_RCLICK"},
                      {-6, "NM_RDBLCLK"},
                      {-7, "NM_SETFOCUS"},
                      {-8, "NM_KILLFOCUS"},
                      {-12, "NM_CUSTOMDRAW"},
                      {-13, "NM_HOVER"},
                      {-14, "NM_NCHITTEST"},
                      {-15, "NM_KEYDOWN"},
                      {-17, "NM_SETCURSOR"},
                      {-18, "NM_CHAR"},
                      {-521, "TTN_SHOW"},
                      {-522, "TTN_POP"},
                      {-523, "TTN_LINKCLICK"},
                      {-530, "TTN_GETDISPINFO"}});
}

std::string CommandName(WPARAM wParam, LPARAM lParam) {
  int code = static_cast<int16_t>(HIWORD(wParam));
  std::string fallback = sformat("%u", static_cast<unsigned>(code));
  HWND control = reinterpret_cast<HWND>(lParam);
  if (!lParam || !IsWindow(control)) return fallback;
  UINT family = static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, 0, 0));
  auto pick = [&](std::initializer_list<std::pair<int, const char*>> names) {
    for (const auto& [v, name] : names)
      if (v == code) return std::string(name);
    return fallback;
  };
  if (family & 0x2000)
    return pick({{0, "BN_CLICKED"},
                 {1, "BN_PAINT"},
                 {2, "BN_PUSHED"},
                 {3, "BN_UNPUSHED"},
                 {5, "BN_DBLCLK"},
                 {6, "BN_SETFOCUS"},
                 {7, "BN_KILLFOCUS"}});
  if (family & 0x0008)
    return pick({{0x0100, "EN_SETFOCUS"},
                 {0x0200, "EN_KILLFOCUS"},
                 {0x0300, "EN_CHANGE"},
                 {0x0400, "EN_UPDATE"},
                 {0x0500, "EN_ERRSPACE"},
                 {0x0501, "EN_MAXTEXT"},
                 {0x0601, "EN_HSCROLL"},
                 {0x0602, "EN_VSCROLL"}});
  if (family & (0x0001 | 0x0080))
    return pick({{-1, "CBN_ERRSPACE"},
                 {1, "CBN_SELCHANGE"},
                 {2, "CBN_DBLCLK"},
                 {3, "CBN_SETFOCUS"},
                 {4, "CBN_KILLFOCUS"},
                 {5, "CBN_EDITCHANGE"},
                 {6, "CBN_EDITUPDATE"},
                 {7, "CBN_DROPDOWN"},
                 {8, "CBN_CLOSEUP"},
                 {9, "CBN_SELENDOK"},
                 {10, "CBN_SELENDCANCEL"}});
  return fallback;
}

std::string Details(UINT message, WPARAM w, LPARAM l, LRESULT result) {
  auto text = [](LPARAM p) { return p ? std::string(reinterpret_cast<const char*>(p)) : std::string(); };
  switch (message) {
    case 0x0002:
    case 0x001F:
    case 0x0082:
      return " ";
    case 0x0003:
    case 0x0084:
      return "Pos: " + Point(l);
    case 0x0005:
      return sformat("Type: %s, Width: %u, Height: %u",
                     Named(static_cast<int>(w), {{0, "SIZE_RESTORED"},
                                                 {1, "SIZE_MINIMIZED"},
                                                 {2, "SIZE_MAXIMIZED"},
                                                 {3, "SIZE_MAXSHOW"},
                                                 {4, "SIZE_MAXHIDE"}})
                         .c_str(),
                     LOWORD(static_cast<uintptr_t>(l)), HIWORD(static_cast<uintptr_t>(l)));
    case 0x0006:
      return sformat("Active: %s, Minimized: %s, HWND Previous: %s", Truth(LOWORD(w)), Truth(HIWORD(w)),
                     Hex(static_cast<uintptr_t>(l)).c_str());
    case 0x0007:
      return "HWND: " + Hex(w);
    case 0x0215:
      return "HWND: " + Hex(static_cast<uintptr_t>(l));
    case 0x000A:
      return sformat("Flag: %s", Truth(w));
    case 0x000C:
      return "Text: '" + text(l) + "'";
    case 0x000D:
      return sformat("Length: %i, Text: '%s'", static_cast<int>(w), text(l).c_str());
    case 0x000E:
      return sformat("Received: %i", static_cast<int>(result));
    case 0x000F:
      return "HDC: " + Hex(w);
    case 0x0018:
      return sformat(
          "Show: %s, Status: %s", Truth(w),
          Named(
              static_cast<int>(l),
              {{1, "SW_PARENTCLOSING"}, {2, "SW_OTHERZOOM"}, {3, "SW_PARENTOPENING"}, {4, "SW_OTHERUNZOOM"}})
              .c_str());
    case 0x0020:
      return sformat("HitTest: %s, message: %s",
                     HitTest(static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l)))).c_str(),
                     MessageName(HIWORD(static_cast<uintptr_t>(l))).c_str());
    case 0x0021:
      return sformat("HWND Parent: %s, HitTest: %s, message: %s", Hex(w).c_str(),
                     HitTest(static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l)))).c_str(),
                     MessageName(HIWORD(static_cast<uintptr_t>(l))).c_str());
    case 0x0046:
    case 0x0047: {
      if (!l) return "Pos: ";
      const WINDOWPOS& p = *reinterpret_cast<const WINDOWPOS*>(l);
      return sformat("Pos: (x:%i, y:%i, cx:%i, cy:%i)", p.x, p.y, p.cx, p.cy);
    }
    case 0x004E: {
      std::string code =
          l ? NotifyName(static_cast<int>(reinterpret_cast<const NMHDR*>(l)->code)) : std::string();
      return sformat("idCtrl: %u, Notify code: %s", static_cast<unsigned>(w), code.c_str());
    }
    case 0x007B:
      return "HWND: " + Hex(w) + ", Pos: " + Point(l);
    case 0x0085:
      return "HRGN: " + Hex(w);
    case 0x0086:
      return sformat("Active: %s", Truth(w));
    case 0x0087:
      return "Received: " + DialogCodes(static_cast<uintptr_t>(result));
    case 0x0100:
    case 0x0101:
      return sformat("Key: %s, Count: %u", KeyName(w).c_str(), LOWORD(static_cast<uintptr_t>(l)));
    case 0x0102:
      return sformat("%s, Count: %u", CharText(w).c_str(), LOWORD(static_cast<uintptr_t>(l)));
    case 0x0111:
      return sformat("Notify code: %s, ID: %u, HWND: %s", CommandName(w, l).c_str(), LOWORD(w),
                     Hex(static_cast<uintptr_t>(l)).c_str());
    case 0x0113:
      return sformat("ID: %u", static_cast<unsigned>(w));
    case 0x0127:
    case 0x0128:
      return sformat("Action: %s, Affects: %s",
                     Named(LOWORD(w), {{1, "UIS_SET"}, {2, "UIS_CLEAR"}, {3, "UIS_INITIALIZE"}}).c_str(),
                     UiStateFlags(HIWORD(w)).c_str());
    case 0x0129:
      return "Received: " + UiStateFlags(static_cast<uintptr_t>(result));
    case 0x020A:
      return sformat("Keys: %s, Delta: %u, Pos: %s", KeyFlags(LOWORD(w)).c_str(), HIWORD(w),
                     Point(l).c_str());
    case 0x0210: {
      std::string value = LOWORD(w) < 3 ? Hex(static_cast<uintptr_t>(l)) : Point(l);
      return sformat("Event: %s, Child ID: %u, Value: %s", MessageName(LOWORD(w)).c_str(), HIWORD(w),
                     value.c_str());
    }
    default:
      break;
  }
  if ((message >= 0x00A0 && message <= 0x00A9) || (message >= 0x00AB && message <= 0x00AD))
    return "HitTest: " + HitTest(static_cast<int>(static_cast<intptr_t>(w))) + ", Pos: " + Point(l);
  if (message >= 0x0132 && message <= 0x0138)
    return sformat("HDC: %s, HWND: %s (ID:%u)", Hex(w).c_str(), Hex(static_cast<uintptr_t>(l)).c_str(),
                   static_cast<unsigned>(GetDlgCtrlID(reinterpret_cast<HWND>(l))));
  if ((message >= 0x0200 && message <= 0x0209) || (message >= 0x020B && message <= 0x020D))
    return "Keys: " + KeyFlags(w) + ", Pos: " + Point(l);
  return Hex(w) + ", " + Hex(static_cast<uintptr_t>(l));
}

}  // namespace

void TraceMessage(const char* prefix, UINT message, WPARAM wParam, LPARAM lParam, LRESULT result) {
  TraceState& s = TraceStateOf();
  auto it = s.index.find(message);
  if (it != s.index.end() && !s.traced[it->second]) return;
  uint32_t now = os::GetTickCount();
  if (!s.started) {
    s.started = true;
    s.lastTick = now;
  }
  if (now - s.lastTick > 1000) os::OutputDebugString("--------------------------------------\n");
  s.lastTick = now;
  std::string description = MessageName(message) + ", " + Details(message, wParam, lParam, result);
  os::OutputDebugString(sformat("%03u: %s%s\n", s.counter++, prefix ? prefix : "", description.c_str()));
}

void DontTraceMessages(std::initializer_list<UINT> messages) {
  TraceState& s = TraceStateOf();
  for (UINT message : messages) {
    if (message == 0) break;
    auto it = s.index.find(message);
    if (it != s.index.end()) s.traced[it->second] = false;
  }
}
