#pragma once
// The module's extensions of the project's elements: the scheme settings (and the drinking-water
// consumption units) with the building, a storey record with each storey, a riser's data with each
// riser; the project lookups and the synchronisation of names, heights and temperatures.

#include "SchemaData.h"
#include "groundwork/ProElements.h"
#include "groundwork/Projekt.h"

namespace desknet {

class CElexGebaeude : public gw::CProElex {
 public:
  CElexGebaeude();
  bool ReadData(ProNodePtr node) override;
  ProNodePtr WriteData() override;
  void OnEvent(int event) override;
};

class CElexGeschoss : public gw::CProElex {
 public:
  CElexGeschoss();
  bool ReadData(ProNodePtr node) override;
  ProNodePtr WriteData() override;
  // The record may still link symbols to the surfaces of the storey it was copied from.
  void RelinkCopiedStorey();

  SchemaData::tStorey storey;
};

class CElexStrang : public gw::CProElex {
 public:
  CElexStrang();
  bool ReadData(ProNodePtr node) override;
  ProNodePtr WriteData() override;

  SchemaData::tStrangData data;
};

void RegisterElementExtensions();

gw::CElement* GetBuildingSection();
gw::CElement* GetRiserList();
int GetElementIndex(const gw::CElement& element);
// The storey's own height in mm (its upper level less that of the storey beneath).
int StoreyHeightMm(const gw::CElement& storey);
gw::CElement* GetStoreyElement(int index);
gw::CElement* GetRiserElement(int index);
CElexGeschoss* StoreyExtension(const gw::CElement* storey);
CElexStrang* RiserExtension(const gw::CElement* riser);

// 0: from the project into the scheme; 1: back.
void SyncProjectElements(int direction);
void SyncFromStorey(gw::CElement& element, CElexGeschoss& extension, int direction);
void SyncFromRiser(gw::CElement& element, CElexStrang& extension, int direction);

}  // namespace desknet
