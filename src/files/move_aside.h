#pragma once
// Moving a file the program cannot use out of the way, under a name of its
// own, so that nothing the program writes afterwards replaces it.

#include <string>
#include <string_view>
#include <system_error>

namespace korvelin {

struct MovedAside {
  std::string name;  // where the file went, when error is empty
  std::error_code error;
};

// Renames `from` to `to` in the working directory without replacing
// anything there; false with errno EEXIST when `to` is taken.
bool renameWithoutReplacing(const char* from, const char* to);

// Renames `name` in the working directory to `asideName`, or to `asideName`
// followed by 2, 3 and on up to 99 when that is taken: no earlier file is
// ever replaced. The system's error when the rename fails, "file exists"
// when every one of those names is taken.
MovedAside moveFileAside(const std::string& name, std::string_view asideName);

}  // namespace korvelin
