// The learning curve of a headless run as an SVG picture: both errors on a
// logarithmic scale and the glyphs recognised, against the training cycle,
// also on a logarithmic scale, since most is learnt in the first cycles.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "glyphron.h"

namespace glyphron {

namespace {

// Turns the points kept during a run into one SVG text and hands it to save_whole_file. Cycles,
// errors and correct counts become pixels through small lambdas over the same plot rectangle, so
// grid, labels and curves agree. Elements are appended in painting order, background first and
// curves and legend last, because SVG draws later elements over earlier ones.
constexpr double width = 800, height = 480;
constexpr double left = 80, right = 730, top = 60, bottom = 410;
// Errors from 1e-4 to 1; smaller ones (0 included) are drawn at the bottom.
constexpr int lowest_error_decade = -4;

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Takes the power of ten, not the cycle itself: 3 gives "1k", 12 gives "1T", and 13, past the end
// of the table, gives "1e13".
std::string cycle_label(double decade) {
    static const char* const names[] = {"1", "10", "100", "1k", "10k", "100k", "1M", "10M", "100M", "1G", "10G", "100G", "1T"};
    const int d = int(decade);
    return d >= 0 && d < int(std::size(names)) ? names[d] : "1e" + std::to_string(d);
}

// Nothing is escaped, so text must not hold <, > or &. What is passed as extra lands inside the
// opening tag and has to begin with a space, to stay apart from the anchor attribute.
std::string text_at(double x, double y, std::string_view anchor, std::string_view text, std::string_view extra = "") {
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + std::string(anchor) + "\"" +
           std::string(extra) + ">" + std::string(text) + "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, std::string_view style) {
    return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" + number(y2) +
           "\" " + std::string(style) + "/>\n";
}

}  // namespace

std::string learning_curve_svg(const std::vector<curve_point>& curve) {
    // Whole decades of cycles, at least one.
    double first = 1, last = 10;
    // From here first and last are powers of ten. A curve from cycle 1 to 3000 gives floor(0) = 0
    // and ceil(3.48) = 4, an axis from 1 to 10k. The points must be in rising order of cycle, as
    // only the two ends are looked at.
    if (!curve.empty()) {
        first = std::floor(std::log10(double(std::max<std::int64_t>(curve.front().cycle, 1))));
        last = std::ceil(std::log10(double(std::max<std::int64_t>(curve.back().cycle, 1))));
        // A run of a single cycle gives 0 and 0; widening it to 0 and 1 keeps x_of and the grid
        // from dividing by zero.
        if (last <= first) last = first + 1;
    } else {
        first = 0;
        last = 1;
    }
    // With decades 0 to 4, cycle 100 lies at 80 + 2 / 4 * 650 = 405.
    const auto x_of = [&](std::int64_t cycle) {
        return left + (std::log10(double(std::max<std::int64_t>(cycle, 1))) - first) / (last - first) * (right - left);
    };
    // SVG counts y downwards, hence the subtraction from bottom. An error of 0.01 is decade -2, so
    // 410 - 2 / 4 * 350 = 235. Zero is caught before log10, which would give minus infinity.
    const auto error_y = [&](double error) {
        const double decade = error > 0 ? std::max(std::log10(error), double(lowest_error_decade)) : lowest_error_decade;
        return bottom - (decade - lowest_error_decade) / -lowest_error_decade * (bottom - top);
    };
    // Linear, unlike the errors. Without the cast the integer division would give 0 for every
    // count short of pattern_count.
    const auto correct_y = [&](int correct) { return bottom - correct / double(pattern_count) * (bottom - top); };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" +
                      number(height) + "\" viewBox=\"0 0 " + number(width) + " " + number(height) +
                      "\" font-family=\"sans-serif\" font-size=\"13\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += text_at(width / 2, 30, "middle", "glyphron: learning curve", " font-size=\"17\"");
    const std::string grid = "stroke=\"#dddddd\"";
    for (double d = first; d <= last; ++d) {
        const double x = left + (d - first) / (last - first) * (right - left);
        svg += line(x, top, x, bottom, grid);
        svg += text_at(x, bottom + 20, "middle", cycle_label(d));
    }
    for (int d = lowest_error_decade; d <= 0; ++d) {
        const double y = error_y(std::pow(10.0, d));
        svg += line(left, y, right, y, grid);
        svg += text_at(left - 8, y + 4, "end", d == 0 ? "1" : "1e" + std::to_string(d));
    }
    // Steps of 9 out of 36 are quarters of the height, as are the four error decades, so each
    // count stands at the end of a grid line. Changing the step or lowest_error_decade parts them.
    for (int c = 0; c <= pattern_count; c += 9)
        svg += text_at(right + 8, correct_y(c) + 4, "start", std::to_string(c));
    svg += "<rect x=\"" + number(left) + "\" y=\"" + number(top) + "\" width=\"" + number(right - left) +
           "\" height=\"" + number(bottom - top) + "\" fill=\"none\" stroke=\"black\"/>\n";
    svg += text_at((left + right) / 2, bottom + 45, "middle", "training cycle");
    // The rotation is about the text's own anchor point, which turns it in place; about the origin
    // it would be carried out of the picture.
    svg += text_at(22, (top + bottom) / 2, "middle", "error", " transform=\"rotate(-90 22 " + number((top + bottom) / 2) + ")\"");
    svg += text_at(width - 18, (top + bottom) / 2, "middle", "glyphs recognised",
                   " transform=\"rotate(90 " + number(width - 18) + " " + number((top + bottom) / 2) + ")\"");

    const struct {
        const char* name;
        const char* colour;
    } all[] = {{"average error", "#1f77b4"}, {"largest error", "#d62728"}, {"glyphs recognised", "#2ca02c"}};
    // Chooses by position in all, so the order of the names there must match the order of the
    // cases here.
    const auto y_of = [&](std::size_t series, const curve_point& p) {
        return series == 0 ? error_y(p.average_error) : series == 1 ? error_y(p.largest_error) : correct_y(p.correct);
    };
    for (std::size_t k = 0; k < std::size(all); ++k) {
        std::string points;
        for (const curve_point& p : curve) points += number(x_of(p.cycle)) + "," + number(y_of(k, p)) + " ";
        svg += "<polyline fill=\"none\" stroke=\"" + std::string(all[k].colour) + "\" stroke-width=\"2\" points=\"" +
               points + "\"/>\n";
        // The legend in the lower right corner, where training ends above it.
        const double y = bottom - 60 + 20 * double(k);
        const double x = right - 170;
        svg += line(x, y - 4, x + 28, y - 4, "stroke=\"" + std::string(all[k].colour) + "\" stroke-width=\"2\"");
        svg += text_at(x + 34, y, "start", all[k].name);
    }
    return svg + "</svg>\n";
}

console::status save_learning_curve(const std::vector<curve_point>& curve, const std::string& name) {
    return save_whole_file(name, learning_curve_svg(curve));
}

}  // namespace glyphron
