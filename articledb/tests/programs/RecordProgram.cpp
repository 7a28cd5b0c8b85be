// A program that uses a database the way a module does and leaves by returning from main, without
// releasing anything: what the library holds must end with the process, saving nothing unasked.
//   RecordProgram open <file>   opens the record, reads the value of "K" in table "T", returns
//   RecordProgram change <file> also changes that value (taking the edit lock), returns
//   RecordProgram hold <file>   changes the value, writes "locked", waits for a line on standard input,
//                               saves (releasing the lock), writes "released" and waits for the input's end
#include "ArticleDb.h"
#include "MatRecordList.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string mode = argv[1];
  if (MatOpenRecord(argv[2]) != 1) return 3;
  CMatTableBody* table = nullptr;
  uint32_t value = 0;
  MATHANDLE key = MatStringToHandle("K");
  if (MatGetTable(table, nullptr, "T") != MAT_OK || MatGetValue(value, table, key, 0, 0) != MAT_OK) return 4;
  if (mode == "open") return 0;
  if (MatSetValue(value + 1, table, key, 0, 0) != MAT_OK) return 5;
  if (mode == "change") return 0;
  if (mode != "hold") return 2;
  std::cout << "locked" << std::endl;
  std::string line;
  if (!std::getline(std::cin, line)) return 6;
  MatSaveModified(true);
  std::cout << "released" << std::endl;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
