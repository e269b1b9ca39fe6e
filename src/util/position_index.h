#pragma once
// Screen and text positions are ints (rows, columns and line numbers count
// from 1 and take part in signed arithmetic); containers are indexed by
// std::size_t. One named conversion keeps the casts out of the arithmetic.

#include <cstddef>

namespace korvelin {

// The index a position stands for. The callers' positions are never
// negative: a row, a column, a line number or one of them minus one.
constexpr std::size_t at(int position) { return static_cast<std::size_t>(position); }

}  // namespace korvelin
