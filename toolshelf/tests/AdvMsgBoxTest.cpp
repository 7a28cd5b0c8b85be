#include "AdvMsgBox.h"

#include "os/Clock.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "os/ResourceState.h"
#include "ui/App.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include "gfx/Objects.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ui;

namespace {

CAdvMsgBox* BoxOf(HWND modal) {
  return dynamic_cast<CAdvMsgBox*>(CWnd::FromHandlePermanent(modal));
}

HWND ButtonWithText(HWND box, const std::string& text) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetClassName(child) == "Button" && GetWindowText(child) == text) return child;
  return nullptr;
}

// The box opens, its default-button timer fires, then the test's steps act.
struct BoxRun {
  os::FixedClock clock{0, 100000};
  ScriptedHost host;
  CAdvMsgBox* seen = nullptr;
  void Then(std::function<void(HWND)> step) { host.Then(std::move(step)); }
  void OpenAndSettle() {
    Then([this](HWND modal) {
      seen = BoxOf(modal);
      clock.Advance(10);
    });
  }
};

TEST(AdvMsgBox, CallerCaptionsReturnTheirIndexAndIgnoreEscape) {
  for (int pressed : {0, 1, 2}) {
    BoxRun run;
    run.OpenAndSettle();
    run.Then([&](HWND modal) {
      HMENU menu = GetSystemMenu(modal, FALSE);
      for (int i = 0; i < GetMenuItemCount(menu); ++i) EXPECT_NE(GetMenuItemID(menu, i), SC_CLOSE);
      PressKey(VK_ESCAPE);
    });
    run.Then([&](HWND modal) {
      EXPECT_TRUE(IsWindow(modal));  // Escape did nothing
      run.clock.Advance(1000);
      const char* names[] = {"Speichern", "Verwerfen", "Abbrechen"};
      Click(ButtonWithText(modal, names[pressed]));
    });
    EXPECT_EQ(
        advMessageBox("Änderungen speichern?", "Speichern;Verwerfen;Abbrechen", 0, "Plan", nullptr, nullptr),
        pressed);
    ASSERT_NE(run.seen, nullptr);
  }
}

TEST(AdvMsgBox, CaptionListsSplitAtSemicolons) {
  struct Case {
    const char* list;
    std::vector<std::string> captions;
  } cases[] = {{";", {""}}, {"A;;B", {"A", "", "B"}}, {"A;", {"A"}}, {"Eins", {"Eins"}}};
  for (const Case& c : cases) {
    CAdvMsgBox box(nullptr);
    box.Init("x", "t", 0, c.list, "", nullptr, nullptr);
    EXPECT_EQ(box.m_captions, c.captions) << c.list;
    ASSERT_EQ(box.m_ids.size(), c.captions.size());
    for (size_t i = 0; i < box.m_ids.size(); ++i) EXPECT_EQ(box.m_ids[i], 100 + i);
  }
}

TEST(AdvMsgBox, OkBoxAnswersEscapeWithCancelAndOkWithOk) {
  {
    BoxRun run;
    run.OpenAndSettle();
    run.Then([](HWND) { PressKey(VK_ESCAPE); });
    EXPECT_EQ(advMessageBox("Fertig.", os::MB_OK, "Plan"), IDCANCEL);
  }
  {
    BoxRun run;
    run.OpenAndSettle();
    run.Then([&](HWND modal) {
      run.clock.Advance(400);
      Click(ButtonWithText(modal, "OK"));
    });
    EXPECT_EQ(advMessageBox("Fertig.", os::MB_OK, "Plan"), IDOK);
  }
}

TEST(AdvMsgBox, DefaultButtonTakesFocusWhenTheTimerFiresAndEarlyKeyUpIsIgnored) {
  BoxRun run;
  HWND no = nullptr;
  run.Then([&](HWND modal) {
    no = ButtonWithText(modal, "Nein");
    ASSERT_NE(no, nullptr);
    EXPECT_NE(GetFocus(), no);  // not before the timer
    run.clock.Advance(10);
  });
  run.Then([&](HWND modal) {
    EXPECT_EQ(GetFocus(), no);
    EXPECT_EQ(LOWORD(static_cast<uintptr_t>(SendMessage(modal, DM_GETDEFID))), IDNO);
    EXPECT_EQ(GetWindowLong(no, GWL_STYLE) & 0xF, static_cast<LONG>(BS_DEFPUSHBUTTON));
    run.clock.Advance(299);
    KeyUp(VK_RETURN);  // the key that opened the box
  });
  run.Then([&](HWND modal) {
    EXPECT_TRUE(IsWindow(modal));
    run.clock.Advance(1);
    KeyUp(VK_RETURN);
  });
  EXPECT_EQ(advMessageBox("Speichern?", os::MB_YESNOCANCEL | os::MB_DEFBUTTON2, "Plan"), IDNO);
}

TEST(AdvMsgBox, GeometryUnderTheFixedMetrics) {
  CClientDC dc(nullptr);
  dc.SelectFont(GetStockFont(gfx::DEFAULT_GUI_FONT));
  auto width = [&](const char* s) { return static_cast<int>(dc.GetTextExtent(s).cx); };
  {
    BoxRun run;
    run.OpenAndSettle();
    EXPECT_EQ(advMessageBox("", os::MB_OK, "Leer"), IDCANCEL);
    CAdvMsgBox* box = run.seen;
    ASSERT_NE(box, nullptr);
  }
  // Inspect a live box: empty text, then an icon.
  struct Case {
    const char* text;
    unsigned style;
    int textLeft;
    bool messageShown;
  } cases[] = {{"", os::MB_OK, 15, false}, {"Hallo", os::MB_OK | os::MB_ICONHAND, 62, true}};
  for (const Case& c : cases) {
    BoxRun run;
    run.Then([&](HWND modal) {
      CAdvMsgBox* box = BoxOf(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->m_textRect.left, c.textLeft);
      EXPECT_EQ(box->m_message.IsWindowVisible() != 0, c.messageShown);
      int base = box->m_textRect.bottom;  // without check box and input the buttons follow the text
      EXPECT_EQ(box->m_buttonRects[0].top, base + 17);
      if (!c.messageShown) {
        EXPECT_EQ(box->m_buttonRects[0].top, 31);
      }
      EXPECT_EQ(box->m_buttonRects[0].Width(), std::max(width("OK") + 10, 74));
      RECT window;
      GetWindowRect(modal, window);
      EXPECT_EQ(window.Height(), GetSystemMetrics(SM_CYCAPTION) + box->m_buttonRects[0].bottom + 17);
      if (c.style & os::MB_ICONHAND) {
        EXPECT_EQ(box->m_icon.GetIcon(), LoadIcon(IDI_HAND));
        std::string png = ::testing::TempDir() + "advmsgbox.png";
        ASSERT_TRUE(PaintWindowToPng(modal, png));
        gfx::Bitmap image;
        ASSERT_TRUE(image.LoadFile(png));
        // The button's face and the message's text are where the layout put them.
        RECT b = box->m_buttonRects[0];
        int frame = 3, caption = GetSystemMetrics(SM_CYCAPTION);
        EXPECT_EQ(image.GetPixel(frame + b.left + 3, frame + caption + b.top + 3), RGB(225, 225, 225));
        bool ink = false;
        for (int x = box->m_textRect.left; x < box->m_textRect.right; ++x)
          for (int y = box->m_textRect.top; y < box->m_textRect.bottom; ++y)
            ink |= image.GetPixel(frame + x, frame + caption + y) != GetSysColor(COLOR_BTNFACE);
        EXPECT_TRUE(ink);
      }
    });
    advMessageBox(c.text, c.style, "Box");
  }
  // A button is its caption width + 10, at least 74; six captions wider than the screen lose the minimum.
  std::string wide(60, 'W');
  std::string six = wide;
  for (int i = 0; i < 4; ++i) six += ";" + wide + std::to_string(i);
  six += ";A";
  BoxRun run;
  run.Then([&](HWND modal) {
    CAdvMsgBox* box = BoxOf(modal);
    ASSERT_EQ(box->m_buttonRects.size(), 6u);
    EXPECT_EQ(box->m_buttonRects[0].Width(), width(wide.c_str()) + 10);
    EXPECT_EQ(box->m_buttonRects[5].Width(), width("A") + 10);  // below 74: the minimum is gone
    EXPECT_LT(width("A") + 10, 74);
    EXPECT_EQ(box->m_buttonRects[0].left, 15);
    EXPECT_EQ(box->m_buttonRects[1].left, box->m_buttonRects[0].right + 6);
  });
  advMessageBox("x", six.c_str(), 0, "Breit", nullptr, nullptr);
  BoxRun shortRun;
  shortRun.Then([&](HWND modal) { EXPECT_EQ(BoxOf(modal)->m_buttonRects[0].Width(), 74); });
  advMessageBox("x", "A;B", 0, "Kurz", nullptr, nullptr);
}

TEST(AdvMsgBox, TemplateBytes) {
  std::vector<uint8_t> t = makeAdvMsgBoxTemplate();
  auto dword = [&](size_t at) {
    return t[at] | (t[at + 1] << 8) | (t[at + 2] << 16) | (uint32_t(t[at + 3]) << 24);
  };
  auto word = [&](size_t at) { return t[at] | (t[at + 1] << 8); };
  EXPECT_EQ(dword(0), WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  EXPECT_EQ(word(14), 100);
  EXPECT_EQ(word(16), 50);
  EXPECT_EQ(word(24), 13);
  EXPECT_EQ(t.size(), 26 + 2 * (std::string("MS Shell Dlg").size() + 1));
  DialogTemplate parsed;
  EXPECT_TRUE(ParseDialogTemplate(t, parsed));
  // A damaged template: the box is not shown and the answer is -1.
  CAdvMsgBox box(nullptr);
  std::vector<uint8_t> cut(t.begin(), t.begin() + 10);
  EXPECT_FALSE(box.InitModalIndirect(cut));
  std::vector<uint8_t> tooMany = t;
  tooMany[8] = 0xFF;
  EXPECT_FALSE(box.InitModalIndirect(tooMany));
}

TEST(AdvMsgBox, CheckBoxTogglesAndTheEndingButtonStoresIt) {
  BoxRun run;
  int state = 0;
  run.OpenAndSettle();
  run.Then([&](HWND modal) {
    run.clock.Advance(400);
    Click(BoxOf(modal)->m_check.m_hWnd);
  });
  run.Then([&](HWND modal) {
    EXPECT_TRUE(IsWindow(modal));
    EXPECT_EQ(BoxOf(modal)->m_check.GetCheck(), 1);
    EXPECT_EQ(state, 0);  // stored only when a button ends the box
    Click(ButtonWithText(modal, "OK"));
  });
  EXPECT_EQ(advMessageBox("Hinweis", nullptr, os::MB_OK, "Plan", "Hinweis nicht mehr anzeigen", &state),
            IDOK);
  EXPECT_EQ(state, 1);
}

TEST(AdvMsgBox, InputBoxEnterStoresAndEscapeKeeps) {
  {
    BoxRun run;
    std::string value = "alt";
    run.OpenAndSettle();
    run.Then([&](HWND modal) {
      EXPECT_EQ(GetFocus(), BoxOf(modal)->m_input.m_hWnd);
      SendMessage(GetFocus(), EM_SETSEL, 0, -1);
      TypeText("Neuer Wert");
      PressKey(VK_RETURN);
    });
    EXPECT_EQ(advInputBox("Name:", os::MB_OKCANCEL, "Plan", value), IDOK);
    EXPECT_EQ(value, "Neuer Wert");
  }
  {
    BoxRun run;
    std::string value = "alt";
    run.OpenAndSettle();
    run.Then([&](HWND) {
      TypeText("xyz");
      PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(advInputBox("Name:", os::MB_OKCANCEL, "Plan", value), IDCANCEL);
    EXPECT_EQ(value, "alt");
  }
}

}  // namespace

namespace {
TEST(AdvMsgBox, TextFromTheCallersStringResources) {
  // The window framework's library carries a string table of its own; make it the current resources.
  os::HINSTANCE previous = os::GetResourceHandle();
  os::SetResourceHandle(os::GetModuleHandle("libmvkui.so"));
  BoxRun run;
  std::string shown;
  run.Then([&](HWND modal) {
    shown = BoxOf(modal)->m_message.GetWindowText();
    PressKey(VK_ESCAPE);
  });
  advMessageBox(AFX_IDP_PARSE_REAL, os::MB_OK, "Plan");
  os::SetResourceHandle(previous);
  EXPECT_EQ(shown, AfxLoadFrameworkString(AFX_IDP_PARSE_REAL));
  EXPECT_FALSE(shown.empty());
}
}  // namespace

namespace {
TEST(AdvMsgBox, TextsOfAnyLength) {
  std::string longLine(20000, 'x');
  std::string manyLines;
  for (int i = 0; i < 500; ++i) manyLines += "Zeile\r\n\n";
  for (const std::string& text : {longLine, manyLines}) {
    BoxRun run;
    run.Then([&](HWND modal) {
      CAdvMsgBox* box = BoxOf(modal);
      EXPECT_GT(box->m_textRect.Width(), 0);
      EXPECT_EQ(box->m_message.GetWindowText().size(), box->m_text.size());
      EXPECT_EQ(box->m_text.find("\n\n"), std::string::npos);  // every line end is "\r\n"
      PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(advMessageBox(text.c_str(), os::MB_OK, "Lang"), IDCANCEL);
  }
}
}  // namespace
