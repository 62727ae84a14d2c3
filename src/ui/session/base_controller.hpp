#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "analysis/stats.hpp"
#include "ui/session/base_session.hpp"
#include "ui/session/base_watcher.hpp"

namespace dezamar::ui {

class ActionHost;
class TextVar;

// A base that has just been read.
struct LoadedBase {
  // Its `events` is the history; a run that takes this pointer keeps it however many reloads
  // follow.
  std::shared_ptr<const Stats> stats;
  // The file that was read, where an append writes.
  std::filesystem::path path;
  // The base information line: "FONTE ÚNICA: TXT • {count} eventos • …".
  QString info;
  // The re-read at the start of an action: the fields of the next event keep what the user
  // typed in them.
  bool before_action = false;
};

// The life of the base in the window: the remembered path, the path entry's holder, the one
// reload routine, the choice of a file, the start-up load and the change watch with its status
// text. Every action that uses the history starts with `with_fresh_base`; every view that shows
// the history follows `history_loaded` and `load_failed`.
class BaseController : public QObject {
  Q_OBJECT
 public:
  BaseController(ActionHost& host, SettingsStore settings, QString default_base,
                 WatchIntervals intervals = {}, QObject* parent = nullptr);
  ~BaseController() override;

  // The path entry's holder; the configuration tab binds its entry to it. The reload and the
  // watch read the path from here.
  TextVar* path_var() const { return path_var_; }

  // The start-up load and the change watch, on their timers.
  void start_watch();

  // The open-file dialog; a chosen file is remembered and loaded.
  void select_base_file();
  // Reloads and reports every failure itself (status line, base line, error box). Gives the new
  // statistics, or null when the load failed.
  std::shared_ptr<const Stats> load_base();
  // The one reload routine: throws Error with the message for the user (the state is untouched
  // unless the settings file could not be written). Gives the last event number.
  std::int64_t reload_base_from_disk(bool before_action);
  // Never fails; the watcher schedules the next look.
  void monitor_base_file();

  // The first step of every action that uses the history: the base is re-read (the fields of
  // the next event keep what they hold). On failure the one box "Base TXT" shows why and the
  // action does not run; else the action runs with the fresh base, and an Error it throws is
  // shown in a box titled `title`. Gives whether the action ran to its end.
  bool with_fresh_base(const QString& title, const std::function<void(const LoadedBase&)>& action);

  // The price of one 15-number game, in centavos, which the costs of bets are worked out with.
  std::int64_t game_price() const { return session_.game_price(); }
  // A new price, remembered in the settings file; throws Error when that cannot be written, and
  // the price is then taken for this session only.
  void set_game_price(std::int64_t price) { session_.set_game_price(price); }

  // What the last successful read left: none when no base is loaded.
  const BaseSession& session() const { return session_; }

 signals:
  // After every successful reload, whoever asked for it.
  void history_loaded(const dezamar::ui::LoadedBase& base);
  // A full load failed: no base is loaded now.
  void load_failed(const QString& message);
  // The status text is about to be shown before a blocking read: redraw it now.
  void about_to_read();

 private:
  LoadedBase _loaded(bool before_action) const;

  ActionHost& host_;
  BaseSession session_;
  BaseWatcher* watcher_;
  TextVar* path_var_;
  // The status line shows a failed look of the change watch; the text it replaced comes back
  // with the next look that goes well, unless something else wrote the status line meanwhile.
  bool watch_error_shown_ = false;
  QString watch_error_;
  QString status_before_watch_error_;
};

}  // namespace dezamar::ui

Q_DECLARE_METATYPE(dezamar::ui::LoadedBase)
