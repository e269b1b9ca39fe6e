#pragma once
// Lets a failing expectation name a queue's kind instead of its bytes.

#include <ostream>

#include "files/print_queue.h"

namespace korvelin {

inline void PrintTo(QueueKind kind, std::ostream* out) {
  *out << (kind == QueueKind::Raw ? "Raw" : "Driver");
}

}  // namespace korvelin
