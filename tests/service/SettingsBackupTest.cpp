/*
 * Tests CSettingsBackup, which keeps the settings as read in a JSON file under settings-backup in
 * the data folder before a session's first write. Files are named from the serial number and the
 * local time passed in. A clash within the same second gets a numeric suffix instead of
 * overwriting. A failed backup leaves taken() false, so a later BeforeWrite tries again.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "service/SettingsBackup.h"

namespace pelorane::service {
namespace {

// The parse result is dereferenced without a check, so this text must stay a valid version 1
// settings file.
CSettingsSnapshot AsRead() {
    return *CSettingsSnapshot::FromJson(
                R"({"format": "pelorane-settings", "version": 1, "program": "1", "localTime": "t",
                    "inverter": {"serialNumber": "123456789012", "model": "3K", "firmware": [],
                    "protocolType": 2, "family": "single-phase"}, "standard": {"name": "G59", "code": 2},
                    "fields": [{"field": "vacHigh", "label": "Vac high", "value": "264.0", "unit": "V"}],
                    "checks": []})",
                "as read")
                .snapshot;
}

std::tm At(int hour, int minute, int second) {
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0. With the day, these fields form the date part of
    // the expected file name, and hour, minute and second form its last six digits.
    time.tm_year = 126;
    time.tm_mon = 11;
    time.tm_mday = 15;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

TEST(SettingsBackup, TheFirstWriteOfASessionKeepsTheSettingsAsReadOnce) {
    const testing::TempFolder data;
    CSettingsBackup backup(data.path());
    ASSERT_TRUE(backup.BeforeWrite(AsRead(), At(21, 30, 5)).ok());
    const auto file = data.path() / "settings-backup" / "123456789012-20261215-213005.json";
    EXPECT_EQ(backup.file(), file);
    const SnapshotLoad kept = CSettingsSnapshot::Load(file);
    ASSERT_TRUE(kept.snapshot) << kept.error;
    EXPECT_EQ(kept.snapshot->fields(), AsRead().fields());

    // A second BeforeWrite on the same object a minute later adds no file: one backup per session.
    ASSERT_TRUE(backup.BeforeWrite(AsRead(), At(21, 31, 0)).ok());
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(data.path() / "settings-backup"), {}), 1);

    // Another session in the same second does not overwrite it.
    CSettingsBackup next(data.path());
    ASSERT_TRUE(next.BeforeWrite(AsRead(), At(21, 30, 5)).ok());
    // A new session in the same second as an existing file gets "-2" before the extension.
    EXPECT_EQ(next.file().filename(), "123456789012-20261215-213005-2.json");
}

TEST(SettingsBackup, AFolderThatCannotBeMadeIsAnErrorAndTheBackupStaysOwed) {
    const testing::TempFolder data;
    // A plain file with the folder's name makes creating settings-backup fail.
    std::ofstream(data.path() / "settings-backup") << "a file where the folder should be";
    CSettingsBackup backup(data.path());
    const base::Status status = backup.BeforeWrite(AsRead(), At(8, 0, 0));
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.message().rfind("The settings could not be backed up: ", 0), 0u)
        << status.message();
    EXPECT_NE(status.message().find("settings-backup"), std::string::npos) << status.message();
    EXPECT_FALSE(backup.taken());

    // With the blocking file gone, the retry can make the folder and the backup is taken.
    std::filesystem::remove(data.path() / "settings-backup");
    EXPECT_TRUE(backup.BeforeWrite(AsRead(), At(8, 0, 1)).ok());
    EXPECT_TRUE(backup.taken());
}

}  // namespace
}  // namespace pelorane::service
