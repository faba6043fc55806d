#pragma once
// The simulation's plots and report.md are drawn by a module of their own (idlepark_plots.so,
// built from app/SimulationReport.cpp beside the app), which the app loads only when a
// simulation asks for them: the plotting library and what it pulls in stay out of every other
// run's start.
#include <string>

#include "app/Simulator.h"

namespace app {

// The module's one entry point: WriteSimulationReport's work, by this name.
using WriteSimulationReportFunction = bool(const SimulationOptions&, const SimulationResult&, std::string&);
inline constexpr const char* kPlotsModule = "idlepark_plots.so";
inline constexpr const char* kWriteSimulationReportSymbol = "idlepark_write_simulation_report";

}  // namespace app
