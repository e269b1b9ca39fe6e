#pragma once
// Descriptors 0, 1 and 2 are open before the program opens anything: one
// left closed by the caller (korvelin 2>&-) would go to the first pipe or
// file the program opens, and what is meant for standard error would land
// in it.

namespace korvelin {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed; the
// open ones are left as they are. False when /dev/null cannot be opened
// (then nothing is safe to open).
bool openStandardDescriptors();

}  // namespace korvelin
