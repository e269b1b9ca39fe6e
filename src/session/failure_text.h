#pragma once
// How a file failure that ends the program is told on standard error.

#include <string>

#include "record/error_policy.h"

namespace korvelin {

// "NAME: reason". The name comes from the file system, so it is shown
// escaped and cut (messageText): it cannot act on the terminal that
// standard error goes to.
std::string failureText(const FileFailure& failure);

}  // namespace korvelin
