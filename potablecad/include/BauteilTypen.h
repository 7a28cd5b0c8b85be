/*
 * Turns a numeric type code into a component object that callers handle only as an mvkNetBauteil,
 * so code that builds components needs none of the concrete class headers. Control runs from
 * createBauteil through the table entry with the code to that entry's create function, and the
 * four texts and the entity data travel along the same way. Ownership moves with them: the entity
 * data go in by unique_ptr and the component comes back by unique_ptr. The table is handed out as
 * a const reference, so callers can read the entries but not exchange a create function.
 */
#pragma once
// The type-code table of the component classes: the capture looks a drawing block's type code up in it
// and builds the component through the entry's create function.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Forward declarations are enough for the signatures here, but unique_ptr needs the complete type
// where it destroys its object. A source that calls or defines these functions therefore has to
// include the full definitions of RESBUFCLASS and mvkNetBauteil.
class RESBUFCLASS;
class mvkNetBauteil;

// Builds a component of the class with its construction defaults (the entity data pass into its
// ownership); null when it cannot be built.
using BauteilCreateFunction = std::unique_ptr<mvkNetBauteil> (*)(const std::string& typeName,
                                                                 const std::string& systemKey,
                                                                 const std::string& thirdName,
                                                                 const std::string& handle,
                                                                 std::unique_ptr<RESBUFCLASS> entityData);

// Pairs a code with its create function. Because the code is stored in the entry, a search
// compares codes and does not depend on the position, which matters since 61 is left out of the
// sequence.
struct BauteilTypEintrag {
  int32_t typeCode;
  // Has no default, so test it before calling through it: a call through a null function pointer
  // is undefined behaviour.
  BauteilCreateFunction create;  // null while the class is missing
};

// 41 to 60 gives 20 entries and 62 to 66 another 5, together 25. In that order code 60 stands at
// index 19 and code 62 at index 20, so code minus 41 is the index only up to 60. An initializer
// list longer than this count does not compile, while a shorter one leaves trailing entries with
// code 0 and a null function.
inline constexpr size_t kBauteilTypCount = 25;

// The 25 entries in the fixed order 41 to 60, 62 to 66.
const std::array<BauteilTypEintrag, kBauteilTypCount>& getBauteilTypTabelle();

// The component of the first entry with that code; null for a code not in the table (61, pipes) or a
// class that is missing.
std::unique_ptr<mvkNetBauteil> createBauteil(int32_t typeCode, const std::string& typeName,
                                             const std::string& systemKey, const std::string& thirdName,
                                             const std::string& handle,
                                             std::unique_ptr<RESBUFCLASS> entityData);

// The create functions of the classes (each defined in its class's source).
std::unique_ptr<mvkNetBauteil> createHausanschluss(const std::string&, const std::string&, const std::string&,
                                                   const std::string&, std::unique_ptr<RESBUFCLASS>);
// The unnamed parameters follow BauteilCreateFunction: type name, system key, third name, handle,
// entity data. The first four share one type, so the compiler does not notice if two are swapped.
// The entity data must be moved in, which leaves the caller's pointer empty even when the result
// is null.
std::unique_ptr<mvkNetBauteil> createDruckminderer(const std::string&, const std::string&, const std::string&,
                                                   const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createVentil(const std::string&, const std::string&, const std::string&,
                                            const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createStrangventil(const std::string&, const std::string&, const std::string&,
                                                  const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createPumpe(const std::string&, const std::string&, const std::string&,
                                           const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createFormstueck(const std::string&, const std::string&, const std::string&,
                                                const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createTstueck(const std::string&, const std::string&, const std::string&,
                                             const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createVerteiler(const std::string&, const std::string&, const std::string&,
                                               const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createVerbraucher(const std::string&, const std::string&, const std::string&,
                                                 const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createStrangeingang(const std::string&, const std::string&, const std::string&,
                                                   const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createStrangausgang(const std::string&, const std::string&, const std::string&,
                                                   const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createWassererwaermer(const std::string&, const std::string&,
                                                     const std::string&, const std::string&,
                                                     std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createAbschluss(const std::string&, const std::string&, const std::string&,
                                               const std::string&, std::unique_ptr<RESBUFCLASS>);
// Meters, softening and dosing units: always type code 54.
std::unique_ptr<mvkNetBauteil> createZaehler(const std::string&, const std::string&, const std::string&,
                                             const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createDose(const std::string&, const std::string&, const std::string&,
                                          const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createFilter(const std::string&, const std::string&, const std::string&,
                                            const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createMischer(const std::string&, const std::string&, const std::string&,
                                             const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createHydrant(const std::string&, const std::string&, const std::string&,
                                             const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createSystemTrenner(const std::string&, const std::string&, const std::string&,
                                                   const std::string&, std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createRueckflussverhinderer(const std::string&, const std::string&,
                                                           const std::string&, const std::string&,
                                                           std::unique_ptr<RESBUFCLASS>);
std::unique_ptr<mvkNetBauteil> createAbsperrventil(const std::string&, const std::string&, const std::string&,
                                                   const std::string&, std::unique_ptr<RESBUFCLASS>);
// The constructor of Ausdehnungsgefaess takes the same five arguments in the same order. Its
// member initializers start with a response pressure of 10 bar and automatic sizing on, with
// volumes and pressure at 0.
std::unique_ptr<mvkNetBauteil> createAusdehnungsgefaess(const std::string&, const std::string&,
                                                        const std::string&, const std::string&,
                                                        std::unique_ptr<RESBUFCLASS>);
// A further component class needs a create function of this exact signature, an entry in the table
// and, if its code is new, a larger kBauteilTypCount.
std::unique_ptr<mvkNetBauteil> createVenturiDuese(const std::string&, const std::string&, const std::string&,
                                                  const std::string&, std::unique_ptr<RESBUFCLASS>);
