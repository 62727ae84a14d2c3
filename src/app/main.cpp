#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "ui/app.hpp"
#include "ui/startup.hpp"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  dezamar::ui::prepare_application(application);
  dezamar::ui::App window;
  window.show();
  const int status = QApplication::exec();
  // Closing the window ends the process at once: a generation still running on its thread
  // must not keep it alive, and nothing is left to write.
  std::fflush(nullptr);
  std::_Exit(status);
}
