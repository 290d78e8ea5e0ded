#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QtDebug>

#include <memory>
#include <utility>

namespace velmora::test {

// The value of a script expression in `page`, waited for (20 s at most; a warning when none came).
inline QVariant evaluateInPage(QWebEnginePage *page, const QString &script) {
    auto result = std::make_shared<std::pair<bool, QVariant>>();
    page->runJavaScript(script, [result](const QVariant &value) { *result = {true, value}; });
    if (!QTest::qWaitFor([result] { return result->first; }, 20000))
        qWarning() << "no answer to" << script;
    return result->second;
}

} // namespace velmora::test
