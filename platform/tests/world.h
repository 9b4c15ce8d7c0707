// A private world for one test: its own Windows directory and drives, so no
// test touches the user's real configuration or home folder.
#pragma once

#include "kalmor/fs.h"
#include "kalmor/paths.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

class World : public ::testing::Test {
protected:
    std::string root;   // native temporary folder

    void SetUp() override
    {
        char tmpl[] = "/tmp/kalmor-plat-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        for (auto d : {"/win", "/c", "/d", "/d/deep", "/e"})
            ::mkdir((root + d).c_str(), 0777);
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
        std::string cmd = "rm -rf '" + root + "'";
        (void)std::system(cmd.c_str());
        ::unsetenv("KALMOR_CURDRIVE");
    }

    void writeNative(const std::string& rel, const std::string& bytes)
    {
        std::ofstream(root + rel, std::ios::binary) << bytes;
    }

    std::string readNative(const std::string& rel)
    {
        std::ifstream in(root + rel, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    bool nativeExists(const std::string& rel)
    {
        struct stat st;
        return ::stat((root + rel).c_str(), &st) == 0;
    }
};
