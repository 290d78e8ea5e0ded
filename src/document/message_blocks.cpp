#include "document/message_blocks.h"

#include "document/sanitizer.h"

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
    return {QLatin1String("style10"), QLatin1String("555555")};
}

// The block up to and including the "<br>" after its time line.
QString BlockHead(MessageKind kind, const QString &timeText) {
    const KindStyle style = StyleOf(kind);
    const QString time = timeText.toHtmlEscaped();
    return QLatin1String("<div class=\"") + style.cls + QLatin1String("\" title=\"") + time +
           QLatin1String("\"><font size=\"2\" color=\"#") + style.color +
           QLatin1String("\" face=\"Arial\">") + time + QLatin1String("</font><br>");
}

} // namespace

MessageKind KindFromToop(const QString &toop) {
    if (toop == u"1")
        return MessageKind::Visitor;
    if (toop == u"0")
        return MessageKind::Operator;
    return MessageKind::Other;
}

QString MessageBlock(MessageKind kind, const QString &timeText, const QString &message) {
    return BlockHead(kind, timeText) + SanitizeMarkup(message) + QLatin1String("</div>");
}

QString OperatorBlock(const QString &timeText, const QString &name, const QString &message) {
    return BlockHead(MessageKind::Operator, timeText) + QLatin1String("<b>") + SanitizeMarkup(name) +
           QLatin1String("</b><br>") + SanitizeMarkup(message) + QLatin1String("</div>");
}

} // namespace velmora
