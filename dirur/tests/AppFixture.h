/*
 * Gives application tests a private installation in a temporary folder and replaces the outside
 * world with recorders. AppTest points the registry and the support folder into that folder and
 * resets the global state before and after each test, so tests do not see each other's settings.
 * MakeApp then builds an application whose library loading and host calls go to the RecordingHost,
 * which answers from maps the test has filled and notes each call in order. The file helpers write
 * plain, scrambled or dated files for the program to read.
 */
#pragma once

#include "App.h"
#include "Fixture.h"
#include "MarvekLib.h"
#include "groundwork/Application.h"
#include "groundwork/DrawSettings.h"
#include "groundwork/ExtensionModule.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ProjectData.h"
#include "groundwork/Projekt.h"
#include "os/Clock.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "os/Registry.h"
#include "ui/Wnd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dirur::test {

// The calls of a start-up as a recording host sees them: libraries exist where the test puts them.
struct RecordingHost {
  struct Library {
    // Function addresses by export name; a name not entered here is reported as not found.
    std::map<std::string, void*> exports;
  };
  std::map<std::string, Library> libraries;  // by full path
  std::vector<std::string> loaded;           // loadLibrary paths, in order
  std::vector<std::string> cadPaths;         // loadCadModule paths, in order
  std::vector<std::string> hostCalls;
  // Made-up handles with the path each was given for. They stand for no loaded module, so they may
  // only go back into these calls.
  std::map<os::HMODULE, std::string> handles;
  os::HMODULE cadToolshelf = nullptr;

  // The same path gets the same handle each time, as with a real loader. New ones are counted up
  // from 0x1000 in steps of 16, so the first is 0x1000 and the second 0x1010, and none is null,
  // which would mean a failed load.
  os::HMODULE HandleFor(const std::string& path) {
    for (auto& [h, p] : handles)
      if (p == path) return h;
    auto h = reinterpret_cast<os::HMODULE>(static_cast<uintptr_t>(0x1000 + 16 * handles.size()));
    handles[h] = path;
    return h;
  }
  // The functions keep a pointer to this object, so it must stay in place and outlive the
  // application that holds them.
  CAppCalls Calls() {
    CAppCalls calls;
    calls.loadLibrary = [this](const std::string& path) -> os::HMODULE {
      // Noted before the lookup, so failed attempts show up in the record too.
      loaded.push_back(path);
      return libraries.count(path) ? HandleFor(path) : nullptr;
    };
    calls.getProc = [this](os::HMODULE module, const char* name) -> void* {
      auto h = handles.find(module);
      if (h == handles.end()) return nullptr;
      auto& exports = libraries[h->second].exports;
      auto it = exports.find(name);
      return it == exports.end() ? nullptr : it->second;
    };
    calls.lastError = [] { return 2; };
    calls.initHostRunner = [this](bool solid) {
      hostCalls.push_back(std::string("init:") + (solid ? "1" : "0"));
      return true;
    };
    calls.loadCadModule = [this](const std::string& path) -> os::HMODULE {
      cadPaths.push_back(path);
      return libraries.count(path) ? HandleFor(path) : nullptr;
    };
    calls.setModuleRegistryKey = [this](const std::string& company, const std::string& profile) {
      // The number of CAD modules tried so far goes into the text, so a test can check the order:
      // "before 0" means the key was set ahead of the first load.
      hostCalls.push_back("key:" + company + "|" + profile + " before " + std::to_string(cadPaths.size()));
    };
    calls.uninitHostRunner = [this] { hostCalls.push_back("uninit"); };
    calls.ctrlDown = [this] { return ctrl; };
    return calls;
  }
  // Read at each query, so a test can change it after the application has been made.
  bool ctrl = false;
};

// A top-level window that records the messages posted to it.
struct RecordingWindow : ui::CWnd {
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // Messages from 0x400 (WM_USER) on are the application's own; system messages below that would
    // only blur the record. Everything is still passed on to the base class.
    if (message >= 0x400) messages.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<ui::UINT> messages;
};

// Writes a file of the installation in the scrambled form that names ending in "x" have.
inline void WriteScrambled(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string bytes = text;
  // Each byte goes up by 0x2A and wraps at 256, line ends included: "[" is 0x5B and becomes 0x85.
  // Going through unsigned char gives the same result whether char is signed or not.
  for (char& c : bytes) c = static_cast<char>(static_cast<unsigned char>(c) + 0x2A);
  std::ofstream(path, std::ios::binary) << bytes;
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Binary mode keeps "\r\n" exactly as given. An existing file is replaced.
  std::ofstream(path, std::ios::binary) << text;
}

// A file with content and a last write time in local time.
inline void PutDated(const std::string& path, int year, int month, int day, int hour = 12,
                     const std::string& content = "x") {
  WriteText(path, content);
  const struct timespec when = {os::MakeLocalTime(year, month, day, hour, 0, 0), 0};
  // The first entry is the access time, the second the write time.
  const struct timespec times[2] = {when, when};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

inline const char* kOneEdition =
    "[Root]\r\n[Edition]\r\nName:MarvekBQ13\r\nVersionName:MarvekBQ\r\n[ENDE_Edition]\r\n[ENDE_Root]\r\n";

// An installation of its own: program folder, support folder, registry hives.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry and folders are redirected before the resets, so that nothing below can reach
    // the user's real settings.
    os::SetRegistryDirectory(dir.File("registry"));
    setenv("MVK_SUPPORT_DIR", dir.File("Support").c_str(), 1);
    setenv("MVK_PROGRAM_FILES_COMMON", dir.File("common").c_str(), 1);
    gw::ResetApplicationState();
    gw::GetDesktopState() = gw::CDesktopState{};
    ResetEdition();
    gw::GetDrawSettings() = gw::CDrawSettings{};
    gw::GetProjectSettings() = gw::CProjectSettings{};
    gw::GetCentralObject().NewProject();
    gw::GetProjekt().Empty();
    CMarvekZYApp::AutoSaveCounter() = 0;
    // The file MakeApp names as the running program; writing it also creates the Programs folder.
    WriteText(dir.File("Programs/Dirur"), "program");
    initLanguage(0, "de");
  }
  void TearDown() override {
    // Loops over a copy, because RemoveModule changes the list that Modules gives.
    for (gw::CZyExtensionModule* m : std::vector<gw::CZyExtensionModule*>(gw::GetProjekt().Modules()))
      gw::GetProjekt().RemoveModule(m);
    unsetenv("MVK_SUPPORT_DIR");
    unsetenv("MVK_PROGRAM_FILES_COMMON");
    gw::ResetApplicationState();
    gw::GetDesktopState() = gw::CDesktopState{};
    // An answerer may point to the fixture, which is about to be destroyed.
    gw::SetSelectionAnswerer(nullptr);
    os::SetRegistryDirectory("");
  }
  // The program path comes first in the arguments, as on a real command line, and the given ones
  // follow. The application uses the fixture's host and must not outlive the test.
  std::unique_ptr<CMarvekZYApp> MakeApp(std::vector<std::string> args = {}) {
    auto app = std::make_unique<CMarvekZYApp>(host.Calls());
    app->programFile = dir.File("Programs/Dirur");
    app->arguments = {app->programFile};
    for (auto& a : args) app->arguments.push_back(a);
    return app;
  }
  std::string Program(const std::string& name) const { return dir.File("Programs/") + name; }
  // The edition part is the name from kOneEdition, so settings are found here only when that
  // edition is the chosen one.
  std::string SettingsKey() const { return "Software\\Marvek GmbH\\MarvekBQ13\\Settings"; }
  std::optional<os::RegValue> Setting(const char* name) const {
    return os::RegGetValue(os::HKEY_CURRENT_USER, SettingsKey(), name);
  }

  // Declared first and so destroyed last, after the members that may still refer to its files.
  TempDir dir;
  RecordingHost host;
  os::RecordingMessageBoxHost boxes;
};

}  // namespace dirur::test
