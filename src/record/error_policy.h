#pragma once
// How the program ends a failure that no stage handled. The policy in force
// is the one of the step that failed: reading the configuration, showing an
// area description, or anything else (General). The failure carries it to the
// session driver, which alone decides how the program ends.

#include <stdexcept>
#include <string>
#include <system_error>

namespace korvelin {

enum class ErrorPolicy { General, Configuration, DescriptionFile };

struct FileFailure : std::runtime_error {
  FileFailure(ErrorPolicy policyInForce, std::string fileName, std::error_code errorCode)
      : std::runtime_error(fileName + ": " + errorCode.message()),
        policy(policyInForce),
        file(std::move(fileName)),
        error(errorCode) {}
  ErrorPolicy policy;
  std::string file;
  std::error_code error;
};

}  // namespace korvelin
