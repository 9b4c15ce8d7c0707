// A data tree on drive D of the shell's sandbox, and a way to answer the
// modal windows the screens open.
#pragma once

#include "shellTestSupport.h"
#include "QtTestApp.h"

#include "DataTree.h"
#include "ErrorHandler.h"
#include "folderForms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <string>

namespace foldertest {

using namespace shelltest;

// Runs `act` on the next modal window of type T, from inside its exec.
template <class T>
void whenModal(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* w = qobject_cast<T*>(modal)) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            act(w);
        } else if (clock->elapsed() > 20000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "the expected window never opened";
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->done(QDialog::Rejected);
        }
    });
    timer->start(5);
}

// What the screens not built yet were handed.
struct Handed {
    std::vector<std::string> log;   // "reduce D:\...", "home" ...
};

class FolderTreeTest : public Sandbox {
protected:
    Handed handed;
    fs::path data, init;

    void SetUp() override
    {
        Sandbox::SetUp();
        installIni();
        writeGoodPaths();
        data = driveD / "KALMOR";
        init = data / "INIT";
    }

    // The way back a screen under test is given: it notes where it leads.
    deskui::Back handedBack()
    {
        return {[this] { handed.log.push_back("home"); },
                [this](const desk::ButtonAction& a) {
                    switch (a.screen) {
                    case desk::Screen::Reduce: handed.log.push_back("reduce " + a.folder); break;
                    case desk::Screen::Upload: handed.log.push_back("upload " + a.folder); break;
                    case desk::Screen::Input: handed.log.push_back("input " + a.folder); break;
                    case desk::Screen::CalibTree: handed.log.push_back("calibration"); break;
                    default: handed.log.push_back("other " + a.folder); break;
                    }
                }};
    }

    // Root P "Pier" with location SITE1, types DIRECT, ANGLE and DIST and
    // epochs SRV001..SRV003; `pth` lines as "LOCATION TYPE EPOCH".
    void writeChoice(const std::vector<std::string>& pth, const std::string& choices = "P        1 Pier\r\n")
    {
        spit(init / "CHOICES.SYS", choices);
        spit(init / "P.STR", "P        Pier\r\n\r\nSITE1    First site\r\n\r\nDIRECT   Directions\r\n"
                             "ANGLE    Angles\r\nDIST     Distances\r\n\r\nSRV001   Spring\r\nSRV002   Summer\r\n"
                             "SRV003   Autumn\r\n");
        auto pad = [](std::string s) { return s.append(10 - std::min<size_t>(s.size(), 9), ' '); };
        std::string lines;
        for (const auto& l : pth) {
            std::vector<std::string> f;
            Tokenize(f, l);
            lines += " *       " + pad("P") + pad(f[1]) + pad(f[2]) + f[3] + "\r\n";
            fs::create_directories(data / "P" / f[1] / f[2] / f[3]);
        }
        if (!pth.empty())
            spit(init / "P.PTH", lines);
    }

    void scan()
    {
        ASSERT_TRUE(desk::InitializeGolbals());
        gIniError = false;
        gTreeModelCount = GetExistingTree(gTreeModel);
    }

    std::string lastPath() const { return ReadINI("kd_kalmor.ini", "Last Path", "Kalmor"); }
};

} // namespace foldertest
