#pragma once

#include <cstring>
#include <sqlite3.h>
#include <stdexcept>

namespace volleytest {

// SQLite's default VFS with a fault switch: once armed, the Nth write or sync of any file from then on
// fails with the given code, and with `persistent` every one after it too (a disk that stays full).
// Registered as the default for its lifetime, so every connection opened meanwhile goes through it.
// Syncs reach no disk: nothing here survives a power cut, which is not what it tests.
class FaultyVfs {
public:
    FaultyVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        if (real_ == nullptr)
            throw std::runtime_error("SQLite has no default VFS");
        vfs_ = *real_;
        vfs_.zName = "volley-faulty";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int syncDir) {
            return Self(v).real_->xDelete(Self(v).real_, name, syncDir);
        };
        vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            return Self(v).real_->xAccess(Self(v).real_, name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int size, char* out) {
            return Self(v).real_->xFullPathname(Self(v).real_, name, size, out);
        };
        if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK)
            throw std::runtime_error("cannot register the faulty VFS");
    }
    ~FaultyVfs() { sqlite3_vfs_unregister(&vfs_); }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    void Arm(int nth, int code, bool persistent) {
        countdown_ = nth;
        code_ = code;
        persistent_ = persistent;
        firedAt_ = -1;
    }
    // The disk works again: nothing fails from now on.
    void Disarm() { countdown_ = 0; }
    // What the test is doing (a frame number), recorded when the fault first fires.
    void SetPhase(int phase) { phase_ = phase; }
    bool Fired() const { return firedAt_ >= 0; }
    int FiredInPhase() const { return firedAt_; }

private:
    struct File {
        sqlite3_file base;
        FaultyVfs* owner;
        sqlite3_file* real;
    };

    static FaultyVfs& Self(sqlite3_vfs* vfs) { return *static_cast<FaultyVfs*>(vfs->pAppData); }
    static File& Of(sqlite3_file* file) { return *reinterpret_cast<File*>(file); }
    static sqlite3_file* Real(sqlite3_file* file) { return Of(file).real; }

    // SQLITE_OK, or the armed fault's code when this write or sync is the one to fail.
    int Next() {
        if (countdown_ <= 0)
            return SQLITE_OK;
        if (--countdown_ > 0)
            return SQLITE_OK;
        if (firedAt_ < 0)
            firedAt_ = phase_;
        if (persistent_)
            countdown_ = 1;
        return code_;
    }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        FaultyVfs& self = Self(vfs);
        File& wrapper = Of(file);
        wrapper.owner = &self;
        wrapper.real = reinterpret_cast<sqlite3_file*>(&wrapper + 1);
        std::memset(wrapper.real, 0, static_cast<size_t>(self.real_->szOsFile));
        const int rc = self.real_->xOpen(self.real_, name, wrapper.real, flags, outFlags);
        wrapper.base.pMethods = wrapper.real->pMethods != nullptr ? &Methods() : nullptr;
        return rc;
    }

    static const sqlite3_io_methods& Methods() {
        static const sqlite3_io_methods methods = [] {
            sqlite3_io_methods m{};
            m.iVersion = 3;
            m.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
            m.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
                return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
            };
            m.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
                const int fault = Of(f).owner->Next();
                return fault != SQLITE_OK ? fault : Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
            };
            m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return Real(f)->pMethods->xTruncate(Real(f), size);
            };
            // Counted and failed, but never passed on: these runs are about errors, not power cuts, and
            // real syncs would make every run wait for the disk.
            m.xSync = [](sqlite3_file* f, int) { return Of(f).owner->Next(); };
            m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return Real(f)->pMethods->xFileSize(Real(f), size);
            };
            m.xLock = [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); };
            m.xUnlock = [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); };
            m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
            };
            m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return Real(f)->pMethods->xFileControl(Real(f), op, arg);
            };
            m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
            m.xDeviceCharacteristics = [](sqlite3_file* f) {
                return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
            };
            m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
            };
            m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
            m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
                return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
            };
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
                return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
            };
            m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
                return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
            };
            return m;
        }();
        return methods;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    int countdown_ = 0;
    int code_ = SQLITE_FULL;
    bool persistent_ = false;
    int phase_ = 0;
    int firedAt_ = -1;
};

} // namespace volleytest
