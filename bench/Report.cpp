#include "bench/Report.hpp"

#include <cstdio>
#include <iomanip>
#include <ostream>

namespace Bench {

namespace {

std::string formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

void Report::section(const std::string& title) { out_ << '\n' << title << '\n'; }

void Report::note(const std::string& text) { out_ << "  " << text << '\n'; }

void Report::measured(const std::string& what, const std::string& value) {
    out_ << "  " << std::left << std::setw(58) << what << std::right << std::setw(12) << value << '\n';
}

void Report::goal(const std::string& row, const std::string& value, const std::string& goal, bool met) {
    out_ << "  " << std::left << std::setw(58) << row << std::right << std::setw(12) << value << "   goal " << goal
         << "   " << (settings_.smoke ? "(smoke run)" : met ? "met" : "NOT MET") << '\n';
}

std::string milliseconds(double value) { return formatted(value < 10 ? "%.2f ms" : "%.1f ms", value); }

std::string times(double ratio) { return formatted("%.2fx", ratio); }

}  // namespace Bench
