// Real read-only and full disks for the store tests: mounts made in a mount namespace of the test process's
// own, so that none is seen outside it or outlives it, and each is also unmounted when its test ends.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace wh::test {

// Moves this process into a private mount namespace (once). Returns why it cannot, or "" when it did.
inline std::string PrivateMounts() {
  static const std::string why = [] {
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("making / private: ") + std::strerror(errno);
    }
    return std::string();
  }();
  return why;
}

// One mount at `target`, undone when the object goes. `error` is "" when the mount was made.
class ScratchMount {
 public:
  // A tmpfs of `bytes`.
  static ScratchMount Tmpfs(const std::string& target, size_t bytes) {
    ScratchMount m(target);
    const std::string options = "size=" + std::to_string(bytes);
    if (m.error.empty() && mount("tmpfs", target.c_str(), "tmpfs", 0, options.c_str()) != 0) m.Fail("tmpfs");
    return m;
  }
  // `target` itself, bound onto itself read-only: its files stay, but nothing under it can be written.
  static ScratchMount ReadOnly(const std::string& target) {
    ScratchMount m(target);
    if (m.error.empty() && mount(target.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      m.Fail("bind");
    } else if (m.error.empty() &&
               mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      m.Fail("read-only remount");
    }
    return m;
  }
  ScratchMount(ScratchMount&& other) noexcept
      : error(other.error), target_(other.target_), mounted_(other.mounted_) {
    other.mounted_ = false;
  }
  ~ScratchMount() {
    if (mounted_) umount2(target_.c_str(), MNT_DETACH);
  }

  std::string error;

 private:
  explicit ScratchMount(std::string target) : error(PrivateMounts()), target_(std::move(target)) {
    mounted_ = error.empty();  // set back by Fail; a half-made bind is undone too
  }
  void Fail(const char* what) {
    error = std::string(what) + " mount of " + target_ + ": " + std::strerror(errno);
    umount2(target_.c_str(), MNT_DETACH);
    mounted_ = false;
  }

  std::string target_;
  bool mounted_ = false;
};

// Sets or clears the immutable attribute of a file (as chattr +i / -i): not even root may write it.
// Returns why it cannot, or "".
inline std::string SetImmutable(const std::string& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return "open " + path + ": " + std::strerror(errno);
  int flags = 0;
  std::string why;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    why = std::string("FS_IOC_GETFLAGS: ") + std::strerror(errno);
  } else {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    if (ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
      why = std::string("FS_IOC_SETFLAGS: ") + std::strerror(errno);
  }
  close(fd);
  return why;
}

}  // namespace wh::test
