#include "ui/startup.hpp"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace dezamar::ui {

void prepare_application(QApplication& application) {
  QApplication::setApplicationName("dezamar");
  // No display name: the toolkit would append it to every window's title, and each title must
  // read exactly as the program words it ("Dezamar — Gerador de Eventos Final V6", the boxes'
  // "Base TXT"…), with nothing added.
  QApplication::setDesktopFileName("dezamar");
  // The buttons of Qt's boxes and dialogs ("Cancelar", "Abrir") in the interface's language.
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  }
}

}  // namespace dezamar::ui
