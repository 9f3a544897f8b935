/*
 * Lets SQLite open a database that lies in the program's memory, without copying it and without
 * changing it. Each open file has an overlay: a read takes a block from there if it was written,
 * else from the shared image, and a write first copies the block it touches. Written blocks belong
 * to that one file and vanish when it closes. Time, randomness, sleep and library loading are
 * passed on to the system's VFS. ImageVfs must run before any open, as it sets the globals the
 * callbacks use.
 */
#include "core/aerodromes/image_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace rpl::detail {
namespace {

constexpr const char* kName = "rpl-image";
// The unit of copying in the overlay, also reported to the engine as the sector size.
constexpr sqlite3_int64 kBlock = 4096;

// These globals are set once, in ImageVfs, and only read afterwards, so the callbacks take no
// lock. The image is borrowed and must outlive every connection.
const unsigned char* gImage = nullptr;
sqlite3_int64 gImageSize = 0;
sqlite3_vfs* gBase = nullptr;  // the system's, for time, randomness and sleep

// One open file: the image below `imageEnd`, overlaid by the blocks written since it opened.
struct Overlay {
    const unsigned char* image = nullptr;
    // Only ever falls, when Truncate cuts the file, while size may grow again. Bytes between the
    // two that no block holds read as zeros.
    sqlite3_int64 imageEnd = 0;
    sqlite3_int64 size = 0;
    // Keyed by block number, the offset divided by kBlock: offset 10000 lies in block 2.
    std::map<sqlite3_int64, std::unique_ptr<unsigned char[]>> blocks;

    // The bytes of block `b` as they stand (nullptr: zeros).
    const unsigned char* Read(sqlite3_int64 b, unsigned char* scratch) const {
        if (const auto it = blocks.find(b); it != blocks.end()) return it->second.get();
        const sqlite3_int64 at = b * kBlock;
        if (at >= imageEnd) return nullptr;
        if (at + kBlock <= imageEnd) return image + at;
        // The image ends inside this block, so its tail is filled with zeros in the caller's
        // buffer. With imageEnd at 10000, block 2 starts at 8192: 1808 bytes are copied and 2288
        // stay zero. The result is then valid only as long as scratch.
        std::memset(scratch, 0, kBlock);
        std::memcpy(scratch, image + at, static_cast<std::size_t>(imageEnd - at));
        return scratch;
    }
    // Yields a block that may be changed. At the first write the whole block is copied as it
    // stands, so the bytes around a partial write keep their values.
    unsigned char* Write(sqlite3_int64 b) {
        if (const auto it = blocks.find(b); it != blocks.end()) return it->second.get();
        auto block = std::make_unique<unsigned char[]>(kBlock);
        unsigned char scratch[kBlock];
        if (const unsigned char* now = Read(b, scratch))
            std::memcpy(block.get(), now, kBlock);
        else
            std::memset(block.get(), 0, kBlock);
        return blocks.emplace(b, std::move(block)).first->second.get();
    }
};

// base must stay the first member: the engine hands over a sqlite3_file pointer, which is cast to
// File. The engine allocates this memory and runs no constructor or destructor, hence the plain
// pointer that Open fills and Close deletes.
struct File {
    sqlite3_file base;
    Overlay* overlay;
};

Overlay& Of(sqlite3_file* f) { return *reinterpret_cast<File*>(f)->overlay; }

int Close(sqlite3_file* f) {
    delete reinterpret_cast<File*>(f)->overlay;
    return SQLITE_OK;
}

int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    const Overlay& o = Of(f);
    auto* to = static_cast<unsigned char*>(out);
    const sqlite3_int64 end = offset + amount;
    // Where the stored bytes of this request end, never before offset. With size 5000, a read of
    // 4096 at 4096 gives 5000: 904 bytes are copied and 3288 zeroed. A read that starts past the
    // end gives offset itself, and the loop does not run.
    const sqlite3_int64 have = std::min(end, std::max(o.size, offset));
    unsigned char scratch[kBlock];
    for (sqlite3_int64 at = offset; at < have;) {
        const sqlite3_int64 b = at / kBlock, in = at % kBlock;
        const sqlite3_int64 n = std::min(kBlock - in, have - at);
        const unsigned char* bytes = o.Read(b, scratch);
        if (bytes)
            std::memcpy(to + (at - offset), bytes + in, static_cast<std::size_t>(n));
        else
            std::memset(to + (at - offset), 0, static_cast<std::size_t>(n));
        at += n;
    }
    if (have < end) {
        // SQLite requires the missing part of a short read to be zeroed; stale bytes left there
        // could be taken for database content.
        std::memset(to + (have - offset), 0, static_cast<std::size_t>(end - have));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int Write(sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
    Overlay& o = Of(f);
    const auto* from = static_cast<const unsigned char*>(in);
    // A new block may fail to allocate, and the exception must not pass through the engine's C
    // code, so it becomes a result code.
    try {
        for (sqlite3_int64 at = offset; at < offset + amount;) {
            const sqlite3_int64 b = at / kBlock, within = at % kBlock;
            // Stops at the block's edge: 100 bytes at offset 4090 become 6 in block 0 and 94 in
            // block 1.
            const sqlite3_int64 n = std::min(kBlock - within, offset + amount - at);
            std::memcpy(o.Write(b) + within, from + (at - offset), static_cast<std::size_t>(n));
            at += n;
        }
    } catch (const std::bad_alloc&) {
        return SQLITE_IOERR_NOMEM;
    }
    // Reached only when all bytes are in place. A write inside the file leaves the size as it was.
    o.size = std::max(o.size, offset + amount);
    return SQLITE_OK;
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Overlay& o = Of(f);
    // Never lengthens the file; a size at or past the end changes nothing.
    if (size >= o.size) return SQLITE_OK;
    // The image has to be cut too, or its old bytes would show again once the file grew back over
    // them.
    o.imageEnd = std::min(o.imageEnd, size);
    // What lies past the end reads as zeros should the file grow again.
    o.blocks.erase(o.blocks.lower_bound((size + kBlock - 1) / kBlock), o.blocks.end());
    // The block the new end falls in is kept but cleared past that end. For size 5000, blocks from
    // 2 on are erased above and block 1 keeps its first 904 bytes.
    if (size % kBlock != 0)
        if (const auto it = o.blocks.find(size / kBlock); it != o.blocks.end())
            std::memset(it->second.get() + size % kBlock, 0,
                        static_cast<std::size_t>(kBlock - size % kBlock));
    o.size = size;
    return SQLITE_OK;
}

// There is no disk behind the file, so nothing has to be flushed.
int Sync(sqlite3_file*, int) { return SQLITE_OK; }
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    *size = Of(f).size;
    return SQLITE_OK;
}
// Each file is its connection's own: there is nobody to lock against.
int Lock(sqlite3_file*, int) { return SQLITE_OK; }
int CheckReservedLock(sqlite3_file*, int* out) {
    *out = 0;
    return SQLITE_OK;
}
// SQLITE_NOTFOUND tells the engine that the operation is not handled here, so it falls back on its
// own behaviour.
int FileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int SectorSize(sqlite3_file*) { return static_cast<int>(kBlock); }
// These promise that a crash leaves no half-done write behind, which holds because the written
// blocks are lost with the process.
int DeviceCharacteristics(sqlite3_file*) {
    return SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_POWERSAFE_OVERWRITE | SQLITE_IOCAP_SAFE_APPEND |
           SQLITE_IOCAP_SEQUENTIAL;
}

// At version 1 the engine uses nothing past xDeviceCharacteristics, so the shared-memory and fetch
// entries may be null. Raising the version would require them.
const sqlite3_io_methods kMethods = {
    .iVersion = 1,
    .xClose = Close,
    .xRead = Read,
    .xWrite = Write,
    .xTruncate = Truncate,
    .xSync = Sync,
    .xFileSize = FileSize,
    .xLock = Lock,
    .xUnlock = Lock,
    .xCheckReservedLock = CheckReservedLock,
    .xFileControl = FileControl,
    .xSectorSize = SectorSize,
    .xDeviceCharacteristics = DeviceCharacteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

int Open(sqlite3_vfs*, const char*, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    // The engine calls xClose even after a failed open if pMethods is set. It stays null until the
    // overlay exists, so that Close never deletes an unset pointer.
    file->base.pMethods = nullptr;
    Overlay* overlay = new (std::nothrow) Overlay;
    if (overlay == nullptr) return SQLITE_NOMEM;
    // The database is the image; anything else the engine opens here starts empty.
    if (flags & SQLITE_OPEN_MAIN_DB) {
        overlay->image = gImage;
        overlay->imageEnd = overlay->size = gImageSize;
    }
    file->overlay = overlay;
    file->base.pMethods = &kMethods;
    // A file in memory: the engine keeps its journal in memory and needs no super-journal.
    if (outFlags) *outFlags = flags | SQLITE_OPEN_MEMORY;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char*, int) { return SQLITE_OK; }
// Reports every name as absent, so the engine finds no leftover journal to roll back.
int Access(sqlite3_vfs*, const char*, int, int* out) {
    *out = 0;
    return SQLITE_OK;
}
// The name is kept as given, with no directory added, since it leads to no real file. The copy is
// cut to size and always ends in a NUL.
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
}
void* DlOpen(sqlite3_vfs*, const char* file) { return gBase->xDlOpen(gBase, file); }
void DlError(sqlite3_vfs*, int size, char* out) { gBase->xDlError(gBase, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return gBase->xDlSym(gBase, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { gBase->xDlClose(gBase, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return gBase->xRandomness(gBase, size, out); }
int Sleep(sqlite3_vfs*, int micro) { return gBase->xSleep(gBase, micro); }
int CurrentTime(sqlite3_vfs*, double* now) { return gBase->xCurrentTime(gBase, now); }
int GetLastError(sqlite3_vfs*, int, char*) { return 0; }

// Not const, because the engine links registered VFSs through pNext. szOsFile tells it how much
// memory to set aside for each File, and version 1 means that it asks for the time through
// xCurrentTime.
sqlite3_vfs gVfs = {
    .iVersion = 1,
    .szOsFile = static_cast<int>(sizeof(File)),
    .mxPathname = 512,
    .pNext = nullptr,
    .zName = kName,
    .pAppData = nullptr,
    .xOpen = Open,
    .xDelete = Delete,
    .xAccess = Access,
    .xFullPathname = FullPathname,
    .xDlOpen = DlOpen,
    .xDlError = DlError,
    .xDlSym = DlSym,
    .xDlClose = DlClose,
    .xRandomness = Randomness,
    .xSleep = Sleep,
    .xCurrentTime = CurrentTime,
    .xGetLastError = GetLastError,
    .xCurrentTimeInt64 = nullptr,
    .xSetSystemCall = nullptr,
    .xGetSystemCall = nullptr,
    .xNextSystemCall = nullptr,
};

}  // namespace

// The first call decides which image is served; later calls ignore their arguments and return the
// same name. Threads that arrive together wait until the registration is done.
const char* ImageVfs(const unsigned char* image, std::size_t size) {
    static std::once_flag once;
    std::call_once(once, [&] {
        gImage = image;
        gImageSize = static_cast<sqlite3_int64>(size);
        // Fetched before registering, since the forwarding callbacks go through gBase.
        gBase = sqlite3_vfs_find(nullptr);
        // The 0 keeps the system's VFS as the default, so only connections that name this one use
        // it.
        sqlite3_vfs_register(&gVfs, 0);
    });
    return kName;
}

}  // namespace rpl::detail
