#include "core/files/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/error.h"
#include "core/files/store_files.h"

namespace rpl {
namespace {

constexpr std::string_view kPrefix = ".rpl-";
constexpr std::size_t kTempNameLength = kPrefix.size() + 6;  // mkstemp's six characters
constexpr std::size_t kBufferSize = std::size_t{1} << 16;
constexpr int kMaxLinks = 40;  // as the kernel allows
// A temporary file younger than this is never swept: between its creation and its lock, a
// live writer's file is unlocked for a moment.
constexpr auto kSweepAge = std::chrono::seconds(10);

// The temporary files of this process, where a signal handler can find them.
struct Slot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 armed
    char path[4096];
};
Slot slots[16];

extern "C" void RemoveTemporariesAndDie(int sig) {
    for (Slot& slot : slots)
        if (slot.state.load() == 2) ::unlink(slot.path);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void InstallSignalCleanup() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction old {};
            if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
            struct sigaction action {};
            action.sa_handler = RemoveTemporariesAndDie;
            sigemptyset(&action.sa_mask);
            ::sigaction(sig, &action, nullptr);
        }
    });
}

int Arm(const std::filesystem::path& temp) {
    const std::string& text = temp.native();
    if (text.size() >= sizeof Slot::path) return -1;
    for (int i = 0; i < static_cast<int>(std::size(slots)); ++i) {
        int expected = 0;
        if (!slots[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(slots[i].path, text.c_str(), text.size() + 1);
        slots[i].state.store(2);
        return i;
    }
    return -1;  // no room: the next sweep takes it if need be
}

void Disarm(int slot) {
    if (slot >= 0) slots[slot].state.store(0);
}

// The mode a new file gets from open(): 0666 less the umask. The umask is read from the kernel's
// report, since setting it to read it back would race with other threads creating files.
unsigned NewFileMode() {
    unsigned mask = 0;
    bool known = false;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (!known && std::fgets(line, sizeof line, status))
            known = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
    }
    if (!known) {
        const mode_t old = ::umask(022);
        ::umask(old);
        mask = static_cast<unsigned>(old);
    }
    return 0666u & ~mask;
}

bool IsOurTemporaryName(std::string_view name) {
    return name.size() == kTempNameLength && name.substr(0, kPrefix.size()) == kPrefix;
}

}  // namespace

SafeFile::SafeFile(std::filesystem::path target) : named_(std::move(target)), target_(named_) {
    // A rename over the store, or over its log, would lose the flights.
    if (auto clash = OpenStoreFileClash(named_)) Fail(*clash);
    // Follow symbolic links to the file they name: the link stays, its file is replaced.
    mode_ = NewFileMode();
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(target_.c_str(), &st) != 0) {
            if (errno != ENOENT) Fail(errno);
            break;  // a new file
        }
        if (S_ISLNK(st.st_mode)) {
            if (hops == kMaxLinks) Fail(ELOOP);
            std::error_code ec;
            const std::filesystem::path link = std::filesystem::read_symlink(target_, ec);
            if (ec) Fail(ec.value());
            target_ = link.is_absolute() ? link : target_.parent_path() / link;
            continue;
        }
        if (!S_ISREG(st.st_mode)) Fail(std::string(kNotARegularFile));
        // A rename would part this name from the others, which would keep the old text.
        if (st.st_nlink > 1) Fail(std::string(kHardLinked));
        mode_ = st.st_mode & 0777;
        break;
    }
    std::filesystem::path folder = target_.parent_path();
    if (folder.empty()) folder = ".";
    SweepStaleTemporaries(folder);

    std::string name = (folder / (std::string(kPrefix) + "XXXXXX")).native();
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) Fail(errno);
    temp_ = name;
    InstallSignalCleanup();
    slot_ = Arm(temp_);
    // The lock tells a sweeper in another process that this writer is alive.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        Discard();
        Fail(error);
    }
    buffer_.reserve(kBufferSize);
}

SafeFile::~SafeFile() { Discard(); }

void SafeFile::Discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    Disarm(slot_);
    slot_ = -1;
}

void SafeFile::Fail(int error) const { Fail(std::string(std::strerror(error))); }

void SafeFile::Fail(const std::string& reason) const {
    throw WriteFailed(fmt::format("Não foi possível gravar {}: {}", named_.string(), reason),
                      reason);
}

void SafeFile::Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBufferSize) Flush();
    if (bytes.size() >= kBufferSize)
        WriteAll(bytes);
    else
        buffer_.append(bytes);
}

void SafeFile::Flush() {
    WriteAll(buffer_);
    buffer_.clear();
}

void SafeFile::WriteAll(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
}

void SafeFile::Commit() {
    Flush();
    if (::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) Fail(errno);
    if (::fsync(fd_) != 0) Fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
    temp_.clear();
    Disarm(slot_);
    slot_ = -1;
    // The rename itself reaches the disk with the folder.
    std::filesystem::path folder = target_.parent_path();
    if (folder.empty()) folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

int SweepStaleTemporaries(const std::filesystem::path& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return 0;
    const auto now = std::chrono::system_clock::now();
    int swept = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!IsOurTemporaryName(name)) continue;
        const int fd =
            ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        struct stat again {};
        const auto old = [&] {
            return now - std::chrono::system_clock::time_point(
                             std::chrono::seconds(st.st_mtim.tv_sec)) >=
                   kSweepAge;
        };
        // Locked: its writer is alive. Same inode: nobody replaced it meanwhile.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && old() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(::dirfd(dir), entry->d_name, &again, AT_SYMLINK_NOFOLLOW) == 0 &&
            again.st_ino == st.st_ino && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++swept;
        ::close(fd);
    }
    ::closedir(dir);
    return swept;
}

}  // namespace rpl
