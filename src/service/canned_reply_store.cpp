/*
 * Keeps the ready answers in a versioned JSON file and reads them back. Loading goes through the
 * parser, and a file that cannot be opened or parsed is renamed aside, so the next save starts a
 * new one. Saving serializes the whole list and replaces the file in one step. The parser also
 * stands on its own and leaves the caller's list untouched on failure.
 */
#include "service/canned_reply_store.h"

#include "service/settings_place.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace velmora {

namespace {

// The parser accepts exactly this number. Raising it without reading the old one would make
// loadCannedReplies put existing files aside as damaged.
constexpr int kVersion = 1;

} // namespace

QByteArray cannedRepliesJson(const CannedReplies &replies) {
    QJsonArray items;
    for (const CannedReply &reply : replies)
        items.append(QJsonObject{{QStringLiteral("title"), reply.title},
                                 {QStringLiteral("text"), reply.text},
                                 {QStringLiteral("site"), reply.site}});
    const QJsonObject file{{QStringLiteral("version"), kVersion}, {QStringLiteral("replies"), items}};
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

bool parseCannedReplies(const QByteArray &json, CannedReplies &replies, QString &error) {
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = QCoreApplication::translate("CannedReplies", "ошибка JSON в позиции %1: %2")
                    .arg(parse.offset)
                    .arg(parse.errorString());
        return false;
    }
    const QJsonObject file = document.object();
    // A document that is not an object gives an empty one here, and a version that is missing or
    // not a number reads as 0, so both are refused.
    if (!document.isObject() || file.value(QStringLiteral("version")).toInt() != kVersion ||
        !file.value(QStringLiteral("replies")).isArray()) {
        error =
            QCoreApplication::translate("CannedReplies", "нет версии %1 или списка replies").arg(kVersion);
        return false;
    }
    // Collected apart and handed over only at the end: one bad reply refuses the whole file, with
    // no half-read list in `replies`.
    CannedReplies read;
    for (const QJsonValue &item : file.value(QStringLiteral("replies")).toArray()) {
        const QJsonObject reply = item.toObject();
        const QJsonValue text = reply.value(QStringLiteral("text"));
        if (!item.isObject() || !text.isString() || text.toString().isEmpty()) {
            // Counted from one: after two good replies, the message names reply 3.
            error =
                QCoreApplication::translate("CannedReplies", "у ответа %1 нет текста").arg(read.size() + 1);
            return false;
        }
        read.append({.title = reply.value(QStringLiteral("title")).toString(),
                     .text = text.toString(),
                     .site = reply.value(QStringLiteral("site")).toString()});
    }
    replies = read;
    return true;
}

CannedRepliesLoad loadCannedReplies(const QString &path, const CannedReplies &samples) {
    CannedRepliesLoad load;
    QFile file(path);
    if (!file.exists()) {
        // The first start: the samples are written at once, so that they are offered only this once.
        load.replies = samples;
        // A failed write is ignored: the samples are still returned, and with no file there they
        // are offered again at the next start.
        if (QString ignored; !samples.isEmpty())
            saveCannedReplies(path, samples, ignored);
        return load;
    }
    if (!file.open(QIODevice::ReadOnly))
        load.error = file.errorString();
    else if (parseCannedReplies(file.readAll(), load.replies, load.error))
        return load;
    // Closed before the rename, which Windows refuses while the file is held open.
    file.close();
    // Put aside, so that nothing the operator had is overwritten by the next save.
    const QString stamp = path + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stamp;
    for (int n = 2; QFile::exists(aside); ++n) // a second one within the same second
        aside = stamp + QStringLiteral("-%1").arg(n);
    // If the rename fails, the file stays at `path` and keptAs stays empty, which tells the caller
    // that no copy was set aside.
    if (QFile::rename(path, aside))
        load.keptAs = aside;
    load.replies.clear();
    return load;
}

bool saveCannedReplies(const QString &path, const CannedReplies &replies, QString &error) {
    // The result is not checked, because without the folder the open below fails and reports the
    // error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The steps stop at the first failure. Until commit() succeeds the earlier file is untouched,
    // so a full disk does not leave a truncated list.
    if (!file.open(QIODevice::WriteOnly) || file.write(cannedRepliesJson(replies)) < 0 || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

QString cannedRepliesPath() {
    return profileFilePath(QStringLiteral("quick-replies.json"));
}

} // namespace velmora
