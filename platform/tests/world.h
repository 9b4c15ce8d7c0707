// A private world for one test: its own Windows directory and drives, so no
// test touches the user's real configuration or home folder. The folders
// live in a testsupport scratch folder.
#pragma once

#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/testsupport.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

class World : public ::testing::Test {
protected:
    std::string root;   // native temporary folder

    void SetUp() override
    {
        scratch_ = std::make_unique<testsupport::ScratchDir>("kalmor-plat");
        root = scratch_->path().string();
        for (auto d : {"/win", "/c", "/d", "/d/deep", "/e"})
            std::filesystem::create_directories(root + d);
        ::setenv("KALMOR_WINDIR", (root + "/win").c_str(), 1);
        ::unsetenv("KALMOR_CURDRIVE");
        ::unsetenv("KALMOR_UI_SCRIPT");
        ::unsetenv("KALMOR_UI_TRANSCRIPT");
        // D and its sub-folder deep as drive F: the longest root wins.
        writeNative("/win/drives.ini", "[Drives]\r\nC=" + root + "/c\r\nD=" + root +
                                           "/d\r\nE=" + root + "/e/\r\nF=" + root + "/d/deep\r\n");
        plat::reloadDrives();
    }

    void TearDown() override
    {
        scratch_.reset();
        ::unsetenv("KALMOR_CURDRIVE");
    }

    void writeNative(const std::string& rel, const std::string& bytes) { testsupport::writeBytes(root + rel, bytes); }

    std::string readNative(const std::string& rel) { return testsupport::readBytes(root + rel); }

    bool nativeExists(const std::string& rel) { return std::filesystem::exists(root + rel); }

private:
    std::unique_ptr<testsupport::ScratchDir> scratch_;
};
