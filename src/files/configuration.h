#pragma once
// The configuration stage: the printer type and the company name come from
// KORVELIN.CFG, which the first use of the program creates by asking.

#include "console/console.h"
#include "record/appraisal.h"

namespace korvelin {

// Fills printerType and companyName from the configuration file. When there
// is no usable file (missing, unreadable, or ending before its second field)
// the user is told, asked by askPrinterAndCompany, and the file written then
// is read: the values of the session are always the ones read back. A file
// that cannot be written, or still gives no values after it was written,
// throws FileFailure (Configuration policy); the set-up never runs twice.
void loadConfiguration(Console& console, Appraisal& appraisal);

// The two set-up questions on a cleared screen: the printer type (asked
// again until the answer's number is 1 or 2) and the company name, which are
// stored in the record and saved. F2 before the name is entered leaves the
// file unwritten.
void askPrinterAndCompany(Console& console, Appraisal& appraisal);

}  // namespace korvelin
