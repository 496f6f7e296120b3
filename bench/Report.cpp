/*
 * Writes report rows to the stream in fixed-width columns. Labels are left-aligned in 58 columns
 * (54 for growth rows), and values are right-aligned after them. The helpers format milliseconds
 * and ratios through one snprintf wrapper.
 */
#include "bench/Report.hpp"

#include <cstdio>
#include <iomanip>
#include <ostream>

namespace Bench {

namespace {

std::string formatted(const char* format, double value) {
    char text[32];
    // Output longer than 31 characters is truncated by snprintf to fit the buffer.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

void Report::section(const std::string& title) { out_ << '\n' << title << '\n'; }

void Report::note(const std::string& text) { out_ << "  " << text << '\n'; }

void Report::measured(const std::string& what, const std::string& value) {
    // setw covers only the next insertion, so it is set for each field; left and right persist,
    // which is why both are set explicitly every time.
    out_ << "  " << std::left << std::setw(58) << what << std::right << std::setw(12) << value << '\n';
}

void Report::goal(const std::string& row, const std::string& value, const std::string& goal, bool met) {
    out_ << "  " << std::left << std::setw(58) << row << std::right << std::setw(12) << value << "   goal " << goal
         << "   "
         << (settings_.smoke ? "(smoke run)"
             : met           ? "met"
                             : "NOT MET")
         << '\n';
}

void Report::growthHeader(const std::vector<std::string>& sizes) {
    out_ << "  " << std::left << std::setw(54) << "" << std::right;
    for (const std::string& size : sizes) out_ << std::setw(10) << size;
    out_ << "   per doubling\n";
}

void Report::growth(const std::string& row, const std::vector<double>& times) {
    out_ << "  " << std::left << std::setw(54) << row << std::right;
    for (const double time : times) out_ << std::setw(10) << milliseconds(time);
    out_ << "  ";
    // Each factor compares a size with the one before: times 2, 4.1 and 8.4 print " 2.05 2.05".
    for (std::size_t i = 1; i < times.size(); ++i) out_ << ' ' << formatted("%.2f", times[i] / times[i - 1]);
    out_ << '\n';
}

std::string milliseconds(double value) { return formatted(value < 10 ? "%.2f ms" : "%.1f ms", value); }

std::string times(double ratio) { return formatted("%.2fx", ratio); }

}  // namespace Bench
