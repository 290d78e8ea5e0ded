/*
 * Turns message records into the HTML blocks of the transcript page, and reads one plain line back
 * out of them. receivedMessage and ownMessage fill a record and pass its text through
 * sanitizeMarkup, which is what lets appendBlock insert author and body without escaping them.
 * messageBlock, messageBlocks and innerHTML all end in appendBlock, so a message gets the same
 * markup alone or within the whole transcript. newestVisitorLine goes the other way, from a stored
 * body to text.
 */
#include "document/transcript_markup.h"

#include "document/sanitizer.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace velmora {

namespace {

// Block class and time-line colour of each kind.
struct KindStyle {
    QLatin1String cls;
    // Hex digits only: appendBlock writes the # in front.
    QLatin1String color;
};

KindStyle styleOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Visitor:
        return {QLatin1String("style9"), QLatin1String("A0A0A0")};
    case MessageKind::Operator:
        return {QLatin1String("style8"), QLatin1String("F0F0F0")};
    case MessageKind::System:
        // Shares the return after the switch, which also catches a value outside the named kinds.
        break;
    }
    return {QLatin1String("style10"), QLatin1String("555555")};
}

// Appends the block of `message` to `out`.
void appendBlock(QString &out, const TranscriptMessage &message) {
    const KindStyle style = styleOf(message.kind);
    // Escaped once for both uses: in the quoted title attribute a bare double quote would end the
    // value, and in the time line a < would open a tag.
    const QString time = message.time.toHtmlEscaped();
    out += QLatin1String("<div class=\"");
    out += style.cls;
    out += QLatin1String("\" title=\"");
    out += time;
    out += QLatin1String("\"><font size=\"2\" color=\"#");
    out += style.color;
    out += QLatin1String("\" face=\"Arial\">");
    out += time;
    out += QLatin1String("</font><br>");
    if (message.author) {
        out += QLatin1String("<b>");
        out += *message.author;
        out += QLatin1String("</b><br>");
    }
    // Goes in as it is, like the author above, so a record filled by hand must carry text already
    // sanitised.
    out += message.body;
    // A pending message gets no note and looks like a delivered one.
    if (message.delivery == Delivery::NotDelivered)
        out += undeliveredMark();
    out += QLatin1String("</div>");
}

// Text of sanitised markup: tags go, the three entities the sanitiser writes become their characters.
QString markupText(QStringView markup) {
    QString text;
    text.reserve(markup.size());
    bool inTag = false;
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup.at(i);
        if (inTag) {
            inTag = c != u'>';
        } else if (c == u'<') {
            inTag = true;
        } else if (c == u'&') {
            static const std::pair<QLatin1String, QChar> entities[] = {
                {QLatin1String("&amp;"), u'&'}, {QLatin1String("&lt;"), u'<'}, {QLatin1String("&gt;"), u'>'}};
            const auto *found = std::find_if(std::begin(entities), std::end(entities), [&](const auto &e) {
                return markup.mid(i).startsWith(e.first);
            });
            if (found == std::end(entities)) {
                text += c;
            } else {
                text += found->second;
                // The loop's own ++i makes the last step. Each entity is decoded once: in &amp;lt;
                // the first five characters give &, the scan resumes at the l, and the result
                // reads &lt; instead of becoming a bracket.
                i += found->first.size() - 1;
            }
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace

MessageKind kindFromToop(const QString &toop) {
    if (toop == u"1")
        return MessageKind::Visitor;
    if (toop == u"0")
        return MessageKind::Operator;
    // The comparison is exact, so an empty value or "01" lands here too.
    return MessageKind::System;
}

TranscriptMessage receivedMessage(MessageKind kind, const QString &timeText, const QString &markup) {
    TranscriptMessage message;
    message.time = timeText;
    message.kind = kind;
    // Author and delivery stay at the record's defaults.
    message.body = sanitizeMarkup(markup);
    return message;
}

TranscriptMessage ownMessage(const QString &timeText, const QString &operatorName, const QString &text) {
    TranscriptMessage message;
    message.time = timeText;
    message.kind = MessageKind::Operator;
    message.author = sanitizeMarkup(operatorName);
    message.body = sanitizeMarkup(text);
    message.delivery = Delivery::Pending;
    return message;
}

QString messageBlock(const TranscriptMessage &message) {
    QString block;
    appendBlock(block, message);
    return block;
}

QString messageBlocks(const TranscriptMessages &messages, qsizetype from) {
    QString blocks;
    // A negative start counts as 0, and one at or past the end gives an empty string. With 5
    // messages, from = 3 yields the blocks at 3 and 4.
    for (qsizetype i = std::max<qsizetype>(0, from); i < messages.size(); ++i)
        appendBlock(blocks, messages.at(i));
    return blocks;
}

QString innerHTML(const TranscriptMessages &messages) {
    return kTranscriptOpening + messageBlocks(messages) + kTranscriptClosing;
}

QString messageBlock(MessageKind kind, const QString &timeText, const QString &markup) {
    return messageBlock(receivedMessage(kind, timeText, markup));
}

QString ownBlock(const QString &timeText, const QString &operatorName, const QString &text) {
    return messageBlock(ownMessage(timeText, operatorName, text));
}

QString undeliveredMark() {
    // The translation is text, so it is escaped before it joins the markup.
    const QString note = QCoreApplication::translate("Transcript", "не доставлено").toHtmlEscaped();
    return QStringLiteral("<br><span class=\"undelivered\">") + note + QStringLiteral("</span>");
}

QString newestVisitorLine(const TranscriptMessages &messages) {
    const auto newest = std::find_if(messages.crbegin(), messages.crend(), [](const TranscriptMessage &m) {
        return m.kind == MessageKind::Visitor;
    });
    if (newest == messages.crend())
        return {};
    // Its first line with text ends at a break, a paragraph or a typed line end.
    static const QRegularExpression lineEnd(QStringLiteral("<br>|<p>|</p>|\\n"));
    // Only the newest visitor message is searched: if it holds no text, the result is empty and
    // older ones are not tried. Pieces without text are skipped, so a body that starts with a
    // break yields the line after it.
    for (const QString &line : newest->body.split(lineEnd)) {
        const QString text = markupText(line).simplified();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace velmora
