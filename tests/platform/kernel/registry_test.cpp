#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "support/temp_dir.h"
#include "windows.h"

namespace {

struct Registry : testing::Test {
  wgtest::TempDir config;
  void SetUp() override { setenv("XDG_CONFIG_HOME", config.path().c_str(), 1); }
};

const char kViewerKey[] = "Software\\Company\\Application\\1.00.000";

TEST_F(Registry, CreateSetQueryAndReadBackFromTheFile) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kViewerKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  char value[1024];
  DWORD size = 1023, type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "dstpath", nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
            ERROR_FILE_NOT_FOUND);
  const char path[] = "/opt/weaponbook/データ";
  EXPECT_EQ(RegSetValueExA(key, "dstpath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof(path)),
            ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_TRUE(config.Exists("wargame/registry"));

  // Opened again in another letter case, the value is there.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\company\\Application\\1.00.000", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  size = 1023;
  EXPECT_EQ(RegQueryValueExA(key, "DSTPATH", nullptr, &type, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, sizeof(path));
  EXPECT_STREQ(value, path);
  // Too small a buffer tells the size needed.
  size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "dstpath", nullptr, &type, reinterpret_cast<BYTE*>(value), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof(path));
  RegCloseKey(key);

  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kViewerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(key);
}

TEST_F(Registry, MissingKeysAndBadHandles) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nothing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x4444)), ERROR_INVALID_HANDLE);
  DWORD size = 4;
  BYTE data[4];
  EXPECT_EQ(RegQueryValueExA(reinterpret_cast<HKEY>(0x4444), "x", nullptr, nullptr, data, &size), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, DamagedFileLosesOnlyItsDamagedLines) {
  config.Write("wargame/registry",
               "[HKEY_LOCAL_MACHINE\\Software\\A]\n"
               "\"good\"=4:2a000000\n"
               "\"bad\"=4:zz\n"
               "garbage line\n"
               "\"odd\"=1:abc\n");
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\A", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD value = 0, size = sizeof(value), type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "good", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 42u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(RegQueryValueExA(key, "bad", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

}  // namespace
