// The suite's help window: the HTML pages of the program folder's help\ in a
// text browser of our own, so help opens on a machine without a desktop
// browser. One window per program, reused by every later request. It belongs
// to the window help was asked in, so a modal screen does not block it, and
// comes up beside that window, whole on the screen.
#pragma once

#include <QString>
#include <QWidget>

#include <string>

class QPushButton;
class QTextBrowser;
class QUrl;

namespace plat {

class KeepWhole;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // `helpFolder`: the native folder holding index.html and keywords.html.
    explicit HelpWindow(const std::string& helpFolder, QWidget* parent = nullptr);

    // Shows a page (native path) at `anchor` and brings the window up; a
    // window that was not shown comes up beside `from`.
    void showPage(const std::string& file, const std::string& anchor = {}, QWidget* from = nullptr);
    std::string currentFile() const;
    QTextBrowser* browser() const { return browser_; }

    // The program's window, made at the first request.
    static HelpWindow* instance(const std::string& helpFolder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void belongTo(QWidget* owner);
    void follow(const QUrl& link);
    void showNamed(const char* name);

    std::string helpFolder_;
    QTextBrowser* browser_;
    QPushButton* back_;
    QPushButton* forward_;
    KeepWhole* keepWhole_;
};

} // namespace plat
