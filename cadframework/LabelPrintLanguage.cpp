#include "LabelPrintLanguage.h"

#include "ArticleDbImport.h"
#include "CtrString.h"
#include "RegUtil.h"

#include <string>

CLabelPrintLanguage::CLabelPrintLanguage() {
  std::string language;
  if (!CRegUtil::getPrintLanguage(language, true)) language.clear();
  matdb::MatPushDataLanguage(language.c_str());
  CtrString::setLanguage(language.c_str());
}

CLabelPrintLanguage::~CLabelPrintLanguage() {
  matdb::MatPopDataLanguage();
  // The data language's push put the language in front of the translation too, and its pop leaves it
  // there: both entries go.
  CtrString::resetLanguage();
  CtrString::resetLanguage();
}
