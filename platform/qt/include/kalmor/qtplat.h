// The Qt side of the platform layer: the window-toolkit implementation of
// the user interface, and the text conversions at the toolkit's border.
#pragma once

#include "kalmor/ui.h"

#include <QIcon>
#include <QString>
#include <string>

class QWidget;

namespace plat {

// The suite's texts are one byte one column (Latin-1).
QString toQ(const std::string& s);
std::string fromQ(const QString& s);   // characters beyond Latin-1 become "?"

// Message boxes, input boxes, file and folder dialogs, printer set-up and
// printing with Qt. Install it with setUi() (or ScopedUi) once a
// QApplication exists.
class QtUi : public UserInterface {
public:
    explicit QtUi(QWidget* parent = nullptr);

    Answer msgBox(const std::string& text, const std::string& title, Buttons buttons = Buttons::OK,
                  Icon icon = Icon::None, bool help = false) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText = {}) override;
    std::string fileDialog(const FileDialogRequest& request) override;
    std::string folderDialog(const std::string& title, const std::string& initDir) override;
    bool printerSetup(int& copies, int& fromPage, int& toPage) override;
    bool printerPresent() override;
    void print(const PrintJob& job) override;
    void showHelp(const std::string& page) override;
    void processEvents() override;

    // The page a message box's Help button opens (under the program folder's help\).
    void setHelpPage(const std::string& page) { helpPage_ = page; }
    void setParent(QWidget* parent) { parent_ = parent; }

private:
    QWidget* parent_;
    std::string helpPage_ = "index.html";
    std::string printerName_;   // chosen in printer set-up; empty: the default printer
    int pdfCount_ = 0;
};

// The suite's icon in its usual sizes. Every program linking this library
// gets it as the icon of all its windows as soon as its QApplication exists.
QIcon suiteIcon();

// Qt name filters from the "Text (*.txt)|*.txt|All (*.*)|*.*" form, with
// patterns matching either letter case.
QStringList qtNameFilters(const std::string& filter);

} // namespace plat
