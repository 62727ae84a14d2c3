#pragma once

#include <QObject>

#include "ui/action_host.hpp"

namespace dezamar::ui {

class App;

// The main window's side of the tabs' actions: the re-read, the reload, the configuration, the
// bottom bar, the notebook and the window's dialogs.
class AppActions : public QObject, public ActionHost {
  Q_OBJECT
 public:
  explicit AppActions(App& app);

  std::int64_t reread_base_before_action() override;
  void load_base() override;
  std::shared_ptr<const Stats> current_stats() const override;
  std::filesystem::path current_base_path() const override;
  Configuration read_run_configuration() override;

  void set_status(const QString& text) override;
  void set_generation_running(bool running) override;
  void set_save_enabled(bool enabled) override;
  void store_results(std::shared_ptr<const std::vector<ScoreRecord>> results) override;
  void show_results_page() override;

  void show_error(const QString& title, const QString& text) override;
  void show_information(const QString& title, const QString& text) override;
  QString ask_save_file_name(const QString& title, const QString& filters,
                             const QString& default_suffix) override;

 private:
  App& app_;
};

}  // namespace dezamar::ui
