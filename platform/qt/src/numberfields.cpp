// One rule for every number field of the suite's windows: the decimal
// comma of a German desktop is taken as the point the files keep.
#include "kalmor/format.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVariant>

namespace plat {

namespace {

constexpr const char* kNumberField = "kalmorNumberField";

// A comma key in a number field goes on as the point key, before the field
// or its window sees it: a field that keeps only digits and the point (the
// bias editor's) takes the keypad's decimal key too.
class CommaKeys : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* field = qobject_cast<QLineEdit*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!field || key->text() != QStringLiteral(",") || numberFieldName(field).empty())
            return false;
        QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, key->modifiers() & ~Qt::KeypadModifier, QStringLiteral("."),
                        key->isAutoRepeat(), ushort(key->count()));
        QCoreApplication::sendEvent(field, &point);
        return true;
    }
};

// What reaches the text another way (a paste, an input method, a drop)
// is put under the rule once the field has taken it.
void keepToTheRule(QLineEdit* field, const QString& text)
{
    const std::string typed = fromQ(text);
    const std::optional<std::string> kept = numberFieldText(typed);
    if (kept && *kept == typed)
        return;
    if (kept) {
        const int caret = field->cursorPosition();
        field->setText(toQ(*kept));
        field->setCursorPosition(caret);
        emit field->textEdited(field->text());   // those that follow the field read the point
        return;
    }
    // Refused whole: the field goes back to what it held before.
    field->undo();
    emit field->textEdited(field->text());
    const std::string name = numberFieldName(field);
    QTimer::singleShot(0, [name, typed] {
        ui().msgBox(numberRefusedText(name, typed), kNumberRefusedTitle, Buttons::OK, Icon::Exclamation);
    });
}

} // namespace

void markNumberField(QLineEdit* field, const std::string& name)
{
    static QPointer<QObject> keys;
    if (!keys && qApp) {
        keys = new CommaKeys;
        keys->setParent(qApp);
        qApp->installEventFilter(keys);
    }
    if (!field)
        return;
    field->setProperty(kNumberField, toQ(name));
    // Once the field has finished its change: a text set while the field
    // is still at a paste is taken back by it.
    QObject::connect(
        field, &QLineEdit::textEdited, field, [field] { keepToTheRule(field, field->text()); }, Qt::QueuedConnection);
}

std::string numberFieldName(const QWidget* w)
{
    return w ? fromQ(w->property(kNumberField).toString()) : std::string();
}

} // namespace plat
