// The simulation's plots (PLplot, drawn to PNG by its cairo driver) and report.md: the plots
// module (app/SimulationReport.h), loaded by the app when a simulation writes its report.
#include <plstream.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <type_traits>

#include <fmt/format.h>

#include "app/SimulationReport.h"

namespace app {
namespace {

// Draws three PNG plots from a finished simulation's result and writes a Markdown report that
// embeds them. The exported function at the end passes its arguments to WriteReport, which rejects
// an empty timeline, calls the three plot functions and then writes the tables. Each plot function
// owns a Page, a PLplot stream bound to one output file, and draws in a fixed order: axes, labels,
// then data. Balances and habitat levels come from the timeline rows, while the milestone plot and
// table come from the milestone list.
struct Colour {
    int r, g, b;
};
// Distinguishable on white: ink first, then one colour per line.
constexpr Colour kPalette[] = {{0, 0, 0},     {214, 120, 0},  {200, 30, 80}, {30, 110, 200}, {40, 150, 60},
                               {140, 60, 170}, {120, 90, 40},  {0, 160, 160}, {230, 60, 20},  {90, 90, 90}};

// One PNG page with white paper and the palette in colour map 0 (index 1 = ink).
class Page {
public:
    // The device, file name, page size and colours are set before init(), which opens the page
    // with them. Palette entry i goes to colour index i + 1, because index 0 is the background set
    // by scolbg.
    explicit Page(const std::filesystem::path& file) {
        pls_.sdev("pngcairo");
        pls_.sfnam(file.string().c_str());
        pls_.spage(0, 0, 1000, 560, 0, 0);
        pls_.scolbg(255, 255, 255);
        pls_.scmap0n(16);
        for (int i = 0; i < int(std::size(kPalette)); ++i) pls_.scol0(i + 1, kPalette[i].r, kPalette[i].g, kPalette[i].b);
        pls_.init();
        pls_.col0(1);
    }
    plstream& operator*() { return pls_; }
    plstream* operator->() { return &pls_; }

private:
    // Its destructor ends the PLplot stream, so the PNG is completed when the Page leaves scope.
    plstream pls_;
};

// Minutes become fractional days: minute 720 gives 0.5.
std::vector<PLFLT> Days(const SimulationResult& r) {
    std::vector<PLFLT> x;
    for (const TimelineRow& row : r.timeline) x.push_back(PLFLT(row.minute) / 1440.0);
    return x;
}

// A line label above the plot, in the line's colour, the n-th of `count`.
void Key(plstream& pls, int colour, int n, int count, const std::string& text) {
    // Labels sit at the centres of `count` equal slots across the plot's width: with three, at
    // 1/6, 1/2 and 5/6. Ink is restored afterwards, so later text doesn't take the line's colour.
    pls.col0(colour);
    pls.mtex("t", 0.8, (n + 0.5) / count, 0.5, text.c_str());
    pls.col0(1);
}

void PlotBalances(const std::filesystem::path& file, const SimulationResult& r, const std::string& title) {
    Page page(file);
    std::vector<PLFLT> x = Days(r);
    std::vector<std::vector<PLFLT>> y(3);
    // Starting at 1 keeps a readable axis for tiny balances: the top is then ceil(1.2) = 2, or
    // 100.
    PLFLT top = 1;
    for (const TimelineRow& row : r.timeline) {
        const std::int64_t v[3] = {row.gold, row.hearts, row.jewels};
        for (size_t i = 0; i < 3; ++i) {
            // A logarithmic axis in PLplot expects values that are already log10. Clamping to 1
            // draws an empty balance at 0 instead of minus infinity; 1000 becomes 3.
            y[i].push_back(std::log10(PLFLT(std::max<std::int64_t>(v[i], 1))));
            top = std::max(top, y[i].back());
        }
    }
    // The minimum width keeps the x range from collapsing when the last row is at minute 0. Axis
    // code 20 labels y as powers of ten.
    page->env(0, std::max<PLFLT>(x.back(), 1e-3), 0, std::ceil(top + 0.2), 0, 20);
    page->lab("day", "balance", "");
    page->mtex("t", 2.2, 0.5, 0.5, title.c_str());
    const char* names[] = {"gold", "hearts", "jewels"};
    for (size_t i = 0; i < 3; ++i) {
        page->col0(int(i) + 2);
        page->width(2);
        page->line(PLINT(x.size()), x.data(), y[i].data());
        Key(*page, int(i) + 2, int(i), 3, names[i]);
    }
}

void PlotHabitats(const std::filesystem::path& file, const SimulationResult& r, const std::string& title) {
    Page page(file);
    std::vector<PLFLT> x = Days(r);
    // The first row fixes the number of lines, so every row needs at least that many levels, and
    // at least one for max_element.
    const size_t stages = r.timeline.front().groundLevels.size();
    int top = 1;
    for (const TimelineRow& row : r.timeline) top = std::max(top, *std::max_element(row.groundLevels.begin(), row.groundLevels.end()));
    page->env(0, std::max<PLFLT>(x.back(), 1e-3), 0, top + 1, 0, 0);
    page->lab("day", "ground level", "");
    page->mtex("t", 2.2, 0.5, 0.5, title.c_str());
    for (size_t s = 0; s < stages; ++s) {
        std::vector<PLFLT> y;
        for (const TimelineRow& row : r.timeline) y.push_back(row.groundLevels[s]);
        page->col0(int(s) + 2);
        page->width(2);
        page->line(PLINT(x.size()), x.data(), y.data());
        Key(*page, int(s) + 2, int(s), int(stages), fmt::format("habitat {}", s + 1));
    }
}

void PlotMilestones(const std::filesystem::path& file, const SimulationResult& r, double days, const std::string& title) {
    Page page(file);
    // Holds pointers into r.milestones, so the result must outlive the drawing. Unreached
    // milestones take up no row.
    std::vector<const Milestone*> reached;
    for (const Milestone& m : r.milestones)
        if (m.seconds) reached.push_back(&m);
    page->env(0, days, 0, PLFLT(reached.size()) + 1, 0, 0);
    page->lab("day", "", "");
    page->mtex("t", 1.0, 0.5, 0.5, title.c_str());
    for (size_t i = 0; i < reached.size(); ++i) {
        PLFLT x = *reached[i]->seconds / 86400.0, y = PLFLT(i) + 1;
        page->col0(4);
        page->poin(1, &x, &y, 17);
        page->col0(1);
        // The label starts 1% of the x range right of its point: 0.3 days in a 30-day plot.
        page->ptex(x + days * 0.01, y, 1, 0, 0, reached[i]->name.c_str());
    }
}

// Days count from 1 and fractions of a second are dropped: 93784.9 gives "day 2 02:03:04".
std::string Clock(double seconds) {
    const auto s = std::int64_t(seconds);
    return fmt::format("day {} {:02}:{:02}:{:02}", s / 86400 + 1, s % 86400 / 3600, s % 3600 / 60, s % 60);
}

bool WriteReport(const SimulationOptions& o, const SimulationResult& r, std::string& error) {
    // The plots call front() and back() on the timeline, so an empty one must stop here.
    if (r.timeline.empty()) {
        error = "no timeline to plot";
        return false;
    }
    const std::string what = fmt::format("{} player, {:g} days, seed {}", o.player, o.days, o.seed);
    PlotBalances(o.out / "balances.png", r, "Balances (log scale), " + what);
    PlotHabitats(o.out / "habitats.png", r, "Habitat ground levels, " + what);
    PlotMilestones(o.out / "milestones.png", r, o.days, "Milestones, " + what);

    const TimelineRow& end = r.timeline.back();
    int open = 0;
    // A habitat counts as open once its ground level is above 0.
    for (int g : end.groundLevels) open += g > 0 ? 1 : 0;
    int complete = 0;
    // Completion is recognised by the milestone's name, so renaming the "_completed" suffix would
    // change this count.
    for (const Milestone& m : r.milestones)
        if (m.seconds && m.name.ends_with("_completed")) ++complete;
    std::ofstream md(o.out / "report.md", std::ios::binary);
    md << "# Balance simulation: " << what << "\n\n";
    md << fmt::format("Tables: {}. {} sessions; {:.1f} s of wall time.\n\n", o.tables.empty() ? "the game's own" : o.tables.string(), r.sessions,
                      r.wallSeconds);
    md << "| Figure | At the end |\n|---|---|\n";
    md << fmt::format("| Gold | {} |\n| Hearts | {} |\n| Jewels | {} |\n", end.gold, end.hearts, end.jewels);
    md << fmt::format("| Habitats open / complete | {} / {} |\n| Animals in the park | {} |\n", open, complete, end.animals);
    for (const Milestone& m : r.milestones)
        if (m.name == "first_build") md << "| First build | " << (m.seconds ? Clock(*m.seconds) : std::string("not reached")) << " |\n";
    // The links are bare file names, so the report and its images must stay in the same folder.
    md << "\n![Balances](balances.png)\n\n![Habitat levels](habitats.png)\n\n![Milestones](milestones.png)\n\n";
    md << "| Milestone | Game time |\n|---|---|\n";
    for (const Milestone& m : r.milestones) md << "| " << m.name << " | " << (m.seconds ? Clock(*m.seconds) : std::string("not reached")) << " |\n";
    md << "\nThe rows of timeline.csv are game minutes; milestones.csv lists each first in seconds of game time.\n";
    if (!md) {
        error = fmt::format("cannot write {}", (o.out / "report.md").string());
        return false;
    }
    return true;
}

}  // namespace
}  // namespace app

// C linkage keeps the exported name unmangled, so it can be looked up by that plain name. The
// assertion stops the build if this signature drifts from the function type declared in the
// header.
extern "C" bool idlepark_write_simulation_report(const app::SimulationOptions& o, const app::SimulationResult& r, std::string& error) {
    static_assert(std::is_same_v<decltype(idlepark_write_simulation_report), app::WriteSimulationReportFunction>);
    return app::WriteReport(o, r, error);
}
