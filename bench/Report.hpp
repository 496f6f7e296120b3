#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace Bench {

// How the program runs: the full sizes, or a smoke run on small inputs that only shows the rows
// still work (its numbers judge nothing).
struct Settings {
    bool smoke = false;
    int rounds = 15;
};

// Prints the rows as they are measured, aligned in columns.
class Report {
public:
    Report(std::ostream& out, const Settings& settings) : out_(out), settings_(settings) {}

    void section(const std::string& title);
    void note(const std::string& text);
    void measured(const std::string& what, const std::string& value);
    // A row of the goals table; the verdict is left out of a smoke run.
    void goal(const std::string& row, const std::string& value, const std::string& goal, bool met);
    // A row of times at growing sizes, then the factor of each doubling.
    void growthHeader(const std::vector<std::string>& sizes);
    void growth(const std::string& row, const std::vector<double>& milliseconds);

private:
    std::ostream& out_;
    const Settings& settings_;
};

[[nodiscard]] std::string milliseconds(double value);
[[nodiscard]] std::string times(double ratio);

}  // namespace Bench
