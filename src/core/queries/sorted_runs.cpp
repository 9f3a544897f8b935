#include "core/queries/sorted_runs.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "core/error.h"
#include "core/queries/ordered_pieces.h"

namespace rpl {
namespace {

// A run's rows are written a block of about this size at a time.
constexpr std::size_t kBlock = std::size_t{1} << 20;
// A range of a run is read back this much at a time (a range of a run of 10M flights' largest
// results is about 30 KB).
constexpr std::size_t kReadBlock = std::size_t{32} << 10;

// Each row: the sizes of its key and text, then the two.
struct RowHead {
    std::uint32_t key, text;
};

[[noreturn]] void Failed(const char* what) {
    throw Error(fmt::format("Erro no arquivo temporário ({}): {}", what, std::strerror(errno)));
}

void WriteAt(int fd, std::string_view bytes, std::uint64_t at) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            Failed("gravação");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        at += static_cast<std::uint64_t>(n);
    }
}

std::size_t ReadAt(int fd, char* into, std::size_t size, std::uint64_t at) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, size - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Failed("leitura");
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// A range of a run read back a block at a time, its next row at hand.
class Cursor {
  public:
    Cursor(int fd, std::uint64_t from, std::uint64_t to) : fd_(fd), at_(from), to_(to) {}

    // Reads the next row; false at the range's end.
    bool Next() {
        pos_ += row_;
        row_ = 0;
        if (!Have(sizeof(RowHead))) return false;
        RowHead head;
        std::memcpy(&head, buffer_.data() + pos_, sizeof head);
        const std::size_t size = sizeof head + head.key + head.text;
        if (!Have(size)) throw Error("arquivo temporário incompleto");
        const char* row = buffer_.data() + pos_ + sizeof head;
        key_.emplace(std::string_view(row, head.key));
        text_ = std::string_view(row + head.key, head.text);
        row_ = size;
        return true;
    }
    const Store::RowKeys::Written& key() const { return *key_; }
    std::string_view text() const { return text_; }

  private:
    // Whether `size` bytes from pos_ are at hand, read in when they are not.
    bool Have(std::size_t size) {
        if (filled_ - pos_ >= size) return true;
        const std::size_t left = filled_ - pos_;
        if (left == 0 && at_ == to_) return false;
        if (left + (to_ - at_) < size) throw Error("arquivo temporário incompleto");
        std::memmove(buffer_.data(), buffer_.data() + pos_, left);
        const auto want = static_cast<std::size_t>(
            std::min<std::uint64_t>(std::max(size, kReadBlock) - left, to_ - at_));
        if (buffer_.size() < left + want) buffer_.resize(left + want);
        if (ReadAt(fd_, buffer_.data() + left, want, at_) != want)
            throw Error("arquivo temporário incompleto");
        at_ += want;
        pos_ = 0;
        filled_ = left + want;
        return true;
    }

    int fd_;
    std::uint64_t at_, to_;
    std::string buffer_;
    std::size_t pos_ = 0, filled_ = 0, row_ = 0;
    std::optional<Store::RowKeys::Written> key_;
    std::string_view text_;
};

}  // namespace

SortedRuns::SortedRuns(const std::filesystem::path& folder, std::vector<std::string> bounds)
    : bounds_(std::move(bounds)) {
    std::error_code ec;
    // TMPDIR, else the system's; one that is no folder is refused here as any other.
    const std::filesystem::path dir =
        folder.empty() ? std::filesystem::temp_directory_path(ec) : folder;
    if (ec) throw Error(fmt::format("Erro no arquivo temporário: {}", ec.message()));
    fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without nameless files: a named one, unlinked at once.
        std::string name = (dir / "rpl_zavok-XXXXXX").string();
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ >= 0) ::unlink(name.c_str());
    }
    if (fd_ < 0) Failed(dir.c_str());
}

SortedRuns::~SortedRuns() { ::close(fd_); }

void SortedRuns::Add(const Store::RowKeys& keys, std::string_view text,
                     std::span<const std::size_t> ends) {
    if (keys.size() == 0) return;
    const std::uint64_t size =
        keys.WrittenBytes() + keys.size() * sizeof(RowHead) + (ends.empty() ? 0 : ends.back());
    const std::uint64_t from = end_.fetch_add(size);
    // Where each range begins: the first row not before its bound.
    std::vector<std::size_t> firsts;
    for (const std::string& bound : bounds_)
        firsts.push_back(keys.FirstFrom(Store::RowKeys::Written(bound)));
    Run run{from};
    std::string block;
    block.reserve(kBlock + 4096);
    std::uint64_t at = from;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        while (run.size() <= firsts.size() && firsts[run.size() - 1] == i)
            run.push_back(at + block.size());
        const std::uint32_t row = keys.RowAt(i);
        const std::size_t begin = row == 0 ? 0 : ends[row - 1];
        const std::size_t headAt = block.size();
        block.append(sizeof(RowHead), '\0');
        keys.Write(i, block);
        const RowHead head{static_cast<std::uint32_t>(block.size() - headAt - sizeof(RowHead)),
                           static_cast<std::uint32_t>(ends[row] - begin)};
        std::memcpy(block.data() + headAt, &head, sizeof head);
        block.append(text.substr(begin, ends[row] - begin));
        if (block.size() >= kBlock || i + 1 == keys.size()) {
            WriteAt(fd_, block, at);
            at += block.size();
            block.clear();
        }
    }
    if (at != from + size) throw Error("tamanho da sequência gravada");
    // The ranges after the last row, and the end.
    run.resize(bounds_.size() + 2, at);
    const std::lock_guard lock(runsLock_);
    runs_.push_back(std::move(run));
}

void SortedRuns::MergeRange(
    std::size_t range, std::size_t piece,
    const std::function<void(std::string&& text, std::size_t rows)>& put) const {
    std::vector<Cursor> cursors;
    cursors.reserve(runs_.size());
    std::vector<std::size_t> heap;
    for (const Run& run : runs_) {
        if (run[range] == run[range + 1]) continue;
        cursors.emplace_back(fd_, run[range], run[range + 1]);
        if (cursors.back().Next()) heap.push_back(cursors.size() - 1);
    }
    // The runs by their next keys in a heap; a key is in one run only (linha is in each).
    const auto after = [&](std::size_t a, std::size_t b) {
        return Store::RowKeys::Written::Compare(cursors[a].key(), cursors[b].key()) > 0;
    };
    std::make_heap(heap.begin(), heap.end(), after);
    std::string out;
    std::size_t rows = 0;
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), after);
        Cursor& best = cursors[heap.back()];
        if (out.capacity() < piece) out.reserve(piece + kReadBlock);
        out.append(best.text());
        ++rows;
        if (best.Next())
            std::push_heap(heap.begin(), heap.end(), after);
        else
            heap.pop_back();
        if (out.size() >= piece) {
            put(std::move(out), rows);
            out = std::string();
            rows = 0;
        }
    }
    if (rows != 0) put(std::move(out), rows);
}

void SortedRuns::Merge(const std::function<void(std::string_view text, std::size_t rows)>& write,
                       std::size_t piece, unsigned threads) const {
    // Each range merged by one of the threads, the ranges written in their order.
    WriteInJobOrder(
        bounds_.size() + 1, threads, 2 * std::size_t{threads} + 2,
        [&](std::size_t range, const PutPiece& put) { MergeRange(range, piece, put); }, write);
}

}  // namespace rpl
