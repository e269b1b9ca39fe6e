/*
 * Carries errno as a std::error_code and turns an error number into strerror's text.
 */
#include "util/last_error.h"

#include <cerrno>
#include <cstring>

namespace korvelin {

std::error_code lastError() { return {errno, std::generic_category()}; }

std::string systemErrorText(int error) { return std::strerror(error); }

}  // namespace korvelin
