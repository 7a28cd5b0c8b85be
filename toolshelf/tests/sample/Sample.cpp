// A small deliverable for the tests of the module convention: it carries its own copy of the
// convention and shows its state through a few exports.
#include "MarvekLib.h"
#include "RegUtil.h"

#include "os/ResourceState.h"

#include <string>

#define SAMPLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int changeCalls = 0;
std::string changedTo;
}  // namespace

SAMPLE_EXPORT void changeLanguage(const char* language) {
  ++changeCalls;
  changedTo = language ? language : "";
}

SAMPLE_EXPORT int sampleChangeCalls() {
  return changeCalls;
}
SAMPLE_EXPORT const char* sampleChangedTo() {
  return changedTo.c_str();
}
SAMPLE_EXPORT const char* sampleLangTextW(const char* text) {
  return getLangTextW(text);
}
SAMPLE_EXPORT const char* sampleLangText(const char* text) {
  return getLangText(text);
}
SAMPLE_EXPORT const char* sampleCurrentLanguage() {
  return getLoadedLanguage();
}
SAMPLE_EXPORT os::HINSTANCE sampleLanguageHandle() {
  return getLanguageResourceHandle();
}
SAMPLE_EXPORT os::HINSTANCE sampleOwnHandle() {
  return getOwnModuleHandle();
}

SAMPLE_EXPORT const char* sampleCompany() {
  const char* company = CRegUtil::getRegCompany();
  return company ? company : "";
}

// The current resource handle inside a language resource scope.
SAMPLE_EXPORT os::HINSTANCE sampleResourceHandleInScope() {
  CLangResourceScope scope;
  return os::GetResourceHandle();
}
