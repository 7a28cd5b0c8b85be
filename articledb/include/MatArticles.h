#pragma once

// The standard article tables of a record, cost kinds, quantity units, article pictures and the
// specific heat of water.

#include "ArticleDb.h"

#include <string>

class CMatArtikelSet;

// Column legends the table editors show.
inline constexpr const char* kMatLegendArtikelInfo1 =
    "[0] Preiskennzeichen\r\n[1] Preiseinheit\r\n[2] Mengeneinheit\r\n[3] Rabattgruppe\r\n[4] Kostenart\r\n"
    "[5] Verpackungsmenge\r\n[6] Suchbegriff\r\n[7] Kostengruppe\r\n";
inline constexpr const char* kMatLegendArtikelInfo2 =
    "[0] MATCHCODE\r\n[1] HWGGruppe\r\n[2] EANNummer\r\n[3] Anbindungsnummer\r\n[4] Warengruppe\r\n"
    "[5] Katalogseite\r\n[6] Textkennzeichen\r\n";
inline constexpr const char* kMatLegendRabattgruppen =
    "[0] Rabatkennzeichen 1=Rabatsatz, 2=Multi\r\n[1] Rabat/Multi\r\n[2] Rabatgruppenbezeichnung\r\n";

// Creates the missing standard tables of the current record; 6 without a current record.
ARTICLEDB_API int MatEnsureArticleTables();
// Writes the unit pairs of "UebersetzungEinheiten" (the table is created when missing).
ARTICLEDB_API int MatWriteUnitTranslations();
ARTICLEDB_API std::string MatGetCostKindName(int code);
ARTICLEDB_API int MatGetQuantityUnit(std::string& unit, MATHANDLE article);
ARTICLEDB_API int MatGetArticlePictureName(std::string& name, std::string& description, MATHANDLE article);
ARTICLEDB_API int MatGetArticlePicture(std::string& file, int ignored, MATHANDLE article);
ARTICLEDB_API void MatEnableFileDownload();
ARTICLEDB_API void MatFetchLibraryFile(std::string& local, const std::string& path);
ARTICLEDB_API bool MatIsArticleSet(MATHANDLE article);
ARTICLEDB_API bool MatIsArticleSetOf(MATHANDLE article, CMatTableBody* setTable);
// cp of water in J/(kg K); above 200 the temperature is taken as kelvin.
ARTICLEDB_API double GetWaterSpecificHeat(double temperature);
