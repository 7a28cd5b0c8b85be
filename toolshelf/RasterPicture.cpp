#include "RasterPicture.h"

#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using gfx::COLORREF;
using gfx::RGB;

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// The top byte is widened to unsigned before the shift, so it cannot run into the sign bit of an
// int. The bytes 78 56 34 12 give 0x12345678.
uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Also the amount ReadPreview reads of its section, so the picture header must begin within that
// many bytes.
constexpr size_t kHeadBytes = 2048;
// Files read whole (TIFF, PCX, JPEG) are refused beyond this size: more than the largest picture
// the platform accepts can take in any of these formats.
constexpr uint64_t kMaxWholeFile = 512ull << 20;

const char* const kPreviewVersions[] = {"AC1012", "AC1014", "AC1015", "AC1018", "AC1021"};

// The folder part of a path with its separator, or "" when it has none.
std::string FolderWithSlashOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The row stride of a picture within the platform's image limit; 0 for any other size. Checked
// before anything is allocated for the picture.
size_t AcceptedStride(int64_t width, int64_t height, int bitCount) {
  // Sizes come in as int64_t so that an unsigned TIFF size or the negated height of a BMP reaches
  // the check without wrapping.
  return gfx::ImageSizeOk(width, height) ? gfx::DibRowStride(static_cast<int>(width), bitCount) : 0;
}

// ---- Built-in pictures ---------------------------------------------------------------------------

// An 8-bit grey PCX of a drawn picture, run-length coded.
std::string EncodePcx(const gfx::DC& dc, int width, int height) {
  // Bytes not set below stay zero, among them the first column and row at 4 and 6. The last column
  // and row at 8 and 10 are therefore width - 1 and height - 1.
  std::string pcx(128, '\0');
  pcx[0] = 10;
  pcx[1] = 5;
  pcx[2] = 1;
  pcx[3] = 8;
  auto put16 = [&](size_t at, int v) {
    pcx[at] = static_cast<char>(v & 0xFF);
    pcx[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  put16(8, width - 1);
  put16(10, height - 1);
  put16(12, 96);
  put16(14, 96);
  pcx[65] = 1;
  // PCX rows have an even length. A picture 157 wide gets 158 bytes a row, and the extra one keeps
  // the white value 255.
  int bytesPerLine = width + (width & 1);
  put16(66, bytesPerLine);
  put16(68, 1);
  for (int y = 0; y < height; ++y) {
    std::vector<uint8_t> row(static_cast<size_t>(bytesPerLine), 255);
    for (int x = 0; x < width; ++x) {
      COLORREF c = dc.GetPixel(x, y);
      // The weights add up to 100, so white stays exactly 255 and the result always fits a byte.
      row[x] = static_cast<uint8_t>(
          (gfx::GetRValue(c) * 30 + gfx::GetGValue(c) * 59 + gfx::GetBValue(c) * 11) / 100);
    }
    for (size_t x = 0; x < row.size();) {
      size_t run = 1;
      while (x + run < row.size() && run < 63 && row[x + run] == row[x]) ++run;
      // The two top bits mark a run count, the low six hold it. A single value from 0xC0 up must
      // also be written as a run of one, or the decoder would take it for a count. A row of 158
      // white pixels becomes FF FF, FF FF, E0 FF, for runs of 63, 63 and 32.
      if (run > 1 || row[x] >= 0xC0) pcx += static_cast<char>(0xC0 | run);
      pcx += static_cast<char>(row[x]);
      x += run;
    }
  }
  // This marker and the 768 palette bytes after it must end the data, since ReadPcx looks for the
  // marker 769 bytes before the end. Entry i is the grey of value i.
  pcx += '\x0c';
  for (int i = 0; i < 256; ++i) pcx += std::string(3, static_cast<char>(i));
  return pcx;
}

std::string MakeBuiltIn(int width, int height, const std::vector<std::string>& lines, bool frame) {
  auto dc = gfx::DC::CreateImage(width, height, RGB(255, 255, 255));
  gfx::Font font =
      gfx::Font::Create(-12, 0, 0, 0, gfx::FW_NORMAL, false, false, false, gfx::ANSI_CHARSET, "Arial");
  dc->SelectObject(&font);
  dc->SetBkMode(gfx::TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  if (frame) {
    gfx::Brush black(RGB(0, 0, 0));
    dc->FrameRect({0, 0, width, height}, &black);
  }
  int lineHeight = dc->GetTextExtent("Xg").cy;
  int top = (height - lineHeight * static_cast<int>(lines.size())) / 2;
  for (const std::string& line : lines) {
    gfx::RECT r{0, top, width, top + lineHeight};
    dc->DrawText(line, r, gfx::DT_CENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    top += lineHeight;
  }
  return EncodePcx(*dc, width, height);
}

// ---- PCX run-length rows -------------------------------------------------------------------------

// Decodes one row of count values; a run that passes the row end is cut there. False when the data
// ends first.
bool DecodePcxRow(const std::string& data, size_t& pos, uint8_t* out, size_t count) {
  // pos is left behind the last byte used, so the next call goes on with the next row.
  size_t n = 0;
  while (n < count) {
    if (pos >= data.size()) return false;
    uint8_t b = static_cast<uint8_t>(data[pos++]);
    size_t run = 1;
    // C5 07 stands for five times 7, and C1 FF for a single 255. C0 uses up two bytes and adds no
    // value; the loop still ends because pos moves on.
    if (b >= 0xC0) {
      if (pos >= data.size()) return false;
      run = b & 0x3F;
      b = static_cast<uint8_t>(data[pos++]);
    }
    for (size_t i = 0; i < run && n < count; ++i) out[n++] = b;
  }
  return true;
}

}  // namespace

// Both pictures are made at the first call and live until the program ends, so Load may keep a
// pointer to the returned string.
const std::string& BuiltInPicturePcx(BuiltInPicture which) {
  static const std::string notFound = MakeBuiltIn(158, 52, {"Bild nicht", "gefunden"}, true);
  static const std::string inUse =
      MakeBuiltIn(157, 72, {"Das Bild ist gerade", "in einem anderen", "Programm geöffnet."}, false);
  return which == BuiltInPicture::InUse ? inUse : notFound;
}

// Bytes of the picture: an open file or a built-in picture.
struct CRasterPicture::Source {
  // Load sets one of the two before reading. The file is owned and closed by the destructor; bytes
  // only points to a built-in picture and is not freed.
  std::FILE* file = nullptr;
  const std::string* bytes = nullptr;
  ~Source() {
    if (file) std::fclose(file);
  }
  // Measuring moves the file position to the end. That does no harm, as ReadAt seeks before each
  // read.
  uint64_t Size() {
    if (bytes) return bytes->size();
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(file);
    return end < 0 ? 0 : static_cast<uint64_t>(end);
  }
  // Reads up to count bytes from pos; -1 when the seek fails, else the number read.
  int64_t ReadAt(uint64_t pos, size_t count, uint8_t* out) {
    if (bytes) {
      // A position at or behind the end counts as nothing read, not as an error, just as with a
      // file. The subtraction below relies on this test.
      if (pos >= bytes->size()) return 0;
      size_t n = std::min<uint64_t>(count, bytes->size() - pos);
      std::memcpy(out, bytes->data() + pos, n);
      return static_cast<int64_t>(n);
    }
    // fseek takes a long. Where that has 32 bits, a larger position must be refused here, or it
    // would be cut to a wrong one.
    if (pos > static_cast<uint64_t>(LONG_MAX) || std::fseek(file, static_cast<long>(pos), SEEK_SET) != 0)
      return -1;
    return static_cast<int64_t>(std::fread(out, 1, count, file));
  }
  // The whole content, or false when it is too large or cannot be read.
  bool ReadAll(std::string& out) {
    uint64_t size = Size();
    if (size > kMaxWholeFile) return false;
    out.resize(size);
    // Only a full read counts as success. An empty file also succeeds, with an empty string, so
    // ReadPcx and ReadTiff test the length before they look at any byte.
    return ReadAt(0, size, reinterpret_cast<uint8_t*>(out.data())) == static_cast<int64_t>(size);
  }
};

CRasterPicture::CRasterPicture(std::string path, const gfx::RECT& clientRect, COLORREF mapFrom,
                               COLORREF mapTo, COLORREF keyColor, uint16_t stretchMode, int placement)
    : path_(std::move(path)),
      window_(clientRect),
      placement_(placement),
      stretchMode_(stretchMode),
      keyColor_(keyColor),
      mapFrom_(mapFrom),
      mapTo_(mapTo) {
  // Loading comes last because it needs the members set above: the path at once, and the two
  // mapping colours in MapColors.
  Load();
}

void CRasterPicture::Load() {
  Source src;
  src.file = os::OpenFile(path_, "rb");
  if (!src.file) {
    // Linux knows no sharing violation: the not-found picture is the one that stands in.
    std::string fallback = FolderWithSlashOf(path_) + "default.pcx";
    src.file = os::OpenFile(fallback, "rb");
    if (src.file) {
      // From here on path_ names the file that is really shown.
      path_ = os::ResolvePath(fallback);
      error_ = IMG_DEFAULT;
    } else {
      builtIn_ = true;
      src.bytes = &BuiltInPicturePcx(BuiltInPicture::NotFound);
      error_ = IMG_BUILTIN;
    }
  }
  std::vector<uint8_t> head(kHeadBytes);
  int64_t got = src.ReadAt(0, head.size(), head.data());
  if (got < 0) {
    error_ = IMG_SEEK;
    return;
  }
  // Cut to what was read, so the size tests in Recognise and the readers hold for files shorter
  // than the buffer.
  head.resize(static_cast<size_t>(got));
  int result = Recognise(src, head);
  if (result != IMG_OK) {
    error_ = result;
    // A reader can fail halfway, after SetSize or after some hotspots. What it left is dropped,
    // and as Finish is not reached, loaded_ is not set.
    bits_.clear();
    colors_.clear();
    hotspots_.clear();
    return;
  }
  Finish();
}

// Goes by the content alone; the file's extension plays no part. Each test first makes sure that
// head is long enough for the bytes it compares.
int CRasterPicture::Recognise(Source& src, const std::vector<uint8_t>& head) {
  size_t n = head.size();
  if (n >= 2 && head[0] == 0xFF && head[1] == 0xD8) return ReadJpeg(src);
  if (n >= 2 && head[0] == 'B' && head[1] == 'M') return ReadBmp(src, head);
  if (n >= 4 && head[2] == 0x2A && head[3] == 0x00) {
    if (head[0] == 'M' && head[1] == 'M') return IMG_MOTOROLA;
    return ReadTiff(src);
  }
  // One byte is all that marks a PCX here, so the longer signatures above go first. ReadPcx checks
  // the rest of the header.
  if (n >= 1 && head[0] == 10) return ReadPcx(src);
  if (n >= 6) {
    for (const char* version : kPreviewVersions) {
      if (std::memcmp(head.data(), version, 6) == 0) return ReadPreview(src, head);
    }
  }
  return IMG_UNKNOWN;
}

// Sets the bitmap's size and fills the pixel buffer (bufferBytes, or all rows when 0) with 0xAA.
int CRasterPicture::SetSize(int width, int height, int bitCount, size_t bufferBytes) {
  // The readers place their rows by stride_, so they must call this before writing to bits_. A
  // size that is refused leaves info_ and the buffers as they were.
  stride_ = AcceptedStride(width, height, bitCount);
  if (!stride_) return IMG_NOMEMORY;
  info_ = {};
  info_.biWidth = width;
  info_.biHeight = height;
  info_.biBitCount = static_cast<uint16_t>(bitCount);
  info_.biSizeImage = static_cast<uint32_t>(stride_ * height);
  info_.biXPelsPerMeter = 1;
  info_.biYPelsPerMeter = 1;
  bits_.assign(bufferBytes ? bufferBytes : stride_ * height, 0xAA);
  if (bitCount <= 8) {
    info_.biClrUsed = 256;
    // The table has 256 entries even if the file uses fewer, so that each possible pixel byte is a
    // valid index into it.
    colors_.assign(256, gfx::RGBQUAD{});
  } else {
    colors_.clear();
  }
  return IMG_OK;
}

int CRasterPicture::ReadBmp(Source& src, const std::vector<uint8_t>& head) {
  // 54 is the 14-byte file header plus the 40-byte info header, which covers each field read
  // below.
  if (head.size() < 54) return IMG_NOMEMORY;
  uint32_t headerSize = Le32(&head[14]);
  int32_t width = static_cast<int32_t>(Le32(&head[18])), height = static_cast<int32_t>(Le32(&head[22]));
  uint16_t planes = Le16(&head[26]), bitCount = Le16(&head[28]);
  uint32_t compression = Le32(&head[30]), imageSize = Le32(&head[34]), used = Le32(&head[46]);
  uint32_t important = Le32(&head[50]);
  bitsAt_ = Le32(&head[10]);
  // The fields read are those of the 40-byte header, which the longer ones begin with.
  if (headerSize < 40) return IMG_BITDEPTH;
  if (bitCount == 24) {
    if (compression != gfx::BI_RGB) return IMG_BITDEPTH;
    contentType_ = CONTENT_BMP24;
  } else {
    if (bitCount != 8 || planes != 1) return IMG_BITDEPTH;
    if (used != 0 && used != 255 && used != 256) return IMG_COLORCOUNT;
    // Only plain and run-length 8-bit data can be drawn.
    if (compression != gfx::BI_RGB && compression != gfx::BI_RLE8) return IMG_BITDEPTH;
    contentType_ = CONTENT_BMP8;
  }
  // A negative height stores the rows top-down; run-length data is always bottom-up.
  bool topDown = height < 0;
  // Negated in 64 bits, because the lowest 32-bit height has no positive 32-bit counterpart.
  int64_t rows = topDown ? -static_cast<int64_t>(height) : height;
  if (topDown && compression == gfx::BI_RLE8) return IMG_BITDEPTH;
  size_t stride = AcceptedStride(width, rows, bitCount);
  if (!stride) return IMG_NOMEMORY;
  // Plain rows must all be in the file, run-length data at least its first record: a file that only
  // claims a size is refused before the bitmap is made.
  uint64_t size = src.Size(), pixels = stride * static_cast<uint64_t>(rows);
  // Counts the bytes from the pixel position to the end of the file. A position behind the end
  // gives 0 instead of wrapping to a huge number.
  uint64_t there = size > bitsAt_ ? size - bitsAt_ : 0;
  bool rle = compression == gfx::BI_RLE8;
  if (rle ? there < 2 : there < pixels) return IMG_SHORTREAD;
  // Plain rows passed the test above, so the smaller value is their full size. Run-length data
  // gets what the file holds, up to the size of the plain rows.
  if (int r = SetSize(width, static_cast<int>(rows), bitCount, static_cast<size_t>(std::min(there, pixels)));
      r != IMG_OK)
    return r;
  info_.biCompression = compression;
  info_.biClrImportant = important;
  if (imageSize != 0) info_.biSizeImage = imageSize;
  if (contentType_ == CONTENT_BMP8) {
    // The colour table follows the info header, whatever its size.
    uint8_t table[1024];
    // Added in 64 bits, so a huge header size cannot wrap round to a position near the start of
    // the file.
    int64_t got = src.ReadAt(14ull + headerSize, sizeof table, table);
    if (got < 0) return IMG_SEEK;
    if (got != static_cast<int64_t>(sizeof table)) return IMG_SHORTREAD;
    // The file stores blue, green, red and a spare byte, the order of RGBQUAD; the spare byte is
    // set to 0.
    for (int i = 0; i < 256; ++i) colors_[i] = {table[i * 4], table[i * 4 + 1], table[i * 4 + 2], 0};
  }
  int64_t got = src.ReadAt(bitsAt_, bits_.size(), bits_.data());
  if (got < 0) return IMG_SEEK;
  if (got != static_cast<int64_t>(bits_.size())) return IMG_SHORTREAD;
  // Swaps rows from the outside inwards, so that bits_ is bottom-up as after the other readers.
  // With five rows, 0 and 4 then 1 and 3 change places, and row 2 stays.
  if (topDown) {
    for (size_t top = 0, bottom = static_cast<size_t>(rows) - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(&bits_[top * stride], &bits_[top * stride] + stride, &bits_[bottom * stride]);
  }
  return IMG_OK;
}

int CRasterPicture::ReadPcx(Source& src) {
  std::string data;
  if (!src.ReadAll(data)) return IMG_NOMEMORY;
  if (data.size() < 128) return IMG_NOMEMORY;
  const auto* h = reinterpret_cast<const uint8_t*>(data.data());
  // The header gives the first and last column and row, both included: 0 to 157 is a width of 158.
  int width = Le16(h + 8) - Le16(h + 4) + 1, height = Le16(h + 10) - Le16(h + 6) + 1;
  if (h[3] != 8) return IMG_BITDEPTH;
  // Byte 65 is the number of colour planes: one plane of palette indexes, or three planes for red,
  // green and blue.
  if (h[65] == 1) {
    contentType_ = CONTENT_PCX8;
  } else if (h[65] == 3) {
    contentType_ = CONTENT_PCX24;
  } else {
    return IMG_BITDEPTH;
  }
  size_t bytesPerLine = Le16(h + 66);
  bool indexed = contentType_ == CONTENT_PCX8;
  if (!AcceptedStride(width, height, indexed ? 8 : 24) || bytesPerLine == 0) return IMG_NOMEMORY;
  // The palette is found from the end of the file. The length test comes first so that the
  // marker's index can neither wrap nor fall into the header.
  if (indexed && (data.size() < 128 + 769 || h[data.size() - 769] != 12)) return IMG_NOPALETTE;
  // A run gives at most 63 values: a file too short for its rows is refused before the bitmap is made.
  uint64_t leastBytes = static_cast<uint64_t>(height) * ((bytesPerLine * (indexed ? 1 : 3) + 62) / 63);
  if (data.size() - 128 < leastBytes) return IMG_SHORTREAD;
  if (int r = SetSize(width, height, indexed ? 8 : 24); r != IMG_OK) return r;
  size_t pos = 128;
  if (indexed) {
    const uint8_t* p = h + data.size() - 768;
    for (int i = 0; i < 256; ++i) colors_[i] = {p[i * 3 + 2], p[i * 3 + 1], p[i * 3], 0};
    std::vector<uint8_t> row(bytesPerLine);
    // The row length in the file need not match the width. Longer rows lose their padding, shorter
    // ones are filled up with index 255 below.
    size_t used = std::min<size_t>(bytesPerLine, width);
    for (int y = 0; y < height; ++y) {
      if (!DecodePcxRow(data, pos, row.data(), row.size())) return IMG_SHORTREAD;
      // PCX stores the top row first, the bitmap the bottom row first, so row 0 goes to height -
      // 1.
      uint8_t* out = &bits_[(height - 1 - y) * stride_];
      std::memcpy(out, row.data(), used);
      std::memset(out + used, 255, width - used);
    }
  } else {
    // A row holds all its red values, then the green, then the blue. It is decoded in one go, so a
    // run may pass from one plane into the next. With 4 bytes per line, pixel 1 takes its values
    // from 1, 5 and 9. Columns that the file lacks keep the fill from SetSize.
    std::vector<uint8_t> row(bytesPerLine * 3);
    size_t used = std::min<size_t>(bytesPerLine, width);
    for (int y = 0; y < height; ++y) {
      if (!DecodePcxRow(data, pos, row.data(), row.size())) return IMG_SHORTREAD;
      uint8_t* out = &bits_[(height - 1 - y) * stride_];
      for (size_t x = 0; x < used; ++x) {
        out[x * 3 + 2] = row[x];
        out[x * 3 + 1] = row[bytesPerLine + x];
        out[x * 3] = row[2 * bytesPerLine + x];
      }
    }
  }
  return IMG_OK;
}

int CRasterPicture::ReadTiff(Source& src) {
  std::string file;
  if (!src.ReadAll(file)) return IMG_NOMEMORY;
  if (file.size() < 8) return IMG_NOMEMORY;
  const auto* d = reinterpret_cast<const uint8_t*>(file.data());
  const uint64_t size = file.size();
  // Written with a subtraction because pos + count could wrap. With size 100, pos 90 and count 20
  // the test is 20 <= 10 and fails.
  auto inside = [&](uint64_t pos, uint64_t count) { return pos <= size && count <= size - pos; };
  uint32_t dir = Le32(d + 4);
  if (!inside(dir, 2)) return IMG_SHORTREAD;
  unsigned entries = Le16(d + dir);
  if (!inside(dir + 2, 12ull * entries)) return IMG_SHORTREAD;
  // These values hold when the directory lacks the tag. A missing photometric tag stays 0, which
  // is refused further down.
  uint32_t width = 0, height = 0, bitsCount = 1, bitsValue = 8, compression = 1, photometric = 0;
  uint32_t stripCount = 0, stripOffsets = 0, countCount = 0, stripCounts = 0, mapAt = 0, hotspotsAt = 0;
  uint16_t offsetType = 4, countType = 4;
  int error = IMG_OK;
  for (unsigned i = 0; i < entries; ++i) {
    // An entry has 12 bytes: tag, type, element count, and four bytes with the value or its
    // position.
    const uint8_t* e = d + dir + 2 + 12 * i;
    uint16_t tag = Le16(e), type = Le16(e + 2);
    uint32_t count = Le32(e + 4);
    // Type 3 is a 16-bit number and takes only the first two of the four value bytes.
    uint32_t value = type == 3 ? Le16(e + 8) : Le32(e + 8);
    // Arrays that fit into the four value bytes are stored there; the position of any other array
    // is a 32-bit value whatever the type of its elements.
    uint32_t array = (type == 3 ? 2ull : 4ull) * count <= 4 ? dir + 2 + 12 * i + 8 : Le32(e + 8);
    switch (tag) {
      case 256:
        width = value;
        break;
      case 257:
        height = value;
        break;
      case 258:
        bitsCount = count;
        bitsValue = value;
        break;
      case 259:
        compression = value;
        if (compression != 1) error = IMG_COMPRESSED;
        break;
      case 262:
        photometric = value;
        break;
      case 273:
        stripCount = count;
        // A single strip has its offset right in the entry, so the value itself is kept. With more
        // strips this is the position of the list, which element reads later. The byte counts of
        // tag 279 work the same way.
        stripOffsets = count > 1 ? array : value;
        offsetType = type;
        break;
      case 279:
        countCount = count;
        stripCounts = count > 1 ? array : value;
        countType = type;
        break;
      case 320:
        mapAt = Le32(e + 8);
        break;
      case 65494:
        hotspotsAt = Le32(e + 8);
        break;
      default:
        break;
    }
  }
  if (error != IMG_OK) return error;
  // Three samples per pixel show as three depth entries. These do not fit into the entry, so
  // bitsValue is then part of a position and is compared only for single-sample pictures.
  bool rgb = bitsCount == 3;
  switch (photometric) {
    case 1:
      contentType_ = CONTENT_TIFF_GREY;
      break;
    case 2:
      contentType_ = CONTENT_TIFF_RGB;
      break;
    case 3:
      contentType_ = CONTENT_TIFF_MAP;
      break;
    default:
      return IMG_BITDEPTH;
  }
  // The samples must be what the type draws: three bytes for RGB, one byte otherwise.
  if (rgb != (contentType_ == CONTENT_TIFF_RGB) || (!rgb && bitsValue != 8)) return IMG_BITDEPTH;
  if (!AcceptedStride(width, height, rgb ? 24 : 8)) return IMG_NOMEMORY;
  // The rows must fit into the file before the bitmap is made for them.
  size_t rowBytes = static_cast<size_t>(width) * (rgb ? 3 : 1), total = rowBytes * height;
  // Both lists are read with the same strip index, so they must be equally long. The data is
  // uncompressed, so a picture larger than the whole file cannot be complete.
  if (stripCount == 0 || stripCount != countCount || total > size) return IMG_SHORTREAD;
  if (int r = SetSize(static_cast<int>(width), static_cast<int>(height), rgb ? 24 : 8); r != IMG_OK) return r;

  // The strips joined in order, row after row into the bottom-up bitmap.
  auto element = [&](uint32_t at, uint16_t type, uint32_t index, uint32_t& out) {
    // Worked out in 64 bits, so a high index cannot wrap back into the file. Types other than 3
    // are read as 32-bit numbers.
    uint64_t width = type == 3 ? 2 : 4, pos = at + width * index;
    if (!inside(pos, width)) return false;
    out = type == 3 ? Le16(d + pos) : Le32(d + pos);
    return true;
  };
  size_t done = 0;
  // done counts the picture bytes copied so far. Strips beyond the last row are not looked at, and
  // too few bytes are reported after the loop.
  for (uint32_t s = 0; s < stripCount && done < total; ++s) {
    uint32_t offset = stripOffsets, bytes = stripCounts;
    if (stripCount > 1 &&
        (!element(stripOffsets, offsetType, s, offset) || !element(stripCounts, countType, s, bytes)))
      return IMG_SHORTREAD;
    if (!inside(offset, bytes)) return IMG_SHORTREAD;
    const uint8_t* from = d + offset;
    for (size_t left = std::min<size_t>(bytes, total - done); left > 0;) {
      // A strip may end in the middle of a row, so each step copies only to the row's end. With
      // 100 bytes a row and done at 250, it goes on in row 2 at byte 50 and takes at most 50.
      size_t y = done / rowBytes, x = done % rowBytes, take = std::min(left, rowBytes - x);
      std::memcpy(&bits_[(height - 1 - y) * stride_ + x], from, take);
      from += take;
      done += take;
      left -= take;
    }
  }
  if (done < total) return IMG_SHORTREAD;
  if (rgb) {
    // TIFF stores red first, the bitmap blue first. The swap waits until all strips are joined,
    // since a strip may end inside a pixel.
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* out = &bits_[y * stride_];
      for (size_t x = 0; x < width; ++x) std::swap(out[x * 3], out[x * 3 + 2]);
    }
  }

  if (contentType_ == CONTENT_TIFF_MAP) {
    if (!inside(mapAt, 1536)) return IMG_SHORTREAD;
    // The map holds 256 red values, then 256 green, then 256 blue, 16 bits each, hence the steps
    // of 512 bytes. The high byte is kept: 0x80FF becomes 0x80.
    for (int i = 0; i < 256; ++i) {
      colors_[i] = {static_cast<uint8_t>(Le16(d + mapAt + 1024 + 2 * i) >> 8),
                    static_cast<uint8_t>(Le16(d + mapAt + 512 + 2 * i) >> 8),
                    static_cast<uint8_t>(Le16(d + mapAt + 2 * i) >> 8), 0};
    }
  } else if (contentType_ == CONTENT_TIFF_GREY) {
    // The pixel value is the grey itself. MapColors leaves this table alone.
    for (int i = 0; i < 256; ++i) {
      auto v = static_cast<uint8_t>(i);
      colors_[i] = {v, v, v, 0};
    }
  }

  // At this position stands a 16-bit count, followed by records of a length byte, the name and
  // four 16-bit edges.
  if (hotspotsAt != 0) {
    if (!inside(hotspotsAt, 2)) return IMG_SHORTREAD;
    unsigned count = Le16(d + hotspotsAt);
    uint64_t pos = hotspotsAt + 2;
    for (unsigned i = 0; i < count; ++i) {
      // The length byte must be inside the file before it is used to test the rest. A name of 3
      // bytes makes a record of 1 + 3 + 8 = 12.
      if (!inside(pos, 1) || !inside(pos + 1, d[pos] + 8ull)) return IMG_SHORTREAD;
      unsigned length = d[pos];
      const uint8_t* r = d + pos + 1 + length;
      Hotspot spot;
      spot.name =
          os::ToUtf8(std::string_view(reinterpret_cast<const char*>(d + pos + 1), length), os::kAnsiCodePage);
      // The file has left, right, top, bottom, while RECT wants left, top, right, bottom. Stored
      // 10, 50, 20, 80 becomes {10, 20, 50, 80}.
      spot.picture = {Le16(r), Le16(r + 4), Le16(r + 2), Le16(r + 6)};
      // Until the first drawing the hotspots lie at their places in the unscaled picture.
      spot.current = spot.picture;
      hotspots_.push_back(std::move(spot));
      pos += 1 + length + 8;
    }
  }
  return IMG_OK;
}

int CRasterPicture::ReadPreview(Source& src, const std::vector<uint8_t>& head) {
  if (head.size() < 17) return IMG_NOMEMORY;
  // Position of the preview section in the file; 0 means that the drawing has no preview. The same
  // goes for the header position found in the section.
  uint32_t section = Le32(&head[13]);
  if (section == 0) return IMG_NOPREVIEW;
  std::vector<uint8_t> buffer(kHeadBytes);
  int64_t got = src.ReadAt(section, buffer.size(), buffer.data());
  if (got < 0) return IMG_SEEK;
  if (got == 0) return IMG_NOPREVIEW;
  if (got < 35) return IMG_SHORTREAD;
  uint32_t headerAt = Le32(&buffer[31]);
  if (headerAt == 0) return IMG_NOPREVIEW;
  // The header (40 bytes) must lie within what was read of the section.
  if (headerAt < section || got < 40 || headerAt - section > static_cast<uint64_t>(got) - 40)
    return IMG_SHORTREAD;
  // headerAt counts from the start of the file, the buffer from the section: section 1000 and
  // header 1100 give index 100.
  const uint8_t* h = &buffer[headerAt - section];
  int32_t width = static_cast<int32_t>(Le32(h + 4)), height = static_cast<int32_t>(Le32(h + 8));
  uint16_t bitCount = Le16(h + 14);
  uint32_t compression = Le32(h + 16), important = Le32(h + 36);
  if ((bitCount != 8 && bitCount != 24 && bitCount != 32) || compression != gfx::BI_RGB) return IMG_BITDEPTH;
  contentType_ = CONTENT_PREVIEW;
  size_t stride = AcceptedStride(width, height, bitCount);
  if (!stride) return IMG_NOMEMORY;
  // The rows must be in the file before the bitmap is made for them.
  uint64_t pixelsAt = static_cast<uint64_t>(headerAt) + 40;
  uint64_t rowsAt = pixelsAt + (bitCount != 32 ? 1024 : 0);
  if (src.Size() < rowsAt + stride * static_cast<uint64_t>(height)) return IMG_SHORTREAD;
  if (int r = SetSize(width, height, bitCount); r != IMG_OK) return r;
  info_.biClrImportant = important;
  if (bitCount == 8) {
    uint8_t table[1024];
    got = src.ReadAt(pixelsAt, sizeof table, table);
    if (got < 0) return IMG_SEEK;
    if (got != static_cast<int64_t>(sizeof table)) return IMG_SHORTREAD;
    for (int i = 0; i < 256; ++i) colors_[i] = {table[i * 4], table[i * 4 + 1], table[i * 4 + 2], 0};
  }
  got = src.ReadAt(rowsAt, bits_.size(), bits_.data());
  if (got < 0) return IMG_SEEK;
  return got == static_cast<int64_t>(bits_.size()) ? IMG_OK : IMG_SHORTREAD;
}

int CRasterPicture::ReadJpeg(Source& src) {
  std::string file;
  if (!src.ReadAll(file)) return IMG_SHORTREAD;
  const auto* d = reinterpret_cast<const uint8_t*>(file.data());
  const size_t size = file.size();
  // The first JFIF thumbnail (APP0 "JFIF" or its "JFXX" extension) stands for the picture.
  int thumbWidth = 0, thumbHeight = 0;
  std::vector<uint8_t> thumb;  // top-down red, green, blue
  // Walks from segment to segment, starting behind the two signature bytes, until a thumbnail is
  // found. Damaged data just ends the search, and the full picture is decoded instead.
  for (size_t pos = 2; pos + 4 <= size && thumb.empty();) {
    if (d[pos] != 0xFF) break;
    uint8_t marker = d[pos + 1];
    // A marker may be preceded by extra FF bytes, which are skipped one at a time.
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    // Picture data or the end of the image follows here, so no more header segments are to be
    // read.
    if (marker == 0xDA || marker == 0xD9) break;
    // The length is stored high byte first and includes its own two bytes but not the marker. A
    // segment at 2 with length 16 is followed by the next one at 2 + 2 + 16 = 20.
    size_t length = (d[pos + 2] << 8) | d[pos + 3];
    if (length < 2 || length > size - pos - 2) break;
    const uint8_t* seg = d + pos + 4;
    size_t segSize = length - 2;
    // Five bytes are compared, so the zero after the name counts too. Bytes 12 and 13 are the
    // thumbnail's width and height; a JFIF header without a thumbnail has 0 there and is passed
    // over.
    if (marker == 0xE0 && segSize >= 14 && std::memcmp(seg, "JFIF", 5) == 0 && seg[12] && seg[13] &&
        segSize >= 14 + 3u * seg[12] * seg[13]) {
      thumbWidth = seg[12];
      thumbHeight = seg[13];
      thumb.assign(seg + 14, seg + 14 + 3u * thumbWidth * thumbHeight);
    } else if (marker == 0xE0 && segSize >= 6 && std::memcmp(seg, "JFXX", 5) == 0) {
      // The code tells how the thumbnail is stored: 0x10 as a JPEG of its own, 0x11 with a
      // palette, 0x13 as plain red, green and blue.
      uint8_t code = seg[5];
      if (code == 0x10) {
        gfx::JpegImage small;
        // If this fails, thumb stays empty and the search goes on with the next segment.
        if (gfx::DecodeJpeg(std::string_view(reinterpret_cast<const char*>(seg + 6), segSize - 6), small)) {
          thumbWidth = small.width;
          thumbHeight = small.height;
          thumb = std::move(small.rgb);
        }
      } else if ((code == 0x11 || code == 0x13) && segSize >= 8 && seg[6] && seg[7]) {
        size_t count = static_cast<size_t>(seg[6]) * seg[7];
        if (code == 0x13 && segSize >= 8 + 3 * count) {
          thumb.assign(seg + 8, seg + 8 + 3 * count);
        } else if (code == 0x11 && segSize >= 8 + 768 + count) {
          // The palette of 256 colours stands at 8, the pixel indexes 768 bytes later. Index 2
          // takes its colour from 8 + 3 * 2 = 14.
          for (size_t i = 0; i < count; ++i) {
            const uint8_t* c = seg + 8 + 3 * seg[8 + 768 + i];
            thumb.insert(thumb.end(), c, c + 3);
          }
        }
        // The size is taken over only when pixels were found, so the size and thumb always belong
        // together.
        if (!thumb.empty()) {
          thumbWidth = seg[6];
          thumbHeight = seg[7];
        }
      }
    }
    pos += 2 + length;
  }
  gfx::JpegImage image;
  if (thumb.empty()) {
    if (!gfx::ReadJpegInfo(file, image) || !gfx::DecodeJpeg(file, image)) return IMG_SHORTREAD;
  } else {
    image.width = thumbWidth;
    image.height = thumbHeight;
    image.components = 3;
    image.rgb = std::move(thumb);
  }
  contentType_ = CONTENT_JPEG;
  // Four components make a 32-bit bitmap with the fourth byte 0; other counts, grey included, make
  // a 24-bit one. The source steps by three bytes in both cases.
  int channels = image.components == 4 ? 4 : 3;
  if (int r = SetSize(image.width, image.height, channels * 8); r != IMG_OK) return r;
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* in = &image.rgb[static_cast<size_t>(y) * image.width * 3];
    // The decoded rows run top-down in red, green, blue; the bitmap wants them bottom-up in blue,
    // green, red.
    uint8_t* out = &bits_[(image.height - 1 - y) * stride_];
    for (int x = 0; x < image.width; ++x, in += 3, out += channels) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (channels == 4) out[3] = 0;
    }
  }
  return IMG_OK;
}

// Exchanges a colour in the palette, so 24- and 32-bit pictures, which have none, are left as they
// are. Each entry with exactly that colour changes. Equal colours mean that no mapping is wanted.
void CRasterPicture::MapColors() {
  if (mapFrom_ == mapTo_ || colors_.empty() || contentType_ == CONTENT_TIFF_GREY) return;
  for (gfx::RGBQUAD& q : colors_) {
    if (RGB(q.rgbRed, q.rgbGreen, q.rgbBlue) == mapFrom_) {
      q = {static_cast<uint8_t>(gfx::GetBValue(mapTo_)), static_cast<uint8_t>(gfx::GetGValue(mapTo_)),
           static_cast<uint8_t>(gfx::GetRValue(mapTo_)), 0};
    }
  }
}

void CRasterPicture::Finish() {
  // Must come before the bitmap is made, or image_ would keep the old colour.
  MapColors();
  if (!gfx::DibToBitmap(info_, colors_.data(), static_cast<int>(colors_.size()), bits_.data(), bits_.size(),
                        image_)) {
    error_ = IMG_NOMEMORY;
    return;
  }
  loaded_ = true;
  // The rows are bottom-up, so the first pixel stored is the lower left one. Run-length data
  // begins with a count, and the index comes second: 05 07 means five pixels of colour 7. If the
  // data is too short for that, entry 0 is used.
  if (info_.biBitCount <= 8) {
    size_t first = info_.biCompression == gfx::BI_RLE8 ? 1 : 0;
    const gfx::RGBQUAD& q = colors_[first < bits_.size() ? bits_[first] : 0];
    bottomLeft_ = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  } else {
    bottomLeft_ = RGB(bits_[2], bits_[1], bits_[0]);
  }
}

void CRasterPicture::RealizePalette(gfx::DC&) {}

// Of several hotspots under the point the smallest wins, so a small one inside a large one can be
// reached; among equals it is the first. Right and bottom edges are outside. Points are compared
// with the place drawn last, and -1 means no hit.
int CRasterPicture::HitTest(int x, int y) const {
  int best = -1;
  long long bestArea = 0;
  for (size_t i = 0; i < hotspots_.size(); ++i) {
    const gfx::RECT& r = hotspots_[i].current;
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
    long long area = static_cast<long long>(r.Width()) * r.Height();
    if (best < 0 || area < bestArea) {
      best = static_cast<int>(i);
      bestArea = area;
    }
  }
  return best;
}

// An index out of range leaves the present selection as it is.
void CRasterPicture::SelectHotspot(int index) {
  if (index < 0 || index >= static_cast<int>(hotspots_.size())) return;
  stretchMode_ |= STRETCH_HIGHLIGHT;
  selected_ = index;
  // This is a copy of the place drawn last. MapHotspots does not change it, so a drawing at
  // another place or size needs a new call.
  highlight_ = hotspots_[index].current;
}

void CRasterPicture::ClearHotspot() {
  // Both bits go, so a highlight of all hotspots ends here too. The cast is needed because ~ works
  // on int.
  stretchMode_ &= static_cast<uint16_t>(~(STRETCH_HIGHLIGHT | STRETCH_HIGHLIGHT_ALL));
  selected_ = -1;
}

// Starts from the picture coordinates each time, so rounding does not add up over repeated
// drawings. A picture 200 wide drawn 100 wide at x = 10 moves a left edge of 50 to 10 + 25 = 35.
void CRasterPicture::MapHotspots(int x, int y, int width, int height) {
  double fx = static_cast<double>(width) / info_.biWidth, fy = static_cast<double>(height) / info_.biHeight;
  for (Hotspot& h : hotspots_) {
    h.current = {x + static_cast<int>(std::lround(h.picture.left * fx)),
                 y + static_cast<int>(std::lround(h.picture.top * fy)),
                 x + static_cast<int>(std::lround(h.picture.right * fx)),
                 y + static_cast<int>(std::lround(h.picture.bottom * fy))};
  }
  drawn_ = {x, y, x + width, y + height};
}

// Draw sends each of its cases through here, so the hotspots follow the rectangle really used. If
// the copy without the key colour cannot be made, nothing is drawn and the hotspots keep their old
// places.
void CRasterPicture::Blit(gfx::DC& dc, int x, int y, int width, int height, COLORREF key) {
  int w = info_.biWidth, h = info_.biHeight;
  auto memory = gfx::DC::CreateCompatibleDC(&dc);
  gfx::Bitmap keyed;
  if (stretchMode_ & STRETCH_TRANSPARENT) {
    // The key colour left out: the picture is copied without its pixels of that colour.
    if (!gfx::DibToBitmap(info_, colors_.data(), static_cast<int>(colors_.size()), bits_.data(), bits_.size(),
                          keyed, key)) {
      return;
    }
    memory->SelectObject(&keyed);
  } else {
    memory->SelectObject(&image_);
  }
  if (width == w && height == h) {
    dc.BitBlt(x, y, w, h, memory.get(), 0, 0, gfx::SRCCOPY);
  } else {
    dc.StretchBlt(x, y, width, height, memory.get(), 0, 0, w, h, gfx::SRCCOPY);
  }
  MapHotspots(x, y, width, height);
}

// The result is false only when no picture is loaded. The mode is changed in a local copy, so
// stretchMode_ keeps its flags for the next drawing.
bool CRasterPicture::Draw(gfx::DC& dc, int x, int y, int width, int height, int placement, COLORREF key) {
  if (!loaded_) return false;
  if (stretchMode_ & STRETCH_PALETTE) RealizePalette(dc);
  int w = info_.biWidth, h = info_.biHeight;
  uint16_t mode = stretchMode_;
  // Applies only if the picture is smaller than window_ in both directions; the width and height
  // passed in are not asked. Placement 0 then centres it at its own size.
  if ((mode & STRETCH_NOENLARGE) && w < window_.Width() && h < window_.Height()) {
    mode = static_cast<uint16_t>(mode & ~(STRETCH_FIT | STRETCH_FILL | STRETCH_NOENLARGE));
    placement = 0;
  }
  if (mode & STRETCH_FIT) {
    // The direction that needs more shrinking decides. A picture of 400 x 200 in a space of 200 x
    // 200 compares 1 < 2, takes the full width, gets the height 100 and is centred at y + 50.
    // Without a height or width the other branch runs, which avoids the division by zero.
    if (height > 0 && width > 0 && static_cast<double>(h) / height < static_cast<double>(w) / width) {
      int dh = static_cast<int>(std::lround(static_cast<double>(h) * width / w));
      int dy = (placement & PLACE_TOP)      ? y
               : (placement & PLACE_BOTTOM) ? y + height - dh
                                            : y + (height - dh) / 2;
      Blit(dc, x, dy, width, dh, key);
    } else {
      // Here the height is filled: 200 x 400 in 200 x 200 gives the width 100, centred at x + 50.
      int dw = height > 0 ? static_cast<int>(std::lround(static_cast<double>(w) * height / h)) : 0;
      int dx = (placement & PLACE_LEFT)    ? x
               : (placement & PLACE_RIGHT) ? x + width - dw
                                           : x + static_cast<int>(std::lround((width - dw) / 2.0));
      Blit(dc, dx, y, dw, height, key);
    }
  } else if ((mode & STRETCH_FILL) == STRETCH_FILL) {
    Blit(dc, x, y, width, height, key);
  } else if (mode & STRETCH_WIDTH) {
    Blit(dc, x, y, width, h, key);
  } else if (mode & STRETCH_HEIGHT) {
    Blit(dc, x, y, w, height, key);
  } else {
    // No scaling, so the picture may be larger than the space. With height 200 and a picture 300
    // high, centring starts at y and cuts nothing off the top, while PLACE_BOTTOM starts at y -
    // 100. If both flags are set, PLACE_TOP wins.
    int dy = (placement & PLACE_TOP)      ? y
             : (placement & PLACE_BOTTOM) ? y + height - h
                                          : y + (height > h ? (height - h) / 2 : 0);
    int dx = (placement & PLACE_LEFT)    ? x
             : (placement & PLACE_RIGHT) ? x + width - w
                                         : x + (width > w ? (width - w) / 2 : 0);
    Blit(dc, dx, dy, w, h, key);
  }
  // Comes after Blit, which would otherwise paint over the frames and which has just set the
  // hotspots' current places.
  if (mode & STRETCH_HIGHLIGHT) {
    gfx::Brush green(RGB(0, 255, 0));
    auto frame = [&](gfx::RECT r) {
      // Three frames, each one pixel further in, make a thicker border that stays inside the
      // hotspot.
      for (int i = 0; i < 3; ++i) {
        dc.FrameRect(r, &green);
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
      }
    };
    if (mode & STRETCH_HIGHLIGHT_ALL) {
      for (const Hotspot& spot : hotspots_) frame(spot.current);
    } else if (selected_ >= 0) {
      frame(highlight_);
    }
  }
  return true;
}
