// Opening the file a document is written into: links, the file beside the target, in place.
#include "platform/output_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/termination.h"

namespace quorix::platform {
namespace {

// The kernel's rule for links in shared folders: in a folder that is sticky and writable by all,
// a link is followed only when it belongs to the follower or to the folder's owner. Elsewhere
// every link is followed.
bool may_follow(const struct stat& link, const std::string& folder) {
  struct stat place {};
  if (stat(folder.c_str(), &place) != 0) return false;
  if ((place.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return link.st_uid == geteuid() || link.st_uid == place.st_uid;
}

// A path as the names of its folders and file, each free of links once walked.
struct WalkedPath {
  bool absolute = false;
  std::vector<std::string> parts;

  std::string text() const {
    std::string joined = absolute ? "/" : "";
    for (const std::string& part : parts) {
      if (!joined.empty() && !joined.ends_with('/')) joined += '/';
      joined += part;
    }
    return joined.empty() ? "." : joined;
  }
  // ".." after a folder free of links is that folder's parent.
  void up() {
    if (!parts.empty() && parts.back() != "..")
      parts.pop_back();
    else if (!absolute)
      parts.push_back("..");
  }
};

// The parts of `path` from its last to its first, as a stack to walk.
void push_parts(const std::string& path, std::vector<std::string>& stack) {
  std::size_t end = path.size();
  while (end > 0) {
    const std::size_t slash = path.rfind('/', end - 1);
    const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
    if (end > begin) stack.push_back(path.substr(begin, end - begin));
    if (slash == std::string::npos) break;
    end = slash;
  }
}

// The file `name` leads to, every symbolic link on the way (of the folders as of the file)
// followed as the kernel would, a relative target read from its link's own folder; the end need
// not exist. Nothing when there are too many links or one cannot be read, or when a link may not
// be followed: `refused` names that link then.
std::optional<std::string> follow_links(const std::string& name, std::string& refused) {
  WalkedPath walked;
  walked.absolute = name.starts_with('/');
  std::vector<std::string> stack;
  push_parts(name, stack);
  int links = 0;
  while (!stack.empty()) {
    const std::string part = std::move(stack.back());
    stack.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      walked.up();
      continue;
    }
    const std::string folder = walked.text();
    walked.parts.push_back(part);
    const std::string path = walked.text();
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) continue;
    if (!may_follow(link, folder)) {
      refused = path;
      return std::nullopt;
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (++links > 40 || length <= 0 || static_cast<std::size_t>(length) >= target.size())
      return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    walked.parts.pop_back();
    if (target.starts_with('/')) walked = WalkedPath{true, {}};
    push_parts(target, stack);
  }
  return walked.text();
}

// Whether this process may remove files of other users from sticky folders (CAP_FOWNER).
bool overrides_sticky_folders() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return geteuid() == 0;
  return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

// Whether the file `path` is the root of a mount (a file bound onto its name), which no rename
// can replace.
bool is_mount_point(const std::string& path, const struct stat& file, const struct stat& folder) {
#ifdef STATX_ATTR_MOUNT_ROOT
  struct statx info {};
  if (statx(AT_FDCWD, path.c_str(), AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &info) == 0 &&
      (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
    return (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#endif
  // An older kernel: a file mounted from another file system at least shows by its device.
  return file.st_dev != folder.st_dev;
}

// Whether a new file in the target's folder can be renamed over the existing target `file`: not
// over a mount point, and in a sticky folder only by the file's owner, the folder's owner or a
// process that overrides both.
bool can_replace(const std::string& path, const struct stat& file) {
  struct stat folder {};
  if (stat(folder_of(path).c_str(), &folder) != 0) return false;
  if (is_mount_point(path, file, folder)) return false;
  if ((folder.st_mode & S_ISVTX) == 0) return true;
  const uid_t self = geteuid();
  return file.st_uid == self || folder.st_uid == self || overrides_sticky_folders();
}

// Gives the new file `fd` the mode, group and owner of the file `old` it is to replace: the owner
// where we may (as root), the group where we belong to it. Set-id bits are left out, as a write
// into the old file would clear them; a group that could not be kept gets no more rights than
// all others have.
void take_attributes(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Not root, and no member of the file's group: the group is the one a new file gets.
  }
  struct stat now {};
  const bool same_group = fstat(fd, &now) == 0 && now.st_gid == old.st_gid;
  mode_t mode = old.st_mode & 0777;
  if (!same_group) mode = (mode & ~static_cast<mode_t>(070)) | ((mode & 07) << 3);
  if (fchmod(fd, mode) != 0) {
    // Still 0600 at most: the document is not more open than the file it replaces.
  }
}

// A new file beside `target`, named in `temporary`. It is made readable by its owner alone and
// takes the attributes of an existing target before anything is written into it; beside a
// missing target it gets what the umask gives. A signal that ends the program removes it from
// the moment it exists: the ending signals wait while it is made and its removal is armed. -1
// when it cannot be made.
int create_beside(const std::string& target, const struct stat* existing,
                  std::string& temporary) {
  const sigset_t ending = ending_signals();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target + ".quorix-partial-" + unique_word();
    int fd;
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    do {
      fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                existing != nullptr ? 0600 : 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) remove_on_termination(temporary);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (fd >= 0) {
      if (existing != nullptr) take_attributes(fd, *existing);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  temporary.clear();
  return -1;
}

// The existing target `file` itself, opened without cutting it; -1 when it cannot be opened or
// is no longer the file that was looked at (its name now holds another file or a link).
int open_in_place(const std::string& target, const struct stat& file) {
  int fd;
  do {
    fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  struct stat opened {};
  if (fd >= 0 && (fstat(fd, &opened) != 0 || opened.st_dev != file.st_dev ||
                  opened.st_ino != file.st_ino)) {
    close(fd);
    fd = -1;
  }
  return fd;
}

}  // namespace

OutputFile open_output_file(const std::string& name) {
  OutputFile file;
  std::string refused;
  const std::optional<std::string> end = follow_links(name, refused);
  if (!refused.empty()) {
    file.refusal = OutputRefusal::unsafe_link;
    file.unsafe_link = std::move(refused);
    return file;
  }
  // What the kernel finds under the name decides, and the chain must lead to just that: a name
  // the chain does not explain (too long a chain, or a link of the system's own such as
  // /dev/stdout, whose target may be a pipe) is opened as named, as devices and FIFOs are.
  struct stat named {};
  struct stat ended {};
  const bool named_exists = stat(name.c_str(), &named) == 0;
  const bool end_exists = end && stat(end->c_str(), &ended) == 0;
  const bool explained =
      end && named_exists == end_exists &&
      (!named_exists || (named.st_dev == ended.st_dev && named.st_ino == ended.st_ino));
  if (!explained || (named_exists && !S_ISREG(named.st_mode))) {
    file.target = name;
    file.fd = create_for_writing(name);
    if (file.fd < 0) file.refusal = OutputRefusal::cannot_write;
    return file;
  }
  file.target = *end;
  // A file we may not write is not replaced either.
  if (end_exists && faccessat(AT_FDCWD, end->c_str(), W_OK, AT_EACCESS) != 0) {
    file.refusal = OutputRefusal::cannot_write;
    return file;
  }
  if (!end_exists || can_replace(*end, ended)) {
    file.fd = create_beside(*end, end_exists ? &ended : nullptr, file.temporary);
    if (file.fd >= 0) {
      file.way = OutputWay::beside;
      return file;
    }
    if (!end_exists) {
      file.refusal = OutputRefusal::cannot_write;
      return file;
    }
  }
  // No new file can take the target's place: the target itself is written.
  file.fd = open_in_place(*end, ended);
  if (file.fd < 0)
    file.refusal = OutputRefusal::cannot_write;
  else
    file.way = OutputWay::in_place;
  return file;
}

bool empty_file(int fd) {
  int result;
  do {
    result = ftruncate(fd, 0);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

std::string temporary_folder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

}  // namespace quorix::platform
