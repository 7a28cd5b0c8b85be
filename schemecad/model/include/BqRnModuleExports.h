#pragma once
// The object through which SchemeCad reaches a desktop pipe-network module (and, through the pointer it
// holds, that network's CAD module). Each desktop module registers one with CVxUiInterface under its
// net type; the desktop modules implement the operations.

#include "CArrayEx.h"
#include "SchemeCadApi.h"

#include <string>

class CNode;
class CVxRnModuleExports;
namespace gw {
class CElement;
}

class SCHEMECAD_API CBqRnModuleExports {
 public:
  explicit CBqRnModuleExports(CVxRnModuleExports* exports = nullptr) : m_pExports(exports) {}
  virtual ~CBqRnModuleExports() = default;
  CBqRnModuleExports(const CBqRnModuleExports&) = delete;
  CBqRnModuleExports& operator=(const CBqRnModuleExports&) = delete;

  // Lets the project library select the open project's element in its tree.
  virtual int SelectProjectElement() = 0;
  // Asks the project library to show an element.
  virtual int ShowElement(int elementId) = 0;
  // Fills path with the open project's file path and returns it.
  virtual std::string& GetProjectPath(std::string& path) = 0;
  virtual std::string GetPrintLayoutFolder() = 0;

  // The CAD module's exports object, set from its GetImplPtr; never freed here. First data member.
  CVxRnModuleExports* m_pExports;
};

// The heating desktop module's object: links radiator symbols to the project's heating surfaces.
class SCHEMECAD_API CBqHeatingDesk : public CBqRnModuleExports {
 public:
  using CBqRnModuleExports::CBqRnModuleExports;

  virtual void LinkElementToRiser(int elementId, int riser) = 0;
  virtual void SetBuildingFlag(int elementId, int value) = 0;
  virtual int GetBuildingFlag(const gw::CElement* element) = 0;
  // The caller deletes the tree handed out.
  virtual bool GetElementTree(const gw::CElement* element, CNode*& tree) = 0;
  virtual bool GetPlainElementTree(const gw::CElement* element, CNode*& tree) = 0;
  virtual bool GetStoreyIndex(const gw::CElement* element, int& index) = 0;
  virtual bool QueryElementState(int elementId) = 0;
  // The answer's first field; empty when none.
  virtual std::string CreateDefaultRadiator(int storey, int riser, int a, int b, int c, int d,
                                            double value) = 0;
  // Appends the trees of the riser's distributors; the caller owns them.
  virtual void GetVerteilerTrees(int riser, CArrayEx<CNode*>& trees) = 0;
  virtual void SetElementText(int elementId, const std::string& text) = 0;
  virtual bool EditRadiatorValvePreselection() = 0;
};
