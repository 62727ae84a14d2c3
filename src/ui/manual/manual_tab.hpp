#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include "ui/update/import_box.hpp"
#include "ui/update/update_form.hpp"

namespace dezamar::ui {

class ActionHost;
class BaseController;

// The read-only manual view, 38 text lines high.
class ManualView : public QPlainTextEdit {
  Q_OBJECT
 public:
  static constexpr int VISIBLE_LINES = 38;
  explicit ManualView(QWidget* parent = nullptr);
  ~ManualView() override;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // The wheel over the manual scrolls the manual while it has more text that way, and the
  // surrounding area after that.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int lines_height() const;
};

// The content of "Manual e atualizar base": the manual box and, beside it, the update form over
// the import of results files, the two columns sharing extra width 3 : 2.
class ManualTab : public QWidget {
  Q_OBJECT
 public:
  ManualTab(ActionHost& host, BaseController& base, QWidget* parent = nullptr);

 private:
  ManualView* view_;
  UpdateForm* form_;
  ImportBox* import_box_;
};

}  // namespace dezamar::ui
