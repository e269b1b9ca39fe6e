#pragma once
// The figures as Markdown tables: Korvelin beside each peer with the ratio,
// the editor figures, and the targets with whether each is met.

#include <string>
#include <vector>

#include "figures.h"

namespace korvelin::bench {

// Korvelin, then each peer and Korvelin's figure divided by the peer's.
std::string comparisonTable(const ProgramFigures& ours, const std::vector<ProgramFigures>& peers);

// Esc and the three kinds of editor typing (Korvelin only).
std::string editorTable(const ProgramFigures& ours);

// Each target, the figure it is judged on, and "met" or "MISSED".
std::string targetTable(const ProgramFigures& ours);

}  // namespace korvelin::bench
