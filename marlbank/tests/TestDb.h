// A database folder of its own for each test, made empty the way a new
// location gets it, and the files' lines written from their layouts.
#pragma once

#include "DataTree.h"
#include "marlbank.h"

#include "kalmor/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;
using namespace marlbank;

inline std::string blanks(size_t n) { return std::string(n, ' '); }
inline std::string right(const std::string& t, size_t w) { return t.size() >= w ? t : blanks(w - t.size()) + t; }
inline std::string left(const std::string& t, size_t w) { return t.size() >= w ? t : t + blanks(w - t.size()); }

// Count headers: a blank, the record length, the count in 7 columns, blanks, "0".
inline std::string datHeader(int length, int count)
{
    return " " + std::to_string(length) + right(std::to_string(count), 7) + blanks(size_t(length) - 13) + "0\r\n";
}
inline std::string idxHeader(int count) { return " 16" + right(std::to_string(count), 7) + "   0\r\n"; }
inline std::string refHeader(int count) { return " 32" + right(std::to_string(count), 7) + blanks(20) + "0\r\n"; }
inline std::string idxEntry(const std::string& name, int record)
{
    return left(name, 8) + right(std::to_string(record), 6) + "\r\n";
}
inline std::string refEntry(const std::string& n, const std::string& date, const std::string& loc,
                            const std::string& survey)
{
    return (right(n, 3) + right(date, 9) + right(loc, 9) + right(survey, 9)).substr(0, 30) + "\r\n";
}
// BNCHMARK: name 8, date 7, elevation 12, error 6, reference 4, previous 6.
inline std::string benchRecord(const std::string& name, const std::string& date, const std::string& elev,
                               const std::string& err, int ref, int prev)
{
    return left(name, 8) + right(date, 7) + right(elev, 12) + right(err, 6) + right(std::to_string(ref), 4) +
           right(std::to_string(prev), 6) + "\r\n";
}

class DbTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = makeLocation("A1"); }

    // A location's folder under COORD, as the data folders make it.
    std::string makeLocation(const std::string& code)
    {
        const fs::path p = box_.root() / "COORD" / code;
        fs::create_directories(p);
        const std::string folder = p.string() + "/";
        WriteCoordNew(folder, code);
        return folder;
    }
    std::string file(const std::string& name) const { return testsupport::readBytes(folder_ + name); }
    void put(const std::string& name, const std::string& bytes) const { testsupport::writeBytes(folder_ + name, bytes); }

    // Every file a listing of the folder shows, with its bytes.
    std::map<std::string, std::string> snapshot() const { return snapshotOf(folder_); }
    static std::map<std::string, std::string> snapshotOf(const std::string& folder)
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string()[0] != '.')
                files[e.path().filename().string()] = testsupport::readBytes(e.path());
        return files;
    }

    // Stores one benchmark record: BM1 at 12.3456 m with 0.5 mm.
    void storeBench(const std::string& name, double elev = 12.3456, double err = 0.5)
    {
        Databases().Update(folder_, dbDim1, name, "1/2/99", 0, 0, elev, 0, 0, 0, err);
    }

    testsupport::Sandbox box_;
    std::string folder_;
};

// Runs `f` and gives the number of the DbError it throws, 0 when none.
template <class F>
int errorOf(F f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e.number();
    }
    return 0;
}
