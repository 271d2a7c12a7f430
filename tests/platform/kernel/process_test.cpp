/*
 * Covers starting programs, opening pages and debug output. The calls leave records that the
 * plat::testing functions read back, so a test can check what was asked for as well as what
 * happened. Those records and the switch that suppresses starts outlive a single call, which is
 * why tests clear or reset them. Two process tests run real system programs and wait for them
 * before reading the exit code.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/kernel/codepage.h"
#include "platform/kernel/process.h"
#include "support/temp_dir.h"
#include "testing.h"
#include "windows.h"

namespace {

TEST(CommandLine, SplitsAsTheWindowsRuntimeDoes) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  // Backslashes are special only before a quote: two of them give one and the quote still opens a
  // quoted part, so a\\"b c" becomes a\b c, while \" gives a plain quote. An empty pair of quotes
  // is still an argument. Characters a shell would act on are ordinary text.
  const Case cases[] = {
      {"restart", {"restart"}},
      {"  a   b\tc ", {"a", "b", "c"}},
      {"\"C:\\Program Files\\x.exe\" restart", {"C:\\Program Files\\x.exe", "restart"}},
      {"a\\\\\"b c\" d", {"a\\b c", "d"}},
      {"a\\\"b", {"a\"b"}},
      {"a\\b", {"a\\b"}},
      {"\"\"", {""}},
      {"表\\ x", {"表\\", "x"}},
      {"; rm -rf ~", {";", "rm", "-rf", "~"}},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::kernel::SplitCommandLine(c.line), c.args) << c.line;
}

TEST(Processes, RestartStartsTheProgramWithAnArgumentVector) {
  plat::testing::ClearProcessStarts();
  // A real start: the shell's own "true" never sees a shell around it.
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USEPOSITION | STARTF_USESIZE;
  PROCESS_INFORMATION pi{};
  // CreateProcessA takes a writable command line, hence the array. The line is the complete
  // argument vector, its first word included, and $(touch must arrive as literal text, split only
  // at the space.
  char line[] = "restart \"two words\" $(touch /tmp/wg-never)";
  ASSERT_TRUE(CreateProcessA("/bin/true", line, nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP, nullptr, nullptr,
                             &si, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 99;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(pi.hProcess);
  const auto starts = plat::testing::ProcessStarts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, "/bin/true");
  EXPECT_EQ(starts[0].arguments, (std::vector<std::string>{"restart", "two words", "$(touch", "/tmp/wg-never)"}));
  EXPECT_EQ(starts[0].creationFlags, static_cast<DWORD>(CREATE_NEW_PROCESS_GROUP));
}

TEST(Processes, ExitCodeOfAFailingProgram) {
  PROCESS_INFORMATION pi{};
  char line[] = "false";
  ASSERT_TRUE(CreateProcessA("/bin/false", line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 1u);
  CloseHandle(pi.hProcess);
}

TEST(Processes, SuppressedStartsAreRecordedOnlyAndMissingProgramsFail) {
  plat::testing::SetProcessStartsSuppressed(true);
  char path[MAX_PATH];
  // The test's own path serves as a program sure to exist. Suppression keeps it from being run,
  // and the handle counts as finished at once, so a wait of 0 ms succeeds.
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  char line[] = "restart";
  PROCESS_INFORMATION pi{};
  EXPECT_TRUE(CreateProcessA(path, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_OBJECT_0);
  CloseHandle(pi.hProcess);
  ASSERT_EQ(plat::testing::ProcessStarts().size(), 1u);
  EXPECT_EQ(plat::testing::ProcessStarts()[0].arguments, std::vector<std::string>{"restart"});
  // Suppression doesn't hide a missing program: the path is still checked.
  EXPECT_FALSE(CreateProcessA("/no/such/program", line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  plat::testing::SetProcessStartsSuppressed(false);
}

TEST(Shell, OpensHelpPagesByFullPathAndUrlsAsGiven) {
  wgtest::TempDir dir;
  dir.Write("qphelp/index.html", "<html>");
  plat::testing::ClearShellOpens();
  const std::string page = plat::Utf8ToCp932(dir.path()) + "\\QPHELP\\index.html";
  // ShellExecuteA reports success as a value above 32; smaller ones are error codes.
  EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", page.c_str(), nullptr, nullptr, 1)), 32);
  EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, nullptr, "https://example.com/a?b=1;c", nullptr, nullptr, 1)), 32);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", (page + "x").c_str(), nullptr, nullptr, 1)),
            static_cast<INT_PTR>(SE_ERR_FNF));
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "print", page.c_str(), nullptr, nullptr, 1)),
            static_cast<INT_PTR>(SE_ERR_NOASSOC));
  // Only the two successful calls are recorded: the page as a UTF-8 path with the folder's real
  // spelling, the address unchanged.
  EXPECT_EQ(plat::testing::ShellOpens(),
            (std::vector<std::string>{dir.path() + "/qphelp/index.html", "https://example.com/a?b=1;c"}));
}

TEST(DebugOutput, IsRecordedAndGoesToStandardErrorOnlyWhenAsked) {
  plat::testing::ClearDebugOutput();
  unsetenv("WG_DEBUG_OUTPUT");
  testing::internal::CaptureStderr();
  OutputDebugStringA("time = 12\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Setting the variable after an earlier call must still work, so its value can't be fixed at
  // first use. Standard error gets UTF-8, while the record keeps the CP932 bytes.
  setenv("WG_DEBUG_OUTPUT", "1", 1);
  testing::internal::CaptureStderr();
  OutputDebugStringA("計画\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), plat::Cp932ToUtf8("計画\n"));
  EXPECT_EQ(plat::testing::DebugOutput(), (std::vector<std::string>{"time = 12\n", "計画\n"}));
}

}  // namespace
