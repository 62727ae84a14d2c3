#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/stats.hpp"
#include "generation/configuration.hpp"
#include "generation/run.hpp"
#include "validation/walk.hpp"

namespace dezamar::ui {

// The core calls behind the window's long jobs, each with its cancel flag. The window always
// uses the defaults; the window's tests put their own in place (to hold a job until they let it
// go, to make it fail, to count its calls) and put the defaults back when they end. This is the
// one seam the tests have into the jobs.
struct JobEngines {
  std::function<GenerationResult(const Configuration&, const Stats&, const std::atomic<bool>*)>
      generate;
  // The live count; nullopt once cancelled.
  std::function<std::optional<GenerationMetadata>(const Configuration&, const Stats&,
                                                  const std::atomic<bool>*)>
      count;
  std::function<std::optional<WalkResult>(const std::vector<EventRecord>&, const WalkRange&,
                                          const WalkSettings&, const WalkControl&)>
      walk;

  // The core's own functions, on every core of the machine.
  static JobEngines core();
};

// The engines the window's jobs call (the core's own unless a test has replaced one).
JobEngines& job_engines();

}  // namespace dezamar::ui
