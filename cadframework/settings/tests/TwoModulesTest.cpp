#include "SettingsFixture.h"

// The two stand-in modules, each with its own copy of the service.
extern "C" {
void SettingsModuleA_start();
void SettingsModuleA_stop();
int SettingsModuleA_addInt(const char* name, int value, int scope);
bool SettingsModuleA_getInt(const char* name, int* value, int scope);
bool SettingsModuleA_setInt(const char* name, int value, int scope);
void SettingsModuleB_start();
void SettingsModuleB_stop();
int SettingsModuleB_addInt(const char* name, int value, int scope);
bool SettingsModuleB_getInt(const char* name, int* value, int scope);
bool SettingsModuleB_setInt(const char* name, int value, int scope);
}

using settings_test::SettingsTest;

TEST_F(SettingsTest, ModulesKeepTheirTablesAndShareTheDrawing) {
  SettingsModuleA_start();
  SettingsModuleB_start();
  EXPECT_EQ(getMarvekVars(), nullptr);  // neither module's pointer is this one's

  EXPECT_EQ(SettingsModuleA_addInt("OPTION", 1, kVarsConfig), 2);
  int value = 0;
  EXPECT_FALSE(SettingsModuleB_getInt("OPTION", &value, kVarsConfig));
  EXPECT_EQ(SettingsModuleB_addInt("OPTION", 2, kVarsConfig), 2);
  EXPECT_TRUE(SettingsModuleA_getInt("OPTION", &value, kVarsConfig));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(SettingsModuleB_getInt("OPTION", &value, kVarsConfig));
  EXPECT_EQ(value, 2);

  EXPECT_EQ(SettingsModuleA_addInt("TW_SHARED", 7, kVarsDrawing), 2);
  EXPECT_EQ(SettingsModuleB_addInt("TW_SHARED", 9, kVarsDrawing), 1);
  EXPECT_TRUE(SettingsModuleB_setInt("TW_SHARED", 8, kVarsDrawing));
  EXPECT_TRUE(SettingsModuleA_getInt("TW_SHARED", &value, kVarsDrawingFirst));
  EXPECT_EQ(value, 8);

  SettingsModuleA_stop();
  EXPECT_FALSE(SettingsModuleA_getInt("TW_SHARED", &value, kVarsDrawing));
  EXPECT_TRUE(SettingsModuleB_getInt("TW_SHARED", &value, kVarsDrawing));
  SettingsModuleB_stop();
}
