#pragma once
// A small riser-valve catalogue for the dialog tests.

#include "mvkArmatur.h"
#include "mvkArmaturenContainer.h"

#include <memory>
#include <string>

// A regulating version "R" (presettings 1, 2, 3 of kv 1, 2.5, 4) and a thermostatic version "T"
// (set temperatures 50 and 65 °C), each with DN 15 and DN 20.
inline mvkArmaturenAusf* addRiserValveVersions(mvkArmaturenContainer& container, int kind,
                                               const std::string& manufacturerName = "Alpha") {
  auto manufacturer = std::make_unique<mvkArmaturenHersteller>();
  manufacturer->name = manufacturerName;
  manufacturer->owner = &container;
  mvkArmaturenModell* model = manufacturer->addModell();
  model->name = kind == 0 ? "Regulier" : "Thermo";
  model->art = kind;
  mvkArmaturenAusf* version = model->addAusf();
  version->name = kind == 0 ? "R" : "T";
  for (int dn : {15, 20}) {
    mvkArmatur* valve = version->addArmatur(kind);
    valve->dn = dn;
    valve->artikelNummer = "A" + std::to_string(dn);
    if (auto* dross = dynamic_cast<mvkArmaturDross*>(valve)) {
      dross->kvListe = "1.0;2.5;4.0";
      dross->einstellungListe = "1;2;3";
    } else if (auto* tstrv = dynamic_cast<mvkArmaturTSTRV*>(valve)) {
      for (double sollwert : {50.0, 65.0}) {
        mvkTSTRVEinstellung* setting = tstrv->addEinstellung();
        setting->sollwert = sollwert;
        setting->setKvListe("1.0;0.1");
        setting->setTempListe(sollwert == 50 ? "40;55" : "55;70");
        setting->kvThermisch = 1.5;
      }
    }
  }
  container.hersteller.push_back(std::move(manufacturer));
  return version;
}
