// A drive D of its own for each test: a temporary folder mapped through
// drives.ini in a temporary Windows directory, optionally filled with a
// fixture tree from tests/data, and a scripted user interface.
#pragma once

#include "DataTree.h"
#include "ErrorHandler.h"

#include "kalmor/paths.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

// A list as its reader filled it: "name|title", then per group "list g: n"
// and, for the first `groups` groups, each entry's "code|text".
inline std::string dumpStructure(const StructureRec& rec, int groups)
{
    std::string out = rec.Name + "|" + rec.Title + "\n";
    for (int g = 1; g <= 3; ++g) {
        const auto& group = rec.Groups[g];
        out += "list " + std::to_string(g) + ": " + std::to_string(group.EntryCount) + "\n";
        for (int i = 1; i <= group.EntryCount && g <= groups; ++i)
            out += group.Codes[i] + "|" + group.Texts[i] + "\n";
    }
    return out;
}

class DataTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch_ = std::make_unique<testsupport::ScratchDir>("kalmor-datatree");
        root_ = scratch_->path();
        fs::create_directories(root_ / "win");
        fs::create_directories(root_ / "d");
        setenv("KALMOR_WINDIR", (root_ / "win").c_str(), 1);
        std::ofstream(root_ / "win" / "drives.ini") << "[Drives]\r\nD=" << (root_ / "d").string() << "\r\n";
        plat::reloadDrives();
        gDataDrive = "D:\\KALMOR\\";
        gInitPath = "D:\\KALMOR\\INIT\\";
        gCoordPath = "D:\\KALMOR\\COORD\\";
        fs::create_directories(native(gInitPath));
        fs::create_directories(native(gCoordPath));
        // A log of this test's own, so a report is found only when it was made.
        SetErrorLogPath((root_ / "ERROR.LOG").string());
    }
    void TearDown() override
    {
        SetErrorLogPath({});
        scratch_.reset();
    }

    // Copies tests/data/<name>/ onto drive D.
    void useFixture(const std::string& name)
    {
        fs::copy(fs::path(KALMOR_TEST_DATA) / name, root_ / "d",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // Drive-form path (backslashes) to the native path under the test drive.
    fs::path native(const std::string& drivePath) const
    {
        std::string rest = drivePath.substr(3);
        for (auto& c : rest)
            if (c == '\\')
                c = '/';
        return root_ / "d" / rest;
    }

    static std::string bytes(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void put(const fs::path& p, const std::string& text)
    {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string expected(const std::string& relative)
    {
        return bytes(fs::path(KALMOR_TEST_DATA) / relative);
    }
    // Lines joined with CR LF after each.
    static std::string crlf(const std::vector<std::string>& lines)
    {
        std::string s;
        for (const auto& l : lines)
            s += l + "\r\n";
        return s;
    }
    // A text with LF line ends (as the fixture files are kept) in CR LF form.
    static std::string toCrlf(const std::string& text)
    {
        std::string s;
        for (char c : text) {
            if (c == '\n')
                s += '\r';
            if (c != '\r')
                s += c;
        }
        return s;
    }

    // Error boxes shown so far whose text mentions `fragment`.
    size_t errors(const std::string& fragment = {}) const
    {
        size_t n = 0;
        for (const auto& s : ui_.shown)
            if (s.kind == "msgbox" && s.title == "Program Error" && s.text.find(fragment) != std::string::npos)
                ++n;
        return n;
    }

    std::unique_ptr<testsupport::ScratchDir> scratch_;
    fs::path root_;
    plat::ScriptedUi ui_;
    plat::ScopedUi scope_{&ui_};
};
