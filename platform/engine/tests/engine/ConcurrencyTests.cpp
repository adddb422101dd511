// Processes counting in one row through Edit, +1, Update never hand out the
// same number and, waiting for each other's record lock, see no error.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "EngineTestSupport.h"

using namespace engine;

namespace {

// Four processes times 1000 increments from 10000 must end at 14000, with 4000 distinct numbers
// handed out.
constexpr int kIncrements = 1000;
constexpr int kProcesses = 4;

// Runs in a child process: counts kIncrements times, writing every number
// it handed out into `out`. Returns the exit code.
int countInChild(const std::string& path, const std::string& out) {
    // The log is opened before the try, so the catch handler can record the error where the parent
    // will read it.
    std::ofstream log(out);
    try {
        // Each child builds its own Engine and opens the file itself, so no object made by the
        // parent is used after fork.
        Engine engine(rt::Regional::english());
        auto db = engine.defaultWorkspace().openDatabase(path);
        auto rs = db->openRecordset("SELECT * FROM IDIncrement WHERE TabelleName = 'Messung'",
                                    RecordsetType::Dynaset);
        for (int i = 0; i < kIncrements; ++i) {
            // Edit reads the row afresh, so the increment starts from the latest stored LastID,
            // and between edit and update another process cannot hand out the same number.
            rs->edit();
            std::int32_t next = rs->value("LastID").longValue() + 1;
            rs->field("LastID") = next;
            rs->update();
            log << next << '\n';
        }
        log.flush();
        // Exit code 3 reports that writing the log failed, which the parent sees as a nonzero
        // status.
        return log ? 0 : 3;
    } catch (const rt::Error& e) {
        log << "error " << e.number() << " " << e.description() << '\n';
        return 1;
    }
}

TEST(ConcurrencyTest, ProcessesCountingInOneRowNeverCollide) {
    std::string folder = enginetest::freshFolder();
    std::string path = folder + "/Zaehler.mdb";
    {
        Engine engine(rt::Regional::english());
        auto db = engine.defaultWorkspace().createDatabase(path);
        db->execute("CREATE TABLE IDIncrement (OffsetFaktor LONG, TabelleName TEXT(50), LastID LONG)");
        db->execute("INSERT INTO IDIncrement (OffsetFaktor, TabelleName, LastID) VALUES (0, 'Messung', 10000)");
    }
    pid_t children[kProcesses];
    for (int c = 0; c < kProcesses; ++c) {
        std::string out = folder + "/numbers" + std::to_string(c) + ".txt";
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // _exit ends the child without running the parent's atexit handlers or flushing its
        // inherited stdio buffers; the exit code is the only result.
        if (pid == 0) ::_exit(countInChild(path, out));
        children[c] = pid;
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }
    std::set<long> seen;
    long total = 0;
    for (int c = 0; c < kProcesses; ++c) {
        std::ifstream in(folder + "/numbers" + std::to_string(c) + ".txt");
        std::string line;
        while (std::getline(in, line)) {
            // A child that caught an error wrote an "error" line instead of a number, and that
            // fails the test here.
            ASSERT_TRUE(line.find("error") == std::string::npos) << line;
            ++total;
            // set::insert returns false in .second for a number already seen, which reports a
            // number handed out twice.
            EXPECT_TRUE(seen.insert(std::stol(line)).second) << "handed out twice: " << line;
        }
    }
    EXPECT_EQ(total, kProcesses * kIncrements);
    Engine engine(rt::Regional::english());
    auto db = engine.defaultWorkspace().openDatabase(path);
    auto rs = db->openRecordset("SELECT LastID FROM IDIncrement");
    // Both the stored LastID and the highest number handed out must be 10000 + 4 × 1000 = 14000,
    // so no increment was lost or repeated.
    EXPECT_EQ(rs->value(0).longValue(), 10000 + kProcesses * kIncrements);
    EXPECT_EQ(*seen.rbegin(), 10000 + kProcesses * kIncrements);
}

} // namespace
