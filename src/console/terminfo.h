#pragma once
// A thin wrapper over the terminal capability database (terminfo). Only
// terminfo.cpp includes <term.h>, whose macros would clash with ordinary
// names (lines, columns, bell) anywhere else.

#include <string>

namespace korvelin {

// Loads the terminfo entry named by $TERM for the terminal on `fd`.
// Throws std::runtime_error naming the terminal type when there is none.
void loadTerminfo(int fd);

// A string capability of the loaded entry with its padding removed; empty
// when the terminal lacks it. Extended names (Ss, kLFT5) work too.
std::string stringCapability(const char* name);

// A numeric capability of the loaded entry; -1 when absent.
int numberCapability(const char* name);

// A boolean capability of the loaded entry.
bool flagCapability(const char* name);

// `capability` with its parameters filled in and padding removed. Needs no
// loaded entry, so it serves tests too. Empty for an empty capability.
std::string formatCapability(const std::string& capability, int first, int second = 0);

}  // namespace korvelin
