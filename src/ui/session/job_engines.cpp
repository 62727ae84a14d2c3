/*
 * Binds the window's long jobs to the core's functions through replaceable callables held in one
 * process-wide object.
 */
#include "ui/session/job_engines.hpp"

#include "generation/live_count.hpp"

namespace dezamar::ui {

JobEngines JobEngines::core() {
  JobEngines engines;
  engines.generate = [](const Configuration& configuration, const Stats& stats,
                        const std::atomic<bool>* cancel) {
    RunOptions options;
    // Only the pointer is passed on, so the flag must outlive the run.
    options.cancel = cancel;
    return run_generation(configuration, stats, options);
  };
  engines.count = [](const Configuration& configuration, const Stats& stats,
                     const std::atomic<bool>* cancel) {
    return count_approved(configuration, stats, cancel);
  };
  engines.walk = [](const std::vector<EventRecord>& history, const WalkRange& range,
                    const WalkSettings& settings, const WalkControl& control) {
    return walk_history(history, range, settings, control);
  };
  return engines;
}

JobEngines& job_engines() {
  // Built on the first call and returned by reference, so an engine replaced through it is what
  // later callers get.
  static JobEngines engines = JobEngines::core();
  return engines;
}

}  // namespace dezamar::ui
