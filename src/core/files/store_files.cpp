/*
 * Tells whether writing to a path would land on one of a database's own files. StoreFileClash
 * resolves the target and every candidate name through Reached and compares them as paths, then by
 * inode. RememberStoreFiles fills a process-wide list that OpenStoreFileClash runs the same test
 * against, both under one mutex; entries are never removed.
 */
#include "core/files/store_files.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <array>
#include <mutex>
#include <string_view>
#include <vector>

namespace rpl {
namespace {

constexpr std::array<std::string_view, 4> kSuffixes = {"", "-wal", "-shm", "-journal"};
constexpr int kMaxLinks = 40;

// The path a write to `path` would reach: its links followed one by one (a dangling one too, to
// the name it gives), with the folder made absolute and free of links.
std::filesystem::path Reached(std::filesystem::path path) {
    std::error_code ec;
    // The bound ends a circle of links, which would otherwise be followed forever.
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
        if (ec) break;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    // weakly_canonical accepts a folder whose last parts do not exist yet, so a target still to be
    // created can be compared too.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
    return (ec ? std::filesystem::absolute(folder, ec) : canonical) / path.filename();
}

bool SameInode(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat sa {};
    struct stat sb {};
    // stat follows links and fails on a missing file, which then counts as different. The device
    // is compared as well because inode numbers are unique only within one file system.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::mutex remembered_mutex;
std::vector<std::filesystem::path>& Remembered() {
    static std::vector<std::filesystem::path> stores;
    return stores;
}

}  // namespace

std::optional<std::string> StoreFileClash(const std::filesystem::path& target,
                                          const std::filesystem::path& store) {
    if (target.empty() || store.empty()) return std::nullopt;
    const std::filesystem::path reached = Reached(target);
    // The store as named and as reached through its own links: the engine puts its files
    // beside the file it opened.
    for (const std::filesystem::path& base : {Reached(store), std::filesystem::path(store)}) {
        for (std::string_view suffix : kSuffixes) {
            const std::filesystem::path file = base.native() + std::string(suffix);
            // The path test catches a file that does not exist yet, such as a "-wal" still to be
            // made; the inode test catches an existing one under another name.
            if (reached == Reached(file) || SameInode(target, file)) {
                if (suffix.empty()) return std::string("é o próprio banco de dados");
                return fmt::format("é um arquivo do banco de dados {}", store.string());
            }
        }
    }
    return std::nullopt;
}

void RememberStoreFiles(const std::filesystem::path& store) {
    std::error_code ec;
    // Made absolute now, so that a later change of working directory does not make a relative name
    // mean another file.
    std::filesystem::path absolute = std::filesystem::absolute(store, ec);
    if (ec) return;
    const std::lock_guard lock(remembered_mutex);
    for (const auto& known : Remembered())
        if (known == absolute) return;
    Remembered().push_back(std::move(absolute));
}

std::optional<std::string> OpenStoreFileClash(const std::filesystem::path& target) {
    const std::lock_guard lock(remembered_mutex);
    for (const auto& store : Remembered())
        if (auto clash = StoreFileClash(target, store)) return clash;
    return std::nullopt;
}

}  // namespace rpl
