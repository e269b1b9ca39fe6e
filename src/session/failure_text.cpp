/*
 * Joins the escaped file name and the system's error message with a colon.
 */
#include "session/failure_text.h"

#include "console/message_text.h"

namespace korvelin {

std::string failureText(const FileFailure& failure) {
  return messageText(failure.file) + ": " + failure.error.message();
}

}  // namespace korvelin
