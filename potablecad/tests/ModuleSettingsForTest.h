#pragma once
// The module's settings service and calculation settings record for a test's lifetime: the record
// starts at its defaults; both are unset again at the end.

#include "Config1988.h"
#include "MarvekVars.h"

struct ModuleSettingsForTest {
  ModuleSettingsForTest() {
    setMarvekVars(&vars);
    config.SetDefaults();
    setC1988ConfigPtr(&config);
  }
  ~ModuleSettingsForTest() {
    setC1988ConfigPtr(nullptr);
    setMarvekVars(nullptr);
  }
  ModuleSettingsForTest(const ModuleSettingsForTest&) = delete;
  ModuleSettingsForTest& operator=(const ModuleSettingsForTest&) = delete;

  MARVEKVARS vars;
  C1988Config config;
};
