/*
 * Locks rows and tables against other connections with fcntl open-file-description byte locks on
 * the descriptor SQLite holds for a schema's file, and counts this connection's own references in
 * slots_. The public calls turn a table name into a slot start and a key into one byte of that
 * slot. They then check slots_ for a byte this connection already covers, and only otherwise call
 * acquire or release. Row and table locks of one table share a Slot entry, so unlocking either one
 * consults the other's count first.
 */
#include "RecordLocks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "FileLock.h"

namespace engine::detail {

namespace {

std::int64_t nowUs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// One fcntl call on [start, start + len); false when another owner holds
// part of it (or the call fails otherwise).
bool setLock(int fd, short type, long long start, long long len) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    fl.l_pid = 0;
    // F_OFD_SETLK never blocks: a conflict fails at once with errno EAGAIN or EACCES, and callers
    // test those values to tell a busy range from a file system without locks.
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Strips one pair of enclosing double quotes and turns each doubled quote inside into a single
// one, so "a""b" becomes a"b. Other text comes back unchanged.
std::string unquote(std::string_view part) {
    if (part.size() >= 2 && part.front() == '"' && part.back() == '"') {
        std::string out;
        for (std::size_t i = 1; i + 1 < part.size(); ++i) {
            out += part[i];
            if (part[i] == '"' && i + 2 < part.size() && part[i + 1] == '"') ++i;
        }
        return out;
    }
    return std::string(part);
}

} // namespace

TableId tableOfRef(std::string_view ref) {
    // Find the "." between the two parts outside quotes.
    bool quoted = false;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        char c = ref[i];
        if (c == '"') quoted = !quoted;
        else if (c == '.' && !quoted) return TableId{unquote(ref.substr(0, i)), unquote(ref.substr(i + 1))};
    }
    return TableId{"main", unquote(ref)};
}

long long RecordLocks::slotStart(const std::string& table) {
    // FNV-1a of the name in ASCII lower case (SQLite's names ignore case).
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : table) {
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
        h = (h ^ c) * 1099511628211ull;
    }
    return kRecordLockBase + static_cast<long long>(h % std::uint64_t(kTableSlots)) * kKeysPerTable;
}

// The cast to unsigned keeps negative keys inside the slot: key -1 becomes 2^64-1, whose remainder
// is kKeysPerTable-1, the slot's last byte.
long long RecordLocks::rowByte(long long slot, std::int64_t key) {
    return slot + static_cast<long long>(static_cast<std::uint64_t>(key) % std::uint64_t(kKeysPerTable));
}

bool RecordLocks::acquire(const std::string& schema, long long start, long long len, int timeoutMs) {
    int fd = fileDescriptor(db_, schema.c_str());
    if (fd < 0) return true;
    // Waiters announce themselves with a shared lock on the lock's "waiting"
    // byte. A newcomer that finds waiters lets them go first for a moment:
    // otherwise the user who just gave the row back (an Update followed by
    // the next Edit of a counter) takes it again at once, every time, and
    // the others wait until they give up.
    const long long waiting = kWaitingBase + (start - kRecordLockBase);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = waiting;
    probe.l_len = 1;
    const bool othersWait = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    if (!othersWait && setLock(fd, F_WRLCK, start, len)) return true;
    if (!othersWait && errno != EAGAIN && errno != EACCES) return true;   // no locks on this file system
    if (timeoutMs <= 0) return false;
    const bool announced = setLock(fd, F_RDLCK, waiting, 1);
    const std::int64_t until = nowUs() + std::int64_t(timeoutMs) * 1000;
    std::uint32_t seed = std::uint32_t(::getpid()) ^ std::uint32_t(nowUs());
    // The base pause runs 50, 100, 200, 400, 800, 1600 µs and then stays at 1000. With waiters it
    // runs 2000 and then 1000. Each sleep adds a random part below the base.
    useconds_t pause = othersWait ? 2000 : 50;
    bool got = false;
    for (;;) {
        // Short random pauses growing to a millisecond.
        seed = seed * 1103515245u + 12345u;
        ::usleep(pause + (seed >> 16) % pause);
        if (pause < 1000) pause *= 2;
        else pause = 1000;
        if (setLock(fd, F_WRLCK, start, len)) {
            got = true;
            break;
        }
        if (errno != EAGAIN && errno != EACCES) {
            got = true;
            break;
        }
        if (nowUs() >= until) break;
    }
    if (announced) setLock(fd, F_UNLCK, waiting, 1);
    return got;
}

void RecordLocks::release(const std::string& schema, long long start, long long len) {
    int fd = fileDescriptor(db_, schema.c_str());
    if (fd >= 0) setLock(fd, F_UNLCK, start, len);
}

bool RecordLocks::lockRow(const TableId& table, std::int64_t key, int timeoutMs) {
    const long long slot = slotStart(table.table);
    const long long byte = rowByte(slot, key);
    Slot& s = slots_[{table.schema, slot}];
    auto it = s.rowRefs.find(byte);
    // A byte already covered by this connection needs no fcntl call, only a higher count. Under a
    // table lock this also creates a row entry, which keeps that byte locked when the table is
    // unlocked later.
    if (it != s.rowRefs.end() || s.tableRefs > 0) {
        ++s.rowRefs[byte];
        return true;
    }
    if (!acquire(table.schema, byte, 1, timeoutMs)) {
        if (s.tableRefs == 0 && s.rowRefs.empty()) slots_.erase({table.schema, slot});
        return false;
    }
    s.rowRefs[byte] = 1;
    return true;
}

void RecordLocks::unlockRow(const TableId& table, std::int64_t key) {
    const long long slot = slotStart(table.table);
    const long long byte = rowByte(slot, key);
    auto sit = slots_.find({table.schema, slot});
    if (sit == slots_.end()) return;
    Slot& s = sit->second;
    auto it = s.rowRefs.find(byte);
    if (it == s.rowRefs.end()) return;
    if (--it->second > 0) return;
    s.rowRefs.erase(it);
    if (s.tableRefs == 0) release(table.schema, byte, 1);
    if (s.tableRefs == 0 && s.rowRefs.empty()) slots_.erase(sit);
}

bool RecordLocks::lockTable(const TableId& table, int timeoutMs) {
    const long long slot = slotStart(table.table);
    Slot& s = slots_[{table.schema, slot}];
    if (s.tableRefs > 0) {
        ++s.tableRefs;
        return true;
    }
    if (!acquire(table.schema, slot, kKeysPerTable, timeoutMs)) {
        if (s.rowRefs.empty()) slots_.erase({table.schema, slot});
        return false;
    }
    s.tableRefs = 1;
    return true;
}

void RecordLocks::unlockTable(const TableId& table) {
    const long long slot = slotStart(table.table);
    auto sit = slots_.find({table.schema, slot});
    if (sit == slots_.end() || sit->second.tableRefs == 0) return;
    Slot& s = sit->second;
    if (--s.tableRefs > 0) return;
    // Give back the slot but the rows this connection still has locked.
    long long from = slot;
    for (const auto& [byte, refs] : s.rowRefs) {
        if (byte > from) release(table.schema, from, byte - from);
        from = byte + 1;
    }
    if (slot + kKeysPerTable > from) release(table.schema, from, slot + kKeysPerTable - from);
    if (s.rowRefs.empty()) slots_.erase(sit);
}

void RecordLocks::forgetSchema(const std::string& schema) {
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (it->first.first == schema) {
            release(schema, it->first.second, kKeysPerTable);
            it = slots_.erase(it);
        } else {
            ++it;
        }
    }
}

void RecordLocks::releaseAll() {
    // Names are copied first because forgetSchema erases entries from slots_.
    std::vector<std::string> schemas;
    for (const auto& [k, s] : slots_) schemas.push_back(k.first);
    for (const auto& s : schemas) forgetSchema(s);
}

bool RecordLocks::heldByOther(const TableId& table, std::int64_t key) const {
    int fd = fileDescriptor(db_, table.schema.c_str());
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = rowByte(slotStart(table.table), key);
    fl.l_len = 1;
    fl.l_pid = 0;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    // Own locks never conflict, so only another connection's lock makes this true.
    return fl.l_type != F_UNLCK;
}

} // namespace engine::detail
