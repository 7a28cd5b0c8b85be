#pragma once
// While one lives, article data and translated texts are in the print language of the user's
// environment (labels are printed texts); both languages are restored when it ends.

class CLabelPrintLanguage {
 public:
  CLabelPrintLanguage();
  ~CLabelPrintLanguage();
  CLabelPrintLanguage(const CLabelPrintLanguage&) = delete;
  CLabelPrintLanguage& operator=(const CLabelPrintLanguage&) = delete;
};
