#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <vector>

class QAbstractButton;
class QAbstractItemView;
class QLabel;
class QLineEdit;
class QWidget;

namespace dezamar::ui {

// How a keyboard and a screen reader reach the window's fields and actions. Every tab uses these,
// so that a field is always announced by the text the eye reads beside it.

// A label for `field`: a screen reader announces the field by `text`, and Alt with `mnemonic`
// (its first occurrence in `text`, when given) moves the focus to the field, the letter shown
// underlined.
QLabel* field_label(const QString& text, QWidget* field, QChar mnemonic = {});
// The same for a label made elsewhere; its text may already hold its "&".
void link_label(QLabel* label, QWidget* field);
// A field named by something other than a label beside it (a box title, say).
void name_field(QWidget* field, const QString& name);
// A label's text as the eye reads it: without the "&" of its mnemonic.
QString shown_text(const QLabel& label);

// The keyboard focus visits the focusable widgets inside `areas` in the order given, each area's
// widgets in the order they were made (their reading order), and goes on afterwards to whatever
// followed the last of them. Run again after an area rebuilds its widgets: new ones are placed
// where they belong. A group of radio buttons is one stop, at its checked button (the arrows
// choose inside it), whichever button the group was entered by before.
void chain_focus(const std::vector<QWidget*>& areas);
// The stop of each group of radio buttons inside `area` at the checked one, kept there as the
// choice changes.
void tab_into_checked(QWidget* area);
// A table of rows to read, for the keyboard: Tab leaves it rather than walking its cells, a frame
// shows that it has the focus, and the first arrow key selects its first row (or the current
// one) instead of moving past a row the eye never saw selected.
void read_only_table_keys(QAbstractItemView* table);
// The widgets inside `area` that Tab stops on, in the order chain_focus gives them (every radio
// button, though Tab stops only at its group's checked one).
QList<QWidget*> focus_stops(QWidget* area);

// Each of `keys`, anywhere in `window` and whichever tab is shown, presses the button (a disabled
// one ignores them); its tooltip names them, "Atalho: {keys_text}".
void press_on_keys(QWidget* window, QAbstractButton* button, const QList<QKeySequence>& keys,
                   const QString& keys_text);
// Enter in the entry presses the button.
void press_on_enter(QLineEdit* entry, QAbstractButton* button);
QString shortcut_tooltip(const QString& keys_text);

}  // namespace dezamar::ui
