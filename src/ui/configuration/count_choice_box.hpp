#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

#include "analysis/stats.hpp"
#include "generation/game_filters.hpp"
#include "ui/widgets/labelled_frame.hpp"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace dezamar::ui {

class TextVar;

// A box of the configuration tab for a count a run enumerates by (odd numbers, numbers repeated
// from the last draw): one radio button per exact count, one for a range typed beside it, and
// "Livre"; beside each, the share of the real draws that had it. Typing in the range's entry
// chooses the range. Its text is the configuration form's: "7", the range as typed, or "Livre".
class CountChoiceBox : public LabelledFrame {
  Q_OBJECT
 public:
  struct Setup {
    QString title;
    QString note;
    DrawCount count;
    std::array<int, 4> values;  // the exact counts, in order
    QString text_form;          // "Exatamente %1 dezenas ímpares"
    QString name;               // "odd_box": the box, and the prefix of its widgets' names
    QString range_label;        // "Faixa de ímpa&res", with its mnemonic
    QStringList tooltip;        // the manual's lines of the exact counts
    QStringList range_tooltip;  // and of the range and "Livre"
    int initial = 0;            // the exact count chosen at start
  };
  explicit CountChoiceBox(const Setup& setup, QWidget* parent = nullptr);

  // The choice as the configuration form holds it.
  QString text() const;
  // A form's text: an exact count of the box chooses it, "Livre" (any case) chooses "Livre", and
  // anything else is the range's text.
  void set_text(const QString& text);
  // The exact count chosen, if one is.
  std::optional<int> exact() const;
  // A newly loaded history (or none): the shares follow it.
  void show_history(std::shared_ptr<const Stats> stats);

 signals:
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _update_shares();

  Setup setup_;
  TextVar* choice_ = nullptr;  // an exact count, RANGE or "Livre"
  QLineEdit* range_entry_ = nullptr;
  QRadioButton* range_radio_ = nullptr;
  // The share labels of the exact counts, the range and "Livre", with the radio each describes.
  QList<std::pair<QRadioButton*, QLabel*>> rows_;
  std::shared_ptr<const Stats> stats_;
};

}  // namespace dezamar::ui
