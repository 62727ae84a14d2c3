#pragma once

#include <QString>

class QApplication;
class QTableView;
class QWidget;

namespace dezamar::ui {

// The palette: every colour the window sets comes from here.
inline constexpr const char* PURPLE = "#6A1B78";
inline constexpr const char* PURPLE_DARK = "#451152";
inline constexpr const char* PURPLE_LIGHT = "#F7EFF8";
inline constexpr const char* MAGENTA = "#C2185B";
inline constexpr const char* WHITE = "#FFFFFF";
inline constexpr const char* TEXT = "#241329";
inline constexpr const char* MUTED = "#68566C";
inline constexpr const char* BORDER = "#D7B9DA";
inline constexpr const char* SUBTITLE = "#F5DDF7";
// A button that cannot be pressed now, and a second series of a chart that stays readable on
// white (3.4:1) beside PURPLE (3:1).
inline constexpr const char* GREY = "#E4E0E5";
inline constexpr const char* PURPLE_SOFT = "#A77DB0";

inline constexpr const char* UI_FAMILY = "Segoe UI";
inline constexpr const char* TABLE_FAMILY = "Consolas";

// The named styles as a style sheet over the Fusion style (the flat theme of this toolkit).
QString style_sheet();

// Fusion, the fonts with their fallbacks, the style sheet, and tooltips that wrap. When Fusion is
// missing the default style stays and nothing is reported.
void configure_styles(QApplication& application);

// Named styles, chosen per widget.
void set_muted(QWidget* label);    // secondary texts
void set_accent(QWidget* button);  // the main action buttons
// A text that says what is wrong (a field that cannot be read, say), in MAGENTA; false gives the
// label its own style back.
void set_error(QWidget* label, bool error);
// A progress bar with nothing under way draws nothing, so that it does not read as an empty
// field.
void set_idle(QWidget* progress, bool idle);
// Multi-column tables (a QTreeView or QTableView and its headings): "Consolas" 10, rows of
// 28 px, headings in PURPLE and WHITE "Segoe UI" 9 bold.
void set_table_style(QWidget* table);

// A table of whole rows to read: "Consolas" 10, rows of 28 px with no row headings, no grid, no
// wrapping, no editing, a click selects the whole row.
void set_up_table(QTableView* table);

// A plain tooltip as rich text, so that the toolkit wraps its lines (at about 80 characters)
// instead of drawing a long paragraph on one line; its line breaks stay.
QString wrapped_tooltip(const QString& plain);

// The width a column needs so that its heading, in the table heading style, is not cut off.
int heading_width(const QString& heading);

}  // namespace dezamar::ui
