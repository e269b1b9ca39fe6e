/*
 * Reports a broken invariant by throwing InvariantBroken carrying the invariant's wording and the
 * detail.
 */
#include <string>

#include "targets/targets.h"

namespace korvelin::fuzz {

void invariantBroken(std::string_view invariant, std::string detail) {
  throw InvariantBroken{std::string(invariant), std::move(detail)};
}

}  // namespace korvelin::fuzz
