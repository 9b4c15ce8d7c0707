// For window tests and tools: a form's control found by its object name, as
// the road tests find them, so forms keep their widgets to themselves.
#pragma once

#include <QDialog>
#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace formtest {

// The one control of type T named `name` that belongs to `scope` (a form, or
// a page of one). Controls of dialogs opened from it are not its own: both
// may have a "cmdOK". A missing or doubled control throws, which fails the
// test at the line that asked for it.
template <class T>
T* control(const QObject& scope, const QString& name)
{
    T* found = nullptr;
    int count = 0;
    for (T* c : scope.findChildren<T*>(name)) {
        bool own = true;
        for (QObject* p = c->parent(); p && p != &scope; p = p->parent())
            if (qobject_cast<QDialog*>(p))
                own = false;
        if (own) {
            found = c;
            ++count;
        }
    }
    if (count != 1)
        throw std::logic_error((count ? "more than one control named " : "no control named ") +
                               name.toStdString() + " in " + scope.objectName().toStdString());
    return found;
}

template <class T>
T* control(const QObject& scope, const char* name)
{
    return control<T>(scope, QString::fromLatin1(name));
}

} // namespace formtest
