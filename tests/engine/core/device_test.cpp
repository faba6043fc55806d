// The installation's identifier when the machine has no id of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/DataDirectory.h"
#include "engine/core/Device.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Checks the identifier that Device falls back on, by pointing it at a machine id file that does
// not exist. The path is held outside the fixture, so SetUp sets it before each test and TearDown
// sets it again afterwards. dir_ is built before SetUp and removed after TearDown, so its folder
// is there for the whole test.
class DeviceWithoutMachineId : public ::testing::Test {
protected:
    void SetUp() override { Device::SetMachineIdFileForTesting((dir_ / "no-machine-id").string()); }
    void TearDown() override { Device::SetMachineIdFileForTesting(""); }
    testsupport::TempDirectory dir_;
};

TEST_F(DeviceWithoutMachineId, KeepsItsOwnIdInThePreparedDataFolder) {
    const fs::path data = dir_ / "chosen-data";
    // The folder has to be prepared before the first request for an identifier, because that
    // request writes the id file into it.
    ASSERT_TRUE(DataDirectory::Prepare(data));

    const std::string id = Device::UniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    ASSERT_TRUE(fs::exists(data / "device-id")) << "the id file belongs in the folder the app prepared";
    EXPECT_EQ(Device::UniqueIdentifier(), id) << "the kept id is read back";

    // The temporary stream closes at the end of the statement, so the new text is in the file when
    // the identifier is next asked for.
    std::ofstream(data / "device-id") << "another installation\n";
    EXPECT_NE(Device::UniqueIdentifier(), id) << "the id comes from the kept file";
}

}  // namespace
}  // namespace engine
