#pragma once
// The layer framework: layer names composed from layer parts.

#include "modelcore/Api.h"

#include "cad/ObjectId.h"

#include <map>
#include <string>
#include <vector>

class MODELCORE_API mvkFrameworkManager {
 public:
  // Takes the line types of the layer framework from a line-type file ("*NAME,description" lines);
  // false, and the line types as they were, when the file cannot be read.
  static bool initialize(const std::string& lineTypeFile);
  static const std::string& getLineTypeFile();
  static const std::vector<std::string>& getLineTypeNames();

  // The layer mask: the parts of a layer name, each a run of its letter inside "<<" ">>" (as many
  // letters as its key may be long), between the texts that separate them; "<<GG>>_<<KKKKKKKK>>_<<MMM>>"
  // (trade, component, medium) until a drawing's mask is set.
  static void setLayerMask(const std::string& mask);
  static const std::string& getLayerMask();
  // Whether the mask has a part of that letter ("M" the medium).
  static bool isKeyInLayerMask(const std::string& key);
  // Splits a layer name along the mask: the text of each part by its letter. False (parts empty) when
  // the name does not have the mask's separators.
  static bool deComposeLayername(const std::string& name, std::map<char, std::string>& parts);

  // The layer name of the parts (prefix, project, trade, floor, component, medium): the parts that are
  // not empty, joined with '_'; the medium "$OHNE$" stands for no medium. With pattern set, the result
  // is a pattern: parts may carry the wildcards '*' and '?'.
  static std::string composeLayername(const std::string& prefix, const std::string& project,
                                      const std::string& trade, const std::string& floor,
                                      const std::string& component, const std::string& medium, bool pattern);
  // The layer name of the parts given by their ids (prefix, project, trade, floor, component, medium;
  // each may be null): composeLayername of their layer abbreviations. With skipMissing a null id or one
  // that is no part is left out; without, such a part makes the name empty.
  static std::string getLayername(const cad::ObjectId* prefix, const cad::ObjectId* project,
                                  const cad::ObjectId* trade, const cad::ObjectId* floor,
                                  const cad::ObjectId* component, const cad::ObjectId* medium,
                                  bool skipMissing, bool pattern);
};

class MODELCORE_API FrameworkHelpers {
 public:
  // The layer of a trade and a role (a component key) in the working drawing: the name of their layer
  // parts (each part's abbreviation, else its key; medium "$OHNE$" for none), made when missing and
  // create is set. Null without a drawing, or when missing and not to be made.
  static cad::ObjectId GetLayerId(const std::string& trade, const std::string& role,
                                  const std::string& medium, bool create);
  // The longest key of a layer-name part by its letter in the layer mask ('E' storeys); 0 when the
  // mask has no such part.
  static int GetMaxLayerKeyLength(char part);

  // Register a layer part in the working drawing unless one of the key is there (which stays as it is);
  // false without drawing or key.
  static bool appendKomponente(const std::string& name, const std::string& key,
                               const std::string& abbreviation, int colorIndex, int lineWeight);
  static bool appendGewerk(const std::string& name, const std::string& key, const std::string& abbreviation,
                           const std::string& description);
  static bool appendMedium(const std::string& name, const std::string& key, const std::string& abbreviation,
                           int colorIndex, int lineWeight, const std::string& lineType);
  // The layer name of a trade and a component (their abbreviations, else their keys) with a medium's
  // layer abbreviation as given. The flag is kept for callers.
  static std::string GetLayerNameFor(const std::string& trade, const std::string& component,
                                     const std::string& mediumAbbreviation, bool flag);
};
