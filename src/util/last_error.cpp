#include "util/last_error.h"

#include <cerrno>

namespace korvelin {

std::error_code lastError() { return {errno, std::generic_category()}; }

}  // namespace korvelin
