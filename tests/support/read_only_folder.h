// Test helper: a folder the program cannot write to, for the life of the object.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace rpl::testing {

// A folder the program cannot write to, for the life of the object: its mode bits for a user;
// for root (whom mode bits do not stop), the immutable flag, else a read-only bind mount.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder) {
        const std::string quoted = "'" + folder_.string() + "'";
        if (::geteuid() != 0) {
            how_ = ::chmod(folder_.c_str(), 0555) == 0 ? kMode : kNone;
        } else if (std::system(("chattr +i " + quoted + " 2>/dev/null").c_str()) == 0) {
            how_ = kImmutable;
        } else if (std::system(("mount --bind " + quoted + " " + quoted +
                                " 2>/dev/null && mount -o "
                                "remount,ro,bind " +
                                quoted + " " + quoted + " 2>/dev/null")
                                   .c_str()) == 0) {
            how_ = kMount;
        }
    }
    ~ReadOnlyFolder() {
        const std::string quoted = "'" + folder_.string() + "'";
        if (how_ == kMode) ::chmod(folder_.c_str(), 0755);
        if (how_ == kImmutable) std::system(("chattr -i " + quoted).c_str());
        if (how_ == kMount) std::system(("umount " + quoted).c_str());
    }
    bool ok() const { return how_ != kNone; }

  private:
    enum How { kNone, kMode, kImmutable, kMount };
    std::filesystem::path folder_;
    How how_ = kNone;
};

}  // namespace rpl::testing
