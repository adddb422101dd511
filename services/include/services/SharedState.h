#pragma once
// SharedState: the part of a control library's library-wide state that the
// shared services work on - the database engine, the translation object
// objSpra, the replica identifier and the application folder. A library's
// own state derives from it (one object per library and host thread, kept
// in the library descriptor's PerThreadState); services take it as an
// argument, there is no global instance.
//
// The engine and objSpra are created on first use and live as long as the
// state. The replica identifier and the application folder start Empty.
// idAllocator is the state of the record identifier allocator (NeueID.h).
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Regional.h"
#include "runtime/Variant.h"

namespace engine {
class Engine;
class Database;
class Recordset;
}

namespace services {

class Sprachen;

// The allocator's state (NeueID): what survives from call to call.
struct IdAllocatorState {
    rt::Variant replicaId;                       // the replica whose offset factor was read
    std::int32_t offsetFaktor = 0;
    std::shared_ptr<engine::Recordset> counter;  // on the IDIncrement row of (offsetFaktor, tableName)
    const engine::Database* counterDb = nullptr; // the database the counter cursor was opened on
    std::string tableName;                       // the table the counter cursor counts for
};

class SharedState {
public:
    SharedState();
    virtual ~SharedState();
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;

    // The library's database engine; the regional settings are those of its
    // first use (the host's), and stay for the engine's life.
    engine::Engine& engine(const rt::Regional& regional);
    bool hasEngine() const { return engine_ != nullptr; }

    // The library's translation object.
    Sprachen& objSpra();
    bool hasObjSpra() const { return objSpra_ != nullptr; }

    rt::Variant replicaId;   // trelvanReplicaID
    rt::Variant appPath;     // AppPath (a text once set)
    IdAllocatorState idAllocator;

private:
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<Sprachen> objSpra_;
};

} // namespace services
