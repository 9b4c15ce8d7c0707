// One rule for every number field of the suite's windows: the field holds
// the number its whole text is as the desktop writes it (numberFieldText),
// shown as the files keep it once the field has it whole.
#include "kalmor/format.h"
#include "kalmor/qtplat.h"
#include "kalmor/ui.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVariant>

namespace plat {

namespace {

constexpr const char* kNumberField = "kalmorNumberField";
constexpr const char* kWholeNumber = "kalmorWholeNumber";
constexpr const char* kWholeLeast = "kalmorWholeLeast";
constexpr const char* kWholeMost = "kalmorWholeMost";
constexpr const char* kTypedChars = "kalmorTypedChars";

bool holdsWholeNumbers(const QWidget* field)
{
    return field && field->property(kWholeNumber).toBool();
}

// What a whole-number field holds, as it was marked.
WholeNumberRange rangeOf(const QWidget* field)
{
    return {field->property(kWholeLeast).toLongLong(), field->property(kWholeMost).toLongLong()};
}

// The number a field's text is by the field's rule, as the files keep it.
std::optional<std::string> heldNumber(const QWidget* field, const std::string& typed)
{
    return holdsWholeNumbers(field) ? wholeNumberFieldText(typed) : numberFieldText(typed);
}

// The field a key is being typed into: what it changes is typed, and is
// judged when the field is left or its form saves, not key by key ("1.500"
// on the way to "1.500,25" is no number yet).
QPointer<QLineEdit> typingInto;

bool holdsGrouping(const QString& text)
{
    for (const QChar c : text)
        if (c == QChar('.') || c == QChar(' ') || c == QChar(0xA0) || c == QChar(0x202F) || c == QChar('\'') ||
            c == QChar(0x2019))
            return true;
    return false;
}

// Every key typed into a number field goes through here. A comma key on a
// desktop with the decimal comma goes on as the point key while the text
// holds no point or blank (so a field that keeps only digits and the point,
// the bias editor's, takes the keypad's decimal key too, and shows what the
// file will hold); else the comma stays a comma, for the whole text to be
// read ("1.500,25" in German, "1,500" in English).
class TypedKeys : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || delivering_)
            return false;
        auto* field = qobject_cast<QLineEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        if (!field || numberFieldName(field).empty() || typed.isEmpty() || !typed[0].isPrint() ||
            (key->modifiers() & Qt::ControlModifier) || field->isReadOnly())
            return false;
        // A field's limit of characters stops keys, as a line edit's own
        // would: what stands in the field is what it holds.
        if (const int limit = field->property(kTypedChars).toInt(); limit > 0) {
            QString rest = field->text();
            if (field->hasSelectedText())
                rest.remove(field->selectionStart(), int(field->selectedText().size()));
            if (rest.size() + typed.size() > limit)
                return true;
        }
        typingInto = field;
        delivering_ = true;
        if (typed == QStringLiteral(",")) {
            QString rest = field->text();   // what the comma joins
            if (field->hasSelectedText())
                rest.remove(field->selectionStart(), int(field->selectedText().size()));
            // Never in a whole-number field: "1,000" typed in Italian is no
            // whole number, and as "1.000" it would pass for 1000.
            if (desktopNumberWriting().decimal == "," && !holdsGrouping(rest) && !holdsWholeNumbers(field)) {
                QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, key->modifiers() & ~Qt::KeypadModifier,
                                QStringLiteral("."), key->isAutoRepeat(), ushort(key->count()));
                QCoreApplication::sendEvent(field, &point);
            } else {
                field->insert(QStringLiteral(","));
                emit field->textEdited(field->text());
            }
        } else {
            QCoreApplication::sendEvent(field, event);
        }
        delivering_ = false;
        typingInto = nullptr;
        return true;
    }

private:
    bool delivering_ = false;
};

// A text that only a number's digits and signs make: one that is no
// number is another desktop's number, refused where it is pasted.
bool looksLikeANumber(const QString& text)
{
    bool digit = false;
    for (const QChar c : text) {
        digit = digit || c.isDigit();
        if (!numberFieldLetter(QString(c).toStdString()))
            return false;
    }
    return digit;
}

// Whether a field's text is to be shown anew: a number not yet written as
// the files keep it (a text in their form keeps its blanks: the bias
// editor's boxes are right-aligned).
std::optional<std::string> toShow(const QLineEdit* field, const std::string& typed)
{
    if (holdsWholeNumbers(field)) {
        const std::optional<std::string> kept = wholeNumberFieldText(typed);
        return kept && *kept != trim(typed) ? kept : std::nullopt;
    }
    double value = 0;
    if (parseNumber(typed, value))
        return std::nullopt;
    return numberFieldText(typed);
}

void showAsKept(QLineEdit* field, const std::string& kept)
{
    const int caret = field->cursorPosition();
    field->setText(QString::fromStdString(kept));
    field->setCursorPosition(std::min(caret, int(field->text().size())));
    emit field->textEdited(field->text());   // those that follow the field read the number
}

// What reaches the text another way (a paste, an input method, a drop) is
// judged whole once the field has taken it: a number is shown as the files
// keep it; a text of a number's signs that is none is refused whole.
void keepToTheRule(QLineEdit* field)
{
    const QString text = field->text();
    const std::string typed = text.toStdString();
    if (heldNumber(field, typed)) {
        if (const std::optional<std::string> kept = toShow(field, typed))
            showAsKept(field, *kept);
        return;
    }
    // Free text, or a fraction in a whole-number field: refused where the
    // form saves, naming the field.
    if (!looksLikeANumber(text) || numberFieldText(typed))
        return;
    // Refused whole: the field goes back to what it held before.
    field->undo();
    emit field->textEdited(field->text());
    const std::string name = numberFieldName(field);
    // Said once the paste has finished, while the field is there: a box
    // about a field whose window has closed meanwhile would meet the next.
    QTimer::singleShot(0, field, [name, typed] {
        ui().msgBox(numberRefusedText(name, typed), kNumberRefusedTitle, Buttons::OK, Icon::Exclamation);
    });
}

} // namespace

void markNumberField(QLineEdit* field, const std::string& name)
{
    static QPointer<QObject> keys;
    if (!keys && qApp) {
        keys = new TypedKeys;
        keys->setParent(qApp);
        qApp->installEventFilter(keys);
    }
    if (!field)
        return;
    field->setProperty(kNumberField, toQ(name));
    // Once the field has finished its change: a text set while the field
    // is still at a paste is taken back by it.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& edited) {
        if (typingInto == field)
            return;
        // Judged as the edit left it: keys typed right after are the user's.
        QTimer::singleShot(0, field, [field, edited] {
            if (field->text() == edited)
                keepToTheRule(field);
        });
    });
    // A text typed is shown as the files keep it once the field is left.
    QObject::connect(field, &QLineEdit::editingFinished, field, [field] {
        const std::string typed = field->text().toStdString();
        if (const std::optional<std::string> kept = toShow(field, typed))
            showAsKept(field, *kept);
    });
}

void markWholeNumberField(QLineEdit* field, const std::string& name, const WholeNumberRange& holds)
{
    if (field) {
        field->setProperty(kWholeNumber, true);
        field->setProperty(kWholeLeast, QVariant::fromValue<qlonglong>(holds.least));
        field->setProperty(kWholeMost, QVariant::fromValue<qlonglong>(holds.most));
    }
    markNumberField(field, name);
}

void limitTypedChars(QLineEdit* field, int chars)
{
    if (!field)
        return;
    field->setProperty(kTypedChars, chars);
    field->setMaxLength(32767);   // a line edit's own limit would cut a paste silently
}

std::string numberFieldName(const QWidget* w)
{
    return w ? fromQ(w->property(kNumberField).toString()) : std::string();
}

bool numberFieldsHoldNumbers(const QWidget* form)
{
    if (!form)
        return true;
    std::vector<QLineEdit*> fields;
    for (QLineEdit* field : form->findChildren<QLineEdit*>()) {
        const std::string name = numberFieldName(field);
        if (name.empty() || !field->isEnabled())
            continue;
        const std::string text = field->text().toStdString();
        fields.push_back(field);
        const std::string said = holdsWholeNumbers(field)  ? wholeNumberRefusal(name, text, rangeOf(field))
                                 : heldNumber(field, text) ? std::string()
                                                           : numberRefusedText(name, text, "Nothing was saved.");
        if (said.empty())
            continue;
        ui().msgBox(said, kNumberRefusedTitle, Buttons::OK, Icon::Exclamation);
        field->setFocus();
        field->selectAll();
        return false;
    }
    // The form reads its fields one byte a character: a separator beyond
    // those ("1" U+2019 "000") must not reach it as "?".
    for (QLineEdit* field : fields)
        if (const std::optional<std::string> kept = toShow(field, field->text().toStdString()))
            showAsKept(field, *kept);
    return true;
}

} // namespace plat
