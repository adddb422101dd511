// Record locks, writes beside a pending Edit, workspace transactions, row
// keys that are never reused, links that go, exclusive use of linked files.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "Connection.h"
#include "EngineTestSupport.h"

using namespace engine;
using enginetest::errorOf;
using enginetest::text;

namespace {

// Fixture for two users of one file: otherEngine opens the same path on its own connection, so
// locks taken through db are seen from outside, and tests can compare what each side reads.
class LockingTest : public enginetest::EngineFixture {
public:
    // Another user of the same file.
    std::shared_ptr<Database> other() {
        // busyTimeoutMs 300 bounds how long this user's lock waits last; the lock test relies on
        // this to check that an edit waited at least 250 ms before it failed.
        auto o = otherEngine.defaultWorkspace().openDatabase(path);
        o->connection()->busyTimeoutMs = 300;
        return o;
    }
    std::string wertOf(const std::shared_ptr<Database>& d, int messId) {
        auto rs = d->openRecordset("SELECT Wert FROM Messung WHERE MessID = " + std::to_string(messId));
        return rs->eof() ? "<none>" : text(rs->value(0));
    }
    std::shared_ptr<Recordset> messung() { return db->openRecordset("SELECT * FROM Messung ORDER BY MessID"); }
    void execute(const std::string& sql) { db->execute(sql); }

    // Built once per fixture and shared by other() and by the tests that open back-end files as a
    // second user.
    Engine otherEngine{rt::Regional::german()};
};

// Every kind of write on the connection while another recordset has an Edit
// pending: reported done, seen by other users at once, and kept whatever
// becomes of the pending edit.
TEST_F(LockingTest, WritesBesideAPendingEditAreKept) {
    // name labels the trace, write performs the write, messId names the row it touches and
    // expected is that row's Wert afterwards. write also receives the editing recordset because
    // the clone case must clone it.
    struct Case {
        const char* name;
        std::function<void(LockingTest&, std::shared_ptr<Recordset>&)> write;
        int messId;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"another recordset's Update",
         [](LockingTest& t, std::shared_ptr<Recordset>&) {
             auto rs = t.messung();
             rs->findFirst("MessID = 2");
             rs->edit();
             rs->field("Wert") = "neu";
             rs->update();
         },
         2, "neu"},
        {"AddNew",
         [](LockingTest& t, std::shared_ptr<Recordset>&) {
             auto rs = t.messung();
             rs->addNew();
             rs->field("MessID") = 6;
             rs->field("Wert") = "neu";
             rs->update();
         },
         6, "neu"},
        {"Delete",
         [](LockingTest& t, std::shared_ptr<Recordset>&) {
             auto rs = t.messung();
             rs->findFirst("MessID = 3");
             rs->deleteRecord();
         },
         3, "<none>"},
        {"a clone's Update of another row",
         [](LockingTest&, std::shared_ptr<Recordset>& editing) {
             auto c = editing->clone();
             c->findFirst("MessID = 4");
             c->edit();
             c->field("Wert") = "neu";
             c->update();
         },
         4, "neu"},
        {"Execute",
         [](LockingTest& t, std::shared_ptr<Recordset>&) { t.execute("UPDATE Messung SET Wert = 'neu' WHERE MessID = 5"); },
         5, "neu"},
    };
    // Four ways to end the pending edit without storing it; "releasing" drops the test's reference
    // to the recordset.
    const std::vector<std::pair<const char*, std::function<void(std::shared_ptr<Recordset>&)>>> endings = {
        {"CancelUpdate", [](std::shared_ptr<Recordset>& rs) { rs->cancelUpdate(); }},
        {"moving off", [](std::shared_ptr<Recordset>& rs) { rs->moveNext(); }},
        {"closing", [](std::shared_ptr<Recordset>& rs) { rs->close(); }},
        {"releasing", [](std::shared_ptr<Recordset>& rs) { rs.reset(); }},
    };
    // 4 endings times 5 cases gives 20 runs. The fixture's SetUp is called again for each run.
    for (const auto& ending : endings) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", edit ended by " + ending.first);
            SetUp();
            auto second = other();
            // messung() is ordered by MessID, so the edit is on MessID 1; its value "verworfen"
            // must never be stored, which the last check (still "W1") confirms.
            auto editing = messung();   // on MessID 1
            editing->edit();
            editing->field("Wert") = "verworfen";
            c.write(*this, editing);
            // Checked before the edit ends: the write must already be visible on the other
            // connection while the edit is still pending.
            EXPECT_EQ(wertOf(second, c.messId), c.expected);   // done means visible to others
            ending.second(editing);
            EXPECT_EQ(wertOf(db, c.messId), c.expected);
            EXPECT_EQ(wertOf(second, c.messId), c.expected);
            EXPECT_EQ(wertOf(second, 1), "W1");
        }
    }
}

// The transaction starts after Edit but before Update, so the Update belongs to it and the
// rollback removes it for this user and for others.
TEST_F(LockingTest, TransactionBegunDuringAPendingEditTakesItsUpdate) {
    auto rs = messung();
    rs->edit();
    rs->field("Wert") = "in Transaktion";
    engine.defaultWorkspace().beginTrans();
    rs->update();
    EXPECT_EQ(wertOf(db, 1), "in Transaktion");
    engine.defaultWorkspace().rollback();
    EXPECT_EQ(wertOf(db, 1), "W1");
    EXPECT_EQ(wertOf(other(), 1), "W1");
}

TEST_F(LockingTest, AnEditedRowIsLockedAgainstOtherUsersUntilUpdate) {
    auto mine = messung();
    mine->edit();
    mine->field("Wert") = "meins";

    auto second = other();
    auto theirs = second->openRecordset("SELECT * FROM Messung ORDER BY MessID");
    // other() set busyTimeoutMs to 300, so the failing edit must have waited; the test allows 250
    // ms for timer slack.
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(errorOf([&] { theirs->edit(); }), err::CouldNotLock);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));   // it waited
    // A delete or an Execute on the locked row fails with CouldNotUpdateLocked, not CouldNotLock.
    EXPECT_EQ(errorOf([&] { theirs->deleteRecord(); }), err::CouldNotUpdateLocked);
    EXPECT_EQ(errorOf([&] { second->execute("UPDATE Messung SET Wert = 'x' WHERE MessID = 1"); }),
              err::CouldNotUpdateLocked);
    // Other rows, additions and reads go on.
    theirs->moveNext();
    theirs->edit();
    theirs->field("Wert") = "ihrs";
    theirs->update();
    second->execute("INSERT INTO Messung (MessID, Wert) VALUES (9, 'ihrs')");
    EXPECT_EQ(wertOf(second, 1), "W1");

    // Update releases the lock. The second user's Edit then succeeds and loads the row as stored,
    // "meins", not the copy it read earlier.
    mine->update();
    theirs->moveFirst();
    theirs->edit();   // free again, and the row as it is now
    EXPECT_EQ(text(theirs->value("Wert")), "meins");
    theirs->cancelUpdate();
    second->execute("UPDATE Messung SET Wert = 'x' WHERE MessID = 1");
    EXPECT_EQ(wertOf(db, 1), "x");
}

TEST_F(LockingTest, AnEditWaitsForTheLockInsteadOfFailing) {
    auto mine = messung();
    mine->edit();
    // The releaser stores the value after 150 ms, while the main thread is already blocked in
    // theirs->edit().
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        mine->field("Wert") = "zuerst";
        mine->update();
    });
    auto second = other();
    // 5000 ms is far longer than the 150 ms the lock is held, so the edit waits instead of
    // failing. It then sees the value "zuerst" that was stored while it waited.
    second->connection()->busyTimeoutMs = 5000;
    auto theirs = second->openRecordset("SELECT * FROM Messung ORDER BY MessID");
    theirs->edit();
    releaser.join();
    EXPECT_EQ(text(theirs->value("Wert")), "zuerst");
    theirs->field("Wert") = "danach";
    theirs->update();
    EXPECT_EQ(wertOf(db, 1), "danach");
}

// The row stored inside the transaction stays locked until commitTrans. Only after that can the
// other user edit it and read "T".
TEST_F(LockingTest, WritesOfATransactionStayLockedUntilItEnds) {
    engine.defaultWorkspace().beginTrans();
    auto mine = messung();
    mine->edit();
    mine->field("Wert") = "T";
    mine->update();
    auto second = other();
    auto theirs = second->openRecordset("SELECT * FROM Messung ORDER BY MessID");
    EXPECT_EQ(errorOf([&] { theirs->edit(); }), err::CouldNotLock);
    engine.defaultWorkspace().commitTrans();
    theirs->edit();
    EXPECT_EQ(text(theirs->value("Wert")), "T");
    theirs->cancelUpdate();
}

TEST_F(LockingTest, APendingEditLocksOnlyTheFileOfItsRow) {
    const std::string be = folder + "/Be.mdb";
    {
        auto b = engine.defaultWorkspace().createDatabase(be);
        b->execute("CREATE TABLE Kunde (KundeID LONG, Name TEXT(50))");
        b->execute("INSERT INTO Kunde (KundeID, Name) VALUES (1, 'Meier')");
    }
    // Kunde lives in its own file, so the pending edit on a Messung row of the front end must not
    // block writes to Kunde.
    db->createLinkedTable("Kunde", ";DATABASE=Be.mdb", "Kunde");
    auto local = messung();
    local->edit();
    local->field("Wert") = "offen";

    auto back = otherEngine.defaultWorkspace().openDatabase(be);
    // A 100 ms timeout makes any lock held on Be.mdb fail the test quickly instead of letting it
    // wait.
    back->connection()->busyTimeoutMs = 100;
    back->execute("UPDATE Kunde SET Name = 'Schulz' WHERE KundeID = 1");
    auto k = back->openRecordset("Kunde", RecordsetType::Dynaset);
    k->edit();
    k->field("Name") = "Schmidt";
    k->update();
    local->update();
    EXPECT_EQ(text(db->openRecordset("SELECT Name FROM Kunde")->value(0)), "Schmidt");
}

// Another user holds the write lock for a while; a transaction that read
// first waits for it when it writes.
TEST_F(LockingTest, AWriteInsideATransactionWaitsForAnotherWriter) {
    // A raw SQLite connection takes the write lock with BEGIN IMMEDIATE and keeps it, with MessID
    // 5 changed, until the holder thread commits 700 ms later.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    sqlite3_busy_timeout(raw, 5000);
    ASSERT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE; UPDATE Messung SET Wert = 'fremd' WHERE MessID = 5",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    });
    auto& ws = engine.defaultWorkspace();
    // The transaction reads first and then writes through both Execute and a cursor. These writes
    // must wait for the raw writer's commit instead of failing, and both writers' values must
    // survive.
    int failure = errorOf([&] {
        ws.beginTrans();
        auto rs = messung();
        (void)rs->value("Wert");
        db->execute("UPDATE Messung SET Wert = 'meins' WHERE MessID = 1");
        rs->edit();
        rs->field("Wert") = "beides";
        rs->update();
        ws.commitTrans();
    });
    // Joining first makes the COMMIT finish before the handle is closed.
    holder.join();
    sqlite3_close(raw);
    EXPECT_EQ(failure, 0);
    EXPECT_EQ(wertOf(db, 1), "beides");
    EXPECT_EQ(wertOf(db, 5), "fremd");
}

// A key once handed out never names another row: a dynaset holding a row
// another user deleted does not land on the row inserted after it.
TEST_F(LockingTest, RowKeysAreNeverReused) {
    auto rs = messung();
    rs->moveLast();
    // The bookmark is on MessID 5. The other user deletes that row and inserts MessID 77. If a
    // deleted row's key were given out again, the bookmark would land on the new row; instead
    // every use reports RecordDeleted.
    Bookmark last = rs->bookmark();
    auto second = other();
    second->execute("DELETE FROM Messung WHERE MessID = 5");
    second->execute("INSERT INTO Messung (MessID, Wert) VALUES (77, 'neu')");
    rs->moveFirst();
    rs->setBookmark(last);
    EXPECT_EQ(errorOf([&] { rs->value("Wert"); }), err::RecordDeleted);
    EXPECT_EQ(errorOf([&] { rs->edit(); }), err::RecordDeleted);
    EXPECT_EQ(wertOf(db, 77), "neu");
}

TEST_F(LockingTest, TableRecordsetsSeeRowsOthersInsert) {
    // A Table recordset's count and last row follow inserts made by another connection and by this
    // one, without requerying.
    auto t = db->openRecordset("Messung", RecordsetType::Table);
    EXPECT_EQ(t->recordCount(), 5);
    other()->execute("INSERT INTO Messung (MessID, Wert) VALUES (6, 'W6')");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(t->recordCount(), 6);
    t->moveLast();
    EXPECT_EQ(text(t->value("Wert")), "W6");
    db->execute("INSERT INTO Messung (MessID, Wert) VALUES (7, 'W7')");
    t->moveLast();
    EXPECT_EQ(text(t->value("Wert")), "W7");
}

class LinkLockTest : public LockingTest {
protected:
    // Creates sub/Be.mdb (optionally with a password) holding one Kunde row with the given Name.
    // It closes the file so that only the links made by the tests keep it in use.
    std::string makeBackEnd(const std::string& sub, const std::string& name, const std::string& pwd = {}) {
        std::filesystem::create_directories(folder + "/" + sub);
        const std::string be = folder + "/" + sub + "/Be.mdb";
        auto b = engine.defaultWorkspace().createDatabase(be, pwd);
        b->execute("CREATE TABLE Kunde (KundeID LONG, Name TEXT(50))");
        b->execute("INSERT INTO Kunde (KundeID, Name) VALUES (1, '" + name + "')");
        b->close();
        return be;
    }
};

TEST_F(LinkLockTest, ARecordsetOverALinkThatWentNeverReachesTheNextFile) {
    const std::string a = makeBackEnd("a", "Alt");
    const std::string b = makeBackEnd("b", "Neu");
    db->createLinkedTable("Kunde", ";DATABASE=" + a, "Kunde");
    // rs and q are opened over the link to file a. After the link is replaced by one to file b,
    // both must report ObjectInvalid instead of reading b's rows.
    auto rs = db->openRecordset("Kunde", RecordsetType::Dynaset);
    auto q = db->openRecordset("SELECT Name FROM Kunde");
    db->deleteTableDef("Kunde");
    db->createLinkedTable("Kunde", ";DATABASE=" + b, "Kunde");
    for (auto* r : {&rs, &q}) {
        EXPECT_EQ(errorOf([&] { (*r)->value("Name"); }), err::ObjectInvalid);
        EXPECT_EQ(errorOf([&] { (*r)->moveFirst(); }), err::ObjectInvalid);
    }
    EXPECT_EQ(errorOf([&] { rs->edit(); }), err::ObjectInvalid);
    EXPECT_EQ(text(db->openRecordset("SELECT Name FROM Kunde")->value(0)), "Neu");
    Engine e2(rt::Regional::german());
    // A fresh engine confirms that file a still holds "Alt", so replacing the link changed nothing
    // in the old back end.
    EXPECT_EQ(text(e2.defaultWorkspace().openDatabase(a)->openRecordset("SELECT Name FROM Kunde")->value(0)), "Alt");
}

TEST_F(LinkLockTest, LinkedFilesAreInSharedUse) {
    const std::string be = makeBackEnd("a", "Meier", "geheim");
    // While db links the password-protected file, e2 cannot open it exclusively and gets
    // FileInUse.
    db->createLinkedTable("Kunde", "MS Access;pwd=geheim;DATABASE=" + be, "Kunde");
    // Not exclusively while a front-end links it.
    Engine e2(rt::Regional::german());
    OpenOptions exclusive;
    exclusive.exclusive = true;
    exclusive.connect = "MS Access;pwd=geheim";
    EXPECT_EQ(errorOf([&] { e2.defaultWorkspace().openDatabase(be, exclusive); }), err::FileInUse);
    // A second link to the same file needs the right password too.
    EXPECT_EQ(errorOf([&] { db->createLinkedTable("Kunde2", "MS Access;pwd=falsch;DATABASE=" + be, "Kunde"); }),
              err::InvalidPassword);
    db->createLinkedTable("Kunde3", "MS Access;pwd=geheim;DATABASE=" + be, "Kunde");
    // Closing db frees the file, so e2 can hold it exclusively. A front end opened by another
    // engine then gets ExclusiveLocked when it reads through its link.
    db->close();
    // Held exclusively: a front-end cannot use its link.
    auto held = e2.defaultWorkspace().openDatabase(be, exclusive);
    auto fe = otherEngine.defaultWorkspace().openDatabase(path);
    EXPECT_EQ(errorOf([&] { fe->openRecordset("SELECT * FROM Kunde"); }), err::ExclusiveLocked);
}

TEST_F(LinkLockTest, ServerSharePathsFallBackToTheFrontEndsFolder) {
    // With an empty sub the back end is created directly in folder. The link names a server share,
    // and the row is still found, so the engine uses the Be.mdb in the front end's folder.
    makeBackEnd("", "Meier");
    db->createLinkedTable("Kunde", ";DATABASE=\\\\server\\daten\\Be.mdb", "Kunde");
    EXPECT_EQ(text(db->openRecordset("SELECT Name FROM Kunde")->value(0)), "Meier");
}

} // namespace
