#include "actions/conversation_actions.h"

#include "document/message_blocks.h"
#include "kit/message_box.h"
#include "kit/transcript_view.h"
#include "service/chat_api.h"
#include "windows/chat_page.h"
#include "windows/dialogs_column.h"
#include "windows/notice_window.h"
#include "windows/operator_picker.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTextEdit>

namespace velmora {

namespace {

const QString kBanDays = QStringLiteral("3");
const QString kBanComment = QStringLiteral("Не желательный пользователь");
constexpr int kPickerLeftOffset = 22;

} // namespace

ConversationActions::ConversationActions(AppState &state, ChatApi &api, const ConversationScreen &screen,
                                         QObject *parent)
    : QObject(parent), state_(state), api_(api), screen_(screen) {
    connect(&api_.messages(), &MessageQueue::failed, this,
            [this](const OutgoingMessage &message) { giveBack(message, true); });
    connect(&api_.messages(), &MessageQueue::withdrawn, this,
            [this](const OutgoingMessage &message) { giveBack(message, false); });
}

void ConversationActions::tellConnectionLost(quint64 generation) {
    // A box about a session that has ended would stand over the next one.
    if (generation == state_.SessionGeneration)
        showMessage(screen_.window, connectionLostText());
}

void ConversationActions::giveBack(const OutgoingMessage &message, bool tell) {
    if (tell)
        tellConnectionLost(message.generation);
    ConversationsModel &conversations = state_.Conversations;
    if (!conversations.find(message.userid))
        return;
    if (conversations.shownId() == message.userid && !message.typed.isEmpty()) {
        // Inserted at the start, so the operator's cursor stays where it is in what was typed since.
        QTextEdit *box = screen_.page->Memo1;
        QTextCursor start(box->document());
        start.insertText(box->document()->isEmpty() ? message.typed : message.typed + u'\n');
    }
    conversations.giveBack(message.userid, message.typed, message.block);
}

void ConversationActions::hideNotice() {
    if (notice_)
        notice_->hide();
}

void ConversationActions::storePage(qint32 id) {
    const ChatPage *page = screen_.page;
    state_.Conversations.store(id, page->Memo1->toPlainText(), page->Edit1->text(), page->Edit2->text(),
                               page->Edit3->text(), page->Memo2->toPlainText());
}

void ConversationActions::loadPage(qint32 id) {
    ConversationsModel &conversations = state_.Conversations;
    const TUserDialog *entry = conversations.find(id);
    if (!entry)
        return;
    ChatPage *page = screen_.page;
    page->fillDetails(*entry);
    page->Memo1->setPlainText(entry->optypemsg);
    page->WebBrowser1->ShowTranscript(entry->innerHTML);
    conversations.show(id);
}

void ConversationActions::Panel14Click(qint32 id) {
    hideNotice();
    const ConversationsModel &conversations = state_.Conversations;
    if (conversations.list().curuser > 0 && conversations.find(conversations.shownId()))
        storePage(conversations.shownId());
    loadPage(id);
    screen_.pages->setCurrentWidget(screen_.chatSheet);
}

void ConversationActions::dropConversation(qint32 id) {
    screen_.pages->setCurrentWidget(screen_.visitorsSheet);
    state_.Conversations.clearShown();
    state_.Conversations.drop(id);
}

QCoro::Task<> ConversationActions::Label24Click(qint32 id) {
    if (closing_.contains(id))
        co_return;
    closing_.insert(id);
    QPointer<QLabel> mark;
    if (Panel *row = screen_.column->row(id)) {
        mark = DialogsColumn::closeLabel(row);
        mark->setEnabled(false);
    }
    QPointer<ConversationActions> self(this);
    const quint64 generation = state_.SessionGeneration;
    const PostResult result = co_await api_.userClose(id);
    if (!self)
        co_return;
    closing_.remove(id);
    if (!result.ok()) {
        if (mark)
            mark->setEnabled(true);
        tellConnectionLost(generation);
        co_return;
    }
    hideNotice();
    if (state_.Conversations.shownId() == id)
        screen_.pages->setCurrentWidget(screen_.visitorsSheet);
    state_.Conversations.drop(id);
}

void ConversationActions::setBanEnabled(bool enabled) {
    screen_.page->Label19->setEnabled(enabled);
    screen_.page->Image7->setEnabled(enabled);
}

QCoro::Task<> ConversationActions::Label19Click() {
    if (banning_)
        co_return;
    banning_ = true;
    const qint32 id = state_.Conversations.detailsId();
    setBanEnabled(false);
    QPointer<ConversationActions> self(this);
    const quint64 generation = state_.SessionGeneration;
    const PostResult result = co_await api_.ban(id, kBanDays, kBanComment);
    if (!self)
        co_return;
    banning_ = false;
    setBanEnabled(true);
    if (!result.ok()) {
        tellConnectionLost(generation);
        co_return;
    }
    if (state_.Conversations.shownId() == id || state_.Conversations.shownId() < 0) {
        dropConversation(id);
        co_return;
    }
    // The operator switched to another conversation while the post was in flight: that one stays
    // shown with its draft; only the banned visitor's entry and row go.
    state_.Conversations.drop(id);
}

void ConversationActions::Label18Click() {
    if (!picker_)
        return;
    picker_->show();
    const QPoint anchor = screen_.transferAnchor->mapToGlobal(QPoint(0, 0));
    picker_->move(anchor.x() - kPickerLeftOffset, anchor.y() - picker_->height());
    picker_->raise();
    picker_->activateWindow();

    TOperators1 list;
    list.reserve(state_.Operators.list().size());
    for (const TOperator &op : state_.Operators.list())
        list.append(TOperator1{op.id, op.name, op.status, op.jpgname, QString()});
    picker_->SetOpsWindow(list, state_.Conversations.detailsId());
}

QCoro::Task<> ConversationActions::Button2Click() {
    if (saving_)
        co_return;
    saving_ = true;
    ChatPage *page = screen_.page;
    page->Button2->setEnabled(false);
    QPointer<ConversationActions> self(this);
    const quint64 generation = state_.SessionGeneration;
    const PostResult result =
        co_await api_.saveUserComment(state_.Conversations.detailsId(), page->Edit1->text(),
                                      page->Edit2->text(), page->Edit3->text(), page->Memo2->toPlainText());
    if (!self)
        co_return;
    saving_ = false;
    screen_.page->Button2->setEnabled(true);
    if (!result.ok())
        tellConnectionLost(generation);
}

} // namespace velmora
