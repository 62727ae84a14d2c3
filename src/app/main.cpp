#include <QApplication>

#include "ui/app.hpp"
#include "ui/startup.hpp"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  dezamar::ui::prepare_application(application);
  // The window's jobs are cancelled and joined when it goes, at the end of this block.
  dezamar::ui::App window(dezamar::ui::AppOptions::of_this_program());
  window.show();
  window.start();
  return QApplication::exec();
}
