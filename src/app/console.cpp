#include "app/console.h"

#include "kit/transcript_view.h"

#include "document/transcript_markup.h"
#include "service/notification_policy.h"
#include "service/open_conversations_store.h"
#include "service/product.h"
#include "service/settings_place.h"
#include "windows/chat_page.h"
#include "windows/visitors_page.h"

namespace velmora {

namespace {

// The ids of the open conversations, in the profile's settings.
ConversationRestore::Store settingsStore() {
    return {
        .read =
            [](const QString &operatorKey) { return readOpenConversations(*openSettings(), operatorKey); },
        .write = [](const QString &operatorKey,
                    const QList<qint32> &ids) { writeOpenConversations(*openSettings(), operatorKey, ids); }};
}

} // namespace

Console::Console(const ServerConfig &config)
    : client(config), mainSlot(client), secondSlot(client), api(client, session, mainSlot, secondSlot),
      actions(state, session, api), avatars(api),
      spell(SpellChecker::systemFolders(), SpellChecker::personalWordsPath()),
      transcriptImages(config.webHost,
                       [this](QUrl url) {
                           return client.get(std::move(url), CookieScope::None,
                                             TranscriptImages::kMaxImageBytes);
                       }),
      form4(state, session, actions, avatars, config), sessionFlows(state, session, api),
      signInScreen(sessionFlows), form5(actions), form6(), form7(actions), poll(state, session, api, idle),
      restore(state, session, actions, settingsStore()),
      keys(form4, *form4.dialogsColumn, state.Conversations), reminders(state, *form4.dialogsColumn, form4),
      notifier(state, form4), launcher(kDesktopId) {
    form4.followSession(sessionFlows);
    signInScreen.setMainWindow(&form4);
    form4.chatPage->setReplies(&state.Replies, [this] { return session.OperatorName(); });
    form4.chatPage->setSpellChecker(&spell);
    form4.chatPage->WebBrowser1->setImages(&transcriptImages);
    const auto applySpelling = [this] {
        const Preferences &chosen = state.Preferences.value();
        QStringList languages;
        if (chosen.spellCheck && chosen.spellRussian)
            languages.append(QStringLiteral("ru_RU"));
        if (chosen.spellCheck && chosen.spellEnglish)
            languages.append(QStringLiteral("en_US"));
        spell.setLanguages(languages);
    };
    applySpelling();
    QObject::connect(&state.Preferences, &PreferencesModel::changed, &spell, applySpelling);
    form4.setPicker(&form5);
    form4.setNotice(&form6);
    keys.setNotice(&form6);
    reminders.setNotice(&form6);
    QObject::connect(&keys, &KeyboardFlow::showWanted, &form4, &TForm4::Panel14Click);
    QObject::connect(&form5, &TForm5::avatarWanted, &avatars, &AvatarLoader::DownloadJPG);
    QObject::connect(form4.visitorsPage, &VisitorsPage::visitorCardRequested, &form7,
                     &TForm7::showForVisitor);
    // The notice is raised by the lists and the poll cycle.
    QObject::connect(&state.Conversations, &ConversationsModel::noticeRequested, &form6, &TForm6::FormShow);
    QObject::connect(form4.visitorsPage, &VisitorsPage::noticeRequested, &form6, &TForm6::FormShow);
    // A screen reader hears what the visitor wrote as the notice chimes for it.
    QObject::connect(&state.Conversations, &ConversationsModel::visitorWrote, &form6,
                     [this](qint32 id, const TranscriptMessages &arrived) {
                         if (const TUserDialog *entry = state.Conversations.find(id))
                             form6.announce(visitorAnnouncement(entry->name, newestVisitorLine(arrived)));
                     });
    const auto applyChime = [this] {
        form6.setChime(state.Preferences.value().chime, state.Preferences.value().chimeVolume);
    };
    applyChime();
    QObject::connect(&state.Preferences, &PreferencesModel::changed, &form6, applyChime);

    // What the poll cycle reports beyond the models.
    QObject::connect(&poll, &PollCycle::presenceChanged, &form4, &TForm4::setPresence);
    QObject::connect(&poll, &PollCycle::visitorStatusChanged, form4.chatPage, &ChatPage::setVisitorStatus);
    QObject::connect(&poll, &PollCycle::exitReached, &form4, &TForm4::removeTrayIcon);
    QObject::connect(&poll, &PollCycle::updateApplied, &restore, &ConversationRestore::updateApplied);
    // Nothing of the session outlives its sign-out: no tool over the chat page, no notice, reminder or
    // notification, no count on the launcher (the conversations and their drafts stay for the same
    // operator's next sign-in).
    QObject::connect(&session, &Session::signedOut, form4.chatPage, &ChatPage::closeTools);
    QObject::connect(&session, &Session::signedOut, &form4, [this] {
        hidePopups();
        reminders.setPaused(true);
        notifier.withdrawAll();
        launcher.setCount(0);
    });
    QObject::connect(&session, &Session::accepted, &form4, [this] {
        reminders.setPaused(false);
        launcher.setCount(state.Conversations.unreadCount());
    });
    // The first update is asked for as soon as the operator is signed in, not a period later: the
    // lists fill as the main window appears.
    QObject::connect(&form4, &TForm4::pollCycleStartRequested, &poll, [this] {
        poll.start();
        poll.refreshNow();
    });
    QObject::connect(&form4, &TForm4::signOutRequested, &sessionFlows,
                     [this] { sessionFlows.Label5Click(); });
    // A session the server refused is renewed before the poll goes on.
    QObject::connect(&poll, &PollCycle::tickFailed, &sessionFlows, [this](PollCycle::Failure failure) {
        if (failure != PollCycle::Failure::SessionRefused)
            return;
        poll.stop();
        sessionFlows.renewRefusedSession();
    });
    QObject::connect(&sessionFlows, &SessionEvents::sessionRenewed, &poll, [this] {
        poll.start();
        poll.refreshNow();
    });
    QObject::connect(&session, &Session::operatorReplaced, &form4, [this] { forgetOperator(); });
    QObject::connect(&state.Conversations, &ConversationsModel::unreadCountChanged, &launcher,
                     &LauncherEntry::setCount);
}

void Console::hidePopups() {
    for (QWidget *popup : std::initializer_list<QWidget *>{&form6, &form5, &form7})
        popup->hide();
}

void Console::forgetOperator() {
    hidePopups();
    state.Conversations.clear();
    state.Visitors.clear();
    state.Operators.clear();
    state.Operators.finishListing();
    poll.forgetOperator();
    form4.forgetOperator();
}

} // namespace velmora
