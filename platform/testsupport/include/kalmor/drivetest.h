// The fixture of the tests that work on a drive, as a user's files lie on
// one: drive T: mapped to a folder of a private sandbox and made current,
// with scripted answers. A test that needs the programs' error log sets it
// in its own SetUp (the common error routine lies above the platform).
#pragma once

#include "kalmor/paths.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testsupport {

class DriveTest : public ::testing::Test {
protected:
    // `prefix` names the sandbox's scratch folder.
    explicit DriveTest(const std::string& prefix) : sandbox{prefix} {}

    void SetUp() override
    {
        sandbox.mapDrives({'T'});
        root = sandbox.root();
        drive = sandbox.drive('T');
        plat::setCurrentDrive('T');
    }

    Sandbox sandbox;
    std::filesystem::path root, drive;
    plat::ScriptedUi ui;
    plat::ScopedUi scope{&ui};
};

} // namespace testsupport
