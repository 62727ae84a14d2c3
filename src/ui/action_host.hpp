#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "analysis/stats.hpp"
#include "generation/configuration.hpp"
#include "generation/score.hpp"

namespace dezamar::ui {

// What the actions of the results, check and update tabs and of the generation need from the
// main window. The window implements it; the tests answer it with a fake, so the actions can be
// driven without the whole window.
class ActionHost {
 public:
  virtual ~ActionHost() = default;

  // The re-read of the base before an action: gives the last event number, throws Error.
  virtual std::int64_t reread_base_before_action() = 0;
  // The full reload (start-up, reload button, after an append): reports its own failure.
  virtual void load_base() = 0;
  // The statistics of the base as last loaded, or null when no base is loaded.
  virtual std::shared_ptr<const Stats> current_stats() const = 0;
  // The path of the base that the last successful read loaded.
  virtual std::filesystem::path current_base_path() const = 0;
  // The configuration tab's values, read and validated; throws Error.
  virtual Configuration read_run_configuration() = 0;

  virtual void set_status(const QString& text) = 0;
  // Generate button disabled and progress bar moving while a run is under way.
  virtual void set_generation_running(bool running) = 0;
  virtual void set_save_enabled(bool enabled) = 0;
  // The games of a successful run become the window's results.
  virtual void store_results(std::shared_ptr<const std::vector<ScoreRecord>> results) {
    (void)results;
  }
  virtual void show_results_page() = 0;

  virtual void show_error(const QString& title, const QString& text) = 0;
  virtual void show_information(const QString& title, const QString& text) = 0;
  // An empty answer means the dialog was cancelled. `default_suffix` without the dot.
  virtual QString ask_save_file_name(const QString& title, const QString& filters,
                                     const QString& default_suffix) = 0;
};

// "Não foi possível ler o arquivo TXT atualizado:\n{error}" under "Base TXT", the box of every
// failed re-read before an action.
void show_reread_failure(ActionHost& host, const QString& error);

// The path of a text as the file system names it.
std::filesystem::path to_path(const QString& text);

}  // namespace dezamar::ui
