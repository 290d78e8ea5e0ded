/*
 * Gathers evidence while the console runs and judges it on demand. Requests reaching the simulator
 * and the idle signals of the console's two request slots feed onRequest(), which notes overlaps
 * at once; draftTyped(), signedIn() and signedOut() record what the test expects. check() then
 * compares the simulator's log and conversations with the console's model, its widgets, the
 * settings and the keychain, adding each mismatch to one list. Two of its steps run the event loop
 * while they wait, so the console may move on between one step and the next.
 */
#include "support/nothing_lost.h"

#include "document/sanitizer.h"
#include "document/transcript_markup.h"
#include "kit/transcript_view.h"
#include "session/credential_store.h"
#include "sync/local_time.h"
#include "windows/chat_page.h"
#include "windows/dialogs_column.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QLineEdit>
#include <QScopedPointer>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QTextEdit>
#include <QWebEnginePage>

#include <qt6keychain/keychain.h>

#include <algorithm>
#include <memory>

namespace velmora::test {

namespace {

const QString kApi = QStringLiteral("/api-chat/");
// Posts of the poll cycle (the main slot) and of the opening (the second slot).
const QStringList kMainSlotPaths = {QStringLiteral("operator/update"), QStringLiteral("keep-online"),
                                    QStringLiteral("keep-away"), QStringLiteral("operator-typing"),
                                    QStringLiteral("user/status")};
const QString kOpenPath = QStringLiteral("user/open");
const QString kLogoutPath = QStringLiteral("logout");
// Requests after which a conversation may be gone from the console.
const QStringList kEndingPaths = {QStringLiteral("user/close"), QStringLiteral("ban"),
                                  QStringLiteral("user/redirect")};

// "/api-chat/user/open" becomes "user/open"; a path without the prefix comes back unchanged.
QString shortPath(const QString &path) {
    return path.startsWith(kApi) ? path.mid(kApi.size()) : path;
}

// The visitor id a request acts on ("address" for a ban).
qint32 requestUserId(const chatsim::RecordedRequest &request) {
    const QString field =
        request.hasField(QStringLiteral("userid")) ? QStringLiteral("userid") : QStringLiteral("address");
    // Text that is not a number becomes 0.
    return request.field(field).trimmed().toInt();
}

// The newest conversation the simulator keeps for the visitor, live or ended.
const chatsim::Conversation *lastConversation(chatsim::World &world, qint32 id) {
    for (auto it = world.conversations.crbegin(); it != world.conversations.crend(); ++it) {
        if (it->visitorId == id)
            return &*it;
    }
    return nullptr;
}

// The time of the visitor's newest message: an open conversation reports only what the visitor wrote.
QString newestVisitorTime(const chatsim::Conversation &c) {
    QString newest;
    for (const chatsim::Message &m : c.messages) {
        if (m.toop == u"1")
            newest = qMax(newest, m.dtime);
    }
    return newest;
}

QString quoted(QString text) {
    // A text of 61 characters is cut to 57 and three dots, so the excerpt stays within 60.
    if (text.size() > 60)
        text = text.left(57) + QStringLiteral("...");
    return u'"' + text + u'"';
}

// How often `needle` occurs in `haystack` and where the first occurrence starts (-1 when none).
std::pair<int, qsizetype> occurrences(const QString &haystack, const QString &needle) {
    int count = 0;
    qsizetype first = -1;
    for (qsizetype at = haystack.indexOf(needle); at >= 0;
         at = haystack.indexOf(needle, at + needle.size())) {
        if (first < 0)
            first = at;
        ++count;
    }
    return {count, first};
}

// The message text of the operator's own block, which is the same whatever time and name it shows.
QString ownBlockTail(const QString &msg) {
    return QStringLiteral("</b><br>") + sanitizeMarkup(msg) + QStringLiteral("</div>");
}

// Where the operator's own blocks of `msg` stand in `transcript`, delivered or marked as not.
QList<qsizetype> ownBlockPositions(const QString &transcript, const QString &msg) {
    QList<qsizetype> positions;
    const QString head = QStringLiteral("</b><br>") + sanitizeMarkup(msg);
    for (const QString &tail : {QStringLiteral("</div>"), undeliveredMark() + QStringLiteral("</div>")}) {
        const QString needle = head + tail;
        for (qsizetype at = transcript.indexOf(needle); at >= 0; at = transcript.indexOf(needle, at + 1))
            positions.append(at);
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

QString withoutLineBreaks(QString text) {
    return text.remove(u'\r').remove(u'\n');
}

} // namespace

// The slot counts start here, so a post that arrived earlier is unknown to the overlap check.
// checkMessages() reads the simulator's own log instead and does not depend on when the watcher
// was made.
NothingLost::NothingLost(chatsim::ChatSim &sim, Console &console, QObject *parent)
    : QObject(parent), sim_(sim), console_(console) {
    connect(&sim_, &chatsim::ChatSim::requestReceived, this, &NothingLost::onRequest);
    connect(&console_.mainSlot, &RequestSlot::idle, this, [this] { ++main_.ends; });
    connect(&console_.secondSlot, &RequestSlot::idle, this, [this] { ++second_.ends; });
}

// The size of the log marks the place from which checkDrafts() looks for a post of this text, so
// an equal text sent earlier does not count. A second call for the same visitor replaces the
// first.
void NothingLost::draftTyped(qint32 id, const QString &text) {
    drafts_.insert(id, Draft{text, sim_.requests().size()});
}

void NothingLost::signedIn(const QString &login, const QString &password, bool remember) {
    credentials_ = Credentials::SignedIn;
    login_ = login;
    password_ = password;
    remember_ = remember;
}

void NothingLost::signedOut() {
    credentials_ = Credentials::SignedOut;
}

// Spots an overlap by comparing two counts. If a post arrives when 4 have ended, endsAtArrival
// becomes 4; should the next arrive with the count still at 4, the first has not ended, while a
// count of 5 means that it has. The initial -1 stands for a slot that has seen no post yet.
void NothingLost::onRequest(const chatsim::RecordedRequest &request) {
    const QString path = shortPath(request.path);
    SlotTrack *slot = nullptr;
    // The exit's logout goes on the main slot; the sign-out's is a direct request.
    if (kMainSlotPaths.contains(path) || (path == kLogoutPath && console_.session.ExitRequested()))
        slot = &main_;
    else if (path == kOpenPath)
        slot = &second_;
    if (!slot)
        return;
    const bool inFlight = slot->endsAtArrival >= 0 && slot->ends == slot->endsAtArrival;
    const bool resend = path == slot->lastPath && request.body == slot->lastBody;
    if (inFlight && !resend) {
        slotFaults_.append(QStringLiteral("%1 reached the server while %2 was in flight on the %3 slot")
                               .arg(path, slot->lastPath,
                                    slot == &main_ ? QStringLiteral("main") : QStringLiteral("second")));
    }
    // Updated after an overlap too, so each arrival is judged against the one just before it.
    slot->endsAtArrival = slot->ends;
    slot->lastPath = path;
    slot->lastBody = request.body;
}

// A visitor without a conversation gives a null string and no fault here; checkRows() reports that
// case for the shown one.
QString NothingLost::transcriptOf(qint32 id) const {
    const TUserDialog *conversation = console_.state.Conversations.find(id);
    return conversation ? innerHTML(conversation->messages) : QString();
}

QStringList NothingLost::check() {
    // The overlaps noted so far are copied and never cleared, so each later check reports them
    // again; the other faults are found afresh each time.
    QStringList faults = slotFaults_;
    checkMessages(faults);
    checkShownPage(faults);
    checkDrafts(faults);
    checkCredentials(faults);
    checkRows(faults);
    return faults;
}

// check() passes over messages that are newer than the conversation's stored time, so it can come
// back empty while one is still on its way. This tells whether that is so. Closed conversations
// and visitors unknown to the simulator do not hold it back.
bool NothingLost::caughtUp() const {
    for (const TUserDialog &entry : console_.state.Conversations.entries()) {
        const chatsim::Conversation *c = lastConversation(sim_.world(), entry.id);
        if (c && c->state != chatsim::DialogState::Closed && entry.msgtime < newestVisitorTime(*c))
            return false;
    }
    return true;
}

void NothingLost::checkMessages(QStringList &faults) const {
    const TUsersDialog &dialogs = console_.state.Conversations.list();
    // The transcripts are collected before the comparison, because each block is looked for in the
    // other visitors' transcripts as well as in its own.
    QHash<qint32, QString> transcripts;
    for (const TUserDialog &entry : dialogs.users)
        transcripts.insert(entry.id, transcriptOf(entry.id));

    // The same text may be sent to several visitors (the greeting draft is everyone's first draft).
    const QList<chatsim::RecordedRequest> sent = sim_.requestsTo(QStringLiteral("operator/message"));
    QHash<qint32, QSet<QString>> sentTo;
    for (const chatsim::RecordedRequest &r : sent)
        sentTo[requestUserId(r)].insert(r.field(QStringLiteral("msg")));

    // Where a block is expected exactly once, it must be nowhere else (but where it also belongs).
    const auto elsewhere = [&](qint32 owner, const QString &needle, const QString &what,
                               const QString &sentText = QString()) {
        for (auto it = transcripts.cbegin(); it != transcripts.cend(); ++it) {
            if (!sentText.isNull() && sentTo.value(it.key()).contains(sentText))
                continue;
            if (it.key() != owner && it.value().contains(needle))
                faults.append(QStringLiteral("%1 of visitor %2 shows in the transcript of visitor %3")
                                  .arg(what)
                                  .arg(owner)
                                  .arg(it.key()));
        }
    };

    for (const TUserDialog &entry : dialogs.users) {
        const QString &transcript = transcripts[entry.id];
        if (!transcript.endsWith(kTranscriptClosing))
            faults.append(
                QStringLiteral("the transcript of visitor %1 does not end with its closing").arg(entry.id));

        // Visitor messages the console has acknowledged, in order.
        if (const chatsim::Conversation *c = lastConversation(sim_.world(), entry.id)) {
            qsizetype previous = -1;
            for (const chatsim::Message &m : c->messages) {
                // A message with exactly the stored time counts as acknowledged; a later one is
                // still on its way and not lost.
                if (m.toop != u"1" || m.dtime > entry.msgtime)
                    continue;
                // The block is rebuilt whole, with its time, so a wrong time counts as a missing
                // message. Two messages with equal text and equal shown time build the same block
                // and are counted as 2, so a script has to make them differ.
                const QString block = messageBlock(MessageKind::Visitor, localTimeText(m.dtime), m.msg);
                const auto [count, at] = occurrences(transcript, block);
                const QString what = QStringLiteral("the message %1").arg(quoted(m.msg));
                if (count != 1)
                    faults.append(QStringLiteral("%1 of visitor %2 shows %3 times in its transcript")
                                      .arg(what)
                                      .arg(entry.id)
                                      .arg(count));
                else if (at < previous)
                    faults.append(QStringLiteral("%1 of visitor %2 shows before an earlier one")
                                      .arg(what)
                                      .arg(entry.id));
                // A missing message has position -1, and the maximum keeps it from lowering the
                // mark for those that follow.
                previous = qMax(previous, at);
                elsewhere(entry.id, block, what);
            }
        }

        // The operator's own messages posted for this conversation, in order: a text posted n times
        // shows n times (marked as not delivered where its post failed).
        QHash<QString, int> posts;
        for (const chatsim::RecordedRequest &r : sent)
            if (requestUserId(r) == entry.id)
                ++posts[r.field(QStringLiteral("msg"))];
        QHash<QString, int> seen;
        qsizetype previous = -1;
        // Walks the posts in the order they were sent. Say "ok", "yes", "ok" were posted and the
        // blocks of "ok" stand at 200 and 600, that of "yes" at 400: the first "ok" takes 200,
        // "yes" 400, the second "ok" 600, and the positions rise as they should.
        for (const chatsim::RecordedRequest &r : sent) {
            if (requestUserId(r) != entry.id)
                continue;
            const QString msg = r.field(QStringLiteral("msg"));
            const int k = seen[msg]++;
            const QList<qsizetype> at = ownBlockPositions(transcript, msg);
            const QString what = QStringLiteral("the sent message %1").arg(quoted(msg));
            // With unequal counts the posts and blocks cannot be paired, and at.at(k) could run
            // past the end, so the order is not checked. The mismatch is reported for the first
            // post of the text only.
            if (at.size() != posts.value(msg)) {
                if (k == 0)
                    faults.append(
                        QStringLiteral("%1 to visitor %2 shows %3 times in its transcript, posted %4")
                            .arg(what)
                            .arg(entry.id)
                            .arg(at.size())
                            .arg(posts.value(msg)));
                continue;
            }
            if (at.at(k) < previous)
                faults.append(
                    QStringLiteral("%1 to visitor %2 shows before an earlier one").arg(what).arg(entry.id));
            previous = qMax(previous, at.at(k));
            if (k == 0)
                elsewhere(entry.id, ownBlockTail(msg), what, msg);
        }
    }
}

void NothingLost::checkShownPage(QStringList &faults) {
    const qint32 shown = console_.state.Conversations.shownId();
    // A negative id means that no conversation is shown.
    if (shown < 0)
        return;
    TranscriptView *view = console_.form4.chatPage->WebBrowser1;
    if (!QTest::qWaitFor([view] { return view->isLoaded(); }, 30000)) {
        faults.append(QStringLiteral("the transcript page did not load"));
        return;
    }
    // The page parses the conversation's transcript apart (no script of it runs) and compares its
    // blocks with its own.
    const QString copy = QString::fromUtf8(
        QJsonDocument::fromVariant(QVariantList{transcriptOf(shown)}).toJson(QJsonDocument::Compact));
    // Both sides are read back from a parsed document, so markup that the browser merely writes in
    // another way is no difference. A missing mainform on either side gives false.
    const QString script = QStringLiteral("(function() {"
                                          " const copy = new DOMParser().parseFromString(%1[0], 'text/html');"
                                          " const a = copy.getElementById('mainform');"
                                          " const b = document.getElementById('mainform');"
                                          " return !!a && !!b && a.innerHTML === b.innerHTML; })()")
                               .arg(copy);
    // The callback shares ownership of the answer, because it may still come after the wait below
    // has given up. The empty optional tells "no answer yet" from an answer of false.
    auto answer = std::make_shared<std::optional<bool>>();
    view->page()->runJavaScript(script, [answer](const QVariant &value) { *answer = value.toBool(); });
    if (!QTest::qWaitFor([answer] { return answer->has_value(); }, 10000))
        faults.append(QStringLiteral("the transcript page did not answer"));
    else if (!**answer)
        faults.append(
            QStringLiteral("the transcript page of visitor %1 differs from its conversation's").arg(shown));
}

void NothingLost::checkDrafts(QStringList &faults) const {
    const QList<chatsim::RecordedRequest> log = sim_.requests();
    for (auto it = drafts_.cbegin(); it != drafts_.cend(); ++it) {
        const qint32 id = it.key();
        bool sent = false;
        bool ended = false;
        // A post of the draft settles the matter whatever else happened. An ending request only
        // excuses a conversation that is gone: if it is still listed, its draft must be there as
        // well.
        for (qsizetype i = it->since; i < log.size(); ++i) {
            const chatsim::RecordedRequest &r = log.at(i);
            const QString path = shortPath(r.path);
            if (requestUserId(r) != id)
                continue;
            // Line breaks are left out on both sides, so a draft counts as sent even if its breaks
            // were changed on the way.
            if (path == u"operator/message" &&
                withoutLineBreaks(r.field(QStringLiteral("msg"))) == withoutLineBreaks(it->text))
                sent = true;
            if (kEndingPaths.contains(path))
                ended = true;
        }
        if (sent)
            continue;
        const int pos = GetDialogUserId(console_.state.Conversations.list(), id);
        if (pos < 0) {
            if (!ended)
                faults.append(
                    QStringLiteral("visitor %1 with the unsent draft %2 is gone from the conversations")
                        .arg(id)
                        .arg(quoted(it->text)));
            continue;
        }
        const QString draft = id == console_.state.Conversations.shownId()
                                  ? console_.form4.chatPage->Memo1->toPlainText()
                                  : console_.state.Conversations.entries().at(pos).optypemsg;
        // Unlike the comparison with a post, this one is exact, line breaks included.
        if (draft != it->text)
            faults.append(QStringLiteral("the draft of visitor %1 is %2, typed was %3")
                              .arg(id)
                              .arg(quoted(draft), quoted(it->text)));
    }
}

void NothingLost::checkCredentials(QStringList &faults) {
    // Without a recorded sign-in or sign-out there is nothing to compare with.
    if (credentials_ == Credentials::Unknown)
        return;
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                       CredentialStore::profile());
    settings.beginGroup(QStringLiteral("cookie"));
    // Values are read as text, so a stored boolean compares as "true" or "false". A missing key
    // reads as empty and so fails an expected "0".
    const auto value = [&settings](const char *key) { return settings.value(QLatin1String(key)).toString(); };
    const auto expect = [&](const char *key, const QString &wanted) {
        if (value(key) != wanted)
            faults.append(QStringLiteral("the setting \"%1\" is %2, expected %3")
                              .arg(QLatin1String(key), quoted(value(key)), quoted(wanted)));
    };
    // An empty password is left out, since a missing key would read the same. The password of the
    // last sign-in is kept through signedOut(), so this holds after a sign-out too.
    if (!password_.isEmpty() && value("password") == password_)
        faults.append(QStringLiteral("the settings hold the password"));

    QScopedPointer<QKeychain::ReadPasswordJob> job(
        new QKeychain::ReadPasswordJob(CredentialStore::profile()));
    // A keychain job deletes itself once finished unless told otherwise; here the scoped pointer
    // owns it, and its result is read after the wait.
    job->setAutoDelete(false);
    // Without the fallback, only a password that is really in the keychain counts as stored.
    job->setInsecureFallback(false);
    job->setKey(CredentialStore::kKeychainKey);
    bool finished = false;
    // The lambda writes to a local variable. On the early return below the job is deleted, and the
    // connection goes with it, so no late signal reaches the variable.
    connect(job.get(), &QKeychain::Job::finished, this, [&finished] { finished = true; });
    job->start();
    if (!QTest::qWaitFor([&finished] { return finished; }, 10000)) {
        faults.append(QStringLiteral("the keychain did not answer"));
        return;
    }
    // Any error, a missing entry among them, counts as nothing stored.
    const bool stored = job->error() == QKeychain::NoError;
    const QString kept = stored ? job->textData() : QString();

    if (credentials_ == Credentials::SignedIn) {
        // The login is expected in the settings whether or not the password was to be remembered;
        // only "logedin" and the keychain entry depend on that choice.
        expect("logedin", remember_ ? QStringLiteral("true") : QStringLiteral("false"));
        expect("login", login_);
        if (remember_ && kept != password_)
            faults.append(QStringLiteral("the keychain does not hold the password of the last sign-in"));
        if (!remember_ && stored)
            faults.append(QStringLiteral("the keychain holds a password that was not to be remembered"));
    } else {
        // A sign-out is expected to leave "0" in these keys, not to remove them.
        expect("cookie", QStringLiteral("0"));
        expect("login", QStringLiteral("0"));
        expect("password", QStringLiteral("0"));
        if (stored)
            faults.append(QStringLiteral("the keychain still holds a password after the sign-out"));
    }
}

void NothingLost::checkRows(QStringList &faults) const {
    const qint32 shown = console_.state.Conversations.shownId();
    for (Panel *row : console_.form4.dialogsColumn->rows()) {
        const bool white = row->color() == QColor(Qt::white);
        // Works both ways: with 101 shown, a grey row 101 and a white row 102 are each reported.
        if (white != (row->Tag == shown))
            faults.append(QStringLiteral("the row of visitor %1 is %2 while visitor %3 is shown")
                              .arg(row->Tag)
                              .arg(white ? QStringLiteral("white") : QStringLiteral("grey"))
                              .arg(shown));
    }
    if (shown < 0)
        return;
    const TUserDialog *conversation = console_.state.Conversations.find(shown);
    if (!conversation)
        faults.append(QStringLiteral("visitor %1 is shown but has no conversation").arg(shown));
    else if (innerHTML(conversation->messages) != console_.form4.chatPage->WebBrowser1->ReadTranscript())
        faults.append(QStringLiteral("the page shows another transcript than visitor %1's conversation holds")
                          .arg(shown));
    // The loop above sees only rows that exist, so a missing one has to be looked for separately.
    if (!console_.form4.dialogsColumn->row(shown))
        faults.append(QStringLiteral("visitor %1 is shown but has no row").arg(shown));
    if (console_.state.Conversations.detailsId() != shown)
        faults.append(QStringLiteral("the details pane holds visitor %1 while visitor %2 is shown")
                          .arg(console_.state.Conversations.detailsId())
                          .arg(shown));
}

} // namespace velmora::test
