#pragma once
// Where an area description file is looked for. The working directory comes
// first, so that a company's own texts always win; then the directory the
// shipped texts were installed to, found from the running executable so that
// an install under any prefix works without a path built into the program.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvelin {

// The shipped description directory of a program installed as `executable`:
// the data directory beside its bin directory (../share/korvelin as
// installed), without "." or ".." in it.
std::filesystem::path shippedDirectoryFor(const std::filesystem::path& executable);

// The shipped description directory of this running program, from
// /proc/self/exe; none when the executable cannot be found. Whether the
// directory exists is not checked.
std::optional<std::filesystem::path> shippedDescriptionDirectory();

// `fileName` in `workingDirectory`, else in `shippedDirectory` when there is
// one. In each directory the exact name comes first, then the first name, in
// byte order, that differs from it only in letter case. None when neither
// directory has it.
std::optional<std::filesystem::path> findDescriptionFile(
    const std::string& fileName, const std::filesystem::path& workingDirectory,
    const std::optional<std::filesystem::path>& shippedDirectory);

// The places a description file is looked for, as the user is told them: the
// working directory as an absolute path, then the shipped directory when it
// is known. Bytes that would act on a terminal are shown as '?'.
std::vector<std::string> descriptionPlaces();

}  // namespace korvelin
