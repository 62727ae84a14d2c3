#include "ui/widgets/keyboard.hpp"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

namespace dezamar::ui {

QLabel* field_label(const QString& text, QWidget* field, QChar mnemonic) {
  QString marked = text;
  if (!mnemonic.isNull()) {
    const qsizetype at = marked.indexOf(mnemonic);
    if (at >= 0) marked.insert(at, QLatin1Char('&'));
  }
  auto* label = new QLabel(marked);
  label->setTextFormat(Qt::PlainText);
  link_label(label, field);
  return label;
}

void link_label(QLabel* label, QWidget* field) {
  label->setBuddy(field);
  name_field(field, shown_text(*label));
}

void name_field(QWidget* field, const QString& name) {
  field->setAccessibleName(name);
}

QString shown_text(const QLabel& label) {
  QString text = label.text();
  // "&&" writes one "&"; a lone "&" only marks the next letter.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) text.remove(i, 1);
  }
  return text;
}

QList<QWidget*> focus_stops(QWidget* area) {
  // A compound widget (a spinbox and its entry) is one stop: the part that hands its focus to
  // another is left out.
  const auto stops_tab = [](const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() &&
           !widget->isWindow();
  };
  QList<QWidget*> stops;
  if (stops_tab(area)) stops.append(area);
  for (QWidget* widget : area->findChildren<QWidget*>()) {
    if (!stops_tab(widget)) continue;
    // Nor anything inside a window of its own that the area happens to own.
    if (widget->window() != area->window()) continue;
    stops.append(widget);
  }
  return stops;
}

void chain_focus(const std::vector<QWidget*>& areas) {
  QWidget* previous = nullptr;
  for (QWidget* area : areas) {
    for (QWidget* stop : focus_stops(area)) {
      if (previous) QWidget::setTabOrder(previous, stop);
      previous = stop;
    }
  }
}

QString shortcut_tooltip(const QString& keys_text) {
  return QStringLiteral("Atalho: %1").arg(keys_text);
}

void press_on_keys(QWidget* window, QAbstractButton* button, const QList<QKeySequence>& keys,
                   const QString& keys_text) {
  for (const QKeySequence& key : keys) {
    // Held by the window, so that the keys work whichever tab shows the button.
    auto* shortcut = new QShortcut(key, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
      if (button->isEnabled()) button->click();
    });
  }
  button->setToolTip(shortcut_tooltip(keys_text));
}

void press_on_enter(QLineEdit* entry, QAbstractButton* button) {
  QObject::connect(entry, &QLineEdit::returnPressed, button, [button] {
    if (button->isEnabled()) button->click();
  });
  button->setToolTip(shortcut_tooltip(QStringLiteral("Enter")));
}

}  // namespace dezamar::ui
