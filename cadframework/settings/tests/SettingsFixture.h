#pragma once
// A drawing set as the working database and a settings service that follows it.

#include "../../../platform/os/tests/TestSupport.h"
#include "MarvekVars.h"
#include "cad/ClassDictionary.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace settings_test {

class TempDir : public ostest::TempDir {
 public:
  TempDir() : ostest::TempDir("mvkvars") {}
};

// No object of the database is left open.
inline ::testing::AssertionResult NothingOpen(const cad::Database& db) {
  for (const auto& [h, slot] : db.slots())
    if (slot->readers > 0 || slot->writer)
      return ::testing::AssertionFailure() << "object " << cad::Handle(h).text() << " left open";
  return ::testing::AssertionSuccess();
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cad::registerOneValueClasses();
    db_ = std::make_unique<cad::Database>();
    cad::setWorkingDatabase(db_.get());
    vars_ = std::make_unique<MARVEKVARS>();
  }
  void TearDown() override {
    if (db_) {
      EXPECT_TRUE(NothingOpen(*db_));
    }
    vars_.reset();
    cad::setWorkingDatabase(nullptr);
  }

  // A dictionary of the named objects; null id when there is none.
  cad::ObjectId Dictionary(const char* dictName = "Marvek") {
    cad::ObjectPointer<cad::DbDictionary> nod(db_->namedObjectsDictionaryId(), cad::OpenMode::kForRead);
    cad::ObjectId dictId;
    if (nod->getAt(dictName, dictId) != cad::eOk) return {};
    return dictId;
  }

  // The "Marvek" dictionary's entry of a name; null id when there is none.
  cad::ObjectId Entry(const std::string& name, const char* dictName = "Marvek") {
    cad::ObjectId dictId = Dictionary(dictName), id;
    if (dictId.isNull()) return {};
    cad::ObjectPointer<cad::DbDictionary> dict(dictId, cad::OpenMode::kForRead);
    if (!dict) return {};
    dict->getAt(name, id);
    return id;
  }

  std::vector<cad::ResItem> ItemsOf(cad::ObjectId id) {
    cad::ObjectPointer<cad::Xrecord> x(id, cad::OpenMode::kForRead);
    return x ? x->items() : std::vector<cad::ResItem>{};
  }

  // Puts an object straight into the "Marvek" dictionary (made when missing).
  void PutEntry(const std::string& name, std::unique_ptr<cad::DbObject> object) {
    cad::ObjectPointer<cad::DbDictionary> nod(db_->namedObjectsDictionaryId(), cad::OpenMode::kForWrite);
    cad::ObjectId dictId;
    if (nod->getAt("Marvek", dictId) != cad::eOk) {
      ASSERT_EQ(nod->setAt("Marvek", std::make_unique<cad::DbDictionary>(), dictId), cad::eOk);
    }
    nod.close();
    cad::ObjectPointer<cad::DbDictionary> dict(dictId, cad::OpenMode::kForWrite);
    cad::ObjectId id;
    ASSERT_EQ(dict->setAt(name, std::move(object), id), cad::eOk);
  }

  static std::unique_ptr<cad::Xrecord> Record(const std::vector<cad::ResItem>& items) {
    auto x = std::make_unique<cad::Xrecord>();
    cad::ResBufPtr chain = cad::chainFromItems(items);
    EXPECT_EQ(x->setFromRbChain(chain.get()), cad::eOk);
    return x;
  }

  cad::ObjectId AddLine() {
    cad::ObjectPointer<cad::BlockTableRecord> ms(db_->modelSpaceId(), cad::OpenMode::kForWrite);
    cad::ObjectId id;
    EXPECT_EQ(ms->appendAcDbEntity(id, std::make_unique<cad::Line>()), cad::eOk);
    return id;
  }

  std::unique_ptr<cad::Database> db_;
  std::unique_ptr<MARVEKVARS> vars_;
};

}  // namespace settings_test
