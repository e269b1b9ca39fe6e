#pragma once
// The reason a system call failed, as a value: files and the recovery file
// return it, and its message() is the text the user is shown.

#include <string>
#include <system_error>

namespace korvelin {

// errno as an error code of the generic category. Read it straight after the
// failed call, before anything else can change errno.
std::error_code lastError();

// An error number's text, as the C library words it.
std::string systemErrorText(int error);

}  // namespace korvelin
