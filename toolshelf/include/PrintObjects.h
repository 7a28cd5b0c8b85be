#pragma once

#include "ToolshelfApi.h"
#include "gfx/Objects.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CRichLayout;

// Kinds of layout objects.
enum : int { OBJ_TEXT = 0, OBJ_LINE = 1, OBJ_RECT = 2, OBJ_PICTURE = 3 };

// One layout object of a mask or page file. Coordinates are page units; right and bottom are edges.
struct TOOLSHELF_API PRINTOBJ {
  int kind = OBJ_TEXT;
  std::string text;  // the text, or the picture's path
  std::string face;
  int size = 0;  // text: font size; line: pen width
  int left = 0;
  int x1 = 0;
  int x2 = 0;
  int top = 0;
  int y1 = 0;
  int y2 = 0;
  int right = 0;
  int bottom = 0;
  int align = 0;  // 0 left, 1 centred, 2 right
  bool singleLine = false;
  int vBinding = 2;  // 0 top, 1 bottom, other values not bound
  bool grows = false;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool frame = false;
  int angle = 0;
  std::string variable;
  gfx::COLORREF color = gfx::RGB(0, 0, 0);
  gfx::COLORREF fillColor = gfx::RGB(255, 255, 255);
  bool richText = false;
  int richBlock = 0;
  int blockStart = -1;
  int blockEnd = -1;
  int borderWidth = 0;
  int corner = 0;

  // Loaded while a page is drawn (pictures) and the markup's line layout (texts).
  std::shared_ptr<gfx::Bitmap> picture;
  std::shared_ptr<CRichLayout> rich;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// A band of a page template.
class TOOLSHELF_API CPagePart {
 public:
  std::string name;
  int height = 0;
  int repeat = 0;
  int split = 0;
  int wrapAfter = 0;
  int pageBreak = 0;
  int savedAsHeader = 0;
  int level = 0;
  std::vector<PRINTOBJ> objects;
};

// The fields of one record: every separator starts a new field, empty fields included.
class TOOLSHELF_API CStringParser {
 public:
  int split(std::string_view text, char separator);
  int GetCount() const { return m_count; }
  // Throws std::invalid_argument for an index outside the fields.
  const std::string& operator[](int index) const;

 private:
  // The fields of the last split come first; the strings beyond them are kept for their room.
  std::vector<std::string> m_fields;
  int m_count = 0;
};

// Reading of record fields: leading decimal integers, and booleans as TRUE/FALSE or a nonzero integer.
TOOLSHELF_API int readRecordInt(const std::string& field);
TOOLSHELF_API bool readRecordBool(const std::string& field);
// Fills an object from the fields of an OBJ record (28, 29 or 34 fields), scaling coordinates; false
// for another field count.
TOOLSHELF_API bool readObjectRecord(const CStringParser& fields, double scale, PRINTOBJ& object);
