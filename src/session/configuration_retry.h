#pragma once
// Saving the first-use answers when the configuration file cannot be written
// at once (a full disk, a directory closed for writing): the answers are not
// thrown away, the user is told why and may try again.

#include <string_view>

#include "console/console.h"

namespace korvelin {

// Saves the configuration. When that fails, shows below the company name
// "The answers could not be saved in KORVELIN.CFG:" and the system's reason,
// and asks "Do you want to try again? (Y/N)" (judged by the answer's last
// letter; anything but Y or N asks again). Y saves the same answers again;
// N throws the FileFailure (Configuration policy) of the last attempt.
void saveConfigurationOfferingRetries(Console& console, std::string_view printerType,
                                      std::string_view companyName);

}  // namespace korvelin
