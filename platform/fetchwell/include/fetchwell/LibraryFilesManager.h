#pragma once

// The download manager's library files: a file of the library folder that is missing locally is
// fetched from the source folder. Settings under HKCU "Software\Marvek GmbH\Connectivity\Downloadman":
// "ONLINEMODE" (number, 0: nothing is fetched), "LIBRARYFOLDER" (the local library root) and
// "SOURCEFOLDER" (where the library's files come from). Only files below the library folder are
// fetched, and only from below the source folder.

#include <string>

#define FETCHWELL_API __attribute__((visibility("default")))

// The proxy the downloads go through (HKCU "Software\Marvek GmbH\Connectivity"); the password comes
// from the secret store (os/SecretStore.h) under fetchwell::kProxySecretName.
struct mvkProxySettings {
  bool useProxy = false;
  std::string address, port, user, password;
};

class FETCHWELL_API mvkLibraryFilesManager {
 public:
  // True when the file is available locally, after fetching it if needed.
  static bool accessFile(const std::string& path);
  // The local path of a library file (fetched if needed); false when it is not available.
  static bool getFile(const std::string& path, std::string& localPath);
  // Reads the settings again.
  static void reInit();
  // The proxy settings as last read.
  static mvkProxySettings proxySettings();
};

// Plain entries for callers that find the library only when it is loaded in the process.
extern "C" FETCHWELL_API bool mvkFetchwellAccessFile(const std::string& path);
extern "C" FETCHWELL_API bool mvkFetchwellGetFile(const std::string& path, std::string& localPath);
extern "C" FETCHWELL_API void mvkFetchwellReInit();

namespace fetchwell {
inline constexpr const char* kModuleName = "Fetchwell.so";
inline constexpr const char* kConnectivityKey = "Software\\Marvek GmbH\\Connectivity";
inline constexpr const char* kProxySecretName = "Marvek Connectivity PROXYPASSWORD";
inline constexpr const char* kSettingsKey = "Software\\Marvek GmbH\\Connectivity\\Downloadman";
}  // namespace fetchwell
