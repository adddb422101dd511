// Stored queries, parameters and linked tables.
#include <sys/stat.h>

#include <cstdio>

#include "sql/Translator.h"

#include "EngineTestSupport.h"

using namespace engine;
using enginetest::errorOf;
using enginetest::text;

namespace {

// Gives these tests the fixture's open database `db` and its Messung table; the fixture adds
// nothing of its own.
class CatalogTest : public enginetest::EngineFixture {};

// Takes one stored query from creation through lookup, binding its declared parameter by name, and
// writing a changed row back through the query into Messung.
TEST_F(CatalogTest, StoredQueryWithParameters) {
    db->createQueryDef("MessungenVonStromkreis",
                       "PARAMETERS paraStromkreisID Long; SELECT * FROM Messung "
                       "WHERE StromkreisID = [paraStromkreisID] ORDER BY MessID");
    EXPECT_EQ(db->queryDefNames(), std::vector<std::string>{"MessungenVonStromkreis"});
    // Query names compare ignoring case, so a second definition that differs only in letter case
    // is refused as ObjectExists instead of being stored beside the first.
    EXPECT_EQ(errorOf([&] { db->createQueryDef("messungenvonstromkreis", "SELECT * FROM Messung"); }),
              err::ObjectExists);
    EXPECT_EQ(errorOf([&] { db->queryDef("Fehlt"); }), err::ItemNotFound);
    // Parameters cannot be given through Database.OpenRecordset.
    EXPECT_EQ(errorOf([&] { db->openRecordset("MessungenVonStromkreis"); }), err::TooFewParameters);

    // Looking the query up by an all-capitals name finds the definition above, and its PARAMETERS
    // clause yields exactly one declared parameter.
    auto qd = db->queryDef("MESSUNGENVONSTROMKREIS");
    ASSERT_EQ(qd->parameters().size(), 1u);
    // setParameter with a name the query does not declare fails with ItemNotFound; it does not add
    // a parameter.
    EXPECT_EQ(errorOf([&] { qd->setParameter("paraFehlt", 1); }), err::ItemNotFound);
    // Unset: Null matches nothing.
    EXPECT_TRUE(qd->openRecordset(RecordsetType::Dynaset)->eof());
    // The parameter name also matches ignoring case, and the value is given as an explicit 32-bit
    // integer to match the Long declaration.
    qd->setParameter("PARASTROMKREISID", std::int32_t(7));
    auto rs = qd->openRecordset(RecordsetType::Dynaset);
    EXPECT_EQ(rs->name(), "MessungenVonStromkreis");
    // Updatable because the stored query reads the single base table Messung without joins,
    // grouping or DISTINCT, which is when Translation carries an Updatable.
    EXPECT_TRUE(rs->updatable());
    // moveLast comes first because an SQL recordset's recordCount counts only the rows visited so
    // far; after it the count is every row with StromkreisID 7.
    rs->moveLast();
    EXPECT_EQ(rs->recordCount(), 3);
    // Written through the query into the table.
    rs->edit();
    rs->field("Wert") = "geändert";
    rs->update();
    // A separate recordset reads the table directly, so the check sees the stored row and not the
    // query recordset's own buffer; MessID 3 is the last of the StromkreisID 7 rows in MessID
    // order, the current row after moveLast.
    auto check = db->openRecordset("SELECT Wert FROM Messung WHERE MessID = 3");
    EXPECT_EQ(text(check->value(0)), "geändert");
}

// An unknown table gives UnknownObject, whether it is named in SQL or as a bare name, while an
// unknown column is left to SQLite and comes back as TooFewParameters.
TEST_F(CatalogTest, UnknownNamesAndSelectsInExecute) {
    EXPECT_EQ(errorOf([&] { db->openRecordset("SELECT * FROM Fehlt"); }), err::UnknownObject);
    EXPECT_EQ(errorOf([&] { db->openRecordset("Fehlt"); }), err::UnknownObject);
    // execute() refuses a statement that returns rows, with the raw number 3065, instead of
    // running it.
    EXPECT_EQ(errorOf([&] { db->execute("SELECT * FROM Messung"); }), 3065);
    EXPECT_EQ(errorOf([&] { db->tableDef("Fehlt"); }), err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { db->openRecordset("SELECT * FROM Messung WHERE Unbekannt = 1"); }),
              err::TooFewParameters);
    // Table names compare ignoring case, so lowercase messung collides with the existing Messung.
    EXPECT_EQ(errorOf([&] { db->execute("CREATE TABLE messung (A LONG)"); }), err::TableExists);
}

// recordsAffected reports the last execute: 3 for the rows with StromkreisID 7, then 1 because
// only MessID 5 is above 4.
TEST_F(CatalogTest, ExecuteReportsRecordsAffectedAndDdlIsSeen) {
    db->execute("UPDATE Messung SET Wert = 'x' WHERE StromkreisID = 7");
    EXPECT_EQ(db->recordsAffected(), 3);
    db->execute("DELETE * FROM Messung WHERE MessID > 4");
    EXPECT_EQ(db->recordsAffected(), 1);
    // DDL run through execute is visible to tableDef at once: TEXT(5) comes back as size 5 and
    // LONG as FieldType::Long, and a local table has an empty connect string.
    db->execute("CREATE TABLE Neu (A TEXT(5), B LONG)");
    auto td = db->tableDef("neu");
    ASSERT_EQ(td->fields().size(), 2u);
    EXPECT_EQ(td->field("a").size, 5);
    EXPECT_EQ(td->field("B").type, FieldType::Long);
    EXPECT_TRUE(td->connect().empty());
}

// A table name is written into the statement createTable builds. A name holding "]" would end the
// bracketed name early and let the rest run as further SQL, so such names, a field name with "]",
// and the empty name are refused as InvalidName before anything runs.
TEST_F(CatalogTest, CreateTableRefusesNamesThatWouldBreakItsStatement) {
    const std::vector<FieldDef> one{{"A", FieldType::Long}};
    EXPECT_EQ(errorOf([&] { db->createTable("X] (A LONG); DROP TABLE [Messung", one); }), err::InvalidName);
    EXPECT_EQ(errorOf([&] { db->createTable("Gut", {{"B]", FieldType::Long}}); }), err::InvalidName);
    EXPECT_EQ(errorOf([&] { db->createTable("", one); }), err::InvalidName);
    // Messung still opens, so the DROP TABLE inside the refused name never ran.
    EXPECT_NO_THROW(db->openRecordset("Messung"));   // untouched
    // Blanks and non-ASCII letters are accepted in table and field names, and the text size 10 is
    // kept; both lookups ignore case.
    db->createTable("Prüfung 2", {{"fit min", FieldType::Text, 10}});
    EXPECT_EQ(db->tableDef("prüfung 2")->field("FIT MIN").size, 10);
}

// Writes made through SQL are checked against the declared column types, one statement per case;
// an error of 0 means the statement must be accepted.
TEST_F(CatalogTest, SqlWritesKeepToTheDeclaredTypes) {
    db->execute("CREATE TABLE Typen (T TEXT(5), S SHORT, B BYTE, L LONG, D DOUBLE, J YESNO)");
    struct Case {
        const char* sql;
        int error;   // 0: accepted
    };
    // Text limits count characters, not bytes. SHORT takes -32768 to 32767, so 32768 overflows;
    // BYTE takes 0 to 255, so -1 overflows.
    const Case cases[] = {
        {"INSERT INTO Typen (T) VALUES ('Länge')", 0},          // five characters, seven bytes
        {"INSERT INTO Typen (T) VALUES ('zulang')", err::TextTooLong},
        {"INSERT INTO Typen (S, B) VALUES (-32768, 255)", 0},
        {"INSERT INTO Typen (S) VALUES (32768)", err::NumericOverflow},
        {"INSERT INTO Typen (B) VALUES (-1)", err::NumericOverflow},
        {"INSERT INTO Typen (L) VALUES ('12')", 0},             // a numeric text becomes the number
        {"INSERT INTO Typen (L) VALUES ('zwölf')", err::DataTypeConversion},
        {"INSERT INTO Typen (D) VALUES ('abc')", err::DataTypeConversion},
        {"INSERT INTO Typen (J) VALUES (True)", 0},
        {"UPDATE Typen SET T = T & 'xxxxx'", err::TextTooLong},
    };
    // Each statement runs on its own, and `<< c.sql` names the one whose result differed.
    for (const auto& c : cases) EXPECT_EQ(errorOf([&] { db->execute(c.sql); }), c.error) << c.sql;
    // A refused statement changes nothing.
    auto rs = db->openRecordset("SELECT T, L FROM Typen WHERE T Is Not Null");
    EXPECT_EQ(text(rs->value("T")), "Länge");
}

// Makes the fixture's file the back-end. It releases `db`, creates Front.mde and links two names
// to Messung: one through an absolute path with a "MS Access;pwd=;" prefix, one through a relative
// file name written in other letter case. The tests below use both to reach the same table.
class LinkTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The front-end: links to the back-end (this fixture's file) and a stored query.
        db->close();
        db.reset();
        // The new front-end file is closed right away and reopened through openDatabase, so
        // `front` is an ordinarily opened database.
        ws().createDatabase(folder + "/Front.mde")->close();
        front = ws().openDatabase(folder + "/Front.mde");
        front->createLinkedTable("Kunde", "MS Access;pwd=;DATABASE=" + folder + "\\Daten.mdb", "Messung");
        front->createLinkedTable("KundeRelativ", ";DATABASE=daten.MDB", "Messung");
    }
    // The workspace that creates and opens every file in these tests.
    Workspace& ws() { return engine.defaultWorkspace(); }
    std::shared_ptr<Database> front;
};

// The connect string comes back exactly as it was given, the name lookup ignores case, and the
// link shows Messung's four visible columns with the hidden row key left out.
TEST_F(LinkTest, LinkedTableReadsAndWritesAsIfLocal) {
    EXPECT_EQ(front->tableDef("kunde")->connect(), "MS Access;pwd=;DATABASE=" + folder + "\\Daten.mdb");
    EXPECT_TRUE(front->tableDef("Kunde")->isLinked());
    EXPECT_EQ(front->tableDef("Kunde")->fields().size(), 4u);
    // Only the two links are listed, because the front-end has no local tables.
    EXPECT_EQ(front->tableDefNames(), (std::vector<std::string>{"Kunde", "KundeRelativ"}));

    // An UPDATE through the link changes exactly one back-end row.
    front->execute("UPDATE Kunde SET Wert = 'über Link' WHERE MessID = 1");
    EXPECT_EQ(front->recordsAffected(), 1);
    // A stored query over the relative link opens as a dynaset; sorting by MessID descending puts
    // MessID 1, the row just updated, last.
    front->createQueryDef("A_Sortiert", "SELECT * FROM KundeRelativ ORDER BY MessID DESC");
    auto q = front->openRecordset("A_Sortiert");
    EXPECT_EQ(q->type(), RecordsetType::Dynaset);
    q->moveLast();
    EXPECT_EQ(text(q->value("Wert")), "über Link");
    // Edit and update through a stored query over a linked table write to the back-end file.
    q->edit();
    q->field("Wert") = "per Dynaset";
    q->update();

    // Opened by bare name, a link gives a Dynaset, while a local table name gives a Table
    // recordset.
    auto rs = front->openRecordset("Kunde");   // a link opens as a dynaset
    EXPECT_EQ(rs->type(), RecordsetType::Dynaset);
    rs->addNew();
    rs->field("MessID") = std::int32_t(99);
    rs->update();

    // front is closed before the back-end is opened directly, and both writes made through the
    // links must be in that file.
    front->close();
    auto back = ws().openDatabase(folder + "/Daten.mdb");
    auto check = back->openRecordset("SELECT Wert FROM Messung WHERE MessID = 1");
    EXPECT_EQ(text(check->value(0)), "per Dynaset");
    EXPECT_FALSE(back->openRecordset("SELECT * FROM Messung WHERE MessID = 99")->eof());
}

// With the back-end renamed away, the front-end still opens and keeps the link's connect string.
// FileNotFound appears only when a statement or bare name uses the link, while createLinkedTable
// checks its file at once.
TEST_F(LinkTest, MissingLinkedFileFailsOnUseOnly) {
    front->close();
    ASSERT_EQ(std::rename((folder + "/Daten.mdb").c_str(), (folder + "/Weg.mdb").c_str()), 0);
    auto fe = ws().openDatabase(folder + "/Front.mde");
    EXPECT_EQ(fe->tableDef("Kunde")->connect(), "MS Access;pwd=;DATABASE=" + folder + "\\Daten.mdb");
    EXPECT_EQ(errorOf([&] { fe->openRecordset("SELECT * FROM Kunde"); }), err::FileNotFound);
    EXPECT_EQ(errorOf([&] { fe->openRecordset("Kunde"); }), err::FileNotFound);
    EXPECT_EQ(errorOf([&] { fe->createLinkedTable("X", ";DATABASE=nirgends.mdb", "T"); }), err::FileNotFound);
}

} // namespace

namespace {

// Three failed attempts in a row: an attachment left over from one failure would show up on the
// next attempt or on the successful link below.
TEST_F(LinkTest, AFailedLinkLeavesNoAttachedFileBehind) {
    // A second back-end: linking to a table it lacks fails and must not
    // keep the file attached under a schema name a later link reuses.
    ws().createDatabase(folder + "/Zweit.mdb")->execute("CREATE TABLE Gerät (ID COUNTER, Name TEXT(20))");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(errorOf([&] { front->createLinkedTable("G", ";DATABASE=Zweit.mdb", "Fehlt"); }), err::UnknownObject);
    // The link gets the same name as its remote table, and the ID COUNTER column fills itself, so
    // the INSERT gives only Name.
    front->createLinkedTable("Gerät", ";DATABASE=Zweit.mdb", "Gerät");
    front->execute("INSERT INTO Gerät (Name) VALUES ('Prüfer')");
    EXPECT_EQ(text(front->openRecordset("SELECT Name FROM Gerät")->value(0)), "Prüfer");
    // The links to the first back-end still work.
    EXPECT_FALSE(front->openRecordset("SELECT * FROM Kunde")->eof());
    // Deleting the only link to a file frees its schema name too.
    front->deleteTableDef("Gerät");
    // After the only link to Zweit.mdb is deleted, a link to a third file must work, inserting and
    // reading back through it.
    ws().createDatabase(folder + "/Dritt.mdb")->execute("CREATE TABLE Ort (ID COUNTER, Name TEXT(20))");
    front->createLinkedTable("Ort", ";DATABASE=Dritt.mdb", "Ort");
    front->execute("INSERT INTO Ort (Name) VALUES ('Halle')");
    EXPECT_EQ(text(front->openRecordset("SELECT Name FROM Ort")->value(0)), "Halle");
}

} // namespace

namespace {

// Runs each name that breaks the rules of CREATE TABLE through every way a name can be created.
// The list has a dot, "!", a backquote, both brackets, a line break, a leading blank and the empty
// name.
TEST_F(CatalogTest, NamesMadeBySqlKeepToTheRulesOfCreateTable) {
    const char* bad[] = {"A.B", "A!B", "A`B", "A[B", "A]B", "Zeile\nZwei", " Vorn", ""};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        const std::string n = name;
        // "]" ends a bracketed name: the statement does not parse at all.
        const int sqlError = n == "A]B" ? 0 : err::InvalidName;
        if (sqlError) {
            EXPECT_EQ(errorOf([&] { db->execute("CREATE TABLE [" + n + "] (A LONG)"); }), err::InvalidName);
        }
        if (sqlError) {
            EXPECT_EQ(errorOf([&] { db->execute("CREATE TABLE T1 ([" + n + "] LONG)"); }), err::InvalidName);
            EXPECT_EQ(errorOf([&] { db->execute("ALTER TABLE Messung ADD COLUMN [" + n + "] LONG"); }), err::InvalidName);
            EXPECT_EQ(errorOf([&] { db->execute("CREATE INDEX [" + n + "] ON Messung (MessID)"); }), err::InvalidName);
        }
        // The empty name is skipped for the API forms, and its SQL forms above still expect
        // InvalidName.
        if (!n.empty()) {
            EXPECT_EQ(errorOf([&] { db->createQueryDef(n, "SELECT * FROM Messung"); }), err::InvalidName);
            EXPECT_EQ(errorOf([&] { db->createLinkedTable(n, ";DATABASE=Daten.mdb", "Messung"); }), err::InvalidName);
        }
    }
    // None of the refused query names was stored.
    EXPECT_TRUE(db->queryDefNames().empty());
    // A table name with blanks, a non-ASCII letter and a word starting with digits, with a
    // bracketed field name holding a blank, must be accepted; an exception would fail the test.
    db->execute("CREATE TABLE [Prüfung 0100_Grenzwert] ([fit max] TEXT(10))");
}

// A stored UPDATE with two declared parameters: returnsRecords is false for it but true for a
// SELECT that has a PARAMETERS clause. Binding both values and calling execute changes exactly
// MessID 2.
TEST_F(CatalogTest, AnActionQueryWithParametersRuns) {
    db->createQueryDef("A_Setzen", "PARAMETERS paraWert Text(20), paraID Long; "
                                   "UPDATE Messung SET Wert = [paraWert] WHERE MessID = [paraID]");
    auto qd = db->queryDef("A_Setzen");
    EXPECT_FALSE(qd->returnsRecords());
    EXPECT_TRUE(db->createQueryDef("S", "PARAMETERS p Long; SELECT * FROM Messung")->returnsRecords());
    qd->setParameter("paraWert", "gesetzt");
    qd->setParameter("paraID", std::int32_t(2));
    qd->execute();
    EXPECT_EQ(db->recordsAffected(), 1);
    EXPECT_EQ(text(db->openRecordset("SELECT Wert FROM Messung WHERE MessID = 2")->value(0)), "gesetzt");
}

// With its parameter bound, a stored query over a link whose file is gone must fail with
// FileNotFound.
TEST_F(LinkTest, AQueryWithParametersOverAMissingFileReportsTheFile) {
    front->createQueryDef("A_Von", "PARAMETERS paraID Long; SELECT * FROM Kunde WHERE MessID = [paraID]");
    front->close();
    ASSERT_EQ(std::rename((folder + "/Daten.mdb").c_str(), (folder + "/Weg.mdb").c_str()), 0);
    auto fe = ws().openDatabase(folder + "/Front.mde");
    auto qd = fe->queryDef("A_Von");
    qd->setParameter("paraID", std::int32_t(1));
    EXPECT_EQ(errorOf([&] { qd->openRecordset(); }), err::FileNotFound);
}

// The folder name and the password both hold ";", and the password also holds "}". In braces, "}}"
// stands for "}", so pwd={x;y}}z} gives back x;y}z, and the path is braced because it holds ";".
TEST_F(LinkTest, ConnectValuesInBracesHoldSemicolons) {
    const std::string sub = folder + "/a;b";
    ASSERT_EQ(::mkdir(sub.c_str(), 0777), 0);
    {
        auto be = ws().createDatabase(sub + "/Be.mdb", "x;y}z");
        be->execute("CREATE TABLE K (N TEXT(5))");
        be->execute("INSERT INTO K (N) VALUES ('ok')");
    }
    front->createLinkedTable("K", "MS Access;pwd={x;y}}z};DATABASE={" + sub + "/Be.mdb}", "K");
    EXPECT_EQ(text(front->openRecordset("SELECT N FROM K")->value(0)), "ok");
    // The password that holds ";" still opens its file.
    OpenOptions o;
    o.connect = "MS Access;pwd={x;y}}z}";
    EXPECT_NO_THROW(ws().openDatabase(sub + "/Be.mdb", o));
    // quoteConnectValue adds braces and doubles "}" only when the value needs it; a path with a
    // colon and backslashes is returned unchanged.
    EXPECT_EQ(sql::quoteConnectValue("x;y}z"), "{x;y}}z}");
    EXPECT_EQ(sql::quoteConnectValue("C:\\Daten\\Be.mdb"), "C:\\Daten\\Be.mdb");
}

// Daten.mdb is overwritten with plain text. The front-end still opens, but using the link must
// raise NotADatabase, with a description that names the file and holds no empty quoted text.
TEST_F(LinkTest, ALinkedFileThatIsNoDatabaseIsNamed) {
    front->close();
    {
        std::FILE* f = std::fopen((folder + "/Daten.mdb").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("kein Datenbankinhalt, nur Text, der lang genug ist", f);
        std::fclose(f);
    }
    auto fe = ws().openDatabase(folder + "/Front.mde");
    try {
        fe->openRecordset("SELECT * FROM Kunde");
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), err::NotADatabase);
        EXPECT_NE(e.description().find("Daten.mdb"), std::string::npos) << e.description();
        EXPECT_EQ(e.description().find("''"), std::string::npos) << e.description();
    }
}

} // namespace
