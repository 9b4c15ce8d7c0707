// A sandbox for the main program's tests: a Windows directory of its own and
// drives C and D mapped to fresh folders, Z to the file system's root, and a
// scripted user interface.
#pragma once

#include "deskShell.h"

#include "ErrorHandler.h"
#include "basGeneral.h"
#include "kalmor/fs.h"
#include "kalmor/paths.h"
#include "kalmor/process.h"
#include "kalmor/testsupport.h"
#include "kalmor/textfile.h"
#include "kalmor/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace shelltest {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void spit(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Answers the boxes of a step from its script, but for a wait for a
// folder's lock: a member's program waits for another's as its user would,
// answering Retry (on a loaded machine the other's change can hold the
// lock longer than the two seconds a wait goes on unasked). The waits are
// told to `waiting`, not recorded.
struct RetryingUi : plat::ScriptedUi {
    std::function<void()> waiting;
    plat::Answer msgBox(const std::string& text, const std::string& title, plat::Buttons buttons, plat::Icon icon,
                        bool help) override
    {
        if (title == "Folder In Use") {
            if (waiting)
                waiting();
            return plat::Answer::Retry;
        }
        return ScriptedUi::msgBox(text, title, buttons, icon, help);
    }
};

// The program folder the build lays out (system\, graphics\, Programs\ ...).
inline fs::path distDir() { return fs::path(KALMOR_DIST_DIR); }

class Sandbox : public ::testing::Test {
protected:
    std::unique_ptr<testsupport::ScratchDir> scratch;
    fs::path root, windows, driveC, driveD;
    plat::ScriptedUi ui;
    std::unique_ptr<plat::ScopedUi> scoped;

    void SetUp() override
    {
        scratch = std::make_unique<testsupport::ScratchDir>("kalmor-shell");
        root = scratch->path();
        windows = root / "windows";
        driveC = root / "c";
        driveD = root / "d";
        fs::create_directories(windows);
        fs::create_directories(driveC);
        fs::create_directories(driveD);
        mapDrives("");
        scoped = std::make_unique<plat::ScopedUi>(&ui);
        resetGlobals();
    }

    void TearDown() override
    {
        scoped.reset();
        scratch.reset();
    }

    // drives.ini with C, D, Z=/ and `extra` lines.
    void mapDrives(const std::string& extra)
    {
        ::setenv("KALMOR_WINDIR", windows.c_str(), 1);
        spit(windows / "drives.ini", "[Drives]\r\nC=" + driveC.string() + "\r\nD=" + driveD.string() +
                                         "\r\nZ=/\r\n" + extra);
        plat::reloadDrives();
        plat::setCurrentDrive('C');
    }

    static void resetGlobals()
    {
        for (auto* p : {&gDataDrive, &gCalibPath, &gCoordPath, &gInitPath, &gParamPath, &gTempPath,
                        &gWorkPath, &gDownloadPath})
            p->clear();
        gPathType = 1;
        gIniError = false;
        gPrinterPresent = true;
        gTreeModel.clear();
        gTreeModelCount = 0;
    }

    // Lays out the run script's sample installation in `sample` and makes
    // its Windows directory and drives this test's (current drive C).
    // False when the script failed.
    bool useSample(const fs::path& sample)
    {
        const fs::path script = (fs::path(KALMOR_TEST_DATA) / "../../../../samples/install.sh").lexically_normal();
        if (plat::runAndWait("/bin/bash", {script.string(), sample.string()}) != 0)
            return false;
        ::setenv("KALMOR_WINDIR", (sample / "windows").c_str(), 1);
        plat::reloadDrives();
        plat::setCurrentDrive('C');
        return true;
    }

    // The suite's INI files installed, the error log in the sandbox.
    void installIni()
    {
        std::vector<desk::IniInstallStep> done;
        desk::InstallIniFiles(WindowsDir(), dist(), done);
        SetErrorLogPath((root / "ERROR.LOG").string());
    }

    // The sample installation in `sample`, installed and read as start-up
    // does; false when it is not usable.
    bool startSample(const fs::path& sample)
    {
        if (!useSample(sample))
            return false;
        std::vector<desk::IniInstallStep> done;
        desk::InstallIniFiles(WindowsDir(), dist(), done);
        gIniError = false;
        return desk::InitializeGolbals();
    }

    std::string winDir() const { return plat::toDriveForm(windows.string() + "/"); }
    std::string dist() const { return plat::withBackslash(plat::toDriveForm(distDir().string())); }

    // The eight [Kalmor Info] keys pointing at folders made under drive D.
    void writeGoodPaths()
    {
        const char* keys[] = {"Data_drive", "Calib_path", "Coord_path", "Init_path",
                              "Param_path", "Temp_path",  "Work_path",  "Download_path"};
        const char* dirs[] = {"KALMOR", "KALMOR/CALIB", "KALMOR/COORD", "KALMOR/INIT",
                              "LOCAL/PARAM", "LOCAL/TEMP", "LOCAL/WORK", "KALMOR/DOWNLOAD"};
        for (int i = 0; i < 8; ++i) {
            fs::create_directories(driveD / dirs[i]);
            std::string drive = std::string("D:\\") + dirs[i] + "\\";
            for (char& c : drive)
                if (c == '/') c = '\\';
            WriteINI("kd_kalmor.ini", "Kalmor Info", keys[i], drive);
        }
    }
};

// A stand-in program in the program folder's Programs\ that writes its
// arguments, one a line, to `record`; removed again with the object.
struct RecordingProgram {
    fs::path path;
    std::string name;
    RecordingProgram(const std::string& stem, const fs::path& record)
        : name(stem + std::to_string(::getpid()) + ".sh")
    {
        path = fs::path(plat::appPathNative()) / "Programs" / name;
        spit(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record.string() + "\"\n");
        fs::permissions(path, fs::perms::owner_all);
    }
    ~RecordingProgram() { fs::remove(path); }
    RecordingProgram(const RecordingProgram&) = delete;
    RecordingProgram& operator=(const RecordingProgram&) = delete;
};

} // namespace shelltest
