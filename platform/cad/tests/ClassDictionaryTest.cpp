#include "cad/ClassDictionary.h"
#include "cad/DocLock.h"
#include "cad/Objects.h"

#include "DrawingFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>

using namespace cad;

namespace {
ObjectId PutInNamedObjects(Database& db, const char* key, std::unique_ptr<DbObject> object) {
  ObjectPointer<DbDictionary> nod(db.namedObjectsDictionaryId(), OpenMode::kForWrite);
  ObjectId id;
  EXPECT_EQ(nod->setAt(key, std::move(object), id), eOk);
  return id;
}
}  // namespace

TEST(ClassDictionary, FindsRegisteredClassesByName) {
  registerOneValueClasses();
  registerOneValueClasses();  // twice changes nothing
  struct Case {
    const char* name;
    const char* dxfName;
  } cases[] = {{"AcDbDouble", "ACDBDOUBLE"}, {"AcDbInt", "ACDBINT"}, {"AcDbString", "ACDBSTRING"}};
  for (const Case& c : cases) {
    auto cls = findClass(c.name);
    ASSERT_TRUE(cls) << c.name;
    EXPECT_EQ(cls->dxfName(), c.dxfName);
    EXPECT_EQ(findClassByDxfName(c.dxfName), cls);
    auto object = cls->create();
    EXPECT_TRUE(cls->isInstance(object.get()));
    EXPECT_STREQ(object->dxfName(), c.dxfName);
  }
  EXPECT_FALSE(findClass("acdbint"));  // names compare exactly
  EXPECT_FALSE(findClass("AcDbInt")->isInstance(nullptr));
  DbDouble d;
  EXPECT_FALSE(findClass("AcDbInt")->isInstance(&d));
  EXPECT_FALSE(addClass(findClass("AcDbInt")));
  EXPECT_FALSE(addClass(nullptr));
}

TEST(ClassDictionary, AClassCanBeLeftOut) {
  registerOneValueClasses();
  auto held = findClass("AcDbString");
  ASSERT_TRUE(removeClass("AcDbString"));
  EXPECT_FALSE(removeClass("AcDbString"));
  EXPECT_FALSE(findClass("AcDbString"));
  EXPECT_FALSE(findClassByDxfName("ACDBSTRING"));
  EXPECT_EQ(held->name(), "AcDbString");  // a holder keeps its descriptor
  registerOneValueClasses();
  EXPECT_TRUE(findClass("AcDbString"));
}

TEST(ClassDictionary, OneValueObjectsRoundTripThroughDxf) {
  registerOneValueClasses();
  Database db;
  ObjectId d = PutInNamedObjects(db, "D", std::make_unique<DbDouble>(0.1));
  ObjectId i = PutInNamedObjects(db, "I", std::make_unique<DbInt>(-2147483647 - 1));
  ObjectId s = PutInNamedObjects(db, "S", std::make_unique<DbString>("Wärme"));

  Database back(false);
  ASSERT_EQ(back.readDxfText(db.dxfText()), eOk);
  ObjectPointer<DbDouble> bd(back.findHandle(d.handle()), OpenMode::kForRead);
  ObjectPointer<DbInt> bi(back.findHandle(i.handle()), OpenMode::kForRead);
  ObjectPointer<DbString> bs(back.findHandle(s.handle()), OpenMode::kForRead);
  ASSERT_TRUE(bd && bi && bs);
  EXPECT_EQ(bd->value(), 0.1);
  EXPECT_EQ(bi->value(), -2147483647 - 1);
  EXPECT_EQ(bs->value(), "Wärme");
  EXPECT_EQ(bd->ownerId(), back.namedObjectsDictionaryId());
  EXPECT_EQ(back.dxfText(), db.dxfText());
}

TEST(ClassDictionary, UnregisteredOneValueObjectsStayRawAndAreWrittenBack) {
  registerOneValueClasses();
  Database db;
  ObjectId i = PutInNamedObjects(db, "I", std::make_unique<DbInt>(7));
  std::string text = db.dxfText();
  ASSERT_TRUE(removeClass("AcDbInt"));
  Database raw(false);
  ASSERT_EQ(raw.readDxfText(text), eOk);
  registerOneValueClasses();
  {
    DbObject* o = nullptr;
    ASSERT_EQ(openObject(o, raw.findHandle(i.handle()), OpenMode::kForRead), eOk);
    EXPECT_NE(dynamic_cast<RawObject*>(o), nullptr);
    o->close();
  }
  EXPECT_EQ(raw.dxfText(), text);
}

TEST(ClassDictionary, SettingAValueNeedsWriteAccess) {
  Database db;
  ObjectId i = PutInNamedObjects(db, "I", std::make_unique<DbInt>(1));
  ObjectPointer<DbInt> in(i, OpenMode::kForRead);
  EXPECT_EQ(in->setValue(2), eNotOpenForWrite);
  EXPECT_EQ(in->upgradeOpen(), eOk);
  EXPECT_EQ(in->setValue(2), eOk);
  EXPECT_EQ(in->value(), 2);
}

TEST(DocLock, LocksNestAndAreReleased) {
  Database db;
  EXPECT_EQ(docLockDepth(&db), 0);
  {
    DocLock outer(&db);
    EXPECT_EQ(outer.lockStatus(), eOk);
    {
      DocLock inner(&db);
      EXPECT_EQ(docLockDepth(&db), 2);
    }
    EXPECT_EQ(docLockDepth(&db), 1);
  }
  EXPECT_EQ(docLockDepth(&db), 0);
  DocLock none(nullptr);
  EXPECT_NE(none.lockStatus(), eOk);
}

TEST(DocLock, RefusedLocksHoldNothing) {
  Database db;
  {
    RefuseDocLocks refuse(eWasOpenedForWrite);
    DocLock lock(&db);
    EXPECT_EQ(lock.lockStatus(), eWasOpenedForWrite);
    EXPECT_EQ(docLockDepth(&db), 0);
  }
  DocLock lock(&db);
  EXPECT_EQ(lock.lockStatus(), eOk);
}

TEST(ClassDictionary, DamagedOneValueObjectsRefuseTheFile) {
  registerOneValueClasses();
  Database db;
  ObjectId i = PutInNamedObjects(db, "I", std::make_unique<DbInt>(12345));
  std::string text = db.dxfText();
  size_t at = text.find("\n 90\n12345");
  ASSERT_NE(at, std::string::npos);
  for (const char* bad : {"12x45", "99999999999", ""}) {
    SCOPED_TRACE(bad);
    std::string damaged = text;
    damaged.replace(at + 5, 5, bad);
    Database target;
    EXPECT_NE(target.readDxfText(damaged), eOk);
    EXPECT_FALSE(target.findHandle(i.handle()).isValid());
  }
}

TEST(ClassDictionary, AnotherReaderAcceptsOneValueObjects) {
  const char* python = "/usr/bin/python3";
  if (std::system((std::string(python) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  registerOneValueClasses();
  Database db;
  PutInNamedObjects(db, "D", std::make_unique<DbDouble>(2.5));
  PutInNamedObjects(db, "I", std::make_unique<DbInt>(3));
  PutInNamedObjects(db, "S", std::make_unique<DbString>("Wärme"));
  fixture::TempDir dir;
  ASSERT_EQ(db.saveAsDxf(dir / "one.dxf"), eOk);
  std::string cmd =
      std::string(python) + " \"" MVK_TEST_DATA_DIR "/ezdxf_report.py\" \"" + (dir / "one.dxf") + "\" 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buf;
  size_t n;
  while (pipe && (n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
  EXPECT_EQ(out.find("AUDIT_ERROR"), std::string::npos) << out;
  EXPECT_EQ(out.find("Traceback"), std::string::npos) << out;
  EXPECT_NE(out.find("LAYER 0"), std::string::npos) << out;
}
