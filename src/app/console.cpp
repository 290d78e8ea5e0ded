#include "app/console.h"

#include "service/product.h"

namespace velmora {

Console::Console(const ServerConfig &config)
    : client(config), mainSlot(client), secondSlot(client), api(client, session, mainSlot, secondSlot),
      actions(state, session, api), form4(state, session, actions, api), sessionFlows(state, session, api),
      signInScreen(sessionFlows), form5(actions), form6(), form7(actions), poll(state, session, api, form4),
      notifier(state, form4), launcher(DesktopId) {
    form4.followSession(sessionFlows);
    form4.followPollCycle(poll);
    form4.setPicker(&form5);
    form4.setNotice(&form6);
    form4.setVisitorCard(&form7);
    // Another operator signed in: nothing of the last one stays.
    QObject::connect(&session, &Session::operatorReplaced, &form4, &TForm4::forgetOperator);
    QObject::connect(&session, &Session::operatorReplaced, &poll, &PollCycle::forgetOperator);
    const auto applyChime = [this] {
        form6.setChime(state.Preferences.value().chime, state.Preferences.value().chimeVolume);
    };
    applyChime();
    QObject::connect(&state.Preferences, &PreferencesModel::changed, &form6, applyChime);
    // The first update is asked for as soon as the operator is signed in, not a period later: the
    // lists fill as the main window appears.
    QObject::connect(&form4, &TForm4::pollCycleStartRequested, &poll, [this] {
        poll.start();
        poll.refreshNow();
    });
    QObject::connect(&state.Conversations, &ConversationsModel::unreadCountChanged, &launcher,
                     &LauncherEntry::setCount);
    QObject::connect(&form4, &TForm4::signOutRequested, &sessionFlows,
                     [this] { sessionFlows.Label5Click(); });
}

} // namespace velmora
