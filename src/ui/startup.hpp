#pragma once

class QApplication;

namespace dezamar::ui {

// Once per process, before the window: the program's name (which names the user's
// configuration folder) and Qt's own texts in Brazilian Portuguese.
void prepare_application(QApplication& application);

}  // namespace dezamar::ui
