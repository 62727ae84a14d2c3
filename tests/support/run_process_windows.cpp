#include <windows.h>

#include "support/run_process.hpp"

namespace dezamar::test {

namespace {

std::wstring wide(const std::string& utf8) {
  const std::u8string text(utf8.begin(), utf8.end());
  return std::filesystem::path(text).wstring();
}

// One argument quoted as the C runtime splits a command line: backslashes count only before
// a quote.
void append_quoted(std::wstring& line, const std::wstring& arg) {
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

HANDLE output_file(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

Process start_process(const std::vector<std::string>& argv, const std::filesystem::path& out,
                      const std::filesystem::path& err) {
  std::wstring line;
  for (const std::string& arg : argv) {
    if (!line.empty()) line += L' ';
    append_quoted(line, wide(arg));
  }
  const HANDLE out_file = output_file(out);
  const HANDLE err_file = output_file(err);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out_file;
  startup.hStdError = err_file;
  PROCESS_INFORMATION process{};
  // Under Wine on a busy machine a start now and then fails and succeeds a moment later: a
  // few tries keep such a hiccup from failing a test that is not about starting programs.
  const std::wstring program = wide(argv[0]);
  bool started = false;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) ::Sleep(200);
    std::wstring attempt_line = line;
    started = ::CreateProcessW(program.c_str(), attempt_line.data(), nullptr, nullptr, TRUE, 0,
                               nullptr, nullptr, &startup, &process);
  }
  ::CloseHandle(out_file);
  ::CloseHandle(err_file);
  if (!started) return Process{};
  ::CloseHandle(process.hThread);
  return Process{reinterpret_cast<std::intptr_t>(process.hProcess)};
}

int wait_process(const Process& started) {
  if (started.native == -1) return -1;
  const HANDLE process = reinterpret_cast<HANDLE>(started.native);
  ::WaitForSingleObject(process, INFINITE);
  DWORD status = 0;
  const bool known = ::GetExitCodeProcess(process, &status);
  ::CloseHandle(process);
  return known ? static_cast<int>(status) : -1;
}

}  // namespace dezamar::test
