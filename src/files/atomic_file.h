#pragma once
// Replacing a file so that a failure never leaves it half written.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <system_error>

namespace korvelin {

// Writes `content` to a new temporary file in the directory of `path`,
// flushes it to the disk and renames it over `path`: readers see the old
// file or the new one, never a part. The file gets `mode` less the umask.
// On failure the temporary file is removed, `path` is left as it was, and
// the system error is returned; success gives an empty code.
std::error_code replaceFileAtomically(const std::string& path, std::string_view content,
                                      mode_t mode = 0666);

// The first half of the above: writes `content` to a new temporary file in
// the directory of `path`, with `mode` less the umask, and flushes it to the
// disk. On success `temporary` names it and the caller puts it in place or
// removes it; on failure no temporary file is left. With `keptOpen`, the
// file stays open on success and *keptOpen is its descriptor (close on
// exec, read and write), which the caller closes: a lock taken on it then
// goes with the file to its final name.
std::error_code writeTemporaryFile(const std::string& path, std::string_view content, mode_t mode,
                                   std::string& temporary, int* keptOpen = nullptr);

}  // namespace korvelin
