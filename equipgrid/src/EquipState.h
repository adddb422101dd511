#pragma once
// EquipState: the library-wide state of equipgrid, one object per library
// and host thread (hosting::PerThreadState in EquipLibrary), shared by
// every Betriebsmittel control of that thread. Setting an item through one
// control changes it for all of them.
//
// Besides the shared part (engine, objSpra, replica identifier, application
// folder, the record identifier allocator; services::SharedState) it holds
//   db   the host's database (trelvanDB), on which every statement of the
//        library runs; the host owns it, the state holds a reference.
//        Initializing or reading any control sets it to none, and so does
//        the end of any control.
#include <memory>

#include "services/SharedState.h"

namespace engine { class Database; }

namespace equipgrid {

struct EquipState : services::SharedState {
    std::shared_ptr<engine::Database> db;
};

} // namespace equipgrid
