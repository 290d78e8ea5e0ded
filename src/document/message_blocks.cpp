/*
 * Builds transcript messages as HTML blocks and reads text back out of them. Both builders start
 * from the same head, whose class and time line depend on the kind, then add sanitised markup and
 * close the div. The reader searches for that exact output, so the head's literals and the search
 * strings must change together.
 */
#include "document/message_blocks.h"

#include "document/sanitizer.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace velmora {

namespace {

// Block class and time-line colour of each kind.
struct KindStyle {
    QLatin1String cls;
    QLatin1String color;
};

KindStyle StyleOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Visitor:
        return {QLatin1String("style9"), QLatin1String("A0A0A0")};
    case MessageKind::Operator:
        return {QLatin1String("style8"), QLatin1String("F0F0F0")};
    case MessageKind::Other:
        break;
    }
    // Also covers a value outside the enumerators, so there is a style for whatever comes in.
    return {QLatin1String("style10"), QLatin1String("555555")};
}

// The block up to and including the "<br>" after its time line.
QString BlockHead(MessageKind kind, const QString &timeText) {
    const KindStyle style = StyleOf(kind);
    // Escaped once for both uses: quotes are escaped too, so the time cannot end the title
    // attribute early.
    const QString time = timeText.toHtmlEscaped();
    return QLatin1String("<div class=\"") + style.cls + QLatin1String("\" title=\"") + time +
           QLatin1String("\"><font size=\"2\" color=\"#") + style.color +
           QLatin1String("\" face=\"Arial\">") + time + QLatin1String("</font><br>");
}

// Text of sanitised markup: tags go, the three entities the sanitiser writes become their characters.
QString MarkupText(const QString &markup) {
    QString text;
    text.reserve(markup.size());
    bool inTag = false;
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup.at(i);
        if (inTag) {
            // The first ">" ends the tag, because the sanitiser writes ">" inside attribute values
            // as an entity.
            inTag = c != u'>';
        } else if (c == u'<') {
            inTag = true;
        } else if (c == u'&') {
            static const std::pair<QLatin1String, QChar> entities[] = {
                {QLatin1String("&amp;"), u'&'}, {QLatin1String("&lt;"), u'<'}, {QLatin1String("&gt;"), u'>'}};
            // Each entity is decoded once, in a single pass: "&amp;lt;" gives the text "&lt;", not
            // "<".
            const auto *found = std::find_if(std::begin(entities), std::end(entities), [&](const auto &e) {
                return QStringView(markup).mid(i).startsWith(e.first);
            });
            if (found == std::end(entities)) {
                text += c;
            } else {
                text += found->second;
                // One less than the entity's length, as the loop's own step adds the last: "&amp;"
                // moves i by 4, then 1.
                i += found->first.size() - 1;
            }
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace

QString NewestVisitorLine(const QString &blocks) {
    // The closing quote is part of the search, so a longer class name with the same beginning does
    // not match.
    const QString head = QLatin1String("<div class=\"") + StyleOf(MessageKind::Visitor).cls + u'"';
    const qsizetype start = blocks.lastIndexOf(head);
    if (start < 0)
        return {};
    // The message follows the time line's "<br>"; the sanitised message holds no div of its own.
    const QLatin1String timeEnd("</font><br>");
    const qsizetype from = blocks.indexOf(timeEnd, start);
    const qsizetype to = blocks.indexOf(QLatin1String("</div>"), start);
    // A time line end found after the closing div would belong to a later block.
    if (from < 0 || to < 0 || from > to)
        return {};
    const QStringView message = QStringView(blocks).mid(from + timeEnd.size(), to - from - timeEnd.size());
    // Its first line with text ends at a break, a paragraph or a typed line end.
    static const QRegularExpression lineEnd(QStringLiteral("<br>|<p>|</p>|\\n"));
    for (const QString &line : message.toString().split(lineEnd)) {
        // Lines of blanks or bare tags become empty and are passed over:
        // "<p></p><b>Hi<br>there</b>" gives "Hi".
        const QString text = MarkupText(line).simplified();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

MessageKind KindFromToop(const QString &toop) {
    if (toop == u"1")
        return MessageKind::Visitor;
    if (toop == u"0")
        return MessageKind::Operator;
    // The comparison is exact, so an empty string or "01" ends here.
    return MessageKind::Other;
}

QString MessageBlock(MessageKind kind, const QString &timeText, const QString &message) {
    return BlockHead(kind, timeText) + SanitizeMarkup(message) + QLatin1String("</div>");
}

QString OperatorBlock(const QString &timeText, const QString &name, const QString &message) {
    // The name is sanitised, not escaped, so allowed formatting in it survives.
    return BlockHead(MessageKind::Operator, timeText) + QLatin1String("<b>") + SanitizeMarkup(name) +
           QLatin1String("</b><br>") + SanitizeMarkup(message) + QLatin1String("</div>");
}

} // namespace velmora
