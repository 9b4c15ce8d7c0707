// What the list editors' tests share: a sandbox with drive D whose
// kd_kalmor.ini names D:\INIT\ as the Init folder, the boxes shown, and the
// real programs started with scripted answers.
#pragma once

#include "ErrorHandler.h"
#include "ScriptedInput.h"
#include "basGeneral.h"
#include "kalmor/process.h"
#include "kalmor/testsupport.h"
#include "kalmor/ui.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace liststest {

namespace fs = std::filesystem;
using testsupport::crlf;
using testsupport::readBytes;
using testsupport::writeBytes;

// Makes a form, shows it as the active window and lets it settle.
template <class Form, class... Args>
Form& showForm(std::unique_ptr<Form>& form, Args&&... args)
{
    form = std::make_unique<Form>(std::forward<Args>(args)...);
    form->show();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    return *form;
}

// Real keys and clicks, as a key script gives them.
inline void runKeys(const std::vector<std::string>& steps)
{
    std::string error;
    ASSERT_TRUE(scriptedinput::run(steps, &error)) << error;
}

class ListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.mapDrives({'D'});
        SetErrorLogPath((box.root() / "ERROR.LOG").string());
        fs::create_directories(box.drive('D') / "INIT");
        WriteINI("kd_kalmor.ini", "Kalmor Info", "Init_path", "D:\\INIT");
    }
    void TearDown() override { SetErrorLogPath(""); }

    fs::path native(const std::string& name) const { return box.drive('D') / "INIT" / name; }
    void write(const std::string& name, const std::vector<std::string>& lines) { writeBytes(native(name), crlf(lines)); }
    std::string read(const std::string& name) const { return readBytes(native(name)); }
    bool exists(const std::string& name) const { return fs::exists(native(name)); }
    // Every file of the Init folder, to show that nothing was written.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(box.drive('D') / "INIT"))
            names.push_back(e.path().filename().string());
        return names;
    }

    // Runs Programs/<name> with `answers` for its boxes and `keys` for its
    // window; returns what it showed.
    std::vector<plat::ScriptedUi::Shown> runProgram(const std::string& name, const std::vector<std::string>& answers,
                                                    const std::vector<std::string>& keys = {})
    {
        const fs::path a = box.root() / "answers.txt", t = box.root() / "shown.txt", k = box.root() / "keys.txt";
        writeBytes(a, answers.empty() ? std::string() : crlf(answers));
        writeBytes(k, keys.empty() ? std::string() : crlf(keys));
        fs::remove(t);
        ::setenv("KALMOR_UI_SCRIPT", a.c_str(), 1);
        ::setenv("KALMOR_UI_TRANSCRIPT", t.c_str(), 1);
        ::setenv("KALMOR_KEY_SCRIPT", k.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        status = plat::runAndWait(std::string(KALMOR_DIST_DIR) + "/Programs/" + name, {});
        ::unsetenv("KALMOR_KEY_SCRIPT");
        ::unsetenv("KALMOR_UI_SCRIPT");
        ::unsetenv("KALMOR_UI_TRANSCRIPT");
        return plat::ScriptedUi::readTranscript(t.string());
    }

    testsupport::Sandbox box{"quilllists"};
    const std::string Init = "D:\\INIT\\";
    plat::ScriptedUi ui;
    plat::ScopedUi scoped{&ui};
    int status = -1;
};

} // namespace liststest
