/*
 * Rewrites a copy of each line, backslashes before quotes because the backslash-quote pair cannot
 * be found once quotes are backticks, and joins the results.
 */
#include "document/prepare_message.h"

namespace velmora {

QString PrepareMessageText(const QStringList &displayedLines) {
    QString text;
    for (QString line : displayedLines) {
        // One pass only halves a run: four backslashes become two, then one.
        while (line.contains(QLatin1String("\\\\")))
            line.replace(QLatin1String("\\\\"), QLatin1String("\\"));
        while (line.contains(QLatin1String("\\\"")))
            line.replace(QLatin1String("\\\""), QLatin1String("\""));
        line.replace(u'"', u'`');
        line.replace(u'\'', u'`');
        text += line;
        text += QLatin1String("\n\r");
    }
    return text;
}

} // namespace velmora
