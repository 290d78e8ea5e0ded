#pragma once

#include <QCoreApplication>
#include <QString>

namespace velmora {

// A text shown to the operator, kept as its Russian source and looked up in the installed translation
// each time it is read. A constant of this kind may be built before the translator is installed and
// still follows it; it reads as a QString wherever one is expected. Its source is written as
// QT_TRANSLATE_NOOP(context, source), with the same context, so that lupdate finds it. Read it on the
// thread of the windows only.
class UiText {
public:
    UiText(const char *context, const char *source) : context_(context), source_(source) {}

    QString text() const { return QCoreApplication::translate(context_, source_); }
    // The text, held by the constant until its next reading (a reference, so that a loop over
    // constants binds to no temporary).
    operator const QString &() const {
        shown_ = text();
        return shown_;
    }

private:
    const char *context_;
    const char *source_;
    mutable QString shown_;
};

inline bool operator==(const QString &text, const UiText &ui) {
    return text == ui.text();
}

} // namespace velmora
