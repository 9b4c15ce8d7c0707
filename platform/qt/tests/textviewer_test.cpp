#include "qtapp.h"

#include "kalmor/errors.h"
#include "kalmor/testsupport.h"
#include "kalmor/textviewer.h"
#include "kalmor/ui.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace plat;
namespace fs = std::filesystem;

namespace {

using qtapp::app;

struct Viewer : ::testing::Test {
    testsupport::ScratchDir scratch{"kalmor-textviewer"};
    std::string file = (scratch / "NET.out").string();
    ScriptedUi ui;
    ScopedUi scope{&ui};
    void SetUp() override
    {
        app();
        testsupport::writeBytes(file, "Listing\r\nsigma a posteriori 1.101\r\nPass\r\nsigma again\r\n");
    }
    // The line the cursor stands on after a search.
    static int line(const TextViewer& v) { return v.view()->textCursor().blockNumber(); }
};

} // namespace

// What the user sees: the listing's columns line up, every character as
// wide as any other in the viewer's font. The font's fixed-pitch flag is not
// asked: a monospace font that fontconfig calls dual-spaced (as the common
// Noto Sans Mono) has it false, though it shows the listing in equal widths.
TEST_F(Viewer, ShowsTheFileReadOnlyInAFixedFont)
{
    QPointer<TextViewer> v = TextViewer::open(file, nullptr);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->view()->isReadOnly());
    const QFontMetricsF metrics(v->view()->font());
    const QString shown = v->view()->toPlainText() + "iW.1 ";
    const qreal width = metrics.horizontalAdvance(QChar('W'));
    EXPECT_GT(width, 0);
    for (QChar c : shown)
        if (c != '\n') {
            EXPECT_EQ(metrics.horizontalAdvance(c), width) << "'" << QString(c).toStdString() << "'";
        }
    EXPECT_EQ(v->view()->toPlainText().toStdString(), "Listing\nsigma a posteriori 1.101\nPass\nsigma again");
    EXPECT_NE(v->windowTitle().toStdString().find("NET.out"), std::string::npos);
    v->close();
}

// A listing in a folder of Polish, Cyrillic and German letters: the viewer
// names it as the file system does, and shows the listing's own text (one
// byte a character) and the folder's name in its "File:" line as the user
// reads them anywhere else.
TEST_F(Viewer, ShowsAFoldersNameAndTheListingsLettersAsTheUserReadsThem)
{
    const fs::path folder = scratch / "Suwnica \xc5\x81\xc3\xb3"
                                      "d\xc5\xba \xd0\x96 Pr\xc3\xbc"
                                      "fung";
    fs::create_directories(folder);
    const std::string listing = (folder / "NET.out").string();
    testsupport::writeBytes(listing, "File: " + listing + "\r\nPoint M\xfcller 12\xb0\r\n");
    QPointer<TextViewer> v = TextViewer::open(listing, nullptr);
    ASSERT_TRUE(v);
    const QString name = QString::fromUtf8(listing.c_str());
    EXPECT_EQ(v->view()->toPlainText(), "File: " + name + QString::fromUtf8("\nPoint Müller 12°"));
    EXPECT_TRUE(v->windowTitle().contains(name)) << v->windowTitle().toStdString();
    v->close();
}

TEST_F(Viewer, FindNextGoesOnFromTheTopAgainAndSaysWhatIsNotThere)
{
    QPointer<TextViewer> v = TextViewer::open(file, nullptr);
    ASSERT_TRUE(v);
    auto* find = v->findChild<QLineEdit*>("textFind");
    ASSERT_TRUE(find);
    find->setText("sigma");
    EXPECT_TRUE(v->findNext());
    EXPECT_EQ(line(*v), 1);
    EXPECT_TRUE(v->findNext());
    EXPECT_EQ(line(*v), 3);
    EXPECT_TRUE(v->findNext());   // past the last: from the top again
    EXPECT_EQ(line(*v), 1);
    find->setText("Fail");
    EXPECT_FALSE(v->findNext());
    EXPECT_EQ(line(*v), 1);   // the cursor stays where it was
    EXPECT_EQ(v->findChild<QLabel*>("textFindState")->text().toStdString(), "\"Fail\" is not in the file.");
    v->close();
}

TEST_F(Viewer, PrintsTheFileLineByLineAndACancelledPdfIsNoError)
{
    QPointer<TextViewer> v = TextViewer::open(file, nullptr);
    ASSERT_TRUE(v);
    v->print();
    ASSERT_EQ(ui.count("print"), 1u);
    EXPECT_EQ(ui.shown.back().title, "NET.out");
    EXPECT_EQ(ui.shown.back().text, "Listing\nsigma a posteriori 1.101\nPass\nsigma again");

    struct CancelledPdf : ScriptedUi {
        void print(const PrintJob&) override { throw RtError(ErrDialogCancel, "Cancel was selected"); }
    } cancelled;
    {
        ScopedUi inner(&cancelled);
        v->print();
    }
    EXPECT_EQ(cancelled.count("msgbox"), 0u);
    v->close();
}

TEST_F(Viewer, AFileThatCannotBeReadIsNamedWithTheReason)
{
    const std::string folder = scratch.path().string();
    ui.script = {"OK"};
    EXPECT_EQ(TextViewer::open(folder, nullptr), nullptr);
    ASSERT_EQ(ui.count("msgbox"), 1u);
    EXPECT_EQ(ui.shown.back().title, "Cannot Open File");
    EXPECT_EQ(ui.shown.back().text.rfind("The file " + folder + " could not be read: ", 0), 0u) << ui.shown.back().text;
}
