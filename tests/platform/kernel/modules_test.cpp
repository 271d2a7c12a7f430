/*
 * Registers a made-up library inside the program and takes it through the Win32 loading calls,
 * from unknown name to release, then checks the reported system version.
 */
#include "platform/kernel/modules.h"

#include <gtest/gtest.h>

#include "windows.h"

namespace {

INT_PTR WINAPI FortyTwo() { return 42; }

TEST(Modules, BuiltInLibrariesLoadByNameAndExportTheirProcedures) {
  EXPECT_EQ(LoadLibraryA("testlib.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  plat::kernel::RegisterModule("testlib.dll", {{"Answer", FortyTwo}});
  HMODULE m = LoadLibraryA("TESTLIB.DLL");
  ASSERT_NE(m, nullptr);
  // The extension may be left out. This second load returns the same handle but counts on its own,
  // so two FreeLibrary calls are needed below before the name is gone; GetModuleHandleA adds
  // nothing to that count.
  EXPECT_EQ(LoadLibraryA("testlib"), m);
  EXPECT_EQ(GetModuleHandleA("testlib.dll"), m);
  FARPROC answer = GetProcAddress(m, "Answer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(m, "answer"), nullptr) << "export names keep their case";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_EQ(GetModuleHandleA("testlib.dll"), nullptr);
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

TEST(Modules, VersionIsTheNtFamily) {
  OSVERSIONINFOA info{};
  EXPECT_FALSE(GetVersionExA(&info)) << "the size field must be set";
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_GE(info.dwMajorVersion, 5u);
}

}  // namespace
