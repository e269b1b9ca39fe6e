#pragma once
// The recovery files in the working directory, and which running copy of the
// program owns each. A file is saved whole or not at all, read with bounds,
// and never deleted when it cannot be read, only moved aside.
//
// Names. KORVELIN.SAV, or, while that name is taken, the first free one of
// KORVELIN-2.SAV to KORVELIN-99.SAV. A copy takes a name at its first save
// and keeps it; a copy that continues a kept appraisal keeps that file.
//
// Ownership. A running copy holds an exclusive flock on its own file for as
// long as it runs. The kernel drops the lock when the process ends, however
// it ends (F2, a signal, SIGKILL, a crash), so a killed copy's file is free
// at once and no lock file is ever left behind. Nothing waits on a lock: a
// file another copy holds is passed over (LOCK_NB). Another copy's file is
// thus never offered, written, moved or removed.
//
// Why the lock survives a save. A save is still an atomic replacement (a
// temporary file, fsync, rename), but the rename gives the name a new inode,
// and a flock belongs to the open file of the old one. So every save locks
// its temporary file before renaming it over the name, keeps that
// descriptor, and only then closes the old one: at every moment the inode
// under the name is locked by its owner. A copy looking at the name may
// still open the old inode just before a rename and lock it once the owner
// let it go; it then finds the name on another inode, lets go and looks
// again. (Writing in place under one lasting lock would keep the inode, but
// a power cut in the middle of a write would then cost the whole appraisal:
// the CRC line would only tell that it was torn.)
//
// Users. A file that belongs to another user is passed over on sight (lstat)
// and never opened, locked, moved or removed: it holds someone else's
// employee and social security number.
//
// Where the file system has no locks at all, a file counts as free, as it
// did before the locks were taken.

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "files/move_aside.h"
#include "session/recovery_record.h"

namespace korvelin {

// The name of recovery file `number`: 1 is KORVELIN.SAV, 2 KORVELIN-2.SAV.
std::string recoveryFileName(int number);

// A recovery file this copy has claimed: locked, so that no other copy
// offers, writes, moves or removes it, until it is let go or the copy ends.
// (Something other than a regular file under the name cannot be locked; it
// is claimed by name only, to be moved aside.)
class ClaimedRecoveryFile {
 public:
  ClaimedRecoveryFile() = default;
  // Claims `name`, locked through `lockedDescriptor` (-1: no lock).
  ClaimedRecoveryFile(std::string name, int lockedDescriptor);
  ~ClaimedRecoveryFile();
  ClaimedRecoveryFile(ClaimedRecoveryFile&& other) noexcept;
  ClaimedRecoveryFile& operator=(ClaimedRecoveryFile&& other) noexcept;
  ClaimedRecoveryFile(const ClaimedRecoveryFile&) = delete;
  ClaimedRecoveryFile& operator=(const ClaimedRecoveryFile&) = delete;

  bool claimed() const { return !name_.empty(); }
  const std::string& name() const { return name_; }

  // Replaces the file with `saved`, readable and writable by the owner
  // alone (it holds a social security number); the lock goes with the new
  // file. The system error, or none; on failure the file is as it was.
  std::error_code save(const SavedAppraisal& saved);

  // Removes the file and lets it go; a file already gone is no error. On
  // failure the file stays claimed and the system error comes back.
  std::error_code remove();

  // Moves the file to its name with ".bad", or ".bad2" and on when that is
  // taken (no earlier file is ever replaced), and lets it go.
  MovedAside moveAside();

  // Lets the file go, as it is.
  void release();

 private:
  std::string name_;
  int descriptor_ = -1;
};

// Saves `saved` as a new recovery file under the first free name, which this
// copy then holds in `claimed`. The system error, or none (then `claimed`
// is untouched); every name taken is EEXIST.
std::error_code createRecoveryFile(const SavedAppraisal& saved, ClaimedRecoveryFile& claimed);

struct FoundRecoveryFile {
  ClaimedRecoveryFile file;
  // The kept appraisal; none when the file cannot be read (damaged, cut
  // short, of another version, too long, or not a regular file).
  std::optional<SavedAppraisal> saved;
};

// Every recovery file in the working directory that belongs to this user
// and no running copy holds, claimed, in the order of their names
// (KORVELIN.SAV first). A symbolic link, a directory or a device under a
// name is found unreadable; nothing is followed or waited for.
std::vector<FoundRecoveryFile> claimRecoveryFiles();

// The local time now.
SavedAt localTimeNow();

}  // namespace korvelin
