#pragma once
// Texts and values of articles and article sets read from the material database.

#include <cstdint>
#include <string>

class CMatTableBody;

// For a table whose parent exists: the parent's text in column 0 of the row of the table's own
// handle (kept unless it reads as a number other than 0) and the 32-bit value in index 1 of that row
// (kept when it reads).
void getSetRowText(CMatTableBody* setTable, std::string& text, uint32_t& value);
// The text of an article: the handle in column 2 of the key's first row, looked up in the string
// table of the table's record, else that handle's own text; else the text stays as it was.
void getArticleStringTableText(std::string& text, CMatTableBody* table, uint32_t key);
// The pipe value of an article in the material table's sub-table "Rohr": its row's column 0 read as a
// number, else (not above 0) the number in index 3; stored only when above 0.
void getPipeArticleValue(const std::string& articleText, CMatTableBody* materialTable, double& value);
// The pre-text of an article in the print language ("DE" when none is set): its text key from the
// table "ArtikelVortexte" below "<id>\<tableName>", its text from the language's sub-table of the
// record's "Texte" (the table itself without one). The text stays as it was when any step fails.
void getArtikelVortext(std::string& text, const std::string& tableName, uint32_t handle);
