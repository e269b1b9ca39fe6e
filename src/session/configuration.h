#pragma once
// The configuration stage: the printer type and the company name come from
// KORVELIN.CFG, which the first use of the program creates by asking.

#include <string_view>

#include "console/console.h"
#include "record/appraisal.h"

namespace korvelin {

// Fills printerType and companyName from the configuration file. When there
// is no file (or one that ends before its second field, which is first moved
// aside to KORVELIN.CFG.bad or the next free .badN, never overwritten) the
// user is told, asked by askPrinterAndCompany, and the file written then is
// read: the values of the session are always the ones read back. A file
// that is there but cannot be read, or a directory that cannot be looked
// at, throws FileFailure (Configuration policy) with the system's reason and
// leaves the file alone. So does a file that cannot be moved aside, a file
// the user gives up saving, or one that still gives no values after it was
// written; the set-up never runs twice.
void loadConfiguration(Console& console, Appraisal& appraisal);

// The two set-up questions on a cleared screen: the printer type (asked
// again until the answer's number is 1 or 2) and the company name, which are
// stored in the record and saved. F2 before the name is entered leaves the
// file unwritten. When the file cannot be saved the reason is shown and the
// user may try again with the same answers. A non-empty `keptAs` (where an
// unusable configuration file was moved) is told on rows 22 and 23.
void askPrinterAndCompany(Console& console, Appraisal& appraisal, std::string_view keptAs = {});

}  // namespace korvelin
