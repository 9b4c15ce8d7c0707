// The X11 middle-click paste of the selection, which only a real display
// holds (scripts/realdisplay.sh): it goes the way of Ctrl+V, letters the
// one-byte files cannot hold pasting nothing and named in one box.
#include "kalmor/qtplat.h"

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
    struct Case {
        const char* widget;
        const char* selection;   // UTF-8
        const char* kept;        // UTF-8, after "Epocha "
        std::vector<const char*> named;
    } cases[] = {
        {"line", "Σκάλα", "Epocha ", {"Σ", "κ", "ά", "λ"}},
        {"plain", "Most – měření", "Epocha ", {"–", "ě", "ř"}},
        {"line", "Nord Änderung", "Epocha Nord Änderung", {}},
        {"plain", "Müller ß", "Epocha Müller ß", {}},
    };
    for (const Case& c : cases) {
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
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.selection), QClipboard::Selection);
        ASSERT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection).toUtf8().toStdString(), c.selection);

        QString boxText;
        int boxes = 0;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    ++boxes;
                    boxText = box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            });
        });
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
        const QString text = isLine ? line->text() : plain->toPlainText();
        EXPECT_EQ(text.toUtf8().toStdString(), c.kept) << c.selection;
        EXPECT_EQ(boxes, c.named.empty() ? 0 : 1) << c.selection;
        for (const char* letter : c.named)
            EXPECT_TRUE(boxText.contains(QString::fromUtf8(letter))) << boxText.toStdString() << " lacks " << letter;
        if (!c.named.empty())
            EXPECT_TRUE(boxText.contains("Nothing was pasted.")) << boxText.toStdString();
    }
}

} // namespace
