#pragma once

#include <QString>
#include <QTest>

namespace velmora::test {

// Types `text` into `widget` key by key, as a keyboard of any layout would (QTest::keyClicks knows
// only Latin letters).
inline void typeText(QWidget *widget, const QString &text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
}

} // namespace velmora::test
