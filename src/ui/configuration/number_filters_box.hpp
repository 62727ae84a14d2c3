#pragma once

#include <QList>
#include <memory>

#include "analysis/stats.hpp"
#include "generation/game_filters.hpp"
#include "ui/widgets/labelled_frame.hpp"

class QLabel;
class QLineEdit;

namespace dezamar::ui {

// The box "Filtros das dezenas do jogo" of the configuration tab: one entry per filter of the
// game's numbers (primes, Fibonacci, frame, multiples of 3, sum, longest run, the five columns,
// fixed and excluded numbers), each with the share of the real draws beside it: the share of the
// range typed, or the most common value while the entry is empty; the share of every value in
// its tooltip. Each entry is named by its label and reached by Alt and its letter.
class NumberFiltersBox : public LabelledFrame {
  Q_OBJECT
 public:
  explicit NumberFiltersBox(QWidget* parent = nullptr);

  // The entries as typed, for the core's reading.
  GameFilterTexts texts() const;
  // The texts of an opened filter file.
  void set_texts(const GameFilterTexts& texts);
  // A newly loaded history (or none): the shares beside the entries follow it.
  void show_history(std::shared_ptr<const Stats> stats);

  QLineEdit* entry(GameFilter filter, int column = 1) const;

 signals:
  void changed();

 private:
  struct Field {
    GameFilter filter;
    int column;  // for the columns of the card, 1..5
    QLineEdit* entry;
    QLabel* share;
  };
  const Field* field(GameFilter filter, int column) const;
  void _update_share(const Field& field);

  QList<Field> fields_;
  std::shared_ptr<const Stats> stats_;
};

}  // namespace dezamar::ui
