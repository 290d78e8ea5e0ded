/*
 * Selects ready answers for a conversation and fills in their placeholders. Matching reduces both
 * the reply's site and the conversation's to a bare domain, then tests the query words, and yields
 * positions in the list it was given, which hold only while that list is unchanged. The model at
 * the end stores the list and signals real changes.
 */
#include "model/canned_replies.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace velmora {

// Without "://" QUrl would take "shop.example/a" for a path and give an empty host, so such input
// is cut at the first slash instead.
QString siteDomain(const QString &address) {
    QString host = address.trimmed();
    if (host.contains(QLatin1String("://")))
        host = QUrl(host).host();
    else
        host = host.section(u'/', 0, 0);
    host = host.toLower();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

bool offeredOnSite(const QString &replySite, const QString &conversationSite) {
    if (replySite.trimmed().isEmpty())
        return true;
    return siteDomain(replySite) == siteDomain(conversationSite);
}

QList<qsizetype> matchingReplies(const CannedReplies &replies, const QString &conversationSite,
                                 const QString &query) {
    // A blank query gives no words, and all_of over none is true, so each reply offered on the
    // site is found.
    const QStringList words = query.simplified().split(u' ', Qt::SkipEmptyParts);
    QList<qsizetype> found;
    for (qsizetype at = 0; at < replies.size(); ++at) {
        const CannedReply &reply = replies.at(at);
        if (!offeredOnSite(reply.site, conversationSite))
            continue;
        // The line break stops a word from matching across the end of the title and the start of
        // the text.
        const QString haystack = reply.title + u'\n' + reply.text;
        const bool all = std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
            return haystack.contains(word, Qt::CaseInsensitive);
        });
        if (all)
            found.append(at);
    }
    return found;
}

// Copies the text between matches and replaces each match once; inserted values are not scanned
// again, so a name containing "{сайт}" stays literal. With the name "Анна", "{ Имя }, {x}" becomes
// "Анна, {x}".
QString fillPlaceholders(const QString &text, const PlaceholderValues &values) {
    static const QRegularExpression placeholder(QStringLiteral("\\{([^{}]*)\\}"));
    QString filled;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1).trimmed().toLower();
        const QString *value = name == QStringLiteral("имя")        ? &values.name
                               : name == QStringLiteral("сайт")     ? &values.site
                               : name == QStringLiteral("оператор") ? &values.operatorName
                                                                    : nullptr;
        filled += text.mid(from, match.capturedStart() - from);
        // A value the conversation does not have leaves the placeholder for the operator to fill.
        filled += value && !value->isEmpty() ? *value : match.captured(0);
        from = match.capturedEnd();
    }
    filled += text.mid(from);
    return filled;
}

void CannedRepliesModel::set(const CannedReplies &replies) {
    if (replies == replies_)
        return;
    replies_ = replies;
    emit changed();
}

} // namespace velmora
