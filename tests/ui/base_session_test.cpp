// The widget-free part of the base's life: path checks, reload, watch test and settings file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "base/error.hpp"
#include "base/version.hpp"
#include "support/app.hpp"
#include "support/files.hpp"
#include "ui/session/base_session.hpp"
#include "ui/session/settings.hpp"

using namespace dezamar;
using namespace dezamar::ui;
using namespace dezamar::test;

namespace {

// Turns the outcome of a reload into one comparable value: the message of a thrown Error, or an
// empty string when nothing was thrown. Other exception types are not caught here, so they cannot
// pass as an expected refusal.
QString error_of(BaseSession& session, const QString& entry) {
  try {
    session.reload(entry);
  } catch (const Error& error) {
    return QString::fromUtf8(error.what());
  }
  return {};
}

}  // namespace

// Each test that touches files builds its own Fixture and hands its program and user folders to a
// SettingsStore, which the session under test receives, so no state passes between tests. A second
// session made from the same folders stands for the next start of the program and shows what was
// really saved.
class BaseSessionTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs a slot ending in _data with the slot of the same name without it, and runs the
  // latter once for each row. Renaming one means renaming both.
  void path_checks_data();
  void path_checks();
  void reload_replaces_state_and_remembers_path();
  void the_price_of_a_game_is_remembered();
  void failed_reload_changes_nothing();
  void failed_settings_write_still_reloads();
  void change_test();
  void fingerprint_is_the_sha256_of_the_bytes();
  void settings_layout();
  void unreadable_settings_keep_default_data();
  void unreadable_settings_keep_default();
  void read_only_program_folder_uses_user_folder();
  void installed_program_keeps_settings_in_user_folder();
  void odd_settings_files_are_ignored();
  void nul_in_the_saved_path_is_refused();
};

// Rows that expect a wrong-extension error still name a file to create, so the refusal comes from
// the name and not from a missing file.
void BaseSessionTest::path_checks_data() {
  QTest::addColumn<QString>("name");   // created as a file unless empty
  QTest::addColumn<QString>("entry");  // what the path entry holds; %1 is the folder
  QTest::addColumn<QString>("error");  // empty: loads

  const QString wrong_extension = "A base precisa ser um arquivo com extensão .txt.";
  // The extension is compared without regard to case.
  QTest::newRow("upper-case extension") << "base.TXT"
                                        << "%1/base.TXT"
                                        << "";
  // Spaces and tabs around the entry are dropped before the path is used; the same text taken
  // literally would name no file.
  QTest::newRow("surrounding spaces") << "base.txt"
                                      << "  %1/base.txt \t"
                                      << "";
  QTest::newRow("backup") << "base.txt.bak"
                          << "%1/base.txt.bak" << wrong_extension;
  // A name that is nothing but the extension does not count as a .txt file. The next row covers
  // the same case with one more leading dot.
  QTest::newRow("only .txt") << ".txt"
                             << "%1/.txt" << wrong_extension;
  QTest::newRow("only ..txt") << "..txt"
                              << "%1/..txt" << wrong_extension;
  QTest::newRow("no extension") << "base"
                                << "%1/base" << wrong_extension;
  // With an empty name nothing is written; the entry is the fixture's folder itself, which gets
  // the same message as an empty entry.
  QTest::newRow("folder") << ""
                          << "%1"
                          << "Selecione diretamente o arquivo TXT da base.";
  QTest::newRow("empty entry") << ""
                               << ""
                               << "Selecione diretamente o arquivo TXT da base.";
  // The marker stands in both entry and error, because the message repeats the full path that was
  // looked for.
  QTest::newRow("missing") << ""
                           << "%1/nada.txt"
                           << "A base TXT não foi encontrada:\n%1/nada.txt";
}

void BaseSessionTest::path_checks() {
  QFETCH(QString, name);
  QFETCH(QString, entry);
  QFETCH(QString, error);
  Fixture fixture;
  const QString folder = fixture.folder.path();
  if (!name.isEmpty()) {
    fixture.write_base(name, small_history(5));
  }
  // The session starts with a default path that no row relies on; what is tested is the entry
  // passed to reload.
  BaseSession session(SettingsStore(fixture.app_dir, fixture.user_dir), "default.txt");
  // arg() on a string without a marker prints a warning, so only the rows that have one are filled
  // in.
  if (entry.contains("%1")) {
    entry = entry.arg(folder);
  }
  if (error.contains("%1")) {
    error = error.arg(folder);
  }
  QCOMPARE(error_of(session, entry), error);
  // A refused path must leave the session not loaded, and an accepted one loaded; the message
  // alone would not show that.
  QCOMPARE(session.loaded(), error.isEmpty());
}

void BaseSessionTest::reload_replaces_state_and_remembers_path() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(12));
  BaseSession session(SettingsStore(fixture.app_dir, fixture.user_dir), "default.txt");
  // The spaces around the path also check that the trimmed form is the one kept by base_path() and
  // written to the settings file.
  const Stats& stats = session.reload("  " + base + "  ");
  QCOMPARE(stats.events.size(), std::size_t{12});
  // small_history(12) gives events numbered up to 12, so the last one shows that the whole file
  // was read and that the order was kept.
  QCOMPARE(session.stats()->events.back().event_number, std::int64_t{12});
  QCOMPARE(session.base_path(), base);
  // The watch knows the content it loaded.
  QVERIFY(!session.content_changed(base));
  QCOMPARE(read_all(fixture.settings_file()),
           QByteArray("{\n  \"base_path\": \"") + base.toUtf8() + "\"\n}");

  // The statistics a run took before the next reload stay as they were.
  const std::shared_ptr<const Stats> taken = session.stats();
  // Writing to disk does not touch the session: it reports a change until the reload takes the new
  // content and its fingerprint.
  fixture.write_base("base.txt", small_history(20));
  QVERIFY(session.content_changed(base));
  session.reload(base);
  QVERIFY(!session.content_changed(base));
  // The shared pointer keeps the 12-event result alive and unchanged while the session already
  // holds the one with 20.
  QCOMPARE(taken->events.size(), std::size_t{12});
  QCOMPARE(session.stats()->events.size(), std::size_t{20});
}

void BaseSessionTest::the_price_of_a_game_is_remembered() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(12));
  BaseSession session(SettingsStore(fixture.app_dir, fixture.user_dir), "default.txt");
  session.set_game_price(420);
  session.reload(base);
  // The reload writes path and price together. The reload test, which never sets a price, expects
  // a file without the price member.
  QCOMPARE(read_all(fixture.settings_file()), QByteArray("{\n  \"base_path\": \"") + base.toUtf8() +
                                                  "\",\n  \"game_price_centavos\": 420\n}");
  BaseSession next(SettingsStore(fixture.app_dir, fixture.user_dir), "default.txt");
  // Constructing a session reads nothing from disk; the saved price and path appear only after
  // load_settings().
  QCOMPARE(next.game_price(), DEFAULT_GAME_PRICE);
  next.load_settings();
  QCOMPARE(next.game_price(), std::int64_t{420});
  QCOMPARE(next.base_path(), base);
}

void BaseSessionTest::failed_reload_changes_nothing() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(12));
  const QString empty = fixture.path("vazia.txt");
  // The file exists and ends in .txt, so it passes the path checks and fails only when no event is
  // found in its text.
  write_all(empty, "nenhum registro aqui\n");
  BaseSession session(SettingsStore(fixture.app_dir, fixture.user_dir), "default.txt");
  session.reload(base);
  const auto stats = session.stats();
  const QByteArray settings = read_all(fixture.settings_file());

  QCOMPARE(error_of(session, empty),
           QString("O arquivo foi localizado, mas nenhum evento válido foi encontrado."));
  // This compares pointers: the session must still hold the very same object, not an equal one
  // computed again.
  QCOMPARE(session.stats(), stats);
  QVERIFY(!session.content_changed(base));
  QCOMPARE(session.base_path(), base);
  QCOMPARE(read_all(fixture.settings_file()), settings);

  // A failed load makes the base not loaded, and keeps the fingerprint.
  session.forget_loaded();
  QVERIFY(!session.stats());
  QVERIFY(!session.content_changed(base));
}

void BaseSessionTest::failed_settings_write_still_reloads() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(12));
  // A folder where the settings file should be: the replacement cannot be renamed over it.
  QVERIFY(QDir().mkpath(fixture.settings_file()));
  BaseSession session(SettingsStore(fixture.app_dir, fixture.user_dir), "default.txt");
  // A settings file that cannot be written is not an error of the reload. The base is loaded all
  // the same, and the failure is reported only through unsaved_choice_note().
  QCOMPARE(error_of(session, base), QString());
  QCOMPARE(session.base_path(), base);
  QVERIFY(session.loaded());
  QVERIFY(!session.content_changed(base));
  // The note carries the system's own reason after the fixed text, here the one for a folder
  // standing in the file's place.
  QVERIFY2(session.unsaved_choice_note().contains("Is a directory"),
           qPrintable(session.unsaved_choice_note()));
  QVERIFY(
      session.unsaved_choice_note().startsWith(" — Não foi possível lembrar a base escolhida: "));

  // Once the file can be written again, the next reload remembers and says nothing more.
  QVERIFY(QDir(fixture.settings_file()).removeRecursively());
  session.reload(base);
  QCOMPARE(session.unsaved_choice_note(), QString());
  // An empty note alone would not prove a write, so the file itself is checked too.
  QVERIFY(QFileInfo(fixture.settings_file()).isFile());
}

void BaseSessionTest::change_test() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(12));
  BaseSession session(SettingsStore(fixture.app_dir, fixture.user_dir), "default.txt");
  // Before any load every file is a change; nothing there and folders never are.
  QVERIFY(session.content_changed(base));
  QVERIFY(!session.content_changed(""));
  QVERIFY(!session.content_changed(fixture.folder.path()));
  QVERIFY(!session.content_changed(fixture.path("nada.txt")));

  session.reload(base);
  QVERIFY(!session.content_changed(base));
  // The same bytes written again, or a new time stamp, are no change.
  const QByteArray bytes = read_all(base);
  // The comparison is by content, so a rewrite with identical bytes goes unnoticed.
  write_all(base, bytes);
  QFile(base).setFileTime(QDateTime::currentDateTime().addDays(1),
                          QFileDevice::FileModificationTime);
  QVERIFY(!session.content_changed(base));
  // One byte is.
  QByteArray changed = bytes;
  // Replaces the character after the first opening bracket: '1' becomes '2', anything else becomes
  // '1'. The byte always differs and the length stays the same, so a test by file size would miss
  // it.
  changed[changed.indexOf('(') + 1] = changed[changed.indexOf('(') + 1] == '1' ? '2' : '1';
  write_all(base, changed);
  QVERIFY(session.content_changed(base));
  // Deleting the file and restoring the same content is none.
  QFile::remove(base);
  // At this point the last content seen on disk was the changed one, yet a missing file still
  // counts as no change. That way a file being replaced does not trigger a reload while it is
  // briefly gone.
  QVERIFY(!session.content_changed(base));
  write_all(base, bytes);
  QVERIFY(!session.content_changed(base));
}

// Compares with fixed, published digests, which also pins the form: 64 lower-case hexadecimal
// digits.
void BaseSessionTest::fingerprint_is_the_sha256_of_the_bytes() {
  QCOMPARE(fingerprint_of(""),
           std::string("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
  QCOMPARE(fingerprint_of("abc"),
           std::string("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

void BaseSessionTest::settings_layout() {
  QCOMPARE(QByteArray::fromStdString(settings_text({R"(C:\Users\Zé "Dez"\Área\base.txt)"})),
           QByteArray("{\n  \"base_path\": \"C:\\\\Users\\\\Z\xC3\xA9 \\\"Dez\\\"\\\\\xC3\x81rea"
                      "\\\\base.txt\"\n}"));
  QCOMPARE(QByteArray::fromStdString(settings_text({"a\tb\nc\x01"})),
           QByteArray("{\n  \"base_path\": \"a\\tb\\nc\\u0001\"\n}"));
  // Read back as written.
  const std::string path = "/home/zé/Área de Trabalho/base \"nova\".txt";
  QCOMPARE(parse_settings(settings_text({path}))->base_path, path);
}

// Each row is a whole settings file that must be ignored without an exception. Several contain a
// plausible path, so a lenient reader would return /x.txt and fail the test.
void BaseSessionTest::unreadable_settings_keep_default_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"base_path\": \"/x.txt\"}");
  QTest::newRow("not JSON") << QByteArray("base_path = /x.txt");
  QTest::newRow("not UTF-8") << QByteArray("{\"base_path\": \"/x\xFF.txt\"}");
  QTest::newRow("array") << QByteArray("[\"/x.txt\"]");
  QTest::newRow("member missing") << QByteArray("{\"path\": \"/x.txt\"}");
  QTest::newRow("not a string") << QByteArray("{\"base_path\": 12}");
  QTest::newRow("empty file") << QByteArray();
}

void BaseSessionTest::unreadable_settings_keep_default() {
  QFETCH(QByteArray, content);
  Fixture fixture;
  write_all(fixture.settings_file(), content);
  BaseSession session(SettingsStore(fixture.app_dir, fixture.user_dir), "default.txt");
  session.load_settings();
  QCOMPARE(session.base_path(), QString("default.txt"));
}

void BaseSessionTest::read_only_program_folder_uses_user_folder() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(5));
  {
    // A program folder that cannot be written (here: one that is gone).
    const SettingsStore store(fixture.path("gone"), fixture.user_dir);
    BaseSession session(store, "default.txt");
    session.reload(base);
    // With no usable program folder, the store names the file in the user's folder as the one in
    // use.
    QCOMPARE(store.file_path(), QDir(fixture.user_dir).filePath("config.json"));
    BaseSession next(store, "default.txt");
    next.load_settings();
    QCOMPARE(next.base_path(), base);
  }
  // The superuser can write despite the permission bits, so the rest would prove nothing there.
  // The part above needs no permissions and has already run.
  if (!dezamar::test::permissions_bind()) {
    QSKIP("folder permissions do not bind the superuser");
  }
  // A program folder that cannot be written may hold a settings file it cannot replace: it is
  // read while the user's folder has none.
  fixture.write_settings("/packaged/default.txt");
  // The first half saved a file here; left in place, it would be read instead of the packaged one.
  QFile::remove(QDir(fixture.user_dir).filePath("config.json"));
  // Read and execute let the folder be entered and its file read, but without write no file can be
  // created or replaced in it.
  QFile::setPermissions(fixture.app_dir, QFile::ReadOwner | QFile::ExeOwner);
  const SettingsStore store(fixture.app_dir, fixture.user_dir);
  BaseSession session(store, "default.txt");
  session.load_settings();
  QCOMPARE(session.base_path(), QString("/packaged/default.txt"));
  session.reload(base);
  BaseSession next(store, "default.txt");
  next.load_settings();
  // The reload saved to the user's folder, and from then on that file wins over the packaged one,
  // which still holds its old path.
  QCOMPARE(next.base_path(), base);
  // Gives the write permission back so that the contents of the folder can be deleted again.
  QFile::setPermissions(fixture.app_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void BaseSessionTest::installed_program_keeps_settings_in_user_folder() {
  Fixture fixture;
  const QString base = fixture.write_base("base.txt", small_history(5));
  // The program's folder can be written (root runs it), yet nothing goes there, and a file left
  // there by an older version is not read.
  fixture.write_settings("/deixado/por/outra/versao.txt");
  // The third argument marks the program as installed, which rules out its own folder for both
  // reading and writing, whatever the permissions.
  const SettingsStore store(fixture.app_dir, fixture.user_dir, true);
  QCOMPARE(store.file_path(), QDir(fixture.user_dir).filePath("config.json"));
  BaseSession first(store, "default.txt");
  first.load_settings();
  QCOMPARE(first.base_path(), QString("default.txt"));
  first.reload(base);
  BaseSession next(store, "default.txt");
  next.load_settings();
  QCOMPARE(next.base_path(), base);
  // The old file must also survive the reload byte for byte: ignored means neither read nor
  // overwritten.
  QCOMPARE(read_all(fixture.settings_file()),
           QByteArray("{\n  \"base_path\": \"/deixado/por/outra/versao.txt\"\n}"));

  // Only the folder the programs are installed into counts as installed.
  QVERIFY(!is_installed_program_folder(fixture.app_dir));
  const QString bindir = QString::fromUtf8(dezamar::INSTALLED_BINDIR);
  // The install folder need not exist on the machine running the tests, so it is checked only
  // where it does.
  if (QFileInfo(bindir).isDir()) {
    QVERIFY(is_installed_program_folder(bindir));
    // A trailing slash must not make the same folder look like another one.
    QVERIFY(is_installed_program_folder(bindir + "/"));
  }
}

void BaseSessionTest::odd_settings_files_are_ignored() {
  // A FIFO would block the start for ever; a huge (sparse) file would cost its size in memory.
  Fixture fixture;
  QVERIFY(dezamar::test::make_fifo_at(fixture.settings_file().toStdString()));
  BaseSession session(SettingsStore(fixture.app_dir, fixture.user_dir), "default.txt");
  session.load_settings();
  QCOMPARE(session.base_path(), QString("default.txt"));

  // The FIFO has to go before an ordinary file can take its place; opening one for writing waits
  // for a reader.
  QFile::remove(fixture.settings_file());
  fixture.write_settings("/x.txt");
  QFile file(fixture.settings_file());
  QVERIFY(file.open(QIODevice::ReadWrite));
  // 64 << 30 is 68,719,476,736 bytes, or 64 GiB. The shift needs qint64 because the result does
  // not fit in an int.
  QVERIFY(file.resize(qint64{64} << 30));
  file.close();
  session.load_settings();
  QCOMPARE(session.base_path(), QString("default.txt"));

  // Up to the size limit a settings file is read.
  const QByteArray padded =
      "{\"base_path\": \"/x.txt\"}" + QByteArray(int(SETTINGS_MAX_SIZE) - 23, ' ');
  // The JSON text is 23 bytes long, so the spaces bring the file to exactly SETTINGS_MAX_SIZE: the
  // limit itself is still accepted. Trailing spaces are valid JSON.
  write_all(fixture.settings_file(), padded);
  session.load_settings();
  QCOMPARE(session.base_path(), QString("/x.txt"));
}

void BaseSessionTest::nul_in_the_saved_path_is_refused() {
  Fixture fixture;
  const QString notes = fixture.write_base("notes.md", small_history(3));
  const QByteArray before = read_all(notes);
  write_all(fixture.settings_file(), "{\"base_path\": \"" + notes.toUtf8() + "\\u0000.txt\"}");
  BaseSession session(SettingsStore(fixture.app_dir, fixture.user_dir), "default.txt");
  session.load_settings();
  // The 5 extra characters are the NUL and the four of .txt. Loading the settings keeps the path
  // whole; the refusal comes from reload.
  QCOMPARE(session.base_path().size(), notes.size() + 5);
  QCOMPARE(error_of(session, session.base_path()),
           QString("A base precisa ser um arquivo com extensão .txt."));
  QVERIFY(!session.loaded());
  // The notes file holds a valid history, so it would have loaded had the path been cut at the
  // NUL. It must be neither loaded nor altered.
  QCOMPARE(read_all(notes), before);
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(BaseSessionTest)
#include "base_session_test.moc"
