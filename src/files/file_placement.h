#pragma once
// Putting a new file under a name only while the name still holds what the
// user saw there: nothing, or one particular earlier file. Two copies of the
// program saving under one name at the same moment can then never both
// believe that they kept their file.

#include <sys/types.h>
#include <time.h>

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace korvelin {

// Tells one file under a name from any other that may take its place later:
// another file (a new inode) or the same one changed (its change time or size).
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  off_t size = 0;
  friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode && a.changed.tv_sec == b.changed.tv_sec &&
           a.changed.tv_nsec == b.changed.tv_nsec && a.size == b.size;
  }
};

// What stands under `path` itself (a link is not followed): its identity,
// or none when nothing does. Any failure but "no such file" comes back as
// the system error.
std::error_code identifyFile(const std::string& path, std::optional<FileIdentity>& identity);

enum class Placement {
  Placed,       // `path` now holds the new file
  NameChanged,  // `path` no longer holds what was expected; it is left alone
  Failed,       // the system error says why; `path` is left as it was
};

struct PlacementResult {
  Placement placement;
  std::error_code error;  // only for Failed
};

// Writes `content` (mode `mode` less the umask) to a temporary file beside
// `path`, then puts it under `path` only if the name still holds `expected`:
// - nothing: the file is linked in under the name, which fails if anything
//   appeared there meanwhile (where the file system has no hard links, the
//   check and a rename are made under the lock below instead);
// - an earlier file: under an exclusive lock on the directory, which every
//   copy of the program takes for this, the name is checked to still hold
//   that very file, and the new one is renamed over it. (Where the directory
//   cannot be locked, NFS say, the check is made all the same, unlocked.)
// No temporary file is left in any case.
PlacementResult placeFile(const std::string& path, std::string_view content, mode_t mode,
                          const std::optional<FileIdentity>& expected);

}  // namespace korvelin
