#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "analysis/stats.hpp"
#include "base/file_choice.hpp"
#include "base/price.hpp"

class QDialog;
class QPrinter;

namespace dezamar::ui {

// What the actions of the results, check and update tabs need from the main window. The window
// implements it; the tests answer it with a fake, so a tab's action can be driven without the
// whole window.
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

  virtual void show_error(const QString& title, const QString& text) = 0;
  virtual void show_information(const QString& title, const QString& text) = 0;
  // An empty answer means the dialog was cancelled. `default_suffix` without the dot. The dialog
  // opens in the folder last used for `purpose` (else the base's) with `proposed_name` typed in.
  virtual QString ask_save_file_name(FilePurpose purpose, const QString& title,
                                     const QString& filters, const QString& default_suffix,
                                     const QString& proposed_name) = 0;
  // An empty answer means the dialog was cancelled; the dialog opens in the folder last used for
  // `purpose`, else the base's.
  virtual QString ask_open_file_name(FilePurpose purpose, const QString& title,
                                     const QString& filters) = 0;
  // Runs one of the window's own dialogs modally; gives its result code.
  virtual int run_dialog(QDialog& dialog) = 0;
  // The print dialog; false when cancelled.
  virtual bool choose_printer(QPrinter& printer) = 0;
  // The status line of the bottom bar.
  virtual void set_status(const QString& text) = 0;

  // The price of one 15-number game in centavos, which the costs of bets are worked out with.
  virtual std::int64_t game_price() const { return game_price_; }
  // A new price; the window remembers it in the settings file (throws Error when that cannot
  // be written, and the price is then taken for this session only).
  virtual void set_game_price(std::int64_t price) { game_price_ = price; }

 private:
  std::int64_t game_price_ = DEFAULT_GAME_PRICE;
};

// The box "Base TXT" of every failed re-read before an action.
void show_reread_failure(ActionHost& host, const std::exception& error);

}  // namespace dezamar::ui
