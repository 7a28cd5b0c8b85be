#pragma once

#include "office/Api.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The workbook model driven as an automation server: interfaces called by dispatch identifier with
// variant arguments, as a client of the spreadsheet program's object model calls it. Texts are UTF-8.
namespace office {

// Variant types keep the platform's numbers.
enum VARTYPE : unsigned short {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
};

// Invoke kinds and result codes of the platform.
enum : unsigned short { DISPATCH_METHOD = 1, DISPATCH_PROPERTYGET = 2, DISPATCH_PROPERTYPUT = 4 };
inline constexpr std::int32_t DISP_E_MEMBERNOTFOUND = static_cast<std::int32_t>(0x80020003);
inline constexpr std::int32_t DISP_E_PARAMNOTFOUND = static_cast<std::int32_t>(0x80020004);
inline constexpr std::int32_t DISP_E_TYPEMISMATCH = static_cast<std::int32_t>(0x80020005);
inline constexpr std::int32_t DISP_E_EXCEPTION = static_cast<std::int32_t>(0x80020009);
inline constexpr std::int32_t DISP_E_BADPARAMCOUNT = static_cast<std::int32_t>(0x8002000E);
inline constexpr std::int16_t VARIANT_TRUE = -1;
inline constexpr std::int16_t VARIANT_FALSE = 0;

class Dispatch;
// An interface pointer; holding it keeps the object alive (its reference).
using LPDISPATCH = std::shared_ptr<Dispatch>;

// A variant: its type and the one value field that type uses.
struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  std::int16_t iVal = 0;
  std::int32_t lVal = 0;
  float fltVal = 0;
  double dblVal = 0;
  std::string bstrVal;
  LPDISPATCH pdispVal;
  std::int32_t scode = 0;
  std::int16_t boolVal = 0;
};

// A variant with constructors for each type.
class OFFICE_API COleVariant : public VARIANT {
 public:
  COleVariant() = default;
  COleVariant(const VARIANT& v) : VARIANT(v) {}
  COleVariant(std::int16_t v, VARTYPE type = VT_I2);  // VT_I2 or VT_BOOL
  COleVariant(std::int32_t v) { vt = VT_I4, lVal = v; }
  COleVariant(float v) { vt = VT_R4, fltVal = v; }
  COleVariant(double v) { vt = VT_R8, dblVal = v; }
  COleVariant(const char* v) { vt = VT_BSTR, bstrVal = v ? v : ""; }
  COleVariant(const std::string& v) { vt = VT_BSTR, bstrVal = v; }
  COleVariant(LPDISPATCH v) { vt = VT_DISPATCH, pdispVal = std::move(v); }

  static COleVariant Null();
  static COleVariant Omitted();  // VT_ERROR with DISP_E_PARAMNOTFOUND: "not given"
  static COleVariant Error(std::int32_t code);
};

// A dispatch call that failed, as the framework's OLE exceptions report it.
class OFFICE_API COleDispatchException : public std::runtime_error {
 public:
  COleDispatchException(std::int32_t code, const std::string& description)
      : std::runtime_error(description), m_scError(code) {}
  std::int32_t m_scError;
};

// An automation object.
class OFFICE_API Dispatch {
 public:
  virtual ~Dispatch();
  // One call: member by dispatch identifier, invoke kind, arguments in their declared order. Throws
  // COleDispatchException when the call fails.
  virtual VARIANT Invoke(int dispid, unsigned short flags, const std::vector<VARIANT>& args) = 0;
};

// Creates the automation object of a programmatic identifier; "Excel.Application" gives a new
// spreadsheet application. Null for any other identifier.
OFFICE_API LPDISPATCH CreateDispatch(const std::string& progId);

// The framework's dispatch driver: holds one interface and forwards calls to it. An empty driver
// ignores every call: it does nothing and answers with an empty variant.
class OFFICE_API COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  explicit COleDispatchDriver(LPDISPATCH dispatch, bool autoRelease = true)
      : m_lpDispatch(std::move(dispatch)), m_bAutoRelease(autoRelease) {}
  COleDispatchDriver(const COleDispatchDriver& other) = default;
  COleDispatchDriver& operator=(const COleDispatchDriver& other) = default;
  virtual ~COleDispatchDriver();

  // Assigning an interface takes it over, to be released by this holder.
  COleDispatchDriver& operator=(LPDISPATCH dispatch) {
    AttachDispatch(std::move(dispatch), true);
    return *this;
  }
  bool CreateDispatch(const std::string& progId);
  void AttachDispatch(LPDISPATCH dispatch, bool autoRelease = true);
  LPDISPATCH DetachDispatch();
  void ReleaseDispatch();
  explicit operator bool() const { return m_lpDispatch != nullptr; }

  VARIANT InvokeHelper(int dispid, unsigned short flags, const std::vector<VARIANT>& args = {}) const;
  VARIANT GetProperty(int dispid) const { return InvokeHelper(dispid, DISPATCH_PROPERTYGET); }
  void SetProperty(int dispid, const VARIANT& value) const {
    InvokeHelper(dispid, DISPATCH_PROPERTYPUT, {value});
  }

  LPDISPATCH m_lpDispatch;
  bool m_bAutoRelease = true;
};

}  // namespace office
