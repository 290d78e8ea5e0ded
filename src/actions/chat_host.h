#pragma once

#include <QString>

#include <optional>

namespace velmora {

// What the chat page needs from the window that holds it.
class ChatHost {
public:
    virtual ~ChatHost() = default;

    // The operator's display name as the window's header shows it (Label20).
    virtual QString operatorName() const = 0;
    // The id of the shown conversation (the Tag of the conversation row painted #FFFFFF, the last one
    // when several are), or nothing while no conversation is shown.
    virtual std::optional<qint32> shownConversation() const = 0;
};

} // namespace velmora
