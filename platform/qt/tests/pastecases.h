// The pastes of the letter-refusal tests, by whatever way they reach a
// field: letters the one-byte files cannot hold paste nothing and one box
// names them; Latin-1 text pastes as before.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pastetest {

struct Case {
    const char* widget;    // "line" or "plain"
    const char* offered;   // UTF-8, pasted into "Epocha "
    const char* kept;      // UTF-8, the field's text after the paste
    std::vector<const char*> named;
};

inline const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"line", "Σκάλα", "Epocha ", {"Σ", "κ", "ά", "λ"}},
        {"plain", "Most – měření", "Epocha ", {"–", "ě", "ř"}},
        {"line", "Nord Änderung", "Epocha Nord Änderung", {}},
        {"plain", "Müller ß", "Epocha Müller ß", {}},
    };
    return all;
}

// The box a paste raises, answered once the event loop has turned twice.
struct Box {
    int count = 0;
    QString text;
    void answerNext()
    {
        QTimer::singleShot(0, [this] {
            QTimer::singleShot(0, [this] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    ++count;
                    text = box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            });
        });
    }
};

inline void expectPasted(const QString& fieldText, const Case& c, const Box& box)
{
    EXPECT_EQ(fieldText.toUtf8().toStdString(), c.kept) << c.offered;
    EXPECT_EQ(box.count, c.named.empty() ? 0 : 1) << c.offered;
    for (const char* letter : c.named)
        EXPECT_TRUE(box.text.contains(QString::fromUtf8(letter))) << box.text.toStdString() << " lacks " << letter;
    if (!c.named.empty()) {
        EXPECT_TRUE(box.text.contains("Nothing was pasted.")) << box.text.toStdString();
    }
}

} // namespace pastetest
