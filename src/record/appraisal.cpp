/*
 * Holds the operations on one appraisal record: mapping screen positions 1-8 to the
 * vital-statistic fields, turning an entry letter into a rating and storing its points and label
 * per area, summing the area points into a total, and picking the verdict text for that total.
 * Typed counts go through numericValue, then roundToInteger, then the 16-bit range check in
 * countFrom, so text with no number reads as 0 rather than as an error.
 */
#include "record/appraisal.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace korvelin {

std::string longLabel(const Rating& rating) {
  std::string out(rating.shortLabel);
  out += " - ";
  out += rating.description;
  return out;
}

std::string& vitalStatistic(Appraisal& appraisal, int k) {
  switch (k) {
    case 1:
      return appraisal.employeeName;
    case 2:
      return appraisal.jobTitle;
    case 3:
      return appraisal.dateHired;
    case 4:
      return appraisal.socialSecurityNumber;
    case 5:
      return appraisal.department;
    case 6:
      return appraisal.manager;
    case 7:
      return appraisal.reviewer;
    case 8:
      return appraisal.reviewerTitle;
    default:
      throw std::out_of_range("vital statistic " + std::to_string(k));
  }
}

const std::string& vitalStatistic(const Appraisal& appraisal, int k) {
  // The const overload reuses the one switch through const_cast; the reference it gets back is
  // only handed out as const, so the record is never written through it.
  return vitalStatistic(const_cast<Appraisal&>(appraisal), k);
}

const Rating* ratingFor(std::string_view entry) {
  if (entry.size() != 1) return nullptr;
  for (const Rating& rating : kRatingScale) {
    // Either case of a scale letter matches, so "g" and "G" both find Good; longer text such as
    // "Go" was already refused by the size test.
    if (entry[0] == rating.letter || entry[0] == std::tolower(rating.letter)) return &rating;
  }
  return nullptr;
}

void rateArea(Appraisal& appraisal, int area, const Rating& rating) {
  // area runs from 1 to 16 and index 0 holds area 1, so area 16 writes slot 15.
  appraisal.areaPoints[static_cast<std::size_t>(area - 1)] = rating.points;
  appraisal.areaRating[static_cast<std::size_t>(area - 1)] = std::string(rating.shortLabel);
}

void computeTotal(Appraisal& appraisal) {
  // With the scale's points, sixteen areas sum to between -160 (all U) and 64 (all E), well inside
  // the 16-bit total.
  std::int16_t total = 0;
  for (std::int16_t points : appraisal.areaPoints)
    total = static_cast<std::int16_t>(total + points);
  appraisal.totalScore = total;
}

std::string_view overallEvaluationFor(std::int16_t totalScore) {
  // Fifteen E and one U give 60 - 10 = 50, which lands in Very Good's band; sixteen V give 48,
  // also Very Good.
  if (totalScore >= 56) return kRatingScale[0].description;
  if (totalScore >= 40) return kRatingScale[1].description;
  if (totalScore >= 24) return kRatingScale[2].description;
  if (totalScore >= 8) return kRatingScale[3].description;
  return kRatingScale[4].description;
}

double numericValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  auto isDigit = [&](std::size_t at) {
    return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
  };
  // Gather the plain decimal spelling and let from_chars convert it exactly,
  // whatever the process locale says a decimal point is.
  std::string spelled;
  while (isDigit(i)) spelled.push_back(text[i++]);
  if (i < text.size() && text[i] == '.') {
    ++i;
    spelled.push_back('.');
    while (isDigit(i)) spelled.push_back(text[i++]);
  }
  double value = 0.0;
  // A lone sign or "." spells no digit and leaves the value at 0; " -2.5x" gathers "2.5" and
  // returns -2.5.
  if (spelled.find_first_of("0123456789") != std::string::npos) {
    std::from_chars(spelled.data(), spelled.data() + spelled.size(), value);
  }
  return negative ? -value : value;
}

double roundToInteger(double value) {
  // nearbyint rounds halves to even in the default rounding mode.
  return std::nearbyint(value);
}

std::optional<std::int16_t> countFrom(std::string_view text) {
  const double rounded = roundToInteger(numericValue(text));
  // The negated test also refuses NaN. "40000" gives no count rather than a wrapped one, while
  // "32767.4" rounds to 32767 and passes.
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

}  // namespace korvelin
