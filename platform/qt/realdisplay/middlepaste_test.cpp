// The X11 middle-click paste of the selection, which only a real display
// holds (scripts/realdisplay.sh): it goes the way of Ctrl+V, letters the
// one-byte files cannot hold pasting nothing and named in one box.
#include "kalmor/qtplat.h"

#include "../tests/pastecases.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PasteOnARealDisplay, LettersTheFilesCannotHoldAreRefusedWhenTheSelectionIsMiddleClicked)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test wants a real display (scripts/realdisplay.sh)";
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection()) << "the display holds no selection";
    plat::QtUi ui;
    for (const pastetest::Case& c : pastetest::cases()) {
        QWidget window;
        auto* line = new QLineEdit(&window);
        auto* plain = new QPlainTextEdit(&window);
        plain->move(0, 40);
        const bool isLine = std::string(c.widget) == "line";
        line->setText("Epocha ");
        plain->setPlainText("Epocha ");
        window.show();
        QWidget* field = isLine ? static_cast<QWidget*>(line) : plain;
        field->setFocus();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.offered), QClipboard::Selection);
        ASSERT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection).toUtf8().toStdString(), c.offered);

        pastetest::Box box;
        box.answerNext();
        // Past the end of the text, as a user clicks after it (a text
        // box's clicks land on its viewport).
        QWidget* clicked = isLine ? field : plain->viewport();
        const QPointF at(clicked->width() - 2, isLine ? clicked->height() / 2 : clicked->height() - 2);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, at, clicked->mapToGlobal(at), Qt::MiddleButton,
                              type == QEvent::MouseButtonPress ? Qt::MiddleButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(clicked, &click);
        }
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        pastetest::expectPasted(isLine ? line->text() : plain->toPlainText(), c, box);
    }
}

} // namespace
